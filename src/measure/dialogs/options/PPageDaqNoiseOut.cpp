/*
 * Selects a noise type, passes it to an acquisition interface and starts or pauses the playing.
 * The interface is settled when the page opens and is used by the radio and test handlers.
 * Independently of playing, Load, Apply and the defaults button move the chosen type to and from
 * options objects.
 */
#include "measure/dialogs/options/PPageDaqNoiseOut.h"

#include "app/OrvaneApp.h"
#include "daq/MultiQBXInterface.h"
#include "measure/ExpDoc.h"
#include "measure/ExpOptions.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/UiHost.h"

IMPLEMENT_DYNCREATE(CPPageDaqNoiseOut, CPropertyPage)

BEGIN_MESSAGE_MAP(CPPageDaqNoiseOut, CPropertyPage)
    ON_CONTROL_RANGE(BN_CLICKED, CPPageDaqNoiseOut::IDC_NONE, CPPageDaqNoiseOut::IDC_PINK, &CPPageDaqNoiseOut::OnNoise)
    ON_BN_CLICKED(CPPageDaqNoiseOut::IDC_TEST, &CPPageDaqNoiseOut::OnTest)
    ON_BN_CLICKED(CPPageDaqNoiseOut::IDC_SAVE_DEFAULTS, &CPPageDaqNoiseOut::OnSaveDefaults)
END_MESSAGE_MAP()

void CPPageDaqNoiseOut::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_NONE, m_nNoise);
}

BOOL CPPageDaqNoiseOut::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    if (m_nMode == 1)
        for (int nID : {IDC_NONE, IDC_WHITE, IDC_PINK, IDC_TEST, IDC_SAVE_DEFAULTS})
            if (CWnd* p = GetDlgItem(nID)) p->EnableWindow(FALSE);
    // An interface set by the caller comes first, then the document's, then the application's.
    if (!m_pInterface) m_pInterface = m_pDoc ? m_pDoc->GetDAQInterface(TRUE) : nullptr;
    if (!m_pInterface) m_pInterface = theApp.GetDAQInterface();
    // This runs after the interface is known and would undo the disabling above, so it has to ask
    // for mode 1 again.
    if (CWnd* p = GetDlgItem(IDC_TEST)) p->EnableWindow(m_pInterface && m_nMode != 1);
    return TRUE;
}

void CPPageDaqNoiseOut::OnNoise(UINT nID) {
    // The types follow the control IDs, so the three IDs must stay consecutive: pink gives 4445 -
    // 4443 = 2.
    if (m_pInterface) m_pInterface->SetNoiseType(static_cast<int>(nID) - IDC_NONE);
    if (CWnd* p = GetDlgItem(IDC_SAVE_DEFAULTS)) p->EnableWindow(TRUE);
}

void CPPageDaqNoiseOut::OnTest() {
    if (!m_pInterface) return;
    if (m_bPlaying) {
        m_pInterface->PauseNoise();
        SetDlgItemText(IDC_TEST, "Test");
        m_bPlaying = 0;
        return;
    }
    if (!UpdateData(TRUE)) return;
    // OnNoise leaves m_nNoise alone, so the field is read from the radios first and then sent,
    // which also covers a type loaded from the options and never clicked.
    m_pInterface->SetNoiseType(m_nNoise);
    m_pInterface->StartNoise();
    SetDlgItemText(IDC_TEST, "Stop");
    m_bPlaying = 1;
}

void CPPageDaqNoiseOut::Load() {
    if (m_pExpOptions) m_nNoise = m_pExpOptions->NoiseGenerator;
}

void CPPageDaqNoiseOut::Apply() {
    if (m_pExpOptions) m_pExpOptions->NoiseGenerator = m_nNoise;
}

void CPPageDaqNoiseOut::OnSaveDefaults() {
    if (!UpdateData(TRUE)) return;
    CExpOptions defaults;
    defaults.NoiseGenerator = m_nNoise;
    if (!defaults.WriteNoiseGenerator()) {
        AfxMessageBox(kMsgDefaultsNotSaved, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (CWnd* p = GetDlgItem(IDC_SAVE_DEFAULTS)) p->EnableWindow(FALSE);
}
