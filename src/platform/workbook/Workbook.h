// The workbook engine: workbooks held in memory, read from Office Open XML (.xlsx) and legacy
// (.xls) files and written as .xlsx. A workbook owns its worksheets and a table of cell
// styles; a worksheet holds cells (values, formulas as read, style), merged blocks, column
// widths, row heights, comments, hyperlinks and charts.
//
// Positions are 1-based: sheets by their place in the workbook, rows and columns of a sheet.
// Damaged files, refused names and positions outside the limits throw CWorkbookException,
// whose text says what was wrong; nothing is changed then.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Exception.h"
#include "platform/base/String.h"
#include "platform/workbook/WorkbookTypes.h"

class CWorkbook;

class CWorkbookException : public CException {
    DECLARE_DYNAMIC(CWorkbookException)
public:
    explicit CWorkbookException(CString strText) : m_strText(std::move(strText)) {}
    std::string ErrorText() const override { return m_strText.str(); }
    CString m_strText;
};

[[noreturn]] void ThrowWorkbookException(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));

// ---- cells and styles -------------------------------------------------------------------------

enum class ECellKind : std::uint8_t { Empty, Number, Text, Boolean, Error };

struct CWorkbookCell {
    ECellKind kind = ECellKind::Empty;
    std::uint32_t style = 0;   // index into the workbook's style table; 0 is the default style
    double number = 0;         // Number; Boolean: 0 or 1
    std::string text;          // Text; Error: the error's text, such as "#N/A"
    std::string formula;       // the formula as read, without '='; the value is its last result
};

enum class EBorderLine : std::uint8_t {
    None, Thin, Medium, Dashed, Dotted, Thick, Double, Hair, MediumDashed, DashDot, MediumDashDot,
    DashDotDot, MediumDashDotDot, SlantDashDot
};

struct CWorkbookBorder {
    EBorderLine line = EBorderLine::None;
    WorkbookColor color = kNoColor;
    bool operator==(const CWorkbookBorder&) const = default;
};

struct CWorkbookStyle {
    std::string fontName = "Calibri";
    double fontSize = 11;
    bool bold = false, italic = false, underline = false, strike = false;
    WorkbookColor fontColor = kNoColor;
    std::string fillPattern;             // empty: no fill; "solid" or another pattern of the format
    WorkbookColor fillColor = kNoColor;  // the pattern's foreground, the colour of a solid fill
    WorkbookColor fillBackColor = kNoColor;
    CWorkbookBorder left, right, top, bottom, diagonal;
    bool diagonalUp = false, diagonalDown = false;
    std::string numberFormat = "General";
    std::string horizontal, vertical;    // alignment names of the format; empty: general
    bool wrapText = false;
    bool operator==(const CWorkbookStyle&) const = default;
};

struct CWorkbookComment {
    int row = 1, col = 1;
    std::string author;
    std::string text;
};

// A link from a block: to an outside address (a URL or file), or to a place in the workbook
// ("'Sheet 2'!A1"), or both.
struct CWorkbookHyperlink {
    CCellRect ref;
    std::string address;
    std::string location;
    std::string tooltip;
    std::string display;
};

// One series of a chart: references such as "'Sheet 1'!$B$2:$B$9" to the cell of its name, to
// its categories (the x values of a scatter chart) and to its values. An empty reference: none.
struct CWorkbookChartSeries {
    std::string name;
    std::string categories;
    std::string values;
    bool operator==(const CWorkbookChartSeries&) const = default;
};

// A chart drawn on a worksheet. Its frame spans the cells of anchor (a two-cell anchor: the
// cells under its top left and bottom right corners), set in from those cells' edges by the
// offsets (EMU: 12700 a point). A chart read from a file keeps its chart part, so that its kind,
// axes and formatting are written back as they were; only its title and series are the model's.
struct CWorkbookChart {
    std::string name;
    CCellRect anchor;
    std::int64_t leftOffset = 0, topOffset = 0, rightOffset = 0, bottomOffset = 0;
    std::string title;
    std::vector<CWorkbookChartSeries> series;
    std::string part;  // the chart part as read; empty: a scatter chart (lines and markers) of the engine
};

// The reference text of a block, "'<sheet>'!$A$1:$B$4", for chart series.
std::string ChartReference(const CString& strSheet, const CCellRect& rect);

struct CWorkbookRow {
    double height = 0;  // points; 0: the sheet's default
    bool customHeight = false;
    bool hidden = false;
    bool hasStyle = false;  // the whole row is formatted with style
    std::uint32_t style = 0;
    std::map<int, CWorkbookCell> cells;  // by column
};

struct CWorkbookColumn {
    double width = 0;  // characters; 0: the sheet's default
    bool customWidth = false;
    bool hidden = false;
    std::uint32_t style = 0;
};

// Bounds on what reading a file may take, against damaged or hostile files (a small archive
// can expand to gigabytes). Reading stops with an error when one is passed.
struct CWorkbookLimits {
    std::uint64_t maxFileSize = 1ull << 30;    // bytes of the file itself
    std::uint64_t maxPartSize = 256ull << 20;  // one part of the archive, expanded
    std::uint64_t maxTotalSize = 1ull << 30;   // all parts read, expanded
    std::uint64_t maxCells = 10'000'000;       // cells of the whole workbook
    int maxSheets = 4096;
    int maxStyles = 65536;
};

// ---- worksheets -------------------------------------------------------------------------------

class CWorksheet {
public:
    CWorksheet(CWorkbook* pBook, CString strName) : m_pBook(pBook), m_strName(std::move(strName)) {}

    // The workbook that holds the sheet; null once the sheet was deleted or its workbook went.
    // Changing a sheet without a workbook throws.
    CWorkbook* GetWorkbook() const { return m_pBook; }
    const CString& GetName() const { return m_strName; }

    // ---- cells
    // The cell, or null when it holds nothing (no value, formula or style of its own).
    const CWorkbookCell* FindCell(int nRow, int nCol) const;
    // The cell, made when missing. Throws for a position outside the sheet.
    CWorkbookCell& TouchCell(int nRow, int nCol);
    void SetNumber(int nRow, int nCol, double value);
    void SetText(int nRow, int nCol, std::string_view text);
    // A value as typed by a user: a text that is wholly a finite number (C locale, no spaces)
    // becomes that number, an empty text empties the cell, other texts stay texts.
    void SetInput(int nRow, int nCol, std::string_view text);
    // Removes the value and formula; the cell keeps its style.
    void ClearValue(int nRow, int nCol);
    // The style that a cell shows: its own, else its row's, else its column's.
    const CWorkbookStyle& GetStyle(int nRow, int nCol) const;
    // Changes the style of every cell of the block through change (cells are made as needed).
    void ChangeStyle(const CCellRect& rect, const std::function<void(CWorkbookStyle&)>& change);
    // Changes the style of whole rows: the rows' own style and that of every cell they hold.
    void ChangeRowStyle(int nFirstRow, int nLastRow, const std::function<void(CWorkbookStyle&)>& change);
    // The used block: from A1 to the last row and column that hold a cell; empty sheets give A1.
    CCellRect GetUsedRect() const;
    std::uint64_t GetCellCount() const { return m_nCells; }

    // ---- merged blocks
    const std::vector<CCellRect>& GetMerges() const { return m_merges; }
    // Merges the block: blocks that overlap it are unmerged first; the cells other than the
    // top left one lose their values. A single cell is only unmerged.
    void Merge(const CCellRect& rect);
    // Unmerges every block that overlaps rect.
    void Unmerge(const CCellRect& rect);
    // The merged block that holds the cell, or null.
    const CCellRect* FindMerge(int nRow, int nCol) const;

    // ---- rows and columns
    const std::map<int, CWorkbookRow>& GetRows() const { return m_rows; }
    const std::map<int, CWorkbookColumn>& GetColumns() const { return m_columns; }
    CWorkbookRow& TouchRow(int nRow);
    CWorkbookColumn& TouchColumn(int nCol);
    double GetColumnWidth(int nCol) const;
    void SetColumnWidth(int nCol, double width);
    double GetRowHeight(int nRow) const;
    void SetRowHeight(int nRow, double height);
    double GetDefaultColumnWidth() const { return m_defaultColumnWidth; }
    double GetDefaultRowHeight() const { return m_defaultRowHeight; }
    void SetDefaults(double columnWidth, double rowHeight);
    // Sets each column's width to fit its longest shown value (merged cells aside); a column
    // without values gets the default width back.
    void AutoFitColumns(int nFirstCol, int nLastCol);
    // Inserts nCount empty rows before nRow; they take the formats of the row above. Rows,
    // merges, comments and links below move down. Throws when cells would leave the sheet.
    void InsertRows(int nRow, int nCount);
    // Deletes rows nFirst to nLast; what lies below moves up.
    void DeleteRows(int nFirst, int nLast);
    // Inserts nCount empty columns before nCol; they take the formats of the column to the left.
    void InsertColumns(int nCol, int nCount);

    // ---- comments and links
    const std::vector<CWorkbookComment>& GetComments() const { return m_comments; }
    const CWorkbookComment* FindComment(int nRow, int nCol) const;
    // Throws when the cell has a comment already.
    void AddComment(int nRow, int nCol, std::string_view text, std::string_view author);
    const std::vector<CWorkbookHyperlink>& GetHyperlinks() const { return m_links; }
    // A link replaces the links of the same block.
    void AddHyperlink(const CWorkbookHyperlink& link);

    // ---- charts (positions 1-based, in drawing order)
    int GetChartCount() const { return static_cast<int>(m_charts.size()); }
    const std::vector<CWorkbookChart>& GetCharts() const { return m_charts; }
    // The position of the first chart with exactly this name (case-sensitive), or -1.
    int FindChart(const char* pszName) const;
    // Adds a chart without title or series, anchored at the block: its frame runs from the top
    // left corner of the block's first cell to the top left corner of its last cell (offsets
    // reach further). Throws for an empty name.
    void AddChart(const char* pszName, const CCellRect& anchor);
    // Throws for a position without a chart, and for an empty name.
    void RenameChart(int n, const char* pszName);
    // An empty title removes it.
    void SetChartTitle(int n, std::string_view title);
    // Plots the block of the source sheet by columns: its first column gives the categories,
    // each further column a series named by its cell in the first row, with the values below.
    // A block of one column gives one series of its values below the name. Throws for a block
    // of one row, or for a source sheet without a workbook.
    void SetChartSource(int n, const CWorksheet& source, const CCellRect& rect);
    void DeleteCharts();

    // The lists themselves, for the readers, which check what they add.
    std::vector<CWorkbookChart>& EditCharts() { return m_charts; }
    std::vector<CCellRect>& EditMerges() { return m_merges; }
    std::vector<CWorkbookComment>& EditComments() { return m_comments; }
    std::vector<CWorkbookHyperlink>& EditHyperlinks() { return m_links; }

private:
    friend class CWorkbook;
    friend class CWorkbookClipboard;
    void CheckWritable() const;
    CWorkbook& Book() const;
    CWorkbookChart& ChartAt(int n);
    void ShiftRows(int nFrom, int nBy);  // rows >= nFrom move by nBy (negative: up, rows cut away)

    CWorkbook* m_pBook;
    CString m_strName;
    std::map<int, CWorkbookRow> m_rows;
    std::map<int, CWorkbookColumn> m_columns;
    std::vector<CCellRect> m_merges;
    std::vector<CWorkbookComment> m_comments;
    std::vector<CWorkbookHyperlink> m_links;
    std::vector<CWorkbookChart> m_charts;
    std::uint64_t m_nCells = 0;
    double m_defaultColumnWidth = 8.43;
    double m_defaultRowHeight = 15;
};

// ---- workbooks --------------------------------------------------------------------------------

class CWorkbook {
public:
    CWorkbook();
    ~CWorkbook();
    CWorkbook(const CWorkbook&) = delete;
    CWorkbook& operator=(const CWorkbook&) = delete;

    // A new workbook with nSheets empty sheets "Sheet1", "Sheet2", ... (at least one).
    static std::shared_ptr<CWorkbook> CreateNew(int nSheets);
    // Reads a workbook file, .xlsx or legacy .xls, told apart by its content (not its name).
    // Throws CWorkbookException for a missing, unreadable, damaged or oversized file.
    static std::shared_ptr<CWorkbook> Load(const char* pszPath, const CWorkbookLimits& limits = {});
    // Reads .xlsx bytes; the workbook has no path.
    static std::shared_ptr<CWorkbook> LoadXlsx(const void* pData, std::size_t nSize,
                                               const CWorkbookLimits& limits = {});

    // The workbook as .xlsx bytes.
    std::string SaveXlsx() const;
    // Writes the .xlsx file through a temporary file renamed over the target, so a failed save
    // leaves an existing file whole; then the workbook has this path and counts as saved.
    // Throws CWorkbookException with the system's reason on failure.
    void SaveAs(const char* pszPath);
    // Saves under the workbook's path; throws when it has none.
    void Save();

    // The full path; empty for a new workbook never saved.
    const CString& GetPath() const { return m_strPath; }
    // The file name, or "Book<n>" for a new workbook.
    CString GetName() const;
    void SetUntitledName(const CString& strName) { m_strUntitled = strName; }
    bool IsSaved() const { return m_bSaved; }
    void SetSaved(bool bSaved) { m_bSaved = bSaved; }
    void MarkChanged() { m_bSaved = false; }

    // ---- sheets
    int GetSheetCount() const { return static_cast<int>(m_sheets.size()); }
    // Sheet n (1-based); null outside.
    std::shared_ptr<CWorksheet> GetSheet(int n) const;
    // The position of the sheet with exactly this name (case-sensitive), or -1.
    int FindSheet(const char* pszName) const;
    int IndexOf(const CWorksheet* pSheet) const;
    // Adds an empty sheet after sheet nAfter (0: in front) and gives it. Without a name it is
    // called "Sheet<n>" with the first free n.
    std::shared_ptr<CWorksheet> AddSheet(int nAfter, const char* pszName = nullptr);
    // Copies sheet nSource (cells, formats, merges, comments, links, charts) to after sheet nAfter,
    // under a free name "<name> (2)", ...
    std::shared_ptr<CWorksheet> CopySheet(int nSource, int nAfter);
    // Deletes sheet n; the last sheet of a workbook cannot go.
    void DeleteSheet(int n);
    // Renames sheet n; throws for a name that is not valid (CheckSheetName) or that another
    // sheet has (compared without case).
    void RenameSheet(int n, const char* pszName);
    // Why the name cannot name a sheet, or empty when it can: 1 to 31 characters, none of
    // : \ / ? * [ ], not starting or ending with an apostrophe.
    static CString CheckSheetName(const char* pszName);
    // Appends a sheet as read from a file, where names may be longer than the program makes them:
    // refused only when empty, longer than 255 characters, not UTF-8 that XML can carry, or
    // taken (without case).
    std::shared_ptr<CWorksheet> AppendSheetAsRead(const std::string& name);
    int GetActiveSheet() const { return m_nActive; }
    void SetActiveSheet(int n);

    // ---- styles
    // The index of the style in the table, added when new.
    std::uint32_t InternStyle(const CWorkbookStyle& style);
    const CWorkbookStyle& GetStyle(std::uint32_t nIndex) const;
    std::size_t GetStyleCount() const { return m_styles.size(); }
    // The colour of palette index 1 to 56 (the workbook's own palette when it has one).
    WorkbookColor GetPaletteColor(int nColorIndex) const;
    void SetPalette(std::vector<WorkbookColor> palette) { m_palette = std::move(palette); }
    const std::vector<WorkbookColor>& GetPalette() const { return m_palette; }
    // Serial numbers of dates count from 1904 rather than 1900.
    bool UsesDate1904() const { return m_bDate1904; }
    void SetDate1904(bool b) { m_bDate1904 = b; }

    // Counts cells against the reading limit; throws when it is passed.
    void CountCell();
    void SetCellLimit(std::uint64_t n) { m_nCellLimit = n; }

private:
    friend class CWorksheet;
    CString FreeSheetName(const CString& strBase) const;
    CString m_strPath;
    CString m_strUntitled;
    bool m_bSaved = true;
    bool m_bDate1904 = false;
    std::vector<std::shared_ptr<CWorksheet>> m_sheets;
    int m_nActive = 1;
    std::vector<CWorkbookStyle> m_styles;
    std::map<std::string, std::uint32_t> m_styleIndex;
    std::vector<WorkbookColor> m_palette;  // 56 colours, or empty for the default palette
    std::uint64_t m_nCells = 0;
    std::uint64_t m_nCellLimit = UINT64_MAX;
};

// ---- the readers and the writer (XlsxReader.cpp, XlsReader.cpp, XlsxWriter.cpp) ---------------

void ReadXlsxInto(CWorkbook& book, const void* pData, std::size_t nSize, const CWorkbookLimits& limits);
void ReadXlsInto(CWorkbook& book, const void* pData, std::size_t nSize, const CWorkbookLimits& limits);
// The bytes of a workbook file, .xlsx or legacy .xls told apart by their content, as Load reads
// them; throws CWorkbookException with the fault (without the file's name).
void ReadWorkbookInto(CWorkbook& book, const void* pData, std::size_t nSize, const CWorkbookLimits& limits);
std::string WriteXlsx(const CWorkbook& book);

// The value shown for a number in General format: up to 11 significant characters.
std::string FormatGeneralNumber(double value);
// Whether the number format shows dates or times.
bool IsDateFormat(std::string_view format);

// A block of one worksheet, as a range object of the object model hands it out.
struct CWorkbookRange {
    std::shared_ptr<CWorksheet> sheet;
    CCellRect rect;
};
