// Class factories, the running-object table and the late-bound client.
#include <gtest/gtest.h>

#include "platform/com/DispatchMap.h"
#include "platform/com/OleDispatchDriver.h"
#include "platform/com/OleObjectFactory.h"

namespace factory_test {

// Tests the ways a client reaches an automation object: creating it by class id, finding it in the
// running-object table, and calling it late-bound through COleDispatchDriver. All of them use
// CTestCounter, whose constructor and destructor keep this count of live objects. A test takes the
// count beforehand and compares differences, which shows leaks and early destruction without
// touching an object that may be gone.
int g_liveCounters = 0;

class CTestCounter : public CCmdTarget {
    // Gives the class factory a way to construct the object at run time, which requires a
    // constructor without arguments.
    DECLARE_DYNCREATE(CTestCounter)
    DECLARE_OLECREATE(CTestCounter)
public:
    CTestCounter() {
        EnableAutomation();
        ++g_liveCounters;
    }
    ~CTestCounter() override { --g_liveCounters; }

    LONG m_count = 0;
    CString m_label = "counter";

    LONG GetCount() { return m_count; }
    void SetCount(LONG n) { m_count = n; }
    CString GetLabel() { return m_label; }
    // Adds to the count, keeps the text as the label and returns the new total, so one call checks
    // both arguments and the result; 5 plus 2 gives 7.
    LONG Add(LONG n, LPCTSTR why) {
        m_count += n;
        m_label = why;
        return m_count;
    }
    void Twice(LONG* p) { *p *= 2; }
    double Half(double x) { return x / 2; }
    // The code and text must cross IDispatch as exception details and come out of the driver again
    // as a COleDispatchException.
    void Fail() { AfxThrowOleDispatchException(3, "no such index"); }

    DECLARE_DISPATCH_MAP()
};

IMPLEMENT_DYNCREATE(CTestCounter, CCmdTarget)
IMPLEMENT_OLECREATE(CTestCounter, "KELVOR.TestCounter", "{5E0C7A11-2B3D-4C5E-8F70-1A2B3C4D5E6F}")

BEGIN_DISPATCH_MAP(CTestCounter, CCmdTarget)
    DISP_PROPERTY_EX(CTestCounter, "Count", GetCount, SetCount, VT_I4)
    DISP_PROPERTY_EX(CTestCounter, "Label", GetLabel, SetNotSupported, VT_BSTR)
    DISP_FUNCTION(CTestCounter, "Add", Add, VT_I4, VTS_I4 VTS_BSTR)
    DISP_FUNCTION(CTestCounter, "Twice", Twice, VT_EMPTY, VTS_PI4)
    DISP_FUNCTION(CTestCounter, "Half", Half, VT_R8, VTS_R8)
    DISP_FUNCTION(CTestCounter, "Fail", Fail, VT_EMPTY, VTS_NONE)
END_DISPATCH_MAP()

}  // namespace factory_test

using namespace factory_test;

TEST(ClassFactory, CreatesANewObjectPerRequest) {
    CLSID clsid{};
    // The spelling differs in case from the registered name; ProgID lookup ignores case, while the
    // reverse lookup below returns the registered spelling.
    EXPECT_EQ(CLSIDFromProgID(u"kelvor.testcounter", &clsid), S_OK);
    EXPECT_EQ(clsid, CTestCounter::guid);
    EXPECT_EQ(CLSIDFromString(u"{5E0C7A11-2B3D-4C5E-8F70-1A2B3C4D5E6F}", &clsid), S_OK);
    EXPECT_EQ(CLSIDFromProgID(u"KELVOR.NoSuchThing", &clsid), CO_E_CLASSSTRING);
    LPOLESTR progId = nullptr;
    EXPECT_EQ(ProgIDFromCLSID(CTestCounter::guid, &progId), S_OK);
    EXPECT_EQ(BstrToString(progId), "KELVOR.TestCounter");
    SysFreeString(progId);

    const int before = g_liveCounters;
    IDispatch* a = nullptr;
    IDispatch* b = nullptr;
    ASSERT_EQ(CoCreateInstance(CTestCounter::guid, nullptr, CLSCTX_ALL, IID_IDispatch, reinterpret_cast<void**>(&a)), S_OK);
    ASSERT_EQ(CoCreateInstance(CTestCounter::guid, nullptr, CLSCTX_ALL, IID_IDispatch, reinterpret_cast<void**>(&b)), S_OK);
    EXPECT_NE(a, b);
    EXPECT_EQ(g_liveCounters, before + 2);
    // The reference from construction must not remain beside the one handed to the client, or
    // Release would never destroy the object.
    EXPECT_EQ(CCmdTarget::FromIDispatch(a)->GetRefCount(), 1u);  // the client's only
    a->Release();
    b->Release();
    EXPECT_EQ(g_liveCounters, before);

    void* p = nullptr;
    // An interface id serves as a class id here, since no factory is registered under it.
    EXPECT_EQ(CoCreateInstance(IID_IDispatch, nullptr, CLSCTX_ALL, IID_IDispatch, &p), REGDB_E_CLASSNOTREG);
    // Not a real object, only a non-null pointer: a request for aggregation has to be refused
    // before the outer object is used.
    IDispatch* outer = reinterpret_cast<IDispatch*>(&p);
    EXPECT_EQ(CoCreateInstance(CTestCounter::guid, outer, CLSCTX_ALL, IID_IDispatch, &p), CLASS_E_NOAGGREGATION);
    // An interface the object lacks: nothing is left alive.
    EXPECT_EQ(CoCreateInstance(CTestCounter::guid, nullptr, CLSCTX_ALL, IID_IClassFactory, &p), E_NOINTERFACE);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(g_liveCounters, before);
}

TEST(RunningObjectTable, RegisterFindRevoke) {
    CTestCounter* obj = new CTestCounter;
    IDispatch* disp = obj->GetIDispatch(FALSE);
    IUnknown* found = nullptr;
    EXPECT_EQ(GetActiveObject(CTestCounter::guid, nullptr, &found), MK_E_UNAVAILABLE);

    DWORD weak = 0, strong = 0;
    // A weak registration adds no reference, so the table alone does not keep the object alive;
    // the strong one below adds one.
    EXPECT_EQ(RegisterActiveObject(disp, CTestCounter::guid, ACTIVEOBJECT_WEAK, &weak), S_OK);
    EXPECT_EQ(obj->GetRefCount(), 1u);
    ASSERT_EQ(GetActiveObject(CTestCounter::guid, nullptr, &found), S_OK);
    EXPECT_EQ(found, static_cast<IUnknown*>(disp));
    EXPECT_EQ(obj->GetRefCount(), 2u);
    found->Release();
    // The code for a second registration is a success code: the entry is made and gets a cookie of
    // its own, to be revoked separately.
    EXPECT_EQ(RegisterActiveObject(disp, CTestCounter::guid, ACTIVEOBJECT_STRONG, &strong), MK_S_MONIKERALREADYREGISTERED);
    EXPECT_NE(weak, strong);
    EXPECT_EQ(obj->GetRefCount(), 2u);
    EXPECT_EQ(RevokeActiveObject(weak, nullptr), S_OK);
    EXPECT_EQ(RevokeActiveObject(weak, nullptr), E_INVALIDARG);
    obj->ExternalRelease();  // the strong registration keeps it
    EXPECT_EQ(obj->GetRefCount(), 1u);
    // Read while the object still lives; revoking the strong registration drops the last
    // reference, after which obj must not be used.
    const int before = g_liveCounters;
    EXPECT_EQ(RevokeActiveObject(strong, nullptr), S_OK);
    EXPECT_EQ(g_liveCounters, before - 1);
    EXPECT_EQ(GetActiveObject(CTestCounter::guid, nullptr, &found), MK_E_UNAVAILABLE);
}

TEST(OleDispatchDriver, CallsMembersByNameAndDispid) {
    COleDispatchDriver driver;
    COleException error;
    EXPECT_FALSE(driver.CreateDispatch("KELVOR.Unknown", &error));
    EXPECT_EQ(error.m_sc, CO_E_CLASSSTRING);
    ASSERT_TRUE(driver.CreateDispatch("KELVOR.TestCounter"));
    // Reaches the C++ object behind the driver's pointer, so effects can be checked directly; it
    // adds no reference, so obj is valid only while the driver holds the object.
    CTestCounter* obj = static_cast<CTestCounter*>(CCmdTarget::FromIDispatch(driver.m_lpDispatch));
    ASSERT_NE(obj, nullptr);

    driver.SetProperty(driver.GetIDOfName("count"), VT_I4, 5);
    EXPECT_EQ(obj->m_count, 5);
    long wide = 0;  // a typed result: stored in the caller's own type
    // After the parameter types come the arguments in source order; the driver puts them into the
    // order IDispatch expects.
    driver.InvokeHelper(driver.GetIDOfName("Add"), DISPATCH_METHOD, VT_I4, &wide, VTS_I4 VTS_BSTR, 2, "because");
    EXPECT_EQ(wide, 7);
    EXPECT_EQ(obj->m_label, "because");
    LONG narrow = 0;
    // Passed as void*, the destination is described by VT_I4 alone, so the variable must really be
    // a LONG.
    driver.GetProperty(driver.GetIDOfName("Count"), VT_I4, static_cast<void*>(&narrow));
    EXPECT_EQ(narrow, 7);
    CString label;
    driver.GetProperty(driver.GetIDOfName("Label"), VT_BSTR, &label);
    EXPECT_EQ(label, "because");
    double half = 0;
    // The integer 3 has to arrive as a VT_R8, so that the member returns 1.5.
    driver.InvokeHelper(driver.GetIDOfName("Half"), DISPATCH_METHOD, VT_R8, &half, VTS_R8, 3);
    EXPECT_EQ(half, 1.5);
    LONG byRef = 21;
    driver.InvokeHelper(driver.GetIDOfName("Twice"), DISPATCH_METHOD, VT_EMPTY, static_cast<void*>(nullptr), VTS_PI4, &byRef);
    EXPECT_EQ(byRef, 42);
    COleVariant asVariant;
    // VT_VARIANT asks for the value as the server returned it, so the type stays VT_I4.
    driver.GetProperty(driver.GetIDOfName("Count"), VT_VARIANT, &asVariant);
    EXPECT_EQ(asVariant.vt, VT_I4);
    CString countText;  // converted to the requested type
    driver.GetProperty(driver.GetIDOfName("Count"), VT_BSTR, &countText);
    EXPECT_EQ(countText, "7");

    try {
        driver.InvokeHelper(driver.GetIDOfName("Fail"), DISPATCH_METHOD, VT_EMPTY, static_cast<void*>(nullptr), nullptr);
        FAIL();
    } catch (COleDispatchException& e) {
        EXPECT_EQ(e.m_wCode, 3);
        EXPECT_EQ(e.m_strDescription, "no such index");
    }
    // An unknown name gives DISPID_UNKNOWN without throwing; the error comes only when that id is
    // used in a call, as a COleException with the server's HRESULT.
    EXPECT_EQ(driver.GetIDOfName("Nothing"), DISPID_UNKNOWN);
    try {
        driver.InvokeHelper(DISPID_UNKNOWN, DISPATCH_METHOD, VT_EMPTY, static_cast<void*>(nullptr), nullptr);
        FAIL();
    } catch (COleException& e) {
        EXPECT_EQ(e.m_sc, DISP_E_MEMBERNOTFOUND);
    }
    EXPECT_THROW(driver.SetProperty(driver.GetIDOfName("Label"), VT_BSTR, "x"), COleDispatchException);

    const int before = g_liveCounters;
    {
        // The copy takes its own reference and gives it back at the end of the block, taking the
        // count from 1 to 2 and back.
        COleDispatchDriver copy(driver);
        EXPECT_EQ(obj->GetRefCount(), 2u);
    }
    EXPECT_EQ(obj->GetRefCount(), 1u);
    driver.ReleaseDispatch();
    EXPECT_EQ(g_liveCounters, before - 1);
    // After ReleaseDispatch the driver has no object, so a call must throw and not go through a
    // null pointer.
    EXPECT_THROW(driver.InvokeHelper(1, DISPATCH_METHOD, VT_EMPTY, static_cast<void*>(nullptr), nullptr), COleException);
}
