/*
 * Moves six calculation settings between the controls and plain members, and copies those members
 * into the options when Apply calls StoreFields. OnInitDialog collects facts about the experiment
 * and lets DAQOptionRules decide which controls are shown and enabled. After that the click
 * handlers keep the dependent controls in step and end in EnableDefaultsOnChange.
 */
#include "measure/dialogs/options/DAQPPageCalc.h"

#include "measure/DAQExperiment.h"
#include "measure/DAQOptions.h"
#include "measure/dialogs/options/DAQOptionRules.h"
#include "platform/ui/DataExchange.h"

IMPLEMENT_DYNCREATE(CDAQPPageCalc, CDAQOptionPage)

BEGIN_MESSAGE_MAP(CDAQPPageCalc, CDAQOptionPage)
    ON_BN_CLICKED(DAQOptionRules::kCalcAutoEnergy, &CDAQPPageCalc::OnAutoEnergy)
    ON_BN_CLICKED(DAQOptionRules::kCalcDecayMethod, &CDAQPPageCalc::OnDecayMethod)
    ON_BN_CLICKED(DAQOptionRules::kCalcPowerInjection, &CDAQPPageCalc::OnPowerInjection)
    ON_BN_CLICKED(DAQOptionRules::kCalcIPMI0, &CDAQPPageCalc::OnChange)
    ON_BN_CLICKED(DAQOptionRules::kCalcIPMI1, &CDAQPPageCalc::OnChange)
    ON_BN_CLICKED(DAQOptionRules::kCalcAnaImpedance, &CDAQPPageCalc::OnChange)
END_MESSAGE_MAP()

void CDAQPPageCalc::DoDataExchange(CDataExchange* pDX) {
    CDAQOptionPage::DoDataExchange(pDX);
    DDX_Check(pDX, DAQOptionRules::kCalcAutoEnergy, m_bAutoEnergy);
    DDX_Check(pDX, DAQOptionRules::kCalcIPMI0, m_bIPMI0);
    DDX_Check(pDX, DAQOptionRules::kCalcIPMI1, m_bIPMI1);
    // The radio group is exchanged as a zero-based index counted from its first button; -1 means
    // that none is chosen.
    DDX_Radio(pDX, DAQOptionRules::kCalcDecayMethod, m_nDlfMethod);
    DDX_Check(pDX, DAQOptionRules::kCalcImpedance, m_bImpedance);
    DDX_Check(pDX, DAQOptionRules::kCalcAnaImpedance, m_bAnaImpedance);
}

BOOL CDAQPPageCalc::OnInitDialog() {
    CDAQOptionPage::OnInitDialog();
    CDAQExperiment* pExp = Experiment();
    // Without an experiment there are no facts to decide on, so the controls keep the state the
    // template and the base class gave them.
    if (!pExp) return TRUE;
    DAQOptionRules::CalcFacts facts;
    facts.nKind = pExp->GetExpType();
    facts.nTypeCode = pExp->GetExpTypeCode();
    facts.nAcoustic = pExp->GetAcousticSubsystemCount();
    facts.nTrigger0 = pExp->GetTriggerType(0);
    facts.nMode = Mode();
    facts.nDlfMethod = m_nDlfMethod;
    facts.bAutoEnergy = m_bAutoEnergy;
    const DAQOptionRules::CalcLayout layout = DAQOptionRules::CalcPageLayout(facts);
    for (const DAQOptionRules::ControlState& c : layout.controls) {
        ShowControl(c.nID, c.bShown);
        EnableControl(c.nID, c.bEnabled);
    }
    // The automatic energy box takes the place of the slot 1 IPMI box. GetWindowRect gives screen
    // coordinates, while SetWindowPos on a child needs those of the parent's client area, hence
    // the conversion. Only the position changes, so the two zeros for the size are ignored.
    if (layout.bMoveAutoEnergy) {
        CWnd* pTarget = GetDlgItem(DAQOptionRules::kCalcIPMI1);
        CWnd* pAuto = GetDlgItem(DAQOptionRules::kCalcAutoEnergy);
        if (pTarget && pAuto) {
            CRect rc;
            pTarget->GetWindowRect(&rc);
            ScreenToClient(&rc);
            pAuto->SetWindowPos(nullptr, rc.left, rc.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        }
    }
    // A negative value leaves the save button as it is; 0 disables it and a positive value enables
    // it.
    if (layout.nSaveDefaults >= 0) EnableControl(IDC_SAVE_DEFAULTS, layout.nSaveDefaults);
    return TRUE;
}

// The members must be read first, because the enabling below depends on the new state of the box.
// Automatic energy on (1) disables both IPMI boxes, and off (0) enables them again.
void CDAQPPageCalc::OnAutoEnergy() {
    UpdateData(TRUE);
    EnableControl(DAQOptionRules::kCalcIPMI0, !m_bAutoEnergy);
    EnableControl(DAQOptionRules::kCalcIPMI1, !m_bAutoEnergy);
    UpdateData(FALSE);
    EnableDefaultsOnChange();
}

void CDAQPPageCalc::OnDecayMethod() {
    EnableControl(DAQOptionRules::kCalcImpedance, TRUE);
    EnableDefaultsOnChange();
}

// Reading first keeps the user's other edits, which the write back would otherwise overwrite with
// older member values. The impedance box is then checked and locked; OnDecayMethod unlocks it but
// leaves it checked.
void CDAQPPageCalc::OnPowerInjection() {
    UpdateData(TRUE);
    m_bImpedance = 1;
    UpdateData(FALSE);
    EnableControl(DAQOptionRules::kCalcImpedance, FALSE);
    EnableDefaultsOnChange();
}

void CDAQPPageCalc::OnChange() { EnableDefaultsOnChange(); }

// Passes the box through a rule that also depends on the number of acoustic subsystems; without an
// experiment that number is 0.
int CDAQPPageCalc::StoredAutoEnergy() const {
    CDAQExperiment* pExp = Experiment();
    return DAQOptionRules::StoredAutoEnergy(pExp ? pExp->GetAcousticSubsystemCount() : 0, m_bAutoEnergy);
}

BOOL CDAQPPageCalc::IsModified() {
    CDAQOptions* p = Options();
    if (!p) return FALSE;
    return p->DlfCalcMethod != m_nDlfMethod || p->IPMI[0] != m_bIPMI0 || p->IPMI[1] != m_bIPMI1 ||
           p->CalcEnergyAuto != m_bAutoEnergy || p->CalcImpedance != m_bImpedance ||
           p->CalcAnaImpedance != m_bAnaImpedance;
}

void CDAQPPageCalc::StoreFields(CDAQOptions& o) {
    o.DlfCalcMethod = m_nDlfMethod;
    o.IPMI[0] = m_bIPMI0;
    o.IPMI[1] = m_bIPMI1;
    o.CalcEnergyAuto = StoredAutoEnergy();
    o.CalcImpedance = m_bImpedance;
    o.CalcAnaImpedance = m_bAnaImpedance;
}

void CDAQPPageCalc::Apply() {
    if (CDAQOptions* p = Options()) StoreFields(*p);
}

BOOL CDAQPPageCalc::WriteDefaults(CDAQOptions& o) { return o.SaveCalcMethodSettings(); }
