/*
 * Keeps the subsystem tree behind two model windows and colours and marks its nodes. FillTree
 * sorts a model's subsystems into the plate and cavity groups, KeepModel holds the model, and each
 * document applies its own colours. Table cells reach the open windows through HighlightTableCell,
 * which finds the documents by the application's frames and either lets a power contribution mark
 * the tree or selects the cell's subsystems by name. Marks and fills live in the nodes, so the
 * highlighting paths change them first and call UpdateAllViews last.
 */
#include "views/3DModelDoc.h"

#include <algorithm>

#include "app/OrvaneApp.h"
#include "core/GfxUtil.h"
#include "core/HSEATableData.h"
#include "core/SubsystemTable.h"
#include "import/ModelData.h"
#include "import/ModelMaterial.h"
#include "import/ModelNode.h"
#include "import/ModelSubsystem.h"
#include "import/ModelXSection.h"
#include "platform/ui/FrameWnd.h"
#include "views/3DModelScene.h"
#include "views/DataTableHooks.h"

namespace {

constexpr int kMaxSubsystemType = 7;
constexpr int kFirstCavityType = 5;

void Copy3(float* to, const float* from) { std::copy(from, from + 3, to); }

template <class Fn>
void ForEachNode(CMElement* pGroup, Fn fn) {
    if (!pGroup) return;
    for (int i = 0; i < pGroup->GetChildCount(); ++i)
        if (auto* p = dynamic_cast<C3DModelSubsystem*>(pGroup->GetChild(i))) fn(p);
}

} // namespace

// ---- subsystem nodes ---------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(C3DModelSubsystem, CMElement)

C3DModelSubsystem::C3DModelSubsystem(CModelSubsystem* pSubsystem, CMElement* pParent)
    : CMElement("", pParent, -1), m_pSubsystem(pSubsystem) {
    if (pSubsystem) {
        SetID(pSubsystem->GetSubsystemType());
        SetName(pSubsystem->GetName());
    }
}

// The values are copied, so callers may pass a local array, as ColorSubsystems and
// ApplyModelColors do.
void C3DModelSubsystem::SetFillColor(const float rgb[3]) { Copy3(m_fill, rgb); }
void C3DModelSubsystem::SetLineColor(const float rgb[3]) { Copy3(m_line, rgb); }

// ---- the tree both documents keep --------------------------------------------------------------

IMPLEMENT_DYNAMIC(C3DModelDocBase, CDocument)

C3DModelDocBase::C3DModelDocBase()
    : m_pRoot(new CMElement("Model Subsystems", nullptr, kindRoot)),
      m_pPlates(new CMElement("Plates", m_pRoot, kindGroup)),
      m_pCavities(new CMElement("Acoustic Cavities", m_pRoot, kindGroup)) {
    m_pRoot->AddChild(m_pPlates);
    m_pRoot->AddChild(m_pCavities);
    // Every document built sets the same function, so tables can reach the model windows once any
    // model document has been made.
    DataTableHooks().HighlightInModels = &C3DModelDocBase::HighlightTableCell;
}

void C3DModelDocBase::HighlightTableCell(CHSEATableData* pTable, int nRow, int nColumn, int nPage) {
    if (!pTable) return;
    // A power contribution colours its contributions by their rates.
    if (auto* pContribution = dynamic_cast<CHSEAPowerContribution*>(pTable)) {
        if (CFrameWnd* pFrame = theApp.GetModelViewFrame(); pFrame && pFrame->GetSafeHwnd())
            if (auto* pDoc = dynamic_cast<C3DModelDoc*>(pFrame->GetActiveDocument())) {
                // The defaults come back before marking, so that what an earlier cell coloured
                // does not stay.
                pDoc->ApplyDefaultColors();
                pDoc->ClearMarks();
                pContribution->MarkInModel(nRow, nColumn, nPage, pDoc->GetRoot());
                pDoc->UpdateAllViews(nullptr, -1, nullptr);
            }
        if (CFrameWnd* pFrame = theApp.GetModelView2Frame(); pFrame && pFrame->GetSafeHwnd())
            if (auto* pDoc = dynamic_cast<C3DModelDoc2*>(pFrame->GetActiveDocument())) {
                // The order matters: ApplyModelColors marks every node, so ClearMarks has to come
                // after it for only the contribution's marks to remain.
                pDoc->ApplyModelColors();
                pDoc->ClearMarks();
                pContribution->MarkInModel(nRow, nColumn, nPage, pDoc->GetRoot());
                pDoc->UpdateAllViews(nullptr, -1, nullptr);
            }
        return;
    }
    CHSEASubsystemTable cell;
    pTable->GetCellSubsystems(nRow, nColumn, nPage, &cell);
    SelectInOpenWindows(cell);
}

void C3DModelDocBase::SelectInOpenWindows(const CHSEASubsystemTable& names) {
    CHSEASubsystemTable plain;
    for (int i = 0; i < names.GetCount(); ++i) {
        CString strName = names.GetName(i);
        // The look-up goes by node name, so the suffix is taken off a copy and the caller's table
        // stays as it was.
        CGfxUtil::RemoveWaveSuffix(strName);
        plain.Add(strName);
    }
    for (CFrameWnd* pFrame : {theApp.GetModelViewFrame(), theApp.GetModelView2Frame()})
        if (pFrame && pFrame->GetSafeHwnd())
            if (auto* pDoc = dynamic_cast<C3DModelDocBase*>(pFrame->GetActiveDocument())) pDoc->SelectSubsystems(&plain);
}

void C3DModelDocBase::SelectSubsystems(const CHSEASubsystemTable& table) {
    CHSEASubsystemTable names;
    names.Copy(table);
    SelectSubsystems(&names);
}

void C3DModelDocBase::ColorSubsystems(const std::vector<SSubsystemColor>& colors) {
    // Only marks are reset; a node coloured earlier and not listed now keeps its fill until the
    // colours are applied again. Names without a node are skipped.
    ClearMarks();
    for (const SSubsystemColor& color : colors)
        if (C3DModelSubsystem* p = FindSubsystemNode(color.strName)) {
            const float rgb[3] = {color.r, color.g, color.b};
            p->SetFillColor(rgb);
            p->m_bMarked = 1;
        }
    UpdateAllViews(nullptr, -1, nullptr);
}

C3DModelDocBase::~C3DModelDocBase() {
    // The root's list releases the groups, and theirs the nodes.
    m_pRoot->ExternalRelease();
    if (m_pModelData) m_pModelData->ExternalRelease();
}

BOOL C3DModelDocBase::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // Save commands are answered by the project's document and do not reach CDocument's own
    // handling.
    if (IsProjectSaveCommand(nID)) return RouteToProjectDoc(m_pProjectDoc, nID, nCode, pExtra, pHandlerInfo);
    return CDocument::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void C3DModelDocBase::KeepModel(CModelData* pModelData) {
    // The window's nodes point into the model: it stays while the window shows it, also when the
    // project lets it go meanwhile.
    if (pModelData) pModelData->ExternalAddRef();
    // Released after the new one is referenced: when both are the same model, the count does not
    // drop to zero in between.
    if (m_pModelData) m_pModelData->ExternalRelease();
    m_pModelData = pModelData;
    m_pNodeSet = pModelData ? pModelData->GetNodeSet(FALSE) : nullptr;
}

void C3DModelDocBase::SetElement(CObject* pElement) {
    if (auto* pModel = dynamic_cast<CModelData*>(pElement)) SetModelData(pModel);
}

BOOL C3DModelDocBase::FillTree(CModelData* pModelData) {
    if (!pModelData) return FALSE;
    CModelSubsystemSet* pSubsystems = pModelData->GetSubsystemSet(TRUE);
    CModelNodeSet* pNodes = pModelData->GetNodeSet(TRUE);
    // Both sets must exist before any node is added. The node set is only tested for presence
    // here; KeepModel fetches it again for the document.
    if (!pSubsystems || !pNodes) return FALSE;
    for (int i = 0; i < pSubsystems->GetChildCount(); ++i) {
        auto* pSub = dynamic_cast<CModelSubsystem*>(pSubsystems->GetChild(i));
        if (!pSub) continue;
        const int nType = pSub->GetSubsystemType();
        // Types 0 to 4 are filed under the plates and 5 to 7 under the cavities; anything else
        // gets no node.
        if (nType < 0 || nType > kMaxSubsystemType) continue;
        CMElement* pGroup = nType < kFirstCavityType ? m_pPlates : m_pCavities;
        pGroup->AddChild(new C3DModelSubsystem(pSub, pGroup));
    }
    return TRUE;
}

void C3DModelDocBase::ClearMarks() {
    for (CMElement* pGroup : {m_pPlates, m_pCavities}) ForEachNode(pGroup, [](C3DModelSubsystem* p) { p->m_bMarked = 0; });
}

C3DModelSubsystem* C3DModelDocBase::FindSubsystemNode(LPCTSTR lpszName) const {
    // The look-up may hit a group of that name; the cast turns it into null.
    return dynamic_cast<C3DModelSubsystem*>(m_pRoot->FindByName(lpszName, -1, TRUE));
}

// ---- the OpenGL model window's document ----------------------------------------------------------

IMPLEMENT_DYNCREATE(C3DModelDoc, C3DModelDocBase)

C3DModelDoc::C3DModelDoc() = default;

int C3DModelDoc::SetModelData(CModelData* pModelData) {
    // FillTree fails before it adds anything, so the tree and the model kept so far stay as they
    // are.
    if (!FillTree(pModelData)) return 0;
    ApplyDefaultColors();
    KeepModel(pModelData);
    return 1;
}

void C3DModelDoc::ApplyDefaultColors() {
    ForEachNode(m_pPlates, [this](C3DModelSubsystem* p) {
        p->SetFillColor(m_plateFill);
        p->SetLineColor(m_lineColor);
    });
    ForEachNode(m_pCavities, [this](C3DModelSubsystem* p) {
        p->SetFillColor(m_cavityFill);
        p->SetLineColor(m_lineColor);
    });
}

void C3DModelDoc::SelectSubsystems(CHSEASubsystemTable* pNames) {
    ClearMarks();
    ApplyDefaultColors();
    if (pNames)
        for (int i = 0; i < pNames->GetCount(); ++i)
            if (C3DModelSubsystem* p = FindSubsystemNode(pNames->GetAt(i))) p->m_bMarked = 1;
    UpdateAllViews(nullptr, -1, nullptr);
}

void C3DModelDoc::OnCloseDocument() {
    // The application's frame pointer is cleared first, because closing the document takes its
    // frame away and highlighting would otherwise go by a dead pointer.
    if (theApp.GetModelViewFrame()) theApp.SetModelViewFrame(nullptr);
    CDocument::OnCloseDocument();
}

// ---- the picking model window's document ---------------------------------------------------------

IMPLEMENT_DYNCREATE(C3DModelDoc2, C3DModelDocBase)

C3DModelDoc2::C3DModelDoc2() = default;

C3DModelDoc2::~C3DModelDoc2() {
    // The scene goes once the viewer let it go too.
    if (m_pScene) m_pScene->unref();
}

int C3DModelDoc2::SetModelData(CModelData* pModelData) {
    if (!FillTree(pModelData)) return 0;
    m_pPlates->SortByName();
    m_pCavities->SortByName();
    // The colouring reads cross-sections and materials from m_pModelData, so the model must be
    // kept first.
    KeepModel(pModelData);
    m_bXSectionsAsked = m_bMaterialsAsked = FALSE;  // a new model reports what it lacks
    ApplyModelColors();
    RebuildScene();
    return m_pScene->BuildFromModel(pModelData);
}

// A plate takes the colour of its cross-section, found by name, and a cavity that of its fluid;
// without a match the document's default fill stays. All nodes end up marked.
void C3DModelDoc2::ApplyModelColors() {
    // Each set is asked once per colouring, and a missing one is reported the first time only:
    // not once per node, nor again at every selection.
    CModelXSectionSet* pXSections = nullptr;
    CModelMaterialSet* pMaterials = nullptr;
    bool xsAsked = false, materialsAsked = false;
    ForEachNode(m_pPlates, [&](C3DModelSubsystem* p) {
        const float* fill = m_plateFill;
        // The set is fetched at the first plate, so a model without plates does not ask for it.
        // The first call passes TRUE, later colourings of the same model FALSE.
        if (!xsAsked && m_pModelData) {
            pXSections = m_pModelData->GetXSectionSet(!m_bXSectionsAsked);
            xsAsked = true;
            m_bXSectionsAsked = TRUE;
        }
        auto* pShell = dynamic_cast<CModelShell*>(p->GetModelSubsystem());
        CMElement* pXs = pShell && pXSections ? pXSections->FindByName(pShell->GetXSectionName(), -1, TRUE) : nullptr;
        // fill may point at this array, so it must last until SetFillColor has copied it.
        float colour[3];
        if (auto* pUniform = dynamic_cast<CModelUniformPlateXSection*>(pXs)) {
            colour[0] = pUniform->m_fRed, colour[1] = pUniform->m_fGreen, colour[2] = pUniform->m_fBlue;
            fill = colour;
        } else if (auto* pComposite = dynamic_cast<CModelCompositPlateXSection*>(pXs)) {
            colour[0] = pComposite->m_fRed, colour[1] = pComposite->m_fGreen, colour[2] = pComposite->m_fBlue;
            fill = colour;
        }
        p->SetFillColor(fill);
        p->SetLineColor(m_lineColor);
        p->m_bMarked = 1;
    });
    ForEachNode(m_pCavities, [&](C3DModelSubsystem* p) {
        const float* fill = m_cavityFill;
        if (!materialsAsked && m_pModelData) {
            pMaterials = m_pModelData->GetMaterialSet(!m_bMaterialsAsked);
            materialsAsked = true;
            m_bMaterialsAsked = TRUE;
        }
        auto* pCavity = dynamic_cast<CModelCavity*>(p->GetModelSubsystem());
        CMElement* pMaterial = pCavity && pMaterials ? pMaterials->FindByName(pCavity->GetFluidName(), -1, TRUE) : nullptr;
        float colour[3];
        if (auto* pFluid = dynamic_cast<CModelFluid*>(pMaterial)) {
            colour[0] = pFluid->m_fRed, colour[1] = pFluid->m_fGreen, colour[2] = pFluid->m_fBlue;
            fill = colour;
        }
        p->SetFillColor(fill);
        p->SetLineColor(m_lineColor);
        p->m_bMarked = 1;
    });
}

void C3DModelDoc2::SelectSubsystems(CHSEASubsystemTable* pNames) {
    ClearMarks();
    // Every node is marked again here, so the picked ones stand out by the kHighlight fill, which
    // must therefore be set after this call.
    ApplyModelColors();
    if (pNames)
        for (int i = 0; i < pNames->GetCount(); ++i)
            if (C3DModelSubsystem* p = FindSubsystemNode(pNames->GetAt(i))) {
                p->m_bMarked = 1;
                p->SetFillColor(kHighlight);
            }
    UpdateAllViews(nullptr, -1, nullptr);
}

void C3DModelDoc2::RebuildScene() {
    // The old scene loses this document's reference and lives on only while someone else holds
    // one.
    if (m_pScene) m_pScene->unref();
    m_pScene = new C3DModelScene;
    // This reference is the one that the next rebuild or the destructor gives back.
    m_pScene->ref();
}

void C3DModelDoc2::OnCloseDocument() {
    // Cleared before the base call, as in C3DModelDoc: HighlightTableCell and SelectInOpenWindows
    // go through this pointer.
    if (theApp.GetModelView2Frame()) theApp.SetModelView2Frame(nullptr);
    CDocument::OnCloseDocument();
}
