// The "Command Log" pane of the output bar: one row per user action that changes or runs the
// project (command name, date and time, then the texts the caller passes), the temporary copy
// that every new row is appended to while a project is open, and the project's command log file
// ("<log folder>/<project>_cmd.log") that keeps the rows from one run to the next.
// AddCommandLog is the one way to record an action.
//
// Texts are written to the files with tab, line feed, carriage return and backslash escaped
// ("\t", "\n", "\r", "\\"), so a text holding a tab or a line break reads back whole.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "platform/base/String.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ListCtrl.h"

class CArchive;

// The window id of the pane and its delete command.
constexpr UINT kCommandLogWndId = 2663;
constexpr UINT kCmdDeleteCommandLogRows = 2131;
constexpr UINT kCmdCommandLogNothing = 2132;

class CCommandLogWnd : public CListCtrl {
public:
    enum { nCommandCount = 17, nColumnCount = 9 };

    CCommandLogWnd();
    ~CCommandLogWnd() override;

    // Makes the report list (id 2663) on pParent with its columns and images (a window of its own
    // without a parent).
    BOOL CreatePane(CWnd* pParent, UINT nID = kCommandLogWndId);

    // The name of command index 0 to 16 ("" for 16 and for indexes outside).
    static LPCTSTR GetCommandName(int nCommand);

    // The temporary copy of the rows of this session; empty until a project is open (then no
    // copy is written).
    const CString& GetTempLogPath() const { return m_strTempLogPath; }
    void SetTempLogPath(LPCTSTR lpszPath) { m_strTempLogPath = lpszPath ? lpszPath : ""; }
    // A new, empty temporary copy with a unique name in the temporal files folder (the
    // process's private temporary folder when none is set).
    void SetNewTempLogName();
    // Deletes the temporary copy (errors are ignored); no copy is kept afterwards.
    void DeleteTempLog();

    // Appends the rows of the project's command log file (lines with a command index outside 0
    // to 16, and lines without one, are skipped). FALSE when the file cannot be opened.
    BOOL LoadCommandLog();
    // Writes every row to the project's command log file, after copying the previous file to
    // "<name>_cmd.old". FALSE when the file cannot be written (the old copy then keeps the
    // previous content).
    BOOL SaveCommandLog();
    // Loading reads a count and that many strings and drops them; storing writes nothing.
    void Serialize(CArchive& ar);

    // A row at the end: the command's name and image, and the texts in columns 1, 2, ...
    void InsertRow(int nCommand, const std::vector<CString>& texts);
    int GetRowCount() const { return GetItemCount(); }
    CString GetRowText(int nRow, int nColumn) const { return GetItemText(nRow, nColumn); }
    // The command index of a row (its image).
    int GetRowCommand(int nRow) const;

    // The field escapes of the log files.
    static CString EscapeField(const CString& strText);
    static CString UnescapeField(const CString& strText);

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDeleteRows();
    afx_msg void OnNothing();

    CString m_strTempLogPath;
    CImageList m_imageList;

    DECLARE_MESSAGE_MAP()
};

// Records one action: a row of the window (command name, "%m/%d/%y (%H:%M:%S)", then the nCount
// texts) and, while a temporary copy is kept, the line "%d" + "\t%s" per row text in it. A copy
// that cannot be opened asks Retry or Cancel (message 8053); on Cancel only the row is added.
void AddCommandLog(CCommandLogWnd* pWnd, int nCommand, int nCount, ...);
void AddCommandLogV(CCommandLogWnd* pWnd, int nCommand, int nCount, va_list args);

// Opens a log file for appending (created when missing, content kept), asking Retry or Cancel
// with message 8053 while it cannot be opened. Null on Cancel.
std::FILE* OpenLogFileForAppend(const CString& strPath);
