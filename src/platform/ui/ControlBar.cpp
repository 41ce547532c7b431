/*
 * Implements the bars around a frame window: tool bars, status bars and docking bars that hold a
 * child window. A bar registers with its parent frame when its window is created, and that frame
 * becomes the dock site that is asked for a new layout when the bar's extent may have changed. At
 * idle time each visible bar sends its buttons or panes through a command-update object to the
 * target, and the handlers' answers come back as style bits or text. Changes to the stored state
 * are reported through kv_ui::Changed. The AfxUser functions carry out what a user does with a
 * bar: click, hover, float and dock.
 */
#include "platform/ui/ControlBar.h"

#include <algorithm>

#include "platform/resources/RcToolBar.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/DocViewCore.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/WndCore.h"

IMPLEMENT_DYNAMIC(CControlBar, CWnd)
IMPLEMENT_DYNAMIC(CToolBar, CControlBar)
IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)
IMPLEMENT_DYNAMIC(CDockingBar, CControlBar)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_MESSAGE(WM_IDLEUPDATECMDUI, &CControlBar::OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CDockingBar, CControlBar)
    ON_WM_SIZE()
END_MESSAGE_MAP()

// ---- CControlBar --------------------------------------------------------------------------------

CControlBar::CControlBar() = default;
CControlBar::~CControlBar() = default;

void CControlBar::SetBarStyle(DWORD dwStyle) {
    if (m_dwStyle == dwStyle) return;
    m_dwStyle = dwStyle;
    kv_ui::Changed(this);
}

// Keeps only the alignment bits and docks at once if the bar already has a frame, so call it after
// creation. With 0, the user can neither float nor dock the bar.
void CControlBar::EnableDocking(DWORD dwDockStyle) {
    m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY;
    if (m_pDockSite && m_dwDockStyle) m_pDockSite->DockControlBar(this);
}

// Splits the style in two: the CBRS bits stay in m_dwStyle and the rest go to the window. The
// window starts with an empty rectangle and gets its size from the frame's layout.
BOOL CControlBar::CreateBar(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    m_dwStyle = dwStyle & CBRS_ALL;
    DWORD wndStyle = (dwStyle & ~static_cast<DWORD>(CBRS_ALL)) | WS_CHILD;
    return CWnd::Create(nullptr, nullptr, wndStyle, CRect(0, 0, 0, 0), pParentWnd, nID);
}

int CControlBar::OnCreate(LPCREATESTRUCT lpcs) {
    if (CWnd::OnCreate(lpcs) == -1) return -1;
    // With a parent that is not a frame the bar has no dock site and m_pDockSite stays null, which
    // is why the other methods test it.
    if (auto* pFrame = dynamic_cast<CFrameWnd*>(GetParent())) {
        m_pDockSite = pFrame;
        pFrame->m_listControlBars.AddTail(this);
    }
    return 0;
}

void CControlBar::OnDestroy() {
    // The frame may be gone before the bar, so the pointer is checked against the live frames
    // before it is followed. Taking the bar off the list keeps the frame from using a destroyed
    // bar in its next layout.
    if (m_pDockSite && kv_ui::IsLiveFrame(m_pDockSite)) {
        if (POSITION pos = m_pDockSite->m_listControlBars.Find(this)) m_pDockSite->m_listControlBars.RemoveAt(pos);
        if (m_pDockSite->GetSafeHwnd()) m_pDockSite->DelayRecalcLayout();
    }
    m_pDockSite = nullptr;
    CWnd::OnDestroy();
}

void CControlBar::PostNcDestroy() {
    // The object may be gone after this, so nothing may touch its members once this has run.
    if (m_bAutoDelete) delete this;
}

void CControlBar::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
}

// The length 32767 asks for the whole side of the frame. The thickness is the docked size if one
// is set, otherwise the window's present size across the bar.
CSize CControlBar::CalcFixedLayout(BOOL, BOOL bHorz) {
    CRect rc;
    GetWindowRect(&rc);
    int thick = m_nDockedSize > 0 ? m_nDockedSize : (bHorz ? rc.Height() : rc.Width());
    return bHorz ? CSize(32767, thick) : CSize(thick, 32767);
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM) {
    // Hidden bars are skipped, so their state can be out of date until the first idle update after
    // they are shown.
    if (!(GetStyle() & WS_VISIBLE)) return 0;
    // A frame set as owner takes precedence; otherwise the enclosing frame answers the updates.
    CFrameWnd* pTarget = dynamic_cast<CFrameWnd*>(GetOwner());
    if (!pTarget) pTarget = GetParentFrame();
    if (pTarget) OnUpdateCmdUI(pTarget, static_cast<BOOL>(wParam));
    return 0;
}

// ---- CToolBar -----------------------------------------------------------------------------------

namespace {

// The update handler's answers, written to a tool-bar button.
class CToolCmdUI : public CCmdUI {
public:
    // The bar whose button m_nIndex is being updated; set it before DoUpdate, as the overrides use
    // it unchecked.
    CToolBar* m_pBar = nullptr;
    void Enable(BOOL bOn) override {
        // Tells DoUpdate that the handler has decided the enabled state, so its default does not
        // override the answer.
        m_bEnableChanged = TRUE;
        UINT style = m_pBar->GetButtonStyle(static_cast<int>(m_nIndex)) & ~static_cast<UINT>(TBBS_DISABLED);
        if (!bOn) style |= TBBS_DISABLED;
        m_pBar->SetButtonStyle(static_cast<int>(m_nIndex), style);
    }
    // 0 clears, 1 checks and 2 marks the button as indeterminate. TBBS_CHECKBOX is set in all
    // three cases, and it is what makes a later click toggle the button.
    void SetCheck(int nCheck) override {
        UINT style = m_pBar->GetButtonStyle(static_cast<int>(m_nIndex)) &
                     ~static_cast<UINT>(TBBS_CHECKED | TBBS_INDETERMINATE);
        if (nCheck == 1) style |= TBBS_CHECKED;
        if (nCheck == 2) style |= TBBS_INDETERMINATE;
        m_pBar->SetButtonStyle(static_cast<int>(m_nIndex), style | TBBS_CHECKBOX);
    }
    void SetText(const char*) override {}
};

} // namespace

// With no docked size, CalcFixedLayout derives the thickness from the buttons.
CToolBar::CToolBar() { m_nDockedSize = 0; }

CToolBar::~CToolBar() {
    if (m_bOwnsImageWell && m_hbmImageWell) {
        // The temporary CBitmap takes over the handle and deletes it when it goes out of scope.
        CBitmap bm;
        bm.Attach(m_hbmImageWell);
    }
}

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    return CreateEx(pParentWnd, 0, dwStyle, CRect(0, 0, 0, 0), nID);
}

BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD, DWORD dwStyle, CRect, UINT nID) {
    if (!CreateBar(pParentWnd, dwStyle, nID)) return FALSE;
    if (m_pDockSite) m_pDockSite->RecalcLayout();
    return TRUE;
}

// The button list and the picture share one resource ID. Each button is 7 pixels larger than its
// image both ways, so a 16 by 15 image gives a 23 by 22 button.
BOOL CToolBar::LoadToolBar(UINT nIDResource) {
    auto bar = AfxFindToolBarResource(nIDResource);
    if (!bar) return FALSE;
    CSize sizeImage(bar->cxButton, bar->cyButton);
    SetSizes(CSize(sizeImage.cx + 7, sizeImage.cy + 7), sizeImage);
    if (!SetButtons(bar->ids.data(), static_cast<int>(bar->ids.size()))) return FALSE;
    return LoadBitmap(nIDResource);
}

// The new bitmap is loaded before the old one is released, so a failed load leaves the present
// picture in place.
BOOL CToolBar::LoadBitmap(UINT nIDResource) {
    CBitmap bm;
    if (!bm.LoadBitmap(nIDResource)) return FALSE;
    if (m_bOwnsImageWell && m_hbmImageWell) {
        CBitmap old;
        old.Attach(m_hbmImageWell);
    }
    // Detached so that the local object's destructor does not delete the bitmap the bar now owns.
    m_hbmImageWell = static_cast<HBITMAP>(bm.Detach());
    m_bOwnsImageWell = true;
    kv_ui::Changed(this);
    return TRUE;
}

// Replaces all buttons. Images are numbered without counting separators, so the IDs A, separator,
// B get images 0 and 1 for A and B. For a separator iImage holds its width instead. A null array
// makes nIDCount separator placeholders to be filled in with SetButtonInfo.
BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount) {
    if (nIDCount < 0) return FALSE;
    m_buttons.clear();
    int image = 0;
    for (int i = 0; i < nIDCount; ++i) {
        Button b;
        if (lpIDArray) {
            b.nID = lpIDArray[i];
            if (b.nID == ID_SEPARATOR) {
                b.nStyle = TBBS_SEPARATOR;
                b.iImage = 6;  // the width of a separator
            } else {
                b.iImage = image++;
            }
        } else {
            b.nStyle = TBBS_SEPARATOR;
        }
        m_buttons.push_back(b);
    }
    kv_ui::Changed(this);
    if (m_pDockSite) m_pDockSite->DelayRecalcLayout();
    return TRUE;
}

void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage) {
    m_sizeButton = sizeButton;
    m_sizeImage = sizeImage;
    kv_ui::Changed(this);
}

// Returns the first match, or -1 when no button has the ID.
int CToolBar::CommandToIndex(UINT nIDFind) const {
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i].nID == nIDFind) return static_cast<int>(i);
    return -1;
}

UINT CToolBar::GetItemID(int nIndex) const {
    if (nIndex < 0 || nIndex >= GetCount()) return 0;
    return m_buttons[static_cast<std::size_t>(nIndex)].nID;
}

void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const {
    *lpRect = CRect();
    // A bad index leaves the empty rectangle set above, and so does a hidden button, which the
    // loop passes over.
    if (nIndex < 0 || nIndex >= GetCount()) return;
    // The bar counts as vertical only when the vertical bit is set without the horizontal one.
    bool vert = (m_dwStyle & CBRS_ORIENT_VERT) && !(m_dwStyle & CBRS_ORIENT_HORZ);
    // Starts after a border of 2 pixels and adds up the lengths of the visible items. With 23 by
    // 22 buttons and the items A, separator (6), B, the last one starts at 2 + 23 + 6 = 31 and
    // covers (31, 2) to (54, 24).
    int pos = 2;
    for (int i = 0; i <= nIndex; ++i) {
        const Button& b = m_buttons[static_cast<std::size_t>(i)];
        if (b.nStyle & TBBS_HIDDEN) continue;
        int len = (b.nStyle & TBBS_SEPARATOR) ? b.iImage : (vert ? m_sizeButton.cy : m_sizeButton.cx);
        if (i == nIndex) {
            *lpRect = vert ? CRect(2, pos, 2 + m_sizeButton.cx, pos + len) : CRect(pos, 2, pos + len, 2 + m_sizeButton.cy);
            return;
        }
        pos += len;
    }
}

UINT CToolBar::GetButtonStyle(int nIndex) const {
    if (nIndex < 0 || nIndex >= GetCount()) return 0;
    return m_buttons[static_cast<std::size_t>(nIndex)].nStyle;
}

void CToolBar::SetButtonStyle(int nIndex, UINT nStyle) {
    if (nIndex < 0 || nIndex >= GetCount()) return;
    UINT& s = m_buttons[static_cast<std::size_t>(nIndex)].nStyle;
    // Idle updates write every button's style again and again; only a real difference is reported.
    if (s == nStyle) return;
    s = nStyle;
    kv_ui::Changed(this);
}

void CToolBar::GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const {
    if (nIndex < 0 || nIndex >= GetCount()) {
        nID = 0;
        nStyle = 0;
        iImage = 0;
        return;
    }
    const Button& b = m_buttons[static_cast<std::size_t>(nIndex)];
    nID = b.nID;
    nStyle = b.nStyle;
    iImage = b.iImage;
}

// For a separator, iImage is its width in pixels. The frame lays out again because a new width or
// hidden state changes the bar's length.
void CToolBar::SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage) {
    if (nIndex < 0 || nIndex >= GetCount()) return;
    Button& b = m_buttons[static_cast<std::size_t>(nIndex)];
    b.nID = nID;
    b.nStyle = nStyle;
    b.iImage = iImage;
    kv_ui::Changed(this);
    if (m_pDockSite) m_pDockSite->DelayRecalcLayout();
}

CString CToolBar::GetButtonText(int nIndex) const {
    if (nIndex < 0 || nIndex >= GetCount()) return CString();
    return m_buttons[static_cast<std::size_t>(nIndex)].strText;
}

BOOL CToolBar::SetButtonText(int nIndex, LPCTSTR lpszText) {
    if (nIndex < 0 || nIndex >= GetCount()) return FALSE;
    m_buttons[static_cast<std::size_t>(nIndex)].strText = lpszText ? lpszText : "";
    kv_ui::Changed(this);
    return TRUE;
}

CSize CToolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
    // A docked size wins over m_cyHeight, which wins over the button size plus 6: buttons 22 high
    // give a horizontal bar 28 thick.
    int thick = m_cyHeight > 0 ? m_cyHeight : (bHorz ? m_sizeButton.cy : m_sizeButton.cx) + 6;
    if (m_nDockedSize > 0) thick = m_nDockedSize;
    // Not stretched: the length of the buttons and separators, with the border at both ends.
    int length = 32767;
    if (!bStretch) {
        // The 4 pixels are the two borders that GetItemRect also counts with. The items A,
        // separator, B at 23 pixels a button give 4 + 23 + 6 + 23 = 56.
        length = 4;
        for (const Button& b : m_buttons) {
            if (b.nStyle & TBBS_HIDDEN) continue;
            length += (b.nStyle & TBBS_SEPARATOR) ? b.iImage : (bHorz ? m_sizeButton.cx : m_sizeButton.cy);
        }
    }
    return bHorz ? CSize(length, thick) : CSize(thick, length);
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) { UpdateButtons(pTarget, bDisableIfNoHndler); }

void CToolBar::UpdateButtons(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
    CToolCmdUI state;
    state.m_pBar = this;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(GetCount());
    // An update handler may change the set of buttons, so the count is read again after each one
    // to keep the index in range.
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        // This reference is used only before DoUpdate, since a handler that replaces the buttons
        // would leave it dangling.
        const Button& b = m_buttons[state.m_nIndex];
        if (b.nStyle & TBBS_SEPARATOR) continue;
        state.m_nID = b.nID;
        state.DoUpdate(pTarget, bDisableIfNoHndler);
        state.m_nIndexMax = static_cast<UINT>(GetCount());
    }
    // Embedded controls (on separators) follow their own update handlers.
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

// Returns FALSE, with no command sent, for an invisible bar, a separator, a disabled or hidden
// button, or an ID of 0.
BOOL AfxUserClickToolBarButton(CToolBar* pBar, int nIndex) {
    if (!pBar || !pBar->GetSafeHwnd() || !pBar->IsWindowVisible() || nIndex < 0 || nIndex >= pBar->GetCount())
        return FALSE;
    UINT nID = 0, nStyle = 0;
    int iImage = 0;
    pBar->GetButtonInfo(nIndex, nID, nStyle, iImage);
    if ((nStyle & (TBBS_SEPARATOR | TBBS_DISABLED | TBBS_HIDDEN)) || nID == 0) return FALSE;
    // A check button flips before its command is sent; its update handler can still set the state
    // afterwards.
    if (nStyle & TBBS_CHECKBOX) pBar->SetButtonStyle(nIndex, nStyle ^ TBBS_CHECKED);
    CWnd* pTarget = pBar->GetOwner();
    if (!pTarget) pTarget = pBar->GetParentFrame();
    if (!pTarget) return FALSE;
    // The command is handled before this returns and may even destroy the bar, so pBar is not used
    // after it. The zero high word and lParam give it the form of a menu command.
    pTarget->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(nID), 0), 0);
    return TRUE;
}

// The string resource holds the status text and the tool tip separated by a line break: "Open a
// file\nOpen" gives the tip "Open". The result is FALSE if either part is missing, but a part that
// was found is still filled in.
BOOL AfxGetCommandTips(UINT nID, CString& strToolTip, CString& strStatusTip) {
    strToolTip.Empty();
    strStatusTip.Empty();
    CString full;
    if (nID == 0 || !full.LoadString(nID)) return FALSE;
    AfxExtractSubString(strStatusTip, full, 0);
    AfxExtractSubString(strToolTip, full, 1);
    return !strToolTip.IsEmpty() && !strStatusTip.IsEmpty();
}

void AfxUserHoverToolBarButton(CToolBar* pBar, int nIndex) {
    if (!pBar || !pBar->GetSafeHwnd()) return;
    CFrameWnd* pFrame = pBar->GetTopLevelFrame();
    if (!pFrame || !pFrame->GetSafeHwnd()) return;
    UINT nID = 0;
    // An index outside the bar, such as -1 when the pointer has left it, keeps the ID at 0, as
    // does a separator. The frame is then told to show its idle message.
    if (nIndex >= 0 && nIndex < pBar->GetCount()) {
        UINT nStyle = 0;
        int iImage = 0;
        pBar->GetButtonInfo(nIndex, nID, nStyle, iImage);
        if (nStyle & TBBS_SEPARATOR) nID = 0;
    }
    pFrame->SendMessage(WM_SETMESSAGESTRING, nID ? nID : AFX_IDS_IDLEMESSAGE, 0);
}

// ---- CStatusBar ---------------------------------------------------------------------------------

namespace {

// Writes the update handlers' answers to a status-bar pane. A check is shown by popping the pane
// out, and unlike on a tool bar the text is used too. Set m_pBar before DoUpdate.
class CStatusCmdUI : public CCmdUI {
public:
    CStatusBar* m_pBar = nullptr;
    void Enable(BOOL bOn) override {
        m_bEnableChanged = TRUE;
        UINT style = m_pBar->GetPaneStyle(static_cast<int>(m_nIndex)) & ~static_cast<UINT>(SBPS_DISABLED);
        if (!bOn) style |= SBPS_DISABLED;
        m_pBar->SetPaneStyle(static_cast<int>(m_nIndex), style);
    }
    void SetCheck(int nCheck) override {
        UINT style = m_pBar->GetPaneStyle(static_cast<int>(m_nIndex)) & ~static_cast<UINT>(SBPS_POPOUT);
        if (nCheck) style |= SBPS_POPOUT;
        m_pBar->SetPaneStyle(static_cast<int>(m_nIndex), style);
    }
    void SetText(const char* lpszText) override { m_pBar->SetPaneText(static_cast<int>(m_nIndex), lpszText); }
};

} // namespace

CStatusBar::CStatusBar() = default;
CStatusBar::~CStatusBar() = default;

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) { return CreateEx(pParentWnd, 0, dwStyle, nID); }

BOOL CStatusBar::CreateEx(CWnd* pParentWnd, DWORD, DWORD dwStyle, UINT nID) {
    if (!CreateBar(pParentWnd, dwStyle, nID)) return FALSE;
    if (m_pDockSite) m_pDockSite->RecalcLayout();
    return TRUE;
}

BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount) {
    // A null array is accepted only with a count of 0, which removes all panes.
    if (nIDCount < 0 || (nIDCount > 0 && !lpIDArray)) return FALSE;
    m_panes.clear();
    for (int i = 0; i < nIDCount; ++i) {
        Pane p;
        p.nID = lpIDArray[i];
        if (p.nID != ID_SEPARATOR) {
            p.strText.LoadString(p.nID);
            // Allows 6 pixels per character for at least 4 characters: "CAP" gets 24 pixels and
            // "SCROLL" gets 36.
            p.cxText = std::max(p.strText.GetLength(), 4) * 6;
        } else if (i == 0) {
            p.nStyle = SBPS_NOBORDERS | SBPS_STRETCH;
        }
        m_panes.push_back(p);
    }
    kv_ui::Changed(this);
    return TRUE;
}

int CStatusBar::CommandToIndex(UINT nIDFind) const {
    for (std::size_t i = 0; i < m_panes.size(); ++i)
        if (m_panes[i].nID == nIDFind) return static_cast<int>(i);
    return -1;
}

UINT CStatusBar::GetItemID(int nIndex) const {
    if (nIndex < 0 || nIndex >= GetCount()) return 0;
    return m_panes[static_cast<std::size_t>(nIndex)].nID;
}

void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const {
    *lpRect = CRect();
    if (nIndex < 0 || nIndex >= GetCount()) return;
    CRect rc;
    GetClientRect(&rc);
    // Fixed panes from the right; the stretching pane takes what is left.
    int fixed = 0;
    // Each fixed pane takes its text width plus 6. In a client area 300 wide, a stretching pane
    // followed by two panes of width 24 gives fixed = 60 and stretch = 240, so pane 1 runs from
    // 240 to 270.
    for (const Pane& p : m_panes)
        if (!(p.nStyle & SBPS_STRETCH)) fixed += p.cxText + 6;
    // Stops at 0 when the bar is narrower than its fixed panes, which then run past the right
    // edge.
    int stretch = std::max(0, static_cast<int>(rc.Width()) - fixed);
    int x = 0;
    for (int i = 0; i < GetCount(); ++i) {
        const Pane& p = m_panes[static_cast<std::size_t>(i)];
        int w = (p.nStyle & SBPS_STRETCH) ? stretch : p.cxText + 6;
        if (i == nIndex) {
            *lpRect = CRect(x, 0, x + w, rc.Height());
            return;
        }
        x += w;
    }
}

CString CStatusBar::GetPaneText(int nIndex) const {
    if (nIndex < 0 || nIndex >= GetCount()) return CString();
    return m_panes[static_cast<std::size_t>(nIndex)].strText;
}

BOOL CStatusBar::SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL) {
    if (nIndex < 0 || nIndex >= GetCount()) return FALSE;
    CString& t = m_panes[static_cast<std::size_t>(nIndex)].strText;
    CString text = lpszNewText ? lpszNewText : "";
    // Unchanged text still counts as success but is not reported, as update handlers tend to set
    // the same text at every idle update.
    if (t == text) return TRUE;
    t = text;
    kv_ui::Changed(this);
    return TRUE;
}

void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const {
    if (nIndex < 0 || nIndex >= GetCount()) {
        nID = 0;
        nStyle = 0;
        cxWidth = 0;
        return;
    }
    const Pane& p = m_panes[static_cast<std::size_t>(nIndex)];
    nID = p.nID;
    nStyle = p.nStyle;
    cxWidth = p.cxText;
}

void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth) {
    if (nIndex < 0 || nIndex >= GetCount()) return;
    Pane& p = m_panes[static_cast<std::size_t>(nIndex)];
    p.nID = nID;
    p.nStyle = nStyle;
    // A negative width is stored as 0, which keeps the sums in GetItemRect from running backwards.
    p.cxText = std::max(cxWidth, 0);
    kv_ui::Changed(this);
}

UINT CStatusBar::GetPaneStyle(int nIndex) const {
    if (nIndex < 0 || nIndex >= GetCount()) return 0;
    return m_panes[static_cast<std::size_t>(nIndex)].nStyle;
}

void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle) {
    if (nIndex < 0 || nIndex >= GetCount()) return;
    UINT& s = m_panes[static_cast<std::size_t>(nIndex)].nStyle;
    if (s == nStyle) return;
    s = nStyle;
    kv_ui::Changed(this);
}

CSize CStatusBar::CalcFixedLayout(BOOL, BOOL bHorz) {
    // Without a docked size the bar is 20 pixels thick, whatever its panes hold.
    int thick = m_nDockedSize > 0 ? m_nDockedSize : 20;
    return bHorz ? CSize(32767, thick) : CSize(thick, 32767);
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
    CStatusCmdUI state;
    state.m_pBar = this;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(GetCount());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        // Separators are not skipped here, unlike on the tool bar, so the ID of the first pane
        // also reaches the update handlers.
        state.m_nID = m_panes[state.m_nIndex].nID;
        // Panes keep their text when nobody updates them.
        state.DoUpdate(pTarget, FALSE);
        // Read again because a handler may have replaced the panes.
        state.m_nIndexMax = static_cast<UINT>(GetCount());
    }
    (void)bDisableIfNoHndler;
}

LRESULT CStatusBar::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The window text is the first pane's.
    if (message == WM_SETTEXT) {
        // The text goes to pane 0 and then on to the base class, so the window text and the pane
        // stay the same. A bar without panes only stores the window text.
        if (!m_panes.empty()) SetPaneText(0, reinterpret_cast<LPCTSTR>(lParam));
        return CControlBar::DefWindowProc(message, wParam, lParam);
    }
    return CControlBar::DefWindowProc(message, wParam, lParam);
}

// ---- CDockingBar --------------------------------------------------------------------------------

CDockingBar::CDockingBar() = default;
CDockingBar::~CDockingBar() = default;

BOOL CDockingBar::Create(CWnd* pParentWnd, LPCTSTR lpszTitle, DWORD dwStyle, UINT nID, int nDockedSize) {
    // Set before the window is created, because the bar joins the frame's list during creation and
    // a layout may then ask for its size.
    m_nDockedSize = nDockedSize;
    if (!CreateBar(pParentWnd, dwStyle, nID)) return FALSE;
    SetWindowText(lpszTitle);
    if (m_pDockSite) m_pDockSite->RecalcLayout();
    return TRUE;
}

// Negative sizes become 0. The layout is redone at once, not delayed, when the frame has a window.
void CDockingBar::SetDockedSize(int nSize) {
    if (nSize < 0) nSize = 0;
    if (nSize == m_nDockedSize) return;
    m_nDockedSize = nSize;
    kv_ui::Changed(this);
    if (m_pDockSite && m_pDockSite->GetSafeHwnd()) m_pDockSite->RecalcLayout();
}

void CDockingBar::OnSize(UINT nType, int cx, int cy) {
    CControlBar::OnSize(nType, cx, cy);
    // The first child window always fills the bar, so put the content in a single child.
    if (CWnd* pChild = GetWindow(GW_CHILD)) pChild->MoveWindow(0, 0, cx, cy);
}

// ---- the user's docking ---------------------------------------------------------------------------

namespace {

// A floating bar is at most this large: a bar docked across the whole frame floats smaller.
constexpr int kMaxFloatSize = 480;

// Accepts exactly one side. No side, or several combined, gives 0, which the caller takes as a
// refusal.
UINT DockBarOfSide(DWORD side) {
    switch (side) {
    case CBRS_ALIGN_TOP: return AFX_IDW_DOCKBAR_TOP;
    case CBRS_ALIGN_BOTTOM: return AFX_IDW_DOCKBAR_BOTTOM;
    case CBRS_ALIGN_LEFT: return AFX_IDW_DOCKBAR_LEFT;
    case CBRS_ALIGN_RIGHT: return AFX_IDW_DOCKBAR_RIGHT;
    default: return 0;
    }
}

}  // namespace

BOOL AfxUserFloatControlBar(CControlBar* pBar, CPoint ptScreen) {
    if (!pBar || !pBar->GetSafeHwnd()) return FALSE;
    CFrameWnd* pFrame = pBar->GetDockingFrame();
    // A bar for which docking was never enabled stays fixed and cannot be floated either.
    if (!pFrame || !pFrame->GetSafeHwnd() || !pBar->m_dwDockStyle) return FALSE;
    CRect rc;
    pBar->GetWindowRect(&rc);
    // Measured while the bar is still docked: one of 1000 by 120 will float at 480 by 120.
    const int cx = std::min(rc.Width(), kMaxFloatSize), cy = std::min(rc.Height(), kMaxFloatSize);
    // The handle is kept to check after floating that the window still exists before it is
    // resized.
    HWND h = pBar->m_hWnd;
    pFrame->FloatControlBar(pBar, ptScreen, pBar->GetBarStyle() & CBRS_ALIGN_ANY);
    // Bars already within the limit keep the size that floating gave them.
    if (IsWindow(h) && (cx != rc.Width() || cy != rc.Height()))
        pBar->SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

// A dwSide of 0 docks the bar back at the side still recorded in its style.
BOOL AfxUserDockControlBar(CControlBar* pBar, DWORD dwSide) {
    if (!pBar || !pBar->GetSafeHwnd()) return FALSE;
    CFrameWnd* pFrame = pBar->GetDockingFrame();
    if (!pFrame || !pFrame->GetSafeHwnd()) return FALSE;
    DWORD side = dwSide ? dwSide : (pBar->GetBarStyle() & CBRS_ALIGN_ANY);
    // The bar and the frame must both allow the side: a bar enabled for top and bottom is refused
    // at the left, even if the frame accepts any side.
    if (!DockBarOfSide(side) || !(side & pBar->m_dwDockStyle & pFrame->GetDockStyle())) return FALSE;
    pFrame->DockControlBar(pBar, DockBarOfSide(side));
    return TRUE;
}
