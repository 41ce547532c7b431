/*
 * Shows the errors of a model at one band: a row per subsystem, two columns per chosen source
 * (error and flag letters) and a last row of averages. The window registry makes the table through
 * the factory registered here. Changes of band, options, sources and a recalculation all end in
 * UpdateTable, which reads the band back from the combo box and rebuilds the grid. If the run gate
 * refuses reading, UpdateTable leaves the grid alone and the gate's callback, RereadRunData, draws
 * it later. Two small dialogs edit the shared options and the choice of sources.
 */
#include "update/dialogs/DlgErrTable.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <utility>

#include "ahp/AHPProcessState.h"
#include "app/HSEAOptions.h"
#include "app/HSEAProject.h"
#include "app/ModelWindows.h"
#include "app/ToolWindowPlace.h"
#include "app/dialogs/DlgSelectList.h"
#include "core/GfxCalc.h"
#include "core/GfxUtil.h"
#include "core/OctaveManager.h"
#include "core/SubsystemTable.h"
#include "expsea/HSEADaqData.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DocViewDefs.h"
#include "platform/ui/Menu.h"
#include "platform/ui/UiHost.h"
#include "solver/HSEADominantPathData.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "update/ErrTableOptions.h"
#include "update/dialogs/TableWindow.h"

namespace {

constexpr double kNoValue = CGfxCalc::NoValue;
constexpr UINT IDS_SHOW_CONFLICT_SOURCE = 7749;
constexpr UINT IDS_INVERSE_POWER = 8198;
constexpr short kErrKeyC = 67;
constexpr short kErrShiftCtrl = 2;
constexpr short kErrRightButton = 2;
constexpr short kAlignRight = 8;
constexpr short kAlignLeft = 2;
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr COLORREF kDlgErrTableBlue = RGB(0, 0, 255);
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
// The legend in WriteSelection spells out this limit and the 0.25 below it as fixed text, so a
// change here has to be made there too.
constexpr double kDirectLimit = 3.0;
constexpr double kStrongInverse = 0.25;
constexpr BYTE kConnectedFlags = 0x01 | 0x10;

// The band an opener asks for, taken by the next table the registry makes.
int g_nPendingBand = 0;

// The pending band is taken before the model is checked, so a failed call cannot leave it for the
// next table. SetBand comes before CreateTable: with no window yet it just stores the band, and
// OnInitDialog selects it. A dialog whose window cannot be made is deleted here; otherwise the
// caller receives it.
CWnd* MakeErrTable(CObject* pModel, CWnd* pParent, CMElement*) {
    auto* pHybrid = dynamic_cast<CHSEAModelData*>(pModel);
    const int nBand = std::exchange(g_nPendingBand, 0);
    if (!pHybrid) return nullptr;
    auto* pDialog = new CDlgErrTable(pHybrid, pParent);
    pDialog->SetBand(nBand);
    if (!pDialog->CreateTable()) {
        delete pDialog;
        return nullptr;
    }
    return pDialog;
}

// This initializer registers the factory during program start, so no call is needed, but the
// object file has to be linked into the program for it to run.
const bool g_bErrTableRegistered = [] {
    CModelWindows::SetFactory(EModelWindow::ErrTable, &MakeErrTable);
    return true;
}();

// Both limits are exclusive: with 3 and 5, an error of 3.0 is blue, 5.0 is magenta and 5.1 is red.
COLORREF ErrorColour(double a, double dLow, double dHigh) { return a > dHigh ? kRed : a > dLow ? kMagenta : kDlgErrTableBlue; }


}  // namespace

// ---- the table -----------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgErrTable, CDialog)
    ON_WM_SIZE()
    ON_WM_CLOSE()
    ON_CBN_SELENDOK(CDlgErrTable::IDC_BAND, &CDlgErrTable::OnSelendokBand)
    ON_COMMAND(ID_EDIT_COPY, &CDlgErrTable::OnEditCopy)
    ON_COMMAND(CDlgErrTable::ID_SELECT_CONFLICT_SOURCE, &CDlgErrTable::OnSelectConflictSource)
    ON_BN_CLICKED(CDlgErrTable::IDC_OPTIONS, &CDlgErrTable::OnOptions)
    ON_BN_CLICKED(CDlgErrTable::IDC_SOURCES, &CDlgErrTable::OnSelectSources)
    ON_BN_CLICKED(CDlgErrTable::IDC_RECALC, &CDlgErrTable::OnRecalc)
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CDlgErrTable, CDialog)
    ON_EVENT(CDlgErrTable, CDlgErrTable::IDC_GRID, DISPID_KEYDOWN, &CDlgErrTable::OnGridKeyDown, VTS_PI2 VTS_I2)
    ON_EVENT(CDlgErrTable, CDlgErrTable::IDC_GRID, DISPID_DBLCLICK, &CDlgErrTable::OnGridDblClick, VTS_NONE)
    ON_EVENT(CDlgErrTable, CDlgErrTable::IDC_GRID, DISPID_MOUSEDOWN, &CDlgErrTable::OnGridMouseDown,
             VTS_I2 VTS_I2 VTS_I4 VTS_I4)
END_EVENTSINK_MAP()

CDlgErrTable::CDlgErrTable(CHSEAModelData* pModel, CWnd* pParent)
    : CDlgModelTable(IDD, pModel, pParent),
      m_Data(pModel),
      m_pRunGate(std::make_unique<CAHPRunViewGate>([](void* p) { static_cast<CDlgErrTable*>(p)->RereadRunData(); }, this)) {
    CHSEAProject* pProject = GetCurrentProject();
    if (pProject && pProject->GetOptions()) pProject->GetOptions()->GetErrThreshold(m_dLowThreshold, m_dHighThreshold);
}

CDlgErrTable::~CDlgErrTable() = default;

BOOL CDlgErrTable::OpenForModel(CHSEAModelData* pModel, int nBand, CWnd* pParent) {
    if (!pModel) return FALSE;
    // A table that is already open is just brought back; its band stays as it was and nBand is not
    // applied.
    if (CWnd* pOpen = CModelWindows::Find(pModel, EModelWindow::ErrTable)) {
        if (pOpen->GetSafeHwnd()) pOpen->ShowWindow(SW_SHOW);
        return TRUE;
    }
    g_nPendingBand = nBand;
    const BOOL bShown = CModelWindows::Show(pModel, EModelWindow::ErrTable, pParent, nullptr);
    // If Show returns without calling the factory, the band is still pending, so it is cleared
    // here as well.
    g_nPendingBand = 0;
    return bShown;
}

void CDlgErrTable::SetBand(int nBand) {
    COctaveManager* pBands = m_pModel ? m_pModel->GetOctaveManager() : nullptr;
    if (!pBands || nBand < 0 || nBand >= pBands->GetCount()) return;
    m_nBand = nBand;
    if (GetSafeHwnd()) {
        // Selecting in code sends no notification, and UpdateTable reads m_nBand back from the
        // combo box, so the box must be set first or the old band would return.
        if (auto* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_BAND))) pCombo->SetCurSel(nBand);
        UpdateTable();
    }
}

BOOL CDlgErrTable::IsSourceShown(int nSource) const {
    return nSource >= 0 && nSource < static_cast<int>(m_Shown.size()) && m_Shown[static_cast<size_t>(nSource)];
}

// Both columns of a pair carry the source's name in row 0, so either one leads to the source. The
// name column and anything past the last column give -1.
int CDlgErrTable::GetColumnSource(long nColumn) const {
    auto& grid = const_cast<CMSFlexGrid&>(m_Grid);
    if (nColumn < 1 || nColumn >= grid.GetCols()) return -1;
    return m_Data.FindSource(grid.GetTextMatrix(0, nColumn));
}

void CDlgErrTable::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_GRID, m_Grid);
    DDX_CBIndex(pDX, IDC_BAND, m_nBand);
}

BOOL CDlgErrTable::OnInitDialog() {
    CWaitCursor wait;
    CDialog::OnInitDialog();
    CRect rect;
    GetClientRect(&rect);
    PlaceGrid(rect.Width(), rect.Height());
    if (!m_pModel || !m_Data.CollectSources()) return FALSE;
    m_Shown.assign(static_cast<size_t>(m_Data.GetSourceCount()), 1);
    m_Data.CalcErrors();
    if (auto* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_BAND))) {
        pCombo->ResetContent();
        COctaveManager* pBands = m_pModel->GetOctaveManager();
        for (int b = 0; pBands && b < pBands->GetCount(); b++) {
            CString strText;
            strText.Format("%gHz", pBands->GetFrequency(b));
            pCombo->AddString(strText);
        }
        // The data exchange of the base call ran before the box was filled, so the stored band is
        // selected now, before UpdateTable reads it.
        pCombo->SetCurSel(m_nBand);
    }
    m_Grid.SetAllowBigSelection(TRUE);
    UpdateTable();
    AfxShrinkWindowToGrid(this, m_Grid);
    PlaceToolWindow(this);
    return TRUE;
}

BOOL CDlgErrTable::PreTranslateMessage(MSG* pMsg) {
    // Enter redraws the table. Passed on, it would reach the dialog as OK.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
        UpdateTable();
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

void CDlgErrTable::SetCell(long nRow, long nColumn, const CString& strText, COLORREF clrFore, COLORREF clrBack,
                           short nAlign) {
    // The cell colour and alignment calls act on the grid's current cell, so row and column are
    // set first. A redraw therefore moves the current cell as well.
    m_Grid.SetRow(nRow);
    m_Grid.SetCol(nColumn);
    m_Grid.SetCellForeColor(clrFore);
    m_Grid.SetCellBackColor(clrBack);
    m_Grid.SetCellAlignment(nAlign);
    m_Grid.SetTextMatrix(nRow, nColumn, strText);
}

void CDlgErrTable::UpdateTable() {
    if (!m_Grid.GetSafeHwnd() || !m_pRunGate->MayRead(m_pModel)) return;
    CWaitCursor wait;
    UpdateData(TRUE);
    m_Grid.SetRedraw(FALSE);
    const int S = GetSourceCount();
    const int N = m_Data.GetSubsystems() ? m_Data.GetSubsystems()->GetCount() : 0;
    std::vector<double> sums(static_cast<size_t>(S), 0.0);
    // The grid is first sized for all sources and subsystems plus the header and average rows,
    // then cut to what is used. With three sources, two of them shown, it goes from 7 columns to
    // 5.
    m_Grid.SetCols(2 * S + 1);
    m_Grid.SetRows(N + 2);
    m_Grid.Clear();
    m_Grid.SetMergeCells(flexMergeRestrictRows);
    // Neighbouring cells with the same text merge in row 0, which joins a pair under one source
    // name; the other rows must not merge equal values.
    m_Grid.SetMergeRow(0, TRUE);
    for (long r = 1; r < N + 2; r++) m_Grid.SetMergeRow(r, FALSE);
    m_Grid.SetColWidth(0, 2000);
    for (int s = 0; s < S; s++) {
        m_Grid.SetColWidth(2 * s + 1, 700);
        m_Grid.SetColWidth(2 * s + 2, 500);
    }
    int k = 0;
    for (int s = 0; s < S; s++) {
        if (!IsSourceShown(s)) continue;
        const long c = 2 * k + 1;
        for (long col : {c, c + 1}) {
            m_Grid.SetTextMatrix(0, col, GetSourceName(s));
            // The column data holds the source's index, since a hidden source makes column and
            // source numbers differ; the right-click menu reads it.
            m_Grid.SetColData(col, s);
        }
        k++;
    }
    m_Grid.SetCols(2 * k + 1);
    FillRows(sums);
    FillAverage(sums);
    m_Grid.SetRedraw(TRUE);
}

void CDlgErrTable::FillRows(std::vector<double>& sums) {
    const double m = CDlgErrTableOptions::GetMinExpEr();
    CHSEASubsystemTable* pSubsystems = m_Data.GetSubsystems();
    // With a minimum of zero no paths are calculated and no rows filled; the sums stay at zero and
    // the grid keeps its N + 2 rows.
    if (m == 0.0 || !pSubsystems) return;
    const int S = GetSourceCount();
    const int N = pSubsystems->GetCount();
    const int b = m_nBand;
    std::vector<CHSEADominantPathData*> paths(static_cast<size_t>(S), nullptr);
    // These objects are held until the release at the end of the method, so a return added in
    // between has to release them too.
    for (int s = 0; s < S; s++) paths[static_cast<size_t>(s)] = m_Data.CalcPaths(s, b);
    std::vector<int> counts(static_cast<size_t>(S), 0);
    std::vector<double> inverse(static_cast<size_t>(S), kNoValue);
    long r = 0;
    for (int i = 0; i < N; i++) {
        bool bShown = false;
        for (int s = 0; s < S; s++) {
            if (!IsSourceShown(s)) continue;
            inverse[static_cast<size_t>(s)] = m_Data.GetInversePower(paths[static_cast<size_t>(s)], i, b);
            bShown = bShown || m_Data.GetError(s, b, i) != kNoValue || inverse[static_cast<size_t>(s)] > 0.0;
        }
        // A row appears when at least one shown source has an error or a positive inverse power.
        // If subsystems 1 and 3 of 0 to 4 have neither, the others take rows 1 to 3, and the row
        // data keeps the real index.
        if (!bShown) continue;
        r++;
        m_Grid.SetRow(r);
        m_Grid.SetTextMatrix(r, 0, pSubsystems->GetName(i));
        m_Grid.SetRowData(r, i);
        long c1 = 1;
        for (int s = 0; s < S; s++, c1 += 2) {
            if (!IsSourceShown(s)) {
                // Undoes the step of the loop header, so that hidden sources take no columns: with
                // source 1 hidden, source 0 is at column 1 and source 2 at column 3.
                c1 -= 2;
                continue;
            }
            const double e = m_Data.GetError(s, b, i);
            const double v = inverse[static_cast<size_t>(s)];
            const BYTE f = m_Data.GetPairFlag(s, i, b);
            // A pair without an error is still written if either bit of 0x11 is set, so that its
            // inverse flag can show; otherwise both cells stay blank.
            if (!(f & kConnectedFlags) && e == kNoValue) continue;
            char letters[5] = "    ";
            CString strValue;
            COLORREF clrFore = 0, clrBack = kWhite;
            if (e != kNoValue) {
                const double a = std::fabs(e);
                // Sizes are added, so errors of opposite sign do not cancel: +2.0 and -4.0 average
                // to 3.0.
                sums[static_cast<size_t>(s)] += a;
                counts[static_cast<size_t>(s)]++;
                clrFore = ErrorColour(a, m_dLowThreshold, m_dHighThreshold);
                if (m_Data.IsConflict(s, i, b)) letters[0] = 'C';
                if (m_Data.IsDirectConnection(s, i, b, kDirectLimit)) letters[1] = 'D';
                if (m_Data.GetMeasured(s, b, i) < m) clrBack = kYellow;
                strValue.Format("%+4.1f", e);
            }
            // Each letter has a fixed place and blanks hold the others, so an inverse power of
            // 0.25 or more without conflict or direct connection reads as two blanks and then I*.
            if (v > 0.0) {
                letters[2] = 'I';
                if (v >= kStrongInverse) letters[3] = '*';
            }
            SetCell(r, c1, strValue, clrFore, clrBack, kAlignRight);
            CString strFlags;
            strFlags.Format("%c%c%c%c", letters[0], letters[1], letters[2], letters[3]);
            SetCell(r, c1 + 1, strFlags, 0, 0, kAlignLeft);
        }
    }
    for (int s = 0; s < S; s++)
        if (counts[static_cast<size_t>(s)] > 0) sums[static_cast<size_t>(s)] /= counts[static_cast<size_t>(s)];
    // Header, the r rows in use and the average. FillAverage writes to whatever row is last, so
    // the cut has to come before it.
    m_Grid.SetRows(r + 2);
    for (CHSEADominantPathData* pPaths : paths)
        if (pPaths) pPaths->ExternalRelease();
}

void CDlgErrTable::FillAverage(const std::vector<double>& sums) {
    const long nRow = m_Grid.GetRows() - 1;
    m_Grid.SetTextMatrix(nRow, 0, "Average Error");
    long c = 1;
    for (int s = 0; s < GetSourceCount(); s++) {
        if (!IsSourceShown(s)) continue;
        const double x = sums[static_cast<size_t>(s)];
        CString strText;
        strText.Format("%8.2f", x);
        SetCell(nRow, c, strText, ErrorColour(x, m_dLowThreshold, m_dHighThreshold), 0, kAlignRight);
        c += 2;
    }
}

void CDlgErrTable::ShowSource(int nSource) {
    CHSEAResultData* pResult = GetSource(nSource);
    if (!pResult) return;
    CWnd* pOwner = GetOwner();
    if (!pOwner) pOwner = AfxGetMainWnd();
    if (pOwner) pOwner->SendMessage(WM_SHOW_ERROR_SOURCE, reinterpret_cast<WPARAM>(this), reinterpret_cast<LPARAM>(pResult));
}

void CDlgErrTable::PlaceGrid(int cx, int cy) {
    if (!m_Grid.GetSafeHwnd()) return;
    CRect rect;
    m_Grid.GetWindowRect(&rect);
    ScreenToClient(&rect);
    // The grid's top edge is kept and the rest of the client area filled; a client height of 30
    // with the top at 40 gives a height of 0, not -10.
    m_Grid.SetWindowPos(nullptr, 0, rect.top, cx, std::max(0, cy - static_cast<int>(rect.top)), SWP_NOZORDER);
}

void CDlgErrTable::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    PlaceGrid(cx, cy);
}

void CDlgErrTable::OnClose() {
    // The request goes to the model instead of the base handler, which would treat closing as
    // Cancel.
    if (m_pModel) m_pModel->CloseErrTable();
}

void CDlgErrTable::OnSelendokBand() { UpdateTable(); }

CString CDlgErrTable::WriteSelection() {
    CString strText, strLine;
    COctaveManager* pBands = m_pModel ? m_pModel->GetOctaveManager() : nullptr;
    strLine.Format("Error View:\t%gHz\r\n", pBands && m_nBand < pBands->GetCount() ? pBands->GetFrequency(m_nBand) : 0.0);
    strText += strLine;
    strText += "C: Conflict\t";
    strText += "D: Direct connection ( >= 3.0 dB)\t";
    strText += "I: Inverse path\r\n";
    strText += "*: Inverse Power >= Inpurt Power * 0.25\r\n";
    // The current cell may be any corner of the selection: a selection dragged upwards or to the
    // left copies the same cells as one dragged the other way.
    const long nCol = m_Grid.GetCol(), nColSel = m_Grid.GetColSel();
    const long nRow = m_Grid.GetRow(), nRowSel = m_Grid.GetRowSel();
    const long nCol1 = std::min(nCol, nColSel), nCol2 = std::max(nCol, nColSel);
    const long nRow1 = std::min(nRow, nRowSel), nRow2 = std::max(nRow, nRowSel);
    // Cells are separated by tabs. The empty first field stands above the row names, so the
    // headings line up with their columns when pasted into a spreadsheet.
    for (long c = nCol1; c <= nCol2; c++) strText += "\t" + m_Grid.GetTextMatrix(0, c);
    strText += "\r\n";
    for (long r = nRow1; r <= nRow2; r++) {
        strText += m_Grid.GetTextMatrix(r, 0);
        for (long c = nCol1; c <= nCol2; c++) strText += "\t" + m_Grid.GetTextMatrix(r, c);
        strText += "\r\n";
    }
    return strText;
}

void CDlgErrTable::CopyToClipboard() { CopyTableText(this, WriteSelection()); }

void CDlgErrTable::OnEditCopy() { CopyToClipboard(); }

void CDlgErrTable::OnGridKeyDown(short* pKeyCode, short nShift) {
    if (pKeyCode && *pKeyCode == kErrKeyC && nShift == kErrShiftCtrl) CopyToClipboard();
}

void CDlgErrTable::OnGridDblClick() { ShowSource(GetColumnSource(m_Grid.GetCol())); }

void CDlgErrTable::OnGridMouseDown(short nButton, short, LONG, LONG) {
    if (nButton != kErrRightButton) return;
    const long nFixedCols = m_Grid.GetFixedCols();
    const long nRows = m_Grid.GetRows();
    // OnSelectConflictSource is started from the menu and takes its row from the position stored
    // here.
    m_nMouseRow = m_Grid.GetMouseRow();
    m_nMouseCol = m_Grid.GetMouseCol();
    // Either column of a pair leads to its flag column: with one fixed column, 3 and 4 both give
    // 4.
    const long nFlagCol = ((m_nMouseCol - nFixedCols) / 2) * 2 + 2;
    const CString strFlags = nFlagCol < m_Grid.GetCols() ? m_Grid.GetTextMatrix(m_nMouseRow, nFlagCol) : CString();
    CMenu menu;
    if (!menu.LoadMenu(IDR_CONTEXT_MENU)) return;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (!pPopup) return;
    // The header row, the name column and the average row are not data cells, and the items added
    // below are grey there.
    const bool bCell = m_nMouseRow != 0 && m_nMouseCol != 0 && m_nMouseRow != nRows - 1;
    CString strItem;
    strItem.LoadString(IDS_SHOW_CONFLICT_SOURCE);
    pPopup->AppendMenu(MF_SEPARATOR);
    pPopup->AppendMenu(MF_STRING | (bCell && strFlags.Find('C') >= 0 ? MF_ENABLED : MF_GRAYED),
                       ID_SELECT_CONFLICT_SOURCE, strItem);
    if (strFlags.Find('I') >= 0) {
        const double w = m_Data.GetInversePowerAt(static_cast<int>(m_Grid.GetColData(m_nMouseCol)), m_nBand,
                                           static_cast<int>(m_Grid.GetRowData(m_nMouseRow)));
        if (w > 0.0) {
            strItem.Format(IDS_INVERSE_POWER, w);
            // This item just displays the value; its command is 0, for which the message map has
            // no handler.
            pPopup->AppendMenu(MF_STRING | (bCell ? MF_ENABLED : MF_GRAYED), 0, strItem);
        }
    }
    TrackTableMenu(this, pPopup);
}

void CDlgErrTable::OnSelectConflictSource() {
    const int s = GetColumnSource(m_Grid.GetCol());
    CHSEASubsystemTable* pSubsystems = m_Data.GetSubsystems();
    if (s < 0 || !pSubsystems || m_nMouseRow < 0) return;
    // The subsystem is found by the name in column 0, as rows without values are left out and a
    // row number is not an index.
    const int i = pSubsystems->Index(m_Grid.GetTextMatrix(m_nMouseRow, 0), 0);
    if (i < 0) return;
    CStringList names;
    for (const CString& strName : m_Data.GetConflictingSources(s, i, m_nBand)) names.AddTail(strName);
    if (names.IsEmpty()) return;
    CDlgSelectList dlg(this);
    dlg.SetList(names);
    if (dlg.DoModal() != IDOK) return;
    ShowSource(m_Data.FindSource(dlg.m_strResult));
}

void CDlgErrTable::OnOptions() {
    CDlgErrTableOptions dlg(m_pModel ? m_pModel->GetOctaveManager() : nullptr, this);
    if (dlg.DoModal() == IDOK && dlg.IsChanged()) UpdateTable();
}

void CDlgErrTable::OnSelectSources() {
    CDlgErrTableSrc dlg(this);
    for (int s = 0; s < GetSourceCount(); s++) {
        dlg.m_Names.push_back(GetSourceName(s));
        dlg.m_Shown.push_back(IsSourceShown(s));
    }
    if (dlg.DoModal() != IDOK) return;
    m_Shown = dlg.m_Shown;
    // m_Shown needs one entry per source; sources beyond the returned entries count as shown.
    m_Shown.resize(static_cast<size_t>(GetSourceCount()), 1);
    UpdateTable();
}

void CDlgErrTable::OnRecalc() {
    CWaitCursor wait;
    UpdateData(TRUE);
    if (!m_pRunGate->MayRead(m_pModel)) {
        // Clicks while the gate refuses leave one flag, so several of them lead to a single
        // recalculation in RereadRunData.
        m_bRecalcWaiting = TRUE;
        return;
    }
    m_Data.RecalcBand(m_nBand);
    UpdateTable();
}

void CDlgErrTable::RereadRunData() {
    if (std::exchange(m_bRecalcWaiting, FALSE)) m_Data.RecalcBand(m_nBand);
    UpdateTable();
}

// ---- the options ---------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgErrTableOptions, CDialog)
    ON_NOTIFY(LVN_ITEMCHANGED, CDlgErrTableOptions::IDC_BANDS, &CDlgErrTableOptions::OnItemChangedBands)
    ON_EN_CHANGE(CDlgErrTableOptions::IDC_RANGE, &CDlgErrTableOptions::OnChangeRange)
END_MESSAGE_MAP()

CDlgErrTableOptions::CDlgErrTableOptions(COctaveManager* pBands, CWnd* pParent) : CDialog(IDD, pParent), m_pBands(pBands) {}

double CDlgErrTableOptions::GetMinExpEr() { return CErrTableOptions::GetMinExpEr(); }

double CDlgErrTableOptions::GetRange(int nBand) { return CErrTableOptions::GetRange(nBand); }

void CDlgErrTableOptions::ResetOptions() { CErrTableOptions::Reset(); }

BOOL CDlgErrTableOptions::OnInitDialog() {
    CErrTableOptions::InitWhenUnset();
    CDialog::OnInitDialog();
    m_List.SubclassDlgItem(IDC_BANDS, this);
    m_List.SetExtendedStyle(m_List.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    m_List.InsertColumn(0, "Freq. [Hz]", LVCFMT_LEFT, 80);
    m_List.InsertColumn(1, "Range [dB]", LVCFMT_LEFT, 80);
    // Filling the controls sends the same notifications as the user's input; this flag makes both
    // handlers ignore them.
    m_bFilling = TRUE;
    for (int b = 0; m_pBands && b < m_pBands->GetCount(); b++) {
        CString strText;
        strText.Format("%g", m_pBands->GetFrequency(b));
        m_List.InsertItem(b, strText);
        strText.Format("%.1f", CErrTableOptions::GetStoredRange(b));
        m_List.SetItemText(b, 1, strText);
    }
    CString strMin;
    strMin.Format("%g", CErrTableOptions::GetStoredMinExpEr());
    SetDlgItemText(IDC_MIN_ER, strMin);
    m_bFilling = FALSE;
    return TRUE;
}

void CDlgErrTableOptions::OnItemChangedBands(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    auto* pItem = reinterpret_cast<NMLISTVIEW*>(pNMHDR);
    if (m_bFilling || !(pItem->uNewState & LVIS_SELECTED) || pItem->iItem < 0) return;
    // Without the flag, showing the range of a newly selected row would run OnChangeRange and
    // write it to every selected row.
    m_bFilling = TRUE;
    SetDlgItemText(IDC_RANGE, m_List.GetItemText(pItem->iItem, 1));
    m_bFilling = FALSE;
}

void CDlgErrTableOptions::OnChangeRange() {
    if (m_bFilling) return;
    CString strText;
    GetDlgItemText(IDC_RANGE, strText);
    // The text goes to all selected rows as typed and is not parsed until OnOK.
    for (int i = m_List.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = m_List.GetNextItem(i, LVNI_SELECTED))
        m_List.SetItemText(i, 1, strText);
}

// The minimum and the ranges are stored on OK only, so that Cancel keeps them whatever was
// typed; a negative value is stored as its size.
void CDlgErrTableOptions::OnOK() {
    CString strText;
    GetDlgItemText(IDC_MIN_ER, strText);
    // atof gives 0 for text that is no number, so "abc" counts as 0, while "-3.5" becomes 3.5.
    const double dMinimum = std::fabs(std::atof(strText));
    if (dMinimum != CErrTableOptions::GetStoredMinExpEr()) {
        CErrTableOptions::SetMinExpEr(dMinimum);
        m_bChanged = TRUE;
    }
    // Row and band numbers are the same because OnInitDialog inserts one row per band in order.
    for (int b = 0; b < m_List.GetItemCount(); b++) {
        const double d = std::fabs(std::atof(m_List.GetItemText(b, 1)));
        if (d != CErrTableOptions::GetStoredRange(b)) {
            CErrTableOptions::SetRange(b, d);
            m_bChanged = TRUE;
        }
    }
    EndDialog(IDOK);
}

// ---- the source choice ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgErrTableSrc, CDialog)
    ON_BN_CLICKED(CDlgErrTableSrc::IDC_ALL, &CDlgErrTableSrc::OnAll)
END_MESSAGE_MAP()

CDlgErrTableSrc::CDlgErrTableSrc(CWnd* pParent) : CDialog(IDD, pParent) {}

void CDlgErrTableSrc::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SOURCES, m_List);
}

BOOL CDlgErrTableSrc::OnInitDialog() {
    CDialog::OnInitDialog();
    m_List.ResetContent();
    for (size_t i = 0; i < m_Names.size(); i++) {
        const int n = m_List.AddString(m_Names[i]);
        // The check goes to the position AddString returned; a name with no entry in m_Shown
        // starts unchecked.
        m_List.SetCheck(n, i < m_Shown.size() && m_Shown[i] ? 1 : 0);
    }
    CheckDlgButton(IDC_ALL, BST_CHECKED);
    return TRUE;
}

void CDlgErrTableSrc::OnAll() {
    const int nCheck = IsDlgButtonChecked(IDC_ALL) == BST_CHECKED ? 1 : 0;
    for (int i = 0; i < m_List.GetCount(); i++) m_List.SetCheck(i, nCheck);
}

void CDlgErrTableSrc::OnOK() {
    // The flags are matched to the names by position, so the list box has to keep the order of
    // m_Names and must not sort.
    m_Shown.assign(m_Names.size(), 0);
    for (int i = 0; i < m_List.GetCount() && i < static_cast<int>(m_Shown.size()); i++)
        m_Shown[static_cast<size_t>(i)] = m_List.GetCheck(i) == 1 ? 1 : 0;
    EndDialog(IDOK);
}
