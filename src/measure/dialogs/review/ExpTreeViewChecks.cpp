// The measurement tree's display options (command 2610) and its data-check window (command
// 2218, also opened at an impact start and refreshed after each record by the acquisition):
// what the tree view opens of the options sheet's display form and of CDlgDaqDataCheck.
#include "measure/ExpDoc.h"
#include "measure/dialogs/review/DlgDaqDataCheck.h"
#include "measure/dialogs/review/ExpTreeView.h"
#include "measure/dialogs/acquisition/FormProgress.h"
#include "measure/dialogs/options/PSheetDAQOptions.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/WinApp.h"

void CExpTreeView::OnDisplayOptions() {
    CExpDoc* pDoc = GetDocument();
    if (!pDoc) return;
    CPSheetDAQOptions sheet(LoadText(CPSheetDAQOptions::IDS_CAPTION), pDoc);
    if (sheet.DoModal() != IDOK) return;
    sheet.ApplyDisplay();
    pDoc->UpdateAllViews(this, CExpDoc::kHintRebuild);
}

void CExpTreeView::OnDataCheck() { OpenDataCheck(); }

void CExpTreeView::OnUpdateAlways(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }

CWnd* CExpTreeView::OpenDataCheck() {
    CExpDoc* pDoc = GetDocument();
    if (!pDoc || CDlgDaqDataCheck::GetInstance()) return nullptr;
    CDlgDaqDataCheck* pDlg = CDlgDaqDataCheck::Open(&pDoc->GetProjects(), this);
    // During a run the window keeps clear of the progress panel: it goes to the bottom-right
    // corner of the main window's client area.
    CFormProgress* pPanel = GetProgressPanel();
    CWnd* pMain = AfxGetMainWnd();
    if (pDlg && pPanel && pPanel->GetSafeHwnd() && pPanel->IsWindowVisible() && pMain && pMain->GetSafeHwnd()) {
        CRect rcClient, rcDlg;
        pMain->GetClientRect(&rcClient);
        pMain->ClientToScreen(&rcClient);
        pDlg->GetWindowRect(&rcDlg);
        pDlg->SetWindowPos(nullptr, rcClient.right - rcDlg.Width(), rcClient.bottom - rcDlg.Height(), 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER);
    }
    return pDlg;
}

void CExpTreeView::RefreshDataCheck() {
    if (CDlgDaqDataCheck* pDlg = CDlgDaqDataCheck::GetInstance()) pDlg->Refresh();
}

void CExpTreeView::CloseDataCheck() {
    if (CExpDoc* pDoc = GetDocument()) CDlgDaqDataCheck::CloseFor(&pDoc->GetProjects());
}

void CExpTreeView::DataCheckElementRemoved() {
    CDlgDaqDataCheck* pDlg = CDlgDaqDataCheck::GetInstance();
    CExpDoc* pDoc = GetDocument();
    if (pDlg && pDoc && pDlg->GetProjects() == &pDoc->GetProjects()) pDlg->ElementRemoved();
}

namespace ExpTreeViewChecks_cpp {

// The measurement document closes its data-check window with it; windows of other kinds that
// close with the document keep their hook, chained after this one.
void (*g_pPreviousCloseWindows)(CExpDoc*) = nullptr;

void CloseWindows(CExpDoc* pDoc) {
    CDlgDaqDataCheck::CloseFor(&pDoc->GetProjects());
    if (g_pPreviousCloseWindows) g_pPreviousCloseWindows(pDoc);
}

const bool g_bInstalled = [] {
    g_pPreviousCloseWindows = CExpDoc::Hooks().pCloseWindows;
    CExpDoc::Hooks().pCloseWindows = &CloseWindows;
    return true;
}();

}  // namespace ExpTreeViewChecks_cpp
