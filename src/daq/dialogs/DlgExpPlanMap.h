// The plan editor and the cable map: modeless single windows that show a measurement plan as a
// channel map (slot, terminal unit, channel, sensor, subsystem of every channel of a slot group).
// The editor works on a scratch copy of the plan: subsystems are added from a network diagram,
// units are moved up, down or by dragging, subsystems removed, the plan copied to and pasted from
// the clipboard as text and bound to another slot group; OK stores the copy as a new plan, over
// the plan it was opened with, or puts the plan into effect for measurement. The cable map joins
// the first eight slots of several slot groups, one cable per slot, and makes a new slot group
// and plan of the ticked cables.
#pragma once

#include "app/SXButton.h"
#include "app/controls/EmbeddedGridWnd.h"
#include "app/controls/TvDataTipCtrl.h"
#include "core/TvArray.h"
#include "daq/QBXSensorMap.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ToolTipCtrl.h"

class CHSEADaqData;
class CHSEAProject;
class CNetworkFrame;

class CDlgExpPlanMap : public CDialog {
public:
    enum {
        IDD = 5351,
        IDC_GRID = 1000,
        IDC_GROUP = 1048,
        IDC_NAME = 4566,
        IDC_COMMENTS = 4567,
        IDC_NETWORKS = 4610,
        IDC_OK = 4832,
        IDC_REMOVE = 4028,
        IDC_UP = 4044,
        IDC_DOWN = 4029,
        IDC_DRAG = 4031,
        IDC_COPY = 57634,
        IDC_PASTE = 57637,
    };
    enum { kModeNew = 0, kModeEdit = 1, kModeMeasure = 2 };
    // The message when a new or edited plan is to be stored without a name.
    static constexpr UINT kIdsPlanNeedsName = 8257;

    // The one editor: returned when it exists, else made, shown and returned (null on failure).
    static CDlgExpPlanMap* ShowInstance(CWnd* pParent);
    static CDlgExpPlanMap* GetInstance();
    // Destroys the editor and its working plan; the plan list updates its commands.
    static void CloseInstance();

    // 0 new plan, 1 edit, 2 measurement (the name and the editing commands are disabled).
    void SetMode(int nMode);
    int GetMode() const { return m_nMode; }
    // The working plan becomes a copy of the plan (null does nothing).
    void SetPlan(CQBXSensorMap* pPlan);
    // The plan the editor was opened with, while the plan list still holds it; else null.
    CQBXSensorMap* GetEditedPlan() const;
    // The editor lets go of the plan it was opened with (the plan list was replaced); OK then
    // changes no plan.
    void DetachEditedPlan() { m_pEdited = nullptr; }
    CQBXSensorMap& GetWorkingPlan() { return m_Working; }
    CHSEADaqData* GetDaqData() const { return m_pData; }
    int GetMaxChannels() const { return m_nMaxChannels; }

    // The network of the frame becomes the working plan's network and the network list's choice.
    void LinkNetworkFrame(CNetworkFrame* pFrame);
    // Runs the add-subsystem dialog on the working plan with the subsystem as source.
    void AddSubsystem(LPCTSTR lpszSubsystem);
    // Opens the project network's window, shows the experimental data in it and links it; FALSE
    // when there is no such network or the window cannot show the data.
    BOOL SelectNetwork(LPCTSTR lpszName);

    // The selected channels (whole units): the kept list, else the grid's selection widened.
    const CTvArray<int>& ComputeSelection();
    const CTvArray<int>& GetSelectedChannels() const { return m_Selected; }
    BOOL IsDragging() const { return m_bDragging; }
    CEmbeddedGridWnd& GetGrid() { return m_Grid; }
    // The sensor and subsystem cells of every channel below the max channels.
    void RefreshContents();

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // The commands (public so that the windows' owners and tests can run them as the buttons do).
    afx_msg void OnUp();
    afx_msg void OnDown();
    afx_msg void OnDrag();
    // The end of a drag at the grid's current cell.
    void Drop();
    afx_msg void OnRemoveSubsystem();
    afx_msg void OnSlotGroup();
    afx_msg void OnCopy();
    afx_msg void OnPaste();
    afx_msg void OnPlanOK();

protected:
    explicit CDlgExpPlanMap(UINT nIDTemplate);
    ~CDlgExpPlanMap() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void PostNcDestroy() override;
    void OnOK() override {}
    void OnCancel() override;
    // Mode 0: the working plan's subsystems that earlier plans cover go to the delete-subsystem
    // dialog; those it confirms leave the working plan.
    void OfferCoveredSubsystems();

    virtual BOOL IsCableMap() const { return FALSE; }
    virtual void ClearInstance();
    virtual void LayOut(int cx, int cy);
    virtual void StoreFromEditor();
    // Rows, columns and the fixed cells (slot, unit, channel) of the channel map.
    void BuildGrid();
    void UpdateGroupButton();
    void FillNetworkList();
    void SelectFirstMovedChannel();
    CPoint CursorInClient();

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnClose();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnNetworkChosen();
    DECLARE_MESSAGE_MAP()

    CHSEAProject* m_pProject = nullptr;
    CHSEADaqData* m_pData = nullptr;
    CQBXSensorMap m_Working;
    CQBXSensorMap* m_pEdited = nullptr;
    int m_nMode = -1;
    int m_nMaxChannels = 0;
    CTvArray<int> m_Selected;
    BOOL m_bDragging = FALSE;
    CString m_strName;
    CString m_strComments;
    CEmbeddedGridWnd m_Grid;
    CComboBox m_Networks;
    CSXButton m_Copy, m_Up, m_Down, m_Drag, m_Paste;
    CTvDataTipCtrl m_Tip;
    CToolTipCtrl m_ToolTip;
    CGXFont m_font;
    CGXFont m_boldFont;
};

class CDlgExpPlanCableMap : public CDlgExpPlanMap {
public:
    enum { IDD = 925 };

    // Null when a cable map is open; otherwise a new one on the slot groups of the indexes.
    static CDlgExpPlanCableMap* ShowInstance(const CTvArray<int>& groups, CWnd* pParent);
    static CDlgExpPlanCableMap* GetInstance();
    static void CloseInstance();

    const CQBXQtuList& GetCombinedGroup() const { return m_Combined; }
    // The chosen cables (slots whose check box reads "1"), in slot order.
    void GetTickedCables(CTvArray<int>& cables);

    BOOL OnInitDialog() override;

protected:
    explicit CDlgExpPlanCableMap(const CTvArray<int>& groups);
    ~CDlgExpPlanCableMap() override;
    BOOL IsCableMap() const override { return TRUE; }
    void ClearInstance() override;
    void LayOut(int cx, int cy) override;
    void StoreFromEditor() override;

    CTvArray<int> m_Groups;
    CQBXQtuList m_Combined;
};
