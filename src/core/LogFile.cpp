/*
 * Shows each log text in the echo window first and then writes it to the file, ignores a null
 * text, and closes an open stream on destruction without letting an exception out.
 */
#include "core/LogFile.h"
#include "core/SystemContext.h"


CLogFile::CLogFile(LPCTSTR lpszPath, CEditLogWnd* pEchoWnd)
    : CStdioFile(lpszPath, CFile::modeWrite | CFile::modeCreate | CFile::modeNoTruncate | CFile::shareDenyNone |
                               CFile::typeText),
      m_pEchoWnd(pEchoWnd) {}

CLogFile::~CLogFile() {
    try {
        if (m_pStream)
            Close();
    } catch (...) {
    }
}

void CLogFile::WriteString(LPCTSTR lpsz) {
    if (!lpsz)
        return;
    if (m_pEchoWnd) {
        CString strEcho = lpsz;
        strEcho.Replace("\n", "\r\n");
        GetSystemContext().EchoToWindow(m_pEchoWnd, strEcho);
    }
    CStdioFile::WriteString(lpsz);
}
