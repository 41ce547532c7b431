/*
 * Collects a target subsystem and a solved result for every checked input-power set of one model.
 * OnOK validates the entries, asks whether existing results are to be solved again, and passes the
 * answer to ProvideResults. That method goes through the checked rows, using FindResultForSet to
 * look for a result, Solve to make a missing one and RecalcResult to renew an existing one. The
 * dialog closes with IDOK only when all rows succeeded.
 */
#include "solver/dialogs/DlgSelectSPLErrIP.h"

#include <cstring>

#include "app/HSEAProject.h"
#include "app/IPSSList.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "app/dialogs/DlgSelectFreq.h"
#include "core/SubsystemTable.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/UiHost.h"
#include "solver/HSEAGeneralData.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "solver/dialogs/SolveDialogSupport.h"

namespace {
constexpr UINT IDS_TARGET_MISSING = 7288;
constexpr UINT IDS_ASK_RECALC = 7434;
constexpr UINT IDS_NO_RESULTS = 7559;
constexpr UINT IDS_NO_TARGETS = 7679;
// The name the project gives the result of an input-power set ("Result [%s]").
constexpr UINT IDS_SET_RESULT_NAME = 8208;
}  // namespace

BEGIN_MESSAGE_MAP(CDlgSelectSPLErrIP, CDialog)
    ON_BN_CLICKED(CDlgSelectSPLErrIP::IDC_SELECT_ALL, &CDlgSelectSPLErrIP::OnSelectAll)
END_MESSAGE_MAP()

CDlgSelectSPLErrIP::CDlgSelectSPLErrIP(CDocument* pDocument, CWnd* pParent)
    : CDialog(IDD, pParent), m_pDocument(pDocument), m_pProject(nullptr) {
    // The cast also gives null for a null document, which then leads to the current project.
    auto* pProjectDoc = dynamic_cast<COrvaneDoc*>(pDocument);
    m_pProject = pProjectDoc ? pProjectDoc->GetProject() : GetCurrentProject();
}

void CDlgSelectSPLErrIP::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_CBString(pDX, IDC_TARGET, m_strTarget);
    DDX_Text(pDX, IDC_MODEL, m_strModel);
    DDX_Check(pDX, IDC_SELECT_ALL, m_bSelectAll);
}

// The controls are filled before the base call, because its data exchange selects m_strTarget in
// the combo box and needs that line to exist.
BOOL CDlgSelectSPLErrIP::OnInitDialog() {
    SetUpCheckedList(static_cast<CListCtrl*>(GetDlgItem(IDC_DATA_SETS)));
    FillDataSetList();
    FillTargetCombo();
    return CDialog::OnInitDialog();
}

void CDlgSelectSPLErrIP::FillDataSetList() {
    FillInputPowerSetList(static_cast<CListCtrl*>(GetDlgItem(IDC_DATA_SETS)), m_pProject);
}

// Preselects the first target. With no targets the user gets a message but the dialog still opens.
void CDlgSelectSPLErrIP::FillTargetCombo() {
    auto* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_TARGET));
    if (pCombo) pCombo->ResetContent();
    CHSEASubsystemTable targets;
    if (m_pProject && m_pProject->GetInputGroups()) m_pProject->GetInputGroups()->GetTargetSubsystems(targets);
    for (int i = 0; pCombo && i < targets.GetCount(); i++) pCombo->AddString(targets.GetName(i));
    if (targets.GetCount() == 0)
        AfxMessageBox(IDS_NO_TARGETS, MB_OK | MB_ICONEXCLAMATION);
    else
        m_strTarget = targets.GetName(0);
}

void CDlgSelectSPLErrIP::OnSelectAll() {
    // Brings the new state of the check box into m_bSelectAll before it is applied to the rows.
    UpdateData(TRUE);
    CheckAllRows(static_cast<CListCtrl*>(GetDlgItem(IDC_DATA_SETS)), m_bSelectAll);
}

void CDlgSelectSPLErrIP::OnOK() {
    if (!UpdateData(TRUE)) return;
    if (m_strTarget.IsEmpty()) {
        AfxMessageBox(IDS_TARGET_MISSING, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    auto* pModel = m_pProject ? dynamic_cast<CHSEAModelData*>(m_pProject->FindByName(m_strModel, 1, TRUE)) : nullptr;
    if (!pModel) return;
    BOOL bProvided = FALSE;
    // The answer concerns only results that already exist; sets without one are solved after Yes
    // and No alike. Cancel, here or in the band dialog, returns to this dialog with nothing
    // solved.
    switch (AfxMessageBox(IDS_ASK_RECALC, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES: {
        CDlgSelectFreq bands(this);
        bands.SetOctaveManager(pModel->GetOctaveManager());
        if (bands.DoModal() != IDOK) return;
        bProvided = ProvideResults(pModel, TRUE, &CDlgSelectFreq::BandFlags);
        break;
    }
    case IDNO: bProvided = ProvideResults(pModel, FALSE, nullptr); break;
    default: return;
    }
    if (bProvided) EndDialog(IDOK);
}

// Compares only the beginning of the name, so whatever follows the prefix is ignored. With the
// format "Result [%s]", set A matches "Result [A]" and "Result [A] 2", while the closing bracket
// keeps "Result [AB]" out.
CHSEAResultData* CDlgSelectSPLErrIP::FindResultForSet(LPCTSTR lpszSetName, CHSEAModelData* pModel) {
    if (!m_pProject || !pModel) return nullptr;
    CString strPrefix;
    strPrefix.Format(IDS_SET_RESULT_NAME, lpszSetName);
    CMElementList results;
    m_pProject->GetResultsOfModel(pModel, results);
    for (int i = 0; i < results.GetCount(); i++) {
        auto* pResult = dynamic_cast<CHSEAResultData*>(results.GetAt(i));
        if (pResult && std::strncmp(pResult->GetName(), strPrefix, static_cast<size_t>(strPrefix.GetLength())) == 0)
            return pResult;
    }
    return nullptr;
}

// Both lists are emptied first, so a second OK after a failure starts again from the top row. With
// no row checked they stay empty and the method returns TRUE. m_pProject needs no test because
// OnOK found pModel through it.
BOOL CDlgSelectSPLErrIP::ProvideResults(CHSEAModelData* pModel, BOOL bRecalc, const std::vector<int>* pFlags) {
    CWaitCursor wait;
    m_SetList.RemoveAll();
    m_ResultList.RemoveAll();
    auto* pList = static_cast<CListCtrl*>(GetDlgItem(IDC_DATA_SETS));
    for (int i = 0; pList && i < pList->GetItemCount(); i++) {
        if (!pList->GetCheck(i)) continue;
        auto* pSet = reinterpret_cast<CHSEAGeneralData*>(pList->GetItemData(i));
        if (!pSet) continue;
        CHSEAResultData* pResult = FindResultForSet(pSet->GetName(), pModel);
        // Stays TRUE for a result that exists and is not to be solved again; it is then used as it
        // is.
        BOOL bDone = TRUE;
        if (!pResult)
            bDone = (pResult = m_pProject->Solve(pModel, pSet, TRUE, TRUE, TRUE)) != nullptr;
        else if (bRecalc)
            bDone = RecalcResult(pSet, pResult, pFlags);
        if (!bDone) {
            AfxMessageBox(IDS_NO_RESULTS, MB_OK | MB_ICONEXCLAMATION);
            return FALSE;
        }
        pResult->SetAutoRecalc(FALSE);
        // The two lists are added to together, and only after success, so equal positions belong
        // to the same set.
        m_SetList.Add(pSet);
        m_ResultList.Add(pResult);
        if (m_pDocument) m_pDocument->UpdateAllViews(nullptr, 2002, pResult);
    }
    return TRUE;
}

// The set's input power is put into the result before Update solves it, and a failure there leaves
// the flags untouched. Bands beyond the end of the flags get 0: flags 1, 0, 1 on a result with
// five bands become 1, 0, 1, 0, 0. Null flags mark every band, whereas an empty vector marks none.
BOOL CDlgSelectSPLErrIP::RecalcResult(CHSEAGeneralData* pSet, CHSEAResultData* pResult, const std::vector<int>* pFlags) {
    CMElementList sets;
    sets.Add(pSet);
    if (!pResult->SetInputPowerFromGeneralData(&sets)) return FALSE;
    if (pFlags) {
        const int nBands = pResult->GetBandCount();
        for (int b = 0; b < nBands; b++)
            pResult->SetUpdateDataFlag(b, b < static_cast<int>(pFlags->size()) ? (*pFlags)[static_cast<size_t>(b)] : 0);
    } else {
        pResult->SetAllUpdateDataFlags(1);
    }
    return pResult->Update(FALSE);
}
