// The experiment choosers and checks of the data tree on the example project (two plates FLOOR
// and WALL and the cavity ROOM): the recalculation chooser's lists, checks and imposed options,
// the multi-ER chooser's minimum, the add-experiment dialog's lists by set kind, the SPL
// comparison's targets, the sectional SPL's results and the post-experiment check's table.
#include <gtest/gtest.h>

#include "app/HSEAProject.h"
#include "app/IPSSList.h"
#include "core/OctaveManager.h"
#include "app/OrvaneDoc.h"
#include "core/ElementKinds.h"
#include "core/MultiMatrixFunction.h"
#include "core/SubsystemTable.h"
#include "expsea/ExpSEATestUtil.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "expsea/HSEAExpSet.h"
#include "expsea/dialogs/DlgAddExp.h"
#include "expsea/dialogs/DlgAutoDaqRecalc.h"
#include "expsea/dialogs/DlgCalcMultiExpERs.h"
#include "expsea/dialogs/DlgCompearExpSpl.h"
#include "expsea/dialogs/DlgExpSectionalSPL.h"
#include "expsea/dialogs/DlgPostExpProcess.h"
#include "measure/DAQExperiment.h"
#include "measure/DAQOptions.h"
#include "measure/dialogs/options/PSheetDAQOptions.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/UserInput.h"
#include "support/ScriptedHost.h"
#include "views/ProgramFixture.h"

namespace ExpChooserDialogsTest_cpp {

// A window that does what the data tree does with the modeless choosers' messages.
class COwner : public CWnd {
public:
    // Holds one entry for each kAdd handled while a dialog exists, in order, with nulls and
    // repeats kept, so a test can compare what two presses of OK returned.
    std::vector<CHSEAExp*> added;
    // A null entry means a calculation was asked for and gave nothing; the entry is still added,
    // so the size counts the requests.
    std::vector<CMultiVectorFunction*> sectional;
    // The wParam of both choosers' messages in one sequence. Nothing clears it within a test, so a
    // comparison of the whole list covers everything since SetUp.
    std::vector<WPARAM> messages;
    BOOL CreateHidden() { return CreateEx(0, "STATIC", "owner", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0); }

protected:
    // Both messages are recorded first and then answered with 0 without reaching CWnd. A closing
    // message is only recorded; the add and calculate messages also call back into the open
    // dialog, which does the work during the handler. By the time a simulated click returns, the
    // vectors can therefore be checked.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == CDlgAddExp::kMsgAddExp) {
            messages.push_back(wParam);
            if (wParam == CDlgAddExp::kAdd && CDlgAddExp::GetInstance())
                added.push_back(CDlgAddExp::GetInstance()->AddChosenExperiment());
            return 0;
        }
        if (message == CDlgExpSectionalSPL::kMsgSectionalSpl) {
            messages.push_back(wParam);
            if (wParam == CDlgExpSectionalSPL::kCalculate && CDlgExpSectionalSPL::GetInstance())
                sectional.push_back(CDlgExpSectionalSPL::GetInstance()->CalculateChosen());
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Each test gets a freshly opened example project, a hidden owner for the modeless choosers and a
// scripted host that answers modal dialogs and message boxes.
class ExpChooserDialogs : public ProgramFixture {
protected:
    void SetUp() override {
        // A fatal failure inside StartWithExample would only return from that function; the
        // wrapper makes SetUp stop too, before MainDoc() is used without a document.
        ASSERT_NO_FATAL_FAILURE(StartWithExample("kvchoosers", "Choosers.orv"));
        project = MainDoc()->GetProject();
        ASSERT_TRUE(owner.CreateHidden());
    }
    // The order matters: the modeless dialogs were opened with the owner window and the project,
    // so they close before either goes away. Each dialog has a single instance, and one left open
    // would make the next test's Open return null. TearDown also runs after a failed ASSERT, so
    // tests may end with a dialog still open.
    void TearDown() override {
        CDlgAddExp::CloseInstance();
        CDlgExpSectionalSPL::CloseInstance();
        CDlgPostExpProcess::CloseInstance();
        owner.DestroyWindow();
        // The recalculation test installs a clock that reads one of its local variables by
        // reference, so it must not stay installed for later tests.
        AfxSetUiClock(nullptr);
        EndProgram();
    }
    // The new project's experimental data.
    CHSEADaqData* ProjectData() { return project->GetDAQData(FALSE); }
    // A CD experiment of the pair in the set with one measured run.
    CHSEAExp* Measure(CHSEAExpSet* set, const char* a, const char* b) {
        // A missing band manager counts as 0 bands, and the vector below then still gets one
        // value, so a run is never given empty data.
        const int n = project->GetOctaveManager() ? project->GetOctaveManager()->GetCount() : 0;
        std::vector<double> er(static_cast<std::size_t>(n > 0 ? n : 1), 0.1);
        CHSEAExp* e = expseatest::AddExp(set, 25, a, b);
        expseatest::AddRun(e, er, er);
        return e;
    }

    CScriptedHost host;
    // Borrowed from the main document and set in SetUp; the fixture does not delete it.
    CHSEAProject* project = nullptr;
    COwner owner;
};

}  // namespace ExpChooserDialogsTest_cpp

using namespace ExpChooserDialogsTest_cpp;

// Two experiments with one run each keep the expected lists at one row: the plate pair appears
// under SS, the plate and cavity pair under SA. The whole dialog is walked through twice, with
// imposing switched off before OK in the first round and left on in the second, so the two
// outcomes differ by that one click.
TEST_F(ExpChooserDialogs, RecalcChooserRefillsDropsChecksAndImposesOptionsOnlyWhenAsked) {
    CHSEADaqData* data = ProjectData();
    CHSEAExpSet* set = data->AddExpSet();
    CHSEAExp* plates = Measure(set, "FLOOR", "WALL");
    CHSEAExp* room = Measure(set, "FLOOR", "ROOM");
    ULONGLONG now = 1000;
    // Time stands still unless the test changes now, which makes the delay before OK is enabled
    // exact and free of real waiting.
    AfxSetUiClock([&] { return now; });

    for (BOOL bImpose : {FALSE, TRUE}) {
        CDlgAutoDaqRecalc dlg(data, nullptr);
        // The handler is only registered here and runs inside DoModal below. A failed ASSERT in it
        // leaves the handler, not the test.
        host.OnDialog(CDlgAutoDaqRecalc::IDD, [&](CWnd& d) {
            CListCtrl& list = dlg.GetList();
            ASSERT_EQ(1, list.GetItemCount());
            // The row's item data is the pointer to the run, the experiment's first child, and not
            // to the experiment itself.
            EXPECT_EQ(reinterpret_cast<DWORD_PTR>(plates->GetChild(0)), list.GetItemData(0));
            EXPECT_FALSE(d.GetDlgItem(CDlgAutoDaqRecalc::IDC_OK)->IsWindowEnabled());
            EXPECT_FALSE(d.GetDlgItem(CDlgAutoDaqRecalc::IDC_OPTIONS)->IsWindowEnabled());
            // A tick enables OK once the list has been left alone for 100 ms.
            ASSERT_TRUE(AfxUserCheck(&list, 0, TRUE));
            // The clock has not moved since the tick, so OK must still be disabled.
            EXPECT_FALSE(d.GetDlgItem(CDlgAutoDaqRecalc::IDC_OK)->IsWindowEnabled());
            // Moving from 1000 to 1150 passes the 100 ms wait, but the timer takes effect only
            // when messages are pumped.
            now += 150;
            AfxPumpMessages();
            EXPECT_TRUE(d.GetDlgItem(CDlgAutoDaqRecalc::IDC_OK)->IsWindowEnabled());
            // Either radio group refills the list and drops every check.
            CScriptedHost::Click(d, CDlgAutoDaqRecalc::IDC_TYPE_SA);
            ASSERT_EQ(1, list.GetItemCount());
            EXPECT_EQ(reinterpret_cast<DWORD_PTR>(room->GetChild(0)), list.GetItemData(0));
            EXPECT_FALSE(list.GetCheck(0));
            // Returning to the first type shows the earlier tick was not remembered.
            CScriptedHost::Click(d, CDlgAutoDaqRecalc::IDC_TYPE_SS);
            EXPECT_FALSE(list.GetCheck(0));
            CScriptedHost::Click(d, CDlgAutoDaqRecalc::IDC_KIND_ER);
            EXPECT_EQ(0, list.GetItemCount()) << "no ER experiments";
            EXPECT_FALSE(d.GetDlgItem(CDlgAutoDaqRecalc::IDC_IMPOSE)->IsWindowEnabled());
            CScriptedHost::Click(d, CDlgAutoDaqRecalc::IDC_KIND_CD);
            // Unlike the single tick above, OK is expected to be enabled here with the clock
            // standing still.
            CScriptedHost::Click(d, CDlgAutoDaqRecalc::IDC_CHECK_ALL);
            EXPECT_TRUE(list.GetCheck(0));
            EXPECT_TRUE(d.GetDlgItem(CDlgAutoDaqRecalc::IDC_OK)->IsWindowEnabled());
            // The options sheet in its recalculation form writes into the imposed options.
            CScriptedHost::Click(d, CDlgAutoDaqRecalc::IDC_IMPOSE);
            EXPECT_TRUE(d.GetDlgItem(CDlgAutoDaqRecalc::IDC_OPTIONS)->IsWindowEnabled());
            // Must be registered before the options button is clicked, because the sheet runs
            // modally inside that click, nested in the chooser's own handler.
            host.OnDialog(0, [&](CWnd& s) {
                auto& sheet = static_cast<CPSheetDAQOptions&>(s);
                EXPECT_EQ(2, sheet.GetMode());
                // A property page gets its window when it is first shown, so the filter page is
                // selected before its field is filled.
                CScriptedHost::Select(s, AFX_IDC_TAB_CONTROL, sheet.GetPageIndex(&sheet.m_PageFilter));
                CScriptedHost::SetText(sheet.m_PageFilter, CDAQPPageFilter::IDC_HIGH_PASS, "20");
                CScriptedHost::Click(s, IDOK);
            });
            CScriptedHost::Click(d, CDlgAutoDaqRecalc::IDC_OPTIONS);
            ASSERT_NE(nullptr, dlg.GetImposedOptions());
            EXPECT_EQ(20.0, dlg.GetImposedOptions()->HighPassFreq);
            // The options already hold 20 Hz at this point, so the first round proves that
            // unticking discards options that were really entered, not merely that none existed.
            if (!bImpose) CScriptedHost::Click(d, CDlgAutoDaqRecalc::IDC_IMPOSE);
            CScriptedHost::Click(d, CDlgAutoDaqRecalc::IDC_OK);
        });
        ASSERT_EQ(IDOK, dlg.DoModal());
        ASSERT_EQ(1, dlg.GetResult().GetCount());
        EXPECT_EQ(plates->GetChild(0), dlg.GetResult().GetAt(0));
        if (bImpose) {
            ASSERT_NE(nullptr, dlg.GetImposedOptions());
            EXPECT_EQ(20.0, dlg.GetImposedOptions()->HighPassFreq);
        } else {
            EXPECT_EQ(nullptr, dlg.GetImposedOptions()) << "the impose check off at OK drops the options";
        }
        // An experiment without options counts as 0.0. Any 20.0 here would mean the sheet had
        // written into the run instead of the imposed copy.
        EXPECT_EQ(0.0, static_cast<CDAQExperiment*>(plates->GetChild(0))->GetOptions()
                           ? static_cast<CDAQExperiment*>(plates->GetChild(0))->GetOptions()->HighPassFreq
                           : 0.0)
            << "the experiment's own options are untouched";
    }

    // Cancel empties the result.
    CDlgAutoDaqRecalc dlg(data, nullptr);
    // Every row is ticked before cancelling, so an empty result cannot come from an empty
    // selection.
    host.OnDialog(CDlgAutoDaqRecalc::IDD, [&](CWnd& d) {
        CScriptedHost::Click(d, CDlgAutoDaqRecalc::IDC_CHECK_ALL);
        CScriptedHost::Click(d, IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_EQ(0, dlg.GetResult().GetCount());
}

TEST_F(ExpChooserDialogs, MultiERsNeedTwoInputSubsystems) {
    ProjectData();
    CHSEASubsystemTable inputs;
    project->GetInputSubsystemList(inputs, FALSE);
    // Three names are set only if the project offers fewer than two, since the handler below ticks
    // rows 0 and 1.
    if (inputs.GetCount() < 2) {
        CHSEASubsystemTable table;
        for (const char* n : {"FLOOR", "WALL", "ROOM"}) table.Add(n);
        project->GetInputGroups()->SetInputSubsystems(table, project);
    }
    CDlgCalcMultiExpERs dlg(project, nullptr);
    host.OnDialog(CDlgCalcMultiExpERs::IDD, [&](CWnd& d) {
        CCheckListBox& list = dlg.GetList();
        ASSERT_GE(list.GetCount(), 2);
        for (int i = 0; i < list.GetCount(); i++) EXPECT_EQ(0, list.GetCheck(i)) << i;
        ASSERT_TRUE(AfxUserCheck(&list, 0, TRUE));
        // Boxes are counted from here, so any shown earlier do not disturb the check for exactly
        // one new message.
        const std::size_t nShown = host.MessageBoxes().size();
        // The answer is queued before the click because the message box opens and closes inside
        // it.
        host.AnswerMessageBox(IDOK);
        CScriptedHost::Click(d, IDOK);
        ASSERT_EQ(nShown + 1, host.MessageBoxes().size());
        CString s7666;
        s7666.LoadString(CDlgCalcMultiExpERs::IDS_TOO_FEW);
        EXPECT_EQ(s7666, host.MessageBoxes().back().text);
        EXPECT_TRUE(d.IsWindowVisible()) << "one name keeps the dialog open";
        // The refusal kept the first tick, so this second one makes two and the same OK now
        // succeeds.
        ASSERT_TRUE(AfxUserCheck(&list, 1, TRUE));
        CScriptedHost::Click(d, IDOK);
    });
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(2, dlg.GetChosen().GetCount());
}

// Three kinds of set are opened in turn, giving kinds 0, 1 and 2. Since only one instance may
// exist, each dialog is closed before the next Open, and the last one is left to TearDown.
TEST_F(ExpChooserDialogs, AddExperimentListsFollowTheSetKind) {
    CHSEADaqData* data = ProjectData();
    CHSEAExpSet* numbered = data->AddExpSet();
    // A numbered set: CD kind, both lists; a structural source offers itself, a cavity not.
    CDlgAddExp* dlg = CDlgAddExp::Open(&owner, project, numbered);
    ASSERT_NE(nullptr, dlg);
    EXPECT_EQ(nullptr, CDlgAddExp::Open(&owner, project, numbered)) << "a second opening does nothing";
    EXPECT_EQ(dlg, CDlgAddExp::GetInstance());
    EXPECT_EQ(0, dlg->GetKind());
    EXPECT_FALSE(dlg->GetDlgItem(CDlgAddExp::IDC_KIND_ER)->IsWindowEnabled());
    EXPECT_FALSE(dlg->GetDlgItem(IDOK)->IsWindowEnabled());
    // Captures dlg by reference, so after dlg is assigned the next dialog the same lambda reads
    // that dialog's list.
    auto responses = [&] {
        std::vector<CString> names;
        CComboBox& list = dlg->GetResponseList();
        for (int i = 0; i < list.GetCount(); i++) {
            CString s;
            list.GetLBText(i, s);
            names.push_back(s);
        }
        return names;
    };
    CScriptedHost::SelectText(*dlg, CDlgAddExp::IDC_SOURCE, "FLOOR");
    std::vector<CString> floor = responses();
    EXPECT_NE(floor.end(), std::find(floor.begin(), floor.end(), CString("FLOOR")));
    EXPECT_NE(floor.end(), std::find(floor.begin(), floor.end(), CString("WALL")));
    CScriptedHost::SelectText(*dlg, CDlgAddExp::IDC_SOURCE, "ROOM");
    std::vector<CString> room = responses();
    EXPECT_EQ(room.end(), std::find(room.begin(), room.end(), CString("ROOM")));
    // A source alone is not enough for OK; a response must be chosen as well.
    EXPECT_FALSE(dlg->GetDlgItem(IDOK)->IsWindowEnabled());
    // The source goes first because the response list depends on it.
    CScriptedHost::SelectText(*dlg, CDlgAddExp::IDC_SOURCE, "FLOOR");
    CScriptedHost::SelectText(*dlg, CDlgAddExp::IDC_RESPONSE, "WALL");
    ASSERT_TRUE(dlg->GetDlgItem(IDOK)->IsWindowEnabled());
    // The click reaches the owner as kAdd, and the owner calls AddChosenExperiment, so the new
    // experiment is available right after this line.
    CScriptedHost::Click(*dlg, IDOK);
    ASSERT_EQ(1u, owner.added.size());
    ASSERT_NE(nullptr, owner.added[0]);
    EXPECT_EQ(numbered, owner.added[0]->GetParent());
    EXPECT_EQ(CDlgAddExp::GetInstance(), dlg) << "the dialog stays open";
    CScriptedHost::Click(*dlg, CDlgAddExp::IDC_CLOSE);
    EXPECT_EQ(nullptr, CDlgAddExp::GetInstance());
    // One add and one closing message, in that order, and nothing else from opening or selecting.
    EXPECT_EQ((std::vector<WPARAM>{CDlgAddExp::kAdd, CDlgAddExp::kClosing}), owner.messages);

    // A set of one source: ER kind, the source fixed, never itself as response.
    CHSEAExpSet* floorSet = data->CreateExpSet("FLOOR");
    dlg = CDlgAddExp::Open(&owner, project, floorSet);
    ASSERT_NE(nullptr, dlg);
    EXPECT_EQ(1, dlg->GetKind());
    EXPECT_FALSE(dlg->GetSourceList().IsWindowEnabled());
    EXPECT_EQ(CString("FLOOR"), dlg->GetSource());
    std::vector<CString> er = responses();
    EXPECT_EQ(er.end(), std::find(er.begin(), er.end(), CString("FLOOR")));
    EXPECT_FALSE(dlg->GetDlgItem(IDOK)->IsWindowEnabled()) << "no response chosen yet";
    CScriptedHost::SelectText(*dlg, CDlgAddExp::IDC_RESPONSE, "ROOM");
    EXPECT_TRUE(dlg->GetDlgItem(IDOK)->IsWindowEnabled());
    CScriptedHost::PressKey(*dlg, VK_ESCAPE);  // Cancel
    EXPECT_EQ(nullptr, CDlgAddExp::GetInstance());

    // Any other set: IE kind; pressing IDOK twice gives the experiment made the first time.
    auto* ieSet = new CIEExpSet(data);
    data->AddChild(ieSet);
    dlg = CDlgAddExp::Open(&owner, project, ieSet);
    ASSERT_NE(nullptr, dlg);
    EXPECT_EQ(2, dlg->GetKind());
    dlg->GetSourceList().AddString("FLOOR");  // the project has no networks: offer one name
    CScriptedHost::SelectText(*dlg, CDlgAddExp::IDC_SOURCE, "FLOOR");
    CScriptedHost::SelectText(*dlg, CDlgAddExp::IDC_RESPONSE, "WALL");
    // Only the experiments are cleared, so the two presses below are counted from zero.
    owner.added.clear();
    CScriptedHost::Click(*dlg, IDOK);
    CScriptedHost::Click(*dlg, IDOK);
    ASSERT_EQ(2u, owner.added.size());
    ASSERT_NE(nullptr, owner.added[0]);
    // Both presses are recorded, but they return the same pointer and the set gains a single
    // child.
    EXPECT_EQ(owner.added[0], owner.added[1]);
    EXPECT_EQ(1, ieSet->GetChildCount());
}

TEST_F(ExpChooserDialogs, SplComparisonOffersTheAcousticTargetsOnly) {
    CHSEADaqData* data = ProjectData();
    // Empty data: an empty target list and IDOK disabled.
    {
        CDlgCompearExpSpl dlg(project, nullptr);
        host.OnDialog(CDlgCompearExpSpl::IDD, [&](CWnd& d) {
            EXPECT_EQ(0, static_cast<CComboBox*>(d.GetDlgItem(CDlgCompearExpSpl::IDC_TARGET))->GetCount());
            EXPECT_FALSE(d.GetDlgItem(IDOK)->IsWindowEnabled());
            CScriptedHost::Click(d, IDCANCEL);
        });
        EXPECT_EQ(IDCANCEL, dlg.DoModal());
    }
    // Of the three entries only the cavity qualifies as a target, and it is offered as ROOM,
    // without the trailing dash.
    for (const char* n : {"FLOOR-F", "ROOM-", "WALL-F"}) data->GetSubsystemTable()->Add(n);
    project->AddNetwork("FLOOR");
    CDlgCompearExpSpl dlg(project, nullptr);
    host.OnDialog(CDlgCompearExpSpl::IDD, [&](CWnd& d) {
        auto* targets = static_cast<CComboBox*>(d.GetDlgItem(CDlgCompearExpSpl::IDC_TARGET));
        ASSERT_EQ(1, targets->GetCount());
        CString s;
        targets->GetLBText(0, s);
        EXPECT_EQ(CString("ROOM"), s);
        CScriptedHost::Select(d, CDlgCompearExpSpl::IDC_TARGET, 0);
        EXPECT_TRUE(d.GetDlgItem(IDOK)->IsWindowEnabled());
        // Nothing ticked: OK says so and the dialog stays for the ticks.
        CScriptedHost::Click(d, IDOK);
        EXPECT_TRUE(d.IsWindowVisible());
        AfxUserCheck(d.GetDlgItem(CDlgCompearExpSpl::IDC_SOURCES), 0, TRUE);
        CScriptedHost::Click(d, IDOK);
    });
    // Queued before DoModal for the text of the no-source message, which appears during the first
    // OK in the handler.
    host.AnswerMessageBox(LoadText(CDlgCompearExpSpl::IDS_NO_SOURCE), IDOK);
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(CString("ROOM"), dlg.GetTarget());
    ASSERT_EQ(1, dlg.GetSources().GetCount());
    EXPECT_EQ(CString("FLOOR"), dlg.GetSources().GetName(0));
}

// OK needs both a source and a cavity. In contrast to the add dialog for an IE set, every press
// creates a separate result.
TEST_F(ExpChooserDialogs, EachOkOfTheSectionalSplAddsOneResult) {
    CHSEADaqData* data = ProjectData();
    project->AddNetwork("FLOOR");
    project->AddNetwork("ROOM");
    CDlgExpSectionalSPL* dlg = CDlgExpSectionalSPL::Open(&owner, project, data);
    ASSERT_NE(nullptr, dlg);
    EXPECT_EQ(nullptr, CDlgExpSectionalSPL::Open(&owner, project, data)) << "a second opening does nothing";
    ASSERT_EQ(1, dlg->GetSourceList().GetCount()) << "structural networks only";
    ASSERT_EQ(1, dlg->GetCavityList().GetCount());
    EXPECT_FALSE(dlg->GetDlgItem(IDOK)->IsWindowEnabled());
    CScriptedHost::Select(*dlg, CDlgExpSectionalSPL::IDC_SOURCE, 0);
    EXPECT_FALSE(dlg->GetDlgItem(IDOK)->IsWindowEnabled());
    CScriptedHost::Select(*dlg, CDlgExpSectionalSPL::IDC_CAVITY, 0);
    ASSERT_TRUE(dlg->GetDlgItem(IDOK)->IsWindowEnabled());
    // The data may already have children, so only the growth by 2 is checked.
    const int nBefore = data->GetChildCount();
    CScriptedHost::Click(*dlg, IDOK);
    CScriptedHost::Click(*dlg, IDOK);
    ASSERT_EQ(2u, owner.sectional.size());
    EXPECT_NE(nullptr, owner.sectional[0]);
    EXPECT_NE(owner.sectional[0], owner.sectional[1]);
    EXPECT_EQ(nBefore + 2, data->GetChildCount());
    // The remembered data left the project: nothing is calculated.
    project->RemoveChild(data, FALSE);
    // The dialog still sends its message, so a third entry appears, but it is null because the
    // data is no longer part of the project.
    CScriptedHost::Click(*dlg, IDOK);
    ASSERT_EQ(3u, owner.sectional.size());
    EXPECT_EQ(nullptr, owner.sectional[2]);
    // The data was removed without being deleted; it is put back so that the project holds it
    // again before the program ends.
    project->AddChild(data);
    CScriptedHost::Click(*dlg, IDCANCEL);
    EXPECT_EQ(nullptr, CDlgExpSectionalSPL::GetInstance());
    EXPECT_EQ(CDlgExpSectionalSPL::kClosing, owner.messages.back());
}

TEST_F(ExpChooserDialogs, PostExperimentCheckListsEachSourceWithItsNumber) {
    CHSEADaqData* data = ProjectData();
    // Without networks only "{All}", and the table shows its header alone.
    CDlgPostExpProcess* dlg = CDlgPostExpProcess::Open(project, nullptr);
    ASSERT_NE(nullptr, dlg);
    ASSERT_EQ(1, dlg->GetSourceList().GetCount());
    EXPECT_EQ(1, dlg->GetTable().GetRows());
    EXPECT_EQ(CString("Direct connected subsystem"), dlg->GetTable().GetTextMatrix(0, 2));
    EXPECT_EQ(nullptr, CDlgPostExpProcess::Open(project, nullptr));
    // The instance must be closed before networks are added and the dialog reopened, as a second
    // Open returns null while one exists.
    CDlgPostExpProcess::CloseInstance();

    // The order of adding sets the numbers: WALL becomes 0 and FLOOR 1, although FLOOR is first
    // alphabetically.
    project->AddNetwork("WALL");
    project->AddNetwork("FLOOR");
    CHSEAExpSet* set = data->AddExpSet();
    Measure(set, "FLOOR", "WALL");
    dlg = CDlgPostExpProcess::Open(project, nullptr);
    ASSERT_NE(nullptr, dlg);
    ASSERT_EQ(3, dlg->GetSourceList().GetCount());
    // Two networks plus the entry for all make three items, with that entry last, at index 2.
    CScriptedHost::Select(*dlg, CDlgPostExpProcess::IDC_SOURCES, 2);  // "{All}"
    CMSFlexGrid& table = dlg->GetTable();
    ASSERT_GE(table.GetRows(), 3);
    // Rows of WALL (#0) come before those of FLOOR (#1); the measured pair is "o", the others "x".
    int nLastIndex = -1;
    for (long r = 1; r < table.GetRows(); r++) {
        const int nIndex = atoi(table.GetTextMatrix(r, 0));
        EXPECT_GE(nIndex, nLastIndex) << r;
        nLastIndex = nIndex;
        const CString source = table.GetTextMatrix(r, 1), other = table.GetTextMatrix(r, 2);
        EXPECT_EQ(source == "WALL" ? 0 : 1, nIndex) << r;
        // A single FLOOR to WALL experiment marks the pair in both directions, so the row with
        // WALL as source is also "o".
        const bool measured = (source == "FLOOR" && other == "WALL") || (source == "WALL" && other == "FLOOR");
        EXPECT_EQ(CString(measured ? "o" : "x"), table.GetTextMatrix(r, 3)) << source << " " << other;
        // The cell colour is read from the current cell, so row and column must be set first.
        table.SetRow(r);
        table.SetCol(3);
        // Colours keep red in the lowest byte: 255 is pure red for a missing pair, 0 is black for
        // a measured one.
        EXPECT_EQ(measured ? 0u : 255u, table.GetCellForeColor()) << r;
    }
    // One source alone, and the copy of the selected block.
    CScriptedHost::Select(*dlg, CDlgPostExpProcess::IDC_SOURCES, 1);
    ASSERT_GE(table.GetRows(), 2);
    EXPECT_EQ(CString("FLOOR"), table.GetTextMatrix(1, 1));
    // The current cell is set before the far corner, because setting Row or Col in this grid
    // resets the selection to a single cell. The block is row 1, columns 1 to 3.
    table.SetRow(1);
    table.SetCol(1);
    table.SetRowSel(1);
    table.SetColSel(3);
    const CString text = dlg->MakeCopyText();
    EXPECT_EQ(0, text.Find("Source subsystem:\tFLOOR\r\n"));
    EXPECT_NE(-1, text.Find("#\tSource subsystem\tDirect connected subsystem\tER\r\n"));
    // The row number is copied too, although the selected block starts at column 1.
    EXPECT_NE(-1, text.Find("1\tFLOOR\t"));
    // The first copy fails and must show a message; the second goes through and must leave exactly
    // the text of MakeCopyText on the clipboard.
    host.FailClipboard(true);
    host.AnswerMessageBox(IDOK);
    dlg->CopyToClipboard();
    ASSERT_FALSE(host.MessageBoxes().empty());
    host.FailClipboard(false);
    dlg->CopyToClipboard();
    EXPECT_EQ(text, host.Clipboard());
}
