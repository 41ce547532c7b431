// The data-window page of the measurement options sheet (template 5096): none, Bartlett or
// Welch. A changed window applied after OK (outside mode 2) marks the spectra of the loaded
// measured project not computed.
#pragma once

#include "measure/dialogs/options/DAQOptionPage.h"

class CPPageDaqWindowing : public CDAQOptionPage {
    DECLARE_DYNCREATE(CPPageDaqWindowing)
public:
    enum { IDD = 5096, IDC_NONE = 4295, IDC_BARTLETT = 4294, IDC_WELCH = 4296 };

    CPPageDaqWindowing() : CDAQOptionPage(IDD) {}

    BOOL IsModified() override;
    void Apply() override;

    int m_nWindow = -1;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void StoreFields(CDAQOptions& options) override;
    BOOL WriteDefaults(CDAQOptions& options) override;
    afx_msg void OnChange();
    DECLARE_MESSAGE_MAP()
};
