/*
 * Turns a solved result and a band into a table of power paths and an estimated error for one
 * subsystem, in a modeless window. SetResultData is the way in: it reads the fields, lets
 * m_Estimation find the paths and set them against the measured data, and on success FillTable
 * copies cells and totals to the screen and FitDetails fits the lower section to them. While there
 * is an owner, Refresh and Close do not act on the window themselves; they send the owner a
 * message and let it decide.
 */
#include "update/dialogs/DlgErrEstimation.h"

#include <algorithm>
#include <utility>

#include "app/HSEAProject.h"
#include "expsea/HSEADaqData.h"
#include "measure/dialogs/ExpandDialogSection.h"
#include "platform/ui/DataExchange.h"
#include "solver/HSEAResultData.h"
#include "views/data/HSEANetwork.h"

namespace DlgErrEstimation_cpp {
constexpr UINT kTitleString = 7374;
constexpr long kLabelColumnWidth = 1000;  // twips
constexpr long kCellColumnWidth = 1100;
}  // namespace DlgErrEstimation_cpp

BEGIN_MESSAGE_MAP(CDlgErrEstimation, CDialog)
    ON_BN_CLICKED(CDlgErrEstimation::IDC_DETAILS, &CDlgErrEstimation::OnToggleDetails)
    ON_BN_CLICKED(CDlgErrEstimation::IDC_REFRESH, &CDlgErrEstimation::OnRefresh)
END_MESSAGE_MAP()

CDlgErrEstimation::CDlgErrEstimation(CHSEAProject* pProject, CHSEANetwork* pNetwork, LPCTSTR lpszSubsystem,
                                     CWnd* pOwnerView)
    : CDialog(IDD, pOwnerView),
      m_pProject(pProject),
      m_pNetwork(pNetwork),
      m_strSubsystem(lpszSubsystem ? lpszSubsystem : ""),
      m_pOwner(pOwnerView) {}

CDlgErrEstimation::~CDlgErrEstimation() = default;

void CDlgErrEstimation::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_GRID, m_Grid);
    // The check box first: Close reads it even when the threshold does not validate.
    DDX_Check(pDX, IDC_CLOSE_DESTROYS, m_bCloseDestroys);
    DDX_Text(pDX, IDC_THRESHOLD, m_nThreshold);
    // The range check has to follow its own transfer directly, because a failed check puts the
    // focus back on the control transferred last.
    DDV_MinMaxInt(pDX, m_nThreshold, 1, 99);
}

BOOL CDlgErrEstimation::OnInitDialog() {
    CDialog::OnInitDialog();
    m_bExpanded = FALSE;
    ExpandDialogSection(this, IDC_SECTION_TOP, IDC_SECTION_BOTTOM, IDC_DETAILS, m_bExpanded);
    // The template's grid size and the gap below the grid are kept as the reference for
    // FitDetails. If the section marker or the grid is missing, m_sizeGrid stays at zero and
    // FitDetails does nothing.
    if (CWnd* pBottom = GetDlgItem(IDC_SECTION_BOTTOM); pBottom && m_Grid.GetSafeHwnd()) {
        CRect grid, bottom;
        m_Grid.GetWindowRect(&grid);
        pBottom->GetWindowRect(&bottom);
        m_sizeGrid = grid.Size();
        m_nBelowGrid = bottom.top - grid.bottom;
    }
    CString strFormat;
    strFormat.LoadString(DlgErrEstimation_cpp::kTitleString);
    // The string is also the menu item that opens the window: the title goes without its dots.
    strFormat.TrimRight();
    // A text such as "Errors..." becomes "Errors"; a text that is nothing but the three dots is
    // kept.
    if (strFormat.GetLength() > 3 && strFormat.Right(3) == "...") strFormat = strFormat.Left(strFormat.GetLength() - 3);
    CString strTitle;
    strTitle.Format("%s - %s/%s", strFormat.GetString(), m_strSubsystem.GetString(),
                    m_pNetwork ? m_pNetwork->GetName().GetString() : "");
    SetWindowText(strTitle);
    return TRUE;
}

void CDlgErrEstimation::OnToggleDetails() {
    m_bExpanded = !m_bExpanded;
    ExpandDialogSection(this, IDC_SECTION_TOP, IDC_SECTION_BOTTOM, IDC_DETAILS, m_bExpanded);
}

BOOL CDlgErrEstimation::SetResultData(CHSEAResultData* pResult, int nBand) {
    if (!pResult) return FALSE;
    // Without a window there are no fields to read and m_nThreshold is used as it stands. With
    // one, a threshold outside 1 to 99 ends the call before the stored result and band change.
    if (m_hWnd && !UpdateData(TRUE)) return FALSE;
    m_pResult = pResult;
    m_nBand = nBand;
    CString strName = m_strSubsystem;
    if (m_pProject) m_pProject->GetSubsystemType(strName, TRUE);
    if (!m_Estimation.CalcPaths(pResult, strName)) return FALSE;
    CHSEADaqData* pMeasured = m_pProject ? m_pProject->GetDAQData(TRUE) : nullptr;
    if (!pMeasured) return FALSE;
    const CString strSource = m_pNetwork ? m_pNetwork->GetName() : CString();
    if (!m_Estimation.Evaluate(pResult, strSource, pMeasured, nBand, m_nThreshold)) return FALSE;
    FillTable();
    return TRUE;
}

int CDlgErrEstimation::CountRanks() const { return m_Estimation.CountRanks(m_nBand, m_nThreshold); }

double CDlgErrEstimation::EstimateError() const { return m_Estimation.EstimateError(); }

void CDlgErrEstimation::FillTable() {
    if (!m_Grid.m_hWnd) return;
    const long nRows = m_Estimation.GetRowCount();
    const long nCols = m_Estimation.GetColCount();
    m_Grid.SetRedraw(FALSE);
    m_Grid.Clear();
    // FlexGrid refuses a fixed count that is not below the row or column count, so the fixed ones
    // go to zero before the resize and come back when there is more than one.
    m_Grid.SetFixedRows(0);
    m_Grid.SetFixedCols(0);
    m_Grid.SetRows(nRows);
    m_Grid.SetCols(nCols);
    if (nRows > 1) m_Grid.SetFixedRows(1);
    if (nCols > 1) m_Grid.SetFixedCols(1);
    for (long c = 0; c < nCols; c++)
        m_Grid.SetColWidth(c, c == 0 ? DlgErrEstimation_cpp::kLabelColumnWidth : DlgErrEstimation_cpp::kCellColumnWidth);
    for (long r = 0; r < nRows; r++)
        for (long c = 0; c < nCols; c++) m_Grid.SetTextMatrix(r, c, m_Estimation.GetCell(static_cast<int>(r), static_cast<int>(c)));
    m_Grid.SetRedraw(TRUE);
    FitDetails();

    m_strEstimatedError.Format("%6.1f", EstimateError());
    m_strLargestError.Format("%6.1f", m_Estimation.GetLargestError());
    m_strMissingCount.Format("%d", m_Estimation.GetMissingCount());
    const std::pair<int, const CString*> fields[] = {
        {IDC_ESTIMATED_ERROR, &m_strEstimatedError}, {IDC_LARGEST_ERROR, &m_strLargestError}, {IDC_MISSING_COUNT, &m_strMissingCount}};
    for (const auto& [nID, pText] : fields) {
        SetDlgItemText(nID, *pText);
        if (CWnd* pField = GetDlgItem(nID)) pField->ShowWindow(SW_SHOW);
    }
}

// The details section takes the size of its table, at most the template's: the grid shrinks to
// its cells, the section's lower edge follows it, and an open section is sized anew.
void CDlgErrEstimation::FitDetails() {
    CWnd* pBottom = GetDlgItem(IDC_SECTION_BOTTOM);
    if (!pBottom || !m_Grid.GetSafeHwnd() || !m_Grid.GetModel() || m_sizeGrid.cy <= 0) return;
    CRect grid, client, bottom;
    m_Grid.GetWindowRect(&grid);
    ScreenToClient(&grid);
    m_Grid.GetClientRect(&client);
    pBottom->GetWindowRect(&bottom);
    ScreenToClient(&bottom);
    const CSize cells = m_Grid.GetModel()->GetExtent();
    // The frame is the window size less the client size. With cells 310 wide, a window of 204 and
    // a client area of 200, the grid becomes 314 wide, or the template's width if that is smaller.
    const CSize size(std::min<int>(m_sizeGrid.cx, cells.cx + grid.Width() - client.Width()),
                     std::min<int>(m_sizeGrid.cy, cells.cy + grid.Height() - client.Height()));
    m_Grid.SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
    pBottom->SetWindowPos(nullptr, bottom.left, grid.top + size.cy + m_nBelowGrid, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    if (m_bExpanded) ExpandDialogSection(this, IDC_SECTION_TOP, IDC_SECTION_BOTTOM, IDC_DETAILS, m_bExpanded);
}

// SendMessage returns after the owner has acted, and for kDestroy this dialog may be gone by then,
// so callers must not touch a member afterwards.
void CDlgErrEstimation::ReportToOwner(WPARAM wParam) {
    if (m_pOwner) m_pOwner->SendMessage(WM_ERR_ESTIMATION, wParam, reinterpret_cast<LPARAM>(this));
}

void CDlgErrEstimation::OnRefresh() {
    if (!UpdateData(TRUE)) return;
    if (m_pOwner)
        ReportToOwner(kRefresh);
    else
        SetResultData(m_pResult, m_nBand);
}

// The base OnCancel is not called, since it would end the dialog as if it were modal.
void CDlgErrEstimation::OnCancel() {
    if (!m_pOwner) {
        ShowWindow(SW_HIDE);
        return;
    }
    UpdateData(TRUE);
    ReportToOwner(m_bCloseDestroys ? kDestroy : kHide);
}
