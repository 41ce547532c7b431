// The external modules in the program: their configured macros in the options, the runner that
// calls a macro book's program for the project, and the data tree's model update command.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/AppSystemContext.h"
#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "app/RegOptions.h"
#include "automation/server/ExternalModules.h"
#include "platform/base/Shell.h"
#include "platform/base/Time.h"
#include "platform/com/OleObjectFactory.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MessageQueue.h"
#include "solver/ASEAModelData.h"
#include "solver/HSEAModelData.h"
#include "support/ScriptedHost.h"
#include "views/DataTreeCommands.h"
#include "views/DataTreeHooks.h"
#include "views/HSEADataTreeView.h"

namespace {

namespace fs = std::filesystem;
using namespace datatree;

// Each test runs the whole program on a temporary home folder. SetUp starts the application, makes
// a project from the two-plates example and points the macro book settings at a shell script that
// records its arguments. The tests then drive the settings, the project's runner and the tree
// command, and read the record back through Log. Handlers and the clock are process-wide, so
// TearDown puts them back for the next test.
class ExternalModules : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so it needs this writable string. The
        // space in the folder name, like the one in the book's name, takes the macro call through
        // a path with spaces.
        std::string templ = fs::temp_directory_path().string() + "/kv modules-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(templ.data()));
        m_home = templ;
        // Set before InitInstance, so that configuration looked up through this variable lands in
        // the temporary folder and not in the user's own.
        setenv("XDG_CONFIG_HOME", (m_home + "/config").c_str(), 1);
        AfxSetTimeClock([] { return 1709618828LL; });
        SetAutoCheckSetting(0);
        m_previousShell = AfxSetShellOpenHandler([](const CString&) { return TRUE; });
        // The setter hands back the runner it replaces. It is fetched before
        // InstallExternalModules so that TearDown can restore the one from before the test.
        m_previousRunner = CHSEAProject::SetExternalMacroRunner(nullptr);
        InstallExternalModules();
        char name[] = "kelvor2";
        char* argv[] = {name, nullptr};
        theApp.SetCommandLine(1, argv);
        ASSERT_TRUE(theApp.InitInstance());
        CPresetModelSource source;
        source.strPath = (std::string(KV_SOURCE_DIR) + "/examples/two_plates_room.ntf").c_str();
        CAppSystemContext::Get().SetPresetModelSource(source);
        theApp.NewProjectFromFile((m_home + "/Mod.orv").c_str(), source.strPath, 0, 0);
        ASSERT_NE(Doc(), nullptr);
        m_view = dynamic_cast<CHSEADataTreeView*>(Doc()->FindDataTreeView());
        ASSERT_NE(m_view, nullptr);

        // The macro book: its program logs its arguments and answers by the macro's name.
        SetExModuleFolder(m_home.c_str());
        SetExModuleFileName("Module Book.xlsm");
        std::ofstream(m_home + "/Module Book.xlsm") << "book";
        const std::string program = m_home + "/Module Book.macro";
        // Each call empties args.log and writes one argument per line, so the log holds the last
        // call only. The log's path is relative, so Log finds it only if the program runs in the
        // book's folder. Exit code 0 stands for true, 1 for false and 9 for a failure.
        std::ofstream(program) << "#!/bin/sh\n"
                                  ": > args.log; for a in \"$@\"; do printf '%s\\n' \"$a\" >> args.log; done\n"
                                  "case \"$1\" in KELVOR_*) exit 0 ;; Refuse) exit 1 ;; *) exit 9 ;; esac\n";
        chmod(program.c_str(), 0755);
    }
    // The document closes while the window and handlers still exist, and the folder holding its
    // file goes last.
    void TearDown() override {
        for (POSITION pos = theApp.GetFirstDocTemplatePosition(); pos;) {
            CDocTemplate* pTemplate = theApp.GetNextDocTemplate(pos);
            // An unmodified document closes without a question about saving, which nobody would
            // answer here.
            for (POSITION d = pTemplate->GetFirstDocPosition(); d;) pTemplate->GetNextDoc(d)->SetModifiedFlag(FALSE);
        }
        EXPECT_TRUE(theApp.CloseMainDocument());
        if (CWnd* pMain = theApp.m_pMainWnd) pMain->DestroyWindow();
        theApp.m_pMainWnd = nullptr;
        AfxPumpMessages();
        COleObjectFactory::RevokeAll();
        CAppSystemContext::Get().ClearPresetModelSource();
        CHSEAProject::SetExternalMacroRunner(m_previousRunner);
        AfxSetShellOpenHandler(m_previousShell);
        AfxSetTimeClock({});
        std::error_code ec;
        // With the error code a failed removal is ignored instead of throwing out of TearDown.
        fs::remove_all(m_home, ec);
    }
    COrvaneDoc* Doc() const { return dynamic_cast<COrvaneDoc*>(theApp.GetMainDocument()); }
    CHSEAProject* Project() const { return Doc()->GetProject(); }
    CHSEAModelData* AddHybridModel() {
        auto* hybrid = new CHSEAModelData(Project()->GetASEAModelData(FALSE), Project(), 1, 0, FALSE, TRUE);
        Project()->AddChild(hybrid);
        m_view->Announce(kHintElementChanged, hybrid);
        return hybrid;
    }
    // Gives an empty string when no macro has run yet, since the file is then missing.
    std::string Log() const {
        std::ifstream in(m_home + "/args.log");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::string m_home;
    CHSEADataTreeView* m_view = nullptr;
    ShellOpenHandler m_previousShell;
    CHSEAProject::ExternalMacroRunner m_previousRunner = nullptr;
};

TEST_F(ExternalModules, ConfiguredMacrosFallBackToTheDefaults) {
    EXPECT_STREQ(GetExternalModuleMacro(1), "KELVOR_ImportLpTable");   // missing
    SetExternalModuleMacro(1, "");
    EXPECT_STREQ(GetExternalModuleMacro(1), "KELVOR_ImportLpTable");   // empty
    SetExternalModuleMacro(1, "MyImport");
    EXPECT_STREQ(GetExternalModuleMacro(1), "MyImport");
    CString stored;
    ASSERT_TRUE(ReadRegOptionStringByName("MACRO_IMPORT_LP_TABLE", stored));
    EXPECT_STREQ(stored, "MyImport");
    // Setting macro 1 leaves macro 0 on its own default.
    EXPECT_STREQ(GetExternalModuleMacro(0), "KELVOR_UpdateModel");
    EXPECT_STREQ(ReadMacroBookPath(), (m_home + "/Module Book.xlsm").c_str());
    EXPECT_FALSE(GetExternalModuleTitle(2).IsEmpty());
}

// The model update command runs module 0 with the model as argument 1 and marks the document
// modified; a module that answers false makes the update fail.
TEST_F(ExternalModules, ModelUpdateRunsTheModuleOnTheModel) {
    CScriptedHost host;
    CHSEAModelData* model = AddHybridModel();
    m_view->SelectElement(model);
    // Cleared after the model was added, so that a set flag below can come only from the command.
    Doc()->SetModifiedFlag(FALSE);
    m_view->SendMessage(WM_COMMAND, kCmdUpdateModelByModule, 0);
    EXPECT_EQ(Log(), "KELVOR_UpdateModel\n" + std::string(model->GetName().GetString()) + "\n");
    EXPECT_TRUE(Doc()->IsModified());
    EXPECT_TRUE(Project()->RunModelUpdateModule(model));

    SetExternalModuleMacro(0, "Refuse");
    EXPECT_FALSE(Project()->RunModelUpdateModule(model));
    // rfind from position 0 is a prefix test: the script did run, and the false result is its
    // answer.
    EXPECT_EQ(Log().rfind("Refuse\n", 0), 0u);
    // A failing macro is shown and counts as false.
    SetExternalModuleMacro(0, "Broken");
    // "Broken" matches neither named case, so the script exits with 9. The answer is queued first
    // because the box opens during the call.
    host.AnswerMessageBox("Broken", IDOK);
    EXPECT_FALSE(Project()->RunModelUpdateModule(model));

    // The loading-point import gets the project.
    EXPECT_TRUE(Project()->RunImportLpTableMacro());
    // Macro 1 is not configured in this test, so the default name is called.
    EXPECT_EQ(Log(), "KELVOR_ImportLpTable\n" + std::string(Project()->GetName().GetString()) + "\n");
}

}  // namespace
