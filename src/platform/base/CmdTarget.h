// CCmdTarget: the base of every object that receives commands or is reached through
// automation. It carries the OLE reference count: a new object holds one reference, and the
// release that takes the count to zero calls OnFinalRelease, which deletes the object.
//
// Message routing (ui/) and automation (com/) add their members in the marked sections.
#pragma once

#include <atomic>

#include "platform/base/Object.h"

// Automation types (platform/com/).
struct GUID;
class IUnknown;
class IDispatch;
class CCmdTargetDispatch;
struct AFX_DISPMAP;
struct AFX_INTERFACEMAP;

// Owner of a command target's IDispatch part.
struct AFX_DISPATCH_PART {
    CCmdTargetDispatch* m_pPart = nullptr;
    AFX_DISPATCH_PART() = default;
    AFX_DISPATCH_PART(const AFX_DISPATCH_PART&) = delete;
    AFX_DISPATCH_PART& operator=(const AFX_DISPATCH_PART&) = delete;
    ~AFX_DISPATCH_PART();
};

// Command routing (platform/ui/).
struct AFX_MSGMAP;
struct AFX_CMDHANDLERINFO;

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget();
    ~CCmdTarget() override;

    // ---- reference count --------------------------------------------------------------------
    DWORD InternalAddRef();
    DWORD InternalRelease();
    DWORD ExternalAddRef();
    DWORD ExternalRelease();
    DWORD GetRefCount() const { return static_cast<DWORD>(m_dwRef.load()); }
    virtual void OnFinalRelease();
    // An object that lives inside another one (a member held by value) and is handed out on its
    // own counts its clients' references on that owner, as an aggregated object counts them on
    // its controlling object: the external references (AddRef and Release through its
    // interfaces, QueryInterface, ExternalAddRef and ExternalRelease) are the owner's, so a
    // client keeps the owner, and with it the object, alive after everybody else let go. Its
    // own count stays the one its owner holds.
    void SetReferenceOwner(CCmdTarget* pOwner) { m_pReferenceOwner = pOwner; }

    // ---- automation (com/) ------------------------------------------------------------------
    void EnableAutomation() { m_bAutomationEnabled = TRUE; }
    BOOL IsAutomationEnabled() const { return m_bAutomationEnabled; }
    // The object's IDispatch, driven by its dispatch map; null unless automation is enabled.
    // bAddRef adds a reference for the caller.
    IDispatch* GetIDispatch(BOOL bAddRef);
    // The object behind an IDispatch that GetIDispatch handed out; null for any other pointer.
    static CCmdTarget* FromIDispatch(IDispatch* lpDispatch);
    // The interface answering *iid (no reference added), from the interface maps, IDispatch
    // and IUnknown; null when the object has none.
    IUnknown* GetInterface(const GUID* iid);
    HRESULT InternalQueryInterface(const GUID* iid, void** ppvObj);
    HRESULT ExternalQueryInterface(const GUID* iid, void** ppvObj);
    // Stand-ins for a missing getter or setter in a dispatch map: they raise the dispatch
    // error the class library raises for them.
    void GetNotSupported();
    void SetNotSupported();

    virtual const AFX_DISPMAP* GetDispatchMap() const;
    virtual const AFX_INTERFACEMAP* GetInterfaceMap() const;
    static const AFX_DISPMAP* GetThisDispatchMap();
    static const AFX_INTERFACEMAP* GetThisInterfaceMap();

    // ---- command routing (ui/) --------------------------------------------------------------
    // Routes a command (CN_COMMAND), an update request (CN_UPDATE_COMMAND_UI, pExtra is the
    // CCmdUI) or a notification (MAKELONG(code, WM_NOTIFY), pExtra is an AFX_NOTIFY) through
    // this object's message map and its base classes' maps. With pHandlerInfo, only tells
    // whether a handler exists. Defined in ui/.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

    std::atomic<LONG> m_dwRef{1};
    CCmdTarget* m_pReferenceOwner = nullptr;
    BOOL m_bAutomationEnabled = FALSE;
    AFX_DISPATCH_PART m_xDispatch;  // the IDispatch part, made on first use
    static const AFX_DISPMAP dispatchMap;
    static const AFX_INTERFACEMAP interfaceMap;
};

// Application lock count: held while automation objects that keep the program alive exist.
void AfxOleLockApp();
void AfxOleUnlockApp();
LONG AfxOleGetLockCount();
