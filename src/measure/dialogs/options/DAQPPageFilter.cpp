/*
 * Edits one number, the high-pass frequency, and lets Apply write it to the options and invalidate
 * the project's spectra only if it differs.
 */
#include "measure/dialogs/options/DAQPPageFilter.h"

#include "measure/DAQOptions.h"
#include "measure/ExpProject.h"
#include "platform/ui/DataExchange.h"

IMPLEMENT_DYNCREATE(CDAQPPageFilter, CDAQOptionPage)

BEGIN_MESSAGE_MAP(CDAQPPageFilter, CDAQOptionPage)
    ON_EN_CHANGE(CDAQPPageFilter::IDC_HIGH_PASS, &CDAQPPageFilter::OnChangeHighPass)
END_MESSAGE_MAP()

void CDAQPPageFilter::DoDataExchange(CDataExchange* pDX) {
    CDAQOptionPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_HIGH_PASS, m_dHighPass);
    // Both limits are accepted; a value outside them makes UpdateData(TRUE) fail.
    DDV_MinMaxDouble(pDX, m_dHighPass, 0.0, 200.0);
}

BOOL CDAQPPageFilter::OnInitDialog() {
    CDAQOptionPage::OnInitDialog();
    // In mode 1 neither the frequency nor its defaults can be changed.
    const BOOL bEnable = Mode() != 1;
    EnableControl(IDC_HIGH_PASS, bEnable);
    EnableControl(IDC_SAVE_DEFAULTS, bEnable);
    return TRUE;
}

void CDAQPPageFilter::OnChangeHighPass() { EnableDefaultsOnChange(); }

BOOL CDAQPPageFilter::IsModified() {
    CDAQOptions* p = Options();
    return p && p->HighPassFreq != m_dHighPass;
}

void CDAQPPageFilter::Apply() {
    CDAQOptions* p = Options();
    // The comparison has to come before the store: an unchanged frequency returns here, so the
    // computed spectra stay valid.
    if (!Experiment() || !p || p->HighPassFreq == m_dHighPass) return;
    p->HighPassFreq = m_dHighPass;
    if (CExpProject* pProject = LoadedProject()) pProject->InvalidateSpectra();
}

void CDAQPPageFilter::StoreFields(CDAQOptions& o) { o.HighPassFreq = m_dHighPass; }
BOOL CDAQPPageFilter::WriteDefaults(CDAQOptions& o) { return o.SaveHighPassSetting(); }
