// CDbgFile: the trace file of the updating tools and the automatic hybrid process. Its owner
// opens it (text mode, own path and flags); the static writers put one line into it, prefixed,
// by the writer chosen, with the process-wide sequence number ("%08x"), the milliseconds since
// the trace clock was reset ("%05d"), the system tick count ("%09x"), a caller's code ("%05d")
// and a caller's tag. A writer does nothing, and takes no sequence number, when the file is
// null or not open.
//
// The caller's format is expanded with its arguments first; tag and message then go into the
// line as text, so a '%' in either is written as it stands.
#pragma once

#include <atomic>
#include <cstdarg>

#include "platform/base/File.h"

// Sequence number of the next trace record, shared by every trace file. The automatic hybrid
// process sets it to 0 and numbers records of its own with it.
extern std::atomic<int> g_nTraceSeqNo;

class CDbgFile : public CStdioFile {
    DECLARE_DYNCREATE(CDbgFile)
public:
    CDbgFile();
    ~CDbgFile() override;

    BOOL IsOpen() const;
    // Closes the file when one is open; nothing otherwise. Never throws: a trace closes in
    // destructors and while a failure unwinds, so lines still buffered that cannot be written
    // are lost here; a writer that must know calls Flush first, which throws.
    void Close() override;

    static void Write(CDbgFile* pFile, LPCTSTR lpszFormat, ...) __attribute__((format(printf, 2, 3)));
    static void WriteLine(CDbgFile* pFile, LPCTSTR lpszFormat, ...) __attribute__((format(printf, 2, 3)));
    static void WriteCode(CDbgFile* pFile, int nCode, LPCTSTR lpszFormat, ...) __attribute__((format(printf, 3, 4)));
    static void WriteTagCode(CDbgFile* pFile, LPCTSTR lpszTag, int nCode, LPCTSTR lpszFormat, ...)
        __attribute__((format(printf, 4, 5)));
    static void WriteTick(CDbgFile* pFile, LPCTSTR lpszFormat, ...) __attribute__((format(printf, 2, 3)));
    static void WriteTickCode(CDbgFile* pFile, int nCode, LPCTSTR lpszFormat, ...)
        __attribute__((format(printf, 3, 4)));
    static void WriteTickTagCode(CDbgFile* pFile, LPCTSTR lpszTag, int nCode, LPCTSTR lpszFormat, ...)
        __attribute__((format(printf, 4, 5)));
    static void Trace(CDbgFile* pFile, LPCTSTR lpszFormat, ...) __attribute__((format(printf, 2, 3)));
    static void TraceCode(CDbgFile* pFile, int nCode, LPCTSTR lpszFormat, ...) __attribute__((format(printf, 3, 4)));
    static void TraceTagCode(CDbgFile* pFile, LPCTSTR lpszTag, int nCode, LPCTSTR lpszFormat, ...)
        __attribute__((format(printf, 4, 5)));
    static void TraceTime(CDbgFile* pFile, LPCTSTR lpszFormat, ...) __attribute__((format(printf, 2, 3)));
    static void TraceTimeCode(CDbgFile* pFile, int nCode, LPCTSTR lpszFormat, ...)
        __attribute__((format(printf, 3, 4)));
    static void TraceTimeTagCode(CDbgFile* pFile, LPCTSTR lpszTag, int nCode, LPCTSTR lpszFormat, ...)
        __attribute__((format(printf, 4, 5)));

    // Starts the trace clock at the current multimedia timer value.
    static void ResetTraceClock();
};
