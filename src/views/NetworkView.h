// CNetworkView: the client of a network window. It hosts the viewport that draws the network's
// diagram and hands mouse, keys and edit commands to the controller, follows the frame's choice
// of data set and band, prints the diagram page by page and runs the commands on the current
// subsystem: adding subsystems (a modeless picker), finding one, the dominant paths, the power
// flow, the manual update, the error estimation, the manual hybrid process, the layouts and the
// solver dialogs. It owns the modeless dialogs it opens and keeps them in step.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/ScrollView.h"
#include "views/NetworkViewport.h"

class CDialog;
class CDlgUpdate;
class CDlgSelectSubsystem;
class CDlgShowDp;
class CHSEAData;
class CHSEASubsystemTable;
class CNetworkDoc;

// Messages of the network view.
inline constexpr UINT kMsgSetProjectModified = 9225;
inline constexpr UINT kMsgPickerReport = 5208;
inline constexpr UINT kMsgUpdateDlgReport = 5211;
inline constexpr UINT kMsgDominantPathReport = 5216;
inline constexpr UINT kMsgErrEstimationReport = 5219;
// Posted to itself: the update windows that reported their end are deleted.
inline constexpr UINT kMsgCloseUpdateDlg = 0x8000 + 0x145B;
// Posted to itself: the error-estimation windows closed for good leave the network.
inline constexpr UINT kMsgCloseErrEstimations = 0x8000 + 0x1463;

class CNetworkView : public CScrollView {
    DECLARE_DYNCREATE(CNetworkView)
public:
    CNetworkView();
    ~CNetworkView() override;

    CNetworkDoc* GetDocument() const;
    CNetworkViewport& GetViewport() { return m_Viewport; }
    CNetworkController* GetController() { return m_Viewport.GetNetworkController(); }
    CDlgSelectSubsystem* GetPicker() const { return m_pPicker; }
    CDlgShowDp* GetDominantPathDialog() const { return m_pDpDlg; }
    CDlgUpdate* GetUpdateDialog() const { return m_pUpdateDlg; }
    // Exactly one component is selected and it is a symbol.
    BOOL IsSingleSymbolSelected() const;
    // Redraws the diagram (the scroll range follows the diagram's size).
    void Redraw();

    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override {}
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override {}
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE) override;
    // The frame passes the network's band as hint and the shown data set as object.
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;

    // After a selection change: the open dialogs follow the selected names.
    void OnSelectionChanged(const CHSEASubsystemTable& table);
    // Opens the manual CLF/DLF update window for the subsystem (second: the partner to select;
    // may be empty): one at a time, and not while an automatic hybrid process runs.
    void OpenUpdateDlg(CHSEAData* pResult, const CString& strSubsystem, const CString& strSecond, int nBand);

    // Finds a subsystem's symbol: the only selection, scrolled into view, the cursor 20 pixels
    // above it. FALSE when the diagram has no component of that name.
    BOOL FindAndSelect(const CString& strName);

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg LRESULT OnSetProjectModified(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPickerReport(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnUpdateDlgReport(WPARAM wParam, LPARAM lParam);
    // An error table opened from this window shows a source's subsystem: the data tree does it.
    afx_msg LRESULT OnShowErrorSource(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCloseUpdateDlg(WPARAM wParam, LPARAM lParam);
    afx_msg void OnManualUpdate();
    afx_msg void OnUpdateManualUpdate(CCmdUI* pCmdUI);
    afx_msg LRESULT OnDominantPathReport(WPARAM wParam, LPARAM lParam);
    // The manual hybrid process on the shown result, its targets the selected symbols: with a
    // result of a Hybrid SEA model, never while an automatic hybrid process runs.
    afx_msg void OnManualHybrid();
    afx_msg void OnUpdateManualHybrid(CCmdUI* pCmdUI);
    BOOL CanOpenManualHybrid() const;
    afx_msg LRESULT OnErrEstimationReport(WPARAM wParam, LPARAM lParam);
    afx_msg void OnErrEstimation();
    afx_msg void OnUpdateErrEstimation(CCmdUI* pCmdUI);
    afx_msg LRESULT OnCloseErrEstimations(WPARAM wParam, LPARAM lParam);
    // The error-estimation windows that asked to be destroyed leave the network now.
    void RemoveClosedErrEstimations();

    afx_msg void OnAddSubsystem();
    afx_msg void OnAddConnectedSubsystem();
    afx_msg void OnUpdateSingleSymbol(CCmdUI* pCmdUI);
    afx_msg void OnFindSubsystem();
    afx_msg void OnDominantPaths();
    afx_msg void OnUpdateDominantPaths(CCmdUI* pCmdUI);
    afx_msg void OnPowerFlow();
    afx_msg void OnUpdatePowerFlow(CCmdUI* pCmdUI);
    afx_msg void OnLevelLayout();
    afx_msg void OnUpdateLevelLayout(CCmdUI* pCmdUI);
    afx_msg void OnAutoArrange();
    afx_msg void OnUpdateAutoArrange(CCmdUI* pCmdUI);
    afx_msg void OnSolveWith1W();
    afx_msg void OnMergeOrder();
    // The merges of the data sets (2072, 2204): with the project document's merge-order dialog.
    afx_msg void OnUpdateMergeOrder(CCmdUI* pCmdUI);
    afx_msg void OnModelSolve();
    afx_msg void OnSendToDataTree();
    afx_msg void OnSendToProjectView();
    afx_msg void OnUpdateProjectHasExpData(CCmdUI* pCmdUI);
    afx_msg void OnRouteToProjectView(UINT nID);

    // Opens a modeless picker of the names (the view as owner, no wave-type choice).
    void OpenPicker(const CHSEASubsystemTable& names);
    void ClosePicker();
    void CloseDominantPathDialog();
    CHSEAData* GetCurrentResult() const;
    // The scroll range follows the diagram's size.
    void SyncScrollSizes();

    CNetworkViewport m_Viewport;
    CDlgSelectSubsystem* m_pPicker = nullptr;  // owned while open
    CDlgUpdate* m_pUpdateDlg = nullptr;        // owned while open
    std::vector<CDlgUpdate*> m_ClosingUpdateDlgs;  // owned: reported their end, deleted next
    BOOL m_bModifiedBeforeUpdate = FALSE;
    CDlgShowDp* m_pDpDlg = nullptr;            // owned while open
    std::vector<CDialog*> m_ClosingErrEstimations;  // the network's, hidden, removed next

    DECLARE_MESSAGE_MAP()
};
