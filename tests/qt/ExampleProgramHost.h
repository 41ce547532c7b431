// A Qt host test on the program started with a new project made from the example in a folder
// of its own: web pages are never opened and the automatic check is off. The test ends the
// program with CloseProgram(), as the user closes the main window.
#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <initializer_list>
#include <string>

#include "ProgramStart.h"
#include "app/HSEAProject.h"
#include "app/RegOptions.h"
#include "core/ElementKinds.h"
#include "platform/base/Shell.h"
#include "solver/ASEAModelData.h"
#include "solver/HSEAGeneralData.h"

class ExampleProgramHost : public ::testing::Test {
protected:
    explicit ExampleProgramHost(std::string projectFile) : m_projectFile(std::move(projectFile)) {}

    void SetUp() override {
        SetAutoCheckSetting(0);
        ASSERT_TRUE(m_dir.isValid());
        m_previousShell = AfxSetShellOpenHandler([](const CString&) { return TRUE; });
        m_bShellSet = true;
        frame = StartProgram();
        ASSERT_NE(frame, nullptr);
        doc = NewExampleProject((m_dir.path() + "/").toStdString() + m_projectFile);
        ASSERT_NE(doc, nullptr);
        project = doc->GetProject();
    }

    void TearDown() override {
        if (m_bShellSet) AfxSetShellOpenHandler(m_previousShell);
    }

    // Closes the project without the question whether to save it and ends the program.
    void CloseProgram() { EXPECT_EQ(::CloseProgram(frame), 0); }

    // Input power data on the analytical model's bands with a spectrum at each of the subsystems
    // (named as the data names them, "FLOOR-F"), added to the project.
    CHSEAGeneralData* AddInputPower(std::initializer_list<const char*> subsystems) {
        CASEAModelData* analytical = project->GetASEAModelData(FALSE);
        auto* power = new CHSEAGeneralData("Input Power Data", project, kKindInputPowerData, analytical->GetOctaveManager());
        power->SetDataType(5);
        for (const char* name : subsystems) power->FindOrAddInputPowerFunction(name, 0);
        project->AddChild(power);
        return power;
    }

    // The project's folder, removed when the test ends.
    std::string Dir() const { return m_dir.path().toStdString(); }

    CMainFrame* frame = nullptr;
    COrvaneDoc* doc = nullptr;
    CHSEAProject* project = nullptr;

private:
    std::string m_projectFile;
    QTemporaryDir m_dir;
    ShellOpenHandler m_previousShell;
    bool m_bShellSet = false;
};
