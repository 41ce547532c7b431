/*
 * Draws a network diagram in a scrolling window and runs the commands that work on it. Drawing,
 * printing and mouse input go through m_Viewport, while commands pass the run guard, then the view
 * and its document, then the viewport. The dialogs opened here are modeless for the most part:
 * they report back by messages, and OnUpdate and OnSelectionChanged keep them in step with the
 * data set, band and selection. A dialog that reports from its own handler may only be hidden at
 * that moment; for the update and error-estimation windows a posted message finishes the removal.
 * OnDestroy takes down whatever is still open.
 */
#include "views/NetworkView.h"

#include <algorithm>

#include "app/HSEAProject.h"
#include "app/IPSSList.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "ahp/AHPRunGuard.h"
#include "app/dialogs/DlgSelectSubsystem.h"
#include "core/HSEAData.h"
#include "core/SubsystemTable.h"
#include "import/ModelSubsystem.h"
#include "platform/resources/Resources.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/DC.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Print.h"
#include "platform/ui/UiHost.h"
#include "solver/HSEADominantPathData.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "solver/SEAModelData.h"
#include "solver/dialogs/DlgPowerFlow.h"
#include "solver/dialogs/DlgShowDp.h"
#include "solver/dialogs/DlgSolveWith1W.h"
#include "update/dialogs/DlgErrEstimation.h"
#include "update/dialogs/DlgMHP.h"
#include "update/dialogs/DlgUpdate.h"
#include "views/DataTreeCommands.h"
#include "views/DlgNetworkAutoArrange.h"
#include "views/NetworkDoc.h"
#include "views/NetworkFrame.h"
#include "views/data/HSEANetwork.h"
#include "views/data/NetworkDiagram.h"

IMPLEMENT_DYNCREATE(CNetworkView, CScrollView)

namespace {

// Several of these numbers are repeated as plain literals in the slot table of the tool bar and in
// the diagram's context menu. A value changed here must be changed there too, or the button and
// the menu item no longer reach their handler.
constexpr UINT kCmdAddSubsystem = 2142;
constexpr UINT kCmdAddConnected = 2143;
constexpr UINT kCmdFindSubsystem = 2052;
constexpr UINT kCmdDominantPaths = 2053;
constexpr UINT kCmdPowerFlow = 2660;
constexpr UINT kCmdManualUpdate = 2147;
constexpr UINT kCmdErrEstimation = 2164;
constexpr UINT kCmdManualHybrid = 2687;
constexpr UINT kCmdLevelLayout = 2229;
constexpr UINT kCmdAutoArrange = 2716;
constexpr UINT kCmdSolveWith1W = 2205;
constexpr UINT kCmdModelSolve = 2072;
constexpr UINT kCmdMergeOrder = 2204;
constexpr UINT kCmdToDataTree = 2084;
constexpr UINT kCmdToProjectView = 2640;
constexpr UINT kMsgNoPathAtBand = 7372;

// The commands of the window (view, diagram, document and bar) that add, remove, connect or
// rename subsystems, lay the diagram out, undo or redo, solve, or change models, measured data
// or options: disabled and refused while a run of the automatic hybrid process is under way.
constexpr UINT kNetworkRunGuarded[] = {
    kCmdAddSubsystem, kCmdAddConnected, kCmdManualUpdate, kCmdManualHybrid, kCmdLevelLayout, kCmdAutoArrange,
    kCmdSolveWith1W, kCmdModelSolve, kCmdMergeOrder, kCmdNetworkRecalculate, kCmdNetworkIncludeZeroClfs,
    57632 /* clear */, 57635 /* cut */, 57637 /* paste */, 57643 /* undo */, 57644 /* redo */, ID_OD_DRAW_LINK,
    2671 /* distribute a global CLF */, 2161 /* three-subsystem check */, 2015, 2017, 2018 /* experiments */,
    2631 /* experiment set */, 2230 /* plan subsystem */, 2685, 2686 /* waiting experiments */,
    2071, 2573 /* measured data management */, 2715 /* plan import */, 2699, 2700, 2701, 2702 /* plan dialogs */,
    ID_FILE_SAVE, ID_FILE_SAVE_AS,
};
constexpr UINT kControlPointCentre = 8;
constexpr int kMarginAroundDiagram = 20;

} // namespace

BEGIN_MESSAGE_MAP(CNetworkView, CScrollView)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(kMsgSetProjectModified, &CNetworkView::OnSetProjectModified)
    ON_MESSAGE(kMsgPickerReport, &CNetworkView::OnPickerReport)
    ON_MESSAGE(kMsgUpdateDlgReport, &CNetworkView::OnUpdateDlgReport)
    ON_MESSAGE(datatree::kMsgShowErrorSource, &CNetworkView::OnShowErrorSource)
    ON_MESSAGE(kMsgDominantPathReport, &CNetworkView::OnDominantPathReport)
    ON_MESSAGE(kMsgErrEstimationReport, &CNetworkView::OnErrEstimationReport)
    ON_COMMAND(kCmdAddSubsystem, &CNetworkView::OnAddSubsystem)
    ON_COMMAND(kCmdAddConnected, &CNetworkView::OnAddConnectedSubsystem)
    ON_UPDATE_COMMAND_UI(kCmdAddConnected, &CNetworkView::OnUpdateSingleSymbol)
    ON_COMMAND(kCmdFindSubsystem, &CNetworkView::OnFindSubsystem)
    ON_COMMAND(kCmdDominantPaths, &CNetworkView::OnDominantPaths)
    ON_UPDATE_COMMAND_UI(kCmdDominantPaths, &CNetworkView::OnUpdateDominantPaths)
    ON_COMMAND(kCmdPowerFlow, &CNetworkView::OnPowerFlow)
    ON_UPDATE_COMMAND_UI(kCmdPowerFlow, &CNetworkView::OnUpdatePowerFlow)
    ON_COMMAND(kCmdManualUpdate, &CNetworkView::OnManualUpdate)
    ON_UPDATE_COMMAND_UI(kCmdManualUpdate, &CNetworkView::OnUpdateManualUpdate)
    ON_MESSAGE(kMsgCloseUpdateDlg, &CNetworkView::OnCloseUpdateDlg)
    ON_COMMAND(kCmdErrEstimation, &CNetworkView::OnErrEstimation)
    ON_UPDATE_COMMAND_UI(kCmdErrEstimation, &CNetworkView::OnUpdateErrEstimation)
    ON_MESSAGE(kMsgCloseErrEstimations, &CNetworkView::OnCloseErrEstimations)
    ON_COMMAND(kCmdManualHybrid, &CNetworkView::OnManualHybrid)
    ON_UPDATE_COMMAND_UI(kCmdManualHybrid, &CNetworkView::OnUpdateManualHybrid)
    ON_COMMAND(kCmdModelSolve, &CNetworkView::OnModelSolve)
    ON_UPDATE_COMMAND_UI(kCmdModelSolve, &CNetworkView::OnUpdateMergeOrder)
    ON_COMMAND(kCmdMergeOrder, &CNetworkView::OnMergeOrder)
    ON_UPDATE_COMMAND_UI(kCmdMergeOrder, &CNetworkView::OnUpdateMergeOrder)
    ON_COMMAND(kCmdLevelLayout, &CNetworkView::OnLevelLayout)
    ON_UPDATE_COMMAND_UI(kCmdLevelLayout, &CNetworkView::OnUpdateLevelLayout)
    ON_COMMAND(kCmdAutoArrange, &CNetworkView::OnAutoArrange)
    ON_UPDATE_COMMAND_UI(kCmdAutoArrange, &CNetworkView::OnUpdateAutoArrange)
    ON_COMMAND(kCmdSolveWith1W, &CNetworkView::OnSolveWith1W)
    ON_COMMAND(kCmdToDataTree, &CNetworkView::OnSendToDataTree)
    ON_COMMAND(kCmdToProjectView, &CNetworkView::OnSendToProjectView)
    ON_UPDATE_COMMAND_UI(kCmdToProjectView, &CNetworkView::OnUpdateProjectHasExpData)
    ON_COMMAND_RANGE(2703, 2703, &CNetworkView::OnRouteToProjectView)
    ON_COMMAND_RANGE(2705, 2705, &CNetworkView::OnRouteToProjectView)
END_MESSAGE_MAP()

CNetworkView::CNetworkView() = default;

CNetworkView::~CNetworkView() = default;

// The result is null when no document of this type is attached, so the handlers test it before
// use.
CNetworkDoc* CNetworkView::GetDocument() const { return dynamic_cast<CNetworkDoc*>(m_pDocument); }

BOOL CNetworkView::IsSingleSymbolSelected() const {
    auto* pThis = const_cast<CNetworkView*>(this);
    CODSelection& sel = pThis->GetController()->GetSelection();
    // A selected link does not count, nor does a symbol selected together with anything else. The
    // tool-bar commands that need one subsystem are enabled by this.
    return sel.GetCount() == 1 && IsSymbolComponent(sel.GetAt(0));
}

CHSEAData* CNetworkView::GetCurrentResult() const {
    CNetworkDoc* pDoc = GetDocument();
    // Null when the current data set is of another kind. The return type is the base class, which
    // is why callers that need the result's own methods cast once more.
    return pDoc ? dynamic_cast<CHSEAResultData*>(pDoc->GetCurrentData()) : nullptr;
}

// ---- window -------------------------------------------------------------------------------------

int CNetworkView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CScrollView::OnCreate(lpCreateStruct) == -1) return -1;
    // The viewport is tied to the window first and then gets the document and its diagram.
    // OnWndMsg leaves the viewport out as long as it has no model.
    m_Viewport.Create(this);
    if (CNetworkDoc* pDoc = GetDocument()) {
        m_Viewport.SetDocument(pDoc);
        m_Viewport.SetModel(pDoc->GetDiagram());
    }
    return 0;
}

void CNetworkView::OnDestroy() {
    // Each dialog that reports to this view is taken down while the window still exists, and the
    // base class is called last.
    ClosePicker();
    if (m_pUpdateDlg) {
        // The view goes with its diagram: what the window changed is recorded first.
        m_pUpdateDlg->CommitBeforeClose();
        m_pUpdateDlg->DestroyWindow();
        delete m_pUpdateDlg;
        m_pUpdateDlg = nullptr;
    }
    // These windows were waiting for a posted kMsgCloseUpdateDlg. Messages still queued for a
    // window are dropped when it is destroyed, so they are deleted here.
    for (CDlgUpdate* pDlg : m_ClosingUpdateDlgs) {
        pDlg->DestroyWindow();
        delete pDlg;
    }
    m_ClosingUpdateDlgs.clear();
    CloseDominantPathDialog();
    // There is one power flow window for the whole program, and it may have been opened from
    // another network window. It is closed only if this view is its parent; the manual hybrid
    // window below is treated alike.
    if (CDlgPowerFlow* pFlow = CDlgPowerFlow::GetInstance(); pFlow && pFlow->GetParent() == this) CDlgPowerFlow::CloseInstance();
    // The error-estimation windows belong to the network but report to this view: they go with it.
    RemoveClosedErrEstimations();
    // The windows already marked for closing were removed just before, which also emptied that
    // list, so no pointer in it outlives its window.
    if (CNetworkDoc* pDoc = GetDocument(); pDoc && pDoc->GetNetwork()) pDoc->GetNetwork()->RemoveAllErrEstimations();
    if (CDlgMHP* pMHP = GetMHPDlg(); pMHP && pMHP->GetParent() == this) CloseMHPDlg();
    CScrollView::OnDestroy();
}

// Claiming the background as erased keeps Windows from clearing it before each paint. Painting is
// left to OnDraw, and Redraw likewise invalidates without erasing.
BOOL CNetworkView::OnEraseBkgnd(CDC*) { return TRUE; }

void CNetworkView::OnInitialUpdate() {
    CScrollView::OnInitialUpdate();
    SyncScrollSizes();
    m_Viewport.OnInitialUpdate();
}

void CNetworkView::SyncScrollSizes() {
    CNetworkDoc* pDoc = GetDocument();
    CNetworkDiagram* pDiagram = pDoc ? pDoc->GetDiagram() : nullptr;
    CSize size = pDiagram ? pDiagram->GetSize() : CSize(800, 600);
    // The diagram grows to hold every symbol that was moved beyond it.
    if (pDiagram)
        for (int i = 0; i < pDiagram->GetComponentCount(); i++) {
            const CRect rc = pDiagram->GetComponent(i)->GetBounds();
            // The margin keeps an outlying symbol off the edge: with a diagram 1000 wide, a right
            // edge at 1180 gives a width of 1200, while one at 900 leaves 1000. The size starts
            // from the diagram's own each time, so it shrinks again once the symbol is moved back.
            size.cx = std::max<LONG>(size.cx, rc.right + kMarginAroundDiagram);
            size.cy = std::max<LONG>(size.cy, rc.bottom + kMarginAroundDiagram);
        }
    SetScrollSizes(MM_TEXT, size);
}

void CNetworkView::Redraw() {
    // The scroll range is brought up to date before painting, since whatever asks for a redraw may
    // also have moved symbols.
    SyncScrollSizes();
    Invalidate(FALSE);
}

void CNetworkView::OnDraw(CDC* pDC) {
    // The viewport keeps an origin of its own, which has to match the scroll position before it
    // draws.
    m_Viewport.SetOrigin(GetScrollPosition());
    m_Viewport.Draw(pDC);
}

void CNetworkView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
    if (pInfo) {
        // Each page shows its part of the diagram at the printer's resolution.
        m_Viewport.PreparePrinterDC(pDC);
        // Printing ends after the last page found in OnPreparePrinting. The base class is not
        // called for a print job, so the scroll position does not enter the printed pages.
        pInfo->m_bContinuePrinting = pInfo->m_nCurPage <= pInfo->GetMaxPage();
        return;
    }
    CScrollView::OnPrepareDC(pDC, pInfo);
}

BOOL CNetworkView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll) {
    const BOOL bResult = CScrollView::OnScrollBy(sizeScroll, bDoScroll);
    // The origin is set again after the base class has scrolled, so that the viewport does not go
    // on working with the old position.
    m_Viewport.SetOrigin(GetScrollPosition());
    return bResult;
}

BOOL CNetworkView::OnPreparePrinting(CPrintInfo* pInfo) {
    if (!DoPreparePrinting(pInfo)) return FALSE;
    // The page layout depends on the printer, so it can only be made after DoPreparePrinting has
    // supplied the printer's device context.
    CDC* pDC = AfxDCFromHandle(pInfo->m_pPD->GetPrinterDC());
    m_Viewport.LayoutPages(pDC);
    int nLast = 1;
    for (int n = 1; n <= m_Viewport.GetPageCount(); n++)
        if (m_Viewport.IsPageBlank(n) == 0) nLast = n;
    pInfo->SetMaxPage(static_cast<UINT>(nLast));
    return TRUE;
}

void CNetworkView::OnPrint(CDC* pDC, CPrintInfo* pInfo) { m_Viewport.PrintPage(pDC, static_cast<int>(pInfo->m_nCurPage)); }

BOOL CNetworkView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // The guard comes first so that a refused command reaches neither the view, the document nor
    // the viewport. The viewport comes last and gets only what nobody before it handled.
    if (GuardAHPRunCommand(kNetworkRunGuarded, nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    if (CScrollView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return GetDocument() && m_Viewport.OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CNetworkView::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (m_Viewport.GetModel() && m_Viewport.OnWndMsg(message, wParam, lParam, pResult)) {
        // Releasing the mouse or pressing a key can end a move of symbols, so the scroll range is
        // computed again after both. Messages that the viewport does not take go on to the base
        // class.
        if (message == WM_LBUTTONUP || message == WM_KEYDOWN) SyncScrollSizes();
        return TRUE;
    }
    return CScrollView::OnWndMsg(message, wParam, lParam, pResult);
}

// ---- updates ------------------------------------------------------------------------------------

void CNetworkView::OnUpdate(CView*, LPARAM lHint, CObject* pHint) {
    // The hint carries the band and the object the data set, as CNetworkFrame::ShowData passes
    // them. An update without an object matches no open result, so it closes the dialogs handled
    // below; this happens, for example, after a subsystem was added through the picker.
    auto* pData = dynamic_cast<CHSEAData*>(pHint);
    const int nBand = static_cast<int>(lHint);
    if (m_pDpDlg) {
        // The same result at another band only moves the dialog to that band. For a different data
        // set the window is closed by the report it would send itself, so the arrows in the
        // diagram are set as on a normal close.
        if (m_pDpDlg->GetResult() == pData)
            m_pDpDlg->SetBand(nBand);
        else
            SendMessage(kMsgDominantPathReport, CDlgShowDp::kClose, 0);
    }
    if (m_pUpdateDlg) {
        if (m_pUpdateDlg->GetResult() == pData) {
            m_pUpdateDlg->SetBand(nBand);
        } else {
            // Another data set is shown: the steps are recorded as an update log (or undone when
            // the project refuses it) before the window closes as on Cancel.
            m_pUpdateDlg->CommitBeforeClose();
            SendMessage(kMsgUpdateDlgReport, CDlgUpdate::kCancelled, 0);
        }
    }
    if (CDlgPowerFlow* pFlow = CDlgPowerFlow::GetInstance(); pFlow && pFlow->GetParent() == this) {
        // The window announces its own band when it draws its tree: only another band rebuilds
        // the tree, or each drawing would start the next.
        if (pFlow->GetResult() != pData)
            CDlgPowerFlow::CloseInstance();
        else if (pFlow->GetRoot() && nBand != pFlow->GetBand())
            pFlow->SetSubsystem(pFlow->GetRoot()->GetName(), nBand);
    }
    Redraw();
}

void CNetworkView::OnSelectionChanged(const CHSEASubsystemTable& table) {
    if (m_pDpDlg) m_pDpDlg->SelectSubsystems(table);
    if (m_pUpdateDlg) m_pUpdateDlg->OnNetworkSelection(table);
    // The power flow follows only a selection of exactly one subsystem; with none or several it
    // keeps the one it shows.
    if (CDlgPowerFlow* pFlow = CDlgPowerFlow::GetInstance(); pFlow && pFlow->GetParent() == this && table.GetCount() == 1) {
        CNetworkDoc* pDoc = GetDocument();
        pFlow->SetSubsystem(table.GetName(0), pDoc ? pDoc->GetCurrentBand() : 0);
    }
    Invalidate(FALSE);
}

LRESULT CNetworkView::OnSetProjectModified(WPARAM wParam, LPARAM) {
    CNetworkDoc* pDoc = GetDocument();
    if (pDoc && pDoc->GetProjectDoc()) pDoc->GetProjectDoc()->SetModifiedFlag(wParam != 0);
    // The update window reports a changed model with the display mode to show it in.
    if (m_pUpdateDlg)
        if (auto* pFrame = dynamic_cast<CNetworkFrame*>(GetParentFrame())) pFrame->SetDisplayMode(static_cast<int>(wParam));
    return 0;
}

// ---- the picker ---------------------------------------------------------------------------------

void CNetworkView::OpenPicker(const CHSEASubsystemTable& names) {
    CNetworkDoc* pDoc = GetDocument();
    auto* pPicker = new CDlgSelectSubsystem(pDoc ? pDoc->GetProject() : nullptr, names, this);
    // These fields are filled in before Create, because creating a dialog also runs its
    // initialisation.
    pPicker->m_bModeless = 1;
    pPicker->m_bWaveSuffix = 0;
    pPicker->m_pOwner = this;
    if (!pPicker->Create(CDlgSelectSubsystem::IDD, this)) {
        delete pPicker;
        return;
    }
    pPicker->ShowWindow(SW_SHOW);
    // The pointer is stored only once the window exists. A set pointer means that a picker is
    // open, and the commands that would open another one return at once.
    m_pPicker = pPicker;
}

void CNetworkView::ClosePicker() {
    if (!m_pPicker) return;
    CDlgSelectSubsystem* pPicker = m_pPicker;
    // The member is cleared before the window is destroyed, so that a report arriving during the
    // destruction finds no picker and is answered with -1.
    m_pPicker = nullptr;
    pPicker->DestroyWindow();
    delete pPicker;
}

void CNetworkView::OnAddSubsystem() {
    CNetworkDoc* pDoc = GetDocument();
    if (m_pPicker || !pDoc || !pDoc->GetProject()) return;
    CModelSubsystemSet* pSet = pDoc->GetProject()->GetModelSubsystemSet();
    if (!pSet) return;
    CHSEASubsystemTable all, offered;
    pSet->GetSubsystemNames(&all);
    for (int i = 0; i < all.GetCount(); i++)
        if (!pDoc->IsInDiagram(all.GetName(i))) offered.Add(all.GetName(i));
    OpenPicker(offered);
}

void CNetworkView::OnAddConnectedSubsystem() {
    CNetworkDoc* pDoc = GetDocument();
    if (m_pPicker || !pDoc || !pDoc->GetProject()) return;
    CODSelection* pSel = pDoc->GetSelection();
    // The command works on the first selected component; its update handler enables it only for a
    // single symbol. A component without a name ends it here.
    const CString strName = GetComponentName(pSel ? pSel->GetAt(0) : nullptr);
    if (strName.IsEmpty()) return;
    CHSEASubsystemTable connected, offered;
    // With a data set, the connections are those it has at the current band, and a negative band
    // counts as 0. Without one, the project is asked instead, with no band.
    if (CHSEAData* pData = pDoc->GetCurrentData())
        pData->GetConnectedSubsystems(strName, &connected, std::max(0, pDoc->GetCurrentBand()), 255);
    else
        pDoc->GetProject()->GetConnectedSubsystems(strName, connected, 255);
    for (int i = 0; i < connected.GetCount(); i++)
        if (!pDoc->IsInDiagram(connected.GetName(i))) offered.Add(connected.GetName(i));
    OpenPicker(offered);
}

void CNetworkView::OnUpdateSingleSymbol(CCmdUI* pCmdUI) { pCmdUI->Enable(IsSingleSymbolSelected()); }

LRESULT CNetworkView::OnPickerReport(WPARAM wParam, LPARAM) {
    if (!m_pPicker) return static_cast<LRESULT>(-1);
    CNetworkDoc* pDoc = GetDocument();
    // OK adds the chosen subsystem and leaves the picker open, so several can be added one after
    // the other. Any other report closes it.
    if (wParam == CDlgSelectSubsystem::kNotifyOK) {
        // The picker may have been open before the run started.
        if (IsChangeRefusedByAHPRun(true)) return 0;
        const CString strName = m_pPicker->m_strResult;
        if (pDoc && pDoc->AddSubsystem(strName, TRUE)) {
            // After the diagram has gained a subsystem, the network is set to no data set and band
            // 0, and the views are told the same. Through OnUpdate this also closes the dialogs
            // that belong to the result shown before.
            if (CHSEANetwork* pNetwork = pDoc->GetNetwork()) pNetwork->SetCurrentData(nullptr, 0, FALSE);
            pDoc->UpdateAllViews(nullptr, 0, nullptr);
        }
    } else {
        ClosePicker();
    }
    return 0;
}

LRESULT CNetworkView::OnShowErrorSource(WPARAM wParam, LPARAM lParam) {
    CNetworkDoc* pDoc = GetDocument();
    COrvaneDoc* pProjectDoc = pDoc ? pDoc->GetProjectDoc() : nullptr;
    CView* pTree = pProjectDoc ? pProjectDoc->FindDataTreeView() : nullptr;
    // The report is passed on unchanged to the data tree view of the project's document, and its
    // answer is returned. Without such a view the answer is -1.
    return pTree ? pTree->SendMessage(datatree::kMsgShowErrorSource, wParam, lParam) : static_cast<LRESULT>(-1);
}

void CNetworkView::OnFindSubsystem() {
    CNetworkDoc* pDoc = GetDocument();
    if (m_pPicker || !pDoc || !pDoc->GetDiagram()) return;
    CString strCaption, strLines;
    if (strLines.LoadString(kCmdFindSubsystem)) {
        // The caption is the part of the command's string after the line break: "abc\nxyz" gives
        // "xyz". Without a break, or without the string, an empty caption is passed.
        const int n = strLines.Find('\n');
        if (n >= 0) strCaption = strLines.Mid(n + 1);
    }
    CDlgSelectSubsystem dlg(pDoc->GetProject(), *pDoc->GetDiagram()->GetSubsystemTable(), this, strCaption);
    dlg.m_bWaveSuffix = 0;
    // This picker is modal and lives on the stack, so m_pPicker is not set. An open modeless
    // picker still blocks the command above.
    if (dlg.DoModal() != IDOK) return;
    FindAndSelect(dlg.m_strResult);
}

BOOL CNetworkView::FindAndSelect(const CString& strName) {
    CNetworkDoc* pDoc = GetDocument();
    CODComponent* pComp = pDoc && pDoc->GetDiagram() ? pDoc->GetDiagram()->FindComponent(strName) : nullptr;
    if (!pComp) return FALSE;
    m_Viewport.ScrollToComponent(pComp);
    GetController()->Select({pComp});
    // The position in the window is computed after scrolling, since scrolling moves the component
    // under the window. The cursor is then placed 20 pixels above the control point, in screen
    // coordinates.
    CPoint pt = m_Viewport.ModelToWindow(CODViewport::GetControlPoint(pComp, kControlPointCentre));
    ClientToScreen(&pt);
    SetCursorPos(pt.x, pt.y - 20);
    return TRUE;
}

// ---- result dialogs -----------------------------------------------------------------------------

void CNetworkView::CloseDominantPathDialog() {
    if (!m_pDpDlg) return;
    CDlgShowDp* pDlg = m_pDpDlg;
    // As in ClosePicker, the member is cleared first, so a report sent while the window goes down
    // is answered with -1 instead of closing it a second time.
    m_pDpDlg = nullptr;
    pDlg->DestroyWindow();
    delete pDlg;
}

void CNetworkView::OnDominantPaths() {
    CNetworkDoc* pDoc = GetDocument();
    auto* pResult = dynamic_cast<CHSEAResultData*>(GetCurrentResult());
    if (m_pDpDlg || !pDoc || !pResult) return;
    auto* pDlg = new CDlgShowDp(pDoc->GetProject(), pResult, pDoc->GetNetwork(), this);
    if (!pDlg->Create(CDlgShowDp::IDD, this)) {
        delete pDlg;
        return;
    }
    pDlg->ShowWindow(SW_SHOW);
    // The pointer is stored before the band and base are set, because OnDominantPathReport answers
    // reports only while it is set.
    m_pDpDlg = pDlg;
    // A negative band, which stands for no choice, is replaced by 0, as in the other dialogs
    // opened from here.
    pDlg->SetBand(std::max(0, pDoc->GetCurrentBand()));
    pDlg->SetBase(pDoc->GetCurrentSubsystem());
}

void CNetworkView::OnUpdateDominantPaths(CCmdUI* pCmdUI) {
    // A result and exactly one selected symbol are needed, the symbol being the base that the
    // dialog starts from. The check mark shows an open dialog.
    pCmdUI->Enable(GetCurrentResult() && IsSingleSymbolSelected());
    pCmdUI->SetCheck(m_pDpDlg != nullptr);
}

void CNetworkView::OnPowerFlow() {
    CNetworkDoc* pDoc = GetDocument();
    auto* pResult = dynamic_cast<CHSEAResultData*>(GetCurrentResult());
    // An open power flow comes to the front.
    if (CDlgPowerFlow* pOpen = CDlgPowerFlow::GetInstance()) {
        if (pOpen->GetSafeHwnd()) pOpen->ShowWindow(SW_SHOW);
        return;
    }
    if (!pDoc || !pResult) return;
    if (CDlgPowerFlow* pFlow = CDlgPowerFlow::Open(pDoc->GetProject(), pResult, pDoc->GetNetwork(), this))
        pFlow->SetSubsystem(pDoc->GetCurrentSubsystem(), std::max(0, pDoc->GetCurrentBand()));
}

void CNetworkView::OnUpdatePowerFlow(CCmdUI* pCmdUI) {
    pCmdUI->Enable(GetCurrentResult() && IsSingleSymbolSelected());
    pCmdUI->SetCheck(CDlgPowerFlow::GetInstance() != nullptr);
}

LRESULT CNetworkView::OnDominantPathReport(WPARAM wParam, LPARAM lParam) {
    if (!m_pDpDlg) return static_cast<LRESULT>(-1);
    CNetworkDoc* pDoc = GetDocument();
    switch (wParam) {
    case CDlgShowDp::kClose:
        // The result and band are read from the dialog, so the arrows must be set before it is
        // deleted below.
        if (pDoc && pDoc->GetNetwork())
            pDoc->GetNetwork()->ShowPairFlagsWithArrows(m_pDpDlg->GetResult(), m_pDpDlg->GetBand());
        Redraw();
        CloseDominantPathDialog();
        break;
    case CDlgShowDp::kRedraw: Redraw(); break;
    case CDlgShowDp::kUpdateModel: {
        CHSEADominantPathData* pPaths = m_pDpDlg->GetPaths();
        // The model can only be updated along a marked path at the dialog's band. Without one the
        // user gets a message and the dialog stays open.
        if (!pPaths || pPaths->FindMarkedPath(m_pDpDlg->GetBand()) <= 0) {
            AfxMessageBox(kMsgNoPathAtBand);
            return static_cast<LRESULT>(-1);
        }
        // lParam selects the node whose name becomes the second subsystem of the update window;
        // the dialog's base name is the first.
        const CString strSecond = pPaths->GetNodeName(m_pDpDlg->GetBand(), static_cast<int>(lParam), 0);
        // The update window takes its result, names and band from the dominant path dialog, so it
        // is opened before that dialog is deleted.
        OpenUpdateDlg(m_pDpDlg->GetResult(), m_pDpDlg->GetBaseName(), strSecond, m_pDpDlg->GetBand());
        CloseDominantPathDialog();
        break;
    }
    default: break;
    }
    return 0;
}

// ---- the updating dialogs -----------------------------------------------------------------------

void CNetworkView::OpenUpdateDlg(CHSEAData* pData, const CString& strSubsystem, const CString& strSecond, int nBand) {
    CNetworkDoc* pDoc = GetDocument();
    auto* pResult = dynamic_cast<CHSEAResultData*>(pData);
    // One window at a time, for a named subsystem, never beside a running automatic process.
    if (m_pUpdateDlg || strSubsystem.IsEmpty() || !pResult || !pDoc || IsChangeRefusedByAHPRun(false)) return;
    auto* pDlg = new CDlgUpdate(pResult, strSubsystem, pDoc->GetNetwork(), this);
    if (!pDlg->Create(CDlgUpdate::IDD, this)) {
        delete pDlg;
        return;
    }
    pDlg->ShowWindow(SW_SHOW);
    // The pointer is set before InitData, because a report sent from there is answered only while
    // it is set.
    m_pUpdateDlg = pDlg;
    // The project's modified state is recorded before the window can change anything;
    // OnUpdateDlgReport sets the flag again on closing if it was set here.
    m_bModifiedBeforeUpdate = pDoc->GetProjectDoc() && pDoc->GetProjectDoc()->IsModified();
    pDlg->InitData(strSecond, std::max(0, nBand));
    // The display mode is kept in the dialog so that cancelling can bring it back. It may be -1,
    // which releases both mode buttons again.
    if (auto* pFrame = dynamic_cast<CNetworkFrame*>(GetParentFrame())) pDlg->m_nSavedDisplayMode = pFrame->GetDisplayMode();
}

void CNetworkView::OnManualUpdate() {
    CNetworkDoc* pDoc = GetDocument();
    if (!pDoc) return;
    // Opened from the menu, the window starts with one subsystem and an empty second name; the
    // dominant path dialog supplies both.
    OpenUpdateDlg(GetCurrentResult(), pDoc->GetCurrentSubsystem(), CString(), pDoc->GetCurrentBand());
}

void CNetworkView::OnUpdateManualUpdate(CCmdUI* pCmdUI) {
    auto* pResult = dynamic_cast<CHSEAResultData*>(GetCurrentResult());
    CNetworkDoc* pDoc = GetDocument();
    // The result must come from a CHSEAModelData, and the selected symbol must name a subsystem.
    // The first condition matches the one for the context menu's item.
    pCmdUI->Enable(pResult && dynamic_cast<CHSEAModelData*>(pResult->GetSEAModelData(FALSE)) && pDoc &&
                   IsSingleSymbolSelected() && !pDoc->GetCurrentSubsystem().IsEmpty());
    // While its dialog is open the command shows a check mark (choosing it again does nothing).
    pCmdUI->SetCheck(m_pUpdateDlg != nullptr);
}

LRESULT CNetworkView::OnUpdateDlgReport(WPARAM wParam, LPARAM) {
    if (!m_pUpdateDlg) return static_cast<LRESULT>(-1);
    CNetworkDoc* pDoc = GetDocument();
    CHSEANetwork* pNetwork = pDoc ? pDoc->GetNetwork() : nullptr;
    switch (wParam) {
    case CDlgUpdate::kCommitted:
    case CDlgUpdate::kCancelled: {
        // Closing never clears a modified flag: the dialog may have changed the model, and the
        // save question must not be lost. The flag set before the dialog opened stays set too.
        if (pDoc && pDoc->GetProjectDoc() && m_bModifiedBeforeUpdate) pDoc->GetProjectDoc()->SetModifiedFlag(TRUE);
        CDlgUpdate* pDlg = m_pUpdateDlg;
        // The member is cleared before the display is changed. SetDisplayMode can lead through
        // ShowData and UpdateAllViews back to OnUpdate, which would otherwise find the window
        // still open and report its cancellation again.
        m_pUpdateDlg = nullptr;
        if (pNetwork && wParam == CDlgUpdate::kCommitted) {
            // After a commit the network takes over the window's result at the window's band.
            // After a cancel the arrows are set for that result and the display mode from before
            // the window is restored.
            pNetwork->SetCurrentData(pDlg->GetResult(), pDlg->GetBand(), FALSE);
        } else if (pNetwork) {
            pNetwork->ShowPairFlagsWithArrows(pDlg->GetResult(), pDlg->GetBand());
            if (auto* pFrame = dynamic_cast<CNetworkFrame*>(GetParentFrame())) pFrame->SetDisplayMode(pDlg->m_nSavedDisplayMode);
        }
        Redraw();
        // The dialog's own handler is still running: it is hidden now and deleted once it returned.
        pDlg->ShowWindow(SW_HIDE);
        m_ClosingUpdateDlgs.push_back(pDlg);
        // The message is posted, not sent: it is handled only after control is back in the message
        // loop, when the dialog's handler is no longer on the stack.
        PostMessage(kMsgCloseUpdateDlg, 0, 0);
        break;
    }
    case CDlgUpdate::kLinksRestyled: Redraw(); break;
    default: break;
    }
    return 0;
}

LRESULT CNetworkView::OnCloseUpdateDlg(WPARAM, LPARAM) {
    std::vector<CDlgUpdate*> closing;
    // The list is emptied by the swap before any window is destroyed, so the loop works on a copy
    // that nobody else changes. If several messages were posted, the later ones find an empty
    // list.
    closing.swap(m_ClosingUpdateDlgs);
    for (CDlgUpdate* pDlg : closing) {
        pDlg->DestroyWindow();
        delete pDlg;
    }
    return 0;
}

// ---- the error estimations ----------------------------------------------------------------------

void CNetworkView::OnErrEstimation() {
    CNetworkDoc* pDoc = GetDocument();
    CHSEANetwork* pNetwork = pDoc ? pDoc->GetNetwork() : nullptr;
    auto* pResult = dynamic_cast<CHSEAResultData*>(GetCurrentResult());
    const CString strName = pDoc ? pDoc->GetCurrentSubsystem() : CString();
    if (!pNetwork || !pResult || strName.IsEmpty()) return;
    // Windows waiting to be removed go first. Otherwise the search below could find one of them,
    // which would be shown again and then deleted by the message already posted for it.
    RemoveClosedErrEstimations();
    // The network holds at most one window for a subsystem through this path. A hidden one is
    // found again and reused with the current result and band, and only a missing one is created.
    auto* pDlg = dynamic_cast<CDlgErrEstimation*>(pNetwork->FindErrEstimation(strName));
    if (!pDlg) {
        pDlg = new CDlgErrEstimation(pDoc->GetProject(), pNetwork, strName, this);
        if (!pDlg->Create(CDlgErrEstimation::IDD, this)) {
            delete pDlg;
            return;
        }
        pNetwork->AddErrEstimation(strName, pDlg);
    }
    pDlg->SetResultData(pResult, std::max(0, pDoc->GetCurrentBand()));
    // SW_RESTORE brings a minimised window back to its normal size.
    pDlg->ShowWindow(SW_RESTORE);
    pDlg->ShowWindow(SW_SHOW);
}

void CNetworkView::OnUpdateErrEstimation(CCmdUI* pCmdUI) {
    CNetworkDoc* pDoc = GetDocument();
    const CString strName = pDoc ? pDoc->GetCurrentSubsystem() : CString();
    pCmdUI->Enable(GetCurrentResult() && !strName.IsEmpty());
    pCmdUI->SetCheck(pDoc && pDoc->GetNetwork() && !strName.IsEmpty() && pDoc->GetNetwork()->FindErrEstimation(strName));
}

LRESULT CNetworkView::OnErrEstimationReport(WPARAM wParam, LPARAM lParam) {
    CNetworkDoc* pDoc = GetDocument();
    CHSEANetwork* pNetwork = pDoc ? pDoc->GetNetwork() : nullptr;
    // Only a window the network holds is answered.
    if (!pNetwork || !pNetwork->HasErrEstimation(reinterpret_cast<CDialog*>(lParam))) return static_cast<LRESULT>(-1);
    auto* pDlg = static_cast<CDlgErrEstimation*>(reinterpret_cast<CDialog*>(lParam));
    switch (wParam) {
    // A hidden window stays with the network and can be shown again by OnErrEstimation; kDestroy
    // is the report that gives it up.
    case CDlgErrEstimation::kHide: pDlg->ShowWindow(SW_HIDE); break;
    case CDlgErrEstimation::kDestroy:
        // The dialog's own handler is still running: it is hidden now and removed once it returned.
        pDlg->ShowWindow(SW_HIDE);
        // A window may report more than once before the posted message is handled. It is entered
        // only once, so it is also removed only once.
        if (std::find(m_ClosingErrEstimations.begin(), m_ClosingErrEstimations.end(), pDlg) == m_ClosingErrEstimations.end())
            m_ClosingErrEstimations.push_back(pDlg);
        PostMessage(kMsgCloseErrEstimations, 0, 0);
        break;
    case CDlgErrEstimation::kRefresh: {
        // A refresh uses the result and band that the network shows now, not those the window was
        // opened with. If no result is shown, the window keeps its contents and gets -1.
        auto* pResult = dynamic_cast<CHSEAResultData*>(GetCurrentResult());
        if (!pResult) return static_cast<LRESULT>(-1);
        pDlg->SetResultData(pResult, std::max(0, pDoc->GetCurrentBand()));
        break;
    }
    default: break;
    }
    return 0;
}

LRESULT CNetworkView::OnCloseErrEstimations(WPARAM, LPARAM) {
    RemoveClosedErrEstimations();
    return 0;
}

void CNetworkView::RemoveClosedErrEstimations() {
    std::vector<CDialog*> closing;
    // The swap leaves an empty list behind, so a call made while a window is being removed does
    // not meet the same entries again.
    closing.swap(m_ClosingErrEstimations);
    CNetworkDoc* pDoc = GetDocument();
    CHSEANetwork* pNetwork = pDoc ? pDoc->GetNetwork() : nullptr;
    for (CDialog* pDlg : closing)
        if (pNetwork) pNetwork->RemoveErrEstimation(pDlg);
}

// ---- the manual hybrid process ------------------------------------------------------------------

BOOL CNetworkView::CanOpenManualHybrid() const {
    auto* pResult = dynamic_cast<CHSEAResultData*>(GetCurrentResult());
    // A result computed from any other kind of model does not allow the process.
    return pResult && dynamic_cast<CHSEAModelData*>(pResult->GetSEAModelData(FALSE));
}

void CNetworkView::OnManualHybrid() {
    CNetworkDoc* pDoc = GetDocument();
    if (!pDoc) return;
    // The process and an automatic run never change the model together.
    if (IsChangeRefusedByAHPRun(true)) return;
    CHSEASubsystemTable names;
    pDoc->GetSelectedSubsystems(names);
    // Symbols that name no subsystem but the network's own leave the choice to the project:
    // its target subsystems, which the automatic process works towards too, are the targets.
    const CString strSource = pDoc->GetNetwork() ? pDoc->GetNetwork()->GetName() : CString();
    bool bChosen = false;
    // One name other than the network's own is enough to keep the user's choice. For a network
    // named Floor, a selection of Floor and Roof is used as it stands, while Floor alone gets the
    // project's targets added.
    for (int i = 0; i < names.GetCount() && !bChosen; ++i) bChosen = names.GetName(i) != strSource;
    if (!bChosen && pDoc->GetProject() && pDoc->GetProject()->GetInputGroups()) {
        CHSEASubsystemTable targets;
        pDoc->GetProject()->GetInputGroups()->GetTargetSubsystems(targets);
        for (int i = 0; i < targets.GetCount(); ++i)
            if (names.Index(targets.GetName(i)) < 0) names.Add(targets.GetName(i));
    }
    CDlgMHP* pDlg = OpenMHPDlg(this);
    if (!pDlg) return;
    auto* pResult = dynamic_cast<CHSEAResultData*>(GetCurrentResult());
    if (!pResult) {
        CloseMHPDlg();
        return;
    }
    // The result, band, network name and targets are all set before Init, which starts from them.
    // If Init fails, the window is closed again.
    pDlg->SetResultData(pResult);
    pDlg->SetBand(std::max(0, pDoc->GetCurrentBand()));
    pDlg->SetNetworkName(pDoc->GetNetwork() ? pDoc->GetNetwork()->GetName() : CString());
    pDlg->AddTargets(names);
    if (!pDlg->Init()) CloseMHPDlg();
}

void CNetworkView::OnUpdateManualHybrid(CCmdUI* pCmdUI) { pCmdUI->Enable(CanOpenManualHybrid()); }

// ---- layout and solver ------------------------------------------------------------------------

void CNetworkView::OnLevelLayout() {
    CNetworkDoc* pDoc = GetDocument();
    CHSEANetwork* pNetwork = pDoc ? pDoc->GetNetwork() : nullptr;
    if (!pNetwork) return;
    // The command is a switch: it turns the layout on if it is off, and off if it is on.
    pNetwork->SetLayoutMode(pNetwork->IsLayoutOn() ? 0 : 1);
    Redraw();
}

void CNetworkView::OnUpdateLevelLayout(CCmdUI* pCmdUI) {
    CNetworkDoc* pDoc = GetDocument();
    CNetworkDiagram* pDiagram = pDoc ? pDoc->GetDiagram() : nullptr;
    // With fewer than two subsystems there is nothing to arrange, so the command is disabled;
    // OnUpdateAutoArrange uses the same limit.
    pCmdUI->Enable(pDiagram && pDiagram->GetSubsystemTable()->GetCount() >= 2);
    pCmdUI->SetCheck(pDoc && pDoc->GetNetwork() && pDoc->GetNetwork()->IsLayoutOn());
}

void CNetworkView::OnAutoArrange() {
    CNetworkDoc* pDoc = GetDocument();
    if (!pDoc || !pDoc->GetNetwork()) return;
    CNetworkDiagram* pDiagram = pDoc->GetDiagram();
    // The places are taken before the dialog opens, because afterwards the symbols may already
    // stand elsewhere. RecordMoves gets them as the state to which Undo returns.
    const CODModel::CPlaces before = pDiagram ? pDiagram->GetSymbolPlaces() : CODModel::CPlaces();
    CDlgNetworkAutoArrange dlg(pDoc->GetNetwork(), this);
    // Leaving the dialog without OK records no change.
    if (dlg.DoModal() != IDOK) return;
    // The arrangement is one change of the user's, which Undo takes back.
    if (pDiagram && pDiagram->RecordMoves(before)) GetController()->OnModelChanged();
    Redraw();
}

void CNetworkView::OnUpdateAutoArrange(CCmdUI* pCmdUI) {
    CNetworkDoc* pDoc = GetDocument();
    CNetworkDiagram* pDiagram = pDoc ? pDoc->GetDiagram() : nullptr;
    pCmdUI->Enable(pDiagram && pDiagram->GetSubsystemTable()->GetCount() >= 2);
}

void CNetworkView::OnSolveWith1W() {
    CNetworkDoc* pDoc = GetDocument();
    if (!pDoc) return;
    CView* pFirst = nullptr;
    if (COrvaneDoc* pProjectDoc = pDoc->GetProjectDoc()) {
        // The first view of the project's document is handed to the dialog; it is null when there
        // is no such document or it has no view.
        POSITION pos = pProjectDoc->GetFirstViewPosition();
        pFirst = pos ? pProjectDoc->GetNextView(pos) : nullptr;
    }
    // The current data set is passed only if it is a CSEAModelData; for any other kind the dialog
    // gets null.
    CDlgSolveWith1W dlg(pDoc->GetProject(), dynamic_cast<CSEAModelData*>(pDoc->GetCurrentData()), 0, pFirst);
    dlg.DoModal();
}

void CNetworkView::OnModelSolve() {
    if (CNetworkDoc* pDoc = GetDocument()) pDoc->RunModelSolve();
}

void CNetworkView::OnMergeOrder() {
    if (CNetworkDoc* pDoc = GetDocument()) pDoc->RunCreateHSEAModel();
}

void CNetworkView::OnUpdateMergeOrder(CCmdUI* pCmdUI) {
    CNetworkDoc* pDoc = GetDocument();
    // The same handler serves kCmdModelSolve, so both commands need the project's document and the
    // merge-order dialog.
    pCmdUI->Enable(pDoc && pDoc->GetProjectDoc() && COrvaneDoc::HasMergeOrderDialog());
}

void CNetworkView::OnSendToDataTree() {
    CDocTemplate* pTemplate = theApp.GetDocTemplate("KELVOR");
    if (!pTemplate) return;
    // The command goes to the first view of the first document of this template, not necessarily
    // to the project this network belongs to. If a step finds nothing, the command ends without
    // effect.
    POSITION pos = pTemplate->GetFirstDocPosition();
    CDocument* pDoc = pos ? pTemplate->GetNextDoc(pos) : nullptr;
    POSITION vpos = pDoc ? pDoc->GetFirstViewPosition() : nullptr;
    if (CView* pView = vpos ? pDoc->GetNextView(vpos) : nullptr) pView->SendMessage(WM_COMMAND, kCmdToDataTree, 0);
}

void CNetworkView::OnSendToProjectView() {
    CNetworkDoc* pDoc = GetDocument();
    COrvaneDoc* pProjectDoc = pDoc ? pDoc->GetProjectDoc() : nullptr;
    POSITION pos = pProjectDoc ? pProjectDoc->GetFirstViewPosition() : nullptr;
    // In contrast to OnSendToDataTree, the target here is the first view of the network's own
    // project document.
    if (CView* pView = pos ? pProjectDoc->GetNextView(pos) : nullptr) pView->SendMessage(WM_COMMAND, kCmdToProjectView, 0);
}

void CNetworkView::OnUpdateProjectHasExpData(CCmdUI* pCmdUI) {
    CNetworkDoc* pDoc = GetDocument();
    pCmdUI->Enable(pDoc && pDoc->GetProject() && pDoc->GetProject()->GetDAQData(FALSE));
}

void CNetworkView::OnRouteToProjectView(UINT nID) {
    CNetworkDoc* pDoc = GetDocument();
    COrvaneDoc* pProjectDoc = pDoc ? pDoc->GetProjectDoc() : nullptr;
    POSITION pos = pProjectDoc ? pProjectDoc->GetFirstViewPosition() : nullptr;
    // ON_COMMAND_RANGE passes the command's number to the handler, so one function serves both
    // 2703 and 2705. The view's OnCmdMsg is called directly, which starts that view's normal
    // command routing with the same number.
    if (CView* pView = pos ? pProjectDoc->GetNextView(pos) : nullptr) pView->OnCmdMsg(nID, CN_COMMAND, nullptr, nullptr);
}
