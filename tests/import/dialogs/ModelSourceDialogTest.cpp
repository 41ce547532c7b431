// The model-source dialog: model-file mode, browsing, and a project of the sibling
// data-management application, opened through automation (a fake application stands in for it)
// and exported into a folder of the dialog's own.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "ImportDialogsTestUtil.h"
#include "app/ProjectHistory.h"
#include "import/dialogs/ModelInformationDlg.h"
#include "platform/base/Path.h"
#include "platform/com/DispatchMap.h"
#include "platform/com/OleObjectFactory.h"
#include "platform/ui/CommonDialogs.h"

using namespace importdlgtest;

namespace sibling_fake {

// What the fake sibling application answers, and the calls it received in order.
struct Script {
    long nOpen = 1;
    bool bBaseModel = true;
    bool bHistory = true;
    long nFileType = 1;
    long nExport = 1;
    std::string modelToExport;  // copied to the export path, with its ".dat" twin
    std::vector<std::string> calls;
};
Script g_script;

class CFakeHistory : public CCmdTarget {
public:
    CFakeHistory() { EnableAutomation(); }
    long GetID() { return 2; }
    CString GetAppName() { return "QVR"; }
    CString GetPathName() { return "/data/car.qvr"; }
    DECLARE_DISPATCH_MAP()
};
BEGIN_DISPATCH_MAP(CFakeHistory, CCmdTarget)
    DISP_PROPERTY_EX(CFakeHistory, "ID", GetID, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX(CFakeHistory, "AppName", GetAppName, SetNotSupported, VT_BSTR)
    DISP_PROPERTY_EX(CFakeHistory, "PathName", GetPathName, SetNotSupported, VT_BSTR)
END_DISPATCH_MAP()

class CFakeBaseModel : public CCmdTarget {
public:
    CFakeBaseModel() { EnableAutomation(); }
    IDispatch* GetProjectHistory() {
        g_script.calls.push_back("ProjectHistory");
        return g_script.bHistory ? (new CFakeHistory)->GetIDispatch(FALSE) : nullptr;
    }
    DECLARE_DISPATCH_MAP()
};
BEGIN_DISPATCH_MAP(CFakeBaseModel, CCmdTarget)
    DISP_PROPERTY_EX(CFakeBaseModel, "ProjectHistory", GetProjectHistory, SetNotSupported, VT_DISPATCH)
END_DISPATCH_MAP()

class CFakeProject : public CCmdTarget {
public:
    CFakeProject() { EnableAutomation(); }
    IDispatch* GetBaseModelProject() {
        g_script.calls.push_back("BaseModelProject");
        return g_script.bBaseModel ? (new CFakeBaseModel)->GetIDispatch(FALSE) : nullptr;
    }
    long GetModelFileType(long nWhich) {
        g_script.calls.push_back("ModelFileType(" + std::to_string(nWhich) + ")");
        return g_script.nFileType;
    }
    void SetModelFileType(long, long) {}
    long ExportASEAModel(long nWhich, LPCTSTR lpszPath) {
        g_script.calls.push_back("ExportASEAModel(" + std::to_string(nWhich) + ")");
        g_script.calls.push_back(lpszPath);
        if (!g_script.modelToExport.empty()) {
            fs::copy_file(g_script.modelToExport, lpszPath);
            fs::copy_file(fs::path(g_script.modelToExport).replace_extension(".dat"),
                          fs::path(lpszPath).replace_extension(".dat"));
        }
        return g_script.nExport;
    }
    DECLARE_DISPATCH_MAP()
};
BEGIN_DISPATCH_MAP(CFakeProject, CCmdTarget)
    DISP_PROPERTY_EX(CFakeProject, "BaseModelProject", GetBaseModelProject, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_PARAM(CFakeProject, "ModelFileType", GetModelFileType, SetModelFileType, VT_I4, VTS_I4)
    DISP_FUNCTION(CFakeProject, "ExportASEAModel", ExportASEAModel, VT_I4, VTS_I4 VTS_BSTR)
END_DISPATCH_MAP()

class CFakeSiblingApp : public CCmdTarget {
    DECLARE_DYNCREATE(CFakeSiblingApp)
public:
    CFakeSiblingApp() { EnableAutomation(); }
    long OpenProjectFile(LPCTSTR lpszPath) {
        g_script.calls.push_back(std::string("OpenProjectFile(") + lpszPath + ")");
        return g_script.nOpen;
    }
    IDispatch* GetProjectFile() {
        g_script.calls.push_back("ProjectFile");
        return (new CFakeProject)->GetIDispatch(FALSE);
    }
    void CloseProjectFile() { g_script.calls.push_back("CloseProjectFile"); }
    DECLARE_DISPATCH_MAP()
};
IMPLEMENT_DYNCREATE(CFakeSiblingApp, CCmdTarget)
BEGIN_DISPATCH_MAP(CFakeSiblingApp, CCmdTarget)
    DISP_FUNCTION(CFakeSiblingApp, "OpenProjectFile", OpenProjectFile, VT_I4, VTS_BSTR)
    DISP_PROPERTY_EX(CFakeSiblingApp, "ProjectFile", GetProjectFile, SetNotSupported, VT_DISPATCH)
    DISP_FUNCTION(CFakeSiblingApp, "CloseProjectFile", CloseProjectFile, VT_EMPTY, VTS_NONE)
END_DISPATCH_MAP()

constexpr CLSID CLSID_FakeSibling = MakeGuid("{5B0E7C1A-3D2F-4E6A-9B8C-7D1E2F3A4B5C}");

}  // namespace sibling_fake

using namespace sibling_fake;

namespace {

// The folders the dialog made for exports that are still there.
std::vector<fs::path> ExportFolders() {
    std::vector<fs::path> found;
    const fs::path dir = GetPrivateTempFolder().GetString();
    if (fs::exists(dir))
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().filename().string().rfind("model-", 0) == 0)
                found.push_back(entry.path());
    return found;
}

class ModelSourceDialog : public ImportDialogsTest {
protected:
    void SetUp() override {
        ImportDialogsTest::SetUp();
        g_script = Script();
    }
    // The fake sibling application exists for the test's lifetime.
    void RegisterSibling() {
        m_pFactory = std::make_unique<COleObjectFactory>(CLSID_FakeSibling, RUNTIME_CLASS(CFakeSiblingApp), TRUE,
                                                         "QVR.Application");
    }
    void TearDown() override {
        m_pFactory.reset();
        ImportDialogsTest::TearDown();
    }
    std::unique_ptr<COleObjectFactory> m_pFactory;
};

}  // namespace

// The project mode is the default; OK follows the path; browsing shows the filter and title of
// the mode; in model-file mode OK hands over the path and the two options, and the model file
// stays where it is.
TEST_F(ModelSourceDialog, ModelFileModeHandsOverThePathAndOptions) {
    const std::string model = CopyExample("two_plates_room.ntf");
    m_host.AnswerFileDialog({"/models/car.ntf"});
    m_host.CancelFileDialog();
    m_host.OnDialog(IDD_MODEL_SOURCE, [&](CWnd& dlg) {
        EXPECT_EQ(BST_CHECKED, dlg.IsDlgButtonChecked(IDC_SIBLING_PROJECT));
        EXPECT_NE(0u, dlg.GetDlgItem(IDC_SOURCE_BROWSE)->GetStyle() & BS_ICON) << "the browse icon";
        EXPECT_FALSE(IsEnabled(dlg, IDOK)) << "OK without a path";
        m_host.Click(dlg, IDC_SOURCE_BROWSE);  // project mode, cancelled
        m_host.Click(dlg, IDC_MODEL_FILE);
        m_host.Click(dlg, IDC_SOURCE_BROWSE);
        EXPECT_EQ(CString("/models/car.ntf"), TextOf(dlg, IDC_SOURCE_PATH));
        EXPECT_TRUE(IsEnabled(dlg, IDOK));
        m_host.SetText(dlg, IDC_SOURCE_PATH, "");
        EXPECT_FALSE(IsEnabled(dlg, IDOK)) << "OK after the path was cleared";
        m_host.SetText(dlg, IDC_SOURCE_PATH, model.c_str());
        m_host.SetCheck(dlg, IDC_SYMMETRY_CHECK, BST_CHECKED);
        m_host.SetCheck(dlg, IDC_RESULT_FILES, BST_CHECKED);
        m_host.Click(dlg, IDOK);
    });
    CPresetModelSource source;
    ASSERT_EQ(IDOK, RunModelInformationDialog(source, TRUE));
    EXPECT_EQ(CString(model.c_str()), source.strPath);
    EXPECT_TRUE(fs::exists(model));
    EXPECT_EQ(CPresetModelSource::sourceModelFile, source.nKind);
    EXPECT_TRUE(source.bReport);
    EXPECT_TRUE(source.bResultFiles);
    EXPECT_EQ(nullptr, source.pAcquiredFiles);
    EXPECT_EQ(nullptr, source.pHistory);

    // The project mode's title and filter, then the model file's, with the path as initial name.
    const std::vector<CFileDialogRequest> requests = m_host.FileDialogs();
    ASSERT_EQ(2u, requests.size());
    CString strTitle;
    strTitle.LoadString(7234);
    EXPECT_EQ(strTitle, requests[0].strTitle);
    ASSERT_FALSE(requests[0].filters.empty());
    EXPECT_EQ(CString("*.qvr"), requests[0].filters[0].second);
    strTitle.LoadString(7228);
    EXPECT_EQ(strTitle, requests[1].strTitle);
    ASSERT_FALSE(requests[1].filters.empty());
    EXPECT_EQ(CString("*.ntf;*.xml"), requests[1].filters[0].second);
    EXPECT_TRUE(requests[1].bOpenFileDialog);
    EXPECT_NE(0u, requests[1].dwFlags & OFN_EXPLORER);
}

// Cancel never reaches the sibling application and leaves no file behind.
TEST_F(ModelSourceDialog, CancelTouchesNothing) {
    RegisterSibling();
    const std::size_t nBefore = ExportFolders().size();
    m_host.OnDialog(IDD_MODEL_SOURCE, [&](CWnd& dlg) {
        m_host.SetText(dlg, IDC_SOURCE_PATH, "/data/car.qvr");
        m_host.Click(dlg, IDCANCEL);
    });
    CPresetModelSource source;
    EXPECT_EQ(IDCANCEL, RunModelInformationDialog(source, TRUE));
    EXPECT_TRUE(g_script.calls.empty());
    EXPECT_EQ(nBefore, ExportFolders().size());
}

// A sibling project: the calls in order, the export in a folder of the dialog's own named by the
// file type, the project's history handed over, the files gone with the last holder.
TEST_F(ModelSourceDialog, SiblingProjectIsExportedIntoAPrivateFolder) {
    RegisterSibling();
    const struct {
        long nType;
        const char* extension;
    } cases[] = {{1, ".xml"}, {0, ".ntf"}, {3, ".ntf"}};
    const std::string model = CopyExample("two_plates_room.ntf");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nType);
        g_script = Script();
        g_script.nFileType = c.nType;
        g_script.modelToExport = model;
        m_host.OnDialog(IDD_MODEL_SOURCE, [&](CWnd& dlg) {
            m_host.SetText(dlg, IDC_SOURCE_PATH, "/data/car.qvr");
            m_host.Click(dlg, IDOK);
        });
        CPresetModelSource source;
        ASSERT_EQ(IDOK, RunModelInformationDialog(source, TRUE));
        const std::string path = source.strPath.GetString();
        ASSERT_EQ(8u, g_script.calls.size());
        const std::vector<std::string> expected = {"OpenProjectFile(/data/car.qvr)", "ProjectFile", "BaseModelProject",
                                                   "ProjectHistory", "ModelFileType(0)", "ExportASEAModel(0)", path,
                                                   "CloseProjectFile"};
        EXPECT_EQ(expected, g_script.calls);
        EXPECT_EQ(c.extension, fs::path(path).extension().string());
        EXPECT_EQ(0u, path.rfind(GetPrivateTempFolder().GetString(), 0)) << path;
        EXPECT_TRUE(fs::exists(path));
        EXPECT_TRUE(fs::exists(fs::path(path).replace_extension(".dat")));
        ASSERT_NE(nullptr, source.pHistory);
        EXPECT_EQ(CString("QVR"), static_cast<CProjectHistory*>(source.pHistory.get())->GetAppName());
        EXPECT_EQ(CString("/data/car.qvr"), static_cast<CProjectHistory*>(source.pHistory.get())->GetPathName());
        // Copies of the source keep the files; the last one removes them and their folder.
        CPresetModelSource copy = source;
        source = CPresetModelSource();
        EXPECT_TRUE(fs::exists(path));
        copy = CPresetModelSource();
        EXPECT_FALSE(fs::exists(path));
        EXPECT_FALSE(fs::exists(fs::path(path).replace_extension(".dat")));
        EXPECT_FALSE(fs::exists(fs::path(path).parent_path()));
    }
}

// Every failing step of the sibling application shows a message and keeps the dialog open; the
// application is told to close the project whenever it was reached, and no export is left.
TEST_F(ModelSourceDialog, FailedSiblingStepsKeepTheDialogOpen) {
    const struct {
        const char* what;
        bool bApplication;
        void (*change)(Script&);
        const char* lastCall;
    } cases[] = {
        {"no application", false, [](Script&) {}, nullptr},
        {"the project does not open", true, [](Script& s) { s.nOpen = 0; }, "OpenProjectFile(/data/car.qvr)"},
        {"no base model project", true, [](Script& s) { s.bBaseModel = false; }, "BaseModelProject"},
        {"a negative file type", true, [](Script& s) { s.nFileType = -1; }, "ModelFileType(0)"},
        {"the export fails", true, [](Script& s) { s.nExport = 0; }, nullptr},
    };
    const std::size_t nFolders = ExportFolders().size();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_script = Script();
        c.change(g_script);
        if (c.bApplication)
            RegisterSibling();
        else
            m_pFactory.reset();
        m_host.AnswerMessageBox("cannot be taken from the data-management application", IDOK);
        bool bStayedOpen = false;
        m_host.OnDialog(IDD_MODEL_SOURCE, [&](CWnd& dlg) {
            m_host.SetText(dlg, IDC_SOURCE_PATH, "/data/car.qvr");
            m_host.Click(dlg, IDOK);
            bStayedOpen = dlg.ContinueModal() != FALSE;
            m_host.Click(dlg, IDCANCEL);
        });
        CPresetModelSource source;
        EXPECT_EQ(IDCANCEL, RunModelInformationDialog(source, TRUE));
        EXPECT_TRUE(bStayedOpen);
        if (c.bApplication) {
            ASSERT_FALSE(g_script.calls.empty());
            EXPECT_EQ("CloseProjectFile", g_script.calls.back());
            if (c.lastCall) {
                EXPECT_EQ(c.lastCall, g_script.calls[g_script.calls.size() - 2]);
            }
        }
        EXPECT_EQ(nFolders, ExportFolders().size());
    }
}

// A preset sibling project is acquired without the dialog; the import reads the export, adds the
// project's history to the new project's history, and the export is gone when the import is.
TEST_F(ModelSourceDialog, PresetSiblingProjectImportsWithoutTheDialog) {
    RegisterSibling();
    g_script.modelToExport = CopyExample("two_plates_room.ntf");
    g_script.nFileType = 0;  // a neutral file
    CPresetModelSource preset;
    preset.strPath = "/data/car.qvr";
    preset.nKind = CPresetModelSource::sourceSiblingProject;
    CAppSystemContext::Get().SetPresetModelSource(preset);
    const std::size_t nFolders = ExportFolders().size();
    CHSEAProject* pProject = NewProject();
    pProject->InitHistory(Path("project.hsea").c_str());
    CASEAModelData* pModel = Import(pProject);
    ASSERT_NE(nullptr, pModel);
    EXPECT_TRUE(m_host.DialogsShown().empty());
    EXPECT_EQ(3, pModel->GetSubsystemTable()->GetCount());
    ASSERT_NE(nullptr, pProject->GetHistory());
    ASSERT_EQ(1, pProject->GetHistory()->GetChildCount());
    EXPECT_EQ(CString("QVR"), pProject->GetHistory()->GetChild(0)->GetName());
    EXPECT_EQ(nFolders, ExportFolders().size());
}
