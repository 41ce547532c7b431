// Interface maps and interface parts: the interfaces a command target answers besides
// IDispatch, each implemented by a nested part object whose IUnknown methods are the object's
// own (one identity, one reference count).
//
//   class CMyList : public CCmdTarget {
//       ...
//       DECLARE_INTERFACE_MAP()
//       BEGIN_DUAL_INTERFACE_PART(DualMyList, IMyList)      // IMyList : IDispatch, slot order
//           STDMETHOD(get_Count)(long* pCount) override;
//       END_DUAL_INTERFACE_PART(DualMyList)
//       DECLARE_SUPPORT_ERROR_INFO_PART(IID_IMyList)
//   };
//
//   BEGIN_INTERFACE_MAP(CMyList, CCmdTarget)
//       INTERFACE_PART(CMyList, DIID_MyList, Dispatch)    // the dispatch interface id
//       INTERFACE_PART(CMyList, IID_IMyList, DualMyList)
//       INTERFACE_PART(CMyList, IID_ISupportErrorInfo, SupportErrorInfo)
//   END_INTERFACE_MAP()
//
//   STDMETHODIMP CMyList::XDualMyList::get_Count(long* pCount) {
//       METHOD_PROLOGUE(CMyList, DualMyList)
//       ... pThis->...
//   }
#pragma once

#include "platform/base/CmdTarget.h"
#include "platform/com/AutomationDecl.h"
#include "platform/com/ErrorInfo.h"
#include "platform/com/Unknown.h"

struct AFX_INTERFACEMAP_ENTRY {
    const IID* piid;                          // null ends the map
    IUnknown* (*pfnGetPart)(CCmdTarget* p);   // the part that answers it
};

struct AFX_INTERFACEMAP {
    const AFX_INTERFACEMAP* (*pfnGetBaseMap)();  // null for the root
    const AFX_INTERFACEMAP_ENTRY* pEntry;
};

inline IUnknown* AfxInterfacePart(CCmdTarget*, IUnknown& part) { return &part; }
inline IUnknown* AfxInterfacePart(CCmdTarget* p, AFX_DISPATCH_PART&) {
    return p->GetIDispatch(FALSE);
}

#define BEGIN_INTERFACE_MAP(theClass, theBase)                                                             \
    const AFX_INTERFACEMAP* theClass::GetThisInterfaceMap() { return &theClass::interfaceMap; }            \
    const AFX_INTERFACEMAP* theClass::GetInterfaceMap() const { return &theClass::interfaceMap; }          \
    const AFX_INTERFACEMAP theClass::interfaceMap = {&theBase::GetThisInterfaceMap, &theClass::_interfaceEntries[0]}; \
    const AFX_INTERFACEMAP_ENTRY theClass::_interfaceEntries[] = {

#define INTERFACE_PART(theClass, iid, localClass)                                                          \
    {&(iid), [](CCmdTarget* p) -> IUnknown* {                                                              \
         return AfxInterfacePart(p, static_cast<theClass*>(p)->m_x##localClass);                           \
     }},

#define END_INTERFACE_MAP()                                                                                \
    { nullptr, nullptr }                                                                                   \
    }                                                                                                      \
    ;
