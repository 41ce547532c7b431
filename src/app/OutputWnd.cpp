/*
 * Builds a docking bar whose tab window shows one of two panes at a time. Creating the bar runs
 * OnCreate, which makes the tab window first, then the panes as its children, and last hands the
 * panes' addresses to the application state; OnDestroy takes them back. A click on a tab and a
 * call from outside both end in CPaneTabWnd::ActivatePane. A pane's position in m_panes equals the
 * index of its tab, and the lookups rely on that.
 */
#include "app/OutputWnd.h"

#include "app/AppState.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Menu.h"
#include "platform/ui/UiDefs.h"

#include <algorithm>
#include <cstdio>

namespace {
constexpr UINT kTabWndId = 0xE900;
} // namespace

// ---- CPaneTabWnd -----------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CPaneTabWnd, CWnd)
    ON_WM_SIZE()
    ON_NOTIFY(TCN_SELCHANGE, CPaneTabWnd::IDC_TABS, &CPaneTabWnd::OnSelChange)
END_MESSAGE_MAP()

BOOL CPaneTabWnd::Create(DWORD dwStyle, CWnd* pParent, UINT nID) {
    if (!CWnd::Create(nullptr, nullptr, dwStyle | WS_CHILD, CRect(0, 0, 0, 0), pParent, nID)) return FALSE;
    // The id must be the one the message map's ON_NOTIFY names, or tab clicks would not reach
    // OnSelChange.
    return m_tabs.Create(WS_CHILD | WS_VISIBLE | TCS_BOTTOM, CRect(0, 0, 0, 0), this, IDC_TABS);
}

// Keeps only the pointer, so the pane has to outlive this window's use of it. Panes are numbered
// in the order they are added, from 0.
void CPaneTabWnd::AddPane(CWnd* pPane, LPCTSTR lpszLabel) {
    m_panes.push_back(pPane);
    m_tabs.InsertItem(static_cast<int>(m_panes.size()) - 1, lpszLabel);
    // The first pane becomes the visible one; later panes are hidden so that they don't cover it.
    if (m_panes.size() == 1) ActivatePane(0);
    else pPane->ShowWindow(SW_HIDE);
    LayOut();
}

// An index outside the panes changes nothing, which also covers the -1 of a tab control with no
// selection.
void CPaneTabWnd::ActivatePane(int nIndex) {
    if (nIndex < 0 || nIndex >= GetPaneCount()) return;
    m_tabs.SetCurSel(nIndex);
    for (int i = 0; i < GetPaneCount(); ++i)
        if (m_panes[static_cast<std::size_t>(i)]->GetSafeHwnd())
            m_panes[static_cast<std::size_t>(i)]->ShowWindow(i == nIndex ? SW_SHOW : SW_HIDE);
}

// GetPane answers null for the -1 given here, so the two calls can be chained.
int CPaneTabWnd::GetActivePane() const { return m_tabs.GetSafeHwnd() ? m_tabs.GetCurSel() : -1; }

CWnd* CPaneTabWnd::GetPane(int nIndex) const {
    return nIndex >= 0 && nIndex < GetPaneCount() ? m_panes[static_cast<std::size_t>(nIndex)] : nullptr;
}

void CPaneTabWnd::LayOut() {
    if (!GetSafeHwnd()) return;
    CRect rc;
    GetClientRect(&rc);
    // In a window lower than the tab row, the row takes the whole height and the panes get 0, not
    // a negative height.
    const int nTabs = std::min(rc.Height(), KV_TAB_HEIGHT);
    if (m_tabs.GetSafeHwnd()) m_tabs.MoveWindow(0, rc.bottom - nTabs, rc.Width(), nTabs);
    // Hidden panes are sized too, so ActivatePane only has to switch visibility.
    for (CWnd* pPane : m_panes)
        if (pPane->GetSafeHwnd()) pPane->MoveWindow(0, 0, rc.Width(), rc.Height() - nTabs);
}

void CPaneTabWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    LayOut();
}

void CPaneTabWnd::OnSelChange(NMHDR*, LRESULT* pResult) {
    ActivatePane(m_tabs.GetCurSel());
    *pResult = 0;
}

// ---- COutputWnd ------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(COutputWnd, CDockingBar)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

COutputWnd::COutputWnd() {
    // "MS Sens Serif", 9 points.
    LOGFONT lf{};
    // A negative height asks for the character height without internal leading: 9 points at 96 dpi
    // are 9 * 96 / 72 = 12 pixels.
    lf.lfHeight = -12;
    lf.lfWeight = FW_NORMAL;
    std::snprintf(lf.lfFaceName, LF_FACESIZE, "%s", "MS Sens Serif");
    m_font.CreateFontIndirect(&lf);
}

COutputWnd::~COutputWnd() = default;

// OnCreate runs inside Create, so the tabs and panes are in place before the bar is docked. The
// top side is left out of the allowed docking sides.
BOOL COutputWnd::CreateOutputBar(CFrameWnd* pFrame) {
    if (!Create(pFrame, "Output Window", WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, kOutputBarId, 150)) return FALSE;
    EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT | CBRS_ALIGN_BOTTOM);
    pFrame->DockControlBar(this, AFX_IDW_DOCKBAR_BOTTOM);
    return TRUE;
}

// Returning -1 makes Create fail. Only the base bar and the tab window are required; a pane that
// cannot be made just gets no tab.
int COutputWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CDockingBar::OnCreate(lpCreateStruct) == -1) return -1;
    if (!m_wndTabs.Create(WS_CHILD | WS_VISIBLE, this, kTabWndId)) return -1;
    if (m_wndCommandLog.CreatePane(&m_wndTabs)) m_wndTabs.AddPane(&m_wndCommandLog, "Command Log");
    if (m_wndOutput.CreatePane(&m_wndTabs)) {
        m_wndOutput.SetFont(&m_font);
        m_wndTabs.AddPane(&m_wndOutput, "Output");
    }
    m_wndTabs.ActivatePane(PANE_COMMAND_LOG);
    GetAppState().SetCommandLogWnd(&m_wndCommandLog);
    GetAppState().SetOutputWnd(&m_wndOutput);
    return 0;
}

// Each pointer is cleared only if it still names this bar's pane, so a registration made since by
// another window is kept.
void COutputWnd::OnDestroy() {
    if (GetAppState().GetCommandLogWnd() == &m_wndCommandLog) GetAppState().SetCommandLogWnd(nullptr);
    if (GetAppState().GetOutputWnd() == &m_wndOutput) GetAppState().SetOutputWnd(nullptr);
    CDockingBar::OnDestroy();
}

void COutputWnd::ActivatePane(int nIndex) { m_wndTabs.ActivatePane(nIndex); }

void COutputWnd::OnContextMenu(CWnd*, CPoint point) {
    CMenu menu;
    if (!menu.CreatePopupMenu()) return;
    CString text;
    if (!text.LoadString(kCmdDeleteCommandLogRows)) text = "Delete";
    menu.AppendMenu(MF_STRING, kCmdDeleteCommandLogRows, text);
    // TPM_RETURNCMD makes the call return the chosen id instead of sending a command; a dismissed
    // menu gives 0 and ends at the test below.
    const UINT nCmd = menu.TrackPopupMenu(TPM_RETURNCMD | TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
    if (nCmd != kCmdDeleteCommandLogRows) return;
    // The command goes to the pane of the active tab (the output pane ignores it).
    if (CWnd* pPane = m_wndTabs.GetPane(m_wndTabs.GetActivePane()))
        pPane->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(kCmdDeleteCommandLogRows), 0), 0);
}
