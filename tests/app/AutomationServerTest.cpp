// The application's automation: the application object, the project document's and the
// project's dispatch members (their DISPIDs, arguments and errors), and the example project that
// the scripts of tools/python drive.
#include <algorithm>
#include <chrono>
#include <thread>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "ahp/AHPProcessState.h"
#include "ahp/AutoHP.h"
#include "ahp/dialogs/DlgAutoHP.h"
#include "app/AppSystemContext.h"
#include "app/ModelWindows.h"
#include "platform/ui/MessageQueue.h"
#include "solver/ASEAModelData.h"
#include "solver/HSEAGeneralData.h"
#include "solver/HSEAModelData.h"
#include "core/ElementKinds.h"
#include "app/ExampleProject.h"
#include "app/MainFrm.h"
#include "app/OrvaneDoc.h"
#include "measured_example/MeasuredExample.h"
#include "automation/Dispatch.h"
#include "automation/server/AppProxy.h"
#include "core/AutomationArgs.h"
#include "expsea/ExpSEATestUtil.h"
#include "platform/base/Path.h"
#include "platform/com/DispatchMap.h"
#include "platform/workbook/Workbook.h"
#include "solver/UpdateLog.h"
#include "support/ScriptedHost.h"

namespace {

WORD DispatchCode(const std::function<void()>& f) {
    try {
        f();
    } catch (COleDispatchException& e) {
        return e.m_wCode;
    }
    return 0;
}

void ExpectPositions(CCmdTarget* p, const std::vector<const char*>& names, const char* what) {
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(AfxGetDispIdOfName(p, names[i]), static_cast<DISPID>(i + 1)) << what << " " << names[i];
}

class Automation : public apptest::Project {
protected:
    void SetUp() override {
        Project::SetUp();
        m_bWasStarting = theApp.IsStartingUp();
        theApp.SetStartingUp(FALSE);
        m_pOldProxy = theApp.GetAppProxy();
    }
    void TearDown() override {
        for (COrvaneDoc* doc : m_docs) doc->OnCloseDocument();
        theApp.SetAppProxy(m_pOldProxy);
        theApp.SetStartingUp(m_bWasStarting);
        Project::TearDown();
    }
    // A new project from the example model, made quietly as an automation request makes it.
    COrvaneDoc* NewProjectDoc(const char* name) {
        theApp.SetProjectName(name);
        theApp.SetProjectDir(m_home.c_str());
        CPresetModelSource source;
        source.strPath = (std::string(KV_SOURCE_DIR) + "/examples/two_plates_room.ntf").c_str();
        CAppSystemContext::Get().SetPresetModelSource(source);
        CQuietRequest quiet;
        m_docs.push_back(new COrvaneDoc);
        return m_docs.back()->OnNewDocument() ? m_docs.back() : nullptr;
    }

    // A Hybrid SEA model made from the analytical model and the input power of 1 W at the floor,
    // both added to the project.
    static CHSEAModelData* AddHybridModelAndFloorInput(CHSEAProject* project, CASEAModelData* analytical,
                                                       CHSEAGeneralData*& input) {
        auto* hybridModel = new CHSEAModelData(analytical, project, 1, 0, FALSE, TRUE);
        project->AddChild(hybridModel);
        input = new CHSEAGeneralData("Input Power Data", project, kKindInputPowerData, analytical->GetOctaveManager());
        input->SetDataType(5);
        input->FindOrAddInputPowerFunction("FLOOR-F", 0);
        project->AddChild(input);
        return hybridModel;
    }

    std::vector<COrvaneDoc*> m_docs;
    BOOL m_bWasStarting = FALSE;
    CCmdTarget* m_pOldProxy = nullptr;
};

TEST_F(Automation, DispidsAreTheTablePositions) {
    CHSEAProject* project = Keep(new CHSEAProject("p"));
    ExpectPositions(project,
                    {"Options", "Subsystems", "OctaveManager", "ASEAModelData", "ExpSEAData", "HSEAModelData",
                     "DAQData", "ResultData", "ProjectHistory", "GetCalcPlateProps", "IsSubsystem", "IsStructure",
                     "IsAcoustic", "IsConnected", "IsSourceSubsystem", "IsInputSubsystem", "AddWaveSign",
                     "RemoveWaveSign", "Create1WResult", "ImportData", "ExportData", "RecalcDaqData",
                     "GetLocalPointCount", "ModelFileType", "IsTargetSubsystem", "MainTargetSubsystem",
                     "GetTargetSubsystemList", "CopyModelClf", "CopyModelTDlf", "CopyModelIDlf", "GetPlateMass",
                     "GetPlateArea", "GetCavityVolume", "GetCavitySurfaceArea", "GetNetworkSubsystemList", "Solve",
                     "AddNetwork", "GetInputSubsystemList", "AddTargetSubsystem", "RemoveTargetSubsystem",
                     "ClearTargetSubsystems"},
                    "project");
    // The element's own members count in the base map.
    EXPECT_EQ(AfxGetDispIdOfName(project, "Name"), MAKELONG(3, 1));

    auto* doc = new COrvaneDoc;
    ExpectPositions(doc,
                    {"ClassName", "Path", "Title", "Modified", "Project", "AppVersion", "Save", "SaveAs", "Close",
                     "AddUserDefineData", "MakeExtriorModel", "ChangeToStandardModel", "RunAHP", "IsAHPRunning",
                     "AbortAHP", "CalcMultiExpClfs", "CalcMultiExpERs", "DeleteElement", "ResetBrowserWindow",
                     "CreateInitialModel", "AddAllExpPair", "CreateNewHSEAModel", "CreateSimpleInitialModel",
                     "CopySymmetricExpData", "ImportDaqData", "FlattenHighFreqExpErs", "ReplaceASEAModel"},
                    "document");
    doc->OnCloseDocument();

    auto* app = new CAppProxy;
    ExpectPositions(app,
                    {"ClassName", "Name", "Caption", "Version", "Visible", "ProjectFile", "AccessLevel", "Hwnd",
                     "ProcessID", "ObjectCount", "ProjectName", "ProjectDir", "DAQDir", "OpenProjectFile", "Quit",
                     "GetOpenFilename", "GetSaveAsFilename", "RemoveWaveSign", "GetWaveType",
                     "GetSymmetricSubsystem", "GetSubsystemSide", "IsClosedCavity", "Output", "CreateObject",
                     "UpdateTree", "Run", "NewDocument", "ShowOutputWnd"},
                    "application");
    app->ExternalRelease();
}

TEST_F(Automation, ProjectNamesAndCopies) {
    CHSEAProject* project = MakeBase(Path("Names.orv"));
    CDispatch p(project->GetIDispatch(TRUE), TRUE);
    CDispParams a(1);
    a.SetString(0, "FLOOR-F");
    EXPECT_EQ(p.CallMethodBool("IsSubsystem", &a), TRUE);  // with a wave suffix
    a.SetString(0, "NOPE");
    EXPECT_EQ(p.CallMethodBool("IsSubsystem", &a), FALSE);  // no error
    EXPECT_EQ(DispatchCode([&] { p.CallMethodBool("IsStructure", &a); }), kDispErrBadValue);
    struct SignCase {
        const char* name;
        const char* expected;
    } signs[] = {{"ROOM", "ROOM-"}, {"FLOOR", "FLOOR-F"}, {"FLOOR-E", "FLOOR-F"}, {"ROOM-F", "ROOM-"}};
    for (const SignCase& c : signs) {
        CDispParams s(2);
        s.SetString(0, c.name);
        s.SetMissing(1);
        EXPECT_EQ(p.CallMethodString("AddWaveSign", &s), c.expected) << c.name;
    }
    CDispParams kind(1);
    kind.SetShort(0, 5);
    EXPECT_EQ(DispatchCode([&] { p.CallMethodDispatch("GetInputSubsystemList", &kind); }), kDispErrRange);

    // Copying the CLFs of a pair: a band beyond the common count is out of range; -1 copies
    // every band in one update log of one record per band.
    const int nBands = analytical->GetBandCount();
    ASSERT_GT(analytical->GetDirectClf("FLOOR-F", "WALL-F", 0), 0.0);
    auto copy = [&](LONG band) {
        CDispParams c(5);
        c.SetString(0, analytical->GetName());
        c.SetDispatch(1, hybrid->GetIDispatch(FALSE));
        c.SetString(2, "FLOOR");
        c.SetString(3, "WALL");
        c.SetLong(4, band);
        return p.CallMethodBool("CopyModelClf", &c);
    };
    const int nLogs = hybrid->GetUpdateLogCount();
    EXPECT_EQ(DispatchCode([&] { copy(nBands); }), kDispErrRange);
    EXPECT_EQ(hybrid->GetUpdateLogCount(), nLogs);
    EXPECT_EQ(copy(-1), TRUE);
    ASSERT_EQ(hybrid->GetUpdateLogCount(), nLogs + 1);
    CUpdateLog* log = hybrid->GetUpdateLog(nLogs);
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->GetUpdateCount(), nBands);
    EXPECT_EQ(log->GetUpdate(3)->Band, 3);
    EXPECT_EQ(log->GetUpdate(3)->NewValue, analytical->GetDirectClf("FLOOR-F", "WALL-F", 3));
    // A model argument that is no SEA model.
    CDispParams bad(5);
    bad.SetString(0, "No such model");
    bad.SetDispatch(1, hybrid->GetIDispatch(FALSE));
    bad.SetString(2, "FLOOR");
    bad.SetString(3, "WALL");
    bad.SetLong(4, 0);
    EXPECT_EQ(DispatchCode([&] { p.CallMethodBool("CopyModelClf", &bad); }), kDispErrConvert);
}

TEST_F(Automation, SolveByNameGivesTheEnergiesOfAnInProcessSolve) {
    CHSEAProject* project = MakeBase(Path("Solve.orv"));
    CDispatch p(project->GetIDispatch(TRUE), TRUE);
    CDispParams a(3);
    a.SetDispatch(0, analytical->GetIDispatch(FALSE));
    a.SetString(1, "No such data");
    a.SetMissing(2);
    EXPECT_EQ(DispatchCode([&] { p.CallMethodDispatch("Solve", &a); }), kDispErrBadValue);
    a.SetString(1, power->GetName());
    const int nChildren = project->GetChildCount();
    CDispatch result(p.CallMethodDispatch("Solve", &a), TRUE);
    ASSERT_NE(result.GetDispatch(), nullptr);
    EXPECT_EQ(project->GetChildCount(), nChildren);  // add FALSE: not in the project

    CHSEAResultData* direct = project->Solve(analytical, power, FALSE, FALSE, FALSE);
    ASSERT_NE(direct, nullptr);
    CDispParams e(3);
    e.SetString(0, "WALL");
    e.SetMissing(1);
    e.SetMissing(2);
    VARIANT energies = result.CallMethodVariant("GetEnergy", &e);
    ASSERT_EQ(energies.vt, VT_ARRAY | VT_R8);
    for (LONG b = 0; b < direct->GetBandCount(); ++b) {
        double v = 0;
        SafeArrayGetElement(energies.parray, &b, &v);
        EXPECT_EQ(v, direct->GetEnergy("WALL-F", b, FALSE)) << b;
    }
    VariantClear(&energies);
    direct->ExternalRelease();
}

TEST_F(Automation, DocumentAddsUserDataByKind) {
    COrvaneDoc* doc = NewProjectDoc("UserData");
    ASSERT_NE(doc, nullptr);
    CDispatch d(doc->GetIDispatch(TRUE), TRUE);
    CDispParams a(2);
    for (short kind : {0, 7}) {
        a.SetString(0, "x");
        a.SetShort(1, kind);
        EXPECT_EQ(d.CallMethodDispatch("AddUserDefineData", &a), nullptr) << kind;
    }
    a.SetString(0, "");
    a.SetShort(1, 6);
    CDispatch data(d.CallMethodDispatch("AddUserDefineData", &a), TRUE);
    EXPECT_EQ(data.GetPropertyString("Name").Find("Non-Measurable Energy Ratio Data"), 0);
    EXPECT_EQ(data.GetPropertyLong("ID"), kKindEnergyRatioData);
    // The project root cannot be deleted; its children can.
    CDispParams del(1);
    del.SetDispatch(0, doc->GetProject()->GetIDispatch(FALSE));
    EXPECT_EQ(DispatchCode([&] { d.CallMethodBool("DeleteElement", &del); }), kDispErrBadValue);
    del.SetDispatch(0, data.GetDispatch());
    EXPECT_EQ(d.CallMethodBool("DeleteElement", &del), TRUE);
}

// The document turns an exterior model back into a standard one; the project writes a data set
// to a file and reads it back as a new data set, and its generic command drops the subsystems
// that the imported model lacks.
TEST_F(Automation, DocumentAndProjectRunTheirModelAndDataSetOperations) {
    COrvaneDoc* doc = NewProjectDoc("DataSets");
    ASSERT_NE(doc, nullptr);
    CHSEAProject* project = doc->GetProject();
    CDispatch d(doc->GetIDispatch(TRUE), TRUE);
    auto* model = new CHSEAModelData(project->GetASEAModelData(FALSE), project, 1, 0, FALSE, TRUE);
    model->SetElementName("Outer (+ Exterior model)  ");
    model->m_bExteriorModel = TRUE;
    project->AddChild(model);
    CDispParams m(1);
    m.SetString(0, "nope");
    EXPECT_EQ(DispatchCode([&] { d.CallMethodBool("ChangeToStandardModel", &m); }), kDispErrBadValue);
    m.SetString(0, "outer (+ exterior model)  ");  // names compare without case
    EXPECT_EQ(d.CallMethodBool("ChangeToStandardModel", &m), TRUE);
    EXPECT_EQ(model->GetName(), "Outer");
    EXPECT_FALSE(model->m_bExteriorModel);
    EXPECT_TRUE(doc->IsModified());

    auto* power = new CHSEAGeneralData("Powers", project, kKindInputPowerData, project->GetOctaveManager());
    power->SetDataType(5);
    power->FindOrAddInputPowerFunction("FLOOR-F", 0);
    power->FindOrAddInputPowerFunction("GHOST-F", 0);
    power->GetSubsystemTable()->Add("GHOST-F");
    project->AddChild(power);
    CDispatch p(project->GetIDispatch(TRUE), TRUE);

    // Export: argument errors, then each form written (binary when the flag is missing).
    CDispParams bad(2);
    bad.SetString(0, Path("x.hti").c_str());
    bad.SetDispatch(1, nullptr);
    EXPECT_EQ(DispatchCode([&] { p.CallMethodVariant("ExportData", &bad); }), kDispErrNull);
    bad.SetDispatch(1, d.GetDispatch());
    EXPECT_EQ(DispatchCode([&] { p.CallMethodVariant("ExportData", &bad); }), kDispErrConvert);
    for (const bool text : {false, true}) {
        CDispParams e(3);
        e.SetString(0, Path(text ? "powers.txt" : "powers.hti").c_str());
        e.SetDispatch(1, power->GetIDispatch(FALSE));
        if (text)
            e.SetBool(2, FALSE);
        else
            e.SetMissing(2);
        VARIANT written = p.CallMethodVariant("ExportData", &e);
        EXPECT_EQ(written.vt, VT_BOOL) << text;
        EXPECT_EQ(written.boolVal, VARIANT_TRUE) << text;
    }
    CDispParams unwritable(2);
    unwritable.SetString(0, Path("no/such/folder/powers.hti").c_str());
    unwritable.SetDispatch(1, power->GetIDispatch(FALSE));
    VARIANT failed = p.CallMethodVariant("ExportData", &unwritable);
    EXPECT_EQ(failed.vt, VT_BOOL);
    EXPECT_EQ(failed.boolVal, VARIANT_FALSE);

    // Import: a new data set of the project with a reference for the caller, or a null object.
    const int nChildren = project->GetChildCount();
    CDispParams i(2);
    i.SetString(0, Path("powers.hti").c_str());
    i.SetMissing(1);
    VARIANT read = p.CallMethodVariant("ImportData", &i);
    ASSERT_EQ(read.vt, VT_DISPATCH);
    ASSERT_NE(read.pdispVal, nullptr);
    CDispatch imported(read.pdispVal, TRUE);
    auto* copy = dynamic_cast<CHSEAGeneralData*>(CMElement::FromDispatch(imported.GetDispatch()));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, power);
    EXPECT_EQ(copy->GetParent(), project);
    EXPECT_EQ(project->GetChildCount(), nChildren + 1);
    i.SetString(0, Path("missing.hti").c_str());
    VARIANT none = p.CallMethodVariant("ImportData", &i);
    EXPECT_EQ(none.vt, VT_DISPATCH);
    EXPECT_EQ(none.pdispVal, nullptr);
    EXPECT_EQ(project->GetChildCount(), nChildren + 1);

    // The generic command (any case) drops the subsystem the model lacks, with its spectrum.
    CDispParams c(2);
    c.SetString(0, "eliminatenonexistentsubsystems");
    c.SetDispatch(1, power->GetIDispatch(FALSE));
    VARIANT done = p.CallMethodVariant("Do", &c);
    EXPECT_EQ(done.vt, VT_EMPTY);
    EXPECT_EQ(power->GetSubsystemTable()->Find("GHOST-F"), -1);
    EXPECT_NE(power->GetSubsystemTable()->Find("FLOOR-F"), -1);
    int nGhosts = 0;
    for (int k = 0; k < power->GetChildCount(); ++k) nGhosts += power->GetChild(k)->GetName().Find("GHOST") >= 0;
    EXPECT_EQ(nGhosts, 0);
    c.SetDispatch(1, model->GetIDispatch(FALSE));  // not a general data set
    EXPECT_EQ(DispatchCode([&] { p.CallMethodVariant("Do", &c); }), kDispErrConvert);
}

// A script's export asks nobody: the notice that the project has no experimental data, which
// the interactive export shows in a box, would hold a hidden instance and its client.
TEST_F(Automation, ExportOfAModelShowsNoBox) {
    CScriptedHost host;  // any message box fails the test
    COrvaneDoc* doc = NewProjectDoc("Export");
    ASSERT_NE(doc, nullptr);
    CHSEAProject* project = doc->GetProject();
    auto* model = new CHSEAModelData(project->GetASEAModelData(FALSE), project, 1, 0, FALSE, TRUE);
    project->AddChild(model);
    CDispatch p(project->GetIDispatch(TRUE), TRUE);
    CDispParams e(3);
    e.SetString(0, Path("model.txt").c_str());
    e.SetDispatch(1, model->GetIDispatch(FALSE));
    e.SetBool(2, FALSE);
    VARIANT written = p.CallMethodVariant("ExportData", &e);
    EXPECT_EQ(written.vt, VT_BOOL);
    EXPECT_EQ(written.boolVal, VARIANT_TRUE);
    EXPECT_TRUE(host.MessageBoxes().empty());
}

TEST_F(Automation, ApplicationCreatesOnlyCreatableObjects) {
    auto* app = new CAppProxy;
    CDispatch a(app->GetIDispatch(FALSE), TRUE);  // takes the creation reference
    CDispParams name(1);
    name.SetString(0, "CVariantArray");
    CDispatch array(a.CallMethodDispatch("CreateObject", &name), TRUE);
    ASSERT_NE(array.GetDispatch(), nullptr);
    EXPECT_EQ(array.GetPropertyLong("Count"), 0);
    struct Case {
        const char* name;
        const char* why;
    } refused[] = {{"cvariantarray", "the class name with other letter case"},
                   {"CAppProxy", "the application object itself"},
                   {"COrvaneDoc", "dynamically creatable, but no automation object of its own"},
                   {"CNoSuchClass", "no class"},
                   {"", "empty"}};
    for (const Case& c : refused) {
        name.SetString(0, c.name);
        EXPECT_EQ(DispatchCode([&] { a.CallMethodDispatch("CreateObject", &name); }), kDispErrBadValue) << c.why;
    }
    EXPECT_EQ(theApp.GetAppProxy(), app);  // no other application object took its place

    // The name grammar and the filter check.
    CDispParams n(1);
    n.SetString(0, "PANEL-L-F");
    EXPECT_EQ(a.CallMethodString("GetSymmetricSubsystem", &n), "PANEL-R-F");
    EXPECT_EQ(a.CallMethodLong("GetWaveType", &n), 2);
    EXPECT_EQ(a.CallMethodLong("GetSubsystemSide", &n), 0);
    EXPECT_FALSE(CAppProxy::IsValidFilter("Text (*.txt)|*.txt"));
    EXPECT_FALSE(CAppProxy::IsValidFilter("Text|*.txt|Other||"));
    EXPECT_TRUE(CAppProxy::IsValidFilter("Text (*.txt)|*.txt|All (*.*)|*.*||"));
    EXPECT_EQ(DispatchCode([&] { a.GetPropertyLong("AccessLevel"); }), kDispErrNotSupported);
}

// Quit never drops the user's unsaved project without the client saying so.
TEST_F(Automation, QuitRefusesToDropAnUnsavedProject) {
    CScriptedHost host;
    auto* frame = new CMainFrame;
    ASSERT_TRUE(frame->LoadFrame(kMainFrameResource, WS_OVERLAPPEDWINDOW));
    CWnd* pOldMain = theApp.m_pMainWnd;
    theApp.m_pMainWnd = frame;
    const BOOL bWasInteractive = theApp.IsInteractive();
    theApp.SetInteractive(TRUE);
    // The application's own object (the application holds a reference, the client another).
    auto* app = new CAppProxy;
    CDispatch a(app->GetIDispatch(TRUE), TRUE);

    // A project document the user changed.
    CDocTemplate* pTemplate = theApp.GetDocTemplate("KELVOR");
    if (!pTemplate) theApp.RegisterDocTemplates();
    COrvaneDoc* doc = NewProjectDoc("Unsaved");
    ASSERT_NE(doc, nullptr);
    if (CDocTemplate* t = theApp.GetDocTemplate("KELVOR")) t->AddDocument(doc);
    doc->SetModifiedFlag(TRUE);
    if (theApp.GetMainDocument() == doc) {
        EXPECT_EQ(DispatchCode([&] { a.CallMethod("Quit"); }), kDispErrUnsavedProject);
        EXPECT_TRUE(frame->GetSafeHwnd());
        EXPECT_TRUE(doc->IsModified());
        // Saving first, then the application closes (the frame takes the document with it).
        const HWND hFrame = frame->GetSafeHwnd();
        CDispParams save(1);
        save.SetBool(0, TRUE);
        a.CallMethod("Quit", &save);
        m_docs.clear();
        EXPECT_EQ(theApp.GetMainDocument(), nullptr);
        EXPECT_FALSE(::IsWindow(hFrame));
        frame = nullptr;
    } else {
        ADD_FAILURE() << "the project document is not the main document";
    }
    a.ReleaseDispatch();
    if (frame && frame->GetSafeHwnd()) frame->DestroyWindow();
    theApp.m_pMainWnd = pOldMain;
    theApp.SetInteractive(bWasInteractive);
}

// The project document's Close drops a modified project only when the client says so.
TEST_F(Automation, CloseRefusesToDropAnUnsavedProject) {
    const BOOL bWasInteractive = theApp.IsInteractive();
    theApp.SetInteractive(TRUE);
    struct Case {
        const char* name;
        int nSave;  // -1: SaveChanges left out
        bool bSaved;
    };
    for (const Case& c : {Case{"Kept", -1, false}, Case{"Saved", 1, true}, Case{"Dropped", 0, false}}) {
        SCOPED_TRACE(c.name);
        COrvaneDoc* doc = NewProjectDoc(c.name);
        ASSERT_NE(doc, nullptr);
        const std::string path = m_home + "/" + c.name + "_closed.orv";
        doc->SetPathName(path.c_str(), FALSE);
        doc->SetModifiedFlag(TRUE);
        CDispatch d(doc->GetIDispatch(TRUE), TRUE);
        if (c.nSave < 0) {
            EXPECT_EQ(DispatchCode([&] { d.CallMethod("Close"); }), kDispErrUnsavedProject);
            EXPECT_TRUE(doc->IsModified());
            EXPECT_FALSE(std::filesystem::exists(path));
            continue;  // still open: the fixture closes it
        }
        CDispParams save(1);
        save.SetBool(0, c.nSave != 0);
        EXPECT_EQ(DispatchCode([&] { d.CallMethod("Close", &save); }), 0);
        m_docs.erase(std::remove(m_docs.begin(), m_docs.end(), doc), m_docs.end());
        EXPECT_EQ(std::filesystem::exists(path), c.bSaved);
    }
    theApp.SetInteractive(bWasInteractive);
}

// A model replaced by a script is the document's change: the project holds the new model, the
// document is modified and Close then refuses to drop it.
TEST_F(Automation, ReplaceASEAModelMarksTheDocumentSoThatCloseAsks) {
    const BOOL bWasInteractive = theApp.IsInteractive();
    theApp.SetInteractive(TRUE);
    COrvaneDoc* doc = NewProjectDoc("Replaced");
    ASSERT_NE(doc, nullptr);
    CHSEAProject* project = doc->GetProject();
    CASEAModelData* old = project->GetASEAModelData(FALSE);
    ASSERT_NE(old, nullptr);
    doc->SetModifiedFlag(FALSE);
    CDispatch d(doc->GetIDispatch(TRUE), TRUE);
    CDispParams replace(3);
    replace.SetString(0, (std::string(KV_SOURCE_DIR) + "/examples/two_plates_room.ntf").c_str());
    replace.SetBool(1, FALSE);
    replace.SetBool(2, TRUE);
    EXPECT_EQ(d.CallMethodBool("ReplaceASEAModel", &replace), TRUE);
    CASEAModelData* now = project->GetASEAModelData(FALSE);
    EXPECT_NE(now, old);
    EXPECT_EQ(project->GetChild(0), now);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(DispatchCode([&] { d.CallMethod("Close"); }), kDispErrUnsavedProject);
    theApp.SetInteractive(bWasInteractive);
}

}  // namespace

namespace {

// The bytes of a project file without the description of the program that wrote it and with the
// stored path of the example model cut down, as the measured example is compared.
std::string ProjectFileBytes(const std::string& path) {
    return kvexample::ComparableProjectBytes(path);
}

// The example project of the automation scripts (examples/two_plates_room.orv): the analytical
// model of the two plates and the room, a Hybrid SEA model made from it, input-power data of 1 W
// at the floor and a result of the analytical model solved for them in process. The test makes
// the project anew and writes it as the program writes projects now; the committed file must be
// the same byte for byte (an older format or other data is out of date). With KV_WRITE_EXAMPLE
// set the test writes the committed file anew.
TEST_F(Automation, ExampleProjectHoldsModelsInputPowerAndAResult) {
    const std::string example = (std::string(KV_SOURCE_DIR) + "/examples/two_plates_room.orv").c_str();
    {
        COrvaneDoc* doc = NewProjectDoc("two_plates_room");
        ASSERT_NE(doc, nullptr);
        CHSEAProject* project = doc->GetProject();
        CASEAModelData* model = project->GetASEAModelData(FALSE);
        ASSERT_NE(model, nullptr);
        CHSEAGeneralData* input = nullptr;
        AddHybridModelAndFloorInput(project, model, input);
        ASSERT_NE(project->Solve(model, input, TRUE, FALSE, FALSE), nullptr);
        // Saved under a name without a folder (the file keeps the name it was saved under), in
        // a folder of its own beside the project's folders.
        CQuietRequest quiet;
        const std::filesystem::path folder = Path("written");
        std::filesystem::create_directories(folder);
        const std::filesystem::path previous = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        const BOOL bSaved = doc->OnSaveDocument("two_plates_room.orv");
        std::filesystem::current_path(previous);
        ASSERT_TRUE(bSaved);
        const std::string written = (folder / "two_plates_room.orv").string();
        if (std::getenv("KV_WRITE_EXAMPLE"))
            std::filesystem::copy_file(written, example, std::filesystem::copy_options::overwrite_existing);
        EXPECT_TRUE(ProjectFileBytes(written) == ProjectFileBytes(example))
            << "examples/two_plates_room.orv is out of date: run this test with KV_WRITE_EXAMPLE=1";
    }
    COrvaneDoc* doc = new COrvaneDoc;
    m_docs.push_back(doc);
    const std::string copy = Path("two_plates_room.orv");
    std::filesystem::copy_file(example, copy);
    ASSERT_TRUE(doc->OnOpenDocument(copy.c_str()));
    CDispatch project(doc->GetProject()->GetIDispatch(TRUE), TRUE);
    CDispatch hybrids(project.GetPropertyDispatch("HSEAModelData"), TRUE);
    EXPECT_EQ(hybrids.GetPropertyLong("Count"), 1);
    CDispatch analyticals(project.GetPropertyDispatch("ASEAModelData"), TRUE);
    ASSERT_EQ(analyticals.GetPropertyLong("Count"), 1);
    CDispParams first(1);
    first.SetLong(0, 0);
    CDispatch analyticalModel(analyticals.GetPropertyDispatch("Item", &first), TRUE);
    CDispParams model(1);
    model.SetDispatch(0, analyticalModel.GetDispatch());
    CDispatch results(project.GetPropertyDispatch("ResultData", &model), TRUE);
    EXPECT_EQ(results.GetPropertyLong("Count"), 1);
    std::string names;
    for (int i = 0; i < doc->GetProject()->GetChildCount(); ++i)
        names += std::string(doc->GetProject()->GetChild(i)->GetName().GetString()) + "; ";
    EXPECT_NE(names.find("Input Power Data"), std::string::npos) << names;
}

}  // namespace

namespace {

// The example project of the automation scripts with measured data
// (examples/two_plates_room_measured.orv): the analytical model of the two plates and the room
// and experimental SEA data with the ER experiment FLOOR -> WALL in FLOOR's set, one run holding
// energy ratios both ways and energies. With KV_WRITE_EXAMPLE set the test writes the committed
// file anew; it always checks that the committed file opens with its measured data.
TEST_F(Automation, MeasuredExampleProjectHoldsAnErExperiment) {
    const std::string example = std::string(KV_SOURCE_DIR) + "/examples/two_plates_room_measured.orv";
    if (std::getenv("KV_WRITE_EXAMPLE")) {
        COrvaneDoc* doc = NewProjectDoc("two_plates_room_measured");
        ASSERT_NE(doc, nullptr);
        CHSEAProject* project = doc->GetProject();
        CASEAModelData* model = project->GetASEAModelData(FALSE);
        ASSERT_NE(model, nullptr);
        // The new project's experimental data.
        CHSEADaqData* daq = doc->GetOrCreateDAQData();
        ASSERT_NE(daq, nullptr);
        for (const char* name : {"FLOOR-F", "WALL-F", "ROOM-"}) daq->GetSubsystemTable()->Add(name);
        CHSEAExp* er = daq->CreateExpSet("FLOOR")->AddExperiment("FLOOR", "WALL", 1, FALSE);
        ASSERT_NE(er, nullptr);
        const int nBands = daq->GetBandCount();
        std::vector<double> forward, backward, e0, e1;
        for (int b = 0; b < nBands; b++) {
            forward.push_back(0.1 + 0.01 * b);
            backward.push_back(0.5 + 0.01 * b);
            e0.push_back(1.0 + b);
            e1.push_back(0.1 * (1.0 + b));
        }
        expseatest::AddRun(er, forward, backward, e0, e1)->SetExpDate(CTime(1700000000));
        CQuietRequest quiet;
        const std::filesystem::path folder = Path("written");
        std::filesystem::create_directories(folder);
        const std::filesystem::path previous = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        const BOOL bSaved = doc->OnSaveDocument("two_plates_room_measured.orv");
        std::filesystem::current_path(previous);
        ASSERT_TRUE(bSaved);
        std::filesystem::copy_file(folder / "two_plates_room_measured.orv", example,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    COrvaneDoc* doc = new COrvaneDoc;
    m_docs.push_back(doc);
    const std::string copy = Path("two_plates_room_measured.orv");
    std::filesystem::copy_file(example, copy);
    ASSERT_TRUE(doc->OnOpenDocument(copy.c_str()));
    CHSEADaqData* daq = doc->GetProject()->GetDAQData(FALSE);
    ASSERT_NE(daq, nullptr);
    std::vector<double> ratios(static_cast<std::size_t>(daq->GetBandCount()));
    ASSERT_FALSE(ratios.empty());
    EXPECT_EQ(1, daq->GetExpEnergyRatio("FLOOR", "WALL", ratios.data(), daq->GetBandCount(), 0, FALSE));
    EXPECT_DOUBLE_EQ(0.1, ratios[0]);

    // Recalculated twice, the data hold one measured matrix, the one built last.
    ASSERT_TRUE(doc->RecalcExpData(FALSE));
    ASSERT_TRUE(doc->RecalcExpData(FALSE));
    CMElement* matrix = daq->GetClfDlfMatrix(FALSE);
    ASSERT_NE(matrix, nullptr);
    int nMatrices = 0;
    for (int i = 0; i < daq->GetChildCount(); i++) nMatrices += daq->GetChild(i)->GetID() == matrix->GetID();
    EXPECT_EQ(nMatrices, 1);
}

}  // namespace

namespace {

// Early-bound callers: the dual interfaces answer as the dispatch members do, with a member's
// error as 0x80040200 + its code.
TEST_F(Automation, DualInterfacesAnswerAsTheDispatchMembers) {
    COrvaneDoc* doc = NewProjectDoc("Dual");
    ASSERT_NE(doc, nullptr);
    IProjectFile* file = nullptr;
    ASSERT_EQ(doc->ExternalQueryInterface(&IID_IProjectFile, reinterpret_cast<void**>(&file)), S_OK);
    IProject* project = nullptr;
    ASSERT_EQ(file->get_Project(&project), S_OK);
    ASSERT_NE(project, nullptr);
    BSTR name = AfxAllocBstr("FLOOR-F");
    VARIANT_BOOL b = VARIANT_FALSE;
    EXPECT_EQ(project->IsSubsystem(name, &b), S_OK);
    EXPECT_EQ(b, VARIANT_TRUE);
    SysFreeString(name);
    BSTR none = AfxAllocBstr("NOPE");
    EXPECT_EQ(project->IsStructure(none, &b), static_cast<HRESULT>(0x80040200 + kDispErrBadValue));
    SysFreeString(none);
    EXPECT_EQ(project->Reserved1(), E_UNEXPECTED);
    project->Release();
    file->Release();

    auto* app = new CAppProxy;
    IApplication* pApp = nullptr;
    ASSERT_EQ(app->ExternalQueryInterface(&IID_IApplication, reinterpret_cast<void**>(&pApp)), S_OK);
    app->ExternalRelease();
    BSTR cls = AfxAllocBstr("CAppProxy");
    IDispatch* created = nullptr;
    EXPECT_EQ(pApp->CreateObject(cls, &created), static_cast<HRESULT>(0x80040200 + kDispErrBadValue));
    SysFreeString(cls);
    BSTR title = nullptr;
    EXPECT_EQ(pApp->get_Name(&title), S_OK);
    EXPECT_EQ(BstrToString(title), "KELVOR2");
    SysFreeString(title);
    pApp->Release();
}

}  // namespace

namespace {

// RunAHP on the example project: a model that is no Hybrid SEA model raises 7607, a FULL model
// raises an error naming its update type; on the SACS model the first call answers True once the
// worker runs and a second one for that model raises error 15; IsAHPRunning is True until the run
// ends; AbortAHP ends it and the run dialog closes; a finished run leaves the model free for the
// next.
TEST_F(Automation, RunAHPStartsOneRunPerModelAndAbortAHPEndsIt) {
    CScriptedHost host;
    COrvaneDoc* doc = NewProjectDoc("ahp_run");
    ASSERT_NE(doc, nullptr);
    CHSEAProject* project = doc->GetProject();
    CASEAModelData* analytical = project->GetASEAModelData(FALSE);
    ASSERT_NE(analytical, nullptr);
    CHSEAGeneralData* input = nullptr;
    CHSEAModelData* model = AddHybridModelAndFloorInput(project, analytical, input);
    ASSERT_NE(project->Solve(model, input, TRUE, FALSE, FALSE), nullptr);

    CDispatch d(doc->GetIDispatch(TRUE), TRUE);
    CDispParams args(2);
    args.SetString(1, (std::string(KV_FIXTURES_DIR) + "/ahp/ahp_two_plates_room.xls").c_str());
    args.SetDispatch(0, analytical->GetIDispatch(FALSE));
    EXPECT_EQ(DispatchCode([&] { d.CallMethodBool("RunAHP", &args); }), kDispErrBadValue);
    args.SetDispatch(0, model->GetIDispatch(FALSE));
    // A FULL model lets the run change nothing: RunAHP raises an error that names the update type.
    ASSERT_EQ(model->GetUpdateModelType(), 0);
    CString strRefusal;
    try {
        d.CallMethodBool("RunAHP", &args);
    } catch (COleDispatchException& e) {
        strRefusal = e.m_strDescription;
    }
    EXPECT_NE(strRefusal.Find("its update type is FULL"), -1) << strRefusal.GetString();
    EXPECT_EQ(CDlgAutoHP::FindForModel(model), nullptr);
    model->SetUpdateModelType(2);
    EXPECT_EQ(d.CallMethodBool("RunAHP", &args), TRUE);
    EXPECT_EQ(d.CallMethodBool("IsAHPRunning"), TRUE);
    EXPECT_EQ(DispatchCode([&] { d.CallMethodBool("RunAHP", &args); }), 15);
    d.CallMethod("AbortAHP");
    // The stopped run's dialog stays open, its last line saying that the run was stopped. A
    // poll that sees the run ended finds its worker gone: a start right after it is accepted.
    CDlgAutoHP* pStopped = CDlgAutoHP::FindForModel(model);
    ASSERT_NE(pStopped, nullptr);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (d.CallMethodBool("IsAHPRunning") && std::chrono::steady_clock::now() < until) {
        AfxPumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(pStopped->IsRunActive());
    AfxPumpMessages();
    EXPECT_EQ(CDlgAutoHP::FindForModel(model), pStopped);
    EXPECT_EQ(d.CallMethodBool("IsAHPRunning"), FALSE);
    CString strStopped;
    strStopped.LoadString(CAutoHP::IDS_AHP_STOPPED);
    EXPECT_EQ(pStopped->m_strStatus.str(), strStopped.str());
    EXPECT_EQ(GetAHPRunModel(), nullptr);  // no worker is left

    // The model runs again, to its end: the dialog stays open with the finish line.
    EXPECT_EQ(d.CallMethodBool("RunAHP", &args), TRUE);
    CDlgAutoHP* pDlg = CDlgAutoHP::FindForModel(model);
    ASSERT_NE(pDlg, nullptr);
    const auto finished = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (pDlg->IsRunActive() && std::chrono::steady_clock::now() < finished) {
        AfxPumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    AfxPumpMessages();
    EXPECT_EQ(d.CallMethodBool("IsAHPRunning"), FALSE);
    EXPECT_EQ(CDlgAutoHP::FindForModel(model), pDlg);
    CString strFinished;
    strFinished.LoadString(CAutoHP::IDS_AHP_FINISHED);
    EXPECT_EQ(pDlg->m_strStatus.str(), strFinished.str());
    // A finished run leaves the model free: the next run starts in the same dialog.
    EXPECT_EQ(d.CallMethodBool("RunAHP", &args), TRUE);
    EXPECT_EQ(CDlgAutoHP::FindForModel(model), pDlg);
    d.CallMethod("AbortAHP");
    const auto stopped = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (pDlg->IsRunActive() && std::chrono::steady_clock::now() < stopped) {
        AfxPumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    AfxPumpMessages();
    EXPECT_EQ(CDlgAutoHP::FindForModel(model), pDlg);
    EXPECT_EQ(pDlg->m_strStatus.str(), strStopped.str());
    EXPECT_EQ(d.CallMethodBool("IsAHPRunning"), FALSE);
    // Without a run there is nothing to stop: the reason, as the state's error.
    CString strNoRun;
    try {
        d.CallMethod("AbortAHP");
    } catch (COleDispatchException& e) {
        strNoRun = e.m_strDescription;
        EXPECT_EQ(e.m_wCode, 15);
    }
    EXPECT_NE(strNoRun.Find("nothing to stop"), -1) << strNoRun.GetString();
}

// RunAHP with a settings workbook it cannot take: made from the example's workbook, the two
// one-byte changes that once ended the program inside the workbook reader, a process option the
// driver does not define, a workbook without the settings sheet and a file named as no workbook. Each is refused as an argument error that names the file and why,
// with no box on top (the scripted host fails the test on one); no run starts and no dialog stays
// open.
TEST_F(Automation, RunAHPRefusesADamagedOrInvalidSettingsWorkbookNamingItAndWhy) {
    CScriptedHost host;
    COrvaneDoc* doc = NewProjectDoc("ahp_refused");
    ASSERT_NE(doc, nullptr);
    CHSEAProject* project = doc->GetProject();
    CHSEAGeneralData* input = nullptr;
    CHSEAModelData* model = AddHybridModelAndFloorInput(project, project->GetASEAModelData(FALSE), input);
    ASSERT_NE(project->Solve(model, input, TRUE, FALSE, FALSE), nullptr);
    model->SetUpdateModelType(2);

    const std::string example = std::string(KV_SOURCE_DIR) + "/examples/two_plates_room_AHP_PARAMS.xls";
    std::ifstream in(example, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The example with byte n (from 1), which holds was, changed to to.
    const auto changed = [&](const char* name, std::size_t n, unsigned char was, unsigned char to) {
        EXPECT_EQ(static_cast<unsigned char>(bytes.at(n - 1)), was) << name << ": the example changed";
        std::string b = bytes;
        b[n - 1] = static_cast<char>(to);
        const std::string path = m_home + "/" + name;
        std::ofstream(path, std::ios::binary) << b;
        return path;
    };
    // The example as .xlsx with PROCESS_OPTION 99.
    const std::string option99 = m_home + "/option99.xlsx";
    std::string strOptionCell;
    {
        auto book = CWorkbook::Load(example.c_str());
        auto sheet = book->GetSheet(1);
        int nRow = 1;
        while (sheet->FindCell(nRow, 1) && sheet->FindCell(nRow, 1)->text != "PROCESS_OPTION") ++nRow;
        ASSERT_NE(sheet->FindCell(nRow, 1), nullptr);
        sheet->SetNumber(nRow, 2, 99);
        book->SaveAs(option99.c_str());
        strOptionCell = "PROCESS_OPTION (B" + std::to_string(nRow) + ")";
    }
    struct Case {
        const char* what;
        std::string path;
        std::string why;
    };
    // A workbook without the settings sheet, and a file that is no workbook by its name.
    const std::string noSheet = m_home + "/other.xlsx";
    CWorkbook::CreateNew(1)->SaveAs(noSheet.c_str());
    const std::string text = m_home + "/settings.txt";
    std::ofstream(text, std::ios::binary) << bytes;
    const std::vector<Case> cases = {
        {"byte 2591 0x0A to 0xC0", changed("damaged_2591.xls", 2591, 0x0A, 0xC0), "cannot be read: the "},
        {"byte 1810 0x05 to 0x80", changed("damaged_1810.xls", 1810, 0x05, 0x80), "cannot be read: the "},
        {"PROCESS_OPTION 99", option99, strOptionCell},
        {"no settings sheet", noSheet, "has no worksheet AHP_PARAMS"},
        {"a name that is no workbook's", text, "is not a workbook of the type"},
    };
    CDispatch d(doc->GetIDispatch(TRUE), TRUE);
    for (const Case& c : cases) {
        CDispParams args(2);
        args.SetString(1, c.path.c_str());
        args.SetDispatch(0, model->GetIDispatch(FALSE));
        WORD wCode = 0;
        CString strRefusal;
        try {
            d.CallMethodBool("RunAHP", &args);
        } catch (COleDispatchException& e) {
            wCode = e.m_wCode;
            strRefusal = e.m_strDescription;
        }
        EXPECT_EQ(wCode, kDispErrBadValue) << c.what;
        EXPECT_NE(strRefusal.Find(c.path.c_str()), -1) << c.what << ": " << strRefusal.GetString();
        EXPECT_NE(strRefusal.Find(c.why.c_str()), -1) << c.what << ": " << strRefusal.GetString();
        EXPECT_EQ(d.CallMethodBool("IsAHPRunning"), FALSE) << c.what;
        EXPECT_EQ(CDlgAutoHP::FindForModel(model), nullptr) << c.what;
    }
    EXPECT_TRUE(host.MessageBoxes().empty());
}


}  // namespace
