// The external modules dialog: the macro book's folder and file name, whether a running
// spreadsheet program may be used, and each module's macro; it checks the book through its own
// macro caller (the file, its last change, its version, which module macros it has) and stores
// the changes on OK after asking once.
#pragma once

#include <memory>

#include "platform/ui/Dialog.h"
#include "platform/ui/ListCtrl.h"

class CMacroCaller;

class CDlgExModulesInfo : public CDialog {
public:
    enum { IDD = 5327 };
    enum {
        IDC_LIST = 4641,
        IDC_FILE_TIME = 4884,
        IDC_EXISTS = 4885,
        IDC_FOLDER = 4882,
        IDC_FILE_NAME = 4881,
        IDC_VERSION = 4883,
        IDC_USE_RUNNING = 4886,       // shown disabled: a module program uses no running program
        IDC_USE_RUNNING_NOTE = 4887,  // why the box changes nothing
    };

    explicit CDlgExModulesInfo(CWnd* pParent = nullptr);
    ~CDlgExModulesInfo() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnOK() override;
    // Reads the controls, checks the book and its macros, writes the controls back. TRUE.
    BOOL Refresh();

    CListCtrl m_List;
    CString m_strFileTime;
    CString m_strExists;
    CString m_strFolder;
    CString m_strFileName;
    CString m_strVersion;
    int m_bUseRunning = 0;

protected:
    void LoadSettings();
    afx_msg void OnKillFocusPath();
    afx_msg void OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

    std::unique_ptr<CMacroCaller> m_pCaller;
};

// Opens the dialog modally (the application's external modules command).
void RunExModulesDialog();
