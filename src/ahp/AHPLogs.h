// The log folder, the named logs and the timer records of the automatic hybrid process.
//
// Every log of the process goes to the log folder (the temporary-files folder of the system
// context) as "<name>_<time>.txt", <time> in the form "%m.%d.%y_%H.%M.%S". Named logs are
// text files registered by name for the whole process: the user-interface thread opens and
// closes them (a call from any other thread is refused), any thread finds one and writes timer
// records into it. A timer scope writes one record when it ends:
//     "%08x\t%08x\t%s\t%d\t%d\t%d\n"  start and end sequence numbers, text, start and end
//                                      milliseconds and their difference.
// The sequence numbers are those of the trace lines (g_nTraceSeqNo), so records and trace lines
// of one run are ordered together. The update-results time log is one more process-wide file
// with records of the same form. Nothing here shows a message: a log that cannot be opened is
// reported by the result only, and its records go nowhere.
#pragma once

#include <cstdarg>
#include <memory>

#include "platform/base/String.h"

class CStdioFile;

// The log folder without trailing separators; empty when the context has none.
CString GetAHPLogFolder();
// "<log folder>/<name>_<time>.txt"; empty without a log folder.
CString GetAHPLogPath(LPCTSTR lpszName, const CString& strTime);
// The current local time in the form of log names.
CString FormatAHPLogTime();

// The stamp of a new run (seconds since 1970): the time given, moved on by whole seconds past
// the last stamp this process took and past every second whose form names a file in the log
// folder already, so that no run writes into the logs of an earlier one.
long long TakeAHPRunStamp(long long tmNow);
// The stamp in the form of log names.
CString FormatAHPStamp(long long tmStamp);

// "<log folder>/<name>_<process time stamp>.txt".
CString GetNamedLogPath(LPCTSTR lpszName);
// 1 when a file was opened (created when missing, else appended to, text mode) and registered under the name; 0 when the
// name is registered already, the file cannot be opened or the caller is not the
// user-interface thread.
int OpenNamedLog(LPCTSTR lpszName);
// 1 when the log was registered: it is forgotten, and closed once no timer scope holds it; 0 when it was not, or the caller
// is not the user-interface thread.
int CloseNamedLog(LPCTSTR lpszName);
// The registered log, shared with the caller, or null.
std::shared_ptr<CStdioFile> FindNamedLog(LPCTSTR lpszName);
BOOL IsNamedLogOpen(LPCTSTR lpszName);
// Writes out what the named logs and the update-results time log hold (any thread); throws
// CFileException when one cannot be written (a full disk).
void FlushAHPLogs();

// A timer record for the lifetime of the scope. With a null log it writes nothing and takes
// no sequence number at its end.
class CTimeLogScope {
public:
    CTimeLogScope(std::shared_ptr<CStdioFile> pLog, LPCTSTR lpszFormat, ...) __attribute__((format(printf, 3, 4)));
    ~CTimeLogScope();
    CTimeLogScope(const CTimeLogScope&) = delete;
    CTimeLogScope& operator=(const CTimeLogScope&) = delete;

private:
    std::shared_ptr<CStdioFile> m_pLog;
    CString m_strText;
    DWORD m_nStart;
    int m_nStartSeq;
};

// "<log folder>/update_results_TimeLog_<process time stamp>.txt".
CString GetUpdateResultsTimeLogPath();
// Closes the update-results time log when it is open, then opens it anew; 1 when it opened.
int OpenUpdateResultsTimeLog();
void CloseUpdateResultsTimeLog();
BOOL IsUpdateResultsTimeLogOpen();
// Writes the text as it is (no line end added); 0 when the log is not open.
int WriteUpdateResultsTimeLog(LPCTSTR lpszFormat, ...) __attribute__((format(printf, 1, 2)));

// A timer record into the update-results time log, written at the end when the log is open.
class CUpdateResultsTimeScope {
public:
    explicit CUpdateResultsTimeScope(LPCTSTR lpszText);
    ~CUpdateResultsTimeScope();
    CUpdateResultsTimeScope(const CUpdateResultsTimeScope&) = delete;
    CUpdateResultsTimeScope& operator=(const CUpdateResultsTimeScope&) = delete;

private:
    CString m_strText;
    DWORD m_nStart;
    int m_nStartSeq;
};

// ---- the log of the listed CLF corrections ----------------------------------------------------
class CDbgFile;
// "<log folder>/CorrectClfs_<stamp>.txt", one file for the whole process: the first caller of a
// correction opens it (created when missing, else appended to) and closes it at the end; each
// holder of the handle keeps the file open until it lets go. Open gives the open log, opened
// with the stamp when none is open; null when it cannot be opened.
std::shared_ptr<CDbgFile> OpenCorrectClfsLog(const CString& strStamp);
// The open log, or null.
std::shared_ptr<CDbgFile> FindCorrectClfsLog();
void CloseCorrectClfsLog();
