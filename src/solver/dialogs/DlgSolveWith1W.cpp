/*
 * Solves a model once per chosen subsystem with unit input power there. In dialog use,
 * OnInitDialog fills the lists and OnOK turns the ticked rows into a table of names for
 * Calc1WResults. That method touches none of the dialog's controls, so it also works on an object
 * without a window. It creates each result, solves it through Solve1WResult, and only then hands
 * it to the project and, if asked, announces it.
 */
#include "solver/dialogs/DlgSolveWith1W.h"

#include "app/AppState.h"
#include "app/CommandLogWnd.h"
#include "app/HSEAProject.h"
#include "core/SubsystemTable.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Document.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/UiHost.h"
#include "platform/ui/View.h"
#include "solver/HSEAResultData.h"
#include "solver/SEAModelData.h"
#include "solver/dialogs/DlgEnergyCheck.h"
#include "solver/dialogs/SolveDialogSupport.h"

namespace {
// The main window's progress messages: range, begin, end, text, step.
constexpr UINT WM_PROGRESS_RANGE = 1205;
constexpr UINT WM_PROGRESS_BEGIN = 1206;
constexpr UINT WM_PROGRESS_END = 1207;
constexpr UINT WM_PROGRESS_TEXT = 1208;
constexpr UINT WM_PROGRESS_STEP = 1209;
constexpr UINT IDS_1W_RESULT_NAME = 8086;
constexpr int kCommandSolve = 7;
}  // namespace

BEGIN_MESSAGE_MAP(CDlgSolveWith1W, CDialog)
    ON_BN_CLICKED(CDlgSolveWith1W::IDC_SELECT_ALL, &CDlgSolveWith1W::OnSelectAll)
END_MESSAGE_MAP()

CDlgSolveWith1W::CDlgSolveWith1W(CHSEAProject* pProject, CSEAModelData* pModel, int nRecalcMode, CWnd* pParent)
    : CDialog(IDD, pParent), m_pProject(pProject), m_pModel(pModel), m_pParent(pParent), m_nRecalcMode(nRecalcMode) {}

BOOL CDlgSolveWith1W::CanSolve(CHSEAProject* pProject) {
    if (!HasSEAModelToSolve(pProject)) return FALSE;
    if (pProject->GetNetworkCount() > 0) return TRUE;
    AfxMessageBox(kMsgNoNetworkFor1W, MB_OK | MB_ICONINFORMATION);
    return FALSE;
}

void CDlgSolveWith1W::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_CBString(pDX, IDC_MODEL, m_strModel);
    DDX_Check(pDX, IDC_SELECT_ALL, m_bSelectAll);
}

BOOL CDlgSolveWith1W::OnInitDialog() {
    CDialog::OnInitDialog();
    SetUpCheckedList(static_cast<CListCtrl*>(GetDlgItem(IDC_SUBSYSTEMS)));
    if (m_pProject) {
        FillModelCombo();
        FillSubsystemList();
    }
    // Without a project the lists stay empty and OK is disabled, since there is nothing to solve.
    if (CWnd* pOK = GetDlgItem(IDOK)) pOK->EnableWindow(m_pProject != nullptr);
    return TRUE;
}

void CDlgSolveWith1W::FillModelCombo() {
    auto* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_MODEL));
    CSEAModelData* pLatest = FillSEAModelCombo(pCombo, m_pProject);
    // A model given to the constructor wins; the latest one is taken only when none was given.
    if (!m_pModel) m_pModel = pLatest;
    if (m_pModel && pCombo) pCombo->SelectString(-1, m_pModel->GetName());
}

void CDlgSolveWith1W::FillSubsystemList() {
    auto* pList = static_cast<CListCtrl*>(GetDlgItem(IDC_SUBSYSTEMS));
    if (!pList) return;
    // Relies on the caller having tested m_pProject, which is used below without a check.
    pList->DeleteAllItems();
    CHSEASubsystemTable names;
    m_pProject->GetNetworkNames(names, FALSE);
    names.Sort();
    for (int i = 0; i < names.GetCount(); i++) {
        // The tick goes to the row that InsertItem returns, which need not be i if the control
        // places the item itself. All rows start ticked, in line with the initial m_bSelectAll of
        // 1.
        const int nRow = pList->InsertItem(i, names.GetName(i));
        pList->SetCheck(nRow, TRUE);
    }
    FitCheckedListColumn(pList);
}

void CDlgSolveWith1W::OnSelectAll() {
    UpdateData(TRUE);
    CheckAllRows(static_cast<CListCtrl*>(GetDlgItem(IDC_SUBSYSTEMS)), m_bSelectAll);
}

void CDlgSolveWith1W::OnOK() {
    if (CalcCheckedSubsystems()) EndDialog(IDOK);
}

BOOL CDlgSolveWith1W::CalcCheckedSubsystems() {
    auto* pList = static_cast<CListCtrl*>(GetDlgItem(IDC_SUBSYSTEMS));
    if (!pList || pList->GetItemCount() == 0 || !m_pProject) return FALSE;
    // The transfer must come before the model is looked up, because the lookup uses m_strModel.
    if (!UpdateData(TRUE)) return FALSE;
    CSEAModelData* pModel = FindModelToSolve(m_pProject, m_strModel);
    if (!pModel) return FALSE;
    // Remembered so that GetModel gives the model the user solved, not the one preselected.
    m_pModel = pModel;
    CHSEASubsystemTable table;
    for (int i = 0; i < pList->GetItemCount(); i++)
        if (pList->GetCheck(i)) table.Add(pList->GetItemText(i, 0));
    if (table.GetCount() == 0) {
        AfxMessageBox(kMsgTickSubsystemFor1W, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    return Calc1WResults(pModel, table, TRUE, TRUE);
}

BOOL CDlgSolveWith1W::Calc1WResults(CSEAModelData* pModel, const CHSEASubsystemTable& table, BOOL bAnnounce,
                                   BOOL bShowProgress) {
    if (!pModel || table.GetCount() == 0 || !m_pProject) return FALSE;
    // pMain is set only when the solves show no progress of their own; if it is null, each
    // progress message below is skipped.
    CWnd* pMain = bShowProgress ? nullptr : AfxGetMainWnd();
    if (pMain) {
        // The entry count travels in the high word with 0 in the low word: 3 entries give 0x30000.
        // The mask keeps the count within 16 bits.
        pMain->SendMessage(WM_PROGRESS_RANGE, static_cast<WPARAM>(table.GetCount() & 0xFFFF) << 16, 0);
        pMain->SendMessage(WM_PROGRESS_BEGIN, 0, 0);
    }
    for (int i = 0; i < table.GetCount(); i++) {
        const CString strEntry = table.GetName(i);
        // strEntry goes to the result as listed, while strName serves the type lookup, the title
        // and the input power.
        CString strName = strEntry;
        m_pProject->GetSubsystemType(strName, TRUE);
        if (pMain) {
            CString strText;
            strText.Format("Calc 1W result [%s]...", strName.GetString());
            // The address of a local string is passed, which works because SendMessage returns
            // only after the message is handled; a posted message would find the string gone.
            pMain->SendMessage(WM_PROGRESS_TEXT, reinterpret_cast<WPARAM>(&strText), 0);
            pMain->SendMessage(WM_PROGRESS_STEP, 0, 0);
        }
        CString strTitle;
        strTitle.Format(IDS_1W_RESULT_NAME, strName.GetString());
        auto* pResult = new CHSEAResultData(pModel, strEntry, strTitle, m_pProject);
        // A result joins the project only after its solve succeeded. A failed one is released here
        // and the loop goes on, so the method can return TRUE with fewer results than entries, or
        // with none.
        if (!Solve1WResult(pResult, strName, bShowProgress)) {
            pResult->ExternalRelease();
            continue;
        }
        m_pProject->AddChild(pResult);
        CDlgEnergyCheck check(pResult, this);
        // The check is modal, so the loop waits for the user, and the views are told of the result
        // only after it closes.
        if (check.CollectNegativeEnergies()) check.DoModal();
        if (bAnnounce) AnnounceResult(pResult);
    }
    if (pMain) pMain->SendMessage(WM_PROGRESS_END, 0, 0);
    return TRUE;
}

BOOL CDlgSolveWith1W::Solve1WResult(CHSEAResultData* pResult, const CString& strName, BOOL bShowProgress) {
    // The input power has to be in place before the solve; if it cannot be set, the entry counts
    // as failed.
    if (!pResult->SetUnitInputPower(strName)) return FALSE;
    return m_nRecalcMode == 1 ? pResult->Recalc(bShowProgress) : pResult->Update(bShowProgress);
}

void CDlgSolveWith1W::AnnounceResult(CHSEAResultData* pResult) {
    // The views are told only if the parent is a view with a document. With a null or other parent
    // the cast gives null, and just the log entry is made.
    if (auto* pView = dynamic_cast<CView*>(m_pParent); pView && pView->GetDocument())
        pView->GetDocument()->UpdateAllViews(nullptr, 2002, pResult);
    AddCommandLog(GetAppState().GetCommandLogWnd(), kCommandSolve, 1, pResult->GetName().GetString());
}
