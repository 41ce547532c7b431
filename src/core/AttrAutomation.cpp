#include "core/AttrAutomation.h"

CCmdTarget* TargetFromDispatch(IDispatch* pDispatch) {
    if (!pDispatch) return nullptr;
    CCmdTarget* pTarget = CCmdTarget::FromIDispatch(pDispatch);
    if (!pTarget) {
        // A dual interface is an IDispatch too; its object's own IDispatch leads back.
        IDispatch* pOwn = nullptr;
        if (SUCCEEDED(pDispatch->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&pOwn))) && pOwn) {
            pTarget = CCmdTarget::FromIDispatch(pOwn);
            pOwn->Release();
        }
    }
    return pTarget;
}

CCmdTarget* AttrObjectFromDispatch(IDispatch* pDispatch, const CRuntimeClass* pClass) {
    CCmdTarget* pTarget = TargetFromDispatch(pDispatch);
    return (pTarget && pTarget->IsKindOf(pClass)) ? pTarget : nullptr;
}

IDispatch* AttrDispatchOf(CCmdTarget* pTarget) { return pTarget ? pTarget->GetIDispatch(TRUE) : nullptr; }

HRESULT AttrDualResult(IDispatch* pDispatch, REFIID iid, void** ppOut) {
    if (!ppOut) {
        if (pDispatch) pDispatch->Release();
        return E_POINTER;
    }
    *ppOut = nullptr;
    if (!pDispatch) return S_OK;
    pDispatch->QueryInterface(iid, ppOut);
    pDispatch->Release();
    return S_OK;
}
