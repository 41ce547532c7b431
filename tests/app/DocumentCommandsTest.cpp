// The project document's commands and operations: which commands are enabled in which project,
// the replacement of the analytical model, the standard model, the data files, the merge order
// and the source selection through the installed dialogs.
#include <cmath>
#include <vector>

#include "app/AppSystemContext.h"
#include "app/AppTestUtil.h"
#include "app/ExampleProject.h"
#include "app/HSEAProject.h"
#include "app/OrvaneDoc.h"
#include "automation/Dispatch.h"
#include "core/ElementKinds.h"
#include "core/HSEAClfFunction.h"
#include "core/HSEAMatrixFunction.h"
#include "daq/DaqTestSupport.h"
#include "daq/MultiQBXInterface.h"
#include "expsea/HSEADaqData.h"
#include "platform/ui/CmdUI.h"
#include "solver/ASEAModelData.h"
#include "solver/HSEAGeneralData.h"
#include "solver/HSEAModelData.h"
#include "solver/TrimDatabase.h"
#include "solver/UpdateLog.h"
#include "support/ScriptedHost.h"

namespace {

// A document over a project made by the test.
class CTestDoc : public COrvaneDoc {
public:
    void Attach(CHSEAProject* pProject) { m_pProject = pProject; }
};

class DocumentCommands : public apptest::Project {
protected:
    void SetUp() override {
        Project::SetUp();
        m_hooks = COrvaneDoc::GetWindowHooks();
        COrvaneDoc::GetWindowHooks() = COrvaneDoc::CWindowHooks{};
    }
    void TearDown() override {
        COrvaneDoc::GetWindowHooks() = m_hooks;
        CAppSystemContext::Get().SetReplaceModelConfirmation(nullptr);
        for (CTestDoc* doc : m_docs) doc->OnCloseDocument();
        Project::TearDown();
    }
    // A document that owns the project.
    CTestDoc* Doc(CHSEAProject* project) {
        auto* doc = new CTestDoc;
        if (project) {
            project->ExternalAddRef();
            doc->Attach(project);
        }
        m_docs.push_back(doc);
        return doc;
    }
    static BOOL Enabled(COrvaneDoc* doc, UINT id) {
        CTestCmdUI ui;
        ui.m_nID = id;
        ui.DoUpdate(doc, FALSE);
        return ui.m_bEnabled;
    }

    CScriptedHost host;
    std::vector<CTestDoc*> m_docs;
    COrvaneDoc::CWindowHooks m_hooks;
};

TEST_F(DocumentCommands, CommandsAreEnabledByTheirRules) {
    using D = COrvaneDoc;
    // States: no project; a bare project; the base project (analytical and Hybrid SEA model);
    // the base with experimental data; an analytical model and experimental data only.
    CTestDoc* none = Doc(nullptr);
    CTestDoc* bare = Doc(Keep(new CHSEAProject(Path("bare.orv").c_str())));
    CTestDoc* base = Doc(MakeBase(Path("base.orv")));
    CHSEAProject* withExp = MakeBase(Path("exp.orv"));
    withExp->AddChild(new CHSEADaqData(withExp, analytical->GetOctaveManager()));
    CTestDoc* exp = Doc(withExp);
    CHSEAProject* initial = MakeBase(Path("initial.orv"));
    initial->RemoveChild(hybrid, TRUE);
    initial->AddChild(new CHSEADaqData(initial, analytical->GetOctaveManager()));
    CTestDoc* init = Doc(initial);

    struct Row {
        UINT id;
        BOOL none, bare, base, exp, init;
    };
    const Row rows[] = {
        {D::kCmdSensorView, 0, 0, 0, 1, 1},
        {D::kCmdOptions, 1, 1, 1, 1, 1},
        {D::kCmdExportExpDataText, 0, 0, 0, 1, 1},
        {D::kCmdCreateInitialModelMerged, 0, 0, 0, 0, 1},
        {D::kCmdCreateHSEAModel, 0, 0, 1, 1, 1},
        {D::kCmdDaqPicture, 0, 0, 0, 1, 1},
        {D::kCmdSelectSource, 0, 1, 1, 1, 1},
        {D::kCmdAddAllExpPairs, 0, 1, 1, 1, 1},
        {D::kCmdCreateInitialModel, 0, 0, 0, 1, 1},
        {D::kCmdSymmetricExpCopy, 0, 0, 0, 1, 1},
        {D::kCmdRecalcLoadingPoints, 0, 0, 0, 1, 1},
        {D::kCmdProjectVersion, 0, 1, 1, 1, 1},
        {D::kCmdRegisterTerminalUnits, 0, 0, 0, 1, 1},
        {D::kCmdAssignSensors, 0, 0, 0, 1, 1},
        {D::kCmdExpPlanListEdit, 0, 0, 0, 1, 1},
        {D::kCmdExpPlanListSelect, 0, 0, 0, 1, 1},
        {D::kCmdProjectHistory, 0, 1, 1, 1, 1},
        {D::kCmdOptimalLoadingPoints, 0, 0, 0, 1, 1},
        {D::kCmdDaqOptionTable, 0, 0, 0, 1, 1},
        {D::kCmdAddInManager, 1, 1, 1, 1, 1},
        {D::kCmdExportExpPlan, 0, 0, 0, 1, 1},
        {D::kCmdImportExpPlan, 0, 0, 0, 1, 1},
    };
    // The merges in merge order need the merge-order dialog (and the initial model its tool):
    // without them they are disabled in every state.
    EXPECT_FALSE(Enabled(init, D::kCmdCreateInitialModelMerged));
    EXPECT_FALSE(Enabled(init, D::kCmdCreateInitialModel));
    EXPECT_FALSE(Enabled(base, D::kCmdCreateHSEAModel));
    D::GetWindowHooks().pMergeOrder = [](CHSEAProject*, CHSEAData*, int, int, int, BOOL) { return IDCANCEL; };
    D::GetWindowHooks().pCreateInitialModel = [](COrvaneDoc*, CMElementList*) -> CHSEAModelData* { return nullptr; };
    // The measurement side's commands need its tools: without them they are disabled in every
    // state. The sensor view needs only its window, which the program has.
    EXPECT_TRUE(Enabled(exp, D::kCmdSensorView));
    // The experiment-set listing and the symmetric copy are the data set's own.
    EXPECT_TRUE(Enabled(exp, D::kCmdExportExpDataText));
    EXPECT_TRUE(Enabled(exp, D::kCmdSymmetricExpCopy));
    // The experiment pairs of a project without networks need no tool.
    EXPECT_TRUE(Enabled(bare, D::kCmdAddAllExpPairs));
    const UINT measuring[] = {D::kCmdDaqPicture,          D::kCmdRecalcLoadingPoints,
                              D::kCmdRegisterTerminalUnits, D::kCmdAssignSensors,   D::kCmdExpPlanListEdit,
                              D::kCmdExpPlanListSelect,  D::kCmdOptimalLoadingPoints, D::kCmdDaqOptionTable,
                              D::kCmdExportExpPlan,      D::kCmdImportExpPlan};
    for (UINT id : measuring) EXPECT_FALSE(Enabled(exp, id)) << id;
    D::GetWindowHooks().pExpDataCommand = [](UINT, COrvaneDoc*, CHSEADaqData*, LPCTSTR) { return FALSE; };
    // A tool that does only the sensor assignment enables only that command.
    D::GetWindowHooks().pHasExpDataCommand = [](UINT id) -> BOOL { return id == D::kCmdAssignSensors; };
    EXPECT_TRUE(Enabled(exp, D::kCmdAssignSensors));
    EXPECT_FALSE(Enabled(exp, D::kCmdRegisterTerminalUnits));
    D::GetWindowHooks().pHasExpDataCommand = [](UINT) -> BOOL { return TRUE; };
    D::GetWindowHooks().pRecalcLoadingPoints = [](COrvaneDoc*, const CHSEASubsystemTable&) { return FALSE; };
    D::GetWindowHooks().pSelectSubsystem = [](CHSEAProject*, int, LPCTSTR, CString&) { return IDCANCEL; };
    for (const Row& r : rows) {
        EXPECT_EQ(Enabled(none, r.id), r.none) << r.id;
        EXPECT_EQ(Enabled(bare, r.id), r.bare) << r.id;
        EXPECT_EQ(Enabled(base, r.id), r.base) << r.id;
        EXPECT_EQ(Enabled(exp, r.id), r.exp) << r.id;
        EXPECT_EQ(Enabled(init, r.id), r.init) << r.id;
    }
}

TEST_F(DocumentCommands, ExpDataCommandsWithoutExpDataReportAndStop) {
    static int calls = 0;
    calls = 0;
    COrvaneDoc::GetWindowHooks().pExpDataCommand = [](UINT, COrvaneDoc*, CHSEADaqData*, LPCTSTR) {
        ++calls;
        return TRUE;
    };
    CTestDoc* doc = Doc(MakeBase(Path("noexp.orv")));
    host.AnswerMessageBox(IDOK);
    doc->OnExpDataDialog(COrvaneDoc::kCmdAssignSensors);
    EXPECT_EQ(calls, 0);
    ASSERT_EQ(host.MessageBoxes().size(), 1u);
}

// The project's analytical model replaced by the same model: identical subsystem lists replace
// it without asking; the children are sorted by kind and the document is modified.
TEST_F(DocumentCommands, ReplacingWithIdenticalSubsystemsAsksNothingAndSortsByKind) {
    static int asked = 0;
    asked = 0;
    CAppSystemContext::Get().SetReplaceModelConfirmation(
        [](const CHSEASubsystemTable&, const CHSEASubsystemTable&, int& choice) {
            ++asked;
            choice = 0;
            return IDOK;
        });
    CHSEAProject* project = MakeBase(Path("replace.orv"));
    CTestDoc* doc = Doc(project);
    CASEAModelData* old = analytical;
    ASSERT_EQ(project->GetChild(0), old);
    host.AnswerMessageBox("Done", IDOK);
    CASEAModelData* now = doc->ReplaceAnalyticalModel(TRUE, FALSE);
    ASSERT_NE(now, nullptr);
    EXPECT_NE(now, old);
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(project->GetASEAModelData(FALSE), now);
    for (int i = 1; i < project->GetChildCount(); ++i)
        EXPECT_LE(project->GetChild(i - 1)->GetID(), project->GetChild(i)->GetID()) << i;
    EXPECT_EQ(project->GetChild(0), now);
    EXPECT_EQ(project->GetAddedSubsystems()->GetCount(), 0);
    EXPECT_EQ(project->GetRemovedSubsystems()->GetCount(), 0);
}

TEST_F(DocumentCommands, ChangeToStandardModelStripsTheExteriorText) {
    CHSEAProject* project = MakeBase(Path("standard.orv"));
    CTestDoc* doc = Doc(project);
    struct Case {
        const char* name;
        const char* expected;
    };
    for (const Case& c : {Case{"Body (+ Exterior model)  ", "Body"}, Case{"Body (+ Exterior model) (+ Exterior model)", "Body"},
                          Case{"Plain  ", "Plain"}}) {
        hybrid->SetElementName(c.name);
        hybrid->m_bExteriorModel = TRUE;
        hybrid->SetUpdateFlag(0);
        doc->SetModifiedFlag(FALSE);
        ASSERT_TRUE(doc->ChangeToStandardModel(hybrid));
        EXPECT_EQ(hybrid->GetName(), c.expected);
        EXPECT_FALSE(hybrid->m_bExteriorModel);
        EXPECT_EQ(hybrid->GetUpdateFlag(), 1);
        EXPECT_TRUE(doc->IsModified());
    }
    EXPECT_FALSE(doc->ChangeToStandardModel(nullptr));
    EXPECT_FALSE(Doc(nullptr)->ChangeToStandardModel(hybrid));
}

// The model type check cuts in a Hybrid SEA model the couplings the analytical model lacks, but
// never its diagonal: a subsystem whose analytical total loss is 0 in a band keeps its own total
// loss, where a coupling of 1e-20 written there would leave it a negative loss.
TEST_F(DocumentCommands, TheTypeCheckCutsCouplingsButKeepsTheTotalLosses) {
    CHSEAProject* project = MakeBase(Path("diagonal.orv"));
    CTestDoc* doc = Doc(project);
    CHSEASubsystemTable inputs;
    inputs.Add("FLOOR-F");
    inputs.Add("ROOM-");
    project->GetInputGroups()->SetInputSubsystems(inputs, project);
    analytical->SetUpdateModelType(2);
    CHSEAMatrixFunction* A = analytical->GetEtaMatrix(FALSE);
    CHSEAMatrixFunction* H = hybrid->GetEtaMatrix(FALSE);
    ASSERT_TRUE(A && H);
    const int wall = H->GetRowIndex("WALL-F");
    ASSERT_EQ(A->GetRowIndex("WALL-F"), wall);
    ASSERT_EQ(H->GetColIndex("WALL-F"), wall);
    *A->GetValuePtr(1, wall, wall) = 0.0;
    const double total = *H->GetValuePtr(1, wall, wall);
    ASSERT_GT(total, 0.0);
    {
        CQuietRequest quiet;
        doc->CheckModelType();
    }
    EXPECT_EQ(*H->GetValuePtr(1, wall, wall), total);
}

// The input powers for real inputs are computed with a model made for them and prepared for the
// project's main target and inputs. When the preparation fails (the target is no subsystem of
// the model) the model is not added and no input power is computed: it would not be the model
// its name says, and the powers computed with it would be reported as calculated.
TEST_F(DocumentCommands, InputPowersForRealInputsNeedAPreparedModel) {
    CScriptedHost host;
    CHSEAProject* project = MakeBase(Path("real.orv"));
    CHSEASubsystemTable inputs;
    inputs.Add("FLOOR-F");
    project->GetInputGroups()->SetInputSubsystems(inputs, project);
    const auto realModels = [&] {
        int n = 0;
        for (int i = 0; i < project->GetChildCount(); ++i) n += project->GetChild(i)->GetName().Find("(for Real Inputs)") >= 0;
        return n;
    };
    project->GetInputGroups()->AddTargetSubsystem("ATTIC");
    host.AnswerMessageBox("ATTIC", IDOK);
    host.AnswerMessageBox(LoadText(7528), IDOK);
    const int nChildren = project->GetChildCount();
    EXPECT_FALSE(project->CalcInputPowerForRealInputs(power, hybrid));
    EXPECT_EQ(realModels(), 0);
    EXPECT_EQ(project->GetChildCount(), nChildren);
    EXPECT_EQ(host.MessageBoxes().size(), 2u);
}

// The acoustic input pairs of the interior models are uncoupled by the model type check and by
// the change to a standard model; an exterior model keeps its pairs.
TEST_F(DocumentCommands, InputPairsAreResetByTheTypeCheckAndTheStandardModel) {
    CHSEAProject* project = MakeBase(Path("pairs.orv"));
    CTestDoc* doc = Doc(project);
    CHSEASubsystemTable inputs;
    inputs.Add("FLOOR-F");
    inputs.Add("ROOM-");
    project->GetInputGroups()->SetInputSubsystems(inputs, project);
    CHSEASubsystemTable acoustic;
    acoustic.Add("FLOOR");
    acoustic.Add("ROOM");
    project->GetInputGroups()->SetAcousticGroups({&acoustic});
    analytical->SetUpdateModelType(2);
    auto* exterior = new CHSEAModelData(analytical, project, 1, 0, FALSE, TRUE);
    exterior->m_bExteriorModel = TRUE;
    project->AddChild(exterior);
    const double coupled = hybrid->GetDirectClf("ROOM-", "FLOOR-F", 0);
    ASSERT_GT(coupled, 0.0);
    const auto pairs = static_cast<std::size_t>(2 * hybrid->GetBandCount());
    {
        CQuietRequest quiet;
        doc->CheckModelType();
    }
    EXPECT_EQ(hybrid->GetChangedPairs().size(), pairs);
    EXPECT_LT(hybrid->GetDirectClf("ROOM-", "FLOOR-F", 0), coupled * 1e-12);
    EXPECT_TRUE(exterior->GetChangedPairs().empty());

    ASSERT_TRUE(doc->ChangeToStandardModel(exterior));
    EXPECT_EQ(exterior->GetChangedPairs().size(), pairs);
    EXPECT_LT(exterior->GetDirectClf("ROOM-", "FLOOR-F", 0), coupled * 1e-12);
}

// The document's automation CopySymmetricExpData changes the project as command 2696 does: the
// experimental data are recalculated with the copies, the views updated and the document
// marked modified, so that the copies are saved with the project.
TEST_F(DocumentCommands, TheSymmetricCopyThroughAutomationMarksTheDocumentModified) {
    CHSEAProject* project = MakeBase(Path("symmetric.orv"));
    CTestDoc* doc = Doc(project);
    ASSERT_NE(doc->GetOrCreateDAQData(), nullptr);
    doc->SetModifiedFlag(FALSE);
    CDispatch d(doc->GetIDispatch(TRUE), TRUE);
    d.CallMethod("CopySymmetricExpData");
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(DocumentCommands, MergeOrderCancelledOrMissing) {
    CHSEAProject* project = MakeBase(Path("merge.orv"));
    CTestDoc* doc = Doc(project);
    // Without the dialog, or cancelled: nothing is made; the model update counts as done.
    EXPECT_EQ(doc->CreateHSEAModel(FALSE), nullptr);
    COrvaneDoc::GetWindowHooks().pMergeOrder = [](CHSEAProject*, CHSEAData*, int, int, int, BOOL) { return IDCANCEL; };
    EXPECT_EQ(doc->CreateHSEAModel(FALSE), nullptr);
    EXPECT_EQ(doc->CreateMergedResult(nullptr), nullptr);
    EXPECT_TRUE(doc->MergeByMergeOrder(hybrid));
    EXPECT_FALSE(doc->IsModified());

    // Confirmed: the model in merge order with the input powers makes a new Hybrid SEA model.
    COrvaneDoc::GetWindowHooks().pMergeOrder = [](CHSEAProject* p, CHSEAData*, int, int, int, BOOL) {
        p->GetASEAModelData(FALSE)->SetMergeOrder(1);
        return IDOK;
    };
    const int children = project->GetChildCount();
    CHSEAModelData* model = doc->CreateHSEAModel(TRUE);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(project->GetChildCount(), children + 1);
}

TEST_F(DocumentCommands, DataFilesOfTheSecondFilterGoToTheMacroOnly) {
    static int runs = 0;
    runs = 0;
    CHSEAProject::ExternalMacroRunner old = CHSEAProject::SetExternalMacroRunner(
        [](LPCTSTR module, LPCTSTR macro, CMElement*, LPCTSTR file, VARIANT& result) {
            ++runs;
            EXPECT_STREQ(module, "MACRO_IMPORT_DATA");
            EXPECT_STREQ(macro, "KELVOR_ImportData");
            result.vt = VT_I4;
            result.lVal = CString(file).Find("good") >= 0 ? 1 : 0;
            return TRUE;
        });
    CHSEAProject* project = MakeBase(Path("files.orv"));
    CTestDoc* doc = Doc(project);
    const int children = project->GetChildCount();
    // Files that the element import would refuse: the macro gets them all, one run each.
    apptest::WriteBytes(Path("a_good.txt"), "not a data set");
    apptest::WriteBytes(Path("b.txt"), "not a data set");
    host.AnswerFileDialog({Path("a_good.txt").c_str(), Path("b.txt").c_str()}, 2);
    host.AnswerMessageBox(IDOK);
    EXPECT_TRUE(doc->ImportDataFiles());
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(project->GetChildCount(), children);

    // The first filter: the element import, which reads nothing from these.
    host.AnswerFileDialog({Path("b.txt").c_str()}, 1);
    host.AnswerMessageBox(IDOK);
    EXPECT_FALSE(doc->ImportDataFiles());
    EXPECT_EQ(runs, 2);
    host.CancelFileDialog();
    EXPECT_FALSE(doc->ImportDataFiles());
    CHSEAProject::SetExternalMacroRunner(old);
}

// A Hybrid SEA model written as text comes back through the project's import and through the
// document's model-file import, each time as a new model that takes the analytical model's type.
TEST_F(DocumentCommands, HybridModelTextComesBackAsANewModel) {
    CHSEAProject* project = MakeBase(Path("model.orv"));
    CTestDoc* doc = Doc(project);
    analytical->SetUpdateModelType(1);
    const std::string path = Path("model.txt");
    // The model's sections tell that there are no target energy ratios to write.
    host.AnswerMessageBox("no experimental SEA data", IDOK);
    ASSERT_TRUE(project->ExportData(path.c_str(), hybrid, FALSE));
    const int children = project->GetChildCount();

    auto* imported = dynamic_cast<CHSEAModelData*>(project->ImportData(path.c_str(), FALSE));
    ASSERT_NE(imported, nullptr);
    EXPECT_EQ(imported->GetUpdateModelType(), 1);
    EXPECT_EQ(imported->GetSubsystemCount(), hybrid->GetSubsystemCount());

    EXPECT_TRUE(doc->ImportModelDataFile(path.c_str()));
    EXPECT_EQ(project->GetChildCount(), children + 2);
    auto* second = dynamic_cast<CHSEAModelData*>(project->GetChild(project->GetChildCount() - 1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetParent(), project);
    EXPECT_EQ(second->GetUpdateModelType(), 1);

    host.AnswerMessageBox(IDOK);
    EXPECT_FALSE(doc->ImportModelDataFile(Path("missing.txt").c_str()));
    EXPECT_EQ(project->GetChildCount(), children + 2);
}

// The measurement plan's Excel import: a failed import reports 7559 and leaves the document as
// it was; a successful one marks it modified.
TEST_F(DocumentCommands, ExpPlanImportMarksModifiedOnlyOnSuccess) {
    static BOOL succeed = FALSE;
    COrvaneDoc::GetWindowHooks().pExpDataCommand = [](UINT id, COrvaneDoc*, CHSEADaqData* exp, LPCTSTR path) {
        EXPECT_EQ(id, COrvaneDoc::kCmdImportExpPlan);
        EXPECT_NE(exp, nullptr);
        EXPECT_NE(CString(path).Find("plan.xls"), -1);
        return succeed;
    };
    CHSEAProject* project = MakeBase(Path("plan.orv"));
    project->AddChild(new CHSEADaqData(project, analytical->GetOctaveManager()));
    CTestDoc* doc = Doc(project);
    apptest::WriteBytes(Path("plan.xls"), "plan");
    for (BOOL ok : {FALSE, TRUE}) {
        succeed = ok;
        host.AnswerMessageBox("measurement plan", IDYES);
        host.AnswerFileDialog({Path("plan.xls").c_str()});
        host.AnswerMessageBox(ok ? "Done" : "cannot be provided", IDOK);
        doc->OnImportExpPlan();
        EXPECT_EQ(doc->IsModified(), ok);
    }
    // No to the question: nothing is asked further.
    doc->SetModifiedFlag(FALSE);
    host.AnswerMessageBox("measurement plan", IDNO);
    doc->OnImportExpPlan();
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(DocumentCommands, MergedModelsKeepALogOfTheMerge) {
    CHSEAProject* project = MakeBase(Path("mergemodels.orv"));
    CTestDoc* doc = Doc(project);
    auto* source = new CHSEAModelData(analytical, project, 1, 0, FALSE, TRUE);
    source->SetElementName("Source");
    project->AddChild(source);
    hybrid->SetElementName("Target");
    EXPECT_FALSE(doc->MergeSEAModels("Target", "Target", {0}));
    EXPECT_FALSE(doc->MergeSEAModels("Target", "Missing", {0}));
    const int logs = hybrid->GetUpdateLogCount();
    ASSERT_TRUE(doc->MergeSEAModels("Target", "Source", {0, 1}));
    ASSERT_EQ(hybrid->GetUpdateLogCount(), logs + 1);
    CUpdateLog* log = hybrid->GetUpdateLog(logs);
    EXPECT_NE(log->GetComments().Find("Source"), -1);
    EXPECT_EQ(log->GetUpdateCount(), 2);
}

TEST_F(DocumentCommands, ATrimModelThatCannotBeMadeLeavesNothingBehind) {
    CHSEAProject* project = MakeBase(Path("trims.orv"));
    const int children = project->GetChildCount();
    // The analytical model of the example has no trims: nothing to apply.
    auto* trims = new CTrimDatabase(nullptr);
    EXPECT_EQ(project->CreateNewTrimModel(analytical, trims, FALSE), nullptr);
    EXPECT_EQ(project->GetChildCount(), children);
    trims->ExternalRelease();
    EXPECT_EQ(project->CreateNewTrimModel(nullptr, nullptr, FALSE), nullptr);
}

// A model file's experimental data merged into the model: its multi-experiment blocks take the
// place of the project's data sets of the same name.
TEST_F(DocumentCommands, ExperimentalDataImportedIntoAModelReplacesItsBlocks) {
    CHSEAProject* project = MakeBase(Path("expmodel.orv"));
    CTestDoc* doc = Doc(project);
    auto* multi = new CHSEAGeneralData("Multiple Experimental CLFs", project, kKindMultiExpClfData,
                                       analytical->GetOctaveManager());
    multi->SetDataType(2);
    *multi->FindOrAddClfFunction("FLOOR-F", "WALL-F", nullptr, TRUE)->GetClfValuePtr(0, 0) = 1e-3;
    project->AddChild(multi);
    const CString name = multi->GetName();
    const std::string path = Path("expmodel.txt");
    host.AnswerMessageBox("no experimental SEA data", IDOK);
    ASSERT_TRUE(project->ExportData(path.c_str(), hybrid, FALSE));
    const int children = project->GetChildCount();

    ASSERT_TRUE(doc->ImportExpDataIntoModel(path.c_str(), hybrid));
    EXPECT_EQ(project->GetChildCount(), children);
    CMElement* block = project->GetChild(project->GetChildCount() - 1);
    EXPECT_NE(block, multi);
    EXPECT_EQ(block->GetID(), kKindMultiExpClfData);
    EXPECT_EQ(block->GetName(), name);
    EXPECT_EQ(block->GetParent(), project);
    EXPECT_TRUE(doc->IsModified());
}

// The model takes the loss factors of the model file's model: a file written from a model with
// three times the CLF of one pair gives the target that CLF.
TEST_F(DocumentCommands, ExperimentalDataImportedIntoAModelBringsItsLossFactors) {
    CHSEAProject* project = MakeBase(Path("expvalues.orv"));
    CTestDoc* doc = Doc(project);
    auto* other = new CHSEAModelData(analytical, project, 1, 0, FALSE, TRUE);
    project->AddChild(other);
    const int nBands = other->GetBandCount();
    ASSERT_GT(nBands, 0);
    std::vector<double> before(static_cast<std::size_t>(nBands));
    ASSERT_TRUE(hybrid->GetDirectClfs("FLOOR-F", "ROOM-", before.data(), nBands));
    ASSERT_TRUE(other->CopySubsystemPairValues("WALL-F", "FLOOR-F", -1));
    other->Recompute();
    std::vector<double> changed(static_cast<std::size_t>(nBands));
    ASSERT_TRUE(other->GetDirectClfs("FLOOR-F", "ROOM-", changed.data(), nBands));
    ASSERT_NE(changed, before);
    const std::string path = Path("expvalues.txt");
    host.AnswerMessageBox("no experimental SEA data", IDOK);
    ASSERT_TRUE(project->ExportData(path.c_str(), other, FALSE));

    ASSERT_TRUE(doc->ImportExpDataIntoModel(path.c_str(), hybrid));
    std::vector<double> after(static_cast<std::size_t>(nBands));
    ASSERT_TRUE(hybrid->GetDirectClfs("FLOOR-F", "ROOM-", after.data(), nBands));
    for (int b = 0; b < nBands; ++b)
        EXPECT_NEAR(after[static_cast<std::size_t>(b)], changed[static_cast<std::size_t>(b)],
                    1e-6 * std::fabs(changed[static_cast<std::size_t>(b)])) << b;
}

TEST_F(DocumentCommands, SourceSelectionRecalculatesUpdatedModels) {
    static int shown = 0;
    shown = 0;
    CHSEAProject* project = MakeBase(Path("source.orv"));
    CTestDoc* doc = Doc(project);
    EXPECT_FALSE(doc->SelectSource());
    COrvaneDoc::GetWindowHooks().pSelectSource = [](CHSEAProject*) {
        ++shown;
        return IDOK;
    };
    hybrid->SetUpdateFlag(1);
    EXPECT_TRUE(doc->SelectSource());
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(hybrid->GetUpdateFlag(), 0);
    EXPECT_TRUE(doc->IsModified());
}

}  // namespace

namespace {

BOOL g_bDaqChanged_DocumentCommands = FALSE;

int AcceptOptions_DocumentCommands(CHSEAOptions*, std::vector<int>&, BOOL& bDaqChanged) {
    bDaqChanged = g_bDaqChanged_DocumentCommands;
    return IDOK;
}

// Bands whose process setting changed: every Hybrid SEA model makes its global-CLF markers
// again for them, and the project applies the change as an update of the model. Without
// measured data no band calls for a marker, so the marker of the changed band goes; the
// marker of a band that did not change stays.
TEST_F(DocumentCommands, ChangedProcessMethodsRegenerateTheMarkers) {
    CHSEAProject* project = MakeBase(Path("markers.orv"));
    CTestDoc* doc = Doc(project);
    CHSEAProject* pPrevious = theApp.GetCurrentProject();
    theApp.SetCurrentProject(project);
    ASSERT_TRUE(project->IsConnected("FLOOR", "WALL"));
    ASSERT_TRUE(hybrid->SetGlobalClf("FLOOR-F", "WALL-F", 0, nullptr));
    ASSERT_TRUE(hybrid->SetGlobalClf("FLOOR-F", "WALL-F", 1, nullptr));
    const int nLogs = hybrid->GetUpdateLogCount();
    COrvaneDoc::GetWindowHooks().pOptionsSheet = [](CHSEAOptions*, std::vector<int>& changes, BOOL&) {
        changes = {1, 0};
        return IDOK;
    };
    EXPECT_TRUE(doc->OnCmdMsg(COrvaneDoc::kCmdOptions, 0, nullptr, nullptr));
    EXPECT_EQ(hybrid->GetUpdateLogCount(), nLogs + 1);
    EXPECT_EQ(hybrid->GetGlobalClf("FLOOR-F", "WALL-F", 0, -1, nullptr), 0.0);
    EXPECT_EQ(hybrid->GetGlobalClf("FLOOR-F", "WALL-F", 1, -1, nullptr), 1e-20);
    // Nothing left to change: no further update.
    EXPECT_TRUE(doc->OnCmdMsg(COrvaneDoc::kCmdOptions, 0, nullptr, nullptr));
    EXPECT_EQ(hybrid->GetUpdateLogCount(), nLogs + 1);
    theApp.SetCurrentProject(pPrevious);
}

TEST_F(DocumentCommands, ChangedAcquisitionOptionsInitialiseConnectedBoxesAgain) {
    auto clock = std::make_shared<daqtest::CManualClock>();
    daqtest::CSimBoxes boxes({}, clock);
    CMultiQBXInterface* daq = theApp.GetDAQInterface();
    daq->SetClock(clock);
    ASSERT_TRUE(daq->AddBox(CLSID_QbxSimulatedServer));
    CSimBoxServer& server = boxes[0];
    COrvaneDoc::GetWindowHooks().pOptionsSheet = &AcceptOptions_DocumentCommands;
    CTestDoc* doc = Doc(Keep(new CHSEAProject(Path("options.orv").c_str())));
    struct Case {
        BOOL bChanged;
        BOOL bLinkLost;
        size_t nReinitialised;
    };
    for (const Case& c : {Case{FALSE, FALSE, 0}, Case{TRUE, TRUE, 0}, Case{TRUE, FALSE, 1}}) {
        SCOPED_TRACE(testing::Message() << c.bChanged << c.bLinkLost);
        server.SetLinkLost(c.bLinkLost);
        server.ClearCallLog();
        g_bDaqChanged_DocumentCommands = c.bChanged;
        EXPECT_TRUE(doc->OnCmdMsg(COrvaneDoc::kCmdOptions, 0, nullptr, nullptr));
        server.SetLinkLost(FALSE);
        EXPECT_EQ(server.FindCalls("Reinitialize").size(), c.nReinitialised);
    }
    EXPECT_TRUE(daq->RemoveBox(0));
    daq->SetClock(nullptr);
}

}  // namespace
