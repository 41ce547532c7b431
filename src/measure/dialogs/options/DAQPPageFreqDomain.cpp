/*
 * Lets the user choose a range of frequency bands from two combo boxes that FillBands builds from
 * the experiment's octave manager. The list is rebuilt when the page becomes active or a band type
 * is clicked. Leaving the page puts start and end in order, and Apply then stores them with the
 * band type.
 */
#include "measure/dialogs/options/DAQPPageFreqDomain.h"

#include "core/MOctaveManager.h"
#include "measure/DAQExperiment.h"
#include "measure/DAQOptions.h"
#include "measure/dialogs/options/DAQOptionRules.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DataExchange.h"

IMPLEMENT_DYNCREATE(CDAQPPageFreqDomain, CDAQOptionPage)

BEGIN_MESSAGE_MAP(CDAQPPageFreqDomain, CDAQOptionPage)
    ON_BN_CLICKED(CDAQPPageFreqDomain::IDC_BAND_TYPE, &CDAQPPageFreqDomain::OnBandType)
    ON_BN_CLICKED(CDAQPPageFreqDomain::IDC_BAND_TYPE2, &CDAQPPageFreqDomain::OnBandType)
END_MESSAGE_MAP()

CDAQPPageFreqDomain::CDAQPPageFreqDomain() : CDAQOptionPage(IDD) {}
CDAQPPageFreqDomain::~CDAQPPageFreqDomain() = default;

void CDAQPPageFreqDomain::DoDataExchange(CDataExchange* pDX) {
    CDAQOptionPage::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_BAND_TYPE, m_nBandType);
    // The combos list the bands from the manager's first; the fields are band indexes.
    const int nFirst = m_pBands ? m_pBands->GetFirstIndex() : 0;
    auto* pStart = dynamic_cast<CComboBox*>(GetDlgItem(IDC_START));
    auto* pEnd = dynamic_cast<CComboBox*>(GetDlgItem(IDC_END));
    if (!pStart || !pEnd) return;
    if (pDX->m_bSaveAndValidate) {
        // A list position plus the first band index gives the band: with a first index of 5,
        // position 3 is band 8. An empty selection gives -1 and leaves the field unchanged.
        if (pStart->GetCurSel() >= 0) m_nStart = pStart->GetCurSel() + nFirst;
        if (pEnd->GetCurSel() >= 0) m_nEnd = pEnd->GetCurSel() + nFirst;
    } else {
        pStart->SetCurSel(m_nStart - nFirst);
        pEnd->SetCurSel(m_nEnd - nFirst);
    }
}

void CDAQPPageFreqDomain::FillBands() {
    // The page holds a manager of its own, built anew from the experiment's on each fill. It stays
    // null when there is no experiment or no manager, and the lists then stay empty.
    m_pBands.reset();
    CDAQExperiment* pExp = Experiment();
    if (pExp && pExp->GetOctaveManager()) m_pBands = std::make_unique<CMOctaveManager>(pExp->GetOctaveManager());
    auto* pStart = dynamic_cast<CComboBox*>(GetDlgItem(IDC_START));
    auto* pEnd = dynamic_cast<CComboBox*>(GetDlgItem(IDC_END));
    if (!pStart || !pEnd) return;
    pStart->ResetContent();
    pEnd->ResetContent();
    if (!m_pBands) return;
    // The last index is included. Items are added in band order without gaps, which the conversion
    // between position and band index in DoDataExchange relies on.
    for (int i = m_pBands->GetFirstIndex(); i <= m_pBands->GetLastIndex(); i++) {
        const CString text = DAQOptionRules::BandCentreText(m_pBands->GetCentre(i));
        pStart->AddString(text);
        pEnd->AddString(text);
    }
    const int nFirst = m_pBands->GetFirstIndex();
    pStart->SetCurSel(m_nStart - nFirst);
    pEnd->SetCurSel(m_nEnd - nFirst);
}

BOOL CDAQPPageFreqDomain::OnSetActive() {
    const BOOL bResult = CDAQOptionPage::OnSetActive();
    FillBands();
    return bResult;
}

void CDAQPPageFreqDomain::OnBandType() { FillBands(); }

BOOL CDAQPPageFreqDomain::OnKillActive() {
    if (!UpdateData(TRUE)) return FALSE;
    // When OrderRange reports that it changed the two fields, the combo boxes are set again to
    // show the new order.
    if (DAQOptionRules::OrderRange(m_nStart, m_nEnd)) UpdateData(FALSE);
    return TRUE;
}

void CDAQPPageFreqDomain::Apply() {
    CDAQOptions* p = Options();
    if (!p) return;
    p->StartFreqIndex = m_nStart;
    p->EndFreqIndex = m_nEnd;
    p->FreqBandType = DAQOptionRules::StoredBandType(m_nBandType);
}
