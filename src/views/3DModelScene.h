// The scene of the picking model window: C3DModel, the 3D model of one imported model (its
// vertex, facet and surface sets and a group per plate and cavity), and C3DModelScene, the root
// the picking view shows (coordinate axes and a transform that moves the model by its offset).
//
// Ids follow the library's rule, (number modulo 65536) << 16 plus the kind code, so a node, facet
// or face keeps the number it has in the file where the number fits in 16 bits. Numbers above
// that would collide with others (node 70000 with node 4464): an object whose id is taken gets a
// free one from its set, and the scene keeps the id of every node, facet and face it made, so
// lookups by the file's numbers always find their own object.
#pragma once

#include <unordered_map>

#include "views/Tv3DModel.h"

class csTransform;
class CModelData;

class C3DModel : public CTv3DModel {
public:
    static csType* getClassType();
    csType* getType() const override;

    C3DModel();
    CTv3DModelGroup* GetModelGroup() const { return m_pModelGroup; }
    CTv3DVertexSet* GetVertexSet() const override { return m_pVertices; }
    CTv3DFacetSet* GetFacetSet() const override { return m_pFacets; }
    CTv3DSurfaceSet* GetSurfaceSet() const override { return m_pSurfaces; }

protected:
    ~C3DModel() override;

private:
    CTv3DModelGroup* m_pModelGroup;
    CTv3DSurfaceSet* m_pSurfaces;
    CTv3DFacetSet* m_pFacets;
    CTv3DVertexSet* m_pVertices;
};

class C3DModelScene : public CTv3DGroup {
public:
    C3DModelScene();

    // Builds the model of the imported model in place of the current one (see the .cpp); 1
    // whatever single objects the library refused.
    int BuildFromModel(CModelData* pModelData);
    // A new empty model in place of the current one under the transform; the old one is
    // released. Returns the new one.
    C3DModel* ReplaceModel();

    CTv3DAxes* GetAxes() const { return m_pAxes; }
    csTransform* GetTransform() const { return m_pTransform; }
    C3DModel* GetModel() const { return m_pModel; }
    CModelData* GetModelData() const { return m_pModelData; }

    // The id of the object made for a node, facet or face of the model; 0 when none was made.
    DWORD GetVertexID(int nNodeID) const { return Lookup(m_vertexIDs, nNodeID); }
    DWORD GetFacetID(int nFacetID) const { return Lookup(m_facetIDs, nFacetID); }
    DWORD GetSurfaceID(int nFaceID) const { return Lookup(m_surfaceIDs, nFaceID); }

    // The ids the library's rule gives the numbers of the file.
    static DWORD VertexIDOf(int nNodeID) { return ((static_cast<DWORD>(nNodeID) & 0xFFFF) << 16) + kTvVertexKind; }
    static DWORD FacetIDOf(int nFacetID) { return ((static_cast<DWORD>(nFacetID) & 0xFFFF) << 16) + kTvFacetKind; }
    static DWORD SurfaceIDOf(int nFaceID) { return ((static_cast<DWORD>(nFaceID) & 0xFFFF) << 16) + kTvSurfaceKind; }

protected:
    ~C3DModelScene() override;

private:
    static DWORD Lookup(const std::unordered_map<int, DWORD>& map, int n) {
        auto it = map.find(n);
        return it == map.end() ? 0 : it->second;
    }

    CTv3DAxes* m_pAxes;
    csTransform* m_pTransform;
    C3DModel* m_pModel;
    CModelData* m_pModelData = nullptr;
    std::unordered_map<int, DWORD> m_vertexIDs;
    std::unordered_map<int, DWORD> m_facetIDs;
    std::unordered_map<int, DWORD> m_surfaceIDs;
};
