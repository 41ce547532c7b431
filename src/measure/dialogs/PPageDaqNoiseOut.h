// The noise-output page of the measurement window's display options (template 5236): the test
// noise of the output (none, white, pink). A radio sets the acquisition interface's noise type
// at once; the test button starts and pauses the noise, which keeps playing when the sheet
// closes. Its default button writes the noise type through the writer the sheet gives it.
#pragma once

#include <functional>

#include "platform/ui/PropertySheet.h"

class CBaseDAQInterface;
class CExpDoc;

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
    std::function<BOOL(const CPPageDaqNoiseOut&)> m_fnSaveDefaults;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnNoise(UINT nID);
    afx_msg void OnTest();
    afx_msg void OnSaveDefaults();
    DECLARE_MESSAGE_MAP()
};
