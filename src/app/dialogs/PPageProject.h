// The folder page of the options sheet (template 5111): the application's project name and its
// five folders (project, log, measurement data, work and temporal files) and the measurement
// data folders of the current project. In "Master" mode the folders are changed by a double
// click in their list; in "Slave" mode (the project keeps its own measurement folders) the
// project's folders are changed with the browse button.
#pragma once

#include <vector>

#include "app/SXButton.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/PropertySheet.h"

class CPSheetHSEAOptions;

class CPPageProject : public CPropertyPage {
    DECLARE_DYNCREATE(CPPageProject)
public:
    enum { IDD = 5111 };
    enum { IDC_EXP_FOLDERS = 4437, IDC_BROWSE = 4558, IDC_FOLDER_TYPES = 4561, IDC_PROJECT_NAME = 4559, IDC_MODE = 4560 };
    enum { kProjectFiles, kLogFiles, kExpDataFiles, kWorkFiles, kTemporalFiles, kFolderCount };

    CPPageProject();

    // Sets the application's project name and five folders from the page; with a current
    // project, each entry of the page's measurement folders goes to the project's list at the
    // same index (an index beyond the project's list is ignored).
    void StoreToApplication();

    CListCtrl m_ExpFolderList;
    CSXButton m_BrowseButton;
    CListCtrl m_FolderTypeList;
    CString m_strProjectName;
    CString m_strFolderMode;         // "Master" or "Slave"
    CPSheetHSEAOptions* m_pSheet = nullptr;
    CString m_strFolders[kFolderCount];
    std::vector<CString> m_ExpDataFolders;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // The controls, then the folders of the measurement list into the page's list.
    BOOL OnApply() override;

protected:
    // "Master" only: a folder browser for the chosen folder type; the chosen folder is kept
    // without trailing separators.
    afx_msg void OnDblClkFolderTypes(NMHDR* pNMHDR, LRESULT* pResult);
    // A folder browser for the chosen measurement folder; the chosen folder is shown as it is.
    afx_msg void OnBrowseExpDataFolder();
    DECLARE_MESSAGE_MAP()
};
