// The recalculation chooser: the experiments of a kind and subsystem-type pair with check boxes,
// and the options imposed on all of them.
#include "expsea/dialogs/DlgAutoDaqRecalc.h"

#include "platform/ui/DataExchange.h"

#include "expsea/ExpChoosers.h"
#include "expsea/HSEAExp.h"
#include "measure/DAQOptions.h"
#include "measure/dialogs/options/PSheetDAQOptions.h"
#include "platform/ui/CmdUI.h"

// OK has its own control ID, handled by OnOkButton. The mouse and key notifications of the list
// all lead to the same delayed button update.
BEGIN_MESSAGE_MAP(CDlgAutoDaqRecalc, CDialog)
    ON_BN_CLICKED(CDlgAutoDaqRecalc::IDC_KIND_CD, &CDlgAutoDaqRecalc::OnChoice)
    ON_BN_CLICKED(CDlgAutoDaqRecalc::IDC_KIND_ER, &CDlgAutoDaqRecalc::OnChoice)
    ON_BN_CLICKED(CDlgAutoDaqRecalc::IDC_TYPE_SS, &CDlgAutoDaqRecalc::OnChoice)
    ON_BN_CLICKED(CDlgAutoDaqRecalc::IDC_TYPE_SA, &CDlgAutoDaqRecalc::OnChoice)
    ON_BN_CLICKED(CDlgAutoDaqRecalc::IDC_TYPE_AA, &CDlgAutoDaqRecalc::OnChoice)
    ON_BN_CLICKED(CDlgAutoDaqRecalc::IDC_ALL, &CDlgAutoDaqRecalc::OnChoice)
    ON_BN_CLICKED(CDlgAutoDaqRecalc::IDC_IMPOSE, &CDlgAutoDaqRecalc::OnImpose)
    ON_BN_CLICKED(CDlgAutoDaqRecalc::IDC_OPTIONS, &CDlgAutoDaqRecalc::OnOptions)
    ON_BN_CLICKED(CDlgAutoDaqRecalc::IDC_CHECK_ALL, &CDlgAutoDaqRecalc::OnCheckAll)
    ON_BN_CLICKED(CDlgAutoDaqRecalc::IDC_UNCHECK_ALL, &CDlgAutoDaqRecalc::OnUncheckAll)
    ON_BN_CLICKED(CDlgAutoDaqRecalc::IDC_OK, &CDlgAutoDaqRecalc::OnOkButton)
    ON_NOTIFY(NM_CLICK, CDlgAutoDaqRecalc::IDC_LIST, &CDlgAutoDaqRecalc::OnListEvent)
    ON_NOTIFY(NM_DBLCLK, CDlgAutoDaqRecalc::IDC_LIST, &CDlgAutoDaqRecalc::OnListEvent)
    ON_NOTIFY(NM_RCLICK, CDlgAutoDaqRecalc::IDC_LIST, &CDlgAutoDaqRecalc::OnListEvent)
    ON_NOTIFY(NM_RDBLCLK, CDlgAutoDaqRecalc::IDC_LIST, &CDlgAutoDaqRecalc::OnListEvent)
    ON_NOTIFY(LVN_KEYDOWN, CDlgAutoDaqRecalc::IDC_LIST, &CDlgAutoDaqRecalc::OnListKey)
    ON_WM_TIMER()
END_MESSAGE_MAP()

CDlgAutoDaqRecalc::CDlgAutoDaqRecalc(CHSEADaqData* pData, CWnd* pParent) : CDialog(IDD, pParent), m_pData(pData) {}

CDlgAutoDaqRecalc::~CDlgAutoDaqRecalc() {
    m_Scratch.SetOptions(nullptr);
    DeleteOptions();
}

// Detaches the scratch experiment before the dialog's reference is released, so m_Scratch never
// keeps a pointer to options that may be gone. Calling it again does no harm, as m_pOptions is
// null by then.
void CDlgAutoDaqRecalc::DeleteOptions() {
    m_Scratch.SetOptions(nullptr);
    if (m_pOptions) m_pOptions->InternalRelease();
    m_pOptions = nullptr;
}

void CDlgAutoDaqRecalc::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST, m_List);
}

BOOL CDlgAutoDaqRecalc::OnInitDialog() {
    CDialog::OnInitDialog();
    CheckRadioButton(IDC_KIND_CD, IDC_KIND_ER, IDC_KIND_CD);
    CheckRadioButton(IDC_TYPE_SS, IDC_TYPE_AA, IDC_TYPE_SS);
    CheckDlgButton(IDC_IMPOSE, BST_UNCHECKED);
    // The options button stays off until imposing is checked; UpdateButtons applies the same rule
    // afterwards.
    GetDlgItem(IDC_OPTIONS)->EnableWindow(FALSE);
    m_List.SetExtendedStyle(m_List.GetExtendedStyle() | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    m_List.InsertColumn(0, "", LVCFMT_LEFT, 200);
    FillExperimentList();
    return TRUE;
}

// Rebuilds the list for the chosen kind and type. The old items go first, so every check mark is
// lost when a choice changes.
void CDlgAutoDaqRecalc::FillExperimentList() {
    const int nKind = GetCheckedRadioButton(IDC_KIND_CD, IDC_KIND_ER);
    const int nType = GetCheckedRadioButton(IDC_TYPE_SS, IDC_TYPE_AA);
    m_List.DeleteAllItems();
    if (nKind != 0 && nType != 0) {
        // Both values are offsets from the first radio button of their group, so the control IDs
        // must stay consecutive and in this order.
        m_nKind = nKind - IDC_KIND_CD;
        m_nType = nType - IDC_TYPE_SS;
        const BOOL bAll = IsDlgButtonChecked(IDC_ALL) == BST_CHECKED;
        int nItem = 0;
        for (CDAQExperiment* pRun : expchoosers::CollectRecalcExperiments(m_pData, m_nKind, m_nType, bAll)) {
            auto* pExp = dynamic_cast<CHSEAExp*>(pRun->GetParent());
            CString strText;
            strText.Format("%s - %s", pExp ? pExp->GetName().GetString() : "", pRun->GetName().GetString());
            const int i = m_List.InsertItem(nItem++, strText);
            // The item carries the bare experiment pointer, which OnOK and OnOptions cast back.
            // The experiments must therefore outlive the list items.
            m_List.SetItemData(i, reinterpret_cast<DWORD_PTR>(pRun));
            m_List.SetCheck(i, FALSE);
        }
        m_List.SetColumnWidth(0, LVSCW_AUTOSIZE);
        // At least as wide as the list, so that short texts leave no gap.
        CRect rc;
        m_List.GetClientRect(&rc);
        if (m_List.GetColumnWidth(0) < rc.Width()) m_List.SetColumnWidth(0, rc.Width());
    }
    UpdateButtons();
}

int CDlgAutoDaqRecalc::CountChecked() const {
    int n = 0;
    for (int i = 0; i < m_List.GetItemCount(); i++)
        if (m_List.GetCheck(i)) n++;
    return n;
}

// Derives all three button states from the list and the impose box, so it has to run after every
// change to either. OK needs at least one checked experiment.
void CDlgAutoDaqRecalc::UpdateButtons() {
    const BOOL bItems = m_List.GetItemCount() > 0;
    GetDlgItem(IDC_IMPOSE)->EnableWindow(bItems);
    GetDlgItem(IDC_OPTIONS)->EnableWindow(bItems && IsDlgButtonChecked(IDC_IMPOSE) == BST_CHECKED);
    GetDlgItem(IDC_OK)->EnableWindow(CountChecked() > 0);
}

void CDlgAutoDaqRecalc::OnChoice() { FillExperimentList(); }

void CDlgAutoDaqRecalc::OnImpose() {
    // The options are made on first use and kept when the box is cleared, so checking it again
    // brings back earlier edits. OnOK drops them if the box is clear at the end.
    if (IsDlgButtonChecked(IDC_IMPOSE) == BST_CHECKED && !m_pOptions) m_pOptions = new CDAQOptions;
    UpdateButtons();
}

void CDlgAutoDaqRecalc::OnOptions() {
    if (m_List.GetItemCount() == 0) return;
    if (!m_pOptions) m_pOptions = new CDAQOptions;
    // The first listed experiment, checked or not, serves as the sample that gives the sheet its
    // type code and four subsystem names.
    auto* pFirst = reinterpret_cast<CDAQExperiment*>(m_List.GetItemData(0));
    // The scratch experiment holds a reference of its own while the sheet edits the options.
    m_pOptions->InternalAddRef();
    m_Scratch.SetOptions(m_pOptions);
    if (pFirst) {
        m_Scratch.SetExpTypeCode(pFirst->GetExpTypeCode());
        for (int i = 0; i < 4; i++) m_Scratch.SetSubsystemName(i, pFirst->GetSubsystemName(i));
    }
    CString strCaption;
    strCaption.LoadString(IDS_OPTIONS_CAPTION);
    CPSheetDAQOptions sheet(strCaption, &m_Scratch, 2);
    // The recalculation defaults are applied only when the sheet is confirmed.
    if (sheet.DoModal() == IDOK) sheet.ApplyRecalcDefaults();
    // The options stay with the dialog through m_pOptions; only the scratch experiment lets go of
    // them.
    m_Scratch.SetOptions(nullptr);
}

void CDlgAutoDaqRecalc::SetAllChecks(BOOL bCheck) {
    for (int i = 0; i < m_List.GetItemCount(); i++) m_List.SetCheck(i, bCheck);
    // Checks set from code raise none of the notifications in the message map, so the buttons are
    // updated directly.
    UpdateButtons();
}

void CDlgAutoDaqRecalc::OnCheckAll() { SetAllChecks(TRUE); }
void CDlgAutoDaqRecalc::OnUncheckAll() { SetAllChecks(FALSE); }

// A click or key notification arrives before the list has toggled its check box, so counting at
// once would see the old state. Restarting the timer also merges a quick series of events into one
// update.
void CDlgAutoDaqRecalc::RestartEnableTimer() {
    KillTimer(kTimerEnable);
    SetTimer(kTimerEnable, kEnableDelay);
}

void CDlgAutoDaqRecalc::OnListEvent(NMHDR*, LRESULT* pResult) {
    RestartEnableTimer();
    // Zero lets the list carry on with its normal handling of the event.
    if (pResult) *pResult = 0;
}

void CDlgAutoDaqRecalc::OnListKey(NMHDR*, LRESULT* pResult) {
    RestartEnableTimer();
    if (pResult) *pResult = 0;
}

void CDlgAutoDaqRecalc::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kTimerEnable) return;
    // A window timer repeats until it is killed; this makes it fire once per burst of events.
    KillTimer(kTimerEnable);
    UpdateButtons();
}

void CDlgAutoDaqRecalc::OnOkButton() { OnOK(); }

void CDlgAutoDaqRecalc::OnOK() {
    // Collected afresh on each attempt, so an earlier try that found nothing checked leaves no
    // trace.
    m_Result.RemoveAll();
    for (int i = 0; i < m_List.GetItemCount(); i++)
        if (m_List.GetCheck(i)) m_Result.Add(reinterpret_cast<CDAQExperiment*>(m_List.GetItemData(i)));
    // The Enter key can reach OnOK without the IDC_OK button, so its disabled state is not enough
    // to prevent an empty result.
    if (m_Result.GetCount() == 0) return;  // nothing checked: the dialog stays
    // Null options after IDOK mean that nothing is imposed. Otherwise they live until the dialog
    // object is destroyed.
    if (IsDlgButtonChecked(IDC_IMPOSE) != BST_CHECKED) DeleteOptions();
    KillTimer(kTimerEnable);
    EndDialog(IDOK);
}

void CDlgAutoDaqRecalc::OnCancel() {
    // Cancelling leaves an empty result and no options, whatever was checked or edited.
    m_Result.RemoveAll();
    DeleteOptions();
    KillTimer(kTimerEnable);
    EndDialog(IDCANCEL);
}
