// CTvDataTipCtrl: a small tip window with a border that shows one text near a point of its
// owner window, on top of it, until hidden (the owner hides it on the next key press).
#pragma once

#include "platform/ui/Wnd.h"

class CTvDataTipCtrl : public CWnd {
    DECLARE_DYNAMIC(CTvDataTipCtrl)
public:
    enum { kOffset = 16, kMargin = 2 };
    CTvDataTipCtrl();
    ~CTvDataTipCtrl() override;

    // The pop-up window, owned by pOwner (hidden until shown).
    BOOL Create(CWnd* pOwner);
    // The text and the point of the owner's client area it is shown at.
    void SetTip(LPCTSTR lpszText, CPoint point);
    const CString& GetTip() const { return m_strTip; }
    void Show();
    void Hide();
    BOOL IsShown() const { return GetSafeHwnd() && IsWindowVisible(); }

protected:
    afx_msg void OnPaint();
    CWnd* m_pOwner = nullptr;
    CString m_strTip;
    CPoint m_point;
    DECLARE_MESSAGE_MAP()
};
