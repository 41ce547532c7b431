// The plan workbook commands of the project document's measurement hook.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "daq/dialogs/DaqDialogsFixture.h"

#include "app/HSEAOptions.h"
#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "daq/QBXSensorMap.h"
#include "daq/dialogs/DaqDialogs.h"
#include "expsea/HSEADaqData.h"

namespace {

class ExpPlanCommands : public daqdlgtest::DaqDialogs {
protected:
    void SetUp() override {
        DaqDialogs::SetUp();
        InstallDaqDialogs();
        project = new CHSEAProject("plans.orv");
        data = new CHSEADaqData(project, nullptr);
        project->AddChild(data);
        theApp.SetCurrentProject(project);
    }
    void TearDown() override {
        theApp.SetCurrentProject(nullptr);
        project->ExternalRelease();
        DaqDialogs::TearDown();
    }

    CHSEAProject* project = nullptr;
    CHSEADaqData* data = nullptr;
};

TEST_F(ExpPlanCommands, ExportAndImportThroughTheHookSetTheProjectsChannelLimit) {
    const COrvaneDoc::CWindowHooks& hooks = COrvaneDoc::GetWindowHooks();
    ASSERT_TRUE(hooks.pHasExpDataCommand && hooks.pExpDataCommand);
    EXPECT_TRUE(hooks.pHasExpDataCommand(COrvaneDoc::kCmdExportExpPlan));
    EXPECT_TRUE(hooks.pHasExpDataCommand(COrvaneDoc::kCmdImportExpPlan));
    EXPECT_TRUE(hooks.pHasExpDataCommand(COrvaneDoc::kCmdRegisterTerminalUnits)); // still chained

    project->GetOptions()->m_nDaqMaxCh = 128;
    (*data->GetQtuLists())[0]->SetSerial(3, 2, "00042");
    data->GetSensorMapList()->SetQtuLists(*data->GetQtuLists());
    data->GetSensorMapList()->AddPlan(0, "Plan")->SetComments("c");
    const std::string path =
        (std::filesystem::temp_directory_path() / ("kv_plan_cmd_" + std::to_string(::getpid()) + ".xlsx")).string();
    ASSERT_TRUE(hooks.pExpDataCommand(COrvaneDoc::kCmdExportExpPlan, nullptr, data, path.c_str()));

    // Into a fresh data set of a project whose limit differs.
    (*data->GetQtuLists())[0]->SetSerial(3, 2, "");
    data->GetSensorMapList()->RemovePlanAt(0);
    project->GetOptions()->m_nDaqMaxCh = 64;
    ASSERT_TRUE(hooks.pExpDataCommand(COrvaneDoc::kCmdImportExpPlan, nullptr, data, path.c_str()));
    EXPECT_EQ(128, project->GetOptions()->m_nDaqMaxCh);
    EXPECT_EQ(CString("00042"), (*data->GetQtuLists())[0]->GetSerial(3, 2));
    ASSERT_EQ(1, data->GetSensorMapList()->GetCount());
    EXPECT_EQ(CString("c"), data->GetSensorMapList()->GetPlan(0)->GetComments());

    // A file that is no workbook fails the command without a crash or a change.
    std::filesystem::path bad = path + ".bad.xlsx";
    { FILE* f = std::fopen(bad.string().c_str(), "w"); std::fputs("not a workbook", f); std::fclose(f); }
    EXPECT_FALSE(hooks.pExpDataCommand(COrvaneDoc::kCmdImportExpPlan, nullptr, data, bad.string().c_str()));
    EXPECT_EQ(1, data->GetSensorMapList()->GetCount());
    std::filesystem::remove(bad);
    std::filesystem::remove(path);
}

} // namespace
