// C3DModelView2: the picking model window's view, on the picking library's view class. It puts
// the document's scene into the viewer, shows and colours the surfaces of the subsystems from the
// subsystem tree of C3DModelDoc2 (cavities seen through at transparency 0.4), shows the name of
// the subsystem under a mouse that rests 800 ms (timer 1010), and clears the highlights on
// Escape.
#pragma once

#include "pickview/opMFCView.h"
#include "views/TvDataTipCtrl.h"

class C3DModelDoc2;
class C3DModelSubsystem;
class CModelSubsystem;
class csHit;

class C3DModelView2 : public opMFCView {
    DECLARE_DYNCREATE(C3DModelView2)
public:
    enum { kHoverTimer = 1010, kHoverDelay = 800 };
    C3DModelView2();
    ~C3DModelView2() override;

    C3DModelDoc2* GetDocument() const;
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override { return CView::PreCreateWindow(cs); }

    void SetBackground(float r, float g, float b);
    void RefreshColors();
    void HideAllSurfaces();
    void ShowCavities();
    void ShowPlates();
    void SetSurfaceColors(CModelSubsystem* pSubsystem, BOOL bFrame, BOOL bBody, BOOL bTransparent, const float* fill,
                          const float* line);
    // The model subsystem of the first shown node that has a face whose surface has the id.
    CModelSubsystem* FindSubsystemBySurface(unsigned long dwSurfaceID);
    // The tip of what lies under the client point (x, y from the top).
    void HoverTest(int x, int y);
    void ShowSubsystemTip(const csHit& hit, int x, int y);

    CTvDataTipCtrl& GetDataTip() { return m_tip; }
    int GetClientHeight() const { return m_nHeight; }
    void PaintNow(int force) { Paint(force); }

protected:
    void OnDraw(CDC* pDC) override;
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);

    CTvDataTipCtrl m_tip;
    CPoint m_hoverCursor{-1, -1};  // the cursor at the last mouse move
    DECLARE_MESSAGE_MAP()
};
