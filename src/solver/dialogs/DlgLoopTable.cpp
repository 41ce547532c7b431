/*
 * Shows, for a source and a target subsystem, which dominant paths pass through a subsystem twice,
 * with ranks as rows and bands as columns. The window registry creates the table through
 * MakeLoopTable. OnInitDialog then gathers the results, fills the source and target boxes and
 * builds the grid. The chosen source decides m_pResult, which in turn supplies the targets and the
 * paths, so a source change refreshes them in that order. Copying writes a short heading and the
 * selected cells to the clipboard.
 */
#include "solver/dialogs/DlgLoopTable.h"

#include <cstring>

#include "app/HSEAProject.h"
#include "app/ModelWindows.h"
#include "core/OctaveManager.h"
#include "core/SubsystemTable.h"
#include "platform/base/GlobalMemory.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DocViewDefs.h"
#include "platform/ui/Menu.h"
#include "platform/ui/UiHost.h"
#include "solver/HSEADominantPathData.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"

namespace {
constexpr UINT IDS_CLIPBOARD_FAILED = 7028;
constexpr short kKeyC = 67;
constexpr short kShiftCtrl = 2;
constexpr short kRightButton = 2;

// The model's loop table, made by the window registry when the model shows it.
CWnd* MakeLoopTable(CObject* pModel, CWnd* pParent, CMElement*) {
    auto* pHybrid = dynamic_cast<CHSEAModelData*>(pModel);
    if (!pHybrid) return nullptr;
    auto* pDialog = new CDlgLoopTable(pHybrid, pParent);
    if (!pDialog->CreateTable()) {
        delete pDialog;
        return nullptr;
    }
    return pDialog;
}

// The lambda runs while static objects are initialised, which registers the factory without an
// explicit call. The bool exists to give it something to initialise.
const bool g_dlgLoopTableBRegistered = [] {
    CModelWindows::SetFactory(EModelWindow::LoopTable, &MakeLoopTable);
    return true;
}();
}  // namespace

BEGIN_MESSAGE_MAP(CDlgLoopTable, CDialog)
    ON_WM_SIZE()
    ON_WM_CLOSE()
    ON_CBN_SELENDOK(CDlgLoopTable::IDC_SOURCE, &CDlgLoopTable::OnSelendokSource)
    ON_CBN_SELENDOK(CDlgLoopTable::IDC_TARGET, &CDlgLoopTable::OnSelendokTarget)
    ON_COMMAND(ID_EDIT_COPY, &CDlgLoopTable::OnEditCopy)
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CDlgLoopTable, CDialog)
    ON_EVENT(CDlgLoopTable, CDlgLoopTable::IDC_GRID, DISPID_KEYDOWN, &CDlgLoopTable::OnGridKeyDown, VTS_PI2 VTS_I2)
    ON_EVENT(CDlgLoopTable, CDlgLoopTable::IDC_GRID, DISPID_DBLCLICK, &CDlgLoopTable::OnGridDblClick, VTS_NONE)
    ON_EVENT(CDlgLoopTable, CDlgLoopTable::IDC_GRID, DISPID_MOUSEDOWN, &CDlgLoopTable::OnGridMouseDown,
             VTS_I2 VTS_I2 VTS_I4 VTS_I4)
END_EVENTSINK_MAP()

CDlgLoopTable::CDlgLoopTable(CHSEAModelData* pModel, CWnd* pParent)
    : CDialog(IDD, pParent), m_pModel(pModel), m_pParent(pParent), m_nBands(pModel ? pModel->GetBandCount() : 0) {}

// Creates a modeless window. OnInitDialog runs inside Create, so the grid is already filled when
// ShowWindow makes it visible.
BOOL CDlgLoopTable::CreateTable() {
    if (!Create(IDD, m_pParent)) return FALSE;
    ShowWindow(SW_SHOW);
    return TRUE;
}

void CDlgLoopTable::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // Attaches m_Grid to its control during CDialog::OnInitDialog. Until then m_Grid.m_hWnd is
    // null, which BuildGrid and PlaceGrid test for.
    DDX_Control(pDX, IDC_GRID, m_Grid);
}

BOOL CDlgLoopTable::OnInitDialog() {
    CDialog::OnInitDialog();
    if (CollectSourceResults()) {
        FillSourceCombo();
        auto* pSource = static_cast<CComboBox*>(GetDlgItem(IDC_SOURCE));
        pSource->SetCurSel(0);
        // m_pResult must be set before FillTargetCombo, which lists the subsystems of this result.
        m_pResult = reinterpret_cast<CHSEAResultData*>(pSource->GetItemData(0));
        FillTargetCombo();
        static_cast<CComboBox*>(GetDlgItem(IDC_TARGET))->SetCurSel(0);
        BuildGrid();
    }
    CRect rect;
    GetClientRect(&rect);
    PlaceGrid(rect.Width(), rect.Height());
    return TRUE;
}

// Keeps one result per first input subsystem, because the source box offers that name as the
// choice. If three results start with A, B and A, the first two are kept and the third is left
// out.
BOOL CDlgLoopTable::CollectSourceResults() {
    m_Results.clear();
    CHSEAProject* pProject = GetCurrentProject();
    if (!pProject || !m_pModel) return FALSE;
    CMElementList results;
    pProject->GetResultsOfModel(m_pModel, results);
    std::vector<CString> seen;
    for (int i = 0; i < results.GetCount(); i++) {
        auto* pResult = dynamic_cast<CHSEAResultData*>(results.GetAt(i));
        if (!pResult) continue;
        CHSEASubsystemTable sources;
        pResult->GetInputSubsystems(&sources, TRUE);
        // Skipping results without inputs guarantees that GetName(0) is valid here and in
        // FillSourceCombo.
        if (sources.GetCount() == 0) continue;
        const CString strFirst = sources.GetName(0);
        if (std::find(seen.begin(), seen.end(), strFirst) != seen.end()) continue;
        seen.push_back(strFirst);
        m_Results.push_back(pResult);
    }
    return !m_Results.empty();
}

void CDlgLoopTable::FillSourceCombo() {
    auto* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_SOURCE));
    pCombo->ResetContent();
    for (CHSEAResultData* pResult : m_Results) {
        CHSEASubsystemTable sources;
        pResult->GetInputSubsystems(&sources, TRUE);
        const int n = pCombo->AddString(sources.GetName(0));
        // The pointer is stored at the position AddString returned, so it stays with its text even
        // if the box sorts its entries.
        pCombo->SetItemData(n, reinterpret_cast<DWORD_PTR>(pResult));
    }
}

void CDlgLoopTable::FillTargetCombo() {
    auto* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_TARGET));
    pCombo->ResetContent();
    CHSEASubsystemTable* pTable = m_pResult ? m_pResult->GetSubsystemTable() : nullptr;
    for (int i = 0; pTable && i < pTable->GetCount(); i++) pCombo->AddString(pTable->GetName(i));
}

// Gives an empty string when no target is selected; WriteSelection relies on this to refuse the
// copy.
CString CDlgLoopTable::GetSelectedTarget() const {
    auto* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_TARGET));
    CString strTarget;
    if (pCombo && pCombo->GetCurSel() >= 0) pCombo->GetLBText(pCombo->GetCurSel(), strTarget);
    return strTarget;
}

void CDlgLoopTable::BuildGrid() {
    if (!m_Grid.m_hWnd) return;
    // Redrawing is off while the cells change, so every way out from here has to turn it on again.
    m_Grid.SetRedraw(FALSE);
    AfxSetFlexGridNote(m_Grid, 1, nullptr);
    m_Grid.Clear();
    auto* pSource = static_cast<CComboBox*>(GetDlgItem(IDC_SOURCE));
    auto* pTarget = static_cast<CComboBox*>(GetDlgItem(IDC_TARGET));
    if (pSource->GetCurSel() < 0 || pTarget->GetCurSel() < 0) {
        m_Grid.SetRedraw(TRUE);
        return;
    }
    // One extra row and column hold the headers. With 3 bands there are 4 columns, and band 2
    // stands in column 3.
    m_Grid.SetRows(kMaxRanks + 1);
    m_Grid.SetCols(m_nBands + 1);
    m_Grid.SetFixedRows(1);
    m_Grid.SetFixedCols(1);
    COctaveManager* pBands = m_pModel->GetOctaveManager();
    for (int b = 0; b < m_nBands; b++) {
        CString strText;
        strText.Format("%gHz", pBands ? pBands->GetFrequency(b) : 0.0);
        m_Grid.SetTextMatrix(0, b + 1, strText);
    }
    for (int r = 1; r <= kMaxRanks; r++) {
        CString strText;
        strText.Format("Rank %d", r);
        m_Grid.SetTextMatrix(r, 0, strText);
    }
    // A table where no path loops says so in one row below the headers.
    if (!FillLoops()) {
        m_Grid.SetRows(2);
        CString strNote;
        strNote.Format(IDS_NO_LOOPS, GetSelectedTarget().GetString());
        AfxSetFlexGridNote(m_Grid, 1, strNote);
    }
    FitFlexGridColumns(m_Grid, 0, m_Grid.GetCols() - 1, 0);
    m_Grid.SetRedraw(TRUE);
}

// Writes the names of looping subsystems into the grid and returns TRUE if there was at least one.
// In each band it looks only at the leading paths that make up 80 percent of the sum, and at no
// more than kMaxRanks of them.
BOOL CDlgLoopTable::FillLoops() {
    if (!m_pResult) return FALSE;
    CHSEADominantPathData* pPaths = m_pResult->CalcDominantPath(GetSelectedTarget(), FALSE, -1);
    if (!pPaths) return FALSE;
    BOOL bFound = FALSE;
    const long nRow0 = m_Grid.GetFixedRows();
    const long nCol0 = m_Grid.GetFixedCols();
    const CString strBase = pPaths->GetBaseSubsystem();
    const int nBands = static_cast<int>(pPaths->GetFrequencyCount());
    for (int b = 0; b < nBands && b < m_nBands; b++) {
        const int n = pPaths->FindMarkedPath(b);
        double dTotal = 0.0;
        for (int k = 0; k < n; k++) dTotal += *pPaths->GetNodeValuePtr(b, k, 0);
        const double dLimit = 0.8 * dTotal;
        double dCumulative = 0.0;
        for (int k = 0; k < n && k < kMaxRanks; k++) {
            // The sum is compared before the current path is added, so the path that crosses the
            // limit is still examined. For values 6, 3 and 1 the limit is 8: the sums 0 and 6 let
            // ranks 1 and 2 through, and 9 stops rank 3. A total of 0 lets none through.
            if (dCumulative < dLimit) {
                const int nLength = pPaths->GetPathLength(b, k);
                for (int i = 0; i <= nLength - 2; i++) {
                    const CString strName = pPaths->GetNodeName(b, k, i);
                    // A node counts as a loop if it is the base subsystem or if its name comes
                    // again later in the path. In A, B, C, B with another base, B at position 1
                    // matches position 3. The last node isn't tested as a starting point.
                    bool bLoop = strName == strBase;
                    for (int j = i + 1; !bLoop && j <= nLength - 1; j++) bLoop = pPaths->GetNodeName(b, k, j) == strName;
                    if (bLoop) {
                        // Each path has one cell, so if several subsystems loop, the last one
                        // found remains.
                        m_Grid.SetTextMatrix(k + nRow0, b + nCol0, strName);
                        bFound = TRUE;
                    }
                }
            }
            dCumulative += *pPaths->GetNodeValuePtr(b, k, 0);
        }
    }
    // Gives back the path data once the values and names have been read; the earlier returns hold
    // nothing to release.
    pPaths->ExternalRelease();
    return bFound;
}

// Keeps the grid's top edge and stretches it over the rest of the client area. In a client area of
// 600 by 400 with the grid starting at 50, it becomes 600 wide and 350 high.
void CDlgLoopTable::PlaceGrid(int cx, int cy) {
    // A size message can arrive while the window is being created, before the grid is attached.
    if (!m_Grid.m_hWnd) return;
    CRect rect;
    m_Grid.GetWindowRect(&rect);
    ScreenToClient(&rect);
    m_Grid.SetWindowPos(nullptr, 0, rect.top, cx, cy - rect.top, SWP_NOZORDER);
}

void CDlgLoopTable::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    PlaceGrid(cx, cy);
}

void CDlgLoopTable::OnSelendokSource() {
    auto* pSource = static_cast<CComboBox*>(GetDlgItem(IDC_SOURCE));
    const int nSel = pSource->GetCurSel();
    if (nSel < 0) return;
    CString strTarget;
    // The target is read before FillTargetCombo empties the box, so that it can be selected again.
    // If the new result lacks it, nothing is selected and BuildGrid leaves the grid cleared.
    GetDlgItemText(IDC_TARGET, strTarget);
    m_pResult = reinterpret_cast<CHSEAResultData*>(pSource->GetItemData(nSel));
    FillTargetCombo();
    static_cast<CComboBox*>(GetDlgItem(IDC_TARGET))->SelectString(-1, strTarget);
    BuildGrid();
}

void CDlgLoopTable::OnSelendokTarget() { BuildGrid(); }

BOOL CDlgLoopTable::WriteSelection(CString& strText) {
    strText.Empty();
    const CString strTarget = GetSelectedTarget();
    if (!m_pResult || strTarget.IsEmpty()) return FALSE;
    CHSEASubsystemTable sources;
    m_pResult->GetInputSubsystems(&sources, TRUE);
    CString strLine;
    strLine.Format("Loop Table:\t%s\r\n", m_pResult->GetName().GetString());
    strText += strLine;
    strLine.Format("Source:\t%s\r\n", sources.GetName(0).GetString());
    strText += strLine;
    strLine.Format("Target:\t%s\r\n", strTarget.GetString());
    strText += strLine;
    strText += m_Grid.GetSelectionText();
    return TRUE;
}

void CDlgLoopTable::OnEditCopy() {
    if (!::OpenClipboard(m_hWnd)) {
        AfxMessageBox(IDS_CLIPBOARD_FAILED, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    ::EmptyClipboard();
    CString strText;
    if (WriteSelection(strText)) {
        // CF_TEXT needs the terminating null, hence one byte more than the length.
        const std::size_t nBytes = static_cast<std::size_t>(strText.GetLength()) + 1;
        if (HGLOBAL hMem = ::GlobalAlloc(GMEM_MOVEABLE, nBytes)) {
            std::memcpy(::GlobalLock(hMem), strText.GetString(), nBytes);
            ::GlobalUnlock(hMem);
            // After a successful call the system owns the memory and it must not be freed here;
            // only a failure leaves it with this code.
            if (!::SetClipboardData(CF_TEXT, hMem)) ::GlobalFree(hMem);
        }
    }
    ::CloseClipboard();
}

void CDlgLoopTable::OnGridKeyDown(short* pKeyCode, short nShift) {
    // The shift state must match exactly, so Ctrl+Shift+C doesn't copy.
    if (pKeyCode && *pKeyCode == kKeyC && nShift == kShiftCtrl) OnEditCopy();
}

void CDlgLoopTable::OnGridDblClick() {}

void CDlgLoopTable::OnGridMouseDown(short nButton, short, LONG, LONG) {
    if (nButton != kRightButton) return;
    CMenu menu;
    if (!menu.LoadMenu(IDR_CONTEXT_MENU)) return;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (!pPopup) return;
    CPoint point;
    ::GetCursorPos(&point);
    CWnd* pTarget = this;
    // The menu's command goes to the window passed to TrackPopupMenu. A free-standing table
    // handles the copy through its own message map, while an embedded one sends it to the parent's
    // owner.
    if (GetStyle() & WS_CHILD) pTarget = GetParentOwner();
    pPopup->TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, pTarget);
}

void CDlgLoopTable::OnClose() {
    // The base class isn't called and the window isn't destroyed here; closing is left to the
    // model.
    if (m_pModel) m_pModel->CloseLoopTable();
}
