/*
 * Builds the measurement window and holds the two display modes that its views read while drawing.
 * OnCreateClient sizes the frame, nests one splitter in the other, creates the three views and
 * then the tool bars, and keeps pointers to the views. A tool bar command sets a mode through
 * SetMode, which sends an update without an element through the document; the views then draw
 * again and ask the frame for the mode. The update handlers put the check mark on the command of
 * the current mode.
 */
#include "measure/dialogs/review/ExpFrame.h"

#include "measure/ExpWindowModel.h"
#include "measure/dialogs/review/ExpDataView.h"
#include "measure/dialogs/review/ExpDiagView.h"
#include "measure/dialogs/review/ExpTreeView.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Document.h"

IMPLEMENT_DYNCREATE(CExpFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CExpFrame, CMDIChildWnd)
    ON_COMMAND(CExpFrame::kCmdTimeSignal, &CExpFrame::OnTimeSignal)
    ON_COMMAND(CExpFrame::kCmdSpectrum, &CExpFrame::OnSpectrum)
    ON_COMMAND(CExpFrame::kCmdMaxVoltage, &CExpFrame::OnMaxVoltage)
    ON_COMMAND(CExpFrame::kCmdMaxValue, &CExpFrame::OnMaxValue)
    ON_COMMAND(CExpFrame::kCmdIntegralValue, &CExpFrame::OnIntegralValue)
    ON_UPDATE_COMMAND_UI(CExpFrame::kCmdTimeSignal, &CExpFrame::OnUpdateTimeSignal)
    ON_UPDATE_COMMAND_UI(CExpFrame::kCmdSpectrum, &CExpFrame::OnUpdateSpectrum)
    ON_UPDATE_COMMAND_UI(CExpFrame::kCmdMaxVoltage, &CExpFrame::OnUpdateMaxVoltage)
    ON_UPDATE_COMMAND_UI(CExpFrame::kCmdMaxValue, &CExpFrame::OnUpdateMaxValue)
    ON_UPDATE_COMMAND_UI(CExpFrame::kCmdIntegralValue, &CExpFrame::OnUpdateIntegralValue)
END_MESSAGE_MAP()

CExpFrame::CExpFrame() = default;
CExpFrame::~CExpFrame() = default;

BOOL CExpFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
    // The frame is resized first, because the pane sizes below are worked out from its client
    // area. SWP_NOMOVE keeps the position it already has.
    if (CWnd* pClient = GetParent()) {
        CRect rcClient;
        pClient->GetClientRect(&rcClient);
        int cx = 0, cy = 0;
        ExpWindowModel::FrameSizeInClient(rcClient.Width(), rcClient.Height(), cx, cy);
        SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER);
    }
    CRect rc;
    GetClientRect(&rc);
    const ExpWindowModel::CFrameLayout l = ExpWindowModel::FrameLayout(rc.Width(), rc.Height());
    if (!m_wndOuter.CreateStatic(this, 1, 2, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST)) return FALSE;
    if (!m_wndOuter.CreateView(0, 0, RUNTIME_CLASS(CExpTreeView), CSize(l.cxTree, l.cyTree), pContext)) return FALSE;
    // The inner splitter takes the id of the outer one's cell (0, 1), which makes it the pane of
    // that cell in place of a view.
    if (!m_wndInner.CreateStatic(&m_wndOuter, 2, 1, WS_CHILD | WS_VISIBLE, m_wndOuter.IdFromRowCol(0, 1))) return FALSE;
    if (!m_wndInner.CreateView(0, 0, RUNTIME_CLASS(CExpDiagView), CSize(l.cxRight, l.cyRight), pContext)) return FALSE;
    if (!m_wndInner.CreateView(1, 0, RUNTIME_CLASS(CExpDataView), CSize(l.cxRight, l.cyRight), pContext)) return FALSE;
    m_wndOuter.SetColumnInfo(0, l.cxTree, 0);
    m_wndInner.SetRowInfo(0, l.cyRight, 0);

    const DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC;
    if (!m_wndTopBar.CreateEx(this, TBSTYLE_FLAT, dwStyle | CBRS_TOP) || !m_wndTopBar.LoadToolBar(IDR_TOOLBAR_TOP))
        return FALSE;
    if (!m_wndRightBar.CreateEx(this, TBSTYLE_FLAT, dwStyle | CBRS_RIGHT) ||
        !m_wndRightBar.LoadToolBar(IDR_TOOLBAR_RIGHT))
        return FALSE;
    m_wndTopBar.EnableDocking(CBRS_ALIGN_ANY);
    m_wndRightBar.EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_wndTopBar, AFX_IDW_DOCKBAR_TOP);
    DockControlBar(&m_wndRightBar, AFX_IDW_DOCKBAR_RIGHT);

    m_pTree = dynamic_cast<CExpTreeView*>(m_wndOuter.GetPane(0, 0));
    m_pDiag = dynamic_cast<CExpDiagView*>(m_wndInner.GetPane(0, 0));
    m_pData = dynamic_cast<CExpDataView*>(m_wndInner.GetPane(1, 0));
    // A cast gives null when a pane holds another class. Creation fails then, so a frame that was
    // created has all three pointers set.
    if (!m_pTree || !m_pDiag || !m_pData) return FALSE;
    SetActiveView(m_pTree);
    return TRUE;
}

void CExpFrame::SetMode(int& nMode, int nValue) {
    // nMode refers to the member itself, so the new value is in place before the views ask for it.
    // The tree is the sender and is skipped; the null element leaves the other views on what they
    // show.
    nMode = nValue;
    if (CDocument* pDoc = GetActiveDocument()) pDoc->UpdateAllViews(m_pTree, 0, nullptr);
}

void CExpFrame::OnTimeSignal() { SetMode(m_nDataMode, 1); }
void CExpFrame::OnSpectrum() { SetMode(m_nDataMode, 2); }
void CExpFrame::OnMaxVoltage() { SetMode(m_nDiagMode, 1); }
void CExpFrame::OnMaxValue() { SetMode(m_nDiagMode, 2); }
void CExpFrame::OnIntegralValue() { SetMode(m_nDiagMode, 3); }
void CExpFrame::OnUpdateTimeSignal(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_nDataMode == 1); }
void CExpFrame::OnUpdateSpectrum(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_nDataMode == 2); }
void CExpFrame::OnUpdateMaxVoltage(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_nDiagMode == 1); }
void CExpFrame::OnUpdateMaxValue(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_nDiagMode == 2); }
void CExpFrame::OnUpdateIntegralValue(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_nDiagMode == 3); }
