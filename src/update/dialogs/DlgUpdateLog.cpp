/*
 * Fills and drives the update-log window. The history object m_History turns the model's logs for
 * the current band into rows, copy text and graph points, and the window copies these into its
 * lists, comment box and graph. Row i of the log list is entry i of m_History, so list and history
 * have to change together. Row clicks, keyboard moves, graph clicks and new logs end in SelectLog;
 * a band change goes through SetBand, which drops the selection. The window is made by a factory
 * set in the registry of model windows, which also takes part in its deletion.
 */
#include "update/dialogs/DlgUpdateLog.h"

#include <algorithm>

#include "app/ModelWindows.h"
#include "app/ToolWindowPlace.h"
#include "core/MElement.h"
#include "core/OctaveManager.h"
#include "core/SystemContext.h"
#include "measure/dialogs/ExpandDialogSection.h"
#include "platform/com/OleVariant.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/GraphModel.h"
#include "platform/ui/UiHost.h"
#include "solver/SEAModelData.h"
#include "solver/UpdateLog.h"

namespace DlgUpdateLog_cpp {
constexpr WORD kKeyC = 67;
constexpr UINT kMsgNoClipboard = 7028;

// Factory called by the registry: yields null when the model is not a CSEAModelData or the
// template cannot be created. After a failed Create the object has no other holder, so it is
// deleted here.
CWnd* MakeUpdateLog(CObject* pModel, CWnd* pParent, CMElement*) {
    auto* pSea = dynamic_cast<CSEAModelData*>(pModel);
    if (!pSea) return nullptr;
    auto* pDialog = new CDlgUpdateLog(pSea, pParent);
    if (!pDialog->Create(CDlgUpdateLog::IDD, pParent)) {
        delete pDialog;
        return nullptr;
    }
    return pDialog;
}
// Runs during static initialisation, so the factory is set without an explicit call as long as
// this object file is linked in. RegisterKind sets the same factory on demand.
const bool g_bUpdateLogRegistered = [] {
    CModelWindows::SetFactory(EModelWindow::UpdateLog, &MakeUpdateLog);
    return true;
}();
}  // namespace DlgUpdateLog_cpp

BEGIN_MESSAGE_MAP(CDlgUpdateLog, CDialog)
    ON_BN_CLICKED(CDlgUpdateLog::IDC_DETAILS, &CDlgUpdateLog::OnToggleDetails)
    ON_CBN_SELENDOK(CDlgUpdateLog::IDC_BAND, &CDlgUpdateLog::OnBandChosen)
    ON_NOTIFY(NM_CLICK, CDlgUpdateLog::IDC_LOGS, &CDlgUpdateLog::OnLogClick)
    ON_NOTIFY(LVN_KEYDOWN, CDlgUpdateLog::IDC_LOGS, &CDlgUpdateLog::OnLogKey)
    ON_NOTIFY(LVN_ITEMCHANGED, CDlgUpdateLog::IDC_LOGS, &CDlgUpdateLog::OnLogChanged)
    ON_EN_KILLFOCUS(CDlgUpdateLog::IDC_COMMENT, &CDlgUpdateLog::OnCommentLeft)
    ON_BN_CLICKED(CDlgUpdateLog::IDC_MODE_ALL, &CDlgUpdateLog::OnModeAll)
    ON_BN_CLICKED(CDlgUpdateLog::IDC_MODE_RECENT, &CDlgUpdateLog::OnModeRecent)
    ON_BN_CLICKED(CDlgUpdateLog::IDC_REDRAW, &CDlgUpdateLog::OnRedraw)
    ON_MESSAGE(CDlgUpdateLog::WM_LOG_ADDED, &CDlgUpdateLog::OnLogAddedMessage)
    ON_MESSAGE(CDlgUpdateLog::WM_SET_BAND, &CDlgUpdateLog::OnSetBandMessage)
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CDlgUpdateLog, CDialog)
    ON_EVENT(CDlgUpdateLog, CDlgUpdateLog::IDC_HISTORY, DISPID_PEGRAPH_SUBSETPOINTCLICK,
             &CDlgUpdateLog::OnGraphSubsetPointClick, VTS_PVARIANT VTS_PVARIANT)
    ON_EVENT(CDlgUpdateLog, CDlgUpdateLog::IDC_HISTORY, DISPID_PEGRAPH_POINTCLICK, &CDlgUpdateLog::OnGraphPointClick,
             VTS_PI2 VTS_PI4)
END_EVENTSINK_MAP()

void CDlgUpdateLog::RegisterKind() { CModelWindows::SetFactory(EModelWindow::UpdateLog, &DlgUpdateLog_cpp::MakeUpdateLog); }

CDlgUpdateLog::CDlgUpdateLog(CSEAModelData* pModel, CWnd* pParent)
    : CDialog(IDD, pParent), m_pModel(pModel), m_History(pModel, GetSystemContext().GetProject()) {}

CDlgUpdateLog::~CDlgUpdateLog() = default;

void CDlgUpdateLog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LOGS, m_Logs);
    DDX_Control(pDX, IDC_ENTRIES, m_Entries);
    DDX_Control(pDX, IDC_STATISTICS, m_Statistics);
    DDX_Control(pDX, IDC_HISTORY, m_Graph);
    DDX_Text(pDX, IDC_COMMENT, m_strComment);
    DDX_Radio(pDX, IDC_MODE_RECENT, m_nGraphMode);
}

BOOL CDlgUpdateLog::OnInitDialog() {
    CDialog::OnInitDialog();
    m_bExpanded = FALSE;
    ExpandDialogSection(this, IDC_SECTION_TOP, IDC_SECTION_BOTTOM, IDC_DETAILS, m_bExpanded);
    // The graph starts in mode 0, where Redraw is disabled; SetGraphMode enables the button for
    // mode 1.
    if (CWnd* p = GetDlgItem(IDC_REDRAW)) p->EnableWindow(FALSE);
    for (CListCtrl* p : {&m_Logs, &m_Entries, &m_Statistics}) p->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    m_Logs.InsertColumn(0, "No.", LVCFMT_RIGHT, 40);
    m_Logs.InsertColumn(1, "Date", LVCFMT_LEFT, 120);
    // The order of these six columns, and of the six statistics columns below, must match the
    // cells of the rows that m_History returns, as SelectLog copies them by index.
    const char* entryColumns[] = {"Type", "Freq.", "Source", "Target", "Old", "New"};
    const int entryWidths[] = {100, 45, 150, 150, 90, 90};  // the type names in full ("Modal Density")
    for (int i = 0; i < 6; i++) m_Entries.InsertColumn(i, entryColumns[i], LVCFMT_LEFT, entryWidths[i]);
    const char* statColumns[] = {"Source", "Total", "Positive", "Negative", "Max.", "Min."};
    const int statWidths[] = {150, 40, 110, 110, 40, 40};
    for (int i = 0; i < 6; i++) m_Statistics.InsertColumn(i, statColumns[i], LVCFMT_LEFT, statWidths[i]);
    m_History.CollectSources();
    FillBandCombo();
    m_History.CollectLogs();
    FillLogList();
    DrawHistory();
    PlaceToolWindow(this);
    return TRUE;
}

// The position in the combo is the band number, since OnBandChosen passes the selected index
// straight to SetBand; the items must stay in band order. Without an octave manager the list stays
// empty, and a negative current band shows the first item.
void CDlgUpdateLog::FillBandCombo() {
    auto* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_BAND));
    if (!pCombo) return;
    pCombo->ResetContent();
    COctaveManager* pBands = m_pModel->GetOctaveManager();
    for (int b = 0; pBands && b < m_pModel->GetBandCount(); b++) {
        CString s;
        s.Format("%gHz", pBands->GetFrequency(b));
        pCombo->AddString(s);
    }
    pCombo->SetCurSel(std::max(m_History.GetBand(), 0));
}

void CDlgUpdateLog::FillLogList() {
    m_Logs.DeleteAllItems();
    for (int i = 0; i < m_History.GetLogCount(); i++) {
        m_Logs.InsertItem(i, m_History.GetLogNumber(i));
        m_Logs.SetItemText(i, 1, m_History.GetLogTime(i));
    }
}

// Rebuilds the whole graph from the history in the current mode. With no results the control is
// hidden rather than drawn empty, and a later call with results shows it again.
void CDlgUpdateLog::DrawHistory() {
    if (!m_Graph.GetSafeHwnd()) return;
    if (m_History.GetResultCount() == 0) {
        m_Graph.ShowWindow(SW_HIDE);
        return;
    }
    m_Graph.ShowWindow(SW_SHOW);
    m_Graph.SetPEactions(20);
    m_History.FillGraph(*m_Graph.GetModel(), m_nGraphMode);
    m_Graph.SetPEactions(0);
}

// Setting m_nSelected to -1 matters as much as emptying the panes: OnLogChanged ignores the row it
// holds, so a stale index would keep the same row number from being opened in the refilled list.
void CDlgUpdateLog::ClearSelection() {
    m_Entries.DeleteAllItems();
    m_Statistics.DeleteAllItems();
    m_strComment.Empty();
    m_pSelected = nullptr;
    m_nSelected = -1;
    UpdateData(FALSE);
}

// List and graph are rebuilt only if the history accepts the band, but the selection is cleared
// either way. The combo is then set from the history, so it shows the band really in use and not
// the one asked for.
void CDlgUpdateLog::SetBand(int nBand) {
    if (m_History.SetBand(nBand)) {
        DrawHistory();
        FillLogList();
    }
    ClearSelection();
    if (auto* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_BAND))) pCombo->SetCurSel(m_History.GetBand());
}

void CDlgUpdateLog::OnBandChosen() {
    UpdateData(TRUE);
    auto* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_BAND));
    SetBand(pCombo ? pCombo->GetCurSel() : -1);
}

// Makes entry i the current one and fills the panes from it. An index out of range is ignored,
// which lets the graph handlers pass on whatever EntryOfPoint gives.
void CDlgUpdateLog::SelectLog(int i) {
    if (i < 0 || i >= m_History.GetLogCount()) return;
    m_nSelected = i;
    m_pSelected = m_History.GetLog(i);
    m_Entries.DeleteAllItems();
    const auto entries = m_History.GetEntryRows(i);
    for (int r = 0; r < static_cast<int>(entries.size()); r++) {
        m_Entries.InsertItem(r, entries[static_cast<std::size_t>(r)][0]);
        for (int c = 1; c < 6; c++) m_Entries.SetItemText(r, c, entries[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]);
    }
    m_Statistics.DeleteAllItems();
    const auto stats = m_History.GetStatisticsRows(i);
    for (int r = 0; r < static_cast<int>(stats.size()); r++) {
        m_Statistics.InsertItem(r, stats[static_cast<std::size_t>(r)][0]);
        for (int c = 1; c < 6; c++) m_Statistics.SetItemText(r, c, stats[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]);
    }
    m_strComment = m_pSelected ? m_pSelected->GetComments() : CString();
    // The box must show the new log's comment before the focus moves: leaving the box runs
    // StoreComment, which writes the shown text to m_pSelected, already the new log.
    UpdateData(FALSE);
    m_Logs.SetFocus();
    // Reduces the selection to row i. The notifications this raises do not come back into
    // SelectLog, because m_nSelected already equals i when OnLogChanged tests it.
    for (int r = 0; r < m_Logs.GetItemCount(); r++) m_Logs.SetItemState(r, 0, LVIS_SELECTED | LVIS_FOCUSED);
    m_Logs.SetItemState(i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_Logs.EnsureVisible(i, FALSE);
}

void CDlgUpdateLog::OnLogAdded() {
    if (!m_Logs.GetSafeHwnd() || !m_Graph.GetSafeHwnd() || m_pModel->GetUpdateLogCount() == 0) return;
    // A negative result means no entry was added for the current band, and the selection stays.
    // Otherwise the new entries lie at the end, from nFirst on, so appending rows keeps list and
    // history in step.
    const int nFirst = m_History.AddNewLogs();
    if (nFirst < 0) return;
    const int nLast = m_History.GetLogCount() - 1;
    for (int i = nFirst; i <= nLast; i++) {
        m_Logs.InsertItem(i, m_History.GetLogNumber(i));
        m_Logs.SetItemText(i, 1, m_History.GetLogTime(i));
        // Only mode 0 grows point by point; in mode 1 the graph keeps its state until Redraw or a
        // mode change.
        if (m_nGraphMode == 0 && m_History.GetResultCount() > 0) m_History.AppendHistoryPoint(*m_Graph.GetModel(), i);
    }
    SelectLog(nLast);
}

void CDlgUpdateLog::SetGraphMode(int nMode) {
    if (CWnd* p = GetDlgItem(IDC_REDRAW)) p->EnableWindow(nMode == 1);
    // Reads the controls first, so that a comment still being typed survives the UpdateData(FALSE)
    // below, which writes all exchanged members back. The mode is assigned in between, as the read
    // overwrites it too.
    UpdateData(TRUE);
    m_nGraphMode = nMode;
    UpdateData(FALSE);
    CWaitCursor wait;
    DrawHistory();
}

void CDlgUpdateLog::OnRedraw() {
    CWaitCursor wait;
    DrawHistory();
}

void CDlgUpdateLog::ToggleDetails() {
    m_bExpanded = !m_bExpanded;
    ExpandDialogSection(this, IDC_SECTION_TOP, IDC_SECTION_BOTTOM, IDC_DETAILS, m_bExpanded);
}

CString CDlgUpdateLog::GetCopyText() const {
    std::vector<int> selected;
    for (int i = m_Logs.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = m_Logs.GetNextItem(i, LVNI_SELECTED))
        selected.push_back(i);
    return m_History.GetCopyText(selected);
}

void CDlgUpdateLog::CopyEntries() {
    if (!AfxSetClipboardText(GetCopyText())) AfxMessageBox(DlgUpdateLog_cpp::kMsgNoClipboard, MB_OK);
}

void CDlgUpdateLog::StoreComment() {
    if (!m_pSelected) return;  // the state before any update has no comment
    UpdateData(TRUE);
    m_pSelected->SetComments(m_strComment);
}

void CDlgUpdateLog::OnLogClick(NMHDR*, LRESULT* pResult) {
    const int i = m_Logs.GetNextItem(-1, LVNI_SELECTED);
    if (i >= 0) SelectLog(i);
    if (pResult) *pResult = 0;
}

// The keyboard moves the focused row without a click: the panes follow it. A row selected
// beside the others (rows chosen for Ctrl+C) leaves them as they are.
void CDlgUpdateLog::OnLogChanged(NMHDR* pHeader, LRESULT* pResult) {
    const auto* pChange = reinterpret_cast<const NMLISTVIEW*>(pHeader);
    // Both bits must newly be set together: a row going from 0 to 3 (focused 1, selected 2) is
    // followed, one going from 0 to 2 is not.
    const UINT nNow = LVIS_SELECTED | LVIS_FOCUSED;
    if (pChange && (pChange->uNewState & nNow) == nNow && (pChange->uOldState & nNow) != nNow &&
        pChange->iItem != m_nSelected)
        SelectLog(pChange->iItem);
    if (pResult) *pResult = 0;
}

void CDlgUpdateLog::OnLogKey(NMHDR* pHeader, LRESULT* pResult) {
    const auto* pKey = reinterpret_cast<const NMLVKEYDOWN*>(pHeader);
    // The high bit of GetKeyState tells that Ctrl is down at the time of the message.
    if (pKey && pKey->wVKey == DlgUpdateLog_cpp::kKeyC && (GetKeyState(VK_CONTROL) & 0x8000)) CopyEntries();
    if (pResult) *pResult = 0;
}

LRESULT CDlgUpdateLog::OnLogAddedMessage(WPARAM, LPARAM) {
    OnLogAdded();
    return 0;
}

LRESULT CDlgUpdateLog::OnSetBandMessage(WPARAM wParam, LPARAM) {
    SetBand(static_cast<int>(wParam));
    return 0;
}

void CDlgUpdateLog::OnGraphSubsetPointClick(VARIANT*, VARIANT* pPoint) {
    if (!pPoint) return;
    // Converts a copy, because the event hands over a by-reference variant: ChangeType resolves
    // the reference and makes lVal valid without altering the caller's argument.
    COleVariant point(*pPoint);
    point.ChangeType(VT_I4);
    SelectLog(CUpdateLogHistory::EntryOfPoint(*m_Graph.GetModel(), static_cast<int>(point.lVal)));
}

void CDlgUpdateLog::OnGraphPointClick(short*, LONG* pPoint) {
    if (pPoint) SelectLog(CUpdateLogHistory::EntryOfPoint(*m_Graph.GetModel(), static_cast<int>(*pPoint)));
}

// The base handler is not called: it would end in EndDialog, which hides a modeless dialog but
// does not destroy it.
void CDlgUpdateLog::OnCancel() {
    // The model closes its window: the registry destroys and deletes it.
    if (!CModelWindows::Close(m_pModel, EModelWindow::UpdateLog)) DestroyWindow();
}

// Deletes the object only when Forget returns true. When the registry closes the window it does
// the deleting itself, and a second delete here would free the object twice.
void CDlgUpdateLog::PostNcDestroy() {
    if (CModelWindows::Forget(m_pModel, EModelWindow::UpdateLog, this)) delete this;
}
