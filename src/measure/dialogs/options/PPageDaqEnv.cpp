/*
 * Edits the channel limit, which Apply writes to the sheet's options, either on its own or as the
 * first step of saving the defaults.
 */
#include "measure/dialogs/options/PPageDaqEnv.h"

#include "app/HSEAOptions.h"
#include "app/dialogs/PSheetHSEAOptions.h"
#include "platform/ui/DataExchange.h"

IMPLEMENT_DYNCREATE(CPPageDaqEnv, CPropertyPage)

BEGIN_MESSAGE_MAP(CPPageDaqEnv, CPropertyPage)
    ON_BN_CLICKED(CPPageDaqEnv::IDC_SAVE_DEFAULTS, &CPPageDaqEnv::OnSaveDefaults)
    ON_EN_CHANGE(CPPageDaqEnv::IDC_MAX_CHANNELS, &CPPageDaqEnv::OnChangeMaxChannels)
END_MESSAGE_MAP()

CPPageDaqEnv::CPPageDaqEnv() : CPropertyPage(IDD) {}

void CPPageDaqEnv::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_MAX_CHANNELS, m_nMaxChannels);
    // Both limits are allowed; a count outside them makes UpdateData(TRUE) fail, which stops
    // OnApply and OnSaveDefaults.
    DDV_MinMaxUInt(pDX, m_nMaxChannels, 8, 512);
}

BOOL CPPageDaqEnv::OnApply() {
    if (!UpdateData(TRUE)) return FALSE;
    return CPropertyPage::OnApply();
}

void CPPageDaqEnv::Apply() {
    CHSEAOptions* pOptions = m_pSheet ? m_pSheet->GetOptions() : nullptr;
    if (!pOptions) return;
    // Compared before the store below overwrites the old count. The flag is only ever set here, so
    // applying the same count again does not clear it.
    if (pOptions->m_nDaqMaxCh != static_cast<int>(m_nMaxChannels)) m_bChanged = TRUE;
    pOptions->m_nDaqMaxCh = static_cast<int>(m_nMaxChannels);
}

void CPPageDaqEnv::OnSaveDefaults() {
    if (!UpdateData(TRUE)) return;
    Apply();
    CHSEAOptions* pOptions = m_pSheet ? m_pSheet->GetOptions() : nullptr;
    // Missing options are reported like a failed save.
    CPSheetHSEAOptions::ShowDefaultsSaved(this, pOptions && pOptions->SaveDaqDefaults());
}

void CPPageDaqEnv::OnChangeMaxChannels() { CPSheetHSEAOptions::EnableSaveDefaults(this); }
