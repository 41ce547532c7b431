// CHSEADataTreeView: the view of the project document, the project's element tree (one item per
// element, its name as text). It rebuilds itself on the project document's hints (0, 2002, 2003,
// 2230). A double click opens the element's window through the project document: a text pad,
// a container or a table element.
#pragma once

#include "platform/ui/ScrollView.h"

class CMElement;
class COrvaneDoc;

class CHSEADataTreeView : public CTreeView {
    DECLARE_DYNCREATE(CHSEADataTreeView)
public:
    CHSEADataTreeView();
    ~CHSEADataTreeView() override;

    COrvaneDoc* GetDocument() const;
    // The element of the selected item; null when none is selected.
    CMElement* GetSelectedElement() const;
    // The item of the element; null when it has none.
    HTREEITEM FindItem(const CMElement* pElement) const;
    // Opens the element's window as a double click does; FALSE when it has none.
    BOOL OpenElement(CMElement* pElement);

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;

protected:
    void Rebuild();

    afx_msg void OnDblClk(NMHDR* pNMHDR, LRESULT* pResult);

    DECLARE_MESSAGE_MAP()
};
