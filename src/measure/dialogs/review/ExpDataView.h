// CExpDataView: the lower right pane of the measurement window. It plots what the operator
// picked: the time signal or the spectrum of a channel record (the frame's data display mode),
// or the coherence of one response point for an excitation; anything else removes the plot.
#pragma once

#include "platform/ui/View.h"

class CExpDoc;
class CMElement;

class CExpDataView : public CView {
    DECLARE_DYNCREATE(CExpDataView)
public:
    enum { kIdGraph = 1001 };
    CExpDataView();
    ~CExpDataView() override;

    CExpDoc* GetDocument() const;
    HWND GetGraph() const { return m_hGraph; }
    CMElement* GetShownElement() const { return m_pShown; }
    int GetShownIndex() const { return m_nShownIndex; }

    void OnInitialUpdate() override;
    // A CMElement becomes the shown element and a hint of 0 or more the shown index; then the
    // shown element is drawn again.
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void OnDraw(CDC*) override {}

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void Draw();

    HWND m_hGraph = nullptr;
    CMElement* m_pShown = nullptr;
    int m_nShownIndex = -1;
};
