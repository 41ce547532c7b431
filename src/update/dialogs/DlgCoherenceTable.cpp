/*
 * Shows the coherence curves of measured runs as a graded grid and keeps at most one such window a
 * kind. OpenTable is the way in: it reserves the kind's slot through CreateTable, collects the
 * runs that have coherence data and only then creates the window, whose OnInitDialog calls
 * FillTable. The slots in g_pCoherenceTables own the tables, and a table ends either through
 * CloseTable or through its own window's destruction, with the slot deciding which of the two
 * deletes it. Rows remember their run's index, which a double click turns back into the run.
 */
#include "update/dialogs/DlgCoherenceTable.h"

#include <algorithm>
#include <cmath>

#include "app/OrvaneDoc.h"
#include "core/GfxUtil.h"
#include "core/MultiMatrixFunction.h"
#include "measure/DAQExperiment.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/UiHost.h"
#include "update/dialogs/TableWindow.h"

namespace DlgCoherenceTable_cpp {

constexpr UINT IDS_COH_NO_COHERENCE_DATA = 7431;
constexpr UINT IDS_COH_TITLE_CLF = 7747;
constexpr UINT IDS_COH_TITLE_TARGET_ENERGY = 7748;
constexpr short kCohKeyC = 67;
constexpr short kCohShiftCtrl = 2;
constexpr long kCohFixedCols = 3;

// A filled slot means that the kind's table object exists, even before it has a window. Whoever
// clears the slot also deletes the table.
CDlgCoherenceTable* g_pCoherenceTables[CDlgCoherenceTable::kKinds] = {nullptr, nullptr};

BOOL CohValidKind(int nKind) { return nKind >= 0 && nKind < CDlgCoherenceTable::kKinds; }

// The bands a run's coherence is read over: its own, at most the table's.
int CohBandsOf(CMultiVectorFunction* pCoherence, int nTableBands) {
    return std::min(static_cast<int>(pCoherence->GetFrequencyCount()), nTableBands);
}

// The project document's opening of a kind's table and its close when the document goes.
const bool g_bCoherenceTablesInstalled_Coh = [] {
    // The constant exists for its initialiser, which runs during static initialisation and
    // registers the hooks and the closing function with the document class.
    COrvaneDoc::CWindowHooks& hooks = COrvaneDoc::GetWindowHooks();
    hooks.pIsCoherenceTableOpen = [](int nKind) -> BOOL { return CDlgCoherenceTable::GetTable(nKind) != nullptr; };
    hooks.pOpenCoherenceTable = &CDlgCoherenceTable::OpenTable;
    COrvaneDoc::RegisterSingleInstanceClose(&CDlgCoherenceTable::CloseTables);
    return true;
}();

}  // namespace DlgCoherenceTable_cpp

using namespace DlgCoherenceTable_cpp;

BEGIN_MESSAGE_MAP(CDlgCoherenceTable, CDialog)
    ON_WM_SIZE()
    ON_WM_CLOSE()
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CDlgCoherenceTable, CDialog)
    ON_EVENT(CDlgCoherenceTable, CDlgCoherenceTable::IDC_GRID, DISPID_DBLCLICK, &CDlgCoherenceTable::OnGridDblClick,
             VTS_NONE)
    ON_EVENT(CDlgCoherenceTable, CDlgCoherenceTable::IDC_GRID, DISPID_KEYDOWN, &CDlgCoherenceTable::OnGridKeyDown,
             VTS_PI2 VTS_I2)
END_EVENTSINK_MAP()

// ---- one table a kind ------------------------------------------------------------------------------

CDlgCoherenceTable* CDlgCoherenceTable::CreateTable(int nKind, CWnd* pParent) {
    // Null stands for a bad kind as well as for a taken slot; OpenTable rules out the first
    // beforehand and so reads null as "already open".
    if (!CohValidKind(nKind) || g_pCoherenceTables[nKind]) return nullptr;
    g_pCoherenceTables[nKind] = new CDlgCoherenceTable(nKind, pParent);
    return g_pCoherenceTables[nKind];
}

CDlgCoherenceTable* CDlgCoherenceTable::GetTable(int nKind) { return CohValidKind(nKind) ? g_pCoherenceTables[nKind] : nullptr; }

// The slot is cleared first, so that the window's end finds the table gone and leaves the
// deletion here: the table is deleted once, whichever end comes first.
void CDlgCoherenceTable::CloseTable(int nKind) {
    if (!CohValidKind(nKind) || !g_pCoherenceTables[nKind]) return;
    CDlgCoherenceTable* pTable = g_pCoherenceTables[nKind];
    g_pCoherenceTables[nKind] = nullptr;
    if (pTable->GetSafeHwnd()) pTable->DestroyWindow();
    delete pTable;
}

void CDlgCoherenceTable::CloseTables() {
    for (int k = 0; k < kKinds; k++) CloseTable(k);
}

BOOL CDlgCoherenceTable::OpenTable(int nKind, const std::vector<CDAQExperiment*>& runs, CWnd* pParent) {
    // Without this test a bad kind would get null from CreateTable and be reported as an open
    // table with TRUE.
    if (!CohValidKind(nKind)) return FALSE;
    CDlgCoherenceTable* pTable = CreateTable(nKind, pParent);
    if (!pTable) {
        // The kind's table is open already: it comes to the front.
        if (CDlgCoherenceTable* pOpen = GetTable(nKind); pOpen && pOpen->GetSafeHwnd()) pOpen->ShowWindow(SW_SHOW);
        return TRUE;
    }
    // The runs keep their order, and the table stores the bare pointers without ever deleting a
    // run.
    for (CDAQExperiment* pRun : runs)
        if (pRun && pRun->GetCoherence()) pTable->m_Experiments.push_back(pRun);
    if (pTable->m_Experiments.empty()) {
        CloseTable(nKind);
        AfxMessageBox(IDS_COH_NO_COHERENCE_DATA, MB_OK | MB_ICONINFORMATION);
        return FALSE;
    }
    // Create sends WM_INITDIALOG before it returns, so the runs must be in place by now.
    if (!pTable->Create(IDD, pParent)) {
        // Closing goes by kind and not through pTable: if a window was made and destroyed again
        // during Create, PostNcDestroy has already cleared the slot and deleted the object, and
        // CloseTable does nothing.
        CloseTable(nKind);
        return FALSE;
    }
    pTable->ShowWindow(SW_SHOW);
    return TRUE;
}

COLORREF CDlgCoherenceTable::GetCellColor(double x) {
    // The limits are inclusive and tested from the top down, on the unrounded value: 0.8996 is
    // printed as 0.900 by FillTable but gets light yellow. No comparison holds for a NaN, so it
    // falls through to red.
    if (x >= 0.9) return RGB(255, 255, 255);
    if (x >= 0.7) return RGB(255, 255, 153);
    if (x >= 0.5) return RGB(255, 204, 0);
    return RGB(255, 0, 0);
}

CDlgCoherenceTable::CDlgCoherenceTable(int nKind, CWnd* pParent) : CDialog(IDD, pParent), m_nKind(nKind) {}

// This is the end of a window closed by the user. The slot still names the table, so it is cleared
// and the object deletes itself; under CloseTable the slot is already empty and the caller
// deletes.
void CDlgCoherenceTable::PostNcDestroy() {
    if (CohValidKind(m_nKind) && g_pCoherenceTables[m_nKind] == this) {
        g_pCoherenceTables[m_nKind] = nullptr;
        delete this;
    }
}

// The object may be gone when DestroyWindow returns, so no member may be used after it.
void CDlgCoherenceTable::OnClose() { DestroyWindow(); }

// The base OnCancel would call EndDialog, which only hides a modeless dialog and would leave the
// table in its slot.
void CDlgCoherenceTable::OnCancel() { DestroyWindow(); }

void CDlgCoherenceTable::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_GRID, m_Grid);
}

BOOL CDlgCoherenceTable::OnInitDialog() {
    CDialog::OnInitDialog();
    if (m_Experiments.empty()) {
        AfxMessageBox(IDS_COH_NO_COHERENCE_DATA, MB_OK | MB_ICONINFORMATION);
        return FALSE;
    }
    CString strTitle;
    strTitle.LoadString(m_nKind == 0 ? IDS_COH_TITLE_CLF : IDS_COH_TITLE_TARGET_ENERGY);
    SetWindowText(strTitle);
    CRect rect;
    GetClientRect(&rect);
    m_Grid.MoveWindow(0, 0, rect.Width(), rect.Height());
    // A provisional size with more columns than the three fixed ones; FillTable sets the final
    // one.
    m_Grid.SetCols(5);
    m_Grid.SetRows(5);
    m_Grid.SetFixedCols(kCohFixedCols);
    m_Grid.SetFixedRows(1);
    // Neighbouring rows with the same text in column 0 are drawn as one cell, so the curves of a
    // run share its name.
    m_Grid.SetMergeCells(flexMergeFree);
    m_Grid.SetMergeCol(0, TRUE);
    FillTable();
    return TRUE;
}

void CDlgCoherenceTable::FillTable() {
    if (m_Experiments.empty()) return;
    CMultiVectorFunction* pFirst = m_Experiments.front()->GetCoherence();
    if (!pFirst) return;
    // The first run sets the band columns and their headings for all runs; a run with fewer bands
    // leaves its last cells empty.
    const int B = static_cast<int>(pFirst->GetFrequencyCount());
    m_Grid.SetRedraw(FALSE);
    m_Grid.SetCols(kCohFixedCols + B);
    m_Grid.SetRows(2);
    m_Grid.SetTextMatrix(0, 0, "ID");
    m_Grid.SetTextMatrix(0, 1, "Src");
    m_Grid.SetTextMatrix(0, 2, "Res");
    for (long c = 0; c < kCohFixedCols; c++) m_Grid.SetColWidth(c, 1000);
    for (int b = 0; b < B; b++) {
        m_Grid.SetTextMatrix(0, kCohFixedCols + b, CGfxUtil::FormatFrequency(*pFirst->GetFrequencyPtr(static_cast<UINT>(b))) + "Hz");
        m_Grid.SetColWidth(kCohFixedCols + b, 700);
    }
    long r = 0;
    for (std::size_t k = 0; k < m_Experiments.size(); k++) {
        CDAQExperiment* pRun = m_Experiments[k];
        CMultiVectorFunction* pCoherence = pRun ? pRun->GetCoherence() : nullptr;
        if (!pCoherence) continue;
        // A run measured over other bands is read with its own, at most the table's.
        const int nBands = CohBandsOf(pCoherence, B);
        const int nCurves = static_cast<int>(pCoherence->GetSubsystemCount());
        for (int l = 0; l < nCurves; l++) {
            double dSum = 0.0;
            for (int b = 0; b < nBands; b++) dSum += *pCoherence->GetValuePtr(b, l);
            // A curve whose values add up to 0 gets no row.
            if (dSum == 0.0) continue;
            r++;
            if (r >= m_Grid.GetRows()) m_Grid.SetRows(r + 1);
            // The curve number gives source and response: curves 0 to 3 are source 0 response 0,
            // source 0 response 1, source 1 response 1 and source 1 response 0. Of two curves with
            // one source, the first is thus the response at the source itself.
            const int e = (l >> 1) & 1;
            const int nResponse = (l & 1) ^ e;
            CString strText;
            strText.Format("%s - %s", pRun->GetExpID().GetString(), pRun->GetName().GetString());
            m_Grid.SetRowData(r, static_cast<long>(k));
            m_Grid.SetTextMatrix(r, 0, strText);
            m_Grid.SetTextMatrix(r, 1, pRun->GetSubsystemName(e));
            m_Grid.SetTextMatrix(r, 2, pRun->GetSubsystemName(nResponse));
            for (int b = 0; b < nBands; b++) {
                const double x = *pCoherence->GetValuePtr(b, l);
                // The background colour applies to the grid's current cell, so that cell is moved
                // here first.
                m_Grid.SetRow(r);
                m_Grid.SetCol(kCohFixedCols + b);
                m_Grid.SetCellBackColor(GetCellColor(x));
                strText.Format("%1.3f", x);
                m_Grid.SetTextMatrix(r, kCohFixedCols + b, strText);
            }
        }
    }
    // The run names ("<experiment> - <run>") and subsystem names are shown whole.
    FitFlexGridColumns(m_Grid, 0, kCohFixedCols - 1, 1000);
    m_Grid.SetRedraw(TRUE);
}

void CDlgCoherenceTable::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    if (m_Grid.GetSafeHwnd()) m_Grid.MoveWindow(0, 0, cx, cy);
}

void CDlgCoherenceTable::OnGridDblClick() {
    const long nRow = m_Grid.GetRow();
    // The name test matters when no curve was listed: the blank row's data is 0, which would
    // otherwise pass as the index of the first run.
    if (nRow < 1 || nRow >= m_Grid.GetRows() || m_Grid.GetTextMatrix(nRow, 0).IsEmpty()) return;
    const long nIndex = m_Grid.GetRowData(nRow);
    if (nIndex < 0 || static_cast<std::size_t>(nIndex) >= m_Experiments.size()) return;
    if (CWnd* pOwner = GetOwner())
        pOwner->SendMessage(WM_OPEN_DAQ_EXPERIMENT, 0,
                            reinterpret_cast<LPARAM>(m_Experiments[static_cast<std::size_t>(nIndex)]));
}

// ---- copy --------------------------------------------------------------------------------------------

CString CDlgCoherenceTable::WriteTable() {
    CString strText;
    strText.Format("Coherence Table:\t%s\r\n", m_nKind == 0 ? "CLF / Total DLF" : "Target Energy");
    if (!m_Grid.GetSafeHwnd()) return strText;
    // Row 0 is included, so the headings come first. Empty band cells still add their tab, which
    // keeps the columns aligned.
    for (long r = 0; r < m_Grid.GetRows(); r++) {
        CString strLine;
        strLine.Format("%s\t%s\t%s", m_Grid.GetTextMatrix(r, 0).GetString(), m_Grid.GetTextMatrix(r, 1).GetString(),
                       m_Grid.GetTextMatrix(r, 2).GetString());
        for (long c = kCohFixedCols; c < m_Grid.GetCols(); c++) strLine += "\t" + m_Grid.GetTextMatrix(r, c);
        strText += strLine + "\r\n";
    }
    return strText;
}

void CDlgCoherenceTable::CopyToClipboard() { CopyTableText(this, WriteTable()); }

void CDlgCoherenceTable::OnGridKeyDown(short* pKeyCode, short nShift) {
    if (pKeyCode && *pKeyCode == kCohKeyC && nShift == kCohShiftCtrl) CopyToClipboard();
}
