// Image lists: numbered images of one size, added from bitmap strips (cut into images of the
// list's width), icons or picture resources. Headless, an image is its picture file and its
// place in the strip; hosts draw them (ImageOf).
#pragma once

#include "platform/base/Object.h"
#include "platform/base/String.h"
#include "platform/ui/UiTypes.h"

class CBitmap;
class CWnd;

#define ILC_MASK 0x0001
#define ILC_COLOR 0x0000
#define ILC_COLORDDB 0x00FE
#define ILC_COLOR4 0x0004
#define ILC_COLOR8 0x0008
#define ILC_COLOR16 0x0010
#define ILC_COLOR24 0x0018
#define ILC_COLOR32 0x0020

class CImageList : public CObject {
    DECLARE_DYNCREATE(CImageList)
public:
    HIMAGELIST m_hImageList = nullptr;

    CImageList() = default;
    ~CImageList() override;

    static CImageList* FromHandle(HIMAGELIST hImageList);
    operator HIMAGELIST() const { return m_hImageList; }
    HIMAGELIST GetSafeHandle() const { return m_hImageList; }
    BOOL Attach(HIMAGELIST hImageList);
    HIMAGELIST Detach();
    BOOL DeleteImageList();

    BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);
    // From the BITMAP resource nBitmapID cut into images cx wide.
    BOOL Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask);

    int GetImageCount() const;
    BOOL SetImageCount(UINT uNewCount);
    // Index of the first image added, -1 on failure.
    int Add(CBitmap* pbmImage, CBitmap* pbmMask);
    int Add(CBitmap* pbmImage, COLORREF crMask);
    int Add(HICON hIcon);
    BOOL Replace(int nImage, CBitmap* pbmImage, CBitmap* pbmMask);
    int Replace(int nImage, HICON hIcon);
    // -1 removes all images.
    BOOL Remove(int nImage);
    COLORREF SetBkColor(COLORREF cr);
    COLORREF GetBkColor() const;
    BOOL SetOverlayImage(int nImage, int nOverlay);
    BOOL GetImageSize(int& cx, int& cy) const;

    // Drag images: the list's image under the pointer while dragging.
    BOOL BeginDrag(int nImage, CPoint ptHotSpot);
    static BOOL DragEnter(CWnd* pWndLock, CPoint point);
    static BOOL DragMove(CPoint pt);
    static BOOL DragLeave(CWnd* pWndLock);
    static void EndDrag();
    static BOOL DragShowNolock(BOOL bShow);
};

namespace kv_ui {
// What image nImage of a list shows (for hosts): the picture file, and the rectangle of the
// image within that picture.
struct ImageListImage {
    CString path;
    CRect rcSource;
    UINT nSourceType = 0;  // IMAGE_BITMAP or IMAGE_ICON
    COLORREF crMask = CLR_NONE;  // a bitmap's pixels of this colour are transparent
};
bool ImageOf(HIMAGELIST hImageList, int nImage, ImageListImage& out);
// The drag state: image list and image being dragged, position, shown.
struct DragState {
    HIMAGELIST hList = nullptr;
    int nImage = -1;
    CPoint hotSpot;
    CPoint pos;
    HWND hLock = nullptr;
    bool shown = false;
};
DragState GetDragState();
} // namespace kv_ui
