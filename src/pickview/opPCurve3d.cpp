/*
 * Computes the points of an ellipse, a hyperbola, a parabola and a piecewise cubic spline. The
 * constructors hand the parameter range to the base curve; evalPt works from the stored shape
 * parameters alone and does not hold t to that range.
 */
#include "pickview/opPCurve3d.h"

#include <cmath>

opPCurve3d::opPCurve3d(double t0, double t1) {
    setBeginT(t0);
    setEndT(t1);
}

opPCurve3d::~opPCurve3d() = default;

void opPCurve3d::evalPt(double, opVec3&) const {}

opEllipse::opEllipse(double a, double b, double z, double t0, double t1) : opPCurve3d(t0, t1), m_a(a), m_b(b), m_z(z) {}

void opEllipse::evalPt(double t, opVec3& pnt) const { pnt.set(m_a * std::cos(t), m_b * std::sin(t), m_z); }

opHyperbola::opHyperbola(double a, double b, double z, double t0, double t1, int branch)
    : opPCurve3d(t0, t1), m_a(a), m_b(b), m_z(z), m_branch(branch) {}

void opHyperbola::evalPt(double t, opVec3& pnt) const {
    // Since cos is even and tan is odd, branch 2 mirrors branch 1 in y and branch 4 mirrors branch
    // 3 in x. The range must stay clear of odd multiples of pi / 2, where cos t reaches 0.
    switch (m_branch) {
    case 1: pnt[0] = m_a / std::cos(t); pnt[1] = m_b * std::tan(t); break;
    case 2: pnt[0] = m_a / std::cos(-t); pnt[1] = m_b * std::tan(-t); break;
    case 3: pnt[0] = m_a * std::tan(t); pnt[1] = m_b / std::cos(t); break;
    case 4: pnt[0] = m_a * std::tan(-t); pnt[1] = m_b / std::cos(-t); break;
    default: break;
    }
    pnt[2] = m_z;
}

opParabola::opParabola(double k, double z, double t0, double t1, int orientation)
    : opPCurve3d(t0, t1), m_k(k), m_z(z), m_orientation(orientation) {}

void opParabola::evalPt(double t, opVec3& pnt) const {
    switch (m_orientation) {
    case 1: pnt[0] = t; pnt[1] = m_k * t * t; break;
    case 2: pnt[0] = -t; pnt[1] = m_k * t * t; break;
    case 3: pnt[0] = m_k * t * t; pnt[1] = t; break;
    case 4: pnt[0] = m_k * t * t; pnt[1] = -t; break;
    default: break;
    }
    pnt[2] = m_z;
}

opSpline::opSpline(int n, const double* knots)
    : opPCurve3d(knots[0], knots[n > 0 ? n : 0]), m_n(n > 0 ? n : 0) {
    m_knots = new double[static_cast<size_t>(m_n) + 1];
    for (int i = 0; i <= m_n; ++i) m_knots[i] = knots[i];
    // The trailing parentheses zero the coefficients, so intervals that are not filled in evaluate
    // to the origin.
    for (double*& c : m_coefficients) c = new double[static_cast<size_t>(m_n)]();
}

opSpline::~opSpline() {
    delete[] m_knots;
    for (double* c : m_coefficients) delete[] c;
}

double& opSpline::Polynomial(int interval, int coordinate, int power) {
    if (interval < 0 || interval >= m_n || coordinate < 0 || coordinate > 2 || power < 0 || power > 3) {
        m_scratch = 0.0;
        return m_scratch;
    }
    return m_coefficients[coordinate * 4 + power][interval];
}

void opSpline::evalPt(double t, opVec3& pnt) const {
    if (m_n < 1) return;
    int interval = m_n - 1;
    // An inner knot belongs to the interval on its right. With knots 0, 1, 3, t = 1 picks interval
    // 1, t = 5 stays on interval 1, and t = -1 picks interval 0 with dt = -1.
    if (t < m_knots[m_n]) {
        int j = 1;
        while (j < m_n && t >= m_knots[j]) ++j;
        interval = j - 1;
    }
    const double dt = t - m_knots[interval];
    for (int c = 0; c < 3; ++c) {
        const double* const* k = &m_coefficients[c * 4];
        pnt[c] = k[0][interval] + dt * (k[1][interval] + dt * (k[2][interval] + dt * k[3][interval]));
    }
}
