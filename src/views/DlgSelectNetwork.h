// CDlgSelectNetwork (template 5210): the modeless window in which the user manages the project's
// networks: it lists them, opens one (OK: message 5210 with 1 to its parent), adds the network of
// a subsystem chosen in a modeless subsystem picker, removes one, and imports whole networks from
// a workbook. Cancel posts 5210 with 2: the parent destroys and deletes the dialog.
//
// Workbook layout (sheet 1): row 4 from column 2 on names one network per column (its own
// subsystem; the first empty cell ends the list); rows 5, 6, ... of that column name the
// network's members (the first empty cell ends the column).
#pragma once

#include "app/MainFrm.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListBox.h"

class CDlgSelectSubsystem;
class CHSEANetwork;
class CHSEAProject;

class CDlgSelectNetwork : public CDialog, public CMainFrame::INetworkChooser {
public:
    enum { IDD = 5210 };
    enum { IDC_LIST = 4589, IDC_ADD = 2002, IDC_REMOVE = 2003, IDC_IMPORT = 2054 };
    enum { kMsgReport = 5210, kMsgPicker = 5208 };

    CDlgSelectNetwork(CHSEAProject* pProject, CWnd* pParent);
    ~CDlgSelectNetwork() override;

    CString m_strSelected;
    CListBox m_List;

    CHSEAProject* GetProject() const { return m_pProject; }
    CDlgSelectSubsystem* GetPicker() const { return m_pPicker; }
    // ---- CMainFrame::INetworkChooser ----------------------------------------------------------------
    CWnd* GetChooserWindow() override { return this; }
    CString GetSelectedNetwork() override { return m_strSelected; }

    // Empties the list, then lists the project's networks in project order.
    void FillList();
    // Reads the workbook: 1 when it was read (the workbook is closed and the engine quit), 0 when
    // it cannot be opened (nothing changes; a message names the file and the cause). A cell the
    // workbook layer refuses is named and ends the reading, as a Cancel at an unknown name does.
    int ImportNetworks(LPCTSTR lpszPath);
    // One column: the network (made when missing) and its new members on the diagonal, each
    // linked as the model connects it. FALSE when the user cancelled at an unknown name.
    BOOL ImportNetwork(class CExcelWrapper& excel, const CString& strName, int nColumn);
    // Links the member's symbol to every other shown subsystem the model connects it with.
    void ConnectImported(CHSEANetwork* pNetwork, const CString& strMember);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;

protected:
    afx_msg void OnAdd();
    afx_msg void OnRemove();
    afx_msg void OnImport();
    afx_msg void OnSelchangeList();
    afx_msg void OnDblclkList();
    afx_msg LRESULT OnPickerReport(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDestroy();
    void DestroyPicker();
    void EnableItem(int nID, BOOL bEnable);

    CHSEAProject* m_pProject;
    CDlgSelectSubsystem* m_pPicker = nullptr;  // owned while open
    CWnd* m_pParent;

    DECLARE_MESSAGE_MAP()
};
