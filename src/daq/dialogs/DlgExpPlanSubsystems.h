// The plan editor's two subsystem dialogs: adding subsystems to a plan (the source picked in a
// diagram, the subsystems its experiments reach and the other source subsystems), and removing
// subsystems that earlier plans cover from a copied plan. Both show the channels and terminal
// units that the choice needs or frees.
#pragma once

#include "app/controls/ListCtrlStyled.h"
#include "platform/ui/Dialog.h"

class CHSEADaqData;
class CHSEASubsystemTable;
class CQBXSensorMap;
class CSensorAssignment;

class CDlgExpPlanAddSubsystem : public CDialog {
public:
    enum {
        IDD = 5352,
        IDC_SOURCE = 4355,
        IDC_SHOW_ALL = 4609,
        IDC_CHANNELS = 4346,
        IDC_UNITS = 4354,
        IDC_RESPONSES = 4437,
        IDC_SOURCES = 4438,
        IDC_CHECK_ALL = 4431,
    };

    // Takes the current project's experimental data (message 7257 when it has none).
    explicit CDlgExpPlanAddSubsystem(CWnd* pParent = nullptr);

    void SetSourceSubsystem(LPCTSTR lpszName) { m_strSource = lpszName; }
    // Takes the plan's free channels and units.
    void SetPlan(CQBXSensorMap* pPlan);

    int GetNeededChannels() const;
    int GetFreeChannels() const { return m_nFreeChannels; }
    int GetFreeUnits() const { return m_nFreeUnits; }
    CListCtrlStyled& GetResponseList() { return m_Responses; }
    CListCtrl& GetSourceList() { return m_Sources; }

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void FillLists();
    void Count();
    int SensorCount(LPCTSTR lpszName) const;
    afx_msg void OnShowAll();
    afx_msg void OnCheckAll();
    afx_msg void OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

    CString m_strSource;
    CQBXSensorMap* m_pPlan = nullptr;
    CHSEADaqData* m_pData = nullptr;
    int m_nFreeChannels = 0;
    int m_nFreeUnits = 0;
    BOOL m_bShowAll = FALSE;
    CListCtrlStyled m_Responses;
    CListCtrl m_Sources;
};

class CDlgExpPlanDelSubsystem : public CDialog {
public:
    enum { IDD = 20519, IDC_LIST = 4437, IDC_CHECK_ALL = 4431, IDC_CHANNELS = 4346, IDC_UNITS = 4354 };

    explicit CDlgExpPlanDelSubsystem(CWnd* pParent = nullptr);

    // Takes the plan's channel and unit counts.
    void SetPlan(CQBXSensorMap* pPlan);
    // The caller's table: on OK it holds only the checked subsystems, those to remove.
    void SetCandidates(CHSEASubsystemTable* pTable) { m_pCandidates = pTable; }

    int GetFreeChannels() const;
    CListCtrl& GetList() { return m_List; }

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void Count();
    afx_msg void OnCheckAll();
    afx_msg void OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

    CQBXSensorMap* m_pPlan = nullptr;
    CHSEASubsystemTable* m_pCandidates = nullptr;
    CSensorAssignment* m_pAssign = nullptr;
    int m_nChannelCount = 0;
    int m_nUnitCount = 0;
    CListCtrl m_List;
};
