/*
 * Shows in a grid which local-point combinations the options of each measured run switch on.
 * FillTable walks the ordered pairs of subsystems once, when the dialog opens, and hands each run
 * to AddExperimentRows, which enlarges the grid as needed and counts its rows in m_nWrittenRows.
 * The selected cells can be copied as tab-separated text by key or command. One instance exists at
 * a time, held in g_table, and it deletes itself once its window is destroyed.
 */
#include "update/dialogs/DlgVDConsistTable.h"

#include <vector>

#include "app/HSEAProject.h"
#include "app/ToolWindowPlace.h"
#include "app/dialogs/SingleInstanceWindow.h"
#include "core/SubsystemTable.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "measure/DAQExperiment.h"
#include "measure/DAQOptions.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DocViewDefs.h"
#include "platform/ui/UiHost.h"
#include "update/dialogs/TableWindow.h"

namespace DlgVDConsistTable_cpp {
CSingleInstanceWindow<CDlgVDConsistTable> g_table;
constexpr short kKeyC = 67;
constexpr short kShiftCtrl = 2;
constexpr short kRightButton = 2;
constexpr int kFixedColumns = 4;
constexpr long kColumnWidths[kFixedColumns] = {1000, 1300, 1300, 800};  // twips
constexpr COLORREF kOn = RGB(255, 255, 255), kOff = RGB(255, 255, 0);
}  // namespace DlgVDConsistTable_cpp

BEGIN_MESSAGE_MAP(CDlgVDConsistTable, CDialog)
    ON_WM_SIZE()
    ON_WM_CLOSE()
    ON_COMMAND(ID_EDIT_COPY, &CDlgVDConsistTable::OnEditCopy)
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CDlgVDConsistTable, CDialog)
    ON_EVENT(CDlgVDConsistTable, CDlgVDConsistTable::IDC_GRID, DISPID_MOUSEDOWN, &CDlgVDConsistTable::OnGridMouseDown,
             VTS_I2 VTS_I2 VTS_I4 VTS_I4)
    ON_EVENT(CDlgVDConsistTable, CDlgVDConsistTable::IDC_GRID, DISPID_KEYDOWN, &CDlgVDConsistTable::OnGridKeyDown,
             VTS_PI2 VTS_I2)
END_EVENTSINK_MAP()

CDlgVDConsistTable* CDlgVDConsistTable::CreateInstance(CHSEAProject* pProject, CWnd* pParent) {
    using DlgVDConsistTable_cpp::g_table;
    // Null means that a table already exists, which GetInstance returns. Only the object is
    // constructed here; its window has yet to be created.
    if (g_table.Get()) return nullptr;
    auto* pTable = new CDlgVDConsistTable(pProject, pParent);
    g_table.Set(pTable);
    return pTable;
}

CDlgVDConsistTable* CDlgVDConsistTable::GetInstance() { return DlgVDConsistTable_cpp::g_table.Get(); }

void CDlgVDConsistTable::CloseInstance() { DlgVDConsistTable_cpp::g_table.Close(); }

// A null project is allowed: m_pDaqData is then null too and FillTable leaves just the headings.
CDlgVDConsistTable::CDlgVDConsistTable(CHSEAProject* pProject, CWnd* pParent)
    : CDialog(IDD, pParent), m_pProject(pProject), m_pDaqData(pProject ? pProject->GetDAQData(FALSE) : nullptr) {}

// Covers an object deleted without its window ever being destroyed. On the normal way
// PostNcDestroy has already called Forget, so Forget must accept a pointer it no longer holds.
CDlgVDConsistTable::~CDlgVDConsistTable() { DlgVDConsistTable_cpp::g_table.Forget(this); }

void CDlgVDConsistTable::PostNcDestroy() {
    DlgVDConsistTable_cpp::g_table.Forget(this);
    delete this;
}

void CDlgVDConsistTable::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_GRID, m_Grid);
}

BOOL CDlgVDConsistTable::OnInitDialog() {
    CDialog::OnInitDialog();
    CWaitCursor wait;
    // Filling comes first because the window is then shrunk to the grid, whose size depends on the
    // rows and columns written; placing comes last, when the window has its final size.
    FillTable();
    CRect rect;
    GetClientRect(&rect);
    if (m_Grid.GetSafeHwnd()) m_Grid.SetWindowPos(nullptr, 0, 0, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOREDRAW);
    AfxShrinkWindowToGrid(this, m_Grid);
    PlaceToolWindow(this);
    return TRUE;
}

void CDlgVDConsistTable::FillTable() {
    using namespace DlgVDConsistTable_cpp;
    if (!m_Grid.GetSafeHwnd()) return;
    // The grid needs more rows and columns than fixed ones, so both counts are set before the
    // fixed counts, leaving one free row and one free column.
    m_Grid.SetRows(2);
    m_Grid.SetCols(kFixedColumns + 1);
    m_Grid.SetFixedRows(1);
    m_Grid.SetFixedCols(kFixedColumns);
    const char* headers[kFixedColumns] = {"Exp ID", "Subsystem1", "Subsystem2", "Src LP#"};
    for (int c = 0; c < kFixedColumns; c++) m_Grid.SetTextMatrix(0, c, headers[c]);
    m_Grid.SetMergeCells(flexMergeFree);
    // Merging joins neighbouring cells of equal text, so experiment and subsystem names appear
    // once per block. The source point column is left out, or two adjacent one-point runs would
    // share a single "1".
    for (int c = 0; c < 3; c++) m_Grid.SetMergeCol(c, TRUE);
    for (int c = 0; c < kFixedColumns; c++) m_Grid.SetColWidth(c, kColumnWidths[c]);
    m_nWrittenRows = 0;

    // Without experimental data there is nothing to list: the empty table stays.
    CHSEASubsystemTable* pTable = m_pDaqData ? m_pDaqData->GetConnectionTable() : nullptr;
    const int n = pTable ? pTable->GetCount() : 0;
    for (int i = 0; i < n; i++) {
        for (int j = 0; j < n; j++) {
            const CString a = pTable->GetName(i), b = pTable->GetName(j);
            // Skips the diagonal and also two entries of the same name. Three different names give
            // six ordered pairs, so a kind 0 experiment turns up under both orders, each time with
            // the first subsystem's points as rows.
            if (a == b) continue;
            // Kind 0 experiments of the pair in either order, kind 1 ones from a to b only.
            std::vector<CHSEAExp*> experiments;
            m_pDaqData->FindExperiments(a, b, experiments, 0, FALSE, FALSE);
            m_pDaqData->FindExperiments(a, b, experiments, 1, TRUE, FALSE);
            for (CHSEAExp* pExp : experiments) {
                std::vector<CDAQExperiment*> runs;
                if (!pExp || !pExp->GetDAQExperiments(runs, FALSE) || runs.empty()) continue;
                for (CDAQExperiment* pRun : runs) AddExperimentRows(pRun, a, b);
            }
        }
    }
    // The headings wait until all runs are in, since any of them may have widened the grid. Column
    // 4 becomes LP#1, column 5 LP#2.
    for (long c = kFixedColumns; c < m_Grid.GetCols(); c++) {
        CString strText;
        strText.Format("LP#%d", static_cast<int>(c - kFixedColumns + 1));
        m_Grid.SetTextMatrix(0, c, strText);
    }
    // The experiment column holds "<experiment> - <run>": it shows them whole.
    FitFlexGridColumn(m_Grid, 0, kColumnWidths[0]);
}

// Adds one row for each excitation of the first subsystem in the run. The second one must be part
// of the run as well, but otherwise serves only as a label: the switches read below have i1 on
// both sides.
void CDlgVDConsistTable::AddExperimentRows(CDAQExperiment* pRun, const CString& strFirst, const CString& strSecond) {
    using namespace DlgVDConsistTable_cpp;
    if (!pRun || !pRun->GetOptions()) return;
    const int i1 = pRun->GetSubsystemIndex(strFirst), i2 = pRun->GetSubsystemIndex(strSecond);
    if (i1 == -1 || i2 == -1) return;
    const int n = pRun->GetExcitationCount(i1);
    // Columns are only ever added: a run with 3 excitations needs 7, and a later one with 2 leaves
    // the last column blank in its rows.
    if (m_Grid.GetCols() < n + kFixedColumns) m_Grid.SetCols(n + kFixedColumns);
    const CCalcLPOption& switches = pRun->GetOptions()->CalcLPOptions;
    auto* pExp = dynamic_cast<CHSEAExp*>(pRun->GetParent());
    CString strID;
    strID.Format("%s - %s", pExp ? pExp->GetExpID().GetString() : "", pRun->GetName().GetString());
    for (int k = 0; k < n; k++) {
        // Incrementing first keeps row 0 for the headings. The first row, 1, fits the two rows
        // made by FillTable; the next, 2, makes the grid grow to three.
        const long r = ++m_nWrittenRows;
        if (r >= m_Grid.GetRows()) m_Grid.SetRows(r + 1);
        CString strLP;
        strLP.Format("%d", k + 1);
        m_Grid.SetTextMatrix(r, 0, strID);
        m_Grid.SetTextMatrix(r, 1, strFirst);
        m_Grid.SetTextMatrix(r, 2, strSecond);
        m_Grid.SetTextMatrix(r, 3, strLP);
        // SetCellBackColor acts on the current cell, so row and column have to be set before it;
        // SetTextMatrix takes its position as arguments.
        m_Grid.SetRow(r);
        for (int m = 0; m < n; m++) {
            // A switch the run's options do not hold (more local points measured than the
            // options were sized for) is shown as no switch at all.
            if (i1 >= switches.GetSubsystemCount() || k >= switches.GetLocalPointCount() ||
                m >= switches.GetLocalPointCount())
                continue;
            const BOOL bOn = switches.GetCalcLP(i1, k, i1, m) != 0;
            m_Grid.SetCol(m + kFixedColumns);
            m_Grid.SetCellBackColor(bOn ? kOn : kOff);
            m_Grid.SetTextMatrix(r, m + kFixedColumns, bOn ? "o" : "x");
        }
    }
}

// Puts the heading line first, then the selected rows, each led by its four fixed cells so that
// the copied values stay identifiable. Rows 2 to 3 with columns 5 to 6 give three lines of six
// fields, the first ending in LP#2 and LP#3.
CString CDlgVDConsistTable::WriteSelection() {
    const long r1 = m_Grid.GetRow(), c1 = m_Grid.GetCol(), r2 = m_Grid.GetRowSel(), c2 = m_Grid.GetColSel();
    auto line = [&](long r) {
        CString strLine;
        strLine.Format("%s\t%s\t%s\t%s", m_Grid.GetTextMatrix(r, 0).GetString(), m_Grid.GetTextMatrix(r, 1).GetString(),
                       m_Grid.GetTextMatrix(r, 2).GetString(), m_Grid.GetTextMatrix(r, 3).GetString());
        for (long c = c1; c <= c2; c++) strLine += "\t" + m_Grid.GetTextMatrix(r, c);
        return strLine + "\r\n";
    };
    CString strText = line(0);
    for (long r = r1; r <= r2; r++) strText += line(r);
    return strText;
}

void CDlgVDConsistTable::CopyToClipboard() { CopyTableText(this, WriteSelection()); }

void CDlgVDConsistTable::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    // WM_SIZE can arrive while the dialog is still being created, before DoDataExchange has
    // attached the grid.
    if (m_Grid.GetSafeHwnd()) m_Grid.SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOREDRAW);
}

void CDlgVDConsistTable::OnClose() { DestroyWindow(); }

// Destroys the window instead of calling the base handler, which would merely hide a modeless
// dialog; PostNcDestroy then frees the object.
void CDlgVDConsistTable::OnCancel() { DestroyWindow(); }

void CDlgVDConsistTable::OnEditCopy() { CopyToClipboard(); }

void CDlgVDConsistTable::OnGridMouseDown(short nButton, short, LONG, LONG) {
    if (nButton == DlgVDConsistTable_cpp::kRightButton) TrackTableMenu(this);
}

void CDlgVDConsistTable::OnGridKeyDown(short* pKeyCode, short nShift) {
    // The shift state must equal the Ctrl bit exactly, so Ctrl+Shift+C (3) does not copy.
    if (pKeyCode && *pKeyCode == DlgVDConsistTable_cpp::kKeyC && nShift == DlgVDConsistTable_cpp::kShiftCtrl)
        CopyToClipboard();
}
