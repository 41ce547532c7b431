// CHSEACntrView: the view of a container window. The embedded document is a file opened with
// the desktop's handler: the view shows the item's name and a document icon, opens the file when
// the item is shown and again on a double click (saying so when no program opens it), inserts a
// new item (57856) and prints what it shows.
#pragma once

#include "platform/ui/View.h"

class CHSEACntrDoc;
class COleClientItem;

class CHSEACntrView : public CView {
    DECLARE_DYNCREATE(CHSEACntrView)
public:
    CHSEACntrView();
    ~CHSEACntrView() override;

    CHSEACntrDoc* GetDocument() const;
    // Opens the item (verb "show"), makes it the selection and updates the document's views.
    void ShowItem(COleClientItem* pItem);
    COleClientItem* GetSelection() const { return m_pSelection; }
    BOOL IsSelected(const CObject* pDocItem) const override;

    // The first item of the document is shown.
    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    static constexpr UINT kCmdInsertObject = 57856;
    static constexpr UINT kCmdCancelEditCntr = 2007;
    // What the view tells when no program opens the item's file (%s the file's name).
    static constexpr UINT kMsgNoDocumentProgram = 9874;

protected:
    afx_msg void OnInsertObject();
    afx_msg void OnCancelEditCntr();
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);

    // The item's file with the desktop's program (the verb); when no program opens it, a message
    // names the file, once for an item that keeps failing to show.
    BOOL OpenItem(COleClientItem* pItem, LONG nVerb);

    COleClientItem* m_pSelection = nullptr;
    const COleClientItem* m_pReportedItem = nullptr;

    DECLARE_MESSAGE_MAP()
};
