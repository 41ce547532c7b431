/*
 * Fills a grid with rows for measured subsystem pairs, seven columns per band, setting the
 * measured energy and velocity ratios beside the values of the model's global CLF functions.
 * Initialization fetches the experimental data and the band count, then FillTable lays out the
 * headers and FillRows writes the direct pairs, the indirect pairs that have a function and the
 * indirect pairs left over, in that order. FillRows lends its two generators to WriteRow through
 * members that are set only while it runs. The rows share one cursor, m_nLastRow, which also tells
 * whether anything was written.
 */
#include "update/dialogs/DlgGClfTable.h"

#include <algorithm>
#include <memory>

#include "core/GfxCalc.h"
#include "core/GfxUtil.h"
#include "core/HSEAClfFunction.h"
#include "core/OctaveManager.h"
#include "core/SubsystemTable.h"
#include "core/SystemContext.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DocViewDefs.h"
#include "platform/ui/Menu.h"
#include "platform/ui/UiHost.h"
#include "solver/GClfData.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "solver/SEAModelData.h"
#include "update/GClfGenerator.h"
#include "update/dialogs/TableWindow.h"

namespace DlgGClfTable_cpp {

constexpr double kGclfNoValue = CGfxCalc::NoValue;
constexpr UINT IDS_GCLF_NO_EXPERIMENTAL_DATA = 7257;
constexpr short kGclfKeyC = 67;
constexpr short kGclfShiftCtrl = 2;
constexpr short kGclfRightButton = 2;
constexpr COLORREF kGclfRed = RGB(255, 0, 0);
constexpr long kGclfFixedCols = 3;
constexpr long kGclfBandCols = 7;
// An energy ratio at or below its limit is shown in red: 1 for direct pairs, 0 for indirect ones.
// The velocity ratio has the limit 0.6 for both.
constexpr double kGclfDcErLimit = 1.0;
constexpr double kGclfIdcErLimit = 0.0;
constexpr double kGclfVrLimit = 0.6;
constexpr double kGclfStrongEquationA = 1.5;

// The value of a per-band record; 0 beyond its bands.
double GclfAt(const std::vector<double>& values, int b) {
    return b >= 0 && static_cast<std::size_t>(b) < values.size() ? values[static_cast<std::size_t>(b)] : 0.0;
}

double GclfSum(const std::vector<double>& values, int n) {
    double d = 0.0;
    // Bands the record lacks add 0, so the values 2 and 3 summed over 4 bands give 5.
    for (int b = 0; b < n; b++) d += GclfAt(values, b);
    return d;
}

CString GclfPlain(CString strName) {
    // Works on its own copy, so the caller's name keeps its suffix. AddRows needs the plain form
    // to match the names of the measured pairs.
    CGfxUtil::RemoveWaveSuffix(strName);
    return strName;
}

CString GclfFormatted(const char* lpszFormat, double d) {
    CString s;
    s.Format(lpszFormat, d);
    return s;
}

}  // namespace DlgGClfTable_cpp

using namespace DlgGClfTable_cpp;

BEGIN_MESSAGE_MAP(CDlgGClfTable, CDialog)
    ON_WM_SIZE()
    ON_WM_CLOSE()
    ON_COMMAND(ID_EDIT_COPY, &CDlgGClfTable::OnEditCopy)
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CDlgGClfTable, CDialog)
    ON_EVENT(CDlgGClfTable, CDlgGClfTable::IDC_GRID, DISPID_KEYDOWN, &CDlgGClfTable::OnGridKeyDown, VTS_PI2 VTS_I2)
    ON_EVENT(CDlgGClfTable, CDlgGClfTable::IDC_GRID, DISPID_MOUSEDOWN, &CDlgGClfTable::OnGridMouseDown,
             VTS_I2 VTS_I2 VTS_I4 VTS_I4)
END_EVENTSINK_MAP()

CDlgGClfTable::CDlgGClfTable(CHSEAModelData* pModel, CWnd* pParent) : CDlgModelTable(IDD, pModel, pParent) {}

void CDlgGClfTable::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_GRID, m_Grid);
}

BOOL CDlgGClfTable::OnInitDialog() {
    CDialog::OnInitDialog();
    // Null when there is no experimental data or when it is of another class; both end in the
    // message below.
    m_pDaq = dynamic_cast<CHSEADaqData*>(GetSystemContext().GetExperimentalData());
    if (!m_pModel) return FALSE;
    if (!m_pDaq) {
        AfxMessageBox(IDS_GCLF_NO_EXPERIMENTAL_DATA, MB_OK | MB_ICONEXCLAMATION);
        // FALSE only concerns the keyboard focus. It does not close the window, which stays with
        // its grid unfilled.
        return FALSE;
    }
    CWaitCursor wait;
    m_nBands = m_pModel->GetBandCount();
    CString strTitle;
    strTitle.Format("Global CLFs Table - %s", m_pModel->GetName().GetString());
    SetWindowText(strTitle);
    CRect rect;
    GetClientRect(&rect);
    // Size messages that came before the grid was attached were skipped by OnSize, so the grid is
    // placed here once by hand.
    OnSize(SIZE_RESTORED, rect.Width(), rect.Height());
    FillTable();
    return TRUE;
}

BOOL CDlgGClfTable::CollectPairs(CPairList& dc, CPairList& idc) {
    // Without experimental data the lists stay as they came in; FillRows passes them empty.
    return m_pDaq && m_pDaq->GetExpVelocityRatios(dc, idc);
}

void CDlgGClfTable::SetCell(long nRow, long nColumn, const CString& strText, COLORREF clrFore) {
    // The colour applies to the grid's current cell, so the cell is made current first. The text
    // is set by address and would not need it.
    m_Grid.SetRow(nRow);
    m_Grid.SetCol(nColumn);
    m_Grid.SetCellForeColor(clrFore);
    m_Grid.SetTextMatrix(nRow, nColumn, strText);
}

void CDlgGClfTable::FillTable() {
    if (!m_Grid.GetSafeHwnd()) return;
    const int n = m_nBands;
    m_Grid.SetRedraw(FALSE);
    // Two bands give 7 * 2 + 3 = 17 columns.
    m_Grid.SetCols(kGclfBandCols * n + kGclfFixedCols);
    // Two header rows and one below them, which takes the first pair or, without pairs, the note.
    m_Grid.SetRows(3);
    m_Grid.SetFixedCols(kGclfFixedCols);
    m_Grid.SetFixedRows(2);
    m_Grid.SetTextMatrix(1, 0, "[Connection]");
    m_Grid.SetTextMatrix(1, 1, "[Subsystem1]");
    m_Grid.SetTextMatrix(1, 2, "[Subsystem2]");
    m_Grid.SetMergeCells(flexMergeFree);
    // Neighbouring cells with equal text in row 0 are drawn as one, so the frequency written in
    // all seven columns of a band appears as a single heading.
    m_Grid.SetMergeRow(0, TRUE);
    // WriteRow addresses these columns by their offset, 0 to 6, so a change of order must be made
    // there too. The unlabelled third column takes the mark letters.
    static const char* const labels[kGclfBandCols] = {"Er", "Vr", "", "GCLF", "N1(ASEA)", "Error", "ER(c)/ER(m)"};
    static const long widths[kGclfBandCols] = {600, 600, 400, 900, 900, 500, 1200};
    COctaveManager* pBands = m_pModel->GetOctaveManager();
    for (int b = 0; b < n; b++) {
        const CString strCentre = GclfFormatted("%g", pBands ? pBands->GetFrequency(b) : 0.0);
        for (long k = 0; k < kGclfBandCols; k++) {
            // Band 2 with k = 3 lands in column 3 + 7 * 2 + 3 = 20.
            const long c = kGclfFixedCols + kGclfBandCols * b + k;
            m_Grid.SetTextMatrix(0, c, strCentre);
            m_Grid.SetTextMatrix(1, c, labels[k]);
            m_Grid.SetColWidth(c, widths[k]);
        }
    }
    // The second header row. WriteRow advances the cursor before it writes, so the first pair
    // lands in row 2, and a cursor still at 1 afterwards means no rows.
    m_nLastRow = 1;
    FillRows();
    // The headers are shown whole; a table without rows says so in its empty row.
    FitFlexGridColumns(m_Grid, 0, m_Grid.GetCols() - 1, 0);
    if (m_nLastRow < 2) AfxSetFlexGridNote(m_Grid, 2, LoadText(IDS_NO_PAIRS));
    m_Grid.SetRedraw(TRUE);
}

void CDlgGClfTable::FillRows() {
    // A model without global CLFs shows the header rows only.
    CGClfData* pData = m_pModel->GetGClfData();
    if (!pData) return;
    CPairList dc, idc;
    CollectPairs(dc, idc);
    CMElementList direct, indirect;
    pData->CollectByID(CGClfData::kConnectedClfID, direct, 1);
    pData->CollectByID(CGClfData::kIndirectClfID, indirect, 1);
    auto dcGenerator = std::make_unique<CGClfGenerator>(nullptr);
    // This generator is given the model and the other is not, so WriteRow looks up source results
    // through this one for direct rows as well.
    auto idcGenerator = std::make_unique<CGClfGenerator>(m_pModel);
    m_pDcGenerator = dcGenerator.get();
    m_pIdcGenerator = idcGenerator.get();
    for (int i = 0; i < direct.GetCount(); i++)
        if (auto* f = dynamic_cast<CHSEAClfFunction*>(direct.GetAt(i))) AddRows(dc, f, FALSE);
    for (int i = 0; i < indirect.GetCount(); i++)
        if (auto* f = dynamic_cast<CHSEAClfFunction*>(indirect.GetAt(i))) AddRows(idc, f, TRUE);
    // Runs after the functions, because AddRows removes each indirect pair it uses; what remains
    // has no function.
    for (const CHSEADaqData::CVelocityRatio& pair : idc) WriteRow(pair, nullptr, TRUE, 0);
    // The generators are freed when this method returns, so the borrowed pointers are cleared
    // first.
    m_pDcGenerator = m_pIdcGenerator = nullptr;
}

// The pair measured in each direction of the function; an indirect pair is used once.
void CDlgGClfTable::AddRows(CPairList& pairs, CHSEAClfFunction* pFunction, BOOL bIndirect) {
    const CString S = GclfPlain(pFunction->GetPairSubsystemName(0));
    const CString R = GclfPlain(pFunction->GetPairSubsystemName(1));
    // Direction 0 looks for the pair from S to R, direction 1 for the one from R to S. WriteRow
    // uses the same number to pick the names and the CLF value.
    for (int d = 0; d <= 1; d++) {
        const CString& first = d == 0 ? S : R;
        const CString& second = d == 0 ? R : S;
        auto it = std::find_if(pairs.begin(), pairs.end(), [&](const CHSEADaqData::CVelocityRatio& p) {
            return p.strSource == first && p.strReceiver == second;
        });
        if (it == pairs.end()) continue;
        WriteRow(*it, pFunction, bIndirect, d);
        // Keeps the pair from being written again by a later function or by the last loop of
        // FillRows. The row is written first, since erasing invalidates the iterator. Direct pairs
        // stay, so another function with the same plain names writes them again.
        if (bIndirect) pairs.erase(it);
    }
}

void CDlgGClfTable::WriteRow(const CHSEADaqData::CVelocityRatio& pair, CHSEAClfFunction* pFunction, BOOL bIndirect,
                             int d) {
    const int n = m_nBands;
    // A pair whose energy or velocity ratios add up to 0 over the model's bands gets no row. The
    // test comes before the cursor moves, so no blank row is left behind.
    if (n <= 0 || GclfSum(pair.ER, n) == 0.0 || GclfSum(pair.VR, n) == 0.0) return;
    const long r = ++m_nLastRow;
    // Row 2 exists already; from row 3 on, each pair adds its own.
    if (r >= m_Grid.GetRows()) m_Grid.SetRows(r + 1);

    CString strFirst, strSecond;
    if (pFunction) {
        // Direction 1 swaps the two names, so the row reads in the direction of the measurement.
        // The first name also selects the mode counts below.
        strFirst = pFunction->GetPairSubsystemName(d);
        strSecond = pFunction->GetPairSubsystemName(1 - d);
    } else {
        strFirst = pair.strSource;
        strSecond = pair.strReceiver;
        GetSystemContext().GetSubsystemType(strFirst, TRUE);
        GetSystemContext().GetSubsystemType(strSecond, TRUE);
    }
    m_Grid.SetTextMatrix(r, 0, bIndirect ? "IDC" : "DC");
    m_Grid.SetTextMatrix(r, 1, strFirst);
    m_Grid.SetTextMatrix(r, 2, strSecond);

    const auto count = static_cast<std::size_t>(n);
    // N1: the mode counts of the row's first subsystem in the analytical model.
    std::vector<double> modes(count, kGclfNoValue);
    // A failed lookup resets every band, so that nothing it may have written is shown.
    if (auto* pAnalytical = dynamic_cast<CSEAModelData*>(GetSystemContext().GetAnalyticalModel()))
        if (!pAnalytical->GetModeCounts(strFirst, modes.data(), n)) std::fill(modes.begin(), modes.end(), kGclfNoValue);
    // The pair's modal energy error in the result of its first subsystem.
    std::vector<double> errors(count, kGclfNoValue);
    CHSEAResultData* pResult = m_pIdcGenerator->FindSourceResult(pair.strSource);
    // A result with fewer bands than the model is passed over whole, so no band beyond its range
    // is asked for.
    if (pResult && pResult->GetBandCount() >= n) {
        CHSEASubsystemTable target;
        target.Add(pair.strReceiver);
        for (int b = 0; b < n; b++) {
            // Set afresh for each band, so a band the call leaves unset has no error to show.
            double calc = kGclfNoValue, exp = kGclfNoValue, err = kGclfNoValue;
            pResult->CalcModalEnergyError(pair.strSource, &target, b, &calc, &exp, &err);
            errors[static_cast<std::size_t>(b)] = err;
        }
    }
    std::vector<double> g(count, 0.0), m(count, 0.0), c(count, 0.0), p(count, 0.0), q(count, 0.0), rr(count, 0.0);
    // Stays 0 for a direct pair, which therefore never gets an equation letter.
    int nEquationA = 0;
    if (bIndirect) {
        m_pIdcGenerator->CalcIdcGclf(pair.strSource, pair.strReceiver, n, g.data(), m.data(), c.data());
        nEquationA = m_pIdcGenerator->CalcEquationA(pair.strSource, pair.strReceiver, p.data(), q.data(), rr.data(), n);
    } else {
        m_pDcGenerator->CalcDcGclf(pair.strSource, pair.strReceiver, n, g.data(), m.data(), c.data());
    }

    const double dErLimit = bIndirect ? kGclfIdcErLimit : kGclfDcErLimit;
    for (int b = 0; b < n; b++) {
        const auto k = static_cast<std::size_t>(b);
        const long c0 = kGclfFixedCols + kGclfBandCols * b;
        // The value is 0 without a function and for bands beyond the function's frequencies.
        const double v = pFunction && b < static_cast<int>(pFunction->GetFrequencyCount())
                             ? *pFunction->GetClfValuePtr(b, d)
                             : 0.0;
        const double er = GclfAt(pair.ER, b), vr = GclfAt(pair.VR, b);
        const char chHigh = v > CGClfGenerator::kMarker ? 'H' : ' ';
        char chEquation = ' ';
        // The strong case is tested first. With rr = 2 and q = 3, 1.5 * 2 = 3 is not above q and
        // gives a; with q = 2 it is, and the mark is A if er exceeds p, otherwise blank.
        if (bIndirect && nEquationA) chEquation = kGclfStrongEquationA * rr[k] <= q[k] ? 'a' : er > p[k] ? 'A' : ' ';
        // A direct pair shows its ratios only with a positive CLF value. An indirect pair also
        // shows them for a velocity ratio above 0.6 or the mark A; the mark a alone is not enough.
        const bool bRatios = bIndirect ? (vr > kGclfVrLimit || chEquation == 'A' || v > 0.0) : v > 0.0;
        if (bRatios) {
            SetCell(r, c0, GclfFormatted("%7.2f", er), er > dErLimit ? 0 : kGclfRed);
            SetCell(r, c0 + 1, GclfFormatted("%7.2f", vr), vr > kGclfVrLimit ? 0 : kGclfRed);
        }
        CString strMark;
        // Indirect marks take two places, H or a blank and then the equation letter, so the
        // letters line up. Without a function the first place is blank.
        if (!bIndirect)
            strMark.Format("%c", chHigh);
        else if (pFunction)
            strMark.Format("%c%c", chHigh, chEquation);
        else
            strMark.Format(" %c", chEquation);
        SetCell(r, c0 + 2, strMark);
        // From here on a cell is written only when it has a value, so an unknown one stays empty
        // and is not shown as 0.
        if (pFunction && v > 0.0) m_Grid.SetTextMatrix(r, c0 + 3, GclfFormatted("%.2e", v));
        if (modes[k] != kGclfNoValue) m_Grid.SetTextMatrix(r, c0 + 4, GclfFormatted("%.2e", modes[k]));
        if (pFunction && errors[k] != kGclfNoValue) m_Grid.SetTextMatrix(r, c0 + 5, GclfFormatted("%.1f", errors[k]));
        // A ratio of a measured energy ratio of 0 is none.
        if (m[k] != 0.0) m_Grid.SetTextMatrix(r, c0 + 6, GclfFormatted("%.2e", c[k] / m[k]));
    }
}

// ---- window ------------------------------------------------------------------------------------------

void CDlgGClfTable::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    // The grid takes the full width below kGridTop; in a window lower than that its height is 0.
    if (m_Grid.GetSafeHwnd())
        m_Grid.SetWindowPos(nullptr, 0, kGridTop, cx, std::max(0, cy - kGridTop), SWP_NOZORDER | SWP_NOREDRAW);
}

void CDlgGClfTable::OnClose() {
    // Closing goes through the model, so nothing of this dialog should be used after the call.
    if (m_pModel) m_pModel->CloseGClfTable();
}

CString CDlgGClfTable::RowText(long nRow, long nFirstCol, long nLastCol) {
    CString strText;
    strText.Format("%s\t%s\t%s", m_Grid.GetTextMatrix(nRow, 0).GetString(), m_Grid.GetTextMatrix(nRow, 1).GetString(),
                   m_Grid.GetTextMatrix(nRow, 2).GetString());
    // The three name columns lead each line whatever is selected; selected columns 5 and 6 give
    // lines of five fields.
    for (long c = nFirstCol; c <= nLastCol; c++) strText += "\t" + m_Grid.GetTextMatrix(nRow, c);
    return strText + "\r\n";
}

CString CDlgGClfTable::WriteSelection() {
    CString strText;
    strText.Format("Global CLFs View:\t%s\r\n", m_pModel ? m_pModel->GetName().GetString() : "");
    if (!m_Grid.GetSafeHwnd()) return strText;
    const long nCol1 = m_Grid.GetCol(), nCol2 = m_Grid.GetColSel();
    // Both header rows come first, cut to the selected columns, so each copied value keeps its
    // frequency and label.
    strText += RowText(0, nCol1, nCol2);
    strText += RowText(1, nCol1, nCol2);
    for (long r = m_Grid.GetRow(); r <= m_Grid.GetRowSel(); r++) strText += RowText(r, nCol1, nCol2);
    return strText;
}

void CDlgGClfTable::CopyToClipboard() { CopyTableText(this, WriteSelection()); }

void CDlgGClfTable::OnEditCopy() { CopyToClipboard(); }

void CDlgGClfTable::OnGridKeyDown(short* pKeyCode, short nShift) {
    // The key arrives as an event of the grid and not as the copy command, so it is handled apart
    // from OnEditCopy.
    if (pKeyCode && *pKeyCode == kGclfKeyC && nShift == kGclfShiftCtrl) CopyToClipboard();
}

void CDlgGClfTable::OnGridMouseDown(short nButton, short, LONG, LONG) {
    if (nButton == kGclfRightButton) TrackTableMenu(this);
}
