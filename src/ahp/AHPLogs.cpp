/*
 * Builds time-stamped log paths, keeps the process-wide log files and writes timing records into
 * them. A path comes back empty without a log folder, and the open functions take that as a
 * failure. A timer scope takes a start time and sequence number when made and, when it ends, joins
 * them with the end values into one line for a named log or the update-results log. Named and
 * correction logs are handed out as shared handles, so closing one only drops the reference kept
 * here. The shared state sits in function-local statics with their own mutexes, no two of which
 * are held at once, so there is no lock order to keep.
 */
#include "ahp/AHPLogs.h"

#include "ahp/AHPProcessState.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "core/DbgFile.h"
#include "core/SystemContext.h"
#include "platform/base/Clock.h"
#include "platform/base/File.h"
#include "platform/base/Path.h"
#include "platform/base/Time.h"
#include "platform/ui/MessageQueue.h"

namespace {

// Without modeNoTruncate an existing file is emptied on opening: the update-results log starts
// afresh, while the named and correction logs add that flag and seek to the end to append.
constexpr UINT kAHPLogOpenFlags = CFile::modeCreate | CFile::modeWrite | CFile::shareDenyNone | CFile::typeText;
constexpr UINT kNamedLogOpenFlags = kAHPLogOpenFlags | CFile::modeNoTruncate;

// Each log is shared by the registry and every timer scope that writes into it: a log closed
// while a scope of a running step holds it stays open until that scope has written.
struct NamedLogRegistry {
    std::mutex lock;
    std::map<std::string, std::shared_ptr<CStdioFile>> logs;
};

// The records of timer scopes on any thread are written one at a time.
std::mutex& TimerRecordLock() {
    static std::mutex lock;
    return lock;
}

NamedLogRegistry& NamedLogs() {
    static NamedLogRegistry registry;
    return registry;
}

// The file object is reused from one opening to the next, so the open flag tells whether it may be
// written. Both are touched only under the lock.
struct UpdateResultsTimeLog {
    std::mutex lock;
    CStdioFile file;
    bool open = false;
};

UpdateResultsTimeLog& UpdateResultsLog() {
    static UpdateResultsTimeLog log;
    return log;
}

// The difference is taken unsigned, so it holds when the millisecond counter wraps: a start of
// 0xFFFFFFF0 and an end of 0x10 give 32, though that start prints as -16.
CString FormatTimerRecord(int nStartSeq, int nEndSeq, const CString& strText, DWORD nStart, DWORD nEnd) {
    CString s;
    s.Format("%08x\t%08x\t%s\t%d\t%d\t%d\n", static_cast<unsigned>(nStartSeq), static_cast<unsigned>(nEndSeq),
             strText.GetString(), static_cast<int>(nStart), static_cast<int>(nEnd), static_cast<int>(nEnd - nStart));
    return s;
}

int TakeTraceSequence() { return g_nTraceSeqNo.fetch_add(1); }

}  // namespace

// ---- folder and names ---------------------------------------------------------------------------

CString GetAHPLogFolder() {
    const CString strFolder = GetSystemContext().GetTempFilesFolder();
    return strFolder.IsEmpty() ? strFolder : PathWithoutTrailingSeparator(strFolder);
}

CString GetAHPLogPath(LPCTSTR lpszName, const CString& strTime) {
    const CString strFolder = GetAHPLogFolder();
    if (strFolder.IsEmpty()) return CString();
    CString strFile;
    strFile.Format("%s_%s.txt", lpszName ? lpszName : "", strTime.GetString());
    return PathJoin(strFolder, strFile);
}

CString FormatAHPLogTime() { return CTime::GetCurrentTime().Format("%m.%d.%y_%H.%M.%S"); }

CString FormatAHPStamp(long long tmStamp) { return CTime(tmStamp).Format("%m.%d.%y_%H.%M.%S"); }

// The lock is held over the folder scan too, so two callers cannot settle on the same second. With
// a last stamp of 1000, a call at 1000 begins at 1001; if a file carries the text of 1001, the
// result is 1002.
long long TakeAHPRunStamp(long long tmNow) {
    static std::mutex lock;
    static long long tmLast = 0;
    std::lock_guard<std::mutex> guard(lock);
    long long tmStamp = std::max(tmNow, tmLast + 1);
    // The stamps that name files of the log folder ("<name>_<stamp>.txt" and copies of the
    // project "<title>_<stamp>.<ext>").
    std::set<std::string> used;
    const CString strFolder = GetAHPLogFolder();
    std::error_code ec;
    // The error_code forms keep a missing or unreadable folder from throwing: the scan ends and
    // the names read so far count.
    if (!strFolder.IsEmpty())
        for (std::filesystem::directory_iterator it(strFolder.GetString(), ec), end; !ec && it != end; it.increment(ec)) {
            // stem() drops only the last extension, so the dots within the stamp stay and its 17
            // characters end the string. Shorter names, and those with nothing before the stamp,
            // are passed over.
            const std::string strName = it->path().stem().string();
            constexpr std::size_t kStampLength = 17;  // "%m.%d.%y_%H.%M.%S"
            if (strName.size() > kStampLength) used.insert(strName.substr(strName.size() - kStampLength));
        }
    while (used.count(FormatAHPStamp(tmStamp).str())) ++tmStamp;
    tmLast = tmStamp;
    return tmStamp;
}

CString GetNamedLogPath(LPCTSTR lpszName) { return GetAHPLogPath(lpszName, FormatAHPProcessTime()); }

// ---- named logs ---------------------------------------------------------------------------------

int OpenNamedLog(LPCTSTR lpszName) {
    if (!lpszName || !AfxIsUiThread()) return 0;
    NamedLogRegistry& r = NamedLogs();
    // Opening and closing happen on one thread only; the lock is there for FindNamedLog and
    // FlushAHPLogs on the others.
    std::lock_guard<std::mutex> guard(r.lock);
    if (r.logs.count(lpszName)) return 0;
    const CString strPath = GetNamedLogPath(lpszName);
    if (strPath.IsEmpty()) return 0;
    auto pFile = std::make_shared<CStdioFile>();
    // The name is registered only after the file has opened, so a failure leaves it free for
    // another try.
    if (!pFile->Open(strPath, kNamedLogOpenFlags)) return 0;
    pFile->SeekToEnd();
    r.logs.emplace(lpszName, std::move(pFile));
    return 1;
}

int CloseNamedLog(LPCTSTR lpszName) {
    if (!lpszName || !AfxIsUiThread()) return 0;
    NamedLogRegistry& r = NamedLogs();
    std::lock_guard<std::mutex> guard(r.lock);
    const auto it = r.logs.find(lpszName);
    if (it == r.logs.end()) return 0;
    // The last holder closes the file.
    r.logs.erase(it);
    return 1;
}

// The reference is copied under the lock, so a CloseNamedLog on the user-interface thread cannot
// close the file while the caller still uses it.
std::shared_ptr<CStdioFile> FindNamedLog(LPCTSTR lpszName) {
    if (!lpszName) return nullptr;
    NamedLogRegistry& r = NamedLogs();
    std::lock_guard<std::mutex> guard(r.lock);
    const auto it = r.logs.find(lpszName);
    return it == r.logs.end() ? nullptr : it->second;
}

void FlushAHPLogs() {
    std::vector<std::shared_ptr<CStdioFile>> logs;
    {
        // The handles are copied out so that the registry is not locked during disk writes. A log
        // closed meanwhile stays valid until the vector goes.
        NamedLogRegistry& r = NamedLogs();
        std::lock_guard<std::mutex> guard(r.lock);
        for (const auto& entry : r.logs) logs.push_back(entry.second);
    }
    {
        // Timer scopes write under this same lock, so a flush cannot fall in the middle of a
        // record.
        std::lock_guard<std::mutex> guard(TimerRecordLock());
        for (const auto& pLog : logs)
            if (pLog->m_pStream) pLog->Flush();
    }
    UpdateResultsTimeLog& log = UpdateResultsLog();
    std::lock_guard<std::mutex> guard(log.lock);
    if (log.open) log.file.Flush();
}

BOOL IsNamedLogOpen(LPCTSTR lpszName) {
    const std::shared_ptr<CStdioFile> pFile = FindNamedLog(lpszName);
    return pFile && pFile->m_pStream;
}

// ---- timer records ------------------------------------------------------------------------------

CTimeLogScope::CTimeLogScope(std::shared_ptr<CStdioFile> pLog, LPCTSTR lpszFormat, ...) : m_pLog(std::move(pLog)) {
    va_list ap;
    va_start(ap, lpszFormat);
    m_strText.FormatV(lpszFormat, ap);
    va_end(ap);
    // The clock is read after the text is formatted, which keeps that cost out of the measured
    // time. The start number is taken even with a null log.
    m_nStart = timeGetTime();
    m_nStartSeq = TakeTraceSequence();
}

CTimeLogScope::~CTimeLogScope() {
    if (!m_pLog) return;
    // The end values are taken before the lock, so waiting for other scopes' records does not
    // count as time of this step.
    const int nEndSeq = TakeTraceSequence();
    const DWORD nEnd = timeGetTime();
    std::lock_guard<std::mutex> guard(TimerRecordLock());
    if (!m_pLog->m_pStream) return;
    // An exception leaving a destructor would end the program.
    try {
        m_pLog->WriteString(FormatTimerRecord(m_nStartSeq, nEndSeq, m_strText, m_nStart, nEnd));
    } catch (...) {
        // A record that cannot be written is lost; the step goes on.
    }
}

// ---- the update-results time log ----------------------------------------------------------------

CString GetUpdateResultsTimeLogPath() { return GetAHPLogPath("update_results_TimeLog", FormatAHPProcessTime()); }

namespace {
// Closes the log; its last buffered lines are lost when they cannot be written (a full disk):
// the closes run in destructors and at the next run's start, where nothing may throw.
void CloseLogQuietly(CStdioFile& file) {
    try {
        file.Close();
    } catch (const CFileException&) {
        file.Abort();
    }
}
}  // namespace

int OpenUpdateResultsTimeLog() {
    UpdateResultsTimeLog& log = UpdateResultsLog();
    std::lock_guard<std::mutex> guard(log.lock);
    if (log.open) CloseLogQuietly(log.file);
    // Cleared before the path is made, so that each failure below leaves the log marked as closed.
    log.open = false;
    const CString strPath = GetUpdateResultsTimeLogPath();
    if (strPath.IsEmpty()) return 0;
    log.open = log.file.Open(strPath, kAHPLogOpenFlags) != FALSE;
    return log.open ? 1 : 0;
}

void CloseUpdateResultsTimeLog() {
    UpdateResultsTimeLog& log = UpdateResultsLog();
    std::lock_guard<std::mutex> guard(log.lock);
    if (log.open) CloseLogQuietly(log.file);
    log.open = false;
}

BOOL IsUpdateResultsTimeLogOpen() {
    UpdateResultsTimeLog& log = UpdateResultsLog();
    std::lock_guard<std::mutex> guard(log.lock);
    return log.open;
}

namespace {
// Gives 0 both for a closed log and for a failed write. The check and the write share one lock, so
// the file cannot be closed between them.
int WriteUpdateResultsText(const CString& strText) {
    UpdateResultsTimeLog& log = UpdateResultsLog();
    std::lock_guard<std::mutex> guard(log.lock);
    if (!log.open) return 0;
    try {
        log.file.WriteString(strText);
    } catch (...) {
        return 0;
    }
    return 1;
}
}  // namespace

int WriteUpdateResultsTimeLog(LPCTSTR lpszFormat, ...) {
    CString s;
    va_list ap;
    va_start(ap, lpszFormat);
    s.FormatV(lpszFormat, ap);
    va_end(ap);
    return WriteUpdateResultsText(s);
}

// Members are set in the order of their declaration, so the text is copied before the clock is
// read. The start is recorded even with no log open, as one may be opened before the scope ends.
CUpdateResultsTimeScope::CUpdateResultsTimeScope(LPCTSTR lpszText)
    : m_strText(lpszText ? lpszText : ""), m_nStart(timeGetTime()), m_nStartSeq(TakeTraceSequence()) {}

CUpdateResultsTimeScope::~CUpdateResultsTimeScope() {
    // Saves a sequence number when there is no log. The lock is free again after this check, so
    // WriteUpdateResultsText repeats it before writing.
    if (!IsUpdateResultsTimeLogOpen()) return;
    const int nEndSeq = TakeTraceSequence();
    const DWORD nEnd = timeGetTime();
    WriteUpdateResultsText(FormatTimerRecord(m_nStartSeq, nEndSeq, m_strText, m_nStart, nEnd));
}

// ---- the log of the listed CLF corrections ----------------------------------------------------

namespace {

struct CorrectClfsLogHolder {
    std::mutex lock;
    std::shared_ptr<CDbgFile> log;
};

CorrectClfsLogHolder& CorrectClfsLog() {
    static CorrectClfsLogHolder holder;
    return holder;
}

}  // namespace

std::shared_ptr<CDbgFile> OpenCorrectClfsLog(const CString& strStamp) {
    CorrectClfsLogHolder& h = CorrectClfsLog();
    std::lock_guard<std::mutex> guard(h.lock);
    // An open log is given whatever the stamp: a later caller's stamp counts only once the log has
    // been closed.
    if (h.log) return h.log;
    const CString strPath = GetAHPLogPath("CorrectClfs", strStamp);
    if (strPath.IsEmpty()) return nullptr;
    auto pLog = std::make_shared<CDbgFile>();
    if (!pLog->Open(strPath, kNamedLogOpenFlags)) return nullptr;
    pLog->SeekToEnd();
    h.log = std::move(pLog);
    return h.log;
}

std::shared_ptr<CDbgFile> FindCorrectClfsLog() {
    CorrectClfsLogHolder& h = CorrectClfsLog();
    std::lock_guard<std::mutex> guard(h.lock);
    return h.log;
}

// From here on FindCorrectClfsLog gives null and the next opening uses its own stamp, even while
// an earlier holder keeps the old file open.
void CloseCorrectClfsLog() {
    CorrectClfsLogHolder& h = CorrectClfsLog();
    std::lock_guard<std::mutex> guard(h.lock);
    // The last holder closes the file.
    h.log.reset();
}
