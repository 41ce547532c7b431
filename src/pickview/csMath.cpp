/*
 * Does the arithmetic for vectors, 4x4 matrices and bounding volumes. Matrices act on row vectors,
 * so the translation sits in row 3 and the left factor of a product applies first. Transforms and
 * products are built in local arrays before being stored, so an input may also be the destination.
 * Bounds grow from an empty state, which extendBy replaces with the first non-empty item it is
 * given.
 */
#include "pickview/csMath.h"

#include <algorithm>
#include <cmath>

float csVec3f::length() const { return std::sqrt(dot(*this)); }

// Returns the length from before the division. A zero vector stays as it is and returns 0, which
// makeRot and getOrthoRotation use to detect a missing axis.
float csVec3f::normalize() {
    float len = length();
    if (len > 0.0f) {
        vec[0] /= len;
        vec[1] /= len;
        vec[2] /= len;
    }
    return len;
}

void csVec3f::cross(const csVec3f& a, const csVec3f& b) {
    set(a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]);
}

void csVec3f::xformVec(const csVec3f& v, const csMatrix4f& m) {
    float r[3];
    for (int j = 0; j < 3; ++j) r[j] = v[0] * m.mat[0][j] + v[1] * m.mat[1][j] + v[2] * m.mat[2][j];
    set(r[0], r[1], r[2]);
}

void csVec3f::xformPt(const csVec3f& v, const csMatrix4f& m) {
    float r[4];
    for (int j = 0; j < 4; ++j) r[j] = v[0] * m.mat[0][j] + v[1] * m.mat[1][j] + v[2] * m.mat[2][j] + m.mat[3][j];
    // With w = 0 there is no finite point to divide out, so x, y and z are stored undivided.
    if (r[3] != 0.0f && r[3] != 1.0f) set(r[0] / r[3], r[1] / r[3], r[2] / r[3]);
    else set(r[0], r[1], r[2]);
}

void csMatrix4f::makeIdent() {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) mat[i][j] = i == j ? 1.0f : 0.0f;
}

// The angle is in radians. A quarter turn about z makes row 0 (0, 1, 0), so x goes to y; a zero
// axis gives the identity.
void csMatrix4f::makeRot(float angle, const csVec3f& axisIn) {
    makeIdent();
    csVec3f a = axisIn;
    if (a.normalize() == 0.0f) return;
    const float x = a[0], y = a[1], z = a[2];
    const float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
    mat[0][0] = c + x * x * t;
    mat[0][1] = x * y * t + z * s;
    mat[0][2] = x * z * t - y * s;
    mat[1][0] = x * y * t - z * s;
    mat[1][1] = c + y * y * t;
    mat[1][2] = y * z * t + x * s;
    mat[2][0] = x * z * t + y * s;
    mat[2][1] = y * z * t - x * s;
    mat[2][2] = c + z * z * t;
}

void csMatrix4f::mult(const csMatrix4f& a, const csMatrix4f& b) {
    float r[4][4];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r[i][j] = a.mat[i][0] * b.mat[0][j] + a.mat[i][1] * b.mat[1][j] + a.mat[i][2] * b.mat[2][j] +
                      a.mat[i][3] * b.mat[3][j];
    std::copy(&r[0][0], &r[0][0] + 16, &mat[0][0]);
}

// The rotation applies before m here, and after it in postRot.
void csMatrix4f::preRot(const csMatrix4f& m, float angle, const csVec3f& axis) {
    csMatrix4f r;
    r.makeRot(angle, axis);
    mult(r, m);
}

void csMatrix4f::postRot(const csMatrix4f& m, float angle, const csVec3f& axis) {
    csMatrix4f r;
    r.makeRot(angle, axis);
    mult(m, r);
}

// Undoes makeRot, but answers in degrees. Row 0 is never read: x is rebuilt from rows 1 and 2, so
// scale and mirroring are dropped.
void csMatrix4f::getOrthoRotation(csVec3f& axis, float& degrees) const {
    // Orthonormal rows: z along row 2, x = row 1 x z, y = z x x.
    csVec3f z(mat[2][0], mat[2][1], mat[2][2]);
    csVec3f y0(mat[1][0], mat[1][1], mat[1][2]);
    csVec3f x;
    if (z.normalize() == 0.0f) z.set(0.0f, 0.0f, 1.0f);
    x.cross(y0, z);
    if (x.normalize() == 0.0f) {
        // Row 1 along row 2: take any axis across z.
        csVec3f other = std::fabs(z[0]) < 0.9f ? csVec3f(1.0f, 0.0f, 0.0f) : csVec3f(0.0f, 1.0f, 0.0f);
        x.cross(other, z);
        x.normalize();
    }
    csVec3f y;
    y.cross(z, x);
    // Rows x, y, z form M (row vectors); the column form is its transpose R. Quaternion of R.
    const double m00 = x[0], m01 = y[0], m02 = z[0];
    const double m10 = x[1], m11 = y[1], m12 = z[1];
    const double m20 = x[2], m21 = y[2], m22 = z[2];
    double qw, qx, qy, qz;
    const double trace = m00 + m11 + m22;
    // The branches pick a component that is well away from zero, because s divides the others. A
    // half turn about x has diagonal (1, -1, -1) and trace -1, so the second branch gives s = 4,
    // qx = 1 and qw = 0.
    if (trace > 0.0) {
        double s = std::sqrt(trace + 1.0) * 2.0;
        qw = 0.25 * s;
        qx = (m21 - m12) / s;
        qy = (m02 - m20) / s;
        qz = (m10 - m01) / s;
    } else if (m00 > m11 && m00 > m22) {
        double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
        qw = (m21 - m12) / s;
        qx = 0.25 * s;
        qy = (m01 + m10) / s;
        qz = (m02 + m20) / s;
    } else if (m11 > m22) {
        double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
        qw = (m02 - m20) / s;
        qx = (m01 + m10) / s;
        qy = 0.25 * s;
        qz = (m12 + m21) / s;
    } else {
        double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
        qw = (m10 - m01) / s;
        qx = (m02 + m20) / s;
        qy = (m12 + m21) / s;
        qz = 0.25 * s;
    }
    // A quaternion and its negative are the same rotation; a non-negative qw keeps the angle
    // within 0 to 180 degrees.
    if (qw < 0.0) {
        qw = -qw;
        qx = -qx;
        qy = -qy;
        qz = -qz;
    }
    const double sinHalf = std::sqrt(qx * qx + qy * qy + qz * qz);
    if (sinHalf < 1e-9) {
        axis.set(0.0f, 0.0f, 1.0f);
        degrees = 0.0f;
        return;
    }
    axis.set(static_cast<float>(qx / sinHalf), static_cast<float>(qy / sinHalf), static_cast<float>(qz / sinHalf));
    degrees = static_cast<float>(2.0 * std::atan2(sinHalf, std::min(1.0, qw)) * 180.0 / M_PI);
}

void csSphereBound::extendBy(const csVec3f& point) {
    if (isEmpty()) {
        center = point;
        radius = 0.0f;
        return;
    }
    csVec3f d = point - center;
    float dist = d.length();
    if (dist <= radius) return;
    // The new sphere reaches from the far side of the old one to the point: radius 1 at the origin
    // and a point at x = 3 give radius 2 and centre x = 1.
    float newRadius = 0.5f * (radius + dist);
    center = center + d * ((newRadius - radius) / dist);
    radius = newRadius;
}

void csSphereBound::extendBy(const csSphereBound& s) {
    if (s.isEmpty()) return;
    if (isEmpty()) {
        *this = s;
        return;
    }
    csVec3f d = s.center - center;
    float dist = d.length();
    if (dist + s.radius <= radius) return;
    if (dist + radius <= s.radius) {
        *this = s;
        return;
    }
    // Neither sphere contains the other here, so dist is above zero and can be divided by.
    float newRadius = 0.5f * (radius + dist + s.radius);
    center = center + d * ((newRadius - radius) / dist);
    radius = newRadius;
}

void csSphereBound::around(const csVec3f* points, int count) {
    csBoxBound box;
    box.around(points, count);
    if (box.isEmpty()) {
        makeEmpty();
        return;
    }
    // The box only supplies the centre; the farthest point sets the radius, which is often less
    // than half the box diagonal.
    center = (box.min + box.max) * 0.5f;
    float r2 = 0.0f;
    for (int i = 0; i < count; ++i) {
        csVec3f d = points[i] - center;
        r2 = std::max(r2, d.dot(d));
    }
    radius = std::sqrt(r2);
}

void csBoxBound::extendBy(const csVec3f& p) {
    if (isEmpty()) {
        min = p;
        max = p;
        return;
    }
    for (int i = 0; i < 3; ++i) {
        min[i] = std::min(min[i], p[i]);
        max[i] = std::max(max[i], p[i]);
    }
}

void csBoxBound::extendBy(const csBoxBound& b) {
    if (b.isEmpty()) return;
    // Two opposite corners are enough because the box is axis-aligned.
    extendBy(b.min);
    extendBy(b.max);
}

void csBoxBound::extendBy(const csSphereBound& s) {
    if (s.isEmpty()) return;
    csVec3f r(s.radius, s.radius, s.radius);
    extendBy(s.center - r);
    extendBy(s.center + r);
}

void csBoxBound::around(const csVec3f* points, int count) {
    makeEmpty();
    for (int i = 0; i < count; ++i) extendBy(points[i]);
}

// Null entries and empty spheres are skipped; if nothing is left, the box stays empty.
void csBoxBound::around(const csSphereBound* const* spheres, int count) {
    makeEmpty();
    for (int i = 0; i < count; ++i)
        if (spheres[i]) extendBy(*spheres[i]);
}

double opVec3::length() const { return std::sqrt(vec[0] * vec[0] + vec[1] * vec[1] + vec[2] * vec[2]); }
