// The experiment plan list under the Qt host, in edit mode with three plans (screenshot).
#include <gtest/gtest.h>

#include "QtTestSupport.h"
#include "app/OrvaneApp.h"
#include "app/dialogs/ShellDialogsFixture.h"
#include "daq/QBXSensorMap.h"
#include "daq/dialogs/DlgExpPlanList.h"
#include "expsea/HSEADaqData.h"
#include "support/TestContext.h"

using namespace kvqttest;

namespace {

class PlanDialogsHost : public shelltest::ShellDialogs {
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
        if (CDlgExpPlanList* p = CDlgExpPlanList::GetInstance()) p->OnCancel();
        theApp.SetCurrentProject(nullptr);
        ShellDialogs::TearDown();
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
    pList->GetList().SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    ASSERT_TRUE(WaitUntil([&] { return KvQtWidget(pList) && KvQtWidget(pList)->isVisible(); }));
    Settle();
    EXPECT_EQ(pList->GetList().GetItemCount(), 3);
    EXPECT_GT(DistinctColours(Screenshot(KvQtWidget(pList), "plan_list")), 3);
    pList->OnCancel();
    EXPECT_EQ(CDlgExpPlanList::GetInstance(), nullptr);
}
