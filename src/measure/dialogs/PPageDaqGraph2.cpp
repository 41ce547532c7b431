/*
 * Keeps two radio groups and a default button in step: a click on one of the mapped radio buttons
 * enables the default button, and a successful save disables it again. The save first pulls the
 * controls into the members, because the writer is handed the page itself.
 */
#include "measure/dialogs/PPageDaqGraph2.h"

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
    DDX_Radio(pDX, IDC_COLOR, m_nColor);
    DDX_Radio(pDX, IDC_BAND_TYPE, m_nBandType);
}

void CPPageDaqGraph2::OnChange() {
    if (CWnd* p = GetDlgItem(IDC_SAVE_DEFAULTS)) p->EnableWindow(TRUE);
}

void CPPageDaqGraph2::OnSaveDefaults() {
    if (!UpdateData(TRUE)) return;
    // An unset writer counts as a failed save. The button then stays enabled, so the user can try
    // again.
    if (!m_fnSaveDefaults || !m_fnSaveDefaults(*this)) {
        AfxMessageBox(kMsgDefaultsNotSaved, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (CWnd* p = GetDlgItem(IDC_SAVE_DEFAULTS)) p->EnableWindow(FALSE);
}
