// The project the shell's dialog tests work on: the analytical model of the deck, lid and drum
// example (plates DECK and LID, the cylinder DRUM, the cavity BOX; DRUM touches only LID, DECK
// only BOX) in the octave bands of its model file.
#pragma once

#include <string>

#include "app/AppSystemContext.h"
#include "app/AppTestUtil.h"
#include "app/HSEAProject.h"
#include "solver/ASEAModelData.h"
#include "support/ScriptedHost.h"

namespace shelltest {

class ShellDialogs : public apptest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        project = new CHSEAProject(Path("drum.orv").c_str());
    }
    void TearDown() override {
        project->ExternalRelease();
        CAppSystemContext::Get().ClearPresetModelSource();
        AppTest::TearDown();
    }
    // The analytical model of the example, added to the project.
    CASEAModelData* AddAnalyticalModel(const char* file = "deck_lid_drum.ntf") {
        CPresetModelSource source;
        source.strPath = CString((std::string(KV_SOURCE_DIR) + "/examples/").c_str()) + file;
        CAppSystemContext::Get().SetPresetModelSource(source);
        auto* model = new CASEAModelData(project);
        EXPECT_TRUE(model->CreateFromModelData());
        project->AddChild(model);
        project->UpdateSubsystemTables();
        return model;
    }

    CHSEAProject* project = nullptr;
};

} // namespace shelltest
