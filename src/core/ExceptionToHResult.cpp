/*
 * Translates a caught exception into an HRESULT and leaves matching error information on the
 * calling thread. The exception's type selects code and texts, which are then copied into a COM
 * error object.
 */
#include "core/ExceptionToHResult.h"
#include "platform/base/StringTable.h"

namespace {

// The class library's standard texts for a failed allocation and an internal failure.
constexpr UINT kIdsOutOfMemory = 61706;
constexpr UINT kIdsInternalFailure = 61704;

}  // namespace

HRESULT ExceptionToHResult(REFIID iid, const CException* e) {
    ICreateErrorInfo* pCreate = nullptr;
    HRESULT hrCreate = CreateErrorInfo(&pCreate);
    // Without an error object the creation failure itself is returned, in place of the exception's
    // code.
    if (FAILED(hrCreate)) return hrCreate;

    HRESULT hr;
    GUID guid = GUID_NULL;
    CString description, source, helpFile;
    DWORD helpContext = 0;
    // A null e fails both casts and so ends in the last branch.
    if (auto* d = dynamic_cast<const COleDispatchException*>(e)) {
        // A dispatch code of 5 gives 0x80040205.
        hr = static_cast<HRESULT>(0x80040200u + d->m_wCode);
        guid = iid;
        description = d->m_strDescription;
        helpContext = d->m_dwHelpContext;
        helpFile = d->m_strHelpFile;
        if (helpFile.IsEmpty() && helpContext != 0) helpFile = AfxGetOleHelpFilePath();
        source = d->m_strSource;
    } else if (dynamic_cast<const CMemoryException*>(e)) {
        hr = E_OUTOFMEMORY;
        description = LoadText(kIdsOutOfMemory, "Out of memory.");
    } else {
        hr = E_UNEXPECTED;
        description = LoadText(kIdsInternalFailure, "Internal application error.");
    }
    if (source.IsEmpty()) source = AfxGetOleAppName();

    // Named strings keep the buffers alive during the setter calls, which take non-const pointers.
    std::u16string wDescription = description.ToUtf16(), wSource = source.ToUtf16(), wHelp = helpFile.ToUtf16();
    pCreate->SetGUID(guid);
    pCreate->SetDescription(wDescription.data());
    pCreate->SetSource(wSource.data());
    pCreate->SetHelpFile(wHelp.data());
    pCreate->SetHelpContext(helpContext);
    IErrorInfo* pInfo = nullptr;
    if (SUCCEEDED(pCreate->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&pInfo)))) {
        SetErrorInfo(0, pInfo);
        // SetErrorInfo holds its own reference, so the local ones are released.
        pInfo->Release();
    }
    pCreate->Release();
    return hr;
}
