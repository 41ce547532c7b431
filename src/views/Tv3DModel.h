// The 3D model library of the picking model window: a model kept as three sets of objects on the
// scene-graph kit (pickview/): vertices, facets (polygons, strips and fans over vertices) and
// surfaces (lists of facets drawn as a filled body and an outline frame), with groups that can be
// shown and hidden, coordinate axes and the library's exception.
//
// Object ids are 32 bits: a number in the high half and the kind code of the set in the low half
// (vertex 0x101, facet 0x21, surface 0x32). A set stores each object under its id; when it has to
// choose an id itself it takes the first free number from 1 to 65534. Every node is reference
// counted by the kit: whoever keeps one takes a reference.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "pickview/csNode.h"
#include "pickview/csShape.h"
#include "platform/base/String.h"

class csMaterial;
class CTv3DModel;
class CTv3DSurface;

// What the library throws when it cannot do what it was asked. Code 1: a set has no free id.
class CTvException {
public:
    enum { tooManyObjects = 1, idInUse = 2, badArgument = 3, notFound = 4 };
    explicit CTvException(int nCode) : m_nCode(nCode) {}
    int GetCode() const { return m_nCode; }

private:
    int m_nCode;
};

enum : DWORD { kTvVertexKind = 0x101, kTvFacetKind = 0x21, kTvSurfaceKind = 0x32 };
enum : DWORD { kTvVertexSetID = 0x1010, kTvFacetSetID = 0x1020, kTvSurfaceSetID = 0x1030, kTvModelID = 0xF0 };

// A named group that can be shown and hidden with its children (shown when made).
class CTv3DGroup : public csSwitch {
    CS_DECLARE_TYPE()
public:
    CTv3DGroup();
    void SetName(LPCTSTR lpszName) { setName(lpszName); }
    CString GetName() const { return getName(); }
    void Show(BOOL bShow);
    BOOL IsShown() const { return getWhichChild() != NO_CHILDREN; }
    DWORD GetID() const { return m_dwID; }
    void SetID(DWORD dwID) { m_dwID = dwID; }

protected:
    ~CTv3DGroup() override = default;

private:
    DWORD m_dwID = 0;
};

// A shape of the library: one material for each side, shown or hidden by its owner.
class CTv3DShape : public csShape {
    CS_DECLARE_TYPE()
public:
    enum { sideFront = 1, sideBack = 2, sideBoth = 3 };
    // The colour of the sides given.
    void SetColor(float r, float g, float b, int nSide = sideBoth);
    void GetColor(float rgb[3], int nSide = sideFront) const;
    void SetTransparency(float f);
    float GetTransparency() const;
    void Show(BOOL bShow);
    BOOL IsShown() const { return m_bShown; }

protected:
    // Lit shapes take their colour as diffuse and ambient; unlit ones (lines) as emission.
    explicit CTv3DShape(bool bLit);
    ~CTv3DShape() override;
    // The switch that holds the shape in its owner (null: the shape stands alone).
    friend class CTv3DSurface;
    csSwitch* m_pHolder = nullptr;

private:
    void ApplyColor(csMaterial* pMaterial, const float rgb[3]);
    bool m_bLit;
    BOOL m_bShown = TRUE;
    csMaterial* m_pFront;
    csMaterial* m_pBack;
    float m_front[3] = {0.75f, 0.75f, 0.75f};
    float m_back[3] = {0.75f, 0.75f, 0.75f};
};

// The filled body of a surface, its outline frame, and its vertex marks (off unless shown).
class CTv3DSurfaceBody : public CTv3DShape {
    CS_DECLARE_TYPE()
public:
    explicit CTv3DSurfaceBody(CTv3DSurface* pSurface) : CTv3DShape(true), m_pSurface(pSurface) {}
    CTv3DSurface* GetSurface() const { return m_pSurface; }

private:
    friend class CTv3DSurface;
    CTv3DSurface* m_pSurface;  // the owner; no reference
};

class CTv3DSurfaceFrame : public CTv3DShape {
    CS_DECLARE_TYPE()
public:
    explicit CTv3DSurfaceFrame(CTv3DSurface* pSurface) : CTv3DShape(false), m_pSurface(pSurface) {}
    CTv3DSurface* GetSurface() const { return m_pSurface; }

private:
    friend class CTv3DSurface;
    CTv3DSurface* m_pSurface;
};

class CTv3DSurfaceMarks : public CTv3DShape {
    CS_DECLARE_TYPE()
public:
    explicit CTv3DSurfaceMarks(CTv3DSurface* pSurface) : CTv3DShape(false), m_pSurface(pSurface) {}
    CTv3DSurface* GetSurface() const { return m_pSurface; }

private:
    friend class CTv3DSurface;
    CTv3DSurface* m_pSurface;
};

// A vertex: an id, a name and a position. Owned by its vertex set.
class CTv3DVertex {
public:
    explicit CTv3DVertex(CTv3DModel* pModel) : m_pModel(pModel) {}
    DWORD GetID() const { return m_dwID; }
    void SetID(DWORD dwID) { m_dwID = dwID; }
    const CString& GetName() const { return m_strName; }
    void SetName(LPCTSTR lpszName) { m_strName = lpszName; }
    const csVec3f& GetCenter() const { return m_center; }
    void SetCenter(const csVec3f& c) { m_center = c; }

private:
    CTv3DModel* m_pModel;
    DWORD m_dwID = 0;
    CString m_strName;
    csVec3f m_center;
};

// A facet: a polygon (0), a triangle strip (1) or a triangle fan (2) over vertex ids.
class CTv3DFacet {
public:
    enum { typePolygon = 0, typeStrip = 1, typeFan = 2 };
    CTv3DFacet(DWORD dwID, int nType, std::vector<DWORD> vertices)
        : m_dwID(dwID), m_nType(nType), m_vertices(std::move(vertices)) {}
    DWORD GetID() const { return m_dwID; }
    int GetType() const { return m_nType; }
    const std::vector<DWORD>& GetVertexIDs() const { return m_vertices; }
    // The facet as triangles, three vertex ids each: a polygon as a fan from its first vertex,
    // a strip as the triangles of each three following vertices (every second one turned, so
    // all face one way), a fan from its first vertex. An odd strip has no half triangle.
    std::vector<DWORD> Triangles() const;

private:
    DWORD m_dwID;
    int m_nType;
    std::vector<DWORD> m_vertices;
};

// The id bookkeeping every set shares.
class CTv3DIdTable {
public:
    explicit CTv3DIdTable(DWORD dwKind) : m_dwKind(dwKind) {}
    DWORD GetKind() const { return m_dwKind; }
    BOOL IsIdUsed(DWORD dwID) const { return m_used.count(dwID) != 0; }
    // The first free id (n << 16) + kind for n = 1 .. 65534; when none is free, the message
    // "Too Many Objects. (>0xFFFF)" and CTvException(1).
    DWORD NewID() const;

protected:
    std::map<DWORD, int> m_used;  // id -> position in the set's order

private:
    DWORD m_dwKind;
};

class CTv3DVertexSet : public CTv3DGroup, public CTv3DIdTable {
    CS_DECLARE_TYPE()
public:
    explicit CTv3DVertexSet(CTv3DModel* pModel);
    // Takes the vertex; an id in use already throws (and the vertex is deleted).
    void AddVertex(CTv3DVertex* pVertex);
    // The vertex with the id, or null.
    CTv3DVertex* FindVertex(DWORD dwID) const;
    int GetCount() const { return static_cast<int>(m_vertices.size()); }
    CTv3DVertex* GetAt(int i) const { return m_vertices[static_cast<size_t>(i)].get(); }

private:
    CTv3DModel* m_pModel;
    std::vector<std::unique_ptr<CTv3DVertex>> m_vertices;
};

class CTv3DFacetSet : public CTv3DGroup, public CTv3DIdTable {
    CS_DECLARE_TYPE()
public:
    explicit CTv3DFacetSet(CTv3DModel* pModel);
    // A new facet over the vertices (ids of the model's vertex set) with the id given, or one the
    // set chooses when it is 0; returns the id. Throws when the type is unknown, the vertices do
    // not make a triangle, a vertex is missing or the id is in use.
    DWORD AddFacet(const std::vector<DWORD>& vertices, int nType, int nFlags, DWORD dwID);
    // The facet with the id; throws when there is none.
    CTv3DFacet* GetFacet(DWORD dwID) const;
    CTv3DFacet* FindFacet(DWORD dwID) const;
    int GetCount() const { return static_cast<int>(m_facets.size()); }

private:
    CTv3DModel* m_pModel;
    std::vector<std::unique_ptr<CTv3DFacet>> m_facets;
};

// A surface: a list of facets drawn as a filled body and its outline frame. Each part stands in
// a switch of its own, so that highlighting a part (which puts a node in its place) and showing
// or hiding it do not disturb each other.
class CTv3DSurface : public csGroup {
    CS_DECLARE_TYPE()
public:
    explicit CTv3DSurface(CTv3DModel* pModel);
    DWORD GetID() const { return m_dwID; }
    void SetID(DWORD dwID) { m_dwID = dwID; }
    void SetName(LPCTSTR lpszName) { setName(lpszName); }
    CString GetName() const { return getName(); }
    CTv3DSurfaceBody* GetBody() const { return m_pBody; }
    CTv3DSurfaceFrame* GetFrame() const { return m_pFrame; }
    CTv3DSurfaceMarks* GetMarks() const { return m_pMarks; }
    void SetFrameSize(float f) { m_fFrameSize = f; }
    float GetFrameSize() const { return m_fFrameSize; }
    void SetFacets(const std::vector<DWORD>& facets) { m_facets = facets; }
    const std::vector<DWORD>& GetFacets() const { return m_facets; }
    // Builds body, frame and marks from the facets; throws when a facet is missing or the
    // facets give no triangle.
    void Update();
    // The transparency of body and frame (0 opaque).
    void SetTransparency(float f);
    float GetTransparency() const { return m_fTransparency; }

protected:
    ~CTv3DSurface() override;

private:
    CTv3DModel* m_pModel;
    DWORD m_dwID = 0;
    float m_fFrameSize = 1.0f;
    float m_fTransparency = 0.0f;
    std::vector<DWORD> m_facets;
    CTv3DSurfaceBody* m_pBody;
    CTv3DSurfaceFrame* m_pFrame;
    CTv3DSurfaceMarks* m_pMarks;
};

class CTv3DSurfaceSet : public CTv3DGroup, public CTv3DIdTable {
    CS_DECLARE_TYPE()
public:
    explicit CTv3DSurfaceSet(CTv3DModel* pModel);
    // Takes the surface (one reference, and it becomes a child); an id in use throws.
    void AddSurface(CTv3DSurface* pSurface);
    // The surface with the id; throws when there is none.
    CTv3DSurface* GetSurface(DWORD dwID) const;
    CTv3DSurface* FindSurface(DWORD dwID) const;

private:
    CTv3DModel* m_pModel;
    std::map<DWORD, CTv3DSurface*> m_surfaces;
};

// The groups of a model's parts (one per subsystem); they name the parts, the surface set draws
// them, so the model group itself is not drawn.
class CTv3DModelGroup : public CTv3DGroup {
    CS_DECLARE_TYPE()
public:
    explicit CTv3DModelGroup(CTv3DModel* pModel);

private:
    CTv3DModel* m_pModel;
};

// A model: a group that answers for its three sets (none here).
class CTv3DModel : public CTv3DGroup {
    CS_DECLARE_TYPE()
public:
    CTv3DModel() = default;
    virtual CTv3DVertexSet* GetVertexSet() const { return nullptr; }
    virtual CTv3DFacetSet* GetFacetSet() const { return nullptr; }
    virtual CTv3DSurfaceSet* GetSurfaceSet() const { return nullptr; }
};

// Coordinate axes: three unit lines from the origin, x red, y green, z blue, named "X", "Y", "Z".
class CTv3DAxes : public CTv3DGroup {
    CS_DECLARE_TYPE()
public:
    CTv3DAxes();
};
