/*
 * Reads, edits, formats and saves spreadsheet workbooks by passing calls on to the workbook engine
 * classes. An application is created or attached first; opening a workbook then sets the current
 * sheet, on which the cell, block and chart methods work. Rows, columns, sheets and charts count
 * from 1, and blocks are given by two corners in either order. Where a needed object is absent or
 * a number is below 1, the methods mostly report it by their return value, while refusals caught
 * by Engine reach the caller as COleDispatchException. The application, workbook and sheet are
 * held by shared pointers until Quit or destruction.
 */
#include "automation/ExcelWrapper.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/com/Bstr.h"
#include "platform/com/OleException.h"
#include "platform/com/OleVariant.h"
#include "platform/workbook/WorkbookApplication.h"

namespace {

// The code of the dispatch errors raised for what the workbook engine refuses.
constexpr WORD kWorkbookRefused = 1004;
// The font colour of links (the hyperlink colour of the standard theme).
constexpr WorkbookColor kHyperlinkColor = 0x0563C1;

// Runs f; the engine's refusals become the dispatch exceptions callers catch.
template <class F>
auto Engine(F f) -> decltype(f()) {
    // Only CWorkbookException is translated; everything else, including a dispatch exception
    // raised inside f itself, passes through unchanged. SetBorder relies on this for its invalid
    // edge.
    try {
        return f();
    } catch (const CWorkbookException& e) {
        AfxThrowOleDispatchException(kWorkbookRefused, e.m_strText.GetString());
    }
}

// The leading integer of a version text ("16.0" gives 16).
int LeadingInteger(const CString& s) { return std::atoi(s.GetString()); }

// The cell's value as the object model hands it out.
COleVariant CellValue(const CWorksheet& sheet, int nRow, int nCol) {
    // Stays VT_EMPTY for a cell the sheet does not hold as well as for one of kind Empty, so
    // callers cannot tell the two apart.
    COleVariant v;
    const CWorkbookCell* pCell = sheet.FindCell(nRow, nCol);
    if (!pCell) return v;
    switch (pCell->kind) {
        case ECellKind::Empty: break;
        case ECellKind::Text: v = CString(pCell->text); break;
        case ECellKind::Boolean: v = COleVariant(static_cast<short>(pCell->number != 0 ? VARIANT_TRUE : VARIANT_FALSE), VT_BOOL); break;
        // The cell's own error text is not carried over: each error cell gives the same VT_ERROR
        // value.
        case ECellKind::Error: v = COleVariant(static_cast<LONG>(DISP_E_TYPEMISMATCH), VT_ERROR); break;
        case ECellKind::Number: {
            const CWorkbook* pBook = sheet.GetWorkbook();
            // A date is stored as a plain number, so only the cell's number format tells the two
            // apart. The format belongs to the workbook's styles; a sheet without a workbook gives
            // the bare number.
            if (pBook && IsDateFormat(pBook->GetStyle(pCell->style).numberFormat)) {
                // Serial numbers count from 1900-01-01 as 1, with the 29 February 1900 that the
                // format keeps; dates count from 1899-12-30.
                double serial = pCell->number;
                // Serial 59, 28 February 1900, becomes 60, its day count from 1899-12-30. Serial
                // 60, the extra 29 February, stays 60 and so also gives 28 February; from 61, 1
                // March, both counts agree. A 1904 workbook counts 1904-01-01 as 0, which is day
                // 1462 of the other count. The two shifts exclude each other.
                if (pBook->UsesDate1904()) serial += 1462;
                else if (serial >= 0 && serial < 60) serial += 1;
                v = COleVariant(serial, VT_DATE);
            } else {
                v = COleVariant(pCell->number);
            }
            break;
        }
    }
    return v;
}

CString CellText(const CWorksheet& sheet, int nRow, int nCol) {
    // A NUL would end the text there without a word: the cell is refused, named.
    if (const CWorkbookCell* pCell = sheet.FindCell(nRow, nCol); pCell && CExcelWrapper::HoldsNul(*pCell))
        AfxThrowOleDispatchException(kWorkbookRefused, CExcelWrapper::NulCellText(sheet, nRow, nCol));
    // The text is made from the typed value, not from the stored number, so a number with a date
    // format reads as a date and not as its serial.
    COleVariant v = CellValue(sheet, nRow, nCol);
    v.ChangeType(VT_BSTR);  // throws COleException for an error value
    return BstrToString(v.bstrVal);
}

// Turns a colour index into an engine colour. None and automatic both give kNoColor, which callers
// store as "no colour set"; for any other index kNoColor means the palette has no such entry and
// is refused. The workbook's own palette goes before the general one.
WorkbookColor PaletteColorOrThrow(const CWorksheet& sheet, int nColorIndex) {
    if (nColorIndex == xlColorIndexNone || nColorIndex == xlColorIndexAutomatic) return kNoColor;
    WorkbookColor c = sheet.GetWorkbook() ? sheet.GetWorkbook()->GetPaletteColor(nColorIndex) : WorkbookPaletteColor(nColorIndex);
    if (c == kNoColor) AfxThrowOleDispatchException(kWorkbookRefused, "The colour index is not one of the palette (1 to 56).");
    return c;
}

// A change of style to a solid fill of the colour, or to no fill for kNoColor.
std::function<void(CWorkbookStyle&)> SolidFill(WorkbookColor color) {
    return [color](CWorkbookStyle& s) {
        // Pattern and colour change together: a colour left behind under an empty pattern, or a
        // solid pattern with no colour, would make the style contradict itself. The lambda holds
        // the colour by value because it outlives this call.
        s.fillPattern = color == kNoColor ? "" : "solid";
        s.fillColor = color;
        s.fillBackColor = kNoColor;
    };
}

// Folds the separate line style and weight of the caller into the engine's single line kind. The
// weight is checked first, so an unknown weight is refused even when the style is none. A
// continuous line has four weights; dashed kinds know only light and heavy, so xlDash with
// xlHairline or xlThin gives Dashed and with xlMedium or xlThick MediumDashed. Dotted, double and
// slanted lines ignore the weight.
EBorderLine BorderLineOf(int nStyle, int nWeight) {
    bool bHeavy = nWeight == xlMedium || nWeight == xlThick;
    if (nWeight != xlHairline && nWeight != xlThin && !bHeavy)
        AfxThrowOleDispatchException(kWorkbookRefused, "The border weight is not valid.");
    switch (nStyle) {
        case xlLineStyleNone: return EBorderLine::None;
        case xlContinuous:
            return nWeight == xlHairline ? EBorderLine::Hair : nWeight == xlThin ? EBorderLine::Thin
                   : nWeight == xlMedium ? EBorderLine::Medium : EBorderLine::Thick;
        case xlDash: return bHeavy ? EBorderLine::MediumDashed : EBorderLine::Dashed;
        case xlDot: return EBorderLine::Dotted;
        case xlDouble: return EBorderLine::Double;
        case xlDashDot: return bHeavy ? EBorderLine::MediumDashDot : EBorderLine::DashDot;
        case xlDashDotDot: return bHeavy ? EBorderLine::MediumDashDotDot : EBorderLine::DashDotDot;
        case xlSlantDashDot: return EBorderLine::SlantDashDot;
        default: AfxThrowOleDispatchException(kWorkbookRefused, "The border line style is not valid.");
    }
}

}  // namespace

CExcelWrapper::CExcelWrapper() = default;

// Quit releases everything itself, but an exception from the application's own Quit skips that
// step, so ReleaseAll is called again here. A second run on empty pointers does nothing. The catch
// is needed because an exception leaving a destructor ends the program.
CExcelWrapper::~CExcelWrapper() {
    try {
        Quit();
    } catch (...) {
        // A destructor reports nothing; the engine has released what it held.
    }
    ReleaseAll();
}

CMessageChannel& CExcelWrapper::Messages() {
    // One channel serves all wrappers; it is built on the first call.
    static CMessageChannel channel;
    return channel;
}

// ---- application, workbook and process ----------------------------------------------------------

BOOL CExcelWrapper::CreateApplication(BOOL bVisible) {
    // Calling this again keeps the application already held and only changes its visibility.
    // Ownership is set only where the application is created here, since Quit ends the application
    // on the strength of that flag.
    if (!m_app) {
        m_app = CWorkbookApplication::Create();
        if (!m_app) return FALSE;
        m_bOwnsApplication = TRUE;
    }
    Engine([&] { m_app->SetVisible(bVisible != FALSE); });
    return TRUE;
}

BOOL CExcelWrapper::AttachRunningApplication(BOOL) {
    auto app = CWorkbookApplication::GetRunning();
    if (!app) return FALSE;
    // When the running application is the one already held, ownership stays as it was, so
    // attaching to an application this wrapper started does not stop Quit from ending it.
    if (m_app != app) {
        m_bOwnsApplication = FALSE;
        m_app = app;
    }
    // The workbook with the highest number is taken, so with three open it is number 3, and its
    // active sheet becomes the current one.
    if (int n = m_app->GetWorkbookCount(); n > 0) {
        m_book = m_app->GetWorkbook(n);
        TakeSheet(m_book->GetSheet(m_book->GetActiveSheet()));
    }
    return TRUE;
}

BOOL CExcelWrapper::OpenWorkbook(LPCTSTR lpszPath) {
    if (!m_app) return FALSE;
    // A null path adds a new workbook. When the engine refuses, the exception leaves before the
    // assignment, so the previous workbook and sheet remain current.
    m_book = Engine([&] { return lpszPath ? m_app->Open(lpszPath) : m_app->Add(); });
    TakeSheet(m_book->GetSheet(m_book->GetActiveSheet()));
    return TRUE;
}

BOOL CExcelWrapper::OpenWorkbook(LPCTSTR lpszPath, CString& strCause) {
    // Turns any CException of the other overload into FALSE with its text. Without an application
    // the result is FALSE too, but strCause keeps what it held, so clear it before the call to
    // tell the cases apart.
    try {
        return OpenWorkbook(lpszPath);
    } catch (const CException& e) {
        strCause = e.ErrorText().c_str();
        return FALSE;
    }
}

BOOL CExcelWrapper::OpenOtherWorkbook(LPCTSTR lpszPath) {
    if (!m_app) return FALSE;
    try {
        // The opened workbook is not kept here: m_book and the current sheet stay as they are.
        Engine([&] { return m_app->Open(lpszPath); });
    } catch (const COleDispatchException&) {
        return FALSE;
    }
    return TRUE;
}

CString CExcelWrapper::GetFullName() {
    if (!m_book) return CString();
    // A workbook without a path, such as one not saved yet, is known by its name alone.
    return m_book->GetPath().IsEmpty() ? m_book->GetName() : m_book->GetPath();
}

BOOL CExcelWrapper::CloseWorkbook(BOOL bSave, LPCTSTR lpszFileName) {
    if (!m_book) return FALSE;
    // A file name counts only when saving is asked for; null and empty both mean that no name is
    // given.
    const char* pszName = bSave && lpszFileName && *lpszFileName ? lpszFileName : nullptr;
    if (m_app) Engine([&] { m_app->Close(m_book, bSave != FALSE, pszName); });
    return TRUE;
}

BOOL CExcelWrapper::SaveWorkbook(LPCTSTR lpszPath, int nFormat) {
    if (!m_book) return FALSE;
    if (lpszPath) {
        // The older format is mapped to xlExcel8 before the check below. Without a path no format
        // is looked at, and the workbook is saved under its own name.
        if (LeadingInteger(CWorkbookApplication::GetVersion()) >= 12 && nFormat == xlExcel9795) nFormat = xlExcel8;
        if (nFormat != xlExcel9795 && nFormat != xlExcel8 && nFormat != xlOpenXMLWorkbook && nFormat != xlWorkbookNormal) {
            CString text;
            text.Format("The workbook cannot be saved in file format %d.", nFormat);
            AfxThrowOleDispatchException(kWorkbookRefused, text.GetString());
        }
    }
    Engine([&] {
        // Saving goes through the application when there is one, which takes a null path as well;
        // the workbook's own methods need the choice between SaveAs and Save made here.
        if (m_app) m_app->Save(m_book, lpszPath);
        else if (lpszPath) m_book->SaveAs(lpszPath);
        else m_book->Save();
    });
    return TRUE;
}

BOOL CExcelWrapper::SetSaved(BOOL bSaved) {
    if (!m_book) return FALSE;
    m_book->SetSaved(bSaved != FALSE);
    return TRUE;
}

BOOL CExcelWrapper::SetVisible(BOOL bVisible) {
    if (!m_app) return FALSE;
    Engine([&] { m_app->SetVisible(bVisible != FALSE); });
    return TRUE;
}

BOOL CExcelWrapper::SetDisplayAlerts(BOOL bDisplay) {
    if (!m_app) return FALSE;
    m_app->SetDisplayAlerts(bDisplay != FALSE);
    return TRUE;
}

BOOL CExcelWrapper::SetScreenUpdating(BOOL bUpdate) {
    if (!m_app) return FALSE;
    m_app->SetScreenUpdating(bUpdate != FALSE);
    return TRUE;
}

// Common end of the macro calls: no macro is run and the result is FALSE in every case. The
// message appears only when an application and a workbook are held.
BOOL CExcelWrapper::MacroUnavailable(LPCTSTR lpszBook, LPCTSTR lpszMacro) {
    if (!m_app || !m_book) return FALSE;
    CString text;
    text.Format("The macro '%s'!%s cannot run: workbook macros are not supported.", lpszBook ? lpszBook : "",
                lpszMacro ? lpszMacro : "");
    Messages().ShowText(text);
    return FALSE;
}

BOOL CExcelWrapper::RunMacro(LPCTSTR lpszMacro) {
    return MacroUnavailable(m_book ? m_book->GetName().GetString() : "", lpszMacro);
}

BOOL CExcelWrapper::RunBookMacro(LPCTSTR lpszBook, LPCTSTR lpszMacro) { return MacroUnavailable(lpszBook, lpszMacro); }

BOOL CExcelWrapper::RunBookMacro(LPCTSTR lpszBook, LPCTSTR lpszMacro, long) { return MacroUnavailable(lpszBook, lpszMacro); }

BOOL CExcelWrapper::Quit() {
    if (!m_app) return FALSE;
    // Only an application this wrapper started is quit; one it attached to belongs to another.
    if (m_bOwnsApplication) m_app->Quit();
    // Comes after the application's Quit, because it drops m_app and clears the ownership flag
    // that decides whether to quit. A second Quit then finds no application and returns FALSE.
    ReleaseAll();
    return TRUE;
}

// Lets go from the inside out, cells and sheet before the workbook and the workbook before the
// application. These are shared pointers, so an object that others still hold lives on.
void CExcelWrapper::ReleaseAll() {
    m_cells.reset();
    m_sheet.reset();
    m_book.reset();
    m_app.reset();
    m_bOwnsApplication = FALSE;
}

HWND CExcelWrapper::GetMainWindow() {
    // Besides returning null, the call changes state: an application with no workbook gets one,
    // which does not become m_book.
    if (m_app && m_app->GetWorkbookCount() == 0) m_app->Add();
    return nullptr;
}

DWORD CExcelWrapper::GetProcessId() { return 0; }

BOOL CExcelWrapper::QuitAndTerminate() { return Quit(); }

// ---- worksheets and cells -----------------------------------------------------------------------

void CExcelWrapper::TakeSheet(const std::shared_ptr<CWorksheet>& sheet) {
    // The two pointers must change together: the single-cell text methods work through m_cells,
    // the block and chart methods through m_sheet. Setting only one would send text and formatting
    // to different sheets.
    m_sheet = sheet;
    m_cells = sheet;
}

int CExcelWrapper::GetSheetCount() { return m_book ? m_book->GetSheetCount() : -1; }

int CExcelWrapper::FindSheet(LPCTSTR lpszName) {
    if (!lpszName || !*lpszName || !m_book) return -1;
    return m_book->FindSheet(lpszName);
}

BOOL CExcelWrapper::ActivateSheet(LPCTSTR lpszName) {
    int n = FindSheet(lpszName);
    // Covers FindSheet's -1 for a missing name or workbook as well as any result that is no valid
    // sheet number.
    if (n < 1) return FALSE;
    m_book->SetActiveSheet(n);
    TakeSheet(m_book->GetSheet(n));
    return TRUE;
}

BOOL CExcelWrapper::ActivateSheetByIndex(int n) {
    if (!m_book || n < 1 || n > m_book->GetSheetCount()) return FALSE;
    m_book->SetActiveSheet(n);
    TakeSheet(m_book->GetSheet(n));
    return TRUE;
}

BOOL CExcelWrapper::SelectSheet(int n) {
    if (!m_book || !m_cells || n < 1 || n > m_book->GetSheetCount()) return FALSE;
    // Moves only the wrapper's current sheet; the workbook's active sheet stays, unlike in
    // ActivateSheetByIndex. It also needs a current sheet to start from.
    TakeSheet(m_book->GetSheet(n));
    return TRUE;
}

BOOL CExcelWrapper::GetSheet(int n, std::shared_ptr<CWorksheet>& sheet) {
    // On FALSE the caller's pointer keeps its old value. The current sheet is not affected either
    // way.
    if (!m_book || n < 1 || n > m_book->GetSheetCount()) return FALSE;
    sheet = m_book->GetSheet(n);
    return TRUE;
}

void CExcelWrapper::AddSheet(LPCTSTR lpszName, int nAfter) {
    if (!m_book) return;
    // The new sheet needs an existing one before it, so 0 cannot be used to insert at the front.
    if (nAfter < 1 || nAfter > m_book->GetSheetCount())
        AfxThrowOleDispatchException(kWorkbookRefused, "There is no sheet to add the new sheet after.");
    auto sheet = Engine([&] { return m_book->AddSheet(nAfter); });
    // The new sheet follows sheet nAfter: added after 2, it is number 3. It becomes active and
    // current before it is named, so when the engine refuses the name, the exception leaves a
    // sheet that exists and is current under the name the engine gave it.
    m_book->SetActiveSheet(nAfter + 1);
    TakeSheet(sheet);
    Engine([&] { m_book->RenameSheet(nAfter + 1, lpszName); });
}

void CExcelWrapper::CopySheet(LPCTSTR lpszName, int nSource, int nAfter) {
    if (!m_book) return;
    if (nAfter < 1 || nAfter > m_book->GetSheetCount())
        AfxThrowOleDispatchException(kWorkbookRefused, "There is no sheet to copy the sheet after.");
    Engine([&] {
        // The copy lands at nAfter + 1 and is renamed there; the current sheet does not change.
        // nSource is not checked here but left to the engine.
        m_book->CopySheet(nSource, nAfter);
        m_book->RenameSheet(nAfter + 1, lpszName);
    });
}

BOOL CExcelWrapper::RenameSheet(LPCTSTR lpszName, int n) {
    if (!m_book) return FALSE;
    Engine([&] { m_book->RenameSheet(n, lpszName); });
    return TRUE;
}

void CExcelWrapper::DeleteSheet(int n) {
    if (!m_book) return;
    // Alerts are off just for the deletion. Both ways out, return and exception, turn them on,
    // whatever SetDisplayAlerts had chosen before.
    if (m_app) m_app->SetDisplayAlerts(false);
    try {
        Engine([&] { m_book->DeleteSheet(n); });
    } catch (...) {
        if (m_app) m_app->SetDisplayAlerts(true);
        throw;
    }
    if (m_app) m_app->SetDisplayAlerts(true);
}

CString CExcelWrapper::GetCellText(int nRow, int nCol) {
    // The empty string here looks the same as the text of an empty cell; a cell whose value cannot
    // be given as text raises an exception instead.
    if (nRow < 1 || nCol < 1 || !m_cells) return CString();
    return CellText(*m_cells, nRow, nCol);
}

CString CExcelWrapper::GetSheetCellText(int n, int nRow, int nCol) {
    // Reads sheet n without making it current, yet still needs a current sheet to be set.
    if (n < 1 || nRow < 1 || nCol < 1 || !m_book || !m_cells) return CString();
    if (m_book->GetSheetCount() < n) return CString();
    return CellText(*m_book->GetSheet(n), nRow, nCol);
}

BOOL CExcelWrapper::SetCellText(int nRow, int nCol, LPCTSTR lpszText) {
    if (nRow < 1 || nCol < 1 || !m_cells) return FALSE;
    // A null text is entered as an empty one.
    Engine([&] { m_cells->SetInput(nRow, nCol, lpszText ? lpszText : ""); });
    return TRUE;
}

BOOL CExcelWrapper::SetSheetCellText(int n, int nRow, int nCol, LPCTSTR lpszText) {
    if (n < 1 || nRow < 1 || nCol < 1 || !m_book || !m_cells) return FALSE;
    if (m_book->GetSheetCount() < n) return FALSE;
    Engine([&] { m_book->GetSheet(n)->SetInput(nRow, nCol, lpszText ? lpszText : ""); });
    return TRUE;
}

// ---- blocks of the current sheet ----------------------------------------------------------------

BOOL CExcelWrapper::CheckBlock(int r1, int c1, int r2, int c2) const {
    // Checks only the lower bounds and the presence of a sheet; rows and columns beyond the
    // sheet's limits are passed on to the engine. The corners need not be in order, as Block sorts
    // them.
    return m_sheet && r1 >= 1 && c1 >= 1 && r2 >= 1 && c2 >= 1;
}

CCellRect CExcelWrapper::Block(int r1, int c1, int r2, int c2) const {
    // Rows and columns are sorted separately, so any two opposite corners will do: (5, 4) and (2,
    // 7) give top 2, left 4, bottom 5, right 7.
    return {std::min(r1, r2), std::min(c1, c2), std::max(r1, r2), std::max(c1, c2)};
}

CWorkbookRange& CExcelWrapper::GetRange(CWorkbookRange& range, int r1, int c1, int r2, int c2) {
    // A missing second corner means one cell, and one missing half is enough: (3, 2, 0, 5) gives
    // row 3, column 2 alone. Unlike the other block methods this one also checks the upper limits
    // and raises an exception instead of returning FALSE. The range shares the current sheet,
    // which may be null.
    if (r2 <= 0 || c2 <= 0) r2 = r1, c2 = c1;
    if (r1 < 1 || c1 < 1 || std::max(r1, r2) > kMaxWorkbookRows || std::max(c1, c2) > kMaxWorkbookColumns)
        AfxThrowOleDispatchException(kWorkbookRefused, "The block lies outside the worksheet.");
    range.sheet = m_sheet;
    range.rect = Block(r1, c1, r2, c2);
    return range;
}

BOOL CExcelWrapper::SetInteriorColor(int r1, int c1, int r2, int c2, int nColorIndex) {
    if (!CheckBlock(r1, c1, r2, c2)) return FALSE;
    // The index is resolved before any cell is touched, so a refused colour leaves the block as it
    // was.
    WorkbookColor color = PaletteColorOrThrow(*m_sheet, nColorIndex);
    Engine([&] { m_sheet->ChangeStyle(Block(r1, c1, r2, c2), SolidFill(color)); });
    return TRUE;
}

BOOL CExcelWrapper::SetFontColor(int r1, int c1, int r2, int c2, int nColorIndex) {
    if (!CheckBlock(r1, c1, r2, c2)) return FALSE;
    WorkbookColor color = PaletteColorOrThrow(*m_sheet, nColorIndex);
    Engine([&] { m_sheet->ChangeStyle(Block(r1, c1, r2, c2), [&](CWorkbookStyle& s) { s.fontColor = color; }); });
    return TRUE;
}

BOOL CExcelWrapper::SetFontBold(int r1, int c1, int r2, int c2, int nValue) {
    if (!CheckBlock(r1, c1, r2, c2)) return FALSE;
    Engine([&] { m_sheet->ChangeStyle(Block(r1, c1, r2, c2), [&](CWorkbookStyle& s) { s.bold = nValue != 0; }); });
    return TRUE;
}

BOOL CExcelWrapper::SetMergeCells(int r1, int c1, int r2, int c2, int nValue) {
    if (!CheckBlock(r1, c1, r2, c2)) return FALSE;
    Engine([&] {
        if (nValue) m_sheet->Merge(Block(r1, c1, r2, c2));
        else m_sheet->Unmerge(Block(r1, c1, r2, c2));
    });
    return TRUE;
}

BOOL CExcelWrapper::SetBorder(int r1, int c1, int r2, int c2, int nEdge, int nStyle, int nWeight, int nColor) {
    if (!CheckBlock(r1, c1, r2, c2)) return FALSE;
    // The line kind is checked here, ahead of any change to the sheet; an unknown edge is found
    // only in the switch below.
    CWorkbookBorder border{BorderLineOf(nStyle, nWeight), kNoColor};
    // Any negative index leaves the border without a colour of its own and skips the palette.
    if (nColor >= 0) border.color = PaletteColorOrThrow(*m_sheet, nColor);
    if (border.line == EBorderLine::None) border.color = kNoColor;
    CCellRect b = Block(r1, c1, r2, c2);
    Engine([&] {
        // Writes the border to one edge, chosen by member pointer, of each cell in the rectangle.
        // The inside edges can yield an empty rectangle: a block one column wide has no inner
        // vertical line, its right bound falls below its left, and nothing is changed.
        auto set = [&](const CCellRect& cells, CWorkbookBorder CWorkbookStyle::*edge) {
            if (cells.top > cells.bottom || cells.left > cells.right) return;
            m_sheet->ChangeStyle(cells, [&](CWorkbookStyle& s) { s.*edge = border; });
        };
        switch (nEdge) {
            case xlEdgeLeft: set({b.top, b.left, b.bottom, b.left}, &CWorkbookStyle::left); break;
            case xlEdgeRight: set({b.top, b.right, b.bottom, b.right}, &CWorkbookStyle::right); break;
            case xlEdgeTop: set({b.top, b.left, b.top, b.right}, &CWorkbookStyle::top); break;
            case xlEdgeBottom: set({b.bottom, b.left, b.bottom, b.right}, &CWorkbookStyle::bottom); break;
            // For columns 2 to 4 the right edge is set on 2 and 3 and the left edge on 3 and 4,
            // which gives the lines between 2 and 3 and between 3 and 4 and leaves the outer edges
            // alone.
            case xlInsideVertical:
                // A line between two cells is kept on both, as each cell's own edge.
                set({b.top, b.left, b.bottom, b.right - 1}, &CWorkbookStyle::right);
                set({b.top, b.left + 1, b.bottom, b.right}, &CWorkbookStyle::left);
                break;
            case xlInsideHorizontal:
                set({b.top, b.left, b.bottom - 1, b.right}, &CWorkbookStyle::bottom);
                set({b.top + 1, b.left, b.bottom, b.right}, &CWorkbookStyle::top);
                break;
            case xlDiagonalDown:
            case xlDiagonalUp:
                m_sheet->ChangeStyle(b, [&](CWorkbookStyle& s) {
                    // Both diagonals share this one line, and the flags tell which of them a cell
                    // has; setting the second diagonal therefore restyles the first.
                    s.diagonal = border;
                    (nEdge == xlDiagonalUp ? s.diagonalUp : s.diagonalDown) = border.line != EBorderLine::None;
                });
                break;
            default: AfxThrowOleDispatchException(kWorkbookRefused, "The border edge is not valid.");
        }
    });
    return TRUE;
}

BOOL CExcelWrapper::AutoFitColumns(int c1, int c2) {
    // Only the columns matter; row 1 is passed to satisfy the check.
    if (!CheckBlock(1, c1, 1, c2)) return FALSE;
    Engine([&] { m_sheet->AutoFitColumns(std::min(c1, c2), std::max(c1, c2)); });
    return TRUE;
}

BOOL CExcelWrapper::SetNumberFormat(int nRow, int nCol, LPCTSTR lpszFormat) {
    if (!CheckBlock(nRow, nCol, nRow, nCol)) return FALSE;
    // A null or empty format puts the cell back to General.
    std::string format = lpszFormat && *lpszFormat ? lpszFormat : "General";
    Engine([&] { m_sheet->ChangeStyle({nRow, nCol, nRow, nCol}, [&](CWorkbookStyle& s) { s.numberFormat = format; }); });
    return TRUE;
}

BOOL CExcelWrapper::SetRowColor(int nRow, int nCol, int nColorIndex) {
    if (!CheckBlock(nRow, nCol, nRow, nCol)) return FALSE;
    WorkbookColor color = PaletteColorOrThrow(*m_sheet, nColorIndex);
    // Colours the whole row; nCol is checked but has no other effect. InsertRowAtCell treats its
    // column the same way, and InsertColumnAtCell its row.
    Engine([&] { m_sheet->ChangeRowStyle(nRow, nRow, SolidFill(color)); });
    return TRUE;
}

BOOL CExcelWrapper::InsertRowAtCell(int nRow, int nCol) {
    if (!CheckBlock(nRow, nCol, nRow, nCol)) return FALSE;
    Engine([&] { m_sheet->InsertRows(nRow, 1); });
    return TRUE;
}

BOOL CExcelWrapper::InsertColumnAtCell(int nRow, int nCol) {
    if (!CheckBlock(nRow, nCol, nRow, nCol)) return FALSE;
    Engine([&] { m_sheet->InsertColumns(nCol, 1); });
    return TRUE;
}

BOOL CExcelWrapper::InsertRow(int nRow) { return InsertRowAtCell(nRow, 1); }

BOOL CExcelWrapper::DeleteRows(int r1, int r2) {
    if (!CheckBlock(r1, 1, r2, 1)) return FALSE;
    Engine([&] { m_sheet->DeleteRows(std::min(r1, r2), std::max(r1, r2)); });
    return TRUE;
}

BOOL CExcelWrapper::CopyRows(int r1, int r2) {
    if (!CheckBlock(r1, 1, r2, 1)) return FALSE;
    // The rectangle names column 1 only, as the rows are what counts; the final true sets this
    // apart from CopyRange, which passes false.
    Engine([&] { CWorkbookClipboard::Copy(*m_sheet, Block(r1, 1, r2, 1), true); });
    return TRUE;
}

BOOL CExcelWrapper::CopyInsertRows(int r1, int r2, int nDest) {
    if (!CheckBlock(r1, 1, r2, 1) || nDest < 1) return FALSE;
    Engine([&] {
        // The rows must be on the clipboard before InsertRows, which takes no source of its own.
        CWorkbookClipboard::Copy(*m_sheet, Block(r1, 1, r2, 1), true);
        CWorkbookClipboard::InsertRows(*m_sheet, nDest);
    });
    return TRUE;
}

BOOL CExcelWrapper::CopyRange(int r1, int c1, int r2, int c2) {
    if (!CheckBlock(r1, c1, r2, c2)) return FALSE;
    Engine([&] { CWorkbookClipboard::Copy(*m_sheet, Block(r1, c1, r2, c2), false); });
    return TRUE;
}

BOOL CExcelWrapper::PasteAt(int nRow, int nCol) {
    if (!CheckBlock(nRow, nCol, nRow, nCol)) return FALSE;
    Engine([&] { CWorkbookClipboard::Paste(*m_sheet, nRow, nCol); });
    return TRUE;
}

BOOL CExcelWrapper::CopyRangeTo(int r1, int c1, int r2, int c2, int nRow, int nCol) {
    // A refused or invalid source skips the paste. The target is checked only after copying, so a
    // target below 1 returns FALSE with the block already on the clipboard.
    return CopyRange(r1, c1, r2, c2) ? PasteAt(nRow, nCol) : FALSE;
}

BOOL CExcelWrapper::AddComment(int nRow, int nCol, LPCTSTR lpszText) {
    if (!CheckBlock(nRow, nCol, nRow, nCol)) return FALSE;
    Engine([&] { m_sheet->AddComment(nRow, nCol, lpszText ? lpszText : "", ""); });
    return TRUE;
}

BOOL CExcelWrapper::AddHyperlink(int nRow, int nCol, LPCTSTR lpszSheet, LPCTSTR lpszText) {
    if (!CheckBlock(nRow, nCol, nRow, nCol)) return FALSE;
    CString target;
    // The link leads to the first cell of a sheet in the workbook: for a sheet named Data the
    // target is 'Data'!A1, used as both location and tooltip.
    target.Format("'%s'!%s", lpszSheet ? lpszSheet : "", "A1");
    Engine([&] {
        CWorkbookHyperlink link;
        link.ref = {nRow, nCol, nRow, nCol};
        link.location = target.str();
        link.tooltip = target.str();
        link.display = lpszText ? lpszText : "";
        m_sheet->AddHyperlink(link);
        // The link's text replaces what the cell held, so a null lpszText leaves it with an empty
        // text.
        m_sheet->SetText(nRow, nCol, link.display);
        // The link style: blue and underlined, at the size the cell had.
        m_sheet->ChangeStyle(link.ref, [](CWorkbookStyle& s) {
            s.underline = true;
            s.fontColor = kHyperlinkColor;
        });
    });
    return TRUE;
}

BOOL CExcelWrapper::DeleteAllShapes() {
    // Charts are what is deleted here. The result is TRUE even without a current sheet, when there
    // is nothing to delete.
    if (m_sheet) Engine([&] { m_sheet->DeleteCharts(); });
    return TRUE;
}

// ---- charts -------------------------------------------------------------------------------------

int CExcelWrapper::FindChart(LPCTSTR lpszName) {
    if (!m_sheet || !lpszName) return -1;
    return m_sheet->FindChart(lpszName);
}

BOOL CExcelWrapper::RenameChart(int n, LPCTSTR lpszName) {
    if (!m_sheet || n < 1 || n > m_sheet->GetChartCount() || !lpszName) return FALSE;
    Engine([&] { m_sheet->RenameChart(n, lpszName); });
    return TRUE;
}

BOOL CExcelWrapper::SetChartSourceData(int n, int r1, int c1, int r2, int c2) {
    if (!m_sheet || n < 1 || n > m_sheet->GetChartCount() || !CheckBlock(r1, c1, r2, c2)) return FALSE;
    // The data block is taken from the sheet that holds the chart; the sheet is passed twice, as
    // the chart's place and as the source.
    Engine([&] { m_sheet->SetChartSource(n, *m_sheet, Block(r1, c1, r2, c2)); });
    return TRUE;
}

BOOL CExcelWrapper::SetChartTitle(int n, LPCTSTR lpszTitle) {
    if (!m_sheet || n < 1 || n > m_sheet->GetChartCount()) return FALSE;
    Engine([&] { m_sheet->SetChartTitle(n, lpszTitle ? lpszTitle : ""); });
    return TRUE;
}

// ---- helpers ------------------------------------------------------------------------------------

BOOL CExcelWrapper::HoldsNul(const CWorkbookCell& cell) {
    // Only text and error cells are searched, since the values of the other kinds are not read
    // from the text member.
    return (cell.kind == ECellKind::Text || cell.kind == ECellKind::Error) && cell.text.find('\0') != std::string::npos;
}

CString CExcelWrapper::NulCellText(const CWorksheet& sheet, int nRow, int nCol) {
    constexpr UINT kIdsNulCell = 9742;
    const CWorkbook* pBook = sheet.GetWorkbook();
    // Names the workbook as GetFullName does, by path or else by name, but for the sheet's own
    // workbook, which need not be the current one.
    const CString strBook = !pBook ? CString() : pBook->GetPath().IsEmpty() ? pBook->GetName() : pBook->GetPath();
    CString s;
    s.Format(kIdsNulCell, CellAddress(nRow, nCol).GetString(), sheet.GetName().GetString(), strBook.GetString());
    return s;
}

CString CExcelWrapper::RefusalText(LPCTSTR lpszPath, const CException& e) {
    constexpr UINT kIdsWorkbookRefused = 9743;
    const CString strCause(e.ErrorText().c_str());
    const CString strPath(lpszPath ? lpszPath : "");
    // A cause that already names the file is returned alone, so that the path does not appear
    // twice in the message.
    if (!strPath.IsEmpty() && strCause.Find(strPath) >= 0) return strCause;
    CString s;
    s.Format(kIdsWorkbookRefused, strPath.GetString(), strCause.GetString());
    return s;
}

CString CExcelWrapper::CellAddress(int nRow, int nCol) {
    // Columns have no zero digit, hence the shift by one before dividing. Row 5, column 28 gives q
    // = 1 and the letter B, so AB5; column 26 gives q = 0 and Z, with no first letter.
    int q = (nCol - 1) / 26;
    char letter = static_cast<char>('A' + (nCol - 1) % 26);
    CString s;
    if (q == 0) s.Format("%c%d", letter, nRow);
    else s.Format("%c%c%d", static_cast<char>('A' + q - 1), letter, nRow);
    return s;
}

void CExcelWrapper::MakeSheetName(CString& strName) {
    std::string s;
    // strchr also finds the terminating zero of its list, so without the separate test a NUL would
    // be dropped like the forbidden characters; as written it stays in the name. A name made up
    // only of forbidden characters comes out empty.
    for (char c : strName.str())
        if (!std::strchr(":/\\?*[]", c) || c == '\0') s += c;
    // At most 31 characters, never cutting a character in two.
    std::size_t n = 0, i = 0;
    // Counts UTF-8 characters by their first bytes; continuation bytes (binary 10xxxxxx) pass
    // uncounted. The loop stops on the first byte of character 32, so i is the length in bytes of
    // the first 31: a name of 40 two-byte characters is cut to 62 bytes.
    for (; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && ++n > kMaxSheetNameLength) break;
    }
    s.resize(i);
    strName = s;
}
