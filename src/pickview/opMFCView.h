// The library's view: prepares the window's GL device context (pixel format, and a palette where
// the display needs one), makes the drawing context and the viewer on it, keeps the viewer's
// window size in step with the window, turns mouse drags and the wheel into navigation with a
// three-sample smoothing, and shows a frame after the viewer drew one. Meant to be derived from;
// a derived view calls Paint (1) after changing the scene and from its own OnDraw.
#pragma once

#include "pickview/Export.h"
#include "platform/ui/View.h"

struct HPALETTE__;
using HPALETTE = HPALETTE__*;
struct LOGPALETTE;
struct PIXELFORMATDESCRIPTOR;
class opVex;

class OPVEX_API opMFCView : public CView {
    DECLARE_DYNCREATE(opMFCView)
public:
    ~opMFCView() override;
    void OnInitialUpdate() override;

    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);

    opVex* GetViewer() const { return m_pViewer; }

    // The palette entries for a pixel format that needs a palette: sys holds the system palette
    // (n entries, n = 2 to the colour bits); entries 10 to n - 11 get the colours of the
    // format's red, green and blue fields. A format without bits for some colour (a colour-index
    // format) keeps the system colours there.
    static void FillPalette(const PIXELFORMATDESCRIPTOR& pfd, LOGPALETTE* pPalette);

protected:
    opMFCView();

    void OnDraw(CDC* pDC) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Draws a frame when forced or when the viewer has a change, and shows it.
    virtual void Paint(int force);

    // Sets the pixel format and returns the palette made for it, or null.
    HPALETTE Setup(HDC hDC);
    HPALETTE SetupPalette(HDC hDC);
    void InitCosmo();
    void TrackMouse(UINT nFlags, CPoint point);
    void TranslateMouseMove(CPoint point, float& dx, float& dy);
    // A button went down: histories cleared, the point kept, the button's flag set, capture.
    void ButtonDown(int& bButton, CPoint point);

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint point);
    afx_msg void OnDestroy();

    opVex* m_pViewer = nullptr;
    HDC m_hDC = nullptr;
    HPALETTE m_hPalette = nullptr;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_xHistory[3] = {0, 0, 0};
    int m_yHistory[3] = {0, 0, 0};
    int m_nLastX = 0;
    int m_nLastY = 0;
    int m_bLButton = 0;
    int m_bRButton = 0;

    DECLARE_MESSAGE_MAP()
};
