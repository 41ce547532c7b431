// The display page of the options sheet (template 5062): decimal places and cell width of
// tables, the icon size of the data tree, the error thresholds of the error tables and the
// decibel switch of graphs. Its button 4405 stores them and saves them as the user's defaults.
#pragma once

#include "platform/ui/PropertySheet.h"

class CPSheetHSEAOptions;

class CPPageDataView : public CPropertyPage {
    DECLARE_DYNCREATE(CPPageDataView)
public:
    enum { IDD = 5062 };
    enum { IDC_DECIMAL_PLACES = 4078, IDC_CELL_WIDTH = 4110, IDC_ICON_LARGE = 4270, IDC_ICON_SMALL = 4285 };
    enum { IDC_UPPER = 4566, IDC_LOWER = 4567, IDC_DECIBELS = 4684, IDC_SAVE_DEFAULTS = 4405 };

    CPPageDataView();

    // Writes the six values into the options of the sheet (no log line). A decimal-places or
    // icon-size choice that the controls could not show (-1) leaves the option as it was.
    void StoreToOptions();

    int m_nDecimalPlaces = -1;       // combo box index
    UINT m_nCellWidth = 0;           // 1 to 50
    int m_nIconSize = -1;            // 0: 32 x 32, 1: 16 x 16
    float m_fUpperThreshold = 0.0f;  // 0 to 10
    float m_fLowerThreshold = 0.0f;
    int m_bDecibels = 0;
    CPSheetHSEAOptions* m_pSheet = nullptr;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    // Takes the controls (validated), stores them, saves the display defaults; the button is
    // disabled on success, message 1066 on failure.
    afx_msg void OnSaveDefaults();
    afx_msg void OnDefaultsChanged();
    DECLARE_MESSAGE_MAP()
};
