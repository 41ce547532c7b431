/*
 * Puts a grid interface on top of a CGridModel that lives in the window's control state, so the
 * window object itself holds little more than flags. Callers build ranges, fonts and styles whose
 * setters record an include bit, and SetStyleRange walks the range and merges those marked
 * attributes into each cell. Setters change the model and then go through Update, which passes on
 * the lock state and notifies. Mouse, key and scroll messages are turned into cell positions and
 * take the same route. Edits run through UserEditCell, whose virtual callbacks may destroy the
 * window, so handle and state are checked again after them.
 */
#include "platform/ui/GXGridWnd.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/base/CrtFormat.h"
#include "platform/ui/DC.h"
#include "platform/ui/GridCore.h"

IMPLEMENT_DYNCREATE(CGXGridWnd, CWnd)

BEGIN_MESSAGE_MAP(CGXGridWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_KEYDOWN()
    ON_WM_VSCROLL()
    ON_WM_HSCROLL()
END_MESSAGE_MAP()

namespace {

// The control state behind a grid window. It is created by the class registration below, or by
// Initialize when the window began as another kind of control.
struct GxGridState : kv_ui::GridCtlState {
    GxGridState() {
        // Headers only: row 0 and column 0.
        model.SetSize(1, 1);
        // The scroll handlers use the fixed counts as their lower bound, so the header row and
        // column are not scrolled to as data.
        model.SetFixed(1, 1);
        // The model measures in twips while this class speaks pixels, so sizes are converted on
        // the way in and again on the way out.
        model.m_nDefaultColWidth = CGridModel::PixelsToTwips(64);
        model.m_nDefaultRowHeight = CGridModel::PixelsToTwips(19);
    }
    // Claims two messages and leaves the rest to normal handling through bHandled. The dialog code
    // keeps arrow keys and characters from being used for dialog navigation, and answering 1 to
    // WM_ERASEBKGND says the background is done, so it is not erased before OnPaint draws.
    LRESULT WndProc(CWnd*, UINT msg, WPARAM, LPARAM, bool& bHandled) override {
        bHandled = msg == WM_GETDLGCODE || msg == WM_ERASEBKGND;
        if (msg == WM_GETDLGCODE) return DLGC_WANTARROWS | DLGC_WANTCHARS;
        return bHandled ? 1 : 0;
    }
};

// The constant exists for its initialiser, which registers the class during static initialisation,
// before a window of class WC_GXGRID is created at run time.
const bool s_GXGridWndRegistered = [] {
    kv_ui::RegisterControlClass({WC_GXGRID, [] { return std::make_unique<GxGridState>(); }, nullptr});
    return true;
}();

} // namespace

// ---- CGXRange, CGXFont, CGXStyle ----------------------------------------------------------------

CGXRange& CGXRange::SetCells(ROWCOL nTop, ROWCOL nLeft, ROWCOL nBottom, ROWCOL nRight) {
    // The corners may come in either order: SetCells(5, 4, 2, 1) is stored as rows 2 to 5 and
    // columns 1 to 4. IsCellInRange and ForRange rely on top <= bottom and left <= right.
    rtype = Cells;
    top = std::min(nTop, nBottom);
    bottom = std::max(nTop, nBottom);
    left = std::min(nLeft, nRight);
    right = std::max(nLeft, nRight);
    return *this;
}

// The column bounds are placeholders here. Code that reads a range must look at rtype first, or
// whole rows would be taken for column 0 alone.
CGXRange& CGXRange::SetRows(ROWCOL nFrom, ROWCOL nTo) {
    rtype = Rows;
    top = std::min(nFrom, nTo);
    bottom = std::max(nFrom, nTo);
    left = 0;
    right = 0;
    return *this;
}

CGXRange& CGXRange::SetCols(ROWCOL nFrom, ROWCOL nTo) {
    rtype = Cols;
    left = std::min(nFrom, nTo);
    right = std::max(nFrom, nTo);
    top = 0;
    bottom = 0;
    return *this;
}

CGXRange& CGXRange::SetTable() {
    rtype = Table;
    top = left = bottom = right = 0;
    return *this;
}

// Whole rows and whole columns are tested on one axis, so their header cells count as inside; a
// table contains every position, even one beyond the grid's size.
BOOL CGXRange::IsCellInRange(ROWCOL nRow, ROWCOL nCol) const {
    switch (rtype) {
    case Rows: return nRow >= top && nRow <= bottom;
    case Cols: return nCol >= left && nCol <= right;
    case Table: return TRUE;
    default: return nRow >= top && nRow <= bottom && nCol >= left && nCol <= right;
    }
}

// These defaults raise no include bits, so applying an untouched font to a cell changes none of
// its font attributes.
CGXFont::CGXFont() {
    m_lf.lfWeight = FW_NORMAL;
    m_lf.lfCharSet = DEFAULT_CHARSET;
}

// At most LF_FACESIZE - 1 characters are copied over a zeroed buffer, which guarantees the
// terminator that strncpy omits for long names. A null name gives an empty face that still counts
// as set.
CGXFont& CGXFont::SetFaceName(LPCTSTR lpszFaceName) {
    std::memset(m_lf.lfFaceName, 0, sizeof(m_lf.lfFaceName));
    if (lpszFaceName) std::strncpy(m_lf.lfFaceName, lpszFaceName, LF_FACESIZE - 1);
    m_include |= incFace;
    return *this;
}

// A negative lfHeight asks for character height rather than cell height. With KV_SCREEN_DPI at 96,
// 10 points is 13.33 pixels and is stored as -13; GetSize then returns 9.75, because the rounding
// to whole pixels is not undone.
CGXFont& CGXFont::SetSize(double points) {
    m_lf.lfHeight = -static_cast<LONG>(std::lround(points * KV_SCREEN_DPI / 72.0));
    m_include |= incSize;
    return *this;
}

double CGXFont::GetSize() const { return std::fabs(static_cast<double>(m_lf.lfHeight)) * 72.0 / KV_SCREEN_DPI; }

// Bold has no include bit of its own; it travels as a weight, so a later SetWeight replaces it.
CGXFont& CGXFont::SetBold(BOOL bBold) { return SetWeight(bBold ? FW_BOLD : FW_NORMAL); }

CGXFont& CGXFont::SetWeight(LONG weight) {
    m_lf.lfWeight = weight;
    m_include |= incWeight;
    return *this;
}

CGXFont& CGXFont::SetItalic(BOOL bItalic) {
    m_lf.lfItalic = bItalic ? 1 : 0;
    m_include |= incItalic;
    return *this;
}

CGXFont& CGXFont::SetUnderline(BOOL bUnderline) {
    m_lf.lfUnderline = bUnderline ? 1 : 0;
    m_include |= incUnderline;
    return *this;
}

CGXFont& CGXFont::SetCharSet(BYTE charset) {
    m_lf.lfCharSet = charset;
    m_include |= incCharSet;
    return *this;
}

// Marks all six attributes as set, so applying this font replaces each of them in the cell instead
// of merging a few.
CGXFont& CGXFont::SetLogFont(const LOGFONT& lf) {
    m_lf = lf;
    m_include = incFace | incSize | incWeight | incItalic | incUnderline | incCharSet;
    return *this;
}

// Null is stored as empty text but still marked as set, so applying the style clears the cell
// instead of leaving its text alone.
CGXStyle& CGXStyle::SetValue(LPCTSTR lpszValue) {
    m_value = lpszValue ? lpszValue : "";
    m_include |= incValue;
    return *this;
}

// Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 becomes "0.3" and 2.0 becomes
// "2". Very large numbers take exponent form, 1e20 becoming "1e+20".
CGXStyle& CGXStyle::SetValue(double value) {
    // As the kit writes numbers: the shortest "%g" form with full precision.
    m_value = CrtFormat("%.15g", value).c_str();
    m_include |= incValue;
    return *this;
}

CGXStyle& CGXStyle::SetValue(long value) {
    m_value.Format("%ld", value);
    m_include |= incValue;
    return *this;
}

// Generates the setters that need no conversion. Storing the value and raising its flag must go
// together, since Apply skips an attribute whose flag is missing.
#define KV_GX_SET(Name, Type, field, flag)                                                              \
    CGXStyle& CGXStyle::Name(Type v) {                                                                  \
        field = v;                                                                                      \
        m_include |= flag;                                                                              \
        return *this;                                                                                   \
    }
KV_GX_SET(SetInterior, COLORREF, m_interior, incInterior)
KV_GX_SET(SetTextColor, COLORREF, m_textColor, incTextColor)
KV_GX_SET(SetHorizontalAlignment, DWORD, m_hAlign, incHAlign)
KV_GX_SET(SetVerticalAlignment, DWORD, m_vAlign, incVAlign)
KV_GX_SET(SetControl, WORD, m_control, incControl)
KV_GX_SET(SetReadOnly, BOOL, m_readOnly, incReadOnly)
KV_GX_SET(SetEnabled, BOOL, m_enabled, incEnabled)
KV_GX_SET(SetWrapText, BOOL, m_wrap, incWrap)
#undef KV_GX_SET

CGXStyle& CGXStyle::SetFont(const CGXFont& font) {
    m_font = font;
    m_include |= incFont;
    return *this;
}

// Choices are separated by newlines; UserEditCell splits the list on them to check an entry.
CGXStyle& CGXStyle::SetChoiceList(LPCTSTR lpszChoiceList) {
    m_choices = lpszChoiceList ? lpszChoiceList : "";
    m_include |= incChoiceList;
    return *this;
}

// ---- the grid -----------------------------------------------------------------------------------

namespace {

// Yields null while the window has no grid state, so callers test the result before touching the
// model.
kv_ui::GridCtlState* G(const CGXGridWnd* p) { return kv_ui::GridState(p); }

// Both check box ids map to one kind, and an id not listed becomes a plain text cell. The mapping
// therefore can't be reversed exactly: a cell given GX_IDS_CTRL_CHECKBOX reads back as
// GX_IDS_CTRL_CHECKBOX3D.
CGridCellStyle::Kind KindOf(WORD control) {
    switch (control) {
    case GX_IDS_CTRL_STATIC: return CGridCellStyle::Static;
    case GX_IDS_CTRL_CHECKBOX:
    case GX_IDS_CTRL_CHECKBOX3D: return CGridCellStyle::CheckBox;
    case GX_IDS_CTRL_CBS_DROPDOWN: return CGridCellStyle::DropDown;
    case GX_IDS_CTRL_CBS_DROPDOWNLIST: return CGridCellStyle::DropDownList;
    default: return CGridCellStyle::Text;
    }
}

WORD ControlOf(CGridCellStyle::Kind kind) {
    switch (kind) {
    case CGridCellStyle::Static: return GX_IDS_CTRL_STATIC;
    case CGridCellStyle::CheckBox: return GX_IDS_CTRL_CHECKBOX3D;
    case CGridCellStyle::DropDown: return GX_IDS_CTRL_CBS_DROPDOWN;
    case CGridCellStyle::DropDownList: return GX_IDS_CTRL_CBS_DROPDOWNLIST;
    default: return GX_IDS_CTRL_EDIT;
    }
}

// Applies the style's included attributes to one cell.
void Apply(CGridModel& m, long r, long c, const CGXStyle& s, GXModifyType mt) {
    // gxCopy starts from a blank style, so attributes the caller left out are reset; the other
    // modes edit the cell's present style.
    CGridCellStyle st = mt == gxCopy ? CGridCellStyle() : m.GetStyle(r, c);
    UINT inc = s.m_include;
    // For one flag, take and drop are never both true: take answers in the modes that set
    // attributes, drop only for gxExclude. Each attribute below can therefore test them one after
    // the other.
    auto take = [&](UINT flag) {
        bool has = (inc & flag) != 0;
        if (mt == gxExclude) return false;
        return has;
    };
    auto drop = [&](UINT flag) { return mt == gxExclude && (inc & flag); };
    // Text is kept in the model apart from the style, so it is written directly. Under gxCopy a
    // style without a value empties the cell, in line with the reset of the other attributes.
    if (take(CGXStyle::incValue) || (mt == gxCopy && !(inc & CGXStyle::incValue))) m.SetText(r, c, take(CGXStyle::incValue) ? s.GetValue() : CString());
    if (drop(CGXStyle::incValue)) m.SetText(r, c, CString());
    if (take(CGXStyle::incInterior)) st.back = s.GetInterior();
    if (drop(CGXStyle::incInterior)) st.back = CLR_DEFAULT;
    if (take(CGXStyle::incTextColor)) st.fore = s.GetTextColor();
    if (drop(CGXStyle::incTextColor)) st.fore = CLR_DEFAULT;
    if (take(CGXStyle::incFont)) {
        // Fonts are merged attribute by attribute onto the cell's current one. A style whose font
        // had only SetBold called changes lfWeight and keeps the cell's face and size.
        LOGFONT lf = m.GetFont(st.font);
        const CGXFont& f = s.GetFont();
        const LOGFONT& src = f.GetLogFont();
        if (f.m_include & CGXFont::incFace) std::memcpy(lf.lfFaceName, src.lfFaceName, sizeof(lf.lfFaceName));
        if (f.m_include & CGXFont::incSize) lf.lfHeight = src.lfHeight;
        if (f.m_include & CGXFont::incWeight) lf.lfWeight = src.lfWeight;
        if (f.m_include & CGXFont::incItalic) lf.lfItalic = src.lfItalic;
        if (f.m_include & CGXFont::incUnderline) lf.lfUnderline = src.lfUnderline;
        if (f.m_include & CGXFont::incCharSet) lf.lfCharSet = src.lfCharSet;
        // The style stores an index into the model's fonts, not a font; -1 means the cell has none
        // of its own.
        st.font = m.AddFont(lf);
    }
    if (drop(CGXStyle::incFont)) st.font = -1;
    if (take(CGXStyle::incHAlign) || take(CGXStyle::incVAlign)) {
        // kAlignDefault is a marker, not a set of DT_ bits, so it is read as 0 (left, top) before
        // masking. The axis not being set keeps its bits: a cell at DT_CENTER | DT_BOTTOM (1 | 8)
        // given DT_RIGHT (2) ends up as 2 | 8 = 10.
        UINT cur = st.align == CGridCellStyle::kAlignDefault ? 0 : st.align;
        UINT h = take(CGXStyle::incHAlign) ? (s.GetHorizontalAlignment() & (DT_CENTER | DT_RIGHT)) : (cur & (DT_CENTER | DT_RIGHT));
        UINT v = take(CGXStyle::incVAlign) ? (s.GetVerticalAlignment() & (DT_VCENTER | DT_BOTTOM)) : (cur & (DT_VCENTER | DT_BOTTOM));
        st.align = h | v;
    }
    // Both axes share one field, so excluding either returns both to the default.
    if (drop(CGXStyle::incHAlign) || drop(CGXStyle::incVAlign)) st.align = CGridCellStyle::kAlignDefault;
    if (take(CGXStyle::incControl)) st.kind = KindOf(s.GetControl());
    if (drop(CGXStyle::incControl)) st.kind = CGridCellStyle::Text;
    if (take(CGXStyle::incChoiceList)) st.choices = s.GetChoiceList();
    if (drop(CGXStyle::incChoiceList)) st.choices.Empty();
    if (take(CGXStyle::incReadOnly)) st.readOnly = s.GetReadOnly() != 0;
    // The model has no disabled state; disabling is folded into read-only. This must follow the
    // read-only line so that SetEnabled(FALSE) wins over SetReadOnly(FALSE) in the same style.
    // SetEnabled(TRUE) does not lift an existing read-only mark.
    if (take(CGXStyle::incEnabled) && !s.GetEnabled()) st.readOnly = true;
    if (take(CGXStyle::incWrap)) st.wrap = s.GetWrapText() != 0;
    m.SetStyle(r, c, st);
}

// Every cell of a range that the grid has.
template <class F>
void ForRange(const CGridModel& m, const CGXRange& range, F f) {
    // The limits are read once, before the loop, so the callback must not resize the grid.
    long rows = m.GetRows(), cols = m.GetCols();
    long r0 = 0, r1 = rows - 1, c0 = 0, c1 = cols - 1;
    switch (range.rtype) {
    case CGXRange::Rows:
        r0 = static_cast<long>(range.top);
        // The minimum is taken while still unsigned. A bottom of 0xFFFFFFFF in a grid of 11 rows
        // becomes 10; cast first, it would turn into -1 and select nothing. Rows 20 to 30 of that
        // grid give r0 = 20 and r1 = 10, so the loop does not run.
        r1 = static_cast<long>(std::min<ROWCOL>(range.bottom, static_cast<ROWCOL>(rows - 1)));
        break;
    case CGXRange::Cols:
        c0 = static_cast<long>(range.left);
        c1 = static_cast<long>(std::min<ROWCOL>(range.right, static_cast<ROWCOL>(cols - 1)));
        break;
    case CGXRange::Table: break;
    default:
        r0 = static_cast<long>(range.top);
        c0 = static_cast<long>(range.left);
        r1 = static_cast<long>(std::min<ROWCOL>(range.bottom, static_cast<ROWCOL>(rows - 1)));
        c1 = static_cast<long>(std::min<ROWCOL>(range.right, static_cast<ROWCOL>(cols - 1)));
        break;
    }
    for (long r = r0; r <= r1; ++r)
        for (long c = c0; c <= c1; ++c) f(r, c);
}

} // namespace

CGXGridWnd::CGXGridWnd() = default;
CGXGridWnd::~CGXGridWnd() = default;

// WS_CHILD is added here, so callers need not pass it.
BOOL CGXGridWnd::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::CreateEx(WS_EX_CLIENTEDGE, WC_GXGRID, nullptr, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

void CGXGridWnd::Initialize() {
    // A template's placeholder control (of any class) becomes a grid.
    if (!G(this)) {
        // Without a window core there is nothing to attach the state to, and OnGridInitialUpdate
        // is not called. Otherwise the new state replaces whatever control state the placeholder
        // owned.
        kv_ui::WndCore* c = kv_ui::Core(this);
        if (!c) return;
        c->ctl = std::make_unique<GxGridState>();
        c->className = WC_GXGRID;
        kv_ui::Changed(this);
    }
    // Runs on each call of Initialize, also when the window was a grid already, so an override
    // should expect to find existing contents.
    OnGridInitialUpdate();
}

CGridModel* CGXGridWnd::GetModel() const { return kv_ui::GridModelOf(this); }

// The common end of the changing methods. The lock state is copied into the control state before
// the notification, so whoever reacts sees the current value. Any flag other than GX_NOREDRAW (0)
// notifies; the individual bits make no difference here.
void CGXGridWnd::Update(UINT flags) {
    auto* s = G(this);
    if (!s) return;
    s->redraw = !m_bLockUpdate;
    if (flags != GX_NOREDRAW) s->Notify(this);
}

BOOL CGXGridWnd::SetRowCount(ROWCOL nRows, UINT flags) {
    auto* s = G(this);
    // The count excludes the header row, which is added below. The limit keeps nRows + 1 within a
    // signed 32-bit long: 0x7FFFFFFE + 1 is 0x7FFFFFFF, the largest value.
    if (!s || nRows > 0x7FFFFFFE) return FALSE;
    s->model.SetSize(static_cast<long>(nRows) + 1, s->model.GetCols());
    Update(flags);
    return TRUE;
}

BOOL CGXGridWnd::SetColCount(ROWCOL nCols, UINT flags) {
    auto* s = G(this);
    // Same limit as for rows, since the header column is added on top.
    if (!s || nCols > 0x7FFFFFFE) return FALSE;
    s->model.SetSize(s->model.GetRows(), static_cast<long>(nCols) + 1);
    Update(flags);
    return TRUE;
}

ROWCOL CGXGridWnd::GetRowCount() {
    auto* s = G(this);
    // Takes the header row off again, so a grid holding only headers reports 0.
    return s ? static_cast<ROWCOL>(s->model.GetRows() - 1) : 0;
}

ROWCOL CGXGridWnd::GetColCount() {
    auto* s = G(this);
    return s ? static_cast<ROWCOL>(s->model.GetCols() - 1) : 0;
}

// The array, when given, overrides nWidth and is indexed from the start of the range: for columns
// 3 to 5, entries 0 to 2 are read. Columns beyond the grid are skipped, and the call still returns
// TRUE.
BOOL CGXGridWnd::SetColWidth(ROWCOL nFrom, ROWCOL nTo, int nWidth, int* anWidthArray, UINT flags) {
    auto* s = G(this);
    if (!s) return FALSE;
    for (ROWCOL c = nFrom; c <= nTo && static_cast<long>(c) < s->model.GetCols(); ++c)
        s->model.SetColWidth(static_cast<long>(c), CGridModel::PixelsToTwips(anWidthArray ? anWidthArray[c - nFrom] : nWidth));
    Update(flags);
    return TRUE;
}

int CGXGridWnd::GetColWidth(ROWCOL nCol) {
    auto* s = G(this);
    return s ? CGridModel::TwipsToPixels(s->model.GetColWidth(static_cast<long>(nCol))) : 0;
}

// Works like SetColWidth, with the height array starting at row nFrom.
BOOL CGXGridWnd::SetRowHeight(ROWCOL nFrom, ROWCOL nTo, int nHeight, int* anHeightArray, UINT flags) {
    auto* s = G(this);
    if (!s) return FALSE;
    for (ROWCOL r = nFrom; r <= nTo && static_cast<long>(r) < s->model.GetRows(); ++r)
        s->model.SetRowHeight(static_cast<long>(r), CGridModel::PixelsToTwips(anHeightArray ? anHeightArray[r - nFrom] : nHeight));
    Update(flags);
    return TRUE;
}

int CGXGridWnd::GetRowHeight(ROWCOL nRow) {
    auto* s = G(this);
    return s ? CGridModel::TwipsToPixels(s->model.GetRowHeight(static_cast<long>(nRow))) : 0;
}

// Header cells are styled too when the range covers them. Update comes after the loop, so a large
// range causes one notification rather than one per cell.
BOOL CGXGridWnd::SetStyleRange(const CGXRange& range, const CGXStyle& style, GXModifyType mt, int, UINT flags) {
    auto* s = G(this);
    if (!s) return FALSE;
    ForRange(s->model, range, [&](long r, long c) { Apply(s->model, r, c, style, mt); });
    Update(flags);
    return TRUE;
}

BOOL CGXGridWnd::SetValueRange(const CGXRange& range, LPCTSTR lpszValue, GXModifyType mt, int nType, UINT flags) {
    // gxCopy is turned into gxOverride because a copy would start from a blank style and wipe the
    // cell's colours, font and control along with the text.
    return SetStyleRange(range, CGXStyle().SetValue(lpszValue), mt == gxCopy ? gxOverride : mt, nType, flags);
}

BOOL CGXGridWnd::SetValueRange(const CGXRange& range, double value, GXModifyType mt, int nType, UINT flags) {
    return SetStyleRange(range, CGXStyle().SetValue(value), mt == gxCopy ? gxOverride : mt, nType, flags);
}

CString CGXGridWnd::GetValueRowCol(ROWCOL nRow, ROWCOL nCol) {
    auto* s = G(this);
    return s ? s->model.GetText(static_cast<long>(nRow), static_cast<long>(nCol)) : CString();
}

// The reverse of Apply. Colours, font, alignment and choices are included only where the cell
// differs from the default, so applying the result elsewhere doesn't pin defaults down as explicit
// settings. Value, control, read-only and wrap are included in every case. A disabled cell comes
// back as read-only.
void CGXGridWnd::ComposeStyleRowCol(ROWCOL nRow, ROWCOL nCol, CGXStyle* pStyle) {
    auto* s = G(this);
    if (!s || !pStyle) return;
    const CGridModel& m = s->model;
    long r = static_cast<long>(nRow), c = static_cast<long>(nCol);
    const CGridCellStyle& st = m.GetStyle(r, c);
    CGXStyle out;
    out.SetValue(m.GetText(r, c));
    if (st.back != CLR_DEFAULT) out.SetInterior(st.back);
    if (st.fore != CLR_DEFAULT) out.SetTextColor(st.fore);
    if (st.font >= 0) out.SetFont(CGXFont().SetLogFont(m.GetFont(st.font)));
    if (st.align != CGridCellStyle::kAlignDefault) {
        out.SetHorizontalAlignment(st.align & (DT_CENTER | DT_RIGHT));
        out.SetVerticalAlignment(st.align & (DT_VCENTER | DT_BOTTOM));
    }
    out.SetControl(ControlOf(st.kind));
    if (!st.choices.IsEmpty()) out.SetChoiceList(st.choices);
    out.SetReadOnly(st.readOnly);
    out.SetWrapText(st.wrap);
    *pStyle = out;
}

BOOL CGXGridWnd::SetCoveredCellsRowCol(ROWCOL nRow, ROWCOL nCol, ROWCOL nToRow, ROWCOL nToCol, UINT flags) {
    auto* s = G(this);
    if (!s) return FALSE;
    CGridRange g{static_cast<long>(nRow), static_cast<long>(nCol), static_cast<long>(nToRow), static_cast<long>(nToCol)};
    // A range of one cell covers nothing, so passing the same cell twice is how a covering is
    // removed.
    if (g.IsSingle())
        s->model.RemoveCovered(g.top, g.left);
    else
        s->model.SetCovered(g);
    Update(flags);
    return TRUE;
}

BOOL CGXGridWnd::SetCurrentCell(ROWCOL nRow, ROWCOL nCol, UINT flags) {
    auto* s = G(this);
    // Row 0 and column 0 pass this test; callers that want data cells only must check for
    // themselves, as UserEditCell does.
    if (!s || static_cast<long>(nRow) >= s->model.GetRows() || static_cast<long>(nCol) >= s->model.GetCols()) return FALSE;
    CGridModel& m = s->model;
    // The selection stretches from the current cell to (m_nRowSel, m_nColSel). Moving both ends
    // together collapses it to a single cell.
    m.m_nRow = m.m_nRowSel = static_cast<long>(nRow);
    m.m_nCol = m.m_nColSel = static_cast<long>(nCol);
    m_bSelecting = FALSE;
    if (flags & GX_SCROLLINVIEW) m.ScrollIntoView(m.m_nRow, m.m_nCol, kv_ui::ClientSize(this));
    Update(flags);
    return TRUE;
}

BOOL CGXGridWnd::GetCurrentCell(ROWCOL* pnRow, ROWCOL* pnCol) {
    auto* s = G(this);
    if (!s) return FALSE;
    if (pnRow) *pnRow = static_cast<ROWCOL>(s->model.m_nRow);
    if (pnCol) *pnCol = static_cast<ROWCOL>(s->model.m_nCol);
    return TRUE;
}

// Selecting also moves the current cell, which becomes the range's top left corner. Deselecting
// ignores the range and shrinks the selection to the current cell.
BOOL CGXGridWnd::SelectRange(const CGXRange& range, BOOL bSelect, BOOL bUpdate) {
    auto* s = G(this);
    if (!s) return FALSE;
    CGridModel& m = s->model;
    if (!bSelect) {
        m.m_nRowSel = m.m_nRow;
        m.m_nColSel = m.m_nCol;
        m_bSelecting = FALSE;
    } else {
        long r0 = static_cast<long>(range.top), r1 = static_cast<long>(range.bottom);
        long c0 = static_cast<long>(range.left), c1 = static_cast<long>(range.right);
        // Whole rows carry placeholder column bounds, so the real ones are filled in, starting at
        // 1 to leave out the header. In a grid of 11 rows, SetCols(3) selects rows 1 to 10 of
        // column 3.
        if (range.rtype == CGXRange::Rows || range.rtype == CGXRange::Table) {
            c0 = 1;
            c1 = m.GetCols() - 1;
        }
        if (range.rtype == CGXRange::Cols || range.rtype == CGXRange::Table) {
            r0 = 1;
            r1 = m.GetRows() - 1;
        }
        // Clamping covers ranges larger than the grid, and also a grid with headers only, where
        // the starting index 1 is brought back to 0.
        m.m_nRow = std::clamp(r0, 0L, m.GetRows() - 1);
        m.m_nCol = std::clamp(c0, 0L, m.GetCols() - 1);
        m.m_nRowSel = std::clamp(r1, 0L, m.GetRows() - 1);
        m.m_nColSel = std::clamp(c1, 0L, m.GetCols() - 1);
        m_bSelecting = TRUE;
    }
    Update(bUpdate ? GX_INVALIDATE : GX_NOREDRAW);
    return TRUE;
}

ROWCOL CGXGridWnd::GetSelectedRows(CRowColArray& awRows, BOOL, BOOL bCanUseCurrentCell) {
    awRows.RemoveAll();
    auto* s = G(this);
    if (!s) return 0;
    CGridRange sel = s->model.GetSelection();
    // m_bSelecting tells a real selection from a lone current cell, which the model's selection
    // alone does not. The array was emptied first, so an early return leaves no old entries in it.
    if (!m_bSelecting && !bCanUseCurrentCell) return 0;
    for (long r = sel.top; r <= sel.bottom; ++r) awRows.Add(static_cast<ROWCOL>(r));
    return static_cast<ROWCOL>(awRows.GetSize());
}

ROWCOL CGXGridWnd::GetSelectedCols(CRowColArray& awCols, BOOL, BOOL bCanUseCurrentCell) {
    awCols.RemoveAll();
    auto* s = G(this);
    if (!s) return 0;
    CGridRange sel = s->model.GetSelection();
    // Same rule as in GetSelectedRows: a lone current cell counts only if the caller allows it.
    if (!m_bSelecting && !bCanUseCurrentCell) return 0;
    for (long c = sel.left; c <= sel.right; ++c) awCols.Add(static_cast<ROWCOL>(c));
    return static_cast<ROWCOL>(awCols.GetSize());
}

// Returns the former state so that nested code can restore it rather than unlock outright.
// Unlocking sends no notification itself; the next Update or Redraw does that.
BOOL CGXGridWnd::LockUpdate(BOOL bLock) {
    BOOL old = m_bLockUpdate;
    m_bLockUpdate = bLock;
    if (auto* s = G(this)) s->redraw = !bLock;
    return old;
}

BOOL CGXGridWnd::IsLockUpdate() { return m_bLockUpdate; }

void CGXGridWnd::Redraw(UINT, BOOL) {
    if (auto* s = G(this)) {
        s->redraw = !m_bLockUpdate;
        kv_ui::Changed(this);
    }
}

// The read-only check of UserEditCell lives here and nowhere else, so an override that doesn't
// call this version lets read-only and static cells be edited.
BOOL CGXGridWnd::OnStartEditing(ROWCOL nRow, ROWCOL nCol) {
    auto* s = G(this);
    if (!s) return FALSE;
    const CGridCellStyle& st = s->model.GetStyle(static_cast<long>(nRow), static_cast<long>(nCol));
    return !st.readOnly && st.kind != CGridCellStyle::Static;
}

BOOL CGXGridWnd::UserEditCell(ROWCOL nRow, ROWCOL nCol, LPCTSTR lpszValue) {
    auto* s = G(this);
    if (!s || !IsWindowEnabled()) return FALSE;
    long r = static_cast<long>(nRow), c = static_cast<long>(nCol);
    // Header cells can't be edited by the user, though their text can be set through
    // SetValueRange.
    if (r < 1 || c < 1 || r >= s->model.GetRows() || c >= s->model.GetCols()) return FALSE;
    CString value = lpszValue ? lpszValue : "";
    CGridCellStyle st = s->model.GetStyle(r, c);
    if (st.kind == CGridCellStyle::DropDownList) {
        // Only one of the choices.
        bool found = false;
        // Tokenize makes start negative when there is nothing left, not on the last choice, so
        // that one is still compared. For "Yes\nNo" and the value "No", the second pass matches.
        // The comparison is exact.
        int start = 0;
        CString choices = st.choices;
        for (CString one = choices.Tokenize("\n", start); start >= 0 && !found; one = choices.Tokenize("\n", start))
            found = one == value;
        if (!found) return FALSE;
    }
    if (st.kind == CGridCellStyle::CheckBox && value != "0" && value != "1") return FALSE;
    // The callbacks below may destroy the window, so the handle is kept in a local and tested
    // before members are used again.
    HWND h = m_hWnd;
    // The cell becomes current before permission is asked, so a refused edit still moves the
    // current cell.
    SetCurrentCell(nRow, nCol);
    if (!OnStartEditing(nRow, nCol) || !IsWindow(h)) return FALSE;
    OnModifyCell(nRow, nCol);
    // The state is fetched anew because OnModifyCell may have replaced or removed it.
    if (!IsWindow(h) || !(s = G(this))) return FALSE;
    s->model.SetText(r, c, value);
    s->Notify(this);
    // Called after the value is stored, and its result is ignored: the edit stands even if an
    // override returns FALSE.
    OnEndEditing(nRow, nCol);
    return TRUE;
}

BOOL AfxUserGridSetText(CWnd* pGrid, long nRow, long nCol, LPCTSTR lpszText) {
    auto* pGx = dynamic_cast<CGXGridWnd*>(pGrid);
    // The cast yields null for a null pointer or another kind of grid. Negative indices are
    // refused before conversion, since -1 would become a huge ROWCOL.
    if (!pGx || nRow < 0 || nCol < 0) return FALSE;
    return pGx->UserEditCell(static_cast<ROWCOL>(nRow), static_cast<ROWCOL>(nCol), lpszText);
}

// ---- messages -----------------------------------------------------------------------------------

void CGXGridWnd::OnPaint() {
    // Constructed even when there is no grid state, because it validates the update region;
    // without that, Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    if (auto* s = G(this)) s->model.Draw(&dc, kv_ui::ClientSize(this));
}

void CGXGridWnd::OnLButtonDown(UINT nFlags, CPoint point) {
    auto* s = G(this);
    long r = 0, c = 0;
    if (!s || !s->model.CellFromPoint(point, kv_ui::ClientSize(this), r, c)) return;
    SetFocus();
    // Taking the focus can run other handlers, so the state is checked again before the model is
    // used.
    if (!G(this)) return;
    CGridModel& m = s->model;
    // A column header selects its column and a row header its row. The corner cell matches no
    // branch, but its click is still reported below.
    if (r == 0 && c > 0) {
        SelectRange(CGXRange().SetCols(static_cast<ROWCOL>(c)));
    } else if (c == 0 && r > 0) {
        SelectRange(CGXRange().SetRows(static_cast<ROWCOL>(r)));
    } else if (r > 0 && c > 0) {
        // Shift keeps the current cell as the anchor and moves only the far end of the selection.
        if (nFlags & MK_SHIFT) {
            m.m_nRowSel = r;
            m.m_nColSel = c;
            m_bSelecting = TRUE;
            Update(GX_INVALIDATE);
        } else {
            SetCurrentCell(static_cast<ROWCOL>(r), static_cast<ROWCOL>(c));
        }
    }
    // The click handler may close the window, hence the saved handle for the test below. The
    // toggle goes through UserEditCell, so read-only cells refuse it; any text other than "1",
    // including none, counts as unchecked and becomes "1".
    HWND h = m_hWnd;
    OnLButtonClickedRowCol(static_cast<ROWCOL>(r), static_cast<ROWCOL>(c), nFlags, point);
    // A check box cell toggles on a click.
    if (IsWindow(h) && (s = G(this)) && r > 0 && c > 0 && s->model.GetStyle(r, c).kind == CGridCellStyle::CheckBox)
        UserEditCell(static_cast<ROWCOL>(r), static_cast<ROWCOL>(c), s->model.GetText(r, c) == "1" ? "0" : "1");
}

void CGXGridWnd::OnLButtonUp(UINT, CPoint) {}

void CGXGridWnd::OnLButtonDblClk(UINT nFlags, CPoint point) {
    auto* s = G(this);
    long r = 0, c = 0;
    if (s && s->model.CellFromPoint(point, kv_ui::ClientSize(this), r, c))
        OnLButtonDblClkRowCol(static_cast<ROWCOL>(r), static_cast<ROWCOL>(c), nFlags, point);
}

// Reports the cell without making it current, so a handler wanting that must call SetCurrentCell
// itself.
void CGXGridWnd::OnRButtonDown(UINT nFlags, CPoint point) {
    auto* s = G(this);
    long r = 0, c = 0;
    if (s && s->model.CellFromPoint(point, kv_ui::ClientSize(this), r, c))
        OnRButtonClickedRowCol(static_cast<ROWCOL>(r), static_cast<ROWCOL>(c), nFlags, point);
}

void CGXGridWnd::OnMouseMove(UINT nFlags, CPoint point) {
    auto* s = G(this);
    long r = 0, c = 0;
    if (!s || !s->model.CellFromPoint(point, kv_ui::ClientSize(this), r, c)) return;
    s->model.m_nMouseRow = r;
    s->model.m_nMouseCol = c;
    // Dragging extends the selection over data cells only. Comparing with the present far end
    // avoids an update for each small movement inside one cell.
    if ((nFlags & MK_LBUTTON) && r > 0 && c > 0 && (r != s->model.m_nRowSel || c != s->model.m_nColSel)) {
        s->model.m_nRowSel = r;
        s->model.m_nColSel = c;
        m_bSelecting = TRUE;
        Update(GX_INVALIDATE);
    }
}

void CGXGridWnd::OnKeyDown(UINT nChar, UINT, UINT) {
    auto* s = G(this);
    if (!s) return;
    CGridModel& m = s->model;
    long r = m.m_nRow, c = m.m_nCol;
    switch (nChar) {
    case VK_LEFT: --c; break;
    case VK_RIGHT: ++c; break;
    case VK_UP: --r; break;
    case VK_DOWN: ++r; break;
    case VK_HOME: c = 1; break;
    case VK_END: c = m.GetCols() - 1; break;
    default: return;
    }
    // The inner maximum keeps the upper bound from falling below 1, which std::clamp requires.
    // With headers only, GetRows() - 1 is 0, r becomes 1, and SetCurrentCell then refuses it as
    // out of range.
    r = std::clamp(r, 1L, std::max(1L, m.GetRows() - 1));
    c = std::clamp(c, 1L, std::max(1L, m.GetCols() - 1));
    SetCurrentCell(static_cast<ROWCOL>(r), static_cast<ROWCOL>(c));
}

void CGXGridWnd::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
    auto* s = G(this);
    if (!s) return;
    CGridModel& m = s->model;
    long v = m.m_nTopRow;
    switch (nSBCode) {
    case SB_LINEUP: --v; break;
    case SB_LINEDOWN: ++v; break;
    case SB_TOP: v = 1; break;
    case SB_BOTTOM: v = m.GetRows() - 1; break;
    case SB_THUMBTRACK:
    // Thumb positions count from 0 and data rows from 1, so position 0 shows row 1 at the top.
    case SB_THUMBPOSITION: v = 1 + static_cast<long>(nPos); break;
    default: return;
    }
    // The top row stays between the first row after the fixed ones and the last row. With 1 fixed
    // row and 11 rows that is 1 to 10; the maximum keeps the bounds in order when there are no
    // data rows.
    m.m_nTopRow = std::clamp(v, m.GetFixedRows(), std::max(m.GetFixedRows(), m.GetRows() - 1));
    Update(GX_INVALIDATE);
}

void CGXGridWnd::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
    auto* s = G(this);
    if (!s) return;
    CGridModel& m = s->model;
    long v = m.m_nLeftCol;
    switch (nSBCode) {
    case SB_LINELEFT: --v; break;
    case SB_LINERIGHT: ++v; break;
    case SB_LEFT: v = 1; break;
    case SB_RIGHT: v = m.GetCols() - 1; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: v = 1 + static_cast<long>(nPos); break;
    default: return;
    }
    // The same bounds for columns: with 1 fixed column and 6 in all, the leftmost column stays
    // within 1 to 5.
    m.m_nLeftCol = std::clamp(v, m.GetFixedCols(), std::max(m.GetFixedCols(), m.GetCols() - 1));
    Update(GX_INVALIDATE);
}
