// The loading-point dialogs on a fixture project with the stand-in ER import: the selection run
// (cases, skipping, abort), the impact points, the case table with its limits, the target local
// points and the collapsible section, and the project document's hooks.
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "app/AppTestUtil.h"
#include "app/OrvaneDoc.h"
#include "core/HSEATempData.h"
#include "expsea/HSEADaqData.h"
#include "measure/StLpFixture.h"
#include "measure/dialogs/acquisition/DlgDaqImpactPoint.h"
#include "measure/dialogs/acquisition/DlgDaqOptStTable.h"
#include "measure/dialogs/acquisition/DlgDaqSelectLp.h"
#include "measure/dialogs/acquisition/DlgOptStLp.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/UserInput.h"
#include "support/ScriptedHost.h"
#include "support/TestContext.h"

namespace {

// Group 0 holds A-L and A-R; the target is T. Experiment k (impact point k) measures A-L and T;
// A-R has an untagged experiment of its own.
struct Project_LpDialogs : kvtest::CStLpFixture {
    // The four A-L experiments, exps[k - 1] starting out with impact point k. R1 of A-R is part of
    // the project but not held here, so loops over exps leave it out.
    CDAQExperiment* exps[4] = {};
    Project_LpDialogs() {
        for (const char* p : {"A-L", "A-R"}) groups[0].Add(p);
        structuralInputs.Add("A-L");
        for (int k = 1; k <= 4; k++) {
            CString name;
            name.Format("E%d", k);
            // A-L is measured with four local points and T with six. The values scale with k, so
            // E3 carries {3.0, 30.0} and no two experiments hold the same data.
            exps[k - 1] = AddExperiment("A-L", name, {"A-L", "T"}, {4, 6}, k, {1.0 * k, 10.0 * k});
        }
        // The 0 in the place of the impact point is what makes this experiment untagged.
        AddExperiment("A-R", "R1", {"A-R", "T"}, {4, 6}, 0, {1.0, 1.0});
        ratios = {{"A-L", 0.5}, {"A-R", 0.5}};
        InstallImport();
    }
};

// Gives each test a context whose messages are recorded, apart from the message boxes, which the
// scripted host answers. A test can so tell a failure reported as a message from one shown in a
// box.
class LoadingPointDialogs : public apptest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The callback appends to the fixture's own list, so a test can demand that it stayed
        // empty or that exactly one message arrived.
        context.onMessage = [this](UINT, const CString& s) { messages.push_back(s); };
    }
    static CString Text(CWnd& dlg, int nID) {
        CString s;
        dlg.GetDlgItemText(nID, s);
        return s;
    }
    // Texts of the boxes shown so far, in the order they appeared; read after DoModal has
    // returned, they cover the whole run of the dialog.
    static std::vector<CString> BoxTexts(const CScriptedHost& host) {
        std::vector<CString> texts;
        for (const auto& box : host.MessageBoxes()) texts.push_back(box.text);
        return texts;
    }
    // Expected box texts come from the string table by ID, so the tests don't depend on the
    // wording.
    static CString Resource(UINT nID) {
        CString s;
        s.LoadString(nID);
        return s;
    }

    kvtest::CTestContext context;
    std::vector<CString> messages;
};

TEST_F(LoadingPointDialogs, TheRunStoresTheCasesOfTheCheckedRowAndASecondRunOnlySteps) {
    Project_LpDialogs project;
    CScriptedHost host;
    CDlgOptStLp dialog(&project);
    // The script is only registered here and runs once DoModal opens the dialog, which is why the
    // answers further down can still be queued after it. A failed ASSERT inside it leaves just the
    // lambda, and the clicks after it, closing included, are then skipped.
    host.OnDialog(CDlgOptStLp::IDD, [&](CWnd& dlg) {
        auto* pList = static_cast<CListCtrl*>(dlg.GetDlgItem(CDlgOptStLp::IDC_SOURCES));
        // The symmetry switch is on: A-R has no row of its own.
        ASSERT_EQ(pList->GetItemCount(), 1);
        EXPECT_EQ(pList->GetItemText(0, 0), CString("A-L"));
        EXPECT_EQ(pList->GetItemText(0, 1), CString("4/4"));
        EXPECT_FALSE(dlg.GetDlgItem(CDlgOptStLp::IDC_ABORT)->IsWindowEnabled());
        // The row is selected before the points are read: the list box then shows the four points
        // of A-L, and the minimum chosen next changes this row from 4/4 to 2/4.
        ASSERT_TRUE(AfxUserSelect(pList, 0));
        auto* pPoints = static_cast<CCheckListBox*>(dlg.GetDlgItem(CDlgOptStLp::IDC_POINTS));
        ASSERT_EQ(pPoints->GetCount(), 4);
        CString strItem;
        pPoints->GetText(0, strItem);
        EXPECT_EQ(strItem, CString("LP - #1"));
        CScriptedHost::SelectText(dlg, CDlgOptStLp::IDC_MIN_POINTS, "2");
        EXPECT_EQ(pList->GetItemText(0, 1), CString("2/4"));
        // A checked point must be part of every case, which is why all the expected names below
        // have a star in first place.
        ASSERT_TRUE(AfxUserCheck(pPoints, 0, TRUE));
        ASSERT_TRUE(AfxUserCheck(pList, 0, TRUE));
        // Each OK is one complete run with its own confirmation and closing box; the dialog stays
        // open in between and goes only with Cancel.
        CScriptedHost::Click(dlg, IDOK);
        CScriptedHost::Click(dlg, IDOK);
        CScriptedHost::Click(dlg, IDCANCEL);
    });
    // Two pairs of answers, one for each click on OK, in the order in which the boxes come up.
    const CString strConfirm = Resource(CDlgOptStLp::IDS_CONFIRM_RUN);
    host.AnswerMessageBox(strConfirm, IDOK);
    host.AnswerMessageBox(Resource(CDlgOptStLp::IDS_DONE), IDOK);
    host.AnswerMessageBox(strConfirm, IDOK);
    host.AnswerMessageBox(Resource(CDlgOptStLp::IDS_DONE), IDOK);
    dialog.DoModal();
    EXPECT_EQ(dialog.GetLastRunResult(), 1);
    EXPECT_TRUE(messages.empty());

    CHSEATempData* pContainer = dialog.GetEngine().FindCaseContainer("A-L");
    ASSERT_TRUE(pContainer);
    EXPECT_EQ(pContainer->GetName(), CString("St LP-Selection Cases [A-L]"));
    // Point 1 is fixed and at least two of the four are needed, so one, two or three of the other
    // three points join it: 3 + 3 + 1 = 7 cases. They are stored by rising number of points, a
    // star for a point used and a dash for one left out.
    const char* names[] = {"A-L LP:**--", "A-L LP:*-*-", "A-L LP:*--*", "A-L LP:***-",
                           "A-L LP:**-*", "A-L LP:*-**", "A-L LP:****"};
    ASSERT_EQ(pContainer->GetChildCount(), 7);
    for (int i = 0; i < 7; i++) {
        auto* pCase = dynamic_cast<CHSEAVectorFunction*>(pContainer->GetChild(i));
        ASSERT_TRUE(pCase);
        EXPECT_EQ(pCase->GetName(), CString(names[i]));
        EXPECT_EQ(pCase->GetSubsystemCount(), 4u);
    }
    // Seven cases computed and saved once each; the second run computed nothing.
    EXPECT_EQ(project.nSaves, 7);
    // Seven rather than fourteen imports after two runs: the second run found each case stored and
    // skipped it.
    EXPECT_EQ(project.nImports, 7);
    EXPECT_TRUE(project.AllSwitchesOn());
}

TEST_F(LoadingPointDialogs, AbortShowsItsMessageThenTheFailureAndLeavesEverySwitchOn) {
    Project_LpDialogs project;
    CScriptedHost host;
    CDlgOptStLp dialog(&project);
    host.OnDialog(CDlgOptStLp::IDD, [&](CWnd& dlg) {
        auto* pList = static_cast<CListCtrl*>(dlg.GetDlgItem(CDlgOptStLp::IDC_SOURCES));
        // Checking the row is enough to have it run; the minimum and the points keep their initial
        // state here.
        ASSERT_TRUE(AfxUserCheck(pList, 0, TRUE));
        CScriptedHost::Click(dlg, IDOK);
        // Click returns when the run has ended, so the abort button is already disabled again.
        EXPECT_FALSE(dlg.GetDlgItem(CDlgOptStLp::IDC_ABORT)->IsWindowEnabled());
        CScriptedHost::Click(dlg, IDCANCEL);
    });
    // Called while the run looks for user input, the only moment at which the abort button can be
    // reached. OK is disabled then, so no second run can start inside the first.
    host.OnInputPoll(CDlgOptStLp::IDD, [&](CWnd& dlg) {
        EXPECT_FALSE(dlg.GetDlgItem(IDOK)->IsWindowEnabled());
        CScriptedHost::Click(dlg, CDlgOptStLp::IDC_ABORT);
    });
    // The confirmation comes first, then the abort notice, and then the general failure box as
    // well, because an aborted run also counts as failed (result 0).
    host.AnswerMessageBox(Resource(CDlgOptStLp::IDS_CONFIRM_RUN), IDOK);
    host.AnswerMessageBox(Resource(CDlgOptStLp::IDS_ABORTED), IDOK);
    host.AnswerMessageBox(Resource(CDlgOptStLp::IDS_FAILED), IDOK);
    dialog.DoModal();
    EXPECT_EQ(dialog.GetLastRunResult(), 0);
    const std::vector<CString> texts = BoxTexts(host);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[1], Resource(CDlgOptStLp::IDS_ABORTED));
    EXPECT_EQ(texts[2], Resource(CDlgOptStLp::IDS_FAILED));
    // An abort leaves no case container for the source, not even an empty one.
    EXPECT_FALSE(dialog.GetEngine().FindCaseContainer("A-L"));
    EXPECT_TRUE(project.AllSwitchesOn());
}

TEST_F(LoadingPointDialogs, WithoutTheErImportTheRunFailsWithItsMessage) {
    Project_LpDialogs project;
    // Cleared after the project is built, since the project's constructor installs the import and
    // would otherwise set the hook again.
    CStLpSelection::Hooks().pImportStructuralERs = nullptr;
    CScriptedHost host;
    CDlgOptStLp dialog(&project);
    host.OnDialog(CDlgOptStLp::IDD, [&](CWnd& dlg) {
        ASSERT_TRUE(AfxUserCheck(dlg.GetDlgItem(CDlgOptStLp::IDC_SOURCES), 0, TRUE));
        CScriptedHost::Click(dlg, IDOK);
        CScriptedHost::Click(dlg, IDCANCEL);
    });
    host.AnswerMessageBox(Resource(CDlgOptStLp::IDS_CONFIRM_RUN), IDOK);
    host.AnswerMessageBox(Resource(CDlgOptStLp::IDS_FAILED), IDOK);
    dialog.DoModal();
    // The cause arrives as a message through the context, while the box only says that the run
    // failed. The text is compared literally, spelling included.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], CString("Failed to calc. muti-ER."));
    EXPECT_TRUE(project.AllSwitchesOn());
}

TEST_F(LoadingPointDialogs, TheImpactPointDialogListsTheChosenAndUntaggedExperimentsAndClears) {
    Project_LpDialogs project;
    project.exps[0]->SetImpactPoint(0);  // E1 untagged, E2 tagged 2, E3 tagged 3, E4 tagged 4
    CScriptedHost host;
    CDlgDaqImpactPoint dialog(&project);
    host.OnDialog(CDlgDaqImpactPoint::IDD, [&](CWnd& dlg) {
        auto* pList = static_cast<CCheckListBox*>(dlg.GetDlgItem(CDlgDaqImpactPoint::IDC_EXPERIMENTS));
        // A group alone lists nothing; impact point and source have to be chosen too.
        CScriptedHost::Select(dlg, CDlgDaqImpactPoint::IDC_GROUP, 0);
        EXPECT_EQ(pList->GetCount(), 0);  // no impact point yet
        // The entries count from 0, so index 1 is impact point 2.
        CScriptedHost::Select(dlg, CDlgDaqImpactPoint::IDC_IMPACT_POINT, 1);
        CScriptedHost::SelectText(dlg, CDlgDaqImpactPoint::IDC_SOURCE, "A-L");
        // E1 is listed because it is untagged and E2 because it has the chosen tag 2; E3 and E4
        // belong to other impact points and stay out. The check mark shows whether the experiment
        // already carries the tag.
        ASSERT_EQ(pList->GetCount(), 2);
        CString strItem;
        pList->GetText(0, strItem);
        EXPECT_EQ(strItem, CString("E1 folder - E1"));
        EXPECT_EQ(pList->GetCheck(0), 0);
        pList->GetText(1, strItem);
        EXPECT_EQ(strItem, CString("E2 folder - E2"));
        EXPECT_EQ(pList->GetCheck(1), 1);
        // Ticking E1 tags it with impact point 2 at once.
        ASSERT_TRUE(AfxUserCheck(pList, 0, TRUE));
        EXPECT_EQ(project.exps[0]->GetImpactPoint(), 2);
        CScriptedHost::Click(dlg, CDlgDaqImpactPoint::IDC_CLEAR);
        // Clearing resets all four tags, not just those of the two experiments listed. All are
        // untagged now, so the list grows from two entries to four; R1 has another source and
        // doesn't appear.
        for (CDAQExperiment* pExp : project.exps) EXPECT_EQ(pExp->GetImpactPoint(), 0);
        EXPECT_EQ(pList->GetCount(), 4);
        CScriptedHost::Click(dlg, IDOK);
    });
    dialog.DoModal();
}

TEST_F(LoadingPointDialogs, TheCaseTableListsCasesBelowBothLimits) {
    kvtest::CStLpFixture project;
    project.groups[0].Add("A-L");
    project.structuralInputs.Add("A-L");
    // Five local points on A-L, so a case name has five marks, and the one experiment is tagged
    // with impact point 1.
    project.AddExperiment("A-L", "E1", {"A-L", "T"}, {5, 2}, 1, {1.0, 1.0});
    // Two stored cases, rated at impact point 1 only (no experiment has the other tags):
    // 79.9 dB over bands 0-8 and 10 dB in bands 9 and 10 (totals 99.9 and 79.9); and 10 dB in
    // bands 0-6 and 9, 20 dB in band 10 (totals 100.0 and 70.0).
    auto* pContainer = new CHSEATempData("St LP-Selection Cases [A-L]", project.Root(), project.GetBands());
    // The same name that the selection run gives its container for this source.
    pContainer->SetElementName("St LP-Selection Cases [A-L]");
    project.Root()->AddChild(pContainer);
    for (const char* side : {"Top", "Right", "Bottom", "Left"}) pContainer->GetSubsystemTable()->Add(side);
    CHSEAVectorFunction* pListed = pContainer->AddVectorFunction("A-L LP:**-*-", kKindEnergy);
    CHSEAVectorFunction* pRefused = pContainer->AddVectorFunction("A-L LP:*****", kKindEnergy);
    // Cells hold energies, not levels: 10 dB is stored as 10.0, 20 dB as 100.0 and 0 dB as 1.0.
    // The first case spreads 79.9 dB over nine bands, about 8.88 dB each, and adds 2 x 10 dB to
    // reach 99.9.
    for (int b = 0; b < kvtest::CStLpFixture::kBands; b++) {
        *pListed->Cell(b, 0) = std::pow(10.0, (b <= 8 ? 79.9 / 9 : b <= 10 ? 10.0 : 0.0) / 10.0);
        *pRefused->Cell(b, 0) = b <= 6 || b == 9 ? 10.0 : b == 10 ? 100.0 : 1.0;
    }

    CScriptedHost host;
    // The project lives on the stack, so the shared pointer gets a deleter that does nothing. The
    // table must therefore be closed before this test returns. Opening it a second time gives the
    // same window.
    CDlgDaqOptStTable* pTable = CDlgDaqOptStTable::Open(std::shared_ptr<IStLpProject>(&project, [](IStLpProject*) {}));
    ASSERT_TRUE(pTable);
    EXPECT_EQ(CDlgDaqOptStTable::Open(std::shared_ptr<IStLpProject>(&project, [](IStLpProject*) {})), pTable);
    CMSFlexGrid& grid = pTable->GetGrid();
    // Two columns for number and point count, two blocks of four sides plus a total (2-6 and
    // 7-11), and 60 local points from column 12: 2 + 10 + 60 = 72.
    EXPECT_EQ(grid.GetCols(), 72);
    EXPECT_EQ(grid.GetTextMatrix(1, 2), CString("Top"));
    EXPECT_EQ(grid.GetTextMatrix(1, 11), CString("Total"));
    EXPECT_EQ(grid.GetTextMatrix(1, 71), CString("LP#60"));
    CString strHeading;
    strHeading.Format("%g - %g [Hz]", project.GetBands()->GetFrequency(0), project.GetBands()->GetFrequency(10));
    EXPECT_EQ(grid.GetTextMatrix(0, 2), strHeading);
    CScriptedHost::SelectText(*pTable, CDlgDaqOptStTable::IDC_SOURCE, "A-L");
    // Two heading rows and one case: the second case is over a limit.
    ASSERT_EQ(grid.GetRows(), 3);
    EXPECT_EQ(grid.GetTextMatrix(2, 0), CString("1"));
    EXPECT_EQ(grid.GetTextMatrix(2, 1), CString("3/5"));
    EXPECT_EQ(grid.GetTextMatrix(2, 2), CString("99.9"));
    EXPECT_EQ(grid.GetTextMatrix(2, 3), CString(""));
    // Only impact point 1 is rated, so the total equals the value under Top and the column beside
    // it stays empty.
    EXPECT_EQ(grid.GetTextMatrix(2, 6), CString("99.9"));
    EXPECT_EQ(grid.GetTextMatrix(2, 11), CString("79.9"));
    // The case **-*- uses points 1, 2 and 4, hence 3/5 above and a cross for points 3 and 5.
    // Columns past the fifth point show dashes.
    const char* marks[] = {"o", "o", "x", "o", "x"};
    for (int p = 0; p < 5; p++) EXPECT_EQ(grid.GetTextMatrix(2, 12 + p), CString(marks[p])) << p;
    for (int p = 5; p < 60; p++) EXPECT_EQ(grid.GetTextMatrix(2, 12 + p), CString("--")) << p;

    // Wider limits list both cases; the ranges are taken in order.
    pTable->SetLimits(10, 0, 8, 0, 101.0, 81.0);
    // The range was given as 10 to 0 and is kept as 0 to 10.
    EXPECT_EQ(pTable->GetFirstBand(0), 0);
    EXPECT_EQ(pTable->GetLastBand(0), 10);
    // The second case has totals of 100.0 and 70.0, now below 101 and 81.
    ASSERT_EQ(grid.GetRows(), 4);
    EXPECT_EQ(grid.GetTextMatrix(3, 0), CString("2"));
    EXPECT_EQ(grid.GetTextMatrix(3, 6), CString("100.0"));

    // The band-limit dialog starts from the table's values and hands back its choice.
    host.OnDialog(CDlgDaqOptStLimit::IDD, [&](CWnd& dlg) {
        EXPECT_EQ(Text(dlg, CDlgDaqOptStLimit::IDC_LIMIT1), CString("101"));
        CScriptedHost::SetText(dlg, CDlgDaqOptStLimit::IDC_LIMIT1, "100");
        CScriptedHost::SetText(dlg, CDlgDaqOptStLimit::IDC_LIMIT2, "80");
        CScriptedHost::Click(dlg, IDOK);
    });
    CScriptedHost::Click(*pTable, CDlgDaqOptStTable::IDC_LIMITS);
    EXPECT_EQ(pTable->GetLimit(0), 100.0);
    // A total has to be below its limit, not equal to it: 99.9 and 79.9 pass 100 and 80, while the
    // second case drops out with exactly 100.0, although its 70.0 would pass.
    EXPECT_EQ(grid.GetRows(), 3);

    delete new COrvaneDoc;  // a project document going closes the table
    // Asked through the class, as pTable must not be used once the table is closed.
    EXPECT_FALSE(CDlgDaqOptStTable::GetInstance());
}

TEST_F(LoadingPointDialogs, TargetLocalPointsTakeTheDefaultLayoutAndWriteTheResponseSwitches) {
    Project_LpDialogs project;
    CHSEASubsystemTable targets;
    targets.Add("T");
    targets.Add("A-L");
    CScriptedHost host;
    {
        // The first subsystem's default layout; LP 1 twice keeps the dialog open with 7030.
        CDlgDaqSelectLp dialog;
        dialog.SetExpData(project.Data());
        dialog.SetSubsystems(targets);
        host.OnDialog(CDlgDaqSelectLp::IDD, [&](CWnd& dlg) {
            // T is the first subsystem and was measured with six local points, so the boxes for LP
            // 1 to 6 are enabled and the seventh is not.
            EXPECT_EQ(Text(dlg, CDlgDaqSelectLp::IDC_MAX_LP), CString("Max LP#: 6"));
            auto* pGrid = static_cast<CGXGridWnd*>(dlg.GetDlgItem(CDlgDaqSelectLp::IDC_GRID));
            ASSERT_EQ(pGrid->GetColCount(), 6u);
            const char* expected[3][6] = {{"1", "2", "", "", "", ""}, {"4", "3", "", "", "", ""}, {"5", "6", "", "", "", ""}};
            // Grid cells count from 1, the expected array from 0.
            for (ROWCOL r = 1; r <= 3; r++)
                for (ROWCOL c = 1; c <= 6; c++) EXPECT_EQ(pGrid->GetValueRowCol(r, c), CString(expected[r - 1][c - 1])) << r << c;
            EXPECT_TRUE(dlg.GetDlgItem(CDlgDaqSelectLp::IDC_LP1 + 5)->IsWindowEnabled());
            EXPECT_FALSE(dlg.GetDlgItem(CDlgDaqSelectLp::IDC_LP1 + 6)->IsWindowEnabled());
            EXPECT_TRUE(pGrid->IsWindowEnabled());
            CScriptedHost::Click(dlg, CDlgDaqSelectLp::IDC_LAYOUT);
            EXPECT_FALSE(dlg.GetDlgItem(CDlgDaqSelectLp::IDC_LP1)->IsWindowEnabled());
            // This cell held LP 4, so LP 1 now appears twice and LP 4 is missing; OK is refused
            // with a box and the dialog stays visible until Cancel.
            pGrid->SetValueRange(CGXRange(2, 1), "1");
            CScriptedHost::Click(dlg, IDOK);
            EXPECT_TRUE(dlg.IsWindowVisible());
            CScriptedHost::Click(dlg, IDCANCEL);
        });
        host.AnswerMessageBox(Resource(CDlgDaqSelectLp::IDS_BAD_LAYOUT), IDOK);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(project.Data()->GetUserTargetSwitch(), 0);
    }
    {
        // The second subsystem collapses the layout section; LP 3 of A-L unchecked switches it
        // off as a response everywhere and lists only the experiments that changed.
        CDlgDaqSelectLp dialog;
        dialog.SetExpData(project.Data());
        dialog.SetSubsystems(targets);
        host.OnDialog(CDlgDaqSelectLp::IDD, [&](CWnd& dlg) {
            CRect expanded, collapsed;
            dlg.GetWindowRect(&expanded);
            CScriptedHost::Select(dlg, CDlgDaqSelectLp::IDC_SUBSYSTEM, 1);
            dlg.GetWindowRect(&collapsed);
            EXPECT_LT(collapsed.Height(), expanded.Height());
            EXPECT_EQ(collapsed.Width(), expanded.Width());
            EXPECT_FALSE(dlg.GetDlgItem(CDlgDaqSelectLp::IDC_GRID)->IsWindowEnabled());
            // A-L has four local points, so the fifth box is disabled.
            EXPECT_FALSE(dlg.GetDlgItem(CDlgDaqSelectLp::IDC_LP1 + 4)->IsWindowEnabled());
            CScriptedHost::SetCheck(dlg, CDlgDaqSelectLp::IDC_LP1 + 2, 0);
            CScriptedHost::Click(dlg, IDOK);
        });
        ASSERT_EQ(dialog.DoModal(), IDOK);
        // E1 to E4 measure A-L; R1 doesn't, so its switches are unchanged and it isn't listed.
        EXPECT_EQ(dialog.GetChanged().size(), 4u);
        for (CDAQExperiment* pExp : project.exps) {
            const CCalcLPOption& sw = pExp->GetOptions()->CalcLPOptions;
            // The last argument is the local point counted from 0: 2 is the unchecked LP 3, and 1
            // is LP 2, which must stay on.
            EXPECT_EQ(sw.GetCalcLP(1, 0, 0, 2), 0);
            EXPECT_EQ(sw.GetCalcLP(0, 1, 0, 2), 0);
            EXPECT_EQ(sw.GetCalcLP(0, 1, 0, 1), 1);
        }
        // OK on a subsystem with the layout section collapsed stores no target layout: the switch
        // stays 0 and the row empty.
        EXPECT_EQ(project.Data()->GetUserTargetSwitch(), 0);
        EXPECT_EQ(project.Data()->GetUserTargetRow(0).GetSize(), 0);
    }
}

TEST_F(LoadingPointDialogs, TheProjectDocumentReachesTheLoadingPointTools) {
    const COrvaneDoc::CWindowHooks& hooks = COrvaneDoc::GetWindowHooks();
    EXPECT_TRUE(hooks.pRecalcLoadingPoints);
    // Asserted, not just expected, because the pointer is called in the next lines.
    ASSERT_TRUE(hooks.pHasExpDataCommand);
    EXPECT_TRUE(hooks.pHasExpDataCommand(COrvaneDoc::kCmdOptimalLoadingPoints));
    EXPECT_TRUE(hooks.pHasExpDataCommand(COrvaneDoc::kCmdDaqOptionTable));
}

}  // namespace
