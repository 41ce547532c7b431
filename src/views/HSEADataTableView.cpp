/*
 * Shows the current page of a table element in a grid and handles copy, paste, calculation and
 * printing for it. Refill copies texts and colours from the element into the grid, while edits go
 * to the element first and come back through UpdateAllViews. Grid row 0 and column 0 are headings,
 * so data cell (i, j) sits at (i + 1, j + 1). Selections travel between grid and graph as update
 * hints that carry a zero-based column. Printing works from a layout that OnBeginPrinting computes
 * and OnPrint reads for each page.
 */
#include "views/HSEADataTableView.h"

#include "platform/ui/DC.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Print.h"

#include <algorithm>

#include "ahp/AHPProcessState.h"
#include "app/HSEAOptions.h"
#include "core/ElementKinds.h"
#include "core/HSEATableData.h"
#include "core/HSEAVectorFunction.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "platform/base/GlobalMemory.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/DC.h"
#include "platform/ui/DocViewDefs.h"
#include "platform/ui/GridModel.h"
#include "platform/ui/UiHost.h"
#include "views/DataTableCommands.h"
#include "views/DataTableHooks.h"
#include "views/DlgTableCalc.h"
#include "views/HSEADataGraphView.h"
#include "views/HSEADataTableDoc.h"
#include "views/HSEADataTableFrame.h"

IMPLEMENT_DYNCREATE(CHSEADataTableView, CFormView)

CDataTableHooks& DataTableHooks() {
    // Made at the first call and shared by all callers. A hook may be unset, so it is tested
    // before it is called.
    static CDataTableHooks hooks;
    return hooks;
}

BEGIN_MESSAGE_MAP(CHSEADataTableView, CFormView)
    ON_WM_SIZE()
    ON_COMMAND(datatable::kCmdCopy, &CHSEADataTableView::OnEditCopy)
    ON_UPDATE_COMMAND_UI(datatable::kCmdCopy, &CHSEADataTableView::OnUpdateAlways)
    ON_COMMAND(datatable::kCmdCopyValues, &CHSEADataTableView::OnCopyValues)
    ON_UPDATE_COMMAND_UI(datatable::kCmdCopyValues, &CHSEADataTableView::OnUpdateAlways)
    ON_COMMAND(datatable::kCmdPaste, &CHSEADataTableView::OnEditPaste)
    ON_UPDATE_COMMAND_UI(datatable::kCmdPaste, &CHSEADataTableView::OnUpdateAlways)
    ON_COMMAND(datatable::kCmdCalculation, &CHSEADataTableView::OnCalculation)
    ON_UPDATE_COMMAND_UI(datatable::kCmdCalculation, &CHSEADataTableView::OnUpdateCalculation)
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CHSEADataTableView, CFormView)
    ON_EVENT(CHSEADataTableView, datatable::kIdcGrid, DISPID_CLICK, &CHSEADataTableView::OnGridClick, VTS_NONE)
    ON_EVENT(CHSEADataTableView, datatable::kIdcGrid, DISPID_DBLCLICK, &CHSEADataTableView::OnGridDblClick, VTS_NONE)
END_EVENTSINK_MAP()

CHSEADataTableView::CHSEADataTableView()
    : CFormView(datatable::kIddTableView),
      m_pRunGate(std::make_unique<CAHPRunViewGate>([](void* p) { static_cast<CHSEADataTableView*>(p)->Refill(); }, this)) {}
CHSEADataTableView::~CHSEADataTableView() = default;

CHSEADataTableDoc* CHSEADataTableView::GetDocument() const { return dynamic_cast<CHSEADataTableDoc*>(m_pDocument); }

// Attaches the grid object to its dialog control at the first call that finds the control. Until
// then the object comes back without a window, which is why callers test GetSafeHwnd before using
// it.
CMSFlexGrid& CHSEADataTableView::GetGrid() {
    if (!m_Grid.GetSafeHwnd() && GetSafeHwnd() && GetDlgItem(datatable::kIdcGrid))
        m_Grid.SubclassDlgItem(datatable::kIdcGrid, this);
    return m_Grid;
}

int CHSEADataTableView::Precision() const {
    CHSEADataTableDoc* pDoc = GetDocument();
    CHSEAOptions* pOptions = pDoc ? pDoc->GetOptions() : nullptr;
    return pOptions ? pOptions->m_nDecimalPlaces : 2;
}

int CHSEADataTableView::CellWidth() const {
    CHSEADataTableDoc* pDoc = GetDocument();
    CHSEAOptions* pOptions = pDoc ? pDoc->GetOptions() : nullptr;
    return pOptions ? pOptions->m_nTableCellWidth : 10;
}

// An empty text means no note: ShowNote then hides the control, and FitGrid leaves the whole view
// to the grid.
CString CHSEADataTableView::NoteText() const {
    CHSEADataTableDoc* pDoc = GetDocument();
    CHSEATableData* pTable = pDoc ? pDoc->GetTableData() : nullptr;
    CMElement* pParent = pTable ? pTable->GetParent() : nullptr;
    // The measured matrix holds 0 where no experiment measured a loss factor.
    if (pTable && pParent && pTable->GetID() == kKindClfDlfMatrix && pParent->GetID() == kKindExperimentalData) {
        CString strNote;
        strNote.LoadString(datatable::kStrNotMeasuredNote);
        return strNote;
    }
    return CString();
}

void CHSEADataTableView::FitGrid() {
    CMSFlexGrid& grid = GetGrid();
    if (!grid.GetSafeHwnd()) return;
    CRect rc;
    GetClientRect(&rc);
    // The note, when shown, takes the lines its text needs (wrapped at the view's width) below
    // the grid.
    int cyNote = 0;
    CWnd* pNote = GetDlgItem(datatable::kIdcTableNote);
    // Reads the control's own visible flag. IsWindowVisible would also be false while a parent is
    // still hidden, and the note would get no room during creation.
    if (pNote && (pNote->GetStyle() & WS_VISIBLE)) {
        CString strNote;
        pNote->GetWindowText(strNote);
        constexpr int kMargin = 3;
        // The measuring width is the width the note gets below, so the lines break in the same
        // places. The minimum of 1 keeps it positive in a very narrow view.
        CRect rcText(0, 0, std::max(1, static_cast<int>(rc.Width()) - 2 * kMargin), 0);
        {
            CClientDC dc(pNote);
            // A fresh device context holds the system font, so the note's own font must be
            // selected or the measured height would not fit the text.
            CFont* pOld = pNote->GetFont() ? dc.SelectObject(pNote->GetFont()) : nullptr;
            dc.DrawText(strNote, &rcText, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXTERNALLEADING);
            if (pOld) dc.SelectObject(pOld);
        }
        // The note may take at most half the view. In a view 400 high, a text of 30 needs 36: the
        // note starts at 367 and the grid gets 364. A text of 500 is held to 200 in all.
        cyNote = std::min(static_cast<int>(rc.Height()) / 2, static_cast<int>(rcText.Height()) + 2 * kMargin);
        pNote->SetWindowPos(nullptr, kMargin, rc.Height() - cyNote + kMargin, std::max(0, static_cast<int>(rc.Width()) - 2 * kMargin),
                            std::max(0, cyNote - 2 * kMargin), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    m_cyNote = cyNote;
    grid.SetWindowPos(nullptr, 0, 0, rc.Width(), rc.Height() - cyNote, SWP_NOZORDER);
}

void CHSEADataTableView::ShowNote() {
    CWnd* pNote = GetDlgItem(datatable::kIdcTableNote);
    if (!pNote) return;
    const CString strNote = NoteText();
    CString strShown;
    pNote->GetWindowText(strShown);
    const bool bShown = (pNote->GetStyle() & WS_VISIBLE) != 0;
    // Nothing to do when text and visibility already agree, which spares a new layout at each
    // refresh.
    if (strShown == strNote && bShown == !strNote.IsEmpty()) return;
    pNote->SetWindowText(strNote);
    pNote->ShowWindow(strNote.IsEmpty() ? SW_HIDE : SW_SHOWNOACTIVATE);
    FitGrid();
}

void CHSEADataTableView::OnInitialUpdate() {
    // The base call leads to OnUpdate, which fills the grid, so the row and column counts tested
    // below are those of the element.
    CFormView::OnInitialUpdate();
    // The grid fills the view at any size and scrolls itself: the view never scrolls.
    SetScrollSizes(MM_TEXT, CSize(0, 0));
    ShowNote();
    // Needed besides ShowNote, which returns without a layout when the note has not changed.
    FitGrid();
    CMSFlexGrid& grid = GetGrid();
    if (!grid.GetSafeHwnd()) return;
    // Cell (1, 1) is the first data cell. The checks keep a grid with nothing but headings from
    // being given a row or column it does not have.
    if (grid.GetRows() > 1) grid.SetTopRow(1);
    if (grid.GetCols() > 1) grid.SetLeftCol(1);
    if (grid.GetRows() > 1) grid.SetRow(1);
    if (grid.GetCols() > 1) grid.SetCol(1);
    // Comes last because the frame measures the filled grid and the note.
    if (auto* pFrame = dynamic_cast<CHSEADataTableFrame*>(GetParentFrame())) pFrame->FitToTable();
}

void CHSEADataTableView::OnSize(UINT nType, int cx, int cy) {
    CFormView::OnSize(nType, cx, cy);
    // A new width can change how the note wraps, so its height is measured again at each size.
    FitGrid();
}

void CHSEADataTableView::OnUpdate(CView* pSender, LPARAM lHint, CObject*) {
    if (pSender == this) return;
    // From the graph the hint is a curve's index and the data are unchanged, so the matching
    // column is selected and no refill is made. Other senders cause a full refill.
    if (dynamic_cast<CHSEADataGraphView*>(pSender)) {
        SelectCell(-1, static_cast<int>(lHint));
        return;
    }
    ShowNote();
    Refill();
}

void CHSEADataTableView::Refill() {
    CMSFlexGrid& grid = GetGrid();
    CHSEADataTableDoc* pDoc = GetDocument();
    CHSEATableData* pTable = pDoc ? pDoc->GetTableData() : nullptr;
    // When the gate refuses, the grid keeps what it showed. The gate was given Refill as its
    // callback in the constructor, so it can ask for the refill later.
    if (!grid.GetSafeHwnd() || !pTable || !m_pRunGate->MayRead(pTable)) return;
    const int nPage = pDoc->GetPage();
    const int nRows = std::max(pTable->GetTableRowCount(nPage), 0);
    const int nCols = std::max(pTable->GetTableColCount(nPage), 0);
    // The selection stays where it was, as far as the new shape allows.
    const long nRow = grid.GetRow(), nCol = grid.GetCol(), nRowSel = grid.GetRowSel(), nColSel = grid.GetColSel();

    // Filling the cells moves the grid's current cell, so the selection was saved above and
    // drawing is off until it is restored. A return between here and SetRedraw(TRUE) would leave
    // the grid frozen.
    grid.SetRedraw(FALSE);
    grid.SetCols(nCols);
    grid.SetRows(nRows);
    const int nWidth = CellWidth() * 100;
    for (int c = 0; c < nCols; c++) grid.SetColWidth(c, nWidth);
    {
        CWaitCursor wait;
        const int nPrecision = Precision();
        for (int r = 0; r < nRows; r++)
            for (int c = 0; c < nCols; c++) {
                const CString strText = pTable->GetCellText(r, c, nPage, nPrecision);
                const int nColor = pTable->GetCellColor(r, c, nPage);
                // The colour and the text go to the current cell, so the row and column must be
                // set first.
                grid.SetRow(r);
                grid.SetCol(c);
                grid.SetCellBackColor(static_cast<unsigned long>(nColor));
                grid.SetText(strText);
            }
    }
    // A column is at least as wide as the option asks and as its texts need: headers such as
    // the corner's "Modal Energy" and texts such as "(Input power)" are shown whole.
    FitFlexGridColumns(grid, 0, nCols - 1, nWidth);
    const long nLastRow = grid.GetRows() - 1, nLastCol = grid.GetCols() - 1;
    // An empty page makes the last index -1, and std::clamp must not be called with an upper bound
    // below its lower one. Otherwise a selection in row 12 moves to row 7 when the new page has 8
    // rows.
    if (nLastRow >= 0 && nLastCol >= 0) {
        // The current cell is set before the selection's far end, because setting Row or Col
        // resets RowSel and ColSel.
        grid.SetRow(std::clamp(nRow, 0L, nLastRow));
        grid.SetCol(std::clamp(nCol, 0L, nLastCol));
        grid.SetRowSel(std::clamp(nRowSel, 0L, nLastRow));
        grid.SetColSel(std::clamp(nColSel, 0L, nLastCol));
    }
    grid.SetRedraw(TRUE);
}

// Takes zero-based data indexes. A negative i selects the whole column j, a negative j the whole
// row i, and both together select the complete data block.
void CHSEADataTableView::SelectCell(int i, int j) {
    CMSFlexGrid& grid = GetGrid();
    if (!grid.GetSafeHwnd()) return;
    const long nRows = grid.GetRows(), nCols = grid.GetCols();
    if (nRows < 2 || nCols < 2) return;  // no data cell
    // With 10 grid rows there are 9 data rows, so the highest index is 8, or nRows - 2. Larger
    // values go to the last cell; negative ones pass through unchanged.
    i = std::min<long>(i, nRows - 2);
    j = std::min<long>(j, nCols - 2);
    if (i >= 0) {
        grid.SetTopRow(i + 1);
        grid.SetRow(i + 1);
    } else {
        grid.SetRow(1);
    }
    if (j >= 0) {
        grid.SetLeftCol(j + 1);
        grid.SetCol(j + 1);
    } else {
        grid.SetCol(1);
    }
    if (i < 0) {
        // Row 1 is current at this point, so moving the far end to the last row covers the column.
        // The other views then get the column as their hint.
        grid.SetRowSel(nRows - 1);
        if (CHSEADataTableDoc* pDoc = GetDocument()) pDoc->UpdateAllViews(this, j);
    }
    if (j < 0) grid.SetColSel(nCols - 1);
}

BOOL CHSEADataTableView::CopySelection(BOOL bHeadings) {
    CMSFlexGrid& grid = GetGrid();
    CHSEADataTableDoc* pDoc = GetDocument();
    CHSEATableData* pTable = pDoc ? pDoc->GetTableData() : nullptr;
    if (!::OpenClipboard(GetSafeHwnd())) {
        AfxMessageBox(datatable::kMsgClipboard, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    CSharedFile file(GMEM_MOVEABLE | GMEM_SHARE | GMEM_ZEROINIT, 4096);
    {
        // The archive writes through the file, so it has to be gone before the memory block is
        // detached below.
        CArchive ar(&file, CArchive::store, 4096);
        if (pTable && grid.GetSafeHwnd()) {
            RECT rc;
            // The corners are grid cells counted with the headings, and right and bottom name the
            // selection's last cell, not one past it.
            rc.left = grid.GetCol();
            rc.top = grid.GetRow();
            rc.right = grid.GetColSel();
            rc.bottom = grid.GetRowSel();
            pTable->WriteTableText(ar, bHeadings, pDoc->GetPage(), &rc);
        }
        ar.Write("", 1);  // the text ends in a zero byte
        ar.Flush();
    }
    HGLOBAL hMem = file.Detach();
    ::EmptyClipboard();
    // Once SetClipboardData succeeds, the block belongs to the system and must not be freed here.
    // It is released just when the call fails.
    if (hMem && !::SetClipboardData(CF_TEXT, hMem)) ::GlobalFree(hMem);
    ::CloseClipboard();
    return TRUE;
}

namespace {
// What a paste left out, for the user; empty when it took every field.
CString PasteReportText(const CHSEATableData::CPasteReport& report) {
    CString strText;
    if (report.nRefused == 0) return strText;
    // With nothing taken, the text names the first refused field alone; with 12 taken and 3
    // refused it gives both counts as well.
    if (report.nTaken <= 0)
        strText.Format(datatable::kMsgPastedNothing, report.strFirstRefused.GetString());
    else
        strText.Format(datatable::kMsgPastedSome, report.nTaken, report.nRefused, report.strFirstRefused.GetString());
    return strText;
}
}  // namespace

void CHSEADataTableView::Paste() {
    CString strRefused;
    if (!::OpenClipboard(GetSafeHwnd())) {
        AfxMessageBox(datatable::kMsgClipboard, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    auto hData = static_cast<HGLOBAL>(::GetClipboardData(CF_TEXT));
    if (!hData) {
        AfxMessageBox(datatable::kMsgNoClipboardText, MB_OK | MB_ICONEXCLAMATION);
        ::CloseClipboard();
        return;
    }
    CMSFlexGrid& grid = GetGrid();
    CHSEADataTableDoc* pDoc = GetDocument();
    CHSEATableData* pTable = pDoc ? pDoc->GetTableData() : nullptr;
    CSharedFile file;
    // The file borrows the clipboard's block: FALSE forbids growing it, and Detach must be reached
    // below, because the file's destructor would otherwise free memory it does not own.
    file.SetHandle(hData, FALSE);
    {
        CArchive ar(&file, CArchive::load, 4096);
        const long nCol = grid.GetSafeHwnd() ? grid.GetCol() : 0, nRow = grid.GetSafeHwnd() ? grid.GetRow() : 0;
        // Row 0 and column 0 are headings, so a paste has to start at 1 or beyond. A missing grid
        // counts as 0 and is turned down the same way.
        if (nCol < 1 || nRow < 1) {
            AfxMessageBox(datatable::kMsgPasteAtHeading, MB_OK | MB_ICONEXCLAMATION);
        } else if (pTable) {
            POINT pt;
            pt.x = nCol;
            pt.y = nRow;
            const CHSEATableData::CPasteReport report = pTable->PasteText(ar, pDoc->GetPage(), pt);
            // Refused fields do not undo the accepted ones. The opener is told by SendMessage
            // after the element has changed, so it can read the new values while handling the
            // message.
            if (report.nTaken != 0) {
                pDoc->ProjectChanged();
                pDoc->UpdateAllViews(nullptr, 0);
                if (CWnd* pNotify = pDoc->GetNotifyWnd())
                    pNotify->SendMessage(datatable::kMsgPasted, reinterpret_cast<WPARAM>(pDoc), 0);
            }
            strRefused = PasteReportText(report);
        }
        ar.Close();
    }
    file.Detach();  // the block stays the clipboard's
    ::CloseClipboard();
    // Told once the clipboard is free again.
    if (!strRefused.IsEmpty()) AfxMessageBox(strRefused, MB_OK | MB_ICONEXCLAMATION);
}

void CHSEADataTableView::OnEditCopy() { CopySelection(TRUE); }
void CHSEADataTableView::OnCopyValues() { CopySelection(FALSE); }
void CHSEADataTableView::OnEditPaste() { Paste(); }
// Copy and paste stay enabled whatever the clipboard or selection holds; both report their
// problems in a message box when they run.
void CHSEADataTableView::OnUpdateAlways(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }

void CHSEADataTableView::OnUpdateCalculation(CCmdUI* pCmdUI) {
    CHSEADataTableDoc* pDoc = GetDocument();
    CHSEATableData* pTable = pDoc ? pDoc->GetTableData() : nullptr;
    pCmdUI->Enable(pTable && pTable->GetID() == kKindGraphSheet);
}

void CHSEADataTableView::OnCalculation() {
    CHSEADataTableDoc* pDoc = GetDocument();
    auto* pVector = pDoc ? dynamic_cast<CHSEAVectorFunction*>(pDoc->GetTableData()) : nullptr;
    // The same kind test as in OnUpdateCalculation, plus the cast that the value access below
    // needs.
    if (!pVector || pVector->GetID() != kKindGraphSheet) return;
    CDlgTableCalc dlg(this);
    // A negative combination means that none was chosen, and it ends the command like Cancel.
    if (dlg.DoModal() != IDOK || dlg.m_nCombination < 0) return;
    // Columns A, B and the result are the vector's first three subsystems.
    if (pVector->GetSubsystemCount() < 3) return;
    const UINT nBands = pVector->GetFrequencyCount();
    for (UINT i = 0; i < nBands; i++) {
        const double a = *pVector->GetValuePtr(static_cast<int>(i), 0);
        const double b = *pVector->GetValuePtr(static_cast<int>(i), 1);
        double dResult = 0;
        // Bands are handled one by one: where Calculate reports no result, the third column keeps
        // its earlier value for that band.
        if (CDlgTableCalc::Calculate(dlg.m_nOpA, dlg.m_dFactorA, dlg.m_nOpB, dlg.m_dFactorB, dlg.m_nCombination, a, b, dResult))
            pVector->SetCellValue(0, static_cast<int>(i), 2, dResult, TRUE, TRUE);
    }
    pDoc->ProjectChanged();
    pDoc->UpdateAllViews(nullptr, 0);
}

// ---- printing --------------------------------------------------------------------------------------

BOOL CHSEADataTableView::OnPreparePrinting(CPrintInfo* pInfo) { return DoPreparePrinting(pInfo); }

void CHSEADataTableView::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) {
    CMSFlexGrid& grid = GetGrid();
    // Reset first, so after an early return the widths are empty and OnPrint draws nothing.
    m_print = SPrintLayout();
    const long nRows = grid.GetSafeHwnd() ? grid.GetRows() : 0, nCols = grid.GetSafeHwnd() ? grid.GetCols() : 0;
    if (!pDC || !pInfo || nRows <= 0 || nCols <= 0) return;
    const int nDpi = std::max(1, pDC->GetDeviceCaps(LOGPIXELSY));
    const int cxPage = pDC->GetDeviceCaps(HORZRES), cyPage = pDC->GetDeviceCaps(VERTRES);
    // The grid's widths are twips; a 9-point font as on the screen.
    int nTotal = 0;
    for (long c = 0; c < nCols; ++c) {
        // There are 1440 twips to an inch: 1000 twips at 600 dpi give 416 device pixels, and at
        // least 1 is kept.
        m_print.colWidths.push_back(std::max(1, static_cast<int>(grid.GetColWidth(c) * nDpi / 1440)));
        nTotal += m_print.colWidths.back();
    }
    // Wide tables are shrunk to the page and narrow ones are not enlarged: 6000 pixels on a page
    // of 4800 give 0.8.
    double dScale = nTotal > cxPage && nTotal > 0 ? static_cast<double>(cxPage) / nTotal : 1.0;
    for (int& w : m_print.colWidths) w = std::max(1, static_cast<int>(w * dScale));
    // There are 72 points to an inch: 9 points at 600 dpi are 75 pixels, or 60 at scale 0.8, which
    // makes rows of 90.
    m_print.nFontHeight = std::max(1, static_cast<int>(9 * nDpi / 72 * dScale));
    m_print.nRowHeight = m_print.nFontHeight * 3 / 2;
    // One row is set aside for the headings, which are repeated on each page: 6600 / 90 is 73,
    // leaving 72 data rows.
    m_print.nRowsPerPage = std::max(1, cyPage / m_print.nRowHeight - 1);
    const long nDataRows = std::max<long>(0, nRows - 1);
    // Rounds up: 150 data rows at 72 per page give (150 + 71) / 72 = 3 pages. A table with
    // headings alone still prints one page.
    pInfo->SetMaxPage(static_cast<UINT>(std::max<long>(1, (nDataRows + m_print.nRowsPerPage - 1) / m_print.nRowsPerPage)));
}

void CHSEADataTableView::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
    CMSFlexGrid& grid = GetGrid();
    if (!pDC || !pInfo || m_print.colWidths.empty() || !grid.GetSafeHwnd()) return;
    const long nRows = grid.GetRows();
    // The widths were taken when printing began, so the column count is held to their number in
    // case the grid has grown since.
    const long nCols = std::min<long>(grid.GetCols(), static_cast<long>(m_print.colWidths.size()));
    CFont font;
    font.CreateFont(-m_print.nFontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Sans Serif");
    CFont* pOldFont = pDC->SelectObject(&font);
    pDC->SetBkMode(TRANSPARENT);
    // Page numbers start at 1 and grid row 0 holds the headings: with 72 rows per page, page 2
    // covers rows 73 to 144, or ends earlier at the last row.
    const long nFirst = 1 + static_cast<long>(pInfo->m_nCurPage - 1) * m_print.nRowsPerPage;
    const long nLast = std::min<long>(nRows - 1, nFirst + m_print.nRowsPerPage - 1);
    const int nPad = std::max(1, m_print.nFontHeight / 4);
    int y = pInfo->m_rectDraw.top;
    const auto drawRow = [&](long r) {
        int x = pInfo->m_rectDraw.left;
        for (long c = 0; c < nCols; ++c) {
            CRect cell(x, y, x + m_print.colWidths[static_cast<std::size_t>(c)], y + m_print.nRowHeight);
            // The heading row and column on grey, as the grid shows them.
            if (r == 0 || c == 0) pDC->FillSolidRect(&cell, RGB(224, 224, 224));
            pDC->Rectangle(&cell);
            CRect text = cell;
            text.DeflateRect(nPad, 0);
            pDC->DrawText(grid.GetTextMatrix(r, c), &text,
                          (r == 0 || c == 0 ? DT_LEFT : DT_RIGHT) | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            x = cell.right;
        }
        y += m_print.nRowHeight;
    };
    // Rectangle fills its inside with the current brush, so the empty brush is needed to keep the
    // grey painted just before it.
    CBrush* pOldBrush = static_cast<CBrush*>(pDC->SelectStockObject(NULL_BRUSH));
    drawRow(0);
    for (long r = nFirst; r <= nLast; ++r) drawRow(r);
    pDC->SelectObject(pOldBrush);
    // The local font must leave the device context before it is destroyed at the end of the
    // method.
    pDC->SelectObject(pOldFont);
}

void CHSEADataTableView::OnGridClick() {
    CMSFlexGrid& grid = GetGrid();
    CHSEADataTableDoc* pDoc = GetDocument();
    if (!pDoc || !grid.GetSafeHwnd()) return;
    if (CHSEATableData* pTable = pDoc->GetTableData(); pTable && DataTableHooks().HighlightInModels)
        DataTableHooks().HighlightInModels(pTable, grid.GetRow(), grid.GetCol(), pDoc->GetPage());
    // A selection from row 1 to the last row counts as a whole column, and its zero-based index
    // goes out as the hint: grid column 3 gives 2. With a single data row, a click on one cell
    // already meets this test.
    const LPARAM lHint =
        grid.GetRow() == 1 && grid.GetRowSel() == grid.GetRows() - 1 ? grid.GetCol() - 1 : datatable::kHintNoCurve;
    pDoc->UpdateAllViews(this, lHint);
}

void CHSEADataTableView::OnGridDblClick() {
    CMSFlexGrid& grid = GetGrid();
    CHSEADataTableDoc* pDoc = GetDocument();
    CHSEATableData* pTable = pDoc ? pDoc->GetTableData() : nullptr;
    if (!pTable || !grid.GetSafeHwnd()) return;
    // The columns of the selection take the widths of their texts as they are drawn.
    const long nFirst = std::min(grid.GetCol(), grid.GetColSel()), nLast = std::max(grid.GetCol(), grid.GetColSel());
    // A minimum of 0 drops the option's width here, so columns may become narrower than the option
    // asks. The next Refill sets them from the option again.
    FitFlexGridColumns(grid, nFirst, nLast, 0, TRUE);
}
