/*
 * Lets the user choose sources, their local points and the minimum number of points, then runs the
 * selection engine inside OnOK on the window's own thread. The choices live in m_rows; the two
 * lists and the combo box are views of it, and their handlers write back to it. Because the run
 * blocks the normal message loop, the engine is given a Pump callback that dispatches waiting
 * messages, updates the time estimate and returns FALSE once m_bAbort is set. SetBusy brackets the
 * run and keeps the rows from being edited meanwhile.
 */
#include "measure/dialogs/acquisition/DlgOptStLp.h"

#include <algorithm>

#include "app/MainFrm.h"
#include "measure/dialogs/acquisition/DlgDaqImpactPoint.h"
#include "platform/base/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/ProgressCtrl.h"
#include "platform/ui/UiHost.h"

namespace DlgOptStLp_cpp {

constexpr UINT_PTR kTimerId = 1;
constexpr UINT kTimerPeriod = 1000;
constexpr UINT kCmdToggleOutputBar = 2130;
// The controls that wait while a run is busy.
constexpr int kIdleControls[] = {IDOK,
                                 IDCANCEL,
                                 CDlgOptStLp::IDC_IMPACT_POINTS,
                                 CDlgOptStLp::IDC_SELECT_SOURCE,
                                 CDlgOptStLp::IDC_SYMMETRY,
                                 CDlgOptStLp::IDC_MIN_POINTS,
                                 CDlgOptStLp::IDC_SOURCES,
                                 CDlgOptStLp::IDC_POINTS};

}  // namespace DlgOptStLp_cpp

BEGIN_MESSAGE_MAP(CDlgOptStLp, CDialog)
    ON_NOTIFY(NM_CLICK, IDC_SOURCES, &CDlgOptStLp::OnSourcesClick)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_SOURCES, &CDlgOptStLp::OnSourcesChanged)
    ON_CBN_KILLFOCUS(IDC_MIN_POINTS, &CDlgOptStLp::OnMinPointsChanged)
    ON_CBN_SELCHANGE(IDC_MIN_POINTS, &CDlgOptStLp::OnMinPointsChanged)
    ON_LBN_KILLFOCUS(IDC_POINTS, &CDlgOptStLp::OnPointsChanged)
    ON_CLBN_CHKCHANGE(IDC_POINTS, &CDlgOptStLp::OnPointsChanged)
    ON_BN_CLICKED(IDC_SYMMETRY, &CDlgOptStLp::OnSymmetry)
    ON_BN_CLICKED(IDC_IMPACT_POINTS, &CDlgOptStLp::OnImpactPoints)
    ON_BN_CLICKED(IDC_SELECT_SOURCE, &CDlgOptStLp::OnSelectSource)
    ON_BN_CLICKED(IDC_ABORT, &CDlgOptStLp::OnAbort)
    ON_WM_TIMER()
END_MESSAGE_MAP()

CDlgOptStLp::CDlgOptStLp(IStLpProject* pProject, CWnd* pParent)
    : CDialog(IDD, pParent), m_pProject(pProject), m_engine(pProject) {}

CDlgOptStLp::~CDlgOptStLp() = default;

void CDlgOptStLp::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SOURCES, m_Sources);
    DDX_Control(pDX, IDC_POINTS, m_Points);
    DDX_Check(pDX, IDC_SYMMETRY, m_bSymmetry);
}

BOOL CDlgOptStLp::OnInitDialog() {
    CDialog::OnInitDialog();
    // The check box style has to be on before BuildRows, which sets the check of each item.
    m_Sources.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES | LVS_EX_GRIDLINES);
    m_Sources.InsertColumn(0, "Subsystem", LVCFMT_LEFT, 170);
    m_Sources.InsertColumn(1, "Min LP", LVCFMT_LEFT, 50);
    BuildRows();
    // Gives the controls their idle state, with the abort button disabled.
    SetBusy(FALSE);
    return TRUE;
}

void CDlgOptStLp::BuildRows() {
    m_engine.BuildSourceRows(m_bSymmetry, m_rows);
    // The old index could name another source in the new rows, so the selection and both detail
    // controls are emptied before the list is refilled.
    m_nSelected = -1;
    m_Points.ResetContent();
    if (auto* pMin = static_cast<CComboBox*>(GetDlgItem(IDC_MIN_POINTS))) pMin->ResetContent();
    FillSourceList();
}

void CDlgOptStLp::FillSourceList() {
    // Inserting and checking items sends change notices. A new item's data is 0 until SetItemData,
    // so without this guard such a notice could overwrite the check of row 0.
    m_bFilling = TRUE;
    m_Sources.DeleteAllItems();
    CString strText;
    for (std::size_t i = 0; i < m_rows.size(); i++) {
        const TAG_OPT_SRC_LP& row = m_rows[i];
        const int nItem = m_Sources.InsertItem(static_cast<int>(i), row.name);
        // A source needing at least 3 of its 8 points reads "3/8".
        strText.Format("%d/%d", row.nMinLPCount, row.nLPCount);
        m_Sources.SetItemText(nItem, 1, strText);
        // Handlers find the row through this index and not through the item's position in the
        // list.
        m_Sources.SetItemData(nItem, static_cast<DWORD_PTR>(i));
        m_Sources.SetCheck(nItem, row.checked);
    }
    m_bFilling = FALSE;
}

// An index outside m_rows empties the detail controls and is still stored; the handlers that use
// m_nSelected test its range themselves.
void CDlgOptStLp::ShowRow(int nRow) {
    m_nSelected = nRow;
    m_Points.ResetContent();
    auto* pMin = static_cast<CComboBox*>(GetDlgItem(IDC_MIN_POINTS));
    if (pMin) pMin->ResetContent();
    if (nRow < 0 || nRow >= static_cast<int>(m_rows.size())) return;
    const TAG_OPT_SRC_LP& row = m_rows[static_cast<std::size_t>(nRow)];
    CString strText;
    // The record holds 60 points; a source with more is refused when the run counts its cases.
    const int nShown = std::min(row.nLPCount, static_cast<int>(TAG_OPT_SRC_LP::kMaxLocalPoints));
    for (int i = 0; i < nShown; i++) {
        strText.Format("LP - #%1d", i + 1);
        const int nItem = m_Points.AddString(strText);
        m_Points.SetCheck(nItem, row.flags[i] ? 1 : 0);
    }
    if (!pMin) return;
    for (int i = 1; i <= row.nLPCount; i++) {
        strText.Format("%d", i);
        pMin->AddString(strText);
    }
    // Entry 0 stands for a minimum of 1, so a minimum of 3 selects entry 2.
    pMin->SetCurSel(row.nMinLPCount - 1);
}

void CDlgOptStLp::OnSourcesClick(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    POSITION pos = m_Sources.GetFirstSelectedItemPosition();
    // A click that leaves no item selected keeps the row shown so far.
    if (!pos) return;
    const int nItem = m_Sources.GetNextSelectedItem(pos);
    ShowRow(static_cast<int>(m_Sources.GetItemData(nItem)));
}

void CDlgOptStLp::OnSourcesChanged(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    auto* pInfo = reinterpret_cast<NMLISTVIEW*>(pNMHDR);
    if (m_bFilling || !(pInfo->uChanged & LVIF_STATE)) return;
    const UINT nNew = pInfo->uNewState & LVIS_STATEIMAGEMASK;
    // The state image tells the check: 1 is clear, 2 is ticked. Notices about selection or focus
    // carry neither value and are passed over.
    if (nNew != INDEXTOSTATEIMAGEMASK(1) && nNew != INDEXTOSTATEIMAGEMASK(2)) return;
    const auto nRow = static_cast<std::size_t>(m_Sources.GetItemData(pInfo->iItem));
    if (nRow < m_rows.size()) m_rows[nRow].checked = nNew == INDEXTOSTATEIMAGEMASK(2) ? 1 : 0;
}

void CDlgOptStLp::OnMinPointsChanged() {
    auto* pMin = static_cast<CComboBox*>(GetDlgItem(IDC_MIN_POINTS));
    if (!pMin || m_nSelected < 0 || m_nSelected >= static_cast<int>(m_rows.size()) || pMin->GetCurSel() < 0) return;
    m_rows[static_cast<std::size_t>(m_nSelected)].nMinLPCount = pMin->GetCurSel() + 1;
    // Refilling updates the "minimum/count" text. It also drops the list's highlight, but
    // m_nSelected still names the row, so the point list goes on editing it.
    FillSourceList();
}

void CDlgOptStLp::OnPointsChanged() {
    if (m_nSelected < 0 || m_nSelected >= static_cast<int>(m_rows.size())) return;
    TAG_OPT_SRC_LP& row = m_rows[static_cast<std::size_t>(m_nSelected)];
    // Bounded by the list as well as by the 60 flags of the record.
    for (int i = 0; i < m_Points.GetCount() && i < TAG_OPT_SRC_LP::kMaxLocalPoints; i++)
        row.flags[i] = m_Points.GetCheck(i) ? 1 : 0;
}

void CDlgOptStLp::OnSymmetry() {
    // BuildRows passes m_bSymmetry to the engine, so the check box is read first.
    UpdateData(TRUE);
    BuildRows();
}

void CDlgOptStLp::OnImpactPoints() {
    CDlgDaqImpactPoint dialog(m_pProject, this);
    dialog.DoModal();
}

void CDlgOptStLp::OnSelectSource() {
    // The rows are rebuilt only when the callback reports success; without a callback SetBusy
    // keeps the button disabled.
    if (m_selectSource && m_selectSource()) BuildRows();
}

void CDlgOptStLp::SetBusy(BOOL bBusy) {
    m_bBusy = bBusy;
    for (int nID : DlgOptStLp_cpp::kIdleControls)
        if (CWnd* p = GetDlgItem(nID)) p->EnableWindow(!bBusy);
    if (CWnd* p = GetDlgItem(IDC_ABORT)) p->EnableWindow(bBusy);
    // The loop above has just enabled this button with the rest, so it is disabled again
    // afterwards when there is no callback behind it.
    if (!bBusy && !m_selectSource)
        if (CWnd* p = GetDlgItem(IDC_SELECT_SOURCE)) p->EnableWindow(FALSE);
}

void CDlgOptStLp::UpdateEstimate() {
    auto* pProgress = static_cast<CProgressCtrl*>(GetDlgItem(IDC_PROGRESS));
    if (!pProgress) return;
    int nLower = 0, nUpper = 0;
    pProgress->GetRange(nLower, nUpper);
    CStLpTimeEstimate e;
    // Uses the position of the progress bar as the measure of work done; when no estimate can be
    // made, the text stays as it is.
    if (!EstimateStLpTime(nLower, nUpper, pProgress->GetPos(), CTime::GetCurrentTime().GetTime() - m_nStart, e)) return;
    CString strText;
    strText.Format(IDS_ESTIMATE, e.nPosition, e.nUpper, e.nRemainHours, e.nRemainMinutes, e.nElapsedHours,
                   e.nElapsedMinutes);
    SetDlgItemText(IDC_ESTIMATE, strText);
}

BOOL CDlgOptStLp::ProcessPendingMessages() {
    UpdateEstimate();
    // A timer message dispatched below reaches OnTimer, which would start this loop again inside
    // itself if the flag were not set.
    m_bPumping = TRUE;
    {
        CModalLoopScope modal;
        MSG msg;
        // A dispatched message may destroy the window, so the handle is copied and tested before
        // each further step of the loop.
        HWND h = m_hWnd;
        while (IsWindow(h) && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // PeekMessage has taken the quit message off the queue; posting it again lets the
                // outer loop see it.
                PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            // The dialog's own navigation keys are left alone during a run.
            const bool bKey = msg.message == WM_KEYDOWN || msg.message == WM_KEYUP || msg.message == WM_CHAR;
            // These keys are removed without being dispatched, so typing during a run does not
            // take effect after it.
            if (bKey && (msg.hwnd == h || IsChild(CWnd::FromHandlePermanent(msg.hwnd)))) continue;
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        // What the person did with the window itself (the abort button) while the run is busy.
        if (IsWindow(h)) AfxGetUiHost()->ProcessInputFor(this);
    }
    m_bPumping = FALSE;
    // The flag stays set until OnOK starts the next run, so later calls within this run return
    // FALSE as well.
    if (!m_bAbort) return TRUE;
    AfxMessageBox(IDS_ABORTED, MB_OK | MB_ICONINFORMATION);
    return FALSE;
}

void CDlgOptStLp::OnTimer(UINT_PTR nIDEvent) {
    // During a run the pump itself delivers most ticks, and those are ignored here. A tick gets
    // through when another loop delivers it, such as that of a message box. Once an abort has been
    // reported, the timer is stopped so that it does not report it again.
    if (nIDEvent != DlgOptStLp_cpp::kTimerId || m_bPumping || !m_bBusy) return;
    if (!ProcessPendingMessages()) KillTimer(DlgOptStLp_cpp::kTimerId);
}

void CDlgOptStLp::OnOK() {
    if (m_bBusy) return;
    UpdateData(TRUE);
    if (AfxMessageBox(IDS_CONFIRM_RUN, MB_OKCANCEL | MB_ICONWARNING) != IDOK) return;
    if (auto* pFrame = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
        if (pFrame->GetOutputBar().GetSafeHwnd() && pFrame->GetOutputBar().IsWindowVisible())
            pFrame->SendMessage(WM_COMMAND, DlgOptStLp_cpp::kCmdToggleOutputBar);
    SetBusy(TRUE);
    m_nStart = CTime::GetCurrentTime().GetTime();
    // An abort left from an earlier run would otherwise stop this one at its first pump.
    m_bAbort = FALSE;
    SetTimer(DlgOptStLp_cpp::kTimerId, DlgOptStLp_cpp::kTimerPeriod, nullptr);
    auto* pProgress = static_cast<CProgressCtrl*>(GetDlgItem(IDC_PROGRESS));
    CStLpSelection::CRunCallbacks callbacks;
    // The callbacks hold plain pointers to the dialog and its progress bar, so the window has to
    // outlive the run; OnCancel refuses to close it while busy.
    callbacks.Pump = [this] { return ProcessPendingMessages(); };
    callbacks.SetRange = [pProgress](int nTotal) {
        if (!pProgress) return;
        // SetRange32 takes totals beyond the 16-bit limits of SetRange. UpdateEstimate reads this
        // range back.
        pProgress->SetRange32(0, nTotal);
        pProgress->SetStep(1);
        pProgress->SetPos(0);
    };
    callbacks.ShowSource = [this](const CString& strSource) { SetDlgItemText(IDC_SOURCE_NAME, strSource); };
    callbacks.Step = [pProgress] {
        if (pProgress) pProgress->StepIt();
    };
    // Returns when the run is over; until then messages are handled only through Pump and message
    // boxes.
    m_nLastRun = m_engine.Run(m_rows, m_bSymmetry, callbacks);
    AfxMessageBox(m_nLastRun ? IDS_DONE : IDS_FAILED, MB_OK | (m_nLastRun ? MB_ICONINFORMATION : MB_ICONEXCLAMATION));
    // Comes after the result message, so OnOK cannot start a second run while that box is open.
    // The dialog itself stays open for another run.
    SetBusy(FALSE);
    KillTimer(DlgOptStLp_cpp::kTimerId);
}

void CDlgOptStLp::OnCancel() {
    // A run on the stack keeps the window: closing it asks the run to stop.
    if (m_bBusy) {
        // The Cancel button is disabled during a run, but closing the window by other means still
        // arrives here.
        m_bAbort = TRUE;
        return;
    }
    CDialog::OnCancel();
}
