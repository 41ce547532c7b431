// Parametric curves of the library: the base fixes the parameter range; the four curves compute
// their points (in the plane z = constant, except the spline).
#pragma once

#include "pickview/opCurve3d.h"

class OPVEX_API opPCurve3d : public opCurve3d {
public:
    opPCurve3d(double t0, double t1);
    ~opPCurve3d() override;
    // Writes nothing in the base.
    void evalPt(double t, opVec3& pnt) const override;
};

// (a cos t, b sin t, z).
class OPVEX_API opEllipse : public opPCurve3d {
public:
    opEllipse(double a, double b, double z, double t0, double t1);
    void evalPt(double t, opVec3& pnt) const override;

private:
    double m_a, m_b, m_z;
};

// Branch 1 (a / cos t, b tan t), 2 (a / cos t, -b tan t), 3 (a tan t, b / cos t), 4 (-a tan t,
// b / cos t), at height z; another branch writes only z.
class OPVEX_API opHyperbola : public opPCurve3d {
public:
    opHyperbola(double a, double b, double z, double t0, double t1, int branch);
    void evalPt(double t, opVec3& pnt) const override;

private:
    double m_a, m_b, m_z;
    int m_branch;
};

// Orientation 1 (t, k t^2), 2 (-t, k t^2), 3 (k t^2, t), 4 (k t^2, -t), at height z; another
// orientation writes only z.
class OPVEX_API opParabola : public opPCurve3d {
public:
    opParabola(double k, double z, double t0, double t1, int orientation);
    void evalPt(double t, opVec3& pnt) const override;

private:
    double m_k, m_z;
    int m_orientation;
};

// A cubic per interval and coordinate over n intervals between n + 1 knots (n at least 1,
// knots non-decreasing); the range is [knot 0, knot n]. Outside the knots the first or last
// cubic goes on. A spline made with n below 1 has no intervals and writes no points.
class OPVEX_API opSpline : public opPCurve3d {
public:
    opSpline(int n, const double* knots);
    ~opSpline() override;
    // The coefficient of dt^power for coordinate (0 x, 1 y, 2 z) on interval; indexes outside
    // the spline give a scratch value that nothing reads.
    double& Polynomial(int interval, int coordinate, int power);
    void evalPt(double t, opVec3& pnt) const override;

    opSpline(const opSpline&) = delete;
    opSpline& operator=(const opSpline&) = delete;

private:
    int m_n;
    double* m_knots;
    double* m_coefficients[12];
    double m_scratch = 0.0;
};
