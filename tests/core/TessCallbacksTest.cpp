// The tessellation callbacks: normals from positions, combined vertices, and polygons drawn
// through the tessellator adding up to their area (read back through GL feedback).
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/TessCallbacks.h"
#include "platform/gl/GLSurface.h"
#include "platform/gl/Wgl.h"

namespace {

class TessTest : public ::testing::Test {
protected:
    void SetUp() override {
        dc = AfxCreateOffscreenGLDC(100, 100);
        ASSERT_NE(dc, nullptr) << "no off-screen GL on this machine";
        ASSERT_TRUE(AfxGetGLSurface(dc)->MakeCurrent());
        glViewport(0, 0, 100, 100);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_CULL_FACE);
    }
    void TearDown() override {
        if (dc) AfxReleaseGLDC(dc);
    }
    // The normal that a vertex record is drawn with.
    std::vector<double> NormalOf(double* record) {
        glBegin(GL_POINTS);
        TessVertexCallback(record);
        glEnd();
        double n[4] = {0, 0, 0, 0};
        glGetDoublev(GL_CURRENT_NORMAL, n);
        return {n[0], n[1], n[2]};
    }
    // Draws the polygon (x, y pairs in -1..1) through the tessellator and returns the summed
    // area of the triangles drawn, in the polygon's own units, and the triangle count.
    double TessellatedArea(std::vector<double> xy, int& triangles) {
        std::vector<double> corners;
        for (size_t i = 0; i < xy.size(); i += 2) corners.insert(corners.end(), {xy[i], xy[i + 1], 0.0});
        std::vector<GLfloat> buffer(1 << 16);
        glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
        glRenderMode(GL_FEEDBACK);
        EXPECT_EQ(DrawTessellatedPolygon(reinterpret_cast<double(*)[3]>(corners.data()),
                                         static_cast<int>(corners.size() / 3)),
                  1);
        const GLint used = glRenderMode(GL_RENDER);
        double area = 0.0;
        triangles = 0;
        for (GLint i = 0; i < used;) {
            if (buffer[i] != GL_POLYGON_TOKEN) {
                ADD_FAILURE() << "unexpected token " << buffer[i];
                break;
            }
            const int n = static_cast<int>(buffer[i + 1]);
            const GLfloat* v = &buffer[i + 2];
            double a = 0.0;
            for (int k = 0; k < n; ++k) {
                const GLfloat* p = v + 3 * k;
                const GLfloat* q = v + 3 * ((k + 1) % n);
                a += p[0] * q[1] - q[0] * p[1];
            }
            area += std::fabs(a) / 2.0;
            triangles += n - 2;
            i += 2 + 3 * n;
        }
        // Window pixels are 50 to one unit of the polygon.
        return area / (50.0 * 50.0);
    }

    HDC dc = nullptr;
};

TEST_F(TessTest, VertexNormalPointsFromTheOriginAndPrecedesTheVertex) {
    const struct {
        double p[3];
        double n[3];
    } cases[] = {{{3, 0, 4}, {0.6, 0, 0.8}}, {{-2, 0, 0}, {-1, 0, 0}}, {{0, 0, 0}, {0, 0, 0}}};
    for (const auto& c : cases) {
        double record[3] = {c.p[0], c.p[1], c.p[2]};
        std::vector<double> n = NormalOf(record);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(n[i], c.n[i], 1e-6) << c.p[0] << "," << c.p[1] << "," << c.p[2];
        for (int i = 0; i < 3; ++i) EXPECT_EQ(record[i], c.p[i]);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    TessVertexCallback(nullptr); // a combined vertex that could not be made draws nothing
}

TEST_F(TessTest, CombinedVertexHoldsTheCoordinatesOnly) {
    double coords[3] = {1.5, -2.25, 3.0};
    void* neighbours[4] = {nullptr, nullptr, nullptr, nullptr};
    float weights[4] = {0, 0, 0, 0};
    void* out = nullptr;
    TessCombineCallback(coords, neighbours, weights, &out);
    ASSERT_NE(out, nullptr);
    const auto* record = static_cast<const double*>(out);
    EXPECT_EQ(record[0], 1.5);
    EXPECT_EQ(record[1], -2.25);
    EXPECT_EQ(record[2], 3.0);
    TessFreeCombinedVertices();
}

TEST_F(TessTest, PolygonsTessellateIntoTrianglesOfTheirArea) {
    const struct {
        const char* what;
        std::vector<double> xy;
        double area;
    } cases[] = {
        {"convex square", {-0.5, -0.5, 0.5, -0.5, 0.5, 0.5, -0.5, 0.5}, 1.0},
        // An L: the unit square less its upper right quarter.
        {"concave L", {-0.5, -0.5, 0.5, -0.5, 0.5, 0.0, 0.0, 0.0, 0.0, 0.5, -0.5, 0.5}, 0.75},
        // An arrow head pointing up with a notch at the bottom.
        {"concave arrow", {-0.8, -0.8, 0.0, 0.8, 0.8, -0.8, 0.0, 0.0}, 0.64},
        // A bow tie: the outline crosses itself at the origin; two triangles of 0.25 each.
        {"self-crossing bow tie", {-0.5, -0.5, 0.5, 0.5, 0.5, -0.5, -0.5, 0.5}, 0.5},
    };
    for (const auto& c : cases) {
        int triangles = 0;
        EXPECT_NEAR(TessellatedArea(c.xy, triangles), c.area, 1e-3) << c.what;
        EXPECT_GE(triangles, 2) << c.what;
    }
}

} // namespace
