// What a class declaration needs to declare its automation: the dispatch-map and interface-map
// declarations, the interface parts (dual parts and the error-information part) and the class
// factory. The maps themselves are written in the .cpp files with platform/com/DispatchMap.h and
// platform/com/InterfaceMap.h, and the factory with platform/com/OleObjectFactory.h, so that a
// domain header does not pull the dispatch machinery into every file that includes it.
//
//   class CMyList : public CCmdTarget {
//       ...
//       DECLARE_DISPATCH_MAP()
//       DECLARE_INTERFACE_MAP()
//       BEGIN_DUAL_INTERFACE_PART(DualMyList, IMyList)      // IMyList : IDispatch, slot order
//           STDMETHOD(get_Count)(long* pCount) override;
//       END_DUAL_INTERFACE_PART(DualMyList)
//       DECLARE_SUPPORT_ERROR_INFO_PART(IID_IMyList)
//   };
#pragma once

#include "platform/base/CmdTarget.h"
#include "platform/com/ErrorInfo.h"
#include "platform/com/Unknown.h"

struct AFX_DISPMAP;
struct AFX_DISPMAP_ENTRY;
struct AFX_INTERFACEMAP;
struct AFX_INTERFACEMAP_ENTRY;
class COleObjectFactory;

// IDispatch methods of a dual part, handed to the owner's dispatch implementation.
HRESULT AfxDualGetTypeInfoCount(CCmdTarget* pOwner, UINT* pctinfo);
HRESULT AfxDualGetTypeInfo(CCmdTarget* pOwner, UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo);
HRESULT AfxDualGetIDsOfNames(CCmdTarget* pOwner, REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                             DISPID* rgDispId);
HRESULT AfxDualInvoke(CCmdTarget* pOwner, DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags,
                      DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr);

#define DECLARE_DISPATCH_MAP()                                                                             \
private:                                                                                                   \
    static const AFX_DISPMAP_ENTRY _dispatchEntries[];                                                     \
                                                                                                           \
protected:                                                                                                 \
    static const AFX_DISPMAP dispatchMap;                                                                  \
    static const AFX_DISPMAP* GetThisDispatchMap();                                                        \
    const AFX_DISPMAP* GetDispatchMap() const override;

#define DECLARE_INTERFACE_MAP()                                                                            \
private:                                                                                                   \
    static const AFX_INTERFACEMAP_ENTRY _interfaceEntries[];                                               \
                                                                                                           \
protected:                                                                                                 \
    static const AFX_INTERFACEMAP interfaceMap;                                                            \
    static const AFX_INTERFACEMAP* GetThisInterfaceMap();                                                  \
    const AFX_INTERFACEMAP* GetInterfaceMap() const override;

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

#define DECLARE_OLECREATE(class_name)                                                                      \
public:                                                                                                    \
    static COleObjectFactory factory;                                                                      \
    static const GUID guid;
