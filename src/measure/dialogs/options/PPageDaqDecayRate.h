// The decay-rate page of the measurement options sheet (template 5099): the bump-up switch and
// the moving-average frequencies of the first two slots, each on a slider of 0 to 800 whose
// value is shown beside it while the page is active (timer 0, every 100 ms).
#pragma once

#include "measure/dialogs/options/DAQOptionPage.h"

class CPPageDaqDecayRate : public CDAQOptionPage {
    DECLARE_DYNCREATE(CPPageDaqDecayRate)
public:
    enum {
        IDD = 5099,
        IDC_BUMP_UP = 4410,
        IDC_SLIDER1 = 4748, IDC_VALUE1 = 4749,
        IDC_SLIDER2 = 4418, IDC_VALUE2 = 4419, IDC_LABEL2 = 4751,
        kTimer = 0, kTimerPeriod = 100,
    };

    CPPageDaqDecayRate() : CDAQOptionPage(IDD) {}

    BOOL IsModified() override;
    void Apply() override;

    int m_bBumpUp = 0;
    int m_nMovingAve1 = 0;
    int m_nMovingAve2 = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    void StoreFields(CDAQOptions& options) override;
    BOOL WriteDefaults(CDAQOptions& options) override;
    void OnDefaultsSaved() override;
    int SliderPos(int nID);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnBumpUp();
    DECLARE_MESSAGE_MAP()

    // The frequencies the timer compares the sliders with: the options' values, then the values
    // last saved as defaults (the options change only with OK).
    int m_nBaseline[2] = {0, 0};
    bool m_bBaseline = false;
};
