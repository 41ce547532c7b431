#include "app/dialogs/PickerNotify.h"

#include "platform/ui/Wnd.h"

namespace {

constexpr UINT IDS_MODELESS_OK = 1000;
constexpr UINT IDS_MODELESS_CANCEL = 1020;

}  // namespace

void NotifyPickerOwner(CWnd* pOwner, UINT nMessage, int nCode, int nCallerCode) {
    if (pOwner && ::IsWindow(pOwner->GetSafeHwnd()))
        pOwner->SendMessage(nMessage, static_cast<WPARAM>(nCode), static_cast<LPARAM>(nCallerCode));
}

void SetModelessPickerButtons(CWnd* pDlg) {
    CString strText;
    if (strText.LoadString(IDS_MODELESS_OK)) pDlg->SetDlgItemText(IDOK, strText);
    if (strText.LoadString(IDS_MODELESS_CANCEL)) pDlg->SetDlgItemText(IDCANCEL, strText);
}
