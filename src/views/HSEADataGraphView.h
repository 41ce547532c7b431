// CHSEADataGraphView: the graph pane of a data table window. For elements of display kinds 3 to 5
// it draws the current page as curves over frequency, one curve per data column of the grid,
// with log or linear axes and the value unit by the element's kind, and prints it. A click on a
// curve's legend entry (or on one of its points) selects its column in the grid; a whole column
// selected in the grid highlights its curve.
#pragma once

#include <memory>

#include "platform/ui/View.h"

class CAHPRunViewGate;
class CHSEADataTableDoc;

class CHSEADataGraphView : public CView {
    DECLARE_DYNCREATE(CHSEADataGraphView)
public:
    CHSEADataGraphView();
    ~CHSEADataGraphView() override;

    CHSEADataTableDoc* GetDocument() const;
    // The graph control, null before the first update.
    HWND GetGraph() const { return m_hGraph; }
    BOOL IsShowDB() const { return m_bShowDB; }

    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void OnDraw(CDC* pDC) override {}
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // The unit of the value axis for an element kind.
    static CString ValueUnit(int nKind, BOOL bShowDB);
    // Both read the element; while a run of the automatic hybrid process is under way and the
    // element is its data, only at the worker's announcements and after the run's end (the
    // graph keeps what it showed).
    void Refill();
    void HighlightCurve(int n);

protected:
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    HWND m_hGraph = nullptr;
    float m_fMaxValue = 0;
    float m_fMinValue = 0;
    float m_fMaxFreq = 0;
    float m_fMinFreq = 0;
    BOOL m_bShowDB = FALSE;
    std::unique_ptr<CAHPRunViewGate> m_pRunGate;
};
