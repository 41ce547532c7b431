// The sensor dialogs under the Qt host, filled as their dialog tests fill them (screenshots): the
// sensor property dialog toggled to G, the channel group picker, the cable assignment and the
// sensor-to-point assignment on the right side.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "QtTestSupport.h"
#include "app/IPSSList.h"
#include "app/OrvaneApp.h"
#include "app/dialogs/ShellDialogsFixture.h"
#include "daq/SensorAssignment.h"
#include "daq/SensorProject.h"
#include "daq/dialogs/DlgAssignCables.h"
#include "daq/dialogs/DlgAssignSensors.h"
#include "daq/dialogs/DlgSensorPickers.h"
#include "daq/dialogs/DlgSensorProperty.h"
#include "expsea/HSEADaqData.h"
#include "support/TestContext.h"

using namespace kvqttest;

namespace {

// Runs script once the dialog's window is shown.
void WhenShown_SensorDialogsHost(CDialog& dialog, std::function<void()> script) {
    QTimer::singleShot(0, [&dialog, script] {
        ASSERT_TRUE(WaitUntil([&] { return KvQtWidget(&dialog) && KvQtWidget(&dialog)->isVisible(); }));
        Settle();
        script();
    });
}

// Takes the screenshot and closes the dialog with Cancel.
void ShootAndCancel_SensorDialogsHost(CDialog& dialog, const char* name) {
    EXPECT_GT(DistinctColours(Screenshot(KvQtWidget(&dialog), name)), 3) << name;
    auto* cancel = qobject_cast<QPushButton*>(KvQtWidget(dialog.GetDlgItem(IDCANCEL)));
    ASSERT_NE(cancel, nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton);
}

CString Numbered_SensorDialogsHost(const char* prefix, int n) {
    CString s;
    s.Format("%s%d", prefix, n);
    return s;
}

class SensorDialogsHost : public shelltest::ShellDialogs {
protected:
    void SetUp() override {
        ShellDialogs::SetUp();
        context.onMessage = [](UINT, const CString&) {};
        AddAnalyticalModel();
        daq = new CHSEADaqData(project, nullptr);
        project->AddChild(daq);
        theApp.SetCurrentProject(project);
    }
    void TearDown() override {
        theApp.SetCurrentProject(nullptr);
        ShellDialogs::TearDown();
    }
    kvtest::CTestContext context;
    CHSEADaqData* daq = nullptr;
};

} // namespace

TEST_F(SensorDialogsHost, SensorPropertyToggledToG) {
    CDlgSensorProperty dialog;
    dialog.m_strID = "Acc1";
    dialog.m_strManufacturer = "Maker";
    dialog.m_nUnit = 1;
    dialog.m_fSensitivity = 25.0f;
    dialog.m_fLimit = 500.0f;
    WhenShown_SensorDialogsHost(dialog, [&] {
        auto* toggle = qobject_cast<QCheckBox*>(KvQtWidget(dialog.GetDlgItem(CDlgSensorProperty::IDC_G_TOGGLE)));
        ASSERT_NE(toggle, nullptr);
        QTest::mouseClick(toggle, Qt::LeftButton);
        ASSERT_TRUE(WaitUntil([&] { return dialog.m_nUnit == 0; }));
        ShootAndCancel_SensorDialogsHost(dialog, "sensor_property");
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_NEAR(245.16625, dialog.m_fSensitivity, 1e-3);
}

TEST_F(SensorDialogsHost, ChannelGroupPicker) {
    CSensorProject* db = daq->GetSensorProject();
    CSensorGroup group;
    for (int b = 0; b < 3; ++b) {
        CSensorBundle* bundle = db->AddBundle(Numbered_SensorDialogsHost("0001", b) + "-1");
        for (int i = 0; i < (b == 1 ? 0 : 3 + b); ++i) bundle->AddSensor(Numbered_SensorDialogsHost("S", b * 10 + i));
        if (b != 1) group.AddBundle(bundle->GetBundleNumber());
    }
    CDlgSensorGroup dialog(db, &group);
    WhenShown_SensorDialogsHost(dialog, [&] { ShootAndCancel_SensorDialogsHost(dialog, "sensor_group"); });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(SensorDialogsHost, CableAssignment) {
    CDlgAssignCables dialog;
    CTvArray<int> map;
    for (int v : {2, 0, 1}) map.Add(v);
    dialog.SetCableMap(map);
    WhenShown_SensorDialogsHost(dialog, [&] { ShootAndCancel_SensorDialogsHost(dialog, "assign_cables"); });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(SensorDialogsHost, SensorToPointAssignment) {
    CHSEASubsystemTable inputs;
    for (const char* name : {"A-L", "A-R", "DECK"}) inputs.Add(name);
    project->GetInputGroups()->SetStructureGroups({&inputs});
    CHSEASubsystemTable names;
    for (const char* name : {"A-L", "A-R", "DECK"}) names.Add(name);
    CSensorAssignment& assign = *daq->GetSensorAssignment();
    assign.Rebuild(&names);
    assign.SetSensorCount(assign.Find("A-R"), 2);
    assign.SetSensor(assign.Find("A-R"), 0, "r1");
    assign.SetSensor(assign.Find("A-R"), 1, "r2");
    const int deck = assign.Find("DECK");
    assign.SetSensorCount(deck, 65);
    for (int k = 0; k < 65; ++k) assign.SetSensor(deck, k, Numbered_SensorDialogsHost("s", k + 1));
    CDlgAssignSensors dialog;
    dialog.SetDaqData(daq);
    dialog.m_nSideFilter = 1;
    WhenShown_SensorDialogsHost(dialog, [&] {
        EXPECT_EQ(dialog.GetGrid().GetTextMatrix(1, 0), CString("A-R"));
        ShootAndCancel_SensorDialogsHost(dialog, "assign_sensors");
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}
