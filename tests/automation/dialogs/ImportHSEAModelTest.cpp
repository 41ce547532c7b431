// Taking a Hybrid SEA model out of another project file through a second instance of the
// program: the dialog lists the other project's models, OK of the data tree's import into a
// model brings the chosen model and the other project's history in, and whatever happens the
// second instance is ended and reaped and the exported files are removed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppSystemContext.h"
#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "app/ProjectHistory.h"
#include "app/RegOptions.h"
#include "automation/Dispatch.h"
#include "automation/server/DlgImportHSEAModel.h"
#include "platform/base/Path.h"
#include "platform/base/Shell.h"
#include "platform/base/Time.h"
#include "platform/com/OleObjectFactory.h"
#include "platform/com/RemoteDispatch.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MessageQueue.h"
#include "solver/ASEAModelData.h"
#include "solver/HSEAModelData.h"
#include "support/ScriptedHost.h"
#include "views/DataTreeCommands.h"
#include "views/HSEADataTreeView.h"

namespace {

namespace fs = std::filesystem;

// Whether the process is gone: ended and reaped, so that nothing of it is left.
bool IsGone(pid_t pid) {
    return kill(pid, 0) != 0 && errno == ESRCH;
}
bool IsRunning(pid_t pid) {
    int status = 0;
    return kill(pid, 0) == 0 && waitpid(pid, &status, WNOHANG) == 0;
}

// A second instance that the test started, ended and reaped when the guard goes, also when an
// assertion left the test early (the drivers declared after it are released first).
struct StartedServer {
    pid_t pid = 0;
    ~StartedServer() {
        if (pid > 0) AfxEndAutomationServer(pid, 5000);
    }
};

CDispatch Item(CDispatch& collection, long index) {
    CDispParams params(1);
    params.SetLong(0, index);
    return CDispatch(collection.GetPropertyDispatch("Item", &params), TRUE);
}

std::vector<std::string> Entries(const fs::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        names.push_back(e.path().filename().string());
    return names;
}

std::vector<CString> ListTexts(CWnd& dlg) {
    auto* list = static_cast<CListBox*>(dlg.GetDlgItem(CDlgImportHSEAModel::IDC_MODELS));
    std::vector<CString> texts;
    for (int i = 0; i < list->GetCount(); ++i) {
        CString s;
        list->GetText(i, s);
        texts.push_back(s);
    }
    return texts;
}

class ImportHSEAModel : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The second instances run without a display.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        CDlgImportHSEAModel::SetServerProgram(KV_PROGRAM_PATH);
        std::string templ = fs::temp_directory_path().string() + "/kvimporthsea-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(templ.data()));
        s_sources = templ;
        // A runtime folder as the window system wants it (mode 0700), so that the second
        // instances make no folder of their own below TMPDIR.
        const char* runtime = getenv("XDG_RUNTIME_DIR");
        s_oldRuntime = runtime ? runtime : "";
        fs::create_directory(s_sources / "runtime");
        fs::permissions(s_sources / "runtime", fs::perms::owner_all);
        setenv("XDG_RUNTIME_DIR", (s_sources / "runtime").c_str(), 1);
        MakeSourceProjects();
    }
    static void TearDownTestSuite() {
        if (s_oldRuntime.empty())
            unsetenv("XDG_RUNTIME_DIR");
        else
            setenv("XDG_RUNTIME_DIR", s_oldRuntime.c_str(), 1);
        std::error_code ec;
        fs::remove_all(s_sources, ec);
    }

    // The other projects, made by a second instance through its automation members: the
    // example with a second Hybrid SEA model whose name sorts first, and the same without its
    // analytical model.
    static void MakeSourceProjects() {
        const fs::path example = s_sources / "other.orv";
        fs::copy_file((std::string(KV_SOURCE_DIR) + "/examples/two_plates_room.orv").c_str(), example);
        IDispatch* root = nullptr;
        StartedServer server;
        ASSERT_EQ(S_OK, AfxStartAutomationServer(KV_PROGRAM_PATH, &root, &server.pid, TRUE));
        {
            CDispatch app(root, TRUE);
            CDispParams open(1);
            open.SetString(0, example.c_str());
            CDispatch doc(app.CallMethodDispatch("OpenProjectFile", &open), TRUE);
            ASSERT_NE(doc.GetDispatch(), nullptr);
            CDispatch project(doc.GetPropertyDispatch("Project"), TRUE);
            CDispatch models(project.GetPropertyDispatch("HSEAModelData"), TRUE);
            ASSERT_EQ(models.GetPropertyLong("Count"), 1);
            CDispParams parent(1);
            parent.SetDispatch(0, project.GetDispatch());
            CDispatch added(Item(models, 0).CallMethodDispatch("Duplicate", &parent), TRUE);
            ASSERT_NE(added.GetDispatch(), nullptr);
            CDispParams child(1);
            child.SetDispatch(0, added.GetDispatch());
            project.CallMethod("AddChild", &child);
            CDispParams name(1);
            name.SetString(0, "A second model");
            added.PutProperty("Name", &name);
            models = project.GetPropertyDispatch("HSEAModelData");
            ASSERT_EQ(models.GetPropertyLong("Count"), 2);
            s_firstModel = Item(models, 0).GetPropertyString("Name");
            ASSERT_TRUE(doc.CallMethodBool("Save"));

            CDispatch analyticals(project.GetPropertyDispatch("ASEAModelData"), TRUE);
            CDispatch analytical = Item(analyticals, 0);
            CDispParams element(1);
            element.SetDispatch(0, analytical.GetDispatch());
            ASSERT_TRUE(doc.CallMethodBool("DeleteElement", &element));
            CDispParams as(1);
            as.SetString(0, (s_sources / "no-analytical.orv").c_str());
            ASSERT_TRUE(doc.CallMethodBool("SaveAs", &as));
            doc.CallMethod("Close");
        }
    }

    void SetUp() override {
        std::string templ = fs::temp_directory_path().string() + "/kvimporthsea-home-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(templ.data()));
        m_home = templ;
        // The exported files go below a folder of the test's own, to see that none is left.
        m_tmp = m_home / "tmp";
        fs::create_directory(m_tmp);
        m_oldTmp = getenv("TMPDIR") ? getenv("TMPDIR") : "";
        setenv("TMPDIR", m_tmp.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_home / "config").c_str(), 1);
        AfxSetTimeClock([] { return 1709618828LL; });
        SetAutoCheckSetting(0);
        m_previousShell = AfxSetShellOpenHandler([](const CString&) { return TRUE; });
        char name[] = "kelvor2";
        char* argv[] = {name, nullptr};
        theApp.SetCommandLine(1, argv);
        ASSERT_TRUE(theApp.InitInstance());
        CPresetModelSource source;
        source.strPath = (std::string(KV_SOURCE_DIR) + "/examples/two_plates_room.ntf").c_str();
        CAppSystemContext::Get().SetPresetModelSource(source);
        theApp.NewProjectFromFile((m_home / "Open.orv").c_str(), source.strPath, 0, 0);
        ASSERT_NE(Doc(), nullptr);
        m_view = dynamic_cast<CHSEADataTreeView*>(Doc()->FindDataTreeView());
        ASSERT_NE(m_view, nullptr);
    }
    void TearDown() override {
        for (POSITION pos = theApp.GetFirstDocTemplatePosition(); pos;) {
            CDocTemplate* pTemplate = theApp.GetNextDocTemplate(pos);
            for (POSITION d = pTemplate->GetFirstDocPosition(); d;)
                pTemplate->GetNextDoc(d)->SetModifiedFlag(FALSE);
        }
        EXPECT_TRUE(theApp.CloseMainDocument());
        if (CWnd* pMain = theApp.m_pMainWnd) pMain->DestroyWindow();
        theApp.m_pMainWnd = nullptr;
        AfxPumpMessages();
        COleObjectFactory::RevokeAll();
        CAppSystemContext::Get().ClearPresetModelSource();
        AfxSetShellOpenHandler(m_previousShell);
        AfxSetTimeClock({});
        if (m_oldTmp.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", m_oldTmp.c_str(), 1);
        std::error_code ec;
        fs::remove_all(m_home, ec);
    }
    COrvaneDoc* Doc() const { return dynamic_cast<COrvaneDoc*>(theApp.GetMainDocument()); }
    CHSEAProject* Project() const { return Doc()->GetProject(); }
    CHSEAModelData* AddHybridModel() {
        auto* hybrid = new CHSEAModelData(Project()->GetASEAModelData(FALSE), Project(), 1, 0, FALSE, TRUE);
        Project()->AddChild(hybrid);
        m_view->Announce(datatree::kHintElementChanged, hybrid);
        return hybrid;
    }
    static CString Text(UINT nID) {
        CString s;
        s.LoadString(nID);
        return s;
    }

    static inline fs::path s_sources;
    static inline CString s_firstModel;
    static inline std::string s_oldRuntime;
    fs::path m_home, m_tmp;
    std::string m_oldTmp;
    CHSEADataTreeView* m_view = nullptr;
    ShellOpenHandler m_previousShell;
};

// The members the import calls by name, each answered by the second instance's objects: a
// name it does not know would end a step quietly.
TEST_F(ImportHSEAModel, TheSecondInstanceAnswersEveryMemberTheImportCalls) {
    IDispatch* root = nullptr;
    pid_t pid = 0;
    {
        StartedServer server;
        ASSERT_EQ(S_OK, AfxStartAutomationServer(KV_PROGRAM_PATH, &root, &server.pid, TRUE));
        pid = server.pid;
        CDispatch app(root, TRUE);
        CDispParams open(1);
        open.SetString(0, (s_sources / "other.orv").c_str());
        CDispatch doc(app.CallMethodDispatch("OpenProjectFile", &open), TRUE);
        CDispatch project(doc.GetPropertyDispatch("Project"), TRUE);
        CDispatch models(project.GetPropertyDispatch("HSEAModelData"), TRUE);
        CDispatch model = Item(models, 0);
        const struct {
            CDispatch* object;
            const char* member;
        } members[] = {
            {&app, "OpenProjectFile"},
            {&app, "Hwnd"},
            {&doc, "Project"},
            {&doc, "Close"},
            {&project, "ProjectHistory"},
            {&project, "HSEAModelData"},
            {&project, "ASEAModelData"},
            {&project, "ExpSEAData"},
            {&project, "ModelFileType"},
            {&project, "ExportData"},
            {&models, "Count"},
            {&models, "Item"},
            {&model, "Name"},
        };
        for (const auto& m : members) {
            ASSERT_NE(m.object->GetDispatch(), nullptr) << m.member;
            EXPECT_NE(m.object->GetDispID(m.member), -1) << m.member;
        }
        EXPECT_GE(project.GetPropertyLong("ModelFileType"), 0);
        CDispatch history(project.GetPropertyDispatch("ProjectHistory"), TRUE);
        EXPECT_NE(history.GetDispatch(), nullptr);
        doc.CallMethod("Close");
    }
    EXPECT_TRUE(IsGone(pid));
}

// The data tree's import into a model, first filter: the other project's models are listed
// sorted, OK exports the chosen one and the model is read into the current model, the other
// project's history becomes part of this one; then the second instance is gone and so are the
// exported files.
TEST_F(ImportHSEAModel, OkBringsTheChosenModelAndHistoryIn) {
    CScriptedHost host;
    CHSEAModelData* model = AddHybridModel();
    m_view->SelectElement(model);
    CMElement* history = Project()->GetHistory();
    ASSERT_NE(history, nullptr);
    const int historyChildren = history->GetChildCount();
    const fs::path other = s_sources / "other.orv";

    host.AnswerFileDialog({CString(other.c_str())}, 1);
    pid_t pid = 0;
    CString modelFile, modelText;
    host.OnDialog(CDlgImportHSEAModel::IDD, [&](CWnd& wnd) {
        auto& dlg = dynamic_cast<CDlgImportHSEAModel&>(wnd);
        pid = dlg.GetServerProcess();
        ASSERT_GT(pid, 0);
        EXPECT_TRUE(IsRunning(pid));
        CString path;
        dlg.GetDlgItem(CDlgImportHSEAModel::IDC_PATH)->GetWindowText(path);
        EXPECT_STREQ(path, other.c_str());
        const std::vector<CString> texts = ListTexts(dlg);
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_STREQ(texts[0], "A second model");
        EXPECT_STREQ(texts[1], s_firstModel);
        // The entry that sorts second is the other project's first model.
        CScriptedHost::SelectText(dlg, CDlgImportHSEAModel::IDC_MODELS, s_firstModel);
        CScriptedHost::Click(dlg, IDOK);
        modelFile = dlg.GetModelFile();
        std::ifstream in(modelFile.GetString());
        std::stringstream text;
        text << in.rdbuf();
        modelText = text.str().c_str();
        // Written into a private folder below TMPDIR, beside the analytical model and the data.
        EXPECT_EQ(fs::path(modelFile.GetString()).parent_path().parent_path(), m_tmp);
        EXPECT_EQ(fs::status(dlg.GetTempFolder().GetString()).permissions() & fs::perms::all,
                  fs::perms::owner_all);
        EXPECT_TRUE(fs::exists(dlg.GetAnalyticalModelFile().GetString()));
        EXPECT_EQ(fs::path(dlg.GetAnalyticalModelFile().GetString()).extension(), ".dat");
    });
    host.AnswerMessageBox(Text(datatree::kMsgProcessDone), IDOK);
    m_view->SendMessage(WM_COMMAND, datatree::kCmdImportIntoModel, 0);

    const auto fileDialogs = host.FileDialogs();
    ASSERT_EQ(fileDialogs.size(), 1u);
    const auto& filters = fileDialogs[0].filters;
    ASSERT_GE(filters.size(), 2u);
    EXPECT_STREQ(filters[0].second, "*.orv");
    EXPECT_STREQ(filters[1].second, "*.txt");
    ASSERT_FALSE(modelFile.IsEmpty());
    EXPECT_NE(modelText.Find(s_firstModel), -1) << modelText;
    EXPECT_EQ(modelText.Find("A second model"), -1);

    ASSERT_EQ(history->GetChildCount(), historyChildren + 1);
    auto* copied = dynamic_cast<CProjectHistory*>(history->GetChild(historyChildren));
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->GetParent(), history);
    EXPECT_EQ(copied->GetID(), CProjectHistory::kindThisProgram);
    EXPECT_NE(copied->GetPathName().Find("other.orv"), -1) << copied->GetPathName();

    EXPECT_TRUE(IsGone(pid));
    EXPECT_TRUE(Entries(m_tmp).empty());
}

// Without an analytical model in the other project OK shows the error and the dialog stays
// open; a set-up that fails (a missing file, a program that does not start) leaves the list
// empty and OK fails the same way. Cancel then ends the second instance, and nothing is left.
TEST_F(ImportHSEAModel, FailuresKeepTheDialogOpenAndLeaveNothing) {
    struct Case {
        const char* what;
        fs::path project;
        const char* program;
        size_t models;
        bool setupError;
    };
    const Case cases[] = {
        {"no analytical model", s_sources / "no-analytical.orv", KV_PROGRAM_PATH, 2, false},
        {"missing project file", s_sources / "missing.orv", KV_PROGRAM_PATH, 0, true},
        {"program that does not start", s_sources / "other.orv", "/nonexistent/kelvor2", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CScriptedHost host;
        CDlgImportHSEAModel::SetServerProgram(c.program);
        if (c.setupError) host.AnswerMessageBox(IDOK);
        host.AnswerMessageBox("KELVOR COM Error!", IDOK);
        pid_t pid = 0;
        host.OnDialog(CDlgImportHSEAModel::IDD, [&](CWnd& wnd) {
            auto& dlg = dynamic_cast<CDlgImportHSEAModel&>(wnd);
            pid = dlg.GetServerProcess();
            EXPECT_EQ(ListTexts(dlg).size(), c.models);
            CScriptedHost::Click(dlg, IDOK);
            EXPECT_TRUE(dlg.IsWindowVisible());
            if (pid > 0) {
                EXPECT_TRUE(IsRunning(pid));
            }
            CScriptedHost::Click(dlg, IDCANCEL);
        });
        {
            CDlgImportHSEAModel dlg;
            dlg.m_strPath = c.project.c_str();
            EXPECT_EQ(dlg.DoModal(), IDCANCEL);
            EXPECT_TRUE(dlg.GetModelFile().IsEmpty());
            EXPECT_EQ(dlg.GetServerProcess(), 0);
        }
        CDlgImportHSEAModel::SetServerProgram(KV_PROGRAM_PATH);
        const auto boxes = host.MessageBoxes();
        ASSERT_EQ(boxes.size(), c.setupError ? 2u : 1u);
        EXPECT_STREQ(boxes.back().text, "KELVOR COM Error!");
        EXPECT_EQ(boxes.back().type & 0xF, static_cast<UINT>(MB_OK));
        if (strcmp(c.program, KV_PROGRAM_PATH) == 0) {
            ASSERT_GT(pid, 0);
            EXPECT_TRUE(IsGone(pid));
        } else {
            EXPECT_EQ(pid, 0);
        }
        EXPECT_TRUE(Entries(m_tmp).empty());
    }
}

// OK with no entry chosen still writes the analytical model and ends with OK, without a model
// file; the written files stay while the dialog object lives and go with it.
TEST_F(ImportHSEAModel, OkWithoutAChoiceWritesNoModelFile) {
    CScriptedHost host;
    host.OnDialog(CDlgImportHSEAModel::IDD, [&](CWnd& dlg) { CScriptedHost::Click(dlg, IDOK); });
    fs::path analytical;
    {
        CDlgImportHSEAModel dlg;
        dlg.m_strPath = (s_sources / "other.orv").c_str();
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_TRUE(dlg.GetModelFile().IsEmpty());
        analytical = dlg.GetAnalyticalModelFile().GetString();
        EXPECT_TRUE(fs::is_regular_file(analytical));
        EXPECT_GT(fs::file_size(analytical), 0u);
    }
    EXPECT_FALSE(fs::exists(analytical));
    EXPECT_TRUE(Entries(m_tmp).empty());
}

// Cancel after a successful set-up: the second instance ends before the dialog returns, and
// the command then does nothing more (no message, the model and the history as they were).
TEST_F(ImportHSEAModel, CancelEndsTheSecondInstance) {
    CScriptedHost host;
    CHSEAModelData* model = AddHybridModel();
    m_view->SelectElement(model);
    const int historyChildren = Project()->GetHistory()->GetChildCount();
    Doc()->SetModifiedFlag(FALSE);
    host.AnswerFileDialog({CString((s_sources / "other.orv").c_str())}, 1);
    pid_t pid = 0;
    host.OnDialog(CDlgImportHSEAModel::IDD, [&](CWnd& wnd) {
        auto& dlg = dynamic_cast<CDlgImportHSEAModel&>(wnd);
        pid = dlg.GetServerProcess();
        EXPECT_EQ(ListTexts(dlg).size(), 2u);
        CScriptedHost::SelectText(dlg, CDlgImportHSEAModel::IDC_MODELS, s_firstModel);
        CScriptedHost::Click(dlg, IDCANCEL);
        EXPECT_TRUE(IsGone(pid));
        EXPECT_EQ(dlg.GetServerProcess(), 0);
    });
    m_view->SendMessage(WM_COMMAND, datatree::kCmdImportIntoModel, 0);
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(host.MessageBoxes().empty());
    EXPECT_EQ(Project()->GetHistory()->GetChildCount(), historyChildren);
    EXPECT_FALSE(Doc()->IsModified());
    EXPECT_TRUE(Entries(m_tmp).empty());
}

}  // namespace
