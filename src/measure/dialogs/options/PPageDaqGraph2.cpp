/*
 * Moves two radio-group choices, colour and band type, between the controls, the page's fields and
 * a display-options object. Load and Apply copy between fields and options, while DoDataExchange
 * copies between fields and controls. A click on a radio enables the defaults button, and a
 * successful save disables it again.
 */
#include "measure/dialogs/options/PPageDaqGraph2.h"

#include "measure/ExpOptions.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/UiHost.h"

IMPLEMENT_DYNCREATE(CPPageDaqGraph2, CPropertyPage)

BEGIN_MESSAGE_MAP(CPPageDaqGraph2, CPropertyPage)
    ON_BN_CLICKED(CPPageDaqGraph2::IDC_COLOR, &CPPageDaqGraph2::OnChange)
    ON_BN_CLICKED(CPPageDaqGraph2::IDC_COLOR2, &CPPageDaqGraph2::OnChange)
    ON_BN_CLICKED(CPPageDaqGraph2::IDC_BAND_TYPE, &CPPageDaqGraph2::OnChange)
    ON_BN_CLICKED(CPPageDaqGraph2::IDC_BAND_TYPE2, &CPPageDaqGraph2::OnChange)
    ON_BN_CLICKED(CPPageDaqGraph2::IDC_SAVE_DEFAULTS, &CPPageDaqGraph2::OnSaveDefaults)
END_MESSAGE_MAP()

void CPPageDaqGraph2::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    // Each field holds the zero-based position of the checked button in its radio group; -1 means
    // that none is checked.
    DDX_Radio(pDX, IDC_COLOR, m_nColor);
    DDX_Radio(pDX, IDC_BAND_TYPE, m_nBandType);
}

void CPPageDaqGraph2::OnChange() {
    if (CWnd* p = GetDlgItem(IDC_SAVE_DEFAULTS)) p->EnableWindow(TRUE);
}

void CPPageDaqGraph2::Load() {
    if (!m_pExpOptions) return;
    m_nColor = m_pExpOptions->Color;
    m_nBandType = m_pExpOptions->BandType;
}

void CPPageDaqGraph2::Apply() {
    if (!m_pExpOptions) return;
    m_pExpOptions->Color = m_nColor;
    m_pExpOptions->BandType = m_nBandType;
}

// The registry receives the page's values through an options object of its own, so that Cancel
// still leaves the window's display options as they were.
void CPPageDaqGraph2::OnSaveDefaults() {
    // The clicks did not touch the fields, so the radios are read here before the fields are used.
    if (!UpdateData(TRUE)) return;
    CExpOptions defaults;
    defaults.Color = m_nColor;
    defaults.BandType = m_nBandType;
    if (!defaults.WriteGraphOptions()) {
        AfxMessageBox(kMsgDefaultsNotSaved, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Reached after a successful write; after a failed one the button stays enabled for another
    // try.
    if (CWnd* p = GetDlgItem(IDC_SAVE_DEFAULTS)) p->EnableWindow(FALSE);
}
