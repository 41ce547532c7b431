// Data-set automation, late-bound (IDispatch) and early-bound (IData).
#include <gtest/gtest.h>

#include "AutomationClient.h"
#include "core/ElementKinds.h"
#include "support/ScriptedHost.h"
#include "app/HSEAProject.h"
#include "core/GfxCalc.h"
#include "core/HSEAData.h"
#include "core/HSEAMatrixFunction.h"
#include "core/OctaveManager.h"
#include "platform/base/OleDateTime.h"
#include "platform/com/SafeArray.h"

namespace {

// Values by the names the queries receive: total DLF of "P1-F" is 0.01 + band / 100.
class CValueData : public CHSEAData {
public:
    CValueData(LPCTSTR name, COctaveManager* bands) : CHSEAData(name, kKindHybridModel, nullptr, bands) {}
    // These keep the arguments as they arrive here, so a test can see which names the automation
    // layer passed on after completing them.
    CString lastName, lastSecond;
    CHSEAData* updatedWith = nullptr;
    int updateFlag = -1;
    // A name other than "P1-F" gets the missing-value marker, so a query that passed on a bare
    // "P1" would be noticed. Band 2 of "P1-F" gives 0.01 + 0.02 = 0.03.
    double GetTotalDlf(LPCTSTR name, int band) override {
        lastName = name;
        return CString(name) == "P1-F" ? 0.01 + band / 100.0 : CGfxCalc::NoValue;
    }
    int GetTotalDlfs(LPCTSTR name, double* values, int count) override {
        lastName = name;
        for (int i = 0; i < count; i++)
            values[i] = 0.01 + i / 100.0;
        return count;
    }
    // Only the one-band query is overridden. The all-bands form still reaches the base class,
    // which ValueQueries relies on when it expects zeros.
    double GetDirectClf(LPCTSTR source, LPCTSTR receiver, int band) override {
        lastName = source;
        lastSecond = receiver;
        return 0.5;
    }
    // Records the arguments and then leaves the result to the base class, so the tests see the
    // base's FALSE.
    BOOL Update(CHSEAData* data, int flag, CHSEAData* second) override {
        updatedWith = data;
        updateFlag = flag;
        return CHSEAData::Update(data, flag, second);
    }
};

class DataAutomation : public ::testing::Test {
protected:
    void SetUp() override {
        project = new CHSEAProject("p.hsea");
        // The imported model: a plate (type 0) and a cavity (type 5).
        project->SetModelSubsystemLookup([](const CString& name, int& type) {
            // The type decides the wave sign that is added to a bare name: ValueQueries expects
            // "P1" to arrive as "P1-F" and "CAV" as "CAV-". A name refused here ends in error code
            // 2 in ValueQueryErrors.
            if (name == "P1")
                type = 0;
            else if (name == "CAV")
                type = 5;
            else
                return FALSE;
            return TRUE;
        });
        std::vector<double> c, l, u;
        BuildStandardBands(0, 100, 1000, c, l, u); // 11 bands
        bands = new COctaveManager;
        bands->SetBands(0, c, l, u);
        data = new CValueData("Model", bands);
        // FALSE asks for the pointer without adding a reference, so disp must not be released and
        // is valid only as long as data lives.
        disp = data->GetIDispatch(FALSE);
    }
    void TearDown() override {
        // The data set goes first because it was built with the band set. Each call gives up the
        // reference that came with new.
        data->ExternalRelease();
        bands->ExternalRelease();
        project->ExternalRelease();
    }
    CHSEAProject* project;
    COctaveManager* bands;
    CValueData* data;
    IDispatch* disp;
};

TEST_F(DataAutomation, MemberIdsArePositions) {
    struct Case {
        const char* name;
        // An id holds the position in the class's own map in its low word and the number of levels
        // up to the base class in its high word. "Name" is third in the map one level up, so its
        // id is 3 + 65536 = 65539.
        DISPID id;
    } cases[] = {{"MergeOrder", 1}, {"GetDirectClf", 10}, {"SubsystemTable", 20}, {"Name", MAKELONG(3, 1)}};
    for (const auto& c : cases) {
        std::u16string w = CString(c.name).ToUtf16();
        LPOLESTR names[1] = {const_cast<LPOLESTR>(w.c_str())};
        DISPID id = 0;
        EXPECT_EQ(disp->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK) << c.name;
        EXPECT_EQ(id, c.id) << c.name;
    }
}

TEST_F(DataAutomation, Properties) {
    EXPECT_EQ(Get(disp, "MergeOrder").Long(), -1);
    EXPECT_EQ(Put(disp, "MergeOrder", {L(4)}).hr, S_OK);
    EXPECT_EQ(data->GetMergeOrder(), 4);
    EXPECT_EQ(Get(disp, "SerialNumber").Long(), data->GetSerialNumber());
    CallResult t = Get(disp, "CreationTime");
    EXPECT_EQ(t.result.vt, VT_DATE);
    EXPECT_EQ(t.result.date, static_cast<DATE>(COleDateTime(data->GetCreationTime())));
    // The serial number can be read but not set, so the put must fail.
    EXPECT_NE(Put(disp, "SerialNumber", {L(3)}).hr, S_OK);

    CallResult table = Get(disp, "SubsystemTable");
    // Turning the dispatch pointer back into its C++ object proves that the property hands out the
    // data set's own table and not a copy.
    EXPECT_EQ(CCmdTarget::FromIDispatch(table.Dispatch()), data->GetSubsystemTable());
    EXPECT_EQ(Get(disp, "Subsystems").Dispatch(), nullptr); // no connection table yet
    EXPECT_EQ(CCmdTarget::FromIDispatch(Get(disp, "OctaveManager").Dispatch()), data->GetOctaveManager());
    CScriptedHost host; // no message box: an unanswered one would fail the test
    // A child that does not exist is reported as success with a null object, so a script can test
    // for it without handling an error.
    for (const char* member : {"EtaMatrix", "ModalDensity", "WaveNumber", "ClfDlfMatrix"}) {
        CallResult child = Get(disp, member);
        EXPECT_EQ(child.hr, S_OK) << member;
        EXPECT_EQ(child.Dispatch(), nullptr) << member;
    }
}

TEST_F(DataAutomation, ValueQueries) {
    // One band: a double; the name gets its wave sign first.
    CallResult one = Call(disp, "GetTotalDlf", {COleVariant("P1"), L(2)});
    ASSERT_EQ(one.hr, S_OK);
    EXPECT_EQ(one.result.vt, VT_R8);
    EXPECT_DOUBLE_EQ(one.result.dblVal, 0.03);
    EXPECT_EQ(data->lastName, "P1-F");

    // All bands: a one-dimensional array of doubles.
    CallResult all = Call(disp, "GetTotalDlf", {COleVariant("P1-F")});
    ASSERT_EQ(all.hr, S_OK);
    ASSERT_EQ(all.result.vt, VT_ARRAY | VT_R8);
    EXPECT_EQ(SafeArrayGetDim(all.result.parray), 1u);
    LONG lo = -1, hi = -1;
    SafeArrayGetLBound(all.result.parray, 1, &lo);
    SafeArrayGetUBound(all.result.parray, 1, &hi);
    EXPECT_EQ(hi - lo + 1, 11);
    double v = 0;
    // The index starts from the array's own lower bound. The last of the 11 bands holds 0.01 + 10
    // / 100 = 0.11.
    LONG index = lo + 10;
    SafeArrayGetElement(all.result.parray, &index, &v);
    EXPECT_DOUBLE_EQ(v, 0.11);

    // The base class fills nothing: all zeros, and the missing-value marker for one band.
    CallResult clfs = Call(disp, "GetDirectClf", {COleVariant("P1"), COleVariant("CAV")});
    ASSERT_EQ(clfs.result.vt, VT_ARRAY | VT_R8);
    SafeArrayGetUBound(clfs.result.parray, 1, &hi);
    EXPECT_EQ(hi, 10);
    index = 4;
    SafeArrayGetElement(clfs.result.parray, &index, &v);
    EXPECT_EQ(v, 0.0);
    CallResult md = Call(disp, "GetModalDensity", {COleVariant("CAV"), L(0)});
    EXPECT_EQ(md.result.dblVal, CGfxCalc::NoValue);

    // Both names are completed before the call, each according to its own subsystem type.
    CallResult clf = Call(disp, "GetDirectClf", {COleVariant("P1"), COleVariant("CAV"), L(0)});
    EXPECT_EQ(clf.result.dblVal, 0.5);
    EXPECT_EQ(data->lastName, "P1-F");
    EXPECT_EQ(data->lastSecond, "CAV-");
}

// Arguments are checked from left to right, and the first bad one is reported. "Q9" with band -1
// therefore gives code 2 for argument 1, not code 3 for the band. Valid bands run from 0 to 10, so
// 11 is the first one too high.
TEST_F(DataAutomation, ValueQueryErrors) {
    struct Case {
        const char* what;
        const char* member;
        std::vector<COleVariant> args;
        WORD code;
        const char* text;
    } cases[] = {
        {"band -1", "GetModalDensity", {COleVariant("P1"), L(-1)}, 3, "Argument 2 is out of range."},
        {"band = count",
         "GetDirectClf",
         {COleVariant("P1"), COleVariant("P1"), L(11)},
         3,
         "Argument 3 is out of range."},
        {"band text",
         "GetModalDensity",
         {COleVariant("P1"), COleVariant("x")},
         5,
         "Argument 2 cannot be converted to the required type."},
        {"unknown name before the band",
         "GetModalDensity",
         {COleVariant("Q9"), L(-1)},
         2,
         "Argument 1 has a value that cannot be used."},
        {"unknown receiver",
         "GetDirectClf",
         {COleVariant("P1"), COleVariant("Q9"), L(99)},
         2,
         "Argument 2 has a value that cannot be used."},
    };
    for (const auto& c : cases) {
        CallResult r = Call(disp, c.member, c.args);
        // Late-bound errors arrive as this one result, and the code and text travel in the
        // exception record.
        EXPECT_EQ(r.hr, DISP_E_EXCEPTION) << c.what;
        EXPECT_EQ(r.wCode, c.code) << c.what;
        EXPECT_EQ(r.description, c.text) << c.what;
    }
}

TEST_F(DataAutomation, UpdateAndTables) {
    // With every argument left out, the method receives null and flag 0.
    EXPECT_EQ(Call(disp, "Update").result.boolVal, VARIANT_FALSE);
    EXPECT_EQ(data->updatedWith, nullptr);
    EXPECT_EQ(data->updateFlag, 0);
    auto* other = new CHSEAData("Other", kKindHybridModel, nullptr, nullptr);
    IDispatch* otherDisp = other->GetIDispatch(FALSE);
    Call(disp, "Update", {Obj(otherDisp), L(7)});
    EXPECT_EQ(data->updatedWith, other);
    EXPECT_EQ(data->updateFlag, 7);

    // A subsystem table serves below both as a valid argument and as an object of the wrong class.
    auto* table = new CHSEASubsystemTable;
    table->Add("P1");
    table->Add("CAV");
    IDispatch* tableDisp = table->GetIDispatch(FALSE);
    {
        // Null gives code 4 and a value that cannot be converted gives 5. An object of the wrong
        // class gives 2 for Update but 5 for the other members. The flag row leaves out the first
        // argument, so the check gets as far as the second.
        struct Case {
            const char* what;
            const char* member;
            std::vector<COleVariant> args;
            WORD code;
        } cases[] = {
            {"update with a table", "Update", {Obj(tableDisp)}, 2},
            {"update with text", "Update", {COleVariant("x")}, 5},
            {"update with null", "Update", {Obj(nullptr)}, 4},
            {"update flag text", "Update", {Missing(), COleVariant("x")}, 5},
            {"subsystems null", "UpdateSubsystems", {Obj(nullptr)}, 4},
            {"subsystems from a data set", "UpdateSubsystems", {Obj(otherDisp)}, 5},
            {"connection from a data set", "CreateConnectionInfo", {Obj(otherDisp)}, 5},
            {"bands null", "UpdateOctaveManager", {Obj(nullptr)}, 4},
            {"bands from a table", "UpdateOctaveManager", {Obj(tableDisp)}, 5},
        };
        for (const auto& c : cases) {
            CallResult r = Call(disp, c.member, c.args);
            EXPECT_EQ(r.wCode, c.code) << c.what;
        }
    }

    EXPECT_EQ(Call(disp, "UpdateSubsystems", {Obj(tableDisp)}).hr, S_OK);
    EXPECT_EQ(data->GetSubsystemName(1), "CAV");
    // The result is that of Recompute, so FALSE does not mean the table was refused: the next line
    // finds it in place.
    EXPECT_EQ(Call(disp, "CreateConnectionInfo", {Obj(tableDisp)}).result.boolVal,
              VARIANT_FALSE); // base Recompute
    EXPECT_EQ(data->GetConnectionTable(), table);
    EXPECT_EQ(CCmdTarget::FromIDispatch(Get(disp, "Subsystems").Dispatch()), table);

    // A data set without bands gets a copy of the given ones.
    IDispatch* bandsDisp = bands->GetIDispatch(FALSE);
    EXPECT_EQ(Call(otherDisp, "UpdateOctaveManager", {Obj(bandsDisp)}).hr, S_OK);
    ASSERT_NE(other->GetOctaveManager(), nullptr);
    EXPECT_NE(other->GetOctaveManager(), bands);
    EXPECT_EQ(other->GetOctaveManager()->GetCount(), 11);

    // The data set does not keep the connection table alive. When the table goes, the pointer to
    // it must be cleared, or the query below would return a dead object.
    table->ExternalRelease();
    EXPECT_EQ(data->GetConnectionTable(), nullptr);
    other->ExternalRelease();
}

// The same object is used here through its typed interface, which reports errors as result codes
// instead of exception records.
TEST_F(DataAutomation, DualInterface) {
    IData* pData = nullptr;
    // QueryInterface adds a reference, which the Release at the end of the test gives back.
    ASSERT_EQ(disp->QueryInterface(IID_IData, reinterpret_cast<void**>(&pData)), S_OK);
    LONG order = 0;
    pData->put_MergeOrder(5);
    pData->get_MergeOrder(&order);
    EXPECT_EQ(order, 5);

    // A pointer that is neither null nor valid shows that the getter really writes null when there
    // is no matrix.
    IMatrixFunc* eta = reinterpret_cast<IMatrixFunc*>(1);
    EXPECT_EQ(pData->get_EtaMatrix(&eta), S_OK);
    EXPECT_EQ(eta, nullptr);

    IOctaveManager* om = nullptr;
    EXPECT_EQ(pData->get_OctaveManager(&om), S_OK);
    ASSERT_NE(om, nullptr);
    // An object returned through an out parameter carries a reference that belongs to the caller.
    reinterpret_cast<IUnknown*>(om)->Release();

    VARIANT result;
    VariantInit(&result);
    BSTR name = AfxAllocBstr("P1");
    VARIANT band;
    VariantInit(&band);
    band.vt = VT_I4;
    band.lVal = -1;
    // Band -1 is refused here as well, but as a failed result code where the late-bound call gives
    // DISP_E_EXCEPTION with code 3.
    EXPECT_EQ(pData->GetModalDensity(name, band, &result), static_cast<HRESULT>(0x80040203));
    band.lVal = 1;
    EXPECT_EQ(pData->GetTotalDlf(name, band, &result), S_OK);
    EXPECT_DOUBLE_EQ(result.dblVal, 0.02);
    SysFreeString(name);

    VARIANT_BOOL done = VARIANT_TRUE;
    VARIANT missing;
    // This type and code together are how COM marks an optional argument that was left out. The
    // result variable starts as true, so the FALSE below must have been written by the call.
    missing.vt = VT_ERROR;
    missing.scode = DISP_E_PARAMNOTFOUND;
    EXPECT_EQ(pData->Update(missing, missing, missing, &done), S_OK);
    EXPECT_EQ(done, VARIANT_FALSE);

    ISupportErrorInfo* sei = nullptr;
    ASSERT_EQ(disp->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&sei)), S_OK);
    EXPECT_EQ(sei->InterfaceSupportsErrorInfo(IID_IData), S_OK);
    // Rich error support is answered per interface: yes for IData, no for IElement, although the
    // same object is asked.
    EXPECT_EQ(sei->InterfaceSupportsErrorInfo(IID_IElement), S_FALSE);
    sei->Release();
    pData->Release();
}

} // namespace
