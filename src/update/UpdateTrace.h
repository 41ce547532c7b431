// The debug trace of the updating tools: a text file opened on the first write (created anew,
// shared), written printf-style; nothing is written while it is not open or has no path, so a
// trace that cannot be made never stops a tool. Its blocks start with the same six lines.
#pragma once

#include "platform/base/File.h"

class CSEAModelData;
class CUpdateLog;

class CUpdateTraceFile : public CStdioFile {
public:
    void SetFilePath(LPCTSTR lpszPath) { m_strPath = lpszPath ? lpszPath : ""; }
    const CString& GetFilePathName() const { return m_strPath; }
    BOOL IsOpen() const { return m_pStream != nullptr; }
    // 1 when open (already or now); 0 without a path or when it cannot be created.
    BOOL Open();
    using CStdioFile::Open;
    void Write(const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));

    // Opens the file and starts a block: "########## <title> ##########", the time (format
    // resource 8144), the project file, the model's name, the program's version and the time
    // of its file, then an empty line. Nothing when the file cannot be opened.
    void WriteBlockHeader(const char* pszTitle, CSEAModelData* pModel);
    // The records of a log: a column line, then per record its index, names, band centre (from
    // the model's bands), "DCLF" or "GCLF", old and new value.
    void WriteUpdateRecords(const CUpdateLog* pLog, CSEAModelData* pModel);

private:
    CString m_strPath;
};
