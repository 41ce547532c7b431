// The parametric curves.
#include <gtest/gtest.h>

#include <cmath>

#include "pickview/csNode.h"
#include "pickview/opPCurve3d.h"

namespace {

// Evaluates curve objects at chosen parameters and compares the results with coordinates worked
// out by hand. The curves live in a holder that takes a reference on construction and drops it at
// scope exit, so they are given back even when a check fails. Points go through one helper with a
// tolerance of 1e-12, while tangents, curvature and bounds get looser limits where they are
// checked.
constexpr double kPi = 3.14159265358979323846;

void ExpectPoint(const opVec3& p, double x, double y, double z, const char* what) {
    EXPECT_NEAR(p[0], x, 1e-12) << what;
    EXPECT_NEAR(p[1], y, 1e-12) << what;
    EXPECT_NEAR(p[2], z, 1e-12) << what;
}

// Curves are counted objects: made for the test, given back at its end.
template <class T>
struct Held {
    template <class... A>
    explicit Held(A... a) : p(new T(a...)) {
        // Pairs with the unref in the destructor, which keeps p valid for as long as the holder
        // lives.
        p->ref();
    }
    ~Held() { p->unref(); }
    T* operator->() const { return p; }
    T* p;
};

TEST(CurveTest, ConicsEvaluateTheirPoints) {
    Held<opEllipse> ellipse(2.0, 1.0, 3.0, 0.0, 2 * kPi);
    Held<opParabola> parabola(0.5, 7.0, -2.0, 2.0, 2);
    Held<opHyperbola> h1(1.0, 1.0, 4.0, -1.0, 1.0, 1);
    Held<opHyperbola> h3(1.0, 1.0, 4.0, -1.0, 1.0, 3);
    // At t = pi/4 the expected x is 1/cos t = sqrt 2 and y is 2 tan(-t) = -2; the reversed
    // parameter shows in the sign of y.
    Held<opHyperbola> h2(1.0, 2.0, 4.0, -1.0, 1.0, 2);
    const struct {
        const opCurve3d* curve;
        double t, x, y, z;
        const char* what;
    } cases[] = {
        {ellipse.p, 0.0, 2, 0, 3, "ellipse at 0"},
        {ellipse.p, kPi / 2, 0, 1, 3, "ellipse at pi/2"},
        {parabola.p, 2.0, -2, 2, 7, "parabola orientation 2"},
        {h1.p, 0.0, 1, 0, 4, "hyperbola branch 1"},
        {h3.p, 0.0, 0, 1, 4, "hyperbola branch 3"},
        {h2.p, kPi / 4, std::sqrt(2.0), -2, 4, "hyperbola branch 2 is branch 1 at -t"},
    };
    for (const auto& c : cases) {
        opVec3 p;
        c.curve->evalPt(c.t, p);
        ExpectPoint(p, c.x, c.y, c.z, c.what);
    }
    EXPECT_EQ(ellipse->getBeginT(), 0.0);
    EXPECT_EQ(ellipse->getEndT(), 2 * kPi);
}

TEST(CurveTest, UnknownBranchOrOrientationWritesOnlyZ) {
    Held<opHyperbola> h(1.0, 1.0, 4.0, -1.0, 1.0, 5);
    Held<opParabola> p(1.0, 6.0, 0.0, 1.0, 0);
    // The start values differ from each other and from the expected z, so an overwritten or
    // swapped coordinate shows up.
    opVec3 a(9, 8, 7), b(9, 8, 7);
    h->evalPt(0.5, a);
    p->evalPt(0.5, b);
    ExpectPoint(a, 9, 8, 4, "hyperbola branch 5");
    ExpectPoint(b, 9, 8, 6, "parabola orientation 0");
}

TEST(CurveTest, SplineUsesTheIntervalOfTAndExtrapolatesOutside) {
    const double knots[] = {0.0, 1.0, 2.0};
    Held<opSpline> spline(2, knots);
    spline->Polynomial(0, 0, 1) = 1.0;
    spline->Polynomial(1, 0, 1) = 1.0;
    EXPECT_EQ(spline->getBeginT(), 0.0);
    EXPECT_EQ(spline->getEndT(), 2.0);
    const struct {
        // Each cubic takes t minus the knot that starts its interval: 1.5 gives 1.5 - 1 = 0.5. A t
        // on the inner knot belongs to the interval it starts, so 1.0 gives 0. Outside the knots
        // the nearest interval goes on: 3.0 gives 3 - 1 = 2 and -1.0 gives -1.
        double t, x;
    } cases[] = {{0.5, 0.5}, {1.5, 0.5}, {3.0, 2.0}, {-1.0, -1.0}, {1.0, 0.0}, {2.0, 1.0}};
    for (const auto& c : cases) {
        opVec3 p;
        spline->evalPt(c.t, p);
        ExpectPoint(p, c.x, 0, 0, ("t = " + std::to_string(c.t)).c_str());
    }
    // Coefficients by coordinate and power: a full cubic in y on the second interval.
    for (int power = 0; power < 4; ++power) spline->Polynomial(1, 1, power) = power + 1.0;
    opVec3 p;
    spline->evalPt(1.5, p);
    EXPECT_NEAR(p[1], 1 + 2 * 0.5 + 3 * 0.25 + 4 * 0.125, 1e-12);
    // Indexes outside the spline reach no coefficient.
    spline->Polynomial(2, 0, 0) = 99.0;
    // Coordinates run from 0 to 2 and intervals from 0 to 1, so both writes are one past the end.
    spline->Polynomial(0, 3, 0) = 99.0;
    spline->evalPt(0.5, p);
    ExpectPoint(p, 0.5, 0, 0, "after writes outside");
}

TEST(CurveTest, SplineOfOneIntervalEvaluatesEverywhereWithItsCubic) {
    const double knots[] = {1.0, 3.0};
    Held<opSpline> spline(1, knots);
    spline->Polynomial(0, 2, 2) = 1.0; // z = (t - 1)^2
    for (double t : {-2.0, 1.0, 2.5, 10.0}) {
        opVec3 p;
        spline->evalPt(t, p);
        EXPECT_NEAR(p[2], (t - 1.0) * (t - 1.0), 1e-9) << t;
    }
}

TEST(CurveTest, DerivedQuantitiesOfACircle) {
    Held<opEllipse> circle(2.0, 2.0, 0.0, 0.0, 2 * kPi);
    opVec3 pnt, tng, nrm;
    double curvature = 0.0;
    circle->eval(kPi / 2, pnt, tng, curvature, nrm);
    // For radius 2 a quarter turn gives the point (0, 2), the unit tangent (-1, 0) and the
    // curvature 1/2.
    ExpectPoint(pnt, 0, 2, 0, "point");
    EXPECT_NEAR(tng[0], -1.0, 1e-6);
    EXPECT_NEAR(tng[1], 0.0, 1e-6);
    EXPECT_NEAR(nrm[1], -1.0, 1e-4); // towards the centre
    EXPECT_NEAR(curvature, 0.5, 1e-4);
}

TEST(CurveTest, CurveIsAShapeWithBounds) {
    Held<opEllipse> ellipse(2.0, 1.0, 3.0, 0.0, 2 * kPi);
    EXPECT_TRUE(ellipse->isOfType(csShape::getClassType()));
    csSphereBound sphere;
    ellipse->getSphereBound(sphere);
    EXPECT_NEAR(sphere.center[2], 3.0f, 1e-5f);
    // sqrt 5 is the half diagonal of a box with half sides 2 and 1, so the sphere encloses the
    // ellipse's box and is wider than the ellipse itself.
    EXPECT_NEAR(sphere.radius, std::sqrt(5.0f), 1e-3f);
}

} // namespace
