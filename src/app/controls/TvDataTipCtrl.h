// CTvDataTipCtrl: a small tip window that shows a text next to the mouse pointer and hides itself
// on the next key press, click or move away from where it was shown.
#pragma once

#include "platform/ui/DC.h"
#include "platform/ui/Wnd.h"

class CTvDataTipCtrl : public CWnd {
    DECLARE_DYNAMIC(CTvDataTipCtrl)
public:
    CTvDataTipCtrl();
    ~CTvDataTipCtrl() override;

    // A tool-window pop-up owned by pOwner (10 x 10 at 0, 0 until shown).
    BOOL Create(CWnd* pOwner);
    void SetTip(CPoint point, LPCTSTR lpszText);
    void SetTip(LPCTSTR lpszText, CPoint point) { SetTip(point, lpszText); }
    // The point in the owner's client coordinates; ignored outside the owner's client area.
    void SetTipPoint(CPoint point);
    void SetText(LPCTSTR lpszText) { m_strText = lpszText ? lpszText : ""; }
    void Show(BOOL bShow = TRUE);
    void Hide() { Show(FALSE); }
    BOOL IsShown() const { return GetSafeHwnd() && IsWindowVisible(); }
    const CString& GetTip() const { return m_strText; }
    void SetOffset(int cx, int cy) { m_offset = CSize(cx, cy); }
    CSize GetOffset() const { return m_offset; }
    void SetMargin(short nMargin) { m_nMargin = nMargin; }
    short GetMargin() const { return m_nMargin; }
    void SetCaptureMouse(BOOL bCapture) { m_bCaptureMouse = bCapture; }
    void SetAutoHide(BOOL bAutoHide) { m_bAutoHide = bAutoHide; }
    void SetFont(CFont* pFont);
    void GetLogFont(LOGFONT* pLogFont) const;
    CWnd* GetOwner() const { return m_pOwner; }
    CPoint GetTipPoint() const { return m_ptTip; }
    const CString& GetText() const { return m_strText; }
    CRect GetHoverRect() const { return m_rcHover; }
    // The tip that holds the thread's keyboard hook (the first one made), or null.
    static CTvDataTipCtrl* GetHookedTip();

protected:
    afx_msg void OnPaint();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnDestroy();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

private:
    static LRESULT KeyboardHook(int nCode, WPARAM wParam, LPARAM lParam);
    void HideByUser();

    CWnd* m_pOwner = nullptr;
    CPoint m_ptTip;
    CSize m_offset{10, 5};
    CString m_strText;
    CFont m_font;
    short m_nMargin = 2;
    CRect m_rcHover;
    BOOL m_bCaptureMouse = TRUE;
    BOOL m_bAutoHide = TRUE;
};
