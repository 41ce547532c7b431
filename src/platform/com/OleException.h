// Exceptions of the automation layer: COleException carries an HRESULT; COleDispatchException
// is what an automation member raises to report an error to its client (a code, a text, a
// help context, and optionally a help file and source).
#pragma once

#include "platform/base/Exception.h"
#include "platform/base/String.h"
#include "platform/com/HResult.h"

class COleException : public CException {
    DECLARE_DYNAMIC(COleException)
public:
    explicit COleException(SCODE sc = E_UNEXPECTED) : m_sc(sc) {}
    std::string ErrorText() const override;

    // The status code that stands for any exception: its own for a COleException,
    // E_OUTOFMEMORY for a memory exception, E_NOTIMPL for "not supported", DISP_E_EXCEPTION
    // for a dispatch exception, E_UNEXPECTED otherwise.
    static SCODE Process(const CException* pAnyException);

    SCODE m_sc;
};

class COleDispatchException : public CException {
    DECLARE_DYNAMIC(COleDispatchException)
public:
    COleDispatchException(LPCTSTR lpszDescription, UINT nHelpID, WORD wCode);
    std::string ErrorText() const override { return m_strDescription.str(); }

    WORD m_wCode;
    SCODE m_scError = 0;       // used instead of m_wCode when that is 0
    DWORD m_dwHelpContext;
    CString m_strHelpFile;
    CString m_strDescription;
    CString m_strSource;
};

// A text for a status code ("Type mismatch.", or "Automation error 0x80004005.").
CString AfxGetScodeText(SCODE sc);

// The program's dispatch error code of an argument whose value cannot be used.
inline constexpr WORD kAfxDispErrBadArgument = 2;

[[noreturn]] void AfxThrowOleException(SCODE sc);
[[noreturn]] void AfxThrowOleDispatchException(WORD wCode, LPCTSTR lpszDescription, UINT nHelpID = 0);
// The description is string resource nDescriptionID (empty when there is none).
[[noreturn]] void AfxThrowOleDispatchException(WORD wCode, UINT nDescriptionID, UINT nHelpID = static_cast<UINT>(-1));
