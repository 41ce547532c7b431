// Vectors, matrices and bounds of the scene-graph kit. Matrices act on row vectors (v' = v M),
// translations sit in row 3, and rotations turn by the right-hand rule about their axis.
#pragma once

#include "pickview/Export.h"

class csMatrix4f;

class OPVEX_API csVec3f {
public:
    float vec[3];

    csVec3f() : vec{0.0f, 0.0f, 0.0f} {}
    csVec3f(float x, float y, float z) : vec{x, y, z} {}
    void set(float x, float y, float z) {
        vec[0] = x;
        vec[1] = y;
        vec[2] = z;
    }
    float& operator[](int i) { return vec[i]; }
    float operator[](int i) const { return vec[i]; }

    float dot(const csVec3f& v) const { return vec[0] * v[0] + vec[1] * v[1] + vec[2] * v[2]; }
    float length() const;
    // Makes the vector unit length and returns its former length; a zero vector stays zero.
    float normalize();
    // this = a x b.
    void cross(const csVec3f& a, const csVec3f& b);
    // this = v M for a direction (the upper 3 x 3 of M) and for a point (with the translation).
    void xformVec(const csVec3f& v, const csMatrix4f& m);
    void xformPt(const csVec3f& v, const csMatrix4f& m);

    csVec3f operator+(const csVec3f& v) const { return {vec[0] + v[0], vec[1] + v[1], vec[2] + v[2]}; }
    csVec3f operator-(const csVec3f& v) const { return {vec[0] - v[0], vec[1] - v[1], vec[2] - v[2]}; }
    csVec3f operator-() const { return {-vec[0], -vec[1], -vec[2]}; }
    csVec3f operator*(float s) const { return {vec[0] * s, vec[1] * s, vec[2] * s}; }
    bool operator==(const csVec3f& v) const { return vec[0] == v[0] && vec[1] == v[1] && vec[2] == v[2]; }
    bool operator!=(const csVec3f& v) const { return !(*this == v); }
};

class OPVEX_API csVec4f {
public:
    float vec[4];

    csVec4f() : vec{0.0f, 0.0f, 0.0f, 0.0f} {}
    csVec4f(float x, float y, float z, float w) : vec{x, y, z, w} {}
    void set(float x, float y, float z, float w) {
        vec[0] = x;
        vec[1] = y;
        vec[2] = z;
        vec[3] = w;
    }
    float& operator[](int i) { return vec[i]; }
    float operator[](int i) const { return vec[i]; }
    bool operator==(const csVec4f& v) const {
        return vec[0] == v[0] && vec[1] == v[1] && vec[2] == v[2] && vec[3] == v[3];
    }
};

class OPVEX_API csMatrix4f {
public:
    float mat[4][4];

    csMatrix4f() { makeIdent(); }
    void makeIdent();
    float* operator[](int row) { return mat[row]; }
    const float* operator[](int row) const { return mat[row]; }
    void setRow(int row, const csVec3f& v) {
        mat[row][0] = v[0];
        mat[row][1] = v[1];
        mat[row][2] = v[2];
    }
    // this = R m, where R turns by angle (radians) about axis (normalised here): R acts first.
    void preRot(const csMatrix4f& m, float angle, const csVec3f& axis);
    // this = m R.
    void postRot(const csMatrix4f& m, float angle, const csVec3f& axis);
    // The rotation about axis by angle (radians).
    void makeRot(float angle, const csVec3f& axis);
    // this = a b.
    void mult(const csMatrix4f& a, const csMatrix4f& b);
    // The rotation of the upper 3 x 3 (made orthonormal first, keeping the direction of row 2 and
    // the plane of rows 1 and 2) as a unit axis and an angle in degrees; angle 0 about (0, 0, 1)
    // for no rotation.
    void getOrthoRotation(csVec3f& axis, float& degrees) const;
};

// A sphere; a negative radius means empty.
class OPVEX_API csSphereBound {
public:
    csVec3f center;
    float radius = -1.0f;

    void makeEmpty() {
        center.set(0.0f, 0.0f, 0.0f);
        radius = -1.0f;
    }
    bool isEmpty() const { return radius < 0.0f; }
    void extendBy(const csVec3f& point);
    void extendBy(const csSphereBound& sphere);
    // The sphere around the points: the centre of their box, the radius to the farthest point.
    void around(const csVec3f* points, int count);
};

// An axis-aligned box; empty while min exceeds max.
class OPVEX_API csBoxBound {
public:
    csVec3f min{1.0f, 1.0f, 1.0f};
    csVec3f max{-1.0f, -1.0f, -1.0f};

    void makeEmpty() {
        min.set(1.0f, 1.0f, 1.0f);
        max.set(-1.0f, -1.0f, -1.0f);
    }
    bool isEmpty() const { return min[0] > max[0] || min[1] > max[1] || min[2] > max[2]; }
    void extendBy(const csVec3f& point);
    void extendBy(const csBoxBound& box);
    void extendBy(const csSphereBound& sphere);
    // The box around the points, or around the spheres (centre plus and minus the radius on each
    // axis); empty spheres are passed over.
    void around(const csVec3f* points, int count);
    void around(const csSphereBound* const* spheres, int count);
};

// A point of the optimizer's curves, in doubles.
class OPVEX_API opVec3 {
public:
    double vec[3];

    opVec3() : vec{0.0, 0.0, 0.0} {}
    opVec3(double x, double y, double z) : vec{x, y, z} {}
    void set(double x, double y, double z) {
        vec[0] = x;
        vec[1] = y;
        vec[2] = z;
    }
    double& operator[](int i) { return vec[i]; }
    double operator[](int i) const { return vec[i]; }
    double length() const;
    opVec3 operator+(const opVec3& v) const { return {vec[0] + v[0], vec[1] + v[1], vec[2] + v[2]}; }
    opVec3 operator-(const opVec3& v) const { return {vec[0] - v[0], vec[1] - v[1], vec[2] - v[2]}; }
    opVec3 operator*(double s) const { return {vec[0] * s, vec[1] * s, vec[2] * s}; }
};
