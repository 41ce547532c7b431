/*
 * Shows the findings of a CExpClfCheck in a grid and ties the dialog to its model through the
 * CModelWindows registry. A dialog is made and registered first, gets its window next, and fills
 * its band and source choices while it initializes. The buttons and RefreshForModel meet in
 * Rebuild, which has the check work out its reports and then lays out the grid for the report
 * type. The target subsystem is kept in the check alone, so setting it changes nothing on the
 * screen until the next rebuild.
 */
#include "update/dialogs/DlgExpClfCheck.h"

#include <algorithm>

#include "app/ModelWindows.h"
#include "app/OrvaneDoc.h"
#include "app/ToolWindowPlace.h"
#include "core/SubsystemTable.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/UiHost.h"
#include "solver/HSEAModelData.h"
#include "update/ExpClfCheck.h"
#include "update/dialogs/TableWindow.h"

namespace DlgExpClfCheck_cpp {
// Key code and shift state as the grid's KeyDown event gives them. The handler compares both for
// equality, so Ctrl with Shift held as well does not copy.
constexpr short kKeyC = 67;
constexpr short kShiftCtrl = 2;

// The document's way to give the model's open check its target.
const bool g_bExpClfCheckTargetInstalled = [] {
    // Assigned while the program's static objects are initialized; the constant exists only to
    // make the lambda run then.
    COrvaneDoc::GetWindowHooks().pSetExpClfCheckTarget = [](CHSEAModelData* pModel, LPCTSTR lpszTarget) -> BOOL {
        CDlgExpClfCheck* pCheck = CDlgExpClfCheck::FindForModel(pModel);
        if (!pCheck) return FALSE;
        // A null target is stored as the empty name. The reports on show stay as they are until a
        // refresh or a button rebuilds them.
        pCheck->SetTargetSubsystem(lpszTarget ? lpszTarget : "");
        return TRUE;
    };
    return true;
}();
}  // namespace DlgExpClfCheck_cpp

// The three report buttons and the refresh button share one handler. It reads the choices and the
// report type afresh, so it need not know which button was clicked.
BEGIN_MESSAGE_MAP(CDlgExpClfCheck, CDialog)
    ON_WM_CLOSE()
    ON_WM_SIZE()
    ON_BN_CLICKED(CDlgExpClfCheck::IDC_REPORT1, &CDlgExpClfCheck::OnReportChanged)
    ON_BN_CLICKED(CDlgExpClfCheck::IDC_REPORT2, &CDlgExpClfCheck::OnReportChanged)
    ON_BN_CLICKED(CDlgExpClfCheck::IDC_REPORT3, &CDlgExpClfCheck::OnReportChanged)
    ON_BN_CLICKED(CDlgExpClfCheck::IDC_REFRESH, &CDlgExpClfCheck::OnReportChanged)
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CDlgExpClfCheck, CDialog)
    ON_EVENT(CDlgExpClfCheck, CDlgExpClfCheck::IDC_GRID, DISPID_KEYDOWN, &CDlgExpClfCheck::OnGridKeyDown,
             VTS_PI2 VTS_I2)
END_EVENTSINK_MAP()

// ---- one dialog a model ------------------------------------------------------------------------------

CDlgExpClfCheck* CDlgExpClfCheck::CreateForModel(CHSEAModelData* pModel, CWnd* pParent) {
    // Null means either no model or a model that has a dialog already; OpenForModel closes the old
    // one first for this reason.
    if (!pModel || FindForModel(pModel)) return nullptr;
    auto* pDialog = new CDlgExpClfCheck(pModel, pParent);
    // Registered before it has a window, so FindForModel can return a dialog without one.
    // RefreshForModel tests the window handle for that.
    CModelWindows::Register(pModel, EModelWindow::ExpClfCheck, pDialog);
    return pDialog;
}

CDlgExpClfCheck* CDlgExpClfCheck::FindForModel(const CHSEAModelData* pModel) {
    // The unchecked cast relies on this kind of entry holding no other class; null passes through
    // it unchanged.
    return static_cast<CDlgExpClfCheck*>(CModelWindows::Find(pModel, EModelWindow::ExpClfCheck));
}

// The registry forgets the dialog first, so that its window's end finds it gone and leaves the
// deletion to the registry: the dialog is deleted once, whichever end comes first.
void CDlgExpClfCheck::CloseForModel(const CHSEAModelData* pModel) {
    CModelWindows::Close(pModel, EModelWindow::ExpClfCheck);
}

BOOL CDlgExpClfCheck::OpenForModel(CHSEAModelData* pModel, CWnd* pParent) {
    if (!pModel) return FALSE;
    CloseForModel(pModel);
    CDlgExpClfCheck* pDialog = CreateForModel(pModel, pParent);
    if (!pDialog) return FALSE;
    // A dialog whose window could not be created is still registered. Closing it through the
    // registry deletes it and leaves the model free for another attempt.
    if (!pDialog->Create(IDD, pParent)) {
        CloseForModel(pModel);
        return FALSE;
    }
    pDialog->ShowWindow(SW_SHOW);
    return TRUE;
}

void CDlgExpClfCheck::RefreshForModel(const CHSEAModelData* pModel) {
    CDlgExpClfCheck* pDialog = FindForModel(pModel);
    if (!pDialog || !pDialog->GetSafeHwnd()) return;
    CWaitCursor wait;
    // Type 0 is report #1. Item 0 is the first band or source, or {All} where the list has no
    // other item.
    pDialog->Refresh(0, 0, 0);
}

CDlgExpClfCheck::CDlgExpClfCheck(CHSEAModelData* pModel, CWnd* pParent)
    : CDialog(IDD, pParent), m_pModel(pModel), m_pCheck(std::make_unique<CExpClfCheck>(pModel)) {}

CDlgExpClfCheck::~CDlgExpClfCheck() = default;

// The window ends by the user (close, Cancel): the dialog leaves the registry and deletes itself.
// When the registry closes it, it has forgotten the dialog already and deletes it itself.
void CDlgExpClfCheck::PostNcDestroy() {
    // Must stay the last statement, because no member may be used after the delete.
    if (CModelWindows::Forget(m_pModel, EModelWindow::ExpClfCheck, this)) delete this;
}

void CDlgExpClfCheck::OnClose() { DestroyWindow(); }

// The base handler would call EndDialog, which only hides a modeless window; PostNcDestroy would
// then not run and the dialog would stay registered.
void CDlgExpClfCheck::OnCancel() { DestroyWindow(); }

void CDlgExpClfCheck::SetTargetSubsystem(const CString& strName) { m_pCheck->m_strTarget = strName; }

CString CDlgExpClfCheck::GetTargetSubsystem() const { return m_pCheck->m_strTarget; }

void CDlgExpClfCheck::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_GRID, m_Grid);
    // Gives 0, 1 or 2 for the checked button and -1 for none. The same number is the report type
    // everywhere in this class.
    DDX_Radio(pDX, IDC_REPORT1, m_nReportType);
}

BOOL CDlgExpClfCheck::OnInitDialog() {
    // The base call runs the data exchange that attaches m_Grid, so the grid can be set up only
    // after it.
    CDialog::OnInitDialog();
    // Comes before FillCombos, which takes its items from the check's bands and sources.
    m_pCheck->Init();
    FillCombos();
    SetupGrid(-1);
    PlaceToolWindow(this);
    return TRUE;
}

void CDlgExpClfCheck::FillCombos() {
    auto* pBands = static_cast<CComboBox*>(GetDlgItem(IDC_BAND));
    auto* pSources = static_cast<CComboBox*>(GetDlgItem(IDC_SOURCE));
    if (pBands) {
        pBands->ResetContent();
        // Item b must be band b, because the item index goes to the check as it is. With 7 bands,
        // items 0 to 6 are the bands and item 7 is {All}.
        for (int b = 0; b < m_pCheck->GetBandCount(); b++) {
            CString strText;
            strText.Format("%g", m_pCheck->GetBandCentre(b));
            pBands->AddString(strText);
        }
        pBands->AddString("{All}");
        pBands->SetCurSel(0);
    }
    if (pSources) {
        pSources->ResetContent();
        const CHSEASubsystemTable& sources = m_pCheck->GetSources();
        for (int s = 0; s < sources.GetCount(); s++) pSources->AddString(sources.GetName(s));
        pSources->AddString("{All}");
        pSources->SetCurSel(0);
    }
}

// ---- reports -------------------------------------------------------------------------------------------

void CDlgExpClfCheck::Refresh(int nType, int nIndex, int nSourceIndex) {
    for (int nID : {IDC_BAND, IDC_SOURCE}) {
        auto* pCombo = static_cast<CComboBox*>(GetDlgItem(nID));
        const int nItem = nID == IDC_BAND ? nIndex : nSourceIndex;
        // An item past the end leaves the choice as it was.
        if (pCombo && nItem < pCombo->GetCount()) pCombo->SetCurSel(nItem);
    }
    // Set before the exchange, which carries it to the radio buttons.
    m_nReportType = nType;
    UpdateData(FALSE);
    Rebuild(nType, nIndex, nSourceIndex);
}

void CDlgExpClfCheck::OnReportChanged() {
    CWaitCursor wait;
    auto* pBands = static_cast<CComboBox*>(GetDlgItem(IDC_BAND));
    auto* pSources = static_cast<CComboBox*>(GetDlgItem(IDC_SOURCE));
    const int nBandItem = pBands ? pBands->GetCurSel() : -1;
    const int nSourceItem = pSources ? pSources->GetCurSel() : -1;
    UpdateData(TRUE);
    Rebuild(m_nReportType, nBandItem, nSourceItem);
}

void CDlgExpClfCheck::Rebuild(int nType, int nBandItem, int nSourceItem) {
    // Must come before ShowReports, which counts and copies the reports this leaves in the check.
    m_pCheck->Rebuild(nType, nBandItem, nSourceItem);
    m_nReportType = nType;
    UpdateData(FALSE);
    // The result list keeps the room the window gives it: another band, source or report
    // brings other rows than the first reports shown.
    ShowReports(nType);
}

void CDlgExpClfCheck::SetupGrid(int nType) {
    if (!m_Grid.GetSafeHwnd()) return;
    m_Grid.Clear();
    m_Grid.SetAllowUserResizing(1);  // columns
    m_Grid.SetRows(2);
    struct Layout {
        std::vector<const char*> headers;
        std::vector<long> widths;
    };
    // Indexed by report type, with the last entry for no report. One loop reads headers and widths
    // together, so both lists of a layout need the same length. The first two differ only in the
    // width of Path, which holds two positions in one and three in the other.
    static const Layout layouts[] = {
        {{"#", "Freq", "Src", "Rank", "Path", "SS1", "SS2"}, {500, 800, 2000, 600, 600, 2000, 2000}},
        {{"#", "Freq", "Src", "Rank", "Path", "SS1", "SS2"}, {500, 800, 2000, 600, 800, 2000, 2000}},
        {{"#", "SS1", "SS2"}, {500, 2000, 2000}},
        {{"", ""}, {500, 1000}},
    };
    const Layout& layout = layouts[nType >= 0 && nType <= 2 ? nType : 3];
    m_Grid.SetCols(static_cast<long>(layout.headers.size()));
    m_Grid.SetFixedRows(1);
    m_Grid.SetFixedCols(1);
    for (std::size_t c = 0; c < layout.headers.size(); c++) {
        m_Grid.SetTextMatrix(0, static_cast<long>(c), layout.headers[c]);
        m_Grid.SetColWidth(static_cast<long>(c), layout.widths[c]);
    }
    for (long c = 0; c < m_Grid.GetCols(); c++) m_Grid.SetTextMatrix(1, c, "");
}

void CDlgExpClfCheck::ShowReports(int nType) {
    SetupGrid(nType);
    if (!m_Grid.GetSafeHwnd()) return;
    const int nCount = m_pCheck->CountReports(nType);
    // A report that found nothing shows its header only, no empty line.
    if (nCount == 0) {
        m_Grid.SetRows(1);
        return;
    }
    // Switched off only after the return for an empty report, so each path that stops the drawing
    // also restores it.
    m_Grid.SetRedraw(FALSE);
    m_Grid.SetRows(1 + nCount);
    // Counts only reports of the wanted type, so the numbers in the first column run from 1
    // without gaps.
    long r = 0;
    for (const CExpClfReport& report : m_pCheck->GetReports()) {
        if (report.nType != nType) continue;
        r++;
        CString strText;
        strText.Format("%d", static_cast<int>(r));
        m_Grid.SetTextMatrix(r, 0, strText);
        if (nType == 2) {
            m_Grid.SetTextMatrix(r, 1, report.strNames[0]);
            m_Grid.SetTextMatrix(r, 2, report.strNames[1]);
            continue;
        }
        strText.Format("%g", m_pCheck->GetBandCentre(report.nBand));
        m_Grid.SetTextMatrix(r, 1, strText);
        m_Grid.SetTextMatrix(r, 2, report.strSource);
        strText.Format("%d", report.nRank);
        m_Grid.SetTextMatrix(r, 3, strText);
        // Positions 2 and 3 read 2->3; type 1 adds a third, as in 2->3->5.
        if (nType == 0)
            strText.Format("%d->%d", report.nPositions[0], report.nPositions[1]);
        else
            strText.Format("%d->%d->%d", report.nPositions[0], report.nPositions[1], report.nPositions[2]);
        m_Grid.SetTextMatrix(r, 4, strText);
        m_Grid.SetTextMatrix(r, 5, report.strNames[0]);
        // The last column names the far end: name 1 for a link, name 2 for a path of three
        // positions.
        m_Grid.SetTextMatrix(r, 6, report.strNames[nType == 0 ? 1 : 2]);
    }
    m_Grid.SetRedraw(TRUE);
}

// The grid keeps its top and fills the rest of the window.
void CDlgExpClfCheck::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    // A size message can arrive before the grid is attached.
    if (!m_Grid.GetSafeHwnd()) return;
    CRect rect;
    m_Grid.GetWindowRect(&rect);
    ScreenToClient(&rect);
    // A grid at 10, 60 in a client area of 400 by 300 becomes 390 by 240. In a window lower than
    // 60 the height is 0, not negative.
    m_Grid.SetWindowPos(nullptr, rect.left, rect.top, std::max(0, cx - static_cast<int>(rect.left)),
                        std::max(0, cy - static_cast<int>(rect.top)), SWP_NOZORDER);
}

// ---- copy ------------------------------------------------------------------------------------------------

CString CDlgExpClfCheck::WriteSelection() {
    CString strText, strLine;
    // With no report chosen the type is -1 and the title reads Report #1; type 2 gives Report #3.
    const int nType = m_nReportType >= 0 && m_nReportType <= 2 ? m_nReportType : 0;
    strLine.Format("Report #%d\r\n", nType + 1);
    strText += strLine;
    CString strBand, strSource;
    GetDlgItemText(IDC_BAND, strBand);
    GetDlgItemText(IDC_SOURCE, strSource);
    strLine.Format("Freq:\t%s\tSource subsystem:\t%s\tTarget subsystem:\t%s\r\n", strBand.GetString(),
                   strSource.GetString(), GetTargetSubsystem().GetString());
    strText += strLine;
    if (m_Grid.GetSafeHwnd()) strText += m_Grid.GetTextMatrix(0, 0) + m_Grid.GetSelectionText();
    return strText;
}

void CDlgExpClfCheck::CopyToClipboard() { CopyTableText(this, WriteSelection()); }

void CDlgExpClfCheck::OnGridKeyDown(short* pKeyCode, short nShift) {
    if (pKeyCode && *pKeyCode == DlgExpClfCheck_cpp::kKeyC && nShift == DlgExpClfCheck_cpp::kShiftCtrl) CopyToClipboard();
}
