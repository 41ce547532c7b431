#include "platform/ui/PropertySheet.h"

#include <algorithm>
#include <tuple>

#include "platform/resources/RcDialog.h"
#include "platform/ui/Button.h"
#include "platform/ui/TabCtrl.h"
#include "platform/ui/UiHost.h"
#include "platform/ui/WndCore.h"

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

#define PSM_QUERYSIBLINGS (WM_USER + 108)

// ---- CPropertyPage ------------------------------------------------------------------------------

CPropertyPage::CPropertyPage() = default;

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption) : CDialog(nIDTemplate), m_nIDCaption(nIDCaption) {}

CString CPropertyPage::GetTitle() const {
    if ((m_psp.dwFlags & PSP_USETITLE) && m_psp.pszTitle) return m_psp.pszTitle;
    CString s;
    if (m_nIDCaption && s.LoadString(m_nIDCaption)) return s;
    if (auto t = AfxFindDialogTemplate(m_nIDTemplate)) return t->caption;
    return CString();
}

void CPropertyPage::SetModified(BOOL bChanged) {
    m_bModified = bChanged;
    if (m_pSheet) m_pSheet->PageModified();
}

void CPropertyPage::CancelToClose() {
    if (!m_pSheet || !m_pSheet->m_hWnd) return;
    if (CWnd* ok = m_pSheet->GetDlgItem(IDOK)) ok->SetWindowText("Close");
    if (CWnd* cancel = m_pSheet->GetDlgItem(IDCANCEL)) cancel->EnableWindow(FALSE);
}

LRESULT CPropertyPage::QuerySiblings(WPARAM wParam, LPARAM lParam) {
    if (!m_pSheet) return 0;
    for (CPropertyPage* p : m_pSheet->m_pages) {
        if (p == this || !p->m_hWnd) continue;
        if (LRESULT r = p->SendMessage(PSM_QUERYSIBLINGS, wParam, lParam)) return r;
    }
    return 0;
}

BOOL CPropertyPage::OnSetActive() {
    // The first activation loads the values in OnInitDialog; later ones load them again.
    if (m_bFirstSetActive)
        m_bFirstSetActive = FALSE;
    else
        UpdateData(FALSE);
    return TRUE;
}

BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

BOOL CPropertyPage::OnApply() {
    OnOK();
    return TRUE;
}

void CPropertyPage::OnReset() { OnCancel(); }
BOOL CPropertyPage::OnQueryCancel() { return TRUE; }
LRESULT CPropertyPage::OnWizardBack() { return 0; }
LRESULT CPropertyPage::OnWizardNext() { return 0; }
BOOL CPropertyPage::OnWizardFinish() { return TRUE; }
// A page does not end a dialog: the sheet closes.
void CPropertyPage::OnOK() { m_bModified = FALSE; }
void CPropertyPage::OnCancel() {}

// ---- CPropertySheet -----------------------------------------------------------------------------

namespace {

constexpr int kMargin = 7;
constexpr int kButtonW = 75;
constexpr int kButtonH = 23;
constexpr int kGap = 6;
// The room a caption takes: about a character's width for each (twice for a wide one), and the
// window manager's buttons beside it.
constexpr int kCaptionCharWidth = 7;
constexpr int kCaptionButtonsWidth = 110;

int CaptionWidth(const CString& strCaption) {
    int nWidth = 0;
    for (int i = 0; i < strCaption.GetLength(); i++) {
        const unsigned char c = static_cast<unsigned char>(strCaption[i]);
        if (c < 0x80)
            nWidth += kCaptionCharWidth;
        else if (c >= 0xC0)
            nWidth += 2 * kCaptionCharWidth;
    }
    return nWidth + kCaptionButtonsWidth;
}

CSize PageSize(const CPropertyPage* p) {
    auto t = AfxFindDialogTemplate(p->GetTemplateID());
    if (!t) return CSize(0, 0);
    CSize bu = AfxDialogBaseUnits(t->bHasFont ? t->pointSize : 8);
    return CSize((t->cx * bu.cx + 2) / 4, (t->cy * bu.cy + 4) / 8);
}

} // namespace

CPropertySheet::CPropertySheet() = default;

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : m_pParentWnd(pParentWnd), m_nIDCaption(nIDCaption), m_nStart(static_cast<int>(iSelectPage)) {
    m_strCaption.LoadString(nIDCaption);
    m_psh.nStartPage = iSelectPage;
}

CPropertySheet::CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : m_pParentWnd(pParentWnd), m_strCaption(pszCaption), m_nStart(static_cast<int>(iSelectPage)) {
    m_psh.nStartPage = iSelectPage;
}

// Pages are often members of a derived sheet, gone before this runs: they are not touched.
CPropertySheet::~CPropertySheet() {
    if (m_hWnd) DestroyWindow();
}

void CPropertySheet::AddPage(CPropertyPage* pPage) {
    if (!pPage || GetPageIndex(pPage) >= 0) return;
    pPage->m_pSheet = this;
    m_pages.push_back(pPage);
    if (CTabCtrl* tab = GetTabControl()) tab->InsertItem(tab->GetItemCount(), pPage->GetTitle());
}

void CPropertySheet::RemovePage(CPropertyPage* pPage) { RemovePage(GetPageIndex(pPage)); }

void CPropertySheet::RemovePage(int nPage) {
    if (nPage < 0 || nPage >= GetPageCount()) return;
    CPropertyPage* p = m_pages[static_cast<std::size_t>(nPage)];
    bool wasActive = nPage == m_nActive;
    if (p->m_hWnd) p->DestroyWindow();
    p->m_pSheet = nullptr;
    m_pages.erase(m_pages.begin() + nPage);
    if (CTabCtrl* tab = GetTabControl()) tab->DeleteItem(nPage);
    if (m_nActive > nPage) --m_nActive;
    if (wasActive) {
        m_nActive = -1;
        if (m_hWnd && !m_pages.empty()) Activate(std::min(nPage, GetPageCount() - 1));
    }
}

CPropertyPage* CPropertySheet::GetPage(int nPage) const {
    return nPage >= 0 && nPage < GetPageCount() ? m_pages[static_cast<std::size_t>(nPage)] : nullptr;
}

int CPropertySheet::GetPageIndex(CPropertyPage* pPage) const {
    auto it = std::find(m_pages.begin(), m_pages.end(), pPage);
    return it == m_pages.end() ? -1 : static_cast<int>(it - m_pages.begin());
}

CPropertyPage* CPropertySheet::GetActivePage() const { return GetPage(m_hWnd ? m_nActive : m_nStart); }
int CPropertySheet::GetActiveIndex() const { return m_hWnd ? m_nActive : m_nStart; }

BOOL CPropertySheet::SetActivePage(int nPage) {
    if (nPage < 0 || nPage >= GetPageCount()) return FALSE;
    if (!m_hWnd) {
        m_nStart = nPage;
        return TRUE;
    }
    if (nPage == m_nActive) return TRUE;
    if (!LeaveActive()) return FALSE;
    return Activate(nPage);
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* pPage) { return SetActivePage(GetPageIndex(pPage)); }

void CPropertySheet::SetTitle(LPCTSTR lpszText, UINT nStyle) {
    m_strCaption = lpszText ? lpszText : "";
    m_psh.dwFlags = (m_psh.dwFlags & ~static_cast<DWORD>(PSH_PROPTITLE)) | (nStyle & PSH_PROPTITLE);
    if (m_hWnd) SetWindowText(m_strCaption);
}

CTabCtrl* CPropertySheet::GetTabControl() const {
    return m_hWnd ? dynamic_cast<CTabCtrl*>(GetDlgItem(AFX_IDC_TAB_CONTROL)) : nullptr;
}

void CPropertySheet::SetWizardMode() { m_psh.dwFlags |= PSH_WIZARD; }

void CPropertySheet::SetWizardButtons(DWORD dwFlags) {
    if (!m_hWnd) return;
    if (CWnd* b = GetDlgItem(ID_WIZBACK)) b->EnableWindow((dwFlags & PSWIZB_BACK) != 0);
    CWnd* next = GetDlgItem(ID_WIZNEXT);
    CWnd* finish = GetDlgItem(ID_WIZFINISH);
    bool showFinish = (dwFlags & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH)) != 0;
    if (next) {
        next->ShowWindow(showFinish ? SW_HIDE : SW_SHOW);
        next->EnableWindow((dwFlags & PSWIZB_NEXT) != 0);
    }
    if (finish) {
        finish->ShowWindow(showFinish ? SW_SHOW : SW_HIDE);
        finish->EnableWindow((dwFlags & PSWIZB_FINISH) != 0);
    }
}

void CPropertySheet::SetFinishText(LPCTSTR lpszText) {
    if (CWnd* finish = m_hWnd ? GetDlgItem(ID_WIZFINISH) : nullptr) {
        finish->SetWindowText(lpszText);
        finish->ShowWindow(SW_SHOW);
        if (CWnd* next = GetDlgItem(ID_WIZNEXT)) next->ShowWindow(SW_HIDE);
    }
}

CRect CPropertySheet::PageRect() const {
    CSize sz(0, 0);
    for (CPropertyPage* p : m_pages) {
        CSize s = PageSize(p);
        sz.cx = std::max(sz.cx, s.cx);
        sz.cy = std::max(sz.cy, s.cy);
    }
    if (IsWizard()) return CRect(CPoint(kMargin, kMargin), sz);
    return CRect(CPoint(kMargin + 4, kMargin + KV_TAB_HEIGHT + 2), sz);
}

BOOL CPropertySheet::CreateSheet(CWnd* pParentWnd, DWORD dwStyle, DWORD dwExStyle) {
    if (m_hWnd || m_pages.empty()) return FALSE;
    if (dwStyle == static_cast<DWORD>(-1)) dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK;
    if (dwStyle & DS_MODALFRAME) dwExStyle |= WS_EX_DLGMODALFRAME;
    CRect page = PageRect();
    // A sheet is at least as wide as its caption, so the window manager shows it whole.
    int clientW = std::max(page.right + (IsWizard() ? 0 : 4) + kMargin, CaptionWidth(m_strCaption));
    int buttonsY = page.bottom + (IsWizard() ? 0 : 4) + kMargin;
    int clientH = buttonsY + kButtonH + kMargin;
    CRect in = kv_ui::NonClientInsets(dwStyle, dwExStyle, false);
    if (!CreateEx(dwExStyle, WC_DIALOG, m_strCaption, dwStyle & ~static_cast<DWORD>(WS_VISIBLE), 0, 0,
                  clientW + in.left + in.right, clientH + in.top + in.bottom,
                  pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, nullptr))
        return FALSE;
    HWND h = m_hWnd;
    auto make = [&](const char* cls, const char* text, DWORD style, const CRect& r, UINT id) {
        CREATESTRUCT cs{};
        cs.hwndParent = h;
        cs.hMenu = reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id));
        cs.x = r.left;
        cs.y = r.top;
        cs.cx = r.Width();
        cs.cy = r.Height();
        cs.style = static_cast<LONG>(WS_CHILD | style);
        cs.lpszName = text;
        cs.lpszClass = cls;
        return kv_ui::CreateWindowCore(nullptr, cs);
    };
    if (!IsWizard()) {
        make(WC_TABCONTROL, "", WS_VISIBLE | WS_TABSTOP, CRect(kMargin, kMargin, clientW - kMargin, buttonsY - kMargin),
             AFX_IDC_TAB_CONTROL);
        if (CTabCtrl* tab = GetTabControl())
            for (CPropertyPage* p : m_pages) tab->InsertItem(tab->GetItemCount(), p->GetTitle());
    }
    // The buttons, right-aligned: OK, Cancel, Apply, Help; or Back, Next/Finish, Cancel.
    std::vector<std::tuple<UINT, const char*, DWORD>> buttons;
    if (IsWizard()) {
        buttons = {{ID_WIZBACK, "< Back", WS_VISIBLE | WS_TABSTOP},
                   {ID_WIZNEXT, "Next >", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
                   {ID_WIZFINISH, "Finish", WS_TABSTOP},
                   {IDCANCEL, "Cancel", WS_VISIBLE | WS_TABSTOP}};
    } else {
        buttons = {{IDOK, "OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON}, {IDCANCEL, "Cancel", WS_VISIBLE | WS_TABSTOP}};
        if (!(m_psh.dwFlags & PSH_NOAPPLYNOW)) buttons.emplace_back(ID_APPLY_NOW, "&Apply", WS_VISIBLE | WS_TABSTOP | WS_DISABLED);
        if (m_psh.dwFlags & PSH_HASHELP) buttons.emplace_back(IDHELP, "Help", WS_VISIBLE | WS_TABSTOP);
    }
    int x = clientW - kMargin - static_cast<int>(buttons.size()) * (kButtonW + kGap) + kGap;
    for (auto& [id, text, style] : buttons) {
        make(WC_BUTTON, text, style, CRect(x, buttonsY, x + kButtonW, buttonsY + kButtonH), id);
        x += kButtonW + kGap;
    }
    if (!IsWindow(h)) return FALSE;
    OnInitDialog();
    if (!IsWindow(h)) return FALSE;
    CenterWindow();
    return TRUE;
}

BOOL CPropertySheet::OnInitDialog() {
    int start = std::clamp(m_nStart, 0, GetPageCount() - 1);
    m_nActive = -1;
    BOOL ok = Activate(start);
    if (IsWizard()) SetWizardButtons(PSWIZB_NEXT | (GetPageCount() == 1 ? PSWIZB_FINISH : 0));
    return ok;
}

BOOL CPropertySheet::Activate(int nPage) {
    CPropertyPage* p = GetPage(nPage);
    if (!p || !m_hWnd) return FALSE;
    if (!p->m_hWnd) {
        // Pages are made the first time they are shown, as child windows of the sheet.
        auto t = AfxFindDialogTemplate(p->GetTemplateID());
        if (!t) return FALSE;
        RcDialogTemplate child = *t;
        child.style = (child.style & ~static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME |
                                                         DS_MODALFRAME | WS_VISIBLE | WS_DISABLED)) |
                      WS_CHILD | DS_CONTROL;
        child.exStyle |= WS_EX_CONTROLPARENT;
        child.x = child.y = 0;
        child.caption.Empty();
        p->m_pSheet = this;
        p->m_pParentWnd = this;
        p->m_bFirstSetActive = TRUE;
        if (!p->CreateDlgIndirect(child, this)) return FALSE;
        if (!m_hWnd || !p->m_hWnd) return FALSE;
        p->MoveWindow(PageRect());
        p->SetDlgCtrlID(0xFFFF - nPage);
    }
    if (CPropertyPage* old = GetPage(m_nActive); old && old != p && old->m_hWnd) old->ShowWindow(SW_HIDE);
    m_nActive = nPage;
    if (CTabCtrl* tab = GetTabControl()) tab->SetCurSel(nPage);
    p->OnSetActive();
    if (p->m_hWnd) p->ShowWindow(SW_SHOW);
    return TRUE;
}

BOOL CPropertySheet::LeaveActive() {
    CPropertyPage* p = GetPage(m_nActive);
    return !p || !p->m_hWnd || p->OnKillActive();
}

BOOL CPropertySheet::ApplyAll() {
    for (int i = 0; i < GetPageCount(); ++i) {
        CPropertyPage* p = m_pages[static_cast<std::size_t>(i)];
        if (!p->m_hWnd) continue;  // never shown: nothing to apply
        if (!p->OnApply()) {
            if (i != m_nActive) Activate(i);
            return FALSE;
        }
    }
    for (CPropertyPage* p : m_pages) p->m_bModified = FALSE;
    PageModified();
    return TRUE;
}

void CPropertySheet::PageModified() {
    CWnd* apply = m_hWnd ? GetDlgItem(ID_APPLY_NOW) : nullptr;
    if (!apply) return;
    bool any = std::any_of(m_pages.begin(), m_pages.end(), [](CPropertyPage* p) { return p->m_bModified != 0; });
    apply->EnableWindow(any);
}

BOOL CPropertySheet::PressButton(int nButton) {
    if (!m_hWnd) return FALSE;
    HWND h = m_hWnd;
    CPropertyPage* active = GetPage(m_nActive);
    switch (nButton) {
    case PSBTN_OK:
        if (!LeaveActive() || !IsWindow(h) || !ApplyAll()) return FALSE;
        if (IsWindow(h)) Close(IDOK);
        return TRUE;
    case PSBTN_APPLYNOW:
        if (!LeaveActive() || !IsWindow(h)) return FALSE;
        return ApplyAll();
    case PSBTN_CANCEL:
        if (active && active->m_hWnd && !active->OnQueryCancel()) return FALSE;
        for (CPropertyPage* p : std::vector<CPropertyPage*>(m_pages))
            if (p->m_hWnd) p->OnReset();
        if (IsWindow(h)) Close(IDCANCEL);
        return TRUE;
    case PSBTN_BACK:
    case PSBTN_NEXT: {
        if (!active) return FALSE;
        LRESULT r = nButton == PSBTN_NEXT ? active->OnWizardNext() : active->OnWizardBack();
        if (r == -1 || !IsWindow(h)) return FALSE;
        int target = m_nActive + (nButton == PSBTN_NEXT ? 1 : -1);
        if (r != 0) {
            target = -1;
            for (int i = 0; i < GetPageCount(); ++i)
                if (m_pages[static_cast<std::size_t>(i)]->GetTemplateID() == static_cast<UINT>(r)) target = i;
        }
        if (target < 0 || target >= GetPageCount()) return FALSE;
        return SetActivePage(target);
    }
    case PSBTN_FINISH:
        if (!LeaveActive() || !IsWindow(h)) return FALSE;
        if (active && !active->OnWizardFinish()) return FALSE;
        if (IsWindow(h)) Close(ID_WIZFINISH);
        return TRUE;
    default: return FALSE;
    }
}

void CPropertySheet::Close(int nResult) {
    m_nModalResult = nResult;
    if (m_bModal)
        EndModalLoop(nResult);
    else
        DestroyWindow();
}

void CPropertySheet::EndDialog(int nEndID) { Close(nEndID); }

INT_PTR CPropertySheet::DoModal() {
    HWND hTop = nullptr;
    CWnd* pParent = CWnd::GetSafeOwner(m_pParentWnd, &hTop);
    HWND hParent = pParent ? pParent->m_hWnd : nullptr;
    struct OwnerLock {
        HWND h = nullptr;
        ~OwnerLock() {
            if (h && IsWindow(h)) ::EnableWindow(h, TRUE);
        }
    } lock;
    if (hParent && ::IsWindowEnabled(hParent)) {
        ::EnableWindow(hParent, FALSE);
        lock.h = hParent;
    }
    m_bModal = true;
    m_nModalResult = IDCANCEL;
    if (CreateSheet(pParent, static_cast<DWORD>(-1), 0)) {
        m_nFlags |= WF_CONTINUEMODAL;
        ShowWindow(SW_SHOWNORMAL);
        RunModalLoop();
    }
    m_bModal = false;
    if (m_hWnd) ShowWindow(SW_HIDE);
    if (lock.h && IsWindow(lock.h)) {
        ::EnableWindow(lock.h, TRUE);
        lock.h = nullptr;
    }
    DestroyWindow();
    m_nActive = -1;
    return m_nModalResult;
}

BOOL CPropertySheet::Create(CWnd* pParentWnd, DWORD dwStyle, DWORD dwExStyle) {
    m_bModal = false;
    if (dwStyle == static_cast<DWORD>(-1)) dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
    if (!CreateSheet(pParentWnd ? pParentWnd : AfxGetMainWnd(), dwStyle, dwExStyle)) return FALSE;
    if (dwStyle & WS_VISIBLE) ShowWindow(SW_SHOW);
    return TRUE;
}

BOOL CPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED || lParam == 0) {
        switch (LOWORD(wParam)) {
        case IDOK: PressButton(PSBTN_OK); return TRUE;
        case IDCANCEL: PressButton(PSBTN_CANCEL); return TRUE;
        case ID_APPLY_NOW: PressButton(PSBTN_APPLYNOW); return TRUE;
        case ID_WIZBACK: PressButton(PSBTN_BACK); return TRUE;
        case ID_WIZNEXT: PressButton(PSBTN_NEXT); return TRUE;
        case ID_WIZFINISH: PressButton(PSBTN_FINISH); return TRUE;
        case IDHELP: return TRUE;
        default: break;
        }
    }
    return CWnd::OnCommand(wParam, lParam);
}

BOOL CPropertySheet::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    auto* nm = reinterpret_cast<NMHDR*>(lParam);
    if (nm && nm->idFrom == AFX_IDC_TAB_CONTROL) {
        if (nm->code == TCN_SELCHANGING) {
            *pResult = LeaveActive() ? FALSE : TRUE;
            return TRUE;
        }
        if (nm->code == TCN_SELCHANGE) {
            if (CTabCtrl* tab = GetTabControl()) Activate(tab->GetCurSel());
            *pResult = 0;
            return TRUE;
        }
    }
    return CWnd::OnNotify(wParam, lParam, pResult);
}

BOOL CPropertySheet::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message != WM_KEYDOWN) return FALSE;
    CWnd* target = CWnd::FromHandle(pMsg->hwnd);
    if (!target || (target != this && !IsChild(target))) return FALSE;
    // A dialog key clicks its button: the command goes through OnCommand, as a click does, so
    // that a sheet that handles the button itself sees the key too.
    auto press = [&](UINT id) {
        CWnd* b = GetDlgItem(static_cast<int>(id));
        if (b && (!b->IsWindowEnabled() || !b->IsWindowVisible())) {
            ::MessageBeep(0);
            return TRUE;
        }
        SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(b ? b->m_hWnd : nullptr));
        return TRUE;
    };
    switch (pMsg->wParam) {
    case VK_RETURN:
        if ((target->GetStyle() & ES_WANTRETURN) && target->GetClassName().CompareNoCase(WC_EDIT) == 0) return FALSE;
        if (IsWizard()) {
            CWnd* finish = GetDlgItem(ID_WIZFINISH);
            if (finish && finish->IsWindowVisible()) return press(ID_WIZFINISH);
            return press(ID_WIZNEXT);
        }
        return press(IDOK);
    case VK_ESCAPE: return press(IDCANCEL);
    case VK_TAB: {
        CPropertyPage* page = GetActivePage();
        if (page && page->m_hWnd && (target == page || page->IsChild(target))) {
            CWnd* next = page->GetNextDlgTabItem(target == page ? nullptr : target, GetKeyState(VK_SHIFT) < 0);
            if (next) next->SetFocus();
            return TRUE;
        }
        return FALSE;
    }
    default: return FALSE;
    }
}
