// Scenes and off-screen drawing for the picking library's tests.
#pragma once

#include <GL/gl.h>

#include <array>
#include <cmath>

#include "pickview/csAppearance.h"
#include "pickview/csContext.h"
#include "pickview/csShape.h"
#include "platform/gl/GLSurface.h"
#include "platform/gl/Wgl.h"

namespace pickview_test {

// A square of side 2 s in the plane z, centred at (cx, cy), facing +z, in the colour given.
inline csShape* MakeQuad(float cx, float cy, float z, float s, const csVec3f& color) {
    auto* coords = new csCoordSet3f(4);
    coords->setPoint(0, csVec3f(cx - s, cy - s, z));
    coords->setPoint(1, csVec3f(cx + s, cy - s, z));
    coords->setPoint(2, csVec3f(cx + s, cy + s, z));
    coords->setPoint(3, csVec3f(cx - s, cy + s, z));
    auto* normals = new csNormalSet3f(1);
    normals->setPoint(0, csVec3f(0.0f, 0.0f, 1.0f));
    auto* geometry = new csGeoSet(csGeoSet::QUADS);
    geometry->setCoordSet(coords);
    geometry->setNormalSet(normals);
    geometry->setNormalBind(csGeoSet::OVERALL);
    geometry->setPrimCount(1);
    auto* material = new csMaterial;
    material->setDiffuseColor(color);
    material->setAmbientColor(0.0f, 0.0f, 0.0f);
    auto* appearance = new csAppearance;
    appearance->setMaterial(material);
    appearance->setLightEnable(true);
    auto* shape = new csShape;
    shape->setGeometry(geometry);
    shape->setAppearance(appearance);
    return shape;
}

// A shape whose bounding sphere has centre c and radius r: the corners of the cube c +- r/sqrt 3.
inline csShape* MakeSphereBounded(const csVec3f& c, float r) {
    const float h = r / std::sqrt(3.0f);
    auto* coords = new csCoordSet3f(8);
    for (int i = 0; i < 8; ++i)
        coords->setPoint(i, csVec3f(c[0] + ((i & 1) ? h : -h), c[1] + ((i & 2) ? h : -h), c[2] + ((i & 4) ? h : -h)));
    auto* geometry = new csGeoSet(csGeoSet::POINTS);
    geometry->setCoordSet(coords);
    geometry->setPrimCount(8);
    auto* shape = new csShape;
    shape->setGeometry(geometry);
    return shape;
}

// The colour of pixel (x, y) (y from the bottom) of the device context's surface.
inline std::array<int, 3> ReadPixel(HDC hDC, int x, int y) {
    std::array<int, 3> rgb{-1, -1, -1};
    CGLSurface* surface = AfxGetGLSurface(hDC);
    if (!surface || !surface->MakeCurrent()) return rgb;
    unsigned char px[4] = {0, 0, 0, 0};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    return {px[0], px[1], px[2]};
}

// Fills the surface with one colour, outside any frame of the viewer.
inline void FillSurface(HDC hDC, float r, float g, float b) {
    CGLSurface* surface = AfxGetGLSurface(hDC);
    if (!surface || !surface->MakeCurrent()) return;
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();
}

} // namespace pickview_test
