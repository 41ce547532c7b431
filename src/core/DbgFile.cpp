/*
 * Writes printf-style records into a trace file. Every static writer goes through KV_DBG_WRITE,
 * which returns early for an unusable file, expands the caller's message into msg, and only then
 * evaluates the expression that builds the line. The Trace writers draw on one process-wide
 * counter, and those with a time column also share one clock start, so records in different trace
 * files can be put in order. ResetTraceClock has to run before the first timed record if its time
 * is to count from a chosen moment.
 */
#include "core/DbgFile.h"

#include <string>

#include "platform/base/Clock.h"
#include "platform/base/CrtFormat.h"

std::atomic<int> g_nTraceSeqNo{0};

namespace {

// While this is 0, before any reset, the time column shows the raw multimedia timer value.
std::atomic<DWORD> g_dwTraceClockStart{0};

bool IsOpenFile(const CDbgFile* pFile) { return pFile && pFile->IsOpen(); }

// fetch_add returns the value before the increment, so the first record gets 0 and two threads
// never draw the same number.
int TakeSequence() { return g_nTraceSeqNo.fetch_add(1); }

// The subtraction is unsigned, so it survives the timer's wrap to 0: a start of 0xFFFFFFF0 and a
// reading of 0x10 give 32 ms.
int TraceMilliseconds() { return static_cast<int>(timeGetTime() - g_dwTraceClockStart.load()); }

std::string Message(LPCTSTR lpszFormat, va_list args) { return CrtFormatV(lpszFormat ? lpszFormat : "", args); }

}  // namespace

// Expands the caller's message, then writes the line built from it by the given expression.
#define KV_DBG_WRITE(pFile, lastNamed, ...)                                                                 \
    do {                                                                                                    \
        if (!IsOpenFile(pFile))                                                                             \
            return;                                                                                         \
        va_list args;                                                                                       \
        va_start(args, lastNamed);                                                                          \
        const std::string msg = Message(lastNamed, args);                                                   \
        va_end(args);                                                                                       \
        pFile->WriteString(__VA_ARGS__);                                                                    \
    } while (0)

IMPLEMENT_DYNCREATE(CDbgFile, CStdioFile)

CDbgFile::CDbgFile() = default;

CDbgFile::~CDbgFile() { Close(); }

BOOL CDbgFile::IsOpen() const { return m_pStream != nullptr || m_hFile != hFileNull; }

// Does nothing on a second call, so an owner may close the file explicitly and still let the
// destructor run.
void CDbgFile::Close() {
    if (!IsOpen()) return;
    try {
        CStdioFile::Close();
    } catch (const CFileException&) {
        // The stream is closed whatever the last flush gave.
    }
}

// The message is passed on as finished text and is not expanded a second time.
void CDbgFile::Write(CDbgFile* pFile, LPCTSTR lpszFormat, ...) { KV_DBG_WRITE(pFile, lpszFormat, msg.c_str()); }

void CDbgFile::WriteLine(CDbgFile* pFile, LPCTSTR lpszFormat, ...) {
    // The joined string is a temporary that lives until WriteString returns, which is long enough
    // for its c_str().
    KV_DBG_WRITE(pFile, lpszFormat, (msg + "\n").c_str());
}

void CDbgFile::WriteCode(CDbgFile* pFile, int nCode, LPCTSTR lpszFormat, ...) {
    // A code of 42 is written as 00042 and -42 as -0042, since the sign counts towards the width
    // of five.
    KV_DBG_WRITE(pFile, lpszFormat, CrtFormat("%05d\t%s\n", nCode, msg.c_str()).c_str());
}

void CDbgFile::WriteTagCode(CDbgFile* pFile, LPCTSTR lpszTag, int nCode, LPCTSTR lpszFormat, ...) {
    KV_DBG_WRITE(pFile, lpszFormat, CrtFormat("%s\t%05d\t%s\n", lpszTag ? lpszTag : "", nCode, msg.c_str()).c_str());
}

void CDbgFile::WriteTick(CDbgFile* pFile, LPCTSTR lpszFormat, ...) {
    KV_DBG_WRITE(pFile, lpszFormat, CrtFormat("%09x\t%s\n", GetTickCount(), msg.c_str()).c_str());
}

void CDbgFile::WriteTickCode(CDbgFile* pFile, int nCode, LPCTSTR lpszFormat, ...) {
    KV_DBG_WRITE(pFile, lpszFormat, CrtFormat("%09x\t%05d\t%s\n", GetTickCount(), nCode, msg.c_str()).c_str());
}

void CDbgFile::WriteTickTagCode(CDbgFile* pFile, LPCTSTR lpszTag, int nCode, LPCTSTR lpszFormat, ...) {
    KV_DBG_WRITE(pFile, lpszFormat,
                 CrtFormat("%09x\t%s\t%05d\t%s\n", GetTickCount(), lpszTag ? lpszTag : "", nCode, msg.c_str()).c_str());
}

void CDbgFile::Trace(CDbgFile* pFile, LPCTSTR lpszFormat, ...) {
    // TakeSequence stands inside the macro argument, so it runs after the open check. Passing the
    // finished line to an ordinary function would use up a number even for a closed file.
    KV_DBG_WRITE(pFile, lpszFormat, CrtFormat("%08x\t%s\n", TakeSequence(), msg.c_str()).c_str());
}

void CDbgFile::TraceCode(CDbgFile* pFile, int nCode, LPCTSTR lpszFormat, ...) {
    KV_DBG_WRITE(pFile, lpszFormat, CrtFormat("%08x\t%05d\t%s\n", TakeSequence(), nCode, msg.c_str()).c_str());
}

void CDbgFile::TraceTagCode(CDbgFile* pFile, LPCTSTR lpszTag, int nCode, LPCTSTR lpszFormat, ...) {
    KV_DBG_WRITE(pFile, lpszFormat,
                 CrtFormat("%08x\t%s\t%05d\t%s\n", TakeSequence(), lpszTag ? lpszTag : "", nCode, msg.c_str()).c_str());
}

void CDbgFile::TraceTime(CDbgFile* pFile, LPCTSTR lpszFormat, ...) {
    KV_DBG_WRITE(pFile, lpszFormat,
                 CrtFormat("%08x\t%05d\t%s\n", TakeSequence(), TraceMilliseconds(), msg.c_str()).c_str());
}

void CDbgFile::TraceTimeCode(CDbgFile* pFile, int nCode, LPCTSTR lpszFormat, ...) {
    KV_DBG_WRITE(pFile, lpszFormat,
                 CrtFormat("%08x\t%05d\t%05d\t%s\n", TakeSequence(), TraceMilliseconds(), nCode, msg.c_str()).c_str());
}

void CDbgFile::TraceTimeTagCode(CDbgFile* pFile, LPCTSTR lpszTag, int nCode, LPCTSTR lpszFormat, ...) {
    KV_DBG_WRITE(pFile, lpszFormat,
                 CrtFormat("%08x\t%05d\t%s\t%05d\t%s\n", TakeSequence(), TraceMilliseconds(), lpszTag ? lpszTag : "",
                           nCode, msg.c_str())
                     .c_str());
}

void CDbgFile::ResetTraceClock() { g_dwTraceClockStart = timeGetTime(); }
