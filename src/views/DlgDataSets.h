// The data tree's small data-set dialogs: the name and kind of a new user-defined data set
// (template 5013), the subsystems and child count of a data set (5034), and the subsystem list of
// a work data set (5097), edited on a copy that OK writes back.
#pragma once

#include <memory>

#include "platform/ui/Dialog.h"

class CASEAModelData;
class CHSEAData;
class CHSEASubsystemTable;

class CDlgCreateNewData : public CDialog {
public:
    enum { IDD = 5013, IDC_NAME = 4116, IDC_FIRST_KIND = 4253 };
    explicit CDlgCreateNewData(CWnd* pParent = nullptr);

    CString m_strName;
    int m_nChoice = -1;  // the selected kind button (0 to 4), -1 none

    // Message 1053 and the dialog stays open while no kind is chosen.
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

class CDlgGeneralProperty : public CDialog {
public:
    enum { IDD = 5034, IDC_CHILD_COUNT = 4111, IDC_SUBSYSTEMS = 4210 };
    CDlgGeneralProperty(CHSEAData* pData, CWnd* pParent = nullptr);

    CHSEAData* m_pData;  // not owned
    UINT m_nChildCount = 0;

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

class CDlgWorkDataProperty : public CDialog {
public:
    enum { IDD = 5097, IDC_CHILD_COUNT = 4111, IDC_SUBSYSTEMS = 4088, IDC_ADD = 4020, IDC_REMOVE = 4034 };
    CDlgWorkDataProperty(CHSEAData* pData, CASEAModelData* pAnalytical, CWnd* pParent = nullptr);
    ~CDlgWorkDataProperty() override;

    CHSEAData* m_pData;              // not owned
    CASEAModelData* m_pAnalytical;   // may be null: nothing can be added then
    UINT m_nChildCount = 0;
    // The names being edited; the data set takes them on OK.
    CHSEASubsystemTable* GetWorkingList() const { return m_pWorking.get(); }

    BOOL OnInitDialog() override;
    void OnOK() override;
    // Adds the name unless it is listed already (message 1024); FALSE when refused.
    BOOL AddName(const CString& strName);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void FillCombo();
    afx_msg void OnAdd();
    afx_msg void OnRemove();
    DECLARE_MESSAGE_MAP()

    std::unique_ptr<CHSEASubsystemTable> m_pWorking;
};

// The data tree's hooks of the new-data dialog and the data-set property dialogs.
void InstallDataSetDialogs();
