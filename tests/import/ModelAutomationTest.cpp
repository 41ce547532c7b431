// The imported model's automation: its properties late-bound and through the dual interface.
#include "ImportTestUtil.h"
#include "core/AutomationClient.h"
#include "core/TreeNode.h"

using namespace kvtest;

namespace {

// Reads two example models through automation and checks that what comes out agrees with literal
// values or with the model's own C++ getters. One test names each member at run time through Get
// and Put, and the other calls the get_ methods of IModelData. Both start from a ModelHolder,
// whose model must outlive the interface pointers taken from it.
COleVariant S(const char* text) { return COleVariant(text); }

TEST(ModelAutomation, PropertiesLateBound) {
    ModelHolder model(ExamplePath("two_plates_room.ntf"));
    // Made after the import, so its lists hold just the messages shown by the calls below.
    MessageRecorder messages;
    IDispatch* p = model->GetIDispatch(FALSE);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(BstrToString(Get(p, "FileName").result.bstrVal), model->GetFilePath());
    EXPECT_EQ(Get(p, "NTFRevesion").Long(), 3);
    EXPECT_EQ(Get(p, "minorversion").Long(), 6);
    EXPECT_EQ(Get(p, "DomainType").Long(), 0);
    EXPECT_EQ(Get(p, "EndFreq").result.dblVal, 1000.0);
    EXPECT_EQ(Get(p, "SubsystemCount", {L(1)}).Long(), 2);
    EXPECT_EQ(BstrToString(Get(p, "TrimName", {S("FLOOR"), L(0)}).result.bstrVal), "Floor carpet");
    EXPECT_EQ(BstrToString(Get(p, "Name").result.bstrVal), "Model Data");  // the element's members come first

    // The lookups match text without regard to spelling of case ("air" finds "Air"), and "FLOOR-F"
    // leads to the subsystem FLOOR.
    struct Case {
        const char* member;
        std::vector<COleVariant> args;
        const char* name;  // null: a null dispatch
    } cases[] = {
        {"Material", {S("air")}, "Air"},     {"Material", {S("Argon")}, nullptr}, {"MaterialSet", {}, "Materials"},
        {"XSection", {S("Steel 2mm")}, "Steel 2mm"}, {"XSectionSet", {}, "Cross Sections"},
        {"Junction", {S("J_EDGE")}, "J_EDGE"}, {"JunctionSet", {}, "Junctions"},
        {"Subsystem", {S("FLOOR-F")}, "FLOOR"}, {"Subsystem", {S("ATTIC")}, nullptr},
        {"SubsystemSet", {}, "Subsystems"}, {"NodeSet", {}, "Nodes"}, {"FunctionSet", {}, "Spectral Functions"},
        {"Trim", {S("FLOOR"), L(0)}, "Floor carpet"}, {"Trim", {S("FLOOR"), L(1)}, nullptr},
    };
    for (const Case& c : cases) {
        CallResult r = Get(p, c.member, c.args);
        // A lookup that finds nothing succeeds too: the call gives S_OK with a null dispatch, so
        // the status is checked before the result for both kinds of row.
        ASSERT_EQ(r.hr, S_OK) << c.member;
        IDispatch* pResult = r.Dispatch();
        if (!c.name) {
            EXPECT_EQ(pResult, nullptr) << c.member;
            continue;
        }
        ASSERT_NE(pResult, nullptr) << c.member;
        EXPECT_EQ(BstrToString(Get(pResult, "Name").result.bstrVal), c.name) << c.member;
    }
    // Lookups through automation show no messages.
    EXPECT_TRUE(messages.Ids().empty());

    CallResult plates = Get(p, "MassLawPlates", {S("FLOOR"), S("ROOM")});
    ASSERT_NE(plates.Dispatch(), nullptr);
    EXPECT_EQ(Get(plates.Dispatch(), "Count").Long(), 1);
    ASSERT_NE(Get(p, "OctaveManager").Dispatch(), nullptr);
    // Third octaves from 100 to 1000 Hz: 100, 125, 160, 200, 250, 315, 400, 500, 630, 800 and 1000
    // make 11.
    EXPECT_EQ(Get(Get(p, "OctaveManager").Dispatch(), "FreqCount").Long(), 11);
    ASSERT_NE(Get(p, "TreeNode").Dispatch(), nullptr);

    // Every property is read-only.
    EXPECT_NE(Put(p, "DomainType", {L(1)}).hr, S_OK);
    // Read past automation, to show that the refused put left the value alone.
    EXPECT_EQ(model->GetDomainType(), 0);
}

TEST(ModelAutomation, DualInterface) {
    ModelHolder model(ExamplePath("deck_lid_drum.ntf"));
    IModelData* pDual = nullptr;
    // QueryInterface adds a reference, which the last line of the test gives back;
    // GetIDispatch(FALSE) adds none, so its pointer is not released.
    ASSERT_EQ(model->GetIDispatch(FALSE)->QueryInterface(IID_IModelData, reinterpret_cast<void**>(&pDual)), S_OK);
    LONG n = 0;
    EXPECT_EQ(pDual->get_MajorVersion(&n), S_OK);
    EXPECT_EQ(n, 2);
    double d = 0;
    EXPECT_EQ(pDual->get_StartFreq(&d), S_OK);
    EXPECT_EQ(d, 63.0);
    BSTR name = AfxAllocBstr("DRUM");
    IDispatch* pDrum = nullptr;
    // The subsystem arrives with a reference for the caller, hence the Release below. The name
    // stays the caller's and is freed here as well.
    EXPECT_EQ(pDual->get_Subsystem(name, &pDrum), S_OK);
    ASSERT_NE(pDrum, nullptr);
    pDrum->Release();
    SysFreeString(name);
    ISupportErrorInfo* pInfo = nullptr;
    ASSERT_EQ(pDual->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&pInfo)), S_OK);
    EXPECT_EQ(pInfo->InterfaceSupportsErrorInfo(IID_IModelData), S_OK);
    pInfo->Release();
    pDual->Release();
}

}  // namespace
