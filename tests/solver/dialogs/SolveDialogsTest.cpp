// The solve dialogs driven by control id: solving input-power sets, cancelling a solve from its
// progress window, the 1 W solve and the negative-energy check.
#include <gtest/gtest.h>

#include <vector>

#include "app/ExampleProject.h"
#include "core/HSEAVectorFunction.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/ProgressCtrl.h"
#include "platform/ui/UserInput.h"
#include "solver/MatrixSolver.h"
#include "solver/dialogs/DlgEnergyCheck.h"
#include "solver/dialogs/DlgSolve.h"
#include "solver/dialogs/DlgSolveProgress.h"
#include "solver/dialogs/DlgSolveWith1W.h"
#include "solver/dialogs/SolveDialogSupport.h"
#include "support/ScriptedHost.h"
#include "support/TestContext.h"

namespace {

using apptest::Project;

// A window that records the messages posted to it.
class CRecorderWnd : public CWnd {
public:
    // Kept in order of arrival, so a comparison with a vector also shows a message that came
    // twice.
    std::vector<UINT> received;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Messages below WM_USER, such as those of creating or enabling the window, are not
        // recorded, so the list holds just what a test posts itself. Recorded or not, a message
        // goes on to the base class.
        if (message >= WM_USER) received.push_back(message);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Gives a test the example project with two input power sets, so that ticking and unticking sets
// makes a difference, and gathers the solver's messages.
class SolveDialogs : public Project {
protected:
    void SetUp() override {
        Project::SetUp();
        // The thread limit is a static setting that outlasts the fixture. It is read before it is
        // changed so that TearDown can put it back for the tests that follow.
        m_nThreads = CMatrixSolver::GetMaxThreads();
        // One band loop on this thread: the progress window is polled before every iteration.
        CMatrixSolver::SetMaxThreads(1);
        context.onMessage = [this](UINT, const CString& text) { solverMessages.push_back(text); };
        project = MakeBase(Path("solve.kvp"));
        // Added after the example's own set, this one is the later child of the project and
        // therefore the first row of the solve dialog.
        second = new CHSEAGeneralData("Input Power Data", project, kKindInputPowerData,
                                      analytical->GetOctaveManager());
        second->SetDataType(5);
        second->FindOrAddInputPowerFunction("WALL-F", 0);
        project->AddChild(second);
    }
    void TearDown() override {
        CMatrixSolver::SetMaxThreads(m_nThreads);
        Project::TearDown();
    }
    // Gives the results among the project's children, in child order. Children of other types fail
    // the cast and are skipped, so the vector is empty as long as nothing was solved.
    std::vector<CHSEAResultData*> Results() {
        std::vector<CHSEAResultData*> results;
        for (int i = 0; i < project->GetChildCount(); i++)
            if (auto* r = dynamic_cast<CHSEAResultData*>(project->GetChild(i))) results.push_back(r);
        return results;
    }

    CScriptedHost host;
    kvtest::CTestContext context;
    std::vector<CString> solverMessages;
    CHSEAProject* project = nullptr;
    CHSEAGeneralData* second = nullptr;
    int m_nThreads = 0;
};

// Solves through the dialog, then solves the same sets directly through the project and compares
// the modal energies band by band.
TEST_F(SolveDialogs, SolvesEveryCheckedSetAsTheProjectDoes) {
    host.OnDialog(CDlgSolve::IDD, [&](CWnd& dlg) {
        auto* list = static_cast<CListCtrl*>(dlg.GetDlgItem(CDlgSolve::IDC_DATA_SETS));
        ASSERT_EQ(list->GetItemCount(), 2);
        // The sets in reverse order, all checked; the model of the largest serial chosen.
        EXPECT_EQ(reinterpret_cast<CHSEAGeneralData*>(list->GetItemData(0)), second);
        EXPECT_TRUE(list->GetCheck(0) && list->GetCheck(1));
        CString model;
        dlg.GetDlgItemText(CDlgSolve::IDC_MODEL, model);
        EXPECT_EQ(model, hybrid->GetName());
        // The preselected model is the hybrid one. The choice is changed here to the model that
        // the reference solves below use.
        CScriptedHost::SelectText(dlg, CDlgSolve::IDC_MODEL, analytical->GetName());
        CScriptedHost::Click(dlg, IDOK);
    });
    CDlgSolve dialog(nullptr);
    ASSERT_EQ(dialog.DoModal(), IDOK);

    // Taken before the reference solves, so those cannot turn up among the results to be checked.
    const auto results = Results();
    ASSERT_EQ(results.size(), 2u);
    // Each equals a solve of its set in the program without a window.
    CHSEAGeneralData* sets[] = {second, power};
    // The dialog solves in the order of its rows: results[0] belongs to the second set and
    // results[1] to the example's own set.
    for (int k = 0; k < 2; k++) {
        CHSEAResultData* reference = project->Solve(analytical, sets[k], FALSE, FALSE, FALSE);
        ASSERT_NE(reference, nullptr);
        CHSEAVectorFunction* got = results[k]->GetModalEnergy(FALSE);
        CHSEAVectorFunction* want = reference->GetModalEnergy(FALSE);
        // Checked before the loops, which index both functions with the subsystem count of the
        // reference.
        ASSERT_EQ(got->GetSubsystemCount(), want->GetSubsystemCount());
        // Two results full of zeros would be equal as well; one energy above zero shows that
        // something was really solved.
        bool anyEnergy = false;
        for (UINT b = 0; b < want->GetFrequencyCount(); b++)
            for (UINT i = 0; i < want->GetSubsystemCount(); i++) {
                // Compared without a tolerance, since the dialog must run the same computation as
                // the project and not merely come close.
                EXPECT_EQ(*got->GetValuePtr(b, i), *want->GetValuePtr(b, i));
                anyEnergy = anyEnergy || *want->GetValuePtr(b, i) > 0.0;
            }
        EXPECT_TRUE(anyEnergy);
        // The test holds the reference result itself and gives it back after the comparison.
        reference->ExternalRelease();
    }
}

// The click on OK starts the solve, whose progress window is polled and cancelled. The solve then
// fails with a message, and the script closes the dialog that stayed open.
TEST_F(SolveDialogs, CancelInTheProgressWindowLeavesNoResult) {
    bool polled = false;
    host.OnDialog(CDlgSolve::IDD, [&](CWnd& dlg) {
        CScriptedHost::SelectText(dlg, CDlgSolve::IDC_MODEL, analytical->GetName());
        CScriptedHost::Click(dlg, IDOK);
        // The failed solve keeps the dialog open.
        CScriptedHost::Click(dlg, IDCANCEL);
    });
    // Runs when the solver polls the progress window for input. With the single thread set in
    // SetUp this happens before the first iteration, so the cancel comes early.
    host.OnInputPoll(CDlgSolveProgress::IDD, [&](CWnd& progress) {
        polled = true;
        CScriptedHost::Click(progress, IDCANCEL);
    });
    host.AnswerMessageBox("cannot be calculated", IDOK);
    CDlgSolve dialog(nullptr);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // Without this check the test would also pass if the solve had never begun.
    EXPECT_TRUE(polled);
    EXPECT_TRUE(Results().empty());
    // WALL-F is the source of the second set. A cancelled solve must not leave a 1 W energy for it
    // in the model, where a later solve could find it.
    EXPECT_EQ(analytical->Find1WModalEnergy("WALL-F"), nullptr);
    EXPECT_FALSE(solverMessages.empty());
}

// The first OK is refused for want of a cavity; the second, with ROOM chosen and one set unticked,
// makes one result with the sound pressure level below it.
TEST_F(SolveDialogs, CavityOutputsNeedACavityAndGoUnderTheResult) {
    host.OnDialog(CDlgSolve::IDD, [&](CWnd& dlg) {
        CScriptedHost::SetCheck(dlg, CDlgSolve::IDC_SPL, BST_CHECKED);
        CScriptedHost::Click(dlg, IDOK);  // no cavity: refused, nothing solved
        EXPECT_TRUE(Results().empty());
        CScriptedHost::SelectText(dlg, CDlgSolve::IDC_CAVITY, "ROOM");
        // Row 0 is the second set. Unticking it leaves one set, hence the single result expected
        // after the dialog.
        AfxUserCheck(dlg.GetDlgItem(CDlgSolve::IDC_DATA_SETS), 0, FALSE);
        CScriptedHost::Click(dlg, IDOK);
    });
    host.AnswerMessageBox("Choose a subsystem", IDOK);
    CDlgSolve dialog(nullptr);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    const auto results = Results();
    ASSERT_EQ(results.size(), 1u);
    // The list offers the cavity as "ROOM", but the output is named after the subsystem "ROOM-".
    EXPECT_NE(results[0]->FindByName("SPL [ROOM-]", 1), nullptr);
}

// OK with nothing ticked makes nothing: the dialog says what to tick and stays open.
TEST_F(SolveDialogs, NoCheckedSetAsksForOneAndStaysOpen) {
    int nModified = 0;
    context.onSetProjectModified = [&] { ++nModified; };
    // An order other than 0 gives the opening of the dialog something to reset; without it no
    // change would be reported.
    hybrid->SetMergeOrder(2);
    host.OnDialog(CDlgSolve::IDD, [&](CWnd& dlg) {
        CScriptedHost::SetCheck(dlg, CDlgSolve::IDC_SELECT_ALL, BST_UNCHECKED);
        auto* list = static_cast<CListCtrl*>(dlg.GetDlgItem(CDlgSolve::IDC_DATA_SETS));
        EXPECT_FALSE(list->GetCheck(0) || list->GetCheck(1));
        CScriptedHost::Click(dlg, IDOK);
        // Still visible after OK, so the click was refused and the next click has a window to act
        // on.
        EXPECT_TRUE(dlg.IsWindowVisible());
        CScriptedHost::Click(dlg, IDCANCEL);
    });
    host.AnswerMessageBox(LoadText(kMsgTickInputPowerSet), IDOK);
    CDlgSolve dialog(nullptr);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(Results().empty());
    // Opening set every model's merge order to 0, a change of the stored project.
    EXPECT_EQ(hybrid->GetMergeOrder(), 0);
    EXPECT_EQ(analytical->GetMergeOrder(), 0);
    // Cancel does not take the reset back, and the change is reported once.
    EXPECT_EQ(nModified, 1);
    // Opened again with every order 0 already, nothing changes.
    host.OnDialog(CDlgSolve::IDD, [&](CWnd& dlg) { CScriptedHost::Click(dlg, IDCANCEL); });
    CDlgSolve again(nullptr);
    EXPECT_EQ(again.DoModal(), IDCANCEL);
    EXPECT_EQ(nModified, 1);
}

// While a solve runs only the progress window's own messages are handled; the rest wait.
TEST_F(SolveDialogs, ProgressWindowLetsOnlyItsOwnMessagesThrough) {
    CRecorderWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPED, CRect(0, 0, 100, 100), nullptr, 0));
    {
        // The inner block ends the life of the progress window before the owner is looked at
        // again: the constructor disables the owner and the destructor enables it.
        CDlgSolveProgress progress(12, &owner);
        EXPECT_FALSE(owner.IsWindowEnabled());
        progress.SetBand(3, 125.0);
        CString text;
        progress.GetDlgItemText(CDlgSolveProgress::IDC_FREQUENCY, text);
        EXPECT_EQ(text, "125 Hz");
        // The bar stands at the band number passed in, 3 of 12, while the text shows the
        // frequency.
        EXPECT_EQ(progress.SendDlgItemMessage(CDlgSolveProgress::IDC_PROGRESS, PBM_GETPOS), 3);
        // One message goes to the owner and one to the progress window. The pump must handle the
        // second, report the cancel, and leave the first in the queue.
        owner.PostMessage(WM_USER + 7);
        progress.PostMessage(WM_COMMAND, IDCANCEL);
        EXPECT_TRUE(progress.PumpMessages());
        EXPECT_FALSE(progress.PumpMessages());  // the request is given once
        EXPECT_TRUE(owner.received.empty());
    }
    EXPECT_TRUE(owner.IsWindowEnabled());
    // The ordinary pump now delivers the message that waited, so it was held back and not lost.
    AfxPumpMessages();
    EXPECT_EQ(owner.received, std::vector<UINT>{WM_USER + 7});
    owner.DestroyWindow();
}

TEST_F(SolveDialogs, OneWattResultsPerCheckedSubsystem) {
    project->AddNetwork("WALL");
    project->AddNetwork("FLOOR");
    host.OnDialog(CDlgSolveWith1W::IDD, [&](CWnd& dlg) {
        auto* list = static_cast<CListCtrl*>(dlg.GetDlgItem(CDlgSolveWith1W::IDC_SUBSYSTEMS));
        ASSERT_EQ(list->GetItemCount(), 2);
        // WALL was added first, so FLOOR in row 0 comes from sorting.
        EXPECT_EQ(list->GetItemText(0, 0), "FLOOR");  // sorted
        // Row 1 is WALL; FLOOR stays ticked and gives the one result.
        AfxUserCheck(list, 1, FALSE);
        CScriptedHost::Click(dlg, IDOK);
    });
    CDlgSolveWith1W dialog(project, nullptr, 0);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // The script chose no model, so this is the one the dialog preselects.
    EXPECT_EQ(dialog.GetModel(), hybrid);
    const auto results = Results();
    ASSERT_EQ(results.size(), 1u);
    CHSEASubsystemTable sources;
    results[0]->GetInputSubsystems(&sources, TRUE);
    ASSERT_GE(sources.GetCount(), 1);
    EXPECT_EQ(sources.GetName(0), "FLOOR-F");
    // Find gives 0 when the name begins with this text; whatever follows it is left open.
    EXPECT_EQ(results[0]->GetName().Find("1W Result [FLOOR-F]"), 0);
}

// Clearing the select-all box unticks the one row, so OK is answered with a message and the script
// has to close the dialog itself.
TEST_F(SolveDialogs, OneWattWithNothingTickedAsksForASubsystemAndStaysOpen) {
    project->AddNetwork("WALL");
    host.OnDialog(CDlgSolveWith1W::IDD, [&](CWnd& dlg) {
        CScriptedHost::SetCheck(dlg, CDlgSolveWith1W::IDC_SELECT_ALL, BST_UNCHECKED);
        CScriptedHost::Click(dlg, IDOK);
        EXPECT_TRUE(dlg.IsWindowVisible());
        CScriptedHost::Click(dlg, IDCANCEL);
    });
    host.AnswerMessageBox(LoadText(kMsgTickSubsystemFor1W), IDOK);
    CDlgSolveWith1W dialog(project, nullptr, 0);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(Results().empty());
}

TEST_F(SolveDialogs, EnergyCheckListsOnlyNegativeEnergies) {
    CHSEAResultData* result = project->Solve(analytical, power, TRUE, FALSE, FALSE);
    ASSERT_NE(result, nullptr);
    CDlgEnergyCheck none(result);
    // The baseline: the result as solved has no negative energy, so what is found later comes from
    // the values written below.
    EXPECT_FALSE(none.CollectNegativeEnergies());
    // This is the result's own function, so values written through its pointers are what the check
    // reads.
    CHSEAVectorFunction* energy = result->GetModalEnergy(FALSE);
    *energy->GetValuePtr(1, 0) = -2.5e-3;
    *energy->GetValuePtr(2, 1) = 0.0;
    host.OnDialog(CDlgEnergyCheck::IDD, [&](CWnd& dlg) {
        auto* list = static_cast<CListCtrl*>(dlg.GetDlgItem(CDlgEnergyCheck::IDC_SUBSYSTEMS));
        EXPECT_EQ(list->GetItemCount(), 0);  // band 0 shown first
        // The subsystem list follows the selected band. Band 1 has one entry, the value written
        // for subsystem 0.
        CScriptedHost::Select(dlg, CDlgEnergyCheck::IDC_BANDS, 1);
        ASSERT_EQ(list->GetItemCount(), 1);
        EXPECT_EQ(list->GetItemText(0, 0), energy->GetSubsystemName(0));
        // Two decimals and an exponent of three digits, padded on the left to 11 characters.
        EXPECT_EQ(list->GetItemText(0, 1), " -2.50e-003");
        CScriptedHost::Click(dlg, IDOK);
    });
    CDlgEnergyCheck check(result);
    // Collected before the dialog is shown, since the lists display what was found here.
    ASSERT_TRUE(check.CollectNegativeEnergies());
    // The outer index is the band. Band 2 holds the energy set to exactly 0, which does not count
    // as negative.
    EXPECT_EQ(check.GetErrors()[2].size(), 0u);
    EXPECT_EQ(check.DoModal(), IDOK);
}

}  // namespace
