// The data tree's element commands: work data and graph sheets, text pads and containers,
// self-adjusting parameters, duplicates, the table window and property dialogs, tables copied to
// the clipboard as text, and children sorted by name or kind.
#include <vector>

#include "app/CommandLogWnd.h"
#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "core/HSEAClfFunction.h"
#include "core/HSEAFunction.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEATableData.h"
#include "core/HSEATempData.h"
#include "core/HSEAVectorFunction.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "platform/base/GlobalMemory.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/UiHost.h"
#include "solver/ASEAModelData.h"
#include "solver/HSEADominantPathData.h"
#include "solver/HSEAGeneralData.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAPowerContribution.h"
#include "solver/HSEAResultData.h"
#include "views/DataTreeCommands.h"
#include "views/DataTreeHooks.h"
#include "views/HSEADataTreeView.h"
#include "views/data/HSEADocCntr.h"
#include "views/data/HSEATextPad.h"

using namespace datatree;

namespace {

constexpr const char* kWorkDataName = "Work Data";

BOOL IsCopyable(const CMElement* p) {
    return dynamic_cast<const CHSEADominantPathData*>(p) || dynamic_cast<const CHSEAPowerContribution*>(p) ||
           dynamic_cast<const CHSEAFunction*>(p) || dynamic_cast<const CHSEAVectorFunction*>(p) ||
           dynamic_cast<const CHSEAMatrixFunction*>(p) || dynamic_cast<const CHSEAClfFunction*>(p);
}

void LogElementAdded(const CMElement* pElement, const CMElement* pParent) {
    AddCommandLog(theApp.GetCommandLogWnd(), kLogAddItem, 2, pElement->GetName().GetString(),
                  pParent ? pParent->GetName().GetString() : "");
}

}  // namespace

// ---- table window and properties ----------------------------------------------------------------

void CHSEADataTreeView::OnOpenTable() {
    if (COrvaneDoc* pDoc = GetDocument())
        if (dynamic_cast<CHSEATableData*>(m_pCurrentElement)) pDoc->OpenDataTable(m_pCurrentElement, 0, this);
}

void CHSEADataTreeView::OnUpdateOpenTable(CCmdUI* pCmdUI) {
    pCmdUI->Enable(dynamic_cast<CHSEATableData*>(m_pCurrentElement) != nullptr);
}

void CHSEADataTreeView::OnProperties() {
    CMElement* p = m_pCurrentElement;
    if (!p) return;
    if (p->IsKindOf(FindRuntimeClass("CDAQExperiment"))) {
        if (DataTreeHooks().ShowExperimentProperties) DataTreeHooks().ShowExperimentProperties(GetDocument(), p);
    } else if (dynamic_cast<CHSEAGeneralData*>(p) || dynamic_cast<CHSEATempData*>(p)) {
        ShowDataProperties(p);
    } else if (dynamic_cast<CHSEAResultData*>(p)) {
        ShowResultProperties(p);
    } else if (auto* pContainer = dynamic_cast<CHSEADocCntr*>(p)) {
        if (COrvaneDoc* pDoc = GetDocument()) pDoc->EditDocCntrProperties(pContainer);
    } else if (dynamic_cast<CHSEAModelData*>(p)) {
        ShowModelProperties(p);
    }
}

// ---- new elements ------------------------------------------------------------------------------

void CHSEADataTreeView::OnWorkData() {
    CHSEAProject* pProject = GetProject();
    if (!pProject) return;
    auto* pData = new CHSEATempData(kWorkDataName, pProject, pProject->GetOctaveManager());
    pProject->AddChild(pData);
    Announce(kHintElementChanged, pData);
    ShowDataProperties(pData);
    LogElementAdded(pData, pProject);
}

void CHSEADataTreeView::OnUpdateWorkData(CCmdUI* pCmdUI) {
    CHSEAProject* pProject = GetProject();
    pCmdUI->Enable(pProject && pProject->GetASEAModelData(FALSE));
}

void CHSEADataTreeView::OnGraphSheet() {
    auto* pData = dynamic_cast<CHSEATempData*>(m_pCurrentElement);
    if (!pData) return;
    if (CHSEAVectorFunction* pSheet = pData->AddGraphSheet()) {
        Announce(kHintElementChanged, pData);
        LogElementAdded(pSheet, pData);
    }
}

void CHSEADataTreeView::OnUpdateGraphSheet(CCmdUI* pCmdUI) {
    pCmdUI->Enable(dynamic_cast<CHSEATempData*>(m_pCurrentElement) != nullptr);
}

void CHSEADataTreeView::OnTextPad() {
    CMElement* pParent = dynamic_cast<CHSEAData*>(m_pCurrentElement);
    COrvaneDoc* pDoc = GetDocument();
    if (!pParent || !pDoc) return;
    CString strName;
    strName.Format("Text Pad~%d", static_cast<int>(CHSEATextPad::NextCounter()));
    auto* pPad = new CHSEATextPad(strName, pParent);
    if (!pDoc->OpenTextPad(pPad)) {
        pPad->ExternalRelease();
        return;
    }
    pParent->AddChild(pPad);
    Announce(kHintElementChanged, pPad);
}

void CHSEADataTreeView::OnContainer() {
    CMElement* pParent = dynamic_cast<CHSEAData*>(m_pCurrentElement);
    COrvaneDoc* pDoc = GetDocument();
    if (!pParent || !pDoc) return;
    auto* pContainer = new CHSEADocCntr("", pParent);
    if (!pDoc->OpenDocCntr(pContainer)) {
        pContainer->ExternalRelease();
        return;
    }
    CString strName;
    strName.Format("%s~%d", pContainer->GetAppName().GetString(), static_cast<int>(CHSEADocCntr::GetCounter()));
    pContainer->SetName(strName);
    pParent->AddChild(pContainer);
    Announce(kHintElementChanged, pContainer);
}

void CHSEADataTreeView::OnUpdateDataSetCommand(CCmdUI* pCmdUI) {
    pCmdUI->Enable(dynamic_cast<CHSEAData*>(m_pCurrentElement) != nullptr);
}

void CHSEADataTreeView::OnSelfAdjustingParameters() {
    auto* pModel = dynamic_cast<CHSEAModelData*>(m_pCurrentElement);
    // Parameters a model has are kept: they are made once, for a model without any.
    if (!pModel || pModel->FindByID(CHSEAModelData::kSelfAdjustingID)) return;
    CMElement* pParameters = nullptr;
    {
        CWaitCursor wait;
        pParameters = pModel->CreateSelfAdjustingParameters();
    }
    if (pParameters) {
        Announce(kHintElementChanged, pParameters);
        if (COrvaneDoc* pDoc = GetDocument()) pDoc->SetModifiedFlag(TRUE);
    }
}

void CHSEADataTreeView::OnUpdateSelfAdjustingParameters(CCmdUI* pCmdUI) {
    auto* pModel = dynamic_cast<CHSEAModelData*>(m_pCurrentElement);
    pCmdUI->Enable(pModel && !pModel->FindByID(CHSEAModelData::kSelfAdjustingID));
}

void CHSEADataTreeView::OnDuplicate() {
    CHSEAProject* pProject = GetProject();
    auto* pData = dynamic_cast<CHSEAGeneralData*>(m_pCurrentElement);
    if (!pProject || !pData || !DataTreeHooks().DuplicateData) return;
    if (CMElement* pCopy = DataTreeHooks().DuplicateData(pProject, pData)) Announce(kHintElementChanged, pCopy);
}

void CHSEADataTreeView::OnUpdateDuplicate(CCmdUI* pCmdUI) {
    pCmdUI->Enable(dynamic_cast<CHSEAGeneralData*>(m_pCurrentElement) && DataTreeHooks().DuplicateData);
}

// ---- sorting -----------------------------------------------------------------------------------

namespace {

void SortChildren(CHSEADataTreeView& view, BOOL bByName) {
    CMElement* pElement = view.GetItemElement(view.GetCaretItem());
    if (!pElement) return;
    CWaitCursor wait;
    if (pElement->GetChildCount() == 0) return;
    if (bByName)
        pElement->SortByName();
    else
        pElement->SortByID();
    for (int i = 0; i < pElement->GetChildCount(); ++i) view.RemoveElementItems(pElement->GetChild(i));
    view.InsertElement(pElement, 1);
}

}  // namespace

void CHSEADataTreeView::OnSortByName() { SortChildren(*this, TRUE); }
void CHSEADataTreeView::OnSortByID() { SortChildren(*this, FALSE); }

// ---- copy as text ------------------------------------------------------------------------------

BOOL CHSEADataTreeView::CollectSelectedTables(std::vector<CMElement*>& tables) {
    std::vector<CMElement*> found;
    for (HTREEITEM h = GetFirstSelectedItem(); h; h = GetNextSelectedItem(h)) {
        CMElement* pElement = GetItemElement(h);
        if (!pElement) return FALSE;
        if (IsCopyable(pElement)) found.push_back(pElement);
    }
    tables = std::move(found);
    return TRUE;
}

void CHSEADataTreeView::CopyTablesAsText(BOOL bHeadings) {
    // Everything is decided before the clipboard is touched, so that a copy that writes nothing
    // leaves what the user had on it.
    std::vector<CMElement*> tables;
    if (!CollectSelectedTables(tables)) {
        AfxMessageBox(kMsgNoTableEntry, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (tables.empty()) return;
    const BOOL bSeveral = tables.size() > 1;
    if (bSeveral && DataTreeHooks().SelectCopyTables && !DataTreeHooks().SelectCopyTables(tables, this)) return;
    if (tables.empty()) return;

    CSharedFile file(GMEM_MOVEABLE | GMEM_SHARE | GMEM_ZEROINIT, 4096);
    {
        CArchive ar(&file, CArchive::store, 4096);
        for (CMElement* pElement : tables) {
            auto* pTable = dynamic_cast<CHSEATableData*>(pElement);
            if (!pTable) continue;
            if (bSeveral) {
                CString strHeader;
                strHeader.Format("### %s ##############################\n", pTable->GetName().GetString());
                ar.WriteString(strHeader);
            }
            pTable->WriteTableText(ar, bHeadings, 0, nullptr);
            if (bSeveral) ar.WriteString("\n");
        }
        ar.Flush();
    }
    if (!::OpenClipboard(GetSafeHwnd())) {
        AfxMessageBox(kMsgClipboard, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    ::EmptyClipboard();
    HGLOBAL hMem = file.Detach();
    if (hMem && !::SetClipboardData(m_nClipboardFormat, hMem)) ::GlobalFree(hMem);
    ::CloseClipboard();
}

void CHSEADataTreeView::OnCopy() { CopyTablesAsText(TRUE); }
void CHSEADataTreeView::OnCopyValues() { CopyTablesAsText(FALSE); }
void CHSEADataTreeView::OnCut() {}
void CHSEADataTreeView::OnPaste() {}

void CHSEADataTreeView::OnUpdateCopy(CCmdUI* pCmdUI) { pCmdUI->Enable(IsCopyable(m_pCurrentElement)); }

void CHSEADataTreeView::OnUpdatePaste(CCmdUI* pCmdUI) {
    pCmdUI->Enable(::IsClipboardFormatAvailable(m_nClipboardFormat) && IsCopyable(m_pCurrentElement));
}
