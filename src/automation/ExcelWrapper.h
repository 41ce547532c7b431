// The program's one way of reading and writing workbooks: an application, the current
// workbook, its current sheet and that sheet's cells, over the workbook engine of the platform.
//
// Each member first checks what it needs (the objects held, arguments of at least 1) and gives
// FALSE, -1 or an empty text when a check fails, without touching the workbook. What the engine
// refuses (a file that cannot be read or written, a sheet name it rejects, an error value read as
// text) reaches the caller as COleDispatchException or COleException, which the caller catches.
// Rows, columns and sheets are 1-based.
//
// Starting the application opens the engine in this process. A workbook is shown to the user by
// saving it and opening its file with the desktop's spreadsheet program; that program belongs to
// the user and is never closed or ended here. Only an application that this wrapper created is
// ever quit. Workbook macros cannot run: the macro members report that and give FALSE.
#pragma once

#include <memory>

#include "core/MessageChannel.h"
#include "platform/base/String.h"
#include "platform/ui/UiTypes.h"
#include "platform/workbook/Workbook.h"

class CWorkbookApplication;

class CExcelWrapper {
public:
    CExcelWrapper();
    // Quits the application when this wrapper created it, then releases everything.
    virtual ~CExcelWrapper();

    // ---- application, workbook and process
    // Starts the engine unless an application is held, then sets its visibility.
    BOOL CreateApplication(BOOL bVisible);
    // Attaches to the running application, taking its last workbook (when it has one) with that
    // workbook's active sheet. FALSE when none runs. An attached application is never quit here;
    // the reference is released either way, so bAutoRelease changes nothing.
    BOOL AttachRunningApplication(BOOL bAutoRelease);
    // Opens the workbook file (null: a new workbook of three sheets); it becomes current with its
    // active sheet. FALSE without an application.
    BOOL OpenWorkbook(LPCTSTR lpszPath);
    // The same, for a reader that tells its user why a file is refused: what the engine refuses
    // (a missing, damaged or foreign file) gives FALSE with the engine's reason, which names the
    // file and the cause, in strCause.
    BOOL OpenWorkbook(LPCTSTR lpszPath, CString& strCause);
    // Opens another workbook without making it current. FALSE without an application or when the
    // file cannot be opened.
    BOOL OpenOtherWorkbook(LPCTSTR lpszPath);
    // The workbook's full path (its name while it has no file); empty without a workbook.
    CString GetFullName();
    // Closes the workbook: with bSave it is saved first, under lpszFileName when one is given.
    // The objects stay held. FALSE without a workbook.
    BOOL CloseWorkbook(BOOL bSave, LPCTSTR lpszFileName);
    // Saves in place (null path) or as the path in the file format nFormat (43 is taken as 56).
    // Every format accepted (43, 51, 56, -4143) is written as an Office Open XML workbook; the
    // file is replaced in one step, so a failed save leaves the old file whole.
    BOOL SaveWorkbook(LPCTSTR lpszPath, int nFormat);
    BOOL SetSaved(BOOL bSaved);
    // Visible: each open workbook is shown to the user (a changed or new one as a private copy;
    // nothing is saved).
    BOOL SetVisible(BOOL bVisible);
    BOOL SetDisplayAlerts(BOOL bDisplay);
    BOOL SetScreenUpdating(BOOL bUpdate);
    // Workbook macros cannot run: with an application and a workbook these report so through
    // Messages() and give FALSE, as without them.
    BOOL RunMacro(LPCTSTR lpszMacro);
    BOOL RunBookMacro(LPCTSTR lpszBook, LPCTSTR lpszMacro);
    BOOL RunBookMacro(LPCTSTR lpszBook, LPCTSTR lpszMacro, long nArgument);
    // Quits an application that this wrapper created (an attached one is left running), then
    // releases everything. FALSE without an application.
    BOOL Quit();
    void ReleaseAll();
    // The engine has no window of its own: null (a new workbook is added when none is open).
    HWND GetMainWindow();
    // 0: the engine runs in this process and has no process of its own to end.
    DWORD GetProcessId();
    // As Quit: no process is ended, and the spreadsheet program the user sees is left open.
    BOOL QuitAndTerminate();

    // ---- worksheets and cells
    int GetSheetCount();
    // The position of the sheet with exactly this name (case-sensitive), or -1.
    int FindSheet(LPCTSTR lpszName);
    BOOL ActivateSheet(LPCTSTR lpszName);
    BOOL ActivateSheetByIndex(int n);
    // Makes sheet n current without activating it.
    BOOL SelectSheet(int n);
    BOOL GetSheet(int n, std::shared_ptr<CWorksheet>& sheet);
    // Adds a sheet after sheet nAfter, makes it current and active and names it.
    void AddSheet(LPCTSTR lpszName, int nAfter);
    // Copies sheet nSource to after sheet nAfter and names the copy; the current sheet stays.
    void CopySheet(LPCTSTR lpszName, int nSource, int nAfter);
    BOOL RenameSheet(LPCTSTR lpszName, int n);
    // Deletes sheet n; the alerts flag is TRUE afterwards.
    void DeleteSheet(int n);
    // The cell's value as text: empty for an empty cell, a number in the shortest form of 15
    // digits, a date as M/D/YYYY; an error value throws COleException, and a text holding a NUL
    // character (which would end it there) COleDispatchException with NulCellText.
    CString GetCellText(int nRow, int nCol);
    CString GetSheetCellText(int n, int nRow, int nCol);
    // Writes a value as typed: a text that is wholly a number becomes that number.
    BOOL SetCellText(int nRow, int nCol, LPCTSTR lpszText);
    BOOL SetSheetCellText(int n, int nRow, int nCol, LPCTSTR lpszText);

    // ---- blocks of the current sheet (FALSE without a sheet or for an argument below 1)
    // The block (r1, c1)-(r2, c2), or the one cell (r1, c1) when r2 or c2 is not positive.
    CWorkbookRange& GetRange(CWorkbookRange& range, int r1, int c1, int r2, int c2);
    // Colour indexes 1 to 56 of the palette; xlColorIndexNone removes the fill (or gives the
    // automatic font colour).
    BOOL SetInteriorColor(int r1, int c1, int r2, int c2, int nColorIndex);
    BOOL SetFontColor(int r1, int c1, int r2, int c2, int nColorIndex);
    BOOL SetFontBold(int r1, int c1, int r2, int c2, int nValue);
    BOOL SetMergeCells(int r1, int c1, int r2, int c2, int nValue);
    // nEdge, nStyle and nWeight are the xlEdge.., line style and weight codes; a colour index
    // is set when nColor is at least 0.
    BOOL SetBorder(int r1, int c1, int r2, int c2, int nEdge, int nStyle, int nWeight, int nColor);
    BOOL AutoFitColumns(int c1, int c2);
    BOOL SetNumberFormat(int nRow, int nCol, LPCTSTR lpszFormat);
    BOOL SetRowColor(int nRow, int nCol, int nColorIndex);
    BOOL InsertRowAtCell(int nRow, int nCol);
    BOOL InsertColumnAtCell(int nRow, int nCol);
    BOOL InsertRow(int nRow);
    BOOL DeleteRows(int r1, int r2);
    // Copies whole rows to the workbook clipboard.
    BOOL CopyRows(int r1, int r2);
    // Copies rows r1 to r2 and inserts the copies before row nDest.
    BOOL CopyInsertRows(int r1, int r2, int nDest);
    BOOL CopyRange(int r1, int c1, int r2, int c2);
    BOOL PasteAt(int nRow, int nCol);
    BOOL CopyRangeTo(int r1, int c1, int r2, int c2, int nRow, int nCol);
    // Fails with an exception when the cell has a comment already.
    BOOL AddComment(int nRow, int nCol, LPCTSTR lpszText);
    // A link to cell A1 of the named sheet, showing lpszText; the cell keeps its font size.
    BOOL AddHyperlink(int nRow, int nCol, LPCTSTR lpszSheet, LPCTSTR lpszText);
    // Deletes the charts of the current sheet (the drawn objects the engine keeps). TRUE.
    BOOL DeleteAllShapes();

    // ---- charts of the current sheet (positions 1-based; FALSE or -1 without a sheet, FALSE for
    // a position without a chart)
    // The position of the first chart with exactly this name (case-sensitive), or -1.
    int FindChart(LPCTSTR lpszName);
    BOOL RenameChart(int n, LPCTSTR lpszName);
    // Plots the block (r1, c1)-(r2, c2) of the current sheet by columns: the first column gives
    // the categories, each further column a series named by its header in row r1.
    BOOL SetChartSourceData(int n, int r1, int c1, int r2, int c2);
    BOOL SetChartTitle(int n, LPCTSTR lpszTitle);

    // ---- helpers
    // "A1" style: columns 1 to 702 (A to ZZ).
    static CString CellAddress(int nRow, int nCol);
    // Whether a text (or error) cell holds a NUL character, and the refusal of such a cell:
    // message 9742 naming the cell, its sheet and the workbook's file.
    static BOOL HoldsNul(const CWorkbookCell& cell);
    static CString NulCellText(const CWorksheet& sheet, int nRow, int nCol);
    // What a reader tells its user of a workbook the layer refused (the file, a cell, an error
    // value): the refusal's text when it names the file already, else message 9743 with the file
    // and the text.
    static CString RefusalText(LPCTSTR lpszPath, const CException& e);
    // Removes : / \ ? * [ ] and keeps at most the first 31 characters.
    static void MakeSheetName(CString& strName);
    // The channel of the layer's messages (macros that cannot run).
    static CMessageChannel& Messages();

private:
    BOOL CheckBlock(int r1, int c1, int r2, int c2) const;
    CCellRect Block(int r1, int c1, int r2, int c2) const;
    void TakeSheet(const std::shared_ptr<CWorksheet>& sheet);
    BOOL MacroUnavailable(LPCTSTR lpszBook, LPCTSTR lpszMacro);

    std::shared_ptr<CWorkbookApplication> m_app;
    std::shared_ptr<CWorkbook> m_book;
    std::shared_ptr<CWorksheet> m_sheet;
    std::shared_ptr<CWorksheet> m_cells;
    BOOL m_bOwnsApplication = FALSE;
};
