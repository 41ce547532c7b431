// What the OpenGL model view draws of one face of the imported model: filled polygons, strips
// and fans and outline loops and strips over the positions of the face's nodes, by the face's
// shape (1 flat plate, 2 open cylinder, 3 spheroidal cap, 4 closed cylinder; a face of no shell
// keyword, -1, is drawn flat, as the sides of a cavity are). Flat and open faces
// are drawn from at most their first 500 nodes, caps and closed cylinders from their rings, and no
// primitive has more than 500 vertices (longer bands are cut). Corner indices and
// ring counts come from the model file: a part whose indices leave the face's node list is left
// out, the rest of the face is still drawn.
#pragma once

#include <array>
#include <vector>

class CModelFace;
class CModelNodeSet;

struct CFacePrimitive {
    enum Kind { polygon, strip, fan, lineLoop, lineStrip };
    Kind kind;
    bool fill;  // drawn in the fill colour (else the line colour)
    std::vector<std::array<double, 3>> vertices;
};

constexpr int kMaxFaceVertices = 500;

// The primitives of the face; the fill parts only with bFill. A node id without a node is the
// origin.
std::vector<CFacePrimitive> PlanFaceDrawing(const CModelFace& face, const CModelNodeSet* pNodes, bool bFill);

// The vertex indices of the triangles of a strip of nCount vertices, three a triangle: every
// three following vertices, every second triangle turned so that all face one way. An odd count
// has no half triangle at its end; below three vertices there is none.
std::vector<int> StripTriangles(int nCount);
