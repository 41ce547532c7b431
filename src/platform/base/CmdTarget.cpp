/*
 * Counts references to a command target and application locks in atomics; External calls climb the
 * owner chain and count on its last object.
 */
#include "platform/base/CmdTarget.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

namespace {
std::atomic<LONG> g_appLockCount{0};
}

CCmdTarget::CCmdTarget() = default;
CCmdTarget::~CCmdTarget() = default;

DWORD CCmdTarget::InternalAddRef() { return static_cast<DWORD>(++m_dwRef); }

DWORD CCmdTarget::InternalRelease() {
    // The result is kept in a local because OnFinalRelease may delete this object.
    LONG n = --m_dwRef;
    if (n == 0) OnFinalRelease();
    return static_cast<DWORD>(n < 0 ? 0 : n);
}

DWORD CCmdTarget::ExternalAddRef() { return m_pReferenceOwner ? m_pReferenceOwner->ExternalAddRef() : InternalAddRef(); }
DWORD CCmdTarget::ExternalRelease() { return m_pReferenceOwner ? m_pReferenceOwner->ExternalRelease() : InternalRelease(); }

void CCmdTarget::OnFinalRelease() { delete this; }

void AfxOleLockApp() { ++g_appLockCount; }
void AfxOleUnlockApp() { --g_appLockCount; }
LONG AfxOleGetLockCount() { return g_appLockCount.load(); }
