/*
 * Draws a filled polygon by letting GLU split it into pieces that OpenGL can draw.
 * DrawTessellatedPolygon feeds in the corners, and the callbacks send vertices to OpenGL and
 * supply records for points where edges cross. Those extra records sit in t_combined until the
 * tessellator has finished with them.
 */
#include "core/TessCallbacks.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {
// The records made by combining on this thread, until the polygon is drawn.
thread_local std::vector<void*> t_combined;
} // namespace

void TessVertexCallback(void* pVertexData) {
    if (!pVertexData) return;
    const auto* record = static_cast<const GLdouble*>(pVertexData);
    GLdouble normal[3] = {record[0], record[1], record[2]};
    GLdouble length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
    // Dividing by 1 keeps (0, 0, 0) from becoming NaN; (3, 0, 4) has length 5 and gives (0.6, 0,
    // 0.8).
    GLdouble divisor = length == 0.0 ? 1.0 : length;
    for (GLdouble& c : normal) c /= divisor;
    glNormal3dv(normal);
    glVertex3dv(record);
}

void TessCombineCallback(double coords[3], void* /*pNeighbours*/[4], float /*weights*/[4], void** ppOutData) {
    auto* record = static_cast<GLdouble*>(std::malloc(3 * sizeof(GLdouble)));
    if (record) {
        record[0] = coords[0];
        record[1] = coords[1];
        record[2] = coords[2];
        t_combined.push_back(record);
    }
    *ppOutData = record;
}

void TessFreeCombinedVertices() {
    for (void* p : t_combined) std::free(p);
    t_combined.clear();
}

int DrawTessellatedPolygon(double (*pCorners)[3], int nCount) {
    GLUtesselator* tess = gluNewTess();
    if (!tess) return 0;
    gluTessCallback(tess, GLU_TESS_BEGIN, reinterpret_cast<_GLUfuncptr>(glBegin));
    gluTessCallback(tess, GLU_TESS_END, reinterpret_cast<_GLUfuncptr>(glEnd));
    gluTessCallback(tess, GLU_TESS_VERTEX, reinterpret_cast<_GLUfuncptr>(TessVertexCallback));
    gluTessCallback(tess, GLU_TESS_COMBINE, reinterpret_cast<_GLUfuncptr>(TessCombineCallback));
    gluTessBeginPolygon(tess, nullptr);
    gluTessBeginContour(tess);
    // Each corner is passed as position and as data, so the vertex callback gets the corner itself
    // back.
    for (int i = 0; i < nCount; ++i) gluTessVertex(tess, pCorners[i], pCorners[i]);
    gluTessEndContour(tess);
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);
    // Only now, because gluTessEndPolygon still passes these records to the vertex callback.
    TessFreeCombinedVertices();
    return 1;
}
