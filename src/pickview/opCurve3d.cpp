/*
 * Draws a curve as a line strip sampled from evalPt, and derives its tangent, normal and curvature
 * from finite differences of the same function. The drawable keeps a plain pointer to the curve
 * and samples it afresh for each drawing, bounding or functor pass. The curve's destructor clears
 * that pointer, after which the drawable yields no points.
 */
#include "pickview/opCurve3d.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <osg/Drawable>
#include <osg/Geode>
#include <osg/PrimitiveSet>

CS_IMPLEMENT_TYPE(opRep, csShape)
CS_IMPLEMENT_TYPE(opCurve3d, opRep)

namespace {

// Segments, not points: the loop includes both ends and yields 101 points.
constexpr int kSegments = 100;

// Draws and bounds a curve from its point function, so that the curve's own members (set by
// the derived class after the base was made) are read only when drawn.
class CCurveDrawable : public osg::Drawable {
public:
    explicit CCurveDrawable(const opCurve3d* pCurve) : m_pCurve(pCurve) {
        // A display list would freeze the points of the first drawing, while the curve may change
        // later.
        setUseDisplayList(false);
        setSupportsDisplayList(false);
    }
    void Detach() { m_pCurve = nullptr; }

    osg::BoundingBox computeBoundingBox() const override {
        osg::BoundingBox box;
        ForEachPoint([&](const opVec3& p) { box.expandBy(osg::Vec3(p[0], p[1], p[2])); });
        return box;
    }
    void drawImplementation(osg::RenderInfo&) const override {
        glBegin(GL_LINE_STRIP);
        ForEachPoint([](const opVec3& p) { glVertex3d(p[0], p[1], p[2]); });
        glEnd();
    }
    bool supports(const osg::PrimitiveFunctor&) const override { return true; }
    // Passes the same points to functors, which may use the array only during this call, as it is
    // a local vector.
    void accept(osg::PrimitiveFunctor& functor) const override {
        std::vector<osg::Vec3> points;
        ForEachPoint([&](const opVec3& p) { points.emplace_back(p[0], p[1], p[2]); });
        if (points.empty()) return;
        functor.setVertexArray(static_cast<unsigned>(points.size()), points.data());
        functor.drawArrays(GL_LINE_STRIP, 0, static_cast<GLsizei>(points.size()));
    }

private:
    template <class F>
    void ForEachPoint(F f) const {
        if (!m_pCurve) return;
        const double t0 = m_pCurve->getBeginT(), t1 = m_pCurve->getEndT();
        for (int i = 0; i <= kSegments; ++i) {
            opVec3 p;
            // The product is a double before the division, so no step is lost to integer
            // arithmetic: from 0 to 2, i = 25 gives t = 0.5.
            m_pCurve->evalPt(t0 + (t1 - t0) * i / kSegments, p);
            f(p);
        }
    }
    const opCurve3d* m_pCurve;
};

CCurveDrawable* DrawableOf(const csNode* node) {
    auto* geode = static_cast<osg::Geode*>(node->osgNode());
    // The unchecked cast relies on drawable 0 being the one that the constructor added.
    return geode->getNumDrawables() ? static_cast<CCurveDrawable*>(geode->getDrawable(0)) : nullptr;
}

double Dot(const opVec3& a, const opVec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
opVec3 Cross(const opVec3& a, const opVec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
opVec3 Unit(const opVec3& v) {
    double len = v.length();
    // A zero vector stays zero instead of dividing by zero.
    return len > 0.0 ? v * (1.0 / len) : opVec3();
}

} // namespace

opCurve3d::opCurve3d() : opRep(new osg::Geode) {
    static_cast<osg::Geode*>(osgNode())->addDrawable(new CCurveDrawable(this));
}

opCurve3d::~opCurve3d() {
    if (CCurveDrawable* d = DrawableOf(this)) d->Detach();
}

void opCurve3d::setBeginT(double t) {
    m_beginT = t;
    // The bound is cached, so a new range must mark it stale.
    if (CCurveDrawable* d = DrawableOf(this)) d->dirtyBound();
}

void opCurve3d::setEndT(double t) {
    m_endT = t;
    if (CCurveDrawable* d = DrawableOf(this)) d->dirtyBound();
}

void opCurve3d::derivatives(double t, opVec3& d1, opVec3& d2) const {
    // The step grows with the range but is at least 1e-4: a range of 5 gives 5e-4. At either end
    // of the range, evalPt is called a step outside it and must accept that.
    const double h = 1e-4 * std::max(1.0, std::fabs(m_endT - m_beginT));
    opVec3 pm, p0, pp;
    evalPt(t - h, pm);
    evalPt(t, p0);
    evalPt(t + h, pp);
    // Central differences: (pp - pm) / 2h for the first derivative and (pp - 2 p0 + pm) / h² for
    // the second.
    d1 = (pp - pm) * (0.5 / h);
    d2 = (pp - p0 * 2.0 + pm) * (1.0 / (h * h));
}

void opCurve3d::evalTangent(double t, opVec3& tng) const {
    opVec3 d1, d2;
    derivatives(t, d1, d2);
    tng = Unit(d1);
}

void opCurve3d::evalNormal(double t, opVec3& nrm) const {
    opVec3 d1, d2;
    derivatives(t, d1, d2);
    opVec3 u = Unit(d1);
    // Subtracting the part of d2 along the tangent leaves the part that bends the curve; if
    // nothing is left, the normal is zero.
    nrm = Unit(d2 - u * Dot(d2, u));
}

double opCurve3d::evalCurvature(double t) const {
    opVec3 d1, d2;
    derivatives(t, d1, d2);
    double speed = d1.length();
    // Dividing by the cubed speed makes the result independent of how fast t runs. For (2 cos t, 2
    // sin t, 0) the speed is 2 and the cross product has length 4, so the curvature is 4 / 8 =
    // 0.5, one over the radius.
    return speed > 0.0 ? Cross(d1, d2).length() / (speed * speed * speed) : 0.0;
}

void opCurve3d::eval(double t, opVec3& pnt, opVec3& tng, double& curvature, opVec3& nrm) const {
    evalPt(t, pnt);
    evalTangent(t, tng);
    curvature = evalCurvature(t);
    evalNormal(t, nrm);
}
