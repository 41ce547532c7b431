#include "solver/dialogs/DlgMergeSeaModel.h"

#include "core/MElement.h"
#include "core/OctaveManager.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/UiHost.h"
#include "solver/HSEAModelData.h"

namespace {
constexpr UINT IDS_SAME_MODEL = 7419;
constexpr UINT IDS_NO_BAND = 7420;

void FillModels(CComboBox* pCombo, CMElementList* pCandidates) {
    if (!pCombo) return;
    pCombo->ResetContent();
    for (int i = 0; pCandidates && i < pCandidates->GetCount(); i++) {
        auto* pModel = dynamic_cast<CHSEAModelData*>(pCandidates->GetAt(i));
        if (!pModel) continue;
        const int n = pCombo->AddString(pModel->GetName());
        pCombo->SetItemData(n, reinterpret_cast<DWORD_PTR>(pModel));
    }
}
}  // namespace

BEGIN_MESSAGE_MAP(CDlgMergeSeaModel, CDialog)
    ON_CBN_SELENDOK(CDlgMergeSeaModel::IDC_TARGET, &CDlgMergeSeaModel::OnSelendokTarget)
    ON_CBN_SELENDOK(CDlgMergeSeaModel::IDC_SOURCE, &CDlgMergeSeaModel::OnSelendokSource)
    ON_NOTIFY(NM_CLICK, CDlgMergeSeaModel::IDC_BANDS, &CDlgMergeSeaModel::OnClickBands)
END_MESSAGE_MAP()

CDlgMergeSeaModel::CDlgMergeSeaModel(CWnd* pParent) : CDialog(IDD, pParent) {}

BOOL CDlgMergeSeaModel::OnInitDialog() {
    CDialog::OnInitDialog();
    if (auto* pList = static_cast<CListCtrl*>(GetDlgItem(IDC_BANDS))) {
        pList->SetExtendedStyle(pList->GetExtendedStyle() | LVS_EX_CHECKBOXES);
        pList->InsertColumn(0, "", LVCFMT_LEFT, 120);
    }
    FillTargetCombo();
    FillSourceCombo();
    FillBandList();
    UpdateOkButton();
    return TRUE;
}

void CDlgMergeSeaModel::FillTargetCombo() { FillModels(static_cast<CComboBox*>(GetDlgItem(IDC_TARGET)), m_pCandidates); }

void CDlgMergeSeaModel::FillSourceCombo() { FillModels(static_cast<CComboBox*>(GetDlgItem(IDC_SOURCE)), m_pCandidates); }

void CDlgMergeSeaModel::FillBandList() {
    auto* pSource = static_cast<CComboBox*>(GetDlgItem(IDC_SOURCE));
    auto* pList = static_cast<CListCtrl*>(GetDlgItem(IDC_BANDS));
    if (!pSource || !pList || pSource->GetCurSel() < 0) return;
    auto* pModel = dynamic_cast<CSEAModelData*>(reinterpret_cast<CObject*>(pSource->GetItemData(pSource->GetCurSel())));
    COctaveManager* pBands = pModel ? pModel->GetOctaveManager() : nullptr;
    if (!pBands) return;
    const int nBands = pBands->GetCount();
    const int nRows = pList->GetItemCount();
    auto bandText = [pBands](int b) {
        CString strText;
        strText.Format("%.0f", pBands->GetFrequency(b));
        return strText;
    };
    // The same first and last band keep the rows and their checks. The rows show the centres
    // rounded, so they are compared as shown: 31.5 Hz is listed as 32 and read back as 32.
    if (nRows > 0 && nBands > 0 && bandText(0) == pList->GetItemText(0, 0) &&
        bandText(nBands - 1) == pList->GetItemText(nRows - 1, 0))
        return;
    pList->DeleteAllItems();
    for (int b = 0; b < nBands; b++) pList->InsertItem(b, bandText(b));
}

void CDlgMergeSeaModel::UpdateOkButton() {
    CString strTarget, strSource;
    GetDlgItemText(IDC_TARGET, strTarget);
    GetDlgItemText(IDC_SOURCE, strSource);
    if (CWnd* pOK = GetDlgItem(IDOK)) pOK->EnableWindow(!strTarget.IsEmpty() && !strSource.IsEmpty());
}

void CDlgMergeSeaModel::OnSelendokTarget() { UpdateOkButton(); }

void CDlgMergeSeaModel::OnSelendokSource() {
    FillBandList();
    UpdateOkButton();
}

void CDlgMergeSeaModel::OnClickBands(NMHDR*, LRESULT* pResult) { *pResult = 0; }

void CDlgMergeSeaModel::OnOK() {
    CString strTarget, strSource;
    GetDlgItemText(IDC_TARGET, strTarget);
    GetDlgItemText(IDC_SOURCE, strSource);
    if (strTarget == strSource) {
        AfxMessageBox(IDS_SAME_MODEL, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    m_strTarget = strTarget;
    m_strSource = strSource;
    m_Bands.clear();
    auto* pList = static_cast<CListCtrl*>(GetDlgItem(IDC_BANDS));
    for (int i = 0; pList && i < pList->GetItemCount(); i++)
        if (pList->GetCheck(i)) m_Bands.push_back(i);
    if (m_Bands.empty()) {
        AfxMessageBox(IDS_NO_BAND, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    EndDialog(IDOK);
}

void CDlgMergeSeaModel::OnCancel() {
    m_strTarget.Empty();
    m_strSource.Empty();
    m_Bands.clear();
    CDialog::OnCancel();
}
