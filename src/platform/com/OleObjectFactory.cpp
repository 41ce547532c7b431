/*
 * Keeps two process-wide tables: the class factories and the running objects. A factory enters the
 * first table in its constructor and leaves it in its destructor, and the lookups by class id,
 * ProgID or runtime class walk that table under its lock. CoCreateInstance goes through
 * CoGetClassObject to the factory's CreateInstance, which builds an object, queries it and drops
 * the creation reference. The running-object functions work on the second table, where a cookie
 * names a registration. Servers of other programs are kept in the settings store, and a ProgID is
 * looked up there when no factory has it.
 */
#include "platform/com/OleObjectFactory.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <vector>

#include "platform/base/Exception.h"
#include "platform/settings/Registry.h"

IMPLEMENT_DYNAMIC(COleObjectFactory, CCmdTarget)

BEGIN_INTERFACE_MAP(COleObjectFactory, CCmdTarget)
    INTERFACE_PART(COleObjectFactory, IID_IClassFactory, ClassFactory)
END_INTERFACE_MAP()

namespace {

// The pointers are not owned. The lock covers the vector alone, so a pointer found in it is good
// for as long as its factory lives.
struct FactoryList {
    std::mutex lock;
    std::vector<COleObjectFactory*> items;
};

FactoryList& Factories() {
    // Built on first use, which lets a static factory in another source file register during
    // start-up whatever the initialisation order. It is complete before that factory's constructor
    // ends, so it is also destroyed after the factory.
    static FactoryList list;
    return list;
}

struct RunningEntry {
    DWORD cookie;
    CLSID clsid;
    IUnknown* punk;
    // Whether the entry holds a reference on punk, which RevokeActiveObject then has to give back.
    bool strong;
};

struct RunningTable {
    std::mutex lock;
    std::vector<RunningEntry> items;
    // Starts at 1, so 0 is not handed out as a cookie unless the counter wraps.
    DWORD nextCookie = 1;
};

// Where the user's registrations of other programs' classes live.
CString ClassesKey() { return "Software\\Classes"; }

// A backslash would split the name into nested keys, so "A\B" is refused, as are null, empty text
// and control characters. The unsigned cast matters where char is signed: a byte of 0x80 or above
// would otherwise be negative and be taken for a control character.
bool IsRegistrableProgID(LPCTSTR lpszProgID) {
    if (!lpszProgID || !*lpszProgID) return false;
    for (const char* p = lpszProgID; *p; ++p)
        if (*p == '\\' || static_cast<unsigned char>(*p) < 0x20) return false;
    return true;
}

// The class id registered for a ProgID of another program.
bool RegisteredClassOfProgID(const CString& progId, CLSID* pclsid) {
    // Checked before the name is joined into a key path, since it comes straight from the caller.
    if (!IsRegistrableProgID(progId)) return false;
    CRegKey key;
    CString text;
    if (key.Open(HKEY_CURRENT_USER, ClassesKey() + "\\" + progId + "\\CLSID", KEY_READ) != ERROR_SUCCESS ||
        key.QueryStringValue("", text) != ERROR_SUCCESS)
        return false;
    return GUIDFromString(text, pclsid) != FALSE;
}

// Never destroyed: the application object is a static of its own and revokes its registration
// when it goes, which may be after this file's statics.
RunningTable& Running() {
    static RunningTable* table = new RunningTable;
    return *table;
}

}  // namespace

COleObjectFactory::COleObjectFactory(REFCLSID clsid, CRuntimeClass* pRuntimeClass, BOOL bMultiInstance,
                                     LPCTSTR lpszProgID)
    : m_clsid(clsid), m_pRuntimeClass(pRuntimeClass), m_bMultiInstance(bMultiInstance), m_strProgID(lpszProgID) {
    FactoryList& list = Factories();
    std::lock_guard<std::mutex> guard(list.lock);
    list.items.push_back(this);
}

COleObjectFactory::~COleObjectFactory() {
    FactoryList& list = Factories();
    std::lock_guard<std::mutex> guard(list.lock);
    // Matches by address, and does nothing if the factory is not in the list.
    list.items.erase(std::remove(list.items.begin(), list.items.end(), this), list.items.end());
}

BOOL COleObjectFactory::Register() {
    m_bRegistered = TRUE;
    return TRUE;
}

void COleObjectFactory::Revoke() { m_bRegistered = FALSE; }

// Calls Register with the list lock held. Register must therefore not use the Find functions or
// create a factory, as the mutex cannot be locked twice by one thread.
BOOL COleObjectFactory::RegisterAll() {
    FactoryList& list = Factories();
    std::lock_guard<std::mutex> guard(list.lock);
    for (COleObjectFactory* f : list.items) f->Register();
    return TRUE;
}

void COleObjectFactory::RevokeAll() {
    FactoryList& list = Factories();
    std::lock_guard<std::mutex> guard(list.lock);
    for (COleObjectFactory* f : list.items) f->Revoke();
}

// With two factories for one class id, the one constructed first wins. The lock is gone when the
// caller uses the pointer.
COleObjectFactory* COleObjectFactory::FindByClassID(REFCLSID clsid) {
    FactoryList& list = Factories();
    std::lock_guard<std::mutex> guard(list.lock);
    for (COleObjectFactory* f : list.items)
        if (f->m_clsid == clsid) return f;
    return nullptr;
}

COleObjectFactory* COleObjectFactory::FindByProgID(LPCTSTR lpszProgID) {
    // Refusing empty text here keeps a factory without a ProgID from matching an empty request.
    if (!lpszProgID || !*lpszProgID) return nullptr;
    FactoryList& list = Factories();
    std::lock_guard<std::mutex> guard(list.lock);
    for (COleObjectFactory* f : list.items)
        if (f->m_strProgID.CompareNoCase(lpszProgID) == 0) return f;
    return nullptr;
}

COleObjectFactory* COleObjectFactory::FindByRuntimeClass(const CRuntimeClass* pClass) {
    if (!pClass) return nullptr;
    FactoryList& list = Factories();
    std::lock_guard<std::mutex> guard(list.lock);
    for (COleObjectFactory* f : list.items)
        if (f->m_pRuntimeClass == pClass) return f;
    return nullptr;
}

CCmdTarget* COleObjectFactory::OnCreateObject() {
    if (!m_pRuntimeClass) return nullptr;
    CObject* p = m_pRuntimeClass->CreateObject();
    if (!p) return nullptr;
    auto* target = dynamic_cast<CCmdTarget*>(p);
    // An object that is not a CCmdTarget has no reference count to hand out, so it is deleted here
    // instead of leaking.
    if (!target) delete p;
    return target;
}

STDMETHODIMP COleObjectFactory::XClassFactory::CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) {
    METHOD_PROLOGUE(COleObjectFactory, ClassFactory)
    if (!ppvObject) return E_POINTER;
    *ppvObject = nullptr;
    // An outer object is refused because the new object is not built to be part of another one.
    if (pUnkOuter) return CLASS_E_NOAGGREGATION;
    // No C++ exception may cross the interface call, so the handlers turn each one into a status
    // code.
    try {
        CCmdTarget* p = pThis->OnCreateObject();
        // A null also comes from a factory without a runtime class or one whose class is not a
        // CCmdTarget; the client sees the same code for these.
        if (!p) return E_OUTOFMEMORY;
        HRESULT hr = p->ExternalQueryInterface(&riid, ppvObject);
        // If the query failed, this drops the sole reference, and the object is not left behind.
        p->ExternalRelease();  // the creation reference: the client holds the queried one
        return hr;
    } catch (std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (CMemoryException&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

STDMETHODIMP COleObjectFactory::XClassFactory::LockServer(BOOL fLock) {
    if (fLock)
        AfxOleLockApp();
    else
        AfxOleUnlockApp();
    return S_OK;
}

// Own factories come before the settings store, so a registration of another program cannot take
// over a ProgID this program implements.
HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, CLSID* pclsid) {
    if (!lpszProgID || !pclsid) return E_INVALIDARG;
    const CString progId(lpszProgID);
    if (COleObjectFactory* f = COleObjectFactory::FindByProgID(progId)) {
        *pclsid = f->GetClassID();
        return S_OK;
    }
    return RegisteredClassOfProgID(progId, pclsid) ? S_OK : CO_E_CLASSSTRING;
}

HRESULT AfxRegisterLocalServer(LPCTSTR lpszProgID, REFCLSID clsid, LPCTSTR lpszProgram) {
    // The program must start with '/', the same test AfxGetLocalServerProgram makes when it reads
    // the entry back.
    if (!IsRegistrableProgID(lpszProgID) || !lpszProgram || lpszProgram[0] != '/') return E_INVALIDARG;
    const CString classId = StringFromGUID(clsid);
    CRegKey progKey;
    CRegKey serverKey;
    // Two entries are written: ProgID to class id, then class id to program. The chain stops at
    // the first step that fails.
    if (progKey.Create(HKEY_CURRENT_USER, ClassesKey() + "\\" + lpszProgID + "\\CLSID") != ERROR_SUCCESS ||
        progKey.SetStringValue("", classId) != ERROR_SUCCESS ||
        serverKey.Create(HKEY_CURRENT_USER, ClassesKey() + "\\CLSID\\" + classId + "\\LocalServer32") != ERROR_SUCCESS ||
        serverKey.SetStringValue("", lpszProgram) != ERROR_SUCCESS)
        return E_FAIL;
    return S_OK;
}

HRESULT AfxGetLocalServerProgram(REFCLSID clsid, CString* pProgram) {
    if (!pProgram) return E_POINTER;
    // Emptied first, so the caller sees no old path after a failure. The value is read into a
    // local and handed over after it has passed the checks.
    pProgram->Empty();
    CRegKey key;
    CString program;
    if (key.Open(HKEY_CURRENT_USER, ClassesKey() + "\\CLSID\\" + StringFromGUID(clsid) + "\\LocalServer32", KEY_READ) !=
            ERROR_SUCCESS ||
        key.QueryStringValue("", program) != ERROR_SUCCESS || program.IsEmpty() || program[0] != '/')
        return REGDB_E_CLASSNOTREG;
    *pProgram = program;
    return S_OK;
}

HRESULT CLSIDFromString(LPCOLESTR lpsz, CLSID* pclsid) {
    if (!lpsz || !pclsid) return E_INVALIDARG;
    // The first character decides: text starting with a brace is parsed as an id and is not tried
    // as a ProgID when that fails.
    if (lpsz[0] == u'{') return IIDFromString(lpsz, pclsid);
    return CLSIDFromProgID(lpsz, pclsid);
}

HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* lplpszProgID) {
    if (!lplpszProgID) return E_INVALIDARG;
    *lplpszProgID = nullptr;
    // Looks at this program's factories alone; a class registered for another program yields
    // REGDB_E_CLASSNOTREG.
    COleObjectFactory* f = COleObjectFactory::FindByClassID(clsid);
    if (!f || CString(f->GetProgID()).IsEmpty()) return REGDB_E_CLASSNOTREG;
    *lplpszProgID = AfxAllocBstr(f->GetProgID());
    return S_OK;
}

// The context flags are ignored. The query adds a reference to the factory, which the caller
// releases; the count reaching zero does not delete a factory.
HRESULT CoGetClassObject(REFCLSID rclsid, DWORD, void*, REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    COleObjectFactory* f = COleObjectFactory::FindByClassID(rclsid);
    if (!f) return REGDB_E_CLASSNOTREG;
    return f->ExternalQueryInterface(&riid, ppv);
}

HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* pUnkOuter, DWORD dwClsContext, REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    IClassFactory* pFactory = nullptr;
    HRESULT hr = CoGetClassObject(rclsid, dwClsContext, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&pFactory));
    if (FAILED(hr)) return hr;
    hr = pFactory->CreateInstance(pUnkOuter, riid, ppv);
    // Given back whether or not the creation succeeded.
    pFactory->Release();
    return hr;
}

HRESULT RegisterActiveObject(IUnknown* punk, REFCLSID rclsid, DWORD dwFlags, DWORD* pdwRegister) {
    if (!punk || !pdwRegister) return E_INVALIDARG;
    RunningTable& table = Running();
    std::lock_guard<std::mutex> guard(table.lock);
    // Looked up before the new entry is added, or the entry would find itself. A duplicate is
    // still registered: with A under cookie 1 and B under cookie 2 for one class, GetActiveObject
    // returns A until 1 is revoked, then B.
    bool already = std::any_of(table.items.begin(), table.items.end(), [&](const RunningEntry& e) { return e.clsid == rclsid; });
    bool strong = (dwFlags & ACTIVEOBJECT_WEAK) == 0;
    if (strong) punk->AddRef();
    DWORD cookie = table.nextCookie++;
    table.items.push_back({cookie, rclsid, punk, strong});
    *pdwRegister = cookie;
    return already ? MK_S_MONIKERALREADYREGISTERED : S_OK;
}

HRESULT RevokeActiveObject(DWORD dwRegister, void*) {
    // Carries a strong reference out of the locked block. The final release may run a destructor
    // that revokes another registration, which would lock the same mutex again.
    IUnknown* release = nullptr;
    {
        RunningTable& table = Running();
        std::lock_guard<std::mutex> guard(table.lock);
        auto it = std::find_if(table.items.begin(), table.items.end(), [&](const RunningEntry& e) { return e.cookie == dwRegister; });
        if (it == table.items.end()) return E_INVALIDARG;
        if (it->strong) release = it->punk;
        table.items.erase(it);
    }
    if (release) release->Release();  // outside the lock: the object may go now
    return S_OK;
}

HRESULT GetActiveObject(REFCLSID rclsid, void*, IUnknown** ppunk) {
    if (!ppunk) return E_INVALIDARG;
    *ppunk = nullptr;
    IUnknown* found = nullptr;
    {
        RunningTable& table = Running();
        std::lock_guard<std::mutex> guard(table.lock);
        for (const RunningEntry& e : table.items)
            if (e.clsid == rclsid) {
                found = e.punk;
                // Taken under the lock, so a revocation on another thread cannot drop the last
                // strong reference between the lookup and the query.
                found->AddRef();
                break;
            }
    }
    if (!found) return MK_E_UNAVAILABLE;
    // Hand out the object's IUnknown identity.
    HRESULT hr = found->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(ppunk));
    // Drops the temporary reference; the caller keeps the one the query added.
    found->Release();
    return hr;
}
