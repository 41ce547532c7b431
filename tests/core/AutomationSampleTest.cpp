// The automation pattern of the data classes on a two-level sample: a base class with a
// dispatch map, a derived class adding members and a dual interface, errors raised with
// ThrowDispatchError and reported through IDispatch and through the dual interface.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "core/ExceptionToHResult.h"
#include "core/VariantConvert.h"
#include "platform/com/DispatchMap.h"
#include "platform/com/InterfaceMap.h"
#include "platform/com/OleVariant.h"

namespace automation_sample {

// Builds a small two-level automation object and checks that one set of member functions answers
// late-bound and typed callers alike. Late-bound calls reach the members through the dispatch
// maps; typed calls enter the nested dual part, which finds the outer object and runs the same
// member inside DualCall. Members fail by throwing, so the tests read an error from EXCEPINFO on
// the first path and from the thread's error object on the second. The fixture holds references on
// the root, the root holds one on its child, and a test must give back what it obtains before
// TearDown counts.
inline constexpr IID IID_ISampleItem = MakeGuid("{3C1E6A52-7D0B-4E8F-9A21-5B6C7D8E9F01}");

// These methods follow those of IDispatch in the vtable in the order written here, so moving or
// inserting one changes the slot that a typed client calls.
class ISampleItem : public IDispatch {
public:
    STDMETHOD(get_Name)(BSTR* pName) PURE;
    STDMETHOD(put_Name)(BSTR name) PURE;
    STDMETHOD(get_Child)(LONG index, ISampleItem** ppChild) PURE;
    STDMETHOD(Scale)(LONG value, VARIANT factor, LONG* pResult) PURE;
    STDMETHOD(Fail)(LONG kind) PURE;

protected:
    // Protected and not virtual: a client cannot delete through the interface, since lifetime goes
    // by Release, and the destructor takes no slot in the vtable.
    ~ISampleItem() = default;
};

class CSampleNode : public CCmdTarget {
public:
    // Enabling automation in the base constructor covers CSampleItem too, which therefore needs no
    // constructor of its own.
    CSampleNode() { EnableAutomation(); }
    ~CSampleNode() override {
        // Gives back only the parent's reference. A child that a client still holds lives on until
        // that client releases it.
        for (CSampleNode* c : m_children) c->ExternalRelease();
    }

    CString m_strName;
    std::vector<CSampleNode*> m_children;  // one reference each

    // Each call allocates a new BSTR, which the receiver must free with SysFreeString.
    BSTR GetName() { return m_strName.AllocSysString(); }
    void SetName(LPCTSTR name) { m_strName = name; }
    LPDISPATCH GetChild(LONG index) {
        // The index counts from 0. With one child, index 5 meets 5 >= 1 and throws code 3 for
        // argument 1, so the vector is not touched.
        if (index < 0 || index >= static_cast<LONG>(m_children.size())) ThrowDispatchError(3, 7608, 0, 1);
        // TRUE adds a reference for the caller, on top of the one the parent keeps.
        return m_children[static_cast<std::size_t>(index)]->GetIDispatch(TRUE);
    }
    LONG GetChildCount() { return static_cast<LONG>(m_children.size()); }

    DECLARE_DISPATCH_MAP()
};

// Ids follow the position in the map: Name is 1, Child 2, ChildCount 3. Reordering the entries
// changes the ids the tests expect.
BEGIN_DISPATCH_MAP(CSampleNode, CCmdTarget)
    DISP_PROPERTY_EX(CSampleNode, "Name", GetName, SetName, VT_BSTR)
    DISP_PROPERTY_PARAM(CSampleNode, "Child", GetChild, SetNotSupported, VT_DISPATCH, VTS_I4)
    DISP_PROPERTY_EX(CSampleNode, "ChildCount", GetChildCount, SetNotSupported, VT_I4)
END_DISPATCH_MAP()

class CSampleItem : public CSampleNode {
public:
    // factor is optional (default 2) and may be any integer kind, also by reference.
    LONG Scale(LONG value, const VARIANT& factor) {
        long f = 2;
        // The not-found marker is tested first, so an omitted factor keeps the 2 and skips the
        // conversion. For value 4: omitted gives 8, a short 3 gives 12, a reference to 5 gives 20,
        // and the text "three" throws code 5 for argument 2.
        if (!(factor.vt == VT_ERROR && factor.scode == DISP_E_PARAMNOTFOUND) && FAILED(VariantToLong(&factor, &f, TRUE)))
            ThrowDispatchError(5, 7610, 0, 2);
        return static_cast<LONG>(value * f);
    }
    // Each kind raises a different family of exception, so that the translation in DualCall can be
    // checked for each one. A kind other than 0, 1 or 2 ends in the custom dispatch error with
    // code 42's companion, 9.
    void Fail(LONG kind) {
        if (kind == 0) AfxThrowMemoryException();
        if (kind == 1) throw std::runtime_error("unexpected");
        if (kind == 2) AfxThrowOleException(E_ACCESSDENIED);
        AfxThrowOleDispatchException(9, "custom", 42);
    }

    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()

    BEGIN_DUAL_INTERFACE_PART(DualSampleItem, ISampleItem)
        STDMETHOD(get_Name)(BSTR* pName) override;
        STDMETHOD(put_Name)(BSTR name) override;
        STDMETHOD(get_Child)(LONG index, ISampleItem** ppChild) override;
        STDMETHOD(Scale)(LONG value, VARIANT factor, LONG* pResult) override;
        STDMETHOD(Fail)(LONG kind) override;
    END_DUAL_INTERFACE_PART(DualSampleItem)

    DECLARE_SUPPORT_ERROR_INFO_PART(IID_ISampleItem)
};

// Naming CSampleNode as the base chains the two maps. Scale and Fail get ids 1 and 2, while
// inherited members carry their level in the high word: Child, 2 in its own map, becomes 0x10002
// here.
BEGIN_DISPATCH_MAP(CSampleItem, CSampleNode)
    DISP_FUNCTION(CSampleItem, "Scale", Scale, VT_I4, VTS_I4 VTS_VARIANT)
    DISP_FUNCTION(CSampleItem, "Fail", Fail, VT_EMPTY, VTS_I4)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CSampleItem, CSampleNode)
    INTERFACE_PART(CSampleItem, IID_ISampleItem, DualSampleItem)
    INTERFACE_PART(CSampleItem, IID_ISupportErrorInfo, SupportErrorInfo)
END_INTERFACE_MAP()

STDMETHODIMP CSampleItem::XDualSampleItem::get_Name(BSTR* pName) {
    // Sets pThis to the outer CSampleItem, computed from the nested part's own address. It must
    // stand before the lambda that uses pThis.
    METHOD_PROLOGUE(CSampleItem, DualSampleItem)
    return DualCall(IID_ISampleItem, [&] { *pName = pThis->GetName(); });
}

STDMETHODIMP CSampleItem::XDualSampleItem::put_Name(BSTR name) {
    // The text is copied into the object's string, so the BSTR stays the caller's to free.
    METHOD_PROLOGUE(CSampleItem, DualSampleItem)
    return DualCall(IID_ISampleItem, [&] { pThis->SetName(BstrToString(name)); });
}

STDMETHODIMP CSampleItem::XDualSampleItem::get_Child(LONG index, ISampleItem** ppChild) {
    METHOD_PROLOGUE(CSampleItem, DualSampleItem)
    return DualCall(IID_ISampleItem, [&] {
        // The member's reference is traded for one on the typed interface.
        *ppChild = nullptr;
        // This may throw, which is why the output is set to null beforehand: a failed call then
        // leaves no stale pointer behind.
        LPDISPATCH p = pThis->GetChild(index);
        if (p) {
            p->QueryInterface(IID_ISampleItem, reinterpret_cast<void**>(ppChild));
            // The query took a second reference for the typed pointer; this gives back the one
            // from GetChild, so the client ends up with exactly one.
            p->Release();
        }
    });
}

STDMETHODIMP CSampleItem::XDualSampleItem::Scale(LONG value, VARIANT factor, LONG* pResult) {
    // The result is stored only after the member returns, so a thrown error leaves *pResult as it
    // was.
    METHOD_PROLOGUE(CSampleItem, DualSampleItem)
    return DualCall(IID_ISampleItem, [&] { *pResult = pThis->Scale(value, factor); });
}

STDMETHODIMP CSampleItem::XDualSampleItem::Fail(LONG kind) {
    METHOD_PROLOGUE(CSampleItem, DualSampleItem)
    return DualCall(IID_ISampleItem, [&] { pThis->Fail(kind); });
}

}  // namespace automation_sample

using namespace automation_sample;

namespace {

// Returns DISPID_UNKNOWN for a name that is not found.
DISPID IdOf(IDispatch* p, const char16_t* name) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    DISPID id = DISPID_UNKNOWN;
    p->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    return id;
}

// Owns the strings in info. A copy would free them twice, so CallSample fills a caller's object by
// reference.
struct Result {
    HRESULT hr;
    COleVariant value;
    EXCEPINFO info{};
    ~Result() { AfxClearExcepInfo(&info); }
};

void CallSample(Result& r, IDispatch* p, DISPID id, WORD flags, std::vector<COleVariant> args) {
    std::vector<VARIANT> rgvarg;
    // DISPPARAMS wants the last argument first: Scale(4, 3) is passed as {3, 4}. The plain
    // VARIANTs are shallow copies, so args has to stay alive until Invoke returns.
    for (auto it = args.rbegin(); it != args.rend(); ++it) rgvarg.push_back(*it);
    DISPPARAMS dp{rgvarg.data(), nullptr, static_cast<UINT>(rgvarg.size()), 0};
    r.hr = p->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &dp, &r.value, &r.info, nullptr);
}

struct ThreadError {
    GUID guid{};
    CString description, source;
    bool present = false;
};

// GetErrorInfo hands the error object over and clears it from the thread, so an error can be taken
// only once.
ThreadError TakeErrorInfo() {
    ThreadError e;
    IErrorInfo* info = nullptr;
    if (GetErrorInfo(0, &info) != S_OK) return e;
    e.present = true;
    info->GetGUID(&e.guid);
    BSTR b = nullptr;
    info->GetDescription(&b);
    e.description = BstrToString(b);
    // Each returned BSTR belongs to this function and is freed before b is used again.
    SysFreeString(b);
    info->GetSource(&b);
    e.source = BstrToString(b);
    SysFreeString(b);
    info->Release();
    return e;
}

class AutomationSample : public ::testing::Test {
protected:
    void SetUp() override {
        m_item = new CSampleItem;
        m_item->m_strName = "root";
        m_child = new CSampleItem;
        m_child->m_strName = "child";
        // No AddRef here: the reference from new passes to the parent, and m_child is only a
        // borrowed pointer.
        m_item->m_children.push_back(m_child);
        // FALSE adds no reference, so m_disp is not released; the query below does add one, which
        // TearDown returns.
        m_disp = m_item->GetIDispatch(FALSE);
        ASSERT_EQ(m_disp->QueryInterface(IID_ISampleItem, reinterpret_cast<void**>(&m_dual)), S_OK);
    }
    void TearDown() override {
        m_dual->Release();
        // With m_dual released, only the reference from new may remain. A higher count means that
        // a test leaked one.
        EXPECT_EQ(m_item->GetRefCount(), 1u);
        m_item->ExternalRelease();
    }
    CSampleItem* m_item = nullptr;
    CSampleItem* m_child = nullptr;
    IDispatch* m_disp = nullptr;
    ISampleItem* m_dual = nullptr;
};

}  // namespace

TEST_F(AutomationSample, BaseMembersThroughTheDerivedObjectCarryTheLevel) {
    EXPECT_EQ(IdOf(m_disp, u"Scale"), 1);
    EXPECT_EQ(IdOf(m_disp, u"Fail"), 2);
    EXPECT_EQ(IdOf(m_disp, u"name"), 0x10001);
    EXPECT_EQ(IdOf(m_disp, u"Child"), 0x10002);
    EXPECT_EQ(IdOf(m_disp, u"ChildCount"), 0x10003);
    CSampleNode* plain = new CSampleNode;
    EXPECT_EQ(IdOf(plain->GetIDispatch(FALSE), u"Child"), 2);
    plain->ExternalRelease();

    Result r;
    CallSample(r, m_disp, 0x10001, DISPATCH_PROPERTYGET, {});
    EXPECT_EQ(r.hr, S_OK);
    EXPECT_EQ(BstrToString(r.value.bstrVal), "root");
}

TEST_F(AutomationSample, DispatchErrorThroughInvokeAndThroughTheDualInterface) {
    Result r;
    CallSample(r, m_disp, 0x10002, DISPATCH_PROPERTYGET, {COleVariant(LONG(5))});
    EXPECT_EQ(r.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(r.info.wCode, 3);
    EXPECT_EQ(BstrToString(r.info.bstrDescription), "Argument 1 is out of range.");

    // A non-null start value shows that get_Child itself clears the output; the pointer is never
    // followed.
    ISampleItem* child = reinterpret_cast<ISampleItem*>(1);
    // The dual interface returns 0x80040200 plus the dispatch code: 3 gives 0x80040203, 5 gives
    // 0x80040205.
    EXPECT_EQ(m_dual->get_Child(5, &child), static_cast<HRESULT>(0x80040203));
    EXPECT_EQ(child, nullptr);
    ThreadError e = TakeErrorInfo();
    ASSERT_TRUE(e.present);
    EXPECT_EQ(e.guid, IID_ISampleItem);
    EXPECT_EQ(e.description, "Argument 1 is out of range.");
    EXPECT_EQ(e.source, AfxGetOleAppName());

    ISupportErrorInfo* sei = nullptr;
    ASSERT_EQ(m_dual->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&sei)), S_OK);
    EXPECT_EQ(sei->InterfaceSupportsErrorInfo(IID_ISampleItem), S_OK);
    EXPECT_EQ(sei->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
    sei->Release();
}

TEST_F(AutomationSample, OptionalAndUnconvertibleArguments) {
    COleVariant missing;
    missing.vt = VT_ERROR;
    missing.scode = DISP_E_PARAMNOTFOUND;
    LONG byRef = 5;
    COleVariant ref;
    ref.vt = VT_BYREF | VT_I4;
    // ref only points at byRef, which must outlive every call made with it.
    ref.plVal = &byRef;
    struct Case {
        const char* what;
        std::vector<COleVariant> args;
        HRESULT hr;
        LONG result;
        WORD code;
    };
    const Case cases[] = {
        {"omitted at the end takes the default", {COleVariant(LONG(4))}, S_OK, 8, 0},
        {"given as not-found takes the default", {COleVariant(LONG(4)), missing}, S_OK, 8, 0},
        {"given", {COleVariant(LONG(4)), COleVariant(short(3))}, S_OK, 12, 0},
        {"given by reference", {COleVariant(LONG(4)), ref}, S_OK, 20, 0},
        {"not convertible: error 5 at position 2", {COleVariant(LONG(4)), COleVariant("three")}, DISP_E_EXCEPTION, 0, 5},
        {"a real is not an integer", {COleVariant(LONG(4)), COleVariant(3.0)}, DISP_E_EXCEPTION, 0, 5},
    };
    for (const Case& c : cases) {
        Result r;
        CallSample(r, m_disp, 1, DISPATCH_METHOD, c.args);
        EXPECT_EQ(r.hr, c.hr) << c.what;
        if (c.hr == S_OK) {
            EXPECT_EQ(r.value.lVal, c.result) << c.what;
        } else {
            EXPECT_EQ(r.info.wCode, c.code) << c.what;
            EXPECT_EQ(BstrToString(r.info.bstrDescription), "Argument 2 cannot be converted to the required type.") << c.what;
        }
    }
    LONG result = 0;
    // A typed call cannot leave an argument out, so the not-found marker is passed explicitly.
    EXPECT_EQ(m_dual->Scale(4, missing, &result), S_OK);
    EXPECT_EQ(result, 8);
    EXPECT_EQ(m_dual->Scale(4, COleVariant("three"), &result), static_cast<HRESULT>(0x80040205));
    EXPECT_EQ(TakeErrorInfo().guid, IID_ISampleItem);
}

TEST_F(AutomationSample, OtherExceptionsThroughTheDualInterface) {
    struct Case {
        LONG kind;
        HRESULT hr;
        bool namesInterface;
        const char* description;
    };
    const Case cases[] = {
        {0, E_OUTOFMEMORY, false, "Out of memory."},
        {1, E_UNEXPECTED, false, "Internal application error."},
        {2, E_ACCESSDENIED, false, nullptr},  // an OLE exception: its code, no error information
        {3, static_cast<HRESULT>(0x80040209), true, "custom"},
    };
    for (const Case& c : cases) {
        // Clears any earlier error, so that what is taken below can only come from this call.
        SetErrorInfo(0, nullptr);
        EXPECT_EQ(m_dual->Fail(c.kind), c.hr) << c.kind;
        ThreadError e = TakeErrorInfo();
        EXPECT_EQ(e.present, c.description != nullptr) << c.kind;
        if (!e.present) continue;
        EXPECT_EQ(e.guid, c.namesInterface ? IID_ISampleItem : GUID_NULL) << c.kind;
        EXPECT_EQ(e.description, c.description) << c.kind;
        EXPECT_EQ(e.source, AfxGetOleAppName()) << c.kind;
    }
}

TEST_F(AutomationSample, ObjectsHandedOutCarryOneReferenceForTheClient) {
    EXPECT_EQ(m_child->GetRefCount(), 1u);  // the parent's
    {
        Result r;
        CallSample(r, m_disp, 0x10002, DISPATCH_PROPERTYGET, {COleVariant(LONG(0))});
        ASSERT_EQ(r.value.vt, VT_DISPATCH);
        EXPECT_EQ(CCmdTarget::FromIDispatch(r.value.pdispVal), m_child);
        EXPECT_EQ(m_child->GetRefCount(), 2u);
        // Clearing the result releases the client's reference and takes the count from 2 back to
        // 1.
        r.value.Clear();
        EXPECT_EQ(m_child->GetRefCount(), 1u);
    }
    ISampleItem* child = nullptr;
    ASSERT_EQ(m_dual->get_Child(0, &child), S_OK);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(m_child->GetRefCount(), 2u);
    BSTR name = nullptr;
    child->get_Name(&name);
    EXPECT_EQ(BstrToString(name), "child");
    SysFreeString(name);
    child->Release();
    EXPECT_EQ(m_child->GetRefCount(), 1u);
}
