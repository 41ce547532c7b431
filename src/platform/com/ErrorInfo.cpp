/*
 * Implements a reference-counted error record and one slot per thread that holds the current one.
 * A failing method creates a record, fills it through ICreateErrorInfo, queries it for IErrorInfo
 * and stores that with SetErrorInfo; its caller takes it out with GetErrorInfo on the same thread.
 * Separately, the application name and help file path are process-wide strings guarded by one
 * mutex.
 */
#include "platform/com/ErrorInfo.h"

#include <atomic>
#include <mutex>
#include <new>
#include <string>

#include "platform/base/String.h"

namespace {

class CErrorObject final : public IErrorInfo, public ICreateErrorInfo {
public:
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        // Both bases derive from IUnknown, so IID_IUnknown is answered through IErrorInfo each
        // time, which keeps the object's COM identity a single pointer value.
        if (riid == IID_IUnknown || riid == IID_IErrorInfo)
            *ppv = static_cast<IErrorInfo*>(this);
        else if (riid == IID_ICreateErrorInfo)
            *ppv = static_cast<ICreateErrorInfo*>(this);
        else {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    STDMETHOD_(ULONG, AddRef)() override { return ++m_refs; }
    STDMETHOD_(ULONG, Release)() override {
        // The count is kept in a local because m_refs no longer exists after the delete.
        ULONG n = --m_refs;
        if (n == 0) delete this;
        return n;
    }

    STDMETHOD(GetGUID)(GUID* pGUID) override {
        if (!pGUID) return E_INVALIDARG;
        *pGUID = m_guid;
        return S_OK;
    }
    STDMETHOD(GetSource)(BSTR* p) override { return Give(m_source, p); }
    STDMETHOD(GetDescription)(BSTR* p) override { return Give(m_description, p); }
    STDMETHOD(GetHelpFile)(BSTR* p) override { return Give(m_helpFile, p); }
    STDMETHOD(GetHelpContext)(DWORD* p) override {
        if (!p) return E_INVALIDARG;
        *p = m_helpContext;
        return S_OK;
    }

    STDMETHOD(SetGUID)(REFGUID g) override {
        m_guid = g;
        return S_OK;
    }
    STDMETHOD(SetSource)(LPOLESTR s) override { return Take(m_source, s); }
    STDMETHOD(SetDescription)(LPOLESTR s) override { return Take(m_description, s); }
    STDMETHOD(SetHelpFile)(LPOLESTR s) override { return Take(m_helpFile, s); }
    STDMETHOD(SetHelpContext)(DWORD n) override {
        m_helpContext = n;
        return S_OK;
    }

private:
    ~CErrorObject() = default;
    static HRESULT Give(const std::u16string& s, BSTR* p) {
        // An empty field yields a zero-length BSTR and S_OK; null comes back only when allocation
        // fails. The caller frees the string.
        if (!p) return E_INVALIDARG;
        *p = SysAllocStringLen(s.data(), static_cast<UINT>(s.size()));
        return *p ? S_OK : E_OUTOFMEMORY;
    }
    static HRESULT Take(std::u16string& field, LPOLESTR s) {
        field = s ? s : u"";
        return S_OK;
    }

    // Starts at 1, the reference CreateErrorInfo hands to its caller without an AddRef.
    std::atomic<ULONG> m_refs{1};
    GUID m_guid{};
    std::u16string m_source, m_description, m_helpFile;
    DWORD m_helpContext = 0;
};

// The thread's error object; released when the thread ends.
struct ThreadErrorInfo {
    IErrorInfo* p = nullptr;
    ~ThreadErrorInfo() {
        if (p) p->Release();
    }
};
thread_local ThreadErrorInfo t_errorInfo;

std::mutex g_appInfoLock;
CString g_appName = "KELVOR2";
CString g_helpFile;

}  // namespace

HRESULT CreateErrorInfo(ICreateErrorInfo** pperrinfo) {
    if (!pperrinfo) return E_INVALIDARG;
    auto* p = new (std::nothrow) CErrorObject;
    *pperrinfo = p;
    return p ? S_OK : E_OUTOFMEMORY;
}

HRESULT SetErrorInfo(ULONG, IErrorInfo* perrinfo) {
    // AddRef comes before the old object's Release so that storing the same object again is
    // harmless: a count of 1 goes to 2 and back to 1 instead of reaching 0.
    if (perrinfo) perrinfo->AddRef();
    IErrorInfo* old = t_errorInfo.p;
    t_errorInfo.p = perrinfo;
    if (old) old->Release();
    return S_OK;
}

HRESULT GetErrorInfo(ULONG, IErrorInfo** pperrinfo) {
    if (!pperrinfo) return E_INVALIDARG;
    *pperrinfo = t_errorInfo.p;
    // The slot's reference moves to the caller, so no AddRef is needed and a second call returns
    // S_FALSE.
    t_errorInfo.p = nullptr;
    return *pperrinfo ? S_OK : S_FALSE;
}

void AfxSetOleAppInfo(LPCTSTR lpszAppName, LPCTSTR lpszHelpFilePath) {
    std::lock_guard<std::mutex> lock(g_appInfoLock);
    g_appName = lpszAppName;
    g_helpFile = lpszHelpFilePath;
}

CString AfxGetOleAppName() {
    std::lock_guard<std::mutex> lock(g_appInfoLock);
    // The returned copy is made before the lock is released.
    return g_appName;
}

CString AfxGetOleHelpFilePath() {
    std::lock_guard<std::mutex> lock(g_appInfoLock);
    return g_helpFile;
}
