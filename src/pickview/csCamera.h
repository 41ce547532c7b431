// Cameras and picking. A camera sits at its position and looks along its local -z axis, with
// local +y up, turned by its orientation (a unit axis and an angle in radians). Picking casts the
// ray through a window point into a graph and reports the nearest shape that it hits.
#pragma once

#include "pickview/csMath.h"
#include "pickview/csObject.h"

class csDrawAction;
class csNode;
class csShape;

// What a pick hit: the shape, the matrix from the shape's coordinates to the world (the
// transforms above it), and the point and normal of the hit in world coordinates.
class OPVEX_API csHit {
public:
    csShape* getShape() const { return m_pShape; }
    const csMatrix4f& getMatrix() const { return m_matrix; }
    const csVec3f& getPoint() const { return m_point; }
    const csVec3f& getNormal() const { return m_normal; }

    csShape* m_pShape = nullptr;
    csMatrix4f m_matrix;
    csVec3f m_point;
    csVec3f m_normal;
};

class OPVEX_API csCamera : public csObject {
    CS_DECLARE_TYPE()
public:
    void setPosition(float x, float y, float z) { m_position.set(x, y, z); }
    void setPosition(const csVec3f& p) { m_position = p; }
    const csVec3f& getPosition() const { return m_position; }
    void setOrientation(const csVec3f& axis, float radians);
    void getOrientation(csVec3f& axis, float& radians) const;
    void setNearClip(float f) { m_near = f; }
    float getNearClip() const { return m_near; }
    void setFarClip(float f) { m_far = f; }
    float getFarClip() const { return m_far; }

    // Makes this the camera that the draw action draws through.
    void draw(csDrawAction* pAction);

    // The world-to-eye matrix (row vectors).
    void getViewMatrix(csMatrix4f& m) const;
    // The projection for a viewport of w x h pixels (row vectors, OpenGL clip coordinates).
    virtual void getProjectionMatrix(int w, int h, csMatrix4f& m) const = 0;

    // Casts the ray through window point (x, y) of the viewport (x from the left, y from the
    // bottom) into pRoot; fills hit with the nearest shape and returns true, or returns false.
    bool pick(csNode* pRoot, float x, float y, int vpX, int vpY, int vpW, int vpH, csHit& hit) const;

protected:
    csCamera() = default;

private:
    csVec3f m_position;
    csVec3f m_axis{0.0f, 0.0f, 1.0f};
    float m_angle = 0.0f;
    float m_near = 0.1f;
    float m_far = 100.0f;
};

class OPVEX_API csPerspCamera : public csCamera {
    CS_DECLARE_TYPE()
public:
    csPerspCamera() = default;
    // Fields of view in radians, across the whole window.
    void setHorizFOV(float f) { m_horizFOV = f; }
    float getHorizFOV() const { return m_horizFOV; }
    void setVertFOV(float f) { m_vertFOV = f; }
    float getVertFOV() const { return m_vertFOV; }
    void getProjectionMatrix(int w, int h, csMatrix4f& m) const override;

private:
    float m_horizFOV = 0.785398f;
    float m_vertFOV = 0.785398f;
};

// A parallel projection of a width x height window onto the world. The aspect mode says how the
// aspect ratio (the viewport's width over height) changes that window: NO_ASPECT keeps it as it
// is, HORIZ_ASPECT keeps the width, VERT_ASPECT keeps the height, and LONGER_ASPECT gives the
// longer side of the viewport the full width (as the perspective camera's field of view).
class OPVEX_API csOrthoCamera : public csCamera {
    CS_DECLARE_TYPE()
public:
    enum { NO_ASPECT = 0, HORIZ_ASPECT = 1, LONGER_ASPECT = 2, VERT_ASPECT = 3 };
    csOrthoCamera() = default;
    void setWidth(float f) { m_width = f; }
    float getWidth() const { return m_width; }
    void setHeight(float f) { m_height = f; }
    float getHeight() const { return m_height; }
    void setAspectRatio(float f) { m_aspect = f; }
    float getAspectRatio() const { return m_aspect; }
    void setAspectMode(int mode) { m_aspectMode = mode; }
    int getAspectMode() const { return m_aspectMode; }
    void getProjectionMatrix(int w, int h, csMatrix4f& m) const override;

private:
    float m_width = 2.0f;
    float m_height = 2.0f;
    float m_aspect = 1.0f;
    int m_aspectMode = NO_ASPECT;
};
