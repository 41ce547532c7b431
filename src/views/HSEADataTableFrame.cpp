/*
 * Builds the three-pane window of a table, sizes it and runs the find command. The panes share one
 * document, which the frame reaches through its active view; the side panes are hidden by
 * squeezing their splitter columns, and FitToTable then reads the column widths to see what is
 * still visible. Find asks for names in a dialog, lets the element turn them into indexes and
 * selects the result in the grid.
 */
#include "views/HSEADataTableFrame.h"

#include <algorithm>

#include "core/HSEAMatrixFunction.h"
#include "core/HSEATableData.h"
#include "core/HSEAVectorFunction.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/DocViewDefs.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ListBox.h"
#include "views/DataTableCommands.h"
#include "views/DataTableFindDlgs.h"
#include "views/HSEADataGraphView.h"
#include "views/HSEADataSelectView.h"
#include "views/HSEADataTableDoc.h"
#include "views/HSEADataTableView.h"

IMPLEMENT_DYNCREATE(CHSEADataTableFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CHSEADataTableFrame, CMDIChildWnd)
    ON_WM_CREATE()
    ON_COMMAND(datatable::kCmdFind, &CHSEADataTableFrame::OnFind)
    ON_UPDATE_COMMAND_UI(datatable::kCmdFind, &CHSEADataTableFrame::OnUpdateFind)
END_MESSAGE_MAP()

CHSEADataTableFrame::CHSEADataTableFrame() = default;
CHSEADataTableFrame::~CHSEADataTableFrame() = default;

namespace {
CHSEADataTableDoc* DocumentOf(CFrameWnd* pFrame) {
    return dynamic_cast<CHSEADataTableDoc*>(pFrame->GetActiveDocument());
}
}  // namespace

int CHSEADataTableFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CMDIChildWnd::OnCreate(lpCreateStruct) == -1) return -1;
    if (CWnd* pParent = GetParent()) {
        CRect rcParent;
        pParent->GetClientRect(&rcParent);
        // SWP_NOMOVE keeps the position the frame was given and changes the size alone: a parent
        // client area of 1200 by 800 gives a window of 600 by 400.
        SetWindowPos(nullptr, 0, 0, rcParent.Width() / 2, rcParent.Height() / 2,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
    }
    return 0;
}

BOOL CHSEADataTableFrame::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) {
    const int cy = lpcs ? lpcs->cy : 0;
    // The splitter must exist before its panes, and the chain stops at the first failure. The
    // FALSE returned below then makes the creation of the frame fail.
    const BOOL bMade = m_wndSplitter.CreateStatic(this, 1, 3, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST) &&
           m_wndSplitter.CreateView(0, kColSelect, RUNTIME_CLASS(CHSEADataSelectView), CSize(100, cy), pContext) &&
           m_wndSplitter.CreateView(0, kColTable, RUNTIME_CLASS(CHSEADataTableView), CSize(200, cy), pContext) &&
           m_wndSplitter.CreateView(0, kColGraph, RUNTIME_CLASS(CHSEADataGraphView), CSize(400, cy), pContext);
    if (!bMade) return FALSE;
    // The grid takes the commands (copy, paste, calculation) until the user activates a pane.
    if (auto* pGrid = dynamic_cast<CView*>(m_wndSplitter.GetPane(0, kColTable))) SetActiveView(pGrid, FALSE);
    return TRUE;
}

void CHSEADataTableFrame::HidePane(int nCol) {
    CHSEADataTableDoc* pDoc = DocumentOf(this);
    // Without an element in the document nothing is hidden, so an empty window keeps its three
    // panes.
    if (!pDoc || !pDoc->GetTableData() || !m_wndSplitter.GetSafeHwnd()) return;
    // An ideal width below the minimum hides the column.
    m_wndSplitter.SetColumnInfo(nCol, 100, 2048);
    // SetColumnInfo just records the widths; the panes move when the layout is computed again.
    m_wndSplitter.RecalcLayout();
}

void CHSEADataTableFrame::FitToTable() {
    if (!m_wndSplitter.GetSafeHwnd()) return;
    int cxGraph = 0, cxMin = 0;
    m_wndSplitter.GetColumnInfo(kColGraph, cxGraph, cxMin);
    auto* pTable = dynamic_cast<CHSEADataTableView*>(m_wndSplitter.GetPane(0, kColTable));
    // A graph column wider than zero means the graph is shown, and the window keeps its size. The
    // graph must therefore be hidden before this call for it to have an effect.
    if (cxGraph > 0 || !pTable) return;
    CMSFlexGrid& grid = pTable->GetGrid();
    // With no note, or without a grid model to measure, the window is shrunk to the grid by the
    // helper; the rest of the method handles height alone.
    if (pTable->GetNoteHeight() <= 0 || !grid.GetSafeHwnd() || !grid.GetModel()) {
        AfxShrinkWindowToGrid(this, grid);
        return;
    }
    CRect rcPane, rcGrid, rcCells;
    pTable->GetClientRect(&rcPane);
    grid.GetWindowRect(&rcGrid);
    grid.GetClientRect(&rcCells);
    // Cells, the grid's own borders and scroll bars, and the note: 200 + (304 - 300) + 40 gives
    // 244.
    int nNeed = grid.GetModel()->GetExtent().cy + (rcGrid.Height() - rcCells.Height()) + pTable->GetNoteHeight();
    int cxSelect = 0;
    m_wndSplitter.GetColumnInfo(kColSelect, cxSelect, cxMin);
    auto* pPages = dynamic_cast<CHSEADataSelectView*>(m_wndSplitter.GetPane(0, kColSelect));
    // The page list counts while its column is visible. Ten pages of 16 pixels need 164, so the
    // larger need of 244 would stand.
    if (CListBox* pList = pPages && cxSelect > 0 ? pPages->GetList() : nullptr)
        nNeed = std::max(nNeed, pList->GetCount() * std::max(1, pList->GetItemHeight(0)) + 4);
    // The surplus of the pane is taken off the whole window, whose frame parts keep their size: a
    // pane of 400 with a need of 244 lowers the window by 156. A pane that is already too small is
    // not enlarged.
    const int dy = static_cast<int>(rcPane.Height()) - nNeed;
    if (dy <= 0) return;
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    SetWindowPos(nullptr, 0, 0, rcWindow.Width(), rcWindow.Height() - dy, SWP_NOMOVE | SWP_NOZORDER);
}

void CHSEADataTableFrame::HideSelectPane() { HidePane(kColSelect); }
void CHSEADataTableFrame::HideGraphPane() { HidePane(kColGraph); }

namespace {
// Every grid view of the document selects the cell and becomes active.
void SelectInTables(CHSEADataTableFrame* pFrame, CHSEADataTableDoc* pDoc, int nRow, int nCol) {
    // GetNextView moves pos on before the cast is tested, so skipping a view of another class
    // cannot stall the loop.
    for (POSITION pos = pDoc->GetFirstViewPosition(); pos;) {
        auto* pView = dynamic_cast<CHSEADataTableView*>(pDoc->GetNextView(pos));
        if (!pView) continue;
        pView->SelectCell(nRow, nCol);
        pFrame->SetActiveView(pView);
    }
}
}  // namespace

void CHSEADataTableFrame::FindInMatrix() {
    CHSEADataTableDoc* pDoc = DocumentOf(this);
    auto* pMatrix = pDoc ? dynamic_cast<CHSEAMatrixFunction*>(pDoc->GetTableData()) : nullptr;
    if (!pMatrix) return;
    CSearchDataInMatrixDlg dlg(pMatrix, this);
    if (dlg.DoModal() != IDOK) return;
    // The indexes count data rows and columns from 0; SelectCell adds the heading row and column.
    SelectInTables(this, pDoc, pMatrix->GetRowIndex(dlg.m_strRow), pMatrix->GetColIndex(dlg.m_strCol));
}

void CHSEADataTableFrame::FindInVector() {
    CHSEADataTableDoc* pDoc = DocumentOf(this);
    auto* pVector = pDoc ? dynamic_cast<CHSEAVectorFunction*>(pDoc->GetTableData()) : nullptr;
    if (!pVector) return;
    CSearchDataInVectorDlg dlg(pVector, this);
    if (dlg.DoModal() != IDOK) return;
    // Row -1 asks for the whole column, which SelectCell also announces to the other views so that
    // the graph can highlight the curve.
    SelectInTables(this, pDoc, -1, pVector->GetSubsystemIndex(dlg.m_strSubsystem));
}

void CHSEADataTableFrame::OnFind() {
    CHSEADataTableDoc* pDoc = DocumentOf(this);
    CHSEATableData* pTable = pDoc ? pDoc->GetTableData() : nullptr;
    // A null element fails both casts, and the command does nothing. OnUpdateFind tests the same
    // two classes, so a new searchable class has to be added in both places.
    if (dynamic_cast<CHSEAMatrixFunction*>(pTable))
        FindInMatrix();
    else if (dynamic_cast<CHSEAVectorFunction*>(pTable))
        FindInVector();
}

void CHSEADataTableFrame::OnUpdateFind(CCmdUI* pCmdUI) {
    CHSEADataTableDoc* pDoc = DocumentOf(this);
    CHSEATableData* pTable = pDoc ? pDoc->GetTableData() : nullptr;
    pCmdUI->Enable(dynamic_cast<CHSEAMatrixFunction*>(pTable) || dynamic_cast<CHSEAVectorFunction*>(pTable));
}
