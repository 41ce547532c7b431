/*
 * Cuts or extends a dialog at a marker control, then brings the enabled state of its children in
 * line with the new height. The work runs in screen coordinates: read the marker and the window,
 * resize, compare the top of each child with the old and the new bottom edge, and finally repair
 * the focus.
 */
#include "measure/dialogs/ExpandDialogSection.h"

#include "platform/ui/Wnd.h"

namespace ExpandDialogSection_cpp {

constexpr UINT IDS_SECTION_CLOSED = 7545;
constexpr UINT IDS_SECTION_OPEN = 7546;

}  // namespace ExpandDialogSection_cpp

void ExpandDialogSection(CWnd* pDlg, int nCollapseMarker, int nExpandMarker, int nToggleButton, BOOL bExpand) {
    using namespace ExpandDialogSection_cpp;
    if (!pDlg || !pDlg->GetSafeHwnd()) return;
    CWnd* pMarker = pDlg->GetDlgItem(bExpand ? nExpandMarker : nCollapseMarker);
    if (!pMarker) return;
    if (nToggleButton) {
        CString strText;
        if (strText.LoadString(bExpand ? IDS_SECTION_OPEN : IDS_SECTION_CLOSED)) pDlg->SetDlgItemText(nToggleButton, strText);
    }
    CRect marker, window;
    pMarker->GetWindowRect(&marker);
    pDlg->GetWindowRect(&window);
    const int nBottom = marker.top, nOldBottom = window.bottom;
    pDlg->SetWindowPos(nullptr, 0, 0, window.Width(), nBottom - window.top, SWP_NOMOVE | SWP_NOZORDER);
    for (CWnd* pChild = pDlg->GetWindow(GW_CHILD); pChild; pChild = pChild->GetWindow(GW_HWNDNEXT)) {
        CRect rc;
        pChild->GetWindowRect(&rc);
        const bool bShown = rc.top <= nBottom, bWasShown = rc.top <= nOldBottom;
        // When the bottom edge goes from 300 to 500, a child at 400 is enabled, one at 200 is left
        // alone and one at 600 is disabled.
        if (bShown != bWasShown || !bShown) pChild->EnableWindow(bShown);
    }
    if (!CWnd::GetFocus())
        if (CWnd* pFirst = pDlg->GetNextDlgTabItem(nullptr)) pFirst->SetFocus();
}
