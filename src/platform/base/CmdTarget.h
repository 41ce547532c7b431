// CCmdTarget: the base of every object that receives commands or is reached through
// automation. It carries the OLE reference count: a new object holds one reference, and the
// release that takes the count to zero calls OnFinalRelease, which deletes the object.
//
// Message routing (ui/) and automation (com/) add their members in the marked sections.
#pragma once

#include <atomic>

#include "platform/base/Object.h"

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

    // ---- automation (com/) ------------------------------------------------------------------
    void EnableAutomation() { m_bAutomationEnabled = TRUE; }
    BOOL IsAutomationEnabled() const { return m_bAutomationEnabled; }

    // ---- command routing (ui/) --------------------------------------------------------------

protected:
    std::atomic<LONG> m_dwRef{1};
    BOOL m_bAutomationEnabled = FALSE;
};

// Application lock count: held while automation objects that keep the program alive exist.
void AfxOleLockApp();
void AfxOleUnlockApp();
LONG AfxOleGetLockCount();
