// CLogFile: a log of the project (update and error logs) or of a parameter calculation. Every
// line is appended to the file and, when an echo window is given, also shown at the end of
// that window.
#pragma once

#include "platform/base/File.h"

class CEditLogWnd;

class CLogFile : public CStdioFile {
public:
    // Opens the file for appending in text mode (created when missing, shared for reading and
    // writing); throws CFileException when it cannot be opened. The window is not owned and may
    // be null.
    CLogFile(LPCTSTR lpszPath, CEditLogWnd* pEchoWnd);
    ~CLogFile() override;

    // Echoes the text to the window with "\n" as "\r\n", then writes it to the file.
    void WriteString(LPCTSTR lpsz) override;

    CEditLogWnd* GetEchoWnd() const { return m_pEchoWnd; }

private:
    CEditLogWnd* m_pEchoWnd;
};
