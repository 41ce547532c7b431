/*
 * Tabulates, for one structural source, the cases whose summed error stays below a limit in each
 * of two frequency ranges. Choosing a source hands it to the selection engine, and FillGrid then
 * steps the engine through each case, range and impact point and writes the rows that pass. The
 * limits dialog feeds new ranges and limits back through SetLimits, which rewrites the headings
 * and the rows together. There is at most one table window, tracked by a global pointer; it shares
 * ownership of the project and deletes itself when its window is gone.
 */
#include "measure/dialogs/acquisition/DlgDaqOptStTable.h"

#include <algorithm>

#include "core/OctaveManager.h"
#include "core/SubsystemTable.h"
#include "expsea/HSEADaqData.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DataExchange.h"

namespace DlgDaqOptStTable_cpp {

CDlgDaqOptStTable* g_pInstance = nullptr;
constexpr long kColumnWidth = 700;         // twips
constexpr unsigned long kTotalColour = 0x99FFFF;
constexpr int kGridBottomMargin = 45;
const char* const kImpactHeadings[] = {"Top", "Right", "Bottom", "Left", "Total"};

// Null when the engine has no experiment data; callers must cope with that.
const COctaveManager* ExpBands(const CStLpSelection& engine) {
    return engine.GetExpData() ? engine.GetExpData()->GetOctaveManager() : nullptr;
}

}  // namespace DlgDaqOptStTable_cpp

// ---- CDlgDaqOptStLimit ------------------------------------------------------------------------------

CDlgDaqOptStLimit::CDlgDaqOptStLimit(const COctaveManager* pBands, CWnd* pParent)
    : CDialog(IDD, pParent), m_pBands(pBands) {}

void CDlgDaqOptStLimit::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_LIMIT1, m_nLimit1);
    DDX_Text(pDX, IDC_LIMIT2, m_nLimit2);
    // The four indexes run first and last of range 1, then first and last of range 2. OnLimits
    // fills and reads the array in the same order.
    DDX_CBIndex(pDX, IDC_FIRST1, m_nBand[0]);
    DDX_CBIndex(pDX, IDC_LAST1, m_nBand[1]);
    DDX_CBIndex(pDX, IDC_FIRST2, m_nBand[2]);
    DDX_CBIndex(pDX, IDC_LAST2, m_nBand[3]);
}

// The lists are filled before the base class call, because that call transfers the members to the
// controls. An index can only be selected in a list that already has its items.
BOOL CDlgDaqOptStLimit::OnInitDialog() {
    for (int nID : {IDC_FIRST1, IDC_LAST1, IDC_FIRST2, IDC_LAST2}) {
        auto* pList = static_cast<CComboBox*>(GetDlgItem(nID));
        if (!pList || !m_pBands) continue;
        CString strText;
        for (int b = 0; b < m_pBands->GetCount(); b++) {
            strText.Format("%g", m_pBands->GetFrequency(b));
            pList->AddString(strText);
        }
    }
    return CDialog::OnInitDialog();
}

// ---- CDlgDaqOptStTable ------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgDaqOptStTable, CDialog)
    ON_CBN_SELCHANGE(IDC_SOURCE, &CDlgDaqOptStTable::OnSourceChanged)
    ON_BN_CLICKED(IDC_LIMITS, &CDlgDaqOptStTable::OnLimits)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CDlgDaqOptStTable* CDlgDaqOptStTable::Open(std::shared_ptr<IStLpProject> pProject, CWnd* pParent) {
    using DlgDaqOptStTable_cpp::g_pInstance;
    // An open table is returned as it is, and the project passed in is then ignored.
    if (g_pInstance) return g_pInstance;
    auto* pDlg = new CDlgDaqOptStTable(std::move(pProject));
    if (!pDlg->Create(IDD, pParent)) {
        delete pDlg;
        return nullptr;
    }
    g_pInstance = pDlg;
    pDlg->ShowWindow(SW_SHOW);
    return pDlg;
}

CDlgDaqOptStTable* CDlgDaqOptStTable::GetInstance() { return DlgDaqOptStTable_cpp::g_pInstance; }

void CDlgDaqOptStTable::CloseInstance() {
    CDlgDaqOptStTable* pDlg = DlgDaqOptStTable_cpp::g_pInstance;
    if (!pDlg) return;
    // The pointer is cleared first, so GetInstance no longer hands out a table that is being
    // destroyed. A dialog without a window never reaches PostNcDestroy and is therefore deleted
    // directly.
    DlgDaqOptStTable_cpp::g_pInstance = nullptr;
    if (pDlg->GetSafeHwnd())
        pDlg->DestroyWindow();  // PostNcDestroy deletes it
    else
        delete pDlg;
}

// The engine gets only the raw pointer, and the shared pointer held here keeps the project alive
// for it. Since the parameter has been moved from, m_engine reads m_pProject, which therefore has
// to be declared before it.
CDlgDaqOptStTable::CDlgDaqOptStTable(std::shared_ptr<IStLpProject> pProject)
    : CDialog(IDD, nullptr), m_pProject(std::move(pProject)), m_engine(m_pProject.get()) {}

CDlgDaqOptStTable::~CDlgDaqOptStTable() = default;

void CDlgDaqOptStTable::PostNcDestroy() {
    if (DlgDaqOptStTable_cpp::g_pInstance == this) DlgDaqOptStTable_cpp::g_pInstance = nullptr;
    delete this;
}

void CDlgDaqOptStTable::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_GRID, m_Grid);
}

BOOL CDlgDaqOptStTable::OnInitDialog() {
    // The base class call attaches m_Grid through DoDataExchange, so the grid can't be laid out
    // earlier.
    CDialog::OnInitDialog();
    LayOutGrid();
    WriteHeadings();
    if (auto* pSource = static_cast<CComboBox*>(GetDlgItem(IDC_SOURCE))) {
        CHSEASubsystemTable sources;
        m_engine.GetSourcesWithCases(sources);
        for (int i = 0; i < sources.GetCount(); i++) pSource->AddString(sources.GetName(i));
    }
    return TRUE;
}

void CDlgDaqOptStTable::LayOutGrid() {
    m_Grid.SetRedraw(FALSE);
    m_Grid.SetCols(kColumns);
    // A FlexGrid needs at least one row that is not fixed, hence the extra row even when there is
    // nothing to show.
    m_Grid.SetRows(kHeaderRows + 1);
    m_Grid.SetFixedRows(kHeaderRows);
    m_Grid.SetFixedCols(kFixedColumns);
    for (long c = 0; c < kColumns; c++) m_Grid.SetColWidth(c, DlgDaqOptStTable_cpp::kColumnWidth);
    // Merging joins neighbouring cells with equal text. That is why "Case" and "LP" are written
    // into every header row and a range heading into all five of its columns.
    m_Grid.SetMergeCells(flexMergeRestrictRows);
    m_Grid.SetMergeRow(0, TRUE);
    m_Grid.SetMergeCol(0, TRUE);
    m_Grid.SetMergeCol(1, TRUE);
    for (long r = 0; r < kHeaderRows; r++) {
        m_Grid.SetTextMatrix(r, 0, "Case");
        m_Grid.SetTextMatrix(r, 1, "LP");
    }
    // Each range takes five columns after the first two: columns 2 to 6 for the first range and 7
    // to 11 for the second, with the total last.
    for (int r = 0; r < 2; r++)
        for (int k = 0; k < 5; k++) m_Grid.SetTextMatrix(1, 2 + 5 * r + k, DlgDaqOptStTable_cpp::kImpactHeadings[k]);
    CString strText;
    for (int i = 0; i < TAG_OPT_SRC_LP::kMaxLocalPoints; i++) {
        strText.Format("LP#%1d", i + 1);
        m_Grid.SetTextMatrix(0, kFirstLpColumn + i, "");
        m_Grid.SetTextMatrix(1, kFirstLpColumn + i, strText);
    }
    m_Grid.SetRedraw(TRUE);
}

void CDlgDaqOptStTable::WriteHeadings() {
    const COctaveManager* pBands = DlgDaqOptStTable_cpp::ExpBands(m_engine);
    for (int r = 0; r < 2; r++) {
        CString strText;
        // Without a band table the heading reads "0 - 0 [Hz]".
        strText.Format("%g - %g [Hz]", pBands ? pBands->GetFrequency(m_nFirst[r]) : 0.0,
                       pBands ? pBands->GetFrequency(m_nLast[r]) : 0.0);
        for (int k = 0; k < 5; k++) m_Grid.SetTextMatrix(0, 2 + 5 * r + k, strText);
    }
}

void CDlgDaqOptStTable::OnSourceChanged() {
    auto* pSource = static_cast<CComboBox*>(GetDlgItem(IDC_SOURCE));
    if (!pSource || pSource->GetCurSel() < 0) return;
    CString strName;
    pSource->GetLBText(pSource->GetCurSel(), strName);
    // The engine needs the group along with the name, and it is looked up from the name because
    // the list holds names only.
    m_engine.SetSource(strName, m_engine.FindGroupOf(strName));
    FillGrid();
}

void CDlgDaqOptStTable::FillGrid() {
    if (m_engine.LoadCasesFromResults() == 0) return;
    m_Grid.SetRedraw(FALSE);
    // Shrinking to one data row drops the rows of the previous fill; the remaining row is blanked,
    // as no case may pass the limits.
    m_Grid.SetRows(kHeaderRows + 1);
    for (long c = 0; c < kColumns; c++) m_Grid.SetTextMatrix(kHeaderRows, c, "");
    long nRow = kHeaderRows;
    CString strText;
    for (int i = 0; i < m_engine.GetCaseCount(); i++) {
        double d[2][4];
        bool bDone[2][4];
        double dTotal[2] = {0.0, 0.0};
        m_engine.SetCase(i);
        for (int r = 0; r < 2; r++)
            for (int k = 1; k <= 4; k++) {
                m_engine.SetImpactPoint(k);
                // A result is used only where the calculation succeeded. Otherwise the value adds
                // nothing to the total and its cell stays blank.
                bDone[r][k - 1] = m_engine.CalcCaseError(m_nFirst[r], m_nLast[r], d[r][k - 1]) != 0;
                if (bDone[r][k - 1]) dTotal[r] += d[r][k - 1];
            }
        // Both totals must be strictly below their limits: with limits of 10 and 10, totals of 9.9
        // and 10.0 drop the case. Written as a negated test, it also drops a total that is not a
        // number.
        if (!(dTotal[0] < m_dLimit[0] && dTotal[1] < m_dLimit[1])) continue;
        // The first case that passes uses the row already there; each later one adds a row.
        if (nRow >= m_Grid.GetRows()) m_Grid.SetRows(nRow + 1);
        const TAG_OPT_SRC_LP& oneCase = *m_engine.GetCase(i);
        // The number is the position among all cases, not the row, so gaps show which cases were
        // dropped.
        strText.Format("%d", i + 1);
        m_Grid.SetTextMatrix(nRow, 0, strText);
        strText.Format("%d/%d", CountUsedLocalPoints(oneCase), oneCase.nLPCount);
        m_Grid.SetTextMatrix(nRow, 1, strText);
        for (int r = 0; r < 2; r++) {
            for (int k = 0; k < 4; k++) {
                strText.Empty();
                if (bDone[r][k]) strText.Format("%.1f", d[r][k]);
                m_Grid.SetTextMatrix(nRow, 2 + 5 * r + k, strText);
            }
            strText.Format("%.1f", dTotal[r]);
            const long nTotalColumn = 2 + 5 * r + 4;
            m_Grid.SetTextMatrix(nRow, nTotalColumn, strText);
            // The back colour applies to the current cell, so row and column have to be set first.
            m_Grid.SetRow(nRow);
            m_Grid.SetCol(nTotalColumn);
            m_Grid.SetCellBackColor(DlgDaqOptStTable_cpp::kTotalColour);
        }
        // With three local points and flags on, off, on, the columns read "o", "x", "o" and then
        // "--" to the end.
        for (int p = 0; p < TAG_OPT_SRC_LP::kMaxLocalPoints; p++)
            m_Grid.SetTextMatrix(nRow, kFirstLpColumn + p, p >= oneCase.nLPCount ? "--" : (oneCase.flags[p] ? "o" : "x"));
        nRow++;
    }
    m_Grid.SetRedraw(TRUE);
}

void CDlgDaqOptStTable::SetLimits(int nFirst1, int nLast1, int nFirst2, int nLast2, double dLimit1, double dLimit2) {
    // The bands may be given in either order: 12 and 5 become the range 5 to 12.
    m_nFirst[0] = std::min(nFirst1, nLast1);
    m_nLast[0] = std::max(nFirst1, nLast1);
    m_nFirst[1] = std::min(nFirst2, nLast2);
    m_nLast[1] = std::max(nFirst2, nLast2);
    m_dLimit[0] = dLimit1;
    m_dLimit[1] = dLimit2;
    WriteHeadings();
    FillGrid();
}

void CDlgDaqOptStTable::OnLimits() {
    CDlgDaqOptStLimit dialog(DlgDaqOptStTable_cpp::ExpBands(m_engine), this);
    // The dialog edits whole numbers, so a limit of 12.7 appears as 12.
    dialog.m_nLimit1 = static_cast<int>(m_dLimit[0]);
    dialog.m_nLimit2 = static_cast<int>(m_dLimit[1]);
    const int bands[4] = {m_nFirst[0], m_nLast[0], m_nFirst[1], m_nLast[1]};
    std::copy(bands, bands + 4, dialog.m_nBand);
    if (dialog.DoModal() != IDOK) return;
    SetLimits(dialog.m_nBand[0], dialog.m_nBand[1], dialog.m_nBand[2], dialog.m_nBand[3], dialog.m_nLimit1,
              dialog.m_nLimit2);
}

void CDlgDaqOptStTable::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    // Size messages can arrive while the dialog is being created, before the grid is attached.
    if (!m_Grid.GetSafeHwnd()) return;
    CRect rc;
    m_Grid.GetWindowRect(&rc);
    // MoveWindow expects coordinates relative to the dialog, while GetWindowRect gives screen
    // coordinates.
    ScreenToClient(&rc);
    // The top left corner stays put and the height follows the dialog: a client height of 400
    // gives 355, and one below 45 gives 0 rather than a negative height.
    m_Grid.MoveWindow(rc.left, rc.top, cx, std::max(0, cy - DlgDaqOptStTable_cpp::kGridBottomMargin));
}
