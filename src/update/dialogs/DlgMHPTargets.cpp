#include "update/dialogs/DlgMHPTargets.h"

#include "core/GfxUtil.h"
#include "core/SubsystemNames.h"
#include "core/SystemContext.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/UiHost.h"
#include "solver/HSEAModelData.h"
#include "update/dialogs/DlgMHP.h"
#include "update/dialogs/MHPCapture.h"

namespace {

BOOL TargetsIsStructure(const CString& strName) {
    const int nType = SubsystemTypeOf(strName);
    return nType >= 0 && nType <= 4;
}

BOOL TargetsIsAcoustic(const CString& strName) { return SubsystemTypeOf(strName) >= 5; }

// The open process window decides the candidates; without one every subsystem is a candidate.
BOOL TargetsIsCandidate(const CString& strSource, const CString& strName) {
    CDlgMHP* pProcess = GetMHPDlg();
    return !pProcess || pProcess->IsTargetCandidate(strSource, strName);
}

}  // namespace

// ---- the add-targets dialog -----------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgMHPAddTargets, CDialog)
    ON_BN_CLICKED(CDlgMHPAddTargets::IDC_STRUCTURES, &CDlgMHPAddTargets::OnKindChanged)
    ON_BN_CLICKED(CDlgMHPAddTargets::IDC_ACOUSTICS, &CDlgMHPAddTargets::OnKindChanged)
    ON_BN_CLICKED(CDlgMHPAddTargets::IDC_ALL, &CDlgMHPAddTargets::OnCheckAll)
END_MESSAGE_MAP()

CDlgMHPAddTargets::CDlgMHPAddTargets(CWnd* pParent) : CDialog(IDD, pParent) {}

void CDlgMHPAddTargets::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST, m_List);
}

BOOL CDlgMHPAddTargets::OnInitDialog() {
    CDialog::OnInitDialog();
    CheckDlgButton(IDC_STRUCTURES, BST_CHECKED);
    CheckDlgButton(IDC_ACOUSTICS, BST_CHECKED);
    CheckDlgButton(IDC_ALL, BST_UNCHECKED);
    FillList();
    return TRUE;
}

void CDlgMHPAddTargets::FillList() {
    m_List.ResetContent();
    CHSEASubsystemTable* pTable = GetSystemContext().GetProjectSubsystems();
    if (!pTable) return;
    const BOOL bStructures = IsDlgButtonChecked(IDC_STRUCTURES), bAcoustics = IsDlgButtonChecked(IDC_ACOUSTICS);
    for (int i = 0; i < pTable->GetCount(); ++i) {
        const CString strName = pTable->GetName(i);
        if (m_nRestrict && !TargetsIsCandidate(m_strSource, strName)) continue;
        if ((bStructures && TargetsIsStructure(strName)) || (bAcoustics && TargetsIsAcoustic(strName))) m_List.AddString(strName);
    }
}

void CDlgMHPAddTargets::OnKindChanged() { FillList(); }

void CDlgMHPAddTargets::OnCheckAll() {
    const int nCheck = IsDlgButtonChecked(IDC_ALL) ? 1 : 0;
    for (int i = 0; i < m_List.GetCount(); ++i) m_List.SetCheck(i, nCheck);
}

void CDlgMHPAddTargets::OnOK() {
    m_Chosen.RemoveAll();
    for (int i = 0; i < m_List.GetCount(); ++i)
        if (m_List.GetCheck(i)) {
            CString strName;
            m_List.GetText(i, strName);
            m_Chosen.Add(strName);
        }
    EndDialog(IDOK);
}

// ---- the selection dialog -------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgMHPSelTargets, CDialog)
    ON_BN_CLICKED(4305, &CDlgMHPSelTargets::OnRuleWithoutCavity)
    ON_BN_CLICKED(4306, &CDlgMHPSelTargets::OnRuleWithoutCavity)
    ON_BN_CLICKED(4307, &CDlgMHPSelTargets::OnRuleWithoutCavity)
    ON_BN_CLICKED(CDlgMHPSelTargets::IDC_RULE_CAVITY, &CDlgMHPSelTargets::OnRuleWithCavity)
    ON_CBN_SELENDOK(CDlgMHPSelTargets::IDC_CAVITY, &CDlgMHPSelTargets::OnCavityChosen)
END_MESSAGE_MAP()

CDlgMHPSelTargets::CDlgMHPSelTargets(CWnd* pParent) : CDialog(IDD, pParent) {}

void CDlgMHPSelTargets::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CAVITY, m_Cavity);
    DDX_Radio(pDX, IDC_RULE, m_nRule);
    DDX_CBString(pDX, IDC_CAVITY, m_strCavity);
}

BOOL CDlgMHPSelTargets::OnInitDialog() {
    CDialog::OnInitDialog();
    m_Cavity.ResetContent();
    if (CHSEASubsystemTable* pTable = GetSystemContext().GetProjectSubsystems())
        for (int i = 0; i < pTable->GetCount(); ++i)
            if (TargetsIsAcoustic(pTable->GetName(i))) m_Cavity.AddString(pTable->GetName(i));
    m_Cavity.EnableWindow(FALSE);
    return TRUE;
}

void CDlgMHPSelTargets::OnRuleWithoutCavity() {
    m_Cavity.EnableWindow(FALSE);
    MhpRestartProgressTimer(this);
}

void CDlgMHPSelTargets::OnRuleWithCavity() { m_Cavity.EnableWindow(TRUE); }

void CDlgMHPSelTargets::OnCavityChosen() { MhpRestartProgressTimer(this); }

void CDlgMHPSelTargets::AppendCoupled(const CString& strName, BOOL bAcoustic) {
    if (!m_pModel) return;
    CHSEASubsystemTable coupled;
    m_pModel->GetConnectedSubsystems(strName, &coupled, m_nBand, 255);
    for (int i = 0; i < coupled.GetCount(); ++i) {
        const CString strPartner = CGfxUtil::WithoutWaveSuffix(coupled.GetName(i));
        if (!(bAcoustic ? TargetsIsAcoustic(strPartner) : TargetsIsStructure(strPartner))) continue;
        if (m_nRestrict && !TargetsIsCandidate(m_strSource, strPartner)) continue;
        m_Chosen.Add(strPartner);
    }
}

void CDlgMHPSelTargets::OnOK() {
    if (!UpdateData(TRUE)) return;
    m_Chosen.RemoveAll();
    switch (m_nRule) {
    case kSourceStructures: AppendCoupled(m_strSource, FALSE); break;
    case kSourceCavities: AppendCoupled(m_strSource, TRUE); break;
    case kCentreStructures:
        if (CHSEASubsystemTable* pTable = GetSystemContext().GetProjectSubsystems())
            for (int i = 0; i < pTable->GetCount(); ++i)
                if (CGfxUtil::IsCentreName(pTable->GetName(i))) AppendCoupled(pTable->GetName(i), FALSE);
        break;
    case kCavityStructures:
        if (m_strCavity.IsEmpty()) {
            AfxMessageBox("Select Cavity!");
            return;
        }
        AppendCoupled(m_strCavity, FALSE);
        break;
    default: break;
    }
    EndDialog(IDOK);
}
