/*
 * Turns the virtual ErrorText into a bounded copy for a caller's buffer or a C string for
 * std::exception handlers, and throws the common exceptions by value.
 */
#include "platform/base/Exception.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)
IMPLEMENT_DYNAMIC(CUserException, CException)
IMPLEMENT_DYNAMIC(CInvalidArgException, CException)

BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
    if (pnHelpContext) *pnHelpContext = 0;
    if (!lpszError || nMaxError == 0) return FALSE;
    std::string text = ErrorText();
    // One byte is kept for the terminator: nMaxError 5 cuts "Unknown error" to "Unkn".
    std::size_t n = std::min<std::size_t>(text.size(), nMaxError - 1);
    std::memcpy(lpszError, text.data(), n);
    lpszError[n] = '\0';
    return TRUE;
}

const char* CException::what() const noexcept {
    try {
        // The returned pointer needs storage that outlives the call; the next what() overwrites
        // it.
        m_what = ErrorText();
    } catch (...) {
        return "exception";
    }
    return m_what.c_str();
}

void AfxThrowMemoryException() { throw CMemoryException(); }
void AfxThrowInvalidArgException() { throw CInvalidArgException(); }
void AfxThrowNotSupportedException() { throw CNotSupportedException(); }
void AfxThrowUserException() { throw CUserException(); }
