// The power flow dialog (template 5301): the tree of net power flows that feed one subsystem of a
// solved result at one band, drawn on the network's diagram and listed in the dialog. Each node's
// strongest inflows become its children until a branch reaches an input subsystem, closes a loop
// or its share falls below the threshold. One instance in the program at most.
#pragma once

#include <vector>

#include "core/MElement.h"
#include "core/SubsystemTable.h"
#include "platform/ui/Dialog.h"

class CHSEANetwork;
class CHSEAPowerContribution;
class CHSEAProject;
class CHSEAResultData;

// A node of the inflow tree: its name is the subsystem's, its children the nodes that feed it.
class CPowerNode : public CMElement {
public:
    enum { kMarkInput = 83, kMarkLoop = 76 };  // 'S': an input subsystem; 'L': repeats a name above
    CPowerNode(LPCTSTR lpszName, CMElement* pParent, int nType);

    double m_dPower = 0.0;  // net power (W) into the parent's subsystem
    double m_dShare = 0.0;  // that power in percent, as the parent's contribution rates it
    int m_nRank = -1;       // place in the parent's ranked inflows
    COLORREF m_clrLink = 0;
    int m_nMark = 0;
};

class CDlgPowerFlow : public CDialog {
public:
    enum { IDD = 5301, IDC_HOLD = 4648, IDC_THRESHOLD = 4566, IDC_LIMIT = 4731, IDC_APPLY = 4642, IDC_TREE = 4600 };

    // Makes, creates and shows the instance as a child of pParent; null when one exists.
    static CDlgPowerFlow* Open(CHSEAProject* pProject, CHSEAResultData* pResult, CHSEANetwork* pNetwork, CWnd* pParent);
    static CDlgPowerFlow* GetInstance();
    // Destroys and deletes the instance; nothing when there is none.
    static void CloseInstance();

    // Builds and draws the tree of the subsystem at the band (nothing for an empty name or while
    // the hold box is checked).
    void SetSubsystem(LPCTSTR lpszName, int nBand);
    // With exactly one name: SetSubsystem at the current band.
    void SelectSubsystems(const CHSEASubsystemTable& names);

    CPowerNode* GetRoot() const { return m_pRoot; }
    CHSEAResultData* GetResult() const { return m_pResult; }
    int GetBand() const { return m_nBand; }
    const CString& GetSubsystem() const { return m_strName; }

    int m_bHold = 0;
    int m_nThreshold = 10;
    int m_nLimit = 80;

    BOOL OnInitDialog() override;
    void OnCancel() override;

protected:
    CDlgPowerFlow(CHSEAProject* pProject, CHSEAResultData* pResult, CHSEANetwork* pNetwork, CWnd* pParent);
    ~CDlgPowerFlow() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void PostNcDestroy() override;
    afx_msg void OnApply();
    afx_msg void OnClose();
    DECLARE_MESSAGE_MAP()

    CPowerNode* BuildNode(const CString& strName, CPowerNode* pParent);
    void ExpandNode(CPowerNode* pNode);
    CHSEAPowerContribution* CalcInflows(const CString& strName);
    static BOOL IsAncestorName(const CString& strName, CPowerNode* pParent);
    void Redraw();
    void DrawNode(CPowerNode* pNode);
    void FillTree();
    void DeleteTree();

    CString m_strName;
    int m_nBand = 0;
    CHSEAProject* m_pProject;
    CHSEAResultData* m_pResult;
    CHSEANetwork* m_pNetwork;
    CWnd* m_pParent;
    CPowerNode* m_pRoot = nullptr;
    CHSEASubsystemTable m_Inputs;
    std::vector<double> m_Work1, m_Work2;
};
