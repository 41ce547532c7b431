#include "app/SXButton.h"

#include "platform/ui/Gdi.h"

CSXButton::~CSXButton() {
    if (m_hIcon)
        DestroyIcon(m_hIcon);
}

BOOL CSXButton::SetIcon(UINT nIconID, int cx, int cy) {
    if (!m_hWnd)
        return FALSE;
    auto hIcon = static_cast<HICON>(LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(nIconID), IMAGE_ICON, cx, cy, 0));
    if (!hIcon)
        return FALSE;
    ModifyStyle(BS_BITMAP, BS_ICON);
    CButton::SetIcon(hIcon);
    SetWindowText("");
    if (m_hIcon)
        DestroyIcon(m_hIcon);
    m_hIcon = hIcon;
    return TRUE;
}
