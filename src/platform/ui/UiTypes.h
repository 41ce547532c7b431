// Handles, geometry and the message structures of the window system. Handles are opaque
// values issued by the window system; they are never dereferenced.
#pragma once

#include "platform/base/Types.h"

// Each handle gets its own struct type that is never defined, so passing an HMENU for an HWND
// fails to compile.
#define KV_DECLARE_HANDLE(name) struct name##__; using name = name##__*
KV_DECLARE_HANDLE(HWND);
KV_DECLARE_HANDLE(HMENU);
KV_DECLARE_HANDLE(HACCEL);
KV_DECLARE_HANDLE(HICON);
KV_DECLARE_HANDLE(HBITMAP);
KV_DECLARE_HANDLE(HFONT);
KV_DECLARE_HANDLE(HBRUSH);
KV_DECLARE_HANDLE(HPEN);
KV_DECLARE_HANDLE(HDC);
KV_DECLARE_HANDLE(HRGN);
KV_DECLARE_HANDLE(HINSTANCE);
KV_DECLARE_HANDLE(HDROP);
KV_DECLARE_HANDLE(HIMAGELIST);
#undef KV_DECLARE_HANDLE
using HCURSOR = HICON;
using HGDIOBJ = void*;
using HANDLE = void*;
using HMODULE = HINSTANCE;
using COLORREF = DWORD;

// Red sits in the lowest byte: RGB(0x12, 0x34, 0x56) is 0x00563412. The host's clipboard and
// picture pixels are 0x00RRGGBB, so red and blue must be swapped between the two.
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }
// Both markers have a non-zero top byte, which RGB never produces, so they cannot clash with a
// real colour.
#define CLR_NONE 0xFFFFFFFFu
#define CLR_DEFAULT 0xFF000000u

// Resource names: an id in place of a name (the class library's MAKEINTRESOURCE).
#define MAKEINTRESOURCE(i) (reinterpret_cast<LPCTSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
// True when all bits above the low 16 are zero, which includes a null pointer; test for null first
// where it matters.
#define IS_INTRESOURCE(p) ((reinterpret_cast<ULONG_PTR>(p) >> 16) == 0)

// Item texts and images the parent supplies on request (list and tree controls).
#define LPSTR_TEXTCALLBACK (reinterpret_cast<LPSTR>(static_cast<INT_PTR>(-1)))
#define I_IMAGECALLBACK (-1)

constexpr WPARAM MAKEWPARAM(WORD lo, WORD hi) { return static_cast<WPARAM>(MAKELONG(lo, hi)); }
// Each coordinate keeps only 16 bits, so values outside -32768..32767 wrap.
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) { return static_cast<LPARAM>(MAKELONG(lo, hi)); }
constexpr LRESULT MAKELRESULT(WORD lo, WORD hi) { return static_cast<LRESULT>(MAKELONG(lo, hi)); }
// The cast to short restores the sign: x = -5 travels as 0xFFFB and comes back as -5. Plain LOWORD
// would give 65531, wrong for points left of or above the client area.
constexpr int GET_X_LPARAM(LPARAM l) { return static_cast<short>(LOWORD(static_cast<DWORD_PTR>(l))); }
constexpr int GET_Y_LPARAM(LPARAM l) { return static_cast<short>(HIWORD(static_cast<DWORD_PTR>(l))); }

struct POINT {
    LONG x;
    LONG y;
};
struct SIZE {
    LONG cx;
    LONG cy;
};
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
using LPPOINT = POINT*;
using LPRECT = RECT*;
using LPCRECT = const RECT*;

// Adds no data to SIZE, so it can be used wherever a SIZE is expected; CPoint and CRect extend
// their structures the same way.
class CSize : public SIZE {
public:
    CSize() : SIZE{0, 0} {}
    CSize(int x, int y) : SIZE{x, y} {}
    CSize(SIZE s) : SIZE(s) {}
    bool operator==(const SIZE& o) const { return cx == o.cx && cy == o.cy; }
    bool operator!=(const SIZE& o) const { return !(*this == o); }
};

class CPoint : public POINT {
public:
    CPoint() : POINT{0, 0} {}
    CPoint(int x, int y) : POINT{x, y} {}
    CPoint(POINT p) : POINT(p) {}
    // From a mouse-message lParam (x in the low word, y in the high word, both signed).
    explicit CPoint(LPARAM dwPoint) : POINT{GET_X_LPARAM(dwPoint), GET_Y_LPARAM(dwPoint)} {}
    void Offset(int dx, int dy) { x += dx; y += dy; }
    void Offset(POINT p) { Offset(p.x, p.y); }
    bool operator==(const POINT& o) const { return x == o.x && y == o.y; }
    bool operator!=(const POINT& o) const { return !(*this == o); }
    CPoint operator+(SIZE s) const { return {x + s.cx, y + s.cy}; }
    CPoint operator-(SIZE s) const { return {x - s.cx, y - s.cy}; }
    // The difference of two points is a size: (10,8) - (4,3) gives (6,5). Subtracting a size gives
    // a point instead.
    CSize operator-(POINT p) const { return {x - p.x, y - p.y}; }
    CPoint& operator+=(SIZE s) { Offset(s.cx, s.cy); return *this; }
    CPoint& operator-=(SIZE s) { Offset(-s.cx, -s.cy); return *this; }
};

// Left and top lie inside the rectangle, right and bottom just outside. Nothing keeps the edges in
// order: the constructors and setters store what they are given, and NormalizeRect swaps reversed
// edges on request.
class CRect : public RECT {
public:
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    CRect(const RECT& r) : RECT(r) {}
    // A null pointer gives an empty rectangle at the origin. CopyRect, EqualRect, IntersectRect
    // and UnionRect read through their pointers and need non-null ones.
    CRect(const RECT* p) : RECT(p ? *p : RECT{0, 0, 0, 0}) {}
    CRect(POINT topLeft, SIZE size) : RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy} {}
    CRect(POINT topLeft, POINT bottomRight) : RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}

    // Negative while the edges are reversed.
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return {Width(), Height()}; }
    CPoint TopLeft() const { return {left, top}; }
    CPoint BottomRight() const { return {right, bottom}; }
    // Division drops the fraction towards zero: edges 0 and 5 give 2.
    CPoint CenterPoint() const { return {(left + right) / 2, (top + bottom) / 2}; }
    // Reversed edges count as empty too. {5,5,5,5} is empty but not null, as IsRectNull wants all
    // four edges zero.
    BOOL IsRectEmpty() const { return right <= left || bottom <= top; }
    BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    // CRect(0,0,10,10) holds (0,0) and (9,9) but not (10,10). A rectangle with reversed edges
    // holds no point.
    BOOL PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    void SetRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
    void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    void CopyRect(LPCRECT p) { *static_cast<RECT*>(this) = *p; }
    // Compares edges, not areas, so two empty rectangles at different places are unequal.
    BOOL EqualRect(LPCRECT p) const {
        return left == p->left && top == p->top && right == p->right && bottom == p->bottom;
    }
    void OffsetRect(int dx, int dy) { left += dx; right += dx; top += dy; bottom += dy; }
    void OffsetRect(POINT p) { OffsetRect(p.x, p.y); }
    void OffsetRect(SIZE s) { OffsetRect(s.cx, s.cy); }
    // right must be set first, because Width() still needs the old left. Moving 10..30 to 0 gives
    // right = 20, then left = 0; the other order would leave right at 30.
    void MoveToX(int x) { right = x + Width(); left = x; }
    void MoveToY(int y) { bottom = y + Height(); top = y; }
    void MoveToXY(int x, int y) { MoveToX(x); MoveToY(y); }
    // Moves both opposite edges, so the width grows by 2 * dx and the height by 2 * dy.
    void InflateRect(int dx, int dy) { left -= dx; right += dx; top -= dy; bottom += dy; }
    void InflateRect(int l, int t, int r, int b) { left -= l; top -= t; right += r; bottom += b; }
    // Does not stop at zero size: shrinking {0,0,4,4} by 3 gives {3,3,1,1}, which IsRectEmpty
    // reports as empty.
    void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
    void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }
    void NormalizeRect();
    BOOL IntersectRect(LPCRECT a, LPCRECT b);
    BOOL UnionRect(LPCRECT a, LPCRECT b);
    bool operator==(const RECT& o) const { return EqualRect(&o) != 0; }
    bool operator!=(const RECT& o) const { return !(*this == o); }
    // Lets a CRect be passed without & where a RECT pointer is wanted. The pointer refers to this
    // object, so writes through it change the rectangle.
    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }
};

// Stands first in the larger notification structures, such as NMTREEVIEW, so a handler given an
// NMHDR pointer can cast it to the full structure once code tells which one it is. Keep it the
// first member there.
struct NMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
};
using LPNMHDR = NMHDR*;

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
using LPMSG = MSG*;

// Size and position run backwards here (cy, cx, y, x), so a positional initialiser must follow
// that order.
struct CREATESTRUCT {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCTSTR lpszName;
    LPCTSTR lpszClass;
    DWORD dwExStyle;
};
using LPCREATESTRUCT = CREATESTRUCT*;

struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};

struct WINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
};

struct STYLESTRUCT {
    DWORD styleOld;
    DWORD styleNew;
};

struct SCROLLINFO {
    UINT cbSize;
    UINT fMask;
    int nMin;
    int nMax;
    UINT nPage;
    int nPos;
    int nTrackPos;
};
using LPSCROLLINFO = SCROLLINFO*;

// Counts the terminating null, so a face name has at most 31 characters.
#define LF_FACESIZE 32
struct LOGFONT {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE];
};
using LPLOGFONT = LOGFONT*;

// Accelerator table entry (fVirt holds FVIRTKEY, FSHIFT, FCONTROL, FALT).
struct ACCEL {
    // With FVIRTKEY set, key is a virtual-key code; without it, a character code.
    BYTE fVirt;
    WORD key;
    WORD cmd;
};
