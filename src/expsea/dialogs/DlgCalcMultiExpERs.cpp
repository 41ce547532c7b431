// The chooser of the input subsystems for multi-experiment energy ratios.
#include "expsea/dialogs/DlgCalcMultiExpERs.h"

#include "platform/ui/DataExchange.h"

#include "app/HSEAProject.h"
#include "platform/ui/UiHost.h"

// GetDAQData is asked once, here, and m_pData stays null when no project is given; OnInitDialog
// then leaves the list empty.
CDlgCalcMultiExpERs::CDlgCalcMultiExpERs(CHSEAProject* pProject, CWnd* pParent)
    : CDialog(IDD, pParent), m_pProject(pProject), m_pChosen(std::make_unique<CHSEASubsystemTable>()) {
    if (m_pProject) m_pData = m_pProject->GetDAQData(TRUE);
}

CDlgCalcMultiExpERs::~CDlgCalcMultiExpERs() = default;

void CDlgCalcMultiExpERs::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST, m_List);
}

BOOL CDlgCalcMultiExpERs::OnInitDialog() {
    CDialog::OnInitDialog();
    if (m_pProject) {
        CHSEASubsystemTable inputs;
        m_pProject->GetInputSubsystemList(inputs, FALSE);
        // AddString returns the row it used, so the cleared check lands on the name just added
        // wherever the list puts it.
        for (int i = 0; i < inputs.GetCount(); i++) m_List.SetCheck(m_List.AddString(inputs.GetName(i)), 0);
    }
    return TRUE;
}

void CDlgCalcMultiExpERs::OnOK() {
    // An OK refused below leaves its names in the table, so each try starts from an empty one and
    // adds no name twice.
    m_pChosen->RemoveAll();
    for (int i = 0; i < m_List.GetCount(); i++) {
        if (!m_List.GetCheck(i)) continue;
        CString strName;
        m_List.GetText(i, strName);
        m_pChosen->Add(strName);
    }
    // One checked name gives a count of 1: the message appears and the dialog stays open.
    if (m_pChosen->GetCount() > 1) {
        EndDialog(IDOK);
        return;
    }
    AfxMessageBox(IDS_TOO_FEW, MB_OK | MB_ICONEXCLAMATION);
}
