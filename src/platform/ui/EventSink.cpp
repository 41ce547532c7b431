#include "platform/ui/EventSink.h"

namespace {

// The first entry for (id, dispid) in the map chain of pTarget; its handler is called. Returns
// whether a handler was called, and through pbHandled whether it took the event.
bool Dispatch(CWnd* pTarget, UINT nID, DISPID dispid, VARIANT* pArgs, int nArgs, BOOL* pbHandled) {
    for (const AFX_EVENTSINKMAP* map = pTarget->GetEventSinkMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_EVENTSINKMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
            if (e->nCtrlID != nID || e->dispid != dispid) continue;
            BOOL handled = FALSE;
            if (e->pfn(pTarget, pArgs, nArgs, &handled)) {
                *pbHandled = handled;
                return true;
            }
        }
    }
    return false;
}

} // namespace

BOOL AfxFireControlEvent(CWnd* pCtl, DISPID dispid, VARIANT* pArgs, int nArgs) {
    if (!pCtl || !pCtl->GetSafeHwnd()) return FALSE;
    HWND h = pCtl->GetSafeHwnd();
    BOOL handled = FALSE;
    bool called = Dispatch(pCtl, static_cast<UINT>(-1), dispid, pArgs, nArgs, &handled);
    if (called && handled) return TRUE;
    if (!IsWindow(h)) return called;
    CWnd* pParent = pCtl->GetParent();
    if (!pParent) return called;
    BOOL parentHandled = FALSE;
    called = Dispatch(pParent, static_cast<UINT>(pCtl->GetDlgCtrlID()), dispid, pArgs, nArgs, &parentHandled) || called;
    return called;
}
