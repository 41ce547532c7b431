#include "daq/dialogs/DlgRegQBXQtu.h"

#include <cstdlib>

#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "daq/QBXSensorMap.h"
#include "daq/QbxQtuChMgr.h"
#include "daq/dialogs/ExpDataTools.h"
#include "expsea/HSEADaqData.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/UiHost.h"

namespace DlgRegQBXQtu_cpp {
constexpr UINT IDS_DONE = 7555;
constexpr UINT IDS_TIP_READ = 7705;
constexpr UINT IDS_TICK_A_GROUP = 7728;
constexpr UINT IDS_UNIT_TEXT = 8107;       // one integer: a unit's serial text
constexpr UINT IDS_SERIAL_TWICE = 8169;    // "%s %d %d %d %d": serial, row, column, other row, other column
constexpr UINT IDS_DELETE_GROUP = 8171;    // "%s": the group's name
constexpr UINT IDS_GROUP_NAME = 8178;      // "%d": the group's number
constexpr UINT IDS_GROUP_IN_USE = 8179;    // "%s": the group's name
constexpr UINT IDI_READ = 6096;
constexpr long kUnitColumns = kQtuUnitsPerSlot;

// The grid of a dialog: unit count + 1 rows, the slot and unit headers, the group's serials (or
// every cell cleared without a group).
void FillGroupGrid(CMSFlexGrid& grid, int nUnitCount, const CQBXQtuList* pGroup) {
    grid.SetRows(nUnitCount + 1);
    grid.SetCols(kUnitColumns + 1);
    grid.SetFixedRows(1);
    grid.SetFixedCols(1);
    if (!pGroup) {
        for (long r = 0; r < grid.GetRows(); ++r)
            for (long c = 0; c < grid.GetCols(); ++c) grid.SetTextMatrix(r, c, "");
        return;
    }
    grid.SetTextMatrix(0, 0, SlotGroupName(*pGroup));
    CString s;
    for (long c = 1; c <= kUnitColumns; ++c) {
        s.Format("QTU #%ld", c);
        grid.SetTextMatrix(0, c, s);
    }
    for (long r = 1; r <= nUnitCount; ++r) {
        s.Format("Slot %ld", r);
        grid.SetTextMatrix(r, 0, s);
        for (long c = 1; c <= kUnitColumns; ++c)
            grid.SetTextMatrix(r, c, pGroup->GetSerial(static_cast<int>(r - 1), static_cast<int>(c - 1)));
    }
}

void FillGroupList(CListBox& list, CQBXQtuListArray* pGroups) {
    list.ResetContent();
    if (!pGroups) return;
    for (INT_PTR i = 0; i < pGroups->GetSize(); ++i) {
        if (!pGroups->GetAt(i)) continue;
        const int nLine = list.AddString(SlotGroupName(*pGroups->GetAt(i)));
        list.SetItemData(nLine, static_cast<DWORD_PTR>(i));
    }
}

// Command 2699 of the project document opens the slot registration on the document's
// experimental data.
BOOL RunRegQBXQtu(UINT, COrvaneDoc*, CHSEADaqData* pExpData, LPCTSTR) {
    CDlgRegQBXQtu dialog(nullptr);
    dialog.SetDaqData(pExpData);
    dialog.DoModal();
    return TRUE;
}

const bool g_bRegQBXQtuInstalled = AddExpDataTool({COrvaneDoc::kCmdRegisterTerminalUnits}, &RunRegQBXQtu);
} // namespace DlgRegQBXQtu_cpp

CString SlotGroupName(const CQBXQtuList& group) {
    CString s;
    s.Format(DlgRegQBXQtu_cpp::IDS_GROUP_NAME, group.GetNumber());
    return s;
}

// ---- CDlgRegQBXQtu -------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgRegQBXQtu, CDialog)
    ON_LBN_SELCHANGE(CDlgRegQBXQtu::IDC_GROUPS, &CDlgRegQBXQtu::OnSelChangeGroups)
    ON_BN_CLICKED(CDlgRegQBXQtu::IDC_ADD, &CDlgRegQBXQtu::OnAdd)
    ON_BN_CLICKED(CDlgRegQBXQtu::IDC_DELETE, &CDlgRegQBXQtu::OnDelete)
    ON_BN_CLICKED(CDlgRegQBXQtu::IDC_READ, &CDlgRegQBXQtu::OnRead)
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CDlgRegQBXQtu, CDialog)
    ON_EVENT(CDlgRegQBXQtu, CDlgRegQBXQtu::IDC_GRID, DISPID_CLICK, &CDlgRegQBXQtu::OnGridClick, VTS_NONE)
    ON_EVENT(CDlgRegQBXQtu, CDlgRegQBXQtu::IDC_GRID, DISPID_DBLCLICK, &CDlgRegQBXQtu::OnGridClick, VTS_NONE)
    ON_EVENT(CDlgRegQBXQtu, CDlgRegQBXQtu::IDC_GRID, DISPID_KEYPRESS, &CDlgRegQBXQtu::OnGridKeyPress, VTS_PI2)
    ON_EVENT(CDlgRegQBXQtu, CDlgRegQBXQtu::IDC_GRID, DISPID_KEYDOWN, &CDlgRegQBXQtu::OnGridKeyDown, VTS_PI2 VTS_I2)
END_EVENTSINK_MAP()

CDlgRegQBXQtu::CDlgRegQBXQtu(CWnd* pParent) : CDialog(IDD, pParent), m_nUnitCount(GetDaqUnitCount()) {}

void CDlgRegQBXQtu::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_GROUPS, m_List);
    DDX_Control(pDX, IDC_READ, m_btnRead);
    DDX_Control(pDX, IDC_GRID, m_Grid);
    DDX_LBIndex(pDX, IDC_GROUPS, m_nSel);
}

BOOL CDlgRegQBXQtu::PreTranslateMessage(MSG* pMsg) {
    if (m_ToolTip.GetSafeHwnd()) m_ToolTip.RelayEvent(pMsg);
    return CDialog::PreTranslateMessage(pMsg);
}

BOOL CDlgRegQBXQtu::OnInitDialog() {
    using namespace DlgRegQBXQtu_cpp;
    CDialog::OnInitDialog();
    m_btnRead.SetIcon(IDI_READ, 16, 16);
    if (m_ToolTip.Create(this)) {
        m_ToolTip.AddTool(&m_btnRead, IDS_TIP_READ);
        m_ToolTip.Activate(TRUE);
    }
    FillList();
    UpdateData(FALSE);
    ShowSet();
    return TRUE;
}

void CDlgRegQBXQtu::FillList() { DlgRegQBXQtu_cpp::FillGroupList(m_List, m_pData ? m_pData->GetQtuLists() : nullptr); }

void CDlgRegQBXQtu::ShowSet() {
    CQBXQtuListArray* pGroups = m_pData ? m_pData->GetQtuLists() : nullptr;
    const CQBXQtuList* pGroup = pGroups && m_nSel >= 0 && m_nSel < pGroups->GetSize() ? pGroups->GetAt(m_nSel) : nullptr;
    DlgRegQBXQtu_cpp::FillGroupGrid(m_Grid, m_nUnitCount, pGroup);
    m_Grid.LoadBuffer();
}

BOOL CDlgRegQBXQtu::SaveSet() {
    using namespace DlgRegQBXQtu_cpp;
    if (m_nSel < 0) return FALSE;
    CQBXQtuListArray* pGroups = m_pData ? m_pData->GetQtuLists() : nullptr;
    if (!pGroups || m_nSel >= pGroups->GetSize()) return TRUE;
    for (long r = 1; r <= m_nUnitCount; ++r) {
        for (long c = 1; c <= kUnitColumns; ++c) {
            const int nValue = std::atoi(m_Grid.GetTextMatrix(r, c));
            CString s;
            if (nValue > 0) s.Format(IDS_UNIT_TEXT, nValue);
            m_Grid.SetTextMatrix(r, c, s);
        }
    }
    m_Grid.LoadBuffer();
    for (long r = 1; r <= m_nUnitCount; ++r) {
        for (long c = 1; c <= kUnitColumns; ++c) {
            const CString s = m_Grid.GetTextMatrix(r, c);
            if (s.IsEmpty()) continue;
            for (long r2 = 1; r2 <= m_nUnitCount; ++r2) {
                for (long c2 = 1; c2 <= kUnitColumns; ++c2) {
                    if ((r2 == r && c2 == c) || m_Grid.GetTextMatrix(r2, c2) != s) continue;
                    CString strMessage;
                    strMessage.Format(IDS_SERIAL_TWICE, static_cast<LPCTSTR>(s), static_cast<int>(r), static_cast<int>(c),
                                      static_cast<int>(r2), static_cast<int>(c2));
                    AfxMessageBox(strMessage, MB_OK | MB_ICONEXCLAMATION);
                    return FALSE;
                }
            }
        }
    }
    CQBXQtuList* pGroup = pGroups->GetAt(m_nSel);
    if (!pGroup) return TRUE;
    for (long r = 1; r <= m_nUnitCount; ++r)
        for (long c = 1; c <= kUnitColumns; ++c)
            pGroup->SetSerial(static_cast<int>(r - 1), static_cast<int>(c - 1), m_Grid.GetTextMatrix(r, c));
    return TRUE;
}

void CDlgRegQBXQtu::OnSelChangeGroups() {
    const int nNew = m_List.GetCurSel();
    if (nNew < 0) return;
    if (SaveSet()) {
        m_nSel = nNew;
        ShowSet();
    } else {
        m_List.SetCurSel(m_nSel);
    }
}

void CDlgRegQBXQtu::OnAdd() {
    CQBXQtuListArray* pGroups = m_pData ? m_pData->GetQtuLists() : nullptr;
    if (!pGroups || pGroups->GetSize() == 0) return;
    const int nLine = m_List.GetCurSel();
    const INT_PTR nSource = nLine >= 0 ? static_cast<INT_PTR>(m_List.GetItemData(nLine)) : 0;
    const CQBXQtuList* pSource = nSource < pGroups->GetSize() ? pGroups->GetAt(nSource) : nullptr;
    if (!pSource) return;
    pGroups->Add(new CQBXQtuList(*pSource, pGroups->GetMaxNumber() + 1));
    FillList();
    m_nSel = static_cast<int>(pGroups->GetSize() - 1);
    m_List.SetCurSel(m_nSel);
    ShowSet();
}

void CDlgRegQBXQtu::OnDelete() {
    using namespace DlgRegQBXQtu_cpp;
    CQBXQtuListArray* pGroups = m_pData ? m_pData->GetQtuLists() : nullptr;
    const int nLine = m_List.GetCurSel();
    if (!pGroups || nLine <= 0) return;
    const INT_PTR nIndex = static_cast<INT_PTR>(m_List.GetItemData(nLine));
    const CQBXQtuList* pGroup = nIndex < pGroups->GetSize() ? pGroups->GetAt(nIndex) : nullptr;
    if (!pGroup) return;
    const int nNumber = pGroup->GetNumber();
    const CString strName = SlotGroupName(*pGroup);
    CString s;
    CQBXSensorMapList* pPlans = m_pData->GetSensorMapList();
    if (pPlans && pPlans->IsQtuListUsed(nNumber)) {
        s.Format(IDS_GROUP_IN_USE, static_cast<LPCTSTR>(strName));
        AfxMessageBox(s, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    s.Format(IDS_DELETE_GROUP, static_cast<LPCTSTR>(strName));
    if (AfxMessageBox(s, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
    pGroups->RemoveByNumber(nNumber);
    // The plan list borrows the groups: it must not keep the deleted one, even when the dialog
    // is cancelled afterwards.
    if (pPlans) pPlans->SetQtuLists(*pGroups);
    FillList();
    m_nSel = 0;
    m_List.SetCurSel(0);
    ShowSet();
}

void CDlgRegQBXQtu::ReadFromHardware() {
    using namespace DlgRegQBXQtu_cpp;
    CQbxQtuChMgr inventory;
    if (!theApp.GetHardwareInventory(inventory, 0)) return;
    for (long r = 1; r <= m_nUnitCount; ++r)
        for (long c = 1; c <= kUnitColumns; ++c) m_Grid.SetTextMatrix(r, c, "");
    int nPrevSlot = -1;
    int nPosition = 1;
    for (INT_PTR i = 0; i < inventory.GetChannels().GetSize(); ++i) {
        const CQbxQtuChInfo& channel = inventory.GetChannels()[i];
        if (channel.m_nChannel != 1) continue;
        const int nUnit = inventory.FindUnit(channel.m_strSerial);
        if (nUnit < 0 || !inventory.GetUnits()[nUnit].m_pBoard) continue;
        const int nSlot = inventory.GetUnits()[nUnit].m_pBoard->m_nBoard;
        if (nSlot != nPrevSlot) nPosition = 1;
        if (nSlot >= 1 && nSlot <= m_nUnitCount && nPosition <= kUnitColumns) {
            m_Grid.SetTextMatrix(nSlot, nPosition, channel.m_strSerial);
            ++nPosition;
        }
        nPrevSlot = nSlot;
    }
    m_Grid.LoadBuffer();
    AfxMessageBox(IDS_DONE, MB_OK | MB_ICONINFORMATION);
}

void CDlgRegQBXQtu::OnGridKeyPress(short* pKeyAscii) {
    if (pKeyAscii) m_Grid.TypeChar(static_cast<UINT>(static_cast<unsigned short>(*pKeyAscii)));
}

void CDlgRegQBXQtu::OnGridKeyDown(short* pKeyCode, short) {
    if (!pKeyCode) return;
    switch (*pKeyCode) {
    case VK_DELETE: m_Grid.TypeChar('.'); break;
    case VK_UP: m_Grid.MoveUp(); break;
    case VK_DOWN: m_Grid.MoveDown(); break;
    case VK_LEFT: m_Grid.MoveLeft(); break;
    case VK_RIGHT: m_Grid.MoveRight(); break;
    default: return;
    }
    // The grid does not move its current cell itself.
    *pKeyCode = 0;
}

void CDlgRegQBXQtu::OnOK() {
    if (!SaveSet()) return;
    if (m_pData && m_pData->GetSensorMapList() && m_pData->GetQtuLists())
        m_pData->GetSensorMapList()->SetQtuLists(*m_pData->GetQtuLists());
    theApp.SetModifiedFlag(1);
    EndDialog(IDOK);
}

// ---- CDlgRegSlotGroup ----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgRegSlotGroup, CDialog)
    ON_LBN_SELCHANGE(CDlgRegSlotGroup::IDC_GROUPS, &CDlgRegSlotGroup::OnSelChangeGroups)
END_MESSAGE_MAP()

CDlgRegSlotGroup::CDlgRegSlotGroup(CWnd* pParent) : CDialog(IDD, pParent), m_nUnitCount(GetDaqUnitCount()) {}

void CDlgRegSlotGroup::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_GROUPS, m_List);
    DDX_Control(pDX, IDC_GRID, m_Grid);
    DDX_LBIndex(pDX, IDC_GROUPS, m_nSel);
}

BOOL CDlgRegSlotGroup::OnInitDialog() {
    CDialog::OnInitDialog();
    m_List.SetCheckStyle(BS_AUTOCHECKBOX);
    DlgRegQBXQtu_cpp::FillGroupList(m_List, m_pData ? m_pData->GetQtuLists() : nullptr);
    UpdateData(FALSE);
    ShowSet();
    return TRUE;
}

void CDlgRegSlotGroup::ShowSet() {
    CQBXQtuListArray* pGroups = m_pData ? m_pData->GetQtuLists() : nullptr;
    const CQBXQtuList* pGroup = pGroups && m_nSel >= 0 && m_nSel < pGroups->GetSize() ? pGroups->GetAt(m_nSel) : nullptr;
    DlgRegQBXQtu_cpp::FillGroupGrid(m_Grid, m_nUnitCount, pGroup);
}

void CDlgRegSlotGroup::OnSelChangeGroups() {
    const int nLine = m_List.GetCurSel();
    if (nLine < 0) return;
    m_nSel = nLine;
    ShowSet();
}

void CDlgRegSlotGroup::OnOK() {
    m_Result.RemoveAll();
    for (int i = 0; i < m_List.GetCount(); ++i)
        if (m_List.GetCheck(i) == 1) m_Result.Add(i);
    if (m_Result.GetSize() == 0) {
        AfxMessageBox(DlgRegQBXQtu_cpp::IDS_TICK_A_GROUP, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    EndDialog(IDOK);
}
