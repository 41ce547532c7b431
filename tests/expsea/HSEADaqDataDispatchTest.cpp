// The automation members of the experimental SEA data set: their DISPIDs, band arguments,
// the forms of GetExpPair, the argument errors, and the sensor import that keeps the database
// when the file cannot be read.
#include <gtest/gtest.h>

#include <cfloat>
#include <filesystem>
#include <fstream>

#include "core/AttrTestUtil.h"
#include "core/AutomationArgs.h"
#include "daq/SensorProject.h"
#include "expsea/ExpSEATestUtil.h"
#include "platform/com/SafeArray.h"
#include "platform/com/Variant.h"

namespace HSEADaqDataDispatchTest_cpp {

// Replaces the project lookup by the name list of the context. The wave suffix is dropped first,
// so "B-F" counts as "B". A null name becomes an empty string, and Find answers -1 for a name not
// in the list.
struct CDispatchContext : expseatest::CContext {
    BOOL IsProjectSubsystem(LPCTSTR lpszName) override {
        return names.Find(CGfxUtil::WithoutWaveSuffix(lpszName ? lpszName : "")) >= 0;
    }
};

// A project with the experimental data over A, B, C and three bands, an ER experiment A -> B with
// one run in A's set and a CD experiment B - C with one run in a numbered set.
struct CFixture_DaqDispatch {
    // The context and the bands are declared ahead of the project, so they are destroyed after it
    // and stay valid for as long as the data set refers to them.
    CDispatchContext context;
    COctaveManager bands;
    expseatest::Ref<CMElement> project{new CMElement("Project", nullptr, 0)};
    // Borrowed pointers: the data set is a child of the project, and the experiments lie in sets
    // below the data set.
    CHSEADaqData* daq = nullptr;
    IDispatch* disp = nullptr;
    CHSEAExp* er = nullptr;
    CHSEAExp* cd = nullptr;

    CFixture_DaqDispatch() {
        // Three bands make 0 to 2 the valid band arguments, so 3 is the first one out of range in
        // the tests.
        expseatest::SetBands(bands, {500.0, 1000.0, 2000.0});
        for (const char* n : {"A", "B", "C"}) context.names.Add(n);
        daq = new CHSEADaqData(project.get(), &bands);
        project->AddChild(daq);
        context.project = project.get();
        context.expData = daq;
        // The given ID has nine characters. The pair lookup later finds the experiment by
        // "ER001002", the first eight of them.
        er = daq->CreateExpSet("A")->NewExperimentFromNames("ER", 72, "A", "B", "ER001002X");
        // The values differ from band to band, so a wrong band shows: the energy ratio A to B is
        // 0.2 in band 1, and the input energy of A is 6 in band 2.
        expseatest::AddRun(er, {0.1, 0.2, 0.3}, {0.4, 0.5, 0.6}, {1, 2, 3}, {4, 5, 6});
        cd = daq->AddExpSet()->NewExperimentFromNames("CD", 25, "B", "C", "CD002003");
        // Three runs with the same values. They differ only by position and name, which is what
        // the lookups by run number need.
        expseatest::AddRun(cd, {0.1, 0.1, 0.1}, {0.2, 0.2, 0.2});
        expseatest::AddRun(cd, {0.1, 0.1, 0.1}, {0.2, 0.2, 0.2});
        expseatest::AddRun(cd, {0.1, 0.1, 0.1}, {0.2, 0.2, 0.2});
        // FALSE asks for the interface without a new reference, so there is nothing to release and
        // the pointer is good only while the data set lives.
        disp = daq->GetIDispatch(FALSE);
    }
};

using attrtest::CallMethod;
using attrtest::VI4;
using attrtest::VMissing;
using attrtest::VR8;
using attrtest::VStr;

// Builds the expected error text from the string resource and the argument position, so the tests
// do not depend on the wording.
std::string Message(UINT nID, int nPosition) {
    CString s;
    s.Format(nID, nPosition);
    return s.GetString();
}

// The first bound is the rows and the second the columns, both counted from 0. The element type is
// a parameter so that a test can also offer a type that must be refused.
VARIANT Table(VARTYPE vt, LONG rows, LONG cols) {
    SAFEARRAYBOUND bounds[2] = {{static_cast<ULONG>(rows), 0}, {static_cast<ULONG>(cols), 0}};
    VARIANT v;
    VariantInit(&v);
    v.vt = static_cast<VARTYPE>(VT_ARRAY | vt);
    v.parray = SafeArrayCreate(vt, 2, bounds);
    return v;
}

// Makes a one-dimensional array of 4-byte integers with lower bound 0, the form in which loading
// points are passed. The elements are copied into the array.
VARIANT IntArray(std::vector<LONG> values) {
    SAFEARRAYBOUND bound = {static_cast<ULONG>(values.size()), 0};
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_ARRAY | VT_I4;
    v.parray = SafeArrayCreate(VT_I4, 1, &bound);
    for (LONG i = 0; i < static_cast<LONG>(values.size()); i++)
        SafeArrayPutElement(v.parray, &i, &values[static_cast<std::size_t>(i)]);
    return v;
}


TEST(DaqDispatch, MembersAnswerAtTheirPositionsAboveTheBases) {
    CFixture_DaqDispatch f;
    // The low word of a DISPID is the position in the class's own map and the high word the number
    // of classes up the hierarchy. 0x10001 is therefore the first member of the direct base and
    // 0x20001 the first one two levels up.
    EXPECT_EQ(1, attrtest::IdOf(f.disp, "SensorProject"));
    EXPECT_EQ(7, attrtest::IdOf(f.disp, "GetEnergyRatio"));
    EXPECT_EQ(30, attrtest::IdOf(f.disp, "SetUserTargetLp"));
    EXPECT_EQ(0x10001, attrtest::IdOf(f.disp, "MergeOrder"));
    EXPECT_EQ(0x20001, attrtest::IdOf(f.disp, "ClassName"));
    // The channel database is never handed out.
    attrtest::Call c = attrtest::GetProperty(f.disp, "QtuChDB");
    EXPECT_EQ(S_OK, c.hr);
    EXPECT_EQ(nullptr, attrtest::ObjectOf<CCmdTarget>(c));
    EXPECT_EQ(S_OK, attrtest::PutProperty(f.disp, "CheckExpData", {attrtest::VBool(true)}).hr);
    // A Boolean true arrives as VARIANT_TRUE, which is -1, but the flag has to hold 1.
    EXPECT_EQ(1, f.daq->GetCheckFlag());
    EXPECT_EQ(S_OK, CallMethod(f.disp, "EnableUserTargetLp", {attrtest::VBool(true)}).hr);
    EXPECT_EQ(1, f.daq->GetUserTargetSwitch());
}

TEST(DaqDispatch, BandArgumentsGiveOneValueOrAnArrayPerBand) {
    CFixture_DaqDispatch f;
    f.daq->UpdateExpSEAData(TRUE, TRUE, TRUE);
    // An omitted band and a negative one mean the same: an array with one value for each band.
    for (bool bNegative : {false, true}) {
        attrtest::Call c = CallMethod(f.disp, "GetEnergyRatio",
                                      {VStr("A"), VStr("B-F"), bNegative ? VI4(-1) : VMissing()});
        ASSERT_EQ(S_OK, c.hr);
        ASSERT_EQ(VT_ARRAY | VT_R8, c.result.vt);
        // The bounds start out describing an empty array, so if the queries failed the count would
        // be 0 and not pass by chance.
        LONG lo = 0, hi = -1;
        SafeArrayGetLBound(c.result.parray, 1, &lo);
        SafeArrayGetUBound(c.result.parray, 1, &hi);
        EXPECT_EQ(3, hi - lo + 1);
    }
    attrtest::Call one = CallMethod(f.disp, "GetEnergyRatio", {VStr("A"), VStr("B"), VI4(1)});
    ASSERT_EQ(VT_R8, one.result.vt);
    EXPECT_DOUBLE_EQ(0.2, one.result.dblVal);
    // Unavailable for one band: the missing value.
    attrtest::Call none = CallMethod(f.disp, "GetEnergyRatio", {VStr("C"), VStr("A"), VI4(0)});
    // The number is -FLT_MAX widened to double. The widening is exact, so a plain comparison will
    // do.
    EXPECT_EQ(-3.4028234663852886e38, none.result.dblVal);

    attrtest::Call bad = CallMethod(f.disp, "GetEnergyRatio", {VStr("A"), VStr("B"), VI4(3)});
    // The code names the kind of error and the text the argument position. Both happen to be 3
    // here, while the check of "maybe" gives code 5 for argument 4.
    EXPECT_EQ(3, bad.code());
    EXPECT_EQ(Message(7608, 3), bad.text());
    attrtest::Call unknown = CallMethod(f.disp, "GetEnergyRatio", {VStr("A"), VStr("NONE")});
    EXPECT_EQ(2, unknown.code());
    EXPECT_EQ(Message(7607, 2), unknown.text());
    // The band is left out on purpose, so the only thing wrong is the fourth argument, a text that
    // does not convert to a Boolean.
    attrtest::Call wrong = CallMethod(f.disp, "GetEnergyRatio", {VStr("A"), VStr("B"), VMissing(), VStr("maybe")});
    EXPECT_EQ(5, wrong.code());
    EXPECT_EQ(Message(7610, 4), wrong.text());

    attrtest::Call energy = CallMethod(f.disp, "GetInputEnergy", {VStr("A"), VStr("B"), VI4(2)});
    EXPECT_DOUBLE_EQ(6.0, energy.result.dblVal);
    attrtest::Call noEnergy = CallMethod(f.disp, "GetInputEnergy", {VStr("C"), VStr("B"), VI4(2)});
    // An input energy that does not exist reads as 0, unlike the energy ratio, which answers with
    // the missing value.
    EXPECT_EQ(0.0, noEnergy.result.dblVal);
    attrtest::Call ratio = CallMethod(f.disp, "GetExpEnergyRatio", {VStr("A"), VStr("B"), VI4(2)});
    EXPECT_DOUBLE_EQ(0.3, ratio.result.dblVal);
    EXPECT_EQ(3, CallMethod(f.disp, "GetExpEnergyRatio", {VStr("A"), VStr("B"), VMissing(), VI4(3)}).code());
}

TEST(DaqDispatch, GetExpPairTakesItsFormFromTheArgumentsGiven) {
    CFixture_DaqDispatch f;
    // The call must succeed even when nothing matches: no result is S_OK with a null object, not
    // an error.
    auto found = [&](std::vector<VARIANT> args) {
        attrtest::Call c = CallMethod(f.disp, "GetExpPair", std::move(args));
        EXPECT_EQ(S_OK, c.hr) << c.text();
        return attrtest::ObjectOf<CMElement>(c);
    };
    // Form 1: the ID cut to 8 characters; a longer argument never matches.
    EXPECT_EQ(f.er, found({VStr(" ER001002 ")}));
    // This is the very text the experiment was created with. The stored ID is cut and the argument
    // is not, so the two differ in length.
    EXPECT_EQ(nullptr, found({VStr("ER001002X")}));
    // Form 2: the run named from a number or a text.
    CMElement* pThird = f.cd->GetChild(2);
    // Checked first because the lookups below rely on it: 3 and "3" have to turn into "#03", while
    // "#03" is taken as it is.
    ASSERT_EQ(CString("#03"), pThird->GetName());
    EXPECT_EQ(pThird, found({VStr("CD002003"), VI4(3)}));
    EXPECT_EQ(pThird, found({VStr("CD002003"), VStr("3")}));
    EXPECT_EQ(pThird, found({VStr("CD002003"), VStr("#03")}));
    EXPECT_EQ(nullptr, found({VStr("CD002003"), VStr("7")}));
    // Form 3: the kind text and two subsystems; an ER experiment in its direction only.
    EXPECT_EQ(f.er, found({VStr("er"), VStr("A"), VStr("B")}));
    // An ER experiment runs from A to B, so the reversed pair finds nothing. The CD experiment
    // below was made as B and C and is found as C and B.
    EXPECT_EQ(nullptr, found({VStr("ER"), VStr("B"), VStr("A")}));
    EXPECT_EQ(f.cd, found({VStr("CD"), VStr("C"), VStr("B")}));
    // Form 4: the run of that kind and name.
    EXPECT_EQ(f.cd->GetChild(1), found({VStr("CD"), VStr("C"), VStr("B"), VI4(2)}));

    // Three ways of fitting none of the forms share one code: an argument too many, a gap before a
    // given argument, and no argument at all.
    EXPECT_EQ(12, CallMethod(f.disp, "GetExpPair", {VStr("CD"), VStr("B"), VStr("C"), VI4(1), VI4(1)}).code());
    EXPECT_EQ(12, CallMethod(f.disp, "GetExpPair", {VStr("CD"), VMissing(), VStr("C")}).code());
    EXPECT_EQ(12, CallMethod(f.disp, "GetExpPair", {VMissing()}).code());
}

TEST(DaqDispatch, ArgumentErrorsLeaveTheDataSetAsItWas) {
    CFixture_DaqDispatch f;
    // The mapping: a negative count is refused and changes nothing; 0 empties it.
    ASSERT_EQ(S_OK, attrtest::PutProperty(f.disp, "ExpDatabaseMappingCount", {VI4(2)}).hr);
    // The mapping has 2 entries at this point, so the size checked next shows that the refused
    // call did not empty it.
    EXPECT_EQ(3, attrtest::PutProperty(f.disp, "ExpDatabaseMappingCount", {VI4(-1)}).code());
    EXPECT_EQ(2, f.daq->GetDatabaseMapping().GetSize());
    ASSERT_EQ(S_OK, attrtest::PutProperty(f.disp, "ExpDatabaseMappingCount", {VI4(0)}).hr);
    EXPECT_EQ(0, f.daq->GetDatabaseMapping().GetSize());
    // The mapping was emptied just before, so index 5 lies beyond its end.
    EXPECT_EQ(3, attrtest::GetProperty(f.disp, "ExpDatabaseMappingIndex", {VI4(5)}).code());

    // User target loading points: three rows of 4-byte integers only.
    for (VARIANT v : {Table(VT_I4, 2, 4), Table(VT_R8, 3, 4), VI4(3)})
        EXPECT_EQ(2, CallMethod(f.disp, "SetUserTargetLp", {v}).code());
    // None of the three refused calls, with two rows, floating-point elements or a plain number,
    // may leave points behind.
    EXPECT_EQ(0, f.daq->GetUserTargetRow(0).GetSize());
    EXPECT_EQ(S_OK, CallMethod(f.disp, "SetUserTargetLp", {Table(VT_UI4, 3, 4)}).hr);
    // The unsigned type is accepted because its elements also have 4 bytes. With 3 rows and 4
    // columns, row 2 gets 4 entries.
    EXPECT_EQ(4, f.daq->GetUserTargetRow(2).GetSize());

    // Without a main document nothing is recalculated.
    attrtest::Call c = CallMethod(f.disp, "UpdateExpSEAData");
    EXPECT_EQ(10, c.code());
    // A missing loading point has its own code. In the next call the plain number 1 would be an
    // error too, code 5, but the unknown subsystem "Z" is reported, so the names are checked
    // first.
    EXPECT_EQ(11, CallMethod(f.disp, "RecalcDaqData", {VStr("A"), VMissing(), VStr("A"), VStr("B")}).code());
    EXPECT_EQ(2, CallMethod(f.disp, "RecalcDaqData", {VStr("Z"), VI4(1), VStr("A"), VStr("B")}).code());
    EXPECT_EQ(3, CallMethod(f.disp, "AddExpPair", {VStr("A"), VStr("B"), VI4(3)}).code());
    EXPECT_EQ(5, CallMethod(f.disp, "ResetAllTargetEnergy", {VMissing(), VStr("x")}).code());
    // None of the refused calls has started a calculation that would have left an ER matrix.
    EXPECT_EQ(nullptr, f.daq->GetErMatrix());
}

TEST(DaqDispatch, ExperimentsAreFoundAndAdded) {
    CFixture_DaqDispatch f;
    attrtest::Call c = CallMethod(f.disp, "AddExpPair", {VStr("B"), VStr("A"), VI4(1)});
    auto* pAdded = attrtest::ObjectOf<CHSEAExp>(c);
    ASSERT_NE(nullptr, pAdded);
    // Kind 1 files the experiment under its source, so B to A lands in the set of B, which the
    // fixture has not made.
    EXPECT_EQ(f.daq->FindExpSet("B"), pAdded->GetParent());
    // Asking for the same pair again returns the existing experiment. A duplicate would give
    // another pointer.
    EXPECT_EQ(pAdded, attrtest::ObjectOf<CHSEAExp>(CallMethod(f.disp, "AddExpPair", {VStr("B"), VStr("A"), VI4(1)})));
    // Kind 0 goes into the first numbered set.
    auto* pCD = attrtest::ObjectOf<CHSEAExp>(CallMethod(f.disp, "AddExpPair", {VStr("A"), VStr("C"), VI4(0)}));
    ASSERT_NE(nullptr, pCD);
    EXPECT_EQ(f.cd->GetParent(), pCD->GetParent());

    // An empty source asks the user with the prompt 7259; cancelled, nothing is made.
    auto& hooks = CHSEADaqData::DispatchHooks();
    const auto pOld = hooks.pPickSubsystem;
    // Static because the hook is a plain function pointer: a lambda converts to one only without
    // captures, and it can still reach a static variable.
    static CString s_prompt;
    hooks.pPickSubsystem = [](LPCTSTR lpszPrompt, CString& strName) -> BOOL {
        s_prompt = lpszPrompt;
        strName = "C";
        return TRUE;
    };
    auto* pPicked = attrtest::ObjectOf<CHSEAExp>(CallMethod(f.disp, "AddExpPair", {VStr(""), VStr("A"), VI4(1)}));
    ASSERT_NE(nullptr, pPicked);
    EXPECT_EQ(f.daq->FindExpSet("C"), pPicked->GetParent());
    CString strPrompt;
    strPrompt.LoadString(7259);
    EXPECT_EQ(strPrompt, s_prompt);
    hooks.pPickSubsystem = [](LPCTSTR, CString&) -> BOOL { return FALSE; };
    // Counted after the earlier additions, so the comparison below covers the cancelled call
    // alone.
    const int nChildren = f.daq->GetChildCount();
    EXPECT_EQ(nullptr, attrtest::ObjectOf<CHSEAExp>(CallMethod(f.disp, "AddExpPair", {VStr(""), VStr("B"), VI4(1)})));
    EXPECT_EQ(nChildren, f.daq->GetChildCount());
    hooks.pPickSubsystem = pOld;

    attrtest::Call list = CallMethod(f.disp, "FindExpData", {VStr("A-F"), VStr("B"), VI4(1)});
    auto* pList = attrtest::ObjectOf<CMElementList>(list);
    ASSERT_NE(nullptr, pList);
    // Experiments B to A and C to A exist by now as well, so the single hit shows that source and
    // target are both respected. The source is accepted with its suffix.
    ASSERT_EQ(1, pList->GetCount());
    EXPECT_EQ(f.er, pList->GetAt(0));
    attrtest::Call all = CallMethod(f.disp, "FindAllExpData", {VI4(0), attrtest::VBool(true)});
    ASSERT_NE(nullptr, attrtest::ObjectOf<CMElementList>(all));
    // The two are the CD experiment of the fixture and the one added above between A and C.
    EXPECT_EQ(2, attrtest::ObjectOf<CMElementList>(all)->GetCount());
    // An unknown kind gives an empty list, not an error and not a null object.
    EXPECT_EQ(0, attrtest::ObjectOf<CMElementList>(CallMethod(f.disp, "FindAllExpData", {VI4(7)}))->GetCount());
}

// The recalculation's own result is the member's: a failed one is not reported as done.
TEST(DaqDispatch, UpdateExpSEADataAnswersWithTheRecalculation) {
    CFixture_DaqDispatch f;
    auto& hooks = CHSEADaqData::DispatchHooks();
    const auto pOld = hooks.pRecalcMainDocument;
    // The hook's result has three outcomes: 0 is a successful call that answers false, 1 answers
    // true, and -1 is the error for having no main document.
    hooks.pRecalcMainDocument = []() -> int { return 0; };
    attrtest::Call failed = CallMethod(f.disp, "UpdateExpSEAData");
    EXPECT_EQ(S_OK, failed.hr);
    EXPECT_EQ(VARIANT_FALSE, failed.result.boolVal);
    hooks.pRecalcMainDocument = []() -> int { return 1; };
    EXPECT_EQ(VARIANT_TRUE, CallMethod(f.disp, "UpdateExpSEAData").result.boolVal);
    hooks.pRecalcMainDocument = []() -> int { return -1; };
    EXPECT_EQ(10, CallMethod(f.disp, "UpdateExpSEAData").code());
    hooks.pRecalcMainDocument = pOld;
}

// The runs' measured files are missing: the batch recalculation reports them, and the
// recalculation with other loading points hands its buffer and report to the by-reference
// arguments.
TEST(DaqDispatch, RecalculationsReportTheirRuns) {
    CFixture_DaqDispatch f;
    attrtest::Call all = CallMethod(f.disp, "RecalcAllDaqData");
    ASSERT_EQ(S_OK, all.hr);
    ASSERT_EQ(VT_BSTR, all.result.vt);
    const CString report = BstrToString(all.result.bstrVal);
    // The report has to name the ER experiment, which shows that a run without its file is
    // mentioned and not passed over.
    EXPECT_GE(report.Find(f.er->GetName()), 0) << report.GetString();

    // A loading point that is no array does not convert.
    EXPECT_EQ(5, CallMethod(f.disp, "RecalcDaqData", {VStr("A"), VI4(1), VStr("A"), VStr("B")}).code());
    VARIANT values, message;
    // A VARIANT has to be initialised before its address is handed over, as its type would
    // otherwise be undefined.
    VariantInit(&values);
    VariantInit(&message);
    attrtest::Call one = CallMethod(f.disp, "RecalcDaqData",
                                    {VStr("A"), IntArray({1, 0}), VStr("A"), VStr("B"), attrtest::VRef(&values),
                                     attrtest::VRef(&message)});
    ASSERT_EQ(S_OK, one.hr) << one.code() << " " << one.text();
    // Only the type of the answer is checked. The content expected is in the two by-reference
    // arguments.
    EXPECT_EQ(VT_BOOL, one.result.vt);
    ASSERT_EQ(VT_ARRAY | VT_R8, values.vt);
    LONG hi = -1;
    SafeArrayGetUBound(values.parray, 1, &hi);
    // The upper bound is inclusive: 2 with lower bound 0 means three values, one for each band.
    EXPECT_EQ(2, hi);
    EXPECT_EQ(VT_BSTR, message.vt);
    // The array and the string now belong to the test, and clearing the variants frees them.
    VariantClear(&values);
    VariantClear(&message);
}

TEST(DaqDispatch, ASensorImportThatFailsKeepsTheDatabase) {
    CFixture_DaqDispatch f;
    CSensorProject* pSensors = f.daq->GetSensorProject();
    // One group is present when the good file is exported. A second one is added afterwards, so
    // the count tells the states apart: 2 if the database was kept, 1 if it was read from the
    // file.
    pSensors->InsertGroup(0);
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "kv_daq_dispatch";
    std::filesystem::create_directories(dir);
    const std::string good = (dir / "sensors.txt").string(), bad = (dir / "broken.txt").string();
    ASSERT_EQ(S_OK, CallMethod(f.disp, "ExportSensorConfig", {VStr(good.c_str()), VStr("1.0")}).hr);
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // import. The file has the section heading and nothing after it.
    std::ofstream(bad) << "[Sensor List]\r\n";

    pSensors->InsertGroup(1);
    // A file that cannot be used is answered with false and does not touch the groups already
    // there.
    attrtest::Call c = CallMethod(f.disp, "ImportSensorConfig", {VStr(bad.c_str())});
    EXPECT_EQ(VARIANT_FALSE, c.result.boolVal);
    EXPECT_EQ(2, pSensors->GetGroupCount());
    attrtest::Call read = CallMethod(f.disp, "ImportSensorConfig", {VStr(good.c_str())});
    EXPECT_EQ(VARIANT_TRUE, read.result.boolVal);
    // The same database object, with what the file holds.
    EXPECT_EQ(pSensors, f.daq->GetSensorProject());
    // The import replaces the content and does not add to it, otherwise there would be 3 groups.
    // The object stays the same, so pointers to it remain valid.
    EXPECT_EQ(1, pSensors->GetGroupCount());
    std::filesystem::remove_all(dir);
}

}  // namespace HSEADaqDataDispatchTest_cpp
