/*
 * Lets the user pick one model among an element's children. FillModelList keeps m_Models parallel
 * to the list box, the selection handlers store the chosen line in m_nSelected, and
 * GetSelectedModel maps that line back to a model.
 */
#include "solver/dialogs/DlgSelectSEAModel.h"

#include "core/MElement.h"
#include "platform/ui/ListBox.h"
#include "solver/HSEAModelData.h"

BEGIN_MESSAGE_MAP(CDlgSelectSEAModel, CDialog)
    ON_LBN_SELCHANGE(CDlgSelectSEAModel::IDC_MODELS, &CDlgSelectSEAModel::OnSelchangeModel)
    ON_LBN_DBLCLK(CDlgSelectSEAModel::IDC_MODELS, &CDlgSelectSEAModel::OnDblclkModel)
END_MESSAGE_MAP()

CDlgSelectSEAModel::CDlgSelectSEAModel(CMElement* pParentElement, LPCTSTR lpszCaptionSuffix, CWnd* pParent)
    : CDialog(IDD, pParent), m_pParentElement(pParentElement), m_strCaptionSuffix(lpszCaptionSuffix) {}

CHSEAModelData* CDlgSelectSEAModel::GetSelectedModel() const {
    if (m_nSelected < 0 || m_nSelected >= static_cast<int>(m_Models.size())) return nullptr;
    return m_Models[static_cast<size_t>(m_nSelected)];
}

BOOL CDlgSelectSEAModel::OnInitDialog() {
    CDialog::OnInitDialog();
    CString strCaption;
    GetWindowText(strCaption);
    SetWindowText(strCaption + " - " + m_strCaptionSuffix);
    if (CWnd* pOK = GetDlgItem(IDOK)) pOK->EnableWindow(FALSE);
    FillModelList();
    return TRUE;
}

void CDlgSelectSEAModel::FillModelList() {
    m_Models.clear();
    auto* pList = static_cast<CListBox*>(GetDlgItem(IDC_MODELS));
    if (pList) pList->ResetContent();
    if (!m_pParentElement) return;
    // The list is never sorted, so line i shows model i.
    for (int i = 0; i < m_pParentElement->GetChildCount(); i++) {
        auto* pModel = dynamic_cast<CHSEAModelData*>(m_pParentElement->GetChild(i));
        if (!pModel) continue;
        m_Models.push_back(pModel);
        if (pList) pList->AddString(pModel->GetName());
    }
}

void CDlgSelectSEAModel::OnSelchangeModel() {
    auto* pList = static_cast<CListBox*>(GetDlgItem(IDC_MODELS));
    m_nSelected = pList ? pList->GetCurSel() : -1;
    if (CWnd* pOK = GetDlgItem(IDOK)) pOK->EnableWindow(m_nSelected != -1);
}

// Takes the selection itself instead of relying on the selection handler, then confirms as the OK
// button does.
void CDlgSelectSEAModel::OnDblclkModel() {
    auto* pList = static_cast<CListBox*>(GetDlgItem(IDC_MODELS));
    m_nSelected = pList ? pList->GetCurSel() : -1;
    OnOK();
}

// Goes by the stored index, not the list, so the handlers must have set it. Without a selection it
// is -1 and the dialog stays open.
void CDlgSelectSEAModel::OnOK() {
    if (m_nSelected < 0) return;
    EndDialog(IDOK);
}
