// CTextProgressCtrl: a progress bar that paints itself with a centred text ("%d%%" of the
// position, or the window text) in inverted colours, through the double-buffer context CMemDC.
// It keeps its own range and position.
#pragma once

#include "platform/ui/DC.h"
#include "platform/ui/ProgressCtrl.h"

// Draws into an off-screen bitmap of the target's clip box and copies it onto the target when
// it goes; a printer context is drawn on directly.
class CMemDC : public CDC {
public:
    explicit CMemDC(CDC* pDC);
    ~CMemDC() override;
    CMemDC(const CMemDC&) = delete;
    CMemDC& operator=(const CMemDC&) = delete;
    CMemDC* operator->() { return this; }
    BOOL IsOffScreen() const { return m_bMemDC; }

private:
    CBitmap m_bitmap;
    CBitmap* m_pOldBitmap = nullptr;
    CDC* m_pDC = nullptr;
    CRect m_rect;
    BOOL m_bMemDC = FALSE;
};

class CTextProgressCtrl : public CProgressCtrl {
    DECLARE_DYNAMIC(CTextProgressCtrl)
public:
    CTextProgressCtrl();

    void SetRange(int nLower, int nUpper);
    void GetRange(int& nLower, int& nUpper) const;
    // The old position; -1 when the control has no window.
    int SetPos(int nPos);
    int GetPos() const { return m_nPos; }
    int StepIt();
    int OffsetPos(int nPos);
    int SetStep(int nStep);
    void SetShowText(BOOL bShow);

    void SetBarColour(COLORREF clr) { m_clrBar = clr; }
    void SetBgColour(COLORREF clr) { m_clrBg = clr; }
    void SetTextColour(COLORREF clr) { m_clrText = clr; }
    void SetTextBkColour(COLORREF clr) { m_clrTextBk = clr; }
    COLORREF GetBarColour() const { return m_clrBar; }
    COLORREF GetBgColour() const { return m_clrBg; }
    COLORREF GetTextColour() const { return m_clrText; }
    COLORREF GetTextBkColour() const { return m_clrTextBk; }

    // The text the bar shows: the window text, or "%d%%" of the position.
    CString GetShownText() const;
    // How often the control was redrawn at once by SetPos (a changed bar width).
    int GetRedrawCount() const { return m_nRedraws; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Paint(CDC* pDC);

    int m_nPos = 0;
    int m_nStep = 1;
    int m_nMax = 100;
    int m_nMin = 0;
    CString m_strText;
    BOOL m_bShowText = TRUE;
    int m_nBarWidth = -1;
    COLORREF m_clrBar, m_clrBg, m_clrText, m_clrTextBk;
    int m_nRedraws = 0;
};
