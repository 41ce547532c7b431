#include "platform/com/OleException.h"

#include "platform/com/HResult.h"

IMPLEMENT_DYNAMIC(COleException, CException)
IMPLEMENT_DYNAMIC(COleDispatchException, CException)

CString AfxGetScodeText(SCODE sc) {
    struct Entry {
        SCODE sc;
        const char* text;
    };
    static const Entry table[] = {
        {S_OK, "The operation completed successfully."},
        {E_NOTIMPL, "Not implemented."},
        {E_NOINTERFACE, "No such interface supported."},
        {E_POINTER, "Invalid pointer."},
        {E_ABORT, "Operation aborted."},
        {E_FAIL, "Unspecified error."},
        {E_UNEXPECTED, "Catastrophic failure."},
        {E_ACCESSDENIED, "Access is denied."},
        {E_OUTOFMEMORY, "Not enough memory resources are available to complete this operation."},
        {E_INVALIDARG, "The parameter is incorrect."},
        {DISP_E_UNKNOWNINTERFACE, "Unknown interface."},
        {DISP_E_MEMBERNOTFOUND, "Member not found."},
        {DISP_E_PARAMNOTFOUND, "Parameter not found."},
        {DISP_E_TYPEMISMATCH, "Type mismatch."},
        {DISP_E_UNKNOWNNAME, "Unknown name."},
        {DISP_E_NONAMEDARGS, "No named arguments."},
        {DISP_E_BADVARTYPE, "Bad variable type."},
        {DISP_E_EXCEPTION, "Exception occurred."},
        {DISP_E_OVERFLOW, "Out of present range."},
        {DISP_E_BADINDEX, "Invalid index."},
        {DISP_E_ARRAYISLOCKED, "Memory is locked."},
        {DISP_E_BADPARAMCOUNT, "Invalid number of parameters."},
        {DISP_E_PARAMNOTOPTIONAL, "Parameter not optional."},
        {DISP_E_DIVBYZERO, "Division by zero."},
        {CLASS_E_NOAGGREGATION, "Class does not support aggregation."},
        {CLASS_E_CLASSNOTAVAILABLE, "Class not available."},
        {REGDB_E_CLASSNOTREG, "Class not registered."},
        {MK_E_UNAVAILABLE, "Operation unavailable."},
        {CO_E_CLASSSTRING, "Invalid class string."},
    };
    for (const Entry& e : table)
        if (e.sc == sc) return e.text;
    CString s;
    s.Format("Automation error 0x%08X.", static_cast<unsigned>(sc));
    return s;
}

std::string COleException::ErrorText() const { return AfxGetScodeText(m_sc).str(); }

SCODE COleException::Process(const CException* pAnyException) {
    if (!pAnyException) return E_UNEXPECTED;
    if (auto* p = dynamic_cast<const COleException*>(pAnyException)) return p->m_sc;
    if (dynamic_cast<const COleDispatchException*>(pAnyException)) return DISP_E_EXCEPTION;
    if (dynamic_cast<const CMemoryException*>(pAnyException)) return E_OUTOFMEMORY;
    if (dynamic_cast<const CNotSupportedException*>(pAnyException)) return E_NOTIMPL;
    return E_UNEXPECTED;
}

COleDispatchException::COleDispatchException(LPCTSTR lpszDescription, UINT nHelpID, WORD wCode)
    : m_wCode(wCode), m_dwHelpContext(nHelpID), m_strDescription(lpszDescription) {}

void AfxThrowOleException(SCODE sc) { throw COleException(sc); }

void AfxThrowOleDispatchException(WORD wCode, LPCTSTR lpszDescription, UINT nHelpID) {
    throw COleDispatchException(lpszDescription, nHelpID, wCode);
}

void AfxThrowOleDispatchException(WORD wCode, UINT nDescriptionID, UINT nHelpID) {
    CString text;
    text.LoadString(nDescriptionID);
    // Help id -1 means "the description's id".
    throw COleDispatchException(text, nHelpID == static_cast<UINT>(-1) ? nDescriptionID : nHelpID, wCode);
}
