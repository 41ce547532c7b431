// CDlgProjVerCheck (dialog 5338): the single modeless window that compares the program's version
// with the version that last wrote the project, and shows the AHP versions and the versions of
// the measurement databases (CheckProjectVersion). Escape does not close it; its window deletes
// the object when it goes and the single instance is forgotten.
#pragma once

#include "app/ProjectVersion.h"
#include "platform/ui/Dialog.h"

class CHSEAProject;

class CDlgProjVerCheck : public CDialog {
public:
    enum { IDD = 5338 };
    enum { IDC_PROJECT_VERSION = 4346, IDC_PROGRAM_VERSION = 4354, IDC_AHP_SETTING = 4355, IDC_AHP_FLOW_CHART = 4356,
           IDC_ER_DATABASE = 4357, IDC_TDLF_DATABASE = 4358, IDC_ER_FILE = 4359, IDC_TDLF_FILE = 4360 };

    // The window, made (hidden) when there is none; null when it cannot be made.
    static CDlgProjVerCheck* GetInstance(CWnd* pParent = nullptr);
    static CDlgProjVerCheck* FindInstance();
    // Destroys the window and forgets it (the project document calls it when it goes).
    static void DestroyInstance();

    // Fills the fields from the project (nothing for null); TRUE when the major or minor
    // versions differ.
    BOOL CheckProject(CHSEAProject* pProject);
    const CProjectVersionCheck& GetCheck() const { return m_check; }

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    CDlgProjVerCheck();
    ~CDlgProjVerCheck() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Both close the window.
    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;

    CProjectVersionCheck m_check;
};
