// The late-bound call both test clients make: a member's DISPID by name, and IDispatch::Invoke
// with the arguments in the order of the member's parameters.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/String.h"
#include "platform/com/Unknown.h"
#include "platform/com/Variant.h"

// The DISPID of a member by name.
inline HRESULT DispIdOf(IDispatch* p, const char* name, DISPID& id) {
    std::u16string wname = CString(name).ToUtf16();
    LPOLESTR names[1] = {const_cast<LPOLESTR>(wname.c_str())};
    id = DISPID_UNKNOWN;
    return p->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
}

// Invokes a member with arguments in the order of its parameters (they are passed as they
// stand, not copied). kind: DISPATCH_METHOD, DISPATCH_PROPERTYGET or DISPATCH_PROPERTYPUT
// (the value to put comes last).
inline HRESULT InvokeId(IDispatch* p, DISPID id, WORD kind, const VARIANT* args, std::size_t nArgs, VARIANT* pResult,
                        EXCEPINFO* pInfo) {
    std::vector<VARIANT> rev(args, args + nArgs);
    std::reverse(rev.begin(), rev.end());
    DISPID putId = DISPID_PROPERTYPUT;
    const bool bPut = (kind & DISPATCH_PROPERTYPUT) != 0;
    DISPPARAMS params{rev.data(), bPut ? &putId : nullptr, static_cast<UINT>(rev.size()), bPut ? 1u : 0u};
    UINT argErr = 0;
    return p->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, kind, &params, pResult, pInfo, &argErr);
}
