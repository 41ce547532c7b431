// The initial SEA model on a copy of the measured example opened as the program's project: the
// installation's databases, the simple creation of update model types 1 and 2, the creation
// with its retry after an abort, the initial-model dialog's structural switch and its OK, and
// the acoustic pairs of the interior models.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/AppTestUtil.h"
#include "app/HSEAOptions.h"
#include "app/HSEAProject.h"
#include "app/IPSSList.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "automation/Dispatch.h"
#include "core/StringList.h"
#include "core/SubsystemTable.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "measure/StLpSelection.h"
#include "platform/base/Exception.h"
#include "platform/ui/Button.h"
#include "platform/ui/DocTemplate.h"
#include "solver/ASEAModelData.h"
#include "solver/HSEAGeneralData.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "support/ScriptedHost.h"
#include "support/TestContext.h"
#include "update/CreateInitModel.h"
#include "update/dialogs/DlgCreateInitModel.h"

namespace CreateInitModelDialogTest_cpp {

namespace fs = std::filesystem;

// The application's answers, with the creation of a model and the project's save counted, and
// the creation able to abort as a cancelled computation does (the model it made stays behind).
class CCountingContext : public kvtest::CTestContext {
public:
    // Counts the requests before passing them on, so a save that the base turns into nothing still
    // counts. The untitled project's test relies on this: it sees one save and a document that is
    // still modified.
    int nSaves = 0;
    // Lowered before the throw, so a value of 1 aborts the first creation and lets a second one
    // through.
    int nAborts = 0;  // the creations still to abort
    // When set, it replaces the base creation. A hook that wants the real model as well has to
    // call the base by its qualified name.
    std::function<CHSEAData*(CMElementList* pList, BOOL bAsk)> onCreateModel;
    // When empty, the base decides which subsystems touch.
    std::function<BOOL(LPCTSTR a, LPCTSTR b)> onIsConnected;

    BOOL SaveProjectDocument(BOOL bQuiet) override {
        nSaves++;
        return CTestContext::SaveProjectDocument(bQuiet);
    }
    // The model is made first and the abort comes after it. The caller then gets an exception
    // instead of the pointer, while the model is already made, which is the state the retry has to
    // tidy up.
    CHSEAData* CreateModelFromDataSets(CMElementList* pList, BOOL bAsk) override {
        CHSEAData* pModel = onCreateModel ? onCreateModel(pList, bAsk) : CTestContext::CreateModelFromDataSets(pList, bAsk);
        if (nAborts > 0) {
            nAborts--;
            // This is the exception MFC uses for an operation the user cancelled. It leaves before
            // the return, so the caller never learns the model's address.
            AfxThrowUserException();
        }
        return pModel;
    }
    BOOL IsConnected(LPCTSTR a, LPCTSTR b) override {
        return onIsConnected ? onIsConnected(a, b) : CTestContext::IsConnected(a, b);
    }
};

class InitialModel : public apptest::ProjectDocTest {
protected:
    // The measured example copied into the test's folder and opened as the program's project.
    void SetUp() override {
        // The base goes first, as the steps below use its Path and NewDoc. A failing ASSERT in
        // SetUp ends it, and the test body is then not run.
        ProjectDocTest::SetUp();
        projectPath = apptest::CopyMeasuredExample(Path("example"));
        doc = NewDoc();
        ASSERT_TRUE(doc->OnOpenDocument(projectPath.string().c_str()));
        // The application object is global and may still hold the template from an earlier test in
        // the same process, so it is registered only when missing.
        if (!theApp.GetDocTemplate("KELVOR")) theApp.RegisterDocTemplates();
        // Joining the template is what makes this document the application's main document, which
        // the next line checks.
        theApp.GetDocTemplate("KELVOR")->AddDocument(doc);
        ASSERT_EQ(theApp.GetMainDocument(), doc);
        doc->SetPathName(projectPath.string().c_str(), FALSE);
        project = doc->GetProject();
        // The tools below are built without a project argument, so the opened project has to be
        // the current one before a test starts.
        ASSERT_EQ(GetCurrentProject(), project);
        // The installation's databases, in a folder of the test's own.
        databases = Path("Database") + "/";
        // The folder name already ends in a slash, because the tool's folder members are kept in
        // that form and file names are appended to them directly.
        fs::create_directories(databases);
        for (const char* name : {"HSEA_TDLF.txt", "EXP_ER.txt", "TARGET_ER_ST.txt"})
            fs::copy_file(fs::path(KV_SOURCE_DIR) / "resources" / "Database" / name, fs::path(databases) / name);
    }
    // The order is ER, TDLF, structural target ER. All three are plain strings, so swapped
    // arguments would still compile. The file names in the tool are left alone.
    void UseDatabases(CCreateInitModel& tool, const std::string& er, const std::string& tdlf,
                      const std::string& st) {
        tool.m_strErFolder = er.c_str();
        tool.m_strTdlfFolder = tdlf.c_str();
        tool.m_strStTargetErFolder = st.c_str();
    }
    CMElement* Child(const char* name) { return project->FindByName(name, 1); }
    // Looks at the project's direct children only and returns them in child order. The pointers
    // stay the project's and go stale once a model is removed.
    std::vector<CHSEAModelData*> Models() {
        std::vector<CHSEAModelData*> models;
        for (int i = 0; i < project->GetChildCount(); i++)
            if (auto* p = dynamic_cast<CHSEAModelData*>(project->GetChild(i))) models.push_back(p);
        return models;
    }
    // The experiments of kind 0 (pairs) or 1 (energy ratios); -1 both.
    std::vector<CHSEAExp*> Experiments(int nKind = -1) {
        // Kind 0 is gathered before kind 1, so the pairs come ahead of the energy ratios. Tests
        // that compare flags by position depend on this order staying the same between two calls.
        std::vector<CHSEAExp*> all;
        for (int kind = 0; kind <= 1; kind++) {
            if (nKind != -1 && kind != nKind) continue;
            std::vector<CHSEAExp*> list;
            project->GetDAQData(FALSE)->GetExperiments(list, kind, TRUE);
            all.insert(all.end(), list.begin(), list.end());
        }
        return all;
    }
    // Every experiment becomes a structural target experiment of its kind (27 pairs, 75 ERs).
    void MakeStructuralTargetExperiments() {
        for (CHSEAExp* e : Experiments(0)) e->SetID(27);
        for (CHSEAExp* e : Experiments(1)) e->SetID(75);
    }

    // Holds the prepared answers to message boxes and file dialogs and records those that were
    // shown. Answers have to be given before the call that raises the question.
    CScriptedHost host;
    fs::path projectPath;
    COrvaneDoc* doc = nullptr;
    CHSEAProject* project = nullptr;
    // Ends in a slash, see SetUp.
    std::string databases;
};

// ---- the databases ------------------------------------------------------------------------------------

TEST_F(InitialModel, AnErDatabaseInTheProjectIsReusedWithoutOpeningTheFile) {
    // This database has a name and an ID but no content. The import still accepts it as the ER
    // database and does not turn to the file.
    auto* pEr = new CHSEAGeneralData("ER", project, 91, project->GetOctaveManager());
    pEr->SetElementName("ER Database");
    project->AddChild(pEr);
    CCreateInitModel tool;
    // The ER folder does not exist: a read of it would ask about the file.
    UseDatabases(tool, Path("nowhere") + "/", databases, databases);
    EXPECT_EQ(tool.ImportDatabases(), 1);
    EXPECT_TRUE(host.MessageBoxes().empty());
    ASSERT_NE(tool.FindGeneralData("TDLF Database"), nullptr);
    // The TDLF folder is valid, so this database was really read, unlike the reused one.
    EXPECT_GT(tool.FindGeneralData("TDLF Database")->GetChildCount(), 0);
}

TEST_F(InitialModel, AMissingTdlfDatabaseLeftOutGoesOn) {
    CCreateInitModel tool;
    UseDatabases(tool, databases, Path("nowhere") + "/", databases);
    // No means going on without this database: the import still returns 1. Cancel, tried on the ER
    // database below, stops it with 0.
    host.AnswerMessageBox("HSEA_TDLF.txt", IDNO);
    EXPECT_EQ(tool.ImportDatabases(), 1);
    EXPECT_NE(tool.FindGeneralData("ER Database"), nullptr);
    EXPECT_EQ(Child("TDLF Database"), nullptr);
    ASSERT_EQ(host.MessageBoxes().size(), 1u);
}

TEST_F(InitialModel, AMissingErDatabaseWhoseFileDialogIsCancelledStopsBeforeTheTdlfDatabase) {
    CCreateInitModel tool;
    UseDatabases(tool, Path("nowhere") + "/", databases, databases);
    host.AnswerMessageBox("EXP_ER.txt", IDYES);
    host.CancelFileDialog();
    // Taken before the import. The TDLF folder given here is valid, so an import that went on
    // after the cancel would add a child and change this count.
    const int nChildren = project->GetChildCount();
    EXPECT_EQ(tool.ImportDatabases(), 0);
    EXPECT_EQ(project->GetChildCount(), nChildren);
    // Yes leads to a file dialog, whose cancel ends the import. The second run below cancels one
    // step earlier, at the question.
    ASSERT_EQ(host.FileDialogs().size(), 1u);
    // A cancel of the question itself stops as well.
    CCreateInitModel again;
    UseDatabases(again, Path("nowhere") + "/", databases, databases);
    host.AnswerMessageBox("EXP_ER.txt", IDCANCEL);
    EXPECT_EQ(again.ImportDatabases(), 0);
    EXPECT_EQ(project->GetChildCount(), nChildren);
}

TEST_F(InitialModel, TheStructuralTargetErDatabaseGetsId96) {
    CCreateInitModel tool;
    UseDatabases(tool, databases, databases, databases);
    // The third database is wanted only with this switch on. The simple creation of type 1 below
    // leaves it off and gets no such database.
    tool.m_nStructural = 1;
    tool.m_strStTargetErFile = "TARGET_ER_ST.txt";
    EXPECT_EQ(tool.ImportDatabases(), 1);
    CHSEAGeneralData* pTarget = tool.FindGeneralData("St Target ER Database");
    ASSERT_NE(pTarget, nullptr);
    EXPECT_EQ(pTarget->GetID(), CCreateInitModel::kIdStTargetErs);
    // Both databases hold energy ratios in the same project, so the ID has to tell them apart.
    EXPECT_NE(tool.FindGeneralData("ER Database")->GetID(), CCreateInitModel::kIdStTargetErs);
    // The databases are found beside the installed resource scripts.
    EXPECT_TRUE(fs::exists(std::string(CCreateInitModel::GetInstalledDatabaseFolder()) + "EXP_ER.txt"));
}

// ---- the simple creation --------------------------------------------------------------------------------

TEST_F(InitialModel, TheSimpleModelMergesTheDatabasesAndSavesTheProjectOnce) {
    project->GetASEAModelData(FALSE)->SetUpdateModelType(1);
    // The save counter only shows that a save was asked for. The changed time of the file shows
    // that it was also written.
    const auto stamp = fs::last_write_time(projectPath);
    // The context is not handed to the tool: having it constructed is enough for its overrides to
    // be called, so it must live as long as the creation runs.
    CCountingContext context;
    CCreateInitModel tool;
    UseDatabases(tool, databases, databases, databases);
    const std::size_t nModels = Models().size();
    // The flags are copied, not the pointers, since the same experiments are read again afterwards
    // and would only be compared with themselves.
    const std::vector<BOOL> enabled = [&] {
        std::vector<BOOL> flags;
        for (CHSEAExp* e : Experiments()) flags.push_back(e->IsEnabled());
        return flags;
    }();
    CHSEAModelData* pModel = tool.CreateSimpleModel();
    ASSERT_NE(pModel, nullptr);
    EXPECT_EQ(tool.GetCreatedModel(), pModel);
    EXPECT_EQ(Models().size(), nModels + 1);
    CHSEAStringList* pMerged = pModel->GetMergeDataList();
    ASSERT_NE(pMerged, nullptr);
    std::vector<CString> names;
    for (int i = 0; i < pMerged->GetCount(); i++) names.push_back(pMerged->GetAt(i));
    // The order counts here: analytical model, TDLF database, measured data. The ER database is
    // imported too, as the next check shows, but is not in the merge list.
    EXPECT_EQ(names, (std::vector<CString>{project->GetASEAModelData(FALSE)->GetName(), "TDLF Database",
                                           project->GetDAQData(FALSE)->GetName()}));
    EXPECT_NE(Child("ER Database"), nullptr);
    EXPECT_EQ(Child("St Target ER Database"), nullptr);
    EXPECT_EQ(context.nSaves, 1);
    // The save comes after the last change, otherwise the document would be marked modified again.
    EXPECT_FALSE(doc->IsModified());
    EXPECT_NE(fs::last_write_time(projectPath), stamp);
    // Type 1 leaves the experiments as they were.
    std::vector<BOOL> after;
    for (CHSEAExp* e : Experiments()) after.push_back(e->IsEnabled());
    EXPECT_EQ(after, enabled);
}

TEST_F(InitialModel, TheSimpleModelOfType2SwitchesTheErExperimentsOffAndMakesTheStructuralGroups) {
    project->GetASEAModelData(FALSE)->SetUpdateModelType(2);
    CHSEASubsystemTable group;
    group.Add("FLOOR");
    group.Add("WALL");
    project->GetInputGroups()->SetStructureGroups({&group});
    project->GetInputGroups()->AddTargetSubsystem("ROOM");
    CCountingContext context;
    // The plates stand apart from the room, so both are inputs of its structural group.
    context.onIsConnected = [](LPCTSTR, LPCTSTR) { return FALSE; };
    CCreateInitModel tool;
    UseDatabases(tool, databases, databases, databases);
    ASSERT_NE(tool.CreateSimpleModel(), nullptr);
    // Counted so that the loop cannot pass by finding no such experiment; the measured example has
    // two.
    int nIE = 0;
    for (CHSEAExp* e : Experiments()) {
        if (e->GetID() != CCreateInitModel::kIdIEExperiments) continue;
        nIE++;
        EXPECT_FALSE(e->IsEnabled()) << e->GetName().GetString();
    }
    EXPECT_EQ(nIE, 2);
    // The group's name carries its target subsystem and its number, counted from 1, so the single
    // structure group set above gives "Group 1".
    CMElement* pGroup = Child("Exp Structural ERs [ROOM] (Group 1)");
    ASSERT_NE(pGroup, nullptr);
    EXPECT_EQ(pGroup->GetID(), CCreateInitModel::kIdStructuralErs);
    EXPECT_EQ(context.nSaves, 1);
}

// An automation run on a project that has no file yet leaves it unsaved: no Save As dialog holds
// the client.
TEST_F(InitialModel, TheQuietSimpleModelLeavesAnUntitledProjectUnsaved) {
    doc->SetPathName("", FALSE);
    CCountingContext context;
    CCreateInitModel tool;
    tool.SetQuiet(TRUE);
    UseDatabases(tool, databases, databases, databases);
    ASSERT_NE(tool.CreateSimpleModel(), nullptr);
    // The tool still asks for the save. With no path and in quiet mode nothing is written, so the
    // document stays modified and no file dialog appears.
    EXPECT_EQ(context.nSaves, 1);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(host.FileDialogs().empty());
}

// The document's command 2692 shows the dialog; its automation methods run the creations.
TEST_F(InitialModel, TheDocumentOpensTheDialogAndItsAutomationRunsTheCreations) {
    bool shown = false;
    // The handler runs while the dialog is open and has to end it itself. Cancel does so without
    // starting a creation.
    host.OnDialog(CDlgCreateInitModel::IDD, [&](CWnd& dlg) {
        shown = true;
        host.Click(dlg, IDCANCEL);
    });
    doc->OnCreateInitialModel();
    EXPECT_TRUE(shown);

    const std::size_t nModels = Models().size();
    CDispatch d(doc->GetIDispatch(TRUE), TRUE);
    CDispatch created(d.CallMethodDispatch("CreateInitialModel"), TRUE);
    EXPECT_NE(created.GetDispatch(), nullptr);
    EXPECT_EQ(Models().size(), nModels + 1);
    CDispatch simple(d.CallMethodDispatch("CreateSimpleInitialModel"), TRUE);
    EXPECT_NE(simple.GetDispatch(), nullptr);
    // Both counts are taken against the same start, so the second creation adds its model beside
    // the first and does not replace it.
    EXPECT_EQ(Models().size(), nModels + 2);
    EXPECT_NE(Child("TDLF Database"), nullptr);
}

// Command 2600's creation: the model from the chosen data sets, its global CLFs from 1 W results
// that are removed again, then its own 1 W results, one per network subsystem, kept and listed.
TEST_F(InitialModel, TheSolvedModelKeepsOneOneWattResultPerNetworkSubsystem) {
    // The networks name the sources: FLOOR and WALL give the results "FLOOR-F" and "WALL-F", in
    // the order they were added.
    ASSERT_NE(project->AddNetwork("FLOOR"), nullptr);
    ASSERT_NE(project->AddNetwork("WALL"), nullptr);
    CCreateInitModel tool;
    CMElementList list;
    tool.CollectModelDataSets(list);
    ASSERT_EQ(list.GetCount(), 2);  // no target elements, no TDLF database
    CHSEAModelData* pModel = tool.CreateAndSolveModel(list, FALSE, FALSE);
    ASSERT_NE(pModel, nullptr);
    std::vector<CString> sources;
    for (CHSEAResultData* p : tool.Get1WResults()) sources.push_back(p->GetSourceSubsystem());
    EXPECT_EQ(sources, (std::vector<CString>{"FLOOR-F", "WALL-F"}));
    int nResults = 0;
    for (int i = 0; i < project->GetChildCount(); i++) {
        auto* pResult = dynamic_cast<CHSEAResultData*>(project->GetChild(i));
        // A result is tied to its model by serial number, not by its place in the tree. This
        // leaves out results that belong to other models.
        if (!pResult || pResult->GetModelNumber() != pModel->GetSerialNumber()) continue;
        nResults++;
        // The room is not one of the driven subsystems, so energy there in the first band means
        // that power reached it through the model's couplings.
        EXPECT_GT(pResult->GetEnergy("ROOM-", 0, FALSE), 0.0);
    }
    // Exactly two: had the results used for the global CLFs stayed behind, there would be more.
    EXPECT_EQ(nResults, 2);
    // Unlike the simple creation, this one does not save the project.
    EXPECT_TRUE(doc->IsModified());
}

// The loading-point selection's structural ER import runs on the program's project only.
TEST_F(InitialModel, TheLoadingPointSelectionImportsTheStructuralErsOfTheProject) {
    // The selection reaches the import through a function pointer, so the test first makes sure
    // that one is installed.
    auto pImport = CStLpSelection::Hooks().pImportStructuralERs;
    ASSERT_NE(pImport, nullptr);
    EXPECT_TRUE(pImport(project));
    EXPECT_FALSE(pImport(project->GetDAQData(FALSE)));
}

// ---- the creation with its retry ------------------------------------------------------------------------

TEST_F(InitialModel, AnAbortAtTheLowestSmallValueAsksNothingAndFails) {
    // 1e-50 is the lowest value the retry goes to. Starting there leaves nothing to lower, so the
    // abort is final and no question is put.
    project->GetOptions()->SetSolverTolerance(1e-50);
    CCountingContext context;
    context.nAborts = 1;
    CCreateInitModel tool;
    EXPECT_EQ(tool.RunProcess(), 0);
    EXPECT_TRUE(host.MessageBoxes().empty());
}

TEST_F(InitialModel, AnAbortAnsweredYesLowersTheSmallValueRemovesTheHalfMadeModelAndTriesOnce) {
    // At 1e-50 the question would not come and the answer below would stay unused.
    ASSERT_GT(project->GetOptions()->GetSolverTolerance(), 1e-50);
    CCountingContext context;
    context.nAborts = 1;
    CHSEAData* pHalfModel = nullptr;
    int nHalfModel = -1;
    CString strHalfResult = "Half result of the aborted creation";
    // Called for the aborted creation and again for the retry. The test on pHalfModel lets only
    // the first call add the extra result.
    context.onCreateModel = [&](CMElementList* pList, BOOL bAsk) -> CHSEAData* {
        // The qualified name skips the override of CCountingContext. An ordinary call would come
        // back to this hook and never end.
        CHSEAData* pModel = context.kvtest::CTestContext::CreateModelFromDataSets(pList, bAsk);
        // The aborted creation made a model and a result of it.
        if (!pHalfModel && pModel) {
            pHalfModel = pModel;
            // The number is kept because the retry deletes the model; the pointer could not be
            // used for the checks afterwards.
            nHalfModel = pModel->GetSerialNumber();
            auto* pResult = new CHSEAResultData(dynamic_cast<CSEAModelData*>(pModel), "FLOOR-F", "Half", project);
            pResult->SetElementName(strHalfResult);
            // The result is a child of the project, not of the model, so removing the model alone
            // would leave it behind.
            project->AddChild(pResult);
        }
        return pModel;
    };
    const std::size_t nModels = Models().size();
    CCreateInitModel tool;
    host.AnswerMessageBox(IDYES);
    // The first creation makes its model and throws; Yes lowers the value from 1e-10 to 1e-50 and
    // removes the model with its result; the second creation finds nAborts at 0 and returns its
    // model.
    EXPECT_EQ(tool.RunProcess(), 1);
    ASSERT_EQ(host.MessageBoxes().size(), 1u);
    EXPECT_EQ(project->GetOptions()->GetSolverTolerance(), 1e-50);
    // Two models were made and one was removed, so the count grows by one.
    EXPECT_EQ(Models().size(), nModels + 1);
    ASSERT_NE(tool.GetCreatedModel(), nullptr);
    EXPECT_NE(tool.GetCreatedModel()->GetSerialNumber(), nHalfModel);
    for (CHSEAModelData* p : Models()) EXPECT_NE(p->GetSerialNumber(), nHalfModel);
    EXPECT_EQ(Child(strHalfResult), nullptr);
}

TEST_F(InitialModel, AnAbortAnsweredNoFailsWithTheSmallValueUnchanged) {
    CCountingContext context;
    context.nAborts = 1;
    CCreateInitModel tool;
    host.AnswerMessageBox(IDNO);
    EXPECT_EQ(tool.RunProcess(), 0);
    // 1e-10 is the value the project opens with.
    EXPECT_EQ(project->GetOptions()->GetSolverTolerance(), 1e-10);
    // A run that makes its model succeeds.
    CCreateInitModel again;
    // The first run has used up the only abort, so this one goes through under the same context.
    EXPECT_EQ(again.RunProcess(), 1);
    ASSERT_NE(again.GetCreatedModel(), nullptr);
    // Its removal takes the model out of the project and out of the tool.
    const int nSerial = again.GetCreatedModel()->GetSerialNumber();
    // The serial number is read beforehand, as the model cannot be asked for it after this call.
    again.DeleteCreatedModel();
    EXPECT_EQ(again.GetCreatedModel(), nullptr);
    for (CHSEAModelData* p : Models()) EXPECT_NE(p->GetSerialNumber(), nSerial);
}

// ---- the dialog -----------------------------------------------------------------------------------------

struct DialogState {
    // The values are copied out while the dialog is open, because the tests compare them after
    // DoModal, when the controls are gone.
    bool checkEnabled;
    // The button's check state: 0 is clear, 1 is ticked.
    int checked;
    bool browseEnabled;
    CString file;
};

// Has to be called from a dialog handler, while all three controls exist.
DialogState ReadState(CWnd& dlg) {
    DialogState s;
    s.checkEnabled = dlg.GetDlgItem(CDlgCreateInitModel::IDC_STRUCTURAL)->IsWindowEnabled();
    s.checked = static_cast<CButton*>(dlg.GetDlgItem(CDlgCreateInitModel::IDC_STRUCTURAL))->GetCheck();
    s.browseEnabled = dlg.GetDlgItem(CDlgCreateInitModel::IDC_BROWSE_ST_TARGET_ER)->IsWindowEnabled();
    dlg.GetDlgItem(CDlgCreateInitModel::IDC_ST_TARGET_ER_FILE)->GetWindowText(s.file);
    return s;
}

TEST_F(InitialModel, OnlyStructuralTargetExperimentsTickTheStructuralDatabaseForGood) {
    MakeStructuralTargetExperiments();
    ASSERT_EQ(Experiments().size(), 7u);  // three pairs and the ER runs from the two plates (networks)
    // Starts with everything false or zero. The later checks for a ticked box and a file name
    // therefore also show that the handler ran.
    DialogState shown{};
    host.OnDialog(CDlgCreateInitModel::IDD, [&](CWnd& dlg) {
        shown = ReadState(dlg);
        host.Click(dlg, IDCANCEL);
    });
    CDlgCreateInitModel dialog;
    EXPECT_EQ(dialog.HasOtherExperiments(), 0);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // The box is ticked and locked, as no other kind of experiment would need it off. Browsing
    // stays possible, so the user can still choose another file.
    EXPECT_FALSE(shown.checkEnabled);
    EXPECT_EQ(shown.checked, 1);
    EXPECT_TRUE(shown.browseEnabled);
    EXPECT_EQ(shown.file, "TARGET_ER_ST.txt");
}

TEST_F(InitialModel, AnotherExperimentLeavesTheStructuralDatabaseToTheUser) {
    MakeStructuralTargetExperiments();
    // One experiment with another ID is enough to release the box.
    Experiments(0).back()->SetID(24);
    // Three states in turn: as opened, after the first click, and after the second.
    std::vector<DialogState> states;
    host.OnDialog(CDlgCreateInitModel::IDD, [&](CWnd& dlg) {
        states.push_back(ReadState(dlg));
        host.Click(dlg, CDlgCreateInitModel::IDC_STRUCTURAL);
        states.push_back(ReadState(dlg));
        host.Click(dlg, CDlgCreateInitModel::IDC_STRUCTURAL);
        states.push_back(ReadState(dlg));
        host.Click(dlg, IDCANCEL);
    });
    CDlgCreateInitModel dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ASSERT_EQ(states.size(), 3u);
    EXPECT_TRUE(states[0].checkEnabled);
    EXPECT_EQ(states[0].checked, 0);
    EXPECT_FALSE(states[0].browseEnabled);
    // No file is named until the box is ticked for the first time.
    EXPECT_EQ(states[0].file, "");
    EXPECT_EQ(states[1].checked, 1);
    EXPECT_TRUE(states[1].browseEnabled);
    EXPECT_EQ(states[1].file, "TARGET_ER_ST.txt");
    EXPECT_EQ(states[2].checked, 0);
    EXPECT_FALSE(states[2].browseEnabled);
    // Clearing the box locks the browse button but keeps the file name, so ticking it again would
    // not start from an empty field.
    EXPECT_EQ(states[2].file, "TARGET_ER_ST.txt");
}

TEST_F(InitialModel, OkWhenNoModelIsMadeReportsItAndCloses) {
    CCountingContext context;
    // Returns no model without throwing, which is a different failure from an abort: no retry is
    // offered.
    context.onCreateModel = [](CMElementList*, BOOL) -> CHSEAData* { return nullptr; };
    host.OnDialog(CDlgCreateInitModel::IDD, [&](CWnd& dlg) { host.Click(dlg, IDOK); });
    host.AnswerMessageBox(IDOK);  // 7436: no model
    host.AnswerMessageBox("cannot be calculated", IDOK);
    CDlgCreateInitModel dialog;
    // OK closes the dialog with IDOK even when no model came out. A caller has to look at
    // GetCreatedModel to learn whether there is one.
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetTool().GetCreatedModel(), nullptr);
    EXPECT_EQ(host.MessageBoxes().size(), 2u);
}

TEST_F(InitialModel, ABrowseChangesOnlyItsOwnDatabaseFolder) {
    const std::string other = Path("other");
    fs::create_directories(other);
    // Copied under a new name, so that the test can see the file name change as well as the
    // folder.
    fs::copy_file(fs::path(databases) / "EXP_ER.txt", fs::path(other) / "MY_ER.txt");
    host.OnDialog(CDlgCreateInitModel::IDD, [&](CWnd& dlg) {
        // Queued before the click, since the click opens the file dialog at once.
        host.AnswerFileDialog({CString((other + "/MY_ER.txt").c_str())});
        host.Click(dlg, CDlgCreateInitModel::IDC_BROWSE_ER);
        // Cancel does not undo the browse: the checks below still find the new folder and file in
        // the tool.
        host.Click(dlg, IDCANCEL);
    });
    CDlgCreateInitModel dialog;
    // Read before the dialog runs, to compare with what the ER browse leaves.
    const CString tdlf = dialog.GetTool().m_strTdlfFolder, st = dialog.GetTool().m_strStTargetErFolder;
    dialog.DoModal();
    // The chosen path is split after its last slash: the folder keeps the slash and the rest
    // becomes the file name.
    EXPECT_EQ(dialog.GetTool().m_strErFolder, CString((other + "/").c_str()));
    EXPECT_EQ(dialog.GetTool().m_strErFile, "MY_ER.txt");
    EXPECT_EQ(dialog.GetTool().m_strTdlfFolder, tdlf);
    EXPECT_EQ(dialog.GetTool().m_strStTargetErFolder, st);
}

// ---- the interior models ----------------------------------------------------------------------------------

TEST_F(InitialModel, TheAcousticPairsOfInteriorModelsAreResetAndExteriorModelsKept) {
    CHSEASubsystemTable acoustic;
    acoustic.Add("ROOM");
    acoustic.Add("ROOM2");
    project->GetInputGroups()->SetAcousticGroups({&acoustic});
    CASEAModelData* pAnalytical = project->GetASEAModelData(FALSE);
    auto* pExterior = new CHSEAModelData(pAnalytical, project, 1, 0, FALSE, TRUE);
    // The flag is what separates the two sorts of model, both for the loop below and for the
    // reset, so it is set before either runs.
    pExterior->m_bExteriorModel = TRUE;
    project->AddChild(pExterior);
    std::vector<CHSEAModelData*> interior;
    for (CHSEAModelData* p : Models())
        if (!p->m_bExteriorModel) interior.push_back(p);
    // Without an interior model in the example the loop of checks would be empty and show nothing.
    ASSERT_FALSE(interior.empty());
    EXPECT_EQ(project->ResetPairsOfInteriorModels(), static_cast<int>(interior.size()));
    // Two entries per band are expected: a model with 10 bands would have 20. ROOM and ROOM2 form
    // a single pair, which fits one entry for each direction.
    for (CHSEAModelData* p : interior)
        EXPECT_EQ(p->GetChangedPairs().size(), static_cast<std::size_t>(2 * p->GetBandCount()));
    // The exterior model is in the same project and sees the same acoustic group, yet keeps its
    // pairs.
    EXPECT_TRUE(pExterior->GetChangedPairs().empty());
}

}  // namespace CreateInitModelDialogTest_cpp
