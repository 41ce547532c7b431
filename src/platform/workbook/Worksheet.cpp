/*
 * Keeps the cells, rows, columns, merged blocks, links, comments and charts of a worksheet in step
 * while callers edit them. Cells lie in sparse maps, by row and then by column, and TouchCell is
 * where the value and format setters get or create one. A cell holds only a style number that the
 * book resolves to a full style, with 0 as the fallback. Edits reach the book through m_pBook,
 * which is null once the sheet has been deleted. Inserting or deleting rows or columns moves the
 * maps and also the lists that hold positions, so a new kind of positioned object must be moved
 * there as well.
 */
#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_map>

#include "platform/workbook/Workbook.h"

namespace {

// One shared default style, built on first use. GetStyle returns a reference, so it needs an
// object that outlives the call even when the sheet has no book to ask.
const CWorkbookStyle& DefaultStyle() {
    static const CWorkbookStyle style;
    return style;
}

void CheckPosition(int nRow, int nCol) {
    if (nRow < 1 || nRow > kMaxWorkbookRows || nCol < 1 || nCol > kMaxWorkbookColumns)
        ThrowWorkbookException("The cell at row %d, column %d lies outside the worksheet.", nRow, nCol);
}

// Both corners are checked against the sheet limits before their order, so RectReference in the
// last message only ever formats positions that exist. A block with top 5 and bottom 3 passes the
// first two checks and fails the third.
void CheckRect(const CCellRect& r) {
    CheckPosition(r.top, r.left);
    CheckPosition(r.bottom, r.right);
    if (r.top > r.bottom || r.left > r.right) ThrowWorkbookException("The block %s is not valid.", RectReference(r).c_str());
}

// Cells of a block that one formatting call may touch; formatting whole columns of a sheet
// cell by cell is refused rather than left to exhaust memory.
constexpr std::uint64_t kMaxFormattedCells = 4'000'000;

// Width in characters of a shown text: characters of the wide scripts count twice.
double TextWidth_Worksheet(std::string_view s) {
    // Works on UTF-8. The lead byte gives the sequence length n, and the mask 0x3F >> (n - 1)
    // keeps at least its payload bits. For the bytes E6 97 A5, n is 3 and the code point becomes
    // 0x65E5, which lies in 0x2E80 to 0xA4CF and counts as 2.
    double w = 0;
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        std::uint32_t cp = c;
        int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        // A sequence cut off by the end of the text is not decoded, because its missing bytes
        // would be read past the end. The lead byte's own value stands in for it and counts as
        // width 1.
        if (n > 1 && i + n <= s.size()) {
            cp = c & (0x3F >> (n - 1));
            for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        }
        i += n;
        w += cp >= 0x1100 && (cp <= 0x115F || (cp >= 0x2E80 && cp <= 0xA4CF) || (cp >= 0xAC00 && cp <= 0xD7A3) ||
                              (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFF60) ||
                              (cp >= 0xFFE0 && cp <= 0xFFE6) || cp >= 0x20000)
                 ? 2
                 : 1;
    }
    return w;
}

// Moves a block of rows (or columns) for an insertion of nBy before nFrom: blocks below move,
// blocks that span the place grow.
void GrowSpan(int& first, int& last, int nFrom, int nBy) {
    // Inserting 2 rows before row 5 turns the span 5-7 into 7-9 and 3-6 into 3-8, while 3-4 stays.
    // Nothing is clipped here: the result can pass the sheet limit, and the callers drop or clamp
    // such spans afterwards.
    if (first >= nFrom) {
        first += nBy;
        last += nBy;
    } else if (last >= nFrom) {
        last += nBy;
    }
}

// Adjusts a span for the deletion of rows nFirst to nLast; false when nothing of it is left.
bool CutSpan(int& first, int& last, int nFirst, int nLast) {
    // Deleting rows 3 to 5 gives n = 3. The span 7-9 moves to 4-6, 4-8 shrinks to 3-5, and 1-4
    // shrinks to 1-2.
    int n = nLast - nFirst + 1;
    if (last < nFirst) return true;
    if (first > nLast) {
        first -= n;
        last -= n;
        return true;
    }
    int newFirst = first < nFirst ? first : nFirst;
    int newLast = last > nLast ? last - n : nFirst - 1;
    // The span lay wholly inside the cut: 3-5 with rows 3 to 5 deleted gives newFirst 3 and
    // newLast 2. The arguments keep their old values in this case, so a caller that keeps the
    // object must set them itself.
    if (newLast < newFirst) return false;
    first = newFirst;
    last = newLast;
    return true;
}

}  // namespace

// ---- cells --------------------------------------------------------------------------------------

void CWorksheet::CheckWritable() const {
    if (!m_pBook) ThrowWorkbookException("The worksheet \"%s\" was deleted.", m_strName.GetString());
}

// The way to the book for methods that need it as an object; throws for a deleted sheet instead of
// dereferencing null.
CWorkbook& CWorksheet::Book() const {
    CheckWritable();
    return *m_pBook;
}

// Looks up without creating anything, so reading a cell never makes the sheet grow. Null means
// that no cell is stored there, though its row or column may still carry a format.
const CWorkbookCell* CWorksheet::FindCell(int nRow, int nCol) const {
    auto r = m_rows.find(nRow);
    if (r == m_rows.end()) return nullptr;
    auto c = r->second.cells.find(nCol);
    return c == r->second.cells.end() ? nullptr : &c->second;
}

// Returns the stored cell, creating an empty one if needed. Each new cell is reported to the book
// through CountCell, which may refuse it by throwing. Marking the book as changed is left to the
// caller.
CWorkbookCell& CWorksheet::TouchCell(int nRow, int nCol) {
    CheckPosition(nRow, nCol);
    CWorkbook& book = Book();
    CWorkbookRow& row = m_rows[nRow];
    auto [it, bNew] = row.cells.try_emplace(nCol);
    if (bNew) {
        try {
            book.CountCell();
        } catch (...) {
            // Takes the uncounted cell out again, so that m_nCells still equals the number of
            // stored cells after the exception.
            row.cells.erase(it);
            throw;
        }
        ++m_nCells;
        // A new cell shows the format of its row, else of its column.
        if (row.hasStyle) {
            it->second.style = row.style;
        } else if (auto c = m_columns.find(nCol); c != m_columns.end()) {
            it->second.style = c->second.style;
        }
    }
    return it->second;
}

// Value setters replace kind, number, text and formula together, so nothing of an earlier value
// remains. The style is left alone. TouchCell has already verified m_pBook, which is why it is
// used directly afterwards.
void CWorksheet::SetNumber(int nRow, int nCol, double value) {
    CWorkbookCell& cell = TouchCell(nRow, nCol);
    cell.kind = ECellKind::Number;
    cell.number = value;
    cell.text.clear();
    cell.formula.clear();
    m_pBook->MarkChanged();
}

void CWorksheet::SetText(int nRow, int nCol, std::string_view text) {
    CWorkbookCell& cell = TouchCell(nRow, nCol);
    cell.kind = ECellKind::Text;
    cell.number = 0;
    cell.text.assign(text);
    cell.formula.clear();
    m_pBook->MarkChanged();
}

// Stores typed text as a number if the whole text is one finite number, else as text. "+5" and "5"
// give 5, and "1e3" gives 1000. "12 kg" stays text because parsing stops early, and "1e999"
// because it overflows. Empty input clears the value.
void CWorksheet::SetInput(int nRow, int nCol, std::string_view text) {
    if (text.empty()) {
        CheckPosition(nRow, nCol);
        CheckWritable();
        ClearValue(nRow, nCol);
        return;
    }
    double value = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    // std::from_chars does not accept a leading plus sign, so it is stepped over here. A lone "+"
    // leaves an empty range and is stored as text; SetText gets the full input, sign included.
    if (*first == '+') ++first;
    auto [ptr, ec] = std::from_chars(first, last, value);
    if (first != last && ec == std::errc() && ptr == last && std::isfinite(value))
        SetNumber(nRow, nCol, value);
    else
        SetText(nRow, nCol, text);
}

void CWorksheet::ClearValue(int nRow, int nCol) {
    CheckWritable();
    auto r = m_rows.find(nRow);
    if (r == m_rows.end()) return;
    auto c = r->second.cells.find(nCol);
    if (c == r->second.cells.end()) return;
    // A cell without a format of its own has nothing left to keep and is removed, which keeps the
    // map sparse. A formatted cell stays as an empty one so that its style survives.
    if (c->second.style == 0) {
        r->second.cells.erase(c);
        --m_nCells;
    } else {
        c->second.kind = ECellKind::Empty;
        c->second.number = 0;
        c->second.text.clear();
        c->second.formula.clear();
    }
    m_pBook->MarkChanged();
}

// The most specific format wins: the stored cell, then the row, then the column, then style 0. A
// stored cell decides even if its style is 0, since TouchCell copied the row or column format into
// it when it was created.
const CWorkbookStyle& CWorksheet::GetStyle(int nRow, int nCol) const {
    if (!m_pBook) return DefaultStyle();
    if (const CWorkbookCell* pCell = FindCell(nRow, nCol)) return m_pBook->GetStyle(pCell->style);
    if (auto r = m_rows.find(nRow); r != m_rows.end() && r->second.hasStyle) return m_pBook->GetStyle(r->second.style);
    if (auto c = m_columns.find(nCol); c != m_columns.end()) return m_pBook->GetStyle(c->second.style);
    return m_pBook->GetStyle(0);
}

void CWorksheet::ChangeStyle(const CCellRect& rect, const std::function<void(CWorkbookStyle&)>& change) {
    CheckRect(rect);
    CWorkbook& book = Book();
    // Widened to 64 bits before multiplying, because a full sheet of 1048576 by 16384 cells
    // overflows an int. With the limit of 4,000,000, three whole columns (3,145,728 cells) pass
    // and four (4,194,304) are refused.
    std::uint64_t n = std::uint64_t(rect.bottom - rect.top + 1) * std::uint64_t(rect.right - rect.left + 1);
    if (n > kMaxFormattedCells) ThrowWorkbookException("The block %s is too large to format cell by cell.", RectReference(rect).c_str());
    // Remembers the result for each old style, so change runs once per distinct style and not once
    // per cell. The callback must therefore depend only on the style it is given, never on a count
    // of calls or on a position.
    std::unordered_map<std::uint32_t, std::uint32_t> changed;  // old style -> new style
    for (int r = rect.top; r <= rect.bottom; ++r) {
        for (int c = rect.left; c <= rect.right; ++c) {
            CWorkbookCell& cell = TouchCell(r, c);
            auto it = changed.find(cell.style);
            if (it == changed.end()) {
                CWorkbookStyle style = book.GetStyle(cell.style);
                change(style);
                it = changed.emplace(cell.style, book.InternStyle(style)).first;
            }
            cell.style = it->second;
        }
    }
    book.MarkChanged();
}

// Formats whole rows through the row style, so no cells are created for the blank parts. Cells
// already stored carry their own style, which hides that of the row, and must be changed one by
// one as well.
void CWorksheet::ChangeRowStyle(int nFirstRow, int nLastRow, const std::function<void(CWorkbookStyle&)>& change) {
    CheckRect({nFirstRow, 1, nLastRow, 1});
    CWorkbook& book = Book();
    std::unordered_map<std::uint32_t, std::uint32_t> changed;
    auto apply = [&](std::uint32_t& style) {
        auto it = changed.find(style);
        if (it == changed.end()) {
            CWorkbookStyle s = book.GetStyle(style);
            change(s);
            it = changed.emplace(style, book.InternStyle(s)).first;
        }
        style = it->second;
    };
    for (int r = nFirstRow; r <= nLastRow; ++r) {
        CWorkbookRow& row = TouchRow(r);
        // A row without a format starts from style 0, whatever number its style field still holds.
        if (!row.hasStyle) row.style = 0;
        row.hasStyle = true;
        apply(row.style);
        for (auto& [col, cell] : row.cells) apply(cell.style);
    }
    book.MarkChanged();
}

// The block always starts at A1 and reaches to the last stored row and column, counting cells that
// are empty but formatted. A sheet without cells gives A1 alone. The column map is ordered, so its
// last key is the rightmost cell.
CCellRect CWorksheet::GetUsedRect() const {
    CCellRect used;
    for (const auto& [r, row] : m_rows) {
        if (row.cells.empty()) continue;
        used.bottom = std::max(used.bottom, r);
        used.right = std::max(used.right, row.cells.rbegin()->first);
    }
    return used;
}

// ---- merged blocks ------------------------------------------------------------------------------

void CWorksheet::Merge(const CCellRect& rect) {
    CheckRect(rect);
    CheckWritable();
    // Merged blocks never overlap: any block that touches the new one is dissolved first. Merging
    // a single cell therefore only unmerges what covers it.
    Unmerge(rect);
    if (rect.IsSingleCell()) return;
    // Positions are collected first and cleared afterwards, because ClearValue may erase the very
    // cell an iterator stands on. Only the top left cell keeps its value; formatted cells keep
    // their style.
    std::vector<std::pair<int, int>> cleared;
    for (auto it = m_rows.lower_bound(rect.top); it != m_rows.end() && it->first <= rect.bottom; ++it) {
        for (auto c = it->second.cells.lower_bound(rect.left); c != it->second.cells.end() && c->first <= rect.right; ++c)
            if (it->first != rect.top || c->first != rect.left) cleared.emplace_back(it->first, c->first);
    }
    for (auto [r, c] : cleared) ClearValue(r, c);
    m_merges.push_back(rect);
    m_pBook->MarkChanged();
}

void CWorksheet::Unmerge(const CCellRect& rect) {
    CheckWritable();
    auto n = std::erase_if(m_merges, [&](const CCellRect& m) { return m.Intersects(rect); });
    if (n) m_pBook->MarkChanged();
}

// The pointer leads into m_merges, so it must not be kept across a call that merges, unmerges,
// inserts or deletes.
const CCellRect* CWorksheet::FindMerge(int nRow, int nCol) const {
    for (const CCellRect& m : m_merges)
        if (m.Contains(nRow, nCol)) return &m;
    return nullptr;
}

// ---- rows and columns ---------------------------------------------------------------------------

CWorkbookRow& CWorksheet::TouchRow(int nRow) {
    CheckPosition(nRow, 1);
    CheckWritable();
    return m_rows[nRow];
}

CWorkbookColumn& CWorksheet::TouchColumn(int nCol) {
    CheckPosition(1, nCol);
    CheckWritable();
    return m_columns[nCol];
}

// A stored width of 0 counts as not set and gives the default. AutoFitColumns relies on this when
// it resets a column.
double CWorksheet::GetColumnWidth(int nCol) const {
    auto it = m_columns.find(nCol);
    return it != m_columns.end() && it->second.width > 0 ? it->second.width : m_defaultColumnWidth;
}

void CWorksheet::SetColumnWidth(int nCol, double width) {
    CWorkbookColumn& col = TouchColumn(nCol);
    col.width = std::clamp(width, 0.0, 255.0);
    col.customWidth = true;
    m_pBook->MarkChanged();
}

double CWorksheet::GetRowHeight(int nRow) const {
    auto it = m_rows.find(nRow);
    return it != m_rows.end() && it->second.height > 0 ? it->second.height : m_defaultRowHeight;
}

void CWorksheet::SetRowHeight(int nRow, double height) {
    CWorkbookRow& row = TouchRow(nRow);
    row.height = std::clamp(height, 0.0, 409.0);
    row.customHeight = true;
    m_pBook->MarkChanged();
}

void CWorksheet::SetDefaults(double columnWidth, double rowHeight) {
    // Values outside the permitted range are ignored and leave the present default in place,
    // unlike SetColumnWidth and SetRowHeight, which clamp.
    if (columnWidth > 0 && columnWidth <= 255) m_defaultColumnWidth = columnWidth;
    if (rowHeight > 0 && rowHeight <= 409) m_defaultRowHeight = rowHeight;
}

void CWorksheet::AutoFitColumns(int nFirstCol, int nLastCol) {
    CheckRect({1, nFirstCol, 1, nLastCol});
    CWorkbook& book = Book();
    for (int c = nFirstCol; c <= nLastCol; ++c) {
        double widest = 0;
        for (const auto& [r, row] : m_rows) {
            auto it = row.cells.find(c);
            // Cells in merged blocks are passed over, as their text may spread over several
            // columns and would make this one too wide.
            if (it == row.cells.end() || FindMerge(r, c)) continue;
            const CWorkbookCell& cell = it->second;
            std::string shown;
            switch (cell.kind) {
                case ECellKind::Empty: continue;
                case ECellKind::Number: shown = FormatGeneralNumber(cell.number); break;
                case ECellKind::Boolean: shown = cell.number != 0 ? "TRUE" : "FALSE"; break;
                case ECellKind::Text: case ECellKind::Error: shown = cell.text; break;
            }
            const CWorkbookStyle& style = book.GetStyle(cell.style);
            // Widths are measured in characters at 11 points, so other sizes scale in proportion
            // and bold adds a tenth. "Total" at 11 points gives 5; the margin makes it 5.71, which
            // is rounded up to the next 1/256, about 5.711.
            double w = TextWidth_Worksheet(shown) * style.fontSize / 11.0 * (style.bold ? 1.1 : 1.0);
            widest = std::max(widest, w);
        }
        if (widest > 0) {
            // Five pixels of margin at seven pixels a character.
            SetColumnWidth(c, std::ceil((widest + 0.71) * 256) / 256);
        } else if (auto it = m_columns.find(c); it != m_columns.end()) {
            it->second.width = 0;
            it->second.customWidth = false;
        }
    }
    book.MarkChanged();
}

// Renumbers the rows from nFrom on, and the comments in them, by nBy, which is negative for a
// deletion. The caller must have emptied the target rows: merge does not replace a row that is
// already there, and the moved one would be lost.
void CWorksheet::ShiftRows(int nFrom, int nBy) {
    // Moved rows wait in a map of their own, so the loop cannot meet a row again under its new
    // number.
    std::map<int, CWorkbookRow> moved;
    for (auto it = m_rows.lower_bound(nFrom); it != m_rows.end();) {
        int to = it->first + nBy;
        if (to >= 1 && to <= kMaxWorkbookRows) {
            moved.emplace(to, std::move(it->second));
        } else {
            m_nCells -= it->second.cells.size();
        }
        it = m_rows.erase(it);
    }
    m_rows.merge(moved);
    for (CWorkbookComment& c : m_comments)
        if (c.row >= nFrom) c.row += nBy;
}

void CWorksheet::InsertRows(int nRow, int nCount) {
    CheckPosition(nRow, 1);
    CheckWritable();
    if (nCount < 1 || nCount > kMaxWorkbookRows) ThrowWorkbookException("%d rows cannot be inserted.", nCount);
    // Tested before anything moves, so a refused insertion leaves the sheet as it was. Inserting
    // 10 rows fails if a row after 1048566 holds cells. Rows that carry only a format do not count
    // and may fall off the end.
    for (auto it = m_rows.rbegin(); it != m_rows.rend() && it->first >= nRow; ++it) {
        if (!it->second.cells.empty() && it->first > kMaxWorkbookRows - nCount)
            ThrowWorkbookException("Inserting rows would push cells off the worksheet.");
    }
    ShiftRows(nRow, nCount);
    for (CCellRect& m : m_merges) GrowSpan(m.top, m.bottom, nRow, nCount);
    for (CWorkbookHyperlink& l : m_links) GrowSpan(l.ref.top, l.ref.bottom, nRow, nCount);
    // Charts move and grow with their cells; a frame pushed past the last row ends there.
    for (CWorkbookChart& c : m_charts) {
        GrowSpan(c.anchor.top, c.anchor.bottom, nRow, nCount);
        c.anchor.top = std::min(c.anchor.top, kMaxWorkbookRows);
        c.anchor.bottom = std::min(c.anchor.bottom, kMaxWorkbookRows);
    }
    std::erase_if(m_merges, [](const CCellRect& m) { return m.bottom > kMaxWorkbookRows; });
    std::erase_if(m_links, [](const CWorkbookHyperlink& l) { return l.ref.bottom > kMaxWorkbookRows; });
    std::erase_if(m_comments, [](const CWorkbookComment& c) { return c.row > kMaxWorkbookRows; });
    // The new rows take the formats of the row above.
    if (auto above = m_rows.find(nRow - 1); above != m_rows.end()) {
        // Collects only formats from the row above: its row style and the cells with a style other
        // than 0. Values and the row height are not taken over.
        CWorkbookRow source;
        source.hasStyle = above->second.hasStyle;
        source.style = above->second.style;
        for (const auto& [c, cell] : above->second.cells)
            if (cell.style != 0) source.cells[c].style = cell.style;
        for (int r = nRow; r < nRow + nCount && r <= kMaxWorkbookRows; ++r) {
            if (!source.hasStyle && source.cells.empty()) break;
            CWorkbookRow& row = m_rows[r];
            row.hasStyle = source.hasStyle;
            row.style = source.style;
            for (const auto& [c, cell] : source.cells) TouchCell(r, c).style = cell.style;
        }
    }
    m_pBook->MarkChanged();
}

void CWorksheet::DeleteRows(int nFirst, int nLast) {
    CheckRect({nFirst, 1, nLast, 1});
    CheckWritable();
    int n = nLast - nFirst + 1;
    // The deleted rows and their comments must go before ShiftRows. Afterwards the rows from below
    // occupy the same numbers, and could no longer be told from the deleted ones.
    for (auto it = m_rows.lower_bound(nFirst); it != m_rows.end() && it->first <= nLast;) {
        m_nCells -= it->second.cells.size();
        it = m_rows.erase(it);
    }
    std::erase_if(m_comments, [&](const CWorkbookComment& c) { return c.row >= nFirst && c.row <= nLast; });
    ShiftRows(nLast + 1, -n);
    // A merge cut down to one cell is no merge any more and is dropped: A1:A3 without rows 2 and 3
    // leaves only A1. A link keeps working on a single cell and goes only when all its rows are
    // gone.
    std::erase_if(m_merges, [&](CCellRect& m) { return !CutSpan(m.top, m.bottom, nFirst, nLast) || m.IsSingleCell(); });
    std::erase_if(m_links, [&](CWorkbookHyperlink& l) { return !CutSpan(l.ref.top, l.ref.bottom, nFirst, nLast); });
    // A chart whose rows all went stays, flattened onto the row below the cut.
    for (CWorkbookChart& c : m_charts) {
        if (!CutSpan(c.anchor.top, c.anchor.bottom, nFirst, nLast)) {
            c.anchor.top = c.anchor.bottom = nFirst;
            c.topOffset = c.bottomOffset = 0;
        }
    }
    m_pBook->MarkChanged();
}

void CWorksheet::InsertColumns(int nCol, int nCount) {
    CheckPosition(1, nCol);
    CheckWritable();
    if (nCount < 1 || nCount > kMaxWorkbookColumns) ThrowWorkbookException("%d columns cannot be inserted.", nCount);
    // As for rows, all rows are tested before the first one is changed. The last key of the
    // ordered map suffices, since it is the cell that would move furthest.
    for (const auto& [r, row] : m_rows) {
        if (!row.cells.empty() && row.cells.rbegin()->first >= nCol && row.cells.rbegin()->first > kMaxWorkbookColumns - nCount)
            ThrowWorkbookException("Inserting columns would push cells off the worksheet.");
    }
    // Serves both the cells of a row and m_columns. After the test above only column settings can
    // still be pushed past the last column, and those are dropped.
    auto shift = [&](auto& map) {
        using Map = std::remove_reference_t<decltype(map)>;
        Map moved;
        for (auto it = map.lower_bound(nCol); it != map.end();) {
            if (it->first + nCount <= kMaxWorkbookColumns) moved.emplace(it->first + nCount, std::move(it->second));
            it = map.erase(it);
        }
        map.merge(moved);
    };
    for (auto& [r, row] : m_rows) {
        shift(row.cells);
        // The new columns take the formats of the column to the left.
        if (auto left = row.cells.find(nCol - 1); left != row.cells.end() && left->second.style != 0) {
            std::uint32_t style = left->second.style;
            for (int c = nCol; c < nCol + nCount && c <= kMaxWorkbookColumns; ++c) {
                auto [it, bNew] = row.cells.try_emplace(c);
                if (bNew) ++m_nCells;
                it->second.style = style;
            }
        }
    }
    shift(m_columns);
    if (auto left = m_columns.find(nCol - 1); left != m_columns.end()) {
        // Copies the whole column entry, so the new columns get the width of their left neighbour
        // as well as its format.
        for (int c = nCol; c < nCol + nCount && c <= kMaxWorkbookColumns; ++c) m_columns[c] = left->second;
    }
    for (CCellRect& m : m_merges) GrowSpan(m.left, m.right, nCol, nCount);
    for (CWorkbookHyperlink& l : m_links) GrowSpan(l.ref.left, l.ref.right, nCol, nCount);
    for (CWorkbookChart& c : m_charts) {
        GrowSpan(c.anchor.left, c.anchor.right, nCol, nCount);
        c.anchor.left = std::min(c.anchor.left, kMaxWorkbookColumns);
        c.anchor.right = std::min(c.anchor.right, kMaxWorkbookColumns);
    }
    for (CWorkbookComment& c : m_comments)
        if (c.col >= nCol) c.col += nCount;
    std::erase_if(m_merges, [](const CCellRect& m) { return m.right > kMaxWorkbookColumns; });
    std::erase_if(m_links, [](const CWorkbookHyperlink& l) { return l.ref.right > kMaxWorkbookColumns; });
    std::erase_if(m_comments, [](const CWorkbookComment& c) { return c.col > kMaxWorkbookColumns; });
    m_pBook->MarkChanged();
}

// ---- comments and links -------------------------------------------------------------------------

const CWorkbookComment* CWorksheet::FindComment(int nRow, int nCol) const {
    for (const CWorkbookComment& c : m_comments)
        if (c.row == nRow && c.col == nCol) return &c;
    return nullptr;
}

void CWorksheet::AddComment(int nRow, int nCol, std::string_view text, std::string_view author) {
    CheckPosition(nRow, nCol);
    CheckWritable();
    if (FindComment(nRow, nCol))
        ThrowWorkbookException("The cell %s has a comment already.", CellReference(nRow, nCol).c_str());
    // At most one comment exists per cell; a second is refused rather than replacing the first.
    m_comments.push_back({nRow, nCol, std::string(author), std::string(text)});
    m_pBook->MarkChanged();
}

void CWorksheet::AddHyperlink(const CWorkbookHyperlink& link) {
    CheckRect(link.ref);
    CheckWritable();
    // A link for exactly the same block is replaced. Links whose blocks merely overlap stay side
    // by side.
    std::erase_if(m_links, [&](const CWorkbookHyperlink& l) { return l.ref == link.ref; });
    m_links.push_back(link);
    m_pBook->MarkChanged();
}

// ---- charts -------------------------------------------------------------------------------------

std::string ChartReference(const CString& strSheet, const CCellRect& rect) {
    // Builds an absolute reference with the sheet name in quotes and each quote in it doubled:
    // sheet Bob's with A1:B2 gives 'Bob''s'!$A$1:$B$2.
    std::string sheet = "'";
    for (char c : strSheet.str()) {
        if (c == '\'') sheet += '\'';
        sheet += c;
    }
    sheet += "'!";
    auto corner = [](int nRow, int nCol) { return "$" + ColumnLetters(nCol) + "$" + std::to_string(nRow); };
    std::string ref = sheet + corner(rect.top, rect.left);
    if (!rect.IsSingleCell()) ref += ":" + corner(rect.bottom, rect.right);
    return ref;
}

// Charts are numbered from 1 in the order of m_charts, as ChartAt expects. The first match wins if
// names repeat; -1 means not found or a null name.
int CWorksheet::FindChart(const char* pszName) const {
    for (std::size_t i = 0; i < m_charts.size(); ++i)
        if (pszName && m_charts[i].name == pszName) return static_cast<int>(i) + 1;
    return -1;
}

CWorkbookChart& CWorksheet::ChartAt(int n) {
    if (n < 1 || n > GetChartCount()) ThrowWorkbookException("The worksheet \"%s\" has no chart %d.", m_strName.GetString(), n);
    return m_charts[static_cast<std::size_t>(n - 1)];
}

void CWorksheet::AddChart(const char* pszName, const CCellRect& anchor) {
    CheckRect(anchor);
    CheckWritable();
    if (!pszName || !*pszName) ThrowWorkbookException("A chart needs a name.");
    CWorkbookChart chart;
    chart.name = pszName;
    chart.anchor = anchor;
    m_charts.push_back(std::move(chart));
    m_pBook->MarkChanged();
}

void CWorksheet::RenameChart(int n, const char* pszName) {
    CheckWritable();
    CWorkbookChart& chart = ChartAt(n);
    if (!pszName || !*pszName) ThrowWorkbookException("A chart needs a name.");
    chart.name = pszName;
    m_pBook->MarkChanged();
}

void CWorksheet::SetChartTitle(int n, std::string_view title) {
    CheckWritable();
    ChartAt(n).title = std::string(title);
    m_pBook->MarkChanged();
}

// Reads the block as a table with headings in its first row. With several columns the first holds
// the categories and each further one is a series: A1:C4 gives the series named by B1 and C1, with
// values B2:B4 and C2:C4 over A2:A4. A single column is one series without categories.
void CWorksheet::SetChartSource(int n, const CWorksheet& source, const CCellRect& rect) {
    CheckRect(rect);
    CheckWritable();
    CWorkbookChart& chart = ChartAt(n);
    if (!source.GetWorkbook()) ThrowWorkbookException("The worksheet \"%s\" was deleted.", source.GetName().GetString());
    if (rect.top == rect.bottom)
        ThrowWorkbookException("The block %s has no values below its first row.", RectReference(rect).c_str());
    const CString& sheet = source.GetName();
    // The list is built aside and moved in at the end, so an exception on the way leaves the
    // chart's present series untouched.
    std::vector<CWorkbookChartSeries> series;
    const bool bCategories = rect.right > rect.left;
    for (int c = bCategories ? rect.left + 1 : rect.left; c <= rect.right; ++c) {
        CWorkbookChartSeries s;
        s.name = ChartReference(sheet, {rect.top, c, rect.top, c});
        if (bCategories) s.categories = ChartReference(sheet, {rect.top + 1, rect.left, rect.bottom, rect.left});
        s.values = ChartReference(sheet, {rect.top + 1, c, rect.bottom, c});
        series.push_back(std::move(s));
    }
    chart.series = std::move(series);
    m_pBook->MarkChanged();
}

void CWorksheet::DeleteCharts() {
    CheckWritable();
    if (m_charts.empty()) return;
    m_charts.clear();
    m_pBook->MarkChanged();
}
