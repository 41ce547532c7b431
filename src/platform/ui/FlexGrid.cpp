/*
 * Implements a grid control in two halves that share one CGridModel: a window state object that
 * turns Windows messages into selection moves, scrolling and control events, and the CMSFlexGrid
 * wrapper whose properties read and write the same model. A setter changes the model first and
 * then calls Notify, which brings the scroll bars in line and asks for a redraw. Mouse and
 * keyboard input goes through WndProc to Press, Key or Scroll, and moves of the current cell meet
 * in MoveTo, which clamps, scrolls and fires the events in a fixed order. Event handlers run in
 * the middle of these paths and may destroy the window, so code that goes on after an event checks
 * IsWindow with a handle taken beforehand. The free functions at the end simulate user clicks and
 * fit columns, notes and windows to the grid's contents.
 */
#include "platform/ui/FlexGrid.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/ui/DC.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/GridCore.h"
#include "platform/ui/UiHost.h"

IMPLEMENT_DYNCREATE(CMSFlexGrid, CWnd)

namespace kv_ui {

// The model is not given the window, so callers pass this size in for each layout question: hit
// tests, visible ranges, cell rectangles and drawing.
CSize ClientSize(const CWnd* pWnd) {
    CRect rc;
    pWnd->GetClientRect(&rc);
    return rc.Size();
}

// Null when the window has no grid state; callers outside the wrapper's own properties test for
// that.
CGridModel* GridModelOf(const CWnd* pWnd) {
    GridCtlState* s = GridState(pWnd);
    return s ? &s->model : nullptr;
}

} // namespace kv_ui

namespace {

using kv_ui::GridCtlState;

// GetKeyState returns a negative value while a key is down. The bits add up, so Shift and Ctrl
// held together give 3 and all three keys give 7.
SHORT ShiftState() {
    SHORT s = 0;
    if (GetKeyState(VK_SHIFT) < 0) s |= 1;
    if (GetKeyState(VK_CONTROL) < 0) s |= 2;
    if (GetKeyState(VK_MENU) < 0) s |= 4;
    return s;
}

// The arguments built by these helpers hold plain numbers or borrowed pointers, so nobody has to
// call VariantClear on them.
VARIANT I2(SHORT v) {
    VARIANT a;
    VariantInit(&a);
    a.vt = VT_I2;
    a.iVal = v;
    return a;
}

VARIANT I4(LONG v) {
    VARIANT a;
    VariantInit(&a);
    a.vt = VT_I4;
    a.lVal = v;
    return a;
}

// The event gets the address of the caller's variable, so a handler can write a new value back.
// The variable must outlive the call that fires the event.
VARIANT RefI2(SHORT* p) {
    VARIANT a;
    VariantInit(&a);
    a.vt = VT_I2 | VT_BYREF;
    a.piVal = p;
    return a;
}

// The state behind one grid window. The model holds the cells, the selection and the scroll
// position; the fields here hold property values that the model does not take in this form. The
// wrapper's methods reach it through S_FlexGrid.
class FlexGridState : public GridCtlState {
public:
    // Read by ForCells: decides whether a cell property goes to the current cell or to the whole
    // selection.
    long fillStyle = flexFillSingle;
    BOOL allowBigSelection = TRUE;
    // A bit set: 1 allows the horizontal bar, 2 the vertical one, so 3 allows both and 0 none.
    long scrollBars = 3;
    long allowUserResizing = 0;
    long selectionMode = 0;
    long gridLines = 1;
    long focusRect = 1;
    long highlight = 1;

    FlexGridState() {
        // A new grid: 2 x 2 with one fixed row and column, the current cell at (1, 1).
        model.SetSize(2, 2);
        model.SetFixed(1, 1);
        model.m_nRow = model.m_nCol = model.m_nRowSel = model.m_nColSel = 1;
        model.m_nTopRow = model.m_nLeftCol = 1;
    }

    // Moves the current cell (and, without bExtend, the selection's corner with it), with the
    // grid's events.
    void MoveTo(CWnd* pWnd, long r, long c, bool bExtend) {
        // Both corners stay among the scrolling cells. The upper bound is raised to the fixed
        // count because std::clamp needs a lower bound no greater than the upper one: with 1 row
        // that is fixed, rows - 1 is 0 and the bound becomes 1. Callers may therefore pass
        // positions past either end.
        CGridModel& m = model;
        r = std::clamp(r, m.GetFixedRows(), std::max(m.GetFixedRows(), m.GetRows() - 1));
        c = std::clamp(c, m.GetFixedCols(), std::max(m.GetFixedCols(), m.GetCols() - 1));
        HWND h = pWnd->GetSafeHwnd();
        bool moved = false;
        // Extending moves only the selection's far corner and leaves the current cell alone, so it
        // fires neither LEAVECELL, ENTERCELL nor ROWCOLCHANGE. Dragging within the same cell ends
        // here without events or redraw.
        if (bExtend) {
            if (r == m.m_nRowSel && c == m.m_nColSel) return;
            m.m_nRowSel = r;
            m.m_nColSel = c;
        } else {
            moved = r != m.m_nRow || c != m.m_nCol;
            // LEAVECELL comes before the model changes, so a handler still reads the old row and
            // column as current.
            if (moved) AfxFireControlEvent(pWnd, DISPID_FLEXGRID_LEAVECELL);
            // The handler may have closed the window, and the model goes with the window's state,
            // so nothing of it may be touched after a failed test.
            if (!IsWindow(h)) return;
            m.m_nRow = m.m_nRowSel = r;
            m.m_nCol = m.m_nColSel = c;
        }
        // Kept to find out at the end whether ScrollIntoView moved the view, since only then is
        // SCROLL fired.
        long top = m.m_nTopRow, left = m.m_nLeftCol;
        m.ScrollIntoView(r, c, kv_ui::ClientSize(pWnd));
        Notify(pWnd);
        if (moved) {
            AfxFireControlEvent(pWnd, DISPID_FLEXGRID_ENTERCELL);
            if (IsWindow(h)) AfxFireControlEvent(pWnd, DISPID_FLEXGRID_ROWCOLCHANGE);
        }
        if (IsWindow(h)) AfxFireControlEvent(pWnd, DISPID_FLEXGRID_SELCHANGE);
        // The window test has to come first: the short circuit keeps the model from being read
        // once a handler has destroyed the window.
        if (IsWindow(h) && (top != m.m_nTopRow || left != m.m_nLeftCol)) AfxFireControlEvent(pWnd, DISPID_FLEXGRID_SCROLL);
    }

    // Redraws, and keeps the window's scroll bars in step with the rows and columns that lie
    // beyond the client area (the ScrollBars property says which bars may show).
    void Notify(CWnd* pWnd) {
        // The redraw flag is not looked at here, so the scroll bars follow the model even while
        // redrawing is switched off.
        UpdateScrollBars(pWnd);
        GridCtlState::Notify(pWnd);
    }

    // Works out both bars from the model, then sets the window styles in one go. Positions are
    // counted from the first scrolling row or column, so 0 stands for "not scrolled". With 21
    // rows, 1 of them fixed, and rows 1 to 10 visible, the vertical bar gets nMax 19, nPage 10 and
    // nPos 0.
    void UpdateScrollBars(CWnd* pWnd) {
        if (!pWnd->GetSafeHwnd()) return;
        CGridModel& m = model;
        CSize client = kv_ui::ClientSize(pWnd);
        DWORD add = 0, remove = 0;
        for (bool vertical : {true, false}) {
            long fixed = vertical ? m.GetFixedRows() : m.GetFixedCols();
            long count = vertical ? m.GetRows() : m.GetCols();
            long first = vertical ? m.m_nTopRow : m.m_nLeftCol;
            long last = vertical ? m.GetLastVisibleRow(client) : m.GetLastVisibleCol(client);
            long scrollable = std::max(0L, count - fixed);
            // At least 1, so that a client area too small for a single scrolling row still gives a
            // valid page.
            long page = std::max(1L, last - first + 1);
            bool allowed = (scrollBars & (vertical ? 2 : 1)) != 0;
            // A bar is also kept when the view is scrolled although the remaining rows would fit;
            // without it the user could not get back to the first ones.
            bool needed = allowed && (first > fixed || scrollable > page);
            DWORD style = vertical ? WS_VSCROLL : WS_HSCROLL;
            (needed ? add : remove) |= style;
            SCROLLINFO si{};
            si.cbSize = sizeof(si);
            si.fMask = SIF_ALL;
            si.nMax = needed ? static_cast<int>(scrollable - 1) : 0;
            si.nPage = needed ? static_cast<UINT>(page) : 0;
            si.nPos = needed ? static_cast<int>(first - fixed) : 0;
            pWnd->SetScrollInfo(vertical ? SB_VERT : SB_HORZ, &si, TRUE);
        }
        // The style is changed only when it differs from the wanted one. WM_SIZE leads back to
        // this method, so a settled window must cause no further change.
        if ((pWnd->GetStyle() & (add | remove)) != add) pWnd->ModifyStyle(remove, add);
    }

    // The arguments are, in this order, the button (1 left, 2 right, 4 middle), the modifier keys,
    // and x and y. The position is in client pixels, whereas the wrapper's position properties use
    // twips.
    void FireMouse(CWnd* pWnd, DISPID id, SHORT button, LPARAM lParam) {
        VARIANT a[4] = {I2(button), I2(ShiftState()), I4(GET_X_LPARAM(lParam)), I4(GET_Y_LPARAM(lParam))};
        AfxFireControlEvent(pWnd, id, a, 4);
    }

    // Only a hit updates the mouse cell, so GetMouseRow and GetMouseCol keep the last cell that
    // was hit while the pointer is over no cell.
    bool HitTest(CWnd* pWnd, LPARAM lParam, long& r, long& c) {
        bool hit = model.CellFromPoint(CPoint(lParam), kv_ui::ClientSize(pWnd), r, c);
        if (hit) {
            model.m_nMouseRow = r;
            model.m_nMouseCol = c;
        }
        return hit;
    }

    // Turns a left click into a selection. A header click is done in two moves, the first placing
    // the current cell and the second extending to the far end: in a grid of 5 rows with 1 fixed,
    // clicking the header of column 3 makes (1, 3) current and (4, 3) the other corner. The corner
    // where fixed rows and columns meet selects nothing.
    void Press(CWnd* pWnd, WPARAM wParam, LPARAM lParam) {
        long r = 0, c = 0;
        if (!HitTest(pWnd, lParam, r, c)) return;
        CGridModel& m = model;
        bool extend = (wParam & MK_SHIFT) != 0;
        bool fixedRow = r < m.GetFixedRows(), fixedCol = c < m.GetFixedCols();
        if (fixedRow && fixedCol) return;
        if (fixedRow) {
            // A header: the whole column, when big selections are allowed.
            if (!allowBigSelection) return;
            MoveTo(pWnd, m.GetFixedRows(), c, false);
            MoveTo(pWnd, m.GetRows() - 1, c, true);
        } else if (fixedCol) {
            if (!allowBigSelection) return;
            MoveTo(pWnd, r, m.GetFixedCols(), false);
            MoveTo(pWnd, r, m.GetCols() - 1, true);
        } else {
            MoveTo(pWnd, r, c, extend);
        }
    }

    // Serves both directions with one switch, because Windows gives the horizontal codes
    // (SB_LINELEFT and so on) the same values as the vertical ones. The selection is not moved.
    void Scroll(CWnd* pWnd, bool vertical, UINT code, UINT pos) {
        CGridModel& m = model;
        // A reference into the model, so the assignment further down is what scrolls the view.
        long& first = vertical ? m.m_nTopRow : m.m_nLeftCol;
        long fixed = vertical ? m.GetFixedRows() : m.GetFixedCols();
        long count = vertical ? m.GetRows() : m.GetCols();
        CSize client = kv_ui::ClientSize(pWnd);
        long last = vertical ? m.GetLastVisibleRow(client) : m.GetLastVisibleCol(client);
        // One less than the number of visible rows, so a page step keeps one row in sight: with
        // rows 1 to 10 shown the step is 9, and row 10 becomes the top row.
        long page = std::max(1L, last - first);
        long v = first;
        switch (code) {
        case SB_LINEUP: --v; break;
        case SB_LINEDOWN: ++v; break;
        case SB_PAGEUP: v -= page; break;
        case SB_PAGEDOWN: v += page; break;
        case SB_TOP: v = fixed; break;
        case SB_BOTTOM: v = count - 1; break;
        case SB_THUMBTRACK:
        // Undoes the offset UpdateScrollBars applied: with 1 fixed row, thumb position 3 means row
        // 4.
        case SB_THUMBPOSITION: v = fixed + static_cast<long>(pos); break;
        default: return;
        }
        v = std::clamp(v, fixed, std::max(fixed, count - 1));
        // At either end of the range a further step changes nothing, so it causes no redraw and no
        // SCROLL event.
        if (v == first) return;
        first = v;
        Notify(pWnd);
        AfxFireControlEvent(pWnd, DISPID_FLEXGRID_SCROLL);
    }

    // With Shift down the step starts from the selection's far corner and moves only that one;
    // otherwise it starts from the current cell. Steps may run past the edges, as MoveTo clamps
    // them.
    void Key(CWnd* pWnd, UINT key) {
        CGridModel& m = model;
        bool extend = GetKeyState(VK_SHIFT) < 0;
        long r = extend ? m.m_nRowSel : m.m_nRow, c = extend ? m.m_nColSel : m.m_nCol;
        CSize client = kv_ui::ClientSize(pWnd);
        long page = std::max(1L, m.GetLastVisibleRow(client) - m.m_nTopRow);
        switch (key) {
        case VK_LEFT: --c; break;
        case VK_RIGHT: ++c; break;
        case VK_UP: --r; break;
        case VK_DOWN: ++r; break;
        case VK_HOME: c = m.GetFixedCols(); break;
        case VK_END: c = m.GetCols() - 1; break;
        case VK_PRIOR: r -= page; break;
        case VK_NEXT: r += page; break;
        default: return;
        }
        MoveTo(pWnd, r, c, extend);
    }

    // Messages with a case here count as handled; the default branch clears bHandled to hand the
    // others back to the caller.
    LRESULT WndProc(CWnd* pWnd, UINT msg, WPARAM wParam, LPARAM lParam, bool& bHandled) override {
        bHandled = true;
        HWND h = pWnd->GetSafeHwnd();
        switch (msg) {
        case WM_PAINT: {
            CPaintDC dc(pWnd);
            model.Draw(&dc, kv_ui::ClientSize(pWnd));
            return 0;
        }
        // Claims the background as erased, which avoids flicker but leaves it to Draw to cover the
        // whole client area.
        case WM_ERASEBKGND: return 1;
        // In a dialog, the arrow keys would otherwise move the focus between controls. Tab and
        // Enter are not asked for, so the dialog keeps them.
        case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_LBUTTONDOWN:
            // A focus change can run handlers of other controls, which may close this window;
            // hence the test before Press.
            pWnd->SetFocus();
            if (!IsWindow(h)) return 0;
            // The selection moves before MOUSEDOWN fires, so a handler of that event already finds
            // the clicked cell as the current one.
            Press(pWnd, wParam, lParam);
            if (IsWindow(h)) FireMouse(pWnd, DISPID_MOUSEDOWN, 1, lParam);
            return 0;
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN: {
            long r = 0, c = 0;
            // The other buttons only record the cell under the mouse and report it; they do not
            // change the selection.
            HitTest(pWnd, lParam, r, c);
            FireMouse(pWnd, DISPID_MOUSEDOWN, msg == WM_RBUTTONDOWN ? 2 : 4, lParam);
            return 0;
        }
        case WM_LBUTTONUP:
            FireMouse(pWnd, DISPID_MOUSEUP, 1, lParam);
            if (IsWindow(h)) AfxFireControlEvent(pWnd, DISPID_CLICK);
            return 0;
        case WM_RBUTTONUP:
        case WM_MBUTTONUP: FireMouse(pWnd, DISPID_MOUSEUP, msg == WM_RBUTTONUP ? 2 : 4, lParam); return 0;
        case WM_LBUTTONDBLCLK: {
            long r = 0, c = 0;
            // Recorded first so that a DBLCLICK handler can ask for the mouse cell. The current
            // cell was already set by the first press.
            HitTest(pWnd, lParam, r, c);
            AfxFireControlEvent(pWnd, DISPID_DBLCLICK);
            return 0;
        }
        case WM_MOUSEMOVE: {
            long r = 0, c = 0;
            HitTest(pWnd, lParam, r, c);
            SHORT button = (wParam & MK_LBUTTON) ? 1 : (wParam & MK_RBUTTON) ? 2 : 0;
            FireMouse(pWnd, DISPID_MOUSEMOVE, button, lParam);
            // Dragging with the left button extends the selection, but only over scrolling cells.
            // Over a header it stays as it was.
            if (IsWindow(h) && (wParam & MK_LBUTTON) && r >= model.GetFixedRows() && c >= model.GetFixedCols())
                MoveTo(pWnd, r, c, true);
            return 0;
        }
        case WM_KEYDOWN: {
            SHORT code = static_cast<SHORT>(wParam);
            // The key code goes out by reference: a handler can set it to 0 to suppress the key,
            // or to another code to have that key acted on instead.
            VARIANT a[2] = {RefI2(&code), I2(ShiftState())};
            AfxFireControlEvent(pWnd, DISPID_KEYDOWN, a, 2);
            if (code != 0 && IsWindow(h)) Key(pWnd, static_cast<UINT>(code));
            return 0;
        }
        case WM_KEYUP: {
            SHORT code = static_cast<SHORT>(wParam);
            VARIANT a[2] = {RefI2(&code), I2(ShiftState())};
            AfxFireControlEvent(pWnd, DISPID_KEYUP, a, 2);
            return 0;
        }
        case WM_CHAR: {
            SHORT ascii = static_cast<SHORT>(wParam);
            VARIANT a[1] = {RefI2(&ascii)};
            AfxFireControlEvent(pWnd, DISPID_KEYPRESS, a, 1);
            return 0;
        }
        case WM_VSCROLL:
        case WM_HSCROLL: Scroll(pWnd, msg == WM_VSCROLL, LOWORD(wParam), HIWORD(wParam)); return 0;
        case WM_SIZE: Notify(pWnd); return 0;
        case WM_MOUSEWHEEL: {
            // The high word is signed: positive is a turn away from the user. One message scrolls
            // three rows whatever the size of the turn, and each row that is scrolled fires its
            // own SCROLL event.
            short delta = static_cast<short>(HIWORD(wParam));
            for (int i = 0; i < 3; ++i) Scroll(pWnd, true, delta > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
            return 0;
        }
        default: bHandled = false; return 0;
        }
    }
};

// Registers the window class during static initialization, before any grid is created, with one
// factory for the window's state and one for the wrapper object.
const bool s_FlexGridRegistered = [] {
    kv_ui::RegisterControlClass({WC_MSFLEXGRID, [] { return std::make_unique<FlexGridState>(); }, [] { return new CMSFlexGrid; }});
    return true;
}();

// Alignment codes and DrawText flags.
UINT AlignToDt(short code) {
    // The codes 0 to 8 run down each column in turn: code / 3 picks left, centre or right and code
    // % 3 picks top, middle or bottom. Code 7 thus gives right and middle. Any code outside that
    // range means no alignment of its own.
    if (code < 0 || code > 8) return CGridCellStyle::kAlignDefault;
    static const UINT h[] = {DT_LEFT, DT_CENTER, DT_RIGHT};
    static const UINT v[] = {DT_TOP, DT_VCENTER, DT_BOTTOM};
    return h[code / 3] | v[code % 3];
}

short DtToAlign(UINT dt) {
    // The default marker is tested before the flags, as it is not a combination of them and must
    // not be read as one. DT_LEFT and DT_TOP are zero and cannot be tested for, so they are what
    // remains when no other flag is set.
    if (dt == CGridCellStyle::kAlignDefault) return flexAlignGeneral;
    int hh = (dt & DT_CENTER) ? 1 : (dt & DT_RIGHT) ? 2 : 0;
    int vv = (dt & DT_VCENTER) ? 1 : (dt & DT_BOTTOM) ? 2 : 0;
    return static_cast<short>(hh * 3 + vv);
}

// A negative LOGFONT height means the height of the characters without the internal leading, which
// is what a point size measures. At 96 dots per inch, 9 points would give -12.
LONG PointsToHeight(float points) { return -static_cast<LONG>(std::lround(points * KV_SCREEN_DPI / 72.0)); }
// Drops the sign, so heights given either way come back as a positive size.
float HeightToPoints(LONG height) { return static_cast<float>(std::fabs(static_cast<double>(height)) * 72.0 / KV_SCREEN_DPI); }

} // namespace

// ---- CMSFlexGrid --------------------------------------------------------------------------------

CMSFlexGrid::CMSFlexGrid() = default;
CMSFlexGrid::~CMSFlexGrid() = default;

// The class name passed in is ignored and the grid's own class is used, so the window gets a
// FlexGridState. WS_CHILD is added even when the caller leaves it out.
BOOL CMSFlexGrid::Create(LPCTSTR, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                         CCreateContext*) {
    return CWnd::CreateEx(0, WC_MSFLEXGRID, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

CGridModel* CMSFlexGrid::GetModel() const { return kv_ui::GridModelOf(this); }

namespace {
// The grid's state, or a scratch state for a wrapper without a grid window (its calls do
// nothing lasting).
FlexGridState& S_FlexGrid(const CMSFlexGrid* p) {
    // A returned reference belongs to the window's state and must not be kept past an event or the
    // window's end; the methods here fetch it anew for each call.
    if (auto* s = kv_ui::CtlOf<FlexGridState>(p)) return *s;
    // One scratch state per thread serves all wrappers without a grid window, so that property
    // calls need no null checks.
    static thread_local FlexGridState scratch;
    return scratch;
}

// The cells the cell properties go to: the current cell, or the selection with flexFillRepeat.
template <class F>
void ForCells(CMSFlexGrid* g, F f) {
    // Calls f for each target cell and notifies once at the end, so filling a large selection
    // costs one redraw request. f must change cells only, not the selection or the grid's size.
    FlexGridState& s = S_FlexGrid(g);
    CGridModel& m = s.model;
    if (s.fillStyle == flexFillRepeat) {
        CGridRange sel = m.GetSelection();
        for (long r = sel.top; r <= sel.bottom; ++r)
            for (long c = sel.left; c <= sel.right; ++c) f(m, r, c);
    } else {
        f(m, m.m_nRow, m.m_nCol);
    }
    s.Notify(g);
}

template <class F>
void ChangeStyle(CMSFlexGrid* g, F f) {
    // Works on a copy and writes the whole style back, so f sets one field and the others survive.
    ForCells(g, [&](CGridModel& m, long r, long c) {
        CGridCellStyle st = m.GetStyle(r, c);
        f(m, st);
        m.SetStyle(r, c, st);
    });
}

template <class F>
void ChangeCellFont(CMSFlexGrid* g, F f) {
    ChangeStyle(g, [&](CGridModel& m, CGridCellStyle& st) {
        // A style holds only the number of a font. The changed font is added under a number of its
        // own instead of being edited in place, since other cells may use the same one.
        LOGFONT lf = m.GetFont(st.font);
        f(lf);
        st.font = m.AddFont(lf);
    });
}

// The cell getters read the current cell alone, even when flexFillRepeat makes the setters write
// to the whole selection. The reference points into the model, so use it before changing any
// style.
const CGridCellStyle& CurrentStyle(const CMSFlexGrid* g) {
    const CGridModel& m = S_FlexGrid(g).model;
    return m.GetStyle(m.m_nRow, m.m_nCol);
}
} // namespace

// Ends the setters: updates the scroll bars and redraws after the model has changed.
#define KV_FLEX_NOTIFY() S_FlexGrid(this).Notify(this)

long CMSFlexGrid::GetRows() { return S_FlexGrid(this).model.GetRows(); }
// A negative count is taken as 0; the columns keep their number.
void CMSFlexGrid::SetRows(long n) {
    CGridModel& m = S_FlexGrid(this).model;
    m.SetSize(std::max(0L, n), m.GetCols());
    KV_FLEX_NOTIFY();
}
long CMSFlexGrid::GetCols() { return S_FlexGrid(this).model.GetCols(); }
void CMSFlexGrid::SetCols(long n) {
    CGridModel& m = S_FlexGrid(this).model;
    m.SetSize(m.GetRows(), std::max(0L, n));
    KV_FLEX_NOTIFY();
}
long CMSFlexGrid::GetFixedRows() { return S_FlexGrid(this).model.GetFixedRows(); }
void CMSFlexGrid::SetFixedRows(long n) {
    CGridModel& m = S_FlexGrid(this).model;
    m.SetFixed(n, m.GetFixedCols());
    KV_FLEX_NOTIFY();
}
long CMSFlexGrid::GetFixedCols() { return S_FlexGrid(this).model.GetFixedCols(); }
void CMSFlexGrid::SetFixedCols(long n) {
    CGridModel& m = S_FlexGrid(this).model;
    m.SetFixed(m.GetFixedRows(), n);
    KV_FLEX_NOTIFY();
}

// An omitted optional argument arrives as VT_ERROR. That, an empty variant and a value that does
// not convert to a number all leave -1, which appends the row.
void CMSFlexGrid::AddItem(LPCTSTR Item, const VARIANT& index) {
    long at = -1;
    if (index.vt != VT_ERROR && index.vt != VT_EMPTY) {
        VARIANT v;
        VariantInit(&v);
        if (SUCCEEDED(VariantChangeType(&v, &index, 0, VT_I4))) at = v.lVal;
    }
    AddItem(Item, at);
}

void CMSFlexGrid::AddItem(LPCTSTR Item, long nIndex) {
    CGridModel& m = S_FlexGrid(this).model;
    // An index out of range appends, as does one equal to the row count; any other puts the new
    // row in front of the row now at that index.
    long at = nIndex < 0 || nIndex > m.GetRows() ? m.GetRows() : nIndex;
    m.InsertRow(at);
    // Tab-separated texts fill the new row from column 0.
    CString text = Item ? Item : "";
    int start = 0;
    // Texts beyond the last column are dropped: "a\tb\tc" in a grid of 2 columns stores "a" and
    // "b". With too few texts the loop ends at the last one and the remaining cells stay as
    // InsertRow made them.
    for (long c = 0; c < m.GetCols(); ++c) {
        int tab = text.Find('\t', start);
        m.SetText(at, c, tab < 0 ? text.Mid(start) : text.Mid(start, tab - start));
        if (tab < 0) break;
        start = tab + 1;
    }
    KV_FLEX_NOTIFY();
}

// With 3 rows, 1 of them fixed, one removal goes through; at 2 rows the test 2 - 1 <= 1 turns down
// the next.
void CMSFlexGrid::RemoveItem(long nIndex) {
    CGridModel& m = S_FlexGrid(this).model;
    // Fixed rows and the last scrolling row stay, as the control refuses to remove them.
    if (nIndex < m.GetFixedRows() || nIndex >= m.GetRows() || m.GetRows() - 1 <= m.GetFixedRows()) return;
    m.RemoveRow(nIndex);
    KV_FLEX_NOTIFY();
}

void CMSFlexGrid::Clear() {
    CGridModel& m = S_FlexGrid(this).model;
    m.ClearText();
    m.ClearStyles();
    KV_FLEX_NOTIFY();
}

long CMSFlexGrid::GetRow() { return S_FlexGrid(this).model.m_nRow; }
// Unlike a move by the user, this fires no events and does not scroll the row into view. Fixed
// rows are accepted, so a program can address header cells, and an index out of range is ignored.
// The row selection shrinks to this row.
void CMSFlexGrid::SetRow(long n) {
    CGridModel& m = S_FlexGrid(this).model;
    if (n < 0 || n >= m.GetRows()) return;
    m.m_nRow = m.m_nRowSel = n;
    KV_FLEX_NOTIFY();
}
long CMSFlexGrid::GetCol() { return S_FlexGrid(this).model.m_nCol; }
void CMSFlexGrid::SetCol(long n) {
    CGridModel& m = S_FlexGrid(this).model;
    if (n < 0 || n >= m.GetCols()) return;
    m.m_nCol = m.m_nColSel = n;
    KV_FLEX_NOTIFY();
}
long CMSFlexGrid::GetRowSel() { return S_FlexGrid(this).model.m_nRowSel; }
// Must follow SetRow, which resets it: SetRow(2) and then SetRowSel(5) selects rows 2 to 5, while
// the reverse order leaves only row 2 selected.
void CMSFlexGrid::SetRowSel(long n) {
    CGridModel& m = S_FlexGrid(this).model;
    if (n < 0 || n >= m.GetRows()) return;
    m.m_nRowSel = n;
    KV_FLEX_NOTIFY();
}
long CMSFlexGrid::GetColSel() { return S_FlexGrid(this).model.m_nColSel; }
void CMSFlexGrid::SetColSel(long n) {
    CGridModel& m = S_FlexGrid(this).model;
    if (n < 0 || n >= m.GetCols()) return;
    m.m_nColSel = n;
    KV_FLEX_NOTIFY();
}
long CMSFlexGrid::GetTopRow() { return S_FlexGrid(this).model.m_nTopRow; }
// Out-of-range values are brought to the nearest scrolling row instead of being ignored, so a
// large number scrolls to the last row. No SCROLL event is fired.
void CMSFlexGrid::SetTopRow(long n) {
    CGridModel& m = S_FlexGrid(this).model;
    m.m_nTopRow = std::clamp(n, m.GetFixedRows(), std::max(m.GetFixedRows(), m.GetRows() - 1));
    KV_FLEX_NOTIFY();
}
long CMSFlexGrid::GetLeftCol() { return S_FlexGrid(this).model.m_nLeftCol; }
void CMSFlexGrid::SetLeftCol(long n) {
    CGridModel& m = S_FlexGrid(this).model;
    m.m_nLeftCol = std::clamp(n, m.GetFixedCols(), std::max(m.GetFixedCols(), m.GetCols() - 1));
    KV_FLEX_NOTIFY();
}
long CMSFlexGrid::GetMouseRow() { return S_FlexGrid(this).model.m_nMouseRow; }
long CMSFlexGrid::GetMouseCol() { return S_FlexGrid(this).model.m_nMouseCol; }

// Asks for the row's cell in the first scrolling column, since an empty rectangle means the cell
// is out of view. The column is limited to the last one in case the left column lies beyond it.
// Fixed rows count as visible even when that rectangle is empty.
BOOL CMSFlexGrid::GetRowIsVisible(long index) {
    CGridModel& m = S_FlexGrid(this).model;
    return !m.GetCellRect(index, std::min(m.m_nLeftCol, m.GetCols() - 1), kv_ui::ClientSize(this)).IsRectEmpty() ||
           (index >= 0 && index < m.GetFixedRows());
}

BOOL CMSFlexGrid::GetColIsVisible(long index) {
    CGridModel& m = S_FlexGrid(this).model;
    return !m.GetCellRect(std::min(m.m_nTopRow, m.GetRows() - 1), index, kv_ui::ClientSize(this)).IsRectEmpty() ||
           (index >= 0 && index < m.GetFixedCols());
}

// A client size of about a billion pixels keeps the window's edge from cutting the result off, so
// rows below the visible area get a position too. The result is in twips and depends on the
// current scroll position.
long CMSFlexGrid::GetRowPos(long index) {
    CGridModel& m = S_FlexGrid(this).model;
    return CGridModel::PixelsToTwips(m.GetCellRect(index, 0, CSize(0x3FFFFFFF, 0x3FFFFFFF)).top);
}

long CMSFlexGrid::GetColPos(long index) {
    CGridModel& m = S_FlexGrid(this).model;
    return CGridModel::PixelsToTwips(m.GetCellRect(0, index, CSize(0x3FFFFFFF, 0x3FFFFFFF)).left);
}

namespace {
// Uses the oversized client area as GetRowPos does, so the cell's position can be read even when
// it lies outside the window.
CRect CurrentCellRect(CMSFlexGrid* g) {
    CGridModel& m = S_FlexGrid(g).model;
    return m.GetCellRect(m.m_nRow, m.m_nCol, CSize(0x3FFFFFFF, 0x3FFFFFFF));
}
} // namespace

long CMSFlexGrid::GetCellLeft() { return CGridModel::PixelsToTwips(CurrentCellRect(this).left); }
long CMSFlexGrid::GetCellTop() { return CGridModel::PixelsToTwips(CurrentCellRect(this).top); }
// The model keeps widths and heights in twips already, so these need no conversion, unlike the
// positions, which come from pixel rectangles.
long CMSFlexGrid::GetCellWidth() {
    CGridModel& m = S_FlexGrid(this).model;
    return m.GetColWidth(m.m_nCol);
}
long CMSFlexGrid::GetCellHeight() {
    CGridModel& m = S_FlexGrid(this).model;
    return m.GetRowHeight(m.m_nRow);
}

CString CMSFlexGrid::GetText() {
    CGridModel& m = S_FlexGrid(this).model;
    return m.GetText(m.m_nRow, m.m_nCol);
}

// The text is copied to a CString first, so null becomes an empty text and one value serves all
// the cells of a repeated fill.
void CMSFlexGrid::SetText(LPCTSTR lpszNewValue) {
    CString text = lpszNewValue ? lpszNewValue : "";
    ForCells(this, [&](CGridModel& m, long r, long c) { m.SetText(r, c, text); });
}

CString CMSFlexGrid::GetTextMatrix(long Row, long Col) { return S_FlexGrid(this).model.GetText(Row, Col); }

// Builds a table for pasting elsewhere: a heading line from row 0, then one line per row led by
// its text in column 0. The heading starts with a tab so that it lines up with those row titles.
// The current cell is the top left corner and the selection's corner the bottom right.
CString CMSFlexGrid::GetSelectionText() {
    const long nCol1 = GetCol(), nCol2 = GetColSel();
    const long nRow1 = GetRow(), nRow2 = GetRowSel();
    CString strText;
    for (long c = nCol1; c <= nCol2; c++) strText += "\t" + GetTextMatrix(0, c);
    strText += "\r\n";
    for (long r = nRow1; r <= nRow2; r++) {
        strText += GetTextMatrix(r, 0);
        for (long c = nCol1; c <= nCol2; c++) strText += "\t" + GetTextMatrix(r, c);
        strText += "\r\n";
    }
    return strText;
}

// Writes exactly one cell, whatever the fill style, and leaves the current cell and the selection
// where they are.
void CMSFlexGrid::SetTextMatrix(long Row, long Col, LPCTSTR lpszNewValue) {
    S_FlexGrid(this).model.SetText(Row, Col, lpszNewValue ? lpszNewValue : "");
    KV_FLEX_NOTIFY();
}

// Cells are numbered row by row: with 4 columns, index 5 is row 1, column 1. Without columns there
// is nothing to divide by, hence the early return.
CString CMSFlexGrid::GetTextArray(long index) {
    CGridModel& m = S_FlexGrid(this).model;
    if (m.GetCols() == 0) return CString();
    return m.GetText(index / m.GetCols(), index % m.GetCols());
}

void CMSFlexGrid::SetTextArray(long index, LPCTSTR lpszNewValue) {
    CGridModel& m = S_FlexGrid(this).model;
    if (m.GetCols() == 0) return;
    SetTextMatrix(index / m.GetCols(), index % m.GetCols(), lpszNewValue);
}

// Tabs separate columns and a lone "\r" separates rows, with nothing after the last row: a 2 x 2
// selection reads "a\tb\rc\td". SetClip takes the same format back.
CString CMSFlexGrid::GetClip() {
    CGridModel& m = S_FlexGrid(this).model;
    CGridRange sel = m.GetSelection();
    CString out;
    for (long r = sel.top; r <= sel.bottom; ++r) {
        if (r > sel.top) out += "\r";
        for (long c = sel.left; c <= sel.right; ++c) {
            if (c > sel.left) out += "\t";
            out += m.GetText(r, c);
        }
    }
    return out;
}

// Spreads the text over the selection from its top left cell. Pieces that fall outside the
// selection are dropped, and selected cells the text does not reach keep their contents.
void CMSFlexGrid::SetClip(LPCTSTR lpszNewValue) {
    CGridModel& m = S_FlexGrid(this).model;
    CGridRange sel = m.GetSelection();
    CString text = lpszNewValue ? lpszNewValue : "";
    long r = sel.top, c = sel.left;
    CString cell;
    // Empties the collected text even when the cell lies outside the selection; otherwise it would
    // run into the next piece.
    auto put = [&] {
        if (r <= sel.bottom && c <= sel.right) m.SetText(r, c, cell);
        cell.Empty();
    };
    for (int i = 0; i < text.GetLength(); ++i) {
        char ch = text[i];
        if (ch == '\t') {
            put();
            ++c;
        } else if (ch == '\r' || ch == '\n') {
            // "\r\n" counts as one row end. Without the skip, the "\n" would end an empty row and
            // push the following texts one row down.
            if (ch == '\r' && i + 1 < text.GetLength() && text[i + 1] == '\n') ++i;
            put();
            ++r;
            c = sel.left;
        } else {
            cell += ch;
        }
    }
    // The last piece has no separator behind it, so it is stored here. An empty clip text
    // therefore empties the first selected cell.
    put();
    KV_FLEX_NOTIFY();
}

unsigned long CMSFlexGrid::GetCellBackColor() {
    COLORREF c = CurrentStyle(this).back;
    return c == CLR_DEFAULT ? 0 : c;
}
// 0 stands for "no colour of its own" in both directions: it is stored as CLR_DEFAULT, and the
// getter turns that back into 0. The text colour works the same way.
void CMSFlexGrid::SetCellBackColor(unsigned long v) {
    ChangeStyle(this, [&](CGridModel&, CGridCellStyle& st) { st.back = v == 0 ? CLR_DEFAULT : static_cast<COLORREF>(v); });
}
unsigned long CMSFlexGrid::GetCellForeColor() {
    COLORREF c = CurrentStyle(this).fore;
    return c == CLR_DEFAULT ? 0 : c;
}
void CMSFlexGrid::SetCellForeColor(unsigned long v) {
    ChangeStyle(this, [&](CGridModel&, CGridCellStyle& st) { st.fore = v == 0 ? CLR_DEFAULT : static_cast<COLORREF>(v); });
}
short CMSFlexGrid::GetCellAlignment() { return DtToAlign(CurrentStyle(this).align); }
// A code outside 0 to 8 takes the cell's own alignment away.
void CMSFlexGrid::SetCellAlignment(short n) {
    ChangeStyle(this, [&](CGridModel&, CGridCellStyle& st) { st.align = AlignToDt(n); });
}
CString CMSFlexGrid::GetCellFontName() {
    CGridModel& m = S_FlexGrid(this).model;
    return m.GetFont(CurrentStyle(this).font).lfFaceName;
}
void CMSFlexGrid::SetCellFontName(LPCTSTR name) {
    ChangeCellFont(this, [&](LOGFONT& lf) {
        // The field is cleared first and one character fewer than its size is copied, so the name
        // always ends with a zero; longer names are cut. A null name leaves it empty.
        std::memset(lf.lfFaceName, 0, sizeof(lf.lfFaceName));
        if (name) std::strncpy(lf.lfFaceName, name, LF_FACESIZE - 1);
    });
}
float CMSFlexGrid::GetCellFontSize() {
    CGridModel& m = S_FlexGrid(this).model;
    return HeightToPoints(m.GetFont(CurrentStyle(this).font).lfHeight);
}
void CMSFlexGrid::SetCellFontSize(float v) {
    ChangeCellFont(this, [&](LOGFONT& lf) { lf.lfHeight = PointsToHeight(v); });
}
BOOL CMSFlexGrid::GetCellFontBold() {
    CGridModel& m = S_FlexGrid(this).model;
    // Weights above FW_BOLD count as bold too. Setting the property knows only FW_BOLD and
    // FW_NORMAL, so it replaces any weight in between.
    return m.GetFont(CurrentStyle(this).font).lfWeight >= FW_BOLD;
}
void CMSFlexGrid::SetCellFontBold(BOOL b) {
    ChangeCellFont(this, [&](LOGFONT& lf) { lf.lfWeight = b ? FW_BOLD : FW_NORMAL; });
}
BOOL CMSFlexGrid::GetCellFontItalic() {
    CGridModel& m = S_FlexGrid(this).model;
    return m.GetFont(CurrentStyle(this).font).lfItalic != 0;
}
void CMSFlexGrid::SetCellFontItalic(BOOL b) {
    ChangeCellFont(this, [&](LOGFONT& lf) { lf.lfItalic = b ? 1 : 0; });
}
long CMSFlexGrid::GetFillStyle() { return S_FlexGrid(this).fillStyle; }
// Any value other than flexFillRepeat means the single cell. Nothing is redrawn, because this only
// affects later cell changes.
void CMSFlexGrid::SetFillStyle(long n) { S_FlexGrid(this).fillStyle = n == flexFillRepeat ? flexFillRepeat : flexFillSingle; }

long CMSFlexGrid::GetColWidth(long index) { return S_FlexGrid(this).model.GetColWidth(index); }
void CMSFlexGrid::SetColWidth(long index, long n) {
    S_FlexGrid(this).model.SetColWidth(index, static_cast<int>(n));
    KV_FLEX_NOTIFY();
}
long CMSFlexGrid::GetRowHeight(long index) { return S_FlexGrid(this).model.GetRowHeight(index); }
void CMSFlexGrid::SetRowHeight(long index, long n) {
    S_FlexGrid(this).model.SetRowHeight(index, static_cast<int>(n));
    KV_FLEX_NOTIFY();
}
short CMSFlexGrid::GetColAlignment(long index) { return DtToAlign(S_FlexGrid(this).model.GetColAlign(index)); }
void CMSFlexGrid::SetColAlignment(long index, short n) {
    S_FlexGrid(this).model.SetColAlign(index, AlignToDt(n));
    KV_FLEX_NOTIFY();
}
long CMSFlexGrid::GetRowData(long index) { return static_cast<long>(S_FlexGrid(this).model.GetRowData(index)); }
void CMSFlexGrid::SetRowData(long index, long n) { S_FlexGrid(this).model.SetRowData(index, n); }
long CMSFlexGrid::GetColData(long index) { return static_cast<long>(S_FlexGrid(this).model.GetColData(index)); }
void CMSFlexGrid::SetColData(long index, long n) { S_FlexGrid(this).model.SetColData(index, n); }

long CMSFlexGrid::GetMergeCells() { return S_FlexGrid(this).model.GetMergeMode(); }
void CMSFlexGrid::SetMergeCells(long n) {
    // The range is checked before the cast, so the model gets only modes between the two limits;
    // anything else switches merging off. Which rows and columns take part is set separately with
    // SetMergeRow and SetMergeCol.
    S_FlexGrid(this).model.SetMergeMode(n >= flexMergeNever && n <= flexMergeRestrictAll ? static_cast<CGridModel::MergeMode>(n)
                                                                                   : CGridModel::MergeNever);
    KV_FLEX_NOTIFY();
}
BOOL CMSFlexGrid::GetMergeRow(long index) { return S_FlexGrid(this).model.GetMergeRow(index); }
void CMSFlexGrid::SetMergeRow(long index, BOOL b) {
    S_FlexGrid(this).model.SetMergeRow(index, b != 0);
    KV_FLEX_NOTIFY();
}
BOOL CMSFlexGrid::GetMergeCol(long index) { return S_FlexGrid(this).model.GetMergeCol(index); }
void CMSFlexGrid::SetMergeCol(long index, BOOL b) {
    S_FlexGrid(this).model.SetMergeCol(index, b != 0);
    KV_FLEX_NOTIFY();
}

BOOL CMSFlexGrid::GetRedraw() { return S_FlexGrid(this).redraw; }
void CMSFlexGrid::SetRedraw(BOOL b) {
    FlexGridState& s = S_FlexGrid(this);
    bool was = s.redraw;
    s.redraw = b != 0;
    // Only the step from off to on asks for a redraw, which then shows all the changes made in
    // between at once. The scroll bars need nothing here, as Notify kept them current.
    if (s.redraw && !was) kv_ui::Changed(this);
}

// Makes the getter and setter of one colour of the whole grid. Here 0 is stored as given and means
// black, unlike the colours of single cells.
#define KV_FLEX_COLOR(Name, field)                                                                      \
    unsigned long CMSFlexGrid::Get##Name() { return S_FlexGrid(this).model.field; }                              \
    void CMSFlexGrid::Set##Name(unsigned long v) {                                                      \
        S_FlexGrid(this).model.field = static_cast<COLORREF>(v);                                                 \
        KV_FLEX_NOTIFY();                                                                               \
    }
KV_FLEX_COLOR(BackColor, m_clrBack)
KV_FLEX_COLOR(ForeColor, m_clrFore)
KV_FLEX_COLOR(BackColorFixed, m_clrBackFixed)
KV_FLEX_COLOR(ForeColorFixed, m_clrForeFixed)
KV_FLEX_COLOR(BackColorSel, m_clrBackSel)
KV_FLEX_COLOR(ForeColorSel, m_clrForeSel)
KV_FLEX_COLOR(BackColorBkg, m_clrBackBkg)
KV_FLEX_COLOR(GridColor, m_clrGrid)
#undef KV_FLEX_COLOR

CString CMSFlexGrid::GetFontName() { return S_FlexGrid(this).model.GetFont(-1).lfFaceName; }
void CMSFlexGrid::SetFontName(LPCTSTR name) {
    CGridModel& m = S_FlexGrid(this).model;
    // Font number -1 is the grid's own font. It is read, changed in one field and set again, so
    // its size and style survive a new name.
    LOGFONT lf = m.GetFont(-1);
    std::memset(lf.lfFaceName, 0, sizeof(lf.lfFaceName));
    if (name) std::strncpy(lf.lfFaceName, name, LF_FACESIZE - 1);
    m.SetGridFont(lf);
    KV_FLEX_NOTIFY();
}
float CMSFlexGrid::GetFontSize() { return HeightToPoints(S_FlexGrid(this).model.GetFont(-1).lfHeight); }
void CMSFlexGrid::SetFontSize(float v) {
    CGridModel& m = S_FlexGrid(this).model;
    LOGFONT lf = m.GetFont(-1);
    lf.lfHeight = PointsToHeight(v);
    m.SetGridFont(lf);
    KV_FLEX_NOTIFY();
}
BOOL CMSFlexGrid::GetWordWrap() { return S_FlexGrid(this).model.m_bWordWrap; }
void CMSFlexGrid::SetWordWrap(BOOL b) {
    S_FlexGrid(this).model.m_bWordWrap = b != 0;
    KV_FLEX_NOTIFY();
}
long CMSFlexGrid::GetGridLines() { return S_FlexGrid(this).gridLines; }
void CMSFlexGrid::SetGridLines(long n) {
    // The number is kept as given for the getter, while the model only learns whether it is zero.
    // The focus rectangle and the highlight are split in the same way.
    S_FlexGrid(this).gridLines = n;
    S_FlexGrid(this).model.m_bGridLines = n != 0;
    KV_FLEX_NOTIFY();
}
long CMSFlexGrid::GetFocusRect() { return S_FlexGrid(this).focusRect; }
void CMSFlexGrid::SetFocusRect(long n) {
    S_FlexGrid(this).focusRect = n;
    S_FlexGrid(this).model.m_bFocusRect = n != 0;
    KV_FLEX_NOTIFY();
}
long CMSFlexGrid::GetHighLight() { return S_FlexGrid(this).highlight; }
void CMSFlexGrid::SetHighLight(long n) {
    S_FlexGrid(this).highlight = n;
    S_FlexGrid(this).model.m_bHighlight = n != 0;
    KV_FLEX_NOTIFY();
}
long CMSFlexGrid::GetScrollBars() { return S_FlexGrid(this).scrollBars; }
void CMSFlexGrid::SetScrollBars(long n) {
    S_FlexGrid(this).scrollBars = n;
    KV_FLEX_NOTIFY();
}
long CMSFlexGrid::GetAllowUserResizing() { return S_FlexGrid(this).allowUserResizing; }
void CMSFlexGrid::SetAllowUserResizing(long n) { S_FlexGrid(this).allowUserResizing = n; }
BOOL CMSFlexGrid::GetAllowBigSelection() { return S_FlexGrid(this).allowBigSelection; }
void CMSFlexGrid::SetAllowBigSelection(BOOL b) { S_FlexGrid(this).allowBigSelection = b; }
long CMSFlexGrid::GetSelectionMode() { return S_FlexGrid(this).selectionMode; }
void CMSFlexGrid::SetSelectionMode(long n) { S_FlexGrid(this).selectionMode = n; }

// ---- user input ---------------------------------------------------------------------------------

namespace {
// Finds the point a user would click for a cell. It fails for a hidden or disabled grid and for a
// cell scrolled out of view, since a user could not click there either.
bool CellPoint(CWnd* pGrid, long r, long c, LPARAM& lParam) {
    CGridModel* m = kv_ui::GridModelOf(pGrid);
    if (!m || !pGrid->IsWindowVisible() || !pGrid->IsWindowEnabled()) return false;
    CRect rc = m->GetCellRect(r, c, kv_ui::ClientSize(pGrid));
    if (rc.IsRectEmpty()) return false;
    CPoint p = rc.CenterPoint();
    lParam = MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
    return true;
}
} // namespace

// Sends the messages a real click would, so the selection and events come out the same. nFlags
// travels in wParam, where MK_SHIFT makes Press extend the selection. TRUE means that the click
// was sent, even if a handler closed the window meanwhile.
BOOL AfxUserGridClick(CWnd* pGrid, long nRow, long nCol, UINT nFlags) {
    LPARAM lParam = 0;
    if (!pGrid || !CellPoint(pGrid, nRow, nCol, lParam)) return FALSE;
    HWND h = pGrid->GetSafeHwnd();
    pGrid->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | nFlags, lParam);
    if (IsWindow(h)) pGrid->SendMessage(WM_LBUTTONUP, nFlags, lParam);
    return TRUE;
}

// Follows the order of a real double click: down, up, double click, up. The parent thus gets
// MOUSEDOWN, MOUSEUP, CLICK, DBLCLICK, MOUSEUP and CLICK. The point is fixed beforehand and, like
// a resting mouse, does not follow if the first click scrolls the grid.
BOOL AfxUserGridDoubleClick(CWnd* pGrid, long nRow, long nCol) {
    LPARAM lParam = 0;
    if (!pGrid || !CellPoint(pGrid, nRow, nCol, lParam)) return FALSE;
    HWND h = pGrid->GetSafeHwnd();
    if (!AfxUserGridClick(pGrid, nRow, nCol)) return FALSE;
    if (IsWindow(h)) pGrid->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, lParam);
    if (IsWindow(h)) pGrid->SendMessage(WM_LBUTTONUP, 0, lParam);
    return TRUE;
}

void FitFlexGridColumns(CMSFlexGrid& grid, long nFirst, long nLast, long nMinTwips, BOOL bNarrow) {
    CGridModel* pModel = grid.GetModel();
    if (!grid.GetSafeHwnd() || !pModel) return;
    // The range is cut to the existing columns, so callers may pass a very large nLast to mean all
    // of them.
    nFirst = std::max(nFirst, 0L);
    nLast = std::min(nLast, pModel->GetCols() - 1);
    if (nFirst > nLast) return;
    // Measured as the grid draws, each cell in its own font, with a margin of 2 pixels a side and
    // room for the grid line and the focus frame.
    constexpr int kMargin = 8;
    CClientDC dc(&grid);
    const long nRows = pModel->GetRows();
    for (long c = nFirst; c <= nLast; c++) {
        // All rows are measured, the fixed ones included, so headings fit as well. A result of 0
        // leaves just the margin as the width.
        const int nFit = pModel->GetFitColWidth(&dc, c, 0, nRows - 1, kMargin);
        const long nTwips = std::max(nMinTwips, static_cast<long>(nFit > 0 ? nFit : CGridModel::PixelsToTwips(kMargin)));
        // Columns only grow unless bNarrow is set. For a fit of 900 twips, a minimum of 600 and a
        // current width of 1200, the column stays at 1200, or goes to 900 with bNarrow. An
        // unchanged width skips the setter and its redraw.
        if (nTwips > grid.GetColWidth(c) || (bNarrow && nTwips < grid.GetColWidth(c))) grid.SetColWidth(c, nTwips);
    }
}

void FitFlexGridColumn(CMSFlexGrid& grid, long c, long nMinTwips) { FitFlexGridColumns(grid, c, c, nMinTwips); }

void AfxSetFlexGridNote(CMSFlexGrid& grid, long nRow, LPCTSTR lpszNote) {
    CGridModel* pModel = grid.GetModel();
    if (!grid.GetSafeHwnd() || !pModel || nRow < 0 || nRow >= pModel->GetRows()) return;
    if (pModel->GetCols() <= 0) return;
    // The old span goes first, so an empty note leaves a row of ordinary cells again. The text is
    // set last because SetTextMatrix also redraws, and by then the new span is in place.
    pModel->RemoveCovered(nRow, 0);
    const CString strNote = lpszNote ? lpszNote : "";
    if (!strNote.IsEmpty()) pModel->SetCovered(CGridRange{nRow, 0, nRow, pModel->GetCols() - 1});
    grid.SetTextMatrix(nRow, 0, strNote);
}

void AfxShrinkWindowToGrid(CWnd* pWindow, CMSFlexGrid& grid) {
    if (!pWindow || !pWindow->GetSafeHwnd() || !grid.GetSafeHwnd() || !grid.GetModel()) return;
    CWnd* pPane = grid.GetParent();
    if (!pPane) return;
    const CSize client = kv_ui::ClientSize(&grid);
    const CSize cells = grid.GetModel()->GetExtent();
    // The room the cells leave unused in each direction; 0 when they fill the grid or overflow it,
    // so the window never grows.
    int dx = std::max(0, static_cast<int>(client.cx - cells.cx));
    int dy = std::max(0, static_cast<int>(client.cy - cells.cy));
    CRect rcGrid, rcPane;
    grid.GetWindowRect(&rcGrid);
    pPane->ScreenToClient(&rcGrid);
    pPane->GetClientRect(&rcPane);
    // The other controls keep their room: as wide as the rightmost one with the margin of the
    // leftmost one, and the full height when one lies beside or below the grid.
    int nRight = 0, nMargin = -1;
    for (CWnd* pChild = pPane->GetWindow(GW_CHILD); pChild; pChild = pChild->GetWindow(GW_HWNDNEXT)) {
        // Looks at the control's own style bit, which is set even while the parent window is still
        // hidden, so this also works before a dialog is shown.
        if (pChild == &grid || !(pChild->GetStyle() & WS_VISIBLE)) continue;
        CRect rc;
        pChild->GetWindowRect(&rc);
        pPane->ScreenToClient(&rc);
        nRight = std::max(nRight, static_cast<int>(rc.right));
        nMargin = nMargin < 0 ? static_cast<int>(rc.left) : std::min(nMargin, static_cast<int>(rc.left));
        // A combo box's rectangle holds its drop-down list; the box itself is its top line.
        const bool bCombo = pChild->GetClassName().CompareNoCase("ComboBox") == 0;
        // A control that starts at or below the grid's top edge, or reaches past it, would be cut
        // off or left behind, so the height stays. For a combo box only the top counts, as its
        // rectangle may reach down over the grid.
        if (rc.top >= rcGrid.top || (!bCombo && rc.bottom > rcGrid.top)) dy = 0;
    }
    if (nMargin > 0) nRight += nMargin;
    // Example: the grid has 120 pixels to spare in a pane 520 wide, the rightmost control ends at
    // 430 and the leftmost starts at 10. nRight is then 440, and the width shrinks by 80 instead
    // of 120.
    dx = std::min(dx, std::max(0, static_cast<int>(rcPane.Width()) - nRight));
    if (dx == 0 && dy == 0) return;
    // The grid and the window lose the same amounts, so the border around the grid keeps its
    // width. Both keep their top left corner.
    grid.SetWindowPos(nullptr, 0, 0, rcGrid.Width() - dx, rcGrid.Height() - dy, SWP_NOMOVE | SWP_NOZORDER);
    CRect rcWindow;
    pWindow->GetWindowRect(&rcWindow);
    pWindow->SetWindowPos(nullptr, 0, 0, rcWindow.Width() - dx, rcWindow.Height() - dy, SWP_NOMOVE | SWP_NOZORDER);
}
