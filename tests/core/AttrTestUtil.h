// Archive and reference helpers shared by the attribute-value and tree-node tests.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Archive.h"
#include "platform/base/CmdTarget.h"
#include "platform/base/File.h"

namespace attrtest {

using Bytes = std::vector<BYTE>;

// What fn writes into an archive of its own.
inline Bytes StoreWith(const std::function<void(CArchive&)>& fn) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        fn(ar);
        ar.Close();
    }
    return Bytes(file.GetData(), file.GetData() + static_cast<std::size_t>(file.GetLength()));
}

inline Bytes StoreObject(const CObject* pObject) {
    return StoreWith([&](CArchive& ar) { ar.WriteObject(pObject); });
}

inline void LoadWith(Bytes bytes, const std::function<void(CArchive&)>& fn) {
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    fn(ar);
}

inline CObject* LoadObject(Bytes bytes, const CRuntimeClass* pClass = nullptr) {
    CObject* p = nullptr;
    LoadWith(std::move(bytes), [&](CArchive& ar) { p = ar.ReadObject(pClass); });
    return p;
}

// The tag of a class written for the first time: 0xFFFF, schema, name length, name.
inline Bytes NewClassTag(const std::string& name, WORD schema) {
    Bytes b = {0xFF, 0xFF, static_cast<BYTE>(schema), static_cast<BYTE>(schema >> 8), static_cast<BYTE>(name.size()), 0};
    for (char ch : name) b.push_back(static_cast<BYTE>(ch));
    return b;
}

inline Bytes Le32(std::uint32_t v) {
    return {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v >> 16), static_cast<BYTE>(v >> 24)};
}

inline Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Holds the one reference of a command target and gives it back.
struct Releaser {
    void operator()(CCmdTarget* p) const {
        if (p) p->InternalRelease();
    }
};
template <class T>
using Ref = std::unique_ptr<T, Releaser>;

}  // namespace attrtest

// ---- automation calls --------------------------------------------------------------------------

#include "core/DispatchInvoke.h"
#include "platform/com/ErrorInfo.h"
#include "platform/com/OleVariant.h"
#include "platform/com/Unknown.h"

namespace attrtest {

inline DISPID IdOf(IDispatch* p, const char* name) {
    DISPID id = DISPID_UNKNOWN;
    DispIdOf(p, name, id);
    return id;
}

// A late-bound call: its status, result and the dispatch error it raised.
struct Call {
    HRESULT hr = S_OK;
    COleVariant result;
    EXCEPINFO info{};
    Call() = default;
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;
    Call(Call&& o) noexcept : hr(o.hr), result(std::move(o.result)), info(o.info) { o.info = EXCEPINFO{}; }
    ~Call() { AfxClearExcepInfo(&info); }
    WORD code() const { return hr == DISP_E_EXCEPTION ? info.wCode : 0; }
    std::string text() const { return info.bstrDescription ? BstrToString(info.bstrDescription).GetString() : ""; }
};

// Calls a member by name with arguments in source order. The arguments are the caller's: they
// are cleared afterwards (an object argument gives back the reference it was made with).
inline Call InvokeMember(IDispatch* p, const char* name, WORD flags, std::vector<VARIANT> args = {}) {
    Call c;
    c.hr = InvokeId(p, IdOf(p, name), flags, args.data(), args.size(), &c.result, &c.info);
    for (VARIANT& v : args) VariantClear(&v);
    return c;
}
inline Call CallMethod(IDispatch* p, const char* name, std::vector<VARIANT> args = {}) {
    return InvokeMember(p, name, DISPATCH_METHOD, std::move(args));
}
inline Call GetProperty(IDispatch* p, const char* name, std::vector<VARIANT> args = {}) {
    return InvokeMember(p, name, DISPATCH_PROPERTYGET, std::move(args));
}
inline Call PutProperty(IDispatch* p, const char* name, std::vector<VARIANT> args) {
    return InvokeMember(p, name, DISPATCH_PROPERTYPUT, std::move(args));
}

inline VARIANT VI4(LONG v) {
    VARIANT x;
    VariantInit(&x);
    x.vt = VT_I4;
    x.lVal = v;
    return x;
}
inline VARIANT VR8(double v) {
    VARIANT x;
    VariantInit(&x);
    x.vt = VT_R8;
    x.dblVal = v;
    return x;
}
inline VARIANT VBool(bool v) {
    VARIANT x;
    VariantInit(&x);
    x.vt = VT_BOOL;
    x.boolVal = v ? VARIANT_TRUE : VARIANT_FALSE;
    return x;
}
inline VARIANT VStr(const char* s) {
    VARIANT x;
    VariantInit(&x);
    x.vt = VT_BSTR;
    x.bstrVal = AfxAllocBstr(s);
    return x;
}
inline VARIANT VOfType(VARTYPE vt) {
    VARIANT x;
    VariantInit(&x);
    x.vt = vt;
    return x;
}
// An object argument: holds a reference of its own, which the call's cleanup gives back.
inline VARIANT VObj(CCmdTarget* p) {
    VARIANT x;
    VariantInit(&x);
    x.vt = VT_DISPATCH;
    x.pdispVal = p ? p->GetIDispatch(TRUE) : nullptr;
    return x;
}
inline VARIANT VRef(VARIANT* target) {
    VARIANT x;
    VariantInit(&x);
    x.vt = VT_BYREF | VT_VARIANT;
    x.pvarVal = target;
    return x;
}
inline VARIANT VMissing() {
    VARIANT x;
    VariantInit(&x);
    x.vt = VT_ERROR;
    x.scode = DISP_E_PARAMNOTFOUND;
    return x;
}

// The object of a VT_DISPATCH result (no reference taken: the result holds it).
template <class T>
T* ObjectOf(const Call& c) {
    if (c.result.vt != VT_DISPATCH || !c.result.pdispVal) return nullptr;
    return static_cast<T*>(CCmdTarget::FromIDispatch(c.result.pdispVal));
}

}  // namespace attrtest
