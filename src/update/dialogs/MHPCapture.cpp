/*
 * Aims the open capture tool at a window; SetTimer with the running timer's ID replaces that
 * timer, so the second starts over.
 */
#include "update/dialogs/MHPCapture.h"

#include "app/DlgWndCapture.h"

void MhpRestartCaptureTimer(CWnd* pWnd) {
    CDlgWndCapture* pCapture = CDlgWndCapture::GetInstance();
    if (!pCapture || !pCapture->GetSafeHwnd() || !pCapture->IsDelayed())
        return;
    pCapture->SetTargetWindow(pWnd);
    pCapture->SetTimer(CDlgWndCapture::kFollowTimer, 1000, nullptr);
}
