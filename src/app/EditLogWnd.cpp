#include "app/EditLogWnd.h"

BOOL CEditLogWnd::CreatePane(CWnd* pParent, UINT nID) {
    if (!Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL |
                    ES_AUTOHSCROLL,
                CRect(0, 0, 0, 0), pParent, nID))
        return FALSE;
    SetLimitText(0);
    return TRUE;
}

void CEditLogWnd::AppendText(LPCTSTR lpszText) {
    if (!GetSafeHwnd()) return;
    const int nEnd = GetWindowTextLength();
    SetSel(nEnd, nEnd);
    ReplaceSel(lpszText ? lpszText : "");
}

CString CEditLogWnd::GetText() const {
    CString s;
    if (GetSafeHwnd()) GetWindowText(s);
    return s;
}
