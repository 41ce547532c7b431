/*
 * Edits the bump-up switch and two moving-average frequencies, and uses a timer to follow the
 * sliders while the page is active. Each tick shows the slider positions as numbers and compares
 * them with a baseline to decide whether saving defaults makes sense. The baseline comes from the
 * options at first and from the members after a save. Apply stores the members through
 * StoreFields.
 */
#include "measure/dialogs/options/PPageDaqDecayRate.h"

#include "measure/DAQExperiment.h"
#include "measure/DAQOptions.h"
#include "measure/dialogs/options/PSheetDAQOptions.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/SliderCtrl.h"

IMPLEMENT_DYNCREATE(CPPageDaqDecayRate, CDAQOptionPage)

BEGIN_MESSAGE_MAP(CPPageDaqDecayRate, CDAQOptionPage)
    ON_WM_TIMER()
    ON_BN_CLICKED(CPPageDaqDecayRate::IDC_BUMP_UP, &CPPageDaqDecayRate::OnBumpUp)
END_MESSAGE_MAP()

void CPPageDaqDecayRate::DoDataExchange(CDataExchange* pDX) {
    CDAQOptionPage::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_BUMP_UP, m_bBumpUp);
    DDX_Slider(pDX, IDC_SLIDER1, m_nMovingAve1);
    DDX_Slider(pDX, IDC_SLIDER2, m_nMovingAve2);
}

BOOL CPPageDaqDecayRate::OnInitDialog() {
    // The sliders get their range before the base exchange sets their positions.
    for (int nID : {IDC_SLIDER1, IDC_SLIDER2})
        if (auto* p = dynamic_cast<CSliderCtrl*>(GetDlgItem(nID))) {
            p->SetRange(0, 800, TRUE);
            p->SetTicFreq(200);
            p->SetPageSize(100);
            p->SetSelection(200, 600);
        }
    CDAQOptionPage::OnInitDialog();
    // With a single subsystem the second slider is only hidden; its value is still exchanged and
    // stored.
    if (Experiment() && Experiment()->GetSubsystemCount() == 1)
        for (int nID : {IDC_LABEL2, IDC_SLIDER2, IDC_VALUE2}) ShowControl(nID, FALSE);
    if (Mode() == 1)
        for (int nID : {IDC_BUMP_UP, IDC_SLIDER1, IDC_SLIDER2}) EnableControl(nID, FALSE);
    // The button starts disabled; a click on the bump-up box or a moved slider can enable it
    // later.
    EnableControl(IDC_SAVE_DEFAULTS, FALSE);
    return TRUE;
}

BOOL CPPageDaqDecayRate::OnSetActive() {
    const BOOL bResult = CDAQOptionPage::OnSetActive();
    // The positions are set before OnTimer runs below, since that reads the sliders. The direct
    // call fills the value texts at once instead of after the first 100 ms.
    if (auto* p = dynamic_cast<CSliderCtrl*>(GetDlgItem(IDC_SLIDER1))) p->SetPos(m_nMovingAve1);
    if (auto* p = dynamic_cast<CSliderCtrl*>(GetDlgItem(IDC_SLIDER2))) p->SetPos(m_nMovingAve2);
    SetTimer(kTimer, kTimerPeriod);
    OnTimer(kTimer);
    return bResult;
}

BOOL CPPageDaqDecayRate::OnKillActive() {
    // Stops the polling that OnSetActive started; it starts again with the next activation.
    KillTimer(kTimer);
    return CDAQOptionPage::OnKillActive();
}

int CPPageDaqDecayRate::SliderPos(int nID) {
    auto* p = dynamic_cast<CSliderCtrl*>(GetDlgItem(nID));
    return p ? p->GetPos() : 0;
}

void CPPageDaqDecayRate::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kTimer) return;
    const int n1 = SliderPos(IDC_SLIDER1), n2 = SliderPos(IDC_SLIDER2);
    CString text;
    text.Format("%d", n1);
    SetDlgItemText(IDC_VALUE1, text);
    text.Format("%d", n2);
    SetDlgItemText(IDC_VALUE2, text);
    // Taken once, at the first tick that finds options. Later ticks must not refresh it, or values
    // just saved as defaults would be replaced by the options' older ones.
    if (!m_bBaseline)
        if (CDAQOptions* p = Options()) {
            m_nBaseline[0] = p->MovingAveFreq[0];
            m_nBaseline[1] = p->MovingAveFreq[1];
            m_bBaseline = true;
        }
    // With a baseline of 300 and 500, moving the first slider to 350 enables the button in mode 0.
    // Moving it back to 300 does not disable it here.
    if (Mode() == 0 && m_bBaseline && (n1 != m_nBaseline[0] || n2 != m_nBaseline[1]))
        EnableControl(IDC_SAVE_DEFAULTS, TRUE);
}

// Makes the saved values the new baseline; otherwise the next tick would still see a difference
// from the old one and enable the button again.
void CPPageDaqDecayRate::OnDefaultsSaved() {
    m_nBaseline[0] = m_nMovingAve1;
    m_nBaseline[1] = m_nMovingAve2;
    m_bBaseline = true;
}

void CPPageDaqDecayRate::OnBumpUp() { EnableDefaultsOnChange(); }

BOOL CPPageDaqDecayRate::IsModified() {
    CDAQOptions* p = Options();
    return p && (p->BumpUpTDlfs != m_bBumpUp || p->MovingAveFreq[0] != m_nMovingAve1 ||
                 p->MovingAveFreq[1] != m_nMovingAve2);
}

void CPPageDaqDecayRate::StoreFields(CDAQOptions& o) {
    o.BumpUpTDlfs = m_bBumpUp;
    o.MovingAveFreq[0] = m_nMovingAve1;
    o.MovingAveFreq[1] = m_nMovingAve2;
}

void CPPageDaqDecayRate::Apply() {
    if (CDAQOptions* p = Options()) StoreFields(*p);
}

// The impedance switch written with these values is the one the calculation page now shows.
BOOL CPPageDaqDecayRate::WriteDefaults(CDAQOptions& o) {
    // If the calculation page has a window, its controls are read into its members first; if not,
    // the member already holds the value. Without a sheet the impedance value in the options
    // passed in is left alone.
    if (m_pDAQSheet) {
        CDAQPPageCalc& calc = m_pDAQSheet->m_PageCalc;
        if (calc.GetSafeHwnd()) calc.UpdateData(TRUE);
        o.CalcImpedance = calc.m_bImpedance;
    }
    return o.SaveDecayRateSettings();
}
