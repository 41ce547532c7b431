// The dialogs of the project shell: the new-project dialog and its folder helpers, the container
// properties, the project history and the project version window.
#include <filesystem>
#include <fstream>
#include <string>

#include "app/AppTestUtil.h"
#include "app/BrowseDir.h"
#include "app/DlgDocCntrProperty.h"
#include "app/DlgNewProject.h"
#include "app/DlgProjVerCheck.h"
#include "app/DlgProjectHistory.h"
#include "app/HSEAProject.h"
#include "app/OrvaneDoc.h"
#include "app/ProjectHistory.h"
#include "app/RegOptions.h"
#include "platform/base/Time.h"
#include "platform/resources/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/ListCtrl.h"
#include "support/ScriptedHost.h"
#include "views/data/HSEADocCntr.h"

namespace {

namespace fs = std::filesystem;

// Adds nothing to its base and only gives the dialog tests a suite name of their own. The first
// test below is a plain TEST because it works on path texts alone and needs no files.
class ProjectDialogs : public apptest::AppTest {};

CString Text(CWnd& dlg, int nID) {
    CString s;
    dlg.GetDlgItemText(nID, s);
    return s;
}

// The cut comes at the first folder whose name starts with the project folder name, not the last:
// "/data/KELVOR Project/deck/KELVOR Project" gives "/data". A numbered copy counts as well.
// Without such a folder only the last part goes, the root stays as "/", and an empty path stays
// empty.
TEST(ProjectFolderHelpers, ParentFolderCutsBeforeTheProjectFolderName) {
    struct Case {
        const char* path;
        const char* parent;
    } cases[] = {
        {"", ""},
        {"/data/projects/KELVOR Project", "/data/projects"},
        {"/data/KELVOR Project/deck/KELVOR Project", "/data"},
        {"/Data/kelvor project/deck/x", "/Data"},  // found without case, kept with its case
        {"/data/KELVOR Project Copy 3/sub", "/data"},
        {"/data/plain/folder", "/data/plain"},
        {"/top", "/"},
    };
    for (const Case& c : cases) {
        // GetParentFolder changes its argument in place, so each case works on a copy and c.path
        // stays whole for the failure message.
        CString path = c.path;
        GetParentFolder(path);
        EXPECT_EQ(path, c.parent) << c.path;
    }
}

// Mode 0 appends the plain name, mode 1 a copy number one above the highest in use, and mode 2
// only strips the trailing slashes. With copies 2 and 5 there, mode 1 gives 6: gaps are not
// filled, and the lower-case folder counts too.
TEST_F(ProjectDialogs, ProjectFolderProposals) {
    const std::string base = Path("projects");
    fs::create_directories(base + "/KELVOR Project Copy 2");
    fs::create_directories(base + "/kelvor project copy 5");
    // Only folders take up a copy number. If this file counted, the proposal would be Copy 10
    // instead of Copy 6.
    apptest::WriteBytes(base + "/KELVOR Project Copy 9", "a file, not a folder");
    struct Case {
        std::string folder;
        int mode;
        std::string expected;
    } cases[] = {
        {base + "/", 0, base + "/KELVOR Project"},
        {base, 1, base + "/KELVOR Project Copy 6"},
        {Path("empty"), 1, Path("empty") + "/KELVOR Project Copy 1"},
        {base + "//", 2, base},
    };
    fs::create_directories(Path("empty"));
    for (const Case& c : cases) {
        CString folder = c.folder.c_str();
        MakeProjectFolder(folder, c.mode);
        EXPECT_EQ(folder, CString(c.expected.c_str())) << c.folder << " mode " << c.mode;
    }
}

// The dialog proposes a folder beside the last project, creates the project's folders on OK and
// remembers the folder; OK stays disabled without a name.
TEST_F(ProjectDialogs, NewProjectDialogCreatesTheFolders) {
    // The host has to be there before DoModal. Its callback plays the user while the modal call
    // runs, so the checks inside it see the open dialog and those after DoModal see what the
    // dialog left in its members.
    CScriptedHost host;
    const std::string last = Path("work/KELVOR Project");
    fs::create_directories(Path("work"));
    // Only "work" exists on disk, not the remembered project folder itself. The proposal is
    // therefore the same path again, without a copy number.
    SaveLatestProjectFolder(last.c_str());
    const std::string proposal = Path("work") + "/KELVOR Project";
    CDlgNewProject dlg(0);
    host.OnDialog(CDlgNewProject::IDD, [&](CWnd& w) {
        EXPECT_EQ(Text(w, CDlgNewProject::IDC_FOLDER), CString(proposal.c_str()));
        EXPECT_EQ(Text(w, CDlgNewProject::IDC_TITLE), "KELVOR Project");
        EXPECT_FALSE(w.GetDlgItem(IDOK)->IsWindowEnabled());
        host.SetText(w, CDlgNewProject::IDC_NAME, "Deck");
        EXPECT_TRUE(w.GetDlgItem(IDOK)->IsWindowEnabled());
        // OK needs a folder as well as a name: with "Deck" still entered, emptying the folder
        // disables it again. The folder is put back before the click.
        host.SetText(w, CDlgNewProject::IDC_FOLDER, "");
        EXPECT_FALSE(w.GetDlgItem(IDOK)->IsWindowEnabled());
        host.SetText(w, CDlgNewProject::IDC_FOLDER, proposal.c_str());
        host.Click(w, IDOK);
    });
    // An ASSERT, because the members and folders checked below have their expected values only
    // after an accepted dialog.
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // The callback touches no option control, so these two values are what the dialog gives when
    // the user leaves the options alone.
    EXPECT_EQ(dlg.m_nProjectOption, 0);
    EXPECT_EQ(dlg.m_nSecondOption, 2);
    EXPECT_EQ(dlg.m_strProjectFilePath, CString((proposal + "/Deck.orv").c_str()));
    for (const char* sub : {"/LogFiles", "/ExpData/Pictures", "/WorkFiles", "/TempFiles"})
        EXPECT_TRUE(fs::is_directory(proposal + sub)) << sub;
    EXPECT_EQ(dlg.m_strWorkFolder, CString((proposal + "/WorkFiles").c_str()));
    EXPECT_EQ(GetLatestProjectFolder(), CString(proposal.c_str()));
}

// A name of spaces keeps OK disabled; spaces around a name are not part of the file's name.
TEST_F(ProjectDialogs, NewProjectNameWithoutItsSpaces) {
    CScriptedHost host;
    fs::create_directories(Path("spaces"));
    const std::string folder = Path("spaces/KELVOR Project");
    CDlgNewProject dlg(0);
    host.OnDialog(CDlgNewProject::IDD, [&](CWnd& w) {
        // The folder is filled first, so that a disabled OK after the next step can only come from
        // the name.
        host.SetText(w, CDlgNewProject::IDC_FOLDER, folder.c_str());
        host.SetText(w, CDlgNewProject::IDC_NAME, "   ");
        EXPECT_FALSE(w.GetDlgItem(IDOK)->IsWindowEnabled());
        host.SetText(w, CDlgNewProject::IDC_NAME, "  Deck ");
        EXPECT_TRUE(w.GetDlgItem(IDOK)->IsWindowEnabled());
        host.Click(w, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // The name member itself is trimmed, not only the path made from it: "  Deck " gives "Deck"
    // and then "/Deck.orv".
    EXPECT_EQ(dlg.m_strName, "Deck");
    EXPECT_EQ(dlg.m_strProjectFilePath, CString((folder + "/Deck.orv").c_str()));
}

// A folder given without its root is taken in the working folder, and the project gets the whole
// path.
TEST_F(ProjectDialogs, NewProjectDialogMakesARelativeFolderWhole) {
    CScriptedHost host;
    fs::create_directories(Path("cwd"));
    // The current folder belongs to the whole process. It is kept here and put back below, or
    // later tests would run inside this one's folder.
    const fs::path previous = fs::current_path();
    fs::current_path(Path("cwd"));
    // Read back from the system instead of taken from Path("cwd"), because the two texts can
    // differ where the path runs through a symbolic link.
    const std::string whole = fs::current_path().string() + "/KELVOR Project";
    CDlgNewProject dlg(0);
    host.OnDialog(CDlgNewProject::IDD, [&](CWnd& w) {
        host.SetText(w, CDlgNewProject::IDC_NAME, "Deck");
        host.SetText(w, CDlgNewProject::IDC_FOLDER, "KELVOR Project");
        host.Click(w, IDOK);
    });
    // The result is held until the current folder is restored. A failing ASSERT returns from the
    // test at once and would skip the restoring.
    const INT_PTR nResult = dlg.DoModal();
    fs::current_path(previous);
    ASSERT_EQ(nResult, IDOK);
    EXPECT_EQ(dlg.m_strProjectFilePath, CString((whole + "/Deck.orv").c_str()));
    EXPECT_EQ(dlg.m_strWorkFolder, CString((whole + "/WorkFiles").c_str()));
    EXPECT_EQ(GetLatestProjectFolder(), CString(whole.c_str()));
    EXPECT_TRUE(fs::is_directory(whole + "/LogFiles"));
}

// An existing project file refuses OK with message 7273 and creates nothing; browsing proposes
// the project folder in the chosen one.
TEST_F(ProjectDialogs, NewProjectDialogRefusesAnExistingProject) {
    CScriptedHost host;
    const std::string folder = Path("busy/KELVOR Project");
    fs::create_directories(folder);
    apptest::WriteBytes(folder + "/Deck.orv", "ORV");
    CDlgNewProject dlg(0);
    // The trailing slash is part of the test: the folder chooser still has to open in the parent
    // "busy", and the field shows the folder without the slash after browsing.
    dlg.m_strFolder = (folder + "/").c_str();
    // Both answers are set before the dialog opens, since the chooser and the message box come up
    // in the middle of the clicks below.
    host.AnswerFolder(Path("busy").c_str());
    host.AnswerMessageBox("Deck.orv", IDOK);
    host.OnDialog(CDlgNewProject::IDD, [&](CWnd& w) {
        auto* browse = static_cast<CButton*>(w.GetDlgItem(CDlgNewProject::IDC_BROWSE));
        kv_ui::ImageInfo icon;
        // A failing ASSERT in here leaves only the callback, not the test around it.
        ASSERT_TRUE(kv_ui::GetImageInfo(browse->GetIcon(), icon));
        EXPECT_EQ(icon.nResourceID, IDI_BROWSE_FOLDER);
        EXPECT_EQ(icon.cx, 16);
        host.Click(w, CDlgNewProject::IDC_BROWSE);
        EXPECT_EQ(Text(w, CDlgNewProject::IDC_FOLDER), CString(folder.c_str()));
        host.SetText(w, CDlgNewProject::IDC_NAME, "Deck");
        host.Click(w, IDOK);  // refused: the dialog stays
        EXPECT_TRUE(w.IsWindowVisible());
        // The refused OK did not end the dialog, so Cancel has to, and DoModal returns its result.
        host.Click(w, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // The missing subfolder shows that the check for an existing file comes before any folder is
    // made; the unchanged bytes show that the file was not written over.
    EXPECT_FALSE(fs::exists(folder + "/LogFiles"));
    EXPECT_EQ(apptest::ReadBytes(folder + "/Deck.orv"), "ORV");
    ASSERT_EQ(host.MessageBoxes().size(), 1u);
    EXPECT_NE(host.MessageBoxes()[0].type & MB_ICONERROR, 0u);
    ASSERT_EQ(host.Folders().size(), 1u);
    EXPECT_EQ(host.Folders()[0].strInitialFolder, CString(Path("busy").c_str()));
    EXPECT_TRUE(host.Folders()[0].nFlags & BIF_STATUSTEXT);
}

// The second argument says whether the folder must be new. With TRUE an existing folder is refused
// with a message, with FALSE it is accepted. An empty path fails.
TEST_F(ProjectDialogs, CreateFolderAcceptsAnExistingFolderOnly) {
    CScriptedHost host;
    EXPECT_FALSE(CreateFolder("", FALSE));
    const std::string folder = Path("made");
    // This call makes the folder that the next two calls find, so their order matters.
    EXPECT_TRUE(CreateFolder(folder.c_str(), TRUE));
    EXPECT_TRUE(CreateFolder(folder.c_str(), FALSE));
    host.AnswerMessageBox("made", IDOK);
    EXPECT_FALSE(CreateFolder(folder.c_str(), TRUE));
    apptest::WriteBytes(Path("plain"), "x");
    host.AnswerMessageBox("plain", IDOK);
    EXPECT_FALSE(CreateFolder(Path("plain").c_str(), FALSE));  // a file of that name is no folder
}

// The properties dialog writes back the path only.
TEST_F(ProjectDialogs, ContainerPropertiesChangeThePathOnly) {
    CScriptedHost host;
    CHSEADocCntr element("Spreadsheet~3", nullptr);
    element.SetAppName("Spreadsheet");
    element.SetPath("/old/Spreadsheet~3.hdc");
    // Made with new because OnCloseDocument at the end deletes the document, as MFC documents do.
    auto* doc = new COrvaneDoc;
    host.AnswerFileDialog({"/new/Chosen.hdc"});
    host.OnDialog(CDlgDocCntrProperty::IDD, [&](CWnd& w) {
        EXPECT_EQ(Text(w, CDlgDocCntrProperty::IDC_APP_NAME), "Spreadsheet");
        EXPECT_EQ(Text(w, CDlgDocCntrProperty::IDC_PATH), "/old/Spreadsheet~3.hdc");
        host.Click(w, CDlgDocCntrProperty::IDC_BROWSE);
        EXPECT_EQ(Text(w, CDlgDocCntrProperty::IDC_PATH), "/new/Chosen.hdc");
        // Typed over on purpose: OK must leave the element's application name at "Spreadsheet"
        // although the field now holds another.
        w.SetDlgItemText(CDlgDocCntrProperty::IDC_APP_NAME, "Other application");
        host.Click(w, IDOK);
    });
    doc->EditDocCntrProperties(&element);
    EXPECT_EQ(element.GetPath(), "/new/Chosen.hdc");
    EXPECT_EQ(element.GetAppName(), "Spreadsheet");
    ASSERT_EQ(host.FileDialogs().size(), 1u);
    EXPECT_EQ(host.FileDialogs()[0].strFileName, "/old/Spreadsheet~3.hdc");
    doc->OnCloseDocument();
}

// Three generations nest, the newest on top; a QVR generation names its model.
TEST_F(ProjectDialogs, HistoryShowsTheGenerationsNested) {
    CScriptedHost host;
    // Built from the newest down, because each older generation takes the younger one as its
    // parent. The constructor's parent argument does not replace the AddChild call that follows.
    auto* newest = new CProjectHistory("KELVOR2", CProjectHistory::kindThisProgram, nullptr);
    newest->SetPathName("/p/Deck 3.orv");
    newest->SetAppVersion("2.1.0 build(5)");
    newest->SetCreationDate(CTime(apptest::kFixedTime));
    newest->SetModifiedDate(CTime(apptest::kFixedTime + 60));
    auto* middle = new CProjectHistory("KELVOR2", CProjectHistory::kindThisProgram, newest);
    middle->SetPathName("/p/Deck 2.orv");
    newest->AddChild(middle);
    auto* oldest = new CProjectHistory("QVR", CProjectHistory::kindQVR, middle);
    oldest->SetPathName("/p/deck.qvr");
    oldest->SetQVRModelName("Body");
    middle->AddChild(oldest);

    CDlgProjectHistory dlg(newest);
    host.OnDialog(CDlgProjectHistory::IDD, [&](CWnd& w) {
        CListCtrl& list = dlg.GetList();
        ASSERT_EQ(list.GetItemCount(), 3);
        // A label is the file name without its folder; the QVR entry adds its model in brackets,
        // so "/p/deck.qvr" with "Body" gives "deck.qvr [Body]".
        const char* labels[] = {"Deck 3.orv", "Deck 2.orv", "deck.qvr [Body]"};
        for (int i = 0; i < 3; ++i) {
            LVITEM item{};
            // GetItem fills only the fields named in the mask. The indent equals the depth in the
            // tree: 0, 1 and 2.
            item.mask = LVIF_INDENT | LVIF_IMAGE;
            item.iItem = i;
            ASSERT_TRUE(list.GetItem(&item));
            EXPECT_EQ(item.iIndent, i);
            EXPECT_EQ(list.GetItemText(i, 0), labels[i]);
        }
        EXPECT_EQ(list.GetItemText(0, 1), "2.1.0 build(5)");
        // The expected text goes through CTime as well, so the test does not depend on the
        // machine's time zone.
        EXPECT_EQ(list.GetItemText(0, 2), CTime(apptest::kFixedTime).Format("%Y/%m/%d [%H:%M:%S]"));
        EXPECT_EQ(list.GetItemText(0, 4), "/p/Deck 3.orv");
        CRect client, rc;
        w.GetClientRect(&client);
        // This rectangle is in screen coordinates and the client one is not, so only the widths
        // can be compared.
        list.GetWindowRect(&rc);
        EXPECT_EQ(rc.Width(), client.Width());  // the list fills the dialog
        static_cast<CDialog&>(w).EndDialog(IDOK);
    });
    dlg.DoModal();
    // Only the root is released here; the older generations hang below it.
    newest->ExternalRelease();
}

// The first line of an installed database file without its "#@".
std::string InstalledDatabaseTitle(const char* pszFile) {
    // A file that is missing or lacks the mark gives an empty text, which callers must check for.
    std::ifstream in((std::string(AfxGetResourceFolder().GetString()) + "/Database/" + pszFile).c_str());
    std::string line;
    std::getline(in, line);
    // getline takes off only the line feed, so a file with CRLF ends would leave a carriage return
    // in the title.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line.rfind("#@", 0) == 0 ? line.substr(2) : std::string();
}

// The version window: one instance, filled from the project, Escape does not close it, and the
// project document takes it down when it goes. The database titles are those of the files the
// initial-model tool reads: the installed ones where the program's own folder has none.
TEST_F(ProjectDialogs, VersionWindowComparesTheVersions) {
    CScriptedHost host;
    CDlgProjVerCheck* pCheck = CDlgProjVerCheck::GetInstance(nullptr);
    ASSERT_NE(pCheck, nullptr);
    EXPECT_EQ(CDlgProjVerCheck::GetInstance(nullptr), pCheck);
    CHSEAProject project("/p/Deck.orv");
    EXPECT_FALSE(pCheck->CheckProject(nullptr));
    // A project without a version text: nothing to compare.
    EXPECT_FALSE(pCheck->CheckProject(&project));
    // The text shown when the project names no version: each of the four numbers reads -1.
    EXPECT_EQ(Text(*pCheck, CDlgProjVerCheck::IDC_PROJECT_VERSION), " -1.-1.-1 (-1)");
    EXPECT_EQ(Text(*pCheck, CDlgProjVerCheck::IDC_AHP_FLOW_CHART), "AHP2(100)_P3(042)");
    const std::string er = InstalledDatabaseTitle("EXP_ER.txt"), tdlf = InstalledDatabaseTitle("HSEA_TDLF.txt");
    // Without these two checks an unread file would match an empty field and the comparisons would
    // prove nothing.
    ASSERT_FALSE(er.empty());
    ASSERT_FALSE(tdlf.empty());
    EXPECT_EQ(Text(*pCheck, CDlgProjVerCheck::IDC_ER_FILE), er.c_str());
    EXPECT_EQ(Text(*pCheck, CDlgProjVerCheck::IDC_TDLF_FILE), tdlf.c_str());

    MSG escape{pCheck->GetSafeHwnd(), WM_KEYDOWN, VK_ESCAPE, 0};
    // TRUE means the message was used up here, so the usual dialog handling, which closes on
    // Escape, does not get it.
    EXPECT_TRUE(pCheck->PreTranslateMessage(&escape));
    // FindInstance only looks the window up. GetInstance would make a new one and hide that the
    // old one had gone.
    EXPECT_EQ(CDlgProjVerCheck::FindInstance(), pCheck);

    // From here on pCheck points to a window that is gone and must not be used.
    delete new COrvaneDoc;  // a project document going takes the window with it
    EXPECT_EQ(CDlgProjVerCheck::FindInstance(), nullptr);
}

} // namespace
