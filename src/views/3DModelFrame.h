// The frames of the two 3D model windows, each an MDI child split into a subsystem tree pane on
// the left and the model view on the right, opened in the top right quarter of the MDI client
// area; and the tree panes, which show the document's subsystem tree with a check box per item.
// Checking and unchecking items shows and hides subsystems; selecting subsystem items highlights
// them in the model.
#pragma once

#include <unordered_map>
#include <vector>

#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/SplitterWnd.h"
#include "views/ElementTreeView.h"

class C3DModelDocBase;
class CMElement;

class C3DModelFrameBase : public CMDIChildWnd {
    DECLARE_DYNAMIC(C3DModelFrameBase)
public:
    CSplitterWnd& GetSplitter() { return m_wndSplitter; }
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;

protected:
    C3DModelFrameBase(CRuntimeClass* pTreeClass, CRuntimeClass* pViewClass);
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);

    CSplitterWnd m_wndSplitter;
    CRuntimeClass* m_pTreeClass;
    CRuntimeClass* m_pViewClass;
    DECLARE_MESSAGE_MAP()
};

class C3DModelFrame : public C3DModelFrameBase {
    DECLARE_DYNCREATE(C3DModelFrame)
public:
    C3DModelFrame();

protected:
    // The main frame's model tool bar goes with the window.
    afx_msg void OnClose();
    DECLARE_MESSAGE_MAP()
};

class C3DModelFrame2 : public C3DModelFrameBase {
    DECLARE_DYNCREATE(C3DModelFrame2)
public:
    C3DModelFrame2();
};

// The check states of a tree pane's items as last applied. A check box changes after the click
// notification, so a pane compares the boxes with this record afterwards to find the item that
// was clicked.
class C3DModelTreeChecks {
public:
    // Remembers the check state of every item of the view's table.
    void Record(CMElementTreeView& view);
    // Remembers the state of the items that have no record yet (new items); the others keep theirs.
    void RecordNew(CMElementTreeView& view);
    // The items whose box differs from the record, in the table's order (parents first).
    std::vector<HTREEITEM> Changed(CMElementTreeView& view) const;

private:
    std::unordered_map<HTREEITEM, BOOL> m_checks;
};

// The OpenGL model window's tree: one item per element of the document's subsystem tree (item
// image = the element's kind), each with a check box. A check box gives its state to its item's
// children and to the shown flags of the subsystems; selecting subsystem items highlights them;
// a double click on a subsystem opens its data table.
class C3DModelTreeView : public CMElementTreeView {
    DECLARE_DYNCREATE(C3DModelTreeView)
public:
    C3DModelTreeView();
    C3DModelDocBase* GetDocument() const;

    // The names of the selected subsystem nodes to the document's SelectSubsystems; nothing when
    // none is selected.
    void SelectInModel();
    // Applies the check boxes that changed since the last time: each gives its state to its
    // item's children and to the shown flags of the subsystems; other items keep theirs. The
    // views are updated when a flag changed.
    void SyncChecks();
    void SetChildChecks(HTREEITEM hItem, BOOL bCheck);

    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg BOOL OnTreeSelChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg LRESULT OnApplyChecks(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

    C3DModelTreeChecks m_checks;
    BOOL m_bInButtonDown = FALSE;
};

// The picking model window's tree: the same items and check boxes; the group items switch the
// document's display flags, the subsystem items their nodes' shown flags; commands 30073 and
// 30075 check and uncheck the selected items; a right click opens menu 22569.
class C3DModelTreeView2 : public CMElementTreeView {
    DECLARE_DYNCREATE(C3DModelTreeView2)
public:
    C3DModelTreeView2();
    C3DModelDocBase* GetDocument() const;

    void SelectInModel();
    // The flag of the item's text or element from its check state; TRUE when it changed.
    BOOL ApplyItemCheck(HTREEITEM hItem);
    void ApplyClickedCheck();

    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    afx_msg void OnCheckSelected();
    afx_msg void OnUncheckSelected();

protected:
    // Applies every changed check box; TRUE when a flag changed.
    BOOL ApplyChangedChecks();
    void CheckSelected(BOOL bCheck);
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg BOOL OnTreeSelChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg LRESULT OnApplyChecks(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    C3DModelTreeChecks m_checks;
    BOOL m_bInButtonDown = FALSE;
};
