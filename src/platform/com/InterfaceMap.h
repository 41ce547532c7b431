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

// IDispatch methods of a dual part, handed to the owner's dispatch implementation.
HRESULT AfxDualGetTypeInfoCount(CCmdTarget* pOwner, UINT* pctinfo);
HRESULT AfxDualGetTypeInfo(CCmdTarget* pOwner, UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo);
HRESULT AfxDualGetIDsOfNames(CCmdTarget* pOwner, REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                             DISPID* rgDispId);
HRESULT AfxDualInvoke(CCmdTarget* pOwner, DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags,
                      DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr);

#define DECLARE_INTERFACE_MAP()                                                                            \
private:                                                                                                   \
    static const AFX_INTERFACEMAP_ENTRY _interfaceEntries[];                                               \
                                                                                                           \
protected:                                                                                                 \
    static const AFX_INTERFACEMAP interfaceMap;                                                            \
    static const AFX_INTERFACEMAP* GetThisInterfaceMap();                                                  \
    const AFX_INTERFACEMAP* GetInterfaceMap() const override;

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

// A nested part implementing baseInterface; its IUnknown methods are the owner's.
#define BEGIN_INTERFACE_PART(localClass, baseInterface)                                                    \
    class X##localClass final : public baseInterface {                                                     \
    public:                                                                                                \
        explicit X##localClass(CCmdTarget* pOwner) : m_pOwner(pOwner) {}                                   \
        X##localClass(const X##localClass&) = delete;                                                      \
        X##localClass& operator=(const X##localClass&) = delete;                                           \
        STDMETHOD_(ULONG, AddRef)() override { return m_pOwner->ExternalAddRef(); }                        \
        STDMETHOD_(ULONG, Release)() override { return m_pOwner->ExternalRelease(); }                      \
        STDMETHOD(QueryInterface)(REFIID iid, void** ppvObj) override {                                    \
            return m_pOwner->ExternalQueryInterface(&iid, ppvObj);                                         \
        }                                                                                                  \
        CCmdTarget* m_pOwner;

#define END_INTERFACE_PART(localClass)                                                                     \
    }                                                                                                      \
    m_x##localClass{this};

// A dual part: as BEGIN_INTERFACE_PART, with the IDispatch methods handed to the owner's
// dispatch map, so late-bound calls through the dual interface behave as through IDispatch.
#define BEGIN_DUAL_INTERFACE_PART(localClass, dualInterface)                                               \
    BEGIN_INTERFACE_PART(localClass, dualInterface)                                                        \
        STDMETHOD(GetTypeInfoCount)(UINT* pctinfo) override { return AfxDualGetTypeInfoCount(m_pOwner, pctinfo); } \
        STDMETHOD(GetTypeInfo)(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override {                     \
            return AfxDualGetTypeInfo(m_pOwner, iTInfo, lcid, ppTInfo);                                    \
        }                                                                                                  \
        STDMETHOD(GetIDsOfNames)(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) override { \
            return AfxDualGetIDsOfNames(m_pOwner, riid, rgszNames, cNames, lcid, rgDispId);                \
        }                                                                                                  \
        STDMETHOD(Invoke)(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams, \
                          VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override {           \
            return AfxDualInvoke(m_pOwner, dispIdMember, riid, lcid, wFlags, pDispParams, pVarResult,      \
                                 pExcepInfo, puArgErr);                                                    \
        }

#define END_DUAL_INTERFACE_PART(localClass) END_INTERFACE_PART(localClass)

// The error-information part XSupportErrorInfo: S_OK for the class's dual interface id,
// S_FALSE for any other.
#define DECLARE_SUPPORT_ERROR_INFO_PART(dualIID)                                                           \
    BEGIN_INTERFACE_PART(SupportErrorInfo, ISupportErrorInfo)                                              \
        STDMETHOD(InterfaceSupportsErrorInfo)(REFIID riid) override { return riid == (dualIID) ? S_OK : S_FALSE; } \
    END_INTERFACE_PART(SupportErrorInfo)

// In a part's method: pThis is the owning object.
#define METHOD_PROLOGUE(theClass, localClass)                                                              \
    theClass* pThis = static_cast<theClass*>(m_pOwner);                                                    \
    (void)pThis;
