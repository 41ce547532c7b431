// The wave-type dialogs of the network window: when two subsystems are connected in the diagram
// they say which wave field of a structural subsystem is meant, by appending a wave-type suffix
// to the name: choice 0 "-E", 1 "-S", 2 the default sign of the subsystem's type, -1 none.
// CDlgSelectWaveType1 (template 5212) names one subsystem, CDlgSelectWaveType2 (5232) two; an
// acoustic subsystem (type 5 or more) has no choice and takes its default sign. The caller sets
// the names, runs the dialog and reads the names back after OK; Cancel empties them.
#pragma once

#include "platform/ui/Dialog.h"

class CHSEAProject;

class CDlgSelectWaveType1 : public CDialog {
public:
    enum { IDD = 5212 };
    enum { IDC_NAME = 4595, IDC_CHOICE_E = 4593, IDC_CHOICE_S = 4592, IDC_CHOICE_DEFAULT = 4594 };

    explicit CDlgSelectWaveType1(CHSEAProject* pProject, CWnd* pParent = nullptr);

    int m_nChoice = -1;
    CString m_strName;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;

protected:
    afx_msg void OnChoice();

    CHSEAProject* m_pProject;

    DECLARE_MESSAGE_MAP()
};

class CDlgSelectWaveType2 : public CDialog {
public:
    enum { IDD = 5232 };
    enum {
        IDC_NAME1 = 4595, IDC_CHOICE1_E = 4593, IDC_CHOICE1_S = 4592, IDC_CHOICE1_DEFAULT = 4594,
        IDC_NAME2 = 4596, IDC_CHOICE2_E = 4598, IDC_CHOICE2_S = 4600, IDC_CHOICE2_DEFAULT = 4602
    };

    explicit CDlgSelectWaveType2(CHSEAProject* pProject, CWnd* pParent = nullptr);

    int m_nChoice1 = -1;
    CString m_strName1;
    int m_nChoice2 = -1;
    CString m_strName2;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;

protected:
    afx_msg void OnChoice();
    // Disables the group of an acoustic subsystem (its choice becomes -1).
    void CheckAcoustic();
    void UpdateOkButton();

    CHSEAProject* m_pProject;

    DECLARE_MESSAGE_MAP()
};

// The name with the suffix of the choice: 0 "-E", 1 "-S", 2 the default sign of its type (the
// name stays as it is when the project does not know it); other choices add nothing.
CString WithWaveChoice(CHSEAProject* pProject, const CString& strName, int nChoice);
