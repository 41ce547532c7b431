// The cell model behind the grid controls (the FlexGrid-style grid and the embedded grid
// window): rows and columns with fixed (header) rows and columns at the top and left, cell text,
// cell styles (colours, font, alignment, kind of cell), column widths and row heights, merged and
// covered cells, the current cell, the selection and the scroll position. It draws the visible
// cells into a device context (the host may instead show the model in a table of its own).
//
// Storage grows with what is set, not with the grid's size: a row holds no cells until one of its
// cells gets text, styles are kept only for the cells that have one (shared in a table of distinct
// styles), and sizes only for rows and columns whose size was changed. A grid of a million empty
// cells costs a pointer per row.
//
// Sizes are kept in twips (1/1440 inch); pixels are twips / 15 at 96 pixels per inch.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/base/String.h"
#include "platform/ui/UiTypes.h"

class CDC;
class CWnd;

// How a cell looks and what it is. CLR_DEFAULT, kAlignDefault and font -1 take the grid's (or
// the column's) value.
struct CGridCellStyle {
    enum Kind : BYTE { Text, Static, CheckBox, DropDown, DropDownList };
    static constexpr UINT kAlignDefault = 0xFFFF;

    COLORREF back = CLR_DEFAULT;
    COLORREF fore = CLR_DEFAULT;
    UINT align = kAlignDefault;  // DT_LEFT/DT_CENTER/DT_RIGHT | DT_TOP/DT_VCENTER/DT_BOTTOM
    int font = -1;               // index into the model's fonts
    Kind kind = Text;
    bool readOnly = false;
    bool wrap = false;
    CString choices;             // drop-down entries (or a check box's label), '\n' separated

    bool operator==(const CGridCellStyle& o) const {
        return back == o.back && fore == o.fore && align == o.align && font == o.font && kind == o.kind &&
               readOnly == o.readOnly && wrap == o.wrap && choices == o.choices;
    }
};

// An inclusive block of cells.
struct CGridRange {
    long top = 0;
    long left = 0;
    long bottom = -1;
    long right = -1;
    bool Contains(long r, long c) const { return r >= top && r <= bottom && c >= left && c <= right; }
    bool IsSingle() const { return top == bottom && left == right; }
};

class CGridModel {
public:
    enum MergeMode { MergeNever = 0, MergeFree = 1, MergeRestrictRows = 2, MergeRestrictColumns = 3, MergeRestrictAll = 4 };

    CGridModel();

    // ---- shape ---------------------------------------------------------------------------------
    long GetRows() const { return m_nRows; }
    long GetCols() const { return m_nCols; }
    // Cells, styles and sizes outside the new shape are dropped.
    void SetSize(long nRows, long nCols);
    long GetFixedRows() const { return m_nFixedRows; }
    long GetFixedCols() const { return m_nFixedCols; }
    void SetFixed(long nRows, long nCols);
    // A row inserted before nAt (moving the rows below down) or removed.
    void InsertRow(long nAt);
    void RemoveRow(long nAt);

    // ---- content -------------------------------------------------------------------------------
    const CString& GetText(long r, long c) const;
    void SetText(long r, long c, const CString& text);
    void ClearText();  // every cell's text, the shape stays
    const CGridCellStyle& GetStyle(long r, long c) const;
    void SetStyle(long r, long c, const CGridCellStyle& style);
    void ClearStyles();
    // Fonts the styles name; the same font is added once.
    int AddFont(const LOGFONT& lf);
    const LOGFONT& GetFont(int nIndex) const;  // -1: the grid's font
    int GetFontCount() const { return static_cast<int>(m_fonts.size()); }
    void SetGridFont(const LOGFONT& lf);
    // The alignment of a column's cells without one of their own.
    UINT GetColAlign(long c) const;
    void SetColAlign(long c, UINT align);
    LONG_PTR GetRowData(long r) const;
    void SetRowData(long r, LONG_PTR data);
    LONG_PTR GetColData(long c) const;
    void SetColData(long c, LONG_PTR data);
    // Cells with text or style (for tests and benchmarks: the storage follows content).
    std::size_t GetAllocatedRowCount() const;
    std::size_t GetStyledCellCount() const { return m_cellStyles.size(); }

    // ---- sizes (twips) -------------------------------------------------------------------------
    int GetColWidth(long c) const;
    void SetColWidth(long c, int twips);  // < 0: the default
    // The width (twips) that shows the texts of column c in rows nFirst to nLast whole, each in
    // the font it is drawn with, as the context measures them, with nMarginPx pixels beside the
    // widest (< 0: the margins the grid draws a text with and its grid line); 0 when they are
    // all empty. A text merged over several columns is theirs together and does not count.
    int GetFitColWidth(CDC* pDC, long c, long nFirst, long nLast, int nMarginPx = -1) const;
    int GetRowHeight(long r) const;
    void SetRowHeight(long r, int twips);
    int m_nDefaultColWidth = 960;
    int m_nDefaultRowHeight = 255;
    static int TwipsToPixels(int twips) { return (twips * 96 + 720) / 1440; }
    static int PixelsToTwips(int px) { return px * 1440 / 96; }

    // ---- merged and covered cells --------------------------------------------------------------
    MergeMode GetMergeMode() const { return m_mergeMode; }
    void SetMergeMode(MergeMode mode);
    bool GetMergeRow(long r) const;
    void SetMergeRow(long r, bool bMerge);
    bool GetMergeCol(long c) const;
    void SetMergeCol(long c, bool bMerge);
    // Cells shown as one, given explicitly (in addition to merging by equal text).
    void SetCovered(const CGridRange& range);
    void RemoveCovered(long r, long c);
    // The block shown as one with cell (r, c) (just the cell when it is not merged).
    CGridRange GetMergedRange(long r, long c) const;

    // ---- current cell, selection, scrolling ----------------------------------------------------
    long m_nRow = 0, m_nCol = 0;        // the current cell
    long m_nRowSel = 0, m_nColSel = 0;  // the selection's other corner (not put in order)
    long m_nTopRow = 0, m_nLeftCol = 0; // the first scrolled row and column shown
    long m_nMouseRow = 0, m_nMouseCol = 0;
    // The selection in order.
    CGridRange GetSelection() const;
    bool IsSelected(long r, long c) const;

    // ---- geometry (pixels, in a client area of the given size) ---------------------------------
    // Fixed rows and columns are always shown; scrolled ones follow from the top row and left
    // column. Empty when the cell is not shown.
    CRect GetCellRect(long r, long c, CSize client) const;
    bool CellFromPoint(CPoint pt, CSize client, long& r, long& c) const;
    // The last row and column shown at least in part.
    long GetLastVisibleRow(CSize client) const;
    long GetLastVisibleCol(CSize client) const;
    // Moves the top row and left column so that the cell is shown whole (when it fits).
    void ScrollIntoView(long r, long c, CSize client);
    // The size of all rows and columns together.
    CSize GetExtent() const;

    // ---- look ----------------------------------------------------------------------------------
    COLORREF m_clrBack;
    COLORREF m_clrFore;
    COLORREF m_clrBackFixed;
    COLORREF m_clrForeFixed;
    COLORREF m_clrBackSel;
    COLORREF m_clrForeSel;
    COLORREF m_clrGrid;
    COLORREF m_clrBackBkg;
    bool m_bGridLines = true;
    bool m_bHighlight = true;   // selection shown
    bool m_bFocusRect = true;
    bool m_bWordWrap = false;
    // Draws the visible cells of a client area of the given size.
    void Draw(CDC* pDC, CSize client) const;

private:
    using Row = std::vector<CString>;
    static std::uint64_t Key(long r, long c) { return (static_cast<std::uint64_t>(r) << 32) | static_cast<std::uint32_t>(c); }
    bool Mergeable(long r1, long c1, long r2, long c2) const;
    int ColPx(long c) const { return TwipsToPixels(GetColWidth(c)); }
    int RowPx(long r) const { return TwipsToPixels(GetRowHeight(r)); }

    long m_nRows = 0, m_nCols = 0;
    long m_nFixedRows = 0, m_nFixedCols = 0;
    std::vector<std::unique_ptr<Row>> m_rows;
    std::vector<CGridCellStyle> m_styles;                   // distinct styles; 0 is the default
    std::unordered_map<std::uint64_t, std::uint32_t> m_cellStyles;
    std::vector<LOGFONT> m_fonts;
    LOGFONT m_gridFont{};
    std::vector<UINT> m_colAlign;
    std::vector<LONG_PTR> m_rowData, m_colData;
    std::vector<int> m_colWidth, m_rowHeight;                // -1: default; empty: all default
    MergeMode m_mergeMode = MergeNever;
    std::vector<bool> m_mergeRow, m_mergeCol;
    std::vector<CGridRange> m_covered;
};

namespace kv_ui {
// The model of a grid window (FlexGrid or embedded grid), for hosts; null for other windows.
CGridModel* GridModelOf(const CWnd* pWnd);
} // namespace kv_ui
