/*
 * Drives CDAQExperiment and CExtDAQExp through their IDispatch members, as a script would, and
 * compares the answers with the same object's C++ getters. Each test makes a context first, then
 * an experiment in a releasing wrapper, gives it a type code and slot names where it needs them,
 * and calls through the dispatch pointer. In these tests code() is 3 for an index out of range, 5
 * for an argument of the wrong type and 2 for a subsystem name the context does not know. The last
 * test leaves automation and swaps the class-wide status reader, which it must put back.
 */
#include <gtest/gtest.h>

#include "core/AttrTestUtil.h"
#include "core/MultiMatrixFunction.h"
#include "core/SubsystemTable.h"
#include "measure/DAQExperiment.h"
#include "measure/ExpPv2Check.h"
#include "measure/ExtDAQExp.h"
#include "support/TestContext.h"

namespace {

// The model holds "A" (a plate) and "B" (a cavity).
class CContext_DAQExperimentAutomation : public kvtest::CTestContext {
public:
    // A name refused here is what makes the SubsystemName put of "Z" fail with code 2.
    BOOL IsProjectSubsystem(LPCTSTR lpszName) override { return CString(lpszName) == "A" || CString(lpszName) == "B"; }
    // These type numbers are the context's own. The automation property SubsystemType translates
    // them: the slot holding "A" (1 here) reads 9 and the one holding "B" (8 here) reads 10.
    int GetSubsystemType(CString& strName, BOOL) override { return strName == "A" ? 1 : strName == "B" ? 8 : -1; }
};

// Owns the reference that new gives the experiment and drops it at the end of the scope. Declare
// it after the context, so that the experiment goes first, and do not copy it: each copy would
// release the same object again.
template <class T>
struct Released_DAQExperimentAutomation {
    T* p;
    ~Released_DAQExperimentAutomation() { p->InternalRelease(); }
    T* operator->() const { return p; }
    // FALSE asks for the pointer without adding a reference, so a test must not release it and may
    // use it only while the wrapper lives.
    IDispatch* Dispatch() const { return p->GetIDispatch(FALSE); }
};

} // namespace

TEST(DAQExperimentAutomation, SlotMembersCheckTheirIndicesAndNames) {
    using namespace attrtest;
    CContext_DAQExperimentAutomation context;
    Released_DAQExperimentAutomation<CDAQExperiment> e{new CDAQExperiment("Exp", nullptr, 84)};
    e->SetExpTypeCode(25);
    e->SetSubsystemName(0, "A");
    // The context does not know "X", yet the C++ setter is used without a check of the result;
    // name checking is tested on the automation put below.
    e->SetSubsystemName(1, "X");
    IDispatch* p = e.Dispatch();

    EXPECT_EQ(2, GetProperty(p, "SubsystemCount").result.lVal);
    EXPECT_EQ(-1, GetProperty(p, "ExciteSubsystemCount").result.lVal);
    // Type code 25 has two slots, 0 and 1, so 2 is the first index that must be refused.
    Call outOfRange = GetProperty(p, "SubsystemName", {VI4(2)});
    EXPECT_EQ(3, outOfRange.code());
    EXPECT_EQ(S_OK, PutProperty(p, "SubsystemName", {VI4(1), VStr("B")}).hr);
    EXPECT_EQ(CString("B"), e->GetSubsystemName(1));
    Call unknown = PutProperty(p, "SubsystemName", {VI4(1), VStr("Z")});
    EXPECT_EQ(2, unknown.code());
    // The refused put must leave the slot as it was: still "B" from the accepted put, neither "Z"
    // nor empty.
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
    // A string that is no number fails as a wrong type (5) before the range check (3) can apply.
    EXPECT_EQ(5, GetProperty(p, "IsDAQFinished", {VStr("abc")}).code());
    // Both slots have names, but the index counts sources, and type 72 has one. Index 1 is
    // therefore out of range here and in SetDAQStatus below.
    EXPECT_EQ(3, GetProperty(p, "IsDAQFinished", {VI4(1)}).code());
    EXPECT_EQ(VARIANT_FALSE, GetProperty(p, "IsDAQFinished", {VI4(0)}).result.boolVal);
    EXPECT_EQ(S_OK, CallMethod(p, "SetDAQStatus", {VI4(0), VBool(true)}).hr);
    EXPECT_EQ(VARIANT_TRUE, GetProperty(p, "IsDAQFinished", {VI4(0)}).result.boolVal);
    EXPECT_EQ(3, CallMethod(p, "SetDAQStatus", {VI4(1), VBool(true)}).code());
    // A result that does not exist yet is a null object, not an error.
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
    // Clears the date, so that the final comparison can succeed only if the put stored it.
    e->SetExpDate2(CTime(0));
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_DATE;
    v.date = date.result.date;
    ASSERT_EQ(S_OK, PutProperty(p, "ExpDate2", {v}).hr);
    // VT_DATE is a floating-point number of days, in which one second is about 0.0000116 and
    // seldom exact. A conversion that cut off instead of rounding could come back as 1700000122.
    EXPECT_EQ(1700000123, e->GetExpDate2().GetTime());
    // The inherited members stay reachable.
    EXPECT_EQ(-1, GetProperty(p, "ExciteSubsystemCount").result.lVal);
    v.date = date.result.date;
    ASSERT_EQ(S_OK, PutProperty(p, "ExpDate", {v}).hr);
    EXPECT_EQ(1700000123, e->GetExpDate().GetTime());
}

namespace {

// Builds an expected name from the same text resource the program uses, so the tests do not depend
// on its wording. Leave b out for a text with one placeholder; with two, a fills the first.
CString Named_DAQExperimentAutomation(UINT nID, LPCTSTR a, LPCTSTR b = nullptr) {
    CString s;
    if (b)
        s.Format(LoadText(nID), a, b);
    else
        s.Format(LoadText(nID), a);
    return s;
}

// Replaces the file reader: source 0 is measured, source 1 is not. Returning TRUE says that the
// flags are valid; entries 2 and 3 are left as the caller set them.
BOOL MeasuredSourceZero_DAQExperimentAutomation(CDAQExperiment&, BOOL bMeasured[4]) {
    bMeasured[0] = TRUE;
    bMeasured[1] = FALSE;
    return TRUE;
}

} // namespace

TEST(DAQExperimentAutomation, LocalPointResponsesAreFoundAndAddedByTheirSlotNames) {
    using namespace attrtest;
    CContext_DAQExperimentAutomation context;
    Released_DAQExperimentAutomation<CDAQExperiment> e{new CDAQExperiment("Exp", nullptr, 84)};
    e->SetExpTypeCode(25);
    e->SetSubsystemName(0, "A");
    e->SetSubsystemName(1, "B");
    IDispatch* p = e.Dispatch();
    CMultiVectorFunction* pPair = e->AddLPFunction(4, Named_DAQExperimentAutomation(8188, "A", "B"), 2, 64);
    EXPECT_EQ(pPair->GetIDispatch(FALSE), GetProperty(p, "Pressure", {VI4(0), VI4(1)}).result.pdispVal);
    // With both functions present, the one named after the response slot alone now wins over the
    // pair-named one in the Pressure lookup.
    CMultiVectorFunction* pOwn = e->AddLPFunction(4, Named_DAQExperimentAutomation(8182, "B"), 2, 64);
    EXPECT_EQ(pOwn->GetIDispatch(FALSE), GetProperty(p, "Pressure", {VI4(0), VI4(1)}).result.pdispVal);
    EXPECT_EQ(nullptr, GetProperty(p, "Pressure", {VI4(0), VI4(7)}).result.pdispVal);

    const int nChildren = e->GetChildCount();
    // Adding looks for the pair name when the two slots differ, so it returns pPair although the
    // Pressure property now answers pOwn. The existing function is reused and no child is added.
    EXPECT_EQ(pPair->GetIDispatch(FALSE),
              CallMethod(p, "AddPressureData", {VI4(4), VI4(0), VI4(1), VI4(5)}).result.pdispVal);
    EXPECT_EQ(nChildren, e->GetChildCount());
    // With slot 0 as both source and response, the name has only "A" in it. No such function
    // exists yet, so one is appended, and the old child count is its index.
    Call added = CallMethod(p, "AddPressureData", {VI4(6), VI4(0), VI4(0), VI4(3)});
    ASSERT_EQ(nChildren + 1, e->GetChildCount());
    auto* pNew = dynamic_cast<CMultiVectorFunction*>(e->GetChild(nChildren));
    ASSERT_NE(nullptr, pNew);
    EXPECT_EQ(pNew->GetIDispatch(FALSE), added.result.pdispVal);
    EXPECT_EQ(Named_DAQExperimentAutomation(8182, "A"), pNew->GetName());
    EXPECT_EQ(64, pNew->GetID());
    EXPECT_EQ(4u, pNew->GetSubsystemCount());  // three points and their average
    EXPECT_EQ(6u, pNew->GetFrequencyCount());
}

TEST(DAQExperimentAutomation, VelocityMatrixRowsAreTheExcitedPointsAndColumnsAllPoints) {
    using namespace attrtest;
    CContext_DAQExperimentAutomation context;
    Released_DAQExperimentAutomation<CDAQExperiment> e{new CDAQExperiment("Exp", nullptr, 84)};
    e->SetExpTypeCode(25);
    e->SetSubsystemName(0, "A");
    e->SetSubsystemName(1, "B");
    IDispatch* p = e.Dispatch();
    EXPECT_EQ(nullptr, GetProperty(p, "Velocity").result.pdispVal);
    // The last two arguments are the points of A and B. Columns 0 and 1 are A's points and 2 to 4
    // are B's, which puts "B - LP#1" at column 2; the rows are A's two points only.
    Call added = CallMethod(p, "AddVelocityData", {VI4(8), VI4(1), VI4(2), VI4(3)});
    CMultiMatrixFunction* pMatrix = e->GetVelocityMatrix();
    ASSERT_NE(nullptr, pMatrix);
    EXPECT_EQ(pMatrix->GetIDispatch(FALSE), added.result.pdispVal);
    EXPECT_EQ(pMatrix->GetIDispatch(FALSE), GetProperty(p, "Velocity").result.pdispVal);
    EXPECT_EQ(CString("Velocity"), pMatrix->GetName());
    ASSERT_EQ(2u, pMatrix->GetRowCount());
    ASSERT_EQ(5u, pMatrix->GetColCount());
    EXPECT_EQ(CString("A - LP#2"), pMatrix->GetRowTable()->GetAt(1));
    EXPECT_EQ(CString("B - LP#1"), pMatrix->GetColTable()->GetAt(2));
    EXPECT_EQ(CString("B - LP#3"), pMatrix->GetColTable()->GetAt(4));
}

TEST(DAQExperimentAutomation, MembersThatCannotRunYetRaiseAfterCheckingTheirArguments) {
    using namespace attrtest;
    CContext_DAQExperimentAutomation context;
    Released_DAQExperimentAutomation<CDAQExperiment> e{new CDAQExperiment("Exp", nullptr, 84)};
    e->SetExpTypeCode(25);
    e->SetSubsystemName(0, "A");
    e->SetSubsystemName(1, "B");
    IDispatch* p = e.Dispatch();

    EXPECT_EQ(5, CallMethod(p, "RecalcDaqData", {VStr("abc")}).code());
    // Outside an SEA experiment nothing is read and nothing is reported.
    const auto recalc = CallMethod(p, "RecalcDaqData", {VBool(true)});
    EXPECT_EQ(0, recalc.code());
    EXPECT_EQ(VT_BSTR, recalc.result.vt);
    // The squared-response checks: slot 0's is named after slot 1 and slot 0.
    EXPECT_EQ(3, GetProperty(p, "DataChecker", {VI4(2)}).code());
    // Slot 1 is valid but has no check yet, so the answer is null without an error, unlike index 2
    // above.
    EXPECT_EQ(nullptr, GetProperty(p, "DataChecker", {VI4(1)}).result.pdispVal);
    EXPECT_EQ(3, CallMethod(p, "AddDataChecker", {VI4(-1), VI4(8)}).code());
    const auto added = CallMethod(p, "AddDataChecker", {VI4(0), VI4(8)});
    ASSERT_EQ(0, added.code());
    auto* pCheck = dynamic_cast<CExpPv2Check*>(e->FindByName("Pv2 Check B/A"));
    ASSERT_NE(nullptr, pCheck);
    EXPECT_EQ(8, pCheck->GetBandCount());
    EXPECT_EQ(101, pCheck->GetID());
    EXPECT_EQ(pCheck->GetIDispatch(FALSE), GetProperty(p, "DataChecker", {VI4(0)}).result.pdispVal);
    EXPECT_EQ(nullptr, GetProperty(p, "DataChecker", {VI4(1)}).result.pdispVal);
    EXPECT_EQ(3, GetProperty(p, "DlfAlpha", {VI4(2)}).code());
    EXPECT_EQ(nullptr, GetProperty(p, "DlfAlpha", {VI4(0)}).result.pdispVal);
    EXPECT_EQ(nullptr, GetProperty(p, "ClfRatio").result.pdispVal);

    // Without both DLF spectra the status must come from the data file, which an experiment
    // outside an SEA experiment cannot read.
    const auto checked = CallMethod(p, "CheckDAQStatus");
    EXPECT_EQ(0, checked.code());
    EXPECT_EQ(VARIANT_FALSE, checked.result.boolVal);
    EXPECT_EQ(0, e->GetDAQStatus(0));
    // With a DLF spectrum in both slots the check no longer needs the file and marks both sources
    // as measured.
    e->AddDlf(0, 4);
    e->AddDlf(1, 4);
    EXPECT_EQ(VARIANT_TRUE, CallMethod(p, "CheckDAQStatus").result.boolVal);
    EXPECT_EQ(1, e->GetDAQStatus(0));
    EXPECT_EQ(1, e->GetDAQStatus(1));
}

TEST(DAQExperimentAutomation, CheckDAQStatusTakesTheSourcesTheReaderFoundMeasured) {
    using namespace attrtest;
    CContext_DAQExperimentAutomation context;
    Released_DAQExperimentAutomation<CDAQExperiment> e{new CDAQExperiment("Exp", nullptr, 84)};
    e->SetExpTypeCode(72);
    e->SetSubsystemName(0, "A");
    e->SetSubsystemName(1, "B");
    // Sets the opposite of what the stub reports for source 1, so the last expectation asks for
    // the reader's FALSE to replace an earlier status.
    e->SetDAQStatus(1, 1);
    EXPECT_FALSE(e->CheckDAQStatus());  // outside an SEA experiment the file cannot be read
    // The getter returns a reference to a setting shared by all experiments. It is saved here and
    // restored right after the one call that needs the stub, so later tests get the installed
    // reader.
    const CDAQExperiment::DAQStatusReader installed = CDAQExperiment::GetDAQStatusReader();
    CDAQExperiment::GetDAQStatusReader() = &MeasuredSourceZero_DAQExperimentAutomation;
    const BOOL bChecked = e->CheckDAQStatus();
    CDAQExperiment::GetDAQStatusReader() = installed;
    EXPECT_TRUE(bChecked);
    EXPECT_EQ(1, e->GetDAQStatus(0));
    EXPECT_EQ(0, e->GetDAQStatus(1));
}
