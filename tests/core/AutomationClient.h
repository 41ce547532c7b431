// A late-bound caller for tests: calls a member by name through IDispatch::Invoke and keeps
// the status, the result and the dispatch error code.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "core/DispatchInvoke.h"
#include "platform/com/Bstr.h"
#include "platform/com/OleVariant.h"
#include "platform/com/Unknown.h"

struct CallResult {
    HRESULT hr = S_OK;
    COleVariant result;
    WORD wCode = 0;           // the dispatch error code when hr is DISP_E_EXCEPTION
    std::string description;

    IDispatch* Dispatch() const { return result.vt == VT_DISPATCH ? result.pdispVal : nullptr; }
    LONG Long() const { return result.lVal; }
};

// A VARIANT holding an IDispatch without a reference of its own (the caller keeps it alive).
inline COleVariant Obj(IDispatch* p) {
    COleVariant v;
    v.vt = VT_DISPATCH;
    v.pdispVal = p;
    if (p) p->AddRef();
    return v;
}

inline COleVariant L(LONG n) { return COleVariant(n); }
inline COleVariant B(bool b) { return COleVariant(static_cast<short>(b ? VARIANT_TRUE : VARIANT_FALSE), VT_BOOL); }

// An omitted optional argument.
inline COleVariant Missing() { return COleVariant(static_cast<LONG>(DISP_E_PARAMNOTFOUND), VT_ERROR); }

// args in the order of the member's parameters. kind: DISPATCH_METHOD, DISPATCH_PROPERTYGET or
// DISPATCH_PROPERTYPUT (the value to put comes last).
inline CallResult Invoke(IDispatch* p, const char* name, WORD kind, std::vector<COleVariant> args = {}) {
    CallResult r;
    DISPID id = DISPID_UNKNOWN;
    r.hr = DispIdOf(p, name, id);
    if (FAILED(r.hr)) return r;
    std::vector<VARIANT> plain(args.begin(), args.end());
    EXCEPINFO info{};
    r.hr = InvokeId(p, id, kind, plain.data(), plain.size(), &r.result, &info);
    if (r.hr == DISP_E_EXCEPTION) {
        r.wCode = info.wCode;
        r.description = BstrToString(info.bstrDescription).str();
        AfxClearExcepInfo(&info);
    }
    return r;
}

inline CallResult Call(IDispatch* p, const char* name, std::vector<COleVariant> args = {}) {
    return Invoke(p, name, DISPATCH_METHOD, std::move(args));
}
inline CallResult Get(IDispatch* p, const char* name, std::vector<COleVariant> args = {}) {
    return Invoke(p, name, DISPATCH_PROPERTYGET, std::move(args));
}
inline CallResult Put(IDispatch* p, const char* name, std::vector<COleVariant> args) {
    return Invoke(p, name, DISPATCH_PROPERTYPUT, std::move(args));
}
