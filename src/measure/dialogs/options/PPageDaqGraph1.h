// The graph-range page of the measurement window's display options (template 5058): the
// horizontal range of every channel plot and the vertical ranges of force and response plots,
// each automatic or manual. Leaving the page puts every range in order.
#pragma once

#include "platform/ui/PropertySheet.h"

class CExpOptions;

class CPPageDaqGraph1 : public CPropertyPage {
    DECLARE_DYNCREATE(CPPageDaqGraph1)
public:
    enum {
        IDD = 5058,
        IDC_X_MAX = 4161, IDC_X_MIN = 4162, IDC_X_AUTO = 4297, IDC_X_MANUAL = 4298,
        IDC_FORCE_MAX = 4164, IDC_FORCE_MIN = 4167, IDC_FORCE_AUTO = 4300, IDC_FORCE_MANUAL = 4303,
        IDC_RESPONSE_MAX = 4165, IDC_RESPONSE_MIN = 4168, IDC_RESPONSE_AUTO = 4301, IDC_RESPONSE_MANUAL = 4304,
    };

    CPPageDaqGraph1() : CPropertyPage(IDD) {}

    // Ranges A (horizontal), B (force) and C (response): maximum, minimum, manual flag.
    double m_dMax[3] = {0, 0, 0};
    double m_dMin[3] = {0, 0, 0};
    int m_nManual[3] = {0, 0, 0};
    // The display options the page edits (not owned); null leaves Load and Apply without effect.
    CExpOptions* m_pExpOptions = nullptr;

    // The fields from the display options, and back.
    void Load();
    void Apply();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    void EnableRange(int nRange, BOOL bEnable);
    afx_msg void OnRadio(UINT nID);
    DECLARE_MESSAGE_MAP()
};
