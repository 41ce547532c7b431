/*
 * Finds the bands in which the CLF of a directed pair drops sharply and lists them in a grid, one
 * row a direction and one column a band. Build drives the work: it reads the threshold text, tests
 * both directions of a pair with GetDipValue, which compares values from GetClfAt, and hands the
 * hits to AddCell. AddCell relies on the hits of one direction arriving together. The matrix and
 * the densities are taken from the model in the constructor and only read here.
 */
#include "update/dialogs/DlgClfDipTable.h"

#include <algorithm>
#include <cstdlib>

#include "core/GfxUtil.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DocViewDefs.h"
#include "platform/ui/Menu.h"
#include "platform/ui/UiHost.h"
#include "solver/HSEAModelData.h"
#include "update/dialogs/GridCopy.h"
#include "update/dialogs/TableWindow.h"

namespace {
constexpr short kDlgClfDipTableKeyC = 67;
constexpr short kDlgClfDipTableShiftCtrl = 2;
constexpr short kDlgClfDipTableRightButton = 2;
constexpr long kDlgClfDipTableColumnWidth = 1000;  // twips
constexpr int kFlexuralWaveType = 2;

CString NameWithoutSuffix(CString strName) {
    CGfxUtil::RemoveWaveSuffix(strName);
    return strName;
}
}  // namespace

BEGIN_MESSAGE_MAP(CDlgClfDipTable, CDialog)
    ON_WM_SIZE()
    ON_WM_CLOSE()
    ON_COMMAND(ID_EDIT_COPY, &CDlgClfDipTable::OnEditCopy)
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CDlgClfDipTable, CDialog)
    ON_EVENT(CDlgClfDipTable, CDlgClfDipTable::IDC_GRID, DISPID_KEYDOWN, &CDlgClfDipTable::OnGridKeyDown, VTS_PI2 VTS_I2)
    ON_EVENT(CDlgClfDipTable, CDlgClfDipTable::IDC_GRID, DISPID_DBLCLICK, &CDlgClfDipTable::OnGridDblClick, VTS_NONE)
    ON_EVENT(CDlgClfDipTable, CDlgClfDipTable::IDC_GRID, DISPID_MOUSEDOWN, &CDlgClfDipTable::OnGridMouseDown,
             VTS_I2 VTS_I2 VTS_I4 VTS_I4)
END_EVENTSINK_MAP()

CDlgClfDipTable::CDlgClfDipTable(CHSEAModelData* pModel, CWnd* pParent)
    : CDlgModelTable(IDD, pModel, pParent),
      m_pMatrix(pModel ? pModel->GetEtaMatrix(FALSE) : nullptr),
      m_pDensities(pModel ? pModel->GetModalDensityFunction(FALSE) : nullptr) {}

void CDlgClfDipTable::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_GRID, m_Grid);
    DDX_Text(pDX, IDC_THRESHOLD, m_strThreshold);
}

BOOL CDlgClfDipTable::OnInitDialog() {
    CWaitCursor wait;
    // The base call fills the threshold box from this member through DoDataExchange and attaches
    // the grid, so the text is set before it and Build, which reads the box, runs after it.
    m_strThreshold = "1e-2";
    CDialog::OnInitDialog();
    Build();
    CRect rect;
    GetClientRect(&rect);
    PlaceGrid(rect.Width(), rect.Height());
    return TRUE;
}

BOOL CDlgClfDipTable::PreTranslateMessage(MSG* pMsg) {
    // Enter is taken here, before the dialog can treat it as a press of its default button; TRUE
    // marks the message as handled.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
        CWaitCursor wait;
        Build();
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

double CDlgClfDipTable::GetClfAt(int a, int b, int nBand) const {
    if (!m_pMatrix || !m_pDensities) return 0.0;
    // Matrix and densities are matched by subsystem name, so the density's index may differ from
    // a.
    const int nDensity = m_pDensities->GetSubsystemIndex(m_pMatrix->GetColSubsystem(a));
    if (nDensity < 0) return 0.0;
    const double dDensity = *m_pDensities->GetValuePtr(nBand, nDensity);
    // A CLF over a modal density of 0 (or a missing one) is no number: it is left out.
    if (!(dDensity > 0.0)) return 0.0;
    // An entry of -0.002 over a modal density of 4 gives 0.0005.
    return -*m_pMatrix->GetValuePtr(nBand, b, a) / dDensity;
}

BOOL CDlgClfDipTable::GetDipValue(int a, int b, int nBand, int nBands, double t, double& dValue) const {
    if (nBands < 2) return FALSE;
    const double v = GetClfAt(a, b, nBand);
    if (v == 0.0) return FALSE;
    double dBefore, dAfter;
    if (nBand == 0) {
        dBefore = dAfter = GetClfAt(a, b, 1);
    } else if (nBand == nBands - 1) {
        dBefore = dAfter = GetClfAt(a, b, nBand - 1);
    } else {
        dBefore = GetClfAt(a, b, nBand - 1);
        dAfter = GetClfAt(a, b, nBand + 1);
    }
    // Both comparisons are strict. With t = 0.01, v = 5e-6 and neighbours of 1e-3 and 2e-3 the
    // limits are 1e-5 and 2e-5, so v is a dip. A neighbour of 0 gives a limit of 0, which a
    // positive v cannot undercut.
    if (!(dBefore * t > v && v < dAfter * t)) return FALSE;
    dValue = v;
    return TRUE;
}

void CDlgClfDipTable::Build() {
    if (!m_Grid.GetSafeHwnd()) return;
    m_Grid.SetRedraw(FALSE);
    AfxSetFlexGridNote(m_Grid, 1, nullptr);
    m_Grid.Clear();
    GetDlgItemText(IDC_THRESHOLD, m_strThreshold);
    // Text that is no number reads as 0, and a threshold of 0 skips the search and leaves the
    // table empty.
    const double t = std::atof(m_strThreshold);
    const int nBands = m_pMatrix ? static_cast<int>(m_pMatrix->GetFrequencyCount()) : 0;
    // Row 1 is a blank placeholder, as the grid needs a row besides its fixed heading. AddCell
    // appends from row 2 on, and the placeholder is removed once a dip row exists.
    m_Grid.SetRows(2);
    m_Grid.SetCols(nBands + 2);
    m_Grid.SetFixedRows(1);
    m_Grid.SetFixedCols(2);
    for (long c = 0; c < nBands + 2; c++) m_Grid.SetColWidth(c, kDlgClfDipTableColumnWidth);
    for (int k = 0; k < nBands; k++) {
        CString strText;
        strText.Format("%gHz", *m_pMatrix->GetFrequencyPtr(static_cast<UINT>(k)));
        m_Grid.SetTextMatrix(0, k + 2, strText);
    }
    if (t != 0.0 && m_pMatrix) {
        // An index is used both as row and as column, hence the smaller count. As j starts above
        // i, a pair comes up once: three subsystems give (0,1), (0,2) and (1,2).
        const int nCount = static_cast<int>(std::min(m_pMatrix->GetRowCount(), m_pMatrix->GetColCount()));
        for (int i = 0; i < nCount - 1; i++) {
            if (CGfxUtil::GetWaveType(m_pMatrix->GetRowSubsystem(i), FALSE) != kFlexuralWaveType) continue;
            for (int j = i + 1; j < nCount; j++) {
                if (CGfxUtil::GetWaveType(m_pMatrix->GetColSubsystem(j), FALSE) != kFlexuralWaveType) continue;
                double dValue = 0.0;
                for (int m = 0; m < nBands; m++)
                    if (GetDipValue(i, j, m, nBands, t, dValue)) AddCell(m + 2, i, j, dValue);
                for (int m = 0; m < nBands; m++)
                    if (GetDipValue(j, i, m, nBands, t, dValue)) AddCell(m + 2, j, i, dValue);
            }
        }
        if (m_Grid.GetRows() > 2) m_Grid.RemoveItem(1);
    }
    // The pair names are shown whole; without a dip the empty row says so.
    FitFlexGridColumns(m_Grid, 0, m_Grid.GetCols() - 1, kDlgClfDipTableColumnWidth);
    // A single dip also leaves two rows, so the row count alone does not show an empty table; the
    // blank name does.
    if (m_Grid.GetRows() == 2 && m_Grid.GetTextMatrix(1, 0).IsEmpty()) AfxSetFlexGridNote(m_Grid, 1, LoadText(IDS_NO_DIPS));
    m_Grid.SetRedraw(TRUE);
}

void CDlgClfDipTable::AddCell(long nColumn, int a, int b, double dValue) {
    // The row's data holds the direction, a in the upper 16 bits and b in the lower: 1 to 2 gives
    // 65538, 2 to 1 gives 131073. Larger indexes than 16 bits hold would collide.
    const long nPair = static_cast<long>((static_cast<unsigned long>(a) << 16) | (static_cast<unsigned long>(b) & 0xFFFF));
    long nRow = m_Grid.GetRows() - 1;
    // Comparing the last row is enough because Build finishes one direction before it starts the
    // next. Below row 2 there is only the placeholder.
    if (nRow < 2 || m_Grid.GetRowData(nRow) != nPair) {
        m_Grid.SetRows(m_Grid.GetRows() + 1);
        nRow = m_Grid.GetRows() - 1;
        m_Grid.SetRowData(nRow, nPair);
        m_Grid.SetTextMatrix(nRow, 0, NameWithoutSuffix(m_pMatrix->GetColSubsystem(a)));
        m_Grid.SetTextMatrix(nRow, 1, NameWithoutSuffix(m_pMatrix->GetRowSubsystem(b)));
    }
    CString strText;
    CGfxUtil::FormatExponent(strText, dValue, 2);
    m_Grid.SetTextMatrix(nRow, nColumn, strText);
}

void CDlgClfDipTable::PlaceGrid(int cx, int cy) {
    CWnd* pThreshold = GetDlgItem(IDC_THRESHOLD);
    if (!m_Grid.GetSafeHwnd() || !pThreshold) return;
    CRect rect;
    pThreshold->GetWindowRect(&rect);
    ScreenToClient(&rect);
    // The gap above the threshold box is repeated below it: a box from 7 to 21 puts the grid at
    // 28.
    const int nTop = rect.bottom + rect.top;
    m_Grid.SetWindowPos(nullptr, 0, nTop, cx, std::max(0, cy - nTop), SWP_NOZORDER);
}

// WM_SIZE can arrive during creation, before the grid is attached; PlaceGrid then returns without
// moving anything.
void CDlgClfDipTable::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    PlaceGrid(cx, cy);
}

void CDlgClfDipTable::OnClose() {
    if (m_pModel) m_pModel->CloseClfDipTable();
}

CString CDlgClfDipTable::WriteSelection() {
    CString strText, strLine;
    strLine.Format("CLF Dip Table:\t%s\r\n", m_pModel ? m_pModel->GetName().GetString() : "");
    strText += strLine;
    const GridSelection sel = GetGridSelection(m_Grid);
    strText += "\t" + SelectedHeadingsText(m_Grid, sel) + "\r\n";
    return strText + SelectedRowsText(m_Grid, sel, 2);
}

void CDlgClfDipTable::CopyToClipboard() { CopyTableText(this, WriteSelection()); }

void CDlgClfDipTable::OnEditCopy() { CopyToClipboard(); }

void CDlgClfDipTable::OnGridKeyDown(short* pKeyCode, short nShift) {
    // The shift state is a bit mask with Ctrl as 2, so the equality test leaves out Ctrl+Shift
    // (3).
    if (pKeyCode && *pKeyCode == kDlgClfDipTableKeyC && nShift == kDlgClfDipTableShiftCtrl) CopyToClipboard();
}

void CDlgClfDipTable::OnGridDblClick() {}

void CDlgClfDipTable::OnGridMouseDown(short nButton, short, LONG, LONG) {
    if (nButton == kDlgClfDipTableRightButton) TrackTableMenu(this);
}
