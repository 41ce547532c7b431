/*
 * Shows the project's subsystems against the common names of an experimental database and lets the
 * user move them between rows. LoadCommonNames keeps the names in two tables, one in the checker's
 * order and one sorted. The grid rows follow the sorted table, while m_mapping holds indexes into
 * the unsorted one, so each crossing between grid and mapping goes by name. FillGrid lays the
 * mapping out, OnCut and OnSwitch change only grid cells, and ApplyMapping reads the cells back.
 * Until Apply runs, m_mapping stays as OnInitDialog left it.
 */
#include "measure/dialogs/sheets/DlgExpDatabaseMapping.h"

#include "app/ExpDataCheckerSession.h"
#include "automation/TvCOMWrapper.h"
#include "core/SystemContext.h"
#include "platform/base/Exception.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Menu.h"
#include "platform/ui/UiHost.h"

namespace DlgExpDatabaseMapping_cpp {

constexpr COLORREF kLightGreen = RGB(204, 255, 204);
constexpr int kHeaderHeight = 30;
constexpr int kRowHeight = 15;

CString Number(ROWCOL n) {
    CString s;
    s.Format("%d", static_cast<int>(n));
    return s;
}

}  // namespace DlgExpDatabaseMapping_cpp

// ON_COMMAND takes a button click and an accelerator with the same id alike, so one handler serves
// both.
BEGIN_MESSAGE_MAP(CDlgExpDatabaseMapping, CDialog)
    ON_COMMAND(CDlgExpDatabaseMapping::IDC_CUT, &CDlgExpDatabaseMapping::OnCut)
    ON_COMMAND(CDlgExpDatabaseMapping::IDC_SWITCH, &CDlgExpDatabaseMapping::OnSwitch)
    ON_COMMAND(CDlgExpDatabaseMapping::IDC_APPLY, &CDlgExpDatabaseMapping::OnApply)
    ON_COMMAND(CDlgExpDatabaseMapping::IDC_COPY, &CDlgExpDatabaseMapping::OnCopy)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CDlgExpDatabaseMapping::CDlgExpDatabaseMapping(CWnd* pParent) : CDialog(IDD, pParent) {
    // The three styles are prototypes: the fill methods copy one for each cell and set the value
    // on the copy, so the members never carry a cell's text.
    CGXFont font;
    font.SetFaceName("MS UI Gothic").SetSize(9).SetCharSet(SHIFTJIS_CHARSET);
    m_NumberStyle.SetFont(font)
        .SetInterior(DlgExpDatabaseMapping_cpp::kLightGreen)
        .SetHorizontalAlignment(DT_CENTER)
        .SetVerticalAlignment(DT_VCENTER);
    m_NameStyle.SetFont(font)
        .SetInterior(DlgExpDatabaseMapping_cpp::kLightGreen)
        .SetHorizontalAlignment(DT_LEFT)
        .SetVerticalAlignment(DT_TOP);
    m_SubsystemStyle.SetFont(font)
        .SetInterior(GetSysColor(COLOR_INFOBK))
        .SetTextColor(RGB(0, 0, 0))
        .SetHorizontalAlignment(DT_LEFT)
        .SetVerticalAlignment(DT_TOP);
}

CDlgExpDatabaseMapping::~CDlgExpDatabaseMapping() {
    // The table is loaded in OnInitDialog, so the handle is still null when the dialog was never
    // opened.
    if (m_hAccel) DestroyAcceleratorTable(m_hAccel);
}

void CDlgExpDatabaseMapping::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CUT, m_btnCut);
    DDX_Control(pDX, IDC_SWITCH, m_btnSwitch);
}

BOOL CDlgExpDatabaseMapping::OnInitDialog() {
    CDialog::OnInitDialog();
    // Without a subsystem table FillMapping and ApplyMapping do nothing, and the grid shows the
    // common names alone.
    m_pSubsystems = GetSystemContext().GetProjectSubsystems();
    // Subsystems added since the mapping was made have no entry yet: they are mapped to none.
    if (m_pSubsystems && m_mapping.size() < static_cast<std::size_t>(m_pSubsystems->GetCount()))
        m_mapping.resize(static_cast<std::size_t>(m_pSubsystems->GetCount()), -1);
    // The grid object must be attached to the template's control before Initialize and any cell
    // call.
    m_Grid.SubclassDlgItem(IDC_GRID, this);
    m_Grid.Initialize();
    m_btnCut.SetIcon(IDI_CUT, 16, 16);
    m_btnSwitch.SetIcon(IDI_SWITCH, 16, 16);
    if (m_ToolTip.Create(this)) {
        m_ToolTip.AddTool(&m_btnCut, "Cur Subsystem (CTRL+X)");
        m_ToolTip.AddTool(&m_btnSwitch, "Switch Subsystems (CTRL+V)");
        m_ToolTip.Activate(TRUE);
    }
    m_hAccel = LoadAccelerators(IDR_ACCEL);
    // Without names the dialog still opens, but the grid gets neither headings nor rows.
    if (!LoadCommonNames()) return TRUE;
    InitGrid();
    FillGrid();
    return TRUE;
}

BOOL CDlgExpDatabaseMapping::PreTranslateMessage(MSG* pMsg) {
    if (m_ToolTip.GetSafeHwnd()) m_ToolTip.RelayEvent(pMsg);
    // Accelerators are tried before the dialog's own handling, so that the shortcuts reach this
    // window even while the grid has the focus.
    if (m_hAccel && m_hWnd && TranslateAccelerator(m_hWnd, m_hAccel, pMsg)) return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

BOOL CDlgExpDatabaseMapping::LoadCommonNames() {
    try {
        CExpDataCheckerSession checker(m_strDatabasePath);
        CWaitCursor wait;
        m_CommonNames.RemoveAll();
        const long n = checker->GetCommonNameCount();
        for (long i = 0; i < n; i++) m_CommonNames.Add(checker->GetCommonName(i));
        // Only the copy is sorted. m_CommonNames has to stay in the checker's order, because its
        // indexes are what m_mapping stores.
        m_SortedNames.Copy(m_CommonNames);
        m_SortedNames.Sort();
        return TRUE;
    } catch (CUserException&) {
        // The checker's failure to start or to open the file was shown already.
    } catch (CException& e) {
        AfxMessageBox(e.ErrorText().c_str(), MB_OK | MB_ICONEXCLAMATION);
    }
    // A failure halfway through the loop leaves some names behind; both tables are emptied so that
    // they never hold a partial list.
    m_CommonNames.RemoveAll();
    m_SortedNames.RemoveAll();
    return FALSE;
}

void CDlgExpDatabaseMapping::InitGrid() {
    m_Grid.SetRowCount(0);
    m_Grid.SetColCount(2);
    m_Grid.SetColWidth(0, 0, 40);
    m_Grid.SetColWidth(1, 2, 200);
    m_Grid.SetRowHeight(0, 0, DlgExpDatabaseMapping_cpp::kHeaderHeight);
    m_Grid.SetValueRange(CGXRange(0, 0), "No.");
    m_Grid.SetValueRange(CGXRange(0, 1), "Common Name");
    m_Grid.SetValueRange(CGXRange(0, 2), "Subsystem Name");
}

void CDlgExpDatabaseMapping::FillGrid() {
    // LockUpdate returns the former state, which is put back below, so a lock set by a caller
    // survives this method.
    const BOOL bLocked = m_Grid.LockUpdate(TRUE);
    // The names come first because they set the row count; FillMapping then writes into those rows
    // and appends its own. Row heights follow last, so that the appended rows get them too.
    FillNames();
    FillMapping();
    const ROWCOL nRows = m_Grid.GetRowCount();
    if (nRows > 0) m_Grid.SetRowHeight(1, nRows, DlgExpDatabaseMapping_cpp::kRowHeight);
    m_Grid.LockUpdate(bLocked);
    m_Grid.Redraw();
}

void CDlgExpDatabaseMapping::FillNames() {
    using namespace DlgExpDatabaseMapping_cpp;
    const int n = m_SortedNames.GetCount();
    m_Grid.SetRowCount(static_cast<ROWCOL>(n));
    for (int i = 0; i < n; i++) {
        const ROWCOL r = static_cast<ROWCOL>(i + 1);
        m_Grid.SetStyleRange(CGXRange(r, 0), CGXStyle(m_NumberStyle).SetValue(Number(r)));
        m_Grid.SetStyleRange(CGXRange(r, 1), CGXStyle(m_NameStyle).SetValue(m_SortedNames.GetName(i)));
        m_Grid.SetStyleRange(CGXRange(r, 2), CGXStyle(m_SubsystemStyle).SetValue(""));
    }
}

void CDlgExpDatabaseMapping::FillMapping() {
    using namespace DlgExpDatabaseMapping_cpp;
    if (!m_pSubsystems) return;
    for (int i = 0; i < m_pSubsystems->GetCount(); i++) {
        // Relies on m_mapping having an entry for each subsystem, which OnInitDialog ensures by
        // its resize.
        const int m = m_mapping[static_cast<std::size_t>(i)];
        const CString& strName = m_pSubsystems->GetName(i);
        if (m < 0) {
            // With 10 common names, the first subsystem mapped to none goes into row 11, the next
            // into row 12. The empty name in column 1 is what ApplyMapping later turns back into
            // -1.
            const ROWCOL r = m_Grid.GetRowCount() + 1;
            m_Grid.SetRowCount(r);
            m_Grid.SetStyleRange(CGXRange(r, 0), CGXStyle(m_NumberStyle).SetValue(Number(r)));
            m_Grid.SetStyleRange(CGXRange(r, 1), CGXStyle(m_NameStyle).SetValue(""));
            m_Grid.SetStyleRange(CGXRange(r, 2), CGXStyle(m_SubsystemStyle).SetValue(strName));
            continue;
        }
        // An index beyond the database's names (the database changed since) has no row: the
        // subsystem is left out of the grid and keeps its entry.
        if (m >= m_CommonNames.GetCount()) continue;
        // Goes from the checker's index to the sorted row by way of the name: if entry 2 is
        // "Floor" and "Floor" sorts first, Find gives 0 and the subsystem lands in row 1.
        const int nSorted = m_SortedNames.Find(m_CommonNames.GetName(m));
        // Only the value is set, so the style given by FillNames stays. A cell holds one
        // subsystem: of two mapped to the same name, the later one shows.
        if (nSorted >= 0) m_Grid.SetValueRange(CGXRange(static_cast<ROWCOL>(nSorted + 1), 2), strName);
    }
}

// Changes the entries of just those subsystems whose names stand in column 2; the others keep
// theirs. The stored index comes from m_CommonNames, not from the row: a subsystem beside "Floor"
// in row 1 gets 2 if the checker lists "Floor" third.
void CDlgExpDatabaseMapping::ApplyMapping() {
    if (!m_pSubsystems) return;
    const ROWCOL nRows = m_Grid.GetRowCount();
    for (ROWCOL r = 1; r <= nRows; r++) {
        const CString strSubsystem = m_Grid.GetValueRowCol(r, 2);
        if (strSubsystem.IsEmpty()) continue;
        const int i = m_pSubsystems->Find(strSubsystem);
        if (i < 0 || static_cast<std::size_t>(i) >= m_mapping.size()) continue;
        const CString strCommon = m_Grid.GetValueRowCol(r, 1);
        m_mapping[static_cast<std::size_t>(i)] = strCommon.IsEmpty() ? -1 : m_CommonNames.Find(strCommon);
    }
}

void CDlgExpDatabaseMapping::OnCut() {
    ROWCOL nRow = 0, nCol = 0;
    if (!m_Grid.GetCurrentCell(nRow, nCol)) return;
    // Only subsystem cells can be cut, and only one name is held at a time: a second cut is
    // ignored until OnSwitch has placed the first.
    if (nRow < 1 || nCol < 2 || !m_strCut.IsEmpty()) return;
    m_nCutRow = nRow;
    m_nCutCol = nCol;
    m_strCut = m_Grid.GetValueRowCol(nRow, nCol);
    m_Grid.SetValueRange(CGXRange(nRow, nCol), "");
}

void CDlgExpDatabaseMapping::OnSwitch() {
    ROWCOL nRow = 0, nCol = 0;
    if (!m_Grid.GetCurrentCell(nRow, nCol)) return;
    // The target column is the cut one, so the current cell may be in any column of the row.
    // m_nCutCol is 0 while nothing is held.
    if (nRow < 1 || m_nCutCol < 2 || m_strCut.IsEmpty()) return;
    // Read before it is overwritten: with "Roof" cut from row 3 and "Door" in the current row 5,
    // row 5 becomes "Roof" and row 3 "Door".
    const CString strThere = m_Grid.GetValueRowCol(nRow, m_nCutCol);
    m_Grid.SetValueRange(CGXRange(nRow, m_nCutCol), m_strCut);
    m_Grid.SetValueRange(CGXRange(m_nCutRow, m_nCutCol), strThere);
    m_strCut.Empty();
    m_nCutRow = m_nCutCol = 0;
}

void CDlgExpDatabaseMapping::OnApply() {
    ApplyMapping();
    EndDialog(IDOK);
}

void CDlgExpDatabaseMapping::OnCopy() {
    CString strText;
    const ROWCOL nRows = m_Grid.GetRowCount(), nCols = m_Grid.GetColCount();
    // Starts at row 0 and column 0, so the headings and numbers are copied too. A tab follows each
    // cell, including the last of a line.
    for (ROWCOL r = 0; r <= nRows; r++) {
        for (ROWCOL c = 0; c <= nCols; c++) strText += m_Grid.GetValueRowCol(r, c) + "\t";
        strText += "\n";
    }
    if (!AfxSetClipboardText(strText)) AfxMessageBox(IDS_NO_CLIPBOARD, MB_OK | MB_ICONEXCLAMATION);
}

void CDlgExpDatabaseMapping::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    // WM_SIZE can arrive while the dialog is being created, before OnInitDialog has attached the
    // grid.
    if (!m_Grid.GetSafeHwnd()) return;
    CRect rcGrid;
    m_Grid.GetWindowRect(&rcGrid);
    ScreenToClient(&rcGrid);
    CRect rcClient;
    GetClientRect(&rcClient);
    // The grid keeps its top left corner and fills the client area less fixed margins: 400 x 300
    // gives 375 x 220. Where the margins leave nothing, the present width or height is kept.
    int nWidth = rcClient.Width() - 25, nHeight = rcClient.Height() - 80;
    if (nWidth <= 0) nWidth = rcGrid.Width();
    if (nHeight <= 0) nHeight = rcGrid.Height();
    m_Grid.MoveWindow(rcGrid.left, rcGrid.top, nWidth, nHeight, TRUE);
    m_Grid.UpdateWindow();
}
