// Shared by the tests of the model-import dialogs: the dialogs installed, the scripted host, a
// folder of the test's own with copies of the example models, projects, and imports through the
// preset source or through the dialogs.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/AppSystemContext.h"
#include "app/HSEAProject.h"
#include "import/dialogs/ImportDialogs.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Wnd.h"
#include "solver/ASEAModelData.h"
#include "support/ResultFileWriter.h"
#include "support/ScriptedHost.h"

namespace importdlgtest {

namespace fs = std::filesystem;

// Control, template and string ids of the dialogs, as the tests drive them.
inline constexpr UINT IDD_MODEL_SOURCE = 5039;
inline constexpr UINT IDS_WIZARD_CAPTION = 7241;
inline constexpr UINT IDD_REPLACE_MODEL = 5354;
inline constexpr int IDC_SIBLING_PROJECT = 4305;
inline constexpr int IDC_MODEL_FILE = 4306;
inline constexpr int IDC_SYMMETRY_CHECK = 4064;
inline constexpr int IDC_RESULT_FILES = 4520;
inline constexpr int IDC_SOURCE_BROWSE = 4236;
inline constexpr int IDC_SOURCE_PATH = 4237;
inline constexpr int IDC_ETA_FILE = 4178;
inline constexpr int IDC_ETA_BROWSE = 4187;
inline constexpr int IDC_TABS = 0x3020;  // the sheet's tab control
inline constexpr int IDC_REPLACE = 4305;
inline constexpr int IDC_KEEP = 4306;
inline constexpr int IDC_ADDED_LIST = 4437;
inline constexpr int IDC_REMOVED_LIST = 4438;
// Edit and browse ids per subsystem kind 0 to 7 on the per-kind pages.
inline constexpr int kKindEdit[8] = {4007, 4013, 4011, 4015, 4009, 4381, 4379, 4383};
inline constexpr int kKindBrowse[8] = {4006, 4012, 4010, 4014, 4008, 4380, 4378, 4382};
inline constexpr int kFlatPlates = 1;
inline constexpr int kCavities = 6;

class ImportDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallImportDialogs();
        std::string templ = (fs::temp_directory_path() / "kvimportdlg-XXXXXX").string();
        ASSERT_NE(nullptr, ::mkdtemp(templ.data()));
        m_dir = templ;
    }
    void TearDown() override {
        CAppSystemContext& context = CAppSystemContext::Get();
        context.SetModelInformationDialog(nullptr);
        context.SetResultFileWizard(nullptr);
        context.SetReplaceModelConfirmation(nullptr);
        context.ClearPresetModelSource();
        for (auto it = m_projects.rbegin(); it != m_projects.rend(); ++it)
            (*it)->ExternalRelease();
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }

    std::string Path(const std::string& name) const { return (m_dir / name).string(); }
    // The example model (and its quick-script file) copied into the test's folder.
    std::string CopyExample(const std::string& name) {
        const fs::path source = fs::path(KV_SOURCE_DIR) / "examples" / name;
        fs::copy_file(source, m_dir / name, fs::copy_options::overwrite_existing);
        fs::copy_file(fs::path(source).replace_extension(".dat"), fs::path(m_dir / name).replace_extension(".dat"),
                      fs::copy_options::overwrite_existing);
        return Path(name);
    }
    // A new project, the current one, released at the end of the test.
    CHSEAProject* NewProject() {
        auto* pProject = new CHSEAProject(Path("project.hsea").c_str());
        m_projects.push_back(pProject);
        return pProject;
    }
    // A new analytical model of the project through the context (preset or dialogs); added to
    // the project when the import succeeded, else null.
    CASEAModelData* Import(CHSEAProject* pProject) {
        auto* pModel = new CASEAModelData(pProject);
        if (!pModel->CreateFromModelData()) {
            pModel->ExternalRelease();
            return nullptr;
        }
        pProject->AddChild(pModel);
        pProject->UpdateSubsystemTables();
        return pModel;
    }
    CASEAModelData* ImportPreset(CHSEAProject* pProject, const std::string& path) {
        CPresetModelSource source;
        source.strPath = path.c_str();
        CAppSystemContext::Get().SetPresetModelSource(source);
        CASEAModelData* pModel = Import(pProject);
        CAppSystemContext::Get().ClearPresetModelSource();
        return pModel;
    }
    // The model-source dialog in model-file mode on the path, reading result files or not.
    void ChooseModelFile(const std::string& path, bool bResultFiles) {
        m_host.OnDialog(IDD_MODEL_SOURCE, [this, path, bResultFiles](CWnd& dlg) {
            m_host.Click(dlg, IDC_MODEL_FILE);
            m_host.SetText(dlg, IDC_SOURCE_PATH, path.c_str());
            m_host.SetCheck(dlg, IDC_RESULT_FILES, bResultFiles ? BST_CHECKED : BST_UNCHECKED);
            m_host.Click(dlg, IDOK);
        });
    }
    // The model and its quick-script file, and the result files written from the model imported
    // through the preset source; that model's loss matrix.
    kvtest::LossMatrixCopy PrepareResultFiles(const std::string& model) {
        CHSEAProject* pProject = NewProject();
        CASEAModelData* pPreset = ImportPreset(pProject, model);
        EXPECT_NE(nullptr, pPreset);
        if (!pPreset)
            return {};
        kvtest::WriteResultFiles(pPreset, (fs::path(model).parent_path() / fs::path(model).stem()).string());
        return kvtest::CopyLossMatrix(pPreset);
    }

    CScriptedHost m_host;
    fs::path m_dir;
    std::vector<CHSEAProject*> m_projects;
};

inline bool IsReadOnly(CWnd& parent, int nID) {
    CWnd* p = parent.GetDlgItem(nID);
    return p && (p->GetStyle() & ES_READONLY) != 0;
}

inline bool IsEnabled(CWnd& parent, int nID) {
    CWnd* p = parent.GetDlgItem(nID);
    return p && p->IsWindowEnabled();
}

inline CString TextOf(CWnd& parent, int nID) {
    CString s;
    parent.GetDlgItemText(nID, s);
    return s;
}

}  // namespace importdlgtest
