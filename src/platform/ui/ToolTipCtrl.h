// Tool tips: texts the host shows for tools (windows or rectangles of a window). A tool whose
// text is LPSTR_TEXTCALLBACK gets it from its owner with TTN_GETDISPINFO when shown.
#pragma once

#include "platform/ui/Wnd.h"

#define TTS_ALWAYSTIP 0x01
#define TTS_NOPREFIX 0x02
#define TTDT_AUTOMATIC 0
#define TTDT_RESHOW 1
#define TTDT_AUTOPOP 2
#define TTDT_INITIAL 3

struct NMTTDISPINFO {
    NMHDR hdr;
    LPSTR lpszText;
    char szText[80];
    HINSTANCE hinst;
    UINT uFlags;
    LPARAM lParam;
};

class CToolTipCtrl : public CWnd {
    DECLARE_DYNAMIC(CToolTipCtrl)
public:
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0);
    BOOL AddTool(CWnd* pWnd, LPCTSTR lpszText = LPSTR_TEXTCALLBACK, LPCRECT lpRectTool = nullptr, UINT_PTR nIDTool = 0);
    BOOL AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool = nullptr, UINT_PTR nIDTool = 0);
    void DelTool(CWnd* pWnd, UINT_PTR nIDTool = 0);
    void UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool = 0);
    int GetToolCount() const;
    void Activate(BOOL bActivate);
    BOOL IsActive() const;
    void SetDelayTime(UINT nDelay);
    void SetDelayTime(DWORD dwDuration, int iTime);
    int SetMaxTipWidth(int iWidth);
    // Tool tips watch the mouse messages of their tools; headless, the host shows them.
    void RelayEvent(LPMSG lpMsg);
    // The text of a tool as it would show now (asking the owner for callback texts).
    CString GetToolText(CWnd* pWnd, UINT_PTR nIDTool = 0);
};

// The text that a live, active tool tip control gives for the window pTool as a whole (a tool
// added for the window without a rectangle); empty when no tool tip control has it. The host
// shows it while the pointer rests on the window.
CString AfxGetToolTipText(CWnd* pTool);
