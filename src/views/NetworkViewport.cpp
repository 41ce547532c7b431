/*
 * Puts the network's editing rules between the diagram kit's controller and the network document.
 * Overrides refuse or narrow a request, let CODController do the work, then follow up by component
 * name. Selection changes end in CollectSelectedNames, undo and redo in ResyncNames. Deletion
 * first shrinks the set, then widens it with attached links. FinishLink uses up the link that
 * KeepNewLink stored. The document is looked up through the viewport at each use and may be null.
 */
#include "views/NetworkViewport.h"

#include <algorithm>

#include "ahp/AHPRunGuard.h"
#include "core/SubsystemTable.h"
#include "platform/ui/Menu.h"
#include "app/OrvaneDoc.h"
#include "views/NetworkDoc.h"
#include "views/data/NetworkDiagram.h"

namespace {

constexpr UINT kContextMenuResource = 610;

bool Contains(const CODComponentSet& set, const CODComponent* pComp) {
    return std::find(set.begin(), set.end(), pComp) != set.end();
}

} // namespace

// Registers the controller with the viewport as well as returning it. GetNetworkController
// downcasts with static_cast, so the object created here must stay a CNetworkController.
CODController* CNetworkViewport::CreateController() {
    auto* pController = new CNetworkController(this);
    SetController(pController);
    return pController;
}

CNetworkController::CNetworkController(CNetworkViewport* pViewport) : CODController(pViewport) {}

CNetworkController::~CNetworkController() = default;

// The unchecked downcast holds because the constructor accepts only a CNetworkViewport. Callers
// must handle null, which comes back when either the viewport or its document is not set.
CNetworkDoc* CNetworkController::GetDocument() const {
    auto* pViewport = static_cast<CNetworkViewport*>(m_pViewport);
    return pViewport ? pViewport->GetDocument() : nullptr;
}

void CNetworkController::OnSelectionChange(CODComponentSet& changed) {
    // Labels never take part in a selection change; a label picked alone is not kept selected.
    for (CODComponent* pComp : changed)
        if (IsLabelComponent(pComp)) GetSelection().Remove(pComp);
    std::erase_if(changed, [](CODComponent* pComp) { return IsLabelComponent(pComp); });
    // A change made up of labels alone stops here, so the document keeps the names from the last
    // change that counted.
    if (changed.empty()) return;
    CODController::OnSelectionChange(changed);
    CollectSelectedNames();
}

BOOL CNetworkController::OnLButtonDown(UINT nFlags, CPoint pt) {
    // In link mode a press on a label still reaches the kit.
    if (!IsLinkMode() && IsLabelComponent(m_pViewport->HitTest(pt))) return TRUE;
    return CODController::OnLButtonDown(nFlags, pt);
}

// While a run is under way a drag selects but moves no symbol: the diagram is part of the
// project.
BOOL CNetworkController::OnMouseMove(UINT nFlags, CPoint pt) {
    if (IsChangeRefusedByAHPRun(false)) return TRUE;
    return CODController::OnMouseMove(nFlags, pt);
}

// Works from the whole selection, not from the changed components. With symbol A and the link A-B
// selected, the table gets A and B once each, and A becomes the current subsystem.
void CNetworkController::CollectSelectedNames() {
    CNetworkDoc* pDoc = GetDocument();
    CHSEASubsystemTable table;
    // Cleared first, so a selection without symbols leaves no current subsystem. With several
    // symbols, the last one in selection order wins.
    if (pDoc) pDoc->SetCurrentSubsystem(CString());
    CODSelection& sel = GetSelection();
    for (int i = 0; i < sel.GetCount(); i++) {
        CODComponent* pComp = sel.GetAt(i);
        if (auto* pLink = dynamic_cast<CODLinkComponent*>(pComp); pLink && IsLinkComponent(pLink)) {
            for (const CODComponent* pEnd : {pLink->GetSourceComponent(), pLink->GetTargetComponent()}) {
                const CString strName = GetComponentName(pEnd);
                if (table.Find(strName) < 0) table.Add(strName);
            }
        } else if (IsSymbolComponent(pComp)) {
            const CString strName = GetComponentName(pComp);
            if (table.Find(strName) < 0) table.Add(strName);
            if (pDoc) pDoc->SetCurrentSubsystem(strName);
        }
    }
    if (pDoc) pDoc->OnSelectionChanged(table);
}

void CNetworkController::FilterDeletion(CODComponentSet& set) const {
    CNetworkDoc* pDoc = GetDocument();
    const CString strNetwork = pDoc ? pDoc->GetNetworkSubsystem() : CString();
    std::erase_if(set, [&](CODComponent* pComp) {
        return !IsSymbolComponent(pComp) || GetComponentName(pComp) == strNetwork;
    });
}

void CNetworkController::AddAttachedLinks(CODComponentSet& set) const {
    CODModel* pModel = GetModel();
    if (!pModel) return;
    // Links are matched by the names of their ends, not by pointer. Names are gathered before the
    // set grows.
    std::vector<CString> names;
    for (CODComponent* pComp : set)
        if (IsSymbolComponent(pComp)) names.push_back(GetComponentName(pComp));
    for (int i = 0; i < pModel->GetComponentCount(); i++) {
        auto* pLink = dynamic_cast<CODLinkComponent*>(pModel->GetComponent(i));
        if (!pLink || !IsLinkComponent(pLink) || Contains(set, pLink)) continue;
        const CString strFrom = GetComponentName(pLink->GetSourceComponent());
        const CString strTo = GetComponentName(pLink->GetTargetComponent());
        for (const CString& strName : names)
            if (strName == strFrom || strName == strTo) {
                set.push_back(pLink);
                // One matching end is enough; without the break, a link between two deleted
                // symbols would be added twice.
                break;
            }
    }
}

CODCommand* CNetworkController::DeleteComponents(CODComponentSet& set) {
    if (IsChangeRefusedByAHPRun(true)) return nullptr;
    // The order matters: a selected link is dropped here and returns in the next step only if one
    // of its symbols is being deleted. With A and the link B-C selected, A and its links go while
    // B-C stays.
    FilterDeletion(set);
    AddAttachedLinks(set);
    CODModel* pModel = GetModel();
    if (!pModel || set.empty()) return nullptr;
    return CODController::DeleteComponents(set);
}

CMenu* CNetworkController::GetContextMenu() {
    // The controller owns the loaded menu and the caller gets a borrowed submenu, which lasts
    // until the next call replaces m_pMenu.
    m_pMenu = std::make_unique<CMenu>();
    if (!m_pMenu->LoadMenu(kContextMenuResource)) return nullptr;
    CODSelection& sel = GetSelection();
    CMenu* pSub = m_pMenu->GetSubMenu(sel.GetCount() > 0 ? 1 : 0);
    if (!pSub) return nullptr;
    if (CNetworkDoc* pDoc = GetDocument()) pDoc->BuildContextMenu(pSub, sel);
    return pSub;
}

void CNetworkController::KeepNewLink(CODLinkComponent* pLink) { m_pKeptLink = pLink; }

BOOL CNetworkController::FinishLink(UINT nFlags, CPoint pt) {
    const BOOL bResult = CODController::FinishLink(nFlags, pt);
    CODLinkComponent* pLink = m_pKeptLink;
    if (!pLink) return bResult;
    // Cleared at once so that a later gesture cannot pick up this link again.
    m_pKeptLink = nullptr;
    // The ends are read before the undo takes the link out of the model; pLink is not dereferenced
    // after that.
    CODComponent* pFrom = pLink->GetSourceComponent();
    CODComponent* pTo = pLink->GetTargetComponent();
    CODModel* pModel = GetModel();
    // The drawn link goes at once, without an undo record: it stands for the gesture only.
    if (pModel && pModel->IndexOf(pLink) >= 0) {
        // Undo takes back the latest record, so this relies on nothing being logged after the link
        // was added. Dropping the redo keeps the link from being brought back.
        pModel->GetTransactionLog().Undo();
        pModel->GetTransactionLog().DropRedo();
    }
    // A link drawn during a run records nothing (link mode may have been on before it).
    if (pFrom && pTo && !IsChangeRefusedByAHPRun(true))
        if (CNetworkDoc* pDoc = GetDocument()) pDoc->AddGlobalClfForPair(GetComponentName(pFrom), GetComponentName(pTo));
    return bResult;
}

void CNetworkController::OnModelChanged() {
    if (CNetworkDoc* pDoc = GetDocument(); pDoc && pDoc->GetProjectDoc()) pDoc->GetProjectDoc()->SetModifiedFlag(TRUE);
}

BOOL CNetworkController::OnEditUndo() {
    // TRUE marks the command as handled even when it is refused.
    if (IsChangeRefusedByAHPRun(true)) return TRUE;
    CODController::OnEditUndo();
    ResyncNames();
    return TRUE;
}

BOOL CNetworkController::OnEditRedo() {
    if (IsChangeRefusedByAHPRun(true)) return TRUE;
    CODController::OnEditRedo();
    ResyncNames();
    return TRUE;
}

void CNetworkController::ResyncNames() {
    auto* pDiagram = dynamic_cast<CNetworkDiagram*>(GetModel());
    if (pDiagram) {
        CODSelection& sel = GetSelection();
        for (int i = 0; i < sel.GetCount(); i++) {
            CODComponent* pComp = sel.GetAt(i);
            if (IsSymbolComponent(pComp))
                pDiagram->RenameSymbolFromLabel(pComp);
            else if (IsLinkComponent(pComp))
                pDiagram->RenameLink(pComp);
        }
    }
    // The views are refreshed even when the model is not a CNetworkDiagram and no name was
    // touched.
    if (CNetworkDoc* pDoc = GetDocument()) pDoc->UpdateAllViews(nullptr, 0, nullptr);
}
