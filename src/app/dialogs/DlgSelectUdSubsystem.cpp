/*
 * Holds three pickers built on a common base class: one for an input power, one for a subsystem
 * and one for a source with its receiver. Each fills its combo boxes from m_Table, filtered by
 * name suffix or by the wave radio buttons, and keeps OK disabled until the names needed are
 * chosen. The last two also have a section that opens to choose a data set of the project. OnOK
 * checks the choice, transfers the controls to the members and then calls Notify, so the results
 * are in place before the owner hears of them.
 */
#include "app/dialogs/DlgSelectUdSubsystem.h"

#include <cstring>

#include "app/HSEAProject.h"
#include "app/SubsystemChoices.h"
#include "core/ElementKinds.h"
#include "core/HSEAData.h"
#include "measure/dialogs/ExpandDialogSection.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/UiHost.h"

namespace {

// String table IDs of the two warnings in the OnOK methods: 1055 for a missing subsystem, 1103 for
// a missing input kind.
constexpr UINT IDS_CHOOSE_SUBSYSTEM = 1055;
constexpr UINT IDS_CHOOSE_INPUT_KIND = 1103;
constexpr int kFilterButtons[] = {4565, 4563, 4564};

void EnableControl_DlgSelectUdSubsystem(CWnd* pDlg, int nID, BOOL bEnable) {
    if (CWnd* pCtl = pDlg->GetDlgItem(nID)) pCtl->EnableWindow(bEnable);
}

// Gives null when the dialog has no such control, which the users of the result have to test.
CComboBox* Combo(CWnd* pDlg, int nID) { return static_cast<CComboBox*>(pDlg->GetDlgItem(nID)); }

// An empty result covers a missing combo box and a box without a selection; UpdateOk and OnOK read
// both as nothing chosen.
CString SelectedText_DlgSelectUdSubsystem(CWnd* pDlg, int nID) {
    CString strText;
    CComboBox* pCombo = Combo(pDlg, nID);
    const int nSel = pCombo ? pCombo->GetCurSel() : -1;
    if (nSel >= 0) pCombo->GetLBText(nSel, strText);
    return strText;
}

// A name shorter than the suffix is compared as a whole and fails: Right(2) of "F" is "F", not
// "-F".
BOOL EndsWith(const CString& strName, const char* pszSuffix) { return strName.Right(static_cast<int>(strlen(pszSuffix))) == pszSuffix; }

// The list of data sets: the project's results and analytical model, in child order.
void FillDataSetList(CWnd* pDlg, int nID, CHSEAProject* pProject) {
    auto* pList = static_cast<CListBox*>(pDlg->GetDlgItem(nID));
    if (!pList) return;
    // Cleared before the project test, so without a project the list ends up empty instead of
    // showing old names. Refilling also drops the selected row.
    pList->ResetContent();
    if (!pProject) return;
    for (int i = 0; i < pProject->GetChildCount(); i++) {
        CMElement* pChild = pProject->GetChild(i);
        // Other children of the project are passed over, so a row number is not a child index;
        // this is why ChosenDataSet goes back by name.
        if (pChild && (pChild->GetID() == kKindResultData || pChild->GetID() == kKindAnalyticalModel))
            pList->AddString(pChild->GetName());
    }
}

// Opens or closes the data-set section; an opened section lists the data sets anew.
void ShowDataSetSection(CWnd* pDlg, BOOL bExpanded, CHSEAProject* pProject) {
    ExpandDialogSection(pDlg, CDlgSelectUdSubsystem::IDC_COLLAPSED, CDlgSelectUdSubsystem::IDC_EXPANDED,
                        CDlgSelectUdSubsystem::IDC_TOGGLE, bExpanded);
    // Closing does not touch the list, so a selection may live on in the hidden box until the
    // section opens again.
    if (bExpanded) FillDataSetList(pDlg, CDlgSelectUdSubsystem::IDC_DATA_SETS, pProject);
}

// The data set chosen in the open section: the project's element of that name.
CHSEAData* ChosenDataSet(CWnd* pDlg, int nID, CHSEAProject* pProject, BOOL bExpanded) {
    auto* pList = static_cast<CListBox*>(pDlg->GetDlgItem(nID));
    // The flag is tested because a row may still be selected in a closed section; closing the
    // section thus means no data set.
    if (!bExpanded || !pList || !pProject || pList->GetCurSel() < 0) return nullptr;
    CString strName;
    pList->GetText(pList->GetCurSel(), strName);
    // The row holds just a name, so it is looked up when OK is pressed. A name no longer found, or
    // an element of another class, gives null.
    return dynamic_cast<CHSEAData*>(pProject->FindByName(strName, 1, TRUE));
}

}  // namespace

// =============================================================================================
// CDlgSelectUdInputPower

BEGIN_MESSAGE_MAP(CDlgSelectUdInputPower, CDlgSelectUdInputPower::PickerBase)
    ON_CBN_SELCHANGE(CDlgSelectUdInputPower::IDC_SUBSYSTEM, &CDlgSelectUdInputPower::OnSelchangeSubsystem)
END_MESSAGE_MAP()

CDlgSelectUdInputPower::CDlgSelectUdInputPower(CHSEAProject* pProject, CMElement* pCaller,
                                               const CHSEASubsystemTable* pNames, CWnd* pOwner)
    : PickerBase(IDD, pProject, pCaller, pNames, pOwner) {}

// m_nInputKind is the position of the marked button within the radio group that starts at
// IDC_KIND_FIRST, not a control ID.
void CDlgSelectUdInputPower::DoDataExchange(CDataExchange* pDX) {
    DDX_CBStringExact(pDX, IDC_SUBSYSTEM, m_strResult);
    DDX_Radio(pDX, IDC_KIND_FIRST, m_nInputKind);
}

BOOL CDlgSelectUdInputPower::OnInitDialog() {
    CDialog::OnInitDialog();
    if (CComboBox* pCombo = Combo(this, IDC_SUBSYSTEM)) {
        pCombo->ResetContent();
        for (int i = 0; i < m_Table.GetCount(); i++) {
            const CString& strName = m_Table.GetName(i);
            // Deck-F and Deck- are offered, while Deck-E and plain Deck are not.
            if (EndsWith(strName, "-F") || EndsWith(strName, "-")) pCombo->AddString(strName);
        }
    }
    // The box was just refilled and has no selection, so OK waits for OnSelchangeSubsystem.
    EnableControl_DlgSelectUdSubsystem(this, IDOK, FALSE);
    return TRUE;
}

// The ending of the name decides which of two input kinds fits: "-F" leaves velocity open, a bare
// "-" sound pressure. The endings exclude each other, and an empty name changes neither button.
void CDlgSelectUdInputPower::OnSelchangeSubsystem() {
    const CString strName = SelectedText_DlgSelectUdSubsystem(this, IDC_SUBSYSTEM);
    auto* pPressure = static_cast<CButton*>(GetDlgItem(IDC_SOUND_PRESSURE));
    auto* pVelocity = static_cast<CButton*>(GetDlgItem(IDC_VELOCITY));
    if (pPressure && pVelocity) {
        if (EndsWith(strName, "-F")) {
            // Disabling alone is not enough: a disabled button keeps its mark, and OnOK would
            // accept it as the chosen kind.
            pPressure->SetCheck(BST_UNCHECKED);
            pPressure->EnableWindow(FALSE);
            pVelocity->EnableWindow(TRUE);
        } else if (EndsWith(strName, "-")) {
            pVelocity->SetCheck(BST_UNCHECKED);
            pPressure->EnableWindow(TRUE);
            pVelocity->EnableWindow(FALSE);
        }
    }
    // OK depends on the name alone; a missing input kind is reported by OnOK.
    EnableControl_DlgSelectUdSubsystem(this, IDOK, !strName.IsEmpty());
}

void CDlgSelectUdInputPower::OnOK() {
    if (SelectedText_DlgSelectUdSubsystem(this, IDC_SUBSYSTEM).IsEmpty()) {
        AfxMessageBox(IDS_CHOOSE_SUBSYSTEM, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // One marked button among the four is enough. A mark removed by OnSelchangeSubsystem ends up
    // here if the user did not choose another kind.
    bool bKind = false;
    for (int nID : {4279, 4262, 4280, 4293})
        if (auto* pButton = static_cast<CButton*>(GetDlgItem(nID)); pButton && pButton->GetCheck() == BST_CHECKED)
            bKind = true;
    if (!bKind) {
        AfxMessageBox(IDS_CHOOSE_INPUT_KIND, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // If the transfer fails, the owner is not notified.
    if (!UpdateData(TRUE)) return;
    Notify(kNotifyOK);
}

// =============================================================================================
// CDlgSelectUdSubsystem

BEGIN_MESSAGE_MAP(CDlgSelectUdSubsystem, CDlgSelectUdSubsystem::PickerBase)
    ON_BN_CLICKED(4563, &CDlgSelectUdSubsystem::OnFilter)
    ON_BN_CLICKED(4564, &CDlgSelectUdSubsystem::OnFilter)
    ON_BN_CLICKED(4565, &CDlgSelectUdSubsystem::OnFilter)
    ON_BN_CLICKED(CDlgSelectUdSubsystem::IDC_TOGGLE, &CDlgSelectUdSubsystem::OnToggleSection)
    ON_BN_CLICKED(CDlgSelectUdSubsystem::IDC_REFRESH, &CDlgSelectUdSubsystem::FillDataSets)
    ON_CBN_SELCHANGE(CDlgSelectUdSubsystem::IDC_SUBSYSTEM, &CDlgSelectUdSubsystem::OnSelchangeSubsystem)
END_MESSAGE_MAP()

CDlgSelectUdSubsystem::CDlgSelectUdSubsystem(CHSEAProject* pProject, CMElement* pCaller,
                                             const CHSEASubsystemTable* pNames, CWnd* pOwner)
    : PickerBase(IDD, pProject, pCaller, pNames, pOwner) {}

void CDlgSelectUdSubsystem::DoDataExchange(CDataExchange* pDX) {
    DDX_CBStringExact(pDX, IDC_SUBSYSTEM, m_strResult);
    DDX_Radio(pDX, IDC_FILTER_FIRST, m_nFilter);
}

BOOL CDlgSelectUdSubsystem::OnInitDialog() {
    CDialog::OnInitDialog();
    // Has to follow the base call, which sets the radio buttons from m_nFilter; FillSubsystems
    // reads them back.
    FillSubsystems();
    m_bExpanded = FALSE;
    ShowDataSetSection(this, FALSE, m_pProject);
    EnableControl_DlgSelectUdSubsystem(this, IDOK, FALSE);
    return TRUE;
}

// Rebuilds the list for the current filter and leaves no row selected.
void CDlgSelectUdSubsystem::FillSubsystems() {
    // Fetches m_nFilter from the radio buttons; without it the loop would use the filter from
    // before the click.
    UpdateData(TRUE);
    CComboBox* pCombo = Combo(this, IDC_SUBSYSTEM);
    if (!pCombo) return;
    pCombo->ResetContent();
    for (int i = 0; i < m_Table.GetCount(); i++)
        if (PassesWaveFilter(m_Table.GetName(i), m_nFilter)) pCombo->AddString(m_Table.GetName(i));
}

void CDlgSelectUdSubsystem::FillDataSets() { FillDataSetList(this, IDC_DATA_SETS, m_pProject); }

void CDlgSelectUdSubsystem::UpdateOk() { EnableControl_DlgSelectUdSubsystem(this, IDOK, !SelectedText_DlgSelectUdSubsystem(this, IDC_SUBSYSTEM).IsEmpty()); }

// Refilling sends no CBN_SELCHANGE, so UpdateOk is called here and disables OK until a name is
// chosen from the new list.
void CDlgSelectUdSubsystem::OnFilter() {
    FillSubsystems();
    UpdateOk();
}

void CDlgSelectUdSubsystem::OnToggleSection() {
    // Flipped first, as the section is drawn from the new value and OnOK later consults it.
    m_bExpanded = !m_bExpanded;
    ShowDataSetSection(this, m_bExpanded, m_pProject);
    UpdateOk();
}

void CDlgSelectUdSubsystem::OnSelchangeSubsystem() { UpdateOk(); }

void CDlgSelectUdSubsystem::OnOK() {
    if (SelectedText_DlgSelectUdSubsystem(this, IDC_SUBSYSTEM).IsEmpty()) {
        AfxMessageBox(IDS_CHOOSE_SUBSYSTEM, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (!UpdateData(TRUE)) return;
    // Null when the section is closed or no row is selected; a data set is optional, unlike the
    // subsystem.
    m_pResultData = ChosenDataSet(this, IDC_DATA_SETS, m_pProject, m_bExpanded);
    Notify(kNotifyOK);
}

// =============================================================================================
// CDlgSelectUdSubsystemPair

BEGIN_MESSAGE_MAP(CDlgSelectUdSubsystemPair, CDlgSelectUdSubsystemPair::PickerBase)
    ON_BN_CLICKED(4563, &CDlgSelectUdSubsystemPair::OnFilter)
    ON_BN_CLICKED(4564, &CDlgSelectUdSubsystemPair::OnFilter)
    ON_BN_CLICKED(4565, &CDlgSelectUdSubsystemPair::OnFilter)
    ON_BN_CLICKED(CDlgSelectUdSubsystemPair::IDC_TOGGLE, &CDlgSelectUdSubsystemPair::OnToggleSection)
    ON_BN_CLICKED(CDlgSelectUdSubsystemPair::IDC_REFRESH, &CDlgSelectUdSubsystemPair::FillDataSets)
    ON_CBN_SELCHANGE(CDlgSelectUdSubsystemPair::IDC_SOURCE, &CDlgSelectUdSubsystemPair::OnSelchangeSource)
    ON_CBN_SELCHANGE(CDlgSelectUdSubsystemPair::IDC_RECEIVER, &CDlgSelectUdSubsystemPair::OnSelchangeReceiver)
END_MESSAGE_MAP()

CDlgSelectUdSubsystemPair::CDlgSelectUdSubsystemPair(CHSEAProject* pProject, CMElement* pCaller,
                                                     const CHSEASubsystemTable* pNames, CWnd* pOwner)
    : PickerBase(IDD, pProject, pCaller, pNames, pOwner) {}

void CDlgSelectUdSubsystemPair::DoDataExchange(CDataExchange* pDX) {
    DDX_CBStringExact(pDX, IDC_SOURCE, m_strSourceResult);
    DDX_CBStringExact(pDX, IDC_RECEIVER, m_strReceiverResult);
    DDX_Radio(pDX, IDC_FILTER_FIRST, m_nFilter);
}

// The receiver box is not filled here, because its content depends on a source that has yet to be
// chosen.
BOOL CDlgSelectUdSubsystemPair::OnInitDialog() {
    CDialog::OnInitDialog();
    FillSources();
    m_bExpanded = FALSE;
    ShowDataSetSection(this, FALSE, m_pProject);
    EnableControl_DlgSelectUdSubsystem(this, IDOK, FALSE);
    return TRUE;
}

// Tests against the member m_nFilter, not the radio buttons, so the caller has to have run
// UpdateData first, as FillSources does.
void CDlgSelectUdSubsystemPair::AddIfWaveMatches(int nComboID, const CString& strName) {
    if (CComboBox* pCombo = Combo(this, nComboID); pCombo && PassesWaveFilter(strName, m_nFilter))
        pCombo->AddString(strName);
}

void CDlgSelectUdSubsystemPair::FillSources() {
    // Takes over the radio button just clicked; FillReceivers relies on the same m_nFilter
    // afterwards.
    UpdateData(TRUE);
    CComboBox* pCombo = Combo(this, IDC_SOURCE);
    if (!pCombo) return;
    pCombo->ResetContent();
    for (int i = 0; i < m_Table.GetCount(); i++) AddIfWaveMatches(IDC_SOURCE, m_Table.GetName(i));
}

void CDlgSelectUdSubsystemPair::FillReceivers() {
    CComboBox* pReceivers = Combo(this, IDC_RECEIVER);
    CComboBox* pSources = Combo(this, IDC_SOURCE);
    if (!pReceivers || !pSources) return;
    // Emptied before the source is looked at, so receivers of a former source do not stay when
    // none is selected.
    pReceivers->ResetContent();
    const CString strSource = SelectedText_DlgSelectUdSubsystem(this, IDC_SOURCE);
    if (strSource.IsEmpty()) return;
    // The candidates are the names now in the source box, already narrowed by the wave filter,
    // while m_Table passes the unfiltered names. If the filter leaves 3 of 8 names,
    // GetFilteredReceivers gets 3 candidates and the table of 8.
    CHSEASubsystemTable candidates, receivers;
    for (int i = 0; i < pSources->GetCount(); i++) {
        CString strName;
        pSources->GetLBText(i, strName);
        candidates.Add(strName);
    }
    GetFilteredReceivers(m_pProject, m_Table, candidates, strSource, m_nFilter, receivers);
    for (int i = 0; i < receivers.GetCount(); i++) pReceivers->AddString(receivers.GetName(i));
}

void CDlgSelectUdSubsystemPair::FillDataSets() { FillDataSetList(this, IDC_DATA_SETS, m_pProject); }

void CDlgSelectUdSubsystemPair::UpdateOk() {
    EnableControl_DlgSelectUdSubsystem(this, IDOK,
                  !SelectedText_DlgSelectUdSubsystem(this, IDC_SOURCE).IsEmpty() && !SelectedText_DlgSelectUdSubsystem(this, IDC_RECEIVER).IsEmpty());
}

// The order matters: FillSources updates the filter and drops the source selection, FillReceivers
// then finds no source and empties its box, and UpdateOk disables OK. A filter click therefore
// restarts the choice of both names.
void CDlgSelectUdSubsystemPair::OnFilter() {
    FillSources();
    FillReceivers();
    UpdateOk();
}

void CDlgSelectUdSubsystemPair::OnToggleSection() {
    m_bExpanded = !m_bExpanded;
    ShowDataSetSection(this, m_bExpanded, m_pProject);
    UpdateOk();
}

// New receivers come without a selection, so OK goes off until a receiver is chosen again, even if
// the former one is still listed.
void CDlgSelectUdSubsystemPair::OnSelchangeSource() {
    FillReceivers();
    UpdateOk();
}

void CDlgSelectUdSubsystemPair::OnSelchangeReceiver() { UpdateOk(); }

void CDlgSelectUdSubsystemPair::OnOK() {
    // Both names are required; one message serves for either being missing.
    if (SelectedText_DlgSelectUdSubsystem(this, IDC_SOURCE).IsEmpty() || SelectedText_DlgSelectUdSubsystem(this, IDC_RECEIVER).IsEmpty()) {
        AfxMessageBox(IDS_CHOOSE_SUBSYSTEM, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (!UpdateData(TRUE)) return;
    // Stored before Notify, so that the owner can read the data set along with the two names.
    m_pResultData = ChosenDataSet(this, IDC_DATA_SETS, m_pProject, m_bExpanded);
    Notify(kNotifyOK);
}
