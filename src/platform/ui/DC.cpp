/*
 * Records drawing instead of rasterising it: a call such as LineTo or DrawText maps logical
 * coordinates to device pixels and appends an op, with the current attributes copied in, to the
 * CDrawing in the context's state. Pens, brushes, regions, palettes, metafiles and side data of
 * bitmaps sit in one locked table keyed by handle; contexts sit in a second one. The recording's
 * end depends on the context: a window's goes to the draw host, a bitmap's stays with the bitmap,
 * a printer's becomes the pages of a job, a metafile's becomes a handle. Printing needs StartDoc,
 * StartPage, EndPage, EndDoc in that order.
 */
#include "platform/ui/DC.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <unordered_map>

#include "platform/ui/DrawHost.h"
#include "platform/ui/Print.h"
#include "platform/ui/View.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/WndCore.h"

IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)
IMPLEMENT_DYNAMIC(CPalette, CGdiObject)
IMPLEMENT_DYNCREATE(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)
IMPLEMENT_DYNAMIC(CMetaFileDC, CDC)

// ---- the table of drawing objects ---------------------------------------------------------------

namespace {

// A region by value: box bounds it for every kind, poly and fillMode count for Polygon alone.
// Complex stands for a combined shape of which just the bounding box is kept, so hit tests on it
// answer for the box.
struct RgnData {
    enum Kind { Rect, Ellipse, Polygon, Complex } kind = Rect;
    CRect box;
    std::vector<POINT> poly;
    int fillMode = ALTERNATE;
};

// What the table knows of a bitmap beyond its handle. Once drawing exists it takes precedence:
// BitmapTarget seeds it with the pixels, and SourcePicture looks at it before them. pixels holds
// cx * cy values, top row first.
struct BitmapData {
    std::shared_ptr<CDrawing> drawing;                  // drawn through memory contexts
    std::shared_ptr<const std::vector<DWORD>> pixels;   // from a DIB
    int cx = 0;
    int cy = 0;
};

// One record type serves all kinds of object; kind tells which of the fields mean something.
// handleObject is the wrapper that FromHandle hands out, made on demand and owned here, so callers
// must not delete it.
struct ObjData {
    enum Kind { Pen, Brush, Rgn, Palette, MetaFile, Bitmap } kind = Pen;
    LOGPEN pen{};
    LOGBRUSH brush{};
    HBITMAP hPattern = nullptr;
    RgnData rgn;
    std::vector<PALETTEENTRY> palette;
    std::shared_ptr<const CDrawing> metafile;
    BitmapData bitmap;  // for Bitmap: data beside the window system's bitmap handle
    bool stock = false;
    std::unique_ptr<CGdiObject> handleObject;
};

// m guards the map and also the records in it, since WithObject lets its callback read and write a
// record while the lock is held.
struct ObjTable {
    std::mutex m;
    std::unordered_map<HANDLE, std::unique_ptr<ObjData>> map;
    ULONG_PTR next = 0x30000000;
};

// Allocated once and not destroyed, so handles can still be looked up and released while static
// objects are being torn down.
ObjTable& Objects() {
    static auto* t = new ObjTable;
    return *t;
}

// Takes ownership of the record and gives it a new handle. Numbers go up by 4 and are not handed
// out again after a release: the first is 0x30000004, the next 0x30000008. NewOp's cache of the
// last pen and brush relies on this, as an old handle can't come to mean a new object.
HANDLE NewObject(std::unique_ptr<ObjData> d) {
    auto& t = Objects();
    std::lock_guard<std::mutex> g(t.m);
    t.next += 4;
    HANDLE h = reinterpret_cast<HANDLE>(t.next);
    t.map[h] = std::move(d);
    return h;
}

// Runs f on the record of h, or on null when the handle is not in the table, so each callback has
// to test for null and for the kind. f runs with the lock held; std::mutex is not recursive, so f
// must not call anything that looks up, creates or releases an object here.
template <class F>
auto WithObject(HANDLE h, F f) -> decltype(f(static_cast<ObjData*>(nullptr))) {
    auto& t = Objects();
    std::lock_guard<std::mutex> g(t.m);
    auto it = t.map.find(h);
    return f(it == t.map.end() ? nullptr : it->second.get());
}

// The data of a bitmap handle of the window system, made on first use.
template <class F>
auto WithBitmap(HBITMAP h, F f) {
    auto& t = Objects();
    std::lock_guard<std::mutex> g(t.m);
    auto& slot = t.map[h];
    if (!slot) {
        slot = std::make_unique<ObjData>();
        slot->kind = ObjData::Bitmap;
    }
    return f(slot->bitmap);
}

// The wrapper behind CPen::FromHandle and its siblings. A handle of another kind gives null, which
// lets SelectObject(CGdiObject*) find out what a handle is by trying one class after the other.
template <class T>
T* HandleObject(HANDLE h, ObjData::Kind kind) {
    auto& t = Objects();
    std::lock_guard<std::mutex> g(t.m);
    auto it = t.map.find(h);
    if (it == t.map.end() || it->second->kind != kind) return nullptr;
    // Made on the first request and kept, so repeated calls return the same pointer until the
    // handle is released. m_hObject is set directly because the record already exists.
    if (!it->second->handleObject) {
        auto obj = std::make_unique<T>();
        obj->m_hObject = h;
        it->second->handleObject = std::move(obj);
    }
    return static_cast<T*>(it->second->handleObject.get());
}

HANDLE NewPen(const LOGPEN& lp, bool stock = false) {
    auto d = std::make_unique<ObjData>();
    d->kind = ObjData::Pen;
    d->pen = lp;
    d->stock = stock;
    return NewObject(std::move(d));
}

HANDLE NewBrush(const LOGBRUSH& lb, HBITMAP hPattern = nullptr, bool stock = false) {
    auto d = std::make_unique<ObjData>();
    d->kind = ObjData::Brush;
    d->brush = lb;
    d->hPattern = hPattern;
    d->stock = stock;
    return NewObject(std::move(d));
}

HANDLE NewRgn(const RgnData& r) {
    auto d = std::make_unique<ObjData>();
    d->kind = ObjData::Rgn;
    d->rgn = r;
    return NewObject(std::move(d));
}

// Copies the region out under the lock. The callers compute on their copy and store the result
// with SetRgn, so the lock is not held during the geometry.
bool RgnOf(HRGN h, RgnData& out) {
    return WithObject(h, [&](ObjData* d) {
        if (!d || d->kind != ObjData::Rgn) return false;
        out = d->rgn;
        return true;
    });
}

// Replaces the data behind an existing handle; the handle stays the same, so everyone who holds it
// sees the new shape. An unknown handle or one of another kind is left alone.
void SetRgn(HRGN h, const RgnData& r) {
    WithObject(h, [&](ObjData* d) {
        if (d && d->kind == ObjData::Rgn) d->rgn = r;
        return 0;
    });
}

// Stock objects: made once, never deleted.
HGDIOBJ Stock(int nIndex) {
    // This lock is held while NewPen or NewBrush takes the object table's lock. The order is stock
    // lock first, table lock second; code that runs under the table lock must therefore not ask
    // for a stock object.
    static std::mutex m;
    static std::map<int, HGDIOBJ>* stock = new std::map<int, HGDIOBJ>;
    std::lock_guard<std::mutex> g(m);
    auto it = stock->find(nIndex);
    if (it != stock->end()) return it->second;
    HGDIOBJ h = nullptr;
    auto brush = [](COLORREF c, UINT style = BS_SOLID) { return NewBrush(LOGBRUSH{style, c, 0}, nullptr, true); };
    auto pen = [](UINT style, COLORREF c) { return NewPen(LOGPEN{style, {1, 0}, c}, true); };
    auto font = [](const char* face, LONG height, BYTE pitch) {
        LOGFONT lf{};
        lf.lfHeight = height;
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = DEFAULT_CHARSET;
        lf.lfPitchAndFamily = pitch;
        // lf was zeroed and at most LF_FACESIZE - 1 characters are copied, so the face name keeps
        // its terminating zero.
        std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
        static auto* kept = new std::vector<std::unique_ptr<CFont>>;  // for the life of the process
        kept->push_back(std::make_unique<CFont>());
        CFont* f = kept->back().get();
        f->CreateFontIndirect(&lf);
        return static_cast<HGDIOBJ>(f->m_hObject);
    };
    switch (nIndex) {
    case WHITE_BRUSH: h = brush(RGB(255, 255, 255)); break;
    case LTGRAY_BRUSH: h = brush(RGB(192, 192, 192)); break;
    case GRAY_BRUSH: h = brush(RGB(128, 128, 128)); break;
    case DKGRAY_BRUSH: h = brush(RGB(64, 64, 64)); break;
    case BLACK_BRUSH: h = brush(RGB(0, 0, 0)); break;
    case NULL_BRUSH: h = brush(0, BS_NULL); break;
    case WHITE_PEN: h = pen(PS_SOLID, RGB(255, 255, 255)); break;
    case BLACK_PEN: h = pen(PS_SOLID, RGB(0, 0, 0)); break;
    case NULL_PEN: h = pen(PS_NULL, 0); break;
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT: h = font("Courier New", -13, FIXED_PITCH | FF_MODERN); break;
    case ANSI_VAR_FONT:
    case DEFAULT_GUI_FONT: h = font("MS Shell Dlg", -11, VARIABLE_PITCH | FF_SWISS); break;
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT: h = font("System", -11, VARIABLE_PITCH | FF_SWISS); break;
    case DEFAULT_PALETTE: {
        auto d = std::make_unique<ObjData>();
        d->kind = ObjData::Palette;
        d->stock = true;
        h = NewObject(std::move(d));
        break;
    }
    // An unknown index returns before the map is written, so a failed request leaves no null entry
    // behind.
    default: return nullptr;
    }
    (*stock)[nIndex] = h;
    return h;
}


} // namespace

namespace kv_ui {

// Called by the window system's handle table when any GDI handle is deleted: drops what this
// table keeps for it. True when the handle was one of ours (pen, brush, region, palette).
bool ReleaseDrawingObject(HANDLE h) {
    // Declared outside the locked block so that the record is destroyed after the lock is
    // released. Destroying it can run the wrapper's destructor, which must not meet a held table
    // lock.
    std::unique_ptr<ObjData> dead;
    {
        auto& t = Objects();
        std::lock_guard<std::mutex> g(t.m);
        auto it = t.map.find(h);
        if (it == t.map.end()) return false;
        // Stock objects count as ours but stay in the table; a delete request for one succeeds
        // without effect, so other users of the shared handle are not disturbed.
        if (it->second->stock) return true;
        dead = std::move(it->second);
        t.map.erase(it);
    }
    // The handle is already being deleted. Detaching empties the wrapper, so its destructor does
    // not try to delete the same handle a second time.
    if (dead->handleObject) dead->handleObject->Detach();
    // A bitmap record is side data to a handle that the window system owns, hence false: the
    // caller still has the bitmap itself to free.
    return dead->kind != ObjData::Bitmap;
}

// Leaves pen untouched and returns false when the handle is not a pen. CDC::SelectObject(HGDIOBJ)
// uses this as its test of the handle's kind, and NewOp supplies a default when it fails.
bool PenInfo(HPEN hPen, LOGPEN& pen) {
    return WithObject(hPen, [&](ObjData* d) {
        if (!d || d->kind != ObjData::Pen) return false;
        pen = d->pen;
        return true;
    });
}

bool BrushInfo(HBRUSH hBrush, LOGBRUSH& brush) {
    return WithObject(hBrush, [&](ObjData* d) {
        if (!d || d->kind != ObjData::Brush) return false;
        brush = d->brush;
        return true;
    });
}

// Returns a snapshot, not the live recording: a blit taken from the bitmap must keep the picture
// of that moment even when more is drawn into the bitmap later. Null when nothing has selected the
// bitmap into a memory context.
std::shared_ptr<const CDrawing> BitmapDrawing(HBITMAP hBitmap) {
    return WithObject(hBitmap, [&](ObjData* d) -> std::shared_ptr<const CDrawing> {
        if (!d || d->kind != ObjData::Bitmap || !d->bitmap.drawing) return nullptr;
        return std::make_shared<const CDrawing>(*d->bitmap.drawing);
    });
}

// Shares the pixel array without copying it, which works because it is const once stored. cx and
// cy are written just on success, so callers set them beforehand.
std::shared_ptr<const std::vector<DWORD>> BitmapPixels(HBITMAP hBitmap, int& cx, int& cy) {
    return WithObject(hBitmap, [&](ObjData* d) -> std::shared_ptr<const std::vector<DWORD>> {
        if (!d || d->kind != ObjData::Bitmap || !d->bitmap.pixels) return nullptr;
        cx = d->bitmap.cx;
        cy = d->bitmap.cy;
        return d->bitmap.pixels;
    });
}

// Needs exactly cx * cy values in 0x00RRGGBB, rows from the top; any other count gives null. For 4
// x 2 that is 8 values.
HBITMAP CreatePixelBitmap(const std::vector<DWORD>& pixels, int cx, int cy) {
    if (cx <= 0 || cy <= 0 || pixels.size() != static_cast<std::size_t>(cx) * static_cast<std::size_t>(cy)) return nullptr;
    BITMAPINFOHEADER bih{};
    bih.biSize = sizeof(BITMAPINFOHEADER);
    bih.biWidth = cx;
    bih.biHeight = -cy;  // top row first
    bih.biPlanes = 1;
    bih.biBitCount = 32;
    bih.biCompression = BI_RGB;
    // Passing the bare header as a BITMAPINFO works because a 32-bit BI_RGB bitmap has no colour
    // table that would have to follow it.
    return CreateDIBitmap(nullptr, &bih, CBM_INIT, pixels.data(), reinterpret_cast<const BITMAPINFO*>(&bih), DIB_RGB_COLORS);
}

} // namespace kv_ui

HGDIOBJ GetStockObject(int nIndex) { return Stock(nIndex); }

// Goes through a temporary CGdiObject so that a raw handle is deleted by the same path as a
// wrapped one. Null gives FALSE.
BOOL DeleteObject(HGDIOBJ hObject) {
    if (!hObject) return FALSE;
    CGdiObject tmp;
    tmp.Attach(hObject);
    return tmp.DeleteObject();
}

// One shared brush per colour index, made on first use and marked as stock, so a caller that
// deletes it does no harm to the next one who asks.
HBRUSH GetSysColorBrush(int nIndex) {
    static std::mutex m;
    static std::map<int, HBRUSH>* brushes = new std::map<int, HBRUSH>;
    std::lock_guard<std::mutex> g(m);
    auto it = brushes->find(nIndex);
    if (it != brushes->end()) return it->second;
    HBRUSH h = static_cast<HBRUSH>(NewBrush(LOGBRUSH{BS_SOLID, GetSysColor(nIndex), 0}, nullptr, true));
    (*brushes)[nIndex] = h;
    return h;
}

// ---- CPen, CBrush, CRgn, CPalette ---------------------------------------------------------------

CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor) { CreatePen(nPenStyle, nWidth, crColor); }

CPen* CPen::FromHandle(HPEN hPen) {
    if (auto* p = HandleObject<CPen>(hPen, ObjData::Pen)) return p;
    return nullptr;
}

BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor) {
    LOGPEN lp{static_cast<UINT>(nPenStyle), {nWidth, 0}, crColor};
    return CreatePenIndirect(&lp);
}

// Refuses when the object already holds a handle, since overwriting m_hObject would lose that one;
// delete or detach it first. The other Create methods for brushes, regions and palettes keep the
// same rule.
BOOL CPen::CreatePenIndirect(const LOGPEN* lpLogPen) {
    if (m_hObject || !lpLogPen) return FALSE;
    LOGPEN lp = *lpLogPen;
    // A negative width becomes 0, which NewOp later records as a line of one pixel.
    if (lp.lopnWidth.x < 0) lp.lopnWidth.x = 0;
    m_hObject = NewPen(lp);
    return TRUE;
}

int CPen::GetLogPen(LOGPEN* pLogPen) const {
    if (!pLogPen || !kv_ui::PenInfo(static_cast<HPEN>(m_hObject), *pLogPen)) return 0;
    return static_cast<int>(sizeof(LOGPEN));
}

CBrush::CBrush(COLORREF crColor) { CreateSolidBrush(crColor); }
CBrush::CBrush(int nIndex, COLORREF crColor) { CreateHatchBrush(nIndex, crColor); }

CBrush* CBrush::FromHandle(HBRUSH hBrush) { return HandleObject<CBrush>(hBrush, ObjData::Brush); }

BOOL CBrush::CreateSolidBrush(COLORREF crColor) {
    LOGBRUSH lb{BS_SOLID, crColor, 0};
    return CreateBrushIndirect(&lb);
}

BOOL CBrush::CreateHatchBrush(int nIndex, COLORREF crColor) {
    LOGBRUSH lb{BS_HATCHED, crColor, static_cast<ULONG_PTR>(nIndex)};
    return CreateBrushIndirect(&lb);
}

// The brush stores the bitmap's handle and no copy of its picture, so it does not keep the bitmap
// alive.
BOOL CBrush::CreatePatternBrush(CBitmap* pBitmap) {
    if (m_hObject || !pBitmap) return FALSE;
    m_hObject = NewBrush(LOGBRUSH{BS_PATTERN, 0, reinterpret_cast<ULONG_PTR>(pBitmap->GetSafeHandle())},
                         static_cast<HBITMAP>(pBitmap->GetSafeHandle()));
    return TRUE;
}

BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* lpLogBrush) {
    if (m_hObject || !lpLogBrush) return FALSE;
    m_hObject = NewBrush(*lpLogBrush);
    return TRUE;
}

BOOL CBrush::CreateSysColorBrush(int nIndex) { return CreateSolidBrush(GetSysColor(nIndex)); }

int CBrush::GetLogBrush(LOGBRUSH* pLogBrush) const {
    if (!pLogBrush || !kv_ui::BrushInfo(static_cast<HBRUSH>(m_hObject), *pLogBrush)) return 0;
    return static_cast<int>(sizeof(LOGBRUSH));
}

CRgn* CRgn::FromHandle(HRGN hRgn) { return HandleObject<CRgn>(hRgn, ObjData::Rgn); }

// Corners may come in any order: (10, 8, 2, 3) is stored as (2, 3, 10, 8). Emptiness and point
// tests on the box need left <= right and top <= bottom.
BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2) {
    if (m_hObject) return FALSE;
    RgnData r;
    r.box = CRect(x1, y1, x2, y2);
    r.box.NormalizeRect();
    m_hObject = NewRgn(r);
    return TRUE;
}

BOOL CRgn::CreateRectRgnIndirect(LPCRECT lpRect) {
    return lpRect && CreateRectRgn(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

BOOL CRgn::CreateEllipticRgn(int x1, int y1, int x2, int y2) {
    if (m_hObject) return FALSE;
    RgnData r;
    r.kind = RgnData::Ellipse;
    r.box = CRect(x1, y1, x2, y2);
    r.box.NormalizeRect();
    m_hObject = NewRgn(r);
    return TRUE;
}

BOOL CRgn::CreateEllipticRgnIndirect(LPCRECT lpRect) {
    return lpRect && CreateEllipticRgn(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

// Keeps the corners as given, without a closing point; PtInRgnData joins the last corner to the
// first. Fewer than two points are refused.
BOOL CRgn::CreatePolygonRgn(const POINT* lpPoints, int nCount, int nMode) {
    if (m_hObject || !lpPoints || nCount < 2) return FALSE;
    RgnData r;
    r.kind = RgnData::Polygon;
    r.poly.assign(lpPoints, lpPoints + nCount);
    r.fillMode = nMode;
    // Starts the box at the first corner and widens it over the others. The box is the quick
    // reject in PtInRgnData and the value GetRgnBox returns, so it has to cover every corner.
    CRect box(lpPoints[0].x, lpPoints[0].y, lpPoints[0].x, lpPoints[0].y);
    for (int i = 1; i < nCount; ++i) {
        box.left = std::min<LONG>(box.left, lpPoints[i].x);
        box.top = std::min<LONG>(box.top, lpPoints[i].y);
        box.right = std::max<LONG>(box.right, lpPoints[i].x);
        box.bottom = std::max<LONG>(box.bottom, lpPoints[i].y);
    }
    r.box = box;
    m_hObject = NewRgn(r);
    return TRUE;
}

// Turns the region into a rectangle in place, whatever shape it had, and keeps its handle. Without
// a region in this object nothing happens.
void CRgn::SetRectRgn(int x1, int y1, int x2, int y2) {
    RgnData r;
    r.box = CRect(x1, y1, x2, y2);
    r.box.NormalizeRect();
    SetRgn(static_cast<HRGN>(m_hObject), r);
}

void CRgn::SetRectRgn(LPCRECT lpRect) {
    if (lpRect) SetRectRgn(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

namespace {
// The return code of the region calls. Emptiness is tested first, so an empty region reports
// NULLREGION even when its kind is Complex or Polygon.
int RgnKind(const RgnData& r) {
    if (r.box.IsRectEmpty()) return NULLREGION;
    return r.kind == RgnData::Rect ? SIMPLEREGION : COMPLEXREGION;
}

// Tests the box first, which leaves out its right and bottom edges, then the shape. Ellipse and
// polygon are tested at the pixel's centre, hence the 0.5 added to x and y.
bool PtInRgnData(const RgnData& r, int x, int y) {
    if (!r.box.PtInRect(CPoint(x, y))) return false;
    switch (r.kind) {
    case RgnData::Rect:
    case RgnData::Complex: return true;
    case RgnData::Ellipse: {
        // Scales the distance from the centre by the half axes, so the ellipse becomes a unit
        // circle. In the box (0, 0, 4, 4) pixel (0, 0) gives 0.75² + 0.75² = 1.125, outside; pixel
        // (1, 0) gives 0.25² + 0.75² = 0.625, inside.
        double a = r.box.Width() / 2.0, b = r.box.Height() / 2.0;
        if (a <= 0 || b <= 0) return false;
        double dx = (x + 0.5 - (r.box.left + a)) / a, dy = (y + 0.5 - (r.box.top + b)) / b;
        return dx * dx + dy * dy <= 1.0;
    }
    case RgnData::Polygon: {
        // Crossings for the alternate rule, winding number for the winding rule.
        double px = x + 0.5, py = y + 0.5;
        int winding = 0, crossings = 0;
        std::size_t n = r.poly.size();
        for (std::size_t i = 0; i < n; ++i) {
            const POINT& a = r.poly[i];
            const POINT& b = r.poly[(i + 1) % n];
            // An edge counts when one end is at or above the test row and the other below it. A
            // corner shared by two edges is thus not counted twice, and horizontal edges drop out,
            // which keeps b.y - a.y from being zero in the division below.
            if ((a.y <= py) != (b.y <= py)) {
                double xi = a.x + (py - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y);
                // Counts crossings to the right of the point. For the triangle (0,0), (10,0),
                // (0,10) and pixel (2, 2) the slanted edge is met at x = 7.5, right of 2.5, and
                // the vertical one at 0, left of it: one crossing, so the pixel is inside.
                if (px < xi) {
                    ++crossings;
                    winding += b.y > a.y ? 1 : -1;
                }
            }
        }
        // The two rules differ where loops overlap: a point inside two loops of the same direction
        // has two crossings, outside for ALTERNATE, but a winding number of 2, inside for WINDING.
        return r.fillMode == WINDING ? winding != 0 : (crossings & 1) != 0;
    }
    }
    return false;
}
} // namespace

// Stores pRgn1 combined with pRgn2 in this region, which must already hold one, since the call
// changes data and makes no handle. Both sources are copied before anything is written, so this
// region may itself be one of them. On RGN_ERROR it is unchanged.
int CRgn::CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode) {
    RgnData a, b;
    if (!pRgn1 || !RgnOf(static_cast<HRGN>(pRgn1->m_hObject), a) || !m_hObject) return RGN_ERROR;
    // Handled before pRgn2 is looked at, because a copy has no second source; CopyRgn passes null
    // for it.
    if (nCombineMode == RGN_COPY) {
        SetRgn(static_cast<HRGN>(m_hObject), a);
        return RgnKind(a);
    }
    if (!pRgn2 || !RgnOf(static_cast<HRGN>(pRgn2->m_hObject), b)) return RGN_ERROR;
    RgnData r;
    // Exact results are worked out for pairs of rectangles; with any other shape involved the
    // outcome is marked Complex, apart from a union with an empty region.
    bool rects = a.kind == RgnData::Rect && b.kind == RgnData::Rect;
    switch (nCombineMode) {
    case RGN_AND:
        r.box.IntersectRect(&a.box, &b.box);
        r.kind = rects ? RgnData::Rect : RgnData::Complex;
        break;
    case RGN_OR:
    case RGN_XOR:
        if (a.box.IsRectEmpty())
            r = b;
        else if (b.box.IsRectEmpty())
            r = a;
        else {
            r.box.UnionRect(&a.box, &b.box);
            CRect u = r.box;
            // A union stays a rectangle when one box contains the other: (0,0,10,10) with
            // (2,2,5,5) is (0,0,10,10). Two boxes side by side, (0,0,10,10) and (10,0,20,10), have
            // a union box equal to neither and become Complex.
            bool same = rects && (u == a.box || u == b.box) && nCombineMode == RGN_OR;
            r.kind = same ? RgnData::Rect : RgnData::Complex;
        }
        break;
    // Starts from the first region and cuts. Rectangles that do not overlap leave it as it was.
    // From (0,0,100,50), removing (0,0,30,50) moves left to 30; removing (0,0,30,20) cuts a
    // corner, so the region turns Complex and keeps the box (0,0,100,50).
    case RGN_DIFF: {
        r = a;
        CRect inter;
        if (rects && inter.IntersectRect(&a.box, &b.box)) {
            // A band cut off whole leaves a rectangle; anything else a complex region.
            if (inter.top <= a.box.top && inter.bottom >= a.box.bottom && inter.left <= a.box.left && inter.right >= a.box.right)
                r.box.SetRectEmpty();
            else if (inter.top <= a.box.top && inter.bottom >= a.box.bottom && inter.left <= a.box.left)
                r.box.left = inter.right;
            else if (inter.top <= a.box.top && inter.bottom >= a.box.bottom && inter.right >= a.box.right)
                r.box.right = inter.left;
            else if (inter.left <= a.box.left && inter.right >= a.box.right && inter.top <= a.box.top)
                r.box.top = inter.bottom;
            else if (inter.left <= a.box.left && inter.right >= a.box.right && inter.bottom >= a.box.bottom)
                r.box.bottom = inter.top;
            else
                r.kind = RgnData::Complex;
        } else if (!rects) {
            r.kind = RgnData::Complex;
        }
        break;
    }
    default: return RGN_ERROR;
    }
    SetRgn(static_cast<HRGN>(m_hObject), r);
    return RgnKind(r);
}

int CRgn::CopyRgn(const CRgn* pRgnSrc) { return CombineRgn(pRgnSrc, nullptr, RGN_COPY); }

// Moves the box and the polygon's corners together; moving one alone would make the box reject
// points that lie in the shape.
int CRgn::OffsetRgn(int x, int y) {
    RgnData r;
    if (!RgnOf(static_cast<HRGN>(m_hObject), r)) return RGN_ERROR;
    r.box.OffsetRect(x, y);
    for (POINT& p : r.poly) {
        p.x += x;
        p.y += y;
    }
    SetRgn(static_cast<HRGN>(m_hObject), r);
    return RgnKind(r);
}

int CRgn::GetRgnBox(LPRECT lpRect) const {
    RgnData r;
    if (!lpRect || !RgnOf(static_cast<HRGN>(m_hObject), r)) return RGN_ERROR;
    *lpRect = r.box;
    return RgnKind(r);
}

BOOL CRgn::PtInRegion(int x, int y) const {
    RgnData r;
    return RgnOf(static_cast<HRGN>(m_hObject), r) && PtInRgnData(r, x, y);
}

BOOL CRgn::RectInRegion(LPCRECT lpRect) const {
    RgnData r;
    if (!lpRect || !RgnOf(static_cast<HRGN>(m_hObject), r)) return FALSE;
    CRect inter;
    return inter.IntersectRect(&r.box, lpRect);
}

// Compares the descriptions, not the areas covered: kind, box and the corners in their stored
// order.
BOOL CRgn::EqualRgn(const CRgn* pRgn) const {
    RgnData a, b;
    if (!pRgn || !RgnOf(static_cast<HRGN>(m_hObject), a) || !RgnOf(static_cast<HRGN>(pRgn->m_hObject), b)) return FALSE;
    if (a.kind != b.kind || a.box != b.box || a.poly.size() != b.poly.size()) return FALSE;
    for (std::size_t i = 0; i < a.poly.size(); ++i)
        if (a.poly[i].x != b.poly[i].x || a.poly[i].y != b.poly[i].y) return FALSE;
    return TRUE;
}

CPalette* CPalette::FromHandle(HPALETTE hPalette) { return HandleObject<CPalette>(hPalette, ObjData::Palette); }

BOOL CPalette::CreatePalette(LPLOGPALETTE lpLogPalette) {
    if (m_hObject || !lpLogPalette) return FALSE;
    auto d = std::make_unique<ObjData>();
    d->kind = ObjData::Palette;
    // Copies the entries, so the caller's LOGPALETTE may go after the call.
    d->palette.assign(lpLogPalette->palPalEntry, lpLogPalette->palPalEntry + lpLogPalette->palNumEntries);
    m_hObject = NewObject(std::move(d));
    return TRUE;
}

int CPalette::GetEntryCount() const {
    return WithObject(m_hObject, [](ObjData* d) { return d && d->kind == ObjData::Palette ? static_cast<int>(d->palette.size()) : 0; });
}

// Stops at the palette's end and returns the number of entries it reached: with 16 entries, start
// 10 and 20 wanted, that is 6. A null buffer counts without copying.
UINT CPalette::GetPaletteEntries(UINT nStartIndex, UINT nNumEntries, PALETTEENTRY* lpPaletteColors) const {
    return WithObject(m_hObject, [&](ObjData* d) -> UINT {
        if (!d || d->kind != ObjData::Palette) return 0;
        UINT n = 0;
        for (; n < nNumEntries && nStartIndex + n < d->palette.size(); ++n)
            if (lpPaletteColors) lpPaletteColors[n] = d->palette[nStartIndex + n];
        return n;
    });
}

// The entry with the smallest squared distance in red, green and blue; on a tie the lower index
// wins, as a later one must be strictly nearer. With black and white in the palette, (200,200,200)
// lies 120000 from black and 9075 from white, so white is chosen. An empty palette gives
// CLR_INVALID.
UINT CPalette::GetNearestPaletteIndex(COLORREF c) const {
    return WithObject(m_hObject, [&](ObjData* d) -> UINT {
        if (!d || d->kind != ObjData::Palette || d->palette.empty()) return CLR_INVALID;
        UINT best = 0;
        long bestDist = -1;
        for (UINT i = 0; i < d->palette.size(); ++i) {
            const PALETTEENTRY& e = d->palette[i];
            long dr = e.peRed - GetRValue(c), dg = e.peGreen - GetGValue(c), db = e.peBlue - GetBValue(c);
            long dist = dr * dr + dg * dg + db * db;
            if (bestDist < 0 || dist < bestDist) {
                bestDist = dist;
                best = i;
            }
        }
        return best;
    });
}

// ---- device-context state -----------------------------------------------------------------------

struct CDC::State {
    // Plain is a context without a device behind it. The type decides where a recording goes, what
    // Surface covers, and whether StartDoc or a bitmap selection has an effect on the target.
    enum Type { Plain, Window, Memory, Printer, Metafile };
    // The part of the state that SaveDC pushes and RestoreDC brings back as one value, so a new
    // attribute added here is saved without further code. The handles in it are null by default;
    // State's constructor and StartPage fill in the stock ones.
    struct Attr {
        HPEN hPen = nullptr;
        HBRUSH hBrush = nullptr;
        HFONT hFont = nullptr;
        HBITMAP hBitmap = nullptr;
        HPALETTE hPalette = nullptr;
        COLORREF textColor = RGB(0, 0, 0);
        COLORREF bkColor = RGB(255, 255, 255);
        int bkMode = OPAQUE;
        int rop2 = R2_COPYPEN;
        int polyFill = ALTERNATE;
        int stretch = BLACKONWHITE;
        UINT textAlign = TA_LEFT | TA_TOP;
        int charExtra = 0;
        int mapMode = MM_TEXT;
        // Origins and extents of the window (logical side) and the viewport (device side);
        // ToDevice and ToLogical combine them. No extent may be zero, because the mapping divides
        // by them.
        CPoint wOrg, vOrg;
        CSize wExt{1, 1}, vExt{1, 1};
        // While bClip is false the clip is the whole surface and the rectangle is not read. With
        // bClip true an empty rectangle is a real clip that lets nothing through.
        bool bClip = false;
        CRect clip;  // device
        CPoint cur;  // logical
    };

    Type type = Plain;
    HWND hWnd = nullptr;
    Attr a;
    // The stack of SaveDC; level n is at index n - 1.
    std::vector<Attr> saved;
    // The recording that NewOp appends to. It is shared: a memory context points at its bitmap's
    // recording, a paint context at the one AfxPaintWindow collects, and the printing calls put a
    // new one here for every page.
    std::shared_ptr<CDrawing> target = std::make_shared<CDrawing>();
    int dpiX = KV_SCREEN_DPI;
    int dpiY = KV_SCREEN_DPI;
    CSize surface{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    // Printers.
    CPrintSetup setup;
    bool inDoc = false;
    bool inPage = false;
    // Set by SetPrinterKeepsPages: EndDoc then leaves the pages here for PrinterPages and delivers
    // no job.
    bool keepPages = false;
    CString docName;
    std::vector<std::shared_ptr<const CDrawing>> pages;
    // Metafiles: the frame in device pixels (empty: what is drawn).
    CRect metaFrame;
    // Window contexts: hand the drawing to the host when the context goes.
    bool reportToHost = false;
    // The last pen and brush looked up for the recording.
    HPEN cachedPen = nullptr;
    HBRUSH cachedBrush = nullptr;
    LOGPEN penInfo{};
    LOGBRUSH brushInfo{};

    // Gives a new context the usual black pen, white brush and system font, so drawing works
    // before anything is selected.
    State() {
        a.hPen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
        a.hBrush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        a.hFont = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    }
};

namespace {

// The table holds the state too, so a handle stays usable after Detach, when no CDC object owns
// it. FromHandle prefers owner and falls back to handleObject.
struct DcEntry {
    std::shared_ptr<CDC::State> state;
    CDC* owner = nullptr;                 // the object that made the handle (or attached last)
    std::unique_ptr<CDC> handleObject;    // made by FromHandle when no object is attached
};

// Contexts have a table and a lock of their own, apart from the drawing objects. The lock covers
// the map, not the drawing done on a state.
struct DcTable {
    std::mutex m;
    std::unordered_map<HDC, DcEntry> map;
    ULONG_PTR next = 0x40000000;
};

DcTable& Dcs() {
    static auto* t = new DcTable;
    return *t;
}

// Registers the state under a new handle. The CDC and the table then share the same State, so
// drawing through either reaches the same recording.
HDC NewDC(CDC* owner, std::shared_ptr<CDC::State> state) {
    auto& t = Dcs();
    std::lock_guard<std::mutex> g(t.m);
    t.next += 4;
    HDC h = reinterpret_cast<HDC>(t.next);
    t.map[h] = DcEntry{std::move(state), owner, nullptr};
    return h;
}


// Rounded a*b/c as the window system's MulDiv (half away from zero).
long MulDiv(long long a, long long b, long long c) {
    // A zero divisor gives 0. The product is formed in 64 bits, so two 32-bit factors don't
    // overflow. Half of the divisor is added to the magnitude before dividing: 5 * 1 / 2 gives (5
    // + 1) / 2 = 3, and -5 * 1 / 2 gives -3.
    if (c == 0) return 0;
    long long n = a * b;
    bool neg = (n < 0) != (c < 0);
    long long an = n < 0 ? -n : n, ac = c < 0 ? -c : c;
    long long q = (an + ac / 2) / ac;
    return static_cast<long>(neg ? -q : q);
}

// The mapping of the fixed modes: logical units per inch.
int UnitsPerInch(int mode) {
    // Zero means that the mode has no fixed scale (MM_TEXT, MM_ISOTROPIC, MM_ANISOTROPIC);
    // SetMapMode uses that to tell the cases apart.
    switch (mode) {
    case MM_LOMETRIC: return 254;
    case MM_HIMETRIC: return 2540;
    case MM_LOENGLISH: return 100;
    case MM_HIENGLISH: return 1000;
    case MM_TWIPS: return 1440;
    default: return 0;
    }
}

} // namespace

// Access to the state for the other drawing units of ui/.
struct CDCAccess {
    // Makes the state on first use, since a default-constructed CDC has none. The const_cast lets
    // const getters do this as well, and the returned reference holds while the context keeps this
    // state.
    static CDC::State& S(const CDC* dc) {
        auto* self = const_cast<CDC*>(dc);
        if (!self->m_pState) self->m_pState = std::make_shared<CDC::State>();
        return *self->m_pState;
    }
    static void SetState(CDC* dc, std::shared_ptr<CDC::State> s) { dc->m_pState = std::move(s); }
};

namespace {

CDC::State& S(const CDC* dc) { return CDCAccess::S(dc); }

// Takes off the window origin, scales by viewport over window extent, then adds the viewport
// origin. In MM_LOENGLISH at 96 pixels per inch the extents are (100, 100) and (96, -96), so
// logical (100, 100) lands on device (96, -96).
CPoint ToDevice(const CDC::State::Attr& a, int x, int y) {
    return CPoint(MulDiv(x - a.wOrg.x, a.vExt.cx, a.wExt.cx) + a.vOrg.x, MulDiv(y - a.wOrg.y, a.vExt.cy, a.wExt.cy) + a.vOrg.y);
}

CPoint ToLogical(const CDC::State::Attr& a, int x, int y) {
    return CPoint(MulDiv(x - a.vOrg.x, a.wExt.cx, a.vExt.cx) + a.wOrg.x, MulDiv(y - a.vOrg.y, a.wExt.cy, a.vExt.cy) + a.wOrg.y);
}

// Mapping can swap the edges, as the fixed modes have y pointing up: (0, 0, 100, 50) in
// MM_LOENGLISH at 96 pixels per inch maps to top 0 and bottom -48. Normalising gives (0, -48, 96,
// 0), a form the clip and intersection code can use.
CRect RectToDevice(const CDC::State::Attr& a, const RECT& r) {
    CPoint p1 = ToDevice(a, r.left, r.top), p2 = ToDevice(a, r.right, r.bottom);
    CRect d(p1, p2);
    d.NormalizeRect();
    return d;
}

// A length along x or y, logical to device (without sign).
int LenToDevice(const CDC::State::Attr& a, int len, bool y) {
    return std::abs(y ? MulDiv(len, a.vExt.cy, a.wExt.cy) : MulDiv(len, a.vExt.cx, a.wExt.cx));
}
int LenToLogical(const CDC::State::Attr& a, int len, bool y) {
    return std::abs(y ? MulDiv(len, a.wExt.cy, a.vExt.cy) : MulDiv(len, a.wExt.cx, a.vExt.cx));
}

LOGFONT DeviceFont(const CDC::State& s) {
    // The selected font with its sizes in device pixels, the form that the draw host, the metrics
    // and the recorded ops take. An unknown font handle falls back to the system font.
    LOGFONT lf{};
    if (!kv_ui::FontInfo(s.a.hFont, lf)) kv_ui::FontInfo(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)), lf);
    // Heights are logical; the recording and the metric want pixels.
    if (lf.lfHeight != 0) {
        int h = LenToDevice(s.a, std::abs(lf.lfHeight), true);
        // The sign is kept because it has a meaning: negative is the character height, positive
        // the cell height. The size is at least 1, since rounding to 0 would ask for the default
        // height. In MM_TWIPS at 96 pixels per inch a height of -240 becomes -16.
        lf.lfHeight = lf.lfHeight < 0 ? -std::max(h, 1) : std::max(h, 1);
    }
    if (lf.lfWidth != 0) lf.lfWidth = std::max(LenToDevice(s.a, std::abs(lf.lfWidth), false), 1);
    // Fonts are made for 96 pixels per inch; a printer has more pixels for the same size.
    if (s.dpiY != KV_SCREEN_DPI && s.a.mapMode == MM_TEXT && s.type == CDC::State::Printer) {
        // MM_TEXT on a printer draws in printer pixels: the font keeps its pixel height.
    }
    return lf;
}

// ---- the headless text metric ----------------------------------------------------------------------

int CharHeight(const LOGFONT& lf) {
    // Character height from lfHeight: a negative value is that height, a positive one is a cell
    // that includes leading and is divided by 1.2, so 12 gives 10. Zero stands for the default of
    // 11 pixels.
    if (lf.lfHeight < 0) return -lf.lfHeight;
    if (lf.lfHeight > 0) return std::max(1, static_cast<int>(std::lround(lf.lfHeight / 1.2)));
    return 11;
}

// Estimates a metric from the height alone, for when the draw host has none. A height of -11 gives
// a character height of 11, a cell of 13 (11 * 1.2 rounded), a descent of 2 and an average width
// of 6 (11 * 0.55 rounded).
void HeadlessMetrics(const LOGFONT& lf, TEXTMETRIC& tm) {
    std::memset(&tm, 0, sizeof(tm));
    int ch = CharHeight(lf);
    int cell = lf.lfHeight > 0 ? static_cast<int>(lf.lfHeight) : static_cast<int>(std::lround(ch * 1.2));
    tm.tmHeight = cell;
    tm.tmAscent = ch;
    tm.tmDescent = cell - ch;
    tm.tmInternalLeading = cell - ch;
    tm.tmExternalLeading = 0;
    tm.tmAveCharWidth = lf.lfWidth > 0 ? lf.lfWidth : std::max(1, static_cast<int>(std::lround(ch * 0.55)));
    tm.tmMaxCharWidth = tm.tmAveCharWidth * 2;
    tm.tmWeight = lf.lfWeight ? lf.lfWeight : FW_NORMAL;
    tm.tmItalic = lf.lfItalic;
    tm.tmUnderlined = lf.lfUnderline;
    tm.tmStruckOut = lf.lfStrikeOut;
    tm.tmPitchAndFamily = lf.lfPitchAndFamily;
    tm.tmCharSet = lf.lfCharSet;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0x7E;
    tm.tmDefaultChar = '?';
    tm.tmBreakChar = ' ';
    tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = KV_SCREEN_DPI;
}

void FontMetrics(const LOGFONT& lf, TEXTMETRIC& tm) {
    // The host's real metric is preferred; the estimate steps in when the host returns false.
    // TextWidth follows the same pattern.
    if (!AfxGetDrawHost()->GetFontMetrics(lf, tm)) HeadlessMetrics(lf, tm);
}

// Width in pixels of the text in a font whose height is in pixels.
int TextWidth(const LOGFONT& lf, const char* p, int n, int charExtra) {
    // Returns before p is touched, so a null text with a count of 0 is allowed; GetTextExtent
    // relies on this.
    if (n <= 0) return 0;
    SIZE sz{0, 0};
    if (AfxGetDrawHost()->MeasureText(lf, p, n, sz)) return static_cast<int>(sz.cx) + charExtra * n;
    TEXTMETRIC tm;
    HeadlessMetrics(lf, tm);
    int w = 0;
    for (int i = 0; i < n;) {
        unsigned char c = static_cast<unsigned char>(p[i]);
        // The number of bytes in a UTF-8 character, read from its first byte. A longer character
        // counts as one that is twice as wide: with an average width of 6, an "a" followed by a
        // two-byte letter is 6 + 12 = 18 pixels. A stray continuation byte counts as one narrow
        // character, so the loop moves on whatever the input.
        int len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        w += (len == 1 ? tm.tmAveCharWidth : 2 * tm.tmAveCharWidth) + charExtra;
        i += len;
    }
    return w;
}

// The text shown for a label: "&x" underlines x, "&&" is one '&'.
std::string StripPrefix(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A pair puts out one '&' by stepping onto the second; a single one is dropped, also at
        // the end of the text. "Save && &Exit" becomes "Save & Exit".
        if (s[i] == '&') {
            if (i + 1 < s.size() && s[i + 1] == '&') ++i;
            else continue;
        }
        out += s[i];
    }
    return out;
}

// Lines of a text laid out in a width (pixels) the way DrawText breaks them.
std::vector<std::string> LayoutLines(const LOGFONT& lf, const std::string& text, int width, UINT nFormat,
                                     int charExtra) {
    std::vector<std::string> paragraphs;
    // On a single line the breaks are removed and the parts run together.
    if (nFormat & DT_SINGLELINE) {
        std::string one;
        for (char c : text)
            if (c != '\r' && c != '\n') one += c;
        paragraphs.push_back(one);
    } else {
        std::string cur;
        for (std::size_t i = 0; i < text.size(); ++i) {
            char c = text[i];
            if (c == '\r') {
                if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
                // "\r\n", "\r" and "\n" each end one paragraph; the "\n" of a pair was skipped
                // above so that it does not add an empty line.
                paragraphs.push_back(cur);
                cur.clear();
            } else if (c == '\n') {
                paragraphs.push_back(cur);
                cur.clear();
            } else {
                cur += c;
            }
        }
        // The rest after the last break is a paragraph even when empty: "a\n" gives two lines, and
        // an empty text gives one, so its height is that of one line.
        paragraphs.push_back(cur);
    }
    // Without word breaking the paragraphs are the lines and the width plays no part.
    if (!(nFormat & DT_WORDBREAK) || (nFormat & DT_SINGLELINE)) return paragraphs;
    std::vector<std::string> lines;
    for (const std::string& para : paragraphs) {
        if (para.empty()) {
            // An empty paragraph has no words, so the loop below would not run; it is kept here as
            // a blank line.
            lines.push_back(para);
            continue;
        }
        std::string line;
        std::size_t i = 0;
        while (i < para.size()) {
            // The next word with the spaces before it.
            std::size_t j = i;
            while (j < para.size() && para[j] == ' ') ++j;
            while (j < para.size() && para[j] != ' ') ++j;
            // Tries the line with the next word added. With characters 6 pixels wide and a width
            // of 45, "aaa bbb" needs 42 and fits, "aaa bbb ccc" needs 66 and does not, so the
            // lines are "aaa bbb" and "ccc".
            std::string candidate = line + para.substr(i, j - i);
            // The first word of a line is taken without a width test, so a word wider than the
            // rectangle gets a line to itself and is not split.
            if (!line.empty() && TextWidth(lf, candidate.data(), static_cast<int>(candidate.size()), charExtra) > width) {
                lines.push_back(line);
                // The new line starts at the word, without its leading spaces.
                std::size_t k = i;
                while (k < j && para[k] == ' ') ++k;
                line = para.substr(k, j - k);
            } else {
                line = candidate;
            }
            // j is beyond i after each pass, as at least one space or letter was consumed, so the
            // loop ends.
            i = j;
        }
        lines.push_back(line);
    }
    return lines;
}

// ---- recording -------------------------------------------------------------------------------------

CDrawOp& NewOp(CDC::State& s, CDrawOp::Kind kind) {
    // The pen and brush looked up last are kept: a drawing uses few of them many times.
    if (s.cachedPen != s.a.hPen) {
        // An unknown pen handle is recorded as a solid black pen of width 1, an unknown brush as
        // solid white.
        if (!kv_ui::PenInfo(s.a.hPen, s.penInfo)) s.penInfo = LOGPEN{PS_SOLID, {1, 0}, 0};
        s.cachedPen = s.a.hPen;
    }
    if (s.cachedBrush != s.a.hBrush) {
        if (!kv_ui::BrushInfo(s.a.hBrush, s.brushInfo)) s.brushInfo = LOGBRUSH{BS_SOLID, RGB(255, 255, 255), 0};
        s.cachedBrush = s.a.hBrush;
    }
    // The op takes the attributes as they are now, so later changes to the context or the deletion
    // of a pen do not alter what was recorded. The returned reference holds until the next op is
    // added to the same drawing: fill it in completely before calling NewOp again.
    CDrawOp& op = s.target->ops.emplace_back();
    op.kind = kind;
    op.pen = s.penInfo;
    // Pen widths are logical; cosmetic and zero-width pens are one pixel.
    int w = static_cast<int>(op.pen.lopnWidth.x);
    // In MM_TWIPS at 96 pixels per inch a pen 60 units wide becomes 4 pixels. The lower bound
    // keeps a thin pen visible when its width would round to 0.
    op.pen.lopnWidth.x = w <= 1 ? 1 : std::max(1, LenToDevice(s.a, w, false));
    op.brush = s.brushInfo;
    op.nPolyFillMode = s.a.polyFill;
    op.nROP2 = s.a.rop2;
    op.textColor = s.a.textColor;
    op.bkColor = s.a.bkColor;
    op.nBkMode = s.a.bkMode;
    op.bClip = s.a.bClip;
    op.clip = s.a.clip;
    return op;
}

void AddPoints(CDC::State& s, CDrawOp& op, const POINT* p, int n) {
    // Appends to the points already in the op; PolylineTo puts the current position in first and
    // counts on that.
    op.points.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) op.points.push_back(ToDevice(s.a, p[i].x, p[i].y));
}

// The whole surface in device pixels.
CRect Surface(const CDC::State& s) {
    // A metafile without a frame has no edges, so its surface is made large enough for any normal
    // picture. The limits are half of the 32-bit range, so the width, 0x7FFFFFFE, still fits in an
    // int.
    if (s.type == CDC::State::Metafile && s.metaFrame.IsRectEmpty()) return CRect(-0x3FFFFFFF, -0x3FFFFFFF, 0x3FFFFFFF, 0x3FFFFFFF);
    return CRect(CPoint(0, 0), s.surface);
}

} // namespace

// ---- CDC ----------------------------------------------------------------------------------------

CDC* AfxDCFromHandle(HDC hDC) { return CDC::FromHandle(hDC); }

CDC::CDC() = default;

CDC::~CDC() {
    // Removes the handle from the table. Destructors of derived contexts run before this one, so
    // they can still use m_pState to report their drawing.
    if (m_hDC) DeleteDC();
}

// Returns the CDC object that owns the handle, otherwise a wrapper that shares its state. The
// table owns the wrapper and keeps it until DeleteDC, so callers do not delete it. Null or an
// unknown handle gives null.
CDC* CDC::FromHandle(HDC hDC) {
    if (!hDC) return nullptr;
    auto& t = Dcs();
    std::lock_guard<std::mutex> g(t.m);
    auto it = t.map.find(hDC);
    if (it == t.map.end()) return nullptr;
    DcEntry& e = it->second;
    if (e.owner) return e.owner;
    if (!e.handleObject) {
        e.handleObject = std::make_unique<CDC>();
        e.handleObject->m_hDC = hDC;
        CDCAccess::SetState(e.handleObject.get(), e.state);
    }
    return e.handleObject.get();
}

BOOL CDC::Attach(HDC hDC) {
    // An object that already has a handle refuses a second one; detach or delete the first.
    if (m_hDC || !hDC) return FALSE;
    auto& t = Dcs();
    std::lock_guard<std::mutex> g(t.m);
    auto it = t.map.find(hDC);
    if (it == t.map.end()) return FALSE;
    m_hDC = hDC;
    m_hAttribDC = hDC;
    m_pState = it->second.state;
    // The first owner keeps its place: when another object made the handle, FromHandle goes on
    // returning that one, and both objects share one state.
    if (!it->second.owner) it->second.owner = this;
    m_bPrinting = m_pState->type == State::Printer;
    return TRUE;
}

// Gives the handle up without deleting it: the entry and its state stay in the table, so the
// caller has to attach the handle elsewhere or delete it.
HDC CDC::Detach() {
    HDC h = m_hDC;
    if (h) {
        auto& t = Dcs();
        std::lock_guard<std::mutex> g(t.m);
        auto it = t.map.find(h);
        if (it != t.map.end() && it->second.owner == this) it->second.owner = nullptr;
    }
    m_hDC = nullptr;
    m_hAttribDC = nullptr;
    // A new state separates this object from the handle; otherwise drawing through the object
    // would still go into the detached context.
    m_pState = std::make_shared<State>();
    return h;
}

BOOL CDC::DeleteDC() {
    if (!m_hDC) return FALSE;
    HDC h = m_hDC;
    // Moved out of the table under the lock and destroyed after it. A wrapper destroyed while the
    // lock is held would call DeleteDC from its destructor and wait for the same lock.
    std::unique_ptr<CDC> handleObject;
    {
        auto& t = Dcs();
        std::lock_guard<std::mutex> g(t.m);
        auto it = t.map.find(h);
        if (it != t.map.end()) {
            handleObject = std::move(it->second.handleObject);
            t.map.erase(it);
        }
    }
    // Empties the wrapper, so its destructor finds no handle to delete. The wrapper may be this
    // very object; it then goes when the function returns, which is why no member may be used
    // after that point.
    if (handleObject) handleObject->m_hDC = nullptr;
    m_hDC = nullptr;
    m_hAttribDC = nullptr;
    return TRUE;
}

BOOL CDC::CreateCompatibleDC(CDC* pDC) {
    if (m_hDC) return FALSE;
    auto st = std::make_shared<State>();
    st->type = State::Memory;
    // Until a bitmap is selected the surface is a single pixel; SelectObject(CBitmap*) then sets
    // the bitmap's size.
    st->surface = CSize(1, 1);
    if (pDC) {
        st->dpiX = S(pDC).dpiX;
        st->dpiY = S(pDC).dpiY;
    }
    m_pState = st;
    m_hDC = m_hAttribDC = NewDC(this, st);
    return TRUE;
}

// The names and the device mode are not used: the context is for the printer described by
// AfxGetPrintSetup. Its surface is the printable area in printer pixels, and drawing becomes pages
// after StartDoc and StartPage.
BOOL CDC::CreateDC(LPCTSTR, LPCTSTR, LPCTSTR, const void*) {
    if (m_hDC) return FALSE;
    auto st = std::make_shared<State>();
    st->type = State::Printer;
    st->setup = AfxGetPrintSetup();
    // At least 1, because font, metafile and millimetre conversions divide by the resolution.
    st->dpiX = st->dpiY = std::max(st->setup.nDpi, 1);
    st->surface = st->setup.PrintablePixels().Size();
    m_pState = st;
    m_bPrinting = TRUE;
    m_hDC = m_hAttribDC = NewDC(this, st);
    return TRUE;
}

BOOL CDC::CreateIC(LPCTSTR a, LPCTSTR b, LPCTSTR c, const void* d) { return CreateDC(a, b, c, d); }

CWnd* CDC::GetWindow() const { return CWnd::FromHandle(S(this).hWnd); }

int CDC::SaveDC() {
    State& s = S(this);
    s.saved.push_back(s.a);
    // The level to pass to RestoreDC: 1 for the first save.
    return static_cast<int>(s.saved.size());
}

BOOL CDC::RestoreDC(int nSavedDC) {
    State& s = S(this);
    int n = static_cast<int>(s.saved.size());
    // Negative values count back from the newest save: with three saved, -1 is level 3 and -3 is
    // level 1. Zero and levels that do not exist fail in the next line and change nothing.
    if (nSavedDC < 0) nSavedDC = n + 1 + nSavedDC;
    if (nSavedDC < 1 || nSavedDC > n) return FALSE;
    s.a = s.saved[static_cast<std::size_t>(nSavedDC - 1)];
    // Drops the restored level and those above it. With three saved, RestoreDC(2) takes index 1
    // and leaves one entry, so level 2 can't be restored twice.
    s.saved.resize(static_cast<std::size_t>(nSavedDC - 1));
    return TRUE;
}

// ---- objects ------------------------------------------------------------------------------------

CPen* CDC::SelectObject(CPen* pPen) {
    if (!pPen) return nullptr;
    State& s = S(this);
    HPEN old = s.a.hPen;
    // The context stores the handle and leaves the pen to its owner. The pen's values are read
    // when the next op is recorded.
    s.a.hPen = static_cast<HPEN>(pPen->GetSafeHandle());
    return CPen::FromHandle(old);
}

CBrush* CDC::SelectObject(CBrush* pBrush) {
    if (!pBrush) return nullptr;
    State& s = S(this);
    HBRUSH old = s.a.hBrush;
    s.a.hBrush = static_cast<HBRUSH>(pBrush->GetSafeHandle());
    return CBrush::FromHandle(old);
}

CFont* CDC::SelectObject(CFont* pFont) {
    if (!pFont) return nullptr;
    State& s = S(this);
    HFONT old = s.a.hFont;
    s.a.hFont = static_cast<HFONT>(pFont->GetSafeHandle());
    return CFont::FromHandle(old);
}

namespace {
// Starts drawing into a bitmap: its recording, seeded with its own picture.
std::shared_ptr<CDrawing> BitmapTarget(HBITMAP h) {
    // The window system is asked before WithBitmap, so it is not called with the object table's
    // lock held.
    kv_ui::ImageInfo info;
    bool hasInfo = kv_ui::GetImageInfo(h, info);
    return WithBitmap(h, [&](BitmapData& b) {
        // Made once per bitmap. Selecting the bitmap again returns the same recording, so drawing
        // goes on where it stopped, across contexts too.
        if (!b.drawing) {
            b.drawing = std::make_shared<CDrawing>();
            int cx = hasInfo ? info.cx : b.cx, cy = hasInfo ? info.cy : b.cy;
            b.drawing->size = CSize(cx, cy);
            // The bitmap's own picture becomes the first op, under all that is drawn later.
            // Without pixels or an image file there is nothing to show and the recording starts
            // empty.
            if (b.pixels || (hasInfo && !info.path.IsEmpty())) {
                CDrawOp op;
                op.kind = CDrawOp::Image;
                op.rect = CRect(0, 0, cx, cy);
                op.src = op.rect;
                if (hasInfo) op.image = info;
                op.pixels = b.pixels;
                op.cxPixels = b.cx;
                op.cyPixels = b.cy;
                b.drawing->ops.push_back(op);
            }
        }
        return b.drawing;
    });
}
} // namespace

CBitmap* CDC::SelectObject(CBitmap* pBitmap) {
    if (!pBitmap) return nullptr;
    State& s = S(this);
    HBITMAP old = s.a.hBitmap;
    HBITMAP h = static_cast<HBITMAP>(pBitmap->GetSafeHandle());
    s.a.hBitmap = h;
    // In a memory context the selection redirects the recording into the bitmap and takes over its
    // size. Other types of context just note the handle. The result is null when no bitmap was
    // selected before.
    if (s.type == State::Memory && h) {
        s.target = BitmapTarget(h);
        kv_ui::ImageInfo info;
        if (kv_ui::GetImageInfo(h, info)) s.surface = CSize(info.cx, info.cy);
    }
    return old ? CBitmap::FromHandle(old) : nullptr;
}

int CDC::SelectObject(CRgn* pRgn) { return SelectClipRgn(pRgn); }

CGdiObject* CDC::SelectObject(CGdiObject* pObject) {
    if (!pObject) return nullptr;
    HGDIOBJ old = SelectObject(pObject->GetSafeHandle());
    if (!old) return nullptr;
    if (auto* p = CPen::FromHandle(static_cast<HPEN>(old))) return p;
    if (auto* b = CBrush::FromHandle(static_cast<HBRUSH>(old))) return b;
    if (auto* f = CFont::FromHandle(static_cast<HFONT>(old))) return f;
    return CBitmap::FromHandle(static_cast<HBITMAP>(old));
}

HGDIOBJ CDC::SelectObject(HGDIOBJ h) {
    if (!h) return nullptr;
    State& s = S(this);
    LOGPEN lp;
    LOGBRUSH lb;
    LOGFONT lf;
    HGDIOBJ old = nullptr;
    // The handle carries no type, so the tables are asked in turn: pen, brush, font, bitmap,
    // region.
    if (kv_ui::PenInfo(static_cast<HPEN>(h), lp)) {
        old = s.a.hPen;
        s.a.hPen = static_cast<HPEN>(h);
    } else if (kv_ui::BrushInfo(static_cast<HBRUSH>(h), lb)) {
        old = s.a.hBrush;
        s.a.hBrush = static_cast<HBRUSH>(h);
    } else if (kv_ui::FontInfo(static_cast<HFONT>(h), lf)) {
        old = s.a.hFont;
        s.a.hFont = static_cast<HFONT>(h);
    } else if (CBitmap* pBitmap = CBitmap::FromHandle(static_cast<HBITMAP>(h))) {
        old = s.a.hBitmap;
        SelectObject(pBitmap);
    } else if (CRgn* pRgn = CRgn::FromHandle(static_cast<HRGN>(h))) {
        SelectClipRgn(pRgn);
        // A region is copied into the clip and not held by the context, so there is no former
        // handle to return; the value is a region code in the shape of a handle, as in the Windows
        // call.
        return reinterpret_cast<HGDIOBJ>(static_cast<ULONG_PTR>(SIMPLEREGION));
    }
    return old;
}

CGdiObject* CDC::SelectStockObject(int nIndex) {
    HGDIOBJ h = GetStockObject(nIndex);
    if (!h) return nullptr;
    CGdiObject tmp;
    tmp.m_hObject = h;
    CGdiObject* old = SelectObject(&tmp);
    // Takes the stock handle out again before tmp goes, so its destructor has nothing to delete.
    tmp.m_hObject = nullptr;
    return old;
}

CPen* CDC::GetCurrentPen() const { return CPen::FromHandle(S(this).a.hPen); }
CBrush* CDC::GetCurrentBrush() const { return CBrush::FromHandle(S(this).a.hBrush); }
CFont* CDC::GetCurrentFont() const { return CFont::FromHandle(S(this).a.hFont); }
CBitmap* CDC::GetCurrentBitmap() const {
    HBITMAP h = S(this).a.hBitmap;
    return h ? CBitmap::FromHandle(h) : nullptr;
}

CPalette* CDC::SelectPalette(CPalette* pPalette, BOOL) {
    State& s = S(this);
    HPALETTE old = s.a.hPalette;
    s.a.hPalette = pPalette ? static_cast<HPALETTE>(pPalette->GetSafeHandle()) : nullptr;
    return old ? CPalette::FromHandle(old) : nullptr;
}

// ---- colours and modes --------------------------------------------------------------------------

#define KV_DC_SETTER(Type, Name, field)                                                                 \
    Type CDC::Set##Name(Type v) {                                                                       \
        Type old = S(this).a.field;                                                                     \
        S(this).a.field = v;                                                                            \
        return old;                                                                                     \
    }                                                                                                   \
    Type CDC::Get##Name() const { return S(this).a.field; }

// Each line defines a Set method, which returns the former value for a later restore, and its Get
// method. Values are stored unchecked. Colours, background mode, raster mode and fill mode enter
// the ops recorded after the change; alignment and character spacing are read by the text methods.
KV_DC_SETTER(COLORREF, TextColor, textColor)
KV_DC_SETTER(COLORREF, BkColor, bkColor)
KV_DC_SETTER(int, BkMode, bkMode)
KV_DC_SETTER(int, ROP2, rop2)
KV_DC_SETTER(int, PolyFillMode, polyFill)
KV_DC_SETTER(int, StretchBltMode, stretch)
KV_DC_SETTER(UINT, TextAlign, textAlign)
KV_DC_SETTER(int, TextCharacterExtra, charExtra)
#undef KV_DC_SETTER

// ---- mapping ------------------------------------------------------------------------------------

namespace {
// Compares the two scales per inch, so pixels that are not square are allowed for, and reduces the
// viewport extent of the larger one. At 96 pixels per inch both ways, a window of 100 x 100 and a
// viewport of 200 x 100 end with a viewport of 100 x 100.
void FixIsotropic(CDC::State& s) {
    if (s.a.mapMode != MM_ISOTROPIC || s.a.wExt.cx == 0 || s.a.wExt.cy == 0) return;
    // Logical units are made square by shrinking the larger scale.
    double sx = std::fabs(static_cast<double>(s.a.vExt.cx) / s.a.wExt.cx) / s.dpiX;
    double sy = std::fabs(static_cast<double>(s.a.vExt.cy) / s.a.wExt.cy) / s.dpiY;
    if (sx < sy) {
        long v = std::lround(std::fabs(static_cast<double>(s.a.wExt.cy)) * sx * s.dpiY);
        s.a.vExt.cy = (s.a.vExt.cy < 0) != (s.a.wExt.cy < 0) ? -v : v;
    } else if (sy < sx) {
        long v = std::lround(std::fabs(static_cast<double>(s.a.wExt.cx)) * sy * s.dpiX);
        s.a.vExt.cx = (s.a.vExt.cx < 0) != (s.a.wExt.cx < 0) ? -v : v;
    }
}
} // namespace

// Returns the former mode, or 0 for a mode out of range, which changes nothing. Origins are kept
// through a change of mode; MM_ANISOTROPIC also keeps the extents that were in force.
int CDC::SetMapMode(int nMapMode) {
    State& s = S(this);
    int old = s.a.mapMode;
    if (nMapMode < MM_TEXT || nMapMode > MM_ANISOTROPIC) return 0;
    s.a.mapMode = nMapMode;
    if (nMapMode == MM_TEXT) {
        s.a.wExt = CSize(1, 1);
        s.a.vExt = CSize(1, 1);
    } else if (int upi = UnitsPerInch(nMapMode)) {
        // Window extent is the number of units in an inch, viewport extent the number of pixels in
        // an inch. The minus sign makes y grow upwards, so visible points below the origin have
        // negative y.
        s.a.wExt = CSize(upi, upi);
        s.a.vExt = CSize(s.dpiX, -s.dpiY);
    } else if (nMapMode == MM_ISOTROPIC && old != MM_ANISOTROPIC) {
        // Starts with tenths of a millimetre, 254 to the inch. Coming from MM_ANISOTROPIC the
        // program's own extents are kept.
        s.a.wExt = CSize(254, 254);
        s.a.vExt = CSize(s.dpiX, -s.dpiY);
    }
    return old;
}

int CDC::GetMapMode() const { return S(this).a.mapMode; }

CPoint CDC::SetViewportOrg(int x, int y) {
    CPoint old = S(this).a.vOrg;
    S(this).a.vOrg = CPoint(x, y);
    return old;
}

CPoint CDC::OffsetViewportOrg(int nWidth, int nHeight) {
    CPoint old = S(this).a.vOrg;
    S(this).a.vOrg.Offset(nWidth, nHeight);
    return old;
}

CPoint CDC::GetViewportOrg() const { return S(this).a.vOrg; }

CSize CDC::SetViewportExt(int cx, int cy) {
    State& s = S(this);
    CSize old = s.a.vExt;
    // The modes with a fixed scale ignore new extents, and a zero would make the mapping divide by
    // it; in both cases the call returns the current extents and changes nothing.
    if ((s.a.mapMode != MM_ISOTROPIC && s.a.mapMode != MM_ANISOTROPIC) || cx == 0 || cy == 0) return old;
    s.a.vExt = CSize(cx, cy);
    // Runs after either extent changes, so in MM_ISOTROPIC the window extent has to be set first.
    // Window (200, 100), then viewport (200, 100) gives a viewport of (200, 100). In the other
    // order the viewport is first shrunk to (100, 100) against the initial 254 x 254 window, then
    // to (100, 50).
    FixIsotropic(s);
    return old;
}

CSize CDC::ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom) {
    State& s = S(this);
    if (xDenom == 0 || yDenom == 0) return s.a.vExt;
    // Goes through SetViewportExt, so the fixed modes ignore it as well and MM_ISOTROPIC is
    // corrected.
    return SetViewportExt(MulDiv(s.a.vExt.cx, xNum, xDenom), MulDiv(s.a.vExt.cy, yNum, yDenom));
}

CSize CDC::GetViewportExt() const { return S(this).a.vExt; }

CPoint CDC::SetWindowOrg(int x, int y) {
    CPoint old = S(this).a.wOrg;
    S(this).a.wOrg = CPoint(x, y);
    return old;
}

CPoint CDC::OffsetWindowOrg(int nWidth, int nHeight) {
    CPoint old = S(this).a.wOrg;
    S(this).a.wOrg.Offset(nWidth, nHeight);
    return old;
}

CPoint CDC::GetWindowOrg() const { return S(this).a.wOrg; }

CSize CDC::SetWindowExt(int cx, int cy) {
    State& s = S(this);
    CSize old = s.a.wExt;
    if ((s.a.mapMode != MM_ISOTROPIC && s.a.mapMode != MM_ANISOTROPIC) || cx == 0 || cy == 0) return old;
    s.a.wExt = CSize(cx, cy);
    FixIsotropic(s);
    return old;
}

CSize CDC::ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom) {
    State& s = S(this);
    if (xDenom == 0 || yDenom == 0) return s.a.wExt;
    return SetWindowExt(MulDiv(s.a.wExt.cx, xNum, xDenom), MulDiv(s.a.wExt.cy, yNum, yDenom));
}

CSize CDC::GetWindowExt() const { return S(this).a.wExt; }

void CDC::DPtoLP(LPPOINT lpPoints, int nCount) const {
    const State& s = S(this);
    for (int i = 0; i < nCount; ++i) lpPoints[i] = ToLogical(s.a, lpPoints[i].x, lpPoints[i].y);
}

// Treats the rectangle as its two corner points. The result is not normalised: where y points up,
// top can come out greater than bottom.
void CDC::DPtoLP(LPRECT lpRect) const { DPtoLP(reinterpret_cast<LPPOINT>(lpRect), 2); }

// A size has no position, so the origins stay out of it, and the absolute extents keep a positive
// size positive when the y axis is flipped.
void CDC::DPtoLP(SIZE* lpSize) const {
    const State& s = S(this);
    lpSize->cx = MulDiv(lpSize->cx, std::abs(s.a.wExt.cx), std::abs(s.a.vExt.cx));
    lpSize->cy = MulDiv(lpSize->cy, std::abs(s.a.wExt.cy), std::abs(s.a.vExt.cy));
}

void CDC::LPtoDP(LPPOINT lpPoints, int nCount) const {
    const State& s = S(this);
    for (int i = 0; i < nCount; ++i) lpPoints[i] = ToDevice(s.a, lpPoints[i].x, lpPoints[i].y);
}

void CDC::LPtoDP(LPRECT lpRect) const { LPtoDP(reinterpret_cast<LPPOINT>(lpRect), 2); }

void CDC::LPtoDP(SIZE* lpSize) const {
    const State& s = S(this);
    lpSize->cx = MulDiv(lpSize->cx, std::abs(s.a.vExt.cx), std::abs(s.a.wExt.cx));
    lpSize->cy = MulDiv(lpSize->cy, std::abs(s.a.vExt.cy), std::abs(s.a.wExt.cy));
}

// ---- clipping -----------------------------------------------------------------------------------

namespace {
// The clip is a rectangle at all times, so the answer is either empty or simple. Without a clip
// the whole surface is judged.
int ClipKind(const CDC::State& s) {
    CRect r = s.a.bClip ? s.a.clip : Surface(s);
    return r.IsRectEmpty() ? NULLREGION : SIMPLEREGION;
}
} // namespace

int CDC::GetClipBox(LPRECT lpRect) const {
    const State& s = S(this);
    CRect d = s.a.bClip ? s.a.clip : Surface(s);
    // The clip is kept in device pixels and converted back on request; so after a change of
    // mapping the same clip has other logical numbers. Normalising undoes the swap of edges where
    // y points up.
    CPoint p1 = ToLogical(s.a, d.left, d.top), p2 = ToLogical(s.a, d.right, d.bottom);
    CRect l(p1, p2);
    l.NormalizeRect();
    *lpRect = l;
    return ClipKind(s);
}

int CDC::IntersectClipRect(int x1, int y1, int x2, int y2) {
    State& s = S(this);
    CRect d = RectToDevice(s.a, CRect(x1, y1, x2, y2));
    // Without a clip the surface is the starting point, so the result can't grow beyond the
    // surface or beyond an earlier clip.
    CRect cur = s.a.bClip ? s.a.clip : Surface(s);
    CRect r;
    if (!r.IntersectRect(&cur, &d)) r.SetRectEmpty();
    // Set even when nothing is left: an empty clip hides everything, whereas bClip false would
    // show everything.
    s.a.bClip = true;
    s.a.clip = r;
    return ClipKind(s);
}

int CDC::IntersectClipRect(LPCRECT lpRect) { return IntersectClipRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }

int CDC::ExcludeClipRect(int x1, int y1, int x2, int y2) {
    // Only a band cut off whole keeps a rectangle; otherwise the clip stays as it is.
    State& s = S(this);
    CRect d = RectToDevice(s.a, CRect(x1, y1, x2, y2));
    CRect cur = s.a.bClip ? s.a.clip : Surface(s);
    CRgn a, b;
    a.CreateRectRgnIndirect(&cur);
    b.CreateRectRgnIndirect(&d);
    CRgn r;
    // CombineRgn writes into an existing region, so the target has to be created first, empty.
    r.CreateRectRgn(0, 0, 0, 0);
    int kind = r.CombineRgn(&a, &b, RGN_DIFF);
    if (kind == SIMPLEREGION || kind == NULLREGION) {
        // Also reached when the rectangle does not touch the clip: the difference is then the clip
        // as it was.
        r.GetRgnBox(&s.a.clip);
        s.a.bClip = true;
    }
    return ClipKind(s);
}

int CDC::ExcludeClipRect(LPCRECT lpRect) { return ExcludeClipRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }

int CDC::SelectClipRgn(CRgn* pRgn) { return SelectClipRgn(pRgn, RGN_COPY); }

// Takes the region's bounding box, read as device pixels and not put through the mapping, unlike
// IntersectClipRect. The box is copied, so the region may be deleted right after.
int CDC::SelectClipRgn(CRgn* pRgn, int nMode) {
    State& s = S(this);
    if (!pRgn) {
        // Null with RGN_COPY takes the clip away; with another mode it leaves the clip alone.
        if (nMode == RGN_COPY) s.a.bClip = false;
        return ClipKind(s);
    }
    CRect box;
    if (pRgn->GetRgnBox(&box) == RGN_ERROR) return RGN_ERROR;
    CRect cur = s.a.bClip ? s.a.clip : Surface(s);
    CRect r;
    switch (nMode) {
    case RGN_AND:
        if (!r.IntersectRect(&cur, &box)) r.SetRectEmpty();
        break;
    case RGN_OR: r.UnionRect(&cur, &box); break;
    default: r = box; break;
    }
    s.a.bClip = true;
    s.a.clip = r;
    return ClipKind(s);
}

BOOL CDC::PtVisible(int x, int y) const {
    const State& s = S(this);
    CPoint d = ToDevice(s.a, x, y);
    CRect r = s.a.bClip ? s.a.clip : Surface(s);
    return r.PtInRect(d);
}

BOOL CDC::RectVisible(LPCRECT lpRect) const {
    const State& s = S(this);
    CRect d = RectToDevice(s.a, *lpRect);
    CRect r = s.a.bClip ? s.a.clip : Surface(s);
    CRect i;
    return i.IntersectRect(&r, &d);
}

// ---- lines and shapes ---------------------------------------------------------------------------

CPoint CDC::MoveTo(int x, int y) {
    State& s = S(this);
    CPoint old = s.a.cur;
    // The current position is logical, so a change of mapping between MoveTo and LineTo moves the
    // starting point on the device.
    s.a.cur = CPoint(x, y);
    return old;
}

BOOL CDC::LineTo(int x, int y) {
    State& s = S(this);
    CDrawOp& op = NewOp(s, CDrawOp::Polyline);
    // Each LineTo is a polyline op of its own, from the current position to the new point, which
    // then becomes the current position.
    op.points = {ToDevice(s.a, s.a.cur.x, s.a.cur.y), ToDevice(s.a, x, y)};
    s.a.cur = CPoint(x, y);
    return TRUE;
}

CPoint CDC::GetCurrentPosition() const { return S(this).a.cur; }

BOOL CDC::Polyline(const POINT* lpPoints, int nCount) {
    if (!lpPoints || nCount < 2) return FALSE;
    State& s = S(this);
    AddPoints(s, NewOp(s, CDrawOp::Polyline), lpPoints, nCount);
    return TRUE;
}

BOOL CDC::PolylineTo(const POINT* lpPoints, int nCount) {
    if (!lpPoints || nCount < 1) return FALSE;
    State& s = S(this);
    CDrawOp& op = NewOp(s, CDrawOp::Polyline);
    // The line starts at the current position and leaves it at the last point given; Polyline
    // neither uses nor moves it.
    op.points.push_back(ToDevice(s.a, s.a.cur.x, s.a.cur.y));
    AddPoints(s, op, lpPoints, nCount);
    s.a.cur = lpPoints[nCount - 1];
    return TRUE;
}

BOOL CDC::PolyPolyline(const POINT* lpPoints, const DWORD* lpPolyPoints, int nCount) {
    if (!lpPoints || !lpPolyPoints || nCount < 1) return FALSE;
    for (int i = 0; i < nCount; ++i) {
        // A part with fewer than two points is refused by Polyline and draws nothing, but the
        // pointer still moves past it, so the parts after it stay aligned.
        Polyline(lpPoints, static_cast<int>(lpPolyPoints[i]));
        lpPoints += lpPolyPoints[i];
    }
    return TRUE;
}

BOOL CDC::Polygon(const POINT* lpPoints, int nCount) {
    if (!lpPoints || nCount < 2) return FALSE;
    State& s = S(this);
    AddPoints(s, NewOp(s, CDrawOp::Polygon), lpPoints, nCount);
    return TRUE;
}

BOOL CDC::PolyPolygon(const POINT* lpPoints, const int* lpPolyCounts, int nCount) {
    if (!lpPoints || !lpPolyCounts || nCount < 1) return FALSE;
    for (int i = 0; i < nCount; ++i) {
        Polygon(lpPoints, lpPolyCounts[i]);
        lpPoints += lpPolyCounts[i];
    }
    return TRUE;
}

namespace {
BOOL Shape(CDC::State& s, CDrawOp::Kind kind, int x1, int y1, int x2, int y2) {
    CDrawOp& op = NewOp(s, kind);
    op.rect = RectToDevice(s.a, CRect(x1, y1, x2, y2));
    return TRUE;
}
} // namespace

BOOL CDC::Rectangle(int x1, int y1, int x2, int y2) { return Shape(S(this), CDrawOp::Rectangle, x1, y1, x2, y2); }
BOOL CDC::Rectangle(LPCRECT r) { return Rectangle(r->left, r->top, r->right, r->bottom); }

BOOL CDC::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) {
    State& s = S(this);
    Shape(s, CDrawOp::RoundRect, x1, y1, x2, y2);
    // Shape has just added the op, so it is the last one. The corner is a pair of lengths and is
    // converted without sign or origin.
    s.target->ops.back().corner = CSize(LenToDevice(s.a, x3, false), LenToDevice(s.a, y3, true));
    return TRUE;
}

BOOL CDC::RoundRect(LPCRECT r, POINT p) { return RoundRect(r->left, r->top, r->right, r->bottom, p.x, p.y); }

BOOL CDC::Ellipse(int x1, int y1, int x2, int y2) { return Shape(S(this), CDrawOp::Ellipse, x1, y1, x2, y2); }
BOOL CDC::Ellipse(LPCRECT r) { return Ellipse(r->left, r->top, r->right, r->bottom); }

namespace {
BOOL ArcShape(CDC::State& s, CDrawOp::Kind kind, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    CDrawOp& op = NewOp(s, kind);
    op.rect = RectToDevice(s.a, CRect(x1, y1, x2, y2));
    // Two points give the directions from the centre at which the arc starts and ends; they need
    // not lie on the ellipse. Arc, Chord and Pie share this form and differ in kind.
    op.points = {ToDevice(s.a, x3, y3), ToDevice(s.a, x4, y4)};
    return TRUE;
}
} // namespace

BOOL CDC::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    return ArcShape(S(this), CDrawOp::Arc, x1, y1, x2, y2, x3, y3, x4, y4);
}
BOOL CDC::Arc(LPCRECT r, POINT a, POINT b) { return Arc(r->left, r->top, r->right, r->bottom, a.x, a.y, b.x, b.y); }
BOOL CDC::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    return ArcShape(S(this), CDrawOp::Chord, x1, y1, x2, y2, x3, y3, x4, y4);
}
BOOL CDC::Chord(LPCRECT r, POINT a, POINT b) { return Chord(r->left, r->top, r->right, r->bottom, a.x, a.y, b.x, b.y); }
BOOL CDC::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    return ArcShape(S(this), CDrawOp::Pie, x1, y1, x2, y2, x3, y3, x4, y4);
}
BOOL CDC::Pie(LPCRECT r, POINT a, POINT b) { return Pie(r->left, r->top, r->right, r->bottom, a.x, a.y, b.x, b.y); }

void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush) {
    if (!lpRect) return;
    State& s = S(this);
    CDrawOp& op = NewOp(s, CDrawOp::FillRect);
    op.rect = RectToDevice(s.a, *lpRect);
    // Without a brush argument the op keeps the context's brush, which NewOp filled in. A brush
    // that can't be found is recorded as a null brush, so the rectangle stays unfilled.
    if (pBrush && !kv_ui::BrushInfo(static_cast<HBRUSH>(pBrush->GetSafeHandle()), op.brush))
        op.brush = LOGBRUSH{BS_NULL, 0, 0};
    // No pen, so the fill gets no outline of the current pen.
    op.pen = LOGPEN{PS_NULL, {0, 0}, 0};
}

// Fills without creating a brush. Because it sets the background colour, the methods built on it
// (FrameRect, Draw3dRect, DrawEdge, DrawFrameControl and some PatBlt codes) leave the last colour
// they filled as the background colour.
void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr) {
    if (!lpRect) return;
    State& s = S(this);
    CDrawOp& op = NewOp(s, CDrawOp::FillRect);
    op.rect = RectToDevice(s.a, *lpRect);
    op.brush = LOGBRUSH{BS_SOLID, clr, 0};
    op.pen = LOGPEN{PS_NULL, {0, 0}, 0};
    // As on Windows, the background colour becomes the fill colour.
    s.a.bkColor = clr;
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr) {
    CRect r(x, y, x + cx, y + cy);
    FillSolidRect(&r, clr);
}

void CDC::FrameRect(LPCRECT lpRect, CBrush* pBrush) {
    if (!lpRect || !pBrush) return;
    LOGBRUSH lb;
    // The frame is made of solid strips in the brush's colour; an unknown brush draws nothing.
    if (!kv_ui::BrushInfo(static_cast<HBRUSH>(pBrush->GetSafeHandle()), lb)) return;
    CRect r(lpRect);
    // One logical unit wide on each side.
    FillSolidRect(r.left, r.top, r.Width(), 1, lb.lbColor);
    FillSolidRect(r.left, r.bottom - 1, r.Width(), 1, lb.lbColor);
    FillSolidRect(r.left, r.top, 1, r.Height(), lb.lbColor);
    FillSolidRect(r.right - 1, r.top, 1, r.Height(), lb.lbColor);
}

void CDC::InvertRect(LPCRECT lpRect) {
    if (!lpRect) return;
    State& s = S(this);
    NewOp(s, CDrawOp::InvertRect).rect = RectToDevice(s.a, *lpRect);
}

void CDC::Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight) {
    Draw3dRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, clrTopLeft,
               clrBottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight) {
    // The light strips stop one unit short, so the top right and bottom left corners belong to the
    // second colour.
    FillSolidRect(x, y, cx - 1, 1, clrTopLeft);
    FillSolidRect(x, y, 1, cy - 1, clrTopLeft);
    // The width of -1 means the strip lies to the left of x + cx. With x = 10 and cx = 20 it runs
    // from 30 to 29, and RectToDevice turns that into column 29, the last one inside. The bottom
    // strip works the same way.
    FillSolidRect(x + cx, y, -1, cy, clrBottomRight);
    FillSolidRect(x, y + cy, cx, -1, clrBottomRight);
}

void CDC::DrawFocusRect(LPCRECT lpRect) {
    if (!lpRect) return;
    State& s = S(this);
    NewOp(s, CDrawOp::FocusRect).rect = RectToDevice(s.a, *lpRect);
}

BOOL CDC::DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags) {
    if (!lpRect) return FALSE;
    COLORREF light = GetSysColor(COLOR_3DHIGHLIGHT), dark = GetSysColor(COLOR_3DSHADOW);
    bool raised = (nEdge & (BDR_RAISEDOUTER | BDR_RAISEDINNER)) != 0;
    // Light falls from the top left: a raised edge is light there and dark at the bottom right, a
    // sunken one the reverse. Bottom and right are drawn last and so own the corners they share
    // with the others.
    COLORREF tl = raised ? light : dark, br = raised ? dark : light;
    CRect r(lpRect);
    if (nFlags & BF_TOP) FillSolidRect(r.left, r.top, r.Width(), 1, tl);
    if (nFlags & BF_LEFT) FillSolidRect(r.left, r.top, 1, r.Height(), tl);
    if (nFlags & BF_BOTTOM) FillSolidRect(r.left, r.bottom - 1, r.Width(), 1, br);
    if (nFlags & BF_RIGHT) FillSolidRect(r.right - 1, r.top, 1, r.Height(), br);
    return TRUE;
}

BOOL CDC::DrawFrameControl(LPRECT lpRect, UINT nType, UINT nState) {
    if (!lpRect) return FALSE;
    CRect r(lpRect);
    // The low byte of the state names the type of button; flags such as DFCS_PUSHED lie above it
    // and must be masked off before the comparison.
    if (nType == DFC_BUTTON && (nState & 0x00FF) == DFCS_BUTTONPUSH) {
        FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
        DrawEdge(&r, (nState & DFCS_PUSHED) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
        return TRUE;
    }
    FillSolidRect(&r, GetSysColor(COLOR_WINDOW));
    DrawEdge(&r, EDGE_SUNKEN, BF_RECT);
    if (nState & DFCS_CHECKED) {
        State& s = S(this);
        CDrawOp& op = NewOp(s, CDrawOp::Polyline);
        CRect d = RectToDevice(s.a, r);
        // The tick in device pixels: in a box of (0, 0, 16, 16) it runs (4, 8), (8, 12), (12, 4).
        // The op is made after the background and edge calls, since they add ops too and would end
        // the reference.
        op.points = {CPoint(d.left + d.Width() / 4, d.top + d.Height() / 2), CPoint(d.left + d.Width() / 2, d.bottom - d.Height() / 4),
                     CPoint(d.right - d.Width() / 4, d.top + d.Height() / 4)};
        // Set after NewOp, so the width of 2 is in pixels and not scaled by the mapping.
        op.pen = LOGPEN{PS_SOLID, {2, 0}, GetSysColor(COLOR_BTNTEXT)};
    }
    return TRUE;
}

COLORREF CDC::SetPixel(int x, int y, COLORREF crColor) {
    State& s = S(this);
    CDrawOp& op = NewOp(s, CDrawOp::Pixel);
    op.points = {ToDevice(s.a, x, y)};
    // A pixel op has neither pen nor brush in use; its colour travels in textColor.
    op.textColor = crColor;
    return crColor;
}

BOOL CDC::SetPixelV(int x, int y, COLORREF crColor) {
    SetPixel(x, y, crColor);
    return TRUE;
}

// Drawing is recorded and not rasterised, so there is no pixel to read back.
COLORREF CDC::GetPixel(int, int) const { return CLR_INVALID; }

// ---- text ---------------------------------------------------------------------------------------

CSize CDC::GetTextExtent(LPCTSTR lpszString, int nCount) const {
    const State& s = S(this);
    if (!lpszString) nCount = 0;
    // A negative count means a text ended by zero. The text is measured in device pixels and the
    // result converted to logical units; an empty text has width 0 but still the height of the
    // font.
    if (nCount < 0) nCount = static_cast<int>(std::strlen(lpszString));
    LOGFONT lf = DeviceFont(s);
    TEXTMETRIC tm;
    FontMetrics(lf, tm);
    int w = TextWidth(lf, lpszString, nCount, LenToDevice(s.a, s.a.charExtra, false));
    return CSize(LenToLogical(s.a, w, false), LenToLogical(s.a, tm.tmHeight, true));
}

CSize CDC::GetTextExtent(const CString& str) const { return GetTextExtent(str.GetString(), str.GetLength()); }

CSize CDC::GetTabbedTextExtent(LPCTSTR lpszString, int nCount, int nTabPositions, LPINT lpnTabStopPositions) const {
    if (!lpszString) return CSize();
    if (nCount < 0) nCount = static_cast<int>(std::strlen(lpszString));
    TEXTMETRIC tm;
    GetTextMetrics(&tm);
    // Without tab stops of its own a text uses a stop every 8 average characters: at a width of 6
    // that is 48, so x = 20 moves to 48 and x = 48 to 96.
    int defTab = 8 * tm.tmAveCharWidth;
    int x = 0;
    int start = 0;
    int tabIndex = 0;
    // Runs one step beyond the last character, so the piece after the last tab is added in the
    // same way as those before it.
    for (int i = 0; i <= nCount; ++i) {
        if (i == nCount || lpszString[i] == '\t') {
            x += GetTextExtent(lpszString + start, i - start).cx;
            if (i < nCount) {
                int next = 0;
                if (nTabPositions > 0 && lpnTabStopPositions) {
                    while (tabIndex < nTabPositions && lpnTabStopPositions[tabIndex] <= x) ++tabIndex;
                    // A single stop repeats at its own distance: with a stop of 50 and x = 60 the
                    // next is (60 / 50 + 1) * 50 = 100. Once a list of several stops is used up, a
                    // further tab adds nothing.
                    int step = nTabPositions == 1 ? lpnTabStopPositions[0] : 0;
                    next = tabIndex < nTabPositions ? lpnTabStopPositions[tabIndex] : (step > 0 ? (x / step + 1) * step : x);
                } else {
                    next = (x / defTab + 1) * defTab;
                }
                x = std::max(x, next);
            }
            start = i + 1;
        }
    }
    return CSize(x, tm.tmHeight);
}

BOOL CDC::GetTextMetrics(LPTEXTMETRIC lpMetrics) const {
    if (!lpMetrics) return FALSE;
    const State& s = S(this);
    TEXTMETRIC tm;
    FontMetrics(DeviceFont(s), tm);
    // The metric in logical units.
    auto ly = [&](LONG v) { return static_cast<LONG>(LenToLogical(s.a, static_cast<int>(v), true)); };
    auto lx = [&](LONG v) { return static_cast<LONG>(LenToLogical(s.a, static_cast<int>(v), false)); };
    // Heights are scaled by the y mapping and widths by the x mapping, both without sign. Weight,
    // pitch and character codes have no unit and stay as they are.
    tm.tmHeight = ly(tm.tmHeight);
    tm.tmAscent = ly(tm.tmAscent);
    tm.tmDescent = ly(tm.tmDescent);
    tm.tmInternalLeading = ly(tm.tmInternalLeading);
    tm.tmExternalLeading = ly(tm.tmExternalLeading);
    tm.tmAveCharWidth = lx(tm.tmAveCharWidth);
    tm.tmMaxCharWidth = lx(tm.tmMaxCharWidth);
    *lpMetrics = tm;
    return TRUE;
}

int CDC::GetTextFace(int nCount, LPTSTR lpszFacename) const {
    CString face;
    GetTextFace(face);
    // Without a buffer the result is the size needed, with the closing zero. With one, the name is
    // cut to nCount - 1 characters and the result leaves the zero out.
    if (!lpszFacename || nCount <= 0) return face.GetLength() + 1;
    int n = std::min(face.GetLength(), nCount - 1);
    std::memcpy(lpszFacename, face.GetString(), static_cast<std::size_t>(n));
    lpszFacename[n] = '\0';
    return n;
}

int CDC::GetTextFace(CString& rString) const {
    LOGFONT lf{};
    kv_ui::FontInfo(S(this).a.hFont, lf);
    rString = lf.lfFaceName;
    return rString.GetLength();
}

BOOL CDC::GetCharWidth(UINT nFirstChar, UINT nLastChar, LPINT lpBuffer) const {
    if (!lpBuffer || nLastChar < nFirstChar) return FALSE;
    for (UINT c = nFirstChar; c <= nLastChar; ++c) {
        // Codes from 0x80 up are no complete character in UTF-8, so the width of '?' stands in for
        // them.
        char ch = static_cast<char>(c < 0x80 ? c : '?');
        lpBuffer[c - nFirstChar] = GetTextExtent(&ch, 1).cx;
    }
    return TRUE;
}

BOOL CDC::TextOut(int x, int y, LPCTSTR lpszString, int nCount) {
    return ExtTextOut(x, y, 0, nullptr, lpszString, nCount < 0 ? 0 : static_cast<UINT>(nCount), nullptr);
}

BOOL CDC::TextOut(int x, int y, const CString& str) { return TextOut(x, y, str.GetString(), str.GetLength()); }

// Records the background and the text as separate ops, background first. An empty text still fills
// the rectangle with ETO_OPAQUE.
BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCTSTR lpszString, UINT nCount, LPINT) {
    State& s = S(this);
    if (!lpszString) nCount = 0;
    if ((nOptions & ETO_OPAQUE) && lpRect) {
        CDrawOp& fill = NewOp(s, CDrawOp::FillRect);
        fill.rect = RectToDevice(s.a, *lpRect);
        fill.brush = LOGBRUSH{BS_SOLID, s.a.bkColor, 0};
        fill.pen = LOGPEN{PS_NULL, {0, 0}, 0};
    }
    if (nCount == 0) return TRUE;
    // With TA_UPDATECP the text starts at the current position and x and y are ignored.
    CPoint at = (s.a.textAlign & TA_UPDATECP) ? s.a.cur : CPoint(x, y);
    CDrawOp& op = NewOp(s, CDrawOp::Text);
    op.points = {ToDevice(s.a, at.x, at.y)};
    op.text = CString(lpszString, static_cast<int>(nCount));
    op.font = DeviceFont(s);
    // The position is already settled in the op, so the flag is taken out and whoever replays the
    // op uses its point.
    op.nFormat = s.a.textAlign & ~static_cast<UINT>(TA_UPDATECP);
    op.nOptions = nOptions;
    if (lpRect) op.rect = RectToDevice(s.a, *lpRect);
    // Narrows the clip of this op alone; the context's clip is not touched. The intersection with
    // a clip in force keeps the text from showing outside either rectangle.
    if ((nOptions & ETO_CLIPPED) && lpRect) {
        CRect r = op.rect;
        if (op.bClip) {
            CRect i;
            if (!i.IntersectRect(&r, &op.clip)) i.SetRectEmpty();
            r = i;
        }
        op.bClip = true;
        op.clip = r;
    }
    // Moves the current position to the end of the text, so the next call carries on from there.
    if (s.a.textAlign & TA_UPDATECP) s.a.cur.x += GetTextExtent(lpszString, static_cast<int>(nCount)).cx;
    return TRUE;
}

BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, const CString& str, LPINT lpDxWidths) {
    return ExtTextOut(x, y, nOptions, lpRect, str.GetString(), static_cast<UINT>(str.GetLength()), lpDxWidths);
}

// Measures and breaks the text in device pixels, then either reports the size (DT_CALCRECT) or
// records one op for the whole box. The return value is the height of all lines in logical units:
// three lines of 13 pixels in MM_TEXT give 39.
int CDC::DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat) {
    if (!lpszString || !lpRect) return 0;
    if (nCount < 0) nCount = static_cast<int>(std::strlen(lpszString));
    State& s = S(this);
    std::string text(lpszString, static_cast<std::size_t>(nCount));
    // Measuring uses the text without its '&' marks, as they take up no room.
    std::string shown = (nFormat & DT_NOPREFIX) ? text : StripPrefix(text);
    LOGFONT lf = DeviceFont(s);
    TEXTMETRIC tm;
    FontMetrics(lf, tm);
    CRect d = RectToDevice(s.a, *lpRect);
    int charExtra = LenToDevice(s.a, s.a.charExtra, false);
    std::vector<std::string> lines = LayoutLines(lf, shown, d.Width(), nFormat, charExtra);
    int lineHeight = tm.tmHeight + ((nFormat & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
    int height = lineHeight * static_cast<int>(lines.size());
    // Nothing is recorded here. The width given is used for breaking lines, then right shrinks or
    // grows to the widest line and bottom to the height; left and top stay.
    if (nFormat & DT_CALCRECT) {
        int w = 0;
        for (const std::string& l : lines) w = std::max(w, TextWidth(lf, l.data(), static_cast<int>(l.size()), charExtra));
        CRect r = d;
        r.right = r.left + w;
        r.bottom = r.top + height;
        // Back to logical, from the rectangle's own corner.
        CPoint p1 = ToLogical(s.a, r.left, r.top), p2 = ToLogical(s.a, r.right, r.bottom);
        // Uses the signed difference, so the rectangle keeps the direction of the mapping. In
        // MM_LOENGLISH at 96 pixels per inch, 48 pixels of text from device row 0 put bottom at
        // top - 50.
        lpRect->right = lpRect->left + (p2.x - p1.x);
        lpRect->bottom = lpRect->top + (p2.y - p1.y);
        return LenToLogical(s.a, height, true);
    }
    CDrawOp& op = NewOp(s, CDrawOp::TextBox);
    op.rect = d;
    // The original text with its marks goes into the op along with the format flags, since
    // underlining the marked letter is left to the one who replays it.
    op.text = CString(text.c_str());
    op.font = lf;
    op.nFormat = nFormat;
    return LenToLogical(s.a, height, true);
}

int CDC::DrawText(const CString& str, LPRECT lpRect, UINT nFormat) {
    return DrawText(str.GetString(), str.GetLength(), lpRect, nFormat);
}

// ---- pictures -----------------------------------------------------------------------------------

namespace {

// The picture a source context shows, for a blit from it.
bool SourcePicture(CDC* pSrc, CDrawOp& op) {
    // Fills in what the blit copies from and leaves the target and source rectangles that the
    // caller has set.
    if (!pSrc) return false;
    CDC::State& src = S(pSrc);
    if (src.type == CDC::State::Memory && src.a.hBitmap) {
        int cx = 0, cy = 0;
        auto pixels = kv_ui::BitmapPixels(src.a.hBitmap, cx, cy);
        // A bitmap that was drawn into has a recording that already begins with its pixels, so the
        // recording alone is the full picture; pixels or an image file are used when there is
        // none.
        bool drawn = WithObject(src.a.hBitmap, [](ObjData* d) { return d && d->bitmap.drawing != nullptr; });
        if (drawn) {
            op.kind = CDrawOp::Drawing;
            op.drawing = kv_ui::BitmapDrawing(src.a.hBitmap);
            return true;
        }
        op.kind = CDrawOp::Image;
        kv_ui::GetImageInfo(src.a.hBitmap, op.image);
        op.pixels = pixels;
        op.cxPixels = cx;
        op.cyPixels = cy;
        return true;
    }
    if (src.type == CDC::State::Window && src.hWnd) {
        // A window's picture: what it paints now.
        op.kind = CDrawOp::Drawing;
        // Sends the window its erase and paint messages, so program code runs at this point and
        // may draw on other contexts.
        op.drawing = std::make_shared<const CDrawing>(AfxPaintWindow(CWnd::FromHandle(src.hWnd)));
        return true;
    }
    op.kind = CDrawOp::Drawing;
    // A copy, so the op keeps the source as it is now and a context can even be copied onto itself
    // without a drawing that contains itself.
    op.drawing = std::make_shared<const CDrawing>(*src.target);
    return true;
}

} // namespace

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop) {
    // Raster codes that need no source, such as BLACKNESS, are allowed to come without one.
    if (!pSrcDC) return PatBlt(x, y, nWidth, nHeight, dwRop);
    return StretchBlt(x, y, nWidth, nHeight, pSrcDC, xSrc, ySrc, nWidth, nHeight, dwRop);
}

BOOL CDC::StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                     int nSrcHeight, DWORD dwRop) {
    if (!pSrcDC) return PatBlt(x, y, nWidth, nHeight, dwRop);
    State& s = S(this);
    CDrawOp& op = NewOp(s, CDrawOp::Image);
    op.rect = RectToDevice(s.a, CRect(x, y, x + nWidth, y + nHeight));
    const State& src = S(pSrcDC);
    // The source rectangle goes through the source context's own mapping, not through this one.
    op.src = RectToDevice(src.a, CRect(xSrc, ySrc, xSrc + nSrcWidth, ySrc + nSrcHeight));
    op.nRop = dwRop;
    // The op may move while the source is read (a source on the same recording).
    std::size_t index = s.target->ops.size() - 1;
    CDrawOp filled = op;
    SourcePicture(pSrcDC, filled);
    // The op was added before the source was read, which fixes its place in the order of drawing.
    // Its index still holds because ops are appended at the end.
    s.target->ops[index] = std::move(filled);
    return TRUE;
}

BOOL CDC::PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop) {
    State& s = S(this);
    CRect r(x, y, x + nWidth, y + nHeight);
    switch (dwRop) {
    case DSTINVERT:
    case PATINVERT: InvertRect(&r); return TRUE;
    case BLACKNESS: FillSolidRect(&r, RGB(0, 0, 0)); return TRUE;
    case WHITENESS: FillSolidRect(&r, RGB(255, 255, 255)); return TRUE;
    // The other codes become a fill with the current brush, and the code goes along in nRop for
    // the one who replays it.
    default: {
        CDrawOp& op = NewOp(s, CDrawOp::FillRect);
        op.rect = RectToDevice(s.a, r);
        op.pen = LOGPEN{PS_NULL, {0, 0}, 0};
        op.nRop = dwRop;
        return TRUE;
    }
    }
}

BOOL CDC::DrawIcon(int x, int y, HICON hIcon) {
    kv_ui::ImageInfo info;
    if (!kv_ui::GetImageInfo(hIcon, info)) return FALSE;
    State& s = S(this);
    // An icon without a known size takes the system's icon size.
    int cx = info.cx ? info.cx : GetSystemMetrics(SM_CXICON), cy = info.cy ? info.cy : GetSystemMetrics(SM_CYICON);
    CDrawOp& op = NewOp(s, CDrawOp::Image);
    op.image = info;
    // The size in pixels is turned into logical units because RectToDevice scales it back; the
    // icon thus keeps its pixel size whatever the mapping, give or take rounding.
    op.rect = RectToDevice(s.a, CRect(x, y, x + LenToLogical(s.a, cx, false), y + LenToLogical(s.a, cy, true)));
    op.src = CRect(0, 0, cx, cy);
    return TRUE;
}

BOOL CDC::DrawState(CPoint pt, CSize size, HBITMAP hBitmap, UINT nFlags, HBRUSH) {
    CDC mem;
    mem.CreateCompatibleDC(this);
    CBitmap* pBitmap = CBitmap::FromHandle(hBitmap);
    if (!pBitmap) return FALSE;
    CBitmap* old = mem.SelectObject(pBitmap);
    // A zero width or height asks for the bitmap's own size.
    if (size.cx == 0 || size.cy == 0) {
        BITMAP bm{};
        pBitmap->GetBitmap(&bm);
        size = CSize(bm.bmWidth, bm.bmHeight);
    }
    BitBlt(pt.x, pt.y, size.cx, size.cy, &mem, 0, 0, SRCCOPY);
    State& s = S(this);
    if (!s.target->ops.empty()) s.target->ops.back().nOptions = nFlags;  // DSS_DISABLED: drawn embossed
    if (old) mem.SelectObject(old);
    return TRUE;
}

BOOL CDC::DrawState(CPoint pt, CSize size, CBitmap* pBitmap, UINT nFlags, CBrush* pBrush) {
    return pBitmap && DrawState(pt, size, static_cast<HBITMAP>(pBitmap->GetSafeHandle()), nFlags,
                                pBrush ? static_cast<HBRUSH>(pBrush->GetSafeHandle()) : nullptr);
}

BOOL CDC::DrawState(CPoint pt, CSize, HICON hIcon, UINT nFlags, HBRUSH) {
    // Returns before the flags are set: when no icon was recorded, the last op belongs to an
    // earlier call.
    if (!DrawIcon(pt.x, pt.y, hIcon)) return FALSE;
    S(this).target->ops.back().nOptions = nFlags;
    return TRUE;
}

BOOL CDC::DrawState(CPoint pt, CSize size, LPCTSTR lpszText, UINT nFlags, BOOL bPrefixText, int nTextLen, HBRUSH) {
    if (!lpszText) return FALSE;
    // Zero or a negative length means the text up to its closing zero.
    if (nTextLen <= 0) nTextLen = static_cast<int>(std::strlen(lpszText));
    CRect r(pt, size);
    if (size.cx == 0 || size.cy == 0) {
        CSize ext = GetTextExtent(lpszText, nTextLen);
        r = CRect(pt, ext);
    }
    DrawText(lpszText, nTextLen, &r, DT_LEFT | DT_TOP | DT_SINGLELINE | (bPrefixText ? 0 : DT_NOPREFIX));
    // DrawText has just added its op as the last one, so the state flags land on this text.
    S(this).target->ops.back().nOptions = nFlags;
    return TRUE;
}

// ---- metafiles ----------------------------------------------------------------------------------

CMetaFileDC::CMetaFileDC() = default;

CMetaFileDC::~CMetaFileDC() = default;

// Starts a recording that CloseEnhanced turns into a handle. The reference context supplies the
// resolution, otherwise it is that of the screen.
BOOL CMetaFileDC::CreateEnhanced(CDC* pDCRef, LPCTSTR, LPCRECT lpBounds, LPCTSTR) {
    if (m_hDC) return FALSE;
    auto st = std::make_shared<State>();
    st->type = State::Metafile;
    if (pDCRef) {
        st->dpiX = S(pDCRef).dpiX;
        st->dpiY = S(pDCRef).dpiY;
    }
    if (lpBounds) {
        // .01 mm to device pixels.
        CRect b(lpBounds);
        b.NormalizeRect();
        // 2540 hundredths of a millimetre make an inch: a right edge of 5080 at 96 pixels per inch
        // is 192 pixels.
        st->metaFrame = CRect(MulDiv(b.left, st->dpiX, 2540), MulDiv(b.top, st->dpiY, 2540), MulDiv(b.right, st->dpiX, 2540),
                              MulDiv(b.bottom, st->dpiY, 2540));
        st->surface = st->metaFrame.Size();
    }
    m_pState = st;
    m_hDC = m_hAttribDC = NewDC(this, st);
    return TRUE;
}

namespace {
// The box around all points and rectangles of the ops, used when the metafile was given no frame.
// A point counts as a pixel of 1 x 1, since an empty rectangle would add nothing to a union. Ops
// without a rectangle are skipped there, or they would pull the origin into the box.
CRect Extent(const CDrawing& d) {
    CRect box;
    bool any = false;
    auto add = [&](const CRect& r) {
        CRect n = r;
        n.NormalizeRect();
        if (!any) {
            box = n;
            any = true;
        } else {
            box.UnionRect(&box, &n);
        }
    };
    for (const CDrawOp& op : d.ops) {
        if (!op.points.empty()) {
            for (const POINT& p : op.points) add(CRect(p.x, p.y, p.x + 1, p.y + 1));
        }
        if (!op.rect.IsRectNull()) add(op.rect);
    }
    return box;
}
} // namespace

// Ends the recording and returns a handle that the caller owns and frees with DeleteEnhMetaFile.
// The context's own handle is gone afterwards; CreateEnhanced can be called again on the object.
HENHMETAFILE CMetaFileDC::CloseEnhanced() {
    if (!m_hDC) return nullptr;
    State& s = S(this);
    auto d = std::make_unique<ObjData>();
    d->kind = ObjData::MetaFile;
    auto drawing = std::make_shared<CDrawing>(*s.target);
    CRect frame = s.metaFrame.IsRectEmpty() ? Extent(*drawing) : s.metaFrame;
    // Moves everything so that the frame's corner becomes (0, 0), because PlayMetaFile takes the
    // picture from (0, 0) to its size. A single rectangle at (10, 20, 110, 70) gives a picture of
    // 100 x 50. Points, rectangle and clip have to move together; op.src refers to another picture
    // and stays.
    if (frame.left != 0 || frame.top != 0) {
        // The picture starts at its frame's corner.
        for (CDrawOp& op : drawing->ops) {
            for (POINT& p : op.points) {
                p.x -= frame.left;
                p.y -= frame.top;
            }
            op.rect.OffsetRect(-frame.left, -frame.top);
            if (op.bClip) op.clip.OffsetRect(-frame.left, -frame.top);
        }
    }
    drawing->size = frame.Size();
    d->metafile = drawing;
    DeleteDC();
    m_pState = std::make_shared<State>();
    return static_cast<HENHMETAFILE>(NewObject(std::move(d)));
}

HENHMETAFILE CopyEnhMetaFile(HENHMETAFILE hEnhMF, LPCTSTR) {
    // Both handles share one drawing, which is const and needs no copy. Either can be deleted
    // while the other keeps it alive.
    auto drawing = AfxGetMetaFileDrawing(hEnhMF);
    if (!drawing) return nullptr;
    auto d = std::make_unique<ObjData>();
    d->kind = ObjData::MetaFile;
    d->metafile = drawing;
    return static_cast<HENHMETAFILE>(NewObject(std::move(d)));
}

BOOL DeleteEnhMetaFile(HENHMETAFILE hEnhMF) {
    // Checks the kind first, so a pen or brush handle passed by mistake is not released.
    bool isMeta = WithObject(hEnhMF, [](ObjData* d) { return d && d->kind == ObjData::MetaFile; });
    return isMeta && kv_ui::ReleaseDrawingObject(hEnhMF);
}

std::shared_ptr<const CDrawing> AfxGetMetaFileDrawing(HENHMETAFILE hEnhMF) {
    // Returns a shared pointer, so the picture outlives the deletion of its handle for as long as
    // a caller or a recorded op holds it.
    return WithObject(hEnhMF, [](ObjData* d) -> std::shared_ptr<const CDrawing> {
        return d && d->kind == ObjData::MetaFile ? d->metafile : nullptr;
    });
}

BOOL CDC::PlayMetaFile(HENHMETAFILE hEnhMF, LPCRECT lpBounds) {
    auto drawing = AfxGetMetaFileDrawing(hEnhMF);
    if (!drawing || !lpBounds) return FALSE;
    State& s = S(this);
    // The metafile becomes one nested op that is scaled from its own size to the bounds; its ops
    // are not copied one by one.
    CDrawOp& op = NewOp(s, CDrawOp::Drawing);
    op.drawing = drawing;
    op.rect = RectToDevice(s.a, *lpBounds);
    op.src = CRect(CPoint(0, 0), drawing->size);
    return TRUE;
}

// ---- printing -----------------------------------------------------------------------------------

namespace kv_ui {
void DeliverPrintJob(CPrintJob job);

const std::vector<std::shared_ptr<const CDrawing>>& PrinterPages(const CDC* pDC) { return S(pDC).pages; }

// With bKeep set the pages stay in the context after EndDoc and can be read with PrinterPages
// until the next StartDoc or AbortDoc clears them.
void SetPrinterKeepsPages(CDC* pDC, bool bKeep) { S(pDC).keepPages = bKeep; }
} // namespace kv_ui

int CDC::StartDoc(LPCTSTR lpszDocName) {
    DOCINFO di;
    di.lpszDocName = lpszDocName;
    return StartDoc(&di);
}

int CDC::StartDoc(DOCINFO* lpDocInfo) {
    State& s = S(this);
    // Fails with -1 on a context that is not a printer's or while a document is open. The other
    // printing calls report a wrong order in the same way.
    if (s.type != State::Printer || s.inDoc) return -1;
    s.inDoc = true;
    s.docName = lpDocInfo && lpDocInfo->lpszDocName ? lpDocInfo->lpszDocName : "";
    if (lpDocInfo && lpDocInfo->lpszOutput) s.setup.strOutputFile = lpDocInfo->lpszOutput;
    s.pages.clear();
    return 1;
}

int CDC::StartPage() {
    State& s = S(this);
    if (!s.inDoc || s.inPage) return -1;
    s.inPage = true;
    // Every page is a recording of its own, with the printable area as its size.
    s.target = std::make_shared<CDrawing>();
    s.target->size = s.surface;
    // A page starts with the context's defaults, as on the printer.
    s.a = State::Attr();
    s.a.hPen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
    s.a.hBrush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    s.a.hFont = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    return 1;
}

int CDC::EndPage() {
    State& s = S(this);
    if (!s.inPage) return -1;
    s.inPage = false;
    // The page list takes over the recording. The context gets a new one, so drawing between two
    // pages does not end up on the finished page.
    s.pages.push_back(s.target);
    s.target = std::make_shared<CDrawing>();
    return 1;
}

int CDC::EndDoc() {
    State& s = S(this);
    if (!s.inDoc) return -1;
    // A page left open is closed first, so its drawing becomes part of the job.
    if (s.inPage) EndPage();
    s.inDoc = false;
    // Delivery hands over copies of the page pointers, not of the drawings.
    if (!s.keepPages) {
        CPrintJob job;
        job.strDocName = s.docName;
        job.setup = s.setup;
        job.pages = s.pages;
        kv_ui::DeliverPrintJob(std::move(job));
    }
    return 1;
}

int CDC::AbortDoc() {
    State& s = S(this);
    // Drops the finished pages and the open one without delivering anything; the context can start
    // another document.
    s.inDoc = s.inPage = false;
    s.pages.clear();
    return 1;
}

int CDC::GetDeviceCaps(int nIndex) const {
    const State& s = S(this);
    bool printer = s.type == State::Printer;
    switch (nIndex) {
    case DRIVERVERSION: return 0x400;
    case TECHNOLOGY: return printer ? DT_RASPRINTER : s.type == State::Metafile ? DT_METAFILE : DT_RASDISPLAY;
    case HORZRES: return s.surface.cx;
    case VERTRES: return s.surface.cy;
    // Pixels to millimetres at 25.4 to the inch, written in whole numbers: 960 pixels at 96 per
    // inch give 960 * 254 / 960 = 254.
    case HORZSIZE: return MulDiv(s.surface.cx, 254, s.dpiX * 10);
    case VERTSIZE: return MulDiv(s.surface.cy, 254, s.dpiY * 10);
    case LOGPIXELSX: return s.dpiX;
    case LOGPIXELSY: return s.dpiY;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case SIZEPALETTE: return 0;
    case NUMRESERVED: return 0;
    case COLORRES: return 24;
    case ASPECTX:
    case ASPECTY: return 36;
    case ASPECTXY: return 51;
    case RASTERCAPS: return RC_BITBLT | RC_BITMAP64 | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB | RC_SCALING;
    // The physical values cover the whole sheet and the offset of the printable area on it, while
    // HORZRES and VERTRES give the printable area alone. They are 0 for anything but a printer.
    case PHYSICALWIDTH: return printer ? s.setup.PaperPixels().cx : 0;
    case PHYSICALHEIGHT: return printer ? s.setup.PaperPixels().cy : 0;
    case PHYSICALOFFSETX: return printer ? s.setup.PrintablePixels().left : 0;
    case PHYSICALOFFSETY: return printer ? s.setup.PrintablePixels().top : 0;
    default: return 0;
    }
}

// Refers to the current recording. Selecting a bitmap into a memory context, StartPage and EndPage
// put another one in its place, so the reference should not be kept across them.
const CDrawing& CDC::GetDrawing() const { return *S(this).target; }

// ---- device-independent bitmaps -----------------------------------------------------------------

namespace {

// The DIB's pixels as 0x00RRGGBB, top row first; false when the format is not one we read or
// the header is not sound.
bool ReadDib(const BITMAPINFO* bmi, const void* bits, UINT usage, std::vector<DWORD>& out, int& cx, int& cy,
             UINT startScan = 0, UINT lines = 0xFFFFFFFF) {
    if (!bmi || !bits) return false;
    const BITMAPINFOHEADER& h = bmi->bmiHeader;
    // Accepts uncompressed bitmaps only. A negative height is valid and means rows from the top;
    // zero is not.
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biHeight == 0 || h.biCompression != BI_RGB) return false;
    int bpp = h.biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return false;
    long long w = h.biWidth, hh = std::llabs(static_cast<long long>(h.biHeight));
    // The limit on both sides also bounds the number of pixels allocated below.
    if (w > 32768 || hh > 32768) return false;
    cx = static_cast<int>(w);
    cy = static_cast<int>(hh);
    bool bottomUp = h.biHeight > 0;
    // Rows are padded to a multiple of 4 bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 =
    // 3 words, so 12 bytes.
    std::size_t stride = static_cast<std::size_t>(((w * bpp + 31) / 32) * 4);
    const auto* colors = reinterpret_cast<const BYTE*>(bmi) + h.biSize;
    // Zero colours used means the full table for the depth, 16 entries at 4 bits. An index beyond
    // the table reads as black.
    UINT nColors = h.biClrUsed ? h.biClrUsed : (bpp <= 8 ? (1u << bpp) : 0);
    if (nColors > 256) nColors = 256;
    auto paletteColor = [&](UINT i) -> DWORD {
        if (i >= nColors) return 0;
        if (usage == DIB_PAL_COLORS) return 0;
        const BYTE* q = colors + i * 4;
        return (static_cast<DWORD>(q[2]) << 16) | (static_cast<DWORD>(q[1]) << 8) | q[0];
    };
    out.assign(static_cast<std::size_t>(w * hh), 0);
    const auto* src = static_cast<const BYTE*>(bits);
    UINT last = lines == 0xFFFFFFFF ? static_cast<UINT>(hh) : std::min<UINT>(static_cast<UINT>(hh), startScan + lines);
    for (UINT row = startScan; row < last; ++row) {
        // bits points at the first line supplied, which is line startScan of the image, so the
        // offset into the source starts from 0. Rows that are not supplied stay black.
        const BYTE* line = src + (row - startScan) * stride;
        // Scan lines count from the bottom in a bottom-up DIB.
        std::size_t y = bottomUp ? static_cast<std::size_t>(hh - 1 - row) : row;
        DWORD* dst = out.data() + y * static_cast<std::size_t>(w);
        for (long long x = 0; x < w; ++x) {
            switch (bpp) {
            // The leftmost pixel is in the highest bit at 1 bit per pixel and in the high half of
            // the byte at 4. At 24 and 32 bits the bytes are stored blue, green, red.
            case 1: dst[x] = paletteColor((line[x / 8] >> (7 - x % 8)) & 1); break;
            case 4: dst[x] = paletteColor((line[x / 2] >> (x % 2 ? 0 : 4)) & 0xF); break;
            case 8: dst[x] = paletteColor(line[x]); break;
            case 24: dst[x] = (static_cast<DWORD>(line[x * 3 + 2]) << 16) | (static_cast<DWORD>(line[x * 3 + 1]) << 8) | line[x * 3]; break;
            case 32: dst[x] = (static_cast<DWORD>(line[x * 4 + 2]) << 16) | (static_cast<DWORD>(line[x * 4 + 1]) << 8) | line[x * 4]; break;
            }
        }
    }
    return true;
}

} // namespace

int StretchDIBits(HDC hdc, int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc, int ySrc, int nSrcWidth,
                  int nSrcHeight, const void* lpBits, const BITMAPINFO* lpbmi, UINT iUsage, DWORD rop) {
    CDC* pDC = CDC::FromHandle(hdc);
    auto pixels = std::make_shared<std::vector<DWORD>>();
    int cx = 0, cy = 0;
    if (!pDC || !ReadDib(lpbmi, lpBits, iUsage, *pixels, cx, cy)) return 0;
    // The pixels were decoded into an array of their own, so the caller's buffer may go after the
    // call.
    CDC::State& s = S(pDC);
    CDrawOp& op = NewOp(s, CDrawOp::Image);
    op.rect = RectToDevice(s.a, CRect(xDest, yDest, xDest + nDestWidth, yDest + nDestHeight));
    // Source rows count from the bottom of a bottom-up DIB.
    int top = lpbmi->bmiHeader.biHeight > 0 ? cy - ySrc - nSrcHeight : ySrc;
    // ReadDib has put the rows in order from the top, so a source row counted from the bottom has
    // to be turned round: in an image of 100 rows, ySrc 10 with a height of 20 starts at row 70.
    op.src = CRect(xSrc, top, xSrc + nSrcWidth, top + nSrcHeight);
    op.pixels = pixels;
    op.cxPixels = cx;
    op.cyPixels = cy;
    op.nRop = rop;
    return nSrcHeight;
}

int SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc, UINT startScan,
                      UINT cLines, const void* lpvBits, const BITMAPINFO* lpbmi, UINT colorUse) {
    CDC* pDC = CDC::FromHandle(hdc);
    auto pixels = std::make_shared<std::vector<DWORD>>();
    int cx = 0, cy = 0;
    // Decodes just the band of cLines rows from startScan; the array has the size of the full
    // image, so the source rectangle is counted in the full image too.
    if (!pDC || !ReadDib(lpbmi, lpvBits, colorUse, *pixels, cx, cy, startScan, cLines)) return 0;
    CDC::State& s = S(pDC);
    CDrawOp& op = NewOp(s, CDrawOp::Image);
    op.rect = RectToDevice(s.a, CRect(xDest, yDest, xDest + static_cast<int>(w), yDest + static_cast<int>(h)));
    int top = lpbmi->bmiHeader.biHeight > 0 ? cy - ySrc - static_cast<int>(h) : ySrc;
    op.src = CRect(xSrc, top, xSrc + static_cast<int>(w), top + static_cast<int>(h));
    op.pixels = pixels;
    op.cxPixels = cx;
    op.cyPixels = cy;
    return static_cast<int>(cLines);
}

HBITMAP CreateDIBitmap(HDC, const BITMAPINFOHEADER* pbmih, DWORD flInit, const void* pjBits, const BITMAPINFO* pbmi,
                       UINT iUsage) {
    if (!pbmih || pbmih->biWidth <= 0 || pbmih->biHeight == 0) return nullptr;
    int cx = static_cast<int>(pbmih->biWidth), cy = std::abs(static_cast<int>(pbmih->biHeight));
    std::shared_ptr<std::vector<DWORD>> pixels;
    if (flInit & CBM_INIT) {
        pixels = std::make_shared<std::vector<DWORD>>();
        int w = 0, h = 0;
        // Decoded before the bitmap is created, so bad data returns null without leaving a handle
        // behind.
        if (!ReadDib(pbmi, pjBits, iUsage, *pixels, w, h)) return nullptr;
    }
    CBitmap bm;
    if (!bm.CreateBitmap(cx, cy, 1, 32, nullptr)) return nullptr;
    // Detached, so that bm's destructor does not delete the handle that is returned.
    HBITMAP h = static_cast<HBITMAP>(bm.Detach());
    // The window system's bitmap is created without bits; the pixels are kept beside it in the
    // object table. Without CBM_INIT the size is stored and pixels stays null.
    WithBitmap(h, [&](BitmapData& b) {
        b.pixels = pixels;
        b.cx = cx;
        b.cy = cy;
        return 0;
    });
    return h;
}

// Fills in the header and, given a buffer, copies rows into it. The usual sequence is one call
// with a null buffer to learn the size, then one with a buffer of biSizeImage bytes.
int GetDIBits(HDC, HBITMAP hbm, UINT start, UINT cLines, LPVOID lpvBits, LPBITMAPINFO lpbmi, UINT) {
    if (!lpbmi) return 0;
    int cx = 0, cy = 0;
    auto pixels = kv_ui::BitmapPixels(hbm, cx, cy);
    if (!pixels) {
        kv_ui::ImageInfo info;
        if (!kv_ui::GetImageInfo(hbm, info)) return 0;
        cx = info.cx;
        cy = info.cy;
    }
    BITMAPINFOHEADER& h = lpbmi->bmiHeader;
    // The output is 24 or 32 bits per pixel; any other depth asked for becomes 24.
    if (h.biBitCount != 24 && h.biBitCount != 32) h.biBitCount = 24;
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = cx;
    // The caller's height decides the order of the rows: positive from the bottom, negative from
    // the top. Zero is filled in as the bitmap's height, from the bottom.
    if (h.biHeight == 0) h.biHeight = cy;
    h.biPlanes = 1;
    h.biCompression = BI_RGB;
    std::size_t stride = static_cast<std::size_t>(((cx * h.biBitCount + 31) / 32) * 4);
    h.biSizeImage = static_cast<DWORD>(stride * static_cast<std::size_t>(cy));
    if (!lpvBits) return cy;
    // The size of such a bitmap is known but its pixels are not held here, so the query above
    // succeeds and a copy returns 0 lines.
    if (!pixels) return 0;
    bool bottomUp = h.biHeight > 0;
    auto* dst = static_cast<BYTE*>(lpvBits);
    UINT last = std::min<UINT>(static_cast<UINT>(cy), start + cLines);
    for (UINT row = start; row < last; ++row) {
        // The first line of the buffer is line start of the image. For a bitmap of 10 rows read
        // from the bottom, row 0 comes from stored row 9.
        std::size_t y = bottomUp ? static_cast<std::size_t>(cy - 1) - row : row;
        BYTE* line = dst + (row - start) * stride;
        for (int x = 0; x < cx; ++x) {
            DWORD c = (*pixels)[y * static_cast<std::size_t>(cx) + static_cast<std::size_t>(x)];
            BYTE* q = line + x * (h.biBitCount / 8);
            q[0] = static_cast<BYTE>(c & 0xFF);
            q[1] = static_cast<BYTE>((c >> 8) & 0xFF);
            q[2] = static_cast<BYTE>((c >> 16) & 0xFF);
            if (h.biBitCount == 32) q[3] = 0;
        }
    }
    return static_cast<int>(last > start ? last - start : 0);
}

// ---- window contexts ----------------------------------------------------------------------------

namespace {
// The painting AfxPaintWindow is collecting, by window.
thread_local std::map<HWND, std::shared_ptr<CDrawing>> t_painting;

// The state shared by the window contexts: the surface is the client area or the whole window, and
// the window's own font is selected. Without a window the state keeps its defaults and belongs to
// no window.
std::shared_ptr<CDC::State> WindowState(CWnd* pWnd, bool bWholeWindow) {
    auto st = std::make_shared<CDC::State>();
    st->type = CDC::State::Window;
    if (pWnd && pWnd->GetSafeHwnd()) {
        st->hWnd = pWnd->GetSafeHwnd();
        CRect rc;
        if (bWholeWindow)
            pWnd->GetWindowRect(&rc);
        else
            pWnd->GetClientRect(&rc);
        st->surface = rc.Size();
        st->target->size = rc.Size();
        if (CFont* pFont = pWnd->GetFont()) st->a.hFont = static_cast<HFONT>(pFont->GetSafeHandle());
    }
    return st;
}
} // namespace

CPaintDC::CPaintDC(CWnd* pWnd) {
    m_hWnd = pWnd ? pWnd->GetSafeHwnd() : nullptr;
    auto st = WindowState(pWnd, false);
    // AfxPaintWindow may be collecting this window on this thread. Then the drawing goes into its
    // recording and is not reported; otherwise the destructor hands it to the host.
    auto it = t_painting.find(m_hWnd);
    if (it != t_painting.end()) {
        st->target = it->second;
    } else {
        st->reportToHost = true;
    }
    m_pState = st;
    m_hDC = m_hAttribDC = NewDC(this, st);
    m_ps.hdc = m_hDC;
    m_ps.fErase = FALSE;
    // The whole client area counts as needing paint.
    m_ps.rcPaint = CRect(CPoint(0, 0), st->surface);
}

CPaintDC::~CPaintDC() {
    // Reports the painting even when it has no ops, unlike CClientDC and CWindowDC, since a paint
    // that draws nothing is still the window's new content. The window is looked up again by its
    // handle, as it may have gone while it was painted.
    if (m_pState && m_pState->reportToHost) {
        if (CWnd* pWnd = CWnd::FromHandle(m_hWnd)) AfxGetDrawHost()->WindowDrawn(pWnd, *m_pState->target);
    }
}

CClientDC::CClientDC(CWnd* pWnd) {
    m_hWnd = pWnd ? pWnd->GetSafeHwnd() : nullptr;
    auto st = WindowState(pWnd, false);
    st->reportToHost = true;
    m_pState = st;
    m_hDC = m_hAttribDC = NewDC(this, st);
}

CClientDC::~CClientDC() {
    // Contexts are also opened just to measure text; with no ops recorded there is nothing to tell
    // the host.
    if (m_pState && m_pState->reportToHost && !m_pState->target->ops.empty()) {
        if (CWnd* pWnd = CWnd::FromHandle(m_hWnd)) AfxGetDrawHost()->WindowDrawn(pWnd, *m_pState->target);
    }
}

CWindowDC::CWindowDC(CWnd* pWnd) {
    m_hWnd = pWnd ? pWnd->GetSafeHwnd() : nullptr;
    auto st = WindowState(pWnd, true);
    st->reportToHost = true;
    m_pState = st;
    m_hDC = m_hAttribDC = NewDC(this, st);
}

CWindowDC::~CWindowDC() {
    if (m_pState && m_pState->reportToHost && !m_pState->target->ops.empty()) {
        if (CWnd* pWnd = CWnd::FromHandle(m_hWnd)) AfxGetDrawHost()->WindowDrawn(pWnd, *m_pState->target);
    }
}

// Collects what a window draws by sending it the erase and paint messages while t_painting maps
// its handle to a recording; CPaintDC finds the recording there. A null window or one without a
// handle gives an empty drawing.
CDrawing AfxPaintWindow(CWnd* pWnd) {
    CDrawing result;
    if (!pWnd || !pWnd->GetSafeHwnd()) return result;
    HWND h = pWnd->GetSafeHwnd();
    auto drawing = std::make_shared<CDrawing>();
    CRect rc;
    pWnd->GetClientRect(&rc);
    drawing->size = rc.Size();
    // The window may already be in the middle of such a painting, for instance when its paint code
    // blits from itself. The outer recording is set aside and put back at the end.
    auto previous = t_painting.find(h) != t_painting.end() ? t_painting[h] : nullptr;
    t_painting[h] = drawing;
    {
        // The background first, through a context on the same painting.
        CDC erase;
        auto st = WindowState(pWnd, false);
        // The erase context shares the recording, so the background's ops come before those of
        // WM_PAINT. It is a plain CDC, whose destructor reports nothing to the host.
        st->target = drawing;
        CDCAccess::SetState(&erase, st);
        erase.m_hDC = NewDC(&erase, st);
        if (pWnd->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(erase.m_hDC), 0) == 0)
            drawing->background = GetSysColor(COLOR_WINDOW);
    }
    // The erase handler is program code and may have destroyed the window, so the handle is
    // checked before it is used again.
    if (IsWindow(h)) pWnd->SendMessage(WM_PAINT, 0, 0);
    // The entry must not outlive the call: a later CPaintDC would find it, draw into this
    // recording and not report to the host.
    if (previous)
        t_painting[h] = previous;
    else
        t_painting.erase(h);
    result = std::move(*drawing);
    return result;
}
