/*
 * Makes the edit control as a child or as a popup window, and adds text at its end.
 */
#include "app/EditLogWnd.h"

BOOL CEditLogWnd::CreatePane(CWnd* pParent, UINT nID) {
    const DWORD dwStyle = WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | ES_AUTOHSCROLL;
    const BOOL bMade = pParent ? Create(WS_CHILD | WS_VISIBLE | dwStyle, CRect(0, 0, 0, 0), pParent, nID)
                               : CreateEx(0, WC_EDIT, nullptr, WS_POPUP | dwStyle, CRect(0, 0, 400, 200), nullptr, nID);
    if (!bMade) return FALSE;
    SetLimitText(0);
    return TRUE;
}

void CEditLogWnd::AppendText(LPCTSTR lpszText) {
    if (!GetSafeHwnd()) return;
    const int nEnd = GetWindowTextLength();
    // An empty selection at the end makes ReplaceSel insert there instead of overwriting text the
    // user has selected.
    SetSel(nEnd, nEnd);
    ReplaceSel(lpszText ? lpszText : "");
}

CString CEditLogWnd::GetText() const {
    CString s;
    if (GetSafeHwnd()) GetWindowText(s);
    return s;
}
