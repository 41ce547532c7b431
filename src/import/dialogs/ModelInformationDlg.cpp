/*
 * Obtains the path of a model file, either named directly or exported from a project by a sibling
 * application driven over COM automation. OnOK calls AcquireModelFile, which for a project opens
 * it, exports the model into a fresh temporary folder and closes the project again. The path is
 * valid only while the exported files have an owner: the dialog at first, then whoever calls
 * DetachExportedFiles. The project history is handed over in the same way.
 */
#include "import/dialogs/ModelInformationDlg.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <utility>

#include "app/ProjectHistory.h"
#include "platform/base/Path.h"
#include "platform/com/OleException.h"
#include "platform/ui/Button.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/UiHost.h"

namespace {

constexpr int IDC_SOURCE_MODE = 4305;
constexpr int IDC_SYMMETRY_CHECK = 4064;
constexpr int IDC_RESULT_FILES = 4520;
constexpr int IDC_BROWSE = 4236;
constexpr int IDC_SOURCE_PATH = 4237;
constexpr UINT IDI_BROWSE = 6085;
constexpr UINT IDS_MODEL_FILE_TITLE = 7228;
constexpr UINT IDS_PROJECT_TITLE = 7234;
constexpr UINT IDS_MODEL_FILE_FILTER = 7236;
constexpr UINT IDS_PROJECT_FILTER = 7240;
constexpr UINT IDS_PROJECT_NOT_EXPORTED = 8500;
constexpr UINT IDS_NO_EXPORT_FOLDER = 8501;

// The model the sibling application exported, and its analytical model text (".dat") beside it,
// in a folder made for them: all three go with the last owner.
class CExportedModelFiles {
public:
    explicit CExportedModelFiles(CString strFolder) : m_strFolder(std::move(strFolder)) {}
    // The files go first because rmdir removes only an empty directory. The path is empty when the
    // export ended before a name was chosen; then just the folder goes.
    ~CExportedModelFiles() {
        if (!m_strModelPath.IsEmpty()) {
            std::remove(m_strModelPath.GetString());
            std::remove(PathRenameExtension(m_strModelPath, ".dat").GetString());
        }
        ::rmdir(m_strFolder.GetString());
    }
    CExportedModelFiles(const CExportedModelFiles&) = delete;
    CExportedModelFiles& operator=(const CExportedModelFiles&) = delete;

    const CString& GetFolder() const { return m_strFolder; }
    void SetModelPath(const CString& strPath) { m_strModelPath = strPath; }

private:
    static CString PathRenameExtension(const CString& strPath, const char* pszExtension) {
        // A dot counts only after the last slash: "/tmp/a.b/model" becomes "/tmp/a.b/model.dat",
        // and "/tmp/a/model.xml" becomes "/tmp/a/model.dat". With neither character both positions
        // are -1 and the extension is appended.
        const int nDot = strPath.ReverseFind('.');
        const int nSlash = strPath.ReverseFind('/');
        return (nDot > nSlash ? strPath.Left(nDot) : strPath) + pszExtension;
    }

    CString m_strFolder;
    CString m_strModelPath;
};

}  // namespace

BEGIN_MESSAGE_MAP(CModelInformationDlg, CDialog)
    ON_BN_CLICKED(IDC_BROWSE, &CModelInformationDlg::OnBrowse)
    ON_EN_CHANGE(IDC_SOURCE_PATH, &CModelInformationDlg::OnSourcePathChanged)
END_MESSAGE_MAP()

CModelInformationDlg::CModelInformationDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

CModelInformationDlg::~CModelInformationDlg() {
    DeleteTempFiles();
    m_SiblingProject.ReleaseDispatch();
    m_SiblingApp.ReleaseDispatch();
    if (m_pProjectHistory)
        m_pProjectHistory->ExternalRelease();
}

// The caller takes over the reference and must end it with ExternalRelease; the member becomes
// null, so the destructor does not release it again.
CProjectHistory* CModelInformationDlg::DetachProjectHistory() { return std::exchange(m_pProjectHistory, nullptr); }

// Although typed void, the pointer keeps its original deleter, so the last owner still runs the
// CExportedModelFiles destructor.
std::shared_ptr<void> CModelInformationDlg::DetachExportedFiles() { return std::exchange(m_pExportedFiles, nullptr); }

void CModelInformationDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BROWSE, m_btnBrowse);
    DDX_Text(pDX, IDC_SOURCE_PATH, m_strSourcePath);
    DDX_Check(pDX, IDC_SYMMETRY_CHECK, m_nCheckSymmetry);
    DDX_Check(pDX, IDC_RESULT_FILES, m_nResultFiles);
    DDX_Radio(pDX, IDC_SOURCE_MODE, m_nSourceMode);
}

BOOL CModelInformationDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_btnBrowse.SetIcon(IDI_BROWSE, 16, 16);
    UpdateOKButton();
    return TRUE;
}

void CModelInformationDlg::UpdateOKButton() {
    if (CWnd* pOK = GetDlgItem(IDOK))
        pOK->EnableWindow(!m_strSourcePath.IsEmpty());
}

void CModelInformationDlg::OnSourcePathChanged() {
    // Reads just this control, so typing updates OK without a full data exchange.
    GetDlgItemText(IDC_SOURCE_PATH, m_strSourcePath);
    UpdateOKButton();
}

void CModelInformationDlg::OnBrowse() {
    // Brings in the mode and path as they stand on screen; the mode selects the filter and title
    // below.
    if (!UpdateData(TRUE))
        return;
    const bool bProject = m_nSourceMode == sourceSiblingProject;
    const CString strFilter = LoadText(bProject ? IDS_PROJECT_FILTER : IDS_MODEL_FILE_FILTER);
    const CString strTitle = LoadText(bProject ? IDS_PROJECT_TITLE : IDS_MODEL_FILE_TITLE);
    CFileDialog dlg(TRUE, nullptr, m_strSourcePath, OFN_EXPLORER, strFilter, this);
    // The structure keeps a bare pointer, so strTitle must live until DoModal returns.
    dlg.m_ofn.lpstrTitle = strTitle;
    if (dlg.DoModal() != IDOK)
        return;
    m_strSourcePath = dlg.GetPathName();
    UpdateOKButton();
    UpdateData(FALSE);
}

void CModelInformationDlg::OnOK() {
    if (!UpdateData(TRUE))
        return;
    int nResult = 0;
    {
        CWaitCursor wait;
        nResult = AcquireModelFile();
    }
    // Any other result leaves the dialog open, so the user can correct the source and try again.
    if (nResult == 1)
        EndDialog(IDOK);
}

// A model file is taken as named, without being opened. For a project, the cleanup runs after
// success and failure alike: the project is closed and both automation objects are released, so
// another attempt connects afresh.
int CModelInformationDlg::AcquireModelFile() {
    if (m_nSourceMode != sourceSiblingProject) {
        m_strModelPath = m_strSourcePath;
        return 1;
    }
    int nResult = 0;
    // Automation errors become an ordinary failure, so the closing and cleanup below still run.
    try {
        nResult = ExportModelFromProject();
    } catch (CException&) {
        nResult = 0;
    }
    if (m_SiblingApp.m_lpDispatch) {
        try {
            m_SiblingApp.CallMethod("CloseProjectFile");
        } catch (CException&) {
            // The project stays open in the sibling application; nothing of ours depends on it.
        }
        m_SiblingProject.ReleaseDispatch();
        m_SiblingApp.ReleaseDispatch();
    }
    if (nResult != 1) {
        DeleteTempFiles();
        m_strModelPath.Empty();
        CString strText;
        strText.Format(LoadText(IDS_PROJECT_NOT_EXPORTED), m_strSourcePath.GetString());
        AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
    }
    return nResult;
}

// Gives 0 at the first step that fails and leaves the objects obtained so far to AcquireModelFile,
// which releases them.
int CModelInformationDlg::OpenSiblingProject() {
    if (!m_SiblingApp.m_lpDispatch && !m_SiblingApp.CreateDispatch("QVR.Application"))
        return 0;
    CDispParams open;
    open.SetSize(1);
    open.SetString(0, m_strSourcePath);
    if (!m_SiblingApp.CallMethodLong("OpenProjectFile", &open))
        return 0;
    m_SiblingProject = m_SiblingApp.GetPropertyDispatch("ProjectFile");
    if (!m_SiblingProject.m_lpDispatch)
        return 0;
    CDispatch base;
    base = m_SiblingProject.GetPropertyDispatch("BaseModelProject");
    if (!base.m_lpDispatch)
        return 0;
    // A project without a history still counts as opened.
    if (IDispatch* pHistory = base.GetPropertyDispatch("ProjectHistory")) {
        if (m_pProjectHistory)
            m_pProjectHistory->ExternalRelease();
        m_pProjectHistory = new CProjectHistory(pHistory);
        pHistory->Release();
    }
    return 1;
}

int CModelInformationDlg::ExportModelFromProject() {
    if (m_strSourcePath.IsEmpty() || !OpenSiblingProject())
        return 0;
    // A folder of our own in the private temporary folder: no other user can guess or take the
    // names the sibling application writes.
    DeleteTempFiles();
    std::string folder = std::string(GetPrivateTempFolder().GetString()) + "model-XXXXXX";
    // The empty test comes first: without a private folder the template would be the relative
    // "model-XXXXXX", and mkdtemp would create it in the current directory. On success mkdtemp
    // writes the real name into the string.
    if (GetPrivateTempFolder().IsEmpty() || !::mkdtemp(folder.data())) {
        AfxMessageBox(LoadText(IDS_NO_EXPORT_FOLDER), MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    auto pFiles = std::make_shared<CExportedModelFiles>(CString(folder.c_str()));
    // Held by the dialog before any further automation call, so a failure or exception from here
    // on lets DeleteTempFiles remove the folder.
    m_pExportedFiles = pFiles;

    CDispParams type;
    type.SetSize(1);
    type.SetLong(0, 0);
    m_nModelFileType = static_cast<int>(m_SiblingProject.GetPropertyLong("ModelFileType", &type));
    if (m_nModelFileType < 0)
        return 0;
    // Type 1 gives "model.xml"; 0, 2 and higher give "model.ntf".
    m_strModelPath = pFiles->GetFolder() + (m_nModelFileType == 1 ? "/model.xml" : "/model.ntf");
    // Recorded before the export, so that a partly written file is removed too.
    pFiles->SetModelPath(m_strModelPath);
    CDispParams exportArgs;
    exportArgs.SetSize(2);
    exportArgs.SetLong(0, 0);
    exportArgs.SetString(1, m_strModelPath);
    return m_SiblingProject.CallMethodLong("ExportASEAModel", &exportArgs) ? 1 : 0;
}

// Drops only the dialog's own share; after DetachExportedFiles it does nothing, and the new
// owner's files stay.
void CModelInformationDlg::DeleteTempFiles() { m_pExportedFiles.reset(); }
