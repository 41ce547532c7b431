// The slot registration dialogs. CDlgRegQBXQtu (template 5347) edits the slot groups of the
// experimental data set: which terminal unit, by serial, sits at which unit position of each
// slot; groups are added as copies, deleted when no plan uses them, filled from the connected
// boxes, and handed to the plan list on OK. CDlgRegSlotGroup (template 20529) lets the user tick
// groups and returns their indexes.
#pragma once

#include "app/SXButton.h"
#include "core/TvArray.h"
#include "daq/dialogs/EditFlexGrid.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/EventSink.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ToolTipCtrl.h"

class CHSEADaqData;
class CQBXQtuList;

// A slot group's name: string 8178 with its number.
CString SlotGroupName(const CQBXQtuList& group);

class CDlgRegQBXQtu : public CDialog {
public:
    enum { IDD = 5347, IDC_GROUPS = 4437, IDC_ADD = 4020, IDC_DELETE = 4028, IDC_READ = 1048, IDC_GRID = 4781 };

    explicit CDlgRegQBXQtu(CWnd* pParent = nullptr);
    void SetDaqData(CHSEADaqData* pData) { m_pData = pData; }

    CEditFlexGrid& GetGrid() { return m_Grid; }
    int GetUnitCount() const { return m_nUnitCount; }
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // Normalises the grid's serials and, when no serial is entered twice, writes them into the
    // shown group; FALSE (message 8169) on a duplicate or without a shown group.
    BOOL SaveSet();
    // The grid from the connected boxes' inventory; message 7555.
    void ReadFromHardware();

    int m_nSel = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnSelChangeGroups();
    afx_msg void OnAdd();
    afx_msg void OnDelete();
    afx_msg void OnRead() { ReadFromHardware(); }
    void OnGridClick() { m_Grid.BeginEdit(); }
    void OnGridKeyPress(short* pKeyAscii);
    void OnGridKeyDown(short* pKeyCode, short nShift);
    void OnGridCompare(long, long, short*) {}
    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()

private:
    void FillList();
    void ShowSet();

    CHSEADaqData* m_pData = nullptr;
    CListBox m_List;
    CSXButton m_btnRead;
    CEditFlexGrid m_Grid;
    CToolTipCtrl m_ToolTip;
    int m_nUnitCount;
};

class CDlgRegSlotGroup : public CDialog {
public:
    enum { IDD = 20529, IDC_GROUPS = 4437, IDC_GRID = 4781 };

    explicit CDlgRegSlotGroup(CWnd* pParent = nullptr);
    void SetDaqData(CHSEADaqData* pData) { m_pData = pData; }
    CMSFlexGrid& GetGrid() { return m_Grid; }

    int m_nSel = 0;
    // The indexes of the ticked groups, in list order, after OK.
    CTvArray<int> m_Result;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnSelChangeGroups();
    DECLARE_MESSAGE_MAP()

private:
    void ShowSet();

    CHSEADaqData* m_pData = nullptr;
    CCheckListBox m_List;
    CMSFlexGrid m_Grid;
    int m_nUnitCount;
};
