// The external modules dialog: the book's file, version and macros checked through its program,
// the marks of the module macros, and OK that asks once before storing only what changed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/RegOptions.h"
#include "automation/server/DlgExModulesInfo.h"
#include "automation/server/ExternalModules.h"
#include "support/ScriptedHost.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own folder with a text file as the book and a shell script beside it that
// answers for the book's macros. A test registers its dialog steps with the host, runs the dialog
// through RunExModulesDialog, and then reads the settings back to see what OK stored.
class ExModulesInfo : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/kv ex modules XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        std::ofstream(dir / "Book.xlsm") << "book";
        // Answers two requests: --list prints the qualified macro names, and GetVersion prints
        // 3.1. The second name is in lower case, so that its mark depends on a comparison that
        // ignores case.
        std::ofstream(dir / "Book.macro") << "#!/bin/sh\n"
                                             "case \"$1\" in\n"
                                             "  --list) printf 'Mod.KELVOR_UpdateModel\\nMod.kelvor_importlptable\\n' ;;\n"
                                             "  GetVersion) printf '3.1\\n' ;;\n"
                                             "esac\n";
        // A file written through ofstream has no execute permission, so the script could not be
        // started as a program without this.
        chmod((dir / "Book.macro").c_str(), 0755);
        SetExModuleFolder(dir.c_str());
        SetExModuleFileName("Book.xlsm");
        // Overwrites the stored macro names, so that one saved by another test, such as MyImport,
        // does not carry over.
        for (int i = 0; i < 3; ++i) WriteRegOptionStringByName(FindName(i), "");
    }
    void TearDown() override { fs::remove_all(dir); }
    // The index must be 0 to 2, as it goes straight into the table.
    static const char* FindName(int i) {
        static const char* names[] = {"MACRO_UPDATE_MODEL", "MACRO_IMPORT_LP_TABLE", "MACRO_IMPORT_DATA"};
        return names[i];
    }
    static CString Control(CWnd& dlg, int nID) {
        CString s;
        dlg.GetDlgItem(nID)->GetWindowText(s);
        return s;
    }
    CScriptedHost host;
    fs::path dir;
};

TEST_F(ExModulesInfo, ShowsTheBookAndStoresOneChangedMacro) {
    host.OnDialog(CDlgExModulesInfo::IDD, [&](CWnd& wnd) {
        auto& dlg = dynamic_cast<CDlgExModulesInfo&>(wnd);
        EXPECT_STREQ(Control(dlg, CDlgExModulesInfo::IDC_EXISTS), "o");
        EXPECT_STREQ(Control(dlg, CDlgExModulesInfo::IDC_VERSION), "3.1");
        EXPECT_FALSE(Control(dlg, CDlgExModulesInfo::IDC_FILE_TIME).IsEmpty());
        ASSERT_EQ(dlg.m_List.GetItemCount(), 3);
        EXPECT_STREQ(dlg.m_List.GetItemText(0, 1), "o");
        EXPECT_STREQ(dlg.m_List.GetItemText(1, 1), "o");   // differs in case only
        // The script lists only two macros, so the third row finds no match.
        EXPECT_STREQ(dlg.m_List.GetItemText(2, 1), "x");
        EXPECT_FALSE(dlg.m_List.GetItemText(2, 2).IsEmpty());
        // The running-program box cannot be changed, and the note beside it says why.
        EXPECT_FALSE(dlg.GetDlgItem(CDlgExModulesInfo::IDC_USE_RUNNING)->IsWindowEnabled());
        ASSERT_NE(dlg.GetDlgItem(CDlgExModulesInfo::IDC_USE_RUNNING_NOTE), nullptr);
        EXPECT_NE(Control(dlg, CDlgExModulesInfo::IDC_USE_RUNNING_NOTE).Find("by its name"), -1);

        // A qualified name is not a plain procedure name.
        dlg.m_List.SetItemText(2, 0, "Mod.KELVOR_UpdateModel");
        // The marks are checked again only after Refresh has read the edited text. The script
        // lists exactly this qualified name, yet the row stays at x.
        dlg.Refresh();
        EXPECT_STREQ(dlg.m_List.GetItemText(2, 1), "x");
        dlg.m_List.SetItemText(2, 0, "MyImport");
        // The answer has to be queued before the click, because the question comes up while OK is
        // being handled. MyImport is not among the listed macros and is stored all the same.
        host.AnswerMessageBox(IDYES);
        CScriptedHost::Click(dlg, IDOK);
    });
    RunExModulesDialog();
    EXPECT_EQ(host.MessageBoxes().size(), 1u);
    EXPECT_STREQ(GetExternalModuleMacro(2), "MyImport");
    EXPECT_STREQ(GetExternalModuleMacro(0), "KELVOR_UpdateModel");
    EXPECT_STREQ(ReadMacroBookFile(), "Book.xlsm");
    EXPECT_FALSE(ReadUseRunningExcel());
}

TEST_F(ExModulesInfo, CancelAtTheQuestionStaysAndNoWritesNothing) {
    host.OnDialog(CDlgExModulesInfo::IDD, [&](CWnd& wnd) {
        auto& dlg = dynamic_cast<CDlgExModulesInfo&>(wnd);
        CScriptedHost::SetText(dlg, CDlgExModulesInfo::IDC_FILE_NAME, "Other.xlsm");
        dlg.m_List.SetItemText(0, 0, "OtherUpdate");
        host.AnswerMessageBox(IDCANCEL);
        CScriptedHost::Click(dlg, IDOK);
        EXPECT_NE(dlg.GetSafeHwnd(), nullptr);   // still open
        // No Other.xlsm exists in the folder, so the file mark turns to x and the version goes
        // blank.
        dlg.Refresh();
        EXPECT_STREQ(Control(dlg, CDlgExModulesInfo::IDC_EXISTS), "x");
        EXPECT_TRUE(Control(dlg, CDlgExModulesInfo::IDC_VERSION).IsEmpty());
        host.AnswerMessageBox(IDNO);
        CScriptedHost::Click(dlg, IDOK);
    });
    RunExModulesDialog();
    // One question for each OK, though both the file name and a macro were changed: Cancel, then
    // No.
    EXPECT_EQ(host.MessageBoxes().size(), 2u);
    EXPECT_STREQ(ReadMacroBookFile(), "Book.xlsm");
    EXPECT_STREQ(GetExternalModuleMacro(0), "KELVOR_UpdateModel");

    // Without changes OK asks nothing.
    host.OnDialog(CDlgExModulesInfo::IDD, [&](CWnd& dlg) { CScriptedHost::Click(dlg, IDOK); });
    RunExModulesDialog();
    // The host counts across both runs, so a further question would make this 3.
    EXPECT_EQ(host.MessageBoxes().size(), 2u);
}

}  // namespace
