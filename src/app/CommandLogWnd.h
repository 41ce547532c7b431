// The Command Log pane: one row per user action that changes or runs the project, and the
// temporary copy of those rows on disk. AddCommandLog is the one way to record an action.
#pragma once

#include <cstdarg>
#include <vector>

#include "platform/base/String.h"

class CCommandLogWnd {
public:
    enum { nCommandCount = 17 };
    struct Row {
        int nImage = 0;                // the command index
        std::vector<CString> texts;    // columns 1.. : date-time text, then the caller's texts
    };

    CCommandLogWnd() = default;
    virtual ~CCommandLogWnd() = default;

    static LPCTSTR GetCommandName(int nCommand);

    // The temporary copy that every new row is appended to; empty: none.
    const CString& GetTempLogPath() const { return m_strTempLogPath; }
    void SetTempLogPath(LPCTSTR lpszPath) { m_strTempLogPath = lpszPath; }

    void InsertRow(int nCommand, const std::vector<CString>& texts);
    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    const Row& GetRow(int nIndex) const { return m_rows[static_cast<std::size_t>(nIndex)]; }
    // Column 0 of a row: the command's name.
    CString GetRowText(int nRow, int nColumn) const;

private:
    CString m_strTempLogPath;
    std::vector<Row> m_rows;
};

// Records one action: a row of the window (command name, "%m/%d/%y (%H:%M:%S)", then the nCount
// texts) and the line "%d" + "\t%s" per row text in the temporary log file.
void AddCommandLog(CCommandLogWnd* pWnd, int nCommand, int nCount, ...);
void AddCommandLogV(CCommandLogWnd* pWnd, int nCommand, int nCount, va_list args);
