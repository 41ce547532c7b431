// The automation half of CCmdTarget: its IDispatch part driven by the dispatch maps, the
// interface maps, and the dispatch-map helpers of DispatchMap.h.
#include <atomic>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "platform/base/CmdTarget.h"
#include "platform/com/DispatchMap.h"
#include "platform/com/ErrorInfo.h"
#include "platform/com/InterfaceMap.h"
#include "platform/com/OleException.h"
#include "platform/com/SafeArray.h"
#include "platform/base/StringTable.h"

// ---- the IDispatch part ---------------------------------------------------------------------

class CCmdTargetDispatch final : public IDispatch {
public:
    // The part keeps no count of its own: AddRef and Release go to the owner. m_pOwner is a plain,
    // uncounted pointer, which works because the owner's m_xDispatch member holds the part and
    // deletes it with the owner.
    explicit CCmdTargetDispatch(CCmdTarget* pOwner) : m_pOwner(pOwner) {}
    ~CCmdTargetDispatch() = default;

    STDMETHOD(QueryInterface)(REFIID riid, void** ppvObj) override { return m_pOwner->ExternalQueryInterface(&riid, ppvObj); }
    STDMETHOD_(ULONG, AddRef)() override { return m_pOwner->ExternalAddRef(); }
    STDMETHOD_(ULONG, Release)() override { return m_pOwner->ExternalRelease(); }
    STDMETHOD(GetTypeInfoCount)(UINT* pctinfo) override;
    STDMETHOD(GetTypeInfo)(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
    STDMETHOD(GetIDsOfNames)(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) override;
    STDMETHOD(Invoke)(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                      VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

    CCmdTarget* m_pOwner;
};

// Deletes the part GetIDispatch made; an object never asked for one has a null pointer here, and
// deleting null does nothing.
AFX_DISPATCH_PART::~AFX_DISPATCH_PART() { delete m_pPart; }

// ---- CCmdTarget: maps -----------------------------------------------------------------------

namespace {
// The entry with a null name ends a dispatch table, and a null piid ends an interface table. The
// root class has just these end marks, so lookups that climb to it find nothing and stop.
const AFX_DISPMAP_ENTRY g_noDispEntries[] = {{nullptr, AfxDispKind::Method, VT_EMPTY, nullptr, nullptr, nullptr}};
const AFX_INTERFACEMAP_ENTRY g_noInterfaceEntries[] = {{nullptr, nullptr}};
}  // namespace

const AFX_DISPMAP CCmdTarget::dispatchMap = {nullptr, g_noDispEntries};
const AFX_INTERFACEMAP CCmdTarget::interfaceMap = {nullptr, g_noInterfaceEntries};

const AFX_DISPMAP* CCmdTarget::GetDispatchMap() const { return &dispatchMap; }
const AFX_INTERFACEMAP* CCmdTarget::GetInterfaceMap() const { return &interfaceMap; }
const AFX_DISPMAP* CCmdTarget::GetThisDispatchMap() { return &dispatchMap; }
const AFX_INTERFACEMAP* CCmdTarget::GetThisInterfaceMap() { return &interfaceMap; }

// Creates the part on first request and returns the same one from then on. With bAddRef FALSE the
// pointer is borrowed, and the caller must not release it. Null means automation was not enabled
// for the object.
IDispatch* CCmdTarget::GetIDispatch(BOOL bAddRef) {
    if (!m_bAutomationEnabled) return nullptr;
    if (!m_xDispatch.m_pPart) m_xDispatch.m_pPart = new CCmdTargetDispatch(this);
    if (bAddRef) ExternalAddRef();
    return m_xDispatch.m_pPart;
}

// Gives the C++ object behind a dispatch pointer, but only when the pointer is a part made by this
// code: any other IDispatch implementation, or null, fails the cast and yields null. No reference
// is added.
CCmdTarget* CCmdTarget::FromIDispatch(IDispatch* lpDispatch) {
    auto* part = dynamic_cast<CCmdTargetDispatch*>(lpDispatch);
    return part ? part->m_pOwner : nullptr;
}

// Returns a borrowed pointer; InternalQueryInterface adds the reference when the pointer goes to a
// client.
IUnknown* CCmdTarget::GetInterface(const GUID* iid) {
    if (!iid) return nullptr;
    if (*iid == IID_IDispatch) return GetIDispatch(FALSE);
    if (*iid == IID_IUnknown) {
        // One identity: the IDispatch part, or else the first part of the first map with one.
        if (IUnknown* p = GetIDispatch(FALSE)) return p;
        // COM clients compare IUnknown pointers to tell whether two interfaces belong to one
        // object, so the choice here must come out the same on every call.
        for (const AFX_INTERFACEMAP* map = GetInterfaceMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
            if (map->pEntry[0].piid) return map->pEntry[0].pfnGetPart(this);
        return nullptr;
    }
    // The search climbs from the object's own class to its bases, so an entry in a derived class
    // wins over a base entry for the same interface.
    for (const AFX_INTERFACEMAP* map = GetInterfaceMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
        for (const AFX_INTERFACEMAP_ENTRY* e = map->pEntry; e->piid; ++e)
            if (*e->piid == *iid) return e->pfnGetPart(this);
    return nullptr;
}

HRESULT CCmdTarget::InternalQueryInterface(const GUID* iid, void** ppvObj) {
    if (!ppvObj) return E_POINTER;
    // Stored before the test, so *ppvObj is null when the interface is not supported.
    IUnknown* p = GetInterface(iid);
    *ppvObj = p;
    if (!p) return E_NOINTERFACE;
    // The interface's Release is the object's external release: the reference is an external one.
    ExternalAddRef();
    return S_OK;
}

HRESULT CCmdTarget::ExternalQueryInterface(const GUID* iid, void** ppvObj) { return InternalQueryInterface(iid, ppvObj); }

void CCmdTarget::GetNotSupported() {
    // The standard automation codes for a write-only / read-only property.
    AfxThrowOleDispatchException(394, "Property is write-only.");
}

void CCmdTarget::SetNotSupported() { AfxThrowOleDispatchException(383, "Property is read-only."); }

// ---- dispatch map lookup --------------------------------------------------------------------

const AFX_DISPMAP_ENTRY* AfxGetDispEntry(const CCmdTarget* pTarget, DISPID dispid) {
    // A DISPID holds the entry's position, counted from 1, in its low word and the number of steps
    // up the base maps in its high word. 65538 is 0x00010002: one step up, second entry. Zero and
    // the negative ids, which automation reserves for special members, match nothing here.
    if (!pTarget || dispid <= 0) return nullptr;
    WORD position = LOWORD(static_cast<DWORD>(dispid));
    WORD level = HIWORD(static_cast<DWORD>(dispid));
    if (position == 0) return nullptr;
    const AFX_DISPMAP* map = pTarget->GetDispatchMap();
    // A level beyond the root leaves map null, which the next line turns into "no such member".
    for (WORD i = 0; i < level && map; ++i) map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr;
    if (!map) return nullptr;
    // Walks to the position instead of indexing, because the id comes from the client: one past
    // the end of the table meets the end mark and yields null.
    for (WORD i = 1; map->lpEntries[i - 1].lpszName; ++i)
        if (i == position) return &map->lpEntries[i - 1];
    return nullptr;
}

// Builds the ids that AfxGetDispEntry takes apart. Case is ignored, and the search starts at the
// object's own class, so a derived member hides a base member of the same name. Ids depend on
// table order and on the depth of the class: the same inherited member can have another id on an
// object of a further derived class, so an id must not be carried over between classes.
DISPID AfxGetDispIdOfName(const CCmdTarget* pTarget, LPCSTR lpszName) {
    if (!pTarget || !lpszName) return DISPID_UNKNOWN;
    CString name(lpszName);
    WORD level = 0;
    for (const AFX_DISPMAP* map = pTarget->GetDispatchMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr, ++level) {
        // The first entry of the object's own map gets id 1; the second entry of its direct base
        // gets MAKELONG(2, 1), which is 65538.
        for (WORD i = 0; map->lpEntries[i].lpszName; ++i)
            if (name.CompareNoCase(map->lpEntries[i].lpszName) == 0)
                return static_cast<DISPID>(MAKELONG(static_cast<WORD>(i + 1), level));
    }
    return DISPID_UNKNOWN;
}

// ---- argument and result helpers ------------------------------------------------------------

namespace kvdisp {

// Reads the value as stored, without conversion: a type not listed, such as a string or a
// by-reference VARIANT, gives 0. DispatchInvoke has already converted by-value arguments to the
// declared type.
LONGLONG ReadInteger(const VARIANT* v) {
    switch (v->vt) {
        case VT_I1: return v->cVal;
        case VT_UI1: return v->bVal;
        case VT_I2: return v->iVal;
        case VT_UI2: return v->uiVal;
        case VT_I4: return v->lVal;
        case VT_UI4: return v->ulVal;
        case VT_INT: return v->intVal;
        case VT_UINT: return v->uintVal;
        case VT_I8: return v->llVal;
        // Values above the LONGLONG maximum come out negative; StoreInteger's cast back to
        // ULONGLONG restores them.
        case VT_UI8: return static_cast<LONGLONG>(v->ullVal);
        case VT_ERROR: return v->scode;
        // VARIANT_TRUE is stored as -1, so the truth value is normalized to 1.
        case VT_BOOL: return v->boolVal ? 1 : 0;
        default: return 0;
    }
}

double ReadReal(const VARIANT* v) {
    switch (v->vt) {
        case VT_R4: return v->fltVal;
        case VT_R8: return v->dblVal;
        case VT_DATE: return v->date;
        // Types that hold no floating-point value go through the integer reader, with its 0 for
        // whatever it does not know.
        default: return static_cast<double>(ReadInteger(v));
    }
}

CString ReadString(const VARIANT* v) { return v->vt == VT_BSTR ? BstrToString(v->bstrVal) : CString(); }

// The output is initialized, not cleared, so it must own nothing on entry or that content leaks.
// The type tag is set last: a vt without a case returns early and leaves the VARIANT empty. Narrow
// types keep only the low bits of v.
void StoreInteger(VARIANT* out, VARTYPE vt, LONGLONG v) {
    VariantInit(out);
    switch (vt) {
        case VT_I1: out->cVal = static_cast<char>(v); break;
        case VT_UI1: out->bVal = static_cast<BYTE>(v); break;
        case VT_I2: out->iVal = static_cast<SHORT>(v); break;
        case VT_UI2: out->uiVal = static_cast<USHORT>(v); break;
        case VT_I4: out->lVal = static_cast<LONG>(v); break;
        case VT_UI4: out->ulVal = static_cast<ULONG>(v); break;
        case VT_I8: out->llVal = v; break;
        case VT_UI8: out->ullVal = static_cast<ULONGLONG>(v); break;
        case VT_ERROR: out->scode = static_cast<SCODE>(v); break;
        case VT_BOOL: out->boolVal = v ? VARIANT_TRUE : VARIANT_FALSE; break;
        default: return;
    }
    out->vt = vt;
}

void StoreReal(VARIANT* out, VARTYPE vt, double v) {
    VariantInit(out);
    if (vt == VT_R4)
        out->fltVal = static_cast<float>(v);
    else
        out->dblVal = v;  // VT_R8 and VT_DATE share the field
    out->vt = vt;
}

void StoreString(VARIANT* out, const CString& s) {
    VariantInit(out);
    // The tag follows the allocation: if that throws, the VARIANT is still empty and clearing it
    // frees nothing.
    out->bstrVal = AfxAllocBstr(s);
    out->vt = VT_BSTR;
}

}  // namespace kvdisp

// ---- Invoke ---------------------------------------------------------------------------------

namespace {
// Both hooks are process-wide and may be null. They are atomic so that one can be swapped while
// another thread loads it.
std::atomic<AFX_DISPGATE> g_pDispatchGate{nullptr};
std::atomic<const AFX_DISPWATCH*> g_pDispatchWatch{nullptr};
}  // namespace

// Hands back the previous gate, so a caller can restore it later; null removes the gate.
AFX_DISPGATE AfxSetDispatchGate(AFX_DISPGATE pGate) { return g_pDispatchGate.exchange(pGate); }

const AFX_DISPWATCH* AfxSetDispatchWatch(const AFX_DISPWATCH* pWatch) { return g_pDispatchWatch.exchange(pWatch); }

namespace {

// Fills the record a client reads after DISP_E_EXCEPTION. The old content is overwritten without
// being freed, and the strings stored here pass to the caller. A null pInfo means the client wants
// no details.
void FillExcepInfo(EXCEPINFO* pInfo, WORD wCode, SCODE sc, const CString& description, const CString& source,
                   const CString& helpFile, DWORD helpContext) {
    if (!pInfo) return;
    std::memset(static_cast<void*>(pInfo), 0, sizeof(EXCEPINFO));
    pInfo->wCode = wCode;
    // The automation rules want either wCode or scode set, not both. A read-only property gives
    // wCode 383 and scode 0; an exception with neither falls back to DISP_E_EXCEPTION.
    pInfo->scode = wCode ? 0 : (sc ? sc : DISP_E_EXCEPTION);
    pInfo->bstrDescription = AfxAllocBstr(description);
    pInfo->bstrSource = AfxAllocBstr(source.IsEmpty() ? AfxGetOleAppName() : source);
    CString help = helpFile;
    // The default help file is named only when there is a help context to look up in it.
    if (help.IsEmpty() && helpContext != 0) help = AfxGetOleHelpFilePath();
    if (!help.IsEmpty()) pInfo->bstrHelpFile = AfxAllocBstr(help);
    pInfo->dwHelpContext = helpContext;
}

CString ExceptionText(const CException& e) {
    char buf[512];
    e.GetErrorMessage(buf, sizeof buf);
    return CString(buf);
}

// Runs f; exceptions become DISP_E_EXCEPTION with the exception information.
template <class F>
HRESULT GuardedCall(F&& f, EXCEPINFO* pExcepInfo) {
    // The handlers run from the most specific to the most general: a dispatch exception carries
    // its own code, source and help, a CException gives just a text and a mapped scode, and the
    // rest get a standard text. An allocation failure while a handler fills the record leaves this
    // function as an exception, and the catch in Invoke turns it into E_OUTOFMEMORY.
    try {
        f();
        return S_OK;
    } catch (COleDispatchException& e) {
        FillExcepInfo(pExcepInfo, e.m_wCode, e.m_scError, e.m_strDescription, e.m_strSource, e.m_strHelpFile,
                      e.m_dwHelpContext);
    } catch (CException& e) {
        FillExcepInfo(pExcepInfo, 0, COleException::Process(&e), ExceptionText(e), CString(), CString(), 0);
    } catch (std::bad_alloc&) {
        FillExcepInfo(pExcepInfo, 0, E_OUTOFMEMORY, AfxGetScodeText(E_OUTOFMEMORY), CString(), CString(), 0);
    } catch (...) {
        FillExcepInfo(pExcepInfo, 0, E_UNEXPECTED, AfxGetScodeText(E_UNEXPECTED), CString(), CString(), 0);
    }
    return DISP_E_EXCEPTION;
}

// A real argument that is no finite number (NaN, an infinity) is refused before the member runs:
// no member takes one, and one that reached a loss factor, a power or a frequency would be
// computed with and saved. The refusal names the member and the argument's position.
HRESULT RefuseNonFiniteArgument(const AFX_DISPMAP_ENTRY& entry, UINT nPosition, double dValue, EXCEPINFO* pExcepInfo) {
    // The refusal is thrown inside GuardedCall so that the client receives it in the same form as
    // an error raised by the member itself: DISP_E_EXCEPTION with a filled EXCEPINFO.
    return GuardedCall(
        [&] {
            CString format, text;
            format.LoadString(kIdsArgumentNotFinite);
            // nPosition counts from 1 in source order. The caller passes only non-finite values,
            // so what is not NaN must be an infinity, and its sign picks the text.
            text.Format(format.GetString(), nPosition, entry.lpszName,
                        std::isnan(dValue) ? "nan" : dValue > 0 ? "inf" : "-inf");
            AfxThrowOleDispatchException(kDispErrArgumentNotFinite, text);
        },
        pExcepInfo);
}

// Goes by the stored length, since a search for the terminator would stop at the very character
// looked for. A null BSTR has length 0 and holds none.
bool BstrHoldsNul(BSTR bstr) {
    const UINT n = SysStringLen(bstr);
    for (UINT i = 0; i < n; ++i)
        if (bstr[i] == 0) return true;
    return false;
}

// Whether a text the caller passes in v holds a NUL character: v's own text, the one it holds by
// reference, or a text among the elements of the array it holds.
bool ArgumentHoldsNul(const VARIANT& v, int nDepth = 0) {
    constexpr int kMaxDepth = 16;  // VARIANTs by reference, or arrays of VARIANTs, in one another
    // Bounds the recursion, which a VARIANT that refers to itself would otherwise keep going
    // without end.
    if (nDepth > kMaxDepth) return false;
    const VARTYPE vt = v.vt;
    if (vt == VT_BSTR) return BstrHoldsNul(v.bstrVal);
    if (vt == (VT_BYREF | VT_BSTR)) return v.pbstrVal && BstrHoldsNul(*v.pbstrVal);
    if (vt == (VT_BYREF | VT_VARIANT)) return v.pvarVal && ArgumentHoldsNul(*v.pvarVal, nDepth + 1);
    if (!(vt & VT_ARRAY)) return false;
    // The mask strips the array and by-reference flags. Arrays of numbers hold no text and are not
    // walked.
    const VARTYPE vtElement = vt & VT_TYPEMASK;
    if (vtElement != VT_BSTR && vtElement != VT_VARIANT) return false;
    SAFEARRAY* psa = (vt & VT_BYREF) ? (v.pparray ? *v.pparray : nullptr) : v.parray;
    if (!psa || !psa->pvData) return false;
    // The elements lie in one block, so the walk needs only their total: bounds of 3 and 4 give
    // 12. An array without dimensions counts as 0, and so does one with an empty dimension.
    std::size_t n = psa->cDims ? 1 : 0;
    for (USHORT d = 0; d < psa->cDims; ++d) n *= psa->rgsabound[d].cElements;
    for (std::size_t i = 0; i < n; ++i) {
        if (vtElement == VT_BSTR ? BstrHoldsNul(static_cast<BSTR*>(psa->pvData)[i])
                                 : ArgumentHoldsNul(static_cast<VARIANT*>(psa->pvData)[i], nDepth + 1))
            return true;
    }
    return false;
}

// Runs the member (see GuardedCall).
HRESULT CallMember(CCmdTarget* pThis, AFX_DISPTHUNK pfn, VARIANT* const* rgpArgs, VARIANT* pResult, VARTYPE vt,
                   EXCEPINFO* pExcepInfo) {
    return GuardedCall([&] { pfn(pThis, rgpArgs, pResult, vt); }, pExcepInfo);
}

// Runs one call in fixed stages: find the entry, choose getter, setter or method, ask the gate,
// match and convert the arguments, call the member, hand over the result. Each stage can end the
// call, so the member runs only when all arguments have been accepted.
HRESULT DispatchInvoke(CCmdTarget* pThis, DISPID dispid, REFIID riid, WORD wFlags, DISPPARAMS* pDispParams,
                       VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) {
    if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    // A call without parameters may pass null; an empty record stands in, so the code below can
    // read the counts freely.
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    if (!pDispParams) pDispParams = &none;
    if (pDispParams->cArgs && !pDispParams->rgvarg) return E_INVALIDARG;
    const AFX_DISPMAP_ENTRY* entry = AfxGetDispEntry(pThis, dispid);
    if (!entry) return DISP_E_MEMBERNOTFOUND;

    // A put flag decides the matter even when method or get flags are set as well.
    const bool put = (wFlags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    AFX_DISPTHUNK pfn = nullptr;
    std::string codes = entry->lpszParams ? entry->lpszParams : "";
    if (put) {
        if (entry->kind != AfxDispKind::Property) return DISP_E_MEMBERNOTFOUND;
        // Automation marks the new value of a property as the one named argument,
        // DISPID_PROPERTYPUT. Other named arguments are not accepted.
        if (pDispParams->cNamedArgs != 1 || !pDispParams->rgdispidNamedArgs ||
            pDispParams->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
            return DISP_E_PARAMNOTFOUND;
        if (pDispParams->cArgs == 0) return DISP_E_BADPARAMCOUNT;
        pfn = entry->pfnSet;
        // The value becomes one more parameter after the indexes, so the loop below converts and
        // checks it like the others. A string property with one integer index has one code for a
        // read and two for a put: VT_I4, then VT_BSTR.
        codes += static_cast<char>(entry->vt);
    } else {
        if (!(wFlags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET))) return DISP_E_MEMBERNOTFOUND;
        if (pDispParams->cNamedArgs != 0) return DISP_E_NONAMEDARGS;
        pfn = entry->pfn;
    }
    if (!pfn) {
        if (!put) return DISP_E_MEMBERNOTFOUND;
        pfn = [](CCmdTarget* p, VARIANT* const*, VARIANT*, VARTYPE) { p->SetNotSupported(); };
    }
    // The process's gate may refuse the call before any argument is read.
    if (AFX_DISPGATE pGate = g_pDispatchGate.load()) {
        // The gate refuses by throwing; GuardedCall turns that into the client's exception
        // information, and the member is not run.
        const HRESULT hr = GuardedCall([&] { pGate(pThis, *entry, wFlags); }, pExcepInfo);
        if (FAILED(hr)) return hr;
    }

    const UINT nParams = static_cast<UINT>(codes.size());
    const UINT cArgs = pDispParams->cArgs;
    // Only a surplus is refused here; missing arguments are judged one by one in the loop, because
    // VARIANT parameters may be left out.
    if (cArgs > nParams) return DISP_E_BADPARAMCOUNT;
    // The client's argument for parameter i (source order), or null when it was left out.
    // A put's value is always rgvarg[0]; the index arguments come before it.
    auto clientArg = [&](UINT i) -> VARIANT* {
        // Automation passes arguments in reverse order. For a method with 3 arguments, parameter 0
        // is rgvarg[2] and parameter 2 is rgvarg[0]. For a put with one index and both arguments
        // given, the index is rgvarg[1] and the value rgvarg[0]; with cArgs 1 the index counts as
        // left out and the value is still found.
        if (put) {
            if (i == nParams - 1) return &pDispParams->rgvarg[0];
            UINT nIndex = cArgs - 1;
            return i < nIndex ? &pDispParams->rgvarg[cArgs - 1 - i] : nullptr;
        }
        return i < cArgs ? &pDispParams->rgvarg[cArgs - 1 - i] : nullptr;
    };
    // Turns the parameter number back into an index in the client's reversed array, which is what
    // puArgErr reports.
    auto argErrIndex = [&](UINT i) -> UINT { return put && i == nParams - 1 ? 0 : cArgs - 1 - i; };

    // Sized once and never resized, because args keeps pointers to these elements.
    std::vector<VARIANT> converted(nParams);
    for (VARIANT& v : converted) VariantInit(&v);
    std::vector<VARIANT*> args(nParams, nullptr);
    // Releases the converted copies on every way out, early returns and exceptions included. It is
    // declared after the vector, so it runs before the vector is destroyed. Arguments passed
    // through from the client are not in the vector and remain the client's.
    struct Cleanup {
        std::vector<VARIANT>& v;
        ~Cleanup() {
            for (VARIANT& x : v) VariantClear(&x);
        }
    } cleanup{converted};

    for (UINT i = 0; i < nParams; ++i) {
        // Taken as unsigned, so a code with its top bit set does not turn negative where char is
        // signed.
        const auto code = static_cast<unsigned char>(codes[i]);
        const VARTYPE vt = code & ~kVtsByRefFlag;
        VARIANT* arg = clientArg(i);
        // The test compares the whole code, so a by-reference VARIANT parameter cannot be left
        // out, although a by-value one can.
        if (!arg) {
            // Only VARIANT parameters may be left out; they arrive as "not given".
            if (code != VT_VARIANT) return DISP_E_BADPARAMCOUNT;
            converted[i].vt = VT_ERROR;
            converted[i].scode = DISP_E_PARAMNOTFOUND;
            args[i] = &converted[i];
            continue;
        }
        // A by-reference argument is not converted: the member works on the client's own storage,
        // so the type must match the declared one exactly.
        if (code & kVtsByRefFlag) {
            if (vt == VT_VARIANT) {
                // A reference to a VARIANT is followed to its target; any other argument is handed
                // over as it stands, so the member gets a VARIANT pointer either way.
                args[i] = arg->vt == (VT_BYREF | VT_VARIANT) && arg->pvarVal ? arg->pvarVal : arg;
            } else if (arg->vt == (VT_BYREF | vt)) {
                args[i] = arg;
            } else {
                if (puArgErr) *puArgErr = argErrIndex(i);
                return DISP_E_TYPEMISMATCH;
            }
            continue;
        }
        if (vt == VT_VARIANT) {
            // No conversion and no copy: the member sees whatever type the client sent and must
            // examine vt itself.
            args[i] = arg;
        } else {
            // Converts into this call's own slot, so the client's argument keeps its type and
            // value.
            HRESULT hr = VariantChangeType(&converted[i], arg, 0, vt);
            if (FAILED(hr)) {
                if (puArgErr) *puArgErr = argErrIndex(i);
                return hr;
            }
            // Tested after the conversion, so a non-finite result is refused whatever type the
            // argument had before.
            if ((vt == VT_R4 || vt == VT_R8 || vt == VT_DATE) && !std::isfinite(kvdisp::ReadReal(&converted[i])))
                return RefuseNonFiniteArgument(*entry, i + 1, kvdisp::ReadReal(&converted[i]), pExcepInfo);
            args[i] = &converted[i];
        }
        // A BSTR may carry NULs within its counted length, while code that reads it as a C string
        // would stop at the first one and work with a shortened name. VARIANT parameters are
        // searched too, including the arrays and references inside them.
        if ((vt == VT_VARIANT || vt == VT_BSTR) && ArgumentHoldsNul(*args[i])) {
            if (puArgErr) *puArgErr = argErrIndex(i);
            return GuardedCall(
                [&] {
                    CString text;
                    text.Format(LoadText(kAfxIdsArgumentHoldsNul,
                                         "Argument %d of %s holds a NUL character, which no name or path can hold."),
                                static_cast<int>(i + 1), entry->lpszName);
                    AfxThrowOleDispatchException(kAfxDispErrBadArgument, text);
                },
                pExcepInfo);
        }
    }

    VARIANT result;
    VariantInit(&result);
    const bool bGet = entry->kind == AfxDispKind::Property && !put;
    // Property reads are not reported to the watch; methods and puts are. The pointer is loaded
    // once, so Begin and End go to the same watch even if another is set during the call.
    const AFX_DISPWATCH* pWatch = bGet ? nullptr : g_pDispatchWatch.load();
    if (pWatch) pWatch->pfnBegin(pThis, *entry, wFlags);
    // A put has no result, so the setter is called with VT_EMPTY in place of the property's type.
    HRESULT hr = CallMember(pThis, pfn, args.data(), &result, put ? static_cast<VARTYPE>(VT_EMPTY) : entry->vt, pExcepInfo);
    if (pWatch) pWatch->pfnEnd();
    if (FAILED(hr)) {
        // The member may have stored a result before it failed; it is released here and the
        // client's pVarResult stays untouched.
        VariantClear(&result);
        return hr;
    }
    // The plain copy moves ownership of any string, array or object to the client, which is why
    // result is not cleared on that path. The target is overwritten without being cleared, so it
    // must own nothing beforehand. A result nobody asked for is released.
    if (pVarResult && !put)
        *pVarResult = result;
    else
        VariantClear(&result);
    return S_OK;
}

}  // namespace

STDMETHODIMP CCmdTargetDispatch::GetTypeInfoCount(UINT* pctinfo) {
    if (!pctinfo) return E_INVALIDARG;
    *pctinfo = 0;  // no type libraries at run time
    return S_OK;
}

STDMETHODIMP CCmdTargetDispatch::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) {
    // With a count of 0 no index is valid, so every request gets the same answer and a null
    // pointer.
    if (ppTInfo) *ppTInfo = nullptr;
    return DISP_E_BADINDEX;
}

STDMETHODIMP CCmdTargetDispatch::GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID, DISPID* rgDispId) {
    if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    if (!rgszNames || !rgDispId || cNames == 0) return E_INVALIDARG;
    // Set before anything can fail, so a client that overlooks the error finds DISPID_UNKNOWN and
    // not leftover values.
    for (UINT i = 0; i < cNames; ++i) rgDispId[i] = DISPID_UNKNOWN;
    if (!rgszNames[0]) return DISP_E_UNKNOWNNAME;
    try {
        // The first name is the member; further names would be its parameters. With cNames of 2
        // and a known member, rgDispId[0] is still filled in although the call returns
        // DISP_E_UNKNOWNNAME.
        rgDispId[0] = AfxGetDispIdOfName(m_pOwner, CString(rgszNames[0]));
    } catch (...) {
        // Converting the name allocates memory, and no C++ exception may cross the COM interface.
        return E_OUTOFMEMORY;
    }
    // Named arguments are not supported: parameter names are never known.
    return rgDispId[0] == DISPID_UNKNOWN || cNames > 1 ? DISP_E_UNKNOWNNAME : S_OK;
}

STDMETHODIMP CCmdTargetDispatch::Invoke(DISPID dispIdMember, REFIID riid, LCID, WORD wFlags, DISPPARAMS* pDispParams,
                                        VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) {
    try {
        // The locale is dropped, so conversions do not follow the client's lcid. Failures of the
        // member come back as a result code; what reaches the catch was thrown outside the guarded
        // calls or while the exception information was being filled.
        return DispatchInvoke(m_pOwner, dispIdMember, riid, wFlags, pDispParams, pVarResult, pExcepInfo, puArgErr);
    } catch (...) {
        return E_OUTOFMEMORY;  // preparing the call ran out of memory
    }
}

// ---- dual parts -----------------------------------------------------------------------------

HRESULT AfxDualGetTypeInfoCount(CCmdTarget* pOwner, UINT* pctinfo) {
    // A dual interface has its own vtable but answers the IDispatch methods through the object's
    // one dispatch part, so both routes share the same maps, ids and checks. The pointer is
    // borrowed and needs no Release. It is null when automation is not enabled, which gives
    // E_UNEXPECTED.
    IDispatch* p = pOwner->GetIDispatch(FALSE);
    return p ? p->GetTypeInfoCount(pctinfo) : E_UNEXPECTED;
}

HRESULT AfxDualGetTypeInfo(CCmdTarget* pOwner, UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) {
    IDispatch* p = pOwner->GetIDispatch(FALSE);
    return p ? p->GetTypeInfo(iTInfo, lcid, ppTInfo) : E_UNEXPECTED;
}

HRESULT AfxDualGetIDsOfNames(CCmdTarget* pOwner, REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                             DISPID* rgDispId) {
    IDispatch* p = pOwner->GetIDispatch(FALSE);
    return p ? p->GetIDsOfNames(riid, rgszNames, cNames, lcid, rgDispId) : E_UNEXPECTED;
}

HRESULT AfxDualInvoke(CCmdTarget* pOwner, DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags,
                      DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) {
    // Calls made this way also pass the gate, the argument checks and the watch, because they run
    // through the same Invoke.
    IDispatch* p = pOwner->GetIDispatch(FALSE);
    return p ? p->Invoke(dispIdMember, riid, lcid, wFlags, pDispParams, pVarResult, pExcepInfo, puArgErr)
             : E_UNEXPECTED;
}
