// The modal target pickers of the manual hybrid process. CDlgMHPAddTargets (template 5343) lists
// the project's structures and cavities (the candidates only, with the restriction on) to check;
// CDlgMHPSelTargets (5341) chooses targets by a rule: the structures or cavities coupled to the
// source, the structures coupled to each centre subsystem, or those coupled to a chosen cavity.
// The opener fills the members, runs DoModal and reads m_Chosen after OK.
#pragma once

#include "core/SubsystemTable.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListBox.h"

class CHSEAModelData;

class CDlgMHPAddTargets : public CDialog {
public:
    enum { IDD = 5343, IDC_LIST = 4437, IDC_STRUCTURES = 4685, IDC_ACOUSTICS = 4686, IDC_ALL = 4684 };

    explicit CDlgMHPAddTargets(CWnd* pParent = nullptr);

    int m_nRestrict = 0;
    CString m_strSource;
    CHSEAModelData* m_pModel = nullptr;
    CHSEASubsystemTable m_Chosen;

    CCheckListBox& GetList() { return m_List; }

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnKindChanged();
    afx_msg void OnCheckAll();
    DECLARE_MESSAGE_MAP()

    void FillList();

    CCheckListBox m_List;
};

class CDlgMHPSelTargets : public CDialog {
public:
    enum { IDD = 5341, IDC_RULE = 4305, IDC_RULE_CAVITY = 4308, IDC_CAVITY = 4841 };
    enum ERule { kNone = -1, kSourceStructures = 0, kSourceCavities = 1, kCentreStructures = 2, kCavityStructures = 3 };

    explicit CDlgMHPSelTargets(CWnd* pParent = nullptr);

    CString m_strSource;
    CHSEAModelData* m_pModel = nullptr;
    int m_nBand = 0;
    int m_nRestrict = 0;
    int m_nRule = kNone;
    CString m_strCavity;
    CHSEASubsystemTable m_Chosen;

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnRuleWithoutCavity();
    afx_msg void OnRuleWithCavity();
    afx_msg void OnCavityChosen();
    DECLARE_MESSAGE_MAP()

    // Appends the subsystems the model couples with the name at the band, structures or cavities,
    // with the restriction on only the candidates for the source.
    void AppendCoupled(const CString& strName, BOOL bAcoustic);

    CComboBox m_Cavity;
};
