// CGraphView: the modeless parameter graph panel of the measurement window (dialog 5020). It
// plots an SEA parameter element of a measured project, or a squared-response check, and writes
// the plotted numbers of a parameter to the Output pane. The tree view owns it and shows or
// hides it; closing it asks the tree view to hide it.
#pragma once

#include "platform/ui/Dialog.h"

class CExpProject;
class CMElement;
class CSEAProject;

class CGraphView : public CDialog {
    DECLARE_DYNAMIC(CGraphView)
public:
    enum { IDD = 5020, kIdGraph = 1004 };
    // Message 0x2406 (wParam: the element's kind): redraw; 0x2407 to the tree view: hide me.
    enum : UINT { kMsgRedraw = 0x2406, kMsgHide = 0x2407 };

    explicit CGraphView(CWnd* pTreeView);
    ~CGraphView() override;

    // Made without a parent window, hidden.
    BOOL CreatePanel();
    void SetElement(CMElement* pElement) { m_pElement = pElement; }
    void SetProject(CExpProject* pProject, CSEAProject* pResults) {
        m_pProject = pProject;
        m_pResults = pResults;
    }
    CMElement* GetElement() const { return m_pElement; }
    int GetShownKind() const { return m_nKind; }
    HWND GetGraph() const { return m_hGraph; }

protected:
    afx_msg LRESULT OnRedraw(WPARAM wParam, LPARAM lParam);
    afx_msg void OnClose();
    // Escape and Enter close the panel as its close box does: the tree view hides it and shows
    // it again for the next parameter clicked.
    void OnCancel() override;
    void OnOK() override;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    CWnd* m_pTreeView;
    HWND m_hGraph = nullptr;
    CMElement* m_pElement = nullptr;
    int m_nKind = -1;
    CExpProject* m_pProject = nullptr;
    CSEAProject* m_pResults = nullptr;
};
