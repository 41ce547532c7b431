// The top of the workbook engine: an application holds the open workbooks and the flags that
// callers set (visible, alerts, screen updating). It runs in the program's own process, so
// there is no outside program to start, attach to or end.
//
// Showing a workbook to the user means opening a file with the desktop's spreadsheet program
// through the spreadsheet launcher: the workbook's own file when it has one and no unsaved
// changes, otherwise a copy of its present content written into the process's private temporary
// folder. Showing never writes the workbook's own file. The application never closes or ends a
// program it launched: the user owns it.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/base/String.h"
#include "platform/workbook/Workbook.h"

// Opens a workbook file for the user. True when the program was started.
using SpreadsheetLauncher = bool (*)(const char* pszPath);
// Replaces the launcher (tests install one that records the path) and gives the previous one;
// null restores the default, which runs "xdg-open <path>" without a shell and does not wait.
SpreadsheetLauncher SetSpreadsheetLauncher(SpreadsheetLauncher pLauncher);
// Opens the file with the current launcher.
bool LaunchSpreadsheetProgram(const char* pszPath);

class CWorkbookApplication {
public:
    CWorkbookApplication();
    ~CWorkbookApplication();
    CWorkbookApplication(const CWorkbookApplication&) = delete;
    CWorkbookApplication& operator=(const CWorkbookApplication&) = delete;

    // A new application, which becomes the running one that GetRunning finds.
    static std::shared_ptr<CWorkbookApplication> Create();
    // The most recently created application that is still alive and has not quit, or null.
    static std::shared_ptr<CWorkbookApplication> GetRunning();

    // The version of the engine's object model ("16.0": it writes the format of that family).
    static CString GetVersion() { return "16.0"; }

    // ---- workbooks
    int GetWorkbookCount() const { return static_cast<int>(m_books.size()); }
    // Workbook n (1-based), or null.
    std::shared_ptr<CWorkbook> GetWorkbook(int n) const;
    // Opens the file, or gives the open workbook of that path. Throws CWorkbookException.
    // While visible, the opened workbook is shown.
    std::shared_ptr<CWorkbook> Open(const char* pszPath);
    // A new workbook of three sheets, named "Book<n>".
    std::shared_ptr<CWorkbook> Add();
    // Closes the workbook: with bSave, saves it first (under pszPath when given); without,
    // its changes are dropped.
    void Close(const std::shared_ptr<CWorkbook>& book, bool bSave, const char* pszPath);
    // Saves the workbook (under pszPath when given); while visible, the saved file is shown.
    void Save(const std::shared_ptr<CWorkbook>& book, const char* pszPath);
    // Closes every workbook without saving and leaves the application, which is then no
    // longer the running one.
    void Quit();
    bool HasQuit() const { return m_bQuit; }

    // ---- flags
    bool IsVisible() const { return m_bVisible; }
    // Making the application visible shows each open workbook with the spreadsheet program: a
    // saved one from its file, a changed or new one as a private copy (nothing is saved).
    void SetVisible(bool bVisible);
    bool GetDisplayAlerts() const { return m_bDisplayAlerts; }
    void SetDisplayAlerts(bool b) { m_bDisplayAlerts = b; }
    bool GetScreenUpdating() const { return m_bScreenUpdating; }
    void SetScreenUpdating(bool b) { m_bScreenUpdating = b; }
    const CString& GetCaption() const { return m_strCaption; }
    void SetCaption(const CString& s) { m_strCaption = s; }

private:
    void Show(const std::shared_ptr<CWorkbook>& book);

    std::vector<std::shared_ptr<CWorkbook>> m_books;
    std::set<std::string> m_shown;  // files shown to the user already
    std::vector<std::weak_ptr<CWorkbook>> m_shownCopies;  // workbooks shown as copies
    int m_nCopies = 0;
    int m_nUntitled = 0;
    bool m_bVisible = false;
    bool m_bDisplayAlerts = true;
    bool m_bScreenUpdating = true;
    bool m_bQuit = false;
    CString m_strCaption;
};

// The cells copied by a range's Copy, for PasteSpecial and for inserting copied rows. One per
// process, like the system's clipboard; it holds values and formats, not references, and the
// charts whose frames start in the block (with their series as they were).
class CWorkbookClipboard {
public:
    // Copies the block (whole rows with bRows: cells, row heights and row formats).
    static void Copy(const CWorksheet& sheet, const CCellRect& rect, bool bRows);
    static bool IsEmpty();
    static bool HoldsRows();
    static void Clear();
    // Pastes values, formats, merges and charts with the top left corner at (nRow, nCol); whole rows
    // are pasted at nRow. Throws when nothing was copied or the block does not fit.
    static void Paste(CWorksheet& sheet, int nRow, int nCol);
    // Inserts the copied rows before nRow, moving what lies there down.
    static void InsertRows(CWorksheet& sheet, int nRow);
};
