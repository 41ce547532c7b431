// The setup sheet of the automatic hybrid process: the settings of the next run edited by hand.
// The run dialog fills the sheet, runs it modally and reads the pages back. Three pages are
// shown (general settings 5283, structure source groups 5281, the acoustic source group 5282);
// the target-value page (5288) is filled and kept but not shown. While a run is under way the
// pages open with their editing controls disabled, so the settings can be looked at only.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "core/SubsystemTable.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/TreeCtrl.h"

class CSEAModelData;

using CAHPGroupList = std::vector<std::unique_ptr<CHSEASubsystemTable>>;

// General settings: the bands, the targets, the repeat counts, the target error, slave mode.
class CPPageAHPSetup : public CPropertyPage {
    DECLARE_DYNCREATE(CPPageAHPSetup)
public:
    enum {
        IDD = 5283,
        IDC_SUBSYSTEMS = 4795,
        IDC_BANDS = 4203,
        IDC_AC_REPEAT = 4789,
        IDC_ST_REPEAT = 4788,
        IDC_ALL_BANDS = 4046,
        IDC_SLAVE_MODE = 4684,
        IDC_TARGET_REPEAT = 4113,
        IDC_TARGET_ERROR = 4731,
    };
    CPPageAHPSetup();

    CCheckListBox m_Subsystems;
    CListCtrl m_Bands;
    int AS2_CLF_CORRECTION = 1;
    int AC_REPEAT_COUNT = 2;
    int ST_REPEAT_COUNT = 2;
    int m_bCheckAllFreq = 0;
    int PROCESS_OPTION = 1;
    int SLAVE_MODE = 0;
    int TARGET_REPEAT_COUNT = 0;
    float TARGET_ERROR = 0.0f;
    std::vector<WORD> FREQ;
    CHSEASubsystemTable TARGET_SUBSYSTEM;
    int AC_FREQ = -1;
    CSEAModelData* m_pModel = nullptr;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnApply() override;

protected:
    afx_msg void OnAllBands();
    afx_msg void OnBandListClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnEdited();
    DECLARE_MESSAGE_MAP()
};

// What the two source-group pages share: the free sources, the groups being edited (m_lstWork,
// read back on leaving the page) and those applied (m_lstResult), and the candidates.
class CPPageAHPGroups : public CPropertyPage {
public:
    explicit CPPageAHPGroups(UINT nIDD);

    CListBox m_Free;
    CAHPGroupList m_lstResult;
    CAHPGroupList m_lstWork;
    CHSEASubsystemTable m_tblCandidates;

    BOOL OnKillActive() override;
    BOOL OnApply() override;

protected:
    // The page's groups as they stand on the screen.
    virtual void ReadGroups(CAHPGroupList& groups) = 0;
    // Lists the candidates that no edited group holds as free.
    void FillFree();
};

// The structure source groups: a tree of "Group #n" items with their members, the free sources
// and the group being built.
class CPPageAHPStGrouping : public CPPageAHPGroups {
    DECLARE_DYNCREATE(CPPageAHPStGrouping)
public:
    enum {
        IDD = 5281,
        IDC_FREE = 4791,
        IDC_BUILDING = 4792,
        IDC_GROUPS = 4794,
        IDC_ADD = 4537,
        IDC_REMOVE = 4538,
        IDC_MAKE_GROUP = 4539,
        IDC_MOVE_MEMBER = 4733,
        IDC_MOVE_GROUP = 4734,
        IDC_DELETE = 4028,
    };
    CPPageAHPStGrouping();

    CTreeCtrl m_Groups;
    CListBox m_Building;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnSetActive() override;

protected:
    void ReadGroups(CAHPGroupList& groups) override;
    void RenameGroups();
    afx_msg void OnAdd();
    afx_msg void OnRemove();
    afx_msg void OnMakeGroup();
    afx_msg void OnDelete();
    afx_msg void OnMoveMember(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnMoveGroup(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};

// The acoustic source group: the free sources and the members of the one group.
class CPPageAHPAcGrouping : public CPPageAHPGroups {
    DECLARE_DYNCREATE(CPPageAHPAcGrouping)
public:
    enum { IDD = 5282, IDC_FREE = 4791, IDC_MEMBERS = 4792, IDC_ADD = 4537, IDC_REMOVE = 4538, IDC_MOVE_MEMBER = 4733 };
    CPPageAHPAcGrouping();

    CListBox m_Members;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnSetActive() override;

protected:
    // The one group of the members.
    void ReadGroups(CAHPGroupList& groups) override;
    afx_msg void OnAdd();
    afx_msg void OnRemove();
    afx_msg void OnMoveMember(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};

// The target value of every group member; the sheet fills it but does not show it. The rows are
// the members of the structure groups, then of the acoustic groups, being edited on the group
// pages; the edit sets the value of every selected row.
class CPPageAHPTargetValue : public CPropertyPage {
    DECLARE_DYNCREATE(CPPageAHPTargetValue)
public:
    enum { IDD = 5288, IDC_VALUES = 4641, IDC_VALUE = 4731, kMsgValueNotPositive = 7736 };
    CPPageAHPTargetValue();

    CListCtrl m_Values;
    std::map<CString, double> m_mapGiven;
    std::map<CString, double> m_mapEdited;
    // The group pages' working groups (set by the sheet; not owned).
    const CAHPGroupList* m_pStGroups = nullptr;
    const CAHPGroupList* m_pAcGroups = nullptr;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    BOOL OnApply() override;

protected:
    // The rows' values into the map; FALSE, after message 7736, when one is not above 0.
    BOOL ReadValues(std::map<CString, double>& values);
    afx_msg void OnRowChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnValueEdited();
    DECLARE_MESSAGE_MAP()

    BOOL m_bShowingValue = FALSE;
};

// Post-process options (threshold and two counts); no sheet shows it.
class CPPagePostAHP : public CPropertyPage {
    DECLARE_DYNCREATE(CPPagePostAHP)
public:
    enum { IDD = 5334, IDC_VALUE = 4731, IDC_FIRST_COUNT = 4789, IDC_SECOND_COUNT = 4788 };
    CPPagePostAHP();

    float m_fValue = 0.0f;
    int m_nFirstCount = 2;
    int m_nSecondCount = 2;

    void DoDataExchange(CDataExchange* pDX) override;
};

class CPSheetAHPSetup : public CPropertySheet {
    DECLARE_DYNAMIC(CPSheetAHPSetup)
public:
    CPSheetAHPSetup(LPCTSTR lpszCaption, CWnd* pParent = nullptr, UINT nSelectPage = 0);
    CPSheetAHPSetup(UINT nIDCaption, CWnd* pParent = nullptr, UINT nSelectPage = 0);

    CPPageAHPSetup m_PageSetup;
    CPPageAHPStGrouping m_PageStGrouping;
    CPPageAHPAcGrouping m_PageAcGrouping;
    CPPageAHPTargetValue m_PageTargetValue;
    CSEAModelData* m_pModel = nullptr;

    void SetBands(const std::vector<WORD>& bands) { m_PageSetup.FREQ = bands; }
    void SetTargets(const CHSEASubsystemTable& targets) { m_PageSetup.TARGET_SUBSYSTEM.Copy(targets); }
    // Both the result groups and the working groups of the page get copies of the groups.
    void SetStGroups(const CAHPGroupList& groups);
    void SetAcGroups(const CAHPGroupList& groups);
    void SetTargetValues(const std::map<CString, double>& values);
    const CAHPGroupList& GetStGroups() const { return m_PageStGrouping.m_lstResult; }
    const CAHPGroupList& GetAcGroups() const { return m_PageAcGrouping.m_lstResult; }
    // Adds the three shown pages and gives the group pages the model's source subsystems.
    void BuildPages();

private:
    void LinkTargetValues();
};

// Copies of the groups, in order.
void CopyAHPGroups(const CAHPGroupList& from, CAHPGroupList& to);
