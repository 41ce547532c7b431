/*
 * Collects a model name, ticked input-power sets and cavity options from the controls and solves
 * the ticked sets one after another. OnInitDialog fills the controls, OnOK checks the input before
 * a solve starts, and SolveCheckedSets walks the rows of the list. Each row carries its data set
 * as item data, so the list itself links what the user ticks to what is solved. The dialog closes
 * with IDOK only after a run without a failure and otherwise stays open.
 */
#include "solver/dialogs/DlgSolve.h"

#include "app/AppState.h"
#include "app/HSEAProject.h"
#include "core/SubsystemTable.h"
#include "core/SystemContext.h"
#include "import/ModelSubsystem.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Document.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/UiHost.h"
#include "solver/1WModalEnergyGroup.h"
#include "solver/HSEAGeneralData.h"
#include "solver/HSEAResultData.h"
#include "solver/SEAModelData.h"
#include "solver/dialogs/SolveDialogSupport.h"

namespace {
constexpr UINT IDS_CAVITY_MISSING = 7288;
constexpr UINT IDS_SOLVE_FAILED = 7511;
constexpr int kSolveCavityType = 6;
}  // namespace

BEGIN_MESSAGE_MAP(CDlgSolve, CDialog)
    ON_BN_CLICKED(CDlgSolve::IDC_SELECT_ALL, &CDlgSolve::OnSelectAll)
END_MESSAGE_MAP()

CDlgSolve::CDlgSolve(CDocument* pDocument, CWnd* pParent)
    : CDialog(IDD, pParent), m_pDocument(pDocument), m_pProject(GetCurrentProject()) {}

// The model is tested first, so when both are absent the input-power message waits until a model
// exists.
BOOL CDlgSolve::CanSolve(CHSEAProject* pProject) {
    if (!HasSEAModelToSolve(pProject)) return FALSE;
    if (!SolvableInputPowerSets(pProject).empty()) return TRUE;
    AfxMessageBox(kMsgNoInputPowerToSolve, MB_OK | MB_ICONINFORMATION);
    return FALSE;
}

void CDlgSolve::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_CBString(pDX, IDC_MODEL, m_strModel);
    DDX_Check(pDX, IDC_SELECT_ALL, m_bSelectAll);
    DDX_CBString(pDX, IDC_CAVITY, m_strCavity);
    DDX_Check(pDX, IDC_SPL, m_bSpl);
    DDX_Check(pDX, IDC_POWER_CONTRIBUTION, m_bPowerContribution);
    DDX_Check(pDX, IDC_INPUT_CONTRIBUTION, m_bInputContribution);
}

BOOL CDlgSolve::OnInitDialog() {
    CDialog::OnInitDialog();
    SetUpCheckedList(static_cast<CListCtrl*>(GetDlgItem(IDC_DATA_SETS)));
    FillModelCombo();
    FillDataSetList();
    FillCavityCombo();
    return TRUE;
}

void CDlgSolve::FillModelCombo() {
    auto* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_MODEL));
    // The latest model is selected directly in the combo; m_strModel gets its name at the next
    // UpdateData(TRUE).
    if (CSEAModelData* pLatest = FillSEAModelCombo(pCombo, m_pProject); pLatest && pCombo)
        pCombo->SelectString(-1, pLatest->GetName());
}

void CDlgSolve::FillDataSetList() { FillInputPowerSetList(static_cast<CListCtrl*>(GetDlgItem(IDC_DATA_SETS)), m_pProject); }

void CDlgSolve::FillCavityCombo() {
    auto* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_CAVITY));
    if (!pCombo) return;
    // Emptied before the project is tested, so without a subsystem set the combo offers nothing.
    pCombo->ResetContent();
    CModelSubsystemSet* pSet = m_pProject ? m_pProject->GetModelSubsystemSet() : nullptr;
    if (!pSet) return;
    CHSEASubsystemTable cavities;
    pSet->GetSubsystemNamesOfType(&cavities, kSolveCavityType, FALSE);
    for (int i = 0; i < cavities.GetCount(); i++) pCombo->AddString(cavities.GetName(i));
}

void CDlgSolve::OnSelectAll() {
    // The click changes only the check box; the transfer brings its new state into m_bSelectAll
    // before the rows follow it.
    UpdateData(TRUE);
    CheckAllRows(static_cast<CListCtrl*>(GetDlgItem(IDC_DATA_SETS)), m_bSelectAll);
}

void CDlgSolve::OnOK() {
    if (!UpdateData(TRUE)) return;
    // The cavity outputs are named after the cavity, so an empty name is refused only when at
    // least one of them is asked for.
    if ((m_bSpl || m_bPowerContribution || m_bInputContribution) && m_strCavity.IsEmpty()) {
        AfxMessageBox(IDS_CAVITY_MISSING, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // OK makes at least one result: with no set ticked it says so and the dialog stays.
    auto* pList = static_cast<CListCtrl*>(GetDlgItem(IDC_DATA_SETS));
    // The search stops at the first ticked row; a missing list control counts as nothing ticked.
    bool bTicked = false;
    for (int i = 0; pList && i < pList->GetItemCount() && !bTicked; i++) bTicked = pList->GetCheck(i) != FALSE;
    if (!bTicked) {
        AfxMessageBox(kMsgTickInputPowerSet, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (SolveCheckedSets()) EndDialog(IDOK);
}

BOOL CDlgSolve::SolveCheckedSets() {
    CWaitCursor wait;
    CSEAModelData* pModel = FindModelToSolve(m_pProject, m_strModel);
    if (!pModel) return FALSE;
    GetSystemContext().UpdateViews(2003, pModel->GetModalEnergyGroup());
    auto* pList = static_cast<CListCtrl*>(GetDlgItem(IDC_DATA_SETS));
    for (int i = 0; pList && i < pList->GetItemCount(); i++) {
        if (!pList->GetCheck(i)) continue;
        auto* pSet = reinterpret_cast<CHSEAGeneralData*>(pList->GetItemData(i));
        CHSEAResultData* pResult = m_pProject->Solve(pModel, pSet, TRUE, TRUE, TRUE);
        // The first failure ends the run. With rows 0, 1 and 2 ticked and row 1 failing, the
        // result of row 0 stays and has been announced, and row 2 is not tried.
        if (!pResult) {
            AfxMessageBox(IDS_SOLVE_FAILED, MB_OK | MB_ICONEXCLAMATION);
            return FALSE;
        }
        // The cavity outputs are calculated before the views hear of the result, so they can show
        // both in one update.
        MakeCavityOutputs(pResult);
        if (m_pDocument) m_pDocument->UpdateAllViews(nullptr, 2002, pResult);
    }
    return TRUE;
}

void CDlgSolve::MakeCavityOutputs(CHSEAResultData* pResult) {
    // A cavity "Cabin" passes "Cabin-" to each chosen calculation; with no option set the string
    // goes unused.
    const CString strName = m_strCavity + "-";
    if (m_bSpl) pResult->CalcSoundPressureLevel(strName, TRUE);
    if (m_bPowerContribution) pResult->CalcPowerContribution(strName, TRUE);
    if (m_bInputContribution) pResult->CalcInputContributionSpl(strName, TRUE);
}
