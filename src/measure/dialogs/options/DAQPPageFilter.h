// The high-pass filter page of the measurement options sheet (template 5060): the corner
// frequency, 0 to 200 Hz. A changed frequency applied after OK marks the spectra of the loaded
// measured project not computed.
#pragma once

#include "measure/dialogs/options/DAQOptionPage.h"

class CDAQPPageFilter : public CDAQOptionPage {
    DECLARE_DYNCREATE(CDAQPPageFilter)
public:
    enum { IDD = 5060, IDC_HIGH_PASS = 4114 };

    CDAQPPageFilter() : CDAQOptionPage(IDD) {}

    BOOL IsModified() override;
    void Apply() override;

    double m_dHighPass = 0.0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void StoreFields(CDAQOptions& options) override;
    BOOL WriteDefaults(CDAQOptions& options) override;
    afx_msg void OnChangeHighPass();
    DECLARE_MESSAGE_MAP()
};
