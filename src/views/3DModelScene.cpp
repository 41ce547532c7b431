/*
 * Turns the nodes, facets and faces of an imported model into a tree of 3D objects that hangs
 * under one transform. BuildFromModel first swaps in an empty model, then fills it in a fixed
 * order: vertices, facets, surfaces, groups. Each later stage finds its parts through the maps
 * from file numbers to ids that the stage before filled, so the stages cannot be reordered. An
 * object refused with a CTvException gets no map entry and the build goes on with the next one.
 */
#include "views/3DModelScene.h"

#include "import/ModelData.h"
#include "import/ModelFace.h"
#include "import/ModelNode.h"
#include "import/ModelSubsystem.h"

csType* C3DModel::getClassType() {
    // Built on the first call, which asks the parent class for its type first, so nothing depends
    // on the order of static initialisation between source files.
    static csType type(CTv3DGroup::getClassType(), "C3DModel");
    return &type;
}

csType* C3DModel::getType() const { return getClassType(); }

C3DModel::C3DModel()
    : m_pModelGroup(new CTv3DModelGroup(this)), m_pSurfaces(new CTv3DSurfaceSet(this)),
      m_pFacets(new CTv3DFacetSet(this)), m_pVertices(new CTv3DVertexSet(this)) {
    SetID(kTvModelID);
    m_pSurfaces->SetName("Surfaces");
    m_pSurfaces->SetID(kTvSurfaceSetID);
    m_pFacets->SetName("Facets");
    m_pFacets->SetID(kTvFacetSetID);
    m_pFacets->Show(FALSE);
    m_pVertices->SetName("Vertices");
    m_pVertices->SetID(kTvVertexSetID);
    m_pVertices->Show(FALSE);
    for (csNode* p : {static_cast<csNode*>(m_pModelGroup), static_cast<csNode*>(m_pSurfaces),
                      static_cast<csNode*>(m_pFacets), static_cast<csNode*>(m_pVertices)}) {
        // This reference is the model's own, apart from the parent-child link, so the member
        // pointers stay valid even if a part is removed from the tree. The destructor gives back
        // exactly one per part.
        p->ref();
        addChild(p);
    }
}

C3DModel::~C3DModel() {
    m_pModelGroup->unref();
    m_pSurfaces->unref();
    m_pFacets->unref();
    m_pVertices->unref();
}

// ---- scene ------------------------------------------------------------------------------------

C3DModelScene::C3DModelScene() : m_pAxes(new CTv3DAxes), m_pTransform(new csTransform), m_pModel(new C3DModel) {
    m_pAxes->ref();
    m_pTransform->ref();
    m_pModel->ref();
    addChild(m_pAxes);
    addChild(m_pTransform);
    m_pTransform->addChild(m_pModel);
}

C3DModelScene::~C3DModelScene() {
    m_pAxes->unref();
    m_pTransform->unref();
    m_pModel->unref();
}

C3DModel* C3DModelScene::ReplaceModel() {
    auto* pNew = new C3DModel;
    pNew->ref();
    // When the current model is no longer under the transform there is nothing to replace, and the
    // new one is added instead. The old pointer is still needed here, so its reference is dropped
    // only afterwards.
    if (!m_pTransform->replaceChild(m_pModel, pNew)) m_pTransform->addChild(pNew);
    m_pModel->unref();
    m_pModel = pNew;
    // The ids in the maps belong to the sets of the old model; left in place, they would name
    // objects the new model does not hold.
    m_vertexIDs.clear();
    m_facetIDs.clear();
    m_surfaceIDs.clear();
    return pNew;
}

int C3DModelScene::BuildFromModel(CModelData* pModelData) {
    m_pModelData = pModelData;
    // The swap comes before the null test, so passing null empties the scene. That still returns 1
    // and leaves the transform's last translation as it was.
    C3DModel* pModel = ReplaceModel();
    if (!pModelData) return 1;

    // Vertices.
    if (CModelNodeSet* pNodes = pModelData->GetNodeSet(TRUE)) {
        CTv3DVertexSet* pSet = pModel->GetVertexSet();
        for (int i = 0; i < pNodes->GetNodeCount(); ++i) {
            const CModelNode* pNode = pNodes->GetNode(i);
            if (m_vertexIDs.count(pNode->GetID())) continue;  // lookups find a number's first node
            try {
                DWORD id = VertexIDOf(pNode->GetID());
                if (pSet->IsIdUsed(id)) id = pSet->NewID();
                auto* pVertex = new CTv3DVertex(pModel);
                pVertex->SetID(id);
                CString name;
                // Only the low 16 bits go into the name: node 70000 is called "Vertex #4464",
                // although lookups still use 70000.
                name.Format("Vertex #%d", static_cast<int>(static_cast<DWORD>(pNode->GetID()) & 0xFFFF));
                pVertex->SetName(name);
                const CModelPoint& p = pNode->GetPosition();
                pVertex->SetCenter(csVec3f(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)));
                pSet->AddVertex(pVertex);
                // Recorded last, so a node whose vertex was refused has no entry and GetVertexID
                // returns 0 for it.
                m_vertexIDs.emplace(pNode->GetID(), id);
            } catch (const CTvException&) {
            }
        }
    }

    CModelSubsystemSet* pSubsystems = pModelData->GetSubsystemSet(TRUE);
    if (pSubsystems) {
        // Facets.
        CTv3DFacetSet* pFacets = pModel->GetFacetSet();
        for (int i = 0; i < pSubsystems->GetFacetCount(); ++i) {
            const CModelFacet* pFacet = pSubsystems->GetFacet(i);
            std::vector<DWORD> vertices;
            vertices.reserve(pFacet->GetNodeIDs().size());
            // A node without a vertex puts 0 in the list rather than shortening it.
            for (int nNode : pFacet->GetNodeIDs()) vertices.push_back(GetVertexID(nNode));
            try {
                // Stays 0 for a facet with no number or with a number already mapped. The id
                // AddFacet returns is the one to use from there on.
                DWORD id = 0;
                if (pFacet->GetID() != 0 && !m_facetIDs.count(pFacet->GetID())) {
                    id = FacetIDOf(pFacet->GetID());
                    if (pFacets->IsIdUsed(id)) id = pFacets->NewID();
                }
                id = pFacets->AddFacet(vertices, pFacet->GetType(), 0, id);
                // emplace keeps an existing entry: a second facet numbered 12 is still added to
                // the set, but GetFacetID(12) goes on giving the first.
                if (pFacet->GetID() != 0) m_facetIDs.emplace(pFacet->GetID(), id);
            } catch (const CTvException&) {
            }
        }

        // Surfaces.
        CTv3DSurfaceSet* pSurfaces = pModel->GetSurfaceSet();
        for (int i = 0; i < pSubsystems->GetFaceCount(); ++i) {
            const CModelFace* pFace = pSubsystems->GetFace(i);
            // Unlike a repeated facet, a face with a number already mapped is skipped altogether.
            if (m_surfaceIDs.count(pFace->GetID())) continue;
            std::vector<DWORD> facets;
            for (int nFacet : pFace->GetFacetIDs()) facets.push_back(GetFacetID(nFacet));
            auto* pSurface = new CTv3DSurface(pModel);
            // Held across the try block and dropped after it on both paths, whether or not the set
            // accepted the surface.
            pSurface->ref();
            try {
                DWORD id = SurfaceIDOf(pFace->GetID());
                if (pSurfaces->IsIdUsed(id)) id = pSurfaces->NewID();
                pSurface->SetID(id);
                CString name;
                name.Format("Face %d", static_cast<int>(static_cast<DWORD>(pFace->GetID()) & 0xFFFF));
                pSurface->SetName(name);
                pSurface->GetBody()->Show(TRUE);
                pSurface->GetFrame()->Show(TRUE);
                pSurface->SetFrameSize(1.0f);
                pSurface->GetMarks()->Show(FALSE);
                pSurface->SetFacets(facets);
                pSurface->Update();
                pSurfaces->AddSurface(pSurface);
                m_surfaceIDs.emplace(pFace->GetID(), id);
            } catch (const CTvException&) {
            }
            pSurface->unref();
        }

        // A named group per flat plate, then per cavity.
        for (int nType : {1, 6}) {
            // The children are walked once per type, so the groups of type 1 all come before those
            // of type 6. Children of other classes or types get no group.
            for (int i = 0; i < pSubsystems->GetChildCount(); ++i) {
                auto* pSub = dynamic_cast<CModelSubsystem*>(pSubsystems->GetChild(i));
                if (!pSub || pSub->GetSubsystemType() != nType) continue;
                auto* pGroup = new CTv3DGroup;
                pGroup->SetName(pSub->GetName());
                // Added before its faces are looked up, so a subsystem whose surfaces were all
                // refused still has its named, empty group.
                pModel->GetModelGroup()->addChild(pGroup);
                for (int nFace : pSub->GetFaceIDs())
                    if (CTv3DSurface* pSurface = pSurfaces->FindSurface(GetSurfaceID(nFace))) pGroup->addChild(pSurface);
            }
        }
    }

    m_pTransform->setTranslation(static_cast<float>(pModelData->m_dOffsetX), static_cast<float>(pModelData->m_dOffsetY),
                                 static_cast<float>(pModelData->m_dOffsetZ));
    return 1;
}
