/*
 * Looks up colours by index and converts between cell positions and their text form, such as row
 * 12, column 28 and "AB12". Rows and columns are 1-based. Failure is reported by return value, and
 * the parsers write their outputs only on success.
 */
#include "platform/workbook/WorkbookTypes.h"

#include <algorithm>

namespace {

// The indexed colours of the file format: eight fixed colours, then the 56 of the palette.
constexpr WorkbookColor kIndexed[64] = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
    0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
    0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,
    0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,
    0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,
    0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333,
};

}  // namespace

// Palette numbers start at 1 and follow the eight fixed colours: 3 reads kIndexed[10], which is
// 0xFF0000.
WorkbookColor WorkbookPaletteColor(int nColorIndex) {
    return nColorIndex >= 1 && nColorIndex <= 56 ? kIndexed[nColorIndex + 7] : kNoColor;
}

WorkbookColor WorkbookIndexedColor(int nIndexed) {
    return nIndexed >= 0 && nIndexed < 64 ? kIndexed[nIndexed] : kNoColor;
}

// Letters are digits of base 26 without a zero, hence the minus one in each step. Column 28 gives
// 'B' with 1 left over, then 'A', so "AB". A column out of range gives an empty string.
std::string ColumnLetters(int nCol) {
    std::string s;
    if (nCol < 1 || nCol > kMaxWorkbookColumns) return s;
    while (nCol > 0) {
        int d = (nCol - 1) % 26;
        s.insert(s.begin(), static_cast<char>('A' + d));
        nCol = (nCol - 1) / 26;
    }
    return s;
}

std::string CellReference(int nRow, int nCol) { return ColumnLetters(nCol) + std::to_string(nRow); }

std::string RectReference(const CCellRect& rect) {
    std::string s = CellReference(rect.top, rect.left);
    if (!rect.IsSingleCell()) s += ':' + CellReference(rect.bottom, rect.right);
    return s;
}

// Accepts either case and an optional '$' before each part: "$ab$12" gives row 12, column 1 * 26 +
// 2 = 28. The whole text must match, so trailing characters fail.
bool ParseCellReference(std::string_view text, int& nRow, int& nCol) {
    std::size_t i = 0;
    if (i < text.size() && text[i] == '$') ++i;
    long col = 0;
    std::size_t letters = 0;
    for (; i < text.size(); ++i, ++letters) {
        char c = text[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c < 'A' || c > 'Z') break;
        // The limits of three letters and seven digits keep the sums small enough not to overflow
        // before the range check.
        if (letters == 3) return false;
        col = col * 26 + (c - 'A' + 1);
    }
    if (letters == 0) return false;
    if (i < text.size() && text[i] == '$') ++i;
    long row = 0;
    std::size_t digits = 0;
    for (; i < text.size(); ++i, ++digits) {
        char c = text[i];
        if (c < '0' || c > '9' || digits == 7) return false;
        row = row * 10 + (c - '0');
    }
    if (digits == 0 || row < 1 || row > kMaxWorkbookRows || col > kMaxWorkbookColumns) return false;
    nRow = static_cast<int>(row);
    nCol = static_cast<int>(col);
    return true;
}

// A single cell gives a one-cell block, and corners may come in any order: "C5:A2" becomes top 2,
// left 1, bottom 5, right 3. A second colon fails in the cell parser.
bool ParseRectReference(std::string_view text, CCellRect& rect) {
    std::size_t colon = text.find(':');
    int r1, c1, r2, c2;
    if (colon == std::string_view::npos) {
        if (!ParseCellReference(text, r1, c1)) return false;
        r2 = r1;
        c2 = c1;
    } else if (!ParseCellReference(text.substr(0, colon), r1, c1) ||
               !ParseCellReference(text.substr(colon + 1), r2, c2)) {
        return false;
    }
    rect = {std::min(r1, r2), std::min(c1, c2), std::max(r1, r2), std::max(c1, c2)};
    return true;
}
