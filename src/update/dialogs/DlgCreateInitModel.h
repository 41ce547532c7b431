// CDlgCreateInitModel (template 5332): the initial SEA model of the project. It shows the three
// database file names with their browse buttons, the structural-target check box, and while a
// creation runs its status line and progress bar; OK runs the creation (RunProcess). The
// project document opens it modally; its automation methods make it modeless as the progress
// window of their run (RunModeless).
#pragma once

#include "app/SXButton.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ProgressCtrl.h"
#include "platform/ui/Button.h"
#include "update/CreateInitModel.h"

class CHSEAModelData;

class CDlgCreateInitModel : public CDialog, public CInitModelProgress {
public:
    enum { IDD = 5332 };
    enum {
        IDC_BROWSE_TDLF = 1048,
        IDC_BROWSE_ER = 1049,
        IDC_BROWSE_ST_TARGET_ER = 1050,
        IDC_TDLF_FILE = 4346,
        IDC_ER_FILE = 4354,
        IDC_ST_TARGET_ER_FILE = 4355,
        IDC_STRUCTURAL = 4684,
        IDC_STATUS = 4816,
        IDC_PROGRESS = 4828,
    };
    enum : unsigned { kIdiBrowse = 6085, kIdsCreationFailed = 7511 };

    // On the current project (the tool's construction).
    explicit CDlgCreateInitModel(CWnd* pParent = nullptr);
    ~CDlgCreateInitModel() override;

    CCreateInitModel& GetTool() { return m_Tool; }
    // 1 when an experiment of kind 0 or 1 has an element ID other than 27 and 75.
    int HasOtherExperiments();

    // The automation runs: the window made modeless and shown, the run (bSimple: the simple
    // creation, else RunProcess), the window destroyed. The created model, or null.
    CHSEAModelData* RunModeless(BOOL bSimple, CWnd* pParent);

    // ---- CInitModelProgress ------------------------------------------------------------------
    void ShowStatus(const CString& strText) override;
    void SetProgressRange(int nLower, int nUpper) override;
    void StepProgress() override;
    void EnableCancel(BOOL bEnable) override;

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnBrowseTdlfDatabase();
    afx_msg void OnBrowseErDatabase();
    afx_msg void OnBrowseStTargetErDatabase();
    afx_msg void OnStructuralCheck();
    afx_msg void OnDestroy();
    // An open-file dialog with the title; on OK the folder and the file name take the choice.
    void BrowseDatabase(LPCTSTR lpszTitle, CString& strFolder, CString& strFile);
    DECLARE_MESSAGE_MAP()

    CCreateInitModel m_Tool;
    CSXButton m_btnBrowseEr;
    CSXButton m_btnBrowseTdlf;
    CSXButton m_btnBrowseStTargetEr;
    CStatic m_Status;
    CProgressCtrl m_Progress;
};
