// The noise-output page of the measurement window's display options (template 5236): the test
// noise of the output (none, white, pink). A radio sets the acquisition interface's noise type
// at once; the test button starts and pauses the noise, which keeps playing when the sheet
// closes. Its default button writes the page's noise type as the user's default; the display
// options change only when the sheet's opener applies the page after OK.
#pragma once

#include "platform/ui/PropertySheet.h"

class CBaseDAQInterface;
class CExpDoc;
class CExpOptions;

class CPPageDaqNoiseOut : public CPropertyPage {
    DECLARE_DYNCREATE(CPPageDaqNoiseOut)
public:
    enum { IDD = 5236, IDC_NONE = 4443, IDC_WHITE = 4444, IDC_PINK = 4445, IDC_TEST = 4041,
           IDC_SAVE_DEFAULTS = 4405, kMsgDefaultsNotSaved = 1066 };

    CPPageDaqNoiseOut() : CPropertyPage(IDD) {}

    int m_nNoise = -1;
    int m_bPlaying = 0;
    int m_nMode = 0;
    CExpDoc* m_pDoc = nullptr;
    // The interface that plays the noise (not owned); found when the page opens unless given.
    CBaseDAQInterface* m_pInterface = nullptr;
    // The display options the page edits (not owned); null leaves Load and Apply without effect.
    CExpOptions* m_pExpOptions = nullptr;

    // The noise type from the display options, and back.
    void Load();
    void Apply();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnNoise(UINT nID);
    afx_msg void OnTest();
    afx_msg void OnSaveDefaults();
    DECLARE_MESSAGE_MAP()
};
