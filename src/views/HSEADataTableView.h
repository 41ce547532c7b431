// CHSEADataTableView: the grid of a data table window (template 5027, grid control 4097). Grid
// row r and column c show cell (r, c) of the element's current page; row 0 and column 0 are the
// headings. The view copies the selection as tab-separated text (with or without headings),
// pastes text at the current cell, selects cells for the find commands and for the graph (a
// whole column selected highlights its curve), shows a clicked cell's subsystems in the 3D model
// windows, fits column widths on a double click and runs the calculation of a work table.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/EventSink.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ScrollView.h"

class CAHPRunViewGate;
class CCmdUI;
class CHSEADataTableDoc;

class CHSEADataTableView : public CFormView {
    DECLARE_DYNCREATE(CHSEADataTableView)
public:
    CHSEADataTableView();
    ~CHSEADataTableView() override;

    CHSEADataTableDoc* GetDocument() const;
    // The grid (bound to the template's control once the view has its window).
    CMSFlexGrid& GetGrid();

    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    // Selects data cell (i, j) (0-based; past the last taken as the last). A negative row
    // selects the whole column and tells the graph to highlight its curve; a negative column
    // selects the whole row.
    virtual void SelectCell(int nRow, int nCol);

    // Copies the selection to the clipboard: FALSE when the clipboard cannot be opened.
    BOOL CopySelection(BOOL bHeadings);
    void Paste();
    // Fills the grid from the element's page; while a run of the automatic hybrid process is
    // under way and the element is its data, only at the worker's announcements and after the
    // run's end (the grid keeps what it showed).
    void Refill();

    // The grid's events (also what a click on the grid leads to).
    void OnGridClick();
    void OnGridDblClick();

    // The note under the grid for this element (the measured CLF/DLF matrix: a zero was not
    // measured); empty for the others, whose grid fills the view.
    CString NoteText() const;
    // The height the shown note takes under the grid (0 without one).
    int GetNoteHeight() const { return m_cyNote; }
    // Printing draws the grid's cells as a table: the heading row on every page, as many rows
    // as a page holds, the columns at the grid's widths (narrowed together where the page is
    // narrower).
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;

protected:
    // The table's layout on the printer's pages, made when printing begins.
    struct SPrintLayout {
        std::vector<int> colWidths;  // device pixels
        int nRowHeight = 0;
        int nFontHeight = 0;
        int nRowsPerPage = 1;        // data rows under the heading row
    };
    SPrintLayout m_print;

    void FitGrid();
    // Shows the element's note under the grid, or hides it, and lays the view out again.
    void ShowNote();
    int Precision() const;
    int CellWidth() const;

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnEditCopy();
    afx_msg void OnCopyValues();
    afx_msg void OnEditPaste();
    afx_msg void OnUpdateAlways(CCmdUI* pCmdUI);
    afx_msg void OnCalculation();
    afx_msg void OnUpdateCalculation(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()

    CMSFlexGrid m_Grid;
    int m_cyNote = 0;
    std::unique_ptr<CAHPRunViewGate> m_pRunGate;
};
