// The whole program started without a display for the tests of its windows: a private folder for
// its settings and projects, a fixed clock, no version check, requests to the desktop answered
// here, and a new project made from the example model; and the end of it all.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "app/AppSystemContext.h"
#include "app/AppTestUtil.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "app/RegOptions.h"
#include "platform/base/Shell.h"
#include "platform/base/Time.h"
#include "platform/com/OleObjectFactory.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Wnd.h"
#include "solver/ASEAModelData.h"

class ProgramFixture : public ::testing::Test {
protected:
    // Starts the program with its settings in a new folder "<tag>-XXXXXX" of the temporary folder
    // and makes the project <folder>/<file> from examples/two_plates_room.ntf.
    void StartWithExample(const char* tag, const char* file) {
        std::string templ = (std::filesystem::temp_directory_path() / (std::string(tag) + "-XXXXXX")).string();
        ASSERT_NE(nullptr, mkdtemp(templ.data()));
        m_home = templ;
        setenv("XDG_CONFIG_HOME", (m_home + "/config").c_str(), 1);
        AfxSetTimeClock([] { return 1709618828LL; });
        SetAutoCheckSetting(0);
        m_previousShell = AfxSetShellOpenHandler([](const CString&) { return TRUE; });
        char name[] = "kelvor2";
        char* argv[] = {name, nullptr};
        theApp.SetCommandLine(1, argv);
        ASSERT_TRUE(theApp.InitInstance());
        MSG key{theApp.m_pMainWnd->GetSafeHwnd(), WM_KEYDOWN, 'A', 0};
        theApp.PreTranslateMessage(&key);
        CPresetModelSource source;
        source.strPath = (std::string(KV_SOURCE_DIR) + "/examples/two_plates_room.ntf").c_str();
        CAppSystemContext::Get().SetPresetModelSource(source);
        theApp.NewProjectFromFile((m_home + "/" + file).c_str(), source.strPath, 0, 0);
        ASSERT_NE(MainDoc(), nullptr);
    }
    // Closes every document without asking to save, the main frame and the automation objects,
    // puts back what the start changed and removes the folder.
    void EndProgram() {
        for (POSITION pos = theApp.GetFirstDocTemplatePosition(); pos;) {
            CDocTemplate* pTemplate = theApp.GetNextDocTemplate(pos);
            for (POSITION d = pTemplate->GetFirstDocPosition(); d;) pTemplate->GetNextDoc(d)->SetModifiedFlag(FALSE);
        }
        EXPECT_TRUE(theApp.CloseMainDocument());
        if (CWnd* pMain = theApp.m_pMainWnd) pMain->DestroyWindow();
        theApp.m_pMainWnd = nullptr;
        AfxPumpMessages();
        COleObjectFactory::RevokeAll();
        theApp.SetInteractive(FALSE);
        CAppSystemContext::Get().ClearPresetModelSource();
        AfxSetShellOpenHandler(m_previousShell);
        AfxSetTimeClock({});
        std::error_code ec;
        std::filesystem::remove_all(m_home, ec);
    }
    COrvaneDoc* MainDoc() const { return dynamic_cast<COrvaneDoc*>(theApp.GetMainDocument()); }
    void RemoveExpData() { apptest::RemoveExpData(MainDoc()); }

    std::string m_home;
    ShellOpenHandler m_previousShell;
};
