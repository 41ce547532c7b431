// The properties of a result (template 5225): when it was made, its SEA model and its input
// subsystems.
#pragma once

#include "platform/ui/Dialog.h"

class CHSEAResultData;

class CDlgPropResult : public CDialog {
public:
    enum { IDD = 5225, IDC_TIME = 4346, IDC_MODEL = 4354, IDC_SUBSYSTEMS = 4641 };

    CDlgPropResult(CHSEAResultData* pResult, CWnd* pParent = nullptr);

    CString m_strTime;
    CString m_strModel;

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void ShowTime();
    void ShowModelName();
    void FillSubsystemList();

    CHSEAResultData* m_pResult;  // not owned
};
