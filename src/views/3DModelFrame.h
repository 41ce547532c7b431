// The frames of the two 3D model windows, each an MDI child split into a subsystem tree pane on
// the left and the model view on the right, opened in the top right quarter of the MDI client
// area; and the tree panes, which show the document's subsystem tree with a check box per item.
// Checking and unchecking items shows and hides subsystems; selecting subsystem items highlights
// them in the model.
#pragma once

#include <unordered_map>

#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/SplitterWnd.h"
#include "views/ExTreeView.h"

class C3DModelDocBase;
class CMElement;
class CMElementList;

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

// What both tree panes share: one item per element of the document's subsystem tree (item image
// = the element's kind), the current element and the check boxes.
class C3DModelTreeBase : public CExTreeView {
    DECLARE_DYNAMIC(C3DModelTreeBase)
public:
    C3DModelDocBase* GetDocument() const;

    // Inserts the element's item (or refreshes it) and those of its children.
    BOOL InsertElement(CMElement* pElement, BOOL bModified);
    CMElement* GetClickedElement() const { return ElementOf(GetLastClickedItem()); }
    BOOL SelectElement(CMElement* pElement);
    // The elements of the selected items in visible order.
    void GetSelectedElements(CMElementList& list) const;
    CMElement* GetSelectedElement() const;
    CMElement* GetCurrentElement() const { return m_pCurrent; }
    HTREEITEM ItemOf(const CMElement* pElement) const;
    CMElement* ElementOf(HTREEITEM hItem) const;
    // The names of the selected subsystem nodes to the document's SelectSubsystems; nothing when
    // none is selected.
    void SelectInModel();

    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

protected:
    C3DModelTreeBase();
    // A check box changed: applies the changed items' states; TRUE when a flag changed.
    virtual BOOL ApplyChangedChecks() = 0;
    // Remembers every item's check state (what the next change is measured against).
    void RecordChecks();
    BOOL CheckChanged(HTREEITEM hItem) const;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnSelChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg LRESULT OnApplyChecks(WPARAM wParam, LPARAM lParam);

    CMElement* m_pCurrent = nullptr;
    std::unordered_map<HTREEITEM, CMElement*> m_elements;
    std::unordered_map<const CMElement*, HTREEITEM> m_items;
    std::unordered_map<HTREEITEM, BOOL> m_checks;
    BOOL m_bInButtonDown = FALSE;
    DECLARE_MESSAGE_MAP()
};

// The OpenGL model window's tree: a check box applies its state to the item's children and the
// subsystems below; a double click on a subsystem opens its data table.
class C3DModelTreeView : public C3DModelTreeBase {
    DECLARE_DYNCREATE(C3DModelTreeView)
public:
    C3DModelTreeView();
    // Applies the check boxes that changed since the last time: each gives its state to its
    // item's children and to the shown flags of the subsystems; other items keep theirs. The
    // views are updated when a flag changed.
    void SyncChecks();
    void SetChildChecks(HTREEITEM hItem, BOOL bCheck);

protected:
    BOOL ApplyChangedChecks() override;
    afx_msg void OnDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};

// The picking model window's tree: the group items switch the document's display flags, the
// subsystem items their nodes' shown flags; commands 30073 and 30075 check and uncheck the
// selected items; a right click opens menu 22569.
class C3DModelTreeView2 : public C3DModelTreeBase {
    DECLARE_DYNCREATE(C3DModelTreeView2)
public:
    C3DModelTreeView2();
    // The flag of the item's text or element from its check state; TRUE when it changed.
    BOOL ApplyItemCheck(HTREEITEM hItem);
    void ApplyClickedCheck();

    afx_msg void OnCheckSelected();
    afx_msg void OnUncheckSelected();

protected:
    BOOL ApplyChangedChecks() override;
    void CheckSelected(BOOL bCheck);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
};
