// Automation of table data and spectra, late-bound and through the dual interfaces.
#include "AutomationClient.h"
#include "SpectraTestUtil.h"
#include "core/ElementKinds.h"
#include "core/HSEAClfFunction.h"
#include "core/HSEADlfFunction.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "platform/com/ErrorInfo.h"
#include "platform/com/SafeArray.h"

using namespace spectra_test;

namespace {

class SpectraAutomation : public ProjectFixture {
protected:
    void SetUp() override {
        ProjectFixture::SetUp();
        // Stands in for the model: three names are project subsystems. "Other" is in the table but
        // not here, so the tests can tell an unknown subsystem, an error, from a known one that is
        // absent from a table, which gives -1.
        project->SetModelSubsystemLookup([](const CString& strName, int& nType) {
            nType = 1;
            return strName == "Plate" || strName == "Beam" || strName == "Cavity";
        });
        table = Table({"Plate-F", "Beam-E", "Other"});
    }
    void TearDown() override {
        // The table goes before the base fixture is torn down, the reverse of the order in SetUp.
        table->ExternalRelease();
        ProjectFixture::TearDown();
    }
    // Adds no reference, so the result is not released and must not outlive the object, which in
    // these tests is often a local variable.
    static IDispatch* D(CCmdTarget* p) { return p->GetIDispatch(FALSE); }
    CHSEASubsystemTable* table = nullptr;
};

struct ErrorCase {
    const char* what;
    const char* member;
    WORD kind;
    std::vector<COleVariant> args;
    WORD code;
    int argument;  // the position the message names, 0 for none
};

// Invokes each member late-bound and expects an exception with the given code. The argument
// position is looked for as plain text in the message; 0 skips that check.
void ExpectErrors(IDispatch* p, std::vector<ErrorCase> cases) {
    for (auto& c : cases) {
        CallResult r = Invoke(p, c.member, c.kind, c.args);
        EXPECT_EQ(r.hr, DISP_E_EXCEPTION) << c.what;
        EXPECT_EQ(r.wCode, c.code) << c.what;
        if (c.argument) EXPECT_NE(r.description.find(std::to_string(c.argument)), std::string::npos) << c.what << ": " << r.description;
    }
}

TEST_F(SpectraAutomation, TableDataMembers) {
    CHSEAFunction f("F", 2, nullptr, kKindEnergy);
    SetFrequencies(f, {100, 125});
    *f.GetValuePtr(0) = 1.5;
    IDispatch* p = D(&f);
    EXPECT_EQ(Get(p, "TableDataType").Long(), 3);
    EXPECT_EQ(Put(p, "TableDataType", {L(2)}).hr, S_OK);
    EXPECT_EQ(f.GetTableDataType(), 2);
    EXPECT_EQ(Get(p, "TableIndexCount").Long(), 1);
    // Two frequencies give three rows because row 0 is a heading, so the first value, 1.5, is read
    // from row 1, column 1.
    EXPECT_EQ(Get(p, "TableRowCount").Long(), 3);
    EXPECT_EQ(Get(p, "TableColCount", {L(0)}).Long(), 2);
    CallResult r = Get(p, "TableCellText", {L(1), L(1)});
    EXPECT_EQ(BstrToString(r.result.bstrVal), "1.50E+00");  // page 0, precision 2
    // Missing() keeps the page's place so that the fourth argument can be given. A precision of 0
    // prints six decimals, not none.
    r = Get(p, "TableCellText", {L(1), L(1), Missing(), L(0)});
    EXPECT_EQ(BstrToString(r.result.bstrVal), "1.500000E+00");
    // Code 2 marks a value that is not allowed, 3 an index or precision out of range, and 5 an
    // argument of the wrong type; the last number is the position of the bad argument.
    ExpectErrors(p, {
        {"type 6", "TableDataType", DISPATCH_PROPERTYPUT, {L(6)}, 2, 1},
        {"type -1", "TableDataType", DISPATCH_PROPERTYPUT, {L(-1)}, 2, 1},
        {"precision -1", "TableCellText", DISPATCH_PROPERTYGET, {L(0), L(0), L(0), L(-1)}, 3, 4},
        {"page text", "TableCellText", DISPATCH_PROPERTYGET, {L(0), L(0), COleVariant("x")}, 5, 3},
        {"row -1", "TableCellText", DISPATCH_PROPERTYGET, {L(-1), L(0)}, 3, 1},
        {"page -1", "TableRowCount", DISPATCH_PROPERTYGET, {L(-1)}, 3, 1},
        {"index text page", "TableIndexText", DISPATCH_PROPERTYGET, {L(-2)}, 3, 1},
        {"data index", "DataIndex", DISPATCH_PROPERTYGET, {L(2)}, 3, 1},
        {"value index", "Value", DISPATCH_PROPERTYPUT, {L(-1), COleVariant(1.0)}, 3, 1},
    });

    // The members of every level keep the ids of their own map.
    struct {
        const char* name;
        DISPID id;
    } ids[] = {{"Value", 1}, {"DataCount", MAKELONG(1, 1)}, {"FindDataIndex", MAKELONG(3, 1)},
               {"TableCellText", MAKELONG(6, 2)}, {"Name", MAKELONG(3, 3)}};
    for (auto& c : ids) {
        // Keeps the UTF-16 text alive while names points into it; the cast is there because
        // GetIDsOfNames takes non-const strings.
        std::u16string w = CString(c.name).ToUtf16();
        LPOLESTR names[1] = {const_cast<LPOLESTR>(w.c_str())};
        DISPID id = 0;
        p->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
        EXPECT_EQ(id, c.id) << c.name;
    }

    // Puts through automation store directly: no log line, no undo record.
    EXPECT_EQ(Put(p, "Value", {L(1), COleVariant(2.5)}).hr, S_OK);
    EXPECT_EQ(Put(p, "DataIndex", {L(0), COleVariant(500.0)}).hr, S_OK);  // no order check
    // Reads the object itself, not the automation getter, to show that the put reached the stored
    // data.
    EXPECT_EQ(*f.GetValuePtr(1), 2.5);
    EXPECT_EQ(Call(p, "FindDataIndex", {COleVariant(500.0)}).Long(), 0);
    EXPECT_EQ(log.GetRowCount(), 0);
    EXPECT_EQ(f.GetUndoCount(), 0);
}

TEST_F(SpectraAutomation, DualInterfaces) {
    CHSEAFunction f("F", 2, nullptr, kKindEnergy);
    ITableData* t = nullptr;
    ASSERT_EQ(D(&f)->QueryInterface(IID_ITableData, reinterpret_cast<void**>(&t)), S_OK);
    // 6 is refused with code 2, seen here as 0x80040200 + 2; the error object fetched next must
    // name ITableData as its source.
    EXPECT_EQ(t->put_TableDataType(6), static_cast<HRESULT>(0x80040202));
    IErrorInfo* info = nullptr;
    ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
    GUID guid{};
    info->GetGUID(&guid);
    EXPECT_TRUE(guid == IID_ITableData);
    info->Release();
    BSTR text = nullptr;
    // The dual method has no optional parameters in C++, so an omitted page and precision are
    // passed as an explicit missing variant.
    VARIANT missing = Missing();
    EXPECT_EQ(t->get_TableCellText(0, 0, missing, missing, &text), S_OK);
    EXPECT_EQ(BstrToString(text), "F");
    // The returned string belongs to the client, which has to free it.
    SysFreeString(text);
    t->Release();

    IFunc* fn = nullptr;
    ASSERT_EQ(D(&f)->QueryInterface(IID_IFunc, reinterpret_cast<void**>(&fn)), S_OK);
    double d = 0;
    // Two values give indexes 0 and 1, so 5 is out of range, code 3.
    EXPECT_EQ(fn->get_Value(5, &d), static_cast<HRESULT>(0x80040203));
    EXPECT_EQ(fn->put_Value(1, 4.0), S_OK);
    fn->Release();
    ISupportErrorInfo* support = nullptr;
    ASSERT_EQ(D(&f)->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&support)), S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IFunc), S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_ITableData), S_FALSE);
    support->Release();
    EXPECT_EQ(*f.GetValuePtr(1), 4.0);
}

TEST_F(SpectraAutomation, VectorMembers) {
    CHSEAVectorFunction v("V", table, 2, nullptr, kKindInputPower);
    IDispatch* p = D(&v);
    EXPECT_EQ(Get(p, "SubsystemCount").Long(), 3);
    EXPECT_EQ(BstrToString(Get(p, "Subsystem", {L(1)}).result.bstrVal), "Beam-E");
    // The band comes first and the subsystem second: band 1 of 2, subsystem 2 of 3. The error
    // cases below rely on this order for their argument positions.
    EXPECT_EQ(Put(p, "Value", {L(1), L(2), COleVariant(0.5)}).hr, S_OK);
    EXPECT_EQ(Get(p, "Value", {L(1), L(2)}).result.dblVal, 0.5);
    // A project subsystem, with or without its wave suffix; both names answer alike.
    EXPECT_EQ(Call(p, "SubsystemIndex", {COleVariant("Beam-E")}).Long(), 1);
    EXPECT_EQ(Call(p, "GetSubsystemIndex", {COleVariant("Beam-E")}).Long(), 1);
    // Cavity is a project subsystem but has no row in this table, so the answer is -1. "Other"
    // below has a row but is unknown to the project, and that is an error.
    EXPECT_EQ(Call(p, "GetSubsystemIndex", {COleVariant("Cavity-F")}).Long(), -1);
    ExpectErrors(p, {
        {"subsystem 3", "Subsystem", DISPATCH_PROPERTYGET, {L(3)}, 3, 1},
        {"band 2", "Value", DISPATCH_PROPERTYGET, {L(2), L(0)}, 3, 1},
        {"subsystem -1", "Value", DISPATCH_PROPERTYPUT, {L(0), L(-1), COleVariant(1.0)}, 3, 2},
        {"not in the project", "SubsystemIndex", DISPATCH_METHOD, {COleVariant("Other")}, 2, 1},
    });

    // Subsystems hands out the table with one reference for the client.
    DWORD nBefore = table->GetRefCount();
    CallResult r = Get(p, "Subsystems");
    ASSERT_NE(r.Dispatch(), nullptr);
    EXPECT_EQ(CHSEASubsystemTable::FromDispatch(r.Dispatch()), table);
    EXPECT_EQ(table->GetRefCount(), nBefore + 1);
    // Clearing the variant gives back the client's reference, so the count must return to its
    // starting value; a higher one would mean a leak.
    r.result.Clear();
    EXPECT_EQ(table->GetRefCount(), nBefore);
    IVectorFunc* dual = nullptr;
    ASSERT_EQ(p->QueryInterface(IID_IVectorFunc, reinterpret_cast<void**>(&dual)), S_OK);
    ISubsystemTable* names = nullptr;
    EXPECT_EQ(dual->get_Subsystems(&names), S_OK);
    ASSERT_NE(names, nullptr);
    // The dual getter follows the same rule: the pointer it hands out carries a reference that the
    // client must release.
    EXPECT_EQ(table->GetRefCount(), nBefore + 1);
    names->Release();
    dual->Release();
    // A function without a table answers with a null object, so a script has to test the result
    // before using it.
    CHSEAVectorFunction unbound;
    EXPECT_EQ(Get(D(&unbound), "Subsystems").Dispatch(), nullptr);
}

TEST_F(SpectraAutomation, MatrixMembers) {
    CHSEAMatrixFunction m("M", table, table, 2, nullptr, kKindClfDlfMatrix);
    IDispatch* p = D(&m);
    // The arguments are band, row, column and then the value, so this sets row 2, column 0 of band
    // 1, which the array below must show at the same place.
    EXPECT_EQ(Put(p, "Value", {L(1), L(2), L(0), COleVariant(3.0)}).hr, S_OK);
    EXPECT_EQ(*m.GetValuePtr(1, 2, 0), 3.0);
    EXPECT_EQ(Call(p, "GetRowSubsystemIndex", {COleVariant("Plate-F")}).Long(), 0);
    EXPECT_EQ(Call(p, "ColSubsystemIndex", {COleVariant("Beam-E")}).Long(), 1);
    // A project subsystem named as the project names it, without its wave sign.
    EXPECT_EQ(Call(p, "RowSubsystemIndex", {COleVariant("Plate")}).Long(), 0);
    EXPECT_EQ(Call(p, "GetColSubsystemIndex", {COleVariant("Plate")}).Long(), 0);
    EXPECT_EQ(Call(p, "ColSubsystemIndex", {COleVariant("Cavity")}).Long(), -1);

    CallResult r = Get(p, "ArrayValue", {L(1)});
    ASSERT_EQ(r.result.vt, VT_ARRAY | VT_R8);
    // Rows are the first dimension and columns the second, both starting at 0. SafeArrayGetUBound
    // counts dimensions from 1, so 2 asks for the columns, and an upper bound of 2 means three of
    // them.
    LONG idx[2] = {2, 0};
    double d = 0;
    SafeArrayGetElement(r.result.parray, idx, &d);
    EXPECT_EQ(d, 3.0);
    LONG ub = 0;
    SafeArrayGetUBound(r.result.parray, 2, &ub);
    EXPECT_EQ(ub, 2);

    // Put: a 2 x 1 block at rows 1..2 of column 1.
    SAFEARRAYBOUND bounds[2] = {{2, 1}, {1, 1}};
    COleVariant block;
    block.vt = VT_ARRAY | VT_R8;
    block.parray = SafeArrayCreate(VT_R8, 2, bounds);
    for (LONG i = 1; i <= 2; i++) {
        LONG at[2] = {i, 1};
        double v = 10.0 * i;
        SafeArrayPutElement(block.parray, at, &v);
    }
    EXPECT_EQ(Put(p, "ArrayValue", {L(0), block}).hr, S_OK);
    EXPECT_EQ(*m.GetValuePtr(0, 1, 1), 10.0);
    EXPECT_EQ(*m.GetValuePtr(0, 2, 1), 20.0);
    EXPECT_EQ(*m.GetValuePtr(0, 0, 0), 0.0);

    // One row and four columns from 0 reach column 3, one past the last. The array itself is the
    // bad argument, so this is code 2 at position 2, not the index error 3.
    SAFEARRAYBOUND wide[2] = {{1, 0}, {4, 0}};
    COleVariant tooWide;
    tooWide.vt = VT_ARRAY | VT_R8;
    tooWide.parray = SafeArrayCreate(VT_R8, 2, wide);
    ExpectErrors(p, {
        {"band", "ArrayValue", DISPATCH_PROPERTYPUT, {L(2), block}, 3, 1},
        {"not an array", "ArrayValue", DISPATCH_PROPERTYPUT, {L(0), COleVariant(1.0)}, 2, 2},
        {"outside the columns", "ArrayValue", DISPATCH_PROPERTYPUT, {L(0), tooWide}, 2, 2},
        {"row", "Value", DISPATCH_PROPERTYGET, {L(0), L(3), L(0)}, 3, 2},
        {"column", "Value", DISPATCH_PROPERTYGET, {L(0), L(0), L(3)}, 3, 3},
        {"row name", "RowSubsystem", DISPATCH_PROPERTYGET, {L(-1)}, 3, 1},
        {"not in the project", "GetColSubsystemIndex", DISPATCH_METHOD, {COleVariant("Other")}, 2, 1},
    });
}

// The vector, the matrix and the CLF spectrum answer a project subsystem's position alike,
// whether the script names it with its wave sign or as the project does, without one.
TEST_F(SpectraAutomation, SubsystemPositionsTakeANameWithOrWithoutItsWaveSign) {
    // "Plate" has position 0 in all three: in the table used by the vector and both matrix axes,
    // and as the first of the pair in the CLF spectrum.
    CHSEAVectorFunction v("V", table, 2, nullptr, kKindInputPower);
    CHSEAMatrixFunction m("M", table, table, 2, nullptr, kKindClfDlfMatrix);
    CHSEAClfFunction k("K", "Plate-F", "Beam-E", 2, nullptr, 1);
    const struct {
        IDispatch* p;
        const char* member;
    } members[] = {{D(&v), "SubsystemIndex"}, {D(&m), "RowSubsystemIndex"}, {D(&m), "ColSubsystemIndex"}, {D(&k), "GetSubsystemIndex"}};
    for (const auto& c : members) {
        EXPECT_EQ(Call(c.p, c.member, {COleVariant("Plate-F")}).Long(), 0) << c.member;
        EXPECT_EQ(Call(c.p, c.member, {COleVariant("Plate")}).Long(), 0) << c.member;
        // A project subsystem that an object does not contain gives -1 and no error.
        EXPECT_EQ(Call(c.p, c.member, {COleVariant("Cavity")}).Long(), -1) << c.member;
    }
}

TEST_F(SpectraAutomation, ClfAndInputPowerMembers) {
    CHSEAClfFunction k("K", "Plate-F", "Beam-E", 2, nullptr, 1);
    IDispatch* p = D(&k);
    // A pair name must belong to a project subsystem, but its wave sign may stand without a
    // letter; the name is kept as given and found again in that form.
    EXPECT_EQ(Put(p, "Subsystem", {L(1), COleVariant("Cavity-")}).hr, S_OK);
    EXPECT_STREQ(k.GetPairSubsystemName(1), "Cavity-");
    EXPECT_EQ(Call(p, "SubsystemIndex", {COleVariant("Cavity-")}).Long(), 1);
    // The arguments are band, then direction, 0 or 1, then the value, which makes a bad direction
    // argument 2 in the cases below.
    EXPECT_EQ(Put(p, "Value", {L(1), L(1), COleVariant(2e-3)}).hr, S_OK);
    EXPECT_EQ(*k.GetClfValuePtr(1, 1), 2e-3);
    ExpectErrors(p, {
        {"index 2", "Subsystem", DISPATCH_PROPERTYGET, {L(2)}, 3, 1},
        {"unknown name", "Subsystem", DISPATCH_PROPERTYPUT, {L(0), COleVariant("Nope")}, 2, 2},
        {"band", "Value", DISPATCH_PROPERTYGET, {L(2), L(0)}, 3, 1},
        {"direction", "Value", DISPATCH_PROPERTYGET, {L(0), L(2)}, 3, 2},
        {"index of unknown", "GetSubsystemIndex", DISPATCH_METHOD, {COleVariant("Nope")}, 2, 1},
    });

    CHSEAInputPowerFunction w("Win", "Plate-F", 1, nullptr, 44);
    // The input power spectrum has a single subsystem, so the property takes no index, and unlike
    // the CLF pair it accepts a name the project does not know.
    EXPECT_EQ(Put(D(&w), "Subsystem", {COleVariant("anything")}).hr, S_OK);
    // The block has the name and kind 44 in its heading, then one line per band pair of subsystem
    // and value; here the one band was not set and is written as 0.
    EXPECT_EQ(WriteBlock(w), "[Win]\t44\r\nanything\t0\r\n");
    EXPECT_EQ(BstrToString(Get(D(&w), "Subsystem").result.bstrVal), "anything");
}

} // namespace
