// The band-averaging page of the measurement options sheet (template 5320): the band
// averaging and the local-point averaging of sources 0 to 3; a source's group shows only when
// the experiment has that source.
#pragma once

#include "measure/dialogs/options/DAQOptionPage.h"

class CPPageBandAveMethod : public CDAQOptionPage {
    DECLARE_DYNCREATE(CPPageBandAveMethod)
public:
    enum {
        IDD = 5320,
        IDC_BAND_AVE = 4838, IDC_BAND_AVE_LAST = 4839,
        IDC_LP_AVE1 = 4822, IDC_LP_AVE1_LAST = 4824,
        IDC_LP_AVE2 = 4825, IDC_LP_AVE2_LAST = 4827, IDC_LABEL2 = 4354,
        IDC_LP_AVE3 = 4843, IDC_LP_AVE3_LAST = 4845, IDC_LABEL3 = 4355,
        IDC_LP_AVE4 = 4846, IDC_LP_AVE4_LAST = 4848, IDC_LABEL4 = 4356,
    };

    CPPageBandAveMethod() : CDAQOptionPage(IDD) {}

    BOOL IsModified() override;
    void Apply() override;

    int m_nBandAve = -1;
    int m_nLPAve[4] = {-1, -1, -1, -1};

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void StoreFields(CDAQOptions& options) override;
    BOOL WriteDefaults(CDAQOptions& options) override;
    afx_msg void OnChange();
    DECLARE_MESSAGE_MAP()
};
