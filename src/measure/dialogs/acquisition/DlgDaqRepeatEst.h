// CDlgDaqRepeatEst: the repeat-estimate window of an excitation (template 5279, modeless): the
// levels of the repeats against the repeat number, one line per local point of slots 0 and 1,
// and the verdict "Converged" or "Not Converged" (CDaqRepeatEstimate computes them). The
// excitation keeps the window; OK sends its parent message 5279 (wParam 2, lParam the
// excitation), Cancel hides it. A window whose excitation is gone clears nothing: the
// excitation destroys its window first. A zoom the user makes in one window's graph is kept for
// all of them: each window takes it whenever it is shown or its graph drawn.
#pragma once

#include "measure/DaqRepeatEstimate.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/GraphCtrl.h"

class CDlgDaqRepeatEst : public CDialog {
public:
    enum { IDD = 5279, IDC_ICON = 4355, IDC_STATUS = 4354, IDC_GRAPH = 4644, IDC_RESET = 4642 };
    enum { WM_REPEAT_ESTIMATE = 5279, kHide = 2, kIconConverged = 6087, kIconNotConverged = 6086 };

    CDlgDaqRepeatEst(CExpProject* pProject, CWnd* pParent);

    void SetExcitation(CExcitation* pExcitation);
    // Brings the estimate up to date and, when anything changed, the graph and the verdict.
    void Recompute();
    BOOL IsConverged() const { return m_estimate.IsConverged(); }
    CString GetResponseName() const { return m_estimate.GetResponseName(); }
    CString GetSourceName() const { return m_estimate.GetSourceName(); }
    const CDaqRepeatEstimate& GetEstimate() const { return m_estimate; }
    const CString& GetStatusText() const { return m_strStatus; }
    CPego& GetGraph() { return m_Graph; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void PostNcDestroy() override;
    afx_msg void OnReset();
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnGraphZoom();
    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()

private:
    void DrawGraph();
    // The graph's zoom into the state every repeat window shares, and back onto the graph.
    void StoreSharedZoom();
    void ApplySharedZoom();
    void ShowVerdict();

    CDaqRepeatEstimate m_estimate;
    CPego m_Graph;
    CString m_strStatus;
};

// Installs the window as the maker of repeat-estimate windows in the application's system
// context (the makers of other kinds are kept).
void InstallRepeatEstimateWindow();
