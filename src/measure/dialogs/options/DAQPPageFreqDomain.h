// The frequency-range page of the measurement options sheet (template 5063): the first and
// last band of the calculation and the band type. The combo boxes list the centre of every
// band of the experiment's band set; the fields hold band indexes.
#pragma once

#include <memory>

#include "measure/dialogs/options/DAQOptionPage.h"

class CMOctaveManager;

class CDAQPPageFreqDomain : public CDAQOptionPage {
    DECLARE_DYNCREATE(CDAQPPageFreqDomain)
public:
    enum { IDD = 5063, IDC_START = 4086, IDC_END = 4079, IDC_BAND_TYPE = 4245, IDC_BAND_TYPE2 = 4276 };

    CDAQPPageFreqDomain();
    ~CDAQPPageFreqDomain() override;

    // Start band, end band and band type into the options.
    void Apply() override;

    int m_nStart = -1;
    int m_nEnd = -1;
    int m_nBandType = -1;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    void FillBands();
    afx_msg void OnBandType();
    DECLARE_MESSAGE_MAP()

    std::unique_ptr<CMOctaveManager> m_pBands;
};
