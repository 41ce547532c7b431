// CFormProgress: the panel that guides the operator through an acquisition (template 5202,
// modeless). It paints three lines of large text (the excitation, the tap or sampling time, the
// status) and has one button whose face is Trigger or Next. The button and Cancel report to the
// owner (the measurement tree view) with message 0x1452: wParam 0x2401 trigger, 0x240c next,
// 3 abort. One click gives one action: the button is disabled until the owner enables it again.
// Cancel does not close the panel; the owner hides it.
#pragma once

#include "platform/ui/Dialog.h"

class CFormProgress : public CDialog {
public:
    // The area of the panel where the three lines are painted (a child window over the
    // panel's client area above the button, so that every host shows the painting).
    class CLines : public CWnd {
    public:
        explicit CLines(CFormProgress* pPanel) : m_pPanel(pPanel) {}

    protected:
        afx_msg void OnPaint();
        DECLARE_MESSAGE_MAP()

    private:
        CFormProgress* m_pPanel;
    };

    enum { IDD = 5202, IDC_BUTTON = 4043 };
    static constexpr UINT kMsgProgress = 0x1452;
    static constexpr WPARAM kTrigger = 0x2401, kNext = 0x240c, kAbort = 3;

    explicit CFormProgress(CWnd* pOwner);

    // The window from template 5202 with the owner as parent, hidden.
    BOOL CreatePanel();

    void ShowTrigger(BOOL bShow, BOOL bEnable);
    void ShowNext(BOOL bShow, BOOL bEnable);
    void SetStatusStart() { SetStatus("<< Start >>"); }
    void SetStatusWait() { SetStatus("<< Wait >>"); }
    void SetStatusStopping() { SetStatus("<< Stopping... >>"); }
    // Line 0, 1 or 2 (the status line), repainted at once.
    void SetLine(int nLine, const CString& strText);
    const CString& GetLine(int nLine) const { return m_lines[nLine < 0 || nLine > 2 ? 2 : nLine]; }

    void OnCancel() override;
    void OnOK() override {}
    BOOL OnInitDialog() override;
    // Paints the three lines in the font "Arial Black" of 23 points, transparent, at (30, 10),
    // (30, 50) and (30, 90).
    void DrawLines(CDC* pDC) const;

protected:
    afx_msg void OnButton();
    DECLARE_MESSAGE_MAP()

private:
    void SetButton(LPCTSTR lpszFace, BOOL bShow, BOOL bEnable);
    void SetStatus(LPCTSTR lpszText) { SetLine(2, lpszText); }

    CWnd* m_pOwner;
    CString m_lines[3];
    CLines m_Lines{this};
};
