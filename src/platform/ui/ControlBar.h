// Control bars of a frame: tool bars, the status bar and docking bars. A bar made as a child of
// a frame joins the frame's bar list; the frame lays the visible docked bars out along its edges
// (CFrameWnd::RecalcLayout). At idle time each visible bar runs the update handlers of its
// commands against its frame (enable, check, text), so buttons and panes follow the program's
// state. The host shows the bars from their state and reports clicks with
// AfxUserClickToolBarButton.
#pragma once

#include <vector>

#include "platform/ui/DocViewDefs.h"
#include "platform/ui/Wnd.h"

class CFrameWnd;
class CBitmap;

class CControlBar : public CWnd {
    DECLARE_DYNAMIC(CControlBar)
public:
    CControlBar();
    ~CControlBar() override;

    // CBRS_ styles: the side (CBRS_ALIGN_*), borders, tool tips, fly-by, gripper, floating.
    void SetBarStyle(DWORD dwStyle);
    DWORD GetBarStyle() const { return m_dwStyle; }
    // The sides the bar may dock on (CBRS_ALIGN_*).
    void EnableDocking(DWORD dwDockStyle);
    BOOL IsFloating() const { return (m_dwStyle & CBRS_FLOATING) != 0; }
    BOOL IsVisible() const { return (GetStyle() & WS_VISIBLE) != 0; }
    CFrameWnd* GetDockingFrame() const { return m_pDockSite; }

    // The bar's size when docked: the thickness across its side (width of a left or right
    // bar, height of a top or bottom bar) comes from the bar's content, or from m_nDockedSize
    // when that is set; the length stretches along the side.
    virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
    // Runs the update handlers of the bar's commands against pTarget.
    virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {}
    virtual int GetCount() const { return 0; }

    DWORD m_dwStyle = 0;
    DWORD m_dwDockStyle = 0;
    CFrameWnd* m_pDockSite = nullptr;
    BOOL m_bAutoDelete = FALSE;   // deleted when its window goes
    CPoint m_ptFloat;             // where a floating bar floats (screen)
    int m_nDockedSize = 0;        // thickness when docked; 0: from the content
    CControlBar* m_pDockNextTo = nullptr;  // the bar whose strip this one shares (after it)

    void PostNcDestroy() override;

protected:
    // Makes the bar's window on pParentWnd; the window style takes the WS_ bits of dwStyle, the
    // bar style the CBRS_ bits.
    BOOL CreateBar(CWnd* pParentWnd, DWORD dwStyle, UINT nID);

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};

// A tool bar: buttons with command ids, images from one strip, check and disabled states, and
// separators (which may carry a width to make room for an embedded control).
class CToolBar : public CControlBar {
    DECLARE_DYNAMIC(CToolBar)
public:
    struct Button {
        UINT nID = 0;
        UINT nStyle = TBBS_BUTTON;  // TBBS_ style and state bits
        int iImage = -1;            // index in the image strip; for a separator, its width
        CString strText;
    };

    CToolBar();
    ~CToolBar() override;

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT nID = AFX_IDW_TOOLBAR);
    BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
                  DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect rcBorders = CRect(0, 0, 0, 0),
                  UINT nID = AFX_IDW_TOOLBAR);

    // Buttons and images from the TOOLBAR resource nIDResource and the bitmap of the same id.
    BOOL LoadToolBar(UINT nIDResource);
    BOOL LoadBitmap(UINT nIDResource);
    // The buttons: ids in order, ID_SEPARATOR for separators; images are given out in order.
    // Null ids make nIDCount empty buttons to be set with SetButtonInfo.
    BOOL SetButtons(const UINT* lpIDArray, int nIDCount);
    void SetSizes(SIZE sizeButton, SIZE sizeImage);
    void SetHeight(int cyHeight) { m_cyHeight = cyHeight; }
    CSize GetButtonSize() const { return m_sizeButton; }
    CSize GetImageSize() const { return m_sizeImage; }
    HBITMAP GetImageWell() const { return m_hbmImageWell; }

    int CommandToIndex(UINT nIDFind) const;
    UINT GetItemID(int nIndex) const;
    void GetItemRect(int nIndex, LPRECT lpRect) const;
    UINT GetButtonStyle(int nIndex) const;
    void SetButtonStyle(int nIndex, UINT nStyle);
    void GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const;
    void SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage);
    CString GetButtonText(int nIndex) const;
    BOOL SetButtonText(int nIndex, LPCTSTR lpszText);
    int GetCount() const override { return static_cast<int>(m_buttons.size()); }
    const std::vector<Button>& GetButtons() const { return m_buttons; }

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    // The buttons' states from the update handlers of pTarget (a frame, or a dialog that holds
    // the bar).
    void UpdateButtons(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

protected:
    std::vector<Button> m_buttons;
    CSize m_sizeButton{23, 22};
    CSize m_sizeImage{16, 15};
    int m_cyHeight = 0;
    HBITMAP m_hbmImageWell = nullptr;
    bool m_bOwnsImageWell = false;
};

// The status bar: panes with command ids (the first usually ID_SEPARATOR, the message pane);
// each pane has a text, a width and styles (SBPS_*). The window text is pane 0's text.
class CStatusBar : public CControlBar {
    DECLARE_DYNAMIC(CStatusBar)
public:
    struct Pane {
        UINT nID = 0;
        UINT nStyle = SBPS_NORMAL;
        int cxText = 0;
        CString strText;
    };

    CStatusBar();
    ~CStatusBar() override;

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT nID = AFX_IDW_STATUS_BAR);
    BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = 0, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                  UINT nID = AFX_IDW_STATUS_BAR);
    // One pane per id; a pane's first text is its id's string (none for ID_SEPARATOR), and
    // ID_SEPARATOR as the first pane stretches.
    BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);

    int CommandToIndex(UINT nIDFind) const;
    UINT GetItemID(int nIndex) const;
    void GetItemRect(int nIndex, LPRECT lpRect) const;
    CString GetPaneText(int nIndex) const;
    void GetPaneText(int nIndex, CString& rString) const { rString = GetPaneText(nIndex); }
    BOOL SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate = TRUE);
    void GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const;
    void SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth);
    UINT GetPaneStyle(int nIndex) const;
    void SetPaneStyle(int nIndex, UINT nStyle);
    int GetCount() const override { return static_cast<int>(m_panes.size()); }
    const std::vector<Pane>& GetPanes() const { return m_panes; }

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    std::vector<Pane> m_panes;
};

// A bar that docks on a side of its frame with a thickness the user may change, and shows the
// one child window it holds over its whole client area (an output pane, a tree ...).
class CDockingBar : public CControlBar {
    DECLARE_DYNAMIC(CDockingBar)
public:
    CDockingBar();
    ~CDockingBar() override;

    BOOL Create(CWnd* pParentWnd, LPCTSTR lpszTitle, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                UINT nID = AFX_IDW_CONTROLBAR_FIRST + 32, int nDockedSize = 150);
    // The user dragged the bar's edge: the new thickness, then the frame's layout.
    void SetDockedSize(int nSize);

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);

    DECLARE_MESSAGE_MAP()
};

// The host: the user dragged a bar off its frame and let it go at ptScreen: the bar floats there
// (it keeps the side it was docked on, where docking it again without a side puts it). FALSE
// for a bar without a docking frame.
BOOL AfxUserFloatControlBar(CControlBar* pBar, CPoint ptScreen);
// The host: the user docked a bar on a side of its frame (CBRS_ALIGN_TOP ... ; 0: the side it
// last had). FALSE when the bar or the frame does not allow that side.
BOOL AfxUserDockControlBar(CControlBar* pBar, DWORD dwSide);

// The host: the user clicked button nIndex of a tool bar (nothing for separators and disabled
// buttons). The bar's frame gets the command; a check-box button toggles its check first.
BOOL AfxUserClickToolBarButton(CToolBar* pBar, int nIndex);
// The tool tip and the status-bar tip of a command: the two parts "status tip\ntool tip" of the
// string that has the command's id. FALSE when either is missing.
BOOL AfxGetCommandTips(UINT nID, CString& strToolTip, CString& strStatusTip);
// The pointer is on the button nIndex of the bar (nIndex -1: it left the bar): the bar's
// top-level frame shows the button's status tip, or its idle text.
void AfxUserHoverToolBarButton(CToolBar* pBar, int nIndex);
