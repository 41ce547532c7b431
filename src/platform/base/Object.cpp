/*
 * Answers questions about an object's class by walking the base pointers of static class records,
 * and finds records by name in a registry that static initialisers fill. One mutex guards both
 * registering and lookup.
 */
#include "platform/base/Object.h"

#include <map>
#include <mutex>
#include <string>

namespace {
struct ClassRegistry {
    std::mutex lock;
    std::map<std::string, CRuntimeClass*> byName;
};
// Built on first use, so a static initialiser in any source file can register whatever the
// initialisation order.
ClassRegistry& Registry_Object() {
    static ClassRegistry r;
    return r;
}
} // namespace

CRuntimeClass CObject::classCObject = {"CObject", sizeof(CObject), 0xFFFF, nullptr, nullptr};
static AFX_CLASSINIT _init_CObject(RUNTIME_CLASS(CObject));

CRuntimeClass* CObject::GetRuntimeClass() const { return RUNTIME_CLASS(CObject); }

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const {
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}

// 0xFFFF stands for no schema; IMPLEMENT_DYNAMIC and IMPLEMENT_DYNCREATE set it.
BOOL CObject::IsSerializable() const { return GetRuntimeClass()->m_wSchema != 0xFFFF; }

void CObject::Serialize(CArchive&) {}

AFX_CLASSINIT::AFX_CLASSINIT(CRuntimeClass* pNewClass) {
    auto& r = Registry_Object();
    std::lock_guard<std::mutex> g(r.lock);
    // emplace keeps the first class registered under a name; a later duplicate is ignored.
    r.byName.emplace(pNewClass->m_lpszClassName, pNewClass);
}

CObject* CRuntimeClass::CreateObject() const {
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
    // Starts at this, so a class counts as derived from itself.
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
        if (c == pBaseClass) return TRUE;
    return FALSE;
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR lpszClassName) {
    if (!lpszClassName) return nullptr;
    auto& r = Registry_Object();
    std::lock_guard<std::mutex> g(r.lock);
    auto it = r.byName.find(lpszClassName);
    return it == r.byName.end() ? nullptr : it->second;
}
