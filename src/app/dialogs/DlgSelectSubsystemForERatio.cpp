/*
 * Asks which of up to four subsystems of an experiment serves an energy ratio and returns the
 * index of the button. Other code reaches the dialog through a hook in CExpDoc, which a static
 * initialiser sets. OnChoose records the index and opens the way for OnOK.
 */
#include "app/dialogs/DlgSelectSubsystemForERatio.h"

#include "measure/DAQExperiment.h"
#include "measure/ExpDoc.h"
#include "platform/ui/Button.h"

namespace {

// The position in this table is the result, so button 4764 gives 3, not 4; the IDs have a gap at
// 4763.
constexpr int kButtons[] = {4760, 4761, 4762, 4764};

// A new IE measurement applied to its experiment asks here for the energy-ratio reference.
int ChooseERatioSubsystem(CDAQExperiment* pExperiment) {
    CDlgSelectSubsystemForERatio dlg(pExperiment, AfxGetMainWnd());
    // A run that ends other than by OK gives -1, even if a button had been chosen.
    return dlg.DoModal() == IDOK ? dlg.m_nResult : -1;
}

// The constant exists for the side effect of its initialiser, which installs the hook at program
// start.
const bool g_bERatioChooserInstalled = [] {
    CExpDoc::Hooks().pChooseERatioSubsystem = &ChooseERatioSubsystem;
    return true;
}();

}  // namespace

BEGIN_MESSAGE_MAP(CDlgSelectSubsystemForERatio, CDialog)
    ON_CONTROL_RANGE(BN_CLICKED, 4760, 4764, &CDlgSelectSubsystemForERatio::OnChoose)
END_MESSAGE_MAP()

CDlgSelectSubsystemForERatio::CDlgSelectSubsystemForERatio(CDAQExperiment* pExperiment, CWnd* pParent)
    : CDialog(IDD, pParent), m_pExperiment(pExperiment) {}

BOOL CDlgSelectSubsystemForERatio::OnInitDialog() {
    CDialog::OnInitDialog();
    const int nCount = m_pExperiment ? m_pExperiment->GetSubsystemCount() : 0;
    for (int i = 0; i < 4; i++) {
        CWnd* pButton = GetDlgItem(kButtons[i]);
        if (!pButton) continue;
        // With two subsystems, 4760 and 4761 get names while 4762 and 4764 are blanked, disabled
        // and hidden. A fifth subsystem gets no button.
        if (i < nCount) {
            pButton->SetWindowText(m_pExperiment->GetSubsystemName(i));
        } else {
            pButton->SetWindowText("");
            pButton->EnableWindow(FALSE);
            pButton->ShowWindow(SW_HIDE);
        }
    }
    if (CWnd* pCancel = GetDlgItem(IDCANCEL)) pCancel->ShowWindow(SW_HIDE);
    if (CWnd* pOk = GetDlgItem(IDOK)) pOk->EnableWindow(FALSE);
    return TRUE;
}

void CDlgSelectSubsystemForERatio::OnChoose(UINT nID) {
    // The message range also covers 4763; an ID outside the table leaves the former choice.
    for (int i = 0; i < 4; i++)
        if (static_cast<UINT>(kButtons[i]) == nID) m_nResult = i;
    if (CWnd* pOk = GetDlgItem(IDOK)) pOk->EnableWindow(m_nResult >= 0);
}

void CDlgSelectSubsystemForERatio::OnOK() {
    if (m_nResult < 0) return;
    EndDialog(IDOK);
}
