// Vocabulary of the workbook engine: the codes of the spreadsheet object model that callers
// pass (colour indexes, border edges, line styles and weights, file formats), cell blocks,
// colours and A1-style cell references.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// ---- codes of the spreadsheet object model ----------------------------------------------------

// Colour indexes: 1 to 56 pick a colour of the workbook palette; these two are special.
constexpr int xlColorIndexNone = -4142;
constexpr int xlColorIndexAutomatic = -4105;

// Border edges of a block (Borders.Item).
constexpr int xlDiagonalDown = 5;
constexpr int xlDiagonalUp = 6;
constexpr int xlEdgeLeft = 7;
constexpr int xlEdgeTop = 8;
constexpr int xlEdgeBottom = 9;
constexpr int xlEdgeRight = 10;
constexpr int xlInsideVertical = 11;
constexpr int xlInsideHorizontal = 12;

// Border line styles (LineStyle).
constexpr int xlContinuous = 1;
constexpr int xlDashDot = 4;
constexpr int xlDashDotDot = 5;
constexpr int xlSlantDashDot = 13;
constexpr int xlDash = -4115;
constexpr int xlDot = -4118;
constexpr int xlDouble = -4119;
constexpr int xlLineStyleNone = -4142;

// Border weights (Weight).
constexpr int xlHairline = 1;
constexpr int xlThin = 2;
constexpr int xlThick = 4;
constexpr int xlMedium = -4138;

// Interior patterns, shift directions and paste kinds.
constexpr int xlPatternSolid = 1;
constexpr int xlShiftDown = -4121;
constexpr int xlShiftToRight = -4161;
constexpr int xlPasteAll = -4104;
constexpr int xlPasteSpecialOperationNone = -4142;

// File formats of SaveAs. The engine writes the Office Open XML workbook for each of them.
constexpr int xlWorkbookNormal = -4143;
constexpr int xlExcel9795 = 43;
constexpr int xlOpenXMLWorkbook = 51;
constexpr int xlExcel8 = 56;

// ---- limits of a worksheet --------------------------------------------------------------------

constexpr int kMaxWorkbookRows = 1048576;
constexpr int kMaxWorkbookColumns = 16384;
// Sheet names hold at most this many characters.
constexpr int kMaxSheetNameLength = 31;

// ---- cell blocks ------------------------------------------------------------------------------

// A block of cells, rows and columns 1-based and inclusive.
struct CCellRect {
    int top = 1, left = 1, bottom = 1, right = 1;

    bool Contains(int row, int col) const { return row >= top && row <= bottom && col >= left && col <= right; }
    bool Intersects(const CCellRect& r) const {
        return r.top <= bottom && r.bottom >= top && r.left <= right && r.right >= left;
    }
    bool IsSingleCell() const { return top == bottom && left == right; }
    bool operator==(const CCellRect&) const = default;
};

// ---- colours ----------------------------------------------------------------------------------

// 0xRRGGBB, or kNoColor for none (no fill, automatic font or border colour).
using WorkbookColor = std::int32_t;
constexpr WorkbookColor kNoColor = -1;

// The colour of palette index 1 to 56 of the default palette; kNoColor for other indexes.
WorkbookColor WorkbookPaletteColor(int nColorIndex);
// The colour of an indexed colour of the file format (0 to 63: 8 fixed colours, then the 56 of
// the palette); kNoColor for the system colours and unknown indexes.
WorkbookColor WorkbookIndexedColor(int nIndexed);

// ---- cell references --------------------------------------------------------------------------

// "A", "Z", "AA", ... "XFD" for columns 1 to 16384; empty outside.
std::string ColumnLetters(int nCol);
// "B7" for row 7, column 2.
std::string CellReference(int nRow, int nCol);
// "A1" or "A1:C4" (a single cell gives its reference alone).
std::string RectReference(const CCellRect& rect);
// Reads "B7" (an optional '$' before the letters and before the digits); false unless the
// whole text is one reference within the worksheet limits.
bool ParseCellReference(std::string_view text, int& nRow, int& nCol);
// Reads "A1:C4" or "B7"; the corners are put in order.
bool ParseRectReference(std::string_view text, CCellRect& rect);
