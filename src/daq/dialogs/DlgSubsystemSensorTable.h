// The subsystem sensor table (template 5316), a modeless dialog: per subsystem of an experiment,
// the sensor bundles it uses (the list, one row per subsystem) and, per local point, the
// terminal-unit channel and the sensor (the grid of the current subsystem, the channel chosen
// in the combo box). It works on its own copies: the channel groups it was given are never
// edited, and the inventories are replaced by the live hardware inventory only when the user
// confirms. OK runs the rule checks (daq/SensorTable.h) and sends message 5316 to its parent
// (wParam 1 confirmed, 2 cancelled); the owner then builds each subsystem's new channel group
// through CDlgData::BuildSensorGroup. The open tables are registered by owner window.
#pragma once

#include <memory>
#include <vector>

#include "app/controls/FlexGridEx.h"
#include "core/SubsystemTable.h"
#include "core/TvArray.h"
#include "daq/SensorTable.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/EventSink.h"
#include "platform/ui/ListCtrl.h"

class CSensorGroup;
class CSensorProject;

class CDlgSubsystemSensorTable : public CDialog {
public:
    enum { IDD = 5316, IDC_CHANNEL = 4858, IDC_LIST = 4857, IDC_GRID = 4781 };
    // To the parent: wParam kResultConfirmed or kResultCancelled, lParam 0.
    static constexpr UINT kMsgResult = 5316;
    static constexpr WPARAM kResultConfirmed = 1, kResultCancelled = 2;

    using CLPData = CSensorTableLP;
    using CBundleData = CSensorTableBundle;
    using CSSData = CSensorTableSubsystem;
    using CLPDataList = std::vector<CLPData>;
    using CBundleDataList = std::vector<CBundleData>;
    using CSSDataList = CSensorTableList;

    // Filled by the opener before the window is created: per subsystem name, in the same order,
    // its channel group and its experiment's inventory (none owned; subsystems may share an
    // inventory), and the sensor database of this table.
    struct CInitData {
        CHSEASubsystemTable m_Names;
        CTvPtrArray<CSensorGroup> m_Groups;
        CTvPtrArray<CQbxQtuChMgr> m_Inventories;
        CSensorProject* m_pSensorProject = nullptr;
    };

    class CDlgData {
    public:
        explicit CDlgData(CInitData* pInit) : m_pInit(pInit) {}
        // A new channel group (owned by the caller) from the first subsystem of the name; null
        // when no subsystem has the name.
        CSensorGroup* BuildSensorGroup(LPCTSTR lpszName) const;

        CInitData* m_pInit;
        CSSDataList m_List;
    };

    // The registry of open tables by owner window: Open makes a table (not yet a window) unless
    // the owner has one; Close deletes the owner's table; Remove deletes the given table.
    static CDlgSubsystemSensorTable* Open(CWnd* pOwner, CWnd* pParent);
    static CDlgSubsystemSensorTable* Find(CWnd* pOwner);
    static int Close(CWnd* pOwner);
    static int Remove(CDlgSubsystemSensorTable* pTable);

    ~CDlgSubsystemSensorTable() override;
    CInitData& GetInitData() { return *m_pInitData; }
    CDlgData& GetDlgData() { return *m_pDlgData; }
    // Creates the window from its template with the parent given to Open.
    BOOL Create();

    CListCtrl& GetList() { return m_List; }
    CFlexGridEx& GetGrid() { return m_Grid; }
    CComboBox& GetChannelCombo() { return m_Combo; }
    int GetCurrentSubsystem() const { return m_nCurrent; }
    // FALSE when no box could be connected: the table only shows the layout.
    BOOL IsEditable() const { return m_bEditable; }

protected:
    explicit CDlgSubsystemSensorTable(CWnd* pParent);
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;
    afx_msg void OnClose();
    afx_msg void OnListClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnListDblClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnChannelChosen();
    void OnGridClick();
    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()

private:
    void LoadData();
    void FillList();
    void FillGrid();
    void FillChannelCombo(int nSubsystem, int nLP);
    void ChooseBundles(int nSubsystem);
    int IndexOfRow(int nRow) const;

    CWnd* m_pParent;
    std::unique_ptr<CInitData> m_pInitData;
    std::unique_ptr<CDlgData> m_pDlgData;
    // The live hardware inventory once per inventory of the initial data, for the working data;
    // copied into the initial data's inventories only on a confirmed OK.
    std::vector<std::pair<CQbxQtuChMgr*, std::unique_ptr<CQbxQtuChMgr>>> m_Copies;
    CComboBox m_Combo;
    CListCtrl m_List;
    CFlexGridEx m_Grid;
    int m_nCurrent = 0;
    int m_nColumns = 0;
    BOOL m_bEditable = FALSE;
};
