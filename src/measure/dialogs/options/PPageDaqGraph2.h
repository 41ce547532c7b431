// The band-type and colour page of the measurement window's display options (template 5059).
// Its default button writes the page's two values as the user's defaults; the display options
// themselves change only when the sheet's opener applies the page after OK.
#pragma once

#include "platform/ui/PropertySheet.h"

class CExpOptions;

class CPPageDaqGraph2 : public CPropertyPage {
    DECLARE_DYNCREATE(CPPageDaqGraph2)
public:
    enum { IDD = 5059, IDC_COLOR = 4257, IDC_COLOR2 = 4249, IDC_BAND_TYPE = 4273, IDC_BAND_TYPE2 = 4277,
           IDC_SAVE_DEFAULTS = 4405, kMsgDefaultsNotSaved = 1066 };

    CPPageDaqGraph2() : CPropertyPage(IDD) {}

    int m_nColor = -1;
    int m_nBandType = -1;
    // The display options the page edits (not owned); null leaves Load and Apply without effect.
    CExpOptions* m_pExpOptions = nullptr;

    // The fields from the display options, and back.
    void Load();
    void Apply();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnChange();
    afx_msg void OnSaveDefaults();
    DECLARE_MESSAGE_MAP()
};
