/*
 * Compares, per band, the diagonal of a matrix column (the total loss) with the sum of the
 * column's other entries and shrinks those entries in place where they are too large.
 * CheckAndCorrect first collects and then corrects, so the ratios kept in m_Errors are those from
 * before the correction. The dialog part just displays m_Errors, so CheckAndCorrect has to run
 * before the dialog is opened, or its list stays empty.
 */
#include "update/DlgCorrectEtaMatrix.h"

#include <algorithm>
#include <cmath>

#include "core/GfxUtil.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ListCtrl.h"
#include "solver/HSEAModelData.h"
#include "solver/SolverMessage.h"

namespace {

constexpr UINT IDS_TDLF_NOT_POSITIVE = 1041;  // %s: subsystem
constexpr int IDC_BAND_LIST = 4203;
constexpr int IDC_ERROR_LIST = 4210;

}  // namespace

BEGIN_MESSAGE_MAP(CDlgCorrectEtaMatrix, CDialog)
    ON_LBN_SELCHANGE(IDC_BAND_LIST, &CDlgCorrectEtaMatrix::OnBandChanged)
END_MESSAGE_MAP()

CDlgCorrectEtaMatrix::CDlgCorrectEtaMatrix(CHSEAModelData* pModel, BOOL bCancelEnabled, CWnd* pParent)
    : CDialog(IDD, pParent), m_pModel(pModel), m_bCancelEnabled(bCancelEnabled) {
    // Without a model the matrix stays null, and CheckAndCorrect answers -1.
    if (!pModel) return;
    m_pMatrix = pModel->GetEtaMatrix(TRUE);
    m_pDensity = pModel->GetModalDensityFunction(TRUE);
    m_nBands = pModel->GetBandCount();
    if (m_pMatrix) m_nBands = std::min(m_nBands, static_cast<int>(m_pMatrix->GetFrequencyCount()));
}

int CDlgCorrectEtaMatrix::CollectErrors() {
    m_Errors.assign(static_cast<std::size_t>(std::max(m_nBands, 0)), {});
    const int n = static_cast<int>(std::min(m_pMatrix->GetRowCount(), m_pMatrix->GetColCount()));
    int nFound = 0;
    for (int b = 0; b < m_nBands; b++) {
        for (int j = 0; j < n; j++) {
            const CString strName = m_pMatrix->GetColSubsystem(j);
            if (CGfxUtil::GetWaveType(strName, FALSE) != 2) continue;
            double d = *m_pMatrix->GetValuePtr(b, j, j);
            // Written as a negation so that a NaN is caught too. The whole check ends here, before
            // ApplyCorrection, so the matrix is still unchanged.
            if (!(d > 0)) {
                ShowSolverMessage(IDS_TDLF_NOT_POSITIVE, strName.GetString());
                return -1;
            }
            double s = 0;
            for (int e = 0; e < n; e++)
                if (e != j) s += *m_pMatrix->GetValuePtr(b, e, j);
            if (s == 0) continue;
            // The sign of the sum is dropped, so entries stored as negative CLFs work as well. A
            // diagonal of 0.02 against a sum of -0.025 gives the ratio 0.8 and is listed; a ratio
            // of exactly 1 is listed too.
            double dRatio = d / std::fabs(s);
            if (dRatio > 0 && dRatio <= 1) {
                m_Errors[static_cast<std::size_t>(b)].push_back({strName, dRatio, 0.99});
                nFound++;
            }
        }
    }
    return nFound;
}

void CDlgCorrectEtaMatrix::ApplyCorrection() {
    const int n = static_cast<int>(m_pMatrix->GetRowCount());
    for (int b = 0; b < m_nBands; b++) {
        for (const ErrSubsystem& e : m_Errors[static_cast<std::size_t>(b)]) {
            int c = m_pMatrix->GetColIndex(e.name);
            if (c < 0) continue;
            // Brings the sum to target * diagonal: with ratio 0.8 the factor is 0.792, and 0.025
            // becomes 0.0198, which is 0.99 of 0.02. The diagonal itself is left out below, as it
            // is the reference.
            const double f = e.target * e.ratio;
            for (int r = 0; r < n; r++)
                if (r != c) *m_pMatrix->GetValuePtr(b, r, c) *= f;
        }
    }
}

int CDlgCorrectEtaMatrix::CheckAndCorrect(BOOL /*bGroupCorrection*/) {
    // The correction by groups of origin needs the measured data merged into the model; until
    // the experimental data take part, every correction is the general scaling.
    if (!m_pMatrix || !m_pDensity) return -1;
    int r = CollectErrors();
    if (r <= 0) return r;
    ApplyCorrection();
    return r;
}

BOOL CDlgCorrectEtaMatrix::OnInitDialog() {
    CDialog::OnInitDialog();
    if (auto* pList = static_cast<CListCtrl*>(GetDlgItem(IDC_ERROR_LIST))) {
        pList->InsertColumn(0, "Subsystem", LVCFMT_LEFT, 150);
        pList->InsertColumn(1, "TDLF/CLFs", LVCFMT_LEFT, 80);
    }
    if (auto* pBands = static_cast<CListBox*>(GetDlgItem(IDC_BAND_LIST))) {
        // OnBandChanged passes the selected row on as the band number, so the strings must stay in
        // band order.
        for (int b = 0; b < m_nBands; b++) pBands->AddString(CGfxUtil::FormatFrequency(*m_pMatrix->GetFrequencyPtr(static_cast<UINT>(b))));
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
    // Covers a list box without a selection, whose GetCurSel is negative, and a check that has not
    // run; the list is then left empty.
    if (nBand < 0 || nBand >= static_cast<int>(m_Errors.size())) return;
    int nRow = 0;
    for (const ErrSubsystem& e : m_Errors[static_cast<std::size_t>(nBand)]) {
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
