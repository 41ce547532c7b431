/*
 * Gives the option pages null-tolerant access to the sheet's experiment, options, document and
 * mode, and runs the save-as-default sequence. SaveAsDefault calls the hooks a page overrides in a
 * fixed order: StoreFields fills a copy of the options, WriteDefaults writes from it, and
 * OnDefaultsSaved runs only after success.
 */
#include "measure/dialogs/options/DAQOptionPage.h"

#include "measure/DAQExperiment.h"
#include "measure/DAQOptions.h"
#include "measure/ExpProject.h"
#include "measure/dialogs/options/PSheetDAQOptions.h"
#include "platform/ui/UiHost.h"

IMPLEMENT_DYNAMIC(CDAQOptionPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CDAQOptionPage, CPropertyPage)
    ON_BN_CLICKED(CDAQOptionPage::IDC_SAVE_DEFAULTS, &CDAQOptionPage::OnSaveAsDefault)
END_MESSAGE_MAP()

CDAQExperiment* CDAQOptionPage::Experiment() const { return m_pDAQSheet ? m_pDAQSheet->GetExperiment() : nullptr; }
CDAQOptions* CDAQOptionPage::Options() const { return m_pDAQSheet ? m_pDAQSheet->GetOptions() : nullptr; }
CExpDoc* CDAQOptionPage::Document() const { return m_pDAQSheet ? m_pDAQSheet->GetDocument() : nullptr; }
// A page without a sheet counts as mode 0, the mode in which EnableDefaultsOnChange acts.
int CDAQOptionPage::Mode() const { return m_pDAQSheet ? m_pDAQSheet->GetMode() : 0; }

CExpProject* CDAQOptionPage::LoadedProject() const {
    CDAQExperiment* pExp = Experiment();
    return pExp ? dynamic_cast<CExpProject*>(pExp->GetProject()) : nullptr;
}

void CDAQOptionPage::EnableControl(int nID, BOOL bEnable) {
    if (CWnd* p = GetDlgItem(nID)) p->EnableWindow(bEnable);
}

void CDAQOptionPage::ShowControl(int nID, BOOL bShow) {
    if (CWnd* p = GetDlgItem(nID)) p->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

void CDAQOptionPage::EnableDefaultsOnChange() {
    if (Mode() == 0) EnableControl(IDC_SAVE_DEFAULTS, TRUE);
}

void CDAQOptionPage::OnSaveAsDefault() { SaveAsDefault(); }

void CDAQOptionPage::SaveAsDefault() {
    // A failed validation stops here, before anything is written. Without a window the fields are
    // used as they stand.
    if (GetSafeHwnd() && !UpdateData(TRUE)) return;
    CDAQOptions* pCopy = Options() ? Options()->Clone() : nullptr;
    if (!pCopy) pCopy = new CDAQOptions;
    StoreFields(*pCopy);
    const BOOL bSaved = WriteDefaults(*pCopy);
    // Released before the result is checked, so both outcomes give up the copy.
    pCopy->InternalRelease();
    if (!bSaved) {
        AfxMessageBox(kMsgDefaultsNotSaved, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    EnableControl(IDC_SAVE_DEFAULTS, FALSE);
    OnDefaultsSaved();
}
