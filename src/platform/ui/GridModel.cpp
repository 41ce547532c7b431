/*
 * Holds a table's texts, styles, sizes, merges, cursor and scroll position, works out from them
 * where cells lie, and paints them. Storage is sparse: a text row exists only after a non-empty
 * write, a styled cell holds an index into a shared style list, and sizes, alignments and line
 * data stay in empty vectors until a value differs from the default. Hit testing, cell rectangles,
 * scrolling and drawing follow the same layout, fixed lines first and then lines from m_nTopRow
 * and m_nLeftCol, so a change to one must be made in the others. Setters change state only;
 * nothing here repaints.
 */
#include "platform/ui/GridModel.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/ui/DC.h"
#include "platform/ui/Wnd.h"

namespace {
// One shared empty string, so that GetText can return a reference even where no text is stored. It
// is allocated and not destroyed, which keeps the reference valid during program shutdown too.
const CString& EmptyText() {
    static const CString* s = new CString;
    return *s;
}

// Reads a per-line vector that may be empty or shorter than the line count; whatever it does not
// hold, a negative index included, reads as the default.
template <class T>
T At(const std::vector<T>& v, long i, T def) {
    return i >= 0 && static_cast<std::size_t>(i) < v.size() ? v[static_cast<std::size_t>(i)] : def;
}

// Writes one entry of a per-line vector, where size is the current line count and indexes outside
// it are ignored. An empty vector means that every line has the default, so storing a default into
// it allocates nothing; the first other value fills the whole vector.
template <class T>
void Put(std::vector<T>& v, long i, T value, T def, long size) {
    if (i < 0 || i >= size) return;
    if (v.empty()) {
        if (value == def) return;
        v.assign(static_cast<std::size_t>(size), def);
    }
    if (v.size() < static_cast<std::size_t>(size)) v.resize(static_cast<std::size_t>(size), def);
    v[static_cast<std::size_t>(i)] = value;
}

// Follows a change of the line count. An empty vector stays empty, because it already stands for
// defaults at any count.
template <class T>
void Fit(std::vector<T>& v, long size, T def) {
    if (!v.empty()) v.resize(static_cast<std::size_t>(size), def);
}

// Room between a cell's text and its edges (pixels).
constexpr int kTextMarginX = 2;
constexpr int kTextMarginY = 1;

// As many '#' as fit the width (at least one).
CString OverflowMarks(CDC* pDC, int nWidth) {
    // The lower bounds keep the division defined when the measured width is 0 and give one mark
    // when the room is zero or negative. With 50 pixels and a mark 7 wide the result is 7 marks.
    const int nMark = std::max(1, static_cast<int>(pDC->GetTextExtent("#", 1).cx));
    return CString('#', std::max(1, nWidth / nMark));
}

// Whether the whole text, apart from spaces around it, is one number as strtod reads it: " -12.5 "
// is, "12 kg" is not. Exponents, and words such as "inf" that strtod accepts, count as well. Draw
// uses the answer for alignment and for the overflow marks.
bool LooksNumeric(const CString& s) {
    const char* p = s.GetString();
    while (*p == ' ') ++p;
    // Empty and blank texts are not numbers.
    if (!*p) return false;
    char* end = nullptr;
    std::strtod(p, &end);
    if (end == p) return false;
    while (*end == ' ') ++end;
    // Anything left after the number makes it a text.
    return *end == '\0';
}
} // namespace

// Sets the default look; the system colours are read once, here. Style 0 must exist from the
// start, since GetStyle returns it for cells without an entry.
CGridModel::CGridModel() {
    m_styles.emplace_back();
    // A negative height asks for the character height, without the internal leading.
    m_gridFont.lfHeight = -11;
    m_gridFont.lfWeight = FW_NORMAL;
    m_gridFont.lfCharSet = DEFAULT_CHARSET;
    std::strncpy(m_gridFont.lfFaceName, "MS Sans Serif", LF_FACESIZE - 1);
    m_clrBack = GetSysColor(COLOR_WINDOW);
    m_clrFore = GetSysColor(COLOR_WINDOWTEXT);
    m_clrBackFixed = GetSysColor(COLOR_BTNFACE);
    m_clrForeFixed = GetSysColor(COLOR_BTNTEXT);
    m_clrBackSel = GetSysColor(COLOR_HIGHLIGHT);
    m_clrForeSel = GetSysColor(COLOR_HIGHLIGHTTEXT);
    m_clrGrid = RGB(192, 192, 192);
    // The area beyond the last row and column shows as the cells' own window colour, not as a grey gap.
    m_clrBackBkg = GetSysColor(COLOR_WINDOW);
}

// ---- shape --------------------------------------------------------------------------------------

void CGridModel::SetSize(long nRows, long nCols) {
    // Negative counts are taken as 0. New rows start as null pointers, which read as empty text,
    // and only rows already allocated need their width changed.
    nRows = std::max(0L, nRows);
    nCols = std::max(0L, nCols);
    m_rows.resize(static_cast<std::size_t>(nRows));
    if (nCols != m_nCols)
        for (auto& row : m_rows)
            if (row) row->resize(static_cast<std::size_t>(nCols));
    // Compares with the old counts, so this has to run before m_nRows and m_nCols are updated.
    // Styles outside the new shape are dropped; otherwise they would reappear if the grid grew
    // again.
    if (nRows < m_nRows || nCols < m_nCols) {
        for (auto it = m_cellStyles.begin(); it != m_cellStyles.end();) {
            // A style key carries the row in its upper 32 bits and the column in its lower 32.
            long r = static_cast<long>(it->first >> 32), c = static_cast<long>(it->first & 0xFFFFFFFF);
            it = (r >= nRows || c >= nCols) ? m_cellStyles.erase(it) : std::next(it);
        }
        // A block reaching past the new edge is removed whole, not clipped: with 5 rows left, a
        // block over rows 3 to 5 goes.
        m_covered.erase(std::remove_if(m_covered.begin(), m_covered.end(),
                                       [&](const CGridRange& g) { return g.bottom >= nRows || g.right >= nCols; }),
                        m_covered.end());
    }
    m_nRows = nRows;
    m_nCols = nCols;
    Fit(m_rowHeight, nRows, -1);
    Fit(m_colWidth, nCols, -1);
    Fit(m_colAlign, nCols, CGridCellStyle::kAlignDefault);
    Fit(m_rowData, nRows, LONG_PTR(0));
    Fit(m_colData, nCols, LONG_PTR(0));
    if (!m_mergeRow.empty()) m_mergeRow.resize(static_cast<std::size_t>(nRows), false);
    if (!m_mergeCol.empty()) m_mergeCol.resize(static_cast<std::size_t>(nCols), false);
    m_nFixedRows = std::min(m_nFixedRows, nRows);
    m_nFixedCols = std::min(m_nFixedCols, nCols);
    // In a grid without lines the cursor rests at 0, so a cursor index alone does not prove that
    // the cell exists.
    auto clampRow = [&](long& v) { v = std::clamp(v, 0L, std::max(0L, nRows - 1)); };
    auto clampCol = [&](long& v) { v = std::clamp(v, 0L, std::max(0L, nCols - 1)); };
    clampRow(m_nRow);
    clampRow(m_nRowSel);
    clampRow(m_nMouseRow);
    clampCol(m_nCol);
    clampCol(m_nColSel);
    clampCol(m_nMouseCol);
    // The first scrolled line stays at or after the fixed ones, which is why the fixed counts are
    // lowered first. The inner max keeps the upper bound from falling below the lower: with 2
    // rows, both fixed, m_nTopRow becomes 2 and no scrolled row follows.
    m_nTopRow = std::clamp(m_nTopRow, m_nFixedRows, std::max(m_nFixedRows, nRows - 1));
    m_nLeftCol = std::clamp(m_nLeftCol, m_nFixedCols, std::max(m_nFixedCols, nCols - 1));
}

// Limits the fixed counts to the grid's size and pushes the scroll origin past them. With
// m_nTopRow at 1, fixing 3 rows moves it to 3; lowering the count later leaves it there.
void CGridModel::SetFixed(long nRows, long nCols) {
    m_nFixedRows = std::clamp(nRows, 0L, m_nRows);
    m_nFixedCols = std::clamp(nCols, 0L, m_nCols);
    m_nTopRow = std::max(m_nTopRow, m_nFixedRows);
    m_nLeftCol = std::max(m_nLeftCol, m_nFixedCols);
}

// Inserts an empty row before nAt; nAt equal to the row count appends. Everything indexed by row
// has to shift with it: texts, style keys, heights, row data, merge flags and covered blocks.
void CGridModel::InsertRow(long nAt) {
    nAt = std::clamp(nAt, 0L, m_nRows);
    m_rows.insert(m_rows.begin() + nAt, nullptr);
    ++m_nRows;
    // The keys contain the row number, so the map is rebuilt; renumbering in place could collide
    // with entries not yet moved.
    std::unordered_map<std::uint64_t, std::uint32_t> moved;
    for (auto& [k, v] : m_cellStyles) {
        long r = static_cast<long>(k >> 32), c = static_cast<long>(k & 0xFFFFFFFF);
        moved[Key(r >= nAt ? r + 1 : r, c)] = v;
    }
    m_cellStyles.swap(moved);
    auto insert = [&](auto& v, auto def) {
        if (!v.empty()) v.insert(v.begin() + nAt, def);
    };
    insert(m_rowHeight, -1);
    insert(m_rowData, LONG_PTR(0));
    if (!m_mergeRow.empty()) m_mergeRow.insert(m_mergeRow.begin() + nAt, false);
    // Each edge moves on its own, so a row inserted inside a block enlarges it: rows 2 to 4 become
    // 2 to 5 for an insertion at 3, but 3 to 5 for one at 2.
    for (CGridRange& g : m_covered) {
        if (g.top >= nAt) ++g.top;
        if (g.bottom >= nAt) ++g.bottom;
    }
}

// Removes one row and moves what follows it up by one; an index outside the grid does nothing.
void CGridModel::RemoveRow(long nAt) {
    if (nAt < 0 || nAt >= m_nRows) return;
    m_rows.erase(m_rows.begin() + nAt);
    --m_nRows;
    std::unordered_map<std::uint64_t, std::uint32_t> moved;
    for (auto& [k, v] : m_cellStyles) {
        long r = static_cast<long>(k >> 32), c = static_cast<long>(k & 0xFFFFFFFF);
        if (r == nAt) continue;
        moved[Key(r > nAt ? r - 1 : r, c)] = v;
    }
    m_cellStyles.swap(moved);
    auto erase = [&](auto& v) {
        // The size test skips vectors that were never filled.
        if (static_cast<long>(v.size()) > nAt) v.erase(v.begin() + nAt);
    };
    erase(m_rowHeight);
    erase(m_rowData);
    erase(m_mergeRow);
    // A block that contains the removed row is dissolved, while blocks below it move up: removing
    // row 3 drops a block over 2 to 4 and turns 5 to 6 into 4 to 5.
    m_covered.erase(std::remove_if(m_covered.begin(), m_covered.end(), [&](const CGridRange& g) { return g.top <= nAt && nAt <= g.bottom; }),
                    m_covered.end());
    for (CGridRange& g : m_covered) {
        if (g.top > nAt) --g.top;
        if (g.bottom > nAt) --g.bottom;
    }
    m_nFixedRows = std::min(m_nFixedRows, m_nRows);
    // Runs after m_nRows has been lowered. A cursor below the removed row follows its row; one on
    // the removed row keeps its index and so lands on the next row, or on the new last row if
    // there is none.
    auto fix = [&](long& v) {
        if (v > nAt) --v;
        v = std::clamp(v, 0L, std::max(0L, m_nRows - 1));
    };
    fix(m_nRow);
    fix(m_nRowSel);
    fix(m_nMouseRow);
    m_nTopRow = std::clamp(m_nTopRow, m_nFixedRows, std::max(m_nFixedRows, m_nRows - 1));
}

// ---- content ------------------------------------------------------------------------------------

const CString& CGridModel::GetText(long r, long c) const {
    // Cells outside the grid read as empty, which lets callers ask without checking. The reference
    // points into the stored row, so it must not be kept across a call that clears, removes or
    // resizes rows.
    if (r < 0 || r >= m_nRows || c < 0 || c >= m_nCols) return EmptyText();
    const auto& row = m_rows[static_cast<std::size_t>(r)];
    return row ? (*row)[static_cast<std::size_t>(c)] : EmptyText();
}

void CGridModel::SetText(long r, long c, const CString& text) {
    if (r < 0 || r >= m_nRows || c < 0 || c >= m_nCols) return;
    auto& row = m_rows[static_cast<std::size_t>(r)];
    if (!row) {
        if (text.IsEmpty()) return;  // an empty cell of an empty row stays unstored
        // The first non-empty text allocates strings for the entire row, so that every column of
        // it can then be indexed directly.
        row = std::make_unique<Row>(static_cast<std::size_t>(m_nCols));
    }
    (*row)[static_cast<std::size_t>(c)] = text;
}

// Frees the row storage but keeps the row count, the styles and the sizes.
void CGridModel::ClearText() {
    for (auto& row : m_rows) row.reset();
}

// Counts rows that have storage, not rows that show text: a row whose cells were emptied one by
// one still counts.
std::size_t CGridModel::GetAllocatedRowCount() const {
    std::size_t n = 0;
    for (const auto& row : m_rows) n += row ? 1 : 0;
    return n;
}

// Cells without an entry, those outside the grid included, get style 0, the default.
const CGridCellStyle& CGridModel::GetStyle(long r, long c) const {
    auto it = m_cellStyles.find(Key(r, c));
    return it == m_cellStyles.end() ? m_styles[0] : m_styles[it->second];
}

// Equal styles share one entry, found by a linear search, so the cost grows with the number of
// different styles and not with the number of cells. Entries that no cell uses any more stay until
// ClearStyles.
void CGridModel::SetStyle(long r, long c, const CGridCellStyle& style) {
    if (r < 0 || r >= m_nRows || c < 0 || c >= m_nCols) return;
    std::uint32_t index = 0;
    auto found = std::find(m_styles.begin(), m_styles.end(), style);
    if (found == m_styles.end()) {
        m_styles.push_back(style);
        index = static_cast<std::uint32_t>(m_styles.size() - 1);
    } else {
        index = static_cast<std::uint32_t>(found - m_styles.begin());
    }
    // The default style is stored as the absence of an entry, which keeps the map to cells that
    // really differ.
    if (index == 0)
        m_cellStyles.erase(Key(r, c));
    else
        m_cellStyles[Key(r, c)] = index;
}

// Both parts are cleared together, because an index left in m_cellStyles would point past the
// shortened list. Entry 0 stays for GetStyle.
void CGridModel::ClearStyles() {
    m_cellStyles.clear();
    m_styles.resize(1);
}

// Returns the index of a font equal byte for byte, or appends the font. Styles refer to fonts by
// this index.
int CGridModel::AddFont(const LOGFONT& lf) {
    for (std::size_t i = 0; i < m_fonts.size(); ++i)
        if (std::memcmp(&m_fonts[i], &lf, sizeof(LOGFONT)) == 0) return static_cast<int>(i);
    m_fonts.push_back(lf);
    return static_cast<int>(m_fonts.size() - 1);
}

// Index -1 and unknown indexes give the grid's own font.
const LOGFONT& CGridModel::GetFont(int nIndex) const {
    if (nIndex < 0 || static_cast<std::size_t>(nIndex) >= m_fonts.size()) return m_gridFont;
    return m_fonts[static_cast<std::size_t>(nIndex)];
}

void CGridModel::SetGridFont(const LOGFONT& lf) { m_gridFont = lf; }

UINT CGridModel::GetColAlign(long c) const { return At(m_colAlign, c, CGridCellStyle::kAlignDefault); }
void CGridModel::SetColAlign(long c, UINT align) { Put(m_colAlign, c, align, CGridCellStyle::kAlignDefault, m_nCols); }
LONG_PTR CGridModel::GetRowData(long r) const { return At(m_rowData, r, LONG_PTR(0)); }
void CGridModel::SetRowData(long r, LONG_PTR data) { Put(m_rowData, r, data, LONG_PTR(0), m_nRows); }
LONG_PTR CGridModel::GetColData(long c) const { return At(m_colData, c, LONG_PTR(0)); }
void CGridModel::SetColData(long c, LONG_PTR data) { Put(m_colData, c, data, LONG_PTR(0), m_nCols); }

// ---- sizes --------------------------------------------------------------------------------------

int CGridModel::GetColWidth(long c) const {
    // -1 marks a column without a width of its own, so changing the default width reaches it at
    // once. A width of 0 is a real value and leaves the column no room.
    int w = At(m_colWidth, c, -1);
    return w < 0 ? m_nDefaultColWidth : w;
}

// Any negative width puts the column back to the default.
void CGridModel::SetColWidth(long c, int twips) { Put(m_colWidth, c, twips < 0 ? -1 : twips, -1, m_nCols); }

int CGridModel::GetRowHeight(long r) const {
    int h = At(m_rowHeight, r, -1);
    return h < 0 ? m_nDefaultRowHeight : h;
}

void CGridModel::SetRowHeight(long r, int twips) { Put(m_rowHeight, r, twips < 0 ? -1 : twips, -1, m_nRows); }

// ---- merging ------------------------------------------------------------------------------------

void CGridModel::SetMergeMode(MergeMode mode) { m_mergeMode = mode; }

bool CGridModel::GetMergeRow(long r) const { return r >= 0 && static_cast<std::size_t>(r) < m_mergeRow.size() && m_mergeRow[static_cast<std::size_t>(r)]; }

void CGridModel::SetMergeRow(long r, bool bMerge) {
    if (r < 0 || r >= m_nRows) return;
    // The flags vector is brought to the full row count on first use, even when the flag being set
    // is false.
    if (m_mergeRow.size() < static_cast<std::size_t>(m_nRows)) m_mergeRow.resize(static_cast<std::size_t>(m_nRows), false);
    m_mergeRow[static_cast<std::size_t>(r)] = bMerge;
}

bool CGridModel::GetMergeCol(long c) const { return c >= 0 && static_cast<std::size_t>(c) < m_mergeCol.size() && m_mergeCol[static_cast<std::size_t>(c)]; }

void CGridModel::SetMergeCol(long c, bool bMerge) {
    if (c < 0 || c >= m_nCols) return;
    if (m_mergeCol.size() < static_cast<std::size_t>(m_nCols)) m_mergeCol.resize(static_cast<std::size_t>(m_nCols), false);
    m_mergeCol[static_cast<std::size_t>(c)] = bMerge;
}

// Joins a block of cells explicitly, whatever the merge mode. The corners may come in any order; a
// block reaching outside the grid is ignored and leaves the existing blocks alone.
void CGridModel::SetCovered(const CGridRange& range) {
    CGridRange g = range;
    if (g.top > g.bottom) std::swap(g.top, g.bottom);
    if (g.left > g.right) std::swap(g.left, g.right);
    if (g.top < 0 || g.left < 0 || g.bottom >= m_nRows || g.right >= m_nCols) return;
    // A new block replaces the blocks it overlaps.
    m_covered.erase(std::remove_if(m_covered.begin(), m_covered.end(),
                                   [&](const CGridRange& o) {
                                       // Two blocks overlap when their row spans and their column
                                       // spans both meet; sharing a single cell is enough.
                                       return o.top <= g.bottom && g.top <= o.bottom && o.left <= g.right && g.left <= o.right;
                                   }),
                    m_covered.end());
    // A single cell is not stored, but the blocks over it have already been removed, so passing
    // one cell splits its block.
    if (!g.IsSingle()) m_covered.push_back(g);
}

void CGridModel::RemoveCovered(long r, long c) {
    m_covered.erase(std::remove_if(m_covered.begin(), m_covered.end(), [&](const CGridRange& g) { return g.Contains(r, c); }),
                    m_covered.end());
}

// Whether the neighbours (r1, c1) and (r2, c2), one row or one column apart, are shown as one.
bool CGridModel::Mergeable(long r1, long c1, long r2, long c2) const {
    if (m_mergeMode == MergeNever) return false;
    // Texts must match exactly; two empty cells match as well.
    if (GetText(r1, c1) != GetText(r2, c2)) return false;
    if (c1 == c2) {
        // Down a column.
        if (!GetMergeCol(c1)) return false;
        // Keeps groups nested. If column 0 reads A, A, B and column 1 reads x, x, x, both with
        // merging on, column 1 joins its first two rows only, because column 0 changes before the
        // third.
        if (m_mergeMode == MergeRestrictRows || m_mergeMode == MergeRestrictAll) {
            // Only where the merged columns to the left are merged too.
            for (long k = 0; k < c1; ++k)
                if (GetMergeCol(k) && GetText(r1, k) != GetText(r2, k)) return false;
        }
        return true;
    }
    // Along a row.
    if (!GetMergeRow(r1)) return false;
    // The same nesting turned round: merged rows above must not change between the two columns.
    if (m_mergeMode == MergeRestrictColumns || m_mergeMode == MergeRestrictAll) {
        for (long k = 0; k < r1; ++k)
            if (GetMergeRow(k) && GetText(k, c1) != GetText(k, c2)) return false;
    }
    return true;
}

// Returns the block that the cell is shown in, or the cell itself. Explicit blocks win and need no
// merge mode; then comes the run of mergeable neighbours along the row, then the one down the
// column. A run found by text is therefore one row or one column wide, not a rectangle.
CGridRange CGridModel::GetMergedRange(long r, long c) const {
    CGridRange g{r, c, r, c};
    for (const CGridRange& cov : m_covered)
        if (cov.Contains(r, c)) return cov;
    if (m_mergeMode == MergeNever || r < 0 || c < 0 || r >= m_nRows || c >= m_nCols) return g;
    if (GetMergeRow(r)) {
        while (g.left > 0 && Mergeable(r, g.left - 1, r, g.left)) --g.left;
        while (g.right + 1 < m_nCols && Mergeable(r, g.right, r, g.right + 1)) ++g.right;
        // A row run of two or more cells settles it; the column is tried only when the row gave
        // nothing.
        if (!g.IsSingle()) return g;
    }
    if (GetMergeCol(c)) {
        while (g.top > 0 && Mergeable(g.top - 1, c, g.top, c)) --g.top;
        while (g.bottom + 1 < m_nRows && Mergeable(g.bottom, c, g.bottom + 1, c)) ++g.bottom;
    }
    return g;
}

// ---- selection and geometry ---------------------------------------------------------------------

CGridRange CGridModel::GetSelection() const {
    // The cursor and the selection's other corner may lie either way round: cells (5, 2) and (3,
    // 4) give rows 3 to 5 and columns 2 to 4.
    return CGridRange{std::min(m_nRow, m_nRowSel), std::min(m_nCol, m_nColSel), std::max(m_nRow, m_nRowSel),
                      std::max(m_nCol, m_nColSel)};
}

bool CGridModel::IsSelected(long r, long c) const { return GetSelection().Contains(r, c); }

// The cell's pixel rectangle, or an empty one if the cell does not exist, is scrolled away or
// starts beyond the client area. A cell cut by the far edge is returned at full size, and merging
// is not considered.
CRect CGridModel::GetCellRect(long r, long c, CSize client) const {
    if (r < 0 || r >= m_nRows || c < 0 || c >= m_nCols) return CRect();
    auto pos = [&](long i, long fixed, long first, auto size) -> long {
        long p = 0;
        if (i < fixed) {
            for (long k = 0; k < i; ++k) p += size(k);
            return p;
        }
        if (i < first) return -1;
        for (long k = 0; k < fixed; ++k) p += size(k);
        for (long k = first; k < i; ++k) p += size(k);
        return p;
    };
    long x = pos(c, m_nFixedCols, m_nLeftCol, [&](long k) { return ColPx(k); });
    long y = pos(r, m_nFixedRows, m_nTopRow, [&](long k) { return RowPx(k); });
    if (x < 0 || y < 0 || x >= client.cx || y >= client.cy) return CRect();
    return CRect(x, y, x + ColPx(c), y + RowPx(r));
}

// The inverse of GetCellRect, for a point in client pixels. If the point is inside the client area
// but beyond the cells, r or c is set to -1 and the result is false; outside the client area both
// are left unchanged.
bool CGridModel::CellFromPoint(CPoint pt, CSize client, long& r, long& c) const {
    if (pt.x < 0 || pt.y < 0 || pt.x >= client.cx || pt.y >= client.cy) return false;
    auto find = [](long v, long count, long fixed, long first, auto size) -> long {
        long p = 0;
        for (long k = 0; k < fixed && k < count; ++k) {
            p += size(k);
            // The end of a line belongs to the next one, so a line of size 0 is never hit.
            if (v < p) return k;
        }
        for (long k = first; k < count; ++k) {
            p += size(k);
            if (v < p) return k;
        }
        return -1;
    };
    c = find(pt.x, m_nCols, m_nFixedCols, m_nLeftCol, [&](long k) { return ColPx(k); });
    r = find(pt.y, m_nRows, m_nFixedRows, m_nTopRow, [&](long k) { return RowPx(k); });
    return r >= 0 && c >= 0;
}

// A row that is only partly visible counts. With 20-pixel rows, 1 fixed, m_nTopRow 5 and a height
// of 50, rows 5 and 6 end at 40 and 60, so the result is 6. If no scrolled row fits it is the last
// visible fixed row, or -1 if there is none.
long CGridModel::GetLastVisibleRow(CSize client) const {
    long y = 0, last = -1;
    // The loop's step sets last after k has advanced, hence k - 1 for the row just added.
    for (long k = 0; k < m_nFixedRows && y < client.cy; ++k, last = k - 1) y += RowPx(k);
    for (long k = m_nTopRow; k < m_nRows && y < client.cy; ++k) {
        y += RowPx(k);
        last = k;
    }
    return last;
}

long CGridModel::GetLastVisibleCol(CSize client) const {
    long x = 0, last = -1;
    for (long k = 0; k < m_nFixedCols && x < client.cx; ++k, last = k - 1) x += ColPx(k);
    for (long k = m_nLeftCol; k < m_nCols && x < client.cx; ++k) {
        x += ColPx(k);
        last = k;
    }
    return last;
}

// Scrolls each direction by as little as shows the cell. Fixed lines are always in place and need
// no scrolling.
void CGridModel::ScrollIntoView(long r, long c, CSize client) {
    auto scroll = [](long i, long fixed, long count, long& first, long extent, auto size) {
        if (i < fixed || i >= count) return;
        if (i < first) {
            first = i;
            return;
        }
        long fixedSize = 0;
        for (long k = 0; k < fixed; ++k) fixedSize += size(k);
        // Move the first scrolled line down until the cell's far edge is in the area.
        for (;;) {
            long p = fixedSize;
            for (long k = first; k <= i; ++k) p += size(k);
            if (p <= extent || first >= i) break;
            ++first;
        }
    };
    scroll(r, m_nFixedRows, m_nRows, m_nTopRow, client.cy, [&](long k) { return RowPx(k); });
    scroll(c, m_nFixedCols, m_nCols, m_nLeftCol, client.cx, [&](long k) { return ColPx(k); });
}

// The size in pixels of all rows and columns together, whatever the scroll position.
CSize CGridModel::GetExtent() const {
    CSize extent(0, 0);
    for (long r = 0; r < m_nRows; ++r) extent.cy += RowPx(r);
    for (long c = 0; c < m_nCols; ++c) extent.cx += ColPx(c);
    return extent;
}

namespace {

// The fonts of a grid's styles, each made once, on first use (index -1 and unknown indexes: the
// grid's own font).
class CGridFonts {
public:
    explicit CGridFonts(const CGridModel& model) : m_model(model) {}
    CFont* operator()(int nIndex) {
        // Slot 0 is the grid's own font and slot n + 1 is font n, so font 2 sits in slot 3. The
        // count is taken on the first call; an index beyond it falls back to slot 0.
        if (m_fonts.empty()) m_fonts.resize(static_cast<std::size_t>(m_model.GetFontCount()) + 1);
        std::size_t slot = nIndex < 0 ? 0 : static_cast<std::size_t>(nIndex) + 1;
        if (slot >= m_fonts.size()) slot = 0;
        if (!m_fonts[slot]) {
            m_fonts[slot] = std::make_unique<CFont>();
            m_fonts[slot]->CreateFontIndirect(&m_model.GetFont(slot == 0 ? -1 : static_cast<int>(slot - 1)));
        }
        return m_fonts[slot].get();
    }

private:
    // Only a reference is kept, so the model must outlive this object.
    const CGridModel& m_model;
    std::vector<std::unique_ptr<CFont>> m_fonts;
};

} // namespace

// The width in twips that fits the widest text of column c in rows nFirst to nLast, each measured
// in its own font. The row limits are cut to the grid; the result is 0 when there is no text to
// measure.
int CGridModel::GetFitColWidth(CDC* pDC, long c, long nFirst, long nLast, int nMarginPx) const {
    if (!pDC || c < 0 || c >= m_nCols) return 0;
    nFirst = std::max(0L, nFirst);
    nLast = std::min(nLast, m_nRows - 1);
    CGridFonts font(*this);
    CFont* pOldFont = pDC->SelectObject(font(-1));
    int nCurrent = -1, nWidest = 0;
    for (long r = nFirst; r <= nLast; ++r) {
        const CString& text = GetText(r, c);
        if (text.IsEmpty()) continue;
        // A text in a block over several columns has more room than this column, so it must not
        // widen it.
        if (const CGridRange block = GetMergedRange(r, c); block.left != block.right) continue;
        if (const int nFont = GetStyle(r, c).font; nFont != nCurrent) {
            pDC->SelectObject(font(nFont));
            nCurrent = nFont;
        }
        nWidest = std::max(nWidest, static_cast<int>(pDC->GetTextExtent(text).cx));
    }
    // The old font goes back before the font cache is destroyed, because a GDI font must not be
    // deleted while it is selected.
    pDC->SelectObject(pOldFont);
    // By default the text's margins on both sides and the grid line at the right.
    if (nMarginPx < 0) nMarginPx = 2 * kTextMarginX + 1;
    return nWidest > 0 ? PixelsToTwips(nWidest + nMarginPx) : 0;
}

// ---- drawing ------------------------------------------------------------------------------------

void CGridModel::Draw(CDC* pDC, CSize client) const {
    struct Line {
        long index;
        int pos;
        int size;
    };
    // Lists the lines to paint with their pixel positions, including the last one that is cut off,
    // and returns the end position too, which can therefore exceed the extent.
    auto lines = [&](long count, long fixed, long first, long extent, auto size) {
        std::vector<Line> v;
        int p = 0;
        for (long k = 0; k < fixed && k < count && p < extent; ++k) {
            v.push_back({k, p, size(k)});
            p += size(k);
        }
        for (long k = first; k < count && p < extent; ++k) {
            v.push_back({k, p, size(k)});
            p += size(k);
        }
        return std::make_pair(v, p);
    };
    auto [rows, height] = lines(m_nRows, m_nFixedRows, m_nTopRow, client.cy, [&](long k) { return RowPx(k); });
    auto [cols, width] = lines(m_nCols, m_nFixedCols, m_nLeftCol, client.cx, [&](long k) { return ColPx(k); });

    CGridFonts font(*this);
    CFont* pOldFont = pDC->SelectObject(font(-1));
    int currentFont = -1;
    CPen gridPen(PS_SOLID, 1, m_clrGrid);
    CPen* pOldPen = pDC->SelectObject(&gridPen);
    int oldBkMode = pDC->SetBkMode(TRANSPARENT);
    COLORREF oldText = pDC->GetTextColor();

    // Without a merge mode or explicit blocks, the search for a block is skipped for every cell.
    const bool merging = m_mergeMode != MergeNever || !m_covered.empty();
    std::vector<CGridRange> drawn;
    CGridRange sel = GetSelection();
    bool singleSel = sel.IsSingle();

    // Position of a line inside the visible lists (-1: not shown).
    auto find = [](const std::vector<Line>& v, long index) -> const Line* {
        for (const Line& l : v)
            if (l.index == index) return &l;
        return nullptr;
    };

    for (const Line& row : rows) {
        for (const Line& col : cols) {
            long r = row.index, c = col.index;
            CRect rc(col.pos, row.pos, col.pos + col.size, row.pos + row.size);
            CGridRange block{r, c, r, c};
            if (merging) {
                block = GetMergedRange(r, c);
                if (!block.IsSingle()) {
                    bool done = false;
                    // A block's top left corner identifies it, and its first visible cell paints
                    // all of it. Its other cells must be skipped, or they would paint over it.
                    for (const CGridRange& d : drawn) done = done || (d.top == block.top && d.left == block.left);
                    if (done) continue;
                    drawn.push_back(block);
                    // The block spreads from this (its first shown) cell over the shown lines.
                    for (long k = c + 1; k <= block.right; ++k)
                        if (const Line* l = find(cols, k)) rc.right = l->pos + l->size;
                    for (long k = r + 1; k <= block.bottom; ++k)
                        if (const Line* l = find(rows, k)) rc.bottom = l->pos + l->size;
                }
            }
            bool fixed = r < m_nFixedRows || c < m_nFixedCols;
            // Style and text come from the block's top left cell even when that cell is scrolled
            // away, so a partly scrolled block keeps its content.
            const CGridCellStyle& st = GetStyle(block.top, block.left);
            // The cursor's cell keeps its normal colours inside a larger selection, which makes it
            // stand out; fixed cells are not highlighted.
            bool selected = !fixed && m_bHighlight && !singleSel && sel.Contains(r, c) && !(r == m_nRow && c == m_nCol);
            COLORREF back = fixed ? m_clrBackFixed : m_clrBack;
            COLORREF fore = fixed ? m_clrForeFixed : m_clrFore;
            // Colours are settled from weak to strong: the grid's, then the cell style's, then the
            // selection's.
            if (st.back != CLR_DEFAULT) back = st.back;
            if (st.fore != CLR_DEFAULT) fore = st.fore;
            if (selected) {
                back = m_clrBackSel;
                fore = m_clrForeSel;
            }
            pDC->FillSolidRect(&rc, back);
            const CString& text = GetText(block.top, block.left);
            // In a check box cell the text holds the state, with "1" as checked, and the label
            // comes from the style's choices. The 13-pixel box is centred vertically: in a cell 21
            // high it starts 4 pixels down. Moving rc.left then puts the label to its right.
            if (st.kind == CGridCellStyle::CheckBox) {
                CRect box(rc.left + 2, rc.top + (rc.Height() - 13) / 2, rc.left + 15, rc.top + (rc.Height() - 13) / 2 + 13);
                pDC->DrawFrameControl(&box, DFC_BUTTON, DFCS_BUTTONCHECK | (text == "1" ? DFCS_CHECKED : 0));
                rc.left = box.right;
            }
            const CString& shown = st.kind == CGridCellStyle::CheckBox ? st.choices : text;
            if (!shown.IsEmpty()) {
                // The font is selected only when it changes from one drawn text to the next.
                if (st.font != currentFont) {
                    pDC->SelectObject(font(st.font));
                    currentFont = st.font;
                }
                const bool numeric = LooksNumeric(shown);
                UINT align = st.align;
                // The cell's alignment goes first, then the column's, then the content's: numbers
                // to the right, except in fixed cells, and other texts to the left.
                if (align == CGridCellStyle::kAlignDefault) align = GetColAlign(c);
                if (align == CGridCellStyle::kAlignDefault) align = (numeric && !fixed ? DT_RIGHT : DT_LEFT) | DT_VCENTER;
                bool wrap = st.wrap || m_bWordWrap;
                CRect rt = rc;
                rt.DeflateRect(kTextMarginX, kTextMarginY);
                pDC->SetTextColor(fore);
                // A number that does not fit its cell would lose digits at one end and read as
                // another number: it shows as marks that read as none.
                if (numeric && pDC->GetTextExtent(shown).cx > rt.Width())
                    pDC->DrawText(OverflowMarks(pDC, rt.Width()), &rt, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
                else
                    pDC->DrawText(shown, &rt, align | DT_NOPREFIX | (wrap ? DT_WORDBREAK : DT_SINGLELINE));
            }
            if (m_bGridLines) {
                pDC->MoveTo(rc.right - 1, rc.top);
                pDC->LineTo(rc.right - 1, rc.bottom);
                pDC->MoveTo(rc.left, rc.bottom - 1);
                pDC->LineTo(rc.right, rc.bottom - 1);
            }
        }
    }
    // The area beyond the cells.
    if (width < client.cx) pDC->FillSolidRect(width, 0, client.cx - width, client.cy, m_clrBackBkg);
    if (height < client.cy) pDC->FillSolidRect(0, height, std::min<int>(width, client.cx), client.cy - height, m_clrBackBkg);
    // Drawn last, since the cell fills would cover it. The rectangle is empty when the cursor's
    // cell is scrolled away, and then nothing is drawn.
    if (m_bFocusRect && m_nRow >= m_nFixedRows && m_nCol >= m_nFixedCols) {
        CRect rc = GetCellRect(m_nRow, m_nCol, client);
        if (!rc.IsRectEmpty()) {
            rc.DeflateRect(1, 1);
            pDC->DrawFocusRect(&rc);
        }
    }
    pDC->SetTextColor(oldText);
    pDC->SetBkMode(oldBkMode);
    // The pen and the fonts are local objects destroyed on return, so they must be deselected
    // first.
    pDC->SelectObject(pOldPen);
    pDC->SelectObject(pOldFont);
}
