// The experimental database check page of the measurement options sheet (template 5364), its
// last page in mode 0. It edits three settings of the project's experimental SEA data that
// concern all experiments: whether measured data are compared with an experimental database,
// the database file, and the mapping of the project's subsystems to the database's common
// names (read from the outside checker when another file is chosen, edited in the mapping
// dialog). The page stores them when OK applies it; a check switched on without an existing
// file is refused and switched off.
#pragma once

#include <vector>

#include "app/SXButton.h"
#include "measure/dialogs/options/DAQOptionPage.h"

class CHSEADaqData;

class CPPageDaqDbCheck : public CDAQOptionPage {
    DECLARE_DYNCREATE(CPPageDaqDbCheck)
public:
    enum { IDD = 5364, IDC_CHECK = 4684, IDC_PATH = 4585, IDC_BROWSE = 4558, IDC_MAPPING = 1048 };
    enum : UINT { IDS_NO_FILE = 8099, IDS_FILTER = 7785, IDI_BROWSE = 6085 };

    CPPageDaqDbCheck() : CDAQOptionPage(IDD) {}

    // The fields from the experimental SEA data (none leaves them empty).
    void Load(CHSEADaqData* pData);

    BOOL IsModified() override;
    // The edit flow's apply: stores the settings when they differ (the page's own OnApply stored
    // them already when its window was opened).
    void Apply() override {
        if (IsModified()) ApplySettings();
    }
    // Stores the three settings in the experimental SEA data; 0 (after message 8099, with the
    // check box cleared) when the check is on and the file does not exist.
    int ApplySettings();
    // The mapping from the checker opened on the file: per subsystem of the current project, in
    // table order, its common-name index. The mapping and the path stay as they were when the
    // checker cannot be started or the file not opened (FALSE).
    BOOL ReadMapping(LPCTSTR lpszPath);

    int m_bCheck = 0;
    CString m_strPath;
    std::vector<int> m_mapping;
    CHSEADaqData* m_pData = nullptr;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnApply() override;
    afx_msg void OnBrowse();
    afx_msg void OnMapping();
    DECLARE_MESSAGE_MAP()

    CSXButton m_btnBrowse;
};
