// Automation of SEA models: dispatch identifiers, update members, CLF modifiers, disconnection
// and the initial CLFs, late-bound and through ISEAModelData.
#include "ModelTestUtil.h"

#include <cmath>

#include "core/ElementKinds.h"
#include "core/SubsystemTable.h"
#include "core/TreeNode.h"
#include "platform/com/DispatchMap.h"
#include "solver/UpdateLog.h"
#include "solver/ModClf.h"

using namespace model_test;

namespace {

// A derived model with a dispatch map of its own, which records what it is asked to apply and
// applies what its switch allows.
class CRecordingModel : public CSEAModelData {
public:
    // The fixture passes no bands here and lets CopyFrom bring in bands, subsystems and matrices
    // from a finished model.
    CRecordingModel(CMElement* pParent, COctaveManager* pBands)
        : CSEAModelData("Rec", pParent, kKindHybridModel, pBands) {}
    // Copies of the accepted records in the order they arrived. Refused records leave no trace
    // here, so a test can index this list by the calls it made.
    std::vector<UPDATE> applied;
    bool bAccept = true;
    int nRecomputes = 0;

    // Accepting a record means only noting it: no matrix is touched, so tests see exactly what the
    // automation layer passed down. The record is stored by value because the pointer may belong
    // to a log that is changed or freed later.
    int ApplyUpdate(UPDATE* p, int) override {
        if (!bAccept) return 0;
        applied.push_back(*p);
        return 1;
    }
    // The index moves on only past an accepted record. A refusal removes the record at i, which
    // brings the next one to the same index, and the count is read again each round. With bAccept
    // false a log of one record ends empty, is not added to the model, and the call returns 0.
    int ApplyUpdateLog(CUpdateLog* pLog) override {
        for (int i = 0; i < pLog->GetUpdateCount();)
            if (ApplyUpdate(pLog->GetUpdate(i), FALSE))
                i++;
            else
                pLog->RemoveUpdate(i);
        if (pLog->GetUpdateCount() == 0) return 0;
        AddUpdateLog(pLog);
        return 1;
    }
    // Counts the call and then runs the real recompute, so the model's state stays that of an
    // ordinary model while tests can tell whether a member recomputed.
    BOOL Recompute() override {
        nRecomputes++;
        return CSEAModelData::Recompute();
    }
    LONG AutoExtra() { return 7; }

protected:
    DECLARE_DISPATCH_MAP()
};

// This map holds a single entry, so "Extra" gets identifier 1 and the members of CSEAModelData
// move one level down. An identifier carries the distance to the base class in its high word and
// the position in that class's map, counted from 1, in its low word.
BEGIN_DISPATCH_MAP(CRecordingModel, CSEAModelData)
    DISP_PROPERTY_EX(CRecordingModel, "Extra", AutoExtra, SetNotSupported, VT_I4)
END_DISPATCH_MAP()

class ModelAutomation : public ProjectFixture {
protected:
    // The base fixture has to run first, since the project it provides is the parent of the model.
    // The three bands 400, 500 and 630 Hz get the indices 0 to 2, which the band arguments in the
    // tests below rely on.
    void SetUp() override {
        ProjectFixture::SetUp();
        // A throwaway model without a parent: its contents are copied into the recording model,
        // after which it is released here because no tree owns it.
        CSEAModelData* shape = MakeModel(nullptr, "shape", {"Plate1-F", "Plate2-F", "Cav1-"}, {400, 500, 630});
        model = new CRecordingModel(project, nullptr);
        project->AddChild(model);
        model->CopyFrom(shape);
        shape->InternalRelease();
        // FALSE asks for the interface without adding a reference, so p is borrowed from the model
        // and must not be released by a test.
        p = model->GetIDispatch(FALSE);
    }
    CRecordingModel* model = nullptr;
    IDispatch* p = nullptr;
};

// The UTF-16 text is a named local because names[0] points into it during the call. The HRESULT is
// not looked at: an unknown name yields DISPID_UNKNOWN, which equals none of the identifiers the
// tests expect.
DISPID IdOf(IDispatch* p, const char* name) {
    std::u16string w = CString(name).ToUtf16();
    LPOLESTR names[1] = {const_cast<LPOLESTR>(w.c_str())};
    DISPID id = DISPID_UNKNOWN;
    p->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    return id;
}

TEST_F(ModelAutomation, DerivedModelsReachTheMembersFrom0x10001) {
    // The order of this list is what is tested. A member inserted in the middle of the model's map
    // would shift the identifiers of those after it and break clients that have stored the
    // numbers.
    const char* members[] = {"UpdateFlag", "UpdateModelType", "SolverMatrix", "TreeNode", "GetMaxClf",
                             "UpdateModel1", "UpdateModel2", "CreateUpdateLog", "DeleteAllModifyClfs", "IsModifyClf",
                             "IsModifySubsystem", "AddModifyClf", "GetModifySubsystemList", "Disconnect",
                             "UpdateDirectClf", "UpdateGlobalClf", "UpdateTotalDlf", "UpdateModalDensity", "InitClf"};
    // 0x10001 is one class up, first entry. The 19 names run up to 0x10013 for InitClf, and on a
    // plain model the same entry is 19, with a high word of zero.
    DISPID expected = 0x10001;
    for (const char* name : members) EXPECT_EQ(IdOf(p, name), expected++) << name;
    EXPECT_EQ(IdOf(p, "Extra"), 1);
    EXPECT_EQ(IdOf(p, "MergeOrder") >> 16, 2);  // the data set's members come next
    // On a plain model its own members come first.
    CSEAModelData* plain = MakeModel(nullptr, "plain", {"Plate1-F"}, {500});
    EXPECT_EQ(IdOf(plain->GetIDispatch(FALSE), "InitClf"), 19);
    plain->InternalRelease();
}

TEST_F(ModelAutomation, StateMembers) {
    EXPECT_EQ(Get(p, "UpdateModelType").Long(), 2);
    EXPECT_EQ(Put(p, "UpdateModelType", {L(1)}).hr, S_OK);
    EXPECT_EQ(Get(p, "UpdateModelType").Long(), 1);
    // The two numbers that close a row are the expected error code and the number of the argument
    // at fault, counted from 1, or 0 when the error names none. The check after it shows that a
    // refused put leaves the earlier value 1 in place.
    ExpectErrors(p, {{"type 3", "UpdateModelType", DISPATCH_PROPERTYPUT, {L(3)}, 2, 1}});
    EXPECT_EQ(model->GetUpdateModelType(), 1);

    // The flag is converted both ways: the model holds 1, while a client reads VARIANT_TRUE, which
    // is -1.
    EXPECT_EQ(Put(p, "UpdateFlag", {B(true)}).hr, S_OK);
    EXPECT_EQ(model->GetUpdateFlag(), 1);
    EXPECT_EQ(Get(p, "UpdateFlag").result.boolVal, VARIANT_TRUE);

    CallResult r = Get(p, "TreeNode");
    ASSERT_NE(r.Dispatch(), nullptr);
    EXPECT_EQ(Get(r.Dispatch(), "Key").result.bstrVal != nullptr, true);
    EXPECT_NE(Get(p, "SolverMatrix").Dispatch(), nullptr);
}

TEST_F(ModelAutomation, UpdateModel1MakesOneRecordAndRecomputes) {
    // The arguments are two names, band, type, value and comment. An omitted band is recorded as
    // -1, and the comment goes to the log that wraps the record, not to the record.
    CallResult r = Call(p, "UpdateModel1", {S("Plate1-F"), S("Cav1-"), Missing(), L(2), D(0.01), S("by script")});
    ASSERT_EQ(r.hr, S_OK);
    EXPECT_EQ(r.result.boolVal, VARIANT_TRUE);
    ASSERT_EQ(model->applied.size(), 1u);
    EXPECT_EQ(model->applied[0].Band, -1);
    EXPECT_EQ(model->applied[0].Type, 2);
    EXPECT_EQ(model->applied[0].NewValue, 0.01);
    EXPECT_EQ(model->applied[0].Name3, "");
    ASSERT_EQ(model->GetUpdateLogCount(), 1);
    EXPECT_EQ(model->GetUpdateLog(0)->GetComments(), "by script");
    EXPECT_EQ(model->GetUpdateLog(0)->GetOwnerModel(), nullptr);
    EXPECT_EQ(model->nRecomputes, 1);

    // The type of the band argument decides its meaning: an integer is a band index, a real number
    // is a centre frequency. 500.0 is therefore found as band 1, while 499.0 matches no band and
    // is refused below.
    r = Call(p, "UpdateModel1", {S("Plate1"), S("Cav1"), D(500.0), L(0), D(0.5)});
    EXPECT_EQ(model->applied.back().Band, 1);
    EXPECT_EQ(model->applied.back().Name1, "Plate1");  // names as passed

    // Refused: nothing kept, but recomputed all the same.
    model->bAccept = false;
    r = Call(p, "UpdateModel1", {S("Plate1"), S("Cav1"), L(0), L(0), D(0.5)});
    // The model refuses the only record, so its log ends empty and is not kept: the count stays at
    // the two logs of the earlier calls, while the recompute count reaches three.
    EXPECT_EQ(r.result.boolVal, VARIANT_FALSE);
    EXPECT_EQ(model->GetUpdateLogCount(), 2);
    EXPECT_EQ(model->nRecomputes, 3);

    // The last two log cases differ in code: a null object gives 4, and an object of another
    // class, here the model itself, gives 2.
    ExpectErrors(p, {
        {"unknown name", "UpdateModel1", DISPATCH_METHOD, {S("Plate9"), S("Cav1"), L(0), L(0), D(1)}, 2, 1},
        {"no band at 499 Hz", "UpdateModel1", DISPATCH_METHOD, {S("Plate1"), S("Cav1"), D(499.0), L(0), D(1)}, 3, 3},
        {"band 3", "UpdateModel1", DISPATCH_METHOD, {S("Plate1"), S("Cav1"), L(3), L(0), D(1)}, 3, 3},
        {"type 9", "UpdateModel1", DISPATCH_METHOD, {S("Plate1"), S("Cav1"), L(0), L(9), D(1)}, 2, 4},
        {"comment", "UpdateModel1", DISPATCH_METHOD, {S("Plate1"), S("Cav1"), L(0), L(0), D(1), L(5)}, 5, 0},
        {"null log", "UpdateModel2", DISPATCH_METHOD, {Obj(nullptr)}, 4, 1},
        {"not a log", "UpdateModel2", DISPATCH_METHOD, {Obj(p)}, 2, 1},
    });
    EXPECT_EQ(model->nRecomputes, 3);  // argument errors change nothing
    // A comment that is no text: the error names no argument.
    r = Call(p, "UpdateModel1", {S("Plate1"), S("Cav1"), L(0), L(0), D(1), L(5)});
    EXPECT_EQ(r.wCode, 5);
    EXPECT_EQ(r.description, "Argument cannot be converted to the required type.");
}

TEST_F(ModelAutomation, SingleUpdatesGoStraightToTheModel) {
    // A DLF concerns one subsystem, so the record carries its name twice, completed with the wave
    // sign. Zero is a permitted loss factor; the smallest step below it, -1e-9, is refused further
    // down.
    EXPECT_EQ(Call(p, "UpdateTotalDlf", {S("Cav1"), L(2), D(0.0)}).result.boolVal, VARIANT_TRUE);
    ASSERT_EQ(model->applied.size(), 1u);
    EXPECT_EQ(model->applied[0].Name1, "Cav1-");
    EXPECT_EQ(model->applied[0].Name2, "Cav1-");
    EXPECT_EQ(model->applied[0].Type, 2);
    // The two ends of a global CLF get their wave sign added, but the source loses its own:
    // "Plate1" becomes "Plate1-F" and "Plate2-F" becomes "Plate2". Code that compares Name3 with
    // the other names has to allow for this.
    Call(p, "UpdateGlobalClf", {S("Plate1"), S("Cav1-"), L(1), D(1e-3), S("Plate2-F")});
    EXPECT_EQ(model->applied[1].Type, 8);
    EXPECT_EQ(model->applied[1].Name1, "Plate1-F");
    EXPECT_EQ(model->applied[1].Name3, "Plate2");
    Call(p, "UpdateDirectClf", {S("Plate1"), S("Plate2"), L(0), D(2e-3)});
    Call(p, "UpdateModalDensity", {S("Plate2"), L(0), D(4.0)});
    EXPECT_EQ(model->applied[2].Type, 0);
    EXPECT_EQ(model->applied[3].Type, 5);
    EXPECT_EQ(model->GetUpdateLogCount(), 0);  // no log, no recompute
    EXPECT_EQ(model->nRecomputes, 0);

    ExpectErrors(p, {
        {"negative DLF", "UpdateTotalDlf", DISPATCH_METHOD, {S("Cav1"), L(0), D(-1e-9)}, 3, 3},
        {"NaN CLF", "UpdateDirectClf", DISPATCH_METHOD, {S("Plate1"), S("Cav1"), L(0), D(std::nan(""))}, 3, 4},
        {"band past the end", "UpdateModalDensity", DISPATCH_METHOD, {S("Cav1"), L(3), D(1)}, 3, 2},
        {"source not a text", "UpdateGlobalClf", DISPATCH_METHOD, {S("Plate1"), S("Cav1"), L(0), D(1), L(1)}, 5, 5},
        {"unknown source", "UpdateGlobalClf", DISPATCH_METHOD, {S("Plate1"), S("Cav1"), L(0), D(1), S("X")}, 2, 5},
    });
    // Only the four valid calls reached ApplyUpdate; the arguments are checked before the model is
    // asked.
    EXPECT_EQ(model->applied.size(), 4u);
}

TEST_F(ModelAutomation, ModifierMembers) {
    // Adding a pair that is already listed succeeds but makes no second entry, so the three
    // AddModifyClf calls of this test leave two entries.
    EXPECT_EQ(Call(p, "AddModifyClf", {S("Plate1-F"), S("Plate2-F"), L(0)}).result.boolVal, VARIANT_TRUE);
    EXPECT_EQ(Call(p, "AddModifyClf", {S("Plate1-F"), S("Plate2-F"), L(0)}).result.boolVal, VARIANT_TRUE);
    // No analytical model to ask: global by default.
    Call(p, "AddModifyClf", {S("Cav1"), S("Plate1")});
    CModClfList* list = model->GetModClfList();
    ASSERT_EQ(list->GetCount(), 2);
    // Entries hold names without the wave sign, and the kind given as third argument ends up in
    // m_nKey2.
    EXPECT_EQ(list->GetAt(0)->m_strNames[0], "Plate1");
    EXPECT_EQ(list->GetAt(0)->m_nKey1, -1);
    EXPECT_EQ(list->GetAt(1)->m_nKey2, 1);

    // The pair is found in either order. Without a kind any entry of the pair counts; with kind 1
    // the Plate1 and Plate2 entry, added with kind 0, no longer matches.
    EXPECT_EQ(Call(p, "IsModifyClf", {S("Plate2"), S("Plate1")}).result.boolVal, VARIANT_TRUE);
    EXPECT_EQ(Call(p, "IsModifyClf", {S("Plate2"), S("Plate1"), L(1)}).result.boolVal, VARIANT_FALSE);
    EXPECT_EQ(Call(p, "IsModifyClf", {S("Cav1"), S("Plate1"), L(1)}).result.boolVal, VARIANT_TRUE);
    // A text in place of the kind raises no error and the pair is still found, whereas an integer
    // other than 0 or 1 is refused, as the kind 2 case shows.
    EXPECT_EQ(Call(p, "IsModifyClf", {S("Cav1"), S("Plate1"), S("any")}).result.boolVal, VARIANT_TRUE);
    // Here the names are compared as passed with the stored ones, which have no wave sign.
    // "Plate1-F" is a known subsystem, so it raises no error, but it matches no entry.
    EXPECT_EQ(Call(p, "IsModifySubsystem", {S("Plate1"), S("Plate2")}).result.boolVal, VARIANT_TRUE);
    EXPECT_EQ(Call(p, "IsModifySubsystem", {S("Plate1-F"), S("Plate2-F")}).result.boolVal, VARIANT_FALSE);

    CallResult r = Call(p, "GetModifySubsystemList");
    ASSERT_NE(r.Dispatch(), nullptr);
    // Plate1 belongs to both pairs but is listed once, which gives Plate1, Plate2 and Cav1.
    EXPECT_EQ(Get(r.Dispatch(), "Count").Long(), 3);
    CHSEASubsystemTable* table = CHSEASubsystemTable::FromDispatch(r.Dispatch());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetRefCount(), 1u);  // the client's only

    ExpectErrors(p, {
        {"kind 2", "AddModifyClf", DISPATCH_METHOD, {S("Plate1"), S("Plate2"), L(2)}, 2, 3},
        {"kind 2 asked", "IsModifyClf", DISPATCH_METHOD, {S("Plate1"), S("Plate2"), L(2)}, 2, 3},
        {"unknown", "IsModifySubsystem", DISPATCH_METHOD, {S("Plate1"), S("Nope")}, 2, 2},
    });
    // The list object stays and is only emptied, so the pointer fetched earlier can still be read.
    Call(p, "DeleteAllModifyClfs");
    EXPECT_EQ(list->GetCount(), 0);
}

TEST_F(ModelAutomation, DisconnectAndInitClf) {
    CHSEAMatrixFunction* M = model->GetEtaMatrix(FALSE);
    // Off-diagonal entries all zero: InitClf without "all" changes nothing.
    EXPECT_EQ(Call(p, "InitClf", {D(0.01), B(false)}).result.boolVal, VARIANT_TRUE);
    for (int b = 0; b < 3; b++)
        for (int r = 0; r < 3; r++)
            for (int c = 0; c < 3; c++) EXPECT_EQ(*M->GetValuePtr(b, r, c), 0.0);
    Call(p, "InitClf", {D(0.01), B(true)});
    CHSEAVectorFunction* n = model->GetModalDensityFunction(FALSE);
    // Rows are receivers and columns are sources: the entry from Cav1 (2) to Plate1 (0) is minus
    // the CLF times the modal density of the source. The diagonal is left at zero, so InitClf does
    // not add the coupling loss to it.
    EXPECT_DOUBLE_EQ(*M->GetValuePtr(1, 0, 2), -0.01 * *n->GetValuePtr(1, 2));
    EXPECT_EQ(*M->GetValuePtr(1, 2, 2), 0.0);
    // GetDirectClf divides the modal density out again, so the 0.01 comes back up to rounding.
    EXPECT_NEAR(model->GetDirectClf("Cav1-", "Plate2-F", 2), 0.01, 1e-15);

    ExpectErrors(p, {{"band -2", "Disconnect", DISPATCH_METHOD, {S("Plate1"), S("Cav1"), L(-2)}, 3, 3},
                     {"band 3", "Disconnect", DISPATCH_METHOD, {S("Plate1"), S("Cav1"), L(3)}, 3, 3}});
    // Only the named band loses its coupling, and band 0 keeps it. Without a band, as in the next
    // call, the pair is cleared in all three. The checks look at entry (0, 2) first and (2, 0)
    // later, so both directions are covered, and the last one shows that the pair of plates stays
    // coupled.
    EXPECT_EQ(Call(p, "Disconnect", {S("Plate1"), S("Cav1"), L(1)}).result.boolVal, VARIANT_TRUE);
    EXPECT_EQ(*M->GetValuePtr(1, 0, 2), 0.0);
    EXPECT_NE(*M->GetValuePtr(0, 0, 2), 0.0);
    EXPECT_EQ(Call(p, "Disconnect", {S("Plate1"), S("Cav1")}).result.boolVal, VARIANT_TRUE);
    for (int b = 0; b < 3; b++) EXPECT_EQ(*M->GetValuePtr(b, 2, 0), 0.0);
    EXPECT_NE(*M->GetValuePtr(2, 1, 0), 0.0);
}

// A real argument that is no finite number is refused before the member runs, with the code of a
// value out of its range and a message naming the argument and the member: InitClf of NaN would
// put NaN loss factors into the model, which the project saves. The model keeps its values.
TEST_F(ModelAutomation, RealArgumentsThatAreNotFiniteAreRefusedNamingTheMember) {
    // Puts nonzero values into the matrix first, so that a refused call which still wrote or
    // cleared something would show in the comparison at the end.
    Call(p, "InitClf", {D(0.01), B(true)});
    CHSEAMatrixFunction* M = model->GetEtaMatrix(FALSE);
    std::vector<double> before;
    for (int b = 0; b < 3; b++)
        for (int r = 0; r < 3; r++)
            for (int c = 0; c < 3; c++) before.push_back(*M->GetValuePtr(b, r, c));
    CallResult log = Call(p, "CreateUpdateLog");
    ASSERT_NE(log.Dispatch(), nullptr);
    IDispatch* density = model->GetModalDensityFunction(FALSE)->GetIDispatch(FALSE);
    const double nan = std::nan(""), inf = HUGE_VAL;
    // A single-precision NaN is built by hand, since D makes a double: the check has to catch both
    // real variant types.
    COleVariant single;
    single.vt = VT_R4;
    single.fltVal = std::nanf("");
    const struct {
        IDispatch* target;
        const char* member;
        WORD kind;
        std::vector<COleVariant> args;
        const char* refusal;
    } cases[] = {
        {p, "InitClf", DISPATCH_METHOD, {D(nan), B(true)}, "Argument 1 of InitClf is not a finite number (nan)."},
        {p, "InitClf", DISPATCH_METHOD, {single, B(true)}, "Argument 1 of InitClf is not a finite number (nan)."},
        {p, "InitClf", DISPATCH_METHOD, {D(inf), B(false)}, "Argument 1 of InitClf is not a finite number (inf)."},
        {p, "UpdateModel1", DISPATCH_METHOD, {S("Plate1"), S("Cav1"), L(0), L(0), D(-inf)},
         "Argument 5 of UpdateModel1 is not a finite number (-inf)."},
        {p, "UpdateDirectClf", DISPATCH_METHOD, {S("Plate1"), S("Cav1"), L(0), D(nan)},
         "Argument 4 of UpdateDirectClf is not a finite number (nan)."},
        {log.Dispatch(), "Add", DISPATCH_METHOD, {S("Plate1"), S("Cav1"), L(0), L(0), D(inf)},
         "Argument 5 of Add is not a finite number (inf)."},
        {density, "Value", DISPATCH_PROPERTYPUT, {L(0), L(0), D(nan)}, "Argument 3 of Value is not a finite number (nan)."},
    };
    for (const auto& c : cases) {
        CallResult r = Invoke(c.target, c.member, c.kind, c.args);
        EXPECT_EQ(r.hr, DISP_E_EXCEPTION) << c.refusal;
        EXPECT_EQ(r.wCode, 3) << c.refusal;
        EXPECT_EQ(r.description, c.refusal);
    }
    std::vector<double> after;
    for (int b = 0; b < 3; b++)
        for (int r = 0; r < 3; r++)
            for (int c = 0; c < 3; c++) after.push_back(*M->GetValuePtr(b, r, c));
    // A NaN is unequal even to itself, so this comparison would also fail if one had reached the
    // matrix.
    EXPECT_EQ(after, before);
    EXPECT_TRUE(model->applied.empty());
    EXPECT_EQ(Get(log.Dispatch(), "Count").Long(), 0);
    EXPECT_EQ(*model->GetModalDensityFunction(FALSE)->GetValuePtr(0, 0), 1.0);
}

TEST_F(ModelAutomation, DualInterface) {
    ISEAModelData* dual = nullptr;
    ASSERT_EQ(model->ExternalQueryInterface(&IID_ISEAModelData, reinterpret_cast<void**>(&dual)), S_OK);
    LONG type = 0;
    // Through the dual interface an error comes back as an HRESULT, 0x80040200 plus the code that
    // late-bound callers find in wCode. The type read next is still the initial 2.
    EXPECT_EQ(dual->put_UpdateModelType(5), static_cast<HRESULT>(0x80040200 + 2));
    EXPECT_EQ(dual->get_UpdateModelType(&type), S_OK);
    EXPECT_EQ(type, 2);
    // Starts as a non-null value that is never dereferenced, so the test can see that the getter
    // clears its output even though it fails.
    IDispatch* reserved = reinterpret_cast<IDispatch*>(1);
    EXPECT_EQ(dual->get_Reserved(&reserved), E_NOINTERFACE);
    EXPECT_EQ(reserved, nullptr);

    IUpdateLog* log = nullptr;
    ASSERT_EQ(dual->CreateUpdateLog(&log), S_OK);
    ASSERT_NE(log, nullptr);
    LONG index = -1;
    BSTR a = AfxAllocBstr("Plate1"), c = AfxAllocBstr("Cav1");
    // Add takes the type before the band, the reverse of UpdateModel1: this is type 7 in band 2.
    // Band 3 in the second call is past the end and adds no record, which is why the log holds one
    // record further down.
    EXPECT_EQ(log->Add(a, c, 7, 2, -1e-3, &index), S_OK);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(log->Add(a, c, 7, 3, -1e-3, &index), static_cast<HRESULT>(0x80040200 + 3));
    VARIANT_BOOL applied = VARIANT_FALSE;
    EXPECT_EQ(dual->UpdateModel2(log, &applied), S_OK);
    EXPECT_EQ(applied, VARIANT_TRUE);
    // Add completed the name with its wave sign when the record was made, unlike UpdateModel1,
    // which records names as passed.
    EXPECT_EQ(model->applied.back().Name1, "Plate1-F");
    EXPECT_EQ(model->GetUpdateLog(0)->GetUpdateNumber(), 1);
    SysFreeString(a);
    SysFreeString(c);
    log->Release();
    dual->Release();
}

} // namespace

namespace {

// The update log's own members, on a log made for the model.
class LogAutomation : public ModelAutomation {
protected:
    void SetUp() override {
        ModelAutomation::SetUp();
        CallResult r = Call(p, "CreateUpdateLog");
        log = r.Dispatch();
        // The fixture takes a reference of its own, because r ends with this function; TearDown
        // gives it back before the project is taken down.
        log->AddRef();
        // Records 0 and 2 differ only in their band, 1 and 2, while record 1 has other names, type
        // and value. The expected indices of the search test depend on this layout.
        Call(log, "Add", {S("Plate1"), S("Cav1"), L(7), L(1), D(-2e-3)});
        Call(log, "Add", {S("Plate2-F"), S("Plate2"), L(2), L(0), D(0.01)});
        Call(log, "Add", {S("Plate1"), S("Cav1"), L(7), L(2), D(-2e-3)});
    }
    void TearDown() override {
        log->Release();
        ModelAutomation::TearDown();
    }
    IDispatch* log = nullptr;
};

TEST_F(LogAutomation, PropertiesAndItems) {
    EXPECT_EQ(IdOf(log, "ClassName"), 1);
    EXPECT_EQ(IdOf(log, "Index"), 10);
    EXPECT_EQ(BstrToString(Get(log, "ClassName").result.bstrVal), "CUpdateLog");
    EXPECT_EQ(Get(log, "Count").Long(), 3);
    EXPECT_EQ(Put(log, "SerialNumber", {L(4)}).hr, S_OK);
    EXPECT_EQ(Get(log, "SerialNumber").Long(), 4);
    EXPECT_EQ(Put(log, "Comment", {S("note")}).hr, S_OK);
    EXPECT_EQ(BstrToString(Get(log, "Comment").result.bstrVal), "note");

    // The date goes through local time and back.
    CUpdateLog* pLog = CUpdateLog::FromDispatch(log);
    pLog->SetTime(CTime(1000000000LL));
    CallResult t = Get(log, "Time");
    EXPECT_EQ(t.result.vt, VT_DATE);
    // The time is set to another value before the date is put back, so the final check passes only
    // if the put itself restores 1000000000.
    pLog->SetTime(CTime(0LL));
    EXPECT_EQ(Put(log, "Time", {t.result}).hr, S_OK);
    EXPECT_EQ(pLog->GetTime().GetTime(), 1000000000LL);

    // Item takes the field first and the record second. Fields 0 and 1 are the names, 2 the type,
    // 3 the band and 4 the value, so (4, 0) is the value of the first record.
    CallResult item = Get(log, "Item", {L(4), L(0)});
    EXPECT_EQ(item.result.vt, VT_R8);
    EXPECT_EQ(item.result.dblVal, -2e-3);
    EXPECT_EQ(BstrToString(Get(log, "Item", {L(0), L(1)}).result.bstrVal), "Plate2-F");
    EXPECT_EQ(BstrToString(Get(log, "Item", {L(1), L(1)}).result.bstrVal), "Plate2-F");
    EXPECT_EQ(Get(log, "Item", {L(2), L(0)}).Long(), 7);
    EXPECT_EQ(Get(log, "Item", {L(3), L(2)}).Long(), 2);

    EXPECT_EQ(Put(log, "Item", {L(3), L(0), L(99)}).hr, S_OK);  // no range check of the band
    EXPECT_EQ(pLog->GetUpdate(0)->Band, 99);
    // Names are not looked up here either: Add refuses an unknown subsystem, but a put on Item
    // stores the text as it is. Only the kind of the value has to suit the field, as the cases of
    // code 5 show.
    EXPECT_EQ(Put(log, "Item", {L(0), L(0), S("Anything")}).hr, S_OK);
    EXPECT_EQ(pLog->GetUpdate(0)->Name1, "Anything");
    EXPECT_EQ(Put(log, "Item", {L(4), L(0), D(0.5)}).hr, S_OK);
    EXPECT_EQ(pLog->GetUpdate(0)->NewValue, 0.5);

    ExpectErrors(log, {
        {"negative serial", "SerialNumber", DISPATCH_PROPERTYPUT, {L(-1)}, 2, 1},
        {"index past the end", "Item", DISPATCH_PROPERTYGET, {L(0), L(3)}, 3, 2},
        {"negative field", "Item", DISPATCH_PROPERTYGET, {L(-1), L(0)}, 2, 1},
        {"field 5", "Item", DISPATCH_PROPERTYPUT, {L(5), L(0), D(1)}, 2, 1},
        {"value of a name field", "Item", DISPATCH_PROPERTYPUT, {L(1), L(0), D(1)}, 5, 3},
        {"text for the value", "Item", DISPATCH_PROPERTYPUT, {L(4), L(0), S("1")}, 5, 3},
        {"unknown name", "Add", DISPATCH_METHOD, {S("Plate1"), S("Nothing"), L(0), L(0), D(1)}, 2, 2},
        {"type 9", "Add", DISPATCH_METHOD, {S("Plate1"), S("Cav1"), L(9), L(0), D(1)}, 2, 3},
        {"band 3", "Add", DISPATCH_METHOD, {S("Plate1"), S("Cav1"), L(0), L(3), D(1)}, 3, 4},
        {"delete past the end", "Delete", DISPATCH_METHOD, {L(3)}, 3, 1},
    });
    EXPECT_EQ(Get(log, "Count").Long(), 3);
    EXPECT_EQ(Call(log, "Delete", {L(1)}).hr, S_OK);
    // Deleting record 1 moves the third record, that of band 2, down to index 1, so indices held
    // by a client are out of date after a Delete.
    EXPECT_EQ(pLog->GetUpdate(1)->Band, 2);
    EXPECT_EQ(Call(log, "DeleteAll").hr, S_OK);
    EXPECT_EQ(Get(log, "Count").Long(), 0);
}

TEST_F(LogAutomation, IndexNarrowsByEveryGivenCriterion) {
    struct Case {
        const char* what;
        std::vector<COleVariant> args;
        LONG expected;
    };
    // The arguments are two names, type, band, value and start index; a missing one does not
    // narrow the search. Type 7 from the start finds record 0, but from index 1 it passes over
    // record 1 of type 2 and returns 2. A start equal to the count is allowed and finds nothing,
    // while a negative one is an error.
    const Case cases[] = {
        {"no criterion", {}, 0},
        {"names get their wave sign", {S("Plate2"), S("Plate2")}, 1},
        {"type", {Missing(), Missing(), L(7)}, 0},
        {"type from the start", {Missing(), Missing(), L(7), Missing(), Missing(), L(1)}, 2},
        {"band", {Missing(), Missing(), Missing(), L(2)}, 2},
        {"value exactly", {Missing(), Missing(), Missing(), Missing(), D(0.01)}, 1},
        {"value not held", {Missing(), Missing(), Missing(), Missing(), D(0.011)}, -1},
        {"all together", {S("Plate1-F"), S("Cav1-"), L(7), L(2), D(-2e-3), L(0)}, 2},
        {"start at the count", {Missing(), Missing(), Missing(), Missing(), Missing(), L(3)}, -1},
    };
    for (const Case& c : cases) {
        CallResult r = Call(log, "Index", c.args);
        ASSERT_EQ(r.hr, S_OK) << c.what;
        EXPECT_EQ(r.Long(), c.expected) << c.what;
    }
    ExpectErrors(log, {
        {"negative start", "Index", DISPATCH_METHOD, {Missing(), Missing(), Missing(), Missing(), Missing(), L(-1)}, 3, 6},
        {"start as text", "Index", DISPATCH_METHOD, {Missing(), Missing(), Missing(), Missing(), Missing(), S("0")}, 2, 6},
        {"name as number", "Index", DISPATCH_METHOD, {L(1)}, 5, 1},
        {"unknown name", "Index", DISPATCH_METHOD, {Missing(), S("Nope")}, 2, 2},
        {"type 9", "Index", DISPATCH_METHOD, {Missing(), Missing(), L(9)}, 2, 3},
        {"type as real", "Index", DISPATCH_METHOD, {Missing(), Missing(), D(1.0)}, 5, 3},
        {"band past the owner's", "Index", DISPATCH_METHOD, {Missing(), Missing(), Missing(), L(3)}, 3, 4},
        {"value as text", "Index", DISPATCH_METHOD, {Missing(), Missing(), Missing(), Missing(), S("x")}, 5, 5},
    });
    // On an empty log the default start 0 equals the count, so the search ends with -1 and not
    // with an error.
    Call(log, "DeleteAll");
    EXPECT_EQ(Call(log, "Index").Long(), -1);
}

} // namespace
