// CDlgDocCntrProperty (dialog 5115): the properties of a container element: the application of
// its embedded document and its container file, which may be changed or browsed for.
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Dialog.h"

class CDlgDocCntrProperty : public CDialog {
public:
    enum { IDD = 5115 };
    enum { IDC_BROWSE = 4558, IDC_PATH = 4585, IDC_APP_NAME = 4586 };

    CDlgDocCntrProperty(LPCTSTR lpszAppName, LPCTSTR lpszPath, CWnd* pParent = nullptr);

    CString m_strAppName;
    CString m_strPath;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // An open-file dialog (filter string 7309) starting at the current path; the chosen path goes
    // into the path field.
    afx_msg void OnBrowse();

    CButton m_btnBrowse;

    DECLARE_MESSAGE_MAP()
};
