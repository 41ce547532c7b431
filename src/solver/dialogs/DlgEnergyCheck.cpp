/*
 * Finds negative modal energies in a result and shows them band by band. CollectNegativeEnergies
 * fills m_Errors with one list per band, and ShowBand later reads the list of the chosen band. The
 * collection has to run before the dialog is shown, since OnInitDialog fills the controls without
 * collecting and the subsystem list would stay empty.
 */
#include "solver/dialogs/DlgEnergyCheck.h"

#include <algorithm>

#include "core/HSEAVectorFunction.h"
#include "core/OctaveManager.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ListCtrl.h"
#include "solver/HSEAResultData.h"

BEGIN_MESSAGE_MAP(CDlgEnergyCheck, CDialog)
    ON_LBN_SELCHANGE(CDlgEnergyCheck::IDC_BANDS, &CDlgEnergyCheck::OnSelchangeBands)
END_MESSAGE_MAP()

CDlgEnergyCheck::CDlgEnergyCheck(CHSEAResultData* pResult, CWnd* pParent)
    : CDialog(IDD, pParent), m_pResult(pResult), m_nBands(pResult ? pResult->GetBandCount() : 0) {}

BOOL CDlgEnergyCheck::CollectNegativeEnergies() {
    m_Errors.clear();
    CHSEAVectorFunction* pEnergy = m_pResult ? m_pResult->GetModalEnergy(FALSE) : nullptr;
    if (!pEnergy) return FALSE;
    // One entry per band of the result, empty where nothing is wrong, so a row of the band list
    // indexes m_Errors directly.
    m_Errors.resize(static_cast<std::size_t>(m_nBands));
    // The smaller of the two counts keeps the loop inside both m_Errors and the energy vector.
    // With 20 result bands and 18 in the vector, bands 18 and 19 keep empty lists.
    const int nBands = std::min(m_nBands, static_cast<int>(pEnergy->GetFrequencyCount()));
    const int nSubsystems = static_cast<int>(pEnergy->GetSubsystemCount());
    BOOL bFound = FALSE;
    for (int b = 0; b < nBands; b++)
        for (int i = 0; i < nSubsystems; i++)
            if (*pEnergy->GetValuePtr(b, i) < 0.0) {
                m_Errors[static_cast<std::size_t>(b)].push_back(ErrSubsystem{pEnergy->GetSubsystemName(i), i});
                bFound = TRUE;
            }
    return bFound;
}

BOOL CDlgEnergyCheck::OnInitDialog() {
    CDialog::OnInitDialog();
    if (auto* pList = static_cast<CListCtrl*>(GetDlgItem(IDC_SUBSYSTEMS))) {
        pList->InsertColumn(0, "Subsystem", LVCFMT_LEFT, 150);
        pList->InsertColumn(1, "M.Energy", LVCFMT_LEFT, 80);
    }
    FillBandList();
    ShowBand(0);
    return TRUE;
}

void CDlgEnergyCheck::FillBandList() {
    auto* pBands = static_cast<CListBox*>(GetDlgItem(IDC_BANDS));
    if (!pBands) return;
    pBands->ResetContent();
    COctaveManager* pOctave = m_pResult ? m_pResult->GetOctaveManager() : nullptr;
    for (int b = 0; pOctave && b < m_nBands; b++) {
        CString strText;
        strText.Format("%g", pOctave->GetFrequency(b));
        pBands->AddString(strText);
    }
}

void CDlgEnergyCheck::ShowBand(int nBand) {
    auto* pList = static_cast<CListCtrl*>(GetDlgItem(IDC_SUBSYSTEMS));
    if (!pList) return;
    pList->DeleteAllItems();
    // Also covers the case without a result: m_Errors is then empty, so m_pResult isn't
    // dereferenced below.
    if (nBand < 0 || nBand >= static_cast<int>(m_Errors.size())) return;
    CHSEAVectorFunction* pEnergy = m_pResult->GetModalEnergy(FALSE);
    int nRow = 0;
    for (const ErrSubsystem& e : m_Errors[static_cast<std::size_t>(nBand)]) {
        pList->InsertItem(nRow, e.name);
        CString strValue;
        // The value is read again through the stored index; if the energies are no longer
        // available, the name is listed with an empty value.
        if (pEnergy) strValue.Format("%11.2e", *pEnergy->GetValuePtr(nBand, e.index));
        pList->SetItemText(nRow, 1, strValue);
        nRow++;
    }
}

void CDlgEnergyCheck::OnSelchangeBands() {
    auto* pBands = static_cast<CListBox*>(GetDlgItem(IDC_BANDS));
    // GetCurSel is negative when no row is selected; the list then keeps its content.
    if (pBands && pBands->GetCurSel() >= 0) ShowBand(pBands->GetCurSel());
}
