// What the tests that walk the dispatch maps share: a call through IDispatch::Invoke with its
// answer, argument makers, the members of an object's class (its base classes' too) with their
// DISPIDs, and the automation objects a project document leads to.
#pragma once

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "core/MElement.h"
#include "platform/com/Bstr.h"
#include "platform/com/DispatchMap.h"

namespace dispatchwalk {

// One answer of IDispatch::Invoke: its HRESULT, the dispatch error's code and text, the result.
struct CAnswer {
    CAnswer() { VariantInit(&result); }
    CAnswer(CAnswer&& o) noexcept : hr(o.hr), wCode(o.wCode), text(std::move(o.text)), result(o.result) { VariantInit(&o.result); }
    CAnswer(const CAnswer&) = delete;
    CAnswer& operator=(const CAnswer&) = delete;
    CAnswer& operator=(CAnswer&& o) noexcept {
        if (this != &o) {
            VariantClear(&result);
            hr = o.hr;
            wCode = o.wCode;
            text = std::move(o.text);
            result = o.result;
            VariantInit(&o.result);
        }
        return *this;
    }
    ~CAnswer() { VariantClear(&result); }
    HRESULT hr = S_OK;
    WORD wCode = 0;
    std::string text;
    VARIANT result;
};

// Arguments in source order; a put passes its value last.
inline CAnswer Call(IDispatch* p, DISPID id, WORD wFlags, std::vector<VARIANT> args = {}) {
    CAnswer a;
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    if (wFlags & DISPATCH_PROPERTYPUT) {
        params.rgdispidNamedArgs = &put;
        params.cNamedArgs = 1;
    }
    EXCEPINFO info{};
    UINT nArgErr = 0;
    a.hr = p->Invoke(id, IID_NULL, 0, wFlags, &params, &a.result, &info, &nArgErr);
    if (a.hr == DISP_E_EXCEPTION) {
        a.wCode = info.wCode;
        a.text = BstrToString(info.bstrDescription).str();
    }
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrHelpFile);
    return a;
}

inline VARIANT Arg(IDispatch* p) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_DISPATCH;
    v.pdispVal = p;
    return v;
}
inline VARIANT Arg(double d) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_R8;
    v.dblVal = d;
    return v;
}
inline VARIANT ArgLong(LONG n) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = n;
    return v;
}
inline VARIANT ArgBool(bool b) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BOOL;
    v.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
}
// An optional argument left out, as a client's call passes it.
inline VARIANT ArgOmitted() {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_ERROR;
    v.scode = DISP_E_PARAMNOTFOUND;
    return v;
}
// A new BSTR: the caller clears the argument after the call.
inline VARIANT Arg(const char* s) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = AfxAllocBstr(s);
    return v;
}

// Every member of an object's class, its base classes' too, with its DISPID.
struct CMember {
    DISPID id;
    const AFX_DISPMAP_ENTRY* entry;
};
inline std::vector<CMember> MembersOf(const CCmdTarget* p) {
    std::vector<CMember> members;
    WORD level = 0;
    for (const AFX_DISPMAP* map = p->GetDispatchMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr, ++level)
        for (WORD i = 0; map->lpEntries[i].lpszName; ++i)
            members.push_back({static_cast<DISPID>(MAKELONG(static_cast<WORD>(i + 1), level)), &map->lpEntries[i]});
    return members;
}

// One step from an object to another: a getter with its index, if it takes one.
struct CHop {
    DISPID id;
    int nIndex;  // -1: no argument
};
using CPath = std::vector<CHop>;

// One object of every automation class (one per dispatch map) that the document leads to
// through its getters: properties without arguments, with optional ones or with one index
// (0 to 7), and the methods named Get... that take nothing. Each is held with a reference, and
// the way to it from the document is kept.
class CReachable {
public:
    explicit CReachable(COrvaneDoc* doc) {
        struct CFound {
            IDispatch* p;
            CPath path;
        };
        std::vector<CFound> queue{{doc->GetIDispatch(TRUE), {}}};
        std::set<CCmdTarget*> seen;
        for (std::size_t n = 0; n < queue.size() && n < 5000; ++n) {
            IDispatch* p = queue[n].p;
            CCmdTarget* target = CCmdTarget::FromIDispatch(p);
            if (!target || !seen.insert(target).second || target == theApp.GetAppProxy()) continue;
            if (!m_objects.count(target->GetDispatchMap())) {
                p->AddRef();
                m_objects[target->GetDispatchMap()] = p;
                m_paths[target->GetDispatchMap()] = queue[n].path;
            }
            for (const CMember& m : MembersOf(target)) {
                const std::string params = m.entry->lpszParams ? m.entry->lpszParams : "";
                const bool optional = params.find_first_not_of(VTS_VARIANT) == std::string::npos;
                const bool index = params == VTS_I4 || params == VTS_I2;
                const bool getter = m.entry->kind == AfxDispKind::Property ||
                                    (params.empty() && std::strncmp(m.entry->lpszName, "Get", 3) == 0);
                if (!getter || m.entry->vt == VT_EMPTY || (!optional && !index)) continue;
                for (int i = 0; i < (index ? 8 : 1); ++i) {
                    CAnswer a = Get(p, {m.id, index ? i : -1});
                    if (FAILED(a.hr)) break;
                    if (a.result.vt == VT_DISPATCH && a.result.pdispVal) {
                        a.result.pdispVal->AddRef();
                        CPath path = queue[n].path;
                        path.push_back({m.id, index ? i : -1});
                        queue.push_back({a.result.pdispVal, std::move(path)});
                    }
                }
            }
        }
        for (CFound& f : queue) f.p->Release();
    }
    ~CReachable() {
        for (auto& [map, p] : m_objects) p->Release();
    }
    CReachable(const CReachable&) = delete;
    CReachable& operator=(const CReachable&) = delete;
    const std::map<const AFX_DISPMAP*, IDispatch*>& Objects() const { return m_objects; }
    // The way from the document to the object of a class.
    const std::map<const AFX_DISPMAP*, CPath>& Paths() const { return m_paths; }

    static CAnswer Get(IDispatch* p, const CHop& hop) {
        std::vector<VARIANT> args;
        if (hop.nIndex >= 0) args.push_back(ArgLong(hop.nIndex));
        return Call(p, hop.id, DISPATCH_METHOD | DISPATCH_PROPERTYGET, args);
    }

private:
    std::map<const AFX_DISPMAP*, IDispatch*> m_objects;
    std::map<const AFX_DISPMAP*, CPath> m_paths;
};

// What a script holds while it calls: one object of every class the document leads to that is
// not an element (options, tables, band sets, tree nodes, lists, ...), each with a reference of
// its own. Elements are left to the calls, which may remove them: what an element owns and hands
// out must stay valid for whoever holds it.
class CHeldObjects {
public:
    explicit CHeldObjects(COrvaneDoc* doc) {
        CReachable reachable(doc);
        for (const auto& [map, p] : reachable.Objects()) {
            CCmdTarget* target = CCmdTarget::FromIDispatch(p);
            if (target == doc || dynamic_cast<CMElement*>(target)) continue;
            p->AddRef();
            m_objects.push_back(p);
        }
    }
    ~CHeldObjects() {
        for (IDispatch* p : m_objects) p->Release();
    }
    CHeldObjects(const CHeldObjects&) = delete;
    CHeldObjects& operator=(const CHeldObjects&) = delete;
    // Each held object answers through its interface (one that is gone does not); the count of
    // those that answered.
    std::size_t Touch() const {
        std::size_t n = 0;
        for (IDispatch* p : m_objects) {
            UINT nInfo = 0;
            if (SUCCEEDED(p->GetTypeInfoCount(&nInfo))) ++n;
        }
        return n;
    }
    std::size_t Count() const { return m_objects.size(); }

private:
    std::vector<IDispatch*> m_objects;
};

// The objects on a way from the document, each held with a reference while the holder lives
// (the last is the way's end); empty when a step answers no object.
class CHeldPath {
public:
    CHeldPath(COrvaneDoc* doc, const CPath& path) {
        m_objects.push_back(doc->GetIDispatch(TRUE));
        for (const CHop& hop : path) {
            CAnswer a = CReachable::Get(m_objects.back(), hop);
            if (FAILED(a.hr) || a.result.vt != VT_DISPATCH || !a.result.pdispVal) {
                Release();
                return;
            }
            m_objects.push_back(a.result.pdispVal);
            VariantInit(&a.result);  // the reference is the holder's now
        }
    }
    ~CHeldPath() { Release(); }
    CHeldPath(const CHeldPath&) = delete;
    CHeldPath& operator=(const CHeldPath&) = delete;
    IDispatch* End() const { return m_objects.empty() ? nullptr : m_objects.back(); }

private:
    void Release() {
        for (auto it = m_objects.rbegin(); it != m_objects.rend(); ++it) (*it)->Release();
        m_objects.clear();
    }
    std::vector<IDispatch*> m_objects;
};

}  // namespace dispatchwalk
