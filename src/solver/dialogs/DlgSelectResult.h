// The result picker (template 5110): lists the project's results but the one the opener stands on
// and gives the chosen one, to compare the two.
#pragma once

#include "platform/ui/Dialog.h"

class CHSEAResultData;
class CMElement;

class CDlgSelectResult : public CDialog {
public:
    enum { IDD = 5110, IDC_RESULTS = 4551 };

    explicit CDlgSelectResult(CWnd* pParent = nullptr);

    // Set before DoModal: the element whose results are listed (the project) and the result that
    // is left out. After IDOK m_pResult is the chosen result, null when its name no longer names
    // a result of the project.
    CMElement* m_pProject = nullptr;  // not owned
    CHSEAResultData* m_pResult = nullptr;  // not owned

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    afx_msg void OnSelchangeResult();
    DECLARE_MESSAGE_MAP()
};
