/*
 * Edits working copies, one set of flags per subsystem and one layout for the first subsystem, and
 * hands them to the experiments and the experimental data on OK. The controls show a single
 * subsystem at a time, so StoreCurrent must move their state into memory before another is shown
 * or the dialog is accepted. For the first subsystem m_bLayout decides whether the check boxes or
 * the grid supply the flags. The caller sets the experimental data, then the subsystems, and runs
 * the dialog after that.
 */
#include "measure/dialogs/acquisition/DlgDaqSelectLp.h"

#include <algorithm>

#include "core/SubsystemTable.h"
#include "core/SystemContext.h"
#include "expsea/HSEADaqData.h"
#include "measure/ExpProject.h"
#include "measure/StLpSelection.h"
#include "measure/dialogs/ExpandDialogSection.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DC.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/UiHost.h"
#include "platform/base/StringTable.h"

namespace DlgDaqSelectLp_cpp {

// The order is that of CTargetLpLayout::rows and of the three row arguments of SetUserTargetLp.
const char* const kRowHeadings[3] = {"Left\nSide", "Right\nSide", "Center"};

}  // namespace DlgDaqSelectLp_cpp

BEGIN_MESSAGE_MAP(CDlgDaqSelectLp, CDialog)
    ON_CBN_SELCHANGE(IDC_SUBSYSTEM, &CDlgDaqSelectLp::OnSubsystemChanged)
    ON_BN_CLICKED(IDC_ALL, &CDlgDaqSelectLp::OnAll)
    ON_BN_CLICKED(IDC_LAYOUT, &CDlgDaqSelectLp::OnLayoutSwitch)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CDlgDaqSelectLp::CDlgDaqSelectLp(CWnd* pParent) : CDialog(IDD, pParent) {}

// The experiments are collected here once, and SetSubsystems counts local points from them.
// Calling this again later leaves the counts in m_maxPoints as they were.
void CDlgDaqSelectLp::SetExpData(CHSEADaqData* pExpData) {
    m_pExpData = pExpData;
    m_experiments = CollectDAQExperiments(pExpData);
}

// Fills three parallel vectors; one index, later m_nCurrent, serves them all.
void CDlgDaqSelectLp::SetSubsystems(const CHSEASubsystemTable& table) {
    m_subsystems.clear();
    m_maxPoints.clear();
    m_flags.clear();
    for (int i = 0; i < table.GetCount(); i++) {
        m_subsystems.push_back(table.GetName(i));
        m_maxPoints.push_back(GetTargetMaxLocalPoints(m_experiments, table.GetName(i)));
        TargetLpFlags flags;
        flags.fill(1);
        m_flags.push_back(flags);
    }
}

void CDlgDaqSelectLp::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_LAYOUT, m_bLayout);
}

BOOL CDlgDaqSelectLp::OnInitDialog() {
    CDialog::OnInitDialog();
    m_Grid.SubclassDlgItem(IDC_GRID, this);
    m_Grid.Initialize();
    // The grid keeps the margins the template gives it: to the right edge, and to the marker of
    // the expanded dialog's bottom.
    CRect client, grid, marker;
    GetClientRect(&client);
    m_Grid.GetWindowRect(&grid);
    ScreenToClient(&grid);
    // The margins are measured before ShowSubsystem sets the dialog's expanded or collapsed state,
    // and OnSize relies on them afterwards. The grid must be subclassed by now, since its
    // rectangle is read through m_Grid.
    m_nGridRightMargin = client.right - grid.right;
    if (CWnd* pMarker = GetDlgItem(IDC_EXPANDED)) {
        pMarker->GetWindowRect(&marker);
        ScreenToClient(&marker);
        m_nGridBottomMargin = marker.top - grid.bottom;
    }
    // With nothing to edit the dialog stays open unfilled, m_nCurrent stays -1 and OnOK acts as a
    // cancel.
    if (!m_pExpData || m_subsystems.empty()) return TRUE;
    // The flags hold 60 points: a subsystem with more is refused.
    for (std::size_t i = 0; i < m_subsystems.size(); i++) {
        if (m_maxPoints[i] <= TAG_OPT_SRC_LP::kMaxLocalPoints) continue;
        CString strText;
        strText.Format(LoadText(CStLpSelection::kIdTooManyPoints, "The source %s has %d local points; at most %d can be chosen."),
                       m_subsystems[i].GetString(), m_maxPoints[i], static_cast<int>(TAG_OPT_SRC_LP::kMaxLocalPoints));
        GetSystemContext().ShowMessage(CStLpSelection::kIdTooManyPoints, strText);
        EndDialog(IDCANCEL);
        return TRUE;
    }
    if (auto* pList = static_cast<CComboBox*>(GetDlgItem(IDC_SUBSYSTEM))) {
        // The position in this list is used directly as the subsystem index, so the entries have
        // to keep the order of the table.
        for (const CString& name : m_subsystems) pList->AddString(name);
        pList->SetCurSel(0);
    }
    m_nCurrent = 0;
    // The order matters: LoadGrid clips to the columns made here, and it reads the layout switch
    // that EnableControls needs.
    LayOutGrid();
    LoadGrid();
    ShowSubsystem();
    EnableControls();
    if (CWnd* pOK = GetDlgItem(IDOK)) pOK->EnableWindow(TRUE);
    CString strText;
    strText.Format("Max LP#: %d", m_maxPoints[0]);
    SetDlgItemText(IDC_MAX_LP, strText);
    return TRUE;
}

// The columns follow the local points of the first subsystem, the one the layout belongs to. Row 0
// and column 0 hold headings and lie outside the counts, so the data cells start at 1, 1.
void CDlgDaqSelectLp::LayOutGrid() {
    const int n = m_maxPoints.empty() ? 0 : m_maxPoints[0];
    m_Grid.SetRowCount(3);
    m_Grid.SetColCount(static_cast<ROWCOL>(n));
    m_Grid.SetRowHeight(0, 0, 20);
    m_Grid.SetRowHeight(1, 3, 25);
    m_Grid.SetColWidth(0, 0, 40);
    if (n > 0) m_Grid.SetColWidth(1, static_cast<ROWCOL>(n), 25);
    for (ROWCOL r = 1; r <= 3; r++) m_Grid.SetValueRange(CGXRange(r, 0), DlgDaqSelectLp_cpp::kRowHeadings[r - 1]);
    CString strText;
    for (int c = 1; c <= n; c++) {
        strText.Format("%lu", static_cast<unsigned long>(c));
        m_Grid.SetValueRange(CGXRange(0, static_cast<ROWCOL>(c)), strText);
    }
    if (n > 0)
        m_Grid.SetStyleRange(CGXRange(1, 1, 3, static_cast<ROWCOL>(n)),
                             CGXStyle().SetHorizontalAlignment(DT_CENTER).SetVerticalAlignment(DT_VCENTER));
}

void CDlgDaqSelectLp::LoadGrid() {
    m_bLayout = m_pExpData->GetUserTargetSwitch() ? 1 : 0;
    for (int r = 0; r < 3; r++) {
        const CTvArray<int>& stored = m_pExpData->GetUserTargetRow(r);
        m_layout.rows[r].assign(stored.GetData(), stored.GetData() + stored.GetSize());
    }
    // An empty left row means that no layout is stored yet.
    if (m_layout.rows[0].empty()) m_layout = CTargetLpLayout::MakeDefault(m_maxPoints[0]);
    // The left row sets the number of cells filled; shorter rows are padded with -1 and points
    // beyond the grid's columns are not shown.
    const int nCells = std::min(static_cast<int>(m_layout.rows[0].size()), static_cast<int>(m_Grid.GetColCount()));
    CString strText;
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < nCells; c++) {
            const int v = c < static_cast<int>(m_layout.rows[r].size()) ? m_layout.rows[r][static_cast<std::size_t>(c)] : -1;
            strText.Empty();
            // Points are stored from 0 and shown from 1: a stored 4 appears as "5", while -1
            // leaves the cell empty.
            if (v >= 0) strText.Format("%d", v + 1);
            m_Grid.SetValueRange(CGXRange(static_cast<ROWCOL>(r + 1), static_cast<ROWCOL>(c + 1)), strText);
        }
    // Moves m_bLayout, read above, into its check box.
    UpdateData(FALSE);
}

void CDlgDaqSelectLp::ShowSubsystem() {
    if (m_nCurrent < 0) return;
    const TargetLpFlags& flags = m_flags[static_cast<std::size_t>(m_nCurrent)];
    const int nMax = m_maxPoints[static_cast<std::size_t>(m_nCurrent)];
    // Box i stands for point i + 1. With 8 points, boxes 9 to 12 are cleared whatever their flags
    // hold.
    for (int i = 0; i < kBoxes; i++) CheckDlgButton(IDC_LP1 + i, i + 1 <= nMax && flags[static_cast<std::size_t>(i)] ? 1 : 0);
    const int nShow = m_nCurrent == 0 ? SW_SHOW : SW_HIDE;
    for (int nID : {static_cast<int>(IDC_NOTE1), static_cast<int>(IDC_NOTE2)})
        if (CWnd* p = GetDlgItem(nID)) p->ShowWindow(nShow);
    ExpandDialogSection(this, IDC_COLLAPSED, IDC_EXPANDED, 0, m_nCurrent == 0);
}

void CDlgDaqSelectLp::EnableControls() {
    if (m_nCurrent < 0) return;
    const int nMax = m_maxPoints[static_cast<std::size_t>(m_nCurrent)];
    // While the layout decides, the boxes of the first subsystem cannot be edited; other
    // subsystems are never locked.
    const BOOL bLocked = m_nCurrent == 0 && m_bLayout;
    for (int i = 0; i < kBoxes; i++)
        if (CWnd* p = GetDlgItem(IDC_LP1 + i)) p->EnableWindow(!bLocked && i + 1 <= nMax);
    if (CWnd* p = GetDlgItem(IDC_ALL)) p->EnableWindow(!bLocked);
}

// Returns FALSE, after a message, when a cell cannot be parsed or the layout gives no valid flags.
// The flags and m_layout are replaced only when the whole grid has passed, so a failure leaves
// both as they were.
BOOL CDlgDaqSelectLp::StoreCurrent() {
    if (m_nCurrent < 0) return TRUE;
    TargetLpFlags& flags = m_flags[static_cast<std::size_t>(m_nCurrent)];
    if (m_nCurrent == 0 && m_bLayout) {
        const int n = m_maxPoints[0];
        CTargetLpLayout edited;
        BOOL bOk = TRUE;
        for (int r = 0; r < 3 && bOk; r++) {
            edited.rows[r].assign(static_cast<std::size_t>(m_Grid.GetColCount()), -1);
            for (ROWCOL c = 1; c <= m_Grid.GetColCount() && bOk; c++)
                bOk = CTargetLpLayout::ParseCell(m_Grid.GetValueRowCol(static_cast<ROWCOL>(r + 1), c), n,
                                                 edited.rows[r][c - 1]);
        }
        TargetLpFlags fromLayout{};
        if (!bOk || !edited.ToFlags(fromLayout.data(), static_cast<int>(fromLayout.size()))) {
            AfxMessageBox(IDS_BAD_LAYOUT, MB_OK | MB_ICONEXCLAMATION);
            return FALSE;
        }
        flags = fromLayout;
        m_layout = edited;
        return TRUE;
    }
    // Writes the first twelve flags; any flag beyond the boxes keeps its value.
    for (int i = 0; i < kBoxes; i++) flags[static_cast<std::size_t>(i)] = IsDlgButtonChecked(IDC_LP1 + i) ? 1 : 0;
    return TRUE;
}

void CDlgDaqSelectLp::OnSubsystemChanged() {
    auto* pList = static_cast<CComboBox*>(GetDlgItem(IDC_SUBSYSTEM));
    if (!pList || pList->GetCurSel() < 0) return;
    // Must come before m_nCurrent changes and ShowSubsystem overwrites the boxes, which still
    // belong to the old subsystem.
    StoreCurrent();  // a failure is reported; the change goes on
    m_nCurrent = pList->GetCurSel();
    ShowSubsystem();
    EnableControls();
}

// Changes the boxes alone; the flags follow at the next StoreCurrent.
void CDlgDaqSelectLp::OnAll() {
    if (m_nCurrent < 0) return;
    const int nMax = m_maxPoints[static_cast<std::size_t>(m_nCurrent)];
    const UINT nState = IsDlgButtonChecked(IDC_ALL);
    for (int i = 0; i < kBoxes; i++) CheckDlgButton(IDC_LP1 + i, i + 1 <= nMax ? nState : 0);
}

void CDlgDaqSelectLp::OnLayoutSwitch() {
    // EnableControls and StoreCurrent look at m_bLayout rather than at the check box, so it is
    // fetched at once.
    UpdateData(TRUE);
    EnableControls();
}

void CDlgDaqSelectLp::OnOK() {
    if (!m_pExpData || m_subsystems.empty()) {
        CDialog::OnCancel();
        return;
    }
    UpdateData(TRUE);
    if (!StoreCurrent()) return;
    ApplyTargetLpFlags(m_experiments, m_subsystems, m_flags, m_changed);
    m_pExpData->SetUserTargetSwitch(m_bLayout);
    // With the switch off, the layout already stored in the experimental data is left alone.
    if (m_bLayout) {
        const int n = static_cast<int>(m_layout.rows[0].size());
        // SetUserTargetLp takes one length for all three rows, so the other two are brought to the
        // length of the first, with -1 in the added cells.
        for (auto& row : m_layout.rows) row.resize(static_cast<std::size_t>(n), -1);
        m_pExpData->SetUserTargetLp(m_layout.rows[0].data(), m_layout.rows[1].data(), m_layout.rows[2].data(), n);
    }
    EndDialog(IDOK);
}

void CDlgDaqSelectLp::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    // Size messages can arrive before OnInitDialog has attached the grid.
    if (!m_Grid.GetSafeHwnd()) return;
    CRect rc;
    m_Grid.GetWindowRect(&rc);
    ScreenToClient(&rc);
    // With a right margin of 10 and the grid starting at 10, a client width of 500 gives a grid
    // 480 wide. A window smaller than the margins gives 0 instead of a negative size.
    m_Grid.MoveWindow(rc.left, rc.top, std::max(0, cx - m_nGridRightMargin - rc.left),
                      std::max(0, cy - m_nGridBottomMargin - rc.top));
    m_Grid.Invalidate();
}
