/*
 * Gathers the database files and options for creating a model and shows how the creation proceeds.
 * The work is done by m_Tool, whose members are bound to the dialog's boxes, so UpdateData moves
 * the entries straight into the tool. It is started by OnOK or by RunModeless, which also returns
 * the model. The dialog is the tool's progress receiver from OnInitDialog until OnDestroy.
 */
#include "update/dialogs/DlgCreateInitModel.h"

#include <vector>

#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "platform/base/Path.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MsgMap.h"
#include "platform/ui/UiHost.h"
#include "solver/HSEAModelData.h"

namespace DlgCreateInitModel_cpp {

constexpr int kIconSize = 16;
// Experiments of these element IDs need no structural target ERs of their own.
constexpr int kExpIdStructuralTarget = 27;
constexpr int kExpIdStructuralTargetPair = 75;
const char kStTargetErFile[] = "TARGET_ER_ST.txt";

}  // namespace DlgCreateInitModel_cpp

using namespace DlgCreateInitModel_cpp;

BEGIN_MESSAGE_MAP(CDlgCreateInitModel, CDialog)
    ON_BN_CLICKED(CDlgCreateInitModel::IDC_BROWSE_TDLF, &CDlgCreateInitModel::OnBrowseTdlfDatabase)
    ON_BN_CLICKED(CDlgCreateInitModel::IDC_BROWSE_ER, &CDlgCreateInitModel::OnBrowseErDatabase)
    ON_BN_CLICKED(CDlgCreateInitModel::IDC_BROWSE_ST_TARGET_ER, &CDlgCreateInitModel::OnBrowseStTargetErDatabase)
    ON_BN_CLICKED(CDlgCreateInitModel::IDC_STRUCTURAL, &CDlgCreateInitModel::OnStructuralCheck)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CDlgCreateInitModel::CDlgCreateInitModel(CWnd* pParent) : CDialog(IDD, pParent) {}

// The tool holds a pointer to this dialog and is destroyed only after this body, so the pointer is
// taken back first.
CDlgCreateInitModel::~CDlgCreateInitModel() { m_Tool.SetProgress(nullptr); }

// Returns 1 at the first experiment of kind 0 or 1 whose ID is neither 27 nor 75: IDs 27, 75 and
// 30 give 1, while 27 and 75 alone give 0. A null entry counts as 27 and is passed over. Without
// experimental data the result is 0, which OnInitDialog treats like structural target experiments
// only.
int CDlgCreateInitModel::HasOtherExperiments() {
    CHSEADaqData* pExpData = m_Tool.GetExperimentalData();
    if (!pExpData) return 0;
    for (int nKind = 0; nKind <= 1; nKind++) {
        std::vector<CHSEAExp*> experiments;
        pExpData->GetExperiments(experiments, nKind, TRUE);
        for (CHSEAExp* pExp : experiments) {
            const int nID = pExp ? pExp->GetID() : kExpIdStructuralTarget;
            if (nID != kExpIdStructuralTarget && nID != kExpIdStructuralTargetPair) return 1;
        }
    }
    return 0;
}

// ---- the window -----------------------------------------------------------------------------------

void CDlgCreateInitModel::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BROWSE_ER, m_btnBrowseEr);
    DDX_Control(pDX, IDC_BROWSE_TDLF, m_btnBrowseTdlf);
    DDX_Control(pDX, IDC_BROWSE_ST_TARGET_ER, m_btnBrowseStTargetEr);
    DDX_Control(pDX, IDC_STATUS, m_Status);
    DDX_Control(pDX, IDC_PROGRESS, m_Progress);
    DDX_Text(pDX, IDC_TDLF_FILE, m_Tool.m_strTdlfFile);
    DDX_Text(pDX, IDC_ER_FILE, m_Tool.m_strErFile);
    DDX_Text(pDX, IDC_ST_TARGET_ER_FILE, m_Tool.m_strStTargetErFile);
    DDX_Check(pDX, IDC_STRUCTURAL, m_Tool.m_nStructural);
}

BOOL CDlgCreateInitModel::OnInitDialog() {
    CDialog::OnInitDialog();
    m_btnBrowseTdlf.SetIcon(kIdiBrowse, kIconSize, kIconSize);
    m_btnBrowseEr.SetIcon(kIdiBrowse, kIconSize, kIconSize);
    m_btnBrowseStTargetEr.SetIcon(kIdiBrowse, kIconSize, kIconSize);
    if (HasOtherExperiments()) {
        m_Tool.m_nStructural = 0;
        m_btnBrowseStTargetEr.EnableWindow(FALSE);
        m_Tool.m_strStTargetErFile.Empty();
    } else {
        // Only structural target experiments: their database cannot be left out.
        m_Tool.m_nStructural = 1;
        m_btnBrowseStTargetEr.EnableWindow(TRUE);
        m_Tool.m_strStTargetErFile = kStTargetErFile;
        if (CWnd* pCheck = GetDlgItem(IDC_STRUCTURAL)) pCheck->EnableWindow(FALSE);
    }
    // The tool's members were set after the base call had filled the boxes, so they are
    // transferred once more.
    UpdateData(FALSE);
    m_Tool.SetProgress(this);
    return TRUE;
}

void CDlgCreateInitModel::OnDestroy() {
    m_Tool.SetProgress(nullptr);
    CDialog::OnDestroy();
}

void CDlgCreateInitModel::BrowseDatabase(LPCTSTR lpszTitle, CString& strFolder, CString& strFile) {
    CString strFilter;
    strFilter.LoadString(CCreateInitModel::kIdsDatabaseFilter);
    CFileDialog dialog(TRUE, "txt", nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, strFilter, this);
    dialog.m_ofn.lpstrTitle = lpszTitle;
    if (dialog.DoModal() != IDOK) return;
    // Text typed into the boxes is fetched before the new name is stored. Otherwise the
    // UpdateData(FALSE) at the end would overwrite unsaved entries with the tool's old values. A
    // cancelled file dialog has returned by now and changes nothing.
    UpdateData(TRUE);
    const CString strPath = dialog.GetPathName();
    CString strDrive, strDir, strName, strExt;
    SplitPath(strPath, &strDrive, &strDir, &strName, &strExt);
    // Drive and directory go to the folder, name and extension to the file, and only the file has
    // a box: C:\data\er.txt is shown as er.txt.
    strFolder.Format("%s%s", strDrive.GetString(), strDir.GetString());
    strFile.Format("%s%s", strName.GetString(), strExt.GetString());
    UpdateData(FALSE);
}

void CDlgCreateInitModel::OnBrowseTdlfDatabase() {
    BrowseDatabase("Open TDLF Database", m_Tool.m_strTdlfFolder, m_Tool.m_strTdlfFile);
}

void CDlgCreateInitModel::OnBrowseErDatabase() {
    BrowseDatabase("Open ER Database", m_Tool.m_strErFolder, m_Tool.m_strErFile);
}

void CDlgCreateInitModel::OnBrowseStTargetErDatabase() {
    BrowseDatabase("Open St Target ER Database", m_Tool.m_strStTargetErFolder, m_Tool.m_strStTargetErFile);
}

void CDlgCreateInitModel::OnStructuralCheck() {
    UpdateData(TRUE);
    if (m_Tool.m_nStructural) {
        m_btnBrowseStTargetEr.EnableWindow(TRUE);
        // Ticking the box puts the default file name back in place of one chosen before.
        m_Tool.m_strStTargetErFile = kStTargetErFile;
    } else {
        m_btnBrowseStTargetEr.EnableWindow(FALSE);
    }
    UpdateData(FALSE);
}

void CDlgCreateInitModel::OnOK() {
    // The run comes before the base call so that the status line and the bar are still there to
    // show it. A failed run also ends the dialog with IDOK, so that result alone does not prove
    // that a model was created.
    if (!m_Tool.RunProcess()) AfxMessageBox(kIdsCreationFailed, MB_OK | MB_ICONEXCLAMATION);
    CDialog::OnOK();
}

CHSEAModelData* CDlgCreateInitModel::RunModeless(BOOL bSimple, CWnd* pParent) {
    // The creation also runs when no window could be made; the progress methods then find no
    // controls and do nothing.
    const BOOL bWindow = Create(IDD, pParent);
    if (bWindow) {
        ShowWindow(SW_SHOW);
        // Painted at once, because the creation below runs before control returns to the message
        // loop.
        UpdateWindow();
    }
    m_Tool.SetQuiet(TRUE);
    // Stays null when RunProcess fails, so the caller has to test the result.
    CHSEAModelData* pModel = nullptr;
    if (bSimple)
        pModel = m_Tool.CreateSimpleModel();
    else if (m_Tool.RunProcess())
        pModel = m_Tool.GetCreatedModel();
    if (bWindow) DestroyWindow();
    return pModel;
}

// ---- CInitModelProgress ---------------------------------------------------------------------------

void CDlgCreateInitModel::ShowStatus(const CString& strText) {
    if (m_Status.GetSafeHwnd()) m_Status.SetWindowText(strText);
}

void CDlgCreateInitModel::SetProgressRange(int nLower, int nUpper) {
    if (!m_Progress.GetSafeHwnd()) return;
    // The range counts steps: with 0 to 12, twelve calls of StepProgress fill the bar.
    m_Progress.SetRange32(nLower, nUpper);
    m_Progress.SetStep(1);
    m_Progress.SetPos(0);
}

void CDlgCreateInitModel::StepProgress() {
    if (m_Progress.GetSafeHwnd()) m_Progress.StepIt();
}

void CDlgCreateInitModel::EnableCancel(BOOL bEnable) {
    // The window is tested first because GetDlgItem needs an existing one.
    if (CWnd* pCancel = GetSafeHwnd() ? GetDlgItem(IDCANCEL) : nullptr) pCancel->EnableWindow(bEnable);
}
