/*
 * Shows the band values of one excitation at the points of its source and response subsystems, and
 * lets the user switch points on and off. OnInitDialog computes values, references and deviations
 * once; Draw then only picks from them and asks the excitation which points are in use. A click in
 * a list starts a short timer, after which ApplyChecks brings the boxes and the excitation's
 * switches into line. Per-side arrays use index 0 for the source and 1 for the response, and the
 * plot numbers its subsets in the same order, source points first. The object lives on the heap
 * and deletes itself in PostNcDestroy.
 */
#include "expsea/dialogs/DlgCompareLP.h"

#include <algorithm>

#include "app/OrvaneApp.h"
#include "app/AppSystemContext.h"
#include "app/ExcitationWindowMaker.h"
#include "core/SystemContext.h"
#include "core/MOctaveManager.h"
#include "expsea/dialogs/ReviewWindowSupport.h"
#include "measure/DAQExperiment.h"
#include "measure/DAQOptions.h"
#include "measure/ExpProject.h"
#include "platform/ui/Button.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/UiHost.h"

// Selection, double click and check change share one handler per list, so however a box was
// toggled, the same delayed comparison follows.
BEGIN_MESSAGE_MAP(CDlgCompareLP, CDialog)
    ON_WM_TIMER()
    ON_LBN_SELCHANGE(CDlgCompareLP::IDC_SOURCE_LIST, &CDlgCompareLP::OnSourceSelected)
    ON_LBN_DBLCLK(CDlgCompareLP::IDC_SOURCE_LIST, &CDlgCompareLP::OnSourceSelected)
    ON_CLBN_CHKCHANGE(CDlgCompareLP::IDC_SOURCE_LIST, &CDlgCompareLP::OnSourceSelected)
    ON_LBN_SELCHANGE(CDlgCompareLP::IDC_RESPONSE_LIST, &CDlgCompareLP::OnResponseSelected)
    ON_LBN_DBLCLK(CDlgCompareLP::IDC_RESPONSE_LIST, &CDlgCompareLP::OnResponseSelected)
    ON_CLBN_CHKCHANGE(CDlgCompareLP::IDC_RESPONSE_LIST, &CDlgCompareLP::OnResponseSelected)
    ON_BN_CLICKED(CDlgCompareLP::IDC_DIFFERENCE, &CDlgCompareLP::OnDifference)
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CDlgCompareLP, CDialog)
    ON_EVENT(CDlgCompareLP, CDlgCompareLP::IDC_GRAPH, DISPID_PEGRAPH_POINTCLICK, &CDlgCompareLP::OnGraphClick,
             VTS_PI2 VTS_PI4)
    ON_EVENT(CDlgCompareLP, CDlgCompareLP::IDC_TABLE, DISPID_KEYDOWN, &CDlgCompareLP::OnTableKeyDown, VTS_PI2 VTS_I2)
END_EVENTSINK_MAP()

CDlgCompareLP::CDlgCompareLP(CExcitation* pExcitation, CWnd* pParent)
    : CDialog(IDD, nullptr), m_pExcitation(pExcitation), m_pNotify(pParent) {
    m_pProject = pExcitation ? pExcitation->GetProject() : nullptr;
    m_pExperiment = m_pProject ? m_pProject->GetExperiment() : nullptr;
    // Without an experiment the members keep their defaults; Open tests m_pExperiment to tell this
    // case.
    if (!m_pExperiment) return;
    m_nSourceSlot = pExcitation->GetSourceIndex();
    m_nSourceLP = pExcitation->GetLocalPoint();
    const int nSlots = m_pExperiment->GetSubsystemCount();
    // With two subsystems the response is the other one: source 0 gives 0 ^ 1 = 1, source 1 gives
    // 0. A single subsystem is its own response, and any other count gives -1, which means no
    // response side.
    m_nResponseSlot = nSlots == 2 ? (m_nSourceSlot ^ 1) : nSlots == 1 ? m_nSourceSlot : -1;
    m_nFirst = m_pProject->GetFirstBand();
    m_nLast = m_pProject->GetLastBand();
    if (COctaveManager* pBands = m_pExperiment->GetOctaveManager()) m_bands = *pBands;
}

// The constructor has already taken the experiment and the band range, so both refusals come
// before a window exists, and the object is deleted directly. After a successful Create the window
// owns itself, and the caller must not delete it.
CDlgCompareLP* CDlgCompareLP::Open(CExcitation* pExcitation, CWnd* pParent) {
    auto* pDlg = new CDlgCompareLP(pExcitation, pParent);
    if (!pDlg->m_pExperiment) {
        delete pDlg;
        return nullptr;
    }
    // The rows hold 50 bands: a wider range is refused rather than read past them.
    if (!CLPDistribution::RangeFits(pDlg->m_nFirst, pDlg->m_nLast)) {
        delete pDlg;
        AfxMessageBox(IDS_RANGE_TOO_WIDE, MB_OK | MB_ICONEXCLAMATION);
        return nullptr;
    }
    if (!pDlg->Create(IDD, nullptr)) {
        delete pDlg;
        return nullptr;
    }
    pDlg->ShowWindow(SW_SHOW);
    return pDlg;
}

void CDlgCompareLP::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SOURCE_LIST, m_SourceList);
    DDX_Control(pDX, IDC_RESPONSE_LIST, m_ResponseList);
    DDX_Control(pDX, IDC_GRAPH, m_Graph);
    DDX_Control(pDX, IDC_TABLE, m_Table);
    DDX_Check(pDX, IDC_DIFFERENCE, m_bDifference);
    DDX_Text(pDX, IDC_EXPORT_VALUE, m_nExportValue);
}

// Without a project the switches count as locked. ApplyChecks and PreTranslateMessage both go by
// this test.
BOOL CDlgCompareLP::IsEditable() const { return m_pProject && m_pProject->m_bOptionsEditable; }

// An index outside the computed sums gives -1.0 instead of a read past the end.
double CDlgCompareLP::GetDeviationSum(int nSide, int nPoint) const {
    const auto& D = m_sum[nSide];
    return nPoint >= 0 && nPoint < static_cast<int>(D.size()) ? D[static_cast<size_t>(nPoint)] : -1.0;
}

BOOL CDlgCompareLP::OnInitDialog() {
    CDialog::OnInitDialog();
    if (!m_pExperiment) return TRUE;
    m_strName[0] = m_pProject->GetSubsystemName(m_nSourceSlot);
    m_nType[0] = m_pExperiment->GetSubsystemType(m_nSourceSlot);
    CString strTitle;
    strTitle.Format("Response Distributions - Src:%s LP#%1d", m_strName[0].GetString(), m_nSourceLP + 1);
    SetWindowText(strTitle);
    m_pProject->DoFFT(m_pExcitation, TRUE, FALSE);
    // The band values of every point of both sides; a response side without points is left out.
    const int nBands = m_nLast - m_nFirst + 1;
    // The clamp matters for an empty range: bands 5 to 3 give a count of -1, which as size_t would
    // ask for a huge vector. With 0 the vector stays empty and the loop below reads no values.
    std::vector<double> out(static_cast<size_t>(std::max(nBands, 0)));
    for (int side = 0; side < 2; side++) {
        const int slot = Slot(side);
        const int n = slot >= 0 ? m_pProject->GetMemberCount(slot) : 0;
        // Rows have full length and are indexed by absolute band number, while out starts at the
        // first band of the range: with m_nFirst = 10, out[0] goes to column 10. A point whose
        // values cannot be read keeps its zeros.
        m_rows[side].assign(static_cast<size_t>(n), std::vector<double>(CLPDistribution::kMaxBands, 0.0));
        for (int l = 0; l < n; l++) {
            std::fill(out.begin(), out.end(), 0.0);
            if (!out.empty() && m_pExcitation->GetBandValues(slot, l, out.data()))
                for (int b = m_nFirst; b <= m_nLast; b++) m_rows[side][l][b] = out[static_cast<size_t>(b - m_nFirst)];
        }
        // A response without points keeps an empty name and the default type.
        if (side == 1 && n > 0) {
            m_strName[1] = m_pProject->GetSubsystemName(slot);
            m_nType[1] = m_pExperiment->GetSubsystemType(slot);
        }
        // The excited point is left out of the reference search and the deviations on the source
        // side. On the response side -1 excludes no point.
        const int nExclude = side == 0 ? m_nSourceLP : -1;
        m_nReference[side] = CLPDistribution::FindReference(m_rows[side], m_nFirst, m_nLast, nExclude);
        CLPDistribution::Deviations(m_rows[side], m_nReference[side], m_nFirst, m_nLast, nExclude, m_dev[side], m_sum[side]);
    }
    // From here on Slot(1) reports no response, and Draw passes an empty response name to the
    // plot.
    if (m_rows[1].empty()) m_nResponseSlot = -1;
    // Deviations need a reference point. With none on either side, the difference mode and its
    // export number are switched off.
    if (m_nReference[0] < 0 && m_nReference[1] < 0) {
        if (CWnd* p = GetDlgItem(IDC_DIFFERENCE)) p->EnableWindow(FALSE);
        if (CWnd* p = GetDlgItem(IDC_EXPORT_VALUE)) p->EnableWindow(FALSE);
    }
    SetDlgItemInt(IDC_EXPORT_VALUE, m_nExportValue, FALSE);
    FillLists();
    Draw();
    return TRUE;
}

// Row l must stand for point l, because ApplyChecks and SelectSubset translate between list and
// point by index alone. Refilling takes the checks from the excitation, so boxes not yet applied
// are lost.
void CDlgCompareLP::FillLists() {
    for (int side = 0; side < 2; side++) {
        CCheckListBox& list = GetList(side);
        if (!list.GetSafeHwnd()) continue;
        list.ResetContent();
        for (int l = 0; l < GetPointCount(side); l++) {
            CString s;
            s.Format("LP#%1d", l + 1);
            const int i = list.AddString(s);
            list.SetCheck(i, m_pExcitation && m_pExcitation->IsLPPairUsed(Slot(side), l) ? 1 : 0);
        }
    }
}

// Nothing is recomputed here, so a changed switch or mode costs only a redraw. Values, headers and
// legend labels are pushed together, one of each per point, and must stay in step.
void CDlgCompareLP::Draw() {
    if (!m_pExperiment) return;
    ReviewWindows::CLPPlot plot;
    plot.strSource = m_strName[0];
    plot.strResponse = m_nResponseSlot >= 0 ? m_strName[1] : CString();
    plot.nSourceType = m_nType[0];
    plot.nResponseType = m_nType[1];
    if (m_bDifference) plot.strYLabel = "Difference";
    // Band indexes of the range count in the band list of the band set (its standard bands).
    CMOctaveManager list(&m_bands);
    for (int b = m_nFirst; b <= m_nLast; b++) {
        plot.centres.push_back(list.GetCentre(b));
        plot.bandLabels.push_back(list.GetBandLabel(b));
    }
    // This count is the border between the two sides: with 3 source points, subsets 0 to 2 are the
    // source and response LP#1 is subset 3.
    plot.nSourceSubsets = GetPointCount(0);
    for (int side = 0; side < 2; side++) {
        const int slot = Slot(side);
        for (int l = 0; l < GetPointCount(side); l++) {
            const bool bUsed = m_pExcitation && m_pExcitation->IsLPPairUsed(slot, l);
            const bool bOwn = side == 0 && l == m_nSourceLP;
            std::vector<double> row;
            const auto& src = m_bDifference ? m_dev[side][static_cast<size_t>(l)] : m_rows[side][static_cast<size_t>(l)];
            for (int b = m_nFirst; b <= m_nLast; b++) {
                // A point switched off is drawn as zeros instead of being skipped, so subset
                // numbers and table columns stay fixed for the highlighting code. In difference
                // mode the excited point is zeroed too, as it takes no part in the deviations.
                const bool bShown = bUsed && !(m_bDifference && bOwn);
                // The size test gives 0 for a band beyond the end of its row.
                row.push_back(bShown && b < static_cast<int>(src.size()) ? src[static_cast<size_t>(b)] : 0.0);
            }
            plot.values.push_back(std::move(row));
            CString strHeader;
            strHeader.Format("%s LP#%d", m_strName[side].GetString(), l + 1);
            plot.columnHeaders.push_back(strHeader);
            if (m_bDifference) {
                plot.subsetLabels.push_back(CLPDistribution::DifferenceLabel(l, bOwn, GetDeviationSum(side, l)));
            } else {
                // Source and response LPs share their numbers: the legend names the subsystem too.
                plot.subsetLabels.push_back(strHeader);
            }
        }
    }
    ReviewWindows::DrawLPPlot(m_Graph, m_Table, plot);
}

void CDlgCompareLP::SetDifferenceMode(BOOL b) {
    m_bDifference = b ? TRUE : FALSE;
    // The button must be set before Export runs: its UpdateData(TRUE) reads m_bDifference back
    // from the button, and an old state there would undo the mode just chosen.
    CheckDlgButton(IDC_DIFFERENCE, m_bDifference);
    Draw();
    // Only switching the mode on exports; switching it off just redraws.
    if (m_bDifference) Export();
}

void CDlgCompareLP::OnDifference() { SetDifferenceMode(IsDlgButtonChecked(IDC_DIFFERENCE) != 0); }

void CDlgCompareLP::Export() {
    if (!m_pNotify || !m_pProject || !m_pExperiment) return;
    // This fetches the export number typed by the user. When the exchange fails, nothing is
    // written.
    if (!UpdateData(TRUE)) return;
    // Two widths are needed: the largest point count among the source subsystems, which are the
    // slots below GetSourceCount, and the largest among all. With one source of 3 points and a
    // second subsystem of 5, the header gets LP#1 to LP#3 and then LP#1 to LP#5.
    int nSourceMax = 0, nAllMax = 0;
    for (int s = 0; s < m_pExperiment->GetSubsystemCount(); s++) {
        const int n = m_pProject->GetMemberCount(s);
        if (s < m_pExperiment->GetSourceCount()) nSourceMax = std::max(nSourceMax, n);
        nAllMax = std::max(nAllMax, n);
    }
    CString text = "Exp ID\tSrc Subsystem\tRes Subsystem\tSrc LP#";
    for (int i = 1; i <= nSourceMax; i++) {
        CString s;
        s.Format("\tLP#%d", i);
        text += s;
    }
    for (int i = 1; i <= nAllMax; i++) {
        CString s;
        s.Format("\tLP#%d", i);
        text += s;
    }
    text += "\r\n";
    GetSystemContext().Output(text);
    // The report gets the same two counts that shaped the header, which has to go out before it.
    m_pProject->WriteLPCheckReport(static_cast<int>(m_nExportValue), nSourceMax, nAllMax);
}

// ---- switching points -----------------------------------------------------------------------------

void CDlgCompareLP::OnSourceSelected() {
    // The check is compared when the timer fires, not during the notification. Setting a timer
    // with the same id restarts it, so the several notifications of one click end in one
    // ApplyChecks.
    SetTimer(kTimerSource, kTimerDelay, nullptr);
    // The graph highlights one subset at a time, so selecting in one list clears the selection in
    // the other.
    m_ResponseList.SetCurSel(-1);
    ReviewWindows::HighlightSubset(m_Graph, m_SourceList.GetCurSel());
}

void CDlgCompareLP::OnResponseSelected() {
    SetTimer(kTimerResponse, kTimerDelay, nullptr);
    m_SourceList.SetCurSel(-1);
    const int i = m_ResponseList.GetCurSel();
    // Response rows follow the source points in the graph: with 3 source points, row 1 is subset
    // 4. Without a selection -1 is passed on.
    ReviewWindows::HighlightSubset(m_Graph, i >= 0 ? GetPointCount(0) + i : -1);
}

void CDlgCompareLP::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kTimerSource && nIDEvent != kTimerResponse) return;
    // Killing the timer at its first tick makes it a one-shot; otherwise the comparison would
    // repeat every few milliseconds.
    KillTimer(nIDEvent);
    ApplyChecks(nIDEvent == kTimerSource ? 0 : 1);
}

// Goes through the whole list instead of one clicked row, so it needs no record of which box
// changed. An editable project takes the box over into the excitation; a locked one puts the box
// back to the switch. After Detach it does nothing.
void CDlgCompareLP::ApplyChecks(int nSide) {
    CCheckListBox& list = GetList(nSide);
    if (!m_pExcitation || !list.GetSafeHwnd()) return;
    const int slot = Slot(nSide);
    bool bChanged = false;
    for (int l = 0; l < list.GetCount(); l++) {
        const int nCheck = list.GetCheck(l) ? 1 : 0;
        const int nSwitch = m_pExcitation->IsLPPairUsed(slot, l) ? 1 : 0;
        if (nCheck == nSwitch) continue;
        if (IsEditable()) {
            m_pExcitation->SetLPPairUsed(slot, l, nCheck);
            bChanged = true;
        } else {
            list.SetCheck(l, nSwitch);
        }
    }
    // Boxes that were put back change no switch, so the plot still holds and is not redrawn.
    if (bChanged) Draw();
}

BOOL CDlgCompareLP::PreTranslateMessage(MSG* pMsg) {
    // With the switches locked, a toggle by the space key is undone as well.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_SPACE && !IsEditable()) {
        // This runs before the list handles the key, so the box has not toggled yet; the timers
        // let ApplyChecks look afterwards. Both are started because the list in focus is not
        // determined here.
        SetTimer(kTimerSource, kTimerDelay, nullptr);
        SetTimer(kTimerResponse, kTimerDelay, nullptr);
    }
    return CDialog::PreTranslateMessage(pMsg);
}

// Splits a subset number back into side and row. With 3 source points, subset 4 clears the source
// list, selects response row 1 and marks table column 5; the column is always one above the
// subset.
void CDlgCompareLP::SelectSubset(int s) {
    ReviewWindows::HighlightSubset(m_Graph, s);
    const int nSource = GetPointCount(0);
    m_SourceList.SetCurSel(s < nSource ? s : -1);
    m_ResponseList.SetCurSel(s >= nSource ? s - nSource : -1);
    ReviewWindows::SelectColumn(m_Table, s + 1);
}

void CDlgCompareLP::OnGraphClick(short* pSubset, LONG*) {
    if (pSubset) SelectSubset(*pSubset);
}

void CDlgCompareLP::OnTableKeyDown(short* pKeyCode, short nShift) {
    // Only Ctrl+C with no other modifier copies the table, since the whole shift state is
    // compared.
    if (pKeyCode && *pKeyCode == ReviewWindows::kKeyC && nShift == ReviewWindows::kShiftCtrl)
        ReviewWindows::CopyGrid(m_Table, false);
}

// ---- closing ------------------------------------------------------------------------------------------

void CDlgCompareLP::OnOK() {
    // The window does not close itself while someone else can: first the notified window is asked,
    // then the excitation, and only without both does it destroy itself. Nothing may follow these
    // calls that uses a member, since DestroyWindow ends in PostNcDestroy, which deletes the
    // object.
    CWnd* pParent = m_pNotify;
    if (pParent && pParent->GetSafeHwnd())
        pParent->SendMessage(WM_COMPARE_LP, reinterpret_cast<WPARAM>(m_pExcitation), 0);
    else if (m_pExcitation)
        m_pExcitation->CloseComparison();
    else
        DestroyWindow();
}

// Cancel takes the same path, so closing the window also reaches the notified window or the
// excitation.
void CDlgCompareLP::OnCancel() { OnOK(); }

void CDlgCompareLP::PostNcDestroy() {
    // A window closed by the system lets its excitation know before it is deleted.
    if (m_pExcitation && m_pExcitation->GetComparison() == this) m_pExcitation->SetComparison(nullptr);
    // This must stay the last statement, and it requires an object made with new, as Open does.
    delete this;
}

// ---- the excitation's comparison window in the application's system context ---------------------

namespace DlgCompareLP_cpp {

// An element of another type gives null here instead of a window.
CWnd* Make(CMElement* pElement, CWnd* pParent) {
    auto* pExc = dynamic_cast<CExcitation*>(pElement);
    return pExc ? CDlgCompareLP::Open(pExc, pParent) : nullptr;
}
void Refresh(CDlgCompareLP& dlg) {
    dlg.Draw();
}
// Afterwards the window no longer reaches the excitation: PostNcDestroy leaves it alone, and a
// further Draw shows every point as zeros because none counts as used.
void Detach(CDlgCompareLP& dlg) {
    dlg.Detach();
}

}  // namespace DlgCompareLP_cpp

void InstallCompareLPWindow() {
    using namespace DlgCompareLP_cpp;
    CExcitationWindowMaker<CDlgCompareLP, EExcitationWindow::LPComparison, &Make, &Refresh, &Detach>::Install();
}
