/*
 * Keeps a single modeless window that displays the result of a project version check. GetInstance
 * creates it on demand, CheckProject runs the check and copies the result into the controls, and
 * closing or DestroyInstance destroys the window and with it the object. A pointer to it must
 * therefore not be kept after the window closes; FindInstance tells whether one still exists.
 */
#include "app/DlgProjVerCheck.h"

#include "platform/ui/DataExchange.h"

namespace {
CDlgProjVerCheck* g_pVerCheckDlg = nullptr;
}

CDlgProjVerCheck::CDlgProjVerCheck() : CDialog(IDD, nullptr) {}

CDlgProjVerCheck::~CDlgProjVerCheck() {
    if (g_pVerCheckDlg == this) g_pVerCheckDlg = nullptr;
}

CDlgProjVerCheck* CDlgProjVerCheck::GetInstance(CWnd* pParent) {
    if (g_pVerCheckDlg) return g_pVerCheckDlg;
    auto* pDlg = new CDlgProjVerCheck;
    if (!pDlg->Create(IDD, pParent)) {
        delete pDlg;
        return nullptr;
    }
    // Recorded only once Create has succeeded, so a failure leaves no instance behind.
    g_pVerCheckDlg = pDlg;
    return pDlg;
}

CDlgProjVerCheck* CDlgProjVerCheck::FindInstance() { return g_pVerCheckDlg; }

void CDlgProjVerCheck::DestroyInstance() {
    if (CDlgProjVerCheck* pDlg = g_pVerCheckDlg) {
        // Forgotten first, so that FindInstance answers null while the window is being torn down.
        g_pVerCheckDlg = nullptr;
        if (pDlg->GetSafeHwnd())
            pDlg->DestroyWindow();  // deletes the object
        else
            delete pDlg;
    }
}

void CDlgProjVerCheck::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_PROGRAM_VERSION, m_check.strProgramVersion);
    DDX_Text(pDX, IDC_PROJECT_VERSION, m_check.strProjectVersion);
    DDX_Text(pDX, IDC_AHP_SETTING, m_check.strAhpSettingVersion);
    DDX_Text(pDX, IDC_AHP_FLOW_CHART, m_check.strAhpFlowChartVersion);
    DDX_Text(pDX, IDC_ER_DATABASE, m_check.strErDatabaseVersion);
    DDX_Text(pDX, IDC_TDLF_DATABASE, m_check.strTdlfDatabaseVersion);
    DDX_Text(pDX, IDC_ER_FILE, m_check.strErFileTitle);
    DDX_Text(pDX, IDC_TDLF_FILE, m_check.strTdlfFileTitle);
}

BOOL CDlgProjVerCheck::CheckProject(CHSEAProject* pProject) {
    if (!pProject) return FALSE;
    // Starts from an empty result, so that no value of a project checked earlier can remain.
    m_check = CProjectVersionCheck();
    const BOOL bDiffers = CheckProjectVersion(pProject, m_check);
    // FALSE copies from m_check to the controls. Without a window the result is still there for
    // GetCheck.
    if (GetSafeHwnd()) UpdateData(FALSE);
    return bDiffers;
}

BOOL CDlgProjVerCheck::PreTranslateMessage(MSG* pMsg) {
    // Escape is swallowed: the window stays until it is closed on purpose.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

void CDlgProjVerCheck::OnOK() { DestroyWindow(); }
void CDlgProjVerCheck::OnCancel() { DestroyWindow(); }

void CDlgProjVerCheck::PostNcDestroy() {
    if (g_pVerCheckDlg == this) g_pVerCheckDlg = nullptr;
    delete this;
}
