/*
 * Turns one face into a list of primitives. PlanFaceDrawing copies the node positions into a
 * CPlan, picks a routine by shape, and that routine hands index lists to CPlan::Add, which turns
 * them into vertices or drops them. Routines may therefore build indices freely; the checks sit in
 * Add. StripTriangles is separate and splits a strip into triangles.
 */
#include "views/ModelFaceDrawing.h"

#include <algorithm>

#include "import/ModelFace.h"
#include "import/ModelNode.h"

namespace {

class CPlan {
public:
    CPlan(const CModelFace& face, const CModelNodeSet* pNodes, bool bFill) : m_bFill(bFill) {
        const auto& ids = face.GetNodeIDs();
        const int n = static_cast<int>(ids.size());
        m_v.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            // Without a node set each vertex is a default point, so indices still match the face's
            // node list.
            const CModelPoint p = pNodes ? pNodes->GetNodePosition(ids[static_cast<size_t>(i)]) : CModelPoint{};
            m_v.push_back({p.x, p.y, p.z});
        }
    }
    // All the face's nodes, and the first 500 that flat and open faces are drawn from.
    int N() const { return static_cast<int>(m_v.size()); }
    int Capped() const { return std::min(N(), kMaxFaceVertices); }
    bool Fill() const { return m_bFill; }

    // A primitive over the vertices at the indices; left out when one is outside the face or
    // there are too few of them. At most kMaxFaceVertices are taken.
    void Add(CFacePrimitive::Kind kind, bool fill, const std::vector<int>& indices) {
        // Outlines pass whatever m_bFill says; routines need not test it themselves.
        if (fill && !m_bFill) return;
        const size_t need = kind == CFacePrimitive::lineStrip ? 2 : kind == CFacePrimitive::lineLoop ? 2 : 3;
        if (indices.size() < need) return;
        CFacePrimitive p{kind, fill, {}};
        for (int i : indices) {
            // One bad index drops the whole primitive, not just the vertex.
            if (i < 0 || i >= N()) return;
            if (static_cast<int>(p.vertices.size()) == kMaxFaceVertices) break;
            p.vertices.push_back(m_v[static_cast<size_t>(i)]);
        }
        m_out.push_back(std::move(p));
    }
    std::vector<int> Range(int first, int last) const {
        std::vector<int> r;
        for (int i = first; i <= last; ++i) r.push_back(i);
        return r;
    }
    std::vector<CFacePrimitive> Take() { return std::move(m_out); }

private:
    bool m_bFill;
    std::vector<std::array<double, 3>> m_v;
    std::vector<CFacePrimitive> m_out;
};

void FlatFace(CPlan& plan) {
    const int n = plan.Capped();
    // For an empty face the range is 0 to -1, which gives no indices, and Add drops both parts.
    plan.Add(CFacePrimitive::polygon, true, plan.Range(0, n - 1));
    plan.Add(CFacePrimitive::lineLoop, false, plan.Range(0, n - 1));
}

void OpenCylinderFace(CPlan& plan, const CModelFace& face) {
    const int n = plan.Capped();
    const auto& c = face.GetCornerIndices();
    const int c0 = c[0], c1 = c[1], c2 = c[2];
    // The corners must lie in order inside the node list. With n = 12 and corners 2, 6, 8 the
    // first end is 0 to 3 and 11, the quads are 3, 4, 10, 11 and 4, 5, 9, 10, and the other end is
    // 5 to 9. If the test fails, the outline is still drawn.
    if (plan.Fill() && c0 >= 0 && c0 + 1 < n && c1 > c0 && c2 >= c1 - 1 && c2 + 1 < n) {
        std::vector<int> a = plan.Range(0, c0 + 1);
        a.push_back(n - 1);
        plan.Add(CFacePrimitive::polygon, true, a);
        int k = n - 1;
        for (int i = c0 + 1; i <= c1 - 2; ++i, --k) plan.Add(CFacePrimitive::polygon, true, {i, i + 1, k - 1, k});
        plan.Add(CFacePrimitive::polygon, true, plan.Range(c1 - 1, c2 + 1));
    }
    plan.Add(CFacePrimitive::lineLoop, false, plan.Range(0, n - 1));
}

void CapFace(CPlan& plan, const CModelFace& face) {
    const int n = plan.N();
    const int rings = face.GetNumberOfRings();
    if (rings < 1) return;
    // The apex is not part of a ring, hence n - 1. With 13 nodes in 3 rings m is 4: rings start at
    // 0, 4 and 8, the apex is 12. The capped count would lose the apex of a large cap.
    const int m = (n - 1) / rings;  // vertices per ring
    if (m < 1) return;
    for (int r = 0; r + 1 < rings; ++r) {
        std::vector<int> band;
        for (int i = 0; i < m; ++i) {
            band.push_back(r * m + i);
            band.push_back((r + 1) * m + i);
        }
        // Repeating the first pair closes the band.
        band.push_back(r * m);
        band.push_back((r + 1) * m);
        if (static_cast<int>(band.size()) > kMaxFaceVertices) band.resize(kMaxFaceVertices);
        plan.Add(CFacePrimitive::strip, true, band);
        plan.Add(CFacePrimitive::lineLoop, false, plan.Range(r * m, r * m + m - 1));
    }
    // The apex: the last vertex, then the ring before it going down, then its first again.
    std::vector<int> apex;
    // With 13 nodes and m = 4 this gives 12, 11, 10, 9, 8, and then 11 again closes the fan.
    for (int i = n - 1; i >= n - 1 - m; --i) apex.push_back(i);
    apex.push_back(n - 2);
    if (static_cast<int>(apex.size()) <= kMaxFaceVertices) plan.Add(CFacePrimitive::fan, true, apex);
}

void ClosedCylinderFace(CPlan& plan) {
    const int n = plan.N();
    const int h = n / 2;
    if (h < 1) return;
    // The two rims run in opposite directions in the node list. With n = 8, a is 1, 2, 3, 4 and b
    // is 0, 7, 6, 5, so the strip is 1, 0, 2, 7, 3, 6, 4, 5. An odd count leaves node h + 1
    // unused.
    std::vector<int> a, b, strip;
    for (int i = 1; i <= h; ++i) a.push_back(i);
    b.push_back(0);
    for (int i = 1; i < h; ++i) b.push_back(n - i);
    for (int i = 0; i < h; ++i) {
        strip.push_back(a[static_cast<size_t>(i)]);
        strip.push_back(b[static_cast<size_t>(i)]);
    }
    plan.Add(CFacePrimitive::strip, true, strip);
    plan.Add(CFacePrimitive::lineStrip, false, a);
    plan.Add(CFacePrimitive::lineStrip, false, b);
}

} // namespace

std::vector<CFacePrimitive> PlanFaceDrawing(const CModelFace& face, const CModelNodeSet* pNodes, bool bFill) {
    CPlan plan(face, pNodes, bFill);
    switch (face.GetShape()) {
    // A face without a shell keyword (the sides of a cavity) is a flat polygon of its nodes.
    case -1:
    case 1: FlatFace(plan); break;
    case 2: OpenCylinderFace(plan, face); break;
    case 3: CapFace(plan, face); break;
    case 4: ClosedCylinderFace(plan); break;
    default: break;
    }
    return plan.Take();
}

std::vector<int> StripTriangles(int nCount) {
    std::vector<int> t;
    // Five vertices give 0, 1, 2, then 2, 1, 3, then 2, 3, 4.
    for (int k = 0; k + 2 < nCount; ++k) {
        if (k % 2 == 0)
            t.insert(t.end(), {k, k + 1, k + 2});
        else
            t.insert(t.end(), {k + 1, k, k + 2});
    }
    return t;
}
