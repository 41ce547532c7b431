/*
 * Shows three modeless views of one target: its error for each input, the shares of power flowing
 * into it, and the CLFs leading to it. The first two receive target, band, offset and inputs
 * through setters and calculate in Refresh, both taking their errors from MhpCalcTargetErrors in
 * the order of the inputs. The CLF graph calculates nothing and draws the rows handed to
 * ShowGraph. A click on a share bar opens a tip, while a click on a CLF bar selects the matching
 * row in the owner. Each window is a single instance that deletes itself once destroyed.
 */
#include "update/dialogs/DlgMHPInspect.h"

#include <algorithm>

#include "core/GfxCalc.h"
#include "core/OctaveManager.h"
#include "core/SubsystemTable.h"
#include "core/SystemContext.h"
#include "platform/com/OleVariant.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/UiHost.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "update/dialogs/DecadeAxis.h"
#include "update/dialogs/MHPWindows.h"

namespace {

using CErrListWindow = CMHPSingleWindow<CDlgMHPErrList>;
using CShowPcWindow = CMHPSingleWindow<CDlgMHPShowPc>;
using CClfGraphWindow = CMHPSingleWindow<CDlgMHPClfGraph>;

// COLORREF keeps blue in its high byte and red in its low one, so 0xff0000 is blue, 0x8000 green
// and 255 red.
constexpr COLORREF kInspectBlue = 0xff0000, kInspectGreen = 0x8000, kInspectRed = 255;
constexpr long kInspectMark = 26, kInspectLineStart = 43, kInspectLineEnd = 45, kInspectText = 0;
constexpr int kInspectMargin = 5;
// CLFs at or below this value are drawn as 0.
constexpr double kInspectShownFloor = 1e-20;

// Returns -1 for a missing point, which ShowDataTip and SelectRow both reject. The conversion
// works on a copy, so the caller's variant keeps its type, and lVal may be read only after the
// change to VT_I4.
long InspectPointOf(VARIANT* pPoint) {
    if (!pPoint) return -1;
    COleVariant v(*pPoint);
    v.ChangeType(VT_I4);
    return v.lVal;
}

// The graph fills the client area less the margin on each side.
void InspectFitGraph(CWnd& graph, int cx, int cy) {
    // A size message can arrive before the graph is attached, hence the handle test. A client
    // width of 400 gives a graph 390 wide, and a width of 8 gives 0 instead of -2.
    if (graph.GetSafeHwnd())
        graph.MoveWindow(kInspectMargin, kInspectMargin, std::max(0, cx - 2 * kInspectMargin), std::max(0, cy - 2 * kInspectMargin));
}

// The window's Close button stays in its bottom right corner and the main control (the list or
// the graph, from nTop down) fills the rest above it.
void InspectFitWithClose(CDialog& dlg, int nMainID, int nTop, int cx, int cy) {
    // The main control ends one margin above the button. With a height of 300 and a button 24
    // high, the button starts at 271, nBottom becomes 266, and a control from 5 down is 261 high.
    // Without a button it reaches down to 295.
    CWnd* pClose = dlg.GetDlgItem(IDCANCEL);
    CWnd* pMain = dlg.GetDlgItem(nMainID);
    int nBottom = cy - kInspectMargin;
    if (pClose) {
        CRect r;
        pClose->GetWindowRect(&r);
        // Only the size of the screen rectangle is used, so it needs no conversion to client
        // coordinates.
        pClose->MoveWindow(std::max(0, cx - kInspectMargin - r.Width()), std::max(0, cy - kInspectMargin - r.Height()), r.Width(), r.Height());
        nBottom -= r.Height() + kInspectMargin;
    }
    if (pMain) pMain->MoveWindow(kInspectMargin, nTop, std::max(0, cx - 2 * kInspectMargin), std::max(0, nBottom - nTop));
}

// GetSubsystemType is called for what it does to the string it is given. It gets a copy, so the
// caller's plain name stays as it was.
CString InspectSigned(const CString& strName) {
    CString s = strName;
    GetSystemContext().GetSubsystemType(s, TRUE);
    return s;
}

}  // namespace

CDlgMHPErrList* OpenMHPErrListDlg(CWnd* pOwner) { return CErrListWindow::Open(pOwner); }
CDlgMHPErrList* GetMHPErrListDlg() { return CErrListWindow::Get(); }
BOOL CloseMHPErrListDlg() { return CErrListWindow::Close(); }
CDlgMHPShowPc* OpenMHPShowPcDlg(CWnd* pOwner) { return CShowPcWindow::Open(pOwner); }
CDlgMHPShowPc* GetMHPShowPcDlg() { return CShowPcWindow::Get(); }
BOOL CloseMHPShowPcDlg() { return CShowPcWindow::Close(); }
CDlgMHPClfGraph* OpenMHPClfGraphDlg(CWnd* pOwner) { return CClfGraphWindow::Open(pOwner); }
CDlgMHPClfGraph* GetMHPClfGraphDlg() { return CClfGraphWindow::Get(); }
BOOL CloseMHPClfGraphDlg() { return CClfGraphWindow::Close(); }

// ---- the error list -------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgMHPErrList, CDialog)
    ON_WM_CLOSE()
    ON_WM_SIZE()
END_MESSAGE_MAP()

CDlgMHPErrList::CDlgMHPErrList(CWnd* pOwner) : CDialog(IDD, pOwner) {}

// PostNcDestroy already calls Forget for a window that existed. The call here covers an object
// deleted without one.
CDlgMHPErrList::~CDlgMHPErrList() { CErrListWindow::Forget(this); }

void CDlgMHPErrList::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST, m_List);
}

BOOL CDlgMHPErrList::OnInitDialog() {
    CDialog::OnInitDialog();
    m_List.SetExtendedStyle(m_List.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_List.InsertColumn(0, "Inputs", LVCFMT_LEFT, 200);
    m_List.InsertColumn(1, "Err[dB]", LVCFMT_RIGHT, 50);
    return TRUE;
}

void CDlgMHPErrList::OnCancel() { CloseMHPErrListDlg(); }

void CDlgMHPErrList::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    CWnd* pLabel = GetDlgItem(IDC_TARGET);
    CRect r;
    if (pLabel) {
        pLabel->GetWindowRect(&r);
        ScreenToClient(&r);
    }
    // The list may not be attached yet when the first size message comes. It starts one margin
    // below the target label: a label ending at 30 puts the list at 35.
    if (m_List.GetSafeHwnd()) InspectFitWithClose(*this, IDC_LIST, pLabel ? r.bottom + kInspectMargin : kInspectMargin, cx, cy);
}
void CDlgMHPErrList::OnClose() { CloseMHPErrListDlg(); }

void CDlgMHPErrList::PostNcDestroy() {
    CErrListWindow::Forget(this);
    delete this;
}

// Writes the label at once, so the window must already be created. Null becomes an empty name.
void CDlgMHPErrList::SetTarget(LPCTSTR lpszTarget) {
    m_strTarget = lpszTarget ? lpszTarget : "";
    SetDlgItemText(IDC_TARGET, m_strTarget);
}

void CDlgMHPErrList::Refresh() {
    std::vector<double> errors;
    double dMin = 0, dMax = 0;
    MhpCalcTargetErrors(m_strTarget, m_nBand, m_dOffset, m_Inputs, errors, dMin, dMax);
    m_List.DeleteAllItems();
    // Errors and inputs share their order, and the loop ends with the shorter of the two. A null
    // input still takes a row, with an empty name, so that row i stays input i.
    for (std::size_t i = 0; i < m_Inputs.size() && i < errors.size(); ++i) {
        const int nItem = m_List.InsertItem(static_cast<int>(i), m_Inputs[i] ? m_Inputs[i]->GetSourceSubsystem() : CString());
        CString s("---");
        if (errors[i] > CGfxCalc::NoValue) s.Format("%+6.1f", errors[i]);
        m_List.SetItemText(nItem, 1, s);
    }
}

// ---- the power-share graph ------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgMHPShowPc, CDialog)
    ON_WM_CLOSE()
    ON_WM_SIZE()
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CDlgMHPShowPc, CDialog)
    ON_EVENT(CDlgMHPShowPc, CDlgMHPShowPc::IDC_GRAPH, DISPID_PEGRAPH_POINTCLICK, &CDlgMHPShowPc::OnGraphPointClick,
             VTS_PI2 VTS_PI4)
    ON_EVENT(CDlgMHPShowPc, CDlgMHPShowPc::IDC_GRAPH, DISPID_PEGRAPH_SUBSETPOINTCLICK,
             &CDlgMHPShowPc::OnGraphSubsetPointClick, VTS_PVARIANT VTS_PVARIANT)
END_EVENTSINK_MAP()

CDlgMHPShowPc::CDlgMHPShowPc(CWnd* pOwner) : CDialog(IDD, pOwner) {}

CDlgMHPShowPc::~CDlgMHPShowPc() { CShowPcWindow::Forget(this); }

void CDlgMHPShowPc::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_GRAPH, m_Graph);
}

BOOL CDlgMHPShowPc::OnInitDialog() {
    CDialog::OnInitDialog();
    m_Tip.Create(this);
    m_Tip.SetOffset(10, -10);
    return TRUE;
}

void CDlgMHPShowPc::OnCancel() { CloseMHPShowPcDlg(); }
void CDlgMHPShowPc::OnClose() { CloseMHPShowPcDlg(); }

void CDlgMHPShowPc::PostNcDestroy() {
    CShowPcWindow::Forget(this);
    delete this;
}

void CDlgMHPShowPc::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    if (m_Graph.GetSafeHwnd()) InspectFitWithClose(*this, IDC_GRAPH, kInspectMargin, cx, cy);
}

// Both spellings are kept because the calls in Refresh differ: the coupled subsystems and the
// errors are asked for by the plain name, the inflow shares by the signed one.
void CDlgMHPShowPc::SetTarget(LPCTSTR lpszTarget) {
    m_strTarget = lpszTarget ? lpszTarget : "";
    m_strSignedTarget = InspectSigned(m_strTarget);
}

void CDlgMHPShowPc::Refresh() {
    CWaitCursor wait;
    // Without a model or graph, or with no coupled subsystem further down, Refresh ends before it
    // touches the drawing.
    if (!m_pModel || !m_Graph.GetSafeHwnd()) return;
    CHSEASubsystemTable coupled;
    m_pModel->GetConnectedSubsystems(m_strTarget, &coupled, m_nBand, 255);
    if (coupled.GetCount() == 0) return;
    m_Records.assign(static_cast<std::size_t>(coupled.GetCount()), tagMHPCLF());
    for (int i = 0; i < coupled.GetCount(); ++i) {
        m_Records[static_cast<std::size_t>(i)].strName = coupled.GetName(i);
        m_Records[static_cast<std::size_t>(i)].strSignedName = InspectSigned(coupled.GetName(i));
    }
    double dMin = 0, dMax = 0;
    // The errors stay in a member because ShowDataTip reads them again after Refresh has ended.
    MhpCalcTargetErrors(m_strTarget, m_nBand, m_dOffset, m_Inputs, m_Errors, dMin, dMax);

    const int nInputs = static_cast<int>(m_Inputs.size());
    m_Graph.SetPEactions(20);
    m_Graph.SetSubsets(2);
    // Each input owns a fixed block of kPointsPerInput points: slot j of input i is point
    // kPointsPerInput * i + j. ShowDataTip relies on this to get from a point back to its input.
    m_Graph.SetPoints(kPointsPerInput * nInputs);
    double dTop = 0.0;
    for (int i = 0; i < nInputs; ++i) {
        // Each input starts from a new copy of the named records, so the shares calculated for one
        // input don't carry over to the next.
        std::vector<tagMHPCLF> records = m_Records;
        MhpCalcInflowShares(m_strSignedTarget, m_Inputs[static_cast<std::size_t>(i)], m_nBand, records);
        for (int j = 0; j < kPointsPerInput; ++j) {
            const long p = kPointsPerInput * i + j;
            // An input with fewer records than slots fills its block with blank zero bars, which
            // keeps the following blocks in place. Records beyond the block aren't drawn.
            const bool bHas = j < static_cast<int>(records.size());
            // Shares are fractions and the graph shows percent: 0.25 becomes 25.
            const double d = bHas ? records[static_cast<std::size_t>(j)].dDirectShare * 100 : 0.0;
            const double g = bHas ? records[static_cast<std::size_t>(j)].dGlobalShare * 100 : 0.0;
            // A blank label: the graph numbers points that have none.
            m_Graph.SetPointLabels(p, bHas ? records[static_cast<std::size_t>(j)].strName : CString(" "));
            m_Graph.SetYData(0, p, static_cast<float>(d));
            m_Graph.SetYData(1, p, static_cast<float>(g));
            dTop = std::max(dTop, d + g);
        }
    }
    m_Graph.SetSubsetColors(0, kInspectBlue);
    m_Graph.SetSubsetLabels(0, "Direct");
    m_Graph.SetSubsetColors(1, kInspectGreen);
    m_Graph.SetSubsetLabels(1, "Global");
    // The annotations are numbered from 0 again below. Clearing them first keeps leftovers of a
    // drawing with more inputs from staying on.
    if (CGraphModel* pModel = m_Graph.GetModel()) pModel->m_annotations.clear();
    long a = 0;
    for (int i = 0; i < nInputs; ++i) {
        // Points count from 1 on the x axis, so k is the last bar of input i and k + 0.5 lies
        // between two blocks. With 5 points per input the first line would stand at 5.5 and its
        // text at 4.5. Each input uses three annotation numbers, two for the ends of its line from
        // 0 to 100 percent and one for the text at the height of the tallest pair.
        const double k = kPointsPerInput * (i + 1);
        // A line between the inputs' groups of bars, and the input's source and error above them.
        m_Graph.SetGraphAnnotationX(a, k + 0.5);
        m_Graph.SetGraphAnnotationY(a, 0.0);
        m_Graph.SetGraphAnnotationType(a, kInspectLineStart);
        m_Graph.SetGraphAnnotationColor(a++, kInspectRed);
        m_Graph.SetGraphAnnotationX(a, k + 0.5);
        m_Graph.SetGraphAnnotationY(a, 100.0);
        m_Graph.SetGraphAnnotationType(a, kInspectLineEnd);
        m_Graph.SetGraphAnnotationColor(a++, kInspectRed);
        const CHSEAResultData* pInput = m_Inputs[static_cast<std::size_t>(i)];
        const CString strSource = pInput ? pInput->GetSourceSubsystem() : CString();
        const double e = m_Errors[static_cast<std::size_t>(i)];
        CString strText;
        if (e > CGfxCalc::NoValue)
            strText.Format("|R%s,%+6.1f", strSource.GetString(), e);
        else
            strText.Format("|R%s,***", strSource.GetString());
        m_Graph.SetGraphAnnotationX(a, k - 0.5);
        m_Graph.SetGraphAnnotationY(a, dTop);
        m_Graph.SetGraphAnnotationType(a, kInspectText);
        m_Graph.SetGraphAnnotationColor(a, kInspectRed);
        m_Graph.SetGraphAnnotationText(a++, strText);
    }
    COctaveManager* pBands = m_pModel->GetOctaveManager();
    CString strTitle;
    strTitle.Format("Net Power (%%) to [%s] at %gHz", m_strTarget.GetString(), pBands ? pBands->GetFrequency(m_nBand) : 0.0);
    m_Graph.SetMainTitle(strTitle);
    m_Graph.SetMainTitleFont("Times New Roman");
    m_Graph.SetLabelFont("Arial");
    m_Graph.SetSubTitle("");
    m_Graph.SetYAxisLabel("");
    m_Graph.SetPlottingMethod(PEGPM_BAR);
    m_Graph.SetPEactions(0);
}

void CDlgMHPShowPc::ShowDataTip(long nPoint) {
    const long i = nPoint / kPointsPerInput;
    // The negative point needs its own test: integer division rounds toward zero, so -1 could pass
    // as input 0. The other two tests hold off clicks on points for which no input or error is
    // stored.
    if (nPoint < 0 || i >= static_cast<long>(m_Inputs.size()) || i >= static_cast<long>(m_Errors.size())) return;
    // The casts cut the decimals off: 37.9 percent is shown as 37.
    const int d = static_cast<int>(m_Graph.GetYData(0, nPoint));
    const int g = static_cast<int>(m_Graph.GetYData(1, nPoint));
    const CHSEAResultData* pInput = m_Inputs[static_cast<std::size_t>(i)];
    const CString strSource = pInput ? pInput->GetSourceSubsystem() : CString();
    const double e = m_Errors[static_cast<std::size_t>(i)];
    CString strText;
    if (e > CGfxCalc::NoValue)
        strText.Format("D:%d%% G:%d%%, SRC:%s ERR:%+6.1f", d, g, strSource.GetString(), e);
    else
        strText.Format("D:%d%% G:%d%%, SRC:%s ERR:***", d, g, strSource.GetString());
    // The click event brings only the point's number, so the tip is placed at the mouse pointer,
    // converted to the client coordinates of this window.
    CPoint pt;
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    m_Tip.SetTip(pt, strText);
    m_Tip.Show();
}

void CDlgMHPShowPc::OnGraphPointClick(short*, LONG* pPoint) {
    if (pPoint) ShowDataTip(*pPoint);
}

// The same click as in OnGraphPointClick, with the point in a variant instead of a LONG.
void CDlgMHPShowPc::OnGraphSubsetPointClick(VARIANT*, VARIANT* pPoint) { ShowDataTip(InspectPointOf(pPoint)); }

// ---- the CLF graph --------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgMHPClfGraph, CDialog)
    ON_WM_CLOSE()
    ON_WM_SIZE()
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CDlgMHPClfGraph, CDialog)
    ON_EVENT(CDlgMHPClfGraph, CDlgMHPClfGraph::IDC_GRAPH, DISPID_PEGRAPH_POINTCLICK, &CDlgMHPClfGraph::OnGraphPointClick,
             VTS_PI2 VTS_PI4)
    ON_EVENT(CDlgMHPClfGraph, CDlgMHPClfGraph::IDC_GRAPH, DISPID_PEGRAPH_SUBSETPOINTCLICK,
             &CDlgMHPClfGraph::OnGraphSubsetPointClick, VTS_PVARIANT VTS_PVARIANT)
END_EVENTSINK_MAP()

CDlgMHPClfGraph::CDlgMHPClfGraph(CWnd* pOwner) : CDialog(IDD, pOwner), m_pOwner(pOwner) {}

CDlgMHPClfGraph::~CDlgMHPClfGraph() { CClfGraphWindow::Forget(this); }

void CDlgMHPClfGraph::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_GRAPH, m_Graph);
}

void CDlgMHPClfGraph::OnCancel() { CloseMHPClfGraphDlg(); }
void CDlgMHPClfGraph::OnClose() { CloseMHPClfGraphDlg(); }

void CDlgMHPClfGraph::PostNcDestroy() {
    CClfGraphWindow::Forget(this);
    delete this;
}

void CDlgMHPClfGraph::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    InspectFitGraph(m_Graph, cx, cy);
}

// Draws the rows in the order given and labels them with ranks from 1. Point p is row p, which
// SelectRow depends on. None of the rows are kept, so a changed table has to call this again.
void CDlgMHPClfGraph::ShowGraph(LPCTSTR lpszTarget, LPCTSTR lpszBand, const std::vector<tagMHPCLF>& rows) {
    if (!m_Graph.GetSafeHwnd()) return;
    m_Graph.SetPEactions(20);
    m_Graph.SetSubsets(2);
    m_Graph.SetPoints(static_cast<long>(rows.size()));
    if (CGraphModel* pModel = m_Graph.GetModel()) pModel->m_annotations.clear();
    std::vector<double> shown;
    long nMark = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const tagMHPCLF& row = rows[r];
        const long p = static_cast<long>(r);
        CString strRank;
        strRank.Format("%d", static_cast<int>(r) + 1);
        m_Graph.SetPointLabels(p, strRank);
        const double d = row.dNewDClf > kInspectShownFloor ? row.dNewDClf : 0.0;
        const double g = row.dNewGClf > kInspectShownFloor ? row.dNewGClf : 0.0;
        m_Graph.SetYData(0, p, static_cast<float>(d));
        m_Graph.SetYData(1, p, static_cast<float>(g));
        shown.push_back(d);
        shown.push_back(g);
        // Rows without a maximum get no mark, so nMark counts apart from the rows and the numbers
        // stay without gaps. If rows 0 and 2 have one, marks 0 and 1 stand at x = 1 and x = 3, and
        // only the first carries the text.
        if (row.dMax > 0) {
            m_Graph.SetGraphAnnotationX(nMark, static_cast<double>(r + 1));
            m_Graph.SetGraphAnnotationY(nMark, row.dMax);
            m_Graph.SetGraphAnnotationType(nMark, kInspectMark);
            m_Graph.SetGraphAnnotationColor(nMark, kInspectRed);
            m_Graph.SetGraphAnnotationText(nMark, nMark == 0 ? "Max" : "");
            // The maxima go into the axis fit with the bars, so that a mark above the tallest bar
            // is taken into account too.
            shown.push_back(row.dMax);
            ++nMark;
        }
    }
    m_Graph.SetSubsetColors(0, kInspectBlue);
    m_Graph.SetSubsetColors(1, kInspectGreen);
    m_Graph.SetSubsetLabels(0, "DCLF");
    m_Graph.SetSubsetLabels(1, "GCLF");
    double dMin = 0, dMax = 0;
    FitDecadeAxis(shown, dMin, dMax);
    m_Graph.SetYAxisScaleControl(1);
    m_Graph.SetManualScaleControlY(3);
    m_Graph.SetManualMinY(dMin);
    m_Graph.SetManualMaxY(dMax);
    CString strTitle;
    strTitle.Format("Inflow CLFs to %s at %s[Hz]", lpszTarget ? lpszTarget : "", lpszBand ? lpszBand : "");
    m_Graph.SetMainTitle(strTitle);
    m_Graph.SetXAxisLabel("Rank #");
    m_Graph.SetMainTitleFont("Times New Roman");
    m_Graph.SetLabelFont("Arial");
    m_Graph.SetPlottingMethod(PEGPM_BAR);
    m_Graph.SetPEactions(0);
}

// Passes the point on unchanged as a row index from 0: a click on the bar labelled 3 sends 2. A
// negative point, as InspectPointOf gives for a missing one, is dropped, and so is a click without
// an owner window.
void CDlgMHPClfGraph::SelectRow(long nPoint) {
    if (nPoint >= 0 && m_pOwner && m_pOwner->GetSafeHwnd()) m_pOwner->SendMessage(WM_SELECT_ROW, static_cast<WPARAM>(nPoint), 0);
}

void CDlgMHPClfGraph::OnGraphPointClick(short*, LONG* pPoint) {
    if (pPoint) SelectRow(*pPoint);
}

void CDlgMHPClfGraph::OnGraphSubsetPointClick(VARIANT*, VARIANT* pPoint) { SelectRow(InspectPointOf(pPoint)); }
