// CNetworkFrame: the MDI child frame of a network window. Its tool bar (CNetworkBar) chooses what
// the diagram shows: a data set of the project, a frequency band and, for results, one of two
// display modes; its status bar shows a result's error statistics at the band. Message 9216 from
// the project (data sets changed: wParam a data set or 0, lParam the resync flag) refills both
// lists and shows the data again.
#pragma once

#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ControlBar.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/MDIFrameWnd.h"
#include "views/data/NetworkWindow.h"

class CAHPRunViewGate;
class CHSEAData;
class CHSEANetwork;
class CNetworkDoc;

inline constexpr UINT kNetworkBarId = 105;
inline constexpr UINT kNetworkDataListId = 4587;
inline constexpr UINT kNetworkBandListId = 4591;
inline constexpr UINT kNetworkModeButton0 = 4608;
inline constexpr UINT kNetworkModeButton1 = 4609;
inline constexpr UINT kNetworkBarBitmap = 3011;
inline constexpr UINT kCmdNetworkRecalculate = 2117;
inline constexpr UINT kCmdNetworkIncludeZeroClfs = 2594;
inline constexpr UINT kNetworkStatusPane1 = 2200;
inline constexpr UINT kNetworkStatusPane2 = 2203;
inline constexpr UINT kMsgNetworkDataChanged = 9216;
// The data shown changed its values (the model was updated): the diagram shows them again.
inline constexpr UINT kMsgNetworkRefresh = 0x2400;

class CNetworkBar : public CToolBar {
    DECLARE_DYNAMIC(CNetworkBar)
public:
    // The bar with its 21 slots, the two lists and the two display-mode buttons; FALSE on any
    // failure.
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    CComboBox m_wndDataList;
    CComboBox m_wndBandList;
    CButton m_wndMode0;
    CButton m_wndMode1;
    CFont m_Font;
};

class CNetworkFrame : public CMDIChildWnd, public INetworkWindow {
    DECLARE_DYNCREATE(CNetworkFrame)
public:
    CNetworkFrame();
    ~CNetworkFrame() override;

    CNetworkDoc* GetNetworkDocument() const;
    CHSEANetwork* GetNetwork() const;
    CNetworkBar& GetBar() { return m_wndBar; }
    CStatusBar& GetStatusBar() { return m_wndStatusBar; }

    // The data set named by the data-set list's selection (found under the project by exact
    // name at any depth); null when none.
    CHSEAData* GetSelectedData() const;
    CString GetSelectedDataName() const;
    int GetSelectedBand() const;
    // ---- INetworkWindow ----------------------------------------------------------------------
    int SelectData(CHSEAData* pData) override;
    int SelectBand(int nBand) override;
    int GetDisplayMode() override;
    void GetErrorThresholds(double& dFirst, double& dSecond) override;

    void SetDisplayMode(int nMode) override;
    // The network shows the data set at its band, then the views are updated (hint: the band,
    // object: the data set).
    void ShowData(CHSEAData* pData, BOOL bResync);
    // Refills the lists and shows the data set of wParam (a result of another source counts as
    // none).
    LRESULT OnDataChanged(WPARAM wParam, LPARAM lParam);
    void OnDataSwitched();
    void OnRecalculate();
    // Texts of the status panes for the selected data set and band; FALSE (pane disabled) when
    // it is no result with an error log at the band.
    BOOL GetStatusTexts(CString& strPane1, CString& strPane2) const;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSelchangeData();
    afx_msg void OnSelchangeBand();
    afx_msg void OnMode0();
    afx_msg void OnMode1();
    afx_msg void OnCmdRecalculate();
    afx_msg void OnUpdateCmdRecalculate(CCmdUI* pCmdUI);
    afx_msg void OnIncludeZeroClfs();
    afx_msg void OnUpdateIncludeZeroClfs(CCmdUI* pCmdUI);
    afx_msg LRESULT OnDataChangedMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRefreshMessage(WPARAM wParam, LPARAM lParam);
    afx_msg void OnUpdatePane1(CCmdUI* pCmdUI);
    afx_msg void OnUpdatePane2(CCmdUI* pCmdUI);

    // Whether the data set may be listed (not kinds 60 and 61, no result of another source).
    BOOL IsListable(CHSEAData* pData) const;
    // While a run of the automatic hybrid process is under way the window reads the run's model
    // and results only at the worker's announcements and after the run (its run gate): a choice
    // of them made meanwhile is kept in the bar and shown then. TRUE when the data set waits so.
    BOOL DefersRunData(CHSEAData* pData);
    // The gate's reread: the bar's choices take effect, or the data set is shown again.
    void RereadRunData();

    CNetworkBar m_wndBar;
    CStatusBar m_wndStatusBar;
    std::unique_ptr<CAHPRunViewGate> m_pRunGate;

    DECLARE_MESSAGE_MAP()
};
