// CFrameWnd: a window that holds views and control bars (tool bars, status bar, docking bars).
// A frame is loaded from the resources of one id (title from the string, menu, accelerators),
// makes its view from the creation context, lays out its bars and its pane (RecalcLayout), and
// routes commands: active view (then its document), the frame itself, then the application.
// Update handlers run for menus when a popup opens and for bars at idle time.
//
// Frames are made with new and delete themselves when their window goes.
#pragma once

#include "platform/base/Collections.h"
#include "platform/ui/DocViewDefs.h"
#include "platform/ui/Wnd.h"

class CControlBar;
class CDocument;
class CView;
struct CCreateContext;

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    // Default position and size (the window system chooses).
    static const CRect rectDefault;

    CFrameWnd();
    ~CFrameWnd() override;

    // ---- creation ----------------------------------------------------------------------------
    // lpszMenuName names a MENU resource (MAKEINTRESOURCE of its id) loaded for the frame.
    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
                        const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr, LPCTSTR lpszMenuName = nullptr,
                        DWORD dwExStyle = 0, CCreateContext* pContext = nullptr);
    // Title (field 0 of string nIDResource), menu and accelerators nIDResource. Without a
    // context the views get their first update at once.
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
    // Makes a view of the context's view class as pane nID.
    CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);
    BOOL LoadAccelTable(LPCTSTR lpszResourceName);

    // ---- views and documents -----------------------------------------------------------------
    CView* GetActiveView() const { return m_pViewActive; }
    // Makes pViewNew the active view; with bNotify the views are told (OnActivateView).
    void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
    virtual CDocument* GetActiveDocument();
    // The frame whose view is active: this frame, or for an MDI frame its active child.
    virtual CFrameWnd* GetActiveFrame() { return this; }
    // Shows the frame (nCmdShow -1: shown normally, or restored when minimised) and brings it
    // to the top.
    virtual void ActivateFrame(int nCmdShow = -1);
    // After the frame was made for a document: the first pane becomes the active view; when
    // bMakeVisible the views get their first update (WM_INITIALUPDATE) and the frame is shown.
    void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);

    // ---- title ---------------------------------------------------------------------------------
    // With FWS_ADDTOTITLE the window text joins the frame's title and the active document's
    // ("Title - Doc" or, with FWS_PREFIXTITLE, "Doc - Title"; ":n" when several frames show it).
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
    void UpdateFrameTitleForDocument(LPCTSTR lpszDocName);
    CString GetTitle() const { return m_strTitle; }
    void SetTitle(LPCTSTR lpszTitle) { m_strTitle = lpszTitle ? lpszTitle : ""; }
    void DelayUpdateFrameTitle() { m_nIdleFlags |= idleTitle; }

    // ---- layout and control bars -------------------------------------------------------------
    // Places the visible docked bars along the edges (in the order they were docked) and the
    // pane (the view, or the MDI client) in the rest.
    virtual void RecalcLayout(BOOL bNotify = TRUE);
    void DelayRecalcLayout(BOOL bNotify = TRUE) { m_nIdleFlags |= idleLayout; }
    // The client area left for the pane after the bars.
    CRect GetPaneRect() const;
    void EnableDocking(DWORD dwDockStyle);
    // nDockBarID: AFX_IDW_DOCKBAR_TOP ... or 0 for the first side the bar and frame allow.
    void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr);
    // Docks the bar on pNeighbour's side, sharing its strip right after it (below it on the
    // left and right sides); without a neighbour as DockControlBar.
    void DockControlBarNextTo(CControlBar* pBar, CControlBar* pNeighbour);
    void FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle = CBRS_ALIGN_TOP);
    void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
    CControlBar* GetControlBar(UINT nID);
    DWORD GetDockStyle() const { return m_dwDockStyle; }
    // Visible, side and floating state of each bar under the profile section lpszProfileName.
    void SaveBarState(LPCTSTR lpszProfileName) const;
    void LoadBarState(LPCTSTR lpszProfileName);
    // Bars made on this frame, in the order they were made (the host shows them).
    CPtrList m_listControlBars;

    // ---- status messages -----------------------------------------------------------------------
    // The fly-by text of a command: its string up to the first newline.
    virtual void GetMessageString(UINT nID, CString& rMessage) const;
    void SetMessageText(LPCTSTR lpszText);
    void SetMessageText(UINT nID);
    CWnd* GetMessageBar();

    // ---- menus -------------------------------------------------------------------------------
    virtual void OnUpdateFrameMenu(HMENU hMenuAlt);
    HMENU GetDefaultMenu() const { return m_hMenuDefault; }

    // ---- modal state ---------------------------------------------------------------------------
    virtual void BeginModalState();
    virtual void EndModalState();
    BOOL InModalState() const { return m_cModalStack > 0; }

    // ---- overrides ---------------------------------------------------------------------------
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void PostNcDestroy() override;
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);

    BOOL m_bAutoMenuEnable = TRUE;  // menu items without handlers are disabled
    int m_nWindow = -1;             // the frame's number among the frames of its document (0: alone)
    HMENU m_hMenuDefault = nullptr;
    HACCEL m_hAccelTable = nullptr;
    UINT m_nIDHelp = 0;
    enum IdleFlags { idleMenu = 1, idleTitle = 2, idleNotify = 4, idleLayout = 8 };
    UINT m_nIdleFlags = 0;

protected:
    int OnCreateHelper(LPCREATESTRUCT lpcs, CCreateContext* pContext);

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnNcDestroy();
    afx_msg void OnClose();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    // Files dropped on a frame that accepts them are opened as documents, in the order given.
    afx_msg void OnDropFiles(HDROP hDropInfo);
    afx_msg LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMenuSelectMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    afx_msg void OnUpdateControlBarMenu(CCmdUI* pCmdUI);
    afx_msg BOOL OnBarCheck(UINT nID);

    CView* m_pViewActive = nullptr;
    CString m_strTitle;
    DWORD m_dwDockStyle = 0;
    int m_cModalStack = 0;
    bool m_bOwnsDefaultMenu = false;

    friend class CView;
    friend class CControlBar;

    DECLARE_MESSAGE_MAP()
};
