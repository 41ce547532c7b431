// The application's route of the multi-experiment CLF update: the model reaches the updater,
// the updater the project's making of transmission-CLF sets; a project without experimental
// data makes none, and its transmission-CLF set stays.
#include <gtest/gtest.h>

#include "app/ExampleProject.h"
#include "app/OrvaneApp.h"
#include "core/HSEAClfFunction.h"
#include "solver/HSEAGeneralData.h"
#include "solver/HSEAModelData.h"
#include "support/ScriptedHost.h"

namespace {

class MultiExpClfsUpdate : public apptest::Project {
protected:
    void TearDown() override {
        theApp.SetCurrentProject(nullptr);
        Project::TearDown();
    }
    CScriptedHost host;
};

TEST_F(MultiExpClfsUpdate, WithoutExperimentalDataNothingChanges) {
    CHSEAProject* project = MakeBase(Path("multi.orv"));
    theApp.SetCurrentProject(project);
    auto* set = new CHSEAGeneralData("Multi-Exp CLF Data", project, 95, project->GetOctaveManager());
    ASSERT_NE(set->FindOrAddClfFunction("FLOOR-F", "ROOM-", hybrid, TRUE), nullptr);
    project->AddChild(set);
    const int nChildren = project->GetChildCount();
    // The project is asked for the new set and reports that it has no experimental data.
    host.AnswerMessageBox(IDOK);
    EXPECT_EQ(hybrid->UpdateMultiExpClfs(-1, FALSE), 0);
    ASSERT_EQ(project->GetChildCount(), nChildren);
    EXPECT_EQ(project->GetChild(nChildren - 1), set);
    EXPECT_EQ(hybrid->GetUpdateLogCount(), 0);
}

}  // namespace
