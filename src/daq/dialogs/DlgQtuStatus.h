// The terminal-unit status grid (template 5317): one row per chain of every slot of the combined
// inventory, one cell per terminal-unit channel on it ("serial\n#channel"), green while the unit's
// status bit is clear and yellow when it is set. It runs modally (through CModal) or as the one
// modeless window of the application (ShowModeless). The grid shows a snapshot taken at start and
// on each refresh.
#pragma once

#include <memory>
#include <vector>

#include "app/controls/ColorStaticST.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/FlexGrid.h"

class CMultiQBXInterface;
class CQbxBoardInfo;
class CQbxQtuChInfo;
class CQbxQtuChMgr;

class CDlgQtuStatus : public CDialog {
public:
    enum {
        IDD = 5317,
        IDC_GRID = 4781,
        IDC_REFRESH = 4642,
        IDC_LEGEND_CLEAR = 4855,
        IDC_LEGEND_SET = 4856,
    };
    static constexpr COLORREF kStatusClear = RGB(0, 255, 0);
    static constexpr COLORREF kStatusSet = RGB(255, 255, 0);

    // The channels of one chain, pointing into the inventory.
    struct CQtuChData {
        CQbxQtuChInfo* pChannel = nullptr;
    };
    struct CQtuChList {
        std::vector<CQtuChData> channels;
    };
    struct CChainData {
        CQbxBoardInfo* pBoard = nullptr;
        BYTE nChain = 255;
        CQtuChList list;
    };
    // The chains of an inventory in the order of their first unit.
    class CChainList {
    public:
        void Build(CQbxQtuChMgr* pInventory);
        const std::vector<CChainData>& GetChains() const { return m_chains; }
        // The most channels of one chain.
        int GetLongestChain() const;

    private:
        CQbxQtuChMgr* m_pInventory = nullptr;
        std::vector<CChainData> m_chains;
    };

    // Builds the dialog with the modal flag 1 for the box list and the experiment's sheet.
    class CModal {
    public:
        CModal(CMultiQBXInterface* pInterface, CWnd* pParent);
        CDlgQtuStatus& Get() { return *m_pDialog; }
        INT_PTR DoModal() { return m_pDialog->DoModal(); }

    private:
        std::unique_ptr<CDlgQtuStatus> m_pDialog;
    };

    CDlgQtuStatus(CMultiQBXInterface* pInterface, int bModal, CWnd* pParent = nullptr);
    ~CDlgQtuStatus() override;

    // The one modeless window: restored when it exists, else made and shown.
    static CDlgQtuStatus* ShowModeless(CMultiQBXInterface* pInterface, CWnd* pParent);
    static CDlgQtuStatus* GetModeless();
    static void CloseModeless();

    // With bReconnect the boxes are connected again and the inventory rebuilt first; 0 (the grid
    // unchanged) when that fails. Then the chains and the grid are rebuilt; 1.
    int Refresh(int bReconnect);
    CMSFlexGrid& GetGrid() { return m_Grid; }
    const CChainList& GetChainList() const { return m_Chains; }

    BOOL OnInitDialog() override;
    void OnCancel() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void PostNcDestroy() override;
    void FillGrid();
    void PlaceGrid();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnClose();
    afx_msg void OnRefresh();
    DECLARE_MESSAGE_MAP()

    CMultiQBXInterface* m_pInterface;
    int m_bModal;
    CMSFlexGrid m_Grid;
    CColorStaticST m_LegendClear;
    CColorStaticST m_LegendSet;
    CChainList m_Chains;
};
