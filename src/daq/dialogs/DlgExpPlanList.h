// The experiment plan list: a modeless single window over the plans of the project's
// experimental data. In edit mode it orders and deletes plans and switches the plan view of the
// network diagrams; in selection mode it puts one plan into effect for measurement.
#pragma once

#include "app/SXButton.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListCtrl.h"

class CHSEADaqData;
class CQBXSensorMap;
class CQBXSensorMapList;

class CDlgExpPlanList : public CDialog {
public:
    enum {
        IDD = 5350,
        IDC_LIST = 4437,
        IDC_UP = 4044,
        IDC_DOWN = 4029,
        IDC_NEW = 1048,
        IDC_EDIT = 1049,
        IDC_APPLY = 1050,
        IDC_NEW_FROM = 1051,
        IDC_MEASURE = 1052,
        IDC_VIEW_UP_TO = 1053,
        IDC_VIEW_RESET = 1054,
        IDC_VIEW_OFF = 1055,
        IDC_CABLE_MAP = 1058,
        IDC_DELETE = 4028,
    };

    // The one window: returned when it exists, else made, shown and returned.
    static CDlgExpPlanList* ShowInstance(CWnd* pParent);
    static CDlgExpPlanList* GetInstance();

    void SetSelectMode(int nMode);
    int GetSelectMode() const { return m_nSelectMode; }
    // Keeps the data and its plan list and refills the list. The channel database stays as it
    // is: it is rewritten only when a plan is put into effect.
    void SetDaqData(CHSEADaqData* pData);
    void RefreshList(int bUpdateViews);
    // Enables the commands by mode and by whether the plan editor is open.
    void RefreshCommandStates() { UpdateControls(); }
    // Opens the plan editor in the mode (0 new, 1 edit, 2 measurement) with the plan (none for
    // null); in edit mode the plan view of the diagrams is switched on.
    void OpenPlanEditor(int nMode, CQBXSensorMap* pPlan);
    CListCtrl& GetList() { return m_List; }
    // Marks the experiments the plans first .. last (clamped to the list) cover: the CD
    // experiment of every pair of a plan's subsystems and the ER experiments from a plan's
    // network subsystems to its others get both side marks; the measured pairs follow.
    void MarkPlans(int nFirst, int nLast);
    // Clears both side marks of every SEA experiment of the current project's data.
    static void ClearPlanMarks();
    // The network windows of the main document show the data again.
    static void UpdateNetworkViews();

    // Closes the window and deletes the instance.
    void OnCancel() override;
    BOOL OnInitDialog() override;

protected:
    CDlgExpPlanList();
    ~CDlgExpPlanList() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void PostNcDestroy() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void WriteRow(int nRow);
    int SelectedRow() const;
    void UpdateControls();
    afx_msg void OnNew();
    afx_msg void OnNewFrom();
    afx_msg void OnEdit();
    afx_msg void OnMeasure();
    afx_msg void OnCableMap();
    // With no plans: question 7337, and on OK the experiment pairs of every network; FALSE on
    // Cancel.
    BOOL ConfirmFirstPlan();
    afx_msg void OnApply();
    afx_msg void OnDelete();
    afx_msg void OnUp();
    afx_msg void OnDown();
    afx_msg void OnViewUpTo();
    afx_msg void OnViewReset();
    afx_msg void OnViewOff();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnClose();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    void MovePlan(int nOffset);

    int m_nSelectMode = 1;
    CHSEADaqData* m_pData = nullptr;
    CQBXSensorMapList* m_pPlans = nullptr;
    CListCtrl m_List;
    CSXButton m_Up;
    CSXButton m_Down;
};
