// CExpTreeView: the left pane of the measurement window. It shows the measured projects of the
// measurement document as a tree, carries the window's commands on the measured data
// (deleting, text export and import of data sets, the transfer-function report) and owns the
// parameter graph panel, which it shows for a clicked SEA parameter or squared-response check.
// It is also the acquisition controller of the program (ExpTreeViewAcq.cpp): it owns the
// progress panel, takes the acquisition interface's messages and its ready timers, and drives
// the runs (CExpAcquisition). It also opens the windows of the measured data: the decay-rate
// window, the loading-point comparison, the data check, the repeat estimates and the display
// options; the calculation options and properties go to the document.
#pragma once

#include <memory>
#include <vector>

#include "measure/ExpAcquisition.h"
#include "platform/ui/ImageList.h"
#include "views/ElementTreeView.h"

class CDlgDecayRatioMethod;
class CExpDoc;
class CExcitation;
class CFormProgress;
class CGraphView;

class CExpTreeView : public CMElementTreeView {
    DECLARE_DYNCREATE(CExpTreeView)
public:
    enum { IDB_IMAGES = 3002 };
    enum : UINT {
        kCmdStart = 2013,
        kCmdGainSetting = 2019,
        kCmdAcquisitionConfig = 2023,
        kCmdDelete = 2034,
        kCmdWriteText = 2051,
        kCmdProperties = 2071,
        kCmdDecayWindow = 2081,
        kCmdCalcOptions = 2084,
        kCmdReadText = 2096,
        kCmdCompareLP = 2208,
        kCmdDataCheck = 2218,
        kCmdRepeatEstimates = 2593,
        kCmdTransferReport = 2599,
        kCmdDisplayOptions = 2610,
    };
    // Messages: forward to the graph panel while shown; hide the graph panel; the decay-rate
    // window and an excitation's loading-point comparison close (wParam = the excitation).
    enum : UINT { kMsgGraphRedraw = 0x2406, kMsgHideGraph = 0x2407, kMsgDecayRate = 0x13a4, kMsgCompareLP = 0x1467 };

    CExpTreeView();
    ~CExpTreeView() override;

    CExpDoc* GetDocument() const;
    CGraphView* GetGraphPanel() const { return m_pGraphPanel; }
    CDlgDecayRatioMethod* GetDecayWindow() const { return m_pDecayWindow; }
    // Command 2081: the decay-rate window over the current excitation (made hidden, then shown);
    // null when the window is open, or when the current element is no excitation with data sets
    // of an experiment of kind 0 (the decay rates of energy-ratio and IE runs are no part of
    // their options).
    CDlgDecayRatioMethod* OpenDecayWindow();
    // Command 2208: the current excitation's loading-point comparison; null when none opens.
    CWnd* OpenComparison();
    CFormProgress* GetProgressPanel() const { return m_pProgress; }
    CExpAcquisition* GetAcquisition() const { return m_pAcquisition.get(); }
    int GetAcquisitionIndex() const { return m_nAcquisitionIndex; }
    // The acquisition configuration (command 2023 and the initial update of a new window).
    void RunAcquisitionConfig();
    // Command 2593: the repeat estimates of the run, or of the current excitation.
    void ShowRepeatEstimates();
    BOOL IsGraphShown() const { return m_bGraphShown; }

    // Empties the tree, then inserts every project with its children, expanded; the first
    // project becomes current.
    void BuildTree();
    // The reaction to a click on an element: other views show it, the graph panel follows.
    void ElementClicked(CMElement* pElement);

    // Command 2034 on the current element (see the .cpp); TRUE when something was deleted.
    BOOL DeleteCurrent();
    // Command 2051 into the file: the selected data sets; the number written, -1 when the file
    // cannot be made.
    int WriteSelectedText(LPCTSTR lpszPath);
    // Command 2096 from the file into the current excitation; the number of data sets read,
    // -1 when the file cannot be opened. A failed block shows message 1072.
    int ReadText(LPCTSTR lpszPath);

    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void ClearTree() override;
    // Only data sets, pictures and picture folders; data sets bring their twins of the other
    // projects.
    BOOL DeleteElements(CMElementList& list) override;

    // Command 2218 (also at an impact start and after continuous records): opens the data-check
    // window on the document's projects unless it is open; while the progress panel shows, its
    // bottom-right corner goes to that of the main window's client area. The window, or null
    // when it was open already.
    CWnd* OpenDataCheck();
    // The open data-check window checks its project again.
    static void RefreshDataCheck();
    // Closes the data-check window when it shows this view's document.
    void CloseDataCheck();
    // Tells the data-check window of this view's document that an element is being removed.
    void DataCheckElementRemoved();

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnDropFiles(HDROP hDropInfo);
    afx_msg void OnBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg LRESULT OnGraphRedraw(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnHideGraph(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDecayRateClosed(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCompareLPClosed(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDecayWindow();
    afx_msg void OnUpdateDecayWindow(CCmdUI* pCmdUI);
    afx_msg void OnCompareLP();
    afx_msg void OnUpdateCompareLP(CCmdUI* pCmdUI);

    afx_msg void OnDelete();
    afx_msg void OnUpdateDelete(CCmdUI* pCmdUI);
    afx_msg void OnWriteText();
    afx_msg void OnUpdateWriteText(CCmdUI* pCmdUI);
    afx_msg void OnReadText();
    afx_msg void OnUpdateReadText(CCmdUI* pCmdUI);
    // Command 2071: the sensor texts of a channel, the experiment's property sheet for any other
    // element; enabled while the window that edits the current element is there.
    afx_msg void OnProperties();
    afx_msg void OnUpdateProperties(CCmdUI* pCmdUI);
    afx_msg void OnTransferReport();
    afx_msg void OnUpdateTransferReport(CCmdUI* pCmdUI);
    // Command 2610: the options sheet's display form; after OK its pages apply to the document's
    // display options and the other views are updated with hint 0.
    afx_msg void OnDisplayOptions();
    afx_msg void OnDataCheck();
    afx_msg void OnUpdateAlways(CCmdUI* pCmdUI);
    // ---- acquisition (ExpTreeViewAcq.cpp) ----------------------------------------------------------
    afx_msg void OnStartAcquisition();
    afx_msg void OnUpdateStartAcquisition(CCmdUI* pCmdUI);
    afx_msg void OnGainSetting();
    afx_msg void OnUpdateGainSetting(CCmdUI* pCmdUI);
    afx_msg void OnAcquisitionConfig();
    afx_msg void OnUpdateAcquisitionConfig(CCmdUI* pCmdUI);
    afx_msg void OnRepeatEstimates();
    afx_msg void OnUpdateRepeatEstimates(CCmdUI* pCmdUI);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg LRESULT OnAcqStarted(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnAcqStopped(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnImpactRecord(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnContinuousRecord(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnProgressAction(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnProgressLine(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRepeatEstimateHide(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void HideGraph();
    void ShowGraphFor(CMElement* pElement);
    void CloseDecayWindow();
    // The excitation command 2081 opens the decay-rate window over; null when there is none.
    CExcitation* DecayWindowExcitation() const;
    // The progress panel and the run, made with the window and gone with it.
    BOOL CreateAcquisition();
    void DestroyAcquisition();
    // The interface is there, idle and its boxes connected.
    BOOL IsAcquisitionReady();
    // An excitation selected while a repeat estimate is shown outside a run: its own estimate
    // takes the place of the one shown.
    void FollowShownEstimate(CMElement* pElement);

    CImageList m_Images;
    CGraphView* m_pGraphPanel = nullptr;
    CDlgDecayRatioMethod* m_pDecayWindow = nullptr;
    BOOL m_bGraphShown = FALSE;
    int m_nAcquisitionIndex = 0;
    CFormProgress* m_pProgress = nullptr;
    std::unique_ptr<IExpAcquisitionWindows> m_pAcqWindows;
    std::unique_ptr<CExpAcquisition> m_pAcquisition;
    // The repeat-estimate window shown by command 2593 outside a run.
    CWnd* m_pShownEstimate = nullptr;
};
