// CExpDiagView: the upper right pane of the measurement window. For a data set it shows one bar
// per measured channel (and the hammer) of the frame's diagnosis quantity; for an excitation
// the average and the smallest band coherence of every response point. Clicking a bar plots
// that channel in the data view, clicking a point label that point's coherence.
#pragma once

#include "platform/ui/View.h"

class CExpDoc;
class CMElement;

class CExpDiagView : public CView {
    DECLARE_DYNCREATE(CExpDiagView)
public:
    enum { kIdGraph = 1001 };
    CExpDiagView();
    ~CExpDiagView() override;

    CExpDoc* GetDocument() const;
    HWND GetGraph() const { return m_hGraph; }
    CMElement* GetShownElement() const { return m_pShown; }

    void OnInitialUpdate() override;
    // A CMElement (a channel record: its data set) becomes the shown element; then it is drawn.
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void OnDraw(CDC*) override {}
    // A click in the graph (notification 3954): a point label of an excitation plots that
    // point's coherence, a bar of a data set its channel. Always handled.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void Draw();

    HWND m_hGraph = nullptr;
    CMElement* m_pShown = nullptr;
};
