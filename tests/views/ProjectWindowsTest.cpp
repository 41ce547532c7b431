// The project's windows on the running program (headless): the project template opens a project
// file into the data tree, text pads and containers open once and keep their content, data
// tables open once, and the imported-file list.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "views/ProgramFixture.h"
#include "app/AppSystemContext.h"
#include "app/HSEAProject.h"
#include "app/MainFrm.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "app/RegOptions.h"
#include "app/DlgNewProject.h"
#include "app/AppTestUtil.h"
#include "import/dialogs/ImportDialogs.h"
#include "platform/ui/DocViewDefs.h"
#include "app/dialogs/DlgImportedFileList.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEATableData.h"
#include "core/TreeNode.h"
#include "daq/SensorProject.h"
#include "daq/dialogs/DlgImportSensorList.h"
#include "daq/dialogs/DlgSensorProperty.h"
#include "daq/dialogs/SensorWindow.h"
#include "expsea/HSEADaqData.h"
#include "platform/base/Shell.h"
#include "platform/base/Time.h"
#include "platform/com/OleObjectFactory.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/OleDocument.h"
#include "platform/ui/SECEditView.h"
#include "platform/ui/TreeCtrl.h"
#include "solver/ASEAModelData.h"
#include "solver/HSEAGeneralData.h"
#include "support/ScriptedHost.h"
#include "views/HSEACntrDoc.h"
#include "views/HSEACntrView.h"
#include "views/HSEADataTreeView.h"
#include "views/HSEATextPadDoc.h"
#include "views/HSEATextPadView.h"
#include "views/data/HSEADocCntr.h"
#include "views/data/HSEATextPad.h"

namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The program started as a user starts it, with a project made as automation makes one.
class ProjectWindows : public ProgramFixture {
protected:
    void SetUp() override {
        std::string templ = fs::temp_directory_path().string() + "/kvviews-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(templ.data()));
        m_home = templ;
        setenv("XDG_CONFIG_HOME", (m_home + "/config").c_str(), 1);
        AfxSetTimeClock([] { return 1709618828LL; });
        SetAutoCheckSetting(0);
        m_previousShell = AfxSetShellOpenHandler([this](const CString& target) {
            m_opened.push_back(target.str());
            return TRUE;
        });
        char name[] = "kelvor2";
        char* argv[] = {name, nullptr};
        theApp.SetCommandLine(1, argv);
        ASSERT_TRUE(theApp.InitInstance());
        CSplashClose();
    }
    void TearDown() override {
        // Whatever a test left unsaved is closed without asking.
        EndProgram();
    }
    static void CSplashClose() {
        MSG key{theApp.m_pMainWnd->GetSafeHwnd(), WM_KEYDOWN, 'A', 0};
        theApp.PreTranslateMessage(&key);
    }
    std::string Path(const std::string& name) const { return m_home + "/" + name; }
    CMainFrame* Frame() const { return dynamic_cast<CMainFrame*>(static_cast<CWnd*>(theApp.m_pMainWnd)); }
    int ChildFrames() const { return static_cast<int>(Frame()->GetChildFrames().size()); }
    CHSEAProject* Project() const { return MainDoc() ? MainDoc()->GetProject() : nullptr; }

    // A new project "<home>/KELVOR Project/<name>.orv" from the example model.
    COrvaneDoc* NewProject(const char* name) {
        CPresetModelSource source;
        source.strPath = (std::string(KV_SOURCE_DIR) + "/examples/two_plates_room.ntf").c_str();
        CAppSystemContext::Get().SetPresetModelSource(source);
        theApp.NewProjectFromFile(Path(std::string(name) + ".orv").c_str(), source.strPath, 0, 0);
        return MainDoc();
    }
    std::string WorkFolder() const { return m_home + "/KELVOR Project/WorkFiles"; }

    std::vector<std::string> m_opened;
};

TEST_F(ProjectWindows, TemplatesOfTheProjectAndItsWindowsAreRegistered) {
    for (const char* name : {"KELVOR", "DataTable", "DocCntr", "TextPad", "NetworkView", "ModelView",
                             "ModelView2", "SensorView", "DAQSystem"})
        EXPECT_NE(theApp.GetDocTemplate(name), nullptr) << name;
    EXPECT_EQ(GetProjectPathName(), "");
}

// A new project made from a model file (as the automation member "NewDocument" makes it) takes
// its model from that file without asking for the source, and leaves no source preset behind.
TEST_F(ProjectWindows, NewProjectFromAModelFileImportsThatFile) {
    CScriptedHost host;
    theApp.NewProjectFromFile(Path("Room.orv").c_str(), (std::string(KV_SOURCE_DIR) + "/examples/two_plates_room.ntf").c_str(), 0, 0);
    ASSERT_NE(Project(), nullptr);
    EXPECT_NE(Project()->GetASEAModelData(FALSE), nullptr);
    EXPECT_TRUE(Project()->IsSubsystem("FLOOR"));
    EXPECT_FALSE(CAppSystemContext::Get().IsModelSourcePreset());
}

// File > New Project with a model that makes no project: the folders the dialog made for it go
// again (a folder that was there before stays, with what it holds), and one message says why.
TEST_F(ProjectWindows, NewProjectThatMakesNothingLeavesNoFolders) {
    InstallImportDialogs();
    const std::string example = std::string(KV_SOURCE_DIR) + "/examples/two_plates_room.ntf";
    fs::create_directories(Path("models"));
    fs::copy_file(example, Path("models/no_script.ntf"));
    apptest::WriteBytes(Path("models/damaged.ntf"), "this is no neutral file\n");
    apptest::WriteBytes(Path("models/damaged.dat"), "\n");
    struct Case {
        const char* what;
        std::string model;  // empty: the model source dialog is cancelled
        bool folderThere;   // the project folder holds another project already
        std::size_t boxes;
    };
    const Case cases[] = {
        {"model source cancelled", "", false, 0},
        {"neutral file without its quick script", Path("models/no_script.ntf"), false, 1},
        {"damaged neutral file", Path("models/damaged.ntf"), false, 1},
        {"damaged neutral file, folder of another project", Path("models/damaged.ntf"), true, 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CScriptedHost host;
        const std::string parent = Path("case" + std::to_string(++n)), folder = parent + "/KELVOR Project";
        fs::create_directories(parent);
        if (c.folderThere) {
            fs::create_directories(folder + "/LogFiles");
            apptest::WriteBytes(folder + "/Other.orv", "ORV");
        }
        host.OnDialog(CDlgNewProject::IDD, [&](CWnd& dlg) {
            host.SetText(dlg, CDlgNewProject::IDC_NAME, "Deck");
            host.SetText(dlg, CDlgNewProject::IDC_FOLDER, folder.c_str());
            host.Click(dlg, IDOK);
        });
        if (c.model.empty()) {
            host.OnDialog(0, [&](CWnd& src) { host.Click(src, IDCANCEL); });
        } else {
            CPresetModelSource source;
            source.strPath = c.model.c_str();
            CAppSystemContext::Get().SetPresetModelSource(source);
        }
        for (std::size_t i = 0; i < c.boxes; ++i) host.AnswerMessageBox(IDOK);
        Frame()->SendMessage(WM_COMMAND, ID_FILE_NEW, 0);
        CAppSystemContext::Get().ClearPresetModelSource();
        EXPECT_EQ(Project(), nullptr);
        EXPECT_EQ(host.MessageBoxes().size(), c.boxes);
        if (c.folderThere) {
            EXPECT_EQ(ReadBytes(folder + "/Other.orv"), "ORV");
            EXPECT_TRUE(fs::is_directory(folder + "/LogFiles"));
            EXPECT_FALSE(fs::exists(folder + "/ExpData"));
            EXPECT_FALSE(fs::exists(folder + "/WorkFiles"));
        } else {
            EXPECT_FALSE(fs::exists(folder));
        }
    }
}

// A project file opens into the data tree; the project's path reaches the lower layers.
TEST_F(ProjectWindows, ProjectFileOpensIntoTheDataTree) {
    CScriptedHost host;
    COrvaneDoc* doc = NewProject("Deck");
    ASSERT_NE(doc, nullptr);
    const CString path = doc->GetPathName();
    EXPECT_EQ(path, CString(Path("KELVOR Project/Deck.orv").c_str()));
    EXPECT_EQ(GetProjectPathName(), path);
    EXPECT_EQ(GetSystemContext().GetProjectPathName(), path);
    ASSERT_TRUE(theApp.CloseMainDocument());
    EXPECT_EQ(GetProjectPathName(), "");
    EXPECT_EQ(GetCurrentProject(), nullptr);

    theApp.OpenDocumentFile(path);
    ASSERT_NE(MainDoc(), nullptr);
    ASSERT_NE(Project(), nullptr);
    EXPECT_EQ(GetProjectPathName(), path);
    auto* tree = dynamic_cast<CHSEADataTreeView*>(MainDoc()->FindDataTreeView());
    ASSERT_NE(tree, nullptr);
    CMElement* model = Project()->GetASEAModelData(FALSE);
    ASSERT_NE(model, nullptr);
    EXPECT_NE(tree->FindItem(Project()), nullptr);
    EXPECT_NE(tree->FindItem(model), nullptr);
    // A change announced to the project's views reaches the tree.
    auto* pad = new CHSEATextPad("Text Pad~1", Project());
    Project()->AddChild(pad);
    UpdateProjectViews(2002, pad);
    EXPECT_NE(tree->FindItem(pad), nullptr);
    EXPECT_TRUE(host.MessageBoxes().empty());
}

// File > Save As replaces only a project file of this program: a measured run of the project and
// a text file named ".orv" are refused with the file and the reason, and stay as they were.
TEST_F(ProjectWindows, SaveAsReplacesOnlyAProjectFile) {
    CScriptedHost host;
    COrvaneDoc* doc = NewProject("Deck");
    ASSERT_NE(doc, nullptr);
    const CString path = doc->GetPathName();
    const std::string run = (theApp.GetExpDataFolder(-1) + "/CD000001_01-FLOOR-WALL.daq").str();
    const std::string text = Path("notes.orv");
    std::ofstream(run, std::ios::binary) << "a measured run";
    std::ofstream(text, std::ios::binary) << "notes, not a project";
    struct Case {
        const char* what;
        std::string target;
        const char* says;
    } cases[] = {
        {"a run of the project", run, "own files"},
        {"a text file", text, "not a project file"},
    };
    for (const Case& c : cases) {
        const std::string before = ReadBytes(c.target);
        host.AnswerFileDialog({c.target.c_str()});
        host.AnswerMessageBox(c.target.c_str(), IDOK);
        const std::size_t nBoxes = host.MessageBoxes().size();
        Frame()->SendMessage(WM_COMMAND, ID_FILE_SAVE_AS);
        ASSERT_EQ(host.MessageBoxes().size(), nBoxes + 1) << c.what;
        const std::string shown = host.MessageBoxes().back().text.str();
        EXPECT_NE(shown.find(c.says), std::string::npos) << c.what << ": " << shown;
        EXPECT_EQ(ReadBytes(c.target), before) << c.what;
        EXPECT_EQ(doc->GetPathName(), path) << c.what;
    }
    // Another project file is replaced.
    const std::string other = Path("Other.orv");
    fs::copy_file(path.GetString(), other);
    host.AnswerFileDialog({other.c_str()});
    Frame()->SendMessage(WM_COMMAND, ID_FILE_SAVE_AS);
    EXPECT_EQ(doc->GetPathName(), CString(other.c_str()));
}

// A text pad opens once, keeps its text when its window closes, follows renames in its title,
// marks the project modified on edits and writes its text to files.
TEST_F(ProjectWindows, TextPadWindow) {
    CScriptedHost host;
    COrvaneDoc* doc = NewProject("Notes");
    ASSERT_NE(doc, nullptr);
    auto* pad = new CHSEATextPad("Text Pad~1", doc->GetProject());
    doc->GetProject()->AddChild(pad);
    const int before = ChildFrames();

    CFrameWnd* frame = doc->OpenTextPad(pad);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(pad->GetFrameWnd(), frame);
    EXPECT_EQ(doc->OpenTextPad(pad), frame);
    EXPECT_EQ(ChildFrames(), before + 1);

    auto* view = dynamic_cast<CHSEATextPadView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetTextBuffer(), &pad->GetTextBuffer());
    doc->SetModifiedFlag(FALSE);
    view->ReplaceText("0.1\r\n0.2");
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(pad->GetLine(1), "0.2");

    pad->SetName("Damping");
    view->SendMessage(WM_SETFOCUS, 0, 0);
    auto* padDoc = view->GetDocument();
    EXPECT_EQ(padDoc->GetTitle(), "Damping");

    // Save writes the text; a folder that does not exist is reported.
    const std::string file = Path("damping.dat");
    host.AnswerFileDialog({file.c_str()});
    frame->SendMessage(WM_COMMAND, ID_FILE_SAVE);
    EXPECT_EQ(ReadBytes(file), "0.1\r\n0.2\r\n");
    ASSERT_GE(host.FileDialogs().size(), 1u);
    EXPECT_EQ(host.FileDialogs().back().strFileName, "Damping");
    host.AnswerFileDialog({Path("missing/damping.dat").c_str()});
    host.AnswerMessageBox("damping.dat", IDOK);
    EXPECT_FALSE(padDoc->DoFileSave());
    // Save As writes the text file too, never an archive of the document.
    const std::string copy = Path("copy.dat");
    host.AnswerFileDialog({copy.c_str()});
    frame->SendMessage(WM_COMMAND, ID_FILE_SAVE_AS);
    EXPECT_EQ(ReadBytes(copy), "0.1\r\n0.2\r\n");

    // Open reads a file into the text pad.
    std::ofstream(Path("in.dat"), std::ios::binary) << "7\n8\n9\n";
    host.AnswerFileDialog({Path("in.dat").c_str()});
    frame->SendMessage(WM_COMMAND, ID_FILE_OPEN);
    EXPECT_EQ(pad->GetLineCount(), 3);
    EXPECT_EQ(pad->GetLine(2), "9");

    // Closing never asks; the text stays with the element and shows again.
    frame->SendMessage(WM_CLOSE);
    AfxPumpMessages();
    EXPECT_EQ(pad->GetFrameWnd(), nullptr);
    EXPECT_EQ(ChildFrames(), before);
    CFrameWnd* again = doc->OpenTextPad(pad);
    ASSERT_NE(again, nullptr);
    auto* view2 = dynamic_cast<CHSEATextPadView*>(again->GetActiveView());
    ASSERT_NE(view2, nullptr);
    EXPECT_EQ(view2->GetTextBuffer()->GetLine(0), "7");
    EXPECT_EQ(host.MessageBoxes().size(), 1u);
}

// A new container embeds a copy of the chosen file in the project's work folder and opens it with
// the desktop's handler; saved, closed and opened again it shows the same document.
TEST_F(ProjectWindows, ContainerWindow) {
    CScriptedHost host;
    COrvaneDoc* doc = NewProject("Box");
    ASSERT_NE(doc, nullptr);
    const std::string source = Path("costs.ods");
    std::ofstream(source, std::ios::binary) << "spreadsheet bytes";
    CHSEADocCntr::SetCounter(0);
    auto* element = new CHSEADocCntr("", doc->GetProject());
    doc->GetProject()->AddChild(element);
    // A container file of another project in the same folder keeps its name.
    fs::create_directories(WorkFolder());
    std::ofstream(WorkFolder() + "/Spreadsheet~1.hdc") << "another project's container";

    host.AnswerFileDialog({source.c_str()});
    CFrameWnd* frame = doc->OpenDocCntr(element);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(element->GetFrameWnd(), frame);
    EXPECT_EQ(element->GetAppName(), "Spreadsheet");
    EXPECT_EQ(CHSEADocCntr::GetCounter(), 2u);
    auto* cntrDoc = dynamic_cast<CHSEACntrDoc*>(frame->GetActiveDocument());
    ASSERT_NE(cntrDoc, nullptr);
    EXPECT_EQ(cntrDoc->GetPathName(), CString((WorkFolder() + "/Spreadsheet~2.hdc").c_str()));
    ASSERT_EQ(m_opened.size(), 1u);  // shown once, although the view and the opener both show it
    EXPECT_EQ(m_opened[0], WorkFolder() + "/costs.ods");
    EXPECT_EQ(ReadBytes(WorkFolder() + "/costs.ods"), "spreadsheet bytes");
    EXPECT_EQ(doc->OpenDocCntr(element), frame);
    EXPECT_EQ(m_opened.size(), 1u);

    // A save that fails is reported and records nothing: the element names no file never written.
    host.AnswerMessageBox("Spreadsheet~9.hdc", IDOK);
    EXPECT_FALSE(cntrDoc->OnSaveDocument(Path("missing/Spreadsheet~9.hdc").c_str()));
    EXPECT_TRUE(element->GetPath().IsEmpty());
    EXPECT_EQ(host.MessageBoxes().size(), 1u);

    // Saving records the file in the element; closing lets the element go of the window.
    ASSERT_TRUE(cntrDoc->DoFileSave());
    EXPECT_EQ(element->GetPath(), CString((WorkFolder() + "/Spreadsheet~2.hdc").c_str()));
    EXPECT_EQ(ReadBytes(WorkFolder() + "/Spreadsheet~1.hdc"), "another project's container");
    frame->SendMessage(WM_CLOSE);
    AfxPumpMessages();
    EXPECT_EQ(element->GetFrameWnd(), nullptr);
    EXPECT_TRUE(fs::exists(WorkFolder() + "/costs.ods"));

    CFrameWnd* reopened = doc->OpenDocCntr(element);
    ASSERT_NE(reopened, nullptr);
    ASSERT_EQ(m_opened.size(), 2u);
    EXPECT_EQ(m_opened[1], WorkFolder() + "/costs.ods");
    auto* view = dynamic_cast<CHSEACntrView*>(reopened->GetActiveView());
    ASSERT_NE(view, nullptr);
    reopened->SendMessage(WM_CLOSE);
    AfxPumpMessages();

    // A second container of the same application gets its own number; a cancelled insert makes
    // nothing.
    auto* second = new CHSEADocCntr("", doc->GetProject());
    doc->GetProject()->AddChild(second);
    host.CancelFileDialog();
    EXPECT_EQ(doc->OpenDocCntr(second), nullptr);
    EXPECT_EQ(second->GetFrameWnd(), nullptr);
    EXPECT_TRUE(second->GetPath().IsEmpty());

    // A container file that is gone: message 8053 and no window.
    element->SetPath(Path("gone.hdc").c_str());
    host.AnswerMessageBox("gone.hdc", IDOK);
    EXPECT_EQ(doc->OpenDocCntr(element), nullptr);
}

// Without a program for the document, the container says so once when it shows it, and again on
// each double click.
TEST_F(ProjectWindows, ContainerWithoutAProgramSaysSo) {
    CScriptedHost host;
    COrvaneDoc* doc = NewProject("NoViewer");
    ASSERT_NE(doc, nullptr);
    const std::string source = Path("plan.ods");
    std::ofstream(source, std::ios::binary) << "plan";
    auto* element = new CHSEADocCntr("", doc->GetProject());
    doc->GetProject()->AddChild(element);
    ShellOpenHandler previous = AfxSetShellOpenHandler([](const CString&) { return FALSE; });
    host.AnswerFileDialog({source.c_str()});
    host.AnswerMessageBox("plan.ods", IDOK);
    CFrameWnd* frame = doc->OpenDocCntr(element);
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(host.MessageBoxes().size(), 1u);
    CString expected;
    expected.Format(LoadText(CHSEACntrView::kMsgNoDocumentProgram), "plan.ods");
    EXPECT_EQ(host.MessageBoxes()[0].text, expected);
    host.AnswerMessageBox("plan.ods", IDOK);
    frame->GetActiveView()->SendMessage(WM_LBUTTONDBLCLK, 0, 0);
    EXPECT_EQ(host.MessageBoxes().size(), 2u);
    AfxSetShellOpenHandler(previous);
}

// An unsaved new container asks when its window closes; No removes the copy it made.
TEST_F(ProjectWindows, UnsavedContainerAsksAndLeavesNothingBehind) {
    CScriptedHost host;
    COrvaneDoc* doc = NewProject("Ask");
    ASSERT_NE(doc, nullptr);
    const std::string source = Path("memo.odt");
    std::ofstream(source, std::ios::binary) << "memo";
    auto* element = new CHSEADocCntr("", doc->GetProject());
    doc->GetProject()->AddChild(element);
    host.AnswerFileDialog({source.c_str()});
    CFrameWnd* frame = doc->OpenDocCntr(element);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(element->GetAppName(), "Document");
    host.AnswerMessageBox("Save changes", IDNO);
    frame->SendMessage(WM_CLOSE);
    AfxPumpMessages();
    EXPECT_EQ(element->GetFrameWnd(), nullptr);
    EXPECT_TRUE(element->GetPath().IsEmpty());
    EXPECT_FALSE(fs::exists(WorkFolder() + "/memo.odt"));
}

// Opening the same table element twice gives one window.
TEST_F(ProjectWindows, TableElementOpensOnce) {
    CScriptedHost host;
    COrvaneDoc* doc = NewProject("Table");
    ASSERT_NE(doc, nullptr);
    CMElement* table = doc->GetProject()->GetASEAModelData(FALSE)->GetEtaMatrix(FALSE);
    ASSERT_NE(dynamic_cast<CHSEATableData*>(table), nullptr);
    const int before = ChildFrames();
    CFrameWnd* frame = doc->OpenDataTable(table, 0);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(doc->OpenDataTable(table, 0), frame);
    EXPECT_EQ(ChildFrames(), before + 1);
    CString title;
    frame->GetWindowText(title);
    EXPECT_NE(title.Find("Loss Factor Matrix - Analytical SEA Model"), -1) << title.str();
    EXPECT_EQ(doc->OpenDataTable(doc->GetProject(), 0), nullptr);  // no table element
    frame->SendMessage(WM_CLOSE);
    AfxPumpMessages();
    EXPECT_EQ(static_cast<CHSEATableData*>(table)->GetViewWindow(), nullptr);
    EXPECT_EQ(ChildFrames(), before);
    EXPECT_NE(doc->OpenDataTable(table, 0), nullptr);  // closed, it opens anew
}

// File > Save Project and Save Project As save the project whatever window of it is active: a
// data table or a 3D model window has no file of its own to ask a name for.
TEST_F(ProjectWindows, TheMainMenuSavesTheProjectFromAnyOfItsWindows) {
    CScriptedHost host;
    COrvaneDoc* doc = NewProject("Saved");
    ASSERT_NE(doc, nullptr);
    const CString path = doc->GetPathName();
    struct Case {
        const char* what;
        CFrameWnd* frame;
    } cases[] = {
        {"data table", doc->OpenDataTable(doc->GetProject()->GetASEAModelData(FALSE)->GetEtaMatrix(FALSE), 0)},
        {"3D model window", doc->OpenModelView()},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.frame, nullptr) << c.what;
        Frame()->MDIActivate(c.frame);
        ASSERT_EQ(Frame()->MDIGetActive(), c.frame) << c.what;
        doc->SetModifiedFlag(TRUE);
        fs::last_write_time(path.GetString(), fs::last_write_time(path.GetString()) - std::chrono::seconds(10));
        const auto before = fs::last_write_time(path.GetString());
        const std::size_t nAsked = host.FileDialogs().size();
        Frame()->SendMessage(WM_COMMAND, ID_FILE_SAVE);
        EXPECT_EQ(host.FileDialogs().size(), nAsked) << c.what << ": a name was asked for";
        EXPECT_FALSE(doc->IsModified()) << c.what;
        EXPECT_GT(fs::last_write_time(path.GetString()), before) << c.what;
        // Save As asks for the project's new name and saves the project there.
        const std::string copy = Path(std::string("Copy of ") + c.what + ".orv");
        host.AnswerFileDialog({copy.c_str()});
        Frame()->SendMessage(WM_COMMAND, ID_FILE_SAVE_AS);
        EXPECT_EQ(doc->GetPathName(), CString(copy.c_str())) << c.what;
        EXPECT_TRUE(fs::exists(copy)) << c.what;
        host.AnswerFileDialog({path.GetString()});
        Frame()->SendMessage(WM_COMMAND, ID_FILE_SAVE_AS);
        ASSERT_EQ(doc->GetPathName(), path) << c.what;
    }
}

// Closing the project closes its other windows first.
TEST_F(ProjectWindows, ClosingTheProjectClosesItsWindows) {
    CScriptedHost host;
    COrvaneDoc* doc = NewProject("Close");
    ASSERT_NE(doc, nullptr);
    auto* pad = new CHSEATextPad("Text Pad~1", doc->GetProject());
    doc->GetProject()->AddChild(pad);
    ASSERT_NE(doc->OpenTextPad(pad), nullptr);
    ASSERT_NE(doc->OpenDataTable(doc->GetProject()->GetASEAModelData(FALSE)->GetEtaMatrix(FALSE), 0), nullptr);
    ASSERT_TRUE(theApp.CloseMainDocument());
    AfxPumpMessages();
    EXPECT_EQ(ChildFrames(), 0);
    EXPECT_EQ(theApp.GetMainDocument(), nullptr);
}

// The imported-file list gathers the "IMPORTED FILE" branches of the data sets under one item.
TEST_F(ProjectWindows, ImportedFileListShowsTheImportedFiles) {
    CScriptedHost host;
    COrvaneDoc* doc = NewProject("Files");
    ASSERT_NE(doc, nullptr);
    CHSEAProject* project = doc->GetProject();
    {
        CDlgImportedFileList empty(project);
        host.OnDialog(CDlgImportedFileList::IDD, [&](CWnd&) {
            CTreeCtrl& tree = empty.GetTree();
            HTREEITEM root = tree.GetRootItem();
            ASSERT_NE(root, nullptr);
            EXPECT_EQ(tree.GetItemText(root), "Imported Files");
            empty.EndDialog(IDOK);
        });
        empty.DoModal();
    }
    auto* data = new CHSEAGeneralData("ER Database", project, kKindClfData, project->GetOctaveManager());
    project->AddChild(data);
    CTreeNode* version = data->GetTreeNode()->GetNode("IMPORTED FILE\\TEXT DATA\\IMPORTED FILE VERSION", TRUE, TRUE, nullptr);
    version->SetValue("ER 1.4");
    data->GetTreeNode()->GetNode("IMPORTED FILE\\TEXT DATA\\UNLISTED KEY", TRUE, TRUE, nullptr)->SetValue("x");

    CDlgImportedFileList dlg(project);
    host.OnDialog(CDlgImportedFileList::IDD, [&](CWnd& w) {
        CTreeCtrl& tree = dlg.GetTree();
        HTREEITEM root = tree.GetRootItem();
        ASSERT_NE(root, nullptr);
        // The analytical model recorded its model file first; the data set added last comes last.
        HTREEITEM model = tree.GetChildItem(root);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(tree.GetItemText(model), "Analytical Model by Quick Script");
        HTREEITEM text = model;
        while (HTREEITEM next = tree.GetNextSiblingItem(text)) text = next;
        EXPECT_EQ(tree.GetItemText(text), "Text Data");
        HTREEITEM first = tree.GetChildItem(text);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(tree.GetItemText(first), "File Version");
        EXPECT_EQ(tree.GetItemText(tree.GetNextSiblingItem(first)), "UNLISTED KEY");
        kv_ui::TreeUserSelect(&tree, first);
        CString value;
        w.GetDlgItemText(CDlgImportedFileList::IDC_VALUE, value);
        EXPECT_EQ(value, "ER 1.4");
        dlg.EndDialog(IDOK);
    });
    dlg.DoModal();
    // The dialog shows copies: the data set's own tree is as it was.
    EXPECT_EQ(version->GetValue(), "ER 1.4");
    EXPECT_EQ(version->GetParent()->GetChildCount(), 2);
}

} // namespace

namespace {

tagSENSORRECORD SensorWindowRecord(const char* id, int quantity, float sensitivity, float limit, int variant = 0) {
    tagSENSORRECORD r;
    r.strID = id;
    r.info.m_nQuantity = quantity;
    r.info.m_fSensitivity = sensitivity;
    r.info.m_fLimit = limit;
    r.info.m_nUnitVariant = variant;
    return r;
}

// The sensor window: opened once by command 2150's member, four tabs, imported sensors checked,
// converted and shown in their tab, deletion, and the database's text file.
TEST_F(ProjectWindows, SensorWindow) {
    CScriptedHost host;
    COrvaneDoc* doc = NewProject("Sensors");
    ASSERT_NE(doc, nullptr);
    auto* expData = new CHSEADaqData(doc->GetProject(), nullptr);
    doc->GetProject()->AddChild(expData);
    CSensorProject* db = expData->GetSensorProject();
    db->AddSensor(SensorWindowRecord("Mic1", kSensorQtyPressure, 50.0f, 140.0f));

    CFrameWnd* frame = doc->OpenSensorView(expData);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(doc->OpenSensorView(expData), frame);
    const int frames = ChildFrames();
    doc->OnCmdMsg(2150, CN_COMMAND, nullptr, nullptr);  // the project's command reactivates it
    EXPECT_EQ(ChildFrames(), frames);
    EXPECT_EQ(theApp.GetSensorViewFrame(), frame);
    auto* view = dynamic_cast<CSensorListView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetTabs().GetItemCount(), 4);
    EXPECT_EQ(view->GetList(1).GetItemCount(), 1);
    // The frame's tool bar carries the window's commands; tabs show their icons and rows the
    // image of their sensor list.
    auto* sensorFrame = dynamic_cast<CSensorFrame*>(frame);
    ASSERT_NE(sensorFrame, nullptr);
    EXPECT_EQ(sensorFrame->GetToolBar().GetCount(), 7);
    EXPECT_EQ(sensorFrame->GetToolBar().GetItemID(0), 2148u);
    EXPECT_EQ(view->GetTabImages().GetImageCount(), 4);
    EXPECT_GE(view->GetImageList().GetImageCount(), 5);
    LVITEM micItem{};
    micItem.mask = LVIF_IMAGE;
    micItem.iItem = 0;
    ASSERT_TRUE(view->GetList(1).GetItem(&micItem));
    EXPECT_EQ(micItem.iImage, 2);

    // An accelerometer per G is stored per m/s2; only its tab is refilled and its row selected.
    view->GetList(1).DeleteAllItems();  // shows whether the microphone tab was refilled
    doc->SetModifiedFlag(FALSE);
    tagSENSORRECORD acc = SensorWindowRecord("Acc1", kSensorQtyAcceleration, 9.80665f, 10.0f, 1);
    EXPECT_EQ(view->SendMessage(CDlgImportSensorList::kMsgImportSensor, 0, reinterpret_cast<LPARAM>(&acc)), 0);
    CSensor* added = db->FindSensor("Acc1");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->m_info.m_nUnitVariant, 0);
    EXPECT_NEAR(added->m_info.m_fSensitivity, 1.0f, 1e-5);
    EXPECT_NEAR(added->m_info.m_fLimit, 98.0665f, 1e-3);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(view->GetTabs().GetCurSel(), 0);
    ASSERT_EQ(view->GetList(0).GetItemCount(), 1);
    EXPECT_TRUE(view->GetList(0).GetItemState(0, LVIS_SELECTED) & LVIS_SELECTED);
    EXPECT_EQ(view->GetList(0).GetItemText(0, 5), "mV/m/s2");
    EXPECT_EQ(view->GetList(1).GetItemCount(), 0);

    // Refused: a duplicate (case ignored) and a sensitivity of 0.
    tagSENSORRECORD dup = SensorWindowRecord("ACC1", kSensorQtyAcceleration, 1.0f, 1.0f);
    host.AnswerMessageBox(IDOK);
    EXPECT_EQ(view->SendMessage(CDlgImportSensorList::kMsgImportSensor, 0, reinterpret_cast<LPARAM>(&dup)), 1);
    tagSENSORRECORD zero = SensorWindowRecord("Z1", kSensorQtyForce, 0.0f, 1.0f);
    host.AnswerMessageBox(IDOK);
    EXPECT_EQ(view->SendMessage(CDlgImportSensorList::kMsgImportSensor, 0, reinterpret_cast<LPARAM>(&zero)), 1);
    ASSERT_GE(host.MessageBoxes().size(), 2u);
    EXPECT_NE(host.MessageBoxes().back().text.Find("Z1"), -1);
    EXPECT_EQ(db->FindSensor("Z1"), nullptr);

    // Export, then an import into a cleared database gives the sensors back; a cancelled
    // question changes nothing.
    auto* sensorDoc = dynamic_cast<CSensorDoc*>(view->GetDocument());
    ASSERT_NE(sensorDoc, nullptr);
    const std::string path = (std::filesystem::temp_directory_path() / ("kv_sensorwindow_" + std::to_string(::getpid()) + ".dat")).string();
    ASSERT_TRUE(sensorDoc->ExportDatabase(path.c_str()));
    host.AnswerMessageBox(IDNO);
    sensorDoc->OnCmdMsg(2153, CN_COMMAND, nullptr, nullptr);
    EXPECT_NE(db->FindSensor("Acc1"), nullptr);
    // Both file dialogs start in the default measurement folder; cancelling them changes nothing.
    const CString oldFolder = theApp.GetExpDataFolder();
    const CString dataFolder = std::filesystem::temp_directory_path().c_str();
    theApp.SetExpDataFolder(dataFolder);
    host.AnswerMessageBox(IDYES);
    host.CancelFileDialog();
    sensorDoc->OnCmdMsg(2153, CN_COMMAND, nullptr, nullptr);
    host.CancelFileDialog();
    sensorDoc->OnCmdMsg(2154, CN_COMMAND, nullptr, nullptr);
    theApp.SetExpDataFolder(oldFolder);
    ASSERT_GE(host.FileDialogs().size(), 2u);
    for (std::size_t k = host.FileDialogs().size() - 2; k < host.FileDialogs().size(); ++k)
        EXPECT_EQ(host.FileDialogs()[k].strInitialDir, dataFolder) << k;
    EXPECT_NE(db->FindSensor("Acc1"), nullptr);
    db->ClearAll();
    CString title;
    ASSERT_TRUE(sensorDoc->ImportDatabase(path.c_str(), title));
    EXPECT_NE(title.Find("[Sensor Info.]"), -1);
    EXPECT_NE(db->FindSensor("Acc1"), nullptr);
    EXPECT_NE(db->FindSensor("Mic1"), nullptr);
    EXPECT_EQ(view->GetList(0).GetItemCount(), 1);
    EXPECT_EQ(view->GetList(1).GetItemCount(), 1);
    // The data set's property tree notes the imported file's title.
    ASSERT_NE(expData->GetTreeNode(), nullptr);
    CTreeNode* imported = expData->GetTreeNode()->GetNode("IMPORTED FILE\\SENSOR CONFIG", TRUE, FALSE, nullptr);
    ASSERT_NE(imported, nullptr);
    ASSERT_EQ(imported->GetChildCount(), 1);
    EXPECT_EQ(imported->GetChild(0)->GetKey(), "IMPORTED FILE VERSION");
    EXPECT_EQ(imported->GetChild(0)->GetValue(), title);
    // 2695 asks first; No recalculates nothing and leaves the project unmodified.
    doc->SetModifiedFlag(FALSE);
    host.AnswerMessageBox(IDNO);
    sensorDoc->OnCmdMsg(2695, CN_COMMAND, nullptr, nullptr);
    EXPECT_FALSE(doc->IsModified());
    // A file that cannot be read leaves the database as it was.
    EXPECT_FALSE(sensorDoc->ImportDatabase((path + ".missing").c_str(), title));
    EXPECT_NE(db->FindSensor("Acc1"), nullptr);
    std::filesystem::remove(path);

    // Deleting asks first, then refills every tab.
    view->GetTabs().SetCurSel(0);
    view->GetList(0).SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    host.AnswerMessageBox(IDYES);
    view->DeleteSelected();
    EXPECT_EQ(db->FindSensor("Acc1"), nullptr);
    EXPECT_EQ(view->GetList(0).GetItemCount(), 0);
    EXPECT_EQ(view->GetList(1).GetItemCount(), 1);

    // A new sensor from the modeless dialog: its unit row follows the active tab, the sensor
    // lands in that tab and is selected; a second 2148 opens nothing; Cancel closes the dialog.
    view->GetTabs().SetCurSel(1);
    view->OnCmdMsg(2148, CN_COMMAND, nullptr, nullptr);
    CDlgSensorProperty* dlg = view->GetSensorDialog();
    ASSERT_NE(dlg, nullptr);
    view->OnCmdMsg(2148, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(view->GetSensorDialog(), dlg);
    EXPECT_EQ(dlg->m_nUnit, 2);
    const CString newID = dlg->m_strID;
    CScriptedHost::SetText(*dlg, CDlgSensorProperty::IDC_SENSITIVITY, "12");
    CScriptedHost::SetText(*dlg, CDlgSensorProperty::IDC_LIMIT, "130");
    doc->SetModifiedFlag(FALSE);
    CScriptedHost::Click(*dlg, IDOK);
    CSensor* fresh = db->FindSensor(newID);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->m_info.m_nQuantity, kSensorQtyPressure);
    EXPECT_TRUE(doc->IsModified());
    ASSERT_EQ(view->GetList(1).GetItemCount(), 2);
    EXPECT_TRUE(view->GetList(1).GetItemState(1, LVIS_SELECTED) & LVIS_SELECTED);
    CScriptedHost::Click(*view->GetSensorDialog(), IDCANCEL);
    EXPECT_EQ(view->GetSensorDialog(), nullptr);

    frame->SendMessage(WM_CLOSE);
    EXPECT_EQ(theApp.GetSensorViewFrame(), nullptr);
}

}  // namespace
