/*
 * Resizes a dialog to one of two marker controls, then enables or disables its direct children by
 * the new edge. Nothing changes when either marker is absent.
 */
#include "measure/dialogs/DialogSection.h"

#include "platform/ui/Dialog.h"

namespace {
constexpr UINT IDS_SHOW_DETAILS = 7545;
constexpr UINT IDS_HIDE_DETAILS = 7546;
}  // namespace

void ExpandDialogSection(CDialog* pDialog, int nMarker1, int nMarker2, int nToggleButton, BOOL bExpanded,
                         BOOL bVertical) {
    CWnd* pMarker1 = pDialog ? pDialog->GetDlgItem(nMarker1) : nullptr;
    CWnd* pMarker2 = pDialog ? pDialog->GetDlgItem(nMarker2) : nullptr;
    if (!pMarker1 || !pMarker2) return;
    CRect rcWindow, rcMarker;
    pDialog->GetWindowRect(&rcWindow);
    (bExpanded ? pMarker2 : pMarker1)->GetWindowRect(&rcMarker);
    // Both rectangles are in screen coordinates, so the marker's edge can be copied: a top at 100
    // and a marker bottom at 400 give a height of 300.
    if (bVertical)
        rcWindow.bottom = rcMarker.bottom;
    else
        rcWindow.right = rcMarker.right;
    pDialog->SetWindowPos(nullptr, 0, 0, rcWindow.Width(), rcWindow.Height(), SWP_NOMOVE | SWP_NOZORDER);
    CString strText;
    strText.LoadString(bExpanded ? IDS_HIDE_DETAILS : IDS_SHOW_DETAILS);
    pDialog->SetDlgItemText(nToggleButton, strText);
    for (CWnd* pChild = pDialog->GetWindow(GW_CHILD); pChild; pChild = pChild->GetWindow(GW_HWNDNEXT)) {
        CRect rc;
        pChild->GetWindowRect(&rc);
        // Needs the edge moved above. A child that starts before the edge counts as inside, even
        // if it extends past it.
        const BOOL bInside = bVertical ? rc.top < rcWindow.bottom : rc.left < rcWindow.right;
        pChild->EnableWindow(bInside);
    }
}
