#include "solver/dialogs/DlgModelTypeView.h"

#include "app/OrvaneApp.h"
#include "platform/base/Path.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/UiHost.h"
#include "solver/SEAModelData.h"

namespace {
constexpr UINT IDS_CHOOSE_TYPE = 7599;
}  // namespace

const char* const CDlgModelTypeView::kEditFlagFile = "edit_model_type.flg";

BEGIN_MESSAGE_MAP(CDlgModelTypeView, CDialog)
    ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

CDlgModelTypeView::CDlgModelTypeView(BOOL bEditable, CWnd* pParent) : CDialog(IDD, pParent), m_bEditable(bEditable) {}

BOOL CDlgModelTypeView::IsEditingAllowed() {
    return FileExists(GetModuleDirectory() + "/" + kEditFlagFile);
}

BOOL CDlgModelTypeView::ShowForModel(CSEAModelData* pModel, CWnd* pParent) {
    if (!pModel) return FALSE;
    CDlgModelTypeView dlg(IsEditingAllowed(), pParent);
    dlg.m_nModelType = pModel->GetUpdateModelType();
    if (dlg.DoModal() != IDOK || !dlg.m_bEditable) return FALSE;
    pModel->SetUpdateModelType(dlg.m_nModelType);
    return TRUE;
}

void CDlgModelTypeView::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_TYPE_0, m_nModelType);
}

BOOL CDlgModelTypeView::OnInitDialog() {
    CDialog::OnInitDialog();
    for (int nID : {IDC_TYPE_0, IDC_TYPE_1, IDC_TYPE_2})
        if (CWnd* pButton = GetDlgItem(nID)) pButton->EnableWindow(m_bEditable);
    if (CWnd* pCancel = GetDlgItem(IDCANCEL)) pCancel->EnableWindow(m_bCancelAllowed);
    return TRUE;
}

void CDlgModelTypeView::OnOK() {
    if (m_bEditable) {
        if (!UpdateData(TRUE)) return;
        if (m_nModelType == -1) {
            AfxMessageBox(IDS_CHOOSE_TYPE, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
    }
    EndDialog(IDOK);
}

void CDlgModelTypeView::OnCancel() {
    if (m_bCancelAllowed) CDialog::OnCancel();
}

void CDlgModelTypeView::OnSysCommand(UINT nID, LPARAM lParam) {
    if ((nID & 0xFFF0) == SC_CLOSE && !m_bCancelAllowed) return;
    CDialog::OnSysCommand(nID, lParam);
}

int ChooseNewModelType(int& nType, CWnd* pParent) {
    CDlgModelTypeView dlg(TRUE, pParent);
    dlg.m_nModelType = nType;
    dlg.m_bCancelAllowed = FALSE;
    if (dlg.DoModal() != IDOK) return IDCANCEL;
    nType = dlg.m_nModelType;
    return IDOK;
}
