// The GLU tessellator's vertex and combine callbacks of the model view's filled polygons, and
// the drawing of one polygon through the tessellator. A vertex record is three doubles (x, y, z)
// that serve as the vertex's coordinates and as its data. Each vertex is drawn with the unit
// normal from the model origin towards it ((0, 0, 0) at the origin).
//
// The callbacks run on the drawing thread inside gluTessEndPolygon; they keep no state between
// polygons except the records made by combining, which DrawTessellatedPolygon frees once the
// polygon is drawn.
#pragma once

// GLU_TESS_VERTEX: glNormal3dv of the unit vector towards the vertex, then glVertex3dv of the
// record. A null record (a combined vertex that could not be made) draws nothing.
void TessVertexCallback(void* pVertexData);
// GLU_TESS_COMBINE: a new record (malloc) holding coords as they are; the neighbours and weights
// are not read. *ppOutData is null when no memory is left.
void TessCombineCallback(double coords[3], void* pNeighbours[4], float weights[4], void** ppOutData);
// Frees the records made by TessCombineCallback on this thread since the last call.
void TessFreeCombinedVertices();

// Draws the polygon of nCount corner records (each three doubles, read only) through a new GLU
// tessellator with glBegin and glEnd as its begin and end callbacks and the two callbacks above,
// then frees the combined records. Needs a current GL context; FALSE when no tessellator can be
// made.
int DrawTessellatedPolygon(double (*pCorners)[3], int nCount);
