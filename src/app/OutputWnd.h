// The docking output bar at the bottom of the main frame: a tab window with the "Command Log"
// pane (CCommandLogWnd) and the "Output" pane (CEditLogWnd). The bar tells the application both
// panes when it is made.
#pragma once

#include "app/CommandLogWnd.h"
#include "app/EditLogWnd.h"
#include "platform/ui/ControlBar.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/TabCtrl.h"

constexpr UINT kOutputBarId = 2659;

// A window of panes, one shown at a time, chosen by a row of tabs along its bottom.
class CPaneTabWnd : public CWnd {
public:
    enum { IDC_TABS = 1 };
    BOOL Create(DWORD dwStyle, CWnd* pParent, UINT nID);
    // Adds a pane (a child of this window) under a tab.
    void AddPane(CWnd* pPane, LPCTSTR lpszLabel);
    void ActivatePane(int nIndex);
    int GetActivePane() const;
    CWnd* GetPane(int nIndex) const;
    int GetPaneCount() const { return static_cast<int>(m_panes.size()); }
    CTabCtrl& GetTabs() { return m_tabs; }

protected:
    void LayOut();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSelChange(NMHDR* pNMHDR, LRESULT* pResult);

    CTabCtrl m_tabs;
    std::vector<CWnd*> m_panes;

    DECLARE_MESSAGE_MAP()
};

class COutputWnd : public CDockingBar {
public:
    enum { PANE_COMMAND_LOG = 0, PANE_OUTPUT = 1 };

    COutputWnd();
    ~COutputWnd() override;

    // Makes the bar ("Output Window", id 2659) on the frame's bottom side, 150 pixels high.
    BOOL CreateOutputBar(CFrameWnd* pFrame);
    // Shows tab 0 ("Command Log") or 1 ("Output").
    void ActivatePane(int nIndex);
    int GetActivePane() const { return m_wndTabs.GetActivePane(); }
    CCommandLogWnd& GetCommandLog() { return m_wndCommandLog; }
    CEditLogWnd& GetOutput() { return m_wndOutput; }
    CPaneTabWnd& GetTabWnd() { return m_wndTabs; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);

    CPaneTabWnd m_wndTabs;
    CCommandLogWnd m_wndCommandLog;
    CEditLogWnd m_wndOutput;
    CFont m_font;

    DECLARE_MESSAGE_MAP()
};
