// The band-type and colour page of the measurement window's display options (template 5059).
// Its default button writes the two values through the writer the sheet gives it.
#pragma once

#include <functional>

#include "platform/ui/PropertySheet.h"

class CPPageDaqGraph2 : public CPropertyPage {
    DECLARE_DYNCREATE(CPPageDaqGraph2)
public:
    enum { IDD = 5059, IDC_COLOR = 4257, IDC_COLOR2 = 4249, IDC_BAND_TYPE = 4273, IDC_BAND_TYPE2 = 4277,
           IDC_SAVE_DEFAULTS = 4405, kMsgDefaultsNotSaved = 1066 };

    CPPageDaqGraph2() : CPropertyPage(IDD) {}

    int m_nColor = -1;
    int m_nBandType = -1;
    // Writes the page's values as the user's defaults; FALSE on failure (also when none is set).
    std::function<BOOL(const CPPageDaqGraph2&)> m_fnSaveDefaults;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnChange();
    afx_msg void OnSaveDefaults();
    DECLARE_MESSAGE_MAP()
};
