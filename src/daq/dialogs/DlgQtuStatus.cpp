#include "daq/dialogs/DlgQtuStatus.h"

#include <algorithm>

#include "daq/MultiQBXInterface.h"
#include "daq/QbxQtuChMgr.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/UiHost.h"

namespace {

constexpr long kQtuStatusFirstColWidth = 1600;  // twips
constexpr long kQtuStatusColWidth = 800;
constexpr long kQtuStatusRowHeight = 500;
constexpr long kQtuStatusMergeFree = 1;
constexpr long kQtuStatusResizeBoth = 3;
// The columns of four terminal units of two channels each; a longer chain widens the grid.
constexpr int kQtuStatusChannelCols = 8;

CDlgQtuStatus* g_pQtuStatusModeless = nullptr;

}  // namespace

// ---- the chains ----------------------------------------------------------------------------------

void CDlgQtuStatus::CChainList::Build(CQbxQtuChMgr* pInventory) {
    m_chains.clear();
    m_pInventory = pInventory;
    if (!pInventory)
        return;
    CQbxQtuInfoList& units = pInventory->GetUnits();
    for (INT_PTR i = 0; i < units.GetSize(); ++i) {
        CQbxQtuInfo& unit = units[i];
        const bool bKnown = std::any_of(m_chains.begin(), m_chains.end(), [&](const CChainData& chain) {
            return chain.pBoard == unit.m_pBoard && chain.nChain == unit.m_nChain;
        });
        if (!bKnown) {
            CChainData chain;
            chain.pBoard = unit.m_pBoard;
            chain.nChain = unit.m_nChain;
            m_chains.push_back(chain);
        }
    }
    CQbxQtuChInfoList& channels = pInventory->GetChannels();
    for (CChainData& chain : m_chains) {
        for (INT_PTR i = 0; i < channels.GetSize(); ++i) {
            CQbxQtuChInfo& channel = channels[i];
            if (channel.m_pUnit && channel.m_pUnit->m_pBoard == chain.pBoard && channel.m_pUnit->m_nChain == chain.nChain)
                chain.list.channels.push_back({&channel});
        }
    }
}

int CDlgQtuStatus::CChainList::GetLongestChain() const {
    size_t n = 0;
    for (const CChainData& chain : m_chains)
        n = std::max(n, chain.list.channels.size());
    return static_cast<int>(n);
}

// ---- the holder of a modal grid ------------------------------------------------------------------

CDlgQtuStatus::CModal::CModal(CMultiQBXInterface* pInterface, CWnd* pParent)
    : m_pDialog(std::make_unique<CDlgQtuStatus>(pInterface, 1, pParent)) {}

// ---- the dialog ----------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgQtuStatus, CDialog)
    ON_WM_SIZE()
    ON_WM_CLOSE()
    ON_BN_CLICKED(CDlgQtuStatus::IDC_REFRESH, &CDlgQtuStatus::OnRefresh)
END_MESSAGE_MAP()

CDlgQtuStatus::CDlgQtuStatus(CMultiQBXInterface* pInterface, int bModal, CWnd* pParent)
    : CDialog(IDD, pParent), m_pInterface(pInterface), m_bModal(bModal) {}

CDlgQtuStatus::~CDlgQtuStatus() {
    if (g_pQtuStatusModeless == this)
        g_pQtuStatusModeless = nullptr;
}

CDlgQtuStatus* CDlgQtuStatus::ShowModeless(CMultiQBXInterface* pInterface, CWnd* pParent) {
    if (g_pQtuStatusModeless) {
        g_pQtuStatusModeless->ShowWindow(SW_RESTORE);
        return g_pQtuStatusModeless;
    }
    auto* pDialog = new CDlgQtuStatus(pInterface, 0, pParent);
    g_pQtuStatusModeless = pDialog;
    if (!pDialog->Create(IDD, pParent)) {
        g_pQtuStatusModeless = nullptr;
        delete pDialog;
        return nullptr;
    }
    pDialog->ShowWindow(SW_SHOW);
    return pDialog;
}

CDlgQtuStatus* CDlgQtuStatus::GetModeless() { return g_pQtuStatusModeless; }

void CDlgQtuStatus::CloseModeless() {
    CDlgQtuStatus* pDialog = g_pQtuStatusModeless;
    if (!pDialog)
        return;
    g_pQtuStatusModeless = nullptr;
    if (pDialog->GetSafeHwnd())
        pDialog->DestroyWindow();
    delete pDialog;
}

void CDlgQtuStatus::PostNcDestroy() {
    // The modeless window's last message ends it; a modal one belongs to its holder.
    if (!m_bModal && g_pQtuStatusModeless == this) {
        g_pQtuStatusModeless = nullptr;
        delete this;
    }
}

void CDlgQtuStatus::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_GRID, m_Grid);
}

BOOL CDlgQtuStatus::OnInitDialog() {
    CWaitCursor wait;
    CDialog::OnInitDialog();
    PlaceGrid();
    m_LegendClear.SubclassDlgItem(IDC_LEGEND_CLEAR, this);
    m_LegendSet.SubclassDlgItem(IDC_LEGEND_SET, this);
    m_LegendClear.SetBkColor(kStatusClear);
    m_LegendSet.SetBkColor(kStatusSet);
    Refresh(0);
    return TRUE;
}

void CDlgQtuStatus::OnCancel() {
    if (m_bModal)
        CDialog::OnCancel();
    else
        DestroyWindow();
}

void CDlgQtuStatus::OnClose() { OnCancel(); }

void CDlgQtuStatus::OnRefresh() {
    CWaitCursor wait;
    Refresh(1);
}

int CDlgQtuStatus::Refresh(int bReconnect) {
    if (!m_pInterface)
        return 0;
    if (bReconnect && (!m_pInterface->Connect() || !m_pInterface->RebuildInventory()))
        return 0;
    m_Chains.Build(&m_pInterface->GetInventory());
    FillGrid();
    return 1;
}

void CDlgQtuStatus::FillGrid() {
    if (!m_Grid.GetSafeHwnd())
        return;
    const auto& chains = m_Chains.GetChains();
    const long nCols = 1 + std::max(kQtuStatusChannelCols, m_Chains.GetLongestChain());
    m_Grid.SetRedraw(FALSE);
    m_Grid.Clear();
    m_Grid.SetRows(static_cast<long>(chains.size()) + 1);
    m_Grid.SetCols(nCols);
    m_Grid.SetFixedRows(1);
    m_Grid.SetFixedCols(1);
    m_Grid.SetAllowUserResizing(kQtuStatusResizeBoth);
    m_Grid.SetWordWrap(TRUE);
    m_Grid.SetMergeCells(kQtuStatusMergeFree);
    m_Grid.SetColWidth(0, kQtuStatusFirstColWidth);
    m_Grid.SetTextMatrix(0, 0, "Slot - Chain");
    for (long c = 1; c < nCols; ++c) {
        CString strHeader;
        strHeader.Format("QTU %1d", static_cast<int>((c - 1) / 2 + 1));
        m_Grid.SetColWidth(c, kQtuStatusColWidth);
        m_Grid.SetColAlignment(c, flexAlignCenterCenter);
        m_Grid.SetTextMatrix(0, c, strHeader);
    }
    for (size_t k = 0; k < chains.size(); ++k) {
        const long r = static_cast<long>(k) + 1;
        const CChainData& chain = chains[k];
        CString strRow;
        strRow.Format("Slot %d - Chain %s", chain.pBoard ? static_cast<int>(chain.pBoard->m_nBoard) : 0,
                      chain.nChain == 0 ? "A" : chain.nChain == 1 ? "B" : "");
        m_Grid.SetTextMatrix(r, 0, strRow);
        m_Grid.SetRowHeight(r, kQtuStatusRowHeight);
        m_Grid.SetMergeRow(r - 1, TRUE);
        for (size_t j = 0; j < chain.list.channels.size(); ++j) {
            const CQbxQtuChInfo* pChannel = chain.list.channels[j].pChannel;
            const long c = static_cast<long>(j) + 1;
            CString strCell;
            strCell.Format("%s\n#%d", static_cast<LPCTSTR>(pChannel->m_strSerial), static_cast<int>(pChannel->m_nChannel));
            m_Grid.SetTextMatrix(r, c, strCell);
            m_Grid.SetRow(r);
            m_Grid.SetCol(c);
            m_Grid.SetCellAlignment(flexAlignCenterCenter);
            const bool bSet = pChannel->m_pUnit && (pChannel->m_pUnit->m_nUnitFlags & 1) != 0;
            m_Grid.SetCellBackColor(bSet ? kStatusSet : kStatusClear);
        }
    }
    m_Grid.SetRedraw(TRUE);
}

void CDlgQtuStatus::PlaceGrid() {
    if (!m_Grid.GetSafeHwnd())
        return;
    CWnd* pRefresh = GetDlgItem(IDC_REFRESH);
    CRect rcClient, rcGrid, rcRefresh;
    GetClientRect(&rcClient);
    m_Grid.GetWindowRect(&rcGrid);
    ScreenToClient(&rcGrid);
    if (pRefresh) {
        pRefresh->GetWindowRect(&rcRefresh);
        ScreenToClient(&rcRefresh);
    }
    const int nWidth = rcClient.Width() - 2 * rcRefresh.left;
    const int nHeight = rcClient.Height() - rcGrid.top - rcRefresh.top;
    m_Grid.MoveWindow(rcGrid.left, rcGrid.top, std::max(nWidth, 0), std::max(nHeight, 0));
}

void CDlgQtuStatus::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    PlaceGrid();
}
