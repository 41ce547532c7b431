/*
 * Shows picture elements in modeless windows and keeps a map from element to open window, so that
 * an element gets no second one. Picture elements reach ShowFor and CloseFor through hooks set
 * during static initialisation. ShowFor enters a new window in the map, creates it and shows it.
 * The window object deletes itself in PostNcDestroy, and its destructor takes out a map entry that
 * still points to it.
 */
#include "app/DlgPicture.h"

#include <cstdlib>
#include <map>

#include "core/DIBitmap.h"
#include "measure/MeasurePictures.h"
#include "platform/ui/DC.h"

namespace DlgPicture_cpp {

// The map is a local static, so it is constructed on first use whatever the order of static
// initialisation.
std::map<const CPictureElement*, CDlgPicture*>& OpenWindows() {
    static std::map<const CPictureElement*, CDlgPicture*> map;
    return map;
}

// Picture elements open and close their windows through this dialog.
const bool g_bPictureWindowsInstalled = [] {
    CPictureElement::Hooks().pOpenFor = &CDlgPicture::ShowFor;
    CPictureElement::Hooks().pCloseFor = &CDlgPicture::CloseFor;
    return true;
}();

}  // namespace DlgPicture_cpp

BEGIN_MESSAGE_MAP(CDlgPicture, CDialog)
    ON_WM_PAINT()
    ON_WM_SIZE()
END_MESSAGE_MAP()

CDlgPicture::CDlgPicture(CPictureElement* pElement, CWnd* pParent) : CDialog(IDD, pParent), m_pElement(pElement) {}

CDlgPicture::~CDlgPicture() {
    auto& map = DlgPicture_cpp::OpenWindows();
    auto it = map.find(m_pElement);
    // After CloseFor the element is null and nothing is found, since OpenFor enters no null key.
    if (it != map.end() && it->second == this) map.erase(it);
}

CDlgPicture* CDlgPicture::FindFor(const CPictureElement* pElement) {
    auto& map = DlgPicture_cpp::OpenWindows();
    auto it = map.find(pElement);
    return it == map.end() ? nullptr : it->second;
}

CDlgPicture* CDlgPicture::OpenFor(CPictureElement* pElement, CWnd* pParent) {
    if (!pElement || FindFor(pElement)) return nullptr;
    auto* pDlg = new CDlgPicture(pElement, pParent);
    DlgPicture_cpp::OpenWindows()[pElement] = pDlg;
    return pDlg;
}

void CDlgPicture::CloseFor(CPictureElement* pElement) {
    CDlgPicture* pDlg = FindFor(pElement);
    if (!pDlg) return;
    DlgPicture_cpp::OpenWindows().erase(pElement);
    // Detached before the window goes, so that a late paint or the destructor no longer uses the
    // element.
    pDlg->m_pElement = nullptr;
    if (pDlg->m_hWnd)
        pDlg->DestroyWindow();
    else
        delete pDlg;
}

BOOL CDlgPicture::ShowFor(CPictureElement* pElement) {
    CDlgPicture* pDlg = OpenFor(pElement, nullptr);
    if (!pDlg) return FALSE;
    if (!pDlg->Create(IDD, nullptr)) {
        delete pDlg;
        return FALSE;
    }
    pDlg->ShowWindow(SW_SHOW);
    return TRUE;
}

BOOL CDlgPicture::OnInitDialog() {
    CDialog::OnInitDialog();
    if (!m_pElement) return TRUE;
    SetWindowText(m_pElement->GetName());
    const CDIBitmap* pBitmap = m_pElement->GetBitmap();
    int cx = 640, cy = 480;
    if (pBitmap && !pBitmap->IsEmpty()) {
        cx = pBitmap->GetWidth();
        // A DIB stored top-down has a negative height.
        cy = std::abs(pBitmap->GetHeight());
    }
    // The client area holds the picture with a margin of 20 pixels.
    CRect rcWindow, rcClient;
    GetWindowRect(&rcWindow);
    GetClientRect(&rcClient);
    const int nFrameX = rcWindow.Width() - rcClient.Width();
    const int nFrameY = rcWindow.Height() - rcClient.Height();
    // With a frame 16 wide and 39 high, a 300 x 200 picture gives a window of 336 x 259.
    SetWindowPos(nullptr, 0, 0, cx + nFrameX + 20, cy + nFrameY + 20, SWP_NOMOVE | SWP_NOZORDER);
    return TRUE;
}

void CDlgPicture::OnPaint() {
    CPaintDC dc(this);
    if (m_pElement) m_pElement->Draw(&dc);
}

void CDlgPicture::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    Invalidate();
}

void CDlgPicture::OnCancel() {
    // The base class would call EndDialog, which only hides a modeless dialog and would leave the
    // object and its map entry.
    DestroyWindow();
}

void CDlgPicture::PostNcDestroy() {
    delete this;
}
