#include <gtest/gtest.h>

#include "core/AttrTestUtil.h"
#include "measure/DAQExperiment.h"
#include "measure/ExtDAQExp.h"
#include "support/TestContext.h"

namespace {

// The model holds "A" (a plate) and "B" (a cavity).
class CContext_DAQExperimentAutomation : public kvtest::CTestContext {
public:
    BOOL IsProjectSubsystem(LPCTSTR lpszName) override { return CString(lpszName) == "A" || CString(lpszName) == "B"; }
    int GetSubsystemType(CString& strName, BOOL) override { return strName == "A" ? 1 : strName == "B" ? 8 : -1; }
};

template <class T>
struct Released_DAQExperimentAutomation {
    T* p;
    ~Released_DAQExperimentAutomation() { p->InternalRelease(); }
    T* operator->() const { return p; }
    IDispatch* Dispatch() const { return p->GetIDispatch(FALSE); }
};

} // namespace

TEST(DAQExperimentAutomation, SlotMembersCheckTheirIndicesAndNames) {
    using namespace attrtest;
    CContext_DAQExperimentAutomation context;
    Released_DAQExperimentAutomation<CDAQExperiment> e{new CDAQExperiment("Exp", nullptr, 84)};
    e->SetExpTypeCode(25);
    e->SetSubsystemName(0, "A");
    e->SetSubsystemName(1, "X");
    IDispatch* p = e.Dispatch();

    EXPECT_EQ(2, GetProperty(p, "SubsystemCount").result.lVal);
    EXPECT_EQ(-1, GetProperty(p, "ExciteSubsystemCount").result.lVal);
    Call outOfRange = GetProperty(p, "SubsystemName", {VI4(2)});
    EXPECT_EQ(3, outOfRange.code());
    EXPECT_EQ(S_OK, PutProperty(p, "SubsystemName", {VI4(1), VStr("B")}).hr);
    EXPECT_EQ(CString("B"), e->GetSubsystemName(1));
    Call unknown = PutProperty(p, "SubsystemName", {VI4(1), VStr("Z")});
    EXPECT_EQ(2, unknown.code());
    EXPECT_EQ(CString("B"), e->GetSubsystemName(1));
    EXPECT_EQ(9, GetProperty(p, "SubsystemType", {VI4(0)}).result.lVal);
    EXPECT_EQ(10, GetProperty(p, "SubsystemType", {VI4(1)}).result.lVal);
}

TEST(DAQExperimentAutomation, StatusOfTheSources) {
    using namespace attrtest;
    CContext_DAQExperimentAutomation context;
    Released_DAQExperimentAutomation<CDAQExperiment> e{new CDAQExperiment("Exp", nullptr, 84)};
    e->SetExpTypeCode(72);  // one source
    e->SetSubsystemName(0, "A");
    e->SetSubsystemName(1, "B");
    IDispatch* p = e.Dispatch();
    EXPECT_EQ(5, GetProperty(p, "IsDAQFinished", {VStr("abc")}).code());
    EXPECT_EQ(3, GetProperty(p, "IsDAQFinished", {VI4(1)}).code());
    EXPECT_EQ(VARIANT_FALSE, GetProperty(p, "IsDAQFinished", {VI4(0)}).result.boolVal);
    EXPECT_EQ(S_OK, CallMethod(p, "SetDAQStatus", {VI4(0), VBool(true)}).hr);
    EXPECT_EQ(VARIANT_TRUE, GetProperty(p, "IsDAQFinished", {VI4(0)}).result.boolVal);
    EXPECT_EQ(3, CallMethod(p, "SetDAQStatus", {VI4(1), VBool(true)}).code());
    EXPECT_EQ(nullptr, GetProperty(p, "CalcLPOption").result.pdispVal);
    EXPECT_EQ(nullptr, GetProperty(p, "Energy").result.pdispVal);
}

TEST(DAQExperimentAutomation, DatesRoundTripToTheSecond) {
    using namespace attrtest;
    CContext_DAQExperimentAutomation context;
    Released_DAQExperimentAutomation<CExtDAQExp> e{new CExtDAQExp(1, nullptr, 84)};
    IDispatch* p = e.Dispatch();
    e->SetExpDate2(CTime(1700000123));
    Call date = GetProperty(p, "ExpDate2");
    ASSERT_EQ(S_OK, date.hr);
    EXPECT_EQ(VT_DATE, date.result.vt);
    e->SetExpDate2(CTime(0));
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_DATE;
    v.date = date.result.date;
    ASSERT_EQ(S_OK, PutProperty(p, "ExpDate2", {v}).hr);
    EXPECT_EQ(1700000123, e->GetExpDate2().GetTime());
    // The inherited members stay reachable.
    EXPECT_EQ(-1, GetProperty(p, "ExciteSubsystemCount").result.lVal);
    v.date = date.result.date;
    ASSERT_EQ(S_OK, PutProperty(p, "ExpDate", {v}).hr);
    EXPECT_EQ(1700000123, e->GetExpDate().GetTime());
}
