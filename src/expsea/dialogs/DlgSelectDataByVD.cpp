/*
 * Runs a modeless window in which the local points of a DAQ experiment are switched on and off
 * next to their plotted spectra. A click in the data tree reaches SetExperiment and then Refresh,
 * whose LoadData fills m_spectra and m_flags for the check lists and for Draw. A click in a list
 * only starts a timer; ApplyChecks then compares checks with switches and sends differences
 * through WriteFlag into m_history. OnOK and OnCancel act on that history and destroy the window,
 * which also deletes the object.
 */
#include "expsea/dialogs/DlgSelectDataByVD.h"

#include <algorithm>

#include "core/MultiMatrixFunction.h"
#include "core/SystemContext.h"
#include "daq/Sensor.h"
#include "expsea/DAQCalculator.h"
#include "expsea/HSEADaqData.h"
#include "core/MOctaveManager.h"
#include "expsea/dialogs/ReviewWindowSupport.h"
#include "measure/DAQExperiment.h"
#include "measure/DAQOptions.h"
#include "platform/ui/Button.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/UiHost.h"
#include "views/DataTreeHooks.h"

CDlgSelectDataByVD* CDlgSelectDataByVD::s_pInstance = nullptr;

BEGIN_MESSAGE_MAP(CDlgSelectDataByVD, CDialog)
    ON_WM_CLOSE()
    ON_WM_TIMER()
    ON_CBN_SELENDOK(CDlgSelectDataByVD::IDC_LOADING_POINT, &CDlgSelectDataByVD::OnLoadingPointChanged)
    ON_CBN_SELCHANGE(CDlgSelectDataByVD::IDC_LOADING_POINT, &CDlgSelectDataByVD::OnLoadingPointChanged)
    ON_LBN_SELCHANGE(CDlgSelectDataByVD::IDC_SOURCE_LIST, &CDlgSelectDataByVD::OnSourceSelected)
    ON_LBN_DBLCLK(CDlgSelectDataByVD::IDC_SOURCE_LIST, &CDlgSelectDataByVD::OnSourceSelected)
    ON_CLBN_CHKCHANGE(CDlgSelectDataByVD::IDC_SOURCE_LIST, &CDlgSelectDataByVD::OnSourceSelected)
    ON_LBN_SELCHANGE(CDlgSelectDataByVD::IDC_RESPONSE_LIST, &CDlgSelectDataByVD::OnResponseSelected)
    ON_LBN_DBLCLK(CDlgSelectDataByVD::IDC_RESPONSE_LIST, &CDlgSelectDataByVD::OnResponseSelected)
    ON_CLBN_CHKCHANGE(CDlgSelectDataByVD::IDC_RESPONSE_LIST, &CDlgSelectDataByVD::OnResponseSelected)
    ON_BN_CLICKED(CDlgSelectDataByVD::IDC_ALL, &CDlgSelectDataByVD::OnAll)
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CDlgSelectDataByVD, CDialog)
    ON_EVENT(CDlgSelectDataByVD, CDlgSelectDataByVD::IDC_GRAPH, DISPID_PEGRAPH_POINTCLICK,
             &CDlgSelectDataByVD::OnGraphClick, VTS_PI2 VTS_PI4)
    ON_EVENT(CDlgSelectDataByVD, CDlgSelectDataByVD::IDC_TABLE, DISPID_KEYDOWN, &CDlgSelectDataByVD::OnTableKeyDown,
             VTS_PI2 VTS_I2)
END_EVENTSINK_MAP()

CDlgSelectDataByVD::CDlgSelectDataByVD(CWnd* pTreeView) : CDialog(IDD, pTreeView) {}

// ---- the single instance -----------------------------------------------------------------------------

CDlgSelectDataByVD* CDlgSelectDataByVD::Open(CWnd* pTreeView) {
    if (s_pInstance) {
        if (s_pInstance->GetSafeHwnd()) s_pInstance->ShowWindow(SW_RESTORE);
        return s_pInstance;
    }
    auto* pDlg = new CDlgSelectDataByVD(pTreeView);
    s_pInstance = pDlg;
    if (!pDlg->Create(IDD, pTreeView)) {
        s_pInstance = nullptr;
        delete pDlg;
        return nullptr;
    }
    pDlg->ShowWindow(SW_SHOW);
    return pDlg;
}

// DestroyWindow ends in PostNcDestroy, which clears s_pInstance and deletes the object, so a
// pointer taken from GetInstance must not be used after this call.
void CDlgSelectDataByVD::CloseInstance() {
    if (s_pInstance && s_pInstance->GetSafeHwnd()) s_pInstance->DestroyWindow();
}

void CDlgSelectDataByVD::OnDataTreeSelection(CMElement* pElement) {
    if (!s_pInstance || !s_pInstance->GetSafeHwnd()) return;
    // SetExperiment has to come first: Refresh compares the experiment it stored with the one last
    // shown to decide whether to reload.
    s_pInstance->SetExperiment(pElement);
    s_pInstance->Refresh();
}

// Open creates the object with new, and it is freed here, once its window is gone. No member may
// be touched after the delete.
void CDlgSelectDataByVD::PostNcDestroy() {
    if (s_pInstance == this) s_pInstance = nullptr;
    delete this;
}

void CDlgSelectDataByVD::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LOADING_POINT, m_LoadingPoints);
    DDX_Control(pDX, IDC_SOURCE_LIST, m_SourceList);
    DDX_Control(pDX, IDC_RESPONSE_LIST, m_ResponseList);
    DDX_Control(pDX, IDC_GRAPH, m_Graph);
    DDX_Control(pDX, IDC_TABLE, m_Table);
}

BOOL CDlgSelectDataByVD::OnInitDialog() {
    // The base call runs DoDataExchange, which attaches the control members; before it m_Graph has
    // no window to measure.
    CDialog::OnInitDialog();
    // The text stands exactly over the graph while there is nothing to draw.
    if (CWnd* pText = GetDlgItem(IDC_NOTHING)) {
        CRect rc;
        m_Graph.GetWindowRect(&rc);
        ScreenToClient(&rc);
        pText->MoveWindow(&rc);
    }
    ShowGraph(FALSE);
    // m_pData is null when the experimental data are of another class; m_bands then keeps its
    // default state and SetExperiment skips the pair search.
    m_pData = dynamic_cast<CHSEADaqData*>(GetSystemContext().GetExperimentalData());
    if (m_pData && m_pData->GetOctaveManager()) m_bands = *m_pData->GetOctaveManager();
    return TRUE;
}

void CDlgSelectDataByVD::ShowGraph(BOOL bShow, UINT nTextID) {
    if (m_Graph.GetSafeHwnd()) m_Graph.ShowWindow(bShow ? SW_SHOW : SW_HIDE);
    if (CWnd* pText = GetDlgItem(IDC_NOTHING)) {
        if (nTextID) pText->SetWindowText(LoadText(nTextID));
        pText->ShowWindow(bShow ? SW_HIDE : SW_SHOW);
    }
}

// ---- the experiment ------------------------------------------------------------------------------------

void CDlgSelectDataByVD::SetExperiment(CMElement* pElement) {
    m_pExperiment = dynamic_cast<CDAQExperiment*>(pElement);
    m_bEditable = TRUE;
    if (m_pExperiment && m_pExperiment->GetExpType() == 1 && m_pData) {
        std::vector<CDAQExperiment*> pair;
        if (m_pData->FindCDPairExperiments(m_pExperiment, 0, pair)) m_bEditable = FALSE;
    }
}

// A missing experiment or sensor group counts as 0 points, so the loops in LoadData do not run for
// that slot.
int CDlgSelectDataByVD::PointCount(int nSlot) const {
    const CSensorGroup* pGroup = m_pExperiment ? m_pExperiment->GetSensorGroup(nSlot) : nullptr;
    return pGroup ? pGroup->GetMemberCount() : 0;
}

void CDlgSelectDataByVD::ClearLists() {
    m_LoadingPoints.ResetContent();
    m_SourceList.ResetContent();
    m_ResponseList.ResetContent();
}

void CDlgSelectDataByVD::Refresh() {
    if (!m_pExperiment) {
        m_pShown = nullptr;
        ClearLists();
        SetDlgItemText(IDC_EXPERIMENT, "");
        ShowGraph(FALSE);
        return;
    }
    // Repeated clicks on the shown experiment reload nothing, which keeps the chosen loading
    // point.
    if (m_pExperiment == m_pShown) return;
    m_pShown = m_pExperiment;
    m_a = 0;
    m_b = 0;
    LoadData();
    const CMElement* pOwner = m_pExperiment->GetParent();
    CString strText;
    strText.Format("%s (%s)", pOwner ? CString(pOwner->GetName()).GetString() : "", CString(m_pExperiment->GetName()).GetString());
    SetDlgItemText(IDC_EXPERIMENT, strText);
    // One empty side is enough to show the text instead of the graph. Spectra are empty without a
    // velocity matrix or when it is too small for the points, flags when a slot has no points.
    if (m_spectra[0].empty() || m_spectra[1].empty() || m_flags[0].empty() || m_flags[1].empty()) {
        ClearLists();
        ShowGraph(FALSE);
        return;
    }
    FillLoadingPoints();
    FillPointLists();
    ShowGraph(TRUE);
    Draw();
}

void CDlgSelectDataByVD::FillLoadingPoints() {
    m_LoadingPoints.ResetContent();
    for (int i = 0; m_pExperiment && i < m_pExperiment->GetSourceCount(); i++)
        for (int j = 0; j < m_pExperiment->GetExcitationCount(i); j++) {
            CString s;
            s.Format("%s - #%d", m_pExperiment->GetSubsystemName(i).GetString(), j + 1);
            // Source and excitation share one number: source 1 with excitation 2, listed as #3,
            // gives 1 * 65536 + 2 = 65538, which OnLoadingPointChanged splits again. This holds
            // for fewer than 65536 excitations. AddString returns the item's actual index, so the
            // number lands on the right item even in a sorted combo box.
            m_LoadingPoints.SetItemData(m_LoadingPoints.AddString(s), static_cast<DWORD_PTR>(i * 65536 + j));
        }
    m_LoadingPoints.SetCurSel(m_LoadingPoints.GetCount() > 0 ? 0 : -1);
}

void CDlgSelectDataByVD::LoadData() {
    for (int side = 0; side < 2; side++) {
        m_spectra[side].clear();
        m_flags[side].clear();
    }
    if (!m_pExperiment || m_a < 0 || m_b < 0) return;
    const int nSlots = m_pExperiment->GetSubsystemCount();
    // With two subsystems the response is the other one: 0 ^ 1 = 1 and 1 ^ 1 = 0. With any other
    // number the source slot is also the response slot.
    m_r = nSlots == 2 ? (m_a ^ 1) : m_a;
    const int m = PointCount(0);
    const int nPoints[2] = {PointCount(m_a), PointCount(m_r)};
    const int nSlot[2] = {m_a, m_r};
    if (CMultiMatrixFunction* V = m_pExperiment->GetVelocityMatrix()) {
        const int nBands = static_cast<int>(V->GetFrequencyCount());
        const int nRows = static_cast<int>(V->GetRowCount()), nCols = static_cast<int>(V->GetColCount());
        // Rows and columns come in blocks of m, the point count of slot 0. With m = 4, slot 1 and
        // excitation 2 the row is 1 * 4 + 2 = 6; the source points then start at column 4 and the
        // response points of slot 0 at column 0.
        const int row = m_a * m + m_b;
        for (int side = 0; side < 2; side++)
            for (int i = 0; i < nPoints[side]; i++) {
                const int col = nSlot[side] * m + i;
                // Points the matrix does not hold leave the spectra empty.
                if (row >= nRows || col >= nCols) {
                    m_spectra[0].clear();
                    m_spectra[1].clear();
                    // The break leaves just the inner loop; side = 2 ends the outer one too, so
                    // the response side cannot fill spectra after the source side was cleared.
                    side = 2;
                    break;
                }
                std::vector<double> spectrum(static_cast<size_t>(nBands));
                for (int k = 0; k < nBands; k++) spectrum[static_cast<size_t>(k)] = *V->GetValuePtr(k, row, col);
                m_spectra[side].push_back(std::move(spectrum));
            }
    }
    // The flags come from the experiment's switches, not from the matrix, so they are filled even
    // when the spectra stayed empty.
    for (int side = 0; side < 2; side++)
        for (int i = 0; i < nPoints[side]; i++)
            m_flags[side].push_back(static_cast<BYTE>(CLPSwitchHistory::GetSwitch(m_pExperiment, m_a, m_b, nSlot[side], i)));
}

void CDlgSelectDataByVD::FillPointLists() {
    for (int side = 0; side < 2; side++) {
        CCheckListBox& list = GetList(side);
        list.ResetContent();
        for (size_t i = 0; i < m_flags[side].size(); i++) {
            CString s;
            s.Format("LP#%1d", static_cast<int>(i) + 1);
            list.SetCheck(list.AddString(s), m_flags[side][i] ? 1 : 0);
        }
    }
}

void CDlgSelectDataByVD::SelectLoadingPoint(int a, int b) {
    m_a = a;
    m_b = b;
    LoadData();
    FillPointLists();
    Draw();
}

void CDlgSelectDataByVD::OnLoadingPointChanged() {
    const int nSel = m_LoadingPoints.GetCurSel();
    // No selection is passed on as -1, -1, for which LoadData leaves spectra and flags empty.
    if (nSel < 0) {
        SelectLoadingPoint(-1, -1);
        return;
    }
    const auto data = static_cast<int>(m_LoadingPoints.GetItemData(nSel));
    SelectLoadingPoint(data / 65536, data % 65536);
}

// ---- drawing -------------------------------------------------------------------------------------------

void CDlgSelectDataByVD::Draw() {
    if (!m_pExperiment) return;
    const CDAQOptions* pOptions = m_pExperiment->GetOptions();
    // Both ends of the range are included. Without options the end of -1 lies below the start of
    // 0, so the plot gets no bands.
    const int nFirst = pOptions ? pOptions->StartFreqIndex : 0, nLast = pOptions ? pOptions->EndFreqIndex : -1;
    ReviewWindows::CLPPlot plot;
    const int nSlot[2] = {m_a, m_r};
    plot.strSource = m_pExperiment->GetSubsystemName(m_a);
    plot.strResponse = m_pExperiment->GetSubsystemName(m_r);
    plot.nSourceType = m_pExperiment->GetSubsystemType(m_a);
    plot.nResponseType = m_pExperiment->GetSubsystemType(m_r);
    // Band indexes of the range count in the band list of the band set (its standard bands).
    CMOctaveManager list(&m_bands);
    for (int b = nFirst; b <= nLast; b++) {
        plot.centres.push_back(list.GetCentre(b));
        plot.bandLabels.push_back(list.GetBandLabel(b));
    }
    plot.nSourceSubsets = static_cast<int>(m_spectra[0].size());
    for (int side = 0; side < 2; side++)
        for (size_t i = 0; i < m_spectra[side].size(); i++) {
            // A switched-off point is plotted as zeros rather than left out, so that subset
            // numbers, table columns and list items stay aligned.
            const bool bUsed = i < m_flags[side].size() && m_flags[side][i];
            std::vector<double> row;
            // Value k of a spectrum goes with the k-th band of the range: for a range of 5 to 7,
            // values 0, 1 and 2 are drawn at bands 5, 6 and 7. Where the spectrum is shorter,
            // zeros fill the rest.
            for (size_t k = 0; k < plot.centres.size(); k++)
                row.push_back(bUsed && k < m_spectra[side][i].size() ? m_spectra[side][i][k] : 0.0);
            plot.values.push_back(std::move(row));
            // The legend names the subsystem of each LP, as the table's header does: source and
            // response LPs share their numbers.
            CString strHeader;
            strHeader.Format("%s LP#%d", m_pExperiment->GetSubsystemName(nSlot[side]).GetString(), static_cast<int>(i) + 1);
            plot.subsetLabels.push_back(strHeader);
            plot.columnHeaders.push_back(strHeader);
        }
    ReviewWindows::DrawLPPlot(m_Graph, m_Table, plot);
}

void CDlgSelectDataByVD::SelectSubset(int s) {
    ReviewWindows::HighlightSubset(m_Graph, s);
    // Draw puts the source points first. With 4 of them, subset 5 is response item 5 - 4 = 1, the
    // source list loses its selection and table column 6 is selected. Setting a selection in code
    // sends no notification, so ApplyChecks is not triggered.
    const int nSource = static_cast<int>(m_spectra[0].size());
    m_SourceList.SetCurSel(s < nSource ? s : -1);
    m_ResponseList.SetCurSel(s >= nSource ? s - nSource : -1);
    ReviewWindows::SelectColumn(m_Table, s + 1);
}

void CDlgSelectDataByVD::OnGraphClick(short* pSubset, LONG*) {
    if (pSubset) SelectSubset(*pSubset);
}

void CDlgSelectDataByVD::OnTableKeyDown(short* pKeyCode, short nShift) {
    if (pKeyCode && *pKeyCode == ReviewWindows::kKeyC && nShift == ReviewWindows::kShiftCtrl)
        ReviewWindows::CopyGrid(m_Table, false);
}

// ---- switching ----------------------------------------------------------------------------------------

void CDlgSelectDataByVD::WriteFlag(int nSide, int nPoint, int nValue) {
    const int nSlot = nSide == 0 ? m_a : m_r;
    // The cached flag changes along with the switch, because Draw reads the cache and not the
    // experiment.
    m_flags[nSide][static_cast<size_t>(nPoint)] = static_cast<BYTE>(nValue);
    m_history.Change(m_pExperiment, m_a, m_b, nSlot, nPoint, nValue);
}

// The checks are read when the timer fires, not inside the notification. Setting a timer that is
// still running restarts it, so several notifications from one click lead to a single ApplyChecks.
void CDlgSelectDataByVD::OnSourceSelected() { SetTimer(kTimerSource, kTimerDelay, nullptr); }
void CDlgSelectDataByVD::OnResponseSelected() { SetTimer(kTimerResponse, kTimerDelay, nullptr); }

void CDlgSelectDataByVD::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kTimerSource && nIDEvent != kTimerResponse) return;
    // A timer repeats until it is killed; this one has to act once per click.
    KillTimer(nIDEvent);
    ApplyChecks(nIDEvent == kTimerSource ? 0 : 1);
}

void CDlgSelectDataByVD::ApplyChecks(int nSide) {
    CCheckListBox& list = GetList(nSide);
    CCheckListBox& other = GetList(nSide ^ 1);
    if (!m_pExperiment) return;
    for (int i = 0; i < list.GetCount() && i < static_cast<int>(m_flags[nSide].size()); i++) {
        const int nCheck = list.GetCheck(i) ? 1 : 0;
        if (m_bEditable) {
            // The comparison is with the experiment's switch, so a click that only moves the
            // selection adds nothing to the history.
            if (nCheck != CLPSwitchHistory::GetSwitch(m_pExperiment, m_a, m_b, nSide == 0 ? m_a : m_r, i))
                WriteFlag(nSide, i, nCheck);
            else
                m_flags[nSide][static_cast<size_t>(i)] = static_cast<BYTE>(nCheck);
        } else {
            // The list has already toggled the check, so a locked experiment gets it back from the
            // flag.
            list.SetCheck(i, m_flags[nSide][static_cast<size_t>(i)]);
        }
    }
    other.SetCurSel(-1);
    Draw();
    const int nSel = list.GetCurSel();
    // A switched-off point has only zeros to highlight and is skipped. The subset number follows
    // Draw: with 4 source points, response item 1 is subset 4 + 1 = 5.
    if (nSel >= 0 && nSel < static_cast<int>(m_flags[nSide].size()) && m_flags[nSide][static_cast<size_t>(nSel)])
        ReviewWindows::HighlightSubset(m_Graph, nSide == 0 ? nSel : static_cast<int>(m_flags[0].size()) + nSel);
}

void CDlgSelectDataByVD::SetAll(BOOL bState) {
    if (!m_pExperiment) return;
    for (int side = 0; side < 2; side++)
        for (int i = 0; i < static_cast<int>(m_flags[side].size()); i++) {
            GetList(side).SetCheck(i, bState ? 1 : 0);
            // Unlike ApplyChecks, this writes the flag of each point, whether or not it changes.
            if (m_bEditable) WriteFlag(side, i, bState ? 1 : 0);
        }
    if (!m_bEditable) {
        // Locked switches: the checks go back to the flags.
        for (int side = 0; side < 2; side++)
            for (int i = 0; i < static_cast<int>(m_flags[side].size()); i++) GetList(side).SetCheck(i, m_flags[side][static_cast<size_t>(i)]);
    }
    Draw();
}

void CDlgSelectDataByVD::OnAll() { SetAll(IsDlgButtonChecked(IDC_ALL) != 0); }

BOOL CDlgSelectDataByVD::PreTranslateMessage(MSG* pMsg) {
    // The space bar toggles a check from the keyboard. The key still goes on to the list, and both
    // timers are started because either list may have the focus; ApplyChecks then puts the locked
    // checks back.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_SPACE && !m_bEditable) {
        SetTimer(kTimerSource, kTimerDelay, nullptr);
        SetTimer(kTimerResponse, kTimerDelay, nullptr);
    }
    return CDialog::PreTranslateMessage(pMsg);
}

// ---- closing ---------------------------------------------------------------------------------------------

void CDlgSelectDataByVD::OnOK() {
    const std::vector<tagHist> records = m_history.Condense();
    if (!records.empty()) {
        // Any answer but OK leaves the window open, with switches and history as they are.
        if (AfxMessageBox(IDS_RECALCULATE, MB_OKCANCEL | MB_ICONINFORMATION) != IDOK) return;
        CWaitCursor wait;
        ShowGraph(FALSE, IDS_RECALCULATING);
        CDAQCalculator calculator;
        for (CDAQExperiment* pExp : CLPSwitchHistory::Experiments(records)) calculator.AddExperiment(pExp);
        calculator.m_nPairMode = 2;
        calculator.Run();
        calculator.MarkDocumentModified();
        CDAQCalcReport(calculator).ShowInOutputWindow(CDAQCalcReport::kNotFound | CDAQCalcReport::kTwoFiles |
                                                      CDAQCalcReport::kUnreadable | CDAQCalcReport::kUnwritten |
                                                      CDAQCalcReport::kFailed);
    }
    // A modeless dialog has to be destroyed; the base OnOK would only end it and leave the window
    // hidden. The object is deleted during this call, so it must stay the last statement.
    DestroyWindow();
}

void CDlgSelectDataByVD::OnCancel() {
    const std::vector<tagHist> records = m_history.Condense();
    if (!records.empty()) {
        if (AfxMessageBox(IDS_UNDO, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
        CWaitCursor wait;
        // Only OnOK runs the calculator, so putting the switches back is enough here.
        CLPSwitchHistory::Restore(records);
    }
    DestroyWindow();
}

// The close box acts as Cancel, so switches are never left changed without a recalculation.
void CDlgSelectDataByVD::OnClose() { OnCancel(); }

namespace DlgSelectDataByVD_cpp {

// The data tree hands the open window every element clicked.
const bool g_bSelectionHookInstalled = [] {
    // Runs during static initialization, before a window of this class exists. The tree may
    // therefore call the hook with no window open, and OnDataTreeSelection then returns at once.
    // The constant exists just to get the lambda executed.
    DataTreeHooks().RefreshDataSelectionDialog = &CDlgSelectDataByVD::OnDataTreeSelection;
    return true;
}();

}  // namespace DlgSelectDataByVD_cpp
