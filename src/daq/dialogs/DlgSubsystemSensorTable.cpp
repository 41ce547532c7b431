#include "daq/dialogs/DlgSubsystemSensorTable.h"

#include <map>

#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"
#include "daq/MultiQBXInterface.h"
#include "daq/Sensor.h"
#include "daq/SensorProject.h"
#include "daq/dialogs/DlgSensorPickers.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/UiHost.h"

namespace DlgSubsystemSensorTable_cpp {
constexpr int kFirstBundleColumns = 4;
constexpr long kSensorRow = 65536;   // row data of the sensor ID row: subsystem + this
constexpr long kSerialRow = 131072;  // row data of the sensor serial row: subsystem + this
constexpr long kNameTwips = 2000;
constexpr long kLPTwips = 1200;
constexpr long kResizeBoth = 3;
constexpr UINT IDS_NO_UNIT_BUNDLES = 8168; // no bundle belongs to a unit of the inventory

std::map<CWnd*, CDlgSubsystemSensorTable*>& Registry() {
    static std::map<CWnd*, CDlgSubsystemSensorTable*> registry;
    return registry;
}

int ProjectSubsystemType(const CString& strName) {
    CHSEAProject* pProject = GetCurrentProject();
    if (!pProject) return -1;
    CString strCopy = strName;
    return pProject->GetSubsystemType(strCopy, FALSE);
}
} // namespace DlgSubsystemSensorTable_cpp

// ---- the registry --------------------------------------------------------------------------------

CDlgSubsystemSensorTable* CDlgSubsystemSensorTable::Open(CWnd* pOwner, CWnd* pParent) {
    if (Find(pOwner)) return nullptr;
    auto* pTable = new CDlgSubsystemSensorTable(pParent);
    DlgSubsystemSensorTable_cpp::Registry()[pOwner] = pTable;
    return pTable;
}

CDlgSubsystemSensorTable* CDlgSubsystemSensorTable::Find(CWnd* pOwner) {
    auto& registry = DlgSubsystemSensorTable_cpp::Registry();
    auto it = registry.find(pOwner);
    return it == registry.end() ? nullptr : it->second;
}

int CDlgSubsystemSensorTable::Close(CWnd* pOwner) {
    auto& registry = DlgSubsystemSensorTable_cpp::Registry();
    auto it = registry.find(pOwner);
    if (it == registry.end()) return 0;
    CDlgSubsystemSensorTable* pTable = it->second;
    // Out of the registry first, so that the window's end does not delete the table as well.
    registry.erase(it);
    if (pTable->GetSafeHwnd()) pTable->DestroyWindow();
    delete pTable;
    return 1;
}

int CDlgSubsystemSensorTable::Remove(CDlgSubsystemSensorTable* pTable) {
    auto& registry = DlgSubsystemSensorTable_cpp::Registry();
    for (auto it = registry.begin(); it != registry.end(); ++it) {
        if (it->second != pTable) continue;
        registry.erase(it);
        delete pTable;
        return 1;
    }
    return 0;
}

// ---- the result ----------------------------------------------------------------------------------

CSensorGroup* CDlgSubsystemSensorTable::CDlgData::BuildSensorGroup(LPCTSTR lpszName) const {
    const CString strName(lpszName);
    for (const CSSData& data : m_List)
        if (data.strName == strName) return BuildSensorTableGroup(data);
    return nullptr;
}

// ---- the window ----------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgSubsystemSensorTable, CDialog)
    ON_WM_CLOSE()
    ON_NOTIFY(NM_CLICK, CDlgSubsystemSensorTable::IDC_LIST, &CDlgSubsystemSensorTable::OnListClick)
    ON_NOTIFY(NM_DBLCLK, CDlgSubsystemSensorTable::IDC_LIST, &CDlgSubsystemSensorTable::OnListDblClick)
    ON_CBN_SELENDOK(CDlgSubsystemSensorTable::IDC_CHANNEL, &CDlgSubsystemSensorTable::OnChannelChosen)
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CDlgSubsystemSensorTable, CDialog)
    ON_EVENT(CDlgSubsystemSensorTable, CDlgSubsystemSensorTable::IDC_GRID, DISPID_CLICK, &CDlgSubsystemSensorTable::OnGridClick, VTS_NONE)
END_EVENTSINK_MAP()

CDlgSubsystemSensorTable::CDlgSubsystemSensorTable(CWnd* pParent)
    : CDialog(IDD, pParent), m_pParent(pParent), m_pInitData(std::make_unique<CInitData>()),
      m_pDlgData(std::make_unique<CDlgData>(m_pInitData.get())) {}

CDlgSubsystemSensorTable::~CDlgSubsystemSensorTable() = default;

BOOL CDlgSubsystemSensorTable::Create() { return CDialog::Create(IDD, m_pParent); }

void CDlgSubsystemSensorTable::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CHANNEL, m_Combo);
    DDX_Control(pDX, IDC_LIST, m_List);
    DDX_Control(pDX, IDC_GRID, m_Grid);
}

BOOL CDlgSubsystemSensorTable::OnInitDialog() {
    CWaitCursor wait;
    CDialog::OnInitDialog();
    m_List.SetExtendedStyle(m_List.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_List.InsertColumn(0, "Subsystem", LVCFMT_LEFT, 150);
    for (int k = 1; k <= DlgSubsystemSensorTable_cpp::kFirstBundleColumns; ++k) {
        CString s;
        s.Format("Bundle %d", k);
        m_List.InsertColumn(k, s, LVCFMT_LEFT, 70);
    }
    m_nColumns = DlgSubsystemSensorTable_cpp::kFirstBundleColumns + 1;
    // The working data reads copies of the inventories: the live hardware when a box is there,
    // else the stored ones to show the layout. The stored ones change only on a confirmed OK.
    m_bEditable = theApp.EnsureDAQConnection(0, 0);
    const CQbxQtuChMgr* pLive = m_bEditable ? &theApp.GetDAQInterface()->GetInventory() : nullptr;
    for (INT_PTR i = 0; i < m_pInitData->m_Inventories.GetSize(); ++i) {
        CQbxQtuChMgr* pStored = m_pInitData->m_Inventories.GetAt(i);
        if (!pStored) continue;
        bool bKnown = false;
        for (const auto& copy : m_Copies) bKnown = bKnown || copy.first == pStored;
        if (bKnown) continue;
        auto pCopy = std::make_unique<CQbxQtuChMgr>();
        pCopy->CopyFrom(pLive ? *pLive : *pStored);
        m_Copies.emplace_back(pStored, std::move(pCopy));
    }
    if (!m_bEditable) {
        for (CWnd* pCtl : {static_cast<CWnd*>(&m_Combo), static_cast<CWnd*>(&m_List), static_cast<CWnd*>(&m_Grid), GetDlgItem(IDOK)})
            if (pCtl) pCtl->EnableWindow(FALSE);
    }
    LoadData();
    FillList();
    FillGrid();
    return TRUE;
}

void CDlgSubsystemSensorTable::LoadData() {
    CSSDataList& list = m_pDlgData->m_List;
    list.clear();
    const CInitData& init = *m_pInitData;
    for (int i = 0; i < init.m_Names.GetCount(); ++i) {
        CSSData data;
        data.strName = init.m_Names.GetName(i);
        data.pGroup = i < init.m_Groups.GetSize() ? init.m_Groups.GetAt(i) : nullptr;
        CQbxQtuChMgr* pStored = i < init.m_Inventories.GetSize() ? init.m_Inventories.GetAt(i) : nullptr;
        for (const auto& copy : m_Copies)
            if (copy.first == pStored) data.pInventory = copy.second.get();
        list.push_back(data);
    }
    if (!init.m_pSensorProject) return;
    for (CSSData& data : list) {
        LoadSensorTableSubsystem(data, *init.m_pSensorProject, [](const CString& strID) {
            CString s;
            s.Format("Sensor not found.\n\nSensor ID: %s", static_cast<LPCTSTR>(strID));
            AfxMessageBox(s, MB_OK);
        });
    }
}

int CDlgSubsystemSensorTable::IndexOfRow(int nRow) const {
    if (nRow < 0) return -1;
    const auto* pData = reinterpret_cast<const CSSData*>(m_List.GetItemData(nRow));
    const CSSDataList& list = m_pDlgData->m_List;
    for (size_t i = 0; i < list.size(); ++i)
        if (&list[i] == pData) return static_cast<int>(i);
    return -1;
}

void CDlgSubsystemSensorTable::FillList() {
    CSSDataList& list = m_pDlgData->m_List;
    int nPrevRow = -1;
    for (CSSData& data : list) {
        while (m_nColumns < static_cast<int>(data.bundles.size()) + 1) {
            CString s;
            s.Format("QTU %d", m_nColumns);
            m_List.InsertColumn(m_nColumns, s, LVCFMT_LEFT, 70);
            ++m_nColumns;
        }
        int nRow = -1;
        for (int r = 0; r < m_List.GetItemCount() && nRow < 0; ++r)
            if (m_List.GetItemData(r) == reinterpret_cast<DWORD_PTR>(&data)) nRow = r;
        if (nRow < 0) {
            nRow = m_List.InsertItem(nPrevRow + 1, data.strName);
            m_List.SetItemData(nRow, reinterpret_cast<DWORD_PTR>(&data));
        }
        m_List.SetItemText(nRow, 0, data.strName);
        for (int j = 1; j < m_nColumns; ++j) {
            const size_t b = static_cast<size_t>(j - 1);
            m_List.SetItemText(nRow, j, b < data.bundles.size() && data.bundles[b].pBundle ? data.bundles[b].pBundle->GetBundleID() : CString());
        }
        nPrevRow = nRow;
    }
}

void CDlgSubsystemSensorTable::FillGrid() {
    using namespace DlgSubsystemSensorTable_cpp;
    const CSSDataList& list = m_pDlgData->m_List;
    const CSSData* pData = m_nCurrent >= 0 && m_nCurrent < static_cast<int>(list.size()) ? &list[static_cast<size_t>(m_nCurrent)] : nullptr;
    const long nLPs = pData ? static_cast<long>(pData->lps.size()) : 0;
    m_Grid.SetRedraw(FALSE);
    m_Grid.Clear();
    m_Grid.SetCols(nLPs > 0 ? nLPs + 1 : 2);
    m_Grid.SetRows(4);
    m_Grid.SetFixedRows(1);
    m_Grid.SetFixedCols(1);
    m_Grid.SetAllowUserResizing(kResizeBoth);
    m_Grid.SetMergeCells(flexMergeFree);
    m_Grid.SetColWidth(0, kNameTwips);
    m_Grid.SetMergeCol(0, TRUE);
    m_Grid.SetTextMatrix(0, 0, "Subsystem");
    for (long c = 1; c < m_Grid.GetCols(); ++c) {
        CString s;
        s.Format("LP#%ld", c);
        m_Grid.SetColWidth(c, kLPTwips);
        m_Grid.SetMergeCol(c, TRUE);
        m_Grid.SetColAlignment(c, flexAlignCenterCenter);
        m_Grid.SetTextMatrix(0, c, s);
    }
    if (pData) {
        const long s = m_nCurrent;
        const long rowData[3] = {s, s + kSensorRow, s + kSerialRow};
        for (long r = 1; r <= 3; ++r) {
            m_Grid.SetTextMatrix(r, 0, pData->strName);
            m_Grid.SetRowData(r, rowData[r - 1]);
        }
        for (long c = 1; c <= nLPs; ++c) {
            const CLPData& lp = pData->lps[static_cast<size_t>(c - 1)];
            m_Grid.SetTextMatrix(1, c, lp.pChannel ? lp.pChannel->GetDisplayText() : CString());
            m_Grid.SetTextMatrix(2, c, lp.pSensor ? lp.pSensor->m_strID : CString());
            m_Grid.SetTextMatrix(3, c, lp.pSensor ? lp.pSensor->m_strSerial : CString());
        }
    }
    m_Grid.SetRedraw(TRUE);
}

void CDlgSubsystemSensorTable::OnGridClick() {
    const long nRow = m_Grid.GetRow();
    const long nData = m_Grid.GetRowData(nRow);
    const long nLP = m_Grid.GetCol() - m_Grid.GetFixedCols();
    const CSSDataList& list = m_pDlgData->m_List;
    if (nRow >= m_Grid.GetFixedRows() && nData >= 0 && nData < DlgSubsystemSensorTable_cpp::kSensorRow &&
        nData < static_cast<long>(list.size()) && nLP >= 0 && nLP < static_cast<long>(list[static_cast<size_t>(nData)].lps.size()))
        FillChannelCombo(static_cast<int>(nData), static_cast<int>(nLP));
    else
        m_Combo.ResetContent();
}

void CDlgSubsystemSensorTable::FillChannelCombo(int nSubsystem, int nLP) {
    m_Combo.ResetContent();
    const CSSData& data = m_pDlgData->m_List[static_cast<size_t>(nSubsystem)];
    for (size_t b = 0; b < data.bundles.size(); ++b) {
        if (!data.bundles[b].pBundle || !data.bundles[b].pInventory) continue;
        CQbxQtuChInfoPtrList channels;
        GetBundleChannels(*data.bundles[b].pBundle, *data.bundles[b].pInventory, channels);
        for (INT_PTR k = 0; k < channels.GetSize(); ++k) {
            const int nItem = m_Combo.AddString(channels[k]->GetNumericText());
            m_Combo.SetItemData(nItem, static_cast<DWORD_PTR>(b) | (static_cast<DWORD_PTR>(k) << 16));
        }
    }
    const CLPData& lp = data.lps[static_cast<size_t>(nLP)];
    if (lp.pChannel) {
        const CString strCurrent = lp.pChannel->GetNumericText();
        for (int i = 0; i < m_Combo.GetCount(); ++i) {
            CString s;
            m_Combo.GetLBText(i, s);
            if (s.Left(strCurrent.GetLength()) == strCurrent) {
                m_Combo.SetCurSel(i);
                break;
            }
        }
    }
}

void CDlgSubsystemSensorTable::OnChannelChosen() {
    const int nItem = m_Combo.GetCurSel();
    if (nItem < 0) return;
    const DWORD_PTR dwData = m_Combo.GetItemData(nItem);
    const size_t b = dwData & 0xFFFF;
    const INT_PTR k = static_cast<INT_PTR>((dwData >> 16) & 0xFFFF);
    const size_t s = static_cast<size_t>(m_Grid.GetRowData(m_Grid.GetRow()) & 0xFFFF);
    const long nLP = m_Grid.GetCol() - m_Grid.GetFixedCols();
    CSSDataList& list = m_pDlgData->m_List;
    if (s >= list.size() || nLP < 0 || nLP >= static_cast<long>(list[s].lps.size()) || b >= list[s].bundles.size()) return;
    const CBundleData& bundle = list[s].bundles[b];
    if (!bundle.pBundle || !bundle.pInventory) return;
    CQbxQtuChInfoPtrList channels;
    GetBundleChannels(*bundle.pBundle, *bundle.pInventory, channels);
    if (k >= channels.GetSize()) return;
    CLPData& lp = list[s].lps[static_cast<size_t>(nLP)];
    lp.pChannel = channels[k];
    lp.pSensor = m_pInitData->m_pSensorProject ? m_pInitData->m_pSensorProject->FindSensor(bundle.pBundle->GetSensorID(static_cast<int>(k))) : nullptr;
    FillGrid();
}

void CDlgSubsystemSensorTable::OnListClick(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    const int nIndex = IndexOfRow(reinterpret_cast<NMITEMACTIVATE*>(pNMHDR)->iItem);
    if (nIndex < 0 || nIndex == m_nCurrent) return;
    m_nCurrent = nIndex;
    m_Combo.ResetContent();
    FillGrid();
}

void CDlgSubsystemSensorTable::OnListDblClick(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    const int nIndex = IndexOfRow(m_List.GetNextItem(-1, LVNI_SELECTED));
    (void)pNMHDR;
    if (nIndex >= 0) ChooseBundles(nIndex);
}

void CDlgSubsystemSensorTable::ChooseBundles(int nSubsystem) {
    CSensorProject* pSensors = m_pInitData->m_pSensorProject;
    if (!pSensors) return;
    CSSDataList& list = m_pDlgData->m_List;
    CSSData& data = list[static_cast<size_t>(nSubsystem)];
    std::vector<CSensorBundle*> held;
    for (const CBundleData& b : data.bundles) held.push_back(b.pBundle);
    const std::vector<CSensorBundle*> candidates = SensorTableCandidates(list, nSubsystem, *pSensors);
    if (candidates.empty()) {
        // An empty chooser would leave the user without a way on: the bundles of the units are
        // made when a plan is put into effect.
        AfxMessageBox(DlgSubsystemSensorTable_cpp::IDS_NO_UNIT_BUNDLES, MB_OK | MB_ICONINFORMATION);
        return;
    }
    CDlgSelectBundle dlg(this);
    dlg.AddAvailable(candidates);
    dlg.AddSelected(held);
    if (dlg.DoModal() != IDOK) return;
    std::vector<CSensorBundle*> ticked;
    dlg.GetSelected(ticked);
    data.bundles.clear();
    for (CSensorBundle* pBundle : ticked) data.bundles.push_back({pBundle, data.pInventory});
    RebuildSensorTableLPs(data, *pSensors);
    FillList();
    FillGrid();
}

void CDlgSubsystemSensorTable::OnOK() {
    if (!m_bEditable) return;
    CSensorTableFault fault;
    if (!CheckSensorTable(m_pDlgData->m_List, GetDaqMaxChannels(), &DlgSubsystemSensorTable_cpp::ProjectSubsystemType, fault)) {
        AfxMessageBox(fault.strText, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Confirmed: the experiments keep the hardware the layout was made on.
    for (const auto& copy : m_Copies) copy.first->CopyFrom(*copy.second);
    ShowWindow(SW_HIDE);
    if (CWnd* pParent = m_pParent ? m_pParent : GetParent()) pParent->SendMessage(kMsgResult, kResultConfirmed, 0);
    DestroyWindow();
}

void CDlgSubsystemSensorTable::OnCancel() {
    ShowWindow(SW_HIDE);
    if (CWnd* pParent = m_pParent ? m_pParent : GetParent()) pParent->SendMessage(kMsgResult, kResultCancelled, 0);
    DestroyWindow();
}

void CDlgSubsystemSensorTable::OnClose() { DestroyWindow(); }

void CDlgSubsystemSensorTable::PostNcDestroy() { Remove(this); }
