// The result and model pickers driven by control id: the result picker, the Hybrid SEA model
// picker, the result properties and the input-power sets of the SPL error table.
#include <gtest/gtest.h>

#include <vector>

#include "app/ExampleProject.h"
#include "app/dialogs/DlgSelectFreq.h"
#include "core/HSEADlfFunction.h"
#include "core/HSEAVectorFunction.h"
#include "platform/base/Time.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/UserInput.h"
#include "solver/MatrixSolver.h"
#include "solver/dialogs/DlgPropResult.h"
#include "solver/dialogs/DlgSelectResult.h"
#include "solver/dialogs/DlgSelectSEAModel.h"
#include "solver/dialogs/DlgSelectSPLErrIP.h"
#include "solver/dialogs/DlgSolveProgress.h"
#include "update/dialogs/DlgCavSplErr.h"
#include "support/ScriptedHost.h"
#include "support/TestContext.h"
#include "views/DataTreeHooks.h"

namespace {

using apptest::Project;

// Reads a list box into strings, top line first, so that a whole list can be compared in one
// check. The null test sits in the loop condition, so an id without a control gives an empty
// vector, just as an empty list does.
std::vector<CString> Lines(CWnd& dlg, int nID) {
    auto* list = static_cast<CListBox*>(dlg.GetDlgItem(nID));
    std::vector<CString> lines;
    for (int i = 0; list && i < list->GetCount(); i++) {
        CString text;
        list->GetText(i, text);
        lines.push_back(text);
    }
    return lines;
}

// Unlike Lines, this dereferences the control straight away, so the id must exist in the dialog.
BOOL IsEnabled(CWnd& dlg, int nID) { return dlg.GetDlgItem(nID)->IsWindowEnabled(); }

// Common ground for the picker tests: a base project with two input power sets, power feeding
// FLOOR and wallPower feeding WALL, so that one model can be solved into two distinct results.
// Dialogs are driven by handlers given to host before DoModal, which does not return until its
// dialog ends. The handlers capture locals by reference, which works because those locals outlive
// the modal call.
class Pickers : public Project {
protected:
    void SetUp() override {
        Project::SetUp();
        // The limit belongs to the solver class and not to this fixture, so it has to be read
        // before it is overwritten; TearDown puts the saved value back for the tests that follow.
        m_nThreads = CMatrixSolver::GetMaxThreads();
        CMatrixSolver::SetMaxThreads(1);
        // The handler ignores both arguments, so messages that reach it have no effect on the
        // test.
        context.onMessage = [](UINT, const CString&) {};
        project = MakeBase(Path("pickers.kvp"));
        wallPower = new CHSEAGeneralData("Input Power Data 2", project, kKindInputPowerData,
                                         analytical->GetOctaveManager());
        wallPower->SetDataType(5);
        wallPower->FindOrAddInputPowerFunction("WALL-F", 0);
        // From here the set is a child of the project, which is how the dialogs come across it.
        // The fixture keeps a plain pointer for the tests and does not delete it.
        project->AddChild(wallPower);
    }
    void TearDown() override {
        CMatrixSolver::SetMaxThreads(m_nThreads);
        Project::TearDown();
    }
    // Looks at direct children of the project; a result nested deeper would not be counted. The
    // cast yields null for other kinds of children, and the comparison then adds 0.
    int ResultCount() {
        int n = 0;
        for (int i = 0; i < project->GetChildCount(); i++) n += dynamic_cast<CHSEAResultData*>(project->GetChild(i)) != nullptr;
        return n;
    }
    // Flattens the modal energies band by band: value i of band b lands at b * subsystem count +
    // i, so with 3 subsystems, band 1 starts at index 3. The numbers are copied, so a vector taken
    // before a new solve still holds the old energies afterwards.
    std::vector<double> Energies(CHSEAResultData* result) {
        std::vector<double> values;
        CHSEAVectorFunction* energy = result->GetModalEnergy(FALSE);
        for (UINT b = 0; b < energy->GetFrequencyCount(); b++)
            for (UINT i = 0; i < energy->GetSubsystemCount(); i++) values.push_back(*energy->GetValuePtr(b, i));
        return values;
    }

    CScriptedHost host;
    kvtest::CTestContext context;
    CHSEAProject* project = nullptr;
    CHSEAGeneralData* wallPower = nullptr;
    int m_nThreads = 0;
};

// ---- the result picker ------------------------------------------------------------------------

TEST_F(Pickers, ResultPickerLeavesOutTheCurrentResultAndGivesTheChosenOne) {
    CHSEAResultData* first = project->Solve(analytical, power, TRUE, FALSE, FALSE);
    // Same model, other input set: the two results differ in their load case, and the picker must
    // tell them apart.
    CHSEAResultData* second = project->Solve(analytical, wallPower, TRUE, FALSE, FALSE);
    ASSERT_TRUE(first && second);
    host.OnDialog(CDlgSelectResult::IDD, [&](CWnd& dlg) {
        EXPECT_EQ(Lines(dlg, CDlgSelectResult::IDC_RESULTS), std::vector<CString>{second->GetName()});
        // No line is selected when the dialog opens, and OK stays disabled until one is.
        EXPECT_FALSE(IsEnabled(dlg, IDOK));
        CScriptedHost::Select(dlg, CDlgSelectResult::IDC_RESULTS, 0);
        CScriptedHost::Click(dlg, IDOK);
    });
    CDlgSelectResult dialog;
    dialog.m_pProject = project;
    // m_pResult works both ways: going in, it names the result to leave out of the list; after OK
    // it holds the chosen one.
    dialog.m_pResult = first;
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_pResult, second);
}

TEST_F(Pickers, ResultPickerWithOnlyTheCurrentResultOffersNothing) {
    CHSEAResultData* only = project->Solve(analytical, power, TRUE, FALSE, FALSE);
    host.OnDialog(CDlgSelectResult::IDD, [&](CWnd& dlg) {
        EXPECT_TRUE(Lines(dlg, CDlgSelectResult::IDC_RESULTS).empty());
        EXPECT_FALSE(IsEnabled(dlg, IDOK));
        CScriptedHost::PressKey(dlg, VK_RETURN);  // OK stays inert
        // Cancel is what has to end the dialog here. Had Enter accepted it, DoModal would not
        // return the IDCANCEL expected below.
        CScriptedHost::Click(dlg, IDCANCEL);
    });
    CDlgSelectResult dialog;
    dialog.m_pProject = project;
    dialog.m_pResult = only;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(Pickers, ResultPickerGivesNullWhenTheNameNamesNoResultAnyMore) {
    CHSEAResultData* first = project->Solve(analytical, power, TRUE, FALSE, FALSE);
    CHSEAResultData* second = project->Solve(analytical, wallPower, TRUE, FALSE, FALSE);
    host.OnDialog(CDlgSelectResult::IDD, [&](CWnd& dlg) {
        CScriptedHost::Select(dlg, CDlgSelectResult::IDC_RESULTS, 0);
        // The line in the list keeps the old name while the result now has another, so the lookup
        // by name on OK finds nothing.
        second->SetName("Renamed");
        CScriptedHost::Click(dlg, IDOK);
    });
    CDlgSelectResult dialog;
    dialog.m_pProject = project;
    dialog.m_pResult = first;
    // The dialog still reports IDOK, and the result passed in is not kept as a fallback. A caller
    // therefore has to test m_pResult for null as well as the return value.
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_pResult, nullptr);
}

// ---- the Hybrid SEA model picker ----------------------------------------------------------------

TEST_F(Pickers, ModelPickerListsOnlyHybridModelsInChildOrder) {
    auto* other = new CHSEAModelData(analytical, project, 1, 0, FALSE, TRUE);
    project->AddChild(other);
    host.OnDialog(CDlgSelectSEAModel::IDD, [&](CWnd& dlg) {
        CString caption;
        dlg.GetWindowText(caption);
        EXPECT_EQ(caption, "Select Hybrid SEA Model - Apply Data Set");
        EXPECT_EQ(Lines(dlg, CDlgSelectSEAModel::IDC_MODELS), (std::vector<CString>{hybrid->GetName(), other->GetName()}));
        EXPECT_FALSE(IsEnabled(dlg, IDOK));
        CScriptedHost::Select(dlg, CDlgSelectSEAModel::IDC_MODELS, 0);
        EXPECT_TRUE(IsEnabled(dlg, IDOK));
        // A double click ends the dialog as OK does, with the line clicked.
        EXPECT_TRUE(AfxUserDoubleClick(dlg.GetDlgItem(CDlgSelectSEAModel::IDC_MODELS), 1));
    });
    CString suffix;
    // The caption checked in the handler ends in this string, so the resource has to load as
    // "Apply Data Set" for the test to pass.
    suffix.LoadString(7381);
    CDlgSelectSEAModel dialog(project, suffix);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetSelectedModel(), other);
}

TEST_F(Pickers, ModelPickerWithoutHybridModelsGivesNone) {
    auto* folder = new CHSEAGeneralData("Folder", project, kKindInputPowerData, analytical->GetOctaveManager());
    // The folder holds a model of another kind, which must be filtered out. The folder and not the
    // project is handed to the picker, so the project's hybrid model must not show up either.
    folder->AddChild(new CASEAModelData(folder));
    project->AddChild(folder);
    host.OnDialog(CDlgSelectSEAModel::IDD, [&](CWnd& dlg) {
        EXPECT_TRUE(Lines(dlg, CDlgSelectSEAModel::IDC_MODELS).empty());
        CScriptedHost::Click(dlg, IDCANCEL);
    });
    CDlgSelectSEAModel dialog(folder, "x");
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.GetSelectedModel(), nullptr);
}

// ---- the result properties ----------------------------------------------------------------------

TEST_F(Pickers, ResultPropertiesShowTimeModelAndInputs) {
    const LONGLONG stamp = 1781000000;  // June 2026
    // Solving stamps the result with the current time, so the clock is pinned around the solve.
    // The lambda refers to the local stamp; it is taken out again before the first ASSERT, which
    // could leave the function and let the clock outlive that local.
    AfxSetTimeClock([&] { return stamp; });
    CHSEAResultData* result = project->Solve(hybrid, power, TRUE, FALSE, FALSE);
    AfxSetTimeClock(nullptr);
    ASSERT_NE(result, nullptr);
    host.OnDialog(CDlgPropResult::IDD, [&](CWnd& dlg) {
        CString time, model;
        dlg.GetDlgItemText(CDlgPropResult::IDC_TIME, time);
        dlg.GetDlgItemText(CDlgPropResult::IDC_MODEL, model);
        // The expected text is formatted from the same stamp instead of being written out, so the
        // check holds in whatever time zone the test runs.
        EXPECT_EQ(time, CTime(static_cast<time_t>(stamp)).Format("%m/%d/%Y %H:%M:%S"));
        EXPECT_EQ(model, hybrid->GetName());
        EXPECT_EQ(Lines(dlg, CDlgPropResult::IDC_SUBSYSTEMS), std::vector<CString>{"FLOOR-F"});
        CScriptedHost::Click(dlg, IDOK);
    });
    CDlgPropResult dialog(result);
    EXPECT_EQ(dialog.DoModal(), IDOK);
}

TEST_F(Pickers, ResultPropertiesWithoutModelOrTimeShowNone) {
    // 100 * 86400 is 8,640,000 seconds, 100 days after the epoch. The dialog is expected to treat
    // so early a time as not set and to show "(none)" instead of a date in 1970.
    AfxSetTimeClock([] { return LONGLONG{100 * 86400}; });  // April 1970
    auto* orphan = new CHSEAResultData(nullptr, "", "Orphan", project);
    AfxSetTimeClock(nullptr);
    project->AddChild(orphan);
    host.OnDialog(CDlgPropResult::IDD, [&](CWnd& dlg) {
        CString time, model;
        dlg.GetDlgItemText(CDlgPropResult::IDC_TIME, time);
        dlg.GetDlgItemText(CDlgPropResult::IDC_MODEL, model);
        EXPECT_EQ(time, "(none)");
        EXPECT_EQ(model, "(none)");
        EXPECT_TRUE(Lines(dlg, CDlgPropResult::IDC_SUBSYSTEMS).empty());
        CScriptedHost::Click(dlg, IDOK);
    });
    CDlgPropResult dialog(orphan);
    EXPECT_EQ(dialog.DoModal(), IDOK);
}

// The data tree reaches the pickers and the properties through its hooks.
TEST_F(Pickers, TheDataTreesHooksOpenThePickers) {
    CHSEAResultData* first = project->Solve(analytical, power, TRUE, FALSE, FALSE);
    CHSEAResultData* second = project->Solve(hybrid, power, TRUE, FALSE, FALSE);
    CDataTreeHooks& hooks = DataTreeHooks();
    // The hooks are called directly below, so the test stops here if one of them is not set.
    ASSERT_TRUE(hooks.SelectResult && hooks.SelectSEAModel && hooks.ShowResultProperties);
    host.OnDialog(CDlgSelectResult::IDD, [&](CWnd& dlg) {
        CScriptedHost::Select(dlg, CDlgSelectResult::IDC_RESULTS, 0);
        CScriptedHost::Click(dlg, IDOK);
    });
    EXPECT_EQ(hooks.SelectResult(project, first, nullptr), second);
    host.OnDialog(CDlgSelectSEAModel::IDD, [&](CWnd& dlg) {
        CString caption;
        dlg.GetWindowText(caption);
        EXPECT_EQ(caption, "Select Hybrid SEA Model - Apply Data Set");
        CScriptedHost::Select(dlg, CDlgSelectSEAModel::IDC_MODELS, 0);
        CScriptedHost::Click(dlg, IDOK);
    });
    EXPECT_EQ(hooks.SelectSEAModel(project, "Apply Data Set", nullptr), hybrid);
    host.OnDialog(CDlgSelectSEAModel::IDD, [&](CWnd& dlg) { CScriptedHost::Click(dlg, IDCANCEL); });
    // Cancelling comes back as null, so a caller of the hook needs no separate return code.
    EXPECT_EQ(hooks.SelectSEAModel(project, "Apply Data Set", nullptr), nullptr);
    host.OnDialog(CDlgPropResult::IDD, [&](CWnd& dlg) {
        CString model;
        dlg.GetDlgItemText(CDlgPropResult::IDC_MODEL, model);
        EXPECT_EQ(model, hybrid->GetName());
        CScriptedHost::Click(dlg, IDOK);
    });
    // second was solved from hybrid, which is the model name the handler above expects.
    hooks.ShowResultProperties(second, nullptr);
}

// ---- the input-power sets of the SPL error table -------------------------------------------------

class SplErrorSets : public Pickers {
protected:
    void SetUp() override {
        Pickers::SetUp();
        // The order matters: WALL comes first and is the target the dialog preselects, so tests
        // that want ROOM have to choose it.
        project->GetInputGroups()->AddTargetSubsystem("WALL");
        project->GetInputGroups()->AddTargetSubsystem("ROOM");
    }
    // The fixture owns the dialog, so its lists can still be read after DoModal has returned. A
    // second call replaces the dialog and makes the earlier pointer invalid.
    CDlgSelectSPLErrIP* Open() {
        dialog = std::make_unique<CDlgSelectSPLErrIP>(nullptr);
        dialog->m_strModel = hybrid->GetName();
        return dialog.get();
    }
    // The one SPL error table, showing the room for the floor's and the wall's load cases.
    CDlgCavSplErr* ShowRoom(CHSEAResultData* floor, CHSEAResultData* wall) {
        CDlgCavSplErr* table = CDlgCavSplErr::OpenInstance(nullptr);
        if (!table) return nullptr;
        table->SetCavity("ROOM");
        // The two lists run in parallel: entry i of results is the load case of entry i of sets.
        // Power and floor therefore fill grid column 1, wallPower and wall column 2.
        CMElementList sets, results;
        sets.Add(power);
        sets.Add(wallPower);
        results.Add(floor);
        results.Add(wall);
        table->SetData(sets, results);
        return table;
    }
    std::unique_ptr<CDlgSelectSPLErrIP> dialog;
};

TEST_F(SplErrorSets, NoSolvesExistingResultsAndSolvesMissingOnes) {
    // The second set's result exists; the first set's name is a prefix of the second's, yet it
    // does not take that result.
    power->SetName("Power");
    wallPower->SetName("Power 2");
    CHSEAResultData* existing = project->Solve(hybrid, wallPower, TRUE, FALSE, FALSE);
    ASSERT_NE(existing, nullptr);
    // Switched on beforehand so that the FALSE checked at the end shows the dialog clearing the
    // flag, and not merely a flag that was off from the start.
    existing->SetAutoRecalc(TRUE);
    const std::vector<double> before = Energies(existing);
    host.OnDialog(CDlgSelectSPLErrIP::IDD, [&](CWnd& dlg) {
        CString target;
        dlg.GetDlgItemText(CDlgSelectSPLErrIP::IDC_TARGET, target);
        EXPECT_EQ(target, "WALL");
        CScriptedHost::SelectText(dlg, CDlgSelectSPLErrIP::IDC_TARGET, "ROOM");
        // The answer is tied to part of the message text and has to be in place before the click
        // on OK, which raises the question.
        host.AnswerMessageBox("Solve the existing results again", IDNO);
        CScriptedHost::Click(dlg, IDOK);
    });
    CDlgSelectSPLErrIP* dlg = Open();
    ASSERT_EQ(dlg->DoModal(), IDOK);
    EXPECT_EQ(dlg->m_strTarget, "ROOM");
    // Rows from the top: the sets in reverse project order.
    ASSERT_EQ(dlg->m_SetList.GetCount(), 2);
    ASSERT_EQ(dlg->m_ResultList.GetCount(), 2);
    EXPECT_EQ(dlg->m_SetList.GetAt(0), wallPower);
    EXPECT_EQ(dlg->m_SetList.GetAt(1), power);
    EXPECT_EQ(dlg->m_ResultList.GetAt(0), existing);
    EXPECT_EQ(Energies(existing), before);
    auto* made = dynamic_cast<CHSEAResultData*>(dlg->m_ResultList.GetAt(1));
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, existing);
    EXPECT_EQ(made->GetParent(), project);
    EXPECT_EQ(made->GetModelNumber(), hybrid->GetSerialNumber());
    // The closing bracket is what separates the sets: a name starting with "Result [Power 2]" does
    // not match "Result [Power] ", although "Power" is a prefix of "Power 2".
    EXPECT_TRUE(made->GetName().Find("Result [Power] ") == 0) << made->GetName();
    // One result existed and one was made for the set that had none.
    EXPECT_EQ(ResultCount(), 2);
    EXPECT_FALSE(existing->GetAutoRecalc());
    EXPECT_FALSE(made->GetAutoRecalc());
    // Finding the result of a set again takes the one just made.
    EXPECT_EQ(dlg->FindResultForSet("Power", hybrid), made);
    EXPECT_EQ(dlg->FindResultForSet("Power 2", hybrid), existing);
}

// The result of a set is solved by superposition, so it is solved again in every band whatever
// bands were chosen.
TEST_F(SplErrorSets, YesSolvesTheExistingResultAgain) {
    CHSEAResultData* existing = project->Solve(hybrid, power, TRUE, FALSE, FALSE);
    ASSERT_NE(existing, nullptr);
    const std::vector<double> before = Energies(existing);
    // The set's input power doubles.
    CHSEAInputPowerFunction* spectrum = power->FindOrAddInputPowerFunction("FLOOR-F", 0);
    // The last check expects exactly twice the old energies. Energy is linear in the input power,
    // so this takes an input of 1.0 in each band before the change.
    for (int b = 0; b < power->GetBandCount(); b++) *spectrum->GetValuePtr(b) = 2.0;
    host.OnDialog(CDlgSelectSPLErrIP::IDD, [&](CWnd& dlg) {
        AfxUserCheck(dlg.GetDlgItem(CDlgSelectSPLErrIP::IDC_DATA_SETS), 0, FALSE);  // not the wall's set
        host.AnswerMessageBox("Solve the existing results again", IDYES);
        host.OnDialog(CDlgSelectFreq::IDD, [&](CWnd& bands) {
            // The choice of all bands is switched off first, then band 0 alone is ticked. The
            // flags checked later confirm this choice, while the energies are still expected to
            // double in all the bands.
            CScriptedHost::SetCheck(bands, CDlgSelectFreq::IDC_ALL, BST_UNCHECKED);
            EXPECT_TRUE(AfxUserCheck(bands.GetDlgItem(CDlgSelectFreq::IDC_BANDS), 0, TRUE));
            CScriptedHost::Click(bands, IDOK);
        });
        CScriptedHost::Click(dlg, IDOK);
    });
    CDlgSelectSPLErrIP* dlg = Open();
    ASSERT_EQ(dlg->DoModal(), IDOK);
    ASSERT_EQ(dlg->m_ResultList.GetCount(), 1);
    EXPECT_EQ(dlg->m_ResultList.GetAt(0), existing);
    EXPECT_EQ(ResultCount(), 1);
    EXPECT_EQ(CDlgSelectFreq::BandFlags[0], 1);
    EXPECT_EQ(CDlgSelectFreq::BandFlags[1], 0);
    const std::vector<double> after = Energies(existing);
    ASSERT_EQ(after.size(), before.size());
    for (size_t k = 0; k < after.size(); k++) EXPECT_DOUBLE_EQ(after[k], 2.0 * before[k]) << k;
}

TEST_F(SplErrorSets, CancelledBandChoiceSolvesNothingAndKeepsTheDialogOpen) {
    host.OnDialog(CDlgSelectSPLErrIP::IDD, [&](CWnd& dlg) {
        // The question comes up even though the project has no results yet. Two ways of backing
        // out are tried in turn, cancelling the band choice after Yes and cancelling the question
        // itself; both must leave the dialog open for the next click.
        host.AnswerMessageBox("Solve the existing results again", IDYES);
        host.OnDialog(CDlgSelectFreq::IDD, [&](CWnd& bands) { CScriptedHost::Click(bands, IDCANCEL); });
        CScriptedHost::Click(dlg, IDOK);
        EXPECT_EQ(ResultCount(), 0);
        host.AnswerMessageBox("Solve the existing results again", IDCANCEL);
        CScriptedHost::Click(dlg, IDOK);
        EXPECT_EQ(ResultCount(), 0);
        CScriptedHost::Click(dlg, IDCANCEL);
    });
    EXPECT_EQ(Open()->DoModal(), IDCANCEL);
}

TEST_F(SplErrorSets, AFailedSolveIsReportedAndKeepsTheDialogOpen) {
    host.OnDialog(CDlgSelectSPLErrIP::IDD, [&](CWnd& dlg) {
        host.AnswerMessageBox("Solve the existing results again", IDNO);
        // This second message is the failure report. It follows the No because the missing results
        // are then solved, and that solve is cancelled by the poll handler below.
        host.AnswerMessageBox("cannot be provided", IDOK);
        CScriptedHost::Click(dlg, IDOK);
        CScriptedHost::Click(dlg, IDCANCEL);
    });
    // Cancels the progress window while the solve is polling for input, which is how the test
    // makes a solve fail. It is registered before DoModal because the solve runs inside that call.
    host.OnInputPoll(CDlgSolveProgress::IDD, [&](CWnd& progress) { CScriptedHost::Click(progress, IDCANCEL); });
    CDlgSelectSPLErrIP* dlg = Open();
    EXPECT_EQ(dlg->DoModal(), IDCANCEL);
    EXPECT_EQ(ResultCount(), 0);
    EXPECT_EQ(dlg->m_ResultList.GetCount(), 0);
}

TEST_F(SplErrorSets, WithoutTargetsTheDialogSaysSoAndOkAsksForOne) {
    CHSEASubsystemTable none;
    project->GetInputGroups()->SetTargetSubsystems(none);
    // Answered outside the dialog handler because this message comes as the dialog opens, not from
    // a click in it.
    host.AnswerMessageBox("no target subsystems", IDOK);
    host.OnDialog(CDlgSelectSPLErrIP::IDD, [&](CWnd& dlg) {
        host.AnswerMessageBox("Choose a subsystem first", IDOK);
        CScriptedHost::Click(dlg, IDOK);
        CScriptedHost::Click(dlg, IDCANCEL);
    });
    EXPECT_EQ(Open()->DoModal(), IDCANCEL);
    EXPECT_EQ(ResultCount(), 0);
}

}  // namespace

// The SPL error table of the sets: per band and set the calculated minus the measured SPL of the
// cavity, blue within the first threshold (exactly on it too), magenta above it, red above the
// second; a band without a measured SPL stays blank. Lists of different lengths leave the
// table; answering No to the recalculation only refills it. One table in the program.
TEST_F(SplErrorSets, TheSplErrorTableShowsCalculatedMinusMeasuredSpl) {
    CHSEAResultData* floor = project->Solve(hybrid, power, TRUE, FALSE, FALSE);
    CHSEAResultData* wall = project->Solve(hybrid, wallPower, TRUE, FALSE, FALSE);
    ASSERT_TRUE(floor && wall);
    // The caller holds a reference to the returned function and has to give it back with
    // ExternalRelease, done at the end once its values are no longer needed.
    CHSEAFunction* calc = floor->CalcSoundPressureLevel("ROOM-", FALSE);
    ASSERT_NE(calc, nullptr);
    const int nBands = floor->GetBandCount();
    // The table check reads grid row 5, which is band 4, so five bands are the least it can work
    // with.
    ASSERT_GE(nBands, 5);
    // Band 0 lies exactly on the first threshold, bands 1 to 3 within, above the first and above
    // the second; band 4 has no measured SPL.
    const double differences[] = {1.5, 1.0, 4.0, 6.0};
    CHSEAFunction* measured = floor->GetUserSplFunction("ROOM-");
    for (int b = 0; b < 4; b++) *measured->GetValuePtr(b) = *calc->GetValuePtr(b) - differences[b];
    double dFirst = 0.0, dSecond = 0.0;
    project->GetOptions()->GetErrThreshold(dFirst, dSecond);
    // Subtracting 1.5 and taking the difference again can be off by rounding, so a threshold of
    // plain 1.5 might fall just beside band 0. Repeating the same subtraction gives the identical
    // value and puts the band exactly on the limit. The second threshold is passed back unchanged.
    project->GetOptions()->SetErrThreshold(*calc->GetValuePtr(0) - *measured->GetValuePtr(0), dSecond);
    // The colours rely on this value: 4.0 lies below it and turns magenta, 6.0 lies above it and
    // turns red.
    ASSERT_EQ(dSecond, 5.0);

    CDlgCavSplErr* table = ShowRoom(floor, wall);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(CDlgCavSplErr::OpenInstance(nullptr), table);
    CMElementList sets, results;
    sets.Add(power);
    sets.Add(wallPower);
    results.Add(floor);
    results.Add(wall);
    CMSFlexGrid& grid = table->GetGrid();
    // Used before and after the recalculation, which must show the same table. Row 0 and column 0
    // hold the headings, so band b sits in row b + 1. A failing ASSERT in here leaves the lambda,
    // not the whole test.
    auto expectTable = [&] {
        ASSERT_EQ(grid.GetCols(), 3);
        ASSERT_EQ(grid.GetRows(), nBands + 1);
        EXPECT_EQ(grid.GetTextMatrix(0, 0), "Freq.[Hz]");
        EXPECT_EQ(grid.GetTextMatrix(0, 1), power->GetName());
        EXPECT_EQ(grid.GetTextMatrix(0, 2), wallPower->GetName());
        const COLORREF colours[] = {RGB(0, 0, 255), RGB(0, 0, 255), RGB(255, 0, 255), RGB(255, 0, 0)};
        const char* texts[] = {"1.5", "1.0", "4.0", "6.0"};
        for (int b = 0; b < 4; b++) {
            EXPECT_EQ(grid.GetTextMatrix(b + 1, 1), texts[b]) << b;
            // The colour is read from the grid's current cell, so row and column have to be set
            // first.
            grid.SetRow(b + 1);
            grid.SetCol(1);
            EXPECT_EQ(grid.GetCellForeColor(), colours[b]) << b;
        }
        EXPECT_EQ(grid.GetTextMatrix(5, 1), "");
        for (int b = 0; b < nBands; b++) EXPECT_EQ(grid.GetTextMatrix(b + 1, 2), "") << "no measured SPL, band " << b;
    };
    expectTable();
    CMElementList one;
    one.Add(power);
    // One set against two results: the call must be ignored. Had it been accepted, the grid would
    // shrink to 2 columns.
    table->SetData(one, results);
    EXPECT_EQ(grid.GetCols(), 3);
    table->SetData(sets, results);
    host.AnswerMessageBox("Solve the existing results again", IDNO);
    table->Recalculate();
    expectTable();
    // Row and Col fix one corner of the selection, RowSel and ColSel the opposite one: bands 0 and
    // 1 of the first set. The text still carries the title, the heading and the frequency column,
    // which lie outside the selection.
    grid.SetRow(1);
    grid.SetCol(1);
    grid.SetRowSel(2);
    grid.SetColSel(1);
    EXPECT_EQ(table->WriteSelection(), CString("Calc-Exp SPL Error: ROOM\r\nFreq.[Hz]\t") + power->GetName() + "\r\n" +
                                           grid.GetTextMatrix(1, 0) + "\t1.5\r\n" + grid.GetTextMatrix(2, 0) + "\t1.0\r\n");
    calc->ExternalRelease();
    // Returns 1 when a table was closed and 0 when there was none, as the second call shows.
    EXPECT_EQ(CDlgCavSplErr::CloseInstance(), 1);
    EXPECT_EQ(CDlgCavSplErr::GetInstance(), nullptr);
    EXPECT_EQ(CDlgCavSplErr::CloseInstance(), 0);
}

// Looking at the table adds no measured SPL to a result that has none. A result deleted while the
// table shows it stays alive through the table's reference, its column empties at the next fill
// and the recalculation passes it by; closing the table lets it go.
TEST_F(SplErrorSets, TheSplErrorTableHoldsItsLoadCases) {
    CHSEAResultData* floor = project->Solve(hybrid, power, TRUE, FALSE, FALSE);
    CHSEAResultData* wall = project->Solve(hybrid, wallPower, TRUE, FALSE, FALSE);
    ASSERT_TRUE(floor && wall);
    CHSEAFunction* calc = wall->CalcSoundPressureLevel("ROOM-", FALSE);
    ASSERT_NE(calc, nullptr);
    CHSEAFunction* measured = wall->GetUserSplFunction("ROOM-");
    for (int b = 0; b < wall->GetBandCount(); b++) *measured->GetValuePtr(b) = *calc->GetValuePtr(b) - 2.0;
    calc->ExternalRelease();
    // Counted before the table opens, so that a child added by merely showing the result would be
    // noticed.
    const int nFloorChildren = floor->GetChildCount();

    CDlgCavSplErr* table = ShowRoom(floor, wall);
    ASSERT_NE(table, nullptr);
    // Checked with the Find call because GetUserSplFunction supplies a function to write to even
    // for a result without one, as the setup for wall uses it, and would disturb the very state
    // under test.
    EXPECT_EQ(floor->FindUserSplFunction("ROOM-"), nullptr);
    EXPECT_EQ(floor->GetChildCount(), nFloorChildren);
    CMSFlexGrid& grid = table->GetGrid();
    EXPECT_EQ(grid.GetTextMatrix(1, 2), "2.0");

    // From here on the test no longer touches wall and takes the band count from floor; what keeps
    // the result alive is the table's own reference.
    ASSERT_TRUE(wall->GetParent()->RemoveChild(wall, TRUE));
    host.AnswerMessageBox("Solve the existing results again", IDNO);
    table->Recalculate();
    for (int b = 0; b < floor->GetBandCount(); b++) {
        // Column 1 was blank all along, since floor has no measured SPL. Column 2 showed 2.0 until
        // the result was removed.
        EXPECT_EQ(grid.GetTextMatrix(b + 1, 1), "") << b;
        EXPECT_EQ(grid.GetTextMatrix(b + 1, 2), "") << b;
    }
    // Now the recalculation really runs: the Yes, the band choice and the closing message are
    // answered in that order. The removed result must not come back into the table through it.
    host.AnswerMessageBox("Solve the existing results again", IDYES);
    host.OnDialog(CDlgSelectFreq::IDD, [](CWnd& dlg) { CScriptedHost::Click(dlg, IDOK); });
    host.AnswerMessageBox(IDOK);  // done
    table->Recalculate();
    EXPECT_EQ(grid.GetTextMatrix(1, 2), "");
    EXPECT_EQ(CDlgCavSplErr::CloseInstance(), 1);
}
