// CHSEADataTableFrame: the MDI child frame of a data table window: a static splitter of one row
// and three columns (page list, grid, graph), half the size of the main window's client area.
// The page list and the graph can be hidden; the find command selects a subsystem's column of a
// vector or a pair's cell of a matrix in the grid.
#pragma once

#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/SplitterWnd.h"

class CCmdUI;

class CHSEADataTableFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CHSEADataTableFrame)
public:
    CHSEADataTableFrame();
    ~CHSEADataTableFrame() override;

    // The splitter's columns.
    enum { kColSelect = 0, kColTable = 1, kColGraph = 2 };

    virtual void HideSelectPane();
    virtual void HideGraphPane();
    virtual void FindInVector();
    virtual void FindInMatrix();
    // Without its graph, the window takes the size of its table: no empty background below or
    // beside the cells (the page list scrolls when it is longer). A table with a note under its
    // grid keeps the window's width for the note's lines and sheds only the height that neither
    // the cells with the note nor the whole page list need.
    void FitToTable();

    CSplitterWnd& GetSplitter() { return m_wndSplitter; }

protected:
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    void HidePane(int nCol);
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnFind();
    afx_msg void OnUpdateFind(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()

    CSplitterWnd m_wndSplitter;
};
