// CHSEADataTableView: the view of a data table window: the cells of the table element's first
// page as a report list, one column per table column.
#pragma once

#include "platform/ui/ScrollView.h"

class CHSEADataTableDoc;

class CHSEADataTableView : public CListView {
    DECLARE_DYNCREATE(CHSEADataTableView)
public:
    CHSEADataTableView();
    ~CHSEADataTableView() override;

    CHSEADataTableDoc* GetDocument() const;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;

protected:
    void Fill();
};
