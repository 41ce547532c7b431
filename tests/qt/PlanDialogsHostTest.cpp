// The experiment plan list under the Qt host, in edit mode with three plans, the plan editor with
// two subsystems and the cable map of two slot groups (screenshots).
#include <gtest/gtest.h>

#include <functional>

#include "QtTestSupport.h"
#include "platform/ui/MessageQueue.h"
#include "app/OrvaneApp.h"
#include "app/dialogs/ShellDialogsFixture.h"
#include "daq/QBXSensorMap.h"
#include "daq/dialogs/DlgExpPlanList.h"
#include "daq/dialogs/DlgExpPlanMap.h"
#include "expsea/HSEADaqData.h"
#include "support/TestContext.h"

using namespace kvqttest;

namespace {

// The base fixture supplies the project; this class adds measurement data to it and makes it the
// program's current project. The plan windows are single instances reached through static
// functions, so one left open would carry over into the next test.
class PlanDialogsHost : public shelltest::ShellDialogs {
protected:
    void SetUp() override {
        ShellDialogs::SetUp();
        context.onMessage = [](UINT, const CString&) {};
        AddAnalyticalModel();
        // The data object is built on the project and then added to it as a child. The fixture
        // keeps a plain pointer and does not delete it.
        daq = new CHSEADaqData(project, nullptr);
        project->AddChild(daq);
        theApp.SetCurrentProject(project);
    }
    void TearDown() override {
        // The windows go first, while the plans and groups they show still exist; then the program
        // drops its pointer to the project, and the base fixture cleans up last. This also closes
        // a window left open by a test that stopped at a failed ASSERT.
        CDlgExpPlanMap::CloseInstance();
        CDlgExpPlanCableMap::CloseInstance();
        if (CDlgExpPlanList* p = CDlgExpPlanList::GetInstance()) p->OnCancel();
        theApp.SetCurrentProject(nullptr);
        ShellDialogs::TearDown();
    }
    // Slot group 0 with serials in its first eight slots, and a second group.
    void FillGroups() {
        CQBXQtuList& group = *(*daq->GetQtuLists())[0];
        for (int s = 0; s < 8; ++s)
            for (int u = 0; u < 4; ++u) {
                CString serial;
                // The serial is made of the slot in three digits and the unit in two, so slot 3,
                // unit 2 gets 00302 and all 32 serials differ.
                serial.Format("%03d%02d", s, u);
                group.SetSerial(s, u, serial);
            }
        // The second group is built from the first, so this comes after the loop. Its first
        // serial, 90000, is outside the loop's range, which ends at 00703.
        auto* pSecond = new CQBXQtuList(group, 1);
        pSecond->SetSerial(0, 0, "90000");
        daq->GetQtuLists()->Add(pSecond);
        // The plans' list gets the groups last, when both are complete.
        daq->GetSensorMapList()->SetQtuLists(*daq->GetQtuLists());
    }
    static void Shoot(CWnd* pWnd, const char* name) {
        // ASSERT_TRUE returns from this function alone, so after a failure here the calling test
        // goes on to its next line.
        ASSERT_TRUE(WaitUntil([&] { return KvQtWidget(pWnd) && KvQtWidget(pWnd)->isVisible(); }));
        Settle();
        EXPECT_GT(DistinctColours(Screenshot(KvQtWidget(pWnd), name)), 3) << name;
    }
    kvtest::CTestContext context;
    CHSEADaqData* daq = nullptr;
};

} // namespace

TEST_F(PlanDialogsHost, PlanListInEditMode) {
    CQBXQtuList& group = *(*daq->GetQtuLists())[0];
    group.SetSerial(0, 0, "00011");
    group.SetSerial(0, 1, "00012");
    CQBXSensorMapList& plans = *daq->GetSensorMapList();
    // The serials are set before the groups are handed to the plans' list, and the plans are added
    // after that.
    plans.SetQtuLists(*daq->GetQtuLists());
    CQBXSensorMap* p1 = plans.AddPlan(0, "Floor");
    p1->SetSensor(0, "Acc1");
    p1->SetSubsystem(0, "PLATE");
    p1->SetComments("First floor plates");
    plans.AddPlan(0, "Walls")->SetComments("Side walls");
    plans.AddPlan(0, "Roof");
    CDlgExpPlanList* pList = CDlgExpPlanList::ShowInstance(nullptr);
    ASSERT_NE(pList, nullptr);
    pList->SetSelectMode(0);
    pList->SetDaqData(daq);
    // One row is selected so that the picture shows the highlight as well.
    pList->GetList().SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    ASSERT_TRUE(WaitUntil([&] { return KvQtWidget(pList) && KvQtWidget(pList)->isVisible(); }));
    Settle();
    EXPECT_EQ(pList->GetList().GetItemCount(), 3);
    EXPECT_GT(DistinctColours(Screenshot(KvQtWidget(pList), "plan_list")), 3);
    pList->OnCancel();
    EXPECT_EQ(CDlgExpPlanList::GetInstance(), nullptr);
}

TEST_F(PlanDialogsHost, PlanEditorWithTwoSubsystems) {
    FillGroups();
    CQBXSensorMap* pPlan = daq->GetSensorMapList()->AddPlan(0, "Floor");
    // Indices 0 to 4 get A1 to A5 on one subsystem.
    for (int c = 0; c < 5; ++c) {
        CString sensor;
        sensor.Format("A%d", c + 1);
        pPlan->SetSensor(c, sensor);
        pPlan->SetSubsystem(c, "PLATE");
    }
    for (int c = 8; c < 11; ++c) {
        CString sensor;
        // The numbering starts again for the second subsystem: index 8 gives B1 and index 10 gives
        // B3. Indices 5 to 7 stay unset, so the editor also has a gap to show.
        sensor.Format("B%d", c - 7);
        pPlan->SetSensor(c, sensor);
        pPlan->SetSubsystem(c, "WALL");
    }
    pPlan->SetComments("First floor");
    CDlgExpPlanMap* pEditor = CDlgExpPlanMap::ShowInstance(nullptr);
    ASSERT_NE(pEditor, nullptr);
    // The mode is set before the plan, so the plan is loaded into an editor already in edit mode.
    pEditor->SetMode(CDlgExpPlanMap::kModeEdit);
    pEditor->SetPlan(pPlan);
    Shoot(pEditor, "plan_editor");
    CDlgExpPlanMap::CloseInstance();
    EXPECT_EQ(CDlgExpPlanMap::GetInstance(), nullptr);
}

TEST_F(PlanDialogsHost, CableMapOfTwoSlotGroups) {
    FillGroups();
    CTvArray<int> groups;
    // These are the indices of the two groups that FillGroups prepares.
    groups.Add(0);
    groups.Add(1);
    CDlgExpPlanCableMap* pMap = CDlgExpPlanCableMap::ShowInstance(groups, nullptr);
    ASSERT_NE(pMap, nullptr);
    // The cell is edited as a user would do it, and the call must report that the entry was taken.
    ASSERT_TRUE(pMap->GetGrid().UserEditCell(1, 1, "1"));
    Shoot(pMap, "cable_map");
    CDlgExpPlanCableMap::CloseInstance();
    EXPECT_EQ(CDlgExpPlanCableMap::GetInstance(), nullptr);
}

// Escape typed in the plan list, the plan editor and the cable map closes each, as its Close does.
TEST_F(PlanDialogsHost, EscapeClosesThePlanWindows) {
    FillGroups();
    CQBXSensorMap* pPlan = daq->GetSensorMapList()->AddPlan(0, "Floor");
    CTvArray<int> groups;
    groups.Add(0);
    struct Case {
        const char* what;
        std::function<CWnd*()> open;
        std::function<CWnd*()> instance;
    } const cases[] = {
        {"plan list",
         [&]() -> CWnd* {
             // The window is created when the loop calls this function, not when the table is
             // built, so the cases run one after another with one window open at a time.
             CDlgExpPlanList* p = CDlgExpPlanList::ShowInstance(nullptr);
             if (p) p->SetDaqData(daq);
             return p;
         },
         [] { return static_cast<CWnd*>(CDlgExpPlanList::GetInstance()); }},
        {"plan editor",
         [&]() -> CWnd* {
             CDlgExpPlanMap* p = CDlgExpPlanMap::ShowInstance(nullptr);
             if (p) {
                 p->SetMode(CDlgExpPlanMap::kModeEdit);
                 p->SetPlan(pPlan);
             }
             return p;
         },
         [] { return static_cast<CWnd*>(CDlgExpPlanMap::GetInstance()); }},
        {"cable map", [&]() -> CWnd* { return CDlgExpPlanCableMap::ShowInstance(groups, nullptr); },
         [] { return static_cast<CWnd*>(CDlgExpPlanCableMap::GetInstance()); }},
    };
    for (const Case& c : cases) {
        CWnd* pWnd = c.open();
        ASSERT_NE(pWnd, nullptr) << c.what;
        QWidget* w = KvQtWidget(pWnd);
        ASSERT_TRUE(WaitUntil([&] { return w && w->isVisible(); })) << c.what;
        Settle();
        // Key events go to the focus widget, so the window is activated first.
        w->window()->activateWindow();
        Settle();
        QWidget* focus = QApplication::focusWidget();
        // Focus can be missing or lie in another window. The key then goes to the top-level window
        // of the case, so Escape reaches the window under test either way.
        QTest::keyClick(focus && w->window()->isAncestorOf(focus) ? focus : w->window(), Qt::Key_Escape);
        // Messages are pumped at each poll so that a close that was posted is carried out. The
        // check asks for the instance again and leaves pWnd alone, which may no longer exist once
        // the window has closed.
        EXPECT_TRUE(WaitUntil([&] { AfxPumpMessages(); return c.instance() == nullptr; })) << c.what << " stays open";
    }
}
