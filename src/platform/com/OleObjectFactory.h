// Class factories and creation by class id or ProgID. A COleObjectFactory names a creatable
// class (its CLSID, ProgID and runtime class); it exists from its construction on, and every
// creation request makes a new object (one object per request, never a shared one).
//
//   class CMyTable : public CCmdTarget { DECLARE_DYNCREATE(CMyTable) DECLARE_OLECREATE(CMyTable) ... };
//   IMPLEMENT_DYNCREATE(CMyTable, CCmdTarget)
//   IMPLEMENT_OLECREATE(CMyTable, "KELVOR.MyTable", "{...}")
#pragma once

#include "platform/base/CmdTarget.h"
#include "platform/com/AutomationDecl.h"
#include "platform/com/InterfaceMap.h"

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
constexpr DWORD CLSCTX_SERVER = CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER;
constexpr DWORD CLSCTX_ALL = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER;

class COleObjectFactory : public CCmdTarget {
    DECLARE_DYNAMIC(COleObjectFactory)
public:
    COleObjectFactory(REFCLSID clsid, CRuntimeClass* pRuntimeClass, BOOL bMultiInstance, LPCTSTR lpszProgID);
    ~COleObjectFactory() override;

    REFCLSID GetClassID() const { return m_clsid; }
    LPCTSTR GetProgID() const { return m_strProgID; }
    BOOL IsRegistered() const { return m_bRegistered; }
    // Registration as a running server: recorded only, creation works in-process either way.
    BOOL Register();
    void Revoke();
    static BOOL RegisterAll();
    static void RevokeAll();
    // There is no system registry of classes: nothing to write.
    static BOOL UpdateRegistryAll(BOOL bRegister = TRUE) { return TRUE; }

    static COleObjectFactory* FindByClassID(REFCLSID clsid);
    static COleObjectFactory* FindByProgID(LPCTSTR lpszProgID);  // without regard to case
    // The factory that makes objects of exactly that class; null when the class has none.
    static COleObjectFactory* FindByRuntimeClass(const CRuntimeClass* pClass);

    // A new object of the class with its one reference; null when it cannot be made.
    virtual CCmdTarget* OnCreateObject();
    // Factories live as long as their owner keeps them; references never delete them.
    void OnFinalRelease() override {}

    DECLARE_INTERFACE_MAP()
    BEGIN_INTERFACE_PART(ClassFactory, IClassFactory)
        STDMETHOD(CreateInstance)(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) override;
        STDMETHOD(LockServer)(BOOL fLock) override;
    END_INTERFACE_PART(ClassFactory)

protected:
    CLSID m_clsid;
    CRuntimeClass* m_pRuntimeClass;
    BOOL m_bMultiInstance;
    CString m_strProgID;
    BOOL m_bRegistered = FALSE;
};

#define IMPLEMENT_OLECREATE(class_name, external_name, clsid_text)                                         \
    const GUID class_name::guid = MakeGuid(clsid_text);                                                    \
    COleObjectFactory class_name::factory(class_name::guid, RUNTIME_CLASS(class_name), TRUE, external_name);

// The class id of a ProgID: among the program's factories first, then among the servers of
// other programs registered for the user (below); CO_E_CLASSSTRING when none.
HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, CLSID* pclsid);
// A braced class id, or else a ProgID.
HRESULT CLSIDFromString(LPCOLESTR lpsz, CLSID* pclsid);
HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* lplpszProgID);  // the caller frees with SysFreeString
HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, void* pvReserved, REFIID riid, void** ppv);
// A new object of the class, queried for riid. REGDB_E_CLASSNOTREG for an unknown class.
HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* pUnkOuter, DWORD dwClsContext, REFIID riid, void** ppv);

// The running-object table of this process: an object registered under a class id, found
// again by it. A strong registration holds a reference; a weak one does not, and its owner
// must revoke it before the object goes.
constexpr DWORD ACTIVEOBJECT_STRONG = 0x0;
constexpr DWORD ACTIVEOBJECT_WEAK = 0x1;
constexpr HRESULT MK_S_MONIKERALREADYREGISTERED = 0x000401E7;

HRESULT RegisterActiveObject(IUnknown* punk, REFCLSID rclsid, DWORD dwFlags, DWORD* pdwRegister);
HRESULT RevokeActiveObject(DWORD dwRegister, void* pvReserved);
// The first object registered for the class, with a reference added; MK_E_UNAVAILABLE when none.
HRESULT GetActiveObject(REFCLSID rclsid, void* pvReserved, IUnknown** ppunk);

// Automation servers of other programs, registered for the user in the settings store the way
// the registry keeps them:
//   HKEY_CURRENT_USER\Software\Classes\<ProgID>\CLSID                  default value "{class id}"
//   HKEY_CURRENT_USER\Software\Classes\CLSID\{class id}\LocalServer32   default value: the program
// The program is an absolute path, started as it is (argument list, no shell) for automation
// (RemoteDispatch.h: AfxStartLocalServer). ProgIDs are names without backslashes.
HRESULT AfxRegisterLocalServer(LPCTSTR lpszProgID, REFCLSID clsid, LPCTSTR lpszProgram);
// The program registered for the class; REGDB_E_CLASSNOTREG when there is none or its path is
// not absolute.
HRESULT AfxGetLocalServerProgram(REFCLSID clsid, CString* pProgram);
