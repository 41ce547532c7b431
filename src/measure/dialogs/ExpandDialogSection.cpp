#include "measure/dialogs/ExpandDialogSection.h"

#include "platform/ui/Wnd.h"

namespace {

constexpr UINT IDS_SECTION_CLOSED = 7545;
constexpr UINT IDS_SECTION_OPEN = 7546;

}  // namespace

void ExpandDialogSection(CWnd* pDlg, int nCollapsedMarker, int nExpandedMarker, int nToggleButton, BOOL bExpanded,
                         BOOL bRedraw) {
    if (!pDlg || !pDlg->GetSafeHwnd()) return;
    CWnd* pMarker = pDlg->GetDlgItem(bExpanded ? nExpandedMarker : nCollapsedMarker);
    if (!pMarker) return;
    CRect marker;
    pMarker->GetWindowRect(&marker);
    pDlg->ScreenToClient(&marker);
    CRect window, client;
    pDlg->GetWindowRect(&window);
    pDlg->GetClientRect(&client);
    const int cx = window.Width() - client.Width() + marker.right;
    const int cy = window.Height() - client.Height() + marker.bottom;
    pDlg->SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | (bRedraw ? 0 : SWP_NOREDRAW));

    CString strText;
    if (strText.LoadString(bExpanded ? IDS_SECTION_OPEN : IDS_SECTION_CLOSED)) pDlg->SetDlgItemText(nToggleButton, strText);

    const CRect inside(0, 0, marker.right, marker.bottom);
    for (CWnd* pChild = pDlg->GetWindow(GW_CHILD); pChild; pChild = pChild->GetWindow(GW_HWNDNEXT)) {
        CRect rc;
        pChild->GetWindowRect(&rc);
        pDlg->ScreenToClient(&rc);
        pChild->EnableWindow(rc.left < inside.right && rc.top < inside.bottom);
    }
    if (bRedraw) pDlg->Invalidate();
}
