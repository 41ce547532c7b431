/*
 * Keeps a process-wide table that maps made-up handle values to descriptions of fonts and
 * pictures, and builds the font, bitmap, icon and cursor calls on it. Creating calls fill a record
 * and file it under a fresh handle; querying calls look the handle up and copy the record out
 * under the table's mutex. The wrapper objects hold just the handle and delete its entry when they
 * are destroyed. Icons and cursors loaded as shared are cached by type and id, and deleting them
 * leaves them in place. The mutex is not recursive, so code holding it must not call another
 * function that locks the table.
 */
#include "platform/ui/Gdi.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/resources/RcImage.h"

IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)

namespace {

enum class Kind { Font, Bitmap, Icon, Cursor };

// One table record. Fonts use lf and pictures use image; kind tells which of the two is
// meaningful, so lookups check it before reading.
struct GdiData {
    Kind kind = Kind::Font;
    LOGFONT lf{};
    kv_ui::ImageInfo image;
    std::unique_ptr<CGdiObject> handleObject;  // what FromHandle gives for this handle
};

// The mutex guards the map, the shared cache and the counter together. Records sit behind
// unique_ptr, so their addresses stay the same when the hash map rehashes.
struct GdiTable {
    std::mutex m;
    std::unordered_map<HANDLE, std::unique_ptr<GdiData>> map;
    std::map<std::pair<UINT, UINT>, HANDLE> shared;  // (type, id) of LoadIcon/LoadCursor
    // The counter is raised before use, so the first handle is 0x20004, the next 0x20008. Numbers
    // are not reused, so a stale handle misses in the map instead of hitting a newer object.
    ULONG_PTR next = 0x20000;
};

GdiTable& GdiObjectTable() {
    static GdiTable* t = new GdiTable;  // outlives static destructors of other units
    return *t;
}

// Takes ownership of the record and locks the table itself, so the caller must not hold the lock.
HANDLE NewEntry(std::unique_ptr<GdiData> d) {
    auto& t = GdiObjectTable();
    std::lock_guard<std::mutex> g(t.m);
    t.next += 4;
    HANDLE h = reinterpret_cast<HANDLE>(t.next);
    t.map[h] = std::move(d);
    return h;
}

HANDLE NewFont(const LOGFONT& lf) {
    auto d = std::make_unique<GdiData>();
    d->kind = Kind::Font;
    d->lf = lf;
    // The caller's face name may fill the whole array, so the last character is forced to a
    // terminator.
    d->lf.lfFaceName[LF_FACESIZE - 1] = '\0';
    return NewEntry(std::move(d));
}

// A picture handle for a resource (or a file with bFile); null when it cannot be found.
HANDLE NewImage(UINT nType, UINT nID, const char* pszFile, int cx, int cy) {
    auto d = std::make_unique<GdiData>();
    d->kind = nType == IMAGE_BITMAP ? Kind::Bitmap : nType == IMAGE_ICON ? Kind::Icon : Kind::Cursor;
    d->image.nType = nType;
    d->image.nResourceID = nID;
    if (pszFile) {
        d->image.path = pszFile;
    } else {
        // Indexed directly by nType, so it must be 0, 1 or 2 in the order of the IMAGE_ constants;
        // LoadImage rejects larger values before coming here.
        static const char* const types[] = {"BITMAP", "ICON", "CURSOR"};
        if (!AfxFindImageResource(types[nType], nID, d->image.path)) return nullptr;
    }
    int w = 0, h = 0;
    if (!AfxReadImageSize(d->image.path, w, h)) {
        // An unreadable file fails the load, but a resource that was found still gets a handle,
        // with size 0 by 0 unless the caller asked for a size.
        if (pszFile) return nullptr;
        w = h = 0;
    }
    // Width and height are chosen separately: asking for cx 16, cy 0 on a 32 by 32 picture records
    // 16 by 32.
    d->image.cx = cx > 0 ? cx : w;
    d->image.cy = cy > 0 ? cy : h;
    return NewEntry(std::move(d));
}

// A standard icon or cursor (32512 ...), which has no file.
HANDLE StandardImage(UINT nType, UINT nID) {
    auto d = std::make_unique<GdiData>();
    d->kind = nType == IMAGE_ICON ? Kind::Icon : Kind::Cursor;
    d->image.nType = nType;
    d->image.nResourceID = nID;
    d->image.cx = d->image.cy = 32;
    return NewEntry(std::move(d));
}

// Looks the picture up in the cache and creates it on a miss. Names that are real strings rather
// than integer ids give null.
HANDLE Shared(UINT nType, HINSTANCE hInstance, LPCTSTR lpName) {
    if (!lpName || !IS_INTRESOURCE(lpName)) return nullptr;
    UINT id = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(lpName));
    // Ids fit in 16 bits, so bit 16 is free to separate standard pictures from module ones: id
    // 32512 (0x7F00) with a null instance becomes key 0x17F00.
    UINT key = hInstance ? id : id | 0x10000u;
    auto& t = GdiObjectTable();
    {
        std::lock_guard<std::mutex> g(t.m);
        auto it = t.shared.find({nType, key});
        if (it != t.shared.end()) return it->second;
    }
    // The lock is released here because both creators end in NewEntry, which takes it again.
    HANDLE h = hInstance ? NewImage(nType, id, nullptr, 0, 0) : StandardImage(nType, id);
    if (!h) return nullptr;
    std::lock_guard<std::mutex> g(t.m);
    // Another thread may have cached the same key while the lock was free. emplace then keeps the
    // existing entry, and both callers get that one handle.
    auto [it, inserted] = t.shared.emplace(std::make_pair(nType, key), h);
    return it->second;
}

// Removes a handle from both the drawing layer and this table; true when either knew it. It does
// not check the kind, so fonts, bitmaps, icons and cursors can all be deleted through it.
bool DeleteEntry(HANDLE h) {
    // Pens, brushes and regions live in the drawing layer's table (DC.cpp), which also keeps
    // what was drawn into bitmaps.
    bool drawingObject = kv_ui::ReleaseDrawingObject(h);
    // Declared outside the locked block so that the record is destroyed after the mutex is
    // released.
    std::unique_ptr<GdiData> dead;
    {
        auto& t = GdiObjectTable();
        std::lock_guard<std::mutex> g(t.m);
        auto it = t.map.find(h);
        if (it == t.map.end()) return drawingObject;
        for (auto& [k, v] : t.shared)
            if (v == h) return true;  // shared handles live on
        dead = std::move(it->second);
        t.map.erase(it);
    }
    // The cached wrapper's destructor calls DeleteObject, which would come back here with the same
    // handle. Detaching first leaves it empty, so its destructor does nothing.
    if (dead && dead->handleObject) dead->handleObject->Detach();
    return true;
}

// Gives the wrapper for a handle, making it on first request and returning the same pointer
// afterwards. The table owns it: callers must not delete it, and it dies with the handle. The kind
// check is what makes the static_cast to T valid, so T and kind must agree.
template <class T>
T* HandleObject_Gdi(HANDLE h, Kind kind) {
    auto& t = GdiObjectTable();
    std::lock_guard<std::mutex> g(t.m);
    auto it = t.map.find(h);
    if (it == t.map.end() || it->second->kind != kind) return nullptr;
    if (!it->second->handleObject) {
        auto obj = std::make_unique<T>();
        obj->m_hObject = h;
        it->second->handleObject = std::move(obj);
    }
    return static_cast<T*>(it->second->handleObject.get());
}

} // namespace

namespace kv_ui {

bool FontInfo(HFONT hFont, LOGFONT& lf) {
    auto& t = GdiObjectTable();
    std::lock_guard<std::mutex> g(t.m);
    auto it = t.map.find(hFont);
    if (it == t.map.end() || it->second->kind != Kind::Font) return false;
    lf = it->second->lf;
    return true;
}

// Accepts any picture kind and refuses fonts. The copy is made under the lock, so it stays usable
// after the handle is deleted.
bool GetImageInfo(HANDLE hImage, ImageInfo& info) {
    auto& t = GdiObjectTable();
    std::lock_guard<std::mutex> g(t.m);
    auto it = t.map.find(hImage);
    if (it == t.map.end() || it->second->kind == Kind::Font) return false;
    info = it->second->image;
    return true;
}

} // namespace kv_ui

// ---- CGdiObject ---------------------------------------------------------------------------------

CGdiObject::~CGdiObject() { DeleteObject(); }

// Refuses to replace a handle already held, which would otherwise lose it; Detach or DeleteObject
// must come first. After success the destructor deletes the attached handle.
BOOL CGdiObject::Attach(HGDIOBJ hObject) {
    if (m_hObject || !hObject) return FALSE;
    m_hObject = hObject;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ h = m_hObject;
    m_hObject = nullptr;
    return h;
}

// The member is cleared before the deletion, so the object is empty and can be reused whatever the
// result.
BOOL CGdiObject::DeleteObject() {
    if (!m_hObject) return FALSE;
    HGDIOBJ h = Detach();
    return DeleteEntry(h);
}

// ---- CFont ----------------------------------------------------------------------------------------

CFont* CFont::FromHandle(HFONT hFont) { return HandleObject_Gdi<CFont>(hFont, Kind::Font); }

BOOL CFont::CreateFontIndirect(const LOGFONT* lpLogFont) {
    if (m_hObject || !lpLogFont) return FALSE;
    m_hObject = NewFont(*lpLogFont);
    return TRUE;
}

BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                       BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                       BYTE nQuality, BYTE nPitchAndFamily, LPCTSTR lpszFacename) {
    LOGFONT lf{};
    lf.lfHeight = nHeight;
    lf.lfWidth = nWidth;
    lf.lfEscapement = nEscapement;
    lf.lfOrientation = nOrientation;
    lf.lfWeight = nWeight;
    lf.lfItalic = bItalic;
    lf.lfUnderline = bUnderline;
    lf.lfStrikeOut = cStrikeOut;
    lf.lfCharSet = nCharSet;
    lf.lfOutPrecision = nOutPrecision;
    lf.lfClipPrecision = nClipPrecision;
    lf.lfQuality = nQuality;
    lf.lfPitchAndFamily = nPitchAndFamily;
    // Copies at most LF_FACESIZE - 1 characters; the zeroed structure supplies the terminator for
    // a longer name.
    if (lpszFacename) std::strncpy(lf.lfFaceName, lpszFacename, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

BOOL CFont::CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC) {
    LOGFONT lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    // lfHeight temporarily carries tenths of a point; CreatePointFontIndirect turns it into
    // pixels.
    lf.lfHeight = nPointSize;
    if (lpszFaceName) std::strncpy(lf.lfFaceName, lpszFaceName, LF_FACESIZE - 1);
    return CreatePointFontIndirect(&lf, pDC);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* lpLogFont, CDC*) {
    if (!lpLogFont) return FALSE;
    LOGFONT lf = *lpLogFont;
    // Tenths of a point to pixels, rounded as MulDiv does.
    long v = static_cast<long>(lf.lfHeight) * KV_SCREEN_DPI;
    // Adding half the divisor rounds to nearest: 90 (9 pt) gives 8640, plus 360 is 9000, over 720
    // is 12 pixels. The input's sign is dropped, and the stored height is negative, which in a
    // LOGFONT means character height rather than cell height.
    long px = (std::labs(v) + 360) / 720;
    lf.lfHeight = -static_cast<LONG>(px);
    return CreateFontIndirect(&lf);
}

int CFont::GetLogFont(LOGFONT* pLogFont) const {
    if (!pLogFont || !m_hObject) return 0;
    return kv_ui::FontInfo(static_cast<HFONT>(m_hObject), *pLogFont) ? static_cast<int>(sizeof(LOGFONT)) : 0;
}

// ---- CBitmap --------------------------------------------------------------------------------------

CBitmap* CBitmap::FromHandle(HBITMAP hBitmap) { return HandleObject_Gdi<CBitmap>(hBitmap, Kind::Bitmap); }

BOOL CBitmap::LoadBitmap(UINT nIDResource) {
    if (m_hObject) return FALSE;
    m_hObject = NewImage(IMAGE_BITMAP, nIDResource, nullptr, 0, 0);
    return m_hObject != nullptr;
}

BOOL CBitmap::LoadBitmap(LPCTSTR lpszResourceName) {
    if (!lpszResourceName || !IS_INTRESOURCE(lpszResourceName)) return FALSE;
    return LoadBitmap(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(lpszResourceName)));
}

// Records a size without pixels or a file. Zero dimensions are accepted, negative ones are not.
BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, UINT, UINT, const void*) {
    if (m_hObject || nWidth < 0 || nHeight < 0) return FALSE;
    auto d = std::make_unique<GdiData>();
    d->kind = Kind::Bitmap;
    d->image.cx = nWidth;
    d->image.cy = nHeight;
    m_hObject = NewEntry(std::move(d));
    return TRUE;
}

BOOL CBitmap::CreateCompatibleBitmap(CDC*, int nWidth, int nHeight) { return CreateBitmap(nWidth, nHeight, 1, 32, nullptr); }

// Describes every picture as 32 bits per pixel with no pixel pointer, so a width of 100 reports
// 400 bytes per row. Returns 0 on failure and leaves the output untouched.
int CBitmap::GetBitmap(BITMAP* pBitMap) const {
    kv_ui::ImageInfo info;
    if (!pBitMap || !m_hObject || !kv_ui::GetImageInfo(m_hObject, info)) return 0;
    *pBitMap = BITMAP{0, info.cx, info.cy, info.cx * 4, 1, 32, nullptr};
    return static_cast<int>(sizeof(BITMAP));
}

CSize CBitmap::GetBitmapDimension() const {
    kv_ui::ImageInfo info;
    if (!m_hObject || !kv_ui::GetImageInfo(m_hObject, info)) return CSize();
    return CSize(info.cx, info.cy);
}

// ---- icons and cursors ----------------------------------------------------------------------------

HINSTANCE AfxGetResourceHandle() { return reinterpret_cast<HINSTANCE>(static_cast<ULONG_PTR>(0x400000)); }
// The value is non-null, which matters because a null instance selects the standard icons and
// cursors.
HINSTANCE AfxGetInstanceHandle() { return AfxGetResourceHandle(); }

HICON LoadIcon(HINSTANCE hInstance, LPCTSTR lpIconName) {
    return static_cast<HICON>(Shared(IMAGE_ICON, hInstance, lpIconName));
}

HCURSOR LoadCursor(HINSTANCE hInstance, LPCTSTR lpCursorName) {
    return static_cast<HCURSOR>(Shared(IMAGE_CURSOR, hInstance, lpCursorName));
}

HANDLE LoadImage(HINSTANCE hInst, LPCTSTR lpszName, UINT uType, int cxDesired, int cyDesired, UINT fuLoad) {
    if (!lpszName || uType > IMAGE_CURSOR) return nullptr;
    // The file case must precede the integer-id test, since here the name is a real path pointer.
    if (fuLoad & LR_LOADFROMFILE) return NewImage(uType, 0, lpszName, cxDesired, cyDesired);
    if (!IS_INTRESOURCE(lpszName)) return nullptr;
    // Shared pictures are cached by type and id alone, so the desired size has no effect on them.
    if (fuLoad & LR_SHARED) return Shared(uType, hInst, lpszName);
    UINT id = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(lpszName));
    return hInst ? NewImage(uType, id, nullptr, cxDesired, cyDesired) : StandardImage(uType, id);
}

// Also reports success for a shared icon, whose entry stays in the table.
BOOL DestroyIcon(HICON hIcon) { return DeleteEntry(hIcon); }
BOOL DestroyCursor(HCURSOR hCursor) { return DeleteEntry(hCursor); }
