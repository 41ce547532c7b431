/*
 * Turns a subsystem name and a radio choice into a name with a wave suffix, for one name or for
 * two. Both dialogs hold their state in members that DoDataExchange mirrors to the controls, so
 * handlers read the controls back before using a choice and write them again after changing one.
 * OnInitDialog preselects choice 2, a radio click re-evaluates the OK button, and OnOK replaces
 * the names in place through WithWaveChoice before closing. The two-name dialog also looks up both
 * types at start and switches off the group of an acoustic subsystem.
 */
#include "views/DlgSelectWaveType.h"

#include "app/HSEAProject.h"
#include "platform/ui/DataExchange.h"

namespace {

// Types below this, including the -1 of an unknown name, keep their radio group enabled.
constexpr int kFirstAcousticType = 5;

// The type of the project's subsystem of that name (-1 without project or subsystem).
int WaveSubsystemType(CHSEAProject* pProject, const CString& strName) {
    if (!pProject) return -1;
    // GetSubsystemType takes a string it may change, as WithWaveChoice relies on; the copy keeps
    // the caller's name intact.
    CString strCopy = strName;
    return pProject->GetSubsystemType(strCopy, FALSE);
}

// A control that does not exist counts as disabled.
BOOL IsEnabled(CWnd* pDlg, int nID) {
    CWnd* pItem = pDlg->GetDlgItem(nID);
    return pItem && pItem->IsWindowEnabled();
}

void EnableItem(CWnd* pDlg, int nID, BOOL bEnable) {
    if (CWnd* pItem = pDlg->GetDlgItem(nID)) pItem->EnableWindow(bEnable);
}

} // namespace

CString WithWaveChoice(CHSEAProject* pProject, const CString& strName, int nChoice) {
    switch (nChoice) {
    case 0: return strName + "-E";
    case 1: return strName + "-S";
    case 2: {
        CString strResult = strName;
        // With TRUE the project writes the default sign into strResult; the returned type is not
        // needed here.
        if (pProject) pProject->GetSubsystemType(strResult, TRUE);
        return strResult;
    }
    default: return strName;
    }
}

// ---- one subsystem --------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgSelectWaveType1, CDialog)
    ON_BN_CLICKED(CDlgSelectWaveType1::IDC_CHOICE_E, &CDlgSelectWaveType1::OnChoice)
    ON_BN_CLICKED(CDlgSelectWaveType1::IDC_CHOICE_S, &CDlgSelectWaveType1::OnChoice)
    ON_BN_CLICKED(CDlgSelectWaveType1::IDC_CHOICE_DEFAULT, &CDlgSelectWaveType1::OnChoice)
END_MESSAGE_MAP()

CDlgSelectWaveType1::CDlgSelectWaveType1(CHSEAProject* pProject, CWnd* pParent)
    : CDialog(IDD, pParent), m_pProject(pProject) {}

void CDlgSelectWaveType1::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // The value is the position of the checked button in its group, so the template must order the
    // buttons E, S, default to match choices 0, 1, 2.
    DDX_Radio(pDX, IDC_CHOICE_E, m_nChoice);
    DDX_Text(pDX, IDC_NAME, m_strName);
}

BOOL CDlgSelectWaveType1::OnInitDialog() {
    CDialog::OnInitDialog();
    m_nChoice = 2;
    UpdateData(FALSE);
    EnableItem(this, IDOK, m_nChoice != -1);
    return TRUE;
}

void CDlgSelectWaveType1::OnChoice() {
    if (UpdateData(TRUE)) EnableItem(this, IDOK, m_nChoice != -1);
}

void CDlgSelectWaveType1::OnOK() {
    if (!UpdateData(TRUE)) return;
    // The suffix goes onto the text just read from the control: "Wall" with choice 1 becomes
    // "Wall-S".
    m_strName = WithWaveChoice(m_pProject, m_strName, m_nChoice);
    UpdateData(FALSE);
    EndDialog(IDOK);
}

void CDlgSelectWaveType1::OnCancel() {
    m_strName.Empty();
    m_nChoice = -1;
    UpdateData(FALSE);
    EndDialog(IDCANCEL);
}

// ---- two subsystems -------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgSelectWaveType2, CDialog)
    ON_BN_CLICKED(CDlgSelectWaveType2::IDC_CHOICE1_E, &CDlgSelectWaveType2::OnChoice)
    ON_BN_CLICKED(CDlgSelectWaveType2::IDC_CHOICE2_E, &CDlgSelectWaveType2::OnChoice)
    ON_BN_CLICKED(CDlgSelectWaveType2::IDC_CHOICE1_S, &CDlgSelectWaveType2::OnChoice)
    ON_BN_CLICKED(CDlgSelectWaveType2::IDC_CHOICE2_DEFAULT, &CDlgSelectWaveType2::OnChoice)
    ON_BN_CLICKED(CDlgSelectWaveType2::IDC_CHOICE1_DEFAULT, &CDlgSelectWaveType2::OnChoice)
    ON_BN_CLICKED(CDlgSelectWaveType2::IDC_CHOICE2_S, &CDlgSelectWaveType2::OnChoice)
END_MESSAGE_MAP()

CDlgSelectWaveType2::CDlgSelectWaveType2(CHSEAProject* pProject, CWnd* pParent)
    : CDialog(IDD, pParent), m_pProject(pProject) {}

void CDlgSelectWaveType2::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_CHOICE1_E, m_nChoice1);
    DDX_Text(pDX, IDC_NAME1, m_strName1);
    DDX_Radio(pDX, IDC_CHOICE2_E, m_nChoice2);
    DDX_Text(pDX, IDC_NAME2, m_strName2);
}

BOOL CDlgSelectWaveType2::OnInitDialog() {
    CDialog::OnInitDialog();
    m_nChoice1 = m_nChoice2 = 2;
    // The preselection must reach the controls first, because CheckAcoustic begins by reading them
    // back and would overwrite the members with the old state.
    UpdateData(FALSE);
    CheckAcoustic();
    UpdateOkButton();
    return TRUE;
}

void CDlgSelectWaveType2::CheckAcoustic() {
    if (!UpdateData(TRUE)) return;
    if (WaveSubsystemType(m_pProject, m_strName1) >= kFirstAcousticType) {
        for (int nID : {IDC_NAME1, IDC_CHOICE1_E, IDC_CHOICE1_DEFAULT, IDC_CHOICE1_S}) EnableItem(this, nID, FALSE);
        // -1 unchecks the whole group; the disabled name field tells UpdateOkButton and OnOK that
        // this is no missing answer.
        m_nChoice1 = -1;
        UpdateData(FALSE);
    }
    if (WaveSubsystemType(m_pProject, m_strName2) >= kFirstAcousticType) {
        for (int nID : {IDC_NAME2, IDC_CHOICE2_E, IDC_CHOICE2_S, IDC_CHOICE2_DEFAULT}) EnableItem(this, nID, FALSE);
        m_nChoice2 = -1;
        UpdateData(FALSE);
    }
}

void CDlgSelectWaveType2::UpdateOkButton() {
    // Only an enabled group needs an answer: with name 1 disabled at -1 and choice 2 at 0, OK is
    // enabled.
    const BOOL bMissing = (IsEnabled(this, IDC_NAME1) && m_nChoice1 == -1) || (IsEnabled(this, IDC_NAME2) && m_nChoice2 == -1);
    EnableItem(this, IDOK, !bMissing);
}

void CDlgSelectWaveType2::OnChoice() {
    if (UpdateData(TRUE)) UpdateOkButton();
}

void CDlgSelectWaveType2::OnOK() {
    if (!UpdateData(TRUE)) return;
    // Changes the name in place. A choice of -1 is turned into 2 only when the name field is
    // disabled; with an enabled field it stays -1 and the name gets no suffix.
    auto resolve = [this](CString& strName, int nChoice, int nEditID) {
        // An acoustic subsystem's group is disabled: it takes its default sign.
        if (nChoice == -1 && !IsEnabled(this, nEditID)) nChoice = 2;
        strName = WithWaveChoice(m_pProject, strName, nChoice);
    };
    resolve(m_strName1, m_nChoice1, IDC_NAME1);
    resolve(m_strName2, m_nChoice2, IDC_NAME2);
    UpdateData(FALSE);
    EndDialog(IDOK);
}

void CDlgSelectWaveType2::OnCancel() {
    m_nChoice1 = m_nChoice2 = -1;
    m_strName1.Empty();
    m_strName2.Empty();
    UpdateData(FALSE);
    EndDialog(IDCANCEL);
}
