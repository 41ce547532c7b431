// The add-in manager: the modeless window that lists the add-in groups of the add-in folder, the
// items of the chosen group and the note of the chosen item, and starts the chosen item. There is
// at most one; closing it ends the add-ins started from it.
#pragma once

#include "automation/AddIn.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListBox.h"

class CDlgAddInManager : public CDialog {
public:
    enum { IDD = 5360 };
    enum { IDC_GROUPS = 4437, IDC_ITEMS = 4438, IDC_NOTE = 4566 };

    explicit CDlgAddInManager(CWnd* pParent = nullptr);
    ~CDlgAddInManager() override;

    // The add-in folder: the option "AddInFolderPath", else string 7298 below the program's
    // folder.
    static CString GetAddInFolder();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;

    const CTvAddInList& GetGroups() const { return m_groups; }

    CString m_strNote;
    CString m_strFolder;

protected:
    void FillGroups();
    afx_msg void OnSelchangeGroups();
    afx_msg void OnSelchangeItems();
    afx_msg void OnClose();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    CListBox m_Groups;
    CListBox m_Items;
    CTvAddInList m_groups;
};

// Creates the manager when there is none and shows it; the window.
CDlgAddInManager* ShowAddInManager(CWnd* pParent);
// Destroys the manager window when there is one; TRUE when there was one.
BOOL CloseAddInManager();
// The manager when it is open.
CDlgAddInManager* GetAddInManager();
