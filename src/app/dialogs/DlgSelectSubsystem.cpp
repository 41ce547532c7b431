/*
 * Runs two pickers that offer subsystem names from a table and return the choice with a wave
 * suffix. Names reach m_Table from the project by list kind when the dialog opens, or from the
 * caller's table in the constructor. In the pair picker the source choice decides what the
 * receiver box offers. OnOK copies the shown names into the result members, appends the suffixes
 * there, and then either ends the modal run or notifies the owner.
 */
#include "app/dialogs/DlgSelectSubsystem.h"

#include "app/HSEAProject.h"
#include "app/SubsystemChoices.h"
#include "app/dialogs/PickerNotify.h"
#include "core/HSEAData.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DataExchange.h"
#include "views/3DModelDoc.h"

namespace {

// The radio buttons of the wave choices, in template order "-E", "-S", default.
constexpr int kSourceWaveButtons[] = {4593, 4594, 4592};
// Same order as the source buttons, so a choice index means the same wave for both; index 0 is
// 4598.
constexpr int kReceiverWaveButtons[] = {4598, 4600, 4602};

// IDs without a control in the dialog are skipped.
void EnableControls(CWnd* pDlg, const int* pIDs, int nCount, BOOL bEnable) {
    for (int i = 0; i < nCount; i++)
        if (CWnd* pCtl = pDlg->GetDlgItem(pIDs[i])) pCtl->EnableWindow(bEnable);
}

void EnableControl(CWnd* pDlg, int nID, BOOL bEnable) {
    if (CWnd* pCtl = pDlg->GetDlgItem(nID)) pCtl->EnableWindow(bEnable);
}

// The combo box holds the names of the table, or only the preset, selected.
void FillNames(CWnd* pDlg, int nID, const CHSEASubsystemTable& table, const CString& strPreset) {
    auto* pCombo = static_cast<CComboBox*>(pDlg->GetDlgItem(nID));
    if (!pCombo) return;
    pCombo->ResetContent();
    if (!strPreset.IsEmpty()) {
        // AddString's return value goes straight to SetCurSel, so the preset is selected wherever
        // it lands; the table is not read.
        pCombo->SetCurSel(pCombo->AddString(strPreset));
        return;
    }
    for (int i = 0; i < table.GetCount(); i++) pCombo->AddString(table.GetName(i));
}

}  // namespace

// =============================================================================================
// CDlgSelectSubsystem

BEGIN_MESSAGE_MAP(CDlgSelectSubsystem, CDialog)
    ON_CBN_SELCHANGE(CDlgSelectSubsystem::IDC_SUBSYSTEM, &CDlgSelectSubsystem::OnSelchangeSubsystem)
END_MESSAGE_MAP()

CDlgSelectSubsystem::CDlgSelectSubsystem(CHSEAProject* pProject, int nListKind, CWnd* pOwner, LPCTSTR lpszCaption)
    : CDialog(IDD, pOwner), m_pProject(pProject), m_nListKind(nListKind), m_strCaption(lpszCaption), m_pOwner(pOwner) {}

// Passing kPickNoList makes OnInitDialog skip FillTable, which would otherwise empty the names
// added here.
CDlgSelectSubsystem::CDlgSelectSubsystem(CHSEAProject* pProject, const CHSEASubsystemTable& names, CWnd* pOwner,
                                         LPCTSTR lpszCaption)
    : CDlgSelectSubsystem(pProject, kPickNoList, pOwner, lpszCaption) {
    AddBaseNames(names, m_Table);
}

void CDlgSelectSubsystem::FillTable() { GetPickerSubsystems(m_pProject, m_nListKind, m_Table); }

void CDlgSelectSubsystem::FillCombo() { FillNames(this, IDC_SUBSYSTEM, m_Table, CString()); }

void CDlgSelectSubsystem::DoDataExchange(CDataExchange* pDX) {
    DDX_CBStringExact(pDX, IDC_SUBSYSTEM, m_strSubsystem);
    DDX_Radio(pDX, IDC_WAVE_FIRST, m_nWaveChoice);
}

// The members and the combo box are prepared before CDialog::OnInitDialog, because that call runs
// DoDataExchange and moves m_strSubsystem and m_nWaveChoice into the controls. Set later, they
// would not show.
BOOL CDlgSelectSubsystem::OnInitDialog() {
    if (m_bModeless) SetModelessPickerButtons(this);
    EnableControls(this, kSourceWaveButtons, 3, m_bWaveSuffix);
    // -1 leaves the radio group without a mark when no suffix is wanted.
    m_nWaveChoice = m_bWaveSuffix ? kWaveDefault : -1;
    if (!m_strCaption.IsEmpty()) SetWindowText(m_strCaption);
    if (m_nListKind != kPickNoList) FillTable();
    FillNames(this, IDC_SUBSYSTEM, m_Table, m_strResult);
    m_strSubsystem = m_strResult;
    // Selecting the preset in code sends no CBN_SELCHANGE, so OK has to be enabled here rather
    // than by OnSelchangeSubsystem.
    EnableControl(this, IDOK, !m_strResult.IsEmpty());
    CDialog::OnInitDialog();
    return TRUE;
}

void CDlgSelectSubsystem::OnSelchangeSubsystem() {
    EnableControl(this, IDOK, TRUE);
    // The chosen subsystem is shown in the open 3D model windows.
    auto* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_SUBSYSTEM));
    CString strName;
    // Read from the list row, since the edit part of a combo box still has the old text while
    // CBN_SELCHANGE is handled.
    if (pCombo && pCombo->GetCurSel() >= 0) pCombo->GetLBText(pCombo->GetCurSel(), strName);
    if (strName.IsEmpty()) return;
    // The 3D windows take a table, so the one name is wrapped in a table of its own.
    CHSEASubsystemTable names;
    names.Add(strName);
    C3DModelDocBase::SelectInOpenWindows(names);
}

void CDlgSelectSubsystem::OnOK() {
    if (!UpdateData(TRUE)) return;
    // The suffix goes on the copy and m_strSubsystem stays plain. A modeless picker can be
    // confirmed repeatedly: wave choice 0 turns Deck into Deck-E each time, not into Deck-E-E.
    m_strResult = m_strSubsystem;
    if (m_bWaveSuffix) AppendWaveChoice(m_pProject, m_strResult, m_nWaveChoice);
    // EndDialog serves a modal run; a modeless window would be hidden by it but not destroyed, so
    // the owner is told instead.
    if (m_bModeless)
        Notify(kNotifyOK);
    else
        EndDialog(IDOK);
}

void CDlgSelectSubsystem::OnCancel() {
    if (m_bModeless)
        Notify(kNotifyCancel);
    else
        EndDialog(IDCANCEL);
}

void CDlgSelectSubsystem::Notify(int nCode) { NotifyPickerOwner(m_pOwner, IDD, nCode, m_nCallerCode); }

// =============================================================================================
// CDlgSelectSubsystemPair

BEGIN_MESSAGE_MAP(CDlgSelectSubsystemPair, CDialog)
    ON_CBN_SELCHANGE(CDlgSelectSubsystemPair::IDC_SOURCE, &CDlgSelectSubsystemPair::OnSelchangeSource)
    ON_CBN_SELCHANGE(CDlgSelectSubsystemPair::IDC_RECEIVER, &CDlgSelectSubsystemPair::OnSelchangeReceiver)
END_MESSAGE_MAP()

CDlgSelectSubsystemPair::CDlgSelectSubsystemPair(CHSEAProject* pProject, int nListKind, CWnd* pOwner,
                                                 LPCTSTR lpszCaption)
    : CDialog(IDD, pOwner), m_pProject(pProject), m_nListKind(nListKind), m_strCaption(lpszCaption), m_pOwner(pOwner) {}

// As in the single picker, kPickNoList protects the caller's names from being reloaded when the
// dialog opens.
CDlgSelectSubsystemPair::CDlgSelectSubsystemPair(CHSEAProject* pProject, const CHSEASubsystemTable& names,
                                                 CWnd* pOwner, LPCTSTR lpszCaption)
    : CDlgSelectSubsystemPair(pProject, kPickNoList, pOwner, lpszCaption) {
    AddBaseNames(names, m_Table);
}

void CDlgSelectSubsystemPair::FillTable() { GetPickerSubsystems(m_pProject, m_nListKind, m_Table); }

void CDlgSelectSubsystemPair::DoDataExchange(CDataExchange* pDX) {
    DDX_CBStringExact(pDX, IDC_SOURCE, m_strSource);
    DDX_CBStringExact(pDX, IDC_RECEIVER, m_strReceiver);
    DDX_Radio(pDX, IDC_SOURCE_WAVE, m_nSourceWave);
    DDX_Radio(pDX, IDC_RECEIVER_WAVE, m_nReceiverWave);
}

// Follows the order of the single picker: members and combo boxes first, then the base call that
// transfers them to the controls.
BOOL CDlgSelectSubsystemPair::OnInitDialog() {
    if (m_bModeless) SetModelessPickerButtons(this);
    EnableControls(this, kSourceWaveButtons, 3, m_bWaveSuffix);
    EnableControls(this, kReceiverWaveButtons, 3, m_bWaveSuffix);
    m_nSourceWave = m_nReceiverWave = m_bWaveSuffix ? kWaveDefault : -1;
    if (!m_strCaption.IsEmpty()) SetWindowText(m_strCaption);
    if (m_nListKind != kPickNoList) FillTable();
    // One preset alone does not count: with just a source set, the whole table is offered and the
    // receiver box stays disabled.
    const bool bPreset = !m_strSourceResult.IsEmpty() && !m_strReceiverResult.IsEmpty();
    if (bPreset) {
        FillNames(this, IDC_SOURCE, m_Table, m_strSourceResult);
        FillNames(this, IDC_RECEIVER, m_Table, m_strReceiverResult);
        m_strSource = m_strSourceResult;
        m_strReceiver = m_strReceiverResult;
    } else {
        FillNames(this, IDC_SOURCE, m_Table, CString());
        // The receivers depend on the source, so the box waits for OnSelchangeSource to fill and
        // enable it.
        EnableControl(this, IDC_RECEIVER, FALSE);
    }
    EnableControl(this, IDOK, bPreset);
    CDialog::OnInitDialog();
    return TRUE;
}

// Works from m_strSource, which the caller has to set first; with an empty source the receiver box
// keeps its rows.
void CDlgSelectSubsystemPair::FillReceivers() {
    if (m_strSource.IsEmpty()) return;
    // The cast gives null when the caller element is not a CHSEAData. A set found once is kept in
    // m_pConnections for later source changes.
    if (!m_pConnections) m_pConnections = dynamic_cast<CHSEAData*>(m_pCallerElement);
    auto* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_RECEIVER));
    if (!pCombo) return;
    pCombo->ResetContent();
    CHSEASubsystemTable receivers;
    GetPairReceivers(m_pProject, m_Table, m_strSource, m_pConnections, m_nReceiverMode, m_bSameName, receivers);
    for (int i = 0; i < receivers.GetCount(); i++) pCombo->AddString(receivers.GetName(i));
}

// Changes the string passed in, so OnOK hands over the result copies and keeps the shown names
// without suffix.
void CDlgSelectSubsystemPair::AppendWaveSign(CString& strName, int nChoice) {
    if (m_pProject && m_bWaveSuffix) AppendWaveChoice(m_pProject, strName, nChoice);
}

void CDlgSelectSubsystemPair::OnSelchangeSource() {
    auto* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_SOURCE));
    // -1 stands for a missing combo box as well as for no selection, so pCombo is not touched
    // below in either case.
    const int nSel = pCombo ? pCombo->GetCurSel() : -1;
    m_strSource.Empty();
    // FillReceivers reads this member, not the control, so it has to be updated first.
    if (nSel >= 0) pCombo->GetLBText(nSel, m_strSource);
    FillReceivers();
    EnableControl(this, IDC_RECEIVER, TRUE);
}

void CDlgSelectSubsystemPair::OnSelchangeReceiver() { EnableControl(this, IDOK, TRUE); }

void CDlgSelectSubsystemPair::OnOK() {
    if (!UpdateData(TRUE)) return;
    m_strSourceResult = m_strSource;
    m_strReceiverResult = m_strReceiver;
    AppendWaveSign(m_strSourceResult, m_nSourceWave);
    AppendWaveSign(m_strReceiverResult, m_nReceiverWave);
    if (m_bModeless)
        Notify(kNotifyOK);
    else
        EndDialog(IDOK);
}

void CDlgSelectSubsystemPair::OnCancel() {
    if (m_bModeless)
        Notify(kNotifyCancel);
    else
        EndDialog(IDCANCEL);
}

void CDlgSelectSubsystemPair::Notify(int nCode) { NotifyPickerOwner(m_pOwner, IDD, nCode, m_nCallerCode); }
