// The loading-point selection and its case table under the Qt host (screenshots): the selection
// dialog with two source rows, and the case table of a source with two stored cases.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "QtTestSupport.h"
#include "core/HSEATempData.h"
#include "measure/StLpFixture.h"
#include "measure/dialogs/acquisition/DlgDaqOptStTable.h"
#include "measure/dialogs/acquisition/DlgOptStLp.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/UserInput.h"
#include "support/TestContext.h"

using namespace kvqttest;

namespace {

// Sources A-L and A-R in the first group, each with experiments; the target is T.
struct Project_LpHost : kvtest::CStLpFixture {
    // Builds the data both tests share. A-L gets four experiments whose fifth argument and last
    // value pair grow with k, so E3 is added with 3 and {3, 30}, while A-R gets the single
    // experiment R1.
    Project_LpHost() {
        for (const char* p : {"A-L", "A-R"}) groups[0].Add(p);
        structuralInputs.Add("A-L");
        for (int k = 1; k <= 4; k++) {
            CString name;
            name.Format("E%d", k);
            AddExperiment("A-L", name, {"A-L", "T"}, {5, 2}, k, {1.0 * k, 10.0 * k});
        }
        AddExperiment("A-R", "R1", {"A-R", "T"}, {4, 2}, 0, {1.0, 1.0});
    }
};

}  // namespace

TEST(QtLoadingPointDialogs, SelectionDialogWithTwoSourceRows) {
    Project_LpHost project;
    kvtest::CTestContext context;
    CDlgOptStLp dialog(&project);
    // DoModal below blocks until the dialog closes, so the steps are queued first and run from its
    // event loop. Zero delay only means the next turn of that loop, hence the wait until the
    // widget exists and is visible.
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(WaitUntil([&] { return KvQtWidget(&dialog) && KvQtWidget(&dialog)->isVisible(); }));
        // The symmetry switch off: A-L and A-R each get a row.
        ASSERT_TRUE(AfxUserClick(dialog.GetDlgItem(CDlgOptStLp::IDC_SYMMETRY)));
        auto* pList = static_cast<CListCtrl*>(dialog.GetDlgItem(CDlgOptStLp::IDC_SOURCES));
        EXPECT_EQ(pList->GetItemCount(), 2);
        // Row 0 is ticked and selected before the 3 is typed, because the checks after DoModal
        // expect both the tick and the minimum count in that row.
        ASSERT_TRUE(AfxUserCheck(pList, 0, TRUE));
        ASSERT_TRUE(AfxUserSelect(pList, 0));
        AfxUserSelectText(dialog.GetDlgItem(CDlgOptStLp::IDC_MIN_POINTS), "3");
        const QImage shot = Screenshot(KvQtWidget(&dialog), "loading_point_selection");
        EXPECT_GT(DistinctColours(shot), 3);
        auto* close = qobject_cast<QPushButton*>(KvQtWidget(dialog.GetDlgItem(IDCANCEL)));
        ASSERT_NE(close, nullptr);
        QTest::mouseClick(close, Qt::LeftButton);
    });
    // Ending with IDCANCEL does not discard the edits: the rows are read from the dialog object,
    // which outlives its window.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ASSERT_EQ(dialog.GetRows().size(), 2u);
    EXPECT_EQ(dialog.GetRows()[0].checked, 1);
    EXPECT_EQ(dialog.GetRows()[0].nMinLPCount, 3);
}

TEST(QtLoadingPointDialogs, CaseTableOfTwoStoredCases) {
    Project_LpHost project;
    kvtest::CTestContext context;
    auto* pContainer = new CHSEATempData("St LP-Selection Cases [A-L]", project.Root(), project.GetBands());
    pContainer->SetElementName("St LP-Selection Cases [A-L]");
    project.Root()->AddChild(pContainer);
    for (const char* side : {"Top", "Right", "Bottom", "Left"}) pContainer->GetSubsystemTable()->Add(side);
    const char* names[] = {"A-L LP:**-*-", "A-L LP:*-*-*"};
    for (int c = 0; c < 2; c++) {
        CHSEAVectorFunction* pCase = pContainer->AddVectorFunction(names[c], kKindEnergy);
        // Each value is 10k raised by a few tenths of a decibel, with a pattern that repeats every
        // three bands. The first case adds 0.2, 0.4 and 0.6 dB, the second 0.5, 1.0 and 1.5 dB.
        // For c = 1, k = 2, b = 4 the exponent is 0.5 * 2 / 10 = 0.1, giving about 25.2. Columns
        // count from zero, hence k - 1.
        for (int k = 1; k <= 4; k++)
            for (int b = 0; b < kvtest::CStLpFixture::kBands; b++)
                *pCase->Cell(b, k - 1) = 10.0 * k * std::pow(10.0, (0.2 + 0.3 * c) * (1 + b % 3) / 10.0);
    }
    // The project lives on the stack, so the shared pointer gets a deleter that does nothing. Open
    // returns while the window is still up, so no timer is needed here.
    CDlgDaqOptStTable* pTable = CDlgDaqOptStTable::Open(std::shared_ptr<IStLpProject>(&project, [](IStLpProject*) {}));
    ASSERT_NE(pTable, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return KvQtWidget(pTable) && KvQtWidget(pTable)->isVisible(); }));
    ASSERT_TRUE(AfxUserSelectText(pTable->GetDlgItem(CDlgDaqOptStTable::IDC_SOURCE), "A-L"));
    EXPECT_EQ(pTable->GetGrid().GetRows(), 4);
    const QImage shot = Screenshot(KvQtWidget(pTable), "loading_point_case_table");
    EXPECT_GT(DistinctColours(shot), 3);
    // The window has to go before the test returns, since the project it was opened on is
    // destroyed with the test's locals.
    CDlgDaqOptStTable::CloseInstance();
}
