// The experiment choosers under the Qt host (screenshots): the recalculation chooser over a
// measured pair of plates, and the exterior model's check list over the plates with one ER
// measured and the TDLFs missing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "ProgramStart.h"
#include "QtTestSupport.h"
#include "app/HSEAProject.h"
#include "app/RegOptions.h"
#include "core/MultiMatrixFunction.h"
#include "core/OctaveManager.h"
#include "core/SubsystemTable.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "expsea/HSEAExpSet.h"
#include "expsea/dialogs/DlgAutoDaqRecalc.h"
#include "measure/DAQExperiment.h"
#include "measure/dialogs/review/DlgExpDataCheck.h"
#include "platform/ui/UserInput.h"

using namespace kvqttest;

namespace ExpChoosersHostTest_cpp {

// A CD experiment of the pair with one run that holds ERs and energies in every band.
CHSEAExp* MeasurePair(CHSEAExpSet* set, const char* a, const char* b, int nBands) {
    CHSEAExp* e = set->NewExperimentFromNames("Exp", 25, a, b, "CD");
    auto* run = new CDAQExperiment(1, e, 84);
    run->SetExpTypeCode(25);
    run->SetSubsystemName(0, a);
    run->SetSubsystemName(1, b);
    run->BuildResultTables();
    CMultiVectorFunction* ratio = run->AddEnergyRatio(nBands);
    run->AddEnergy(nBands);
    for (int k = 0; k < nBands; k++)
        for (int c = 0; c < static_cast<int>(ratio->GetSubsystemCount()); c++) *ratio->GetValuePtr(k, c) = 0.1;
    run->SetEnabled(TRUE);
    e->AddChild(run);
    e->EnableSerialNumber(1);
    return e;
}

}  // namespace ExpChoosersHostTest_cpp

TEST(QtExpChoosers, RecalculationChooserAndExteriorCheckList) {
    using namespace ExpChoosersHostTest_cpp;
    SetAutoCheckSetting(0);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CMainFrame* frame = StartProgram();
    ASSERT_NE(frame, nullptr);
    COrvaneDoc* doc = NewExampleProject((dir.path() + "/Choosers.orv").toStdString());
    ASSERT_NE(doc, nullptr);
    CHSEAProject* project = doc->GetProject();
    CHSEADaqData* data = project->GetDAQData(FALSE);  // the new project's
    ASSERT_NE(data, nullptr);
    const int nBands = project->GetOctaveManager()->GetCount();
    CHSEAExpSet* set = data->AddExpSet();
    MeasurePair(set, "FLOOR", "WALL", nBands);
    MeasurePair(set, "WALL", "FLOOR", nBands);

    // The recalculation chooser with its first experiment checked.
    CDlgAutoDaqRecalc chooser(data, frame);
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(WaitUntil([&] { return KvQtWidget(&chooser) && KvQtWidget(&chooser)->isVisible(); }));
        ASSERT_TRUE(AfxUserCheck(&chooser.GetList(), 0, TRUE));
        chooser.UpdateButtons();
        Settle();
        EXPECT_GT(DistinctColours(Screenshot(KvQtWidget(&chooser), "recalculation_chooser")), 3);
        auto* cancel = qobject_cast<QPushButton*>(KvQtWidget(chooser.GetDlgItem(IDCANCEL)));
        ASSERT_NE(cancel, nullptr);
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    EXPECT_EQ(chooser.DoModal(), IDCANCEL);

    // The check list over the plates: the ERs measured, the TDLFs missing.
    CDlgExpDataCheck* check = CDlgExpDataCheck::Open(frame);
    ASSERT_NE(check, nullptr);
    CHSEASubsystemTable names;
    names.Add("WALL");
    names.Add("FLOOR");
    check->SetSubsystems(names);
    check->SetWindowPos(nullptr, 0, 0, 520, 300, SWP_NOMOVE | SWP_NOZORDER);
    Settle();
    EXPECT_EQ(CString("(E)"), check->GetGrid().GetTextMatrix(2, 3));
    EXPECT_EQ(CString("N/A"), check->GetGrid().GetTextMatrix(2, 2));
    EXPECT_GT(DistinctColours(Screenshot(KvQtWidget(check), "exterior_model_check_list")), 3);
    EXPECT_TRUE(CDlgExpDataCheck::CloseInstance());

    doc->SetModifiedFlag(FALSE);
    frame->PostMessage(WM_CLOSE);
    EXPECT_EQ(theApp.Run(), 0);
}
