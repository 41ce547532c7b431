/*
 * Keeps image lists in one process-wide table, where a handle leads to a list's size, colours and
 * images; a CImageList holds little more than that handle. Adding a bitmap or icon stores the path
 * of its picture and a rectangle within it, not pixels, and hosts fetch these records with ImageOf
 * to draw them. The table also holds the one drag state of the process, which BeginDrag fills,
 * DragEnter shows, DragMove moves and EndDrag resets. The table is used under its mutex
 * throughout.
 */
#include "platform/ui/ImageList.h"

#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/ui/Gdi.h"
#include "platform/ui/Wnd.h"

IMPLEMENT_DYNCREATE(CImageList, CObject)

namespace {

struct Image {
    kv_ui::ImageListImage img;
};

struct ListData {
    int cx = 16, cy = 16;
    UINT flags = 0;
    int grow = 1;
    COLORREF bk = CLR_NONE;
    std::vector<Image> images;
    std::vector<int> overlays = std::vector<int>(16, -1);
    // The wrapper FromHandle hands out, made on first use and owned by the list, so repeated calls
    // give the same pointer.
    std::unique_ptr<CImageList> handleObject;
};

struct ListTable {
    // Recursive because Add with a mask colour locks it and then calls the plain Add, which locks
    // it again on the same thread.
    std::recursive_mutex m;
    std::unordered_map<HIMAGELIST, std::unique_ptr<ListData>> map;
    // Create adds 4 before using the value, so the first handle is 0x50004 and the next 0x50008.
    // It only counts up, so a deleted list's handle is not given to a later list.
    ULONG_PTR next = 0x50000;
    kv_ui::DragState drag;
};

ListTable& ImageListTable() {
    static ListTable* t = new ListTable;  // outlives static destructors of other units
    return *t;
}

// Call this with the mutex held and use the result only while holding it, since another thread may
// delete the list. Null and stale handles give null.
ListData* Data(HIMAGELIST h) {
    auto it = ImageListTable().map.find(h);
    return it == ImageListTable().map.end() ? nullptr : it->second.get();
}

// The images a bitmap gives a list: its width cut into pieces of the list's width.
std::vector<Image> Slice(const ListData& d, CBitmap* pbm) {
    std::vector<Image> out;
    kv_ui::ImageInfo info;
    if (!pbm || !kv_ui::GetImageInfo(pbm->GetSafeHandle(), info)) return out;
    // Only whole pieces count: a picture 70 wide in a list of 16 gives 4 images and leaves the
    // last 6 columns out. A narrower picture still gives one image, whose rectangle reaches past
    // the picture's edge.
    int n = d.cx > 0 ? std::max(info.cx / d.cx, 1) : 1;
    for (int i = 0; i < n; ++i) {
        Image im;
        im.img.path = info.path;
        im.img.nSourceType = IMAGE_BITMAP;
        im.img.rcSource = CRect(i * d.cx, 0, (i + 1) * d.cx, d.cy);
        out.push_back(im);
    }
    return out;
}

Image FromIcon(HICON hIcon, bool& ok) {
    Image im;
    kv_ui::ImageInfo info;
    // When ok comes back false the caller must drop the image. The rectangle takes the icon's own
    // size, not the list's.
    ok = kv_ui::GetImageInfo(hIcon, info);
    im.img.path = info.path;
    im.img.nSourceType = IMAGE_ICON;
    im.img.rcSource = CRect(0, 0, info.cx, info.cy);
    return im;
}

} // namespace

namespace kv_ui {
// Copies the record under the lock, so a host can go on using it after the list has changed or
// gone. On false, out is left as it was.
bool ImageOf(HIMAGELIST hImageList, int nImage, ImageListImage& out) {
    std::lock_guard<std::recursive_mutex> g(ImageListTable().m);
    ListData* d = Data(hImageList);
    if (!d || nImage < 0 || nImage >= static_cast<int>(d->images.size())) return false;
    out = d->images[static_cast<std::size_t>(nImage)].img;
    return true;
}
DragState GetDragState() {
    std::lock_guard<std::recursive_mutex> g(ImageListTable().m);
    return ImageListTable().drag;
}
} // namespace kv_ui

// A wrapper owns its list: an object attached to a handle for a short use must call Detach before
// it goes, or the list goes with it.
CImageList::~CImageList() { DeleteImageList(); }

CImageList* CImageList::FromHandle(HIMAGELIST hImageList) {
    std::lock_guard<std::recursive_mutex> g(ImageListTable().m);
    ListData* d = Data(hImageList);
    if (!d) return nullptr;
    if (!d->handleObject) {
        d->handleObject = std::make_unique<CImageList>();
        d->handleObject->m_hImageList = hImageList;
    }
    return d->handleObject.get();
}

BOOL CImageList::Attach(HIMAGELIST hImageList) {
    std::lock_guard<std::recursive_mutex> g(ImageListTable().m);
    if (m_hImageList || !Data(hImageList)) return FALSE;
    m_hImageList = hImageList;
    return TRUE;
}

HIMAGELIST CImageList::Detach() {
    HIMAGELIST h = m_hImageList;
    m_hImageList = nullptr;
    return h;
}

BOOL CImageList::DeleteImageList() {
    if (!m_hImageList) return FALSE;
    HIMAGELIST h = Detach();
    // Declared outside the locked block so that the list's data is destroyed after the mutex is
    // released.
    std::unique_ptr<ListData> dead;
    {
        std::lock_guard<std::recursive_mutex> g(ImageListTable().m);
        auto it = ImageListTable().map.find(h);
        if (it == ImageListTable().map.end()) return FALSE;
        dead = std::move(it->second);
        ImageListTable().map.erase(it);
        if (ImageListTable().drag.hList == h) ImageListTable().drag = kv_ui::DragState{};
    }
    // The data owns the wrapper made by FromHandle. If that wrapper is this object it is released,
    // or destroying the data would delete the object whose method is running. Another wrapper is
    // detached, so that its destructor finds no handle and does nothing.
    if (dead->handleObject.get() == this) dead->handleObject.release();
    else if (dead->handleObject) dead->handleObject->Detach();
    return TRUE;
}

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow) {
    if (m_hImageList || cx <= 0 || cy <= 0) return FALSE;
    auto d = std::make_unique<ListData>();
    d->cx = cx;
    d->cy = cy;
    d->flags = nFlags;
    d->grow = nGrow;
    // This reserves room only; the list starts with 0 images.
    d->images.reserve(static_cast<std::size_t>(std::max(nInitial, 0)));
    std::lock_guard<std::recursive_mutex> g(ImageListTable().m);
    ImageListTable().next += 4;
    m_hImageList = reinterpret_cast<HIMAGELIST>(ImageListTable().next);
    ImageListTable().map[m_hImageList] = std::move(d);
    return TRUE;
}

BOOL CImageList::Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask) {
    CBitmap bmp;
    if (!bmp.LoadBitmap(nBitmapID)) return FALSE;
    BITMAP bm{};
    bmp.GetBitmap(&bm);
    if (!Create(cx, bm.bmHeight > 0 ? bm.bmHeight : cx, crMask == CLR_NONE ? ILC_COLOR : ILC_MASK, 0, nGrow))
        return FALSE;
    Add(&bmp, crMask);
    return TRUE;
}

int CImageList::GetImageCount() const {
    std::lock_guard<std::recursive_mutex> g(ImageListTable().m);
    ListData* d = Data(m_hImageList);
    return d ? static_cast<int>(d->images.size()) : 0;
}

BOOL CImageList::SetImageCount(UINT uNewCount) {
    std::lock_guard<std::recursive_mutex> g(ImageListTable().m);
    ListData* d = Data(m_hImageList);
    if (!d) return FALSE;
    // Growing adds blank images without a path, which Replace can fill; shrinking drops images
    // from the end.
    d->images.resize(uNewCount);
    return TRUE;
}

int CImageList::Add(CBitmap* pbmImage, CBitmap*) {
    std::lock_guard<std::recursive_mutex> g(ImageListTable().m);
    ListData* d = Data(m_hImageList);
    if (!d) return -1;
    auto imgs = Slice(*d, pbmImage);
    if (imgs.empty()) return -1;
    // A strip of 4 added to a list of 3 returns 3, and its images take indexes 3 to 6.
    int first = static_cast<int>(d->images.size());
    d->images.insert(d->images.end(), imgs.begin(), imgs.end());
    return first;
}

int CImageList::Add(CBitmap* pbmImage, COLORREF crMask) {
    std::lock_guard<std::recursive_mutex> g(ImageListTable().m);
    const int first = Add(pbmImage, static_cast<CBitmap*>(nullptr));
    ListData* d = Data(m_hImageList);
    if (first < 0 || !d) return first;
    // The new images sit at the end and the mutex has been held since before they were added, so
    // the range from first onwards is just theirs.
    for (std::size_t i = static_cast<std::size_t>(first); i < d->images.size(); ++i) d->images[i].img.crMask = crMask;
    return first;
}

int CImageList::Add(HICON hIcon) {
    std::lock_guard<std::recursive_mutex> g(ImageListTable().m);
    ListData* d = Data(m_hImageList);
    if (!d) return -1;
    bool ok = false;
    Image im = FromIcon(hIcon, ok);
    if (!ok) return -1;
    d->images.push_back(im);
    return static_cast<int>(d->images.size()) - 1;
}

BOOL CImageList::Replace(int nImage, CBitmap* pbmImage, CBitmap*) {
    std::lock_guard<std::recursive_mutex> g(ImageListTable().m);
    ListData* d = Data(m_hImageList);
    if (!d || nImage < 0 || nImage >= static_cast<int>(d->images.size())) return FALSE;
    auto imgs = Slice(*d, pbmImage);
    if (imgs.empty()) return FALSE;
    // Only the first piece of a strip is used, so one call replaces one image.
    d->images[static_cast<std::size_t>(nImage)] = imgs.front();
    return TRUE;
}

int CImageList::Replace(int nImage, HICON hIcon) {
    std::lock_guard<std::recursive_mutex> g(ImageListTable().m);
    ListData* d = Data(m_hImageList);
    if (!d) return -1;
    bool ok = false;
    Image im = FromIcon(hIcon, ok);
    if (!ok) return -1;
    if (nImage == -1) {
        d->images.push_back(im);
        return static_cast<int>(d->images.size()) - 1;
    }
    if (nImage < 0 || nImage >= static_cast<int>(d->images.size())) return -1;
    d->images[static_cast<std::size_t>(nImage)] = im;
    return nImage;
}

BOOL CImageList::Remove(int nImage) {
    std::lock_guard<std::recursive_mutex> g(ImageListTable().m);
    ListData* d = Data(m_hImageList);
    if (!d) return FALSE;
    if (nImage == -1) {
        d->images.clear();
        return TRUE;
    }
    if (nImage < 0 || nImage >= static_cast<int>(d->images.size())) return FALSE;
    // The images after this one move down, so indexes callers keep for them must drop by one.
    d->images.erase(d->images.begin() + nImage);
    return TRUE;
}

COLORREF CImageList::SetBkColor(COLORREF cr) {
    std::lock_guard<std::recursive_mutex> g(ImageListTable().m);
    ListData* d = Data(m_hImageList);
    if (!d) return CLR_NONE;
    COLORREF old = d->bk;
    d->bk = cr;
    return old;
}

COLORREF CImageList::GetBkColor() const {
    std::lock_guard<std::recursive_mutex> g(ImageListTable().m);
    ListData* d = Data(m_hImageList);
    return d ? d->bk : CLR_NONE;
}

BOOL CImageList::SetOverlayImage(int nImage, int nOverlay) {
    std::lock_guard<std::recursive_mutex> g(ImageListTable().m);
    ListData* d = Data(m_hImageList);
    if (!d || nOverlay < 1 || nOverlay > 15) return FALSE;
    d->overlays[static_cast<std::size_t>(nOverlay)] = nImage;
    return TRUE;
}

BOOL CImageList::GetImageSize(int& cx, int& cy) const {
    std::lock_guard<std::recursive_mutex> g(ImageListTable().m);
    ListData* d = Data(m_hImageList);
    if (!d) return FALSE;
    cx = d->cx;
    cy = d->cy;
    return TRUE;
}

BOOL CImageList::BeginDrag(int nImage, CPoint ptHotSpot) {
    std::lock_guard<std::recursive_mutex> g(ImageListTable().m);
    ListData* d = Data(m_hImageList);
    if (!d || nImage < 0 || nImage >= static_cast<int>(d->images.size())) return FALSE;
    // This replaces any drag under way and only records what is dragged; nothing is shown until
    // DragEnter gives a position.
    ImageListTable().drag = kv_ui::DragState{m_hImageList, nImage, ptHotSpot, CPoint(), nullptr, false};
    return TRUE;
}

BOOL CImageList::DragEnter(CWnd* pWndLock, CPoint point) {
    std::lock_guard<std::recursive_mutex> g(ImageListTable().m);
    auto& dr = ImageListTable().drag;
    if (!dr.hList) return FALSE;
    dr.hLock = pWndLock ? pWndLock->GetSafeHwnd() : nullptr;
    dr.pos = point;
    dr.shown = true;
    return TRUE;
}

BOOL CImageList::DragMove(CPoint pt) {
    std::lock_guard<std::recursive_mutex> g(ImageListTable().m);
    auto& dr = ImageListTable().drag;
    if (!dr.hList) return FALSE;
    dr.pos = pt;
    return TRUE;
}

BOOL CImageList::DragLeave(CWnd*) {
    std::lock_guard<std::recursive_mutex> g(ImageListTable().m);
    // The list and image index stay, so that DragEnter can show the image again over another
    // window.
    ImageListTable().drag.shown = false;
    return TRUE;
}

void CImageList::EndDrag() {
    std::lock_guard<std::recursive_mutex> g(ImageListTable().m);
    ImageListTable().drag = kv_ui::DragState{};
}

BOOL CImageList::DragShowNolock(BOOL bShow) {
    std::lock_guard<std::recursive_mutex> g(ImageListTable().m);
    ImageListTable().drag.shown = bShow != 0;
    return TRUE;
}
