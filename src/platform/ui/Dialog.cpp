/*
 * Builds dialog windows from templates and runs them modally or modelessly. DoModal and the Create
 * functions lead to CreateDlgIndirect, which makes the window hidden, adds its controls and sends
 * WM_INITDIALOG, whose default handling loads the controls through UpdateData(FALSE). In a modal
 * run RunModalLoop holds DoModal until EndDialog records the result; OnOK gets there only after
 * UpdateData(TRUE) succeeds. Enter, Escape and the close box are turned into WM_COMMAND messages,
 * so they share the handlers of the buttons. Handlers may destroy the window during creation,
 * which is why its handle is tested repeatedly.
 */
#include "platform/ui/Dialog.h"

#include <algorithm>
#include <vector>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/resources/RcDialog.h"
#include "platform/ui/DC.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/UiHost.h"
#include "platform/ui/UserInput.h"
#include "platform/ui/WndCore.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, &CDialog::OnOK)
    ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
    ON_MESSAGE(WM_INITDIALOG, &CDialog::HandleInitDialog)
END_MESSAGE_MAP()

namespace {

// a * b / c rounded half away from zero, as Windows' MulDiv_Dialog.
int MulDiv_Dialog(int a, int b, int c) {
    // With 7 * 6 / 4 the product is 42 and (42 + 2) / 4 gives 11 for 10.5; with -7 the sign is put
    // back afterwards, giving -11. A zero divisor gives -1.
    if (c == 0) return -1;
    long long p = static_cast<long long>(a) * b;
    long long q = (std::llabs(p) + std::llabs(c) / 2) / std::llabs(c);
    return static_cast<int>(((p < 0) != (c < 0)) ? -q : q);
}

bool IsButton(CWnd* w) { return w->GetClassName().CompareNoCase(WC_BUTTON) == 0; }
bool IsPushButton(CWnd* w) {
    DWORD t = w->GetStyle() & BS_TYPEMASK;
    return IsButton(w) && (t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON);
}

// Only names made by MAKEINTRESOURCE carry an id; null and real strings give 0.
UINT IdOf(LPCTSTR lpszTemplateName) {
    return lpszTemplateName && IS_INTRESOURCE(lpszTemplateName)
               ? static_cast<UINT>(reinterpret_cast<ULONG_PTR>(lpszTemplateName))
               : 0;
}

} // namespace

CSize AfxDialogBaseUnits(int nPointSize) {
    // The scale starts from 6 by 13 pixels at 8 points. At 10 points, 7.5 and 16.25 round to 8 by
    // 16.
    if (nPointSize <= 0) nPointSize = 8;
    return CSize(MulDiv_Dialog(nPointSize, 6, 8), MulDiv_Dialog(nPointSize, 13, 8));
}

UINT AfxGetTemplateID(CWnd* pWnd) {
    if (auto* dlg = dynamic_cast<CDialog*>(pWnd)) return dlg->GetTemplateID();
    if (auto* sheet = dynamic_cast<CPropertySheet*>(pWnd)) return sheet->GetCaptionID();
    return 0;
}

BOOL IsDialogMessage(HWND hDlg, LPMSG lpMsg) {
    auto* dlg = dynamic_cast<CDialog*>(CWnd::FromHandle(hDlg));
    return dlg && lpMsg && dlg->IsDialogMessage(lpMsg);
}

CDialog::CDialog() = default;

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDHelp(nIDTemplate), m_lpszTemplateName(MAKEINTRESOURCE(nIDTemplate)), m_pParentWnd(pParentWnd),
      m_nIDTemplate(nIDTemplate) {}

CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
    : m_nIDHelp(IdOf(lpszTemplateName)), m_lpszTemplateName(lpszTemplateName), m_pParentWnd(pParentWnd),
      m_nIDTemplate(IdOf(lpszTemplateName)) {}

CDialog::~CDialog() {
    // The window goes while this object is still a dialog (its handlers are CDialog's).
    if (m_hWnd) DestroyWindow();
}

INT_PTR CDialog::DoModal() {
    auto tmpl = AfxFindDialogTemplate(m_nIDTemplate);
    if (!tmpl) return -1;
    HWND hTop = nullptr;
    CWnd* pParent = CWnd::GetSafeOwner(m_pParentWnd, &hTop);
    HWND hParent = pParent ? pParent->m_hWnd : nullptr;
    // The owner is disabled while the dialog runs, and enabled again however it ends.
    struct OwnerLock {
        HWND h = nullptr;
        ~OwnerLock() {
            if (h && IsWindow(h)) ::EnableWindow(h, TRUE);
        }
    } lock;
    // An owner that is already disabled is not recorded in lock, so it is neither enabled nor
    // activated at the end and stays as it was found.
    if (hParent && ::IsWindowEnabled(hParent)) {
        ::EnableWindow(hParent, FALSE);
        lock.h = hParent;
    }
    // Both are set before creation, because OnInitDialog may already call EndDialog. The flag
    // makes EndDialog treat the dialog as modal, and the loop starts only if it is still set
    // afterwards. The -1 remains the result when creation fails.
    m_nModalResult = -1;
    m_nFlags |= WF_CONTINUEMODAL;
    if (CreateDlgIndirect(*tmpl, pParent) && (m_nFlags & WF_CONTINUEMODAL)) {
        if (!(GetStyle() & WS_VISIBLE)) ShowWindow(SW_SHOWNORMAL);
        RunModalLoop();
    }
    m_nFlags &= ~static_cast<UINT>(WF_CONTINUEMODAL | WF_MODALLOOP);
    if (m_hWnd) ShowWindow(SW_HIDE);
    // The owner is enabled and activated before the dialog is destroyed, because Windows may
    // otherwise activate another window while the owner is disabled. Clearing lock.h leaves the
    // guard with work only when an exception skips this part.
    if (lock.h && IsWindow(lock.h)) {
        ::EnableWindow(lock.h, TRUE);
        lock.h = nullptr;
        if (CWnd* p = CWnd::FromHandle(hParent)) p->SetActiveWindow();
    }
    DestroyWindow();
    return m_nModalResult;
}

BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd) {
    m_lpszTemplateName = lpszTemplateName;
    m_nIDTemplate = IdOf(lpszTemplateName);
    if (!m_nIDHelp) m_nIDHelp = m_nIDTemplate;
    m_pParentWnd = pParentWnd;
    auto tmpl = AfxFindDialogTemplate(m_nIDTemplate);
    if (!tmpl) return FALSE;
    return CreateDlgIndirect(*tmpl, pParentWnd ? pParentWnd : AfxGetMainWnd());
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) { return Create(MAKEINTRESOURCE(nIDTemplate), pParentWnd); }

BOOL CDialog::CreateIndirect(const RcDialogTemplate& dialogTemplate, CWnd* pParentWnd) {
    m_pParentWnd = pParentWnd;
    return CreateDlgIndirect(dialogTemplate, pParentWnd ? pParentWnd : AfxGetMainWnd());
}

BOOL CDialog::CreateDlgIndirect(const RcDialogTemplate& t, CWnd* pParentWnd) {
    if (m_hWnd) return FALSE;
    int pointSize = t.bHasFont ? t.pointSize : 8;
    // Must be set before the first MapDialogRect, which scales by these units for the frame and
    // for each control.
    m_baseUnits = AfxDialogBaseUnits(pointSize);
    m_pDlgFont.reset();
    if (t.bHasFont) {
        LOGFONT lf{};
        // Points are 1/72 inch, hence the divisor. A negative height asks for the character
        // height, not the cell height.
        lf.lfHeight = -MulDiv_Dialog(pointSize, KV_SCREEN_DPI, 72);
        lf.lfWeight = t.weight ? t.weight : FW_NORMAL;
        lf.lfItalic = t.italic;
        lf.lfCharSet = t.charset;
        // lf was zeroed, so the last element stays as terminator when a long name is cut.
        std::strncpy(lf.lfFaceName, t.typeface.GetString(), LF_FACESIZE - 1);
        m_pDlgFont = std::make_unique<CFont>();
        m_pDlgFont->CreateFontIndirect(&lf);
    }
    DWORD style = t.style;
    DWORD exStyle = t.exStyle;
    if (style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
    bool bChild = (style & WS_CHILD) != 0;
    // The template gives the client area in dialog units; the frame, caption and menu are added
    // from the insets. At 6 by 13 base units, 200 by 100 becomes 300 by 163 pixels before that
    // addition.
    CRect rc(t.x, t.y, t.x + t.cx, t.y + t.cy);
    MapDialogRect(&rc);
    CRect in = kv_ui::NonClientInsets(style, exStyle, t.nMenuID != 0 || !t.menuName.IsEmpty());
    CPoint pos = rc.TopLeft();
    if (!bChild && !(style & DS_ABSALIGN) && pParentWnd && pParentWnd->GetSafeHwnd()) pParentWnd->ClientToScreen(&pos);
    HWND hParent = pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr;
    // WS_VISIBLE is held back until the end, so that the controls, the initial values and the
    // final position are in place before the window shows.
    if (!CreateEx(exStyle, t.className.IsEmpty() ? WC_DIALOG : t.className.GetString(), t.caption,
                  style & ~static_cast<DWORD>(WS_VISIBLE), pos.x, pos.y, rc.Width() + in.left + in.right,
                  rc.Height() + in.top + in.bottom, hParent, nullptr))
        return FALSE;
    // Kept in a local because a message handler may destroy the window, and the tests below need
    // the original handle even then.
    HWND hDlg = m_hWnd;
    if (m_pDlgFont) SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_pDlgFont->GetSafeHandle()), FALSE);
    HFONT hFont = m_pDlgFont ? static_cast<HFONT>(m_pDlgFont->GetSafeHandle()) : nullptr;
    for (const RcDialogItem& item : t.items) {
        CRect r(item.x, item.y, item.x + item.cx, item.y + item.cy);
        MapDialogRect(&r);
        CREATESTRUCT cs{};
        cs.hwndParent = hDlg;
        cs.hMenu = reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.nID));
        cs.x = r.left;
        cs.y = r.top;
        cs.cx = r.Width();
        cs.cy = r.Height();
        cs.style = static_cast<LONG>(item.style | WS_CHILD);
        cs.lpszName = item.text;
        cs.lpszClass = item.className;
        cs.dwExStyle = item.exStyle;
        HWND hCtl = kv_ui::CreateWindowCore(nullptr, cs);
        if (!IsWindow(hDlg)) return FALSE;
        // A control that could not be created is left out and the dialog is still built.
        if (!hCtl) continue;
        if (hFont) ::SendMessage(hCtl, WM_SETFONT, reinterpret_cast<WPARAM>(hFont), FALSE);
        if (item.nTextID && item.className.CompareNoCase(WC_STATIC) == 0) {
            if (HICON hIcon = LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(item.nTextID)))
                ::SendMessage(hCtl, 0x0170 /* STM_SETICON */, reinterpret_cast<WPARAM>(hIcon), 0);
        }
    }
    if (style & DS_CENTER) CenterWindow();
    CRect before;
    GetWindowRect(&before);
    CWnd* pFirst = GetNextDlgTabItem(nullptr);
    // Reaches OnInitDialog through HandleInitDialog. A non-zero result asks for the default focus
    // on the first tab control; an override that has set the focus itself returns FALSE to keep
    // it.
    LRESULT r = SendMessage(WM_INITDIALOG, reinterpret_cast<WPARAM>(pFirst ? pFirst->m_hWnd : nullptr), 0);
    if (!IsWindow(hDlg)) return FALSE;
    if (r && pFirst && IsWindow(pFirst->m_hWnd)) {
        pFirst->SetFocus();
        if (pFirst->GetClassName().CompareNoCase(WC_EDIT) == 0) pFirst->SendMessage(EM_SETSEL, 0, -1);
    }
    if (!IsWindow(hDlg)) return FALSE;
    // A popup dialog that its initialisation did not move is centred on its owner, so that it
    // opens where the user is looking (one that only changed its size, cutting or growing itself
    // to its content, too).
    CRect after;
    GetWindowRect(&after);
    if (!bChild && !(GetStyle() & WS_VISIBLE) && !(style & DS_ABSALIGN) && after.TopLeft() == before.TopLeft()) {
        CenterWindow();
        // A modeless window that would stand exactly where another shown window of the program
        // stands moves down and to the right by a caption's height, so that tables opened one
        // after another do not hide each other.
        if (!(m_nFlags & WF_CONTINUEMODAL)) {
            const std::vector<RECT> others = kv_ui::ShownTopLevelRects(m_hWnd);
            const int nStep = GetSystemMetrics(SM_CYCAPTION) > 0 ? GetSystemMetrics(SM_CYCAPTION) + 4 : 24;
            CRect placed;
            GetWindowRect(&placed);
            auto taken = [&](const CRect& r) {
                return std::any_of(others.begin(), others.end(),
                                   [&](const RECT& o) { return o.left == r.left && o.top == r.top; });
            };
            bool bMoved = false;
            // Only the top left corner is compared. With a step of 24 and windows at (100,100) and
            // (124,124), a window due at (100,100) ends at (148,148). After 16 steps it stays
            // where it is, even if that place is taken.
            for (int i = 0; i < 16 && taken(placed); i++, bMoved = true) placed.OffsetRect(nStep, nStep);
            if (bMoved) SetWindowPos(nullptr, placed.left, placed.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    if (style & WS_VISIBLE) ShowWindow(SW_SHOWNORMAL);
    return TRUE;
}

// WF_CONTINUEMODAL is tested as well, so that a dialog ended during its creation, before the loop
// runs, still counts as modal. A modeless dialog is only hidden here; its window lives on until it
// is destroyed.
void CDialog::EndDialog(int nResult) {
    if (m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL))
        EndModalLoop(nResult);
    else if (m_hWnd)
        ShowWindow(SW_HIDE);
    m_nModalResult = nResult;
}

// A base unit is 4 dialog units wide and 8 high. Each edge is scaled by itself, so neighbouring
// controls share the same rounded edge, but equal widths can differ by a pixel: at 6 pixels, 0 to
// 1 becomes 0 to 2 and 1 to 2 becomes 2 to 3.
void CDialog::MapDialogRect(LPRECT lpRect) const {
    lpRect->left = MulDiv_Dialog(lpRect->left, m_baseUnits.cx, 4);
    lpRect->right = MulDiv_Dialog(lpRect->right, m_baseUnits.cx, 4);
    lpRect->top = MulDiv_Dialog(lpRect->top, m_baseUnits.cy, 8);
    lpRect->bottom = MulDiv_Dialog(lpRect->bottom, m_baseUnits.cy, 8);
}

void CDialog::NextDlgCtrl() const {
    if (CWnd* w = GetNextDlgTabItem(CWnd::GetFocus(), FALSE)) w->SetFocus();
}

void CDialog::PrevDlgCtrl() const {
    if (CWnd* w = GetNextDlgTabItem(CWnd::GetFocus(), TRUE)) w->SetFocus();
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
    if (!pWndCtrl) return;
    pWndCtrl->SetFocus();
    if (pWndCtrl->GetClassName().CompareNoCase(WC_EDIT) == 0) pWndCtrl->SendMessage(EM_SETSEL, 0, -1);
}

void CDialog::SetDefID(UINT nID) { SendMessage(DM_SETDEFID, nID, 0); }

DWORD CDialog::GetDefID() const {
    return m_hWnd ? static_cast<DWORD>(::SendMessage(m_hWnd, DM_GETDEFID, 0, 0)) : 0;
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    // Failed validation has already prompted the user, so the dialog just stays open.
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) { return OnInitDialog(); }

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE: {
        // The close box is Cancel: refused (with a beep) when Cancel is disabled.
        CWnd* pCancel = GetDlgItem(IDCANCEL);
        if (pCancel && !pCancel->IsWindowEnabled()) {
            ::MessageBeep(0);
            return 0;
        }
        // Sent as a command and not ended directly, so that an OnCancel handler mapped by a
        // derived class also sees the close box.
        SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                    reinterpret_cast<LPARAM>(pCancel ? pCancel->m_hWnd : nullptr));
        return 0;
    }
    case DM_GETDEFID:
        for (CWnd* w = GetWindow(GW_CHILD); w; w = w->GetWindow(GW_HWNDNEXT))
            if (IsButton(w) && (w->GetStyle() & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
                return MAKELRESULT(static_cast<WORD>(w->GetDlgCtrlID()), DC_HASDEFID);
        return 0;
    // Only push buttons are restyled, since BM_SETSTYLE would turn a check box or radio button
    // into a push button. Those that do not match wParam lose the default style.
    case DM_SETDEFID:
        for (CWnd* w = GetWindow(GW_CHILD); w; w = w->GetWindow(GW_HWNDNEXT))
            if (IsPushButton(w))
                w->SendMessage(BM_SETSTYLE,
                               static_cast<UINT>(w->GetDlgCtrlID()) == wParam ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
        return TRUE;
    case WM_INITDIALOG: return TRUE;
    default: return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
    // Child dialogs (property pages) leave the dialog keys to their top-level window.
    if (GetStyle() & WS_CHILD) return FALSE;
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) return IsDialogMessage(pMsg);
    return FALSE;
}

BOOL CDialog::IsDialogMessage(MSG* pMsg) {
    if (pMsg->message != WM_KEYDOWN) return FALSE;
    CWnd* target = CWnd::FromHandle(pMsg->hwnd);
    if (!target || (target != this && !IsChild(target))) return FALSE;
    UINT code = target == this ? 0 : static_cast<UINT>(target->SendMessage(WM_GETDLGCODE, pMsg->wParam, 0));
    switch (pMsg->wParam) {
    case VK_RETURN: {
        // An edit control that wants every key gets Enter only if it also has ES_WANTRETURN;
        // otherwise Enter presses a button as elsewhere in the dialog.
        if ((code & DLGC_WANTALLKEYS) && (target->GetStyle() & ES_WANTRETURN)) return FALSE;
        UINT id = 0;
        CWnd* pButton = nullptr;
        if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
            pButton = target;
            id = static_cast<UINT>(target->GetDlgCtrlID());
        } else {
            // A focused push button has been handled above, so Enter presses that one and not the
            // default. Here the default button is used, or IDOK if there is none; the command is
            // sent even when no such control exists.
            DWORD def = GetDefID();
            id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
            pButton = GetDlgItem(static_cast<int>(id));
        }
        if (pButton && (!pButton->IsWindowEnabled() || !pButton->IsWindowVisible())) {
            ::MessageBeep(0);
            return TRUE;
        }
        SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                    reinterpret_cast<LPARAM>(pButton ? pButton->m_hWnd : nullptr));
        return TRUE;
    }
    case VK_ESCAPE: {
        CWnd* pCancel = GetDlgItem(IDCANCEL);
        // Unlike Enter, Escape still works when its button is hidden; only a disabled one refuses
        // it.
        if (pCancel && !pCancel->IsWindowEnabled()) {
            ::MessageBeep(0);
            return TRUE;
        }
        SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                    reinterpret_cast<LPARAM>(pCancel ? pCancel->m_hWnd : nullptr));
        return TRUE;
    }
    case VK_TAB: {
        if (code & DLGC_WANTTAB) return FALSE;
        // With the focus on the dialog itself the search has no starting control. A negative key
        // state means that Shift is down, which reverses the direction.
        CWnd* next = GetNextDlgTabItem(target == this ? nullptr : target, GetKeyState(VK_SHIFT) < 0);
        if (next) GotoDlgCtrl(next);
        return TRUE;
    }
    default: return FALSE;
    }
}

// Grows a text label to the height its wrapped text needs and makes room below. If a label from 10
// to 23 needs 39 pixels, nDelta is 26: a control at 30 moves to 56, one beside the label stays,
// and the parent grows by 26. Text that already fits changes nothing, so a label is never shrunk.
void AfxFitStaticText(CWnd* pStatic) {
    CWnd* pParent = pStatic ? pStatic->GetParent() : nullptr;
    if (!pParent || !pStatic->GetSafeHwnd()) return;
    const DWORD dwType = pStatic->GetStyle() & SS_TYPEMASK;
    if (dwType != SS_LEFT && dwType != SS_CENTER && dwType != SS_RIGHT) return;
    CString strText;
    pStatic->GetWindowText(strText);
    CRect rcStatic;
    pStatic->GetWindowRect(&rcStatic);
    pParent->ScreenToClient(&rcStatic);
    int nHeight = 0;
    {
        CClientDC dc(pStatic);
        CFont* pOld = pStatic->GetFont() ? dc.SelectObject(pStatic->GetFont()) : nullptr;
        CRect rcCalc(0, 0, std::max(1, static_cast<int>(rcStatic.Width())), 0);
        // The measurement must treat "&" as the label draws it, or the wrapping could differ.
        const UINT nPrefix = (pStatic->GetStyle() & SS_NOPREFIX) ? DT_NOPREFIX : 0;
        nHeight = strText.IsEmpty() ? 0 : dc.DrawText(strText, &rcCalc, DT_CALCRECT | DT_WORDBREAK | DT_EXTERNALLEADING | nPrefix);
        if (pOld) dc.SelectObject(pOld);
    }
    const int nDelta = nHeight - rcStatic.Height();
    if (nDelta <= 0) return;
    for (CWnd* pChild = pParent->GetWindow(GW_CHILD); pChild; pChild = pChild->GetWindow(GW_HWNDNEXT)) {
        if (pChild == pStatic) continue;
        CRect rc;
        pChild->GetWindowRect(&rc);
        pParent->ScreenToClient(&rc);
        // rcStatic still holds the old bottom edge here, so the label may be resized only after
        // its siblings were compared with it.
        if (rc.top >= rcStatic.bottom)
            pChild->SetWindowPos(nullptr, rc.left, rc.top + nDelta, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    pStatic->SetWindowPos(nullptr, 0, 0, rcStatic.Width(), rcStatic.Height() + nDelta, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CRect rcParent;
    pParent->GetWindowRect(&rcParent);
    pParent->SetWindowPos(nullptr, 0, 0, rcParent.Width(), rcParent.Height() + nDelta, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
