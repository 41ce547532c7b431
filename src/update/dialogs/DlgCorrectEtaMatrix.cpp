/*
 * Shows the result of an eta-matrix check, one band at a time. OnInitDialog fills the band list
 * and shows band 0; picking another band leads through OnBandChanged to ShowBandErrors, which
 * refills the error list. Everything shown is read through m_pCheck, which points either to the
 * caller's check or to the dialog's own.
 */
#include "update/dialogs/DlgCorrectEtaMatrix.h"

#include "core/GfxUtil.h"
#include "core/HSEAMatrixFunction.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ListCtrl.h"

namespace {

constexpr int IDC_BAND_LIST = 4203;
constexpr int IDC_ERROR_LIST = 4210;

}  // namespace

BEGIN_MESSAGE_MAP(CDlgCorrectEtaMatrix, CDialog)
    ON_LBN_SELCHANGE(IDC_BAND_LIST, &CDlgCorrectEtaMatrix::OnBandChanged)
END_MESSAGE_MAP()

CDlgCorrectEtaMatrix::CDlgCorrectEtaMatrix(const CEtaMatrixCheck& check, BOOL bCancelEnabled, CWnd* pParent)
    : CDialog(IDD, pParent), m_OwnCheck(nullptr), m_pCheck(&check), m_bCancelEnabled(bCancelEnabled) {}

// m_pCheck points into this very object, so the own check lives exactly as long as the dialog.
CDlgCorrectEtaMatrix::CDlgCorrectEtaMatrix(CHSEAModelData* pModel, BOOL bCancelEnabled, CWnd* pParent)
    : CDialog(IDD, pParent), m_OwnCheck(pModel), m_pCheck(&m_OwnCheck), m_bCancelEnabled(bCancelEnabled) {}

BOOL CDlgCorrectEtaMatrix::OnInitDialog() {
    CDialog::OnInitDialog();
    if (auto* pList = static_cast<CListCtrl*>(GetDlgItem(IDC_ERROR_LIST))) {
        pList->InsertColumn(0, "Subsystem", LVCFMT_LEFT, 150);
        pList->InsertColumn(1, "TDLF/CLFs", LVCFMT_LEFT, 80);
    }
    if (auto* pBands = static_cast<CListBox*>(GetDlgItem(IDC_BAND_LIST))) {
        // Bands are added in index order because OnBandChanged uses the list position directly as
        // the band index.
        for (int b = 0; b < m_pCheck->GetBandCount(); b++)
            pBands->AddString(CGfxUtil::FormatFrequency(*m_pCheck->GetMatrix()->GetFrequencyPtr(static_cast<UINT>(b))));
        pBands->SetCurSel(0);
    }
    ShowBandErrors(0);
    if (CWnd* pCancel = GetDlgItem(IDCANCEL)) pCancel->EnableWindow(m_bCancelEnabled);
    return TRUE;
}

void CDlgCorrectEtaMatrix::ShowBandErrors(int nBand) {
    auto* pList = static_cast<CListCtrl*>(GetDlgItem(IDC_ERROR_LIST));
    if (!pList) return;
    pList->DeleteAllItems();
    const auto& errors = m_pCheck->GetErrors();
    // GetCurSel gives -1 without a selection, and the errors can hold fewer bands than the list;
    // in both cases the list stays empty.
    if (nBand < 0 || nBand >= static_cast<int>(errors.size())) return;
    int nRow = 0;
    for (const ErrSubsystem& e : errors[static_cast<std::size_t>(nBand)]) {
        pList->InsertItem(nRow, e.name);
        CString strRatio;
        strRatio.Format("%6.3f", e.ratio);
        pList->SetItemText(nRow, 1, strRatio);
        nRow++;
    }
}

void CDlgCorrectEtaMatrix::OnBandChanged() {
    if (auto* pBands = static_cast<CListBox*>(GetDlgItem(IDC_BAND_LIST))) ShowBandErrors(pBands->GetCurSel());
}
