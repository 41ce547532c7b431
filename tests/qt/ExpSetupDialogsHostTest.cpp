// The sheets that set up experiments under the Qt host (screenshots): the new-experiment sheet
// over two experiments sharing a source, and the IE experiment sheet in mode 0 with two
// subsystems of the example model chosen.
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
#include "core/SubsystemTable.h"
#include "daq/QbxQtuChMgr.h"
#include "daq/Sensor.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExpSet.h"
#include "measure/DAQExperiment.h"
#include "measure/dialogs/sheets/DlgExpProperty2.h"
#include "measure/dialogs/sheets/DlgIEProperty.h"
#include "platform/ui/UserInput.h"

using namespace kvqttest;

// Runs one program session in which both sheets work on the same example project. The first sheet
// is modeless, so the test fills, shows and closes it directly. The second is modal, so a timer
// callback queued beforehand operates it while DoModal blocks. The session ends by closing the
// main frame through the message loop.
TEST(QtExpSetupDialogs, NewExperimentSheetAndIESheet) {
    SetAutoCheckSetting(0);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CMainFrame* frame = StartProgram();
    ASSERT_NE(frame, nullptr);
    COrvaneDoc* doc = NewExampleProject((dir.path() + "/Setup.orv").toStdString());
    ASSERT_NE(doc, nullptr);
    CHSEAProject* project = doc->GetProject();
    auto* data = new CHSEADaqData(project, nullptr);
    project->AddChild(data);
    CHSEASubsystemTable& names = project->GetSubsystemTable();
    // Indexes 0 to 2 are read below, by the runs and by the IE sheet's combos, so fewer than three
    // names would read past the end.
    ASSERT_GE(names.GetCount(), 3);

    // The new-experiment sheet, modeless, over two experiments sharing the first subsystem.
    auto* set = new CMElement("set", data, 1);
    data->AddChild(set);
    std::vector<CDAQExperiment*> experiments;
    // The counter is also the index of the second subsystem: run 1 pairs name 0 with name 1, mass
    // 2.0 and sensor ACC1; run 2 pairs name 0 with name 2, mass 4.0 and ACC2.
    for (int i = 1; i <= 2; ++i) {
        auto* run = new CDAQExperiment("run", set, 25);
        set->AddChild(run);
        run->SetSubsystemName(0, names.GetAt(0));
        run->SetSubsystemName(1, names.GetAt(i));
        run->SetMassVolume(0, 12.5);
        run->SetMassVolume(1, 2.0 * i);
        tagSENSORGROUPMEMBER m;
        m.strSensorID.Format("ACC%d", i);
        m.nChannel = i;
        m.nPosition = i;
        run->GetSensorGroup(1)->AddMember(m);
        run->SetInfoFields("first run", "hammer", "operator", "locator");
        experiments.push_back(run);
    }
    CDlgExpProperty2* sheet = CDlgExpProperty2::OpenFor(set, frame);
    ASSERT_NE(sheet, nullptr);
    // The setup is filled after OpenFor but before Create makes the window.
    sheet->GetSetup().m_nExisting = 1;
    sheet->GetSetup().m_nKind = 1;
    sheet->GetSetup().m_strCommonSubsystem = names.GetAt(0);
    sheet->GetSetup().m_pProject = project;
    sheet->GetSetup().m_Experiments = experiments;
    ASSERT_TRUE(sheet->Create());
    sheet->ShowWindow(SW_SHOW);
    EXPECT_GT(DistinctColours(Screenshot(KvQtWidget(sheet), "new_experiment_sheet")), 3);
    EXPECT_TRUE(CDlgExpProperty2::CloseFor(set));

    // The IE sheet in mode 0 of an IE experiment set.
    auto* ieSet = new CIEExpSet(data);
    data->AddChild(ieSet);
    CDlgIEProperty::CModal modal(frame);
    CDlgIEProperty& ie = modal.GetDialog();
    ie.SetContext(0, project, nullptr, 1, ieSet);
    // Must be queued before DoModal, which does not return until the sheet closes; the callback
    // then runs inside the modal loop.
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(WaitUntil([&] { return KvQtWidget(&ie) && KvQtWidget(&ie)->isVisible(); }));
        ASSERT_TRUE(AfxUserSelectText(ie.GetDlgItem(CDlgIEProperty::kSubsystemCombo[0]), names.GetAt(1)));
        ASSERT_TRUE(AfxUserSelectText(ie.GetDlgItem(CDlgIEProperty::kSubsystemCombo[1]), names.GetAt(2)));
        Settle();
        EXPECT_TRUE(ie.GetDlgItem(CDlgIEProperty::kSubsystemCombo[2])->IsWindowEnabled());
        EXPECT_GT(DistinctColours(Screenshot(KvQtWidget(&ie), "ie_experiment_sheet_new")), 3);
        auto* cancel = qobject_cast<QPushButton*>(KvQtWidget(ie.GetDlgItem(IDCANCEL)));
        ASSERT_NE(cancel, nullptr);
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    EXPECT_EQ(ie.DoModal(), IDCANCEL);
    // Find gives the position of the match, so 0 means the ID begins with "IE"; -1 would mean it
    // is absent.
    EXPECT_EQ(0, ie.m_strExpID.Find("IE"));

    doc->SetModifiedFlag(FALSE);
    // Posted rather than sent, so the close waits in the queue until Run handles it.
    frame->PostMessage(WM_CLOSE);
    EXPECT_EQ(theApp.Run(), 0);
}
