/*
 * Turns vertices and facets into drawable scene-graph shapes. Facets name vertices by id and
 * surfaces name facets by id, so a model is filled in that order: AddFacet looks up its vertices,
 * and CTv3DSurface::Update looks up its facets. Update splits the facets into triangles and has
 * MakeGeometry build body, outline and marks; a changed facet list shows only after another
 * Update. Colour and visibility are kept apart from the geometry, in each shape's materials and
 * the switch above it, so they survive a rebuild.
 */
#include "views/Tv3DModel.h"

#include <algorithm>
#include <cmath>

#include "pickview/csAppearance.h"
#include "platform/ui/UiHost.h"

CS_IMPLEMENT_TYPE(CTv3DGroup, csSwitch)
CS_IMPLEMENT_TYPE(CTv3DShape, csShape)
CS_IMPLEMENT_TYPE(CTv3DSurfaceBody, CTv3DShape)
CS_IMPLEMENT_TYPE(CTv3DSurfaceFrame, CTv3DShape)
CS_IMPLEMENT_TYPE(CTv3DSurfaceMarks, CTv3DShape)
CS_IMPLEMENT_TYPE(CTv3DVertexSet, CTv3DGroup)
CS_IMPLEMENT_TYPE(CTv3DFacetSet, CTv3DGroup)
CS_IMPLEMENT_TYPE(CTv3DSurface, csGroup)
CS_IMPLEMENT_TYPE(CTv3DSurfaceSet, CTv3DGroup)
CS_IMPLEMENT_TYPE(CTv3DModelGroup, CTv3DGroup)
CS_IMPLEMENT_TYPE(CTv3DModel, CTv3DGroup)
CS_IMPLEMENT_TYPE(CTv3DAxes, CTv3DGroup)

namespace {

// A shape over the given points: triangles with one flat normal each, lines or points.
csGeoSet* MakeGeometry(csGeoSet::PrimType type, const std::vector<csVec3f>& points, const std::vector<csVec3f>* normals) {
    // Points are taken in order, without sharing: the caller repeats a corner for each triangle or
    // line that uses it. Normals, when given, must be one per point, since they are bound per
    // vertex.
    auto* coords = new csCoordSet3f(static_cast<int>(points.size()));
    for (size_t i = 0; i < points.size(); ++i) coords->setPoint(static_cast<int>(i), points[i]);
    auto* geometry = new csGeoSet(type);
    geometry->setCoordSet(coords);
    if (normals) {
        auto* n = new csNormalSet3f(static_cast<int>(normals->size()));
        for (size_t i = 0; i < normals->size(); ++i) n->setPoint(static_cast<int>(i), (*normals)[i]);
        geometry->setNormalSet(n);
        geometry->setNormalBind(csGeoSet::PER_VERTEX);
    } else {
        geometry->setNormalBind(csGeoSet::OFF);
    }
    // Points per primitive: 6 points make 2 triangles, 3 lines or 6 marks. An empty list gives no
    // primitives, as for the outline of a closed body.
    const int per = type == csGeoSet::TRIS ? 3 : type == csGeoSet::LINES ? 2 : 1;
    geometry->setPrimCount(static_cast<int>(points.size()) / per);
    return geometry;
}

// Puts the shape under a switch of its own in the parent. The returned pointer carries no
// reference: the parent's child list keeps the switch alive.
csSwitch* Holder(csGroup* pParent, csShape* pShape) {
    auto* s = new csSwitch;
    s->addChild(pShape);
    pParent->addChild(s);
    return s;
}

} // namespace

// ---- groups ------------------------------------------------------------------------------------

CTv3DGroup::CTv3DGroup() = default;

void CTv3DGroup::Show(BOOL bShow) { setWhichChild(bShow ? ALL_CHILDREN : NO_CHILDREN); }

// ---- shapes ------------------------------------------------------------------------------------

CTv3DShape::CTv3DShape(bool bLit) : m_bLit(bLit), m_pFront(new csMaterial), m_pBack(new csMaterial) {
    // The shape holds its own references because it goes on writing to the materials after the
    // appearance has them; the destructor gives them back.
    m_pFront->ref();
    m_pBack->ref();
    ApplyColor(m_pFront, m_front);
    ApplyColor(m_pBack, m_back);
    auto* appearance = new csAppearance;
    appearance->setMaterial(m_pFront);
    appearance->setBackMaterial(m_pBack);
    // Lighting stays on for unlit shapes too, as emission is part of the lighting calculation.
    appearance->setLightEnable(true);
    appearance->setCullFace(csAppearance::NO_CULL);
    setAppearance(appearance);
}

CTv3DShape::~CTv3DShape() {
    m_pFront->unref();
    m_pBack->unref();
}

void CTv3DShape::ApplyColor(csMaterial* pMaterial, const float rgb[3]) {
    if (m_bLit) {
        pMaterial->setDiffuseColor(rgb[0], rgb[1], rgb[2]);
        pMaterial->setAmbientColor(rgb[0], rgb[1], rgb[2]);
        pMaterial->setEmissiveColor(0.0f, 0.0f, 0.0f);
    } else {
        // Lines show their colour whatever their normals: emission only.
        pMaterial->setDiffuseColor(0.0f, 0.0f, 0.0f);
        pMaterial->setAmbientColor(0.0f, 0.0f, 0.0f);
        pMaterial->setEmissiveColor(rgb[0], rgb[1], rgb[2]);
    }
}

// nSide is a bit mask: 3 changes both sides, 1 leaves the back as it was. The colour is also kept
// in m_front and m_back for GetColor, because its place in the material depends on m_bLit.
void CTv3DShape::SetColor(float r, float g, float b, int nSide) {
    const float rgb[3] = {r, g, b};
    if (nSide & sideFront) {
        std::copy(rgb, rgb + 3, m_front);
        ApplyColor(m_pFront, m_front);
    }
    if (nSide & sideBack) {
        std::copy(rgb, rgb + 3, m_back);
        ApplyColor(m_pBack, m_back);
    }
}

void CTv3DShape::GetColor(float rgb[3], int nSide) const {
    // Only exactly sideBack gives the back colour; sideBoth gives the front.
    const float* c = nSide == sideBack ? m_back : m_front;
    std::copy(c, c + 3, rgb);
}

void CTv3DShape::SetTransparency(float f) {
    m_pFront->setTransparency(f);
    m_pBack->setTransparency(f);
}

float CTv3DShape::GetTransparency() const { return m_pFront->getTransparency(); }

void CTv3DShape::Show(BOOL bShow) {
    m_bShown = bShow ? TRUE : FALSE;
    if (m_pHolder) m_pHolder->setWhichChild(m_bShown ? csSwitch::ALL_CHILDREN : csSwitch::NO_CHILDREN);
}

// ---- facets ------------------------------------------------------------------------------------

std::vector<DWORD> CTv3DFacet::Triangles() const {
    std::vector<DWORD> t;
    const size_t n = m_vertices.size();
    if (n < 3) return t;
    const auto& v = m_vertices;
    if (m_nType == typeStrip) {
        // Vertices a, b, c, d give (a, b, c) and (c, b, d). Swapping the first two on odd steps
        // makes the shared edge b-c run in opposite directions, which keeps the normals computed
        // in Update on one side.
        for (size_t k = 0; k + 2 < n; ++k) {
            if (k % 2 == 0)
                t.insert(t.end(), {v[k], v[k + 1], v[k + 2]});
            else
                t.insert(t.end(), {v[k + 1], v[k], v[k + 2]});
        }
    } else {
        // Five vertices give (0, 1, 2), (0, 2, 3) and (0, 3, 4). Polygons come here too, so they
        // should be convex, or at least wholly visible from their first vertex.
        for (size_t k = 1; k + 1 < n; ++k) t.insert(t.end(), {v[0], v[k], v[k + 1]});
    }
    return t;
}

// ---- ids ---------------------------------------------------------------------------------------

DWORD CTv3DIdTable::NewID() const {
    // The search starts at 1 on each call and reserves nothing: the id stays free until the caller
    // enters it in m_used. For facets (kind 0x21) the first is 0x10021 and the last 0xFFFE0021.
    for (DWORD n = 1; n <= 65534; ++n) {
        const DWORD id = (n << 16) + (m_dwKind & 0xFFFF);
        if (!IsIdUsed(id)) return id;
    }
    AfxMessageBox("Too Many Objects. (>0xFFFF)", MB_OK);
    throw CTvException(CTvException::tooManyObjects);
}

// ---- vertex set --------------------------------------------------------------------------------

CTv3DVertexSet::CTv3DVertexSet(CTv3DModel* pModel) : CTv3DIdTable(kTvVertexKind), m_pModel(pModel) {}

// The vertex is filed under the id it carries now, so SetID must come first; a later SetID would
// not move it in m_used.
void CTv3DVertexSet::AddVertex(CTv3DVertex* pVertex) {
    std::unique_ptr<CTv3DVertex> p(pVertex);
    if (!p) throw CTvException(CTvException::badArgument);
    if (IsIdUsed(p->GetID())) throw CTvException(CTvException::idInUse);
    m_used.emplace(p->GetID(), static_cast<int>(m_vertices.size()));
    m_vertices.push_back(std::move(p));
}

CTv3DVertex* CTv3DVertexSet::FindVertex(DWORD dwID) const {
    auto it = m_used.find(dwID);
    return it == m_used.end() ? nullptr : m_vertices[static_cast<size_t>(it->second)].get();
}

// ---- facet set ---------------------------------------------------------------------------------

CTv3DFacetSet::CTv3DFacetSet(CTv3DModel* pModel) : CTv3DIdTable(kTvFacetKind), m_pModel(pModel) {}

// All checks come before the first change, so a refused facet leaves the set as it was.
DWORD CTv3DFacetSet::AddFacet(const std::vector<DWORD>& vertices, int nType, int /*nFlags*/, DWORD dwID) {
    if (nType < CTv3DFacet::typePolygon || nType > CTv3DFacet::typeFan || vertices.size() < 3)
        throw CTvException(CTvException::badArgument);
    CTv3DVertexSet* pVertices = m_pModel ? m_pModel->GetVertexSet() : nullptr;
    if (!pVertices) throw CTvException(CTvException::notFound);
    // Update uses these vertices without testing for null, so an unknown id must be stopped here.
    for (DWORD v : vertices)
        if (!pVertices->FindVertex(v)) throw CTvException(CTvException::notFound);
    if (dwID == 0) dwID = NewID();
    else if (IsIdUsed(dwID))
        throw CTvException(CTvException::idInUse);
    m_used.emplace(dwID, static_cast<int>(m_facets.size()));
    m_facets.push_back(std::make_unique<CTv3DFacet>(dwID, nType, vertices));
    return dwID;
}

CTv3DFacet* CTv3DFacetSet::FindFacet(DWORD dwID) const {
    auto it = m_used.find(dwID);
    return it == m_used.end() ? nullptr : m_facets[static_cast<size_t>(it->second)].get();
}

CTv3DFacet* CTv3DFacetSet::GetFacet(DWORD dwID) const {
    CTv3DFacet* p = FindFacet(dwID);
    if (!p) throw CTvException(CTvException::notFound);
    return p;
}

// ---- surfaces ----------------------------------------------------------------------------------

CTv3DSurface::CTv3DSurface(CTv3DModel* pModel)
    : m_pModel(pModel), m_pBody(new CTv3DSurfaceBody(this)), m_pFrame(new CTv3DSurfaceFrame(this)),
      m_pMarks(new CTv3DSurfaceMarks(this)) {
    m_pBody->ref();
    m_pFrame->ref();
    m_pMarks->ref();
    m_pBody->m_pHolder = Holder(this, m_pBody);
    m_pFrame->m_pHolder = Holder(this, m_pFrame);
    m_pMarks->m_pHolder = Holder(this, m_pMarks);
    // This has to follow the Holder calls: Show reaches the switch only through m_pHolder.
    m_pMarks->Show(FALSE);
}

CTv3DSurface::~CTv3DSurface() {
    for (CTv3DShape* p : {static_cast<CTv3DShape*>(m_pBody), static_cast<CTv3DShape*>(m_pFrame),
                          static_cast<CTv3DShape*>(m_pMarks)}) {
        // Someone else may still hold a reference to the part; with the holder cleared, a later
        // Show on it cannot reach a switch that is gone.
        p->m_pHolder = nullptr;
        p->unref();
    }
}

// The lookups that can throw come before the first setGeometry, so a refused update leaves the old
// drawing in place. A polygon 1, 2, 3, 4 gives triangles (1, 2, 3) and (1, 3, 4): 6 body points, 4
// outline lines and 4 marks.
void CTv3DSurface::Update() {
    CTv3DFacetSet* pFacets = m_pModel ? m_pModel->GetFacetSet() : nullptr;
    CTv3DVertexSet* pVertices = m_pModel ? m_pModel->GetVertexSet() : nullptr;
    if (!pFacets || !pVertices) throw CTvException(CTvException::notFound);
    std::vector<DWORD> triangles;
    for (DWORD id : m_facets) {
        std::vector<DWORD> t = pFacets->GetFacet(id)->Triangles();
        triangles.insert(triangles.end(), t.begin(), t.end());
    }
    if (triangles.empty()) throw CTvException(CTvException::badArgument);

    std::vector<csVec3f> points, normals;
    std::map<std::pair<DWORD, DWORD>, int> edges;  // undirected edge -> number of triangles
    std::vector<DWORD> used;
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        csVec3f p[3];
        for (int k = 0; k < 3; ++k) p[k] = pVertices->FindVertex(triangles[i + static_cast<size_t>(k)])->GetCenter();
        csVec3f n;
        // The normal follows the winding: it points to the side from which the corners run
        // counter-clockwise. All three corners get the same one, which gives flat shading.
        n.cross(p[1] - p[0], p[2] - p[0]);
        n.normalize();
        for (int k = 0; k < 3; ++k) {
            points.push_back(p[k]);
            normals.push_back(n);
            const DWORD a = triangles[i + static_cast<size_t>(k)], b = triangles[i + static_cast<size_t>((k + 1) % 3)];
            // The smaller id goes first so that 1-3 and 3-1 count as one edge. In the polygon
            // above, 1-3 reaches 2 and drops out of the outline.
            ++edges[{std::min(a, b), std::max(a, b)}];
            used.push_back(a);
        }
    }
    // The outline: edges of one triangle only.
    std::vector<csVec3f> lines;
    for (const auto& [edge, count] : edges) {
        if (count != 1) continue;
        lines.push_back(pVertices->FindVertex(edge.first)->GetCenter());
        lines.push_back(pVertices->FindVertex(edge.second)->GetCenter());
    }
    // Corners shared by several triangles would otherwise be marked more than once.
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    std::vector<csVec3f> marks;
    for (DWORD v : used) marks.push_back(pVertices->FindVertex(v)->GetCenter());

    m_pBody->setGeometry(MakeGeometry(csGeoSet::TRIS, points, &normals));
    m_pFrame->setGeometry(MakeGeometry(csGeoSet::LINES, lines, nullptr));
    m_pMarks->setGeometry(MakeGeometry(csGeoSet::POINTS, marks, nullptr));
}

void CTv3DSurface::SetTransparency(float f) {
    m_fTransparency = f;
    m_pBody->SetTransparency(f);
    m_pFrame->SetTransparency(f);
}

CTv3DSurfaceSet::CTv3DSurfaceSet(CTv3DModel* pModel) : CTv3DIdTable(kTvSurfaceKind), m_pModel(pModel) {}

// A refused surface is not released here; it stays with the caller. m_surfaces holds plain
// pointers, kept valid by the reference that comes with addChild.
void CTv3DSurfaceSet::AddSurface(CTv3DSurface* pSurface) {
    if (!pSurface) throw CTvException(CTvException::badArgument);
    if (IsIdUsed(pSurface->GetID())) throw CTvException(CTvException::idInUse);
    m_used.emplace(pSurface->GetID(), static_cast<int>(m_surfaces.size()));
    m_surfaces.emplace(pSurface->GetID(), pSurface);
    addChild(pSurface);
}

CTv3DSurface* CTv3DSurfaceSet::FindSurface(DWORD dwID) const {
    auto it = m_surfaces.find(dwID);
    return it == m_surfaces.end() ? nullptr : it->second;
}

CTv3DSurface* CTv3DSurfaceSet::GetSurface(DWORD dwID) const {
    CTv3DSurface* p = FindSurface(dwID);
    if (!p) throw CTvException(CTvException::notFound);
    return p;
}

// ---- model group and axes ----------------------------------------------------------------------

CTv3DModelGroup::CTv3DModelGroup(CTv3DModel* pModel) : m_pModel(pModel) { Show(FALSE); }

namespace {

class CAxisShape : public CTv3DShape {
public:
    CAxisShape() : CTv3DShape(false) {}
};

} // namespace

CTv3DAxes::CTv3DAxes() {
    SetID(kTvModelID);
    SetName("Axes");
    const struct {
        const char* name;
        csVec3f end;
        csVec3f colour;
    } axes[] = {{"X", {1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},
                {"Y", {0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},
                {"Z", {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}}};
    // The shapes go in without a switch of their own, so the axes are shown and hidden together
    // through the group.
    for (const auto& a : axes) {
        auto* shape = new CAxisShape;
        shape->setName(a.name);
        shape->SetColor(a.colour[0], a.colour[1], a.colour[2]);
        shape->setGeometry(MakeGeometry(csGeoSet::LINES, {csVec3f(0.0f, 0.0f, 0.0f), a.end}, nullptr));
        addChild(shape);
    }
}
