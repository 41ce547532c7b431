// CHSEADataSelectView: the page list of a data table window (template 5026): one list box that
// fills the view. It lists the element's pages and, by the element's display kind, hides itself
// or the graph; choosing a page shows it in the grid and the graph.
#pragma once

#include "platform/ui/ScrollView.h"

class CHSEADataTableDoc;
class CHSEAFunctionElement;
class CListBox;

class CHSEADataSelectView : public CFormView {
    DECLARE_DYNCREATE(CHSEADataSelectView)
public:
    CHSEADataSelectView();
    ~CHSEADataSelectView() override;

    CHSEADataTableDoc* GetDocument() const;
    CListBox* GetList() const;

    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    // Lists the element's frequency points ("%3.3f" without trailing zeros).
    virtual void ShowFrequencies(CHSEAFunctionElement* pElement);
    // The text of a frequency in the list: 1000.000 gives "1000", 12.500 gives "12.5".
    static CString FormatFrequency(double f);

protected:
    void FitList();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSelChangeList();
    DECLARE_MESSAGE_MAP()
};
