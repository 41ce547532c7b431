/*
 * Edits the data-window choice through one radio group whose index is the stored value. The sheet
 * fills m_nWindow before the page opens, and IsModified and Apply compare it with the options.
 */
#include "measure/dialogs/options/PPageDaqWindowing.h"

#include "measure/DAQOptions.h"
#include "measure/ExpProject.h"
#include "platform/ui/DataExchange.h"

IMPLEMENT_DYNCREATE(CPPageDaqWindowing, CDAQOptionPage)

BEGIN_MESSAGE_MAP(CPPageDaqWindowing, CDAQOptionPage)
    ON_BN_CLICKED(CPPageDaqWindowing::IDC_NONE, &CPPageDaqWindowing::OnChange)
    ON_BN_CLICKED(CPPageDaqWindowing::IDC_BARTLETT, &CPPageDaqWindowing::OnChange)
    ON_BN_CLICKED(CPPageDaqWindowing::IDC_WELCH, &CPPageDaqWindowing::OnChange)
END_MESSAGE_MAP()

void CPPageDaqWindowing::DoDataExchange(CDataExchange* pDX) {
    CDAQOptionPage::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_NONE, m_nWindow);
}

BOOL CPPageDaqWindowing::OnInitDialog() {
    CDAQOptionPage::OnInitDialog();
    if (Mode() == 1 || Mode() == 2) {
        // Mode 1 locks the radios and mode 2 leaves them usable; the defaults button is off in
        // both.
        for (int nID : {IDC_NONE, IDC_BARTLETT, IDC_WELCH}) EnableControl(nID, Mode() == 2);
        EnableControl(IDC_SAVE_DEFAULTS, FALSE);
    }
    return TRUE;
}

void CPPageDaqWindowing::OnChange() { EnableDefaultsOnChange(); }

BOOL CPPageDaqWindowing::IsModified() {
    CDAQOptions* p = Options();
    return p && p->DataWindow != m_nWindow;
}

void CPPageDaqWindowing::Apply() {
    CDAQOptions* p = Options();
    if (!p) return;
    // The comparison must come before the assignment below, which makes both values equal. An
    // unchanged window leaves the computed spectra valid.
    if (Mode() != 2 && p->DataWindow != m_nWindow)
        if (CExpProject* pProject = LoadedProject()) pProject->InvalidateSpectra();
    p->DataWindow = m_nWindow;
}

void CPPageDaqWindowing::StoreFields(CDAQOptions& o) { o.DataWindow = m_nWindow; }
BOOL CPPageDaqWindowing::WriteDefaults(CDAQOptions& o) { return o.SaveWindowingSetting(); }
