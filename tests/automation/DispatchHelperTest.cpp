// The late-bound dispatch helper (CDispParams, CDispatch) and the variant array object, in
// process and through a proxy of the automation endpoint.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "automation/Dispatch.h"
#include "automation/VariantArray.h"
#include "core/AutomationArgs.h"
#include "platform/com/AutomationEndpoint.h"
#include "platform/com/DispatchMap.h"
#include "platform/com/OleObjectFactory.h"
#include "platform/com/RemoteDispatch.h"
#include "platform/ui/MessageQueue.h"

namespace {

// Records what the server saw of the last call.
class CRecorder : public CCmdTarget {
public:
    CRecorder() { EnableAutomation(); }
    LONG GetLevel() { return m_nLevel; }
    void SetLevel(LONG n) { m_nLevel = n; }
    BOOL GetFlag() { return TRUE; }
    double GetRatio() { return 0.5; }
    void Fail() { ThrowDispatchErrorText(3, "Index %d is out of range.", 0, 9); }
    LONG m_nLevel = 0;
    DECLARE_DISPATCH_MAP()
};

BEGIN_DISPATCH_MAP(CRecorder, CCmdTarget)
    DISP_PROPERTY_EX(CRecorder, "Level", GetLevel, SetLevel, VT_I4)
    DISP_PROPERTY_EX(CRecorder, "Flag", GetFlag, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX(CRecorder, "Ratio", GetRatio, SetNotSupported, VT_R8)
    DISP_FUNCTION(CRecorder, "Fail", Fail, VT_EMPTY, VTS_NONE)
END_DISPATCH_MAP()

// An IDispatch that records the parameters of the calls it receives.
class CSpy final : public IDispatch {
public:
    STDMETHOD(QueryInterface)(REFIID, void**) override { return E_NOINTERFACE; }
    STDMETHOD_(ULONG, AddRef)() override { return 2; }
    STDMETHOD_(ULONG, Release)() override { return 1; }
    STDMETHOD(GetTypeInfoCount)(UINT*) override { return E_NOTIMPL; }
    STDMETHOD(GetTypeInfo)(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHOD(GetIDsOfNames)(REFIID, LPOLESTR*, UINT, LCID, DISPID* ids) override {
        ids[0] = 5;
        return S_OK;
    }
    STDMETHOD(Invoke)(DISPID, REFIID, LCID, WORD wFlags, DISPPARAMS* p, VARIANT* pResult, EXCEPINFO*, UINT*) override {
        flags = wFlags;
        cNamed = p->cNamedArgs;
        named = cNamed ? p->rgdispidNamedArgs[0] : 0;
        cArgs = p->cArgs;
        if (pResult) VariantInit(pResult);
        return S_OK;
    }
    WORD flags = 0;
    UINT cNamed = 0, cArgs = 0;
    DISPID named = 0;
};

TEST(DispParams, ArgumentsAreStoredLastFirstAndOwnedStringsFreed) {
    CDispParams list;
    list.SetSize(2);
    list.SetLong(0, 7);
    list.SetString(1, "x");
    EXPECT_EQ(list.rgvarg[1].vt, VT_I4);
    EXPECT_EQ(list.rgvarg[1].lVal, 7);
    EXPECT_EQ(list.rgvarg[0].vt, VT_BSTR);
    EXPECT_EQ(BstrToString(list.rgvarg[0].bstrVal), "x");
    list.SetString(1, "y");  // the first string is freed (the sanitizers see a leak otherwise)
    EXPECT_EQ(BstrToString(list.rgvarg[0].bstrVal), "y");

    CDispParams grow(1);
    grow.SetLong(0, 3);
    grow.SetSize(3);
    EXPECT_EQ(grow.rgvarg[0].vt, VT_I4);  // storage position 0, now argument 2
    EXPECT_EQ(grow.Arg(2).lVal, 3);
    EXPECT_EQ(grow.rgvarg[1].vt, VT_EMPTY);
    EXPECT_EQ(grow.rgvarg[2].vt, VT_EMPTY);

    CDispParams b(2);
    b.SetBool(0, 2);
    b.SetBool(1, FALSE);
    EXPECT_EQ(b.Arg(0).boolVal, VARIANT_TRUE);
    EXPECT_EQ(b.Arg(1).boolVal, VARIANT_FALSE);
    b.SetMissing(0);
    EXPECT_EQ(b.Arg(0).vt, VT_ERROR);
    EXPECT_EQ(b.Arg(0).scode, DISP_E_PARAMNOTFOUND);
    LONG n = 0;
    b.SetLongRef(1, &n);
    EXPECT_EQ(b.Arg(1).vt, VT_BYREF | VT_I4);
    EXPECT_EQ(b.Arg(1).plVal, &n);
}

// Inserting and removing keep every other argument at its index (stored last first), and an
// owned string that is removed is freed (the sanitizers see a leak otherwise).
TEST(DispParams, InsertAppendAndRemoveKeepTheOtherArguments) {
    CDispParams list;
    EXPECT_EQ(list.AppendArgument(), 0);
    list.SetLong(0, 10);
    list.SetString(list.AppendArgument(), "b");  // index 1
    list.InsertArgument(1);
    EXPECT_EQ(list.Arg(1).vt, VT_EMPTY);
    list.SetLong(1, 11);
    list.InsertArgument(0);
    list.SetLong(0, 9);
    list.InsertArgument(99);  // beyond the end: appended
    list.SetLong(4, 13);
    ASSERT_EQ(list.GetSize(), 5);
    const long expected[] = {9, 10, 11, -1, 13};  // -1: the string "b"
    for (int i = 0; i < 5; ++i) {
        if (expected[i] < 0) {
            EXPECT_EQ(list.Arg(i).vt, VT_BSTR);
            EXPECT_EQ(BstrToString(list.Arg(i).bstrVal), "b");
        } else {
            EXPECT_EQ(list.Arg(i).lVal, expected[i]) << i;
        }
    }
    EXPECT_EQ(list.rgvarg[0].lVal, 13);  // the last argument is stored first

    list.RemoveArgument(3);  // the string
    list.RemoveArgument(0);
    list.RemoveArgument(7);  // outside: nothing
    ASSERT_EQ(list.GetSize(), 3);
    EXPECT_EQ(list.Arg(0).lVal, 10);
    EXPECT_EQ(list.Arg(1).lVal, 11);
    EXPECT_EQ(list.Arg(2).lVal, 13);
    list.InsertArgument(1);
    EXPECT_EQ(list.Arg(1).vt, VT_EMPTY);  // the storage kept by the removals comes back empty
    EXPECT_EQ(list.Arg(3).lVal, 13);
    for (int i = list.GetSize() - 1; i >= 0; --i) list.RemoveArgument(i);
    EXPECT_EQ(list.GetSize(), 0);
    EXPECT_EQ(list.rgvarg, nullptr);
}

TEST(DispatchHelper, PutSendsOneNamedArgumentOthersNone) {
    CSpy spy;
    CDispatch d(&spy, FALSE);
    CDispParams list(1);
    list.SetLong(0, 1);
    d.PutProperty("Level", &list);
    EXPECT_EQ(spy.flags, DISPATCH_PROPERTYPUT);
    EXPECT_EQ(spy.cNamed, 1u);
    EXPECT_EQ(spy.named, DISPID_PROPERTYPUT);
    d.GetPropertyLong("Level", &list);  // the same list, used for a get afterwards
    EXPECT_EQ(spy.flags, DISPATCH_PROPERTYGET);
    EXPECT_EQ(spy.cNamed, 0u);
    d.CallMethod("Level");
    EXPECT_EQ(spy.flags, DISPATCH_METHOD);
    EXPECT_EQ(spy.cNamed, 0u);
    EXPECT_EQ(spy.cArgs, 0u);
    // A put without a value is refused before it is sent.
    spy.flags = 0;
    EXPECT_THROW(d.PutProperty("Level", nullptr), COleException);
    EXPECT_EQ(spy.flags, 0);
}

// The helper's typed calls against a real object: here and through another "process" (a
// proxy of the endpoint served by this test's user-interface thread).
class DispatchThroughEndpoint : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        AfxSetUiThread();
        char tmpl[] = "/tmp/kv-dispatch-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_runtime = tmpl;
        setenv("XDG_RUNTIME_DIR", tmpl, 1);
        m_object = new CRecorder;
        m_server = std::make_unique<CAutomationServer>([this] { return m_object->GetIDispatch(TRUE); });
        ASSERT_TRUE(m_server->Listen(AfxGetAutomationFolder() + "/dispatch"));
    }
    void TearDown() override {
        m_server.reset();
        AfxPumpMessages();
        m_object->ExternalRelease();
        std::system(("rm -rf " + m_runtime).c_str());
    }
    void Run(const std::function<void(CDispatch&)>& body) {
        if (!GetParam()) {
            CDispatch d(m_object->GetIDispatch(TRUE), TRUE);
            body(d);
            return;
        }
        std::atomic<bool> done{false};
        std::thread t([&] {
            IDispatch* p = nullptr;
            EXPECT_EQ(AfxConnectAutomationEndpoint(m_server->GetPath(), &p), S_OK);
            {
                CDispatch d(p, TRUE);
                body(d);
            }
            done = true;
        });
        while (!done) {
            AfxPumpMessages();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        t.join();
    }
    std::string m_runtime;
    CRecorder* m_object = nullptr;
    std::unique_ptr<CAutomationServer> m_server;
};

TEST_P(DispatchThroughEndpoint, TypedResultsSilentUnknownsAndServerErrors) {
    Run([](CDispatch& d) {
        CDispParams put(1);
        put.SetLong(0, 12);
        d.PutProperty("Level", &put);
        EXPECT_EQ(d.GetPropertyLong("Level"), 12);
        EXPECT_EQ(d.GetPropertyString("Level"), "12");
        EXPECT_EQ(d.GetPropertyBool("Flag"), 1);  // VARIANT_TRUE comes back as 1
        EXPECT_EQ(d.GetPropertyDouble("Ratio"), 0.5);
        EXPECT_EQ(d.GetPropertyLong("Missing"), 0);
        EXPECT_EQ(d.GetPropertyString("Missing"), "");
        long keep = 42;
        d.GetProperty("Missing", nullptr, &keep);
        EXPECT_EQ(keep, 42);
        try {
            d.CallMethod("Fail");
            ADD_FAILURE() << "no exception";
        } catch (COleDispatchException& e) {
            EXPECT_EQ(e.m_wCode, 3);
            EXPECT_EQ(e.m_strDescription, "Index 9 is out of range.");
        }
    });
}

INSTANTIATE_TEST_SUITE_P(InProcessAndRemote, DispatchThroughEndpoint, ::testing::Values(false, true));

// ---- the variant array -----------------------------------------------------------------------

WORD DispatchCode(const std::function<void()>& f) {
    try {
        f();
    } catch (COleDispatchException& e) {
        return e.m_wCode;
    }
    return 0;
}

TEST(VariantArray, AddInsertFindCountAndTheirRangeErrors) {
    CDispatch a;
    ASSERT_TRUE(a.CreateDispatch("KELVOR.VariantArray"));
    CDispParams one(1);
    one.SetLong(0, 0);
    EXPECT_EQ(DispatchCode([&] { a.GetPropertyVariant("Item", &one); }), kDispErrRange);  // empty array

    for (int i = 0; i < 3; ++i) {
        CDispParams v(1);
        v.SetDouble(0, i * 1.5);
        EXPECT_EQ(a.CallMethodLong("Add", &v), i);
    }
    CDispParams ins(2);
    ins.SetLong(0, 3);  // at the count: appends
    ins.SetString(1, "end");
    a.CallMethod("Insert", &ins);
    EXPECT_EQ(a.GetPropertyLong("Count"), 4);
    ins.SetLong(0, 5);  // count + 1
    EXPECT_EQ(DispatchCode([&] { a.CallMethod("Insert", &ins); }), kDispErrRange);
    EXPECT_EQ(a.GetPropertyLong("Count"), 4);

    // A string is never found by an equal string; a 32-bit integer is found by the same.
    CDispParams find(1);
    find.SetString(0, "end");
    EXPECT_EQ(a.CallMethodLong("Find", &find), -1);
    CDispParams five(1);
    five.SetLong(0, 5);
    a.CallMethodLong("Add", &five);
    EXPECT_EQ(a.CallMethodLong("Find", &five), 4);
    CDispParams from(2);
    from.SetLong(0, 5);
    from.SetLong(1, -1);
    EXPECT_EQ(DispatchCode([&] { a.CallMethodLong("Find", &from); }), kDispErrRange);

    // The stored string is a copy of its own.
    CDispParams item(1);
    item.SetLong(0, 3);
    EXPECT_EQ(a.GetPropertyString("Item", &item), "end");

    CDispParams count(1);
    count.SetLong(0, 1);
    a.PutProperty("Count", &count);
    count.SetLong(0, 3);
    a.PutProperty("Count", &count);
    item.SetLong(0, 2);
    VARIANT v = a.GetPropertyVariant("Item", &item);
    EXPECT_EQ(v.vt, VT_EMPTY);
    count.SetLong(0, -1);
    EXPECT_EQ(DispatchCode([&] { a.PutProperty("Count", &count); }), kDispErrBadValue);
    for (LONG n : {CVariantArray::kMaxCount + 1, LONG{0x7FFFFFFF}}) {
        count.SetLong(0, n);  // refused before anything is allocated
        EXPECT_EQ(DispatchCode([&] { a.PutProperty("Count", &count); }), kDispErrBadValue) << n;
    }
    EXPECT_EQ(a.GetPropertyLong("Count"), 3);
    EXPECT_EQ(DispatchCode([&] { a.GetPropertyVariant("_NewEnum"); }), kDispErrNotSupported);
    CDispParams del(1);
    del.SetString(0, "first");
    EXPECT_EQ(DispatchCode([&] { a.CallMethod("Delete", &del); }), kDispErrConvert);
    a.CallMethod("DeleteAll");
    EXPECT_EQ(a.GetPropertyLong("Count"), 0);
    EXPECT_EQ(a.GetDispID("Find"), 8);
}

TEST(VariantArray, EarlyBoundCallersGetTheCodeAsHResult) {
    auto* array = new CVariantArray;
    IVariantArray* p = nullptr;
    ASSERT_EQ(array->ExternalQueryInterface(&IID_IVariantArray, reinterpret_cast<void**>(&p)), S_OK);
    array->ExternalRelease();
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_I4;
    value.lVal = 5;
    LONG index = -1;
    EXPECT_EQ(p->Add(value, &index), S_OK);
    EXPECT_EQ(index, 0);
    VARIANT start;
    VariantInit(&start);
    start.vt = VT_ERROR;
    start.scode = DISP_E_PARAMNOTFOUND;
    EXPECT_EQ(p->Find(value, start, &index), S_OK);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(p->get_Item(1, &value), static_cast<HRESULT>(0x80040200 + kDispErrRange));

    // The array keeps a string of its own: the caller's string may go at once.
    VARIANT text;
    VariantInit(&text);
    text.vt = VT_BSTR;
    text.bstrVal = AfxAllocBstr("kept");
    EXPECT_EQ(p->Add(text, &index), S_OK);
    VariantClear(&text);
    BSTR other = AfxAllocBstr("lost");  // most likely takes the freed string's place
    EXPECT_EQ(p->get_Item(index, &text), S_OK);
    SysFreeString(other);
    ASSERT_EQ(text.vt, VT_BSTR);
    EXPECT_EQ(BstrToString(text.bstrVal), "kept");
    VariantClear(&text);
    p->Release();
}

}  // namespace
