/*
 * Draws a push button from a stored picture, text, colour mark and layout, and owns the picture
 * handles. The setters record their values and ask for a redraw through Repaint; DrawItem reads
 * them when the button has to be drawn. The button holds either an icon or a pair of bitmaps,
 * because SetIcon and TakeBitmaps both call Release before they store anything. New pictures are
 * loaded before the old ones go, so a failed load leaves the button as it was. DrawItem also keeps
 * the last item state, by which it notices a change of focus.
 */
#include "app/SXButton.h"

#include <algorithm>
#include <vector>

#include "platform/ui/Gdi.h"
#include "platform/ui/UiHost.h"

CSXButton::~CSXButton() { Release(); }

// Nulling the members after the handles are freed lets a later call, at the latest the
// destructor's, run without freeing anything twice. m_imageSize keeps its old value, which
// DrawItem reads only while a picture is held.
void CSXButton::Release() {
    if (m_hIcon) DestroyIcon(m_hIcon);
    if (m_hBitmap) DeleteObject(m_hBitmap);
    if (m_hDisabled) DeleteObject(m_hDisabled);
    m_hIcon = nullptr;
    m_hBitmap = m_hDisabled = nullptr;
}

void CSXButton::Repaint() {
    // The setters may run before the window exists; their values then wait in the members for the
    // first draw.
    if (m_hWnd) Invalidate();
}

BOOL CSXButton::SetIcon(UINT nIconID, int cx, int cy) {
    auto hIcon = static_cast<HICON>(LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(nIconID), IMAGE_ICON, cx, cy, 0));
    if (!hIcon) return FALSE;
    Release();
    m_hIcon = hIcon;
    m_imageSize = CSize(cx, cy);
    // Without the owner-draw style the system does not ask for DrawItem, so the control itself
    // must be given the icon. Before the window exists this step is skipped and only the handle
    // and size are stored.
    if (m_hWnd && (GetButtonStyle() & BS_TYPEMASK) != BS_OWNERDRAW) {
        // A plain push button shows the icon in place of its text.
        ModifyStyle(BS_BITMAP, BS_ICON);
        CButton::SetIcon(hIcon);
        SetWindowText("");
    }
    Repaint();
    return TRUE;
}

BOOL CSXButton::SetBitmap(UINT nID, int cx, int cy) {
    auto hNormal = static_cast<HBITMAP>(LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(nID), IMAGE_BITMAP, cx, cy, 0));
    // The disabled picture needs a handle of its own: Release deletes both members, so one shared
    // handle would be deleted twice.
    auto hDisabled = static_cast<HBITMAP>(LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(nID), IMAGE_BITMAP, cx, cy, 0));
    return TakeBitmaps(hNormal, hDisabled, cx, cy);
}

// Owns both handles from the moment of the call, whether it succeeds or not, so callers must not
// touch them afterwards. On failure the present picture stays, which lets SetMaskedBitmap try
// SetBitmap next.
BOOL CSXButton::TakeBitmaps(HBITMAP hNormal, HBITMAP hDisabled, int cx, int cy) {
    if (!hNormal || !hDisabled) {
        if (hNormal) DeleteObject(hNormal);
        if (hDisabled) DeleteObject(hDisabled);
        return FALSE;
    }
    Release();
    m_hBitmap = hNormal;
    m_hDisabled = hDisabled;
    m_imageSize = CSize(cx, cy);
    Repaint();
    return TRUE;
}

namespace {

// COLORREF keeps red in its low byte, while the decoded pixels are compared with blue there, so
// the two ends are swapped: RGB(255, 128, 0) is 0x000080FF as a COLORREF and gives 0x00FF8000.
DWORD PixelOf(COLORREF clr) {
    return (static_cast<DWORD>(GetRValue(clr)) << 16) | (static_cast<DWORD>(GetGValue(clr)) << 8) | GetBValue(clr);
}

// The picture of bitmap resource nID scaled to cx by cy (0: its own size), the pixels of clrFrom
// shown as clrTo; null when the picture cannot be read.
HBITMAP MappedBitmap(UINT nID, int cx, int cy, COLORREF clrFrom, COLORREF clrTo) {
    // This handle serves only to find the picture's path. The pixels come from the host's decoder,
    // so it can be deleted as soon as the info is read.
    HANDLE hLoaded = LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(nID), IMAGE_BITMAP, 0, 0, 0);
    if (!hLoaded) return nullptr;
    kv_ui::ImageInfo info;
    const bool bInfo = kv_ui::GetImageInfo(hLoaded, info);
    DeleteObject(hLoaded);
    std::vector<DWORD> pixels;
    int w = 0, h = 0;
    // The pixel count must equal w * h, because the loop below indexes by row times width and
    // would otherwise read past the end.
    if (!bInfo || info.path.IsEmpty() || !AfxGetUiHost()->DecodePicture(info.path, pixels, w, h) || w <= 0 || h <= 0 ||
        pixels.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h))
        return nullptr;
    if (cx <= 0) cx = w;
    if (cy <= 0) cy = h;
    const DWORD from = PixelOf(clrFrom), to = PixelOf(clrTo);
    std::vector<DWORD> scaled(static_cast<std::size_t>(cx) * static_cast<std::size_t>(cy));
    for (int y = 0; y < cy; y++)
        for (int x = 0; x < cx; x++) {
            // Nearest-pixel scaling: with a source 32 wide and cx 16, x = 5 reads column 5 * 32 /
            // 16 = 10. Nothing is blended, so mask pixels keep their exact value and the equality
            // test below still finds them; a shade one step off stays unmapped.
            const DWORD p = pixels[static_cast<std::size_t>(y * h / cy) * w + static_cast<std::size_t>(x * w / cx)];
            scaled[static_cast<std::size_t>(y) * cx + x] = p == from ? to : p;
        }
    return kv_ui::CreatePixelBitmap(scaled, cx, cy);
}

}  // namespace

BOOL CSXButton::SetMaskedBitmap(UINT nID, int cx, int cy, COLORREF clrMask) {
    // The face colour is written into the pixels here, so a later change of the system colours
    // shows only after another call.
    HBITMAP hNormal = MappedBitmap(nID, cx, cy, clrMask, GetSysColor(COLOR_BTNFACE));
    HBITMAP hDisabled = MappedBitmap(nID, cx, cy, clrMask, RGB(255, 255, 255));
    // A host that reads no pictures gets the copies as the resource has them.
    return TakeBitmaps(hNormal, hDisabled, cx, cy) || SetBitmap(nID, cx, cy);
}

void CSXButton::SetColorTab(COLORREF clr) {
    m_bColorTab = TRUE;
    m_clrTab = clr;
    Repaint();
}

BOOL CSXButton::SetDefault(BOOL bDefault) {
    const BOOL bOld = m_bDefault;
    CWnd* pTo = GetOwner() ? GetOwner() : GetParent();
    // SendMessage returns only after the handler has run, and the flag is stored after that.
    // During the message IsDefault still gives the old value, and whatever the handler sets on
    // this button is overwritten below.
    if (pTo && m_hWnd) pTo->SendMessage(WM_SXBUTTON_DEFAULT, static_cast<WPARAM>(GetDlgCtrlID()), 0);
    m_bDefault = bDefault;
    Repaint();
    return bOld;
}

// Setting either offset turns automatic layout on again, so positions given earlier through
// SetImagePos or SetTextPos are kept but no longer used.
int CSXButton::SetImageOffset(int n) {
    const int nOld = m_nImageOffset;
    m_bAutoLayout = TRUE;
    m_nImageOffset = n;
    Repaint();
    return nOld;
}

int CSXButton::SetTextOffset(int n) {
    const int nOld = m_nTextOffset;
    m_bAutoLayout = TRUE;
    m_nTextOffset = n;
    Repaint();
    return nOld;
}

// One flag covers picture and text. Fixing the picture's place also makes DrawItem take the text
// from m_ptText, which is (-1, -1) until SetTextPos is called, so set both.
CPoint CSXButton::SetImagePos(CPoint p) {
    const CPoint old = m_ptImage;
    m_bAutoLayout = FALSE;
    m_ptImage = p;
    Repaint();
    return old;
}

CPoint CSXButton::SetTextPos(CPoint p) {
    const CPoint old = m_ptText;
    m_bAutoLayout = FALSE;
    m_ptText = p;
    Repaint();
    return old;
}

CRect CSXButton::FocusRect(const CRect& rcItem) {
    // A quarter of the shorter side limits the inset on small buttons: 75 by 23 gives min(3, 5) =
    // 3, 20 by 8 gives min(3, 2) = 2.
    const int d = std::min(3, std::min(rcItem.Width(), rcItem.Height()) / 4);
    CRect r = rcItem;
    r.DeflateRect(d, d);
    return r;
}

void CSXButton::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    if (!pDC) return;
    CRect rc = lpDIS->rcItem;
    const bool pressed = (lpDIS->itemState & ODS_SELECTED) != 0;
    const bool disabled = (lpDIS->itemState & ODS_DISABLED) != 0;
    const bool focus = (lpDIS->itemState & ODS_FOCUS) != 0;
    const bool focusOnly = lpDIS->itemAction == ODA_FOCUS;
    // A default button's face (and its focus rectangle) lie inside its black frame, also in a
    // request that only redraws the focus, so that the inverting rectangle meets the one it
    // takes away.
    if (m_bDefault) rc.DeflateRect(1, 1);
    if (!focusOnly) {
        if (m_bDefault) {
            CBrush black(RGB(0, 0, 0));
            CRect frame = lpDIS->rcItem;
            pDC->FrameRect(&frame, &black);
        }
        CRect face = rc;
        pDC->DrawFrameControl(&face, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
        const int shift = pressed ? 1 : 0;
        if (m_bColorTab) {
            CPen pen(PS_SOLID, 1, m_clrTab);
            CPen* pOld = pDC->SelectObject(&pen);
            // LineTo leaves out its end point, so row i has 7 - i pixels: 7 in the first row, 1 in
            // the seventh, none in the last. Together they make a triangle in the top left corner.
            for (int i = 0; i < 8; ++i) {
                pDC->MoveTo(rc.left + 1 + shift, rc.top + 1 + i + shift);
                pDC->LineTo(rc.left + 1 + shift + 7 - i, rc.top + 1 + i + shift);
            }
            // The pen must be out of the device context before its destructor deletes it at the
            // end of this block.
            pDC->SelectObject(pOld);
        }
        CString text;
        GetWindowText(text);
        CRect client;
        GetClientRect(&client);
        const bool hasImage = m_hIcon || m_hBitmap;
        CPoint ptImage;
        if (hasImage) {
            if (!m_bAutoLayout) {
                ptImage = m_ptImage;
            } else if (!text.IsEmpty()) {
                ptImage = CPoint(rc.left + m_nImageOffset, (client.Height() - m_imageSize.cy) / 2);
            } else {
                ptImage = CPoint((client.Width() - m_imageSize.cx) / 2, (client.Height() - m_imageSize.cy) / 2);
            }
            ptImage.Offset(shift, shift);
            if (m_hIcon)
                pDC->DrawState(ptImage, m_imageSize, m_hIcon, DST_ICON | (disabled ? DSS_DISABLED : DSS_NORMAL));
            else
                pDC->DrawState(ptImage, m_imageSize, disabled ? m_hDisabled : m_hBitmap,
                               DST_BITMAP | (disabled ? DSS_DISABLED : DSS_NORMAL));
        }
        if (!text.IsEmpty()) {
            const CSize extent = pDC->GetTextExtent(text);
            CPoint ptText;
            if (!m_bAutoLayout) {
                ptText = m_ptText;
            } else if (hasImage) {
                // The text is centred in the room right of the picture. With offsets 4 and 8, a
                // picture 32 wide, a client width of 100 and a text 30 wide, used is 44 and x is
                // 44 + 26 / 2 = 57. A text too wide for the room starts at used instead of sliding
                // under the picture.
                const int used = m_nImageOffset + m_imageSize.cx + m_nTextOffset;
                ptText.x = used + std::max(0, client.Width() - used - static_cast<int>(extent.cx)) / 2;
                ptText.y = (client.Height() - extent.cy) / 2 - 1;
            } else {
                ptText = CPoint((client.Width() - extent.cx) / 2, (client.Height() - extent.cy) / 2 - 1);
            }
            ptText.Offset(shift, shift);
            pDC->SetBkMode(TRANSPARENT);
            pDC->DrawState(ptText, extent, text.GetString(), DST_PREFIXTEXT | (disabled ? DSS_DISABLED : DSS_NORMAL), TRUE, 0,
                           static_cast<HBRUSH>(nullptr));
        }
    }
    const bool focusChanged = ((m_nLastState ^ lpDIS->itemState) & ODS_FOCUS) != 0;
    // In a focus-only request the face is not repainted, so the same inverting call draws the
    // rectangle when the focus comes and removes it when the focus goes. It has to run once per
    // change, which the comparison with the last state ensures.
    if (!disabled && (focusChanged || (lpDIS->itemAction == ODA_DRAWENTIRE && focus))) {
        CRect r = FocusRect(rc);
        pDC->DrawFocusRect(&r);
    }
    m_nLastAction = lpDIS->itemAction;
    m_nLastState = lpDIS->itemState;
}
