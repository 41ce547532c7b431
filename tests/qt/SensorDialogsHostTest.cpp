// The sensor dialogs under the Qt host, filled as their dialog tests fill them (screenshots): the
// sensor property dialog toggled to G, the channel group picker, the cable assignment and the
// sensor-to-point assignment on the right side.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "QtTestSupport.h"
#include "app/IPSSList.h"
#include "app/OrvaneApp.h"
#include "app/DlgWarningBox.h"
#include "app/dialogs/ShellDialogsFixture.h"
#include "daq/SensorAssignment.h"
#include "daq/SensorProject.h"
#include "daq/dialogs/DlgAssignCables.h"
#include "daq/dialogs/DlgAssignSensors.h"
#include "daq/dialogs/DlgSensorPickers.h"
#include "daq/dialogs/DlgSensorProperty.h"
#include "expsea/HSEADaqData.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/UserInput.h"
#include "support/TestContext.h"

using namespace kvqttest;

namespace {

// Runs script once the dialog's window is shown.
void WhenShown_SensorDialogsHost(CDialog& dialog, std::function<void()> script) {
    // Must be called before DoModal, whose event loop fires the timer. The script is copied
    // because this function returns long before it runs; the dialog is held by reference and so
    // has to live until then.
    QTimer::singleShot(0, [&dialog, script] {
        ASSERT_TRUE(WaitUntil([&] { return KvQtWidget(&dialog) && KvQtWidget(&dialog)->isVisible(); }));
        Settle();
        script();
    });
}

// Takes the screenshot and closes the dialog with Cancel.
void ShootAndCancel_SensorDialogsHost(CDialog& dialog, const char* name) {
    // The picture comes first, as the click on Cancel ends the dialog. More than three colours
    // means that something was drawn rather than an empty surface.
    EXPECT_GT(DistinctColours(Screenshot(KvQtWidget(&dialog), name)), 3) << name;
    auto* cancel = qobject_cast<QPushButton*>(KvQtWidget(dialog.GetDlgItem(IDCANCEL)));
    ASSERT_NE(cancel, nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton);
}

// Appends the number without padding, so "S" and 20 give "S20", and "0001" and 2 give "00012".
CString Numbered_SensorDialogsHost(const char* prefix, int n) {
    CString s;
    s.Format("%s%d", prefix, n);
    return s;
}

// Gives each test a project with an analytical model and fresh experimental data, and makes that
// project the program's current one for as long as the test runs.
class SensorDialogsHost : public shelltest::ShellDialogs {
protected:
    void SetUp() override {
        ShellDialogs::SetUp();
        // An empty handler, so messages sent through this context are dropped.
        context.onMessage = [](UINT, const CString&) {};
        AddAnalyticalModel();
        daq = new CHSEADaqData(project, nullptr);
        project->AddChild(daq);
        theApp.SetCurrentProject(project);
    }
    void TearDown() override {
        // Cleared before the base class tears down, so the program does not keep a current project
        // that is going away.
        theApp.SetCurrentProject(nullptr);
        ShellDialogs::TearDown();
    }
    kvtest::CTestContext context;
    // Created anew in SetUp and added to the project as a child; the tests only borrow it.
    CHSEADaqData* daq = nullptr;
};

} // namespace

// One click on the toggle takes the unit from 1 to 0 and rescales the sensitivity by standard
// gravity: 25 * 9.80665 = 245.16625.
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
        // The changed unit shows that the click was handled, so the picture is taken in the new
        // state.
        ASSERT_TRUE(WaitUntil([&] { return dialog.m_nUnit == 0; }));
        ShootAndCancel_SensorDialogsHost(dialog, "sensor_property");
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // Read after Cancel: the toggle has already written the converted value to the member, and
    // cancelling does not put 25 back. The tolerance allows for the float.
    EXPECT_NEAR(245.16625, dialog.m_fSensitivity, 1e-3);
}

// Shows the picker with three bundles in the database, of which the group already holds the first
// and the third.
TEST_F(SensorDialogsHost, ChannelGroupPicker) {
    CSensorProject* db = daq->GetSensorProject();
    CSensorGroup group;
    for (int b = 0; b < 3; ++b) {
        CSensorBundle* bundle = db->AddBundle(Numbered_SensorDialogsHost("0001", b) + "-1");
        // Bundle 0 gets three sensors (S0 to S2), bundle 1 none, and bundle 2 five (S20 to S24).
        // The empty bundle is also the one left out of the group, so the picture covers both
        // cases.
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
    // A reordering of 0 to 2 in which no entry equals its own index, so each row shows a changed
    // cable.
    for (int v : {2, 0, 1}) map.Add(v);
    dialog.SetCableMap(map);
    WhenShown_SensorDialogsHost(dialog, [&] { ShootAndCancel_SensorDialogsHost(dialog, "assign_cables"); });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

// Covers a subsystem without sensors, one with two and one with 65, and checks that the side
// filter leaves the right-hand one in the first row under the header.
TEST_F(SensorDialogsHost, SensorToPointAssignment) {
    CHSEASubsystemTable inputs;
    for (const char* name : {"A-L", "A-R", "DECK"}) inputs.Add(name);
    project->GetInputGroups()->SetStructureGroups({&inputs});
    CHSEASubsystemTable names;
    for (const char* name : {"A-L", "A-R", "DECK"}) names.Add(name);
    CSensorAssignment& assign = *daq->GetSensorAssignment();
    // Rebuild enters the names first; the Find calls below look them up, and their results serve
    // as indices.
    assign.Rebuild(&names);
    // The count is set before the sensors, which then fill the slots 0 to count - 1.
    assign.SetSensorCount(assign.Find("A-R"), 2);
    assign.SetSensor(assign.Find("A-R"), 0, "r1");
    assign.SetSensor(assign.Find("A-R"), 1, "r2");
    const int deck = assign.Find("DECK");
    assign.SetSensorCount(deck, 65);
    // Slots count from 0 but the names from 1: slot 0 gets "s1" and slot 64 gets "s65".
    for (int k = 0; k < 65; ++k) assign.SetSensor(deck, k, Numbered_SensorDialogsHost("s", k + 1));
    CDlgAssignSensors dialog;
    dialog.SetDaqData(daq);
    dialog.m_nSideFilter = 1;
    WhenShown_SensorDialogsHost(dialog, [&] {
        // A-L was added before A-R, so A-R in row 1 shows that the filter took the left side out.
        EXPECT_EQ(dialog.GetGrid().GetTextMatrix(1, 0), CString("A-R"));
        ShootAndCancel_SensorDialogsHost(dialog, "assign_sensors");
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

namespace {

// The shown top-level window of the dialog template, or null.
CWnd* ShownDialog_SensorDialogsHost(UINT nTemplate) {
    // Hidden windows are skipped, as are Qt windows with no CWnd behind them, for which the lookup
    // gives null. The first match is returned.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        CWnd* pWnd = w->isVisible() ? KvQtWindowOf(w) : nullptr;
        if (pWnd && AfxGetTemplateID(pWnd) == nTemplate) return pWnd;
    }
    return nullptr;
}

// The dialog's window stands centred on the owner's (within what a window manager's frames move).
void ExpectCentredOn_SensorDialogsHost(CWnd& dlg, QWidget* owner, const char* what) {
    QWidget* w = KvQtWidget(&dlg)->window();
    // The window manager adds the frame as the window appears, so frame geometry is read only
    // after exposure and settling.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w)) << what;
    Settle();
    const QPoint d = w->frameGeometry().center() - owner->frameGeometry().center();
    // Each axis is checked alone: an offset of (10, -24) passes, one of (25, 0) does not.
    EXPECT_LE(std::abs(d.x()), 24) << what << ": " << d.x() << "," << d.y() << " from the owner's centre";
    EXPECT_LE(std::abs(d.y()), 24) << what << ": " << d.x() << "," << d.y() << " from the owner's centre";
}

} // namespace

// The sensor property dialog and the question that a changed sensor count asks (both cut or grow
// themselves to their content as they open) stand centred on the window they belong to, and the
// question shows its text whole, without scrolling.
TEST_F(SensorDialogsHost, SensorDialogAndCountQuestionStandCentredWithTheirTextWhole) {
    CWnd owner;
    // An 800 by 600 window centred near (600, 420), away from the screen's origin, so that a
    // dialog merely opened at the corner would not pass as centred.
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(200, 120, 1000, 720), nullptr, 0));
    // Kept so that the test can put it back before the owner, a local, is destroyed; later tests
    // must not find a dead main window.
    CWnd* pPreviousMain = AfxGetMainWnd();
    AfxSetMainWnd(&owner);
    QWidget* ownerWindow = KvQtWidget(&owner)->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ownerWindow));

    CDlgSensorProperty property(0, &owner);
    property.m_strID = "ACC01";
    property.m_nUnit = 1;
    property.m_fSensitivity = 0.51f;
    property.m_fLimit = 4900.0f;
    WhenShown_SensorDialogsHost(property, [&] {
        ExpectCentredOn_SensorDialogsHost(property, ownerWindow, "sensor properties");
        ShootAndCancel_SensorDialogsHost(property, "sensor_property_centred");
    });
    EXPECT_EQ(property.DoModal(), IDCANCEL);

    CSensorProject* db = daq->GetSensorProject();
    tagSENSORRECORD r;
    r.strID = "ACC01";
    r.info.m_nQuantity = kSensorQtyAcceleration;
    r.info.m_fSensitivity = 0.51f;
    r.info.m_fLimit = 4900.0f;
    // The only sensor in the database, hence the single row that the picker's list must show.
    db->AddSensor(r);
    CHSEASubsystemTable names;
    names.Add("DECK");
    daq->GetSensorAssignment()->Rebuild(&names);
    CDlgSelectSensors picker(&owner);
    picker.SetDaqData(daq);
    picker.SetSubsystem("DECK");
    // Set once the question's window is found and checked after the picker closes, so the test
    // cannot pass without the question having come up.
    bool bAsked = false;
    WhenShown_SensorDialogsHost(picker, [&] {
        auto* list = static_cast<CListCtrl*>(picker.GetDlgItem(CDlgSelectSensors::IDC_SENSORS));
        ASSERT_EQ(list->GetItemCount(), 1);
        list->SetCheck(0, TRUE);
        // The question comes up from OK: centred on the main window, its text without a scroll.
        QTimer::singleShot(0, [&] {
            CWnd* pBox = nullptr;
            // The condition also stores the window it finds, so pBox is set when the wait
            // succeeds.
            ASSERT_TRUE(WaitUntil([&] { return (pBox = ShownDialog_SensorDialogsHost(CDlgWarningBox::IDD)) != nullptr; }));
            bAsked = true;
            ExpectCentredOn_SensorDialogsHost(*pBox, ownerWindow, "sensor count question");
            auto* text = qobject_cast<QPlainTextEdit*>(KvQtWidget(pBox->GetDlgItem(4731)));
            ASSERT_NE(text, nullptr);
            EXPECT_NE(text->toPlainText().indexOf("DECK"), -1);
            // A scroll bar whose maximum is 0 has no range to move in, which means that the whole
            // text fits.
            EXPECT_EQ(text->verticalScrollBar()->maximum(), 0) << "the question's text scrolls";
            Screenshot(KvQtWidget(pBox)->window(), "sensor_count_question");
            QTest::mouseClick(qobject_cast<QPushButton*>(KvQtWidget(pBox->GetDlgItem(IDCANCEL))), Qt::LeftButton);
            // Cancelling the question leads back to the picker, still open. Its own Cancel is
            // queued so that it runs from the event loop, after the OK click that raised the
            // question has finished.
            QTimer::singleShot(0, [&] { ShootAndCancel_SensorDialogsHost(picker, "select_sensors"); });
        });
        // The question runs inside this click, so the script that answers it had to be queued
        // beforehand.
        QTest::mouseClick(qobject_cast<QPushButton*>(KvQtWidget(picker.GetDlgItem(IDOK))), Qt::LeftButton);
    });
    EXPECT_EQ(picker.DoModal(), IDCANCEL);
    EXPECT_TRUE(bAsked);
    AfxSetMainWnd(pPreviousMain);
    owner.DestroyWindow();
}
