#include "update/dialogs/DlgMultiChoosers.h"

#include "app/HSEAProject.h"
#include "core/ElementKinds.h"
#include "core/GfxUtil.h"
#include "expsea/HSEADaqData.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/UiHost.h"
#include "solver/HSEAGeneralData.h"
#include "solver/SEAModelData.h"

namespace DlgMultiChoosers_cpp {
// The kinds of input-power spectra an input-power data set holds as its own children.
constexpr int kInputPowerKinds[] = {5, kKindPressure, kKindVelocity};
constexpr int kSetColumnWidth = 500;  // pixels
}  // namespace DlgMultiChoosers_cpp

// ---- the multi-experiment CLF chooser ---------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgCalcMultiExpClfs, CDialog)
    ON_CBN_SELCHANGE(CDlgCalcMultiExpClfs::IDC_TARGET, &CDlgCalcMultiExpClfs::OnSelChangeTarget)
END_MESSAGE_MAP()

CDlgCalcMultiExpClfs::CDlgCalcMultiExpClfs(CHSEAProject* pProject, CWnd* pParent)
    : CDialog(IDD, pParent), m_pProject(pProject), m_pDaqData(pProject ? pProject->GetDAQData(TRUE) : nullptr) {}

void CDlgCalcMultiExpClfs::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SOURCES, m_List);
    DDX_Control(pDX, IDC_TARGET, m_Targets);
    DDX_CBString(pDX, IDC_TARGET, m_strTarget);
    DDX_Check(pDX, IDC_REVERSE, m_nOption);
}

BOOL CDlgCalcMultiExpClfs::OnInitDialog() {
    CDialog::OnInitDialog();
    FillTargets();
    if (CWnd* pOK = GetDlgItem(IDOK)) pOK->EnableWindow(FALSE);
    return TRUE;
}

void CDlgCalcMultiExpClfs::FillTargets() {
    if (!m_pDaqData) return;
    m_Targets.ResetContent();
    if (CHSEASubsystemTable* pTable = m_pDaqData->GetSubsystemTable())
        for (int i = 0; i < pTable->GetCount(); i++) {
            CString strName = pTable->GetName(i);
            CGfxUtil::RemoveWaveSuffix(strName);
            m_Targets.AddString(strName);
        }
}

void CDlgCalcMultiExpClfs::OnSelChangeTarget() {
    const int nIndex = m_Targets.GetCurSel();
    if (nIndex >= 0) m_Targets.GetLBText(nIndex, m_strTarget);
    FillSources();
    if (CWnd* pOK = GetDlgItem(IDOK)) pOK->EnableWindow(TRUE);
}

void CDlgCalcMultiExpClfs::FillSources() {
    if (m_strTarget.IsEmpty() || !m_pProject) return;
    CHSEASubsystemTable connected;
    m_pProject->GetConnectedSubsystems(m_strTarget, connected, 1);
    m_List.ResetContent();
    for (int i = 0; i < connected.GetCount(); i++) m_List.AddString(connected.GetName(i));
}

void CDlgCalcMultiExpClfs::OnOK() {
    m_Sources.RemoveAll();
    for (int i = 0; i < m_List.GetCount(); i++)
        if (m_List.GetCheck(i)) {
            CString strName;
            m_List.GetText(i, strName);
            m_Sources.Add(strName);
        }
    CDialog::OnOK();
}

// ---- the multiple input-power chooser ---------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgCalcMutiIP, CDialog)
    ON_BN_CLICKED(CDlgCalcMutiIP::IDC_ALL, &CDlgCalcMutiIP::OnCheckAll)
END_MESSAGE_MAP()

CDlgCalcMutiIP::CDlgCalcMutiIP(CHSEAProject* pProject, CWnd* pParent) : CDialog(IDD, pParent), m_pProject(pProject) {}

void CDlgCalcMutiIP::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SETS, m_List);
    DDX_Control(pDX, IDC_MODEL, m_Models);
    DDX_CBString(pDX, IDC_MODEL, m_strModel);
    DDX_Check(pDX, IDC_ALL, m_nAll);
}

BOOL CDlgCalcMutiIP::OnInitDialog() {
    CDialog::OnInitDialog();
    m_List.SetExtendedStyle(LVS_EX_CHECKBOXES);
    m_List.InsertColumn(0, "", LVCFMT_LEFT, DlgMultiChoosers_cpp::kSetColumnWidth);
    FillModels();
    FillInputPowers();
    return TRUE;
}

// Opening lists the models and leaves their merge orders alone; OK resets them.
void CDlgCalcMutiIP::FillModels() {
    m_Models.ResetContent();
    if (!m_pProject) return;
    int nLargest = 0;
    for (int i = 0; i < m_pProject->GetChildCount(); i++)
        if (auto* pModel = dynamic_cast<CSEAModelData*>(m_pProject->GetChild(i))) {
            m_Models.AddString(pModel->GetName());
            if (pModel->GetSerialNumber() > nLargest) nLargest = pModel->GetSerialNumber();
        }
    if (nLargest > 0)
        if (CSEAModelData* pLatest = m_pProject->FindSEAModel(nLargest, TRUE))
            m_Models.SelectString(-1, pLatest->GetName());
}

void CDlgCalcMutiIP::FillInputPowers() {
    m_List.DeleteAllItems();
    if (!m_pProject) return;
    CMElementList sets;
    m_pProject->CollectByID(kKindInputPowerData, sets, 1);
    for (int i = 0; i < sets.GetCount(); i++) {
        auto* pSet = dynamic_cast<CHSEAGeneralData*>(sets.GetAt(i));
        if (!pSet) continue;
        bool bHolds = false;
        for (int nKind : DlgMultiChoosers_cpp::kInputPowerKinds)
            if (CMElement* pFound = pSet->FindByID(nKind, 1); pFound && pFound != pSet) bHolds = true;
        if (!bHolds) continue;
        m_List.InsertItem(0, pSet->GetName());
        m_List.SetCheck(0, TRUE);
        m_List.SetItemData(0, reinterpret_cast<DWORD_PTR>(pSet));
    }
}

void CDlgCalcMutiIP::OnCheckAll() {
    UpdateData(TRUE);
    for (int i = 0; i < m_List.GetItemCount(); i++) m_List.SetCheck(i, m_nAll != 0);
}

void CDlgCalcMutiIP::OnOK() {
    UpdateData(TRUE);
    if (Apply() == 1) EndDialog(IDOK);
}

int CDlgCalcMutiIP::Apply() {
    CWaitCursor wait;
    if (!m_pProject) return 0;
    auto* pModel = dynamic_cast<CSEAModelData*>(m_pProject->FindByName(m_strModel, 1, TRUE));
    if (!pModel) return 0;
    for (int i = 0; i < m_pProject->GetChildCount(); i++)
        if (auto* pEach = dynamic_cast<CSEAModelData*>(m_pProject->GetChild(i))) pEach->SetMergeOrder(0);
    // The model's 1 W modal energies stay: they depend on the model alone, not on input powers,
    // and the model solves again the bands of any that no longer fit it.
    for (int i = 0; i < m_List.GetItemCount(); i++) {
        if (!m_List.GetCheck(i)) continue;
        auto* pSet = reinterpret_cast<CHSEAGeneralData*>(m_List.GetItemData(i));
        if (pSet && !pSet->CalcInputPower(pModel)) {
            CString strFormat, strText;
            strFormat.LoadString(kIdsCalcFailed);
            strText.Format(strFormat, pSet->GetName().GetString());
            AfxMessageBox(strText, MB_OK);
            return 0;
        }
    }
    return 1;
}
