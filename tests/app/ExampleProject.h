// The example project of the application tests and the helpers that store and load projects.
#pragma once

#include <string>
#include <vector>

#include "app/AppSystemContext.h"
#include "app/AppTestUtil.h"
#include "app/HSEAOptions.h"
#include "app/HSEAProject.h"
#include "app/IPSSList.h"
#include "core/ElementKinds.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "solver/ASEAModelData.h"
#include "solver/HSEAGeneralData.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"

namespace apptest {

inline void StoreProject(CHSEAProject* project, const std::string& path) {
    CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&file, CArchive::store);
    ar.WriteObject(project);
}

inline CHSEAProject* LoadProject(const std::string& path) {
    CFile file(path.c_str(), CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    return static_cast<CHSEAProject*>(ar.ReadObject(RUNTIME_CLASS(CHSEAProject)));
}

class Project : public AppTest {
protected:
    void TearDown() override {
        for (CHSEAProject* p : projects) p->ExternalRelease();
        CAppSystemContext::Get().ClearPresetModelSource();
        AppTest::TearDown();
    }
    CHSEAProject* Keep(CHSEAProject* p) {
        projects.push_back(p);
        return p;
    }

    // The base of the example: the analytical model of the two plates and the room, a Hybrid
    // SEA model made from it and input-power data of 1 W at the floor.
    CHSEAProject* MakeBase(const std::string& path) {
        auto* project = Keep(new CHSEAProject(path.c_str()));
        CPresetModelSource source;
        source.strPath = (std::string(KV_SOURCE_DIR) + "/examples/two_plates_room.ntf").c_str();
        CAppSystemContext::Get().SetPresetModelSource(source);
        analytical = new CASEAModelData(project);
        EXPECT_TRUE(analytical->CreateFromModelData());
        project->AddChild(analytical);
        project->UpdateSubsystemTables();
        hybrid = new CHSEAModelData(analytical, project, 1, 0, FALSE, TRUE);
        project->AddChild(hybrid);
        power = new CHSEAGeneralData("Input Power Data", project, kKindInputPowerData,
                                     analytical->GetOctaveManager());
        power->SetDataType(5);
        power->FindOrAddInputPowerFunction("FLOOR-F", 0);
        project->AddChild(power);
        return project;
    }

    // The example project: the base, two results, input groups, options, a folder, a network
    // and the subsystems a replacement added.
    CHSEAProject* MakeExample(const std::string& path) {
        CHSEAProject* project = MakeBase(path);
        EXPECT_NE(project->Solve(analytical, power, TRUE, TRUE, FALSE), nullptr);
        EXPECT_NE(project->Create1WResult(hybrid, "WALL", FALSE, TRUE, TRUE, FALSE), nullptr);

        CHSEASubsystemTable inputs;
        inputs.Add("FLOOR-F");
        inputs.Add("ROOM-");
        project->GetInputGroups()->SetInputSubsystems(inputs, project);
        project->GetInputGroups()->AddTargetSubsystem("WALL");
        CHSEAOptions* options = project->GetOptions();
        options->m_nSolver = 1;
        options->ResetProcessMethods(0);
        options->SetProcessMethod(2, 3);
        project->AddExpDataFolder("/data/exp");
        CHSEASubsystemTable added;
        added.Add("ROOM");
        project->SetAddedSubsystems(&added);
        project->SetRemovedSubsystems(nullptr);
        EXPECT_NE(project->AddNetwork("FLOOR"), nullptr);
        theApp.SetProjectName("Example");
        theApp.SetLogFilesFolder(Path("Log").c_str());
        return project;
    }

    CASEAModelData* analytical = nullptr;
    CHSEAModelData* hybrid = nullptr;
    CHSEAGeneralData* power = nullptr;
    std::vector<CHSEAProject*> projects;
};

} // namespace apptest
