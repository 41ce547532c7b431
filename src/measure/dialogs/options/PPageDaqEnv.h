// The measurement page of the options sheet (template 5311): the largest number of measurement
// channels (8 to 512). Its button 4405 stores it and saves it as the user's default.
#pragma once

#include "platform/ui/PropertySheet.h"

class CPSheetHSEAOptions;

class CPPageDaqEnv : public CPropertyPage {
    DECLARE_DYNCREATE(CPPageDaqEnv)
public:
    enum { IDD = 5311, IDC_MAX_CHANNELS = 4834, IDC_SAVE_DEFAULTS = 4405 };

    CPPageDaqEnv();

    // The channel count into the options of the sheet; a changed count is remembered
    // (IsChanged), so that the options command can start the acquisition again.
    void Apply();
    BOOL IsChanged() const { return m_bChanged; }

    UINT m_nMaxChannels = 64;
    CPSheetHSEAOptions* m_pSheet = nullptr;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnApply() override;

protected:
    afx_msg void OnSaveDefaults();
    afx_msg void OnChangeMaxChannels();
    DECLARE_MESSAGE_MAP()

    BOOL m_bChanged = FALSE;
};
