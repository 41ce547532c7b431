// Reading legacy .xls workbooks through FreeXL: sheet names and cell values (numbers, texts,
// dates and times). FreeXL does not read formats, merges or comments; the cells keep the
// default style, with a date or time format for date and time values.
#include <freexl.h>

#include <cstdio>
#include <cmath>
#include <cstring>

#include "platform/base/OleDateTime.h"
#include "platform/workbook/Workbook.h"

namespace {

class CXlsHandle {
public:
    explicit CXlsHandle(const char* pszPath) { m_nResult = freexl_open(pszPath, &m_handle); }
    ~CXlsHandle() {
        if (m_handle) freexl_close(m_handle);
    }
    CXlsHandle(const CXlsHandle&) = delete;
    CXlsHandle& operator=(const CXlsHandle&) = delete;
    const void* Get() const { return m_handle; }
    int Result() const { return m_nResult; }

private:
    const void* m_handle = nullptr;
    int m_nResult = FREEXL_OK;
};

// The serial number of "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS" or "HH:MM:SS"; false for other texts.
bool SerialOf(const char* text, int type, bool bDate1904, double& serial) {
    int y = 1899, mo = 12, d = 30, h = 0, mi = 0, s = 0;
    bool bRead = type == FREEXL_CELL_TIME ? std::sscanf(text, "%d:%d:%d", &h, &mi, &s) == 3
                                          : std::sscanf(text, "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) >= 3;
    COleDateTime date;
    if (!bRead || date.SetDateTime(y, mo, d, h, mi, s) != 0) return false;
    // Automation dates count from 1899-12-30; the 1904 date system from 1904-01-01.
    serial = type == FREEXL_CELL_TIME ? date.m_dt - std::floor(date.m_dt) : bDate1904 ? date.m_dt - 1462 : date.m_dt;
    return true;
}

}  // namespace

void ReadXlsInto(CWorkbook& book, const char* pszPath, const CWorkbookLimits& limits) {
    CXlsHandle xls(pszPath);
    if (xls.Result() != FREEXL_OK || !xls.Get())
        ThrowWorkbookException("the legacy workbook is damaged or encrypted (FreeXL error %d)", xls.Result());
    unsigned int info = 0;
    if (freexl_get_info(xls.Get(), FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
        ThrowWorkbookException("the legacy workbook is protected by a password");
    bool bDate1904 = freexl_get_info(xls.Get(), FREEXL_BIFF_DATEMODE, &info) == FREEXL_OK && info == FREEXL_BIFF_DATEMODE_1904;
    book.SetDate1904(bDate1904);
    unsigned int nSheets = 0;
    if (freexl_get_info(xls.Get(), FREEXL_BIFF_SHEET_COUNT, &nSheets) != FREEXL_OK || nSheets == 0)
        ThrowWorkbookException("the legacy workbook has no worksheet");
    if (nSheets > static_cast<unsigned>(limits.maxSheets)) ThrowWorkbookException("the workbook has too many sheets");

    CWorkbookStyle dateStyle, dateTimeStyle, timeStyle;
    dateStyle.numberFormat = "m/d/yyyy";
    dateTimeStyle.numberFormat = "m/d/yyyy h:mm";
    timeStyle.numberFormat = "h:mm:ss";
    book.SetCellLimit(limits.maxCells);
    for (unsigned short i = 0; i < nSheets; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(xls.Get(), i, &name) != FREEXL_OK || !name)
            ThrowWorkbookException("sheet %u has no name", i + 1u);
        auto sheet = book.AppendSheetAsRead(name);
        unsigned int rows = 0;
        unsigned short cols = 0;
        if (freexl_select_active_worksheet(xls.Get(), i) != FREEXL_OK ||
            freexl_worksheet_dimensions(xls.Get(), &rows, &cols) != FREEXL_OK)
            ThrowWorkbookException("the sheet \"%.40s\" cannot be read", name);
        if (rows > static_cast<unsigned>(kMaxWorkbookRows) || cols > kMaxWorkbookColumns)
            ThrowWorkbookException("the sheet \"%.40s\" is larger than a worksheet", name);
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < cols; ++c) {
                FreeXL_CellValue v;
                if (freexl_get_cell_value(xls.Get(), r, c, &v) != FREEXL_OK) continue;
                int row = static_cast<int>(r) + 1, col = c + 1;
                switch (v.type) {
                    case FREEXL_CELL_INT: sheet->SetNumber(row, col, v.value.int_value); break;
                    case FREEXL_CELL_DOUBLE: sheet->SetNumber(row, col, v.value.double_value); break;
                    case FREEXL_CELL_TEXT:
                    case FREEXL_CELL_SST_TEXT:
                        if (v.value.text_value && *v.value.text_value) sheet->SetText(row, col, v.value.text_value);
                        break;
                    case FREEXL_CELL_DATE:
                    case FREEXL_CELL_DATETIME:
                    case FREEXL_CELL_TIME: {
                        double serial;
                        if (!v.value.text_value) break;
                        if (!SerialOf(v.value.text_value, v.type, bDate1904, serial)) {
                            sheet->SetText(row, col, v.value.text_value);
                            break;
                        }
                        sheet->SetNumber(row, col, serial);
                        const CWorkbookStyle& s = v.type == FREEXL_CELL_DATE ? dateStyle
                                                  : v.type == FREEXL_CELL_TIME ? timeStyle : dateTimeStyle;
                        sheet->TouchCell(row, col).style = book.InternStyle(s);
                        break;
                    }
                    default: break;
                }
            }
        }
    }
    book.SetCellLimit(UINT64_MAX);
    book.SetActiveSheet(1);
}
