// The optimizer's parametric curves: a representation (opRep, a shape of the scene graph) whose
// points come from evalPt over the parameter range [begin, end]. Tangent, principal normal and
// curvature are derived from evalPt by central differences. The curve is drawn as a line
// strip through points evenly spaced in the parameter.
#pragma once

#include "pickview/csShape.h"

class OPVEX_API opRep : public csShape {
    CS_DECLARE_TYPE()
protected:
    explicit opRep(osg::Geode* pGeode) : csShape(pGeode) {}
};

class OPVEX_API opCurve3d : public opRep {
    CS_DECLARE_TYPE()
public:
    void setBeginT(double t);
    double getBeginT() const { return m_beginT; }
    void setEndT(double t);
    double getEndT() const { return m_endT; }

    // The point at t; the base curve writes nothing.
    virtual void evalPt(double t, opVec3& pnt) const {}
    // The unit tangent, the unit principal normal (zero on a straight stretch) and the curvature.
    void evalTangent(double t, opVec3& tng) const;
    void evalNormal(double t, opVec3& nrm) const;
    double evalCurvature(double t) const;
    void eval(double t, opVec3& pnt, opVec3& tng, double& curvature, opVec3& nrm) const;

protected:
    opCurve3d();
    ~opCurve3d() override;

private:
    void derivatives(double t, opVec3& d1, opVec3& d2) const;
    double m_beginT = 0.0;
    double m_endT = 1.0;
};
