/*
 * Drives a dialog that shows how one donee loses energy at one band and lets the user change those
 * loss factors by typing, scaling or dragging a bar. m_Steps holds the values, the band, the
 * selected rank, the field texts and the history; the drawing methods read from it. A band must be
 * set and Rebuild run before SelectRank, because ranks index the partner order of that band. A
 * rank of -1 stands for the total DLF and 0 for the first partner, so a graph point or list row is
 * the rank plus 1. Successful changes are announced to the owner, and the steps stay revocable
 * until they are committed or the dialog is cancelled.
 */
#include "update/dialogs/DlgUpdate.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/GfxUtil.h"
#include "core/SystemContext.h"
#include "measure/dialogs/ExpandDialogSection.h"
#include "platform/com/OleVariant.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/UiHost.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "solver/dialogs/DlgEnergyCheck.h"
#include "solver/UpdateLog.h"
#include "update/dialogs/DecadeAxis.h"
#include "views/data/HSEANetwork.h"
#include "views/data/NetworkDiagram.h"

namespace {

constexpr COLORREF kDlgUpdateBlue = RGB(0, 0, 255), kDlgUpdateGreen = RGB(0, 128, 0), kDlgUpdateRed = RGB(255, 0, 0),
                   kDlgUpdateMagenta = RGB(255, 0, 255);
// A value must lie above this to be plotted as it is; at or below it a zero is plotted.
constexpr double kDlgUpdateShownFloor = 1e-20;
constexpr int kDlgUpdateLimitMark = 26;

// The comparison is false for NaN as well, so NaN also becomes 0. With the floor at 1e-20, 3e-21
// gives 0 and 3e-20 stays.
double Shown_DlgUpdate(double d) { return d > kDlgUpdateShownFloor ? d : 0.0; }
double Positive_DlgUpdate(double d) { return d > 0 ? d : 0.0; }

// Returns the text by value so that it can be used inside an expression; nDigits is 3 in the
// fields and the rank list, 5 in the history and 2 in the internal table.
CString Exponent_DlgUpdate(double d, int nDigits) {
    CString s;
    CGfxUtil::FormatExponent(s, d, nDigits);
    return s;
}

} // namespace

BEGIN_MESSAGE_MAP(CDlgUpdate, CDialog)
    ON_BN_CLICKED(CDlgUpdate::IDC_DETAILS, &CDlgUpdate::OnToggleDetails)
    ON_BN_CLICKED(CDlgUpdate::IDC_APPLY, &CDlgUpdate::OnApplyEdits)
    ON_BN_CLICKED(CDlgUpdate::IDC_SCALE_APPLY, &CDlgUpdate::OnScaleInternal)
    ON_BN_CLICKED(CDlgUpdate::IDC_UNDO, &CDlgUpdate::OnUndo)
    ON_BN_CLICKED(CDlgUpdate::IDC_CLF_FROM_ER, &CDlgUpdate::OnClfFromEr)
    ON_BN_CLICKED(CDlgUpdate::IDC_GLOBAL_FROM_ER, &CDlgUpdate::OnGlobalFromEr)
    ON_EN_CHANGE(CDlgUpdate::IDC_FIRST_VALUE, &CDlgUpdate::OnFirstChanged)
    ON_EN_CHANGE(CDlgUpdate::IDC_SECOND_VALUE, &CDlgUpdate::OnSecondChanged)
    ON_NOTIFY(NM_CLICK, CDlgUpdate::IDC_RANKS, &CDlgUpdate::OnRankClick)
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CDlgUpdate, CDialog)
    ON_EVENT(CDlgUpdate, CDlgUpdate::IDC_OUTFLOW, DISPID_PEGRAPH_SUBSETPOINTCLICK,
             &CDlgUpdate::OnOutflowSubsetPointClick, VTS_PVARIANT VTS_PVARIANT)
    ON_EVENT(CDlgUpdate, CDlgUpdate::IDC_OUTFLOW, DISPID_PEGRAPH_POINTCLICK, &CDlgUpdate::OnOutflowPointClick,
             VTS_PI2 VTS_PI4)
    ON_EVENT(CDlgUpdate, CDlgUpdate::IDC_OUTFLOW, DISPID_MOUSEMOVE, &CDlgUpdate::OnOutflowMouseMove,
             VTS_I2 VTS_I2 VTS_I4 VTS_I4)
    ON_EVENT(CDlgUpdate, CDlgUpdate::IDC_OUTFLOW, DISPID_MOUSEUP, &CDlgUpdate::OnOutflowMouseUp,
             VTS_I2 VTS_I2 VTS_I4 VTS_I4)
END_EVENTSINK_MAP()

CDlgUpdate::CDlgUpdate(CHSEAResultData* pResult, LPCTSTR lpszDonee, CHSEANetwork* pNetwork, CWnd* pOwner)
    : CDialog(IDD, pOwner),
      m_Steps(pResult, lpszDonee, pNetwork ? pNetwork->GetName().GetString() : ""),
      m_pNetwork(pNetwork),
      m_pOwner(pOwner) {
    // The callbacks capture this; m_Steps is a member, so it cannot outlive the dialog they point
    // to.
    m_Steps.onRefresh = [this] { Refresh(); };
    // A drag writes its bars straight into the graph, so a full redraw from the values of m_Steps
    // is what puts them back.
    m_Steps.onRolledBack = [this] { DrawOutflowGraph(); };
}

CDlgUpdate::~CDlgUpdate() = default;

// The texts are exchanged directly with members of m_Steps. A handler therefore calls
// UpdateData(TRUE) before it asks m_Steps to apply, scale or commit, or m_Steps would work with
// the previous contents of the fields.
void CDlgUpdate::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_OUTFLOW, m_Outflow);
    DDX_Control(pDX, IDC_SPECTRA, m_Spectra);
    DDX_Control(pDX, IDC_RANKS, m_Ranks);
    DDX_Control(pDX, IDC_HISTORY, m_History);
    DDX_Control(pDX, IDC_INTERNAL, m_Internal);
    DDX_Text(pDX, IDC_FIRST_VALUE, m_Steps.m_strFirstValue);
    DDX_Text(pDX, IDC_SECOND_VALUE, m_Steps.m_strSecondValue);
    DDX_Text(pDX, IDC_SCALE, m_Steps.m_dScale);
    DDX_Text(pDX, IDC_COMMENT, m_Steps.m_strComment);
}

void CDlgUpdate::Enable(int nID, BOOL bEnable) {
    if (CWnd* p = GetDlgItem(nID)) p->EnableWindow(bEnable);
}

BOOL CDlgUpdate::OnInitDialog() {
    CDialog::OnInitDialog();
    m_bExpanded = FALSE;
    ExpandDialogSection(this, IDC_SECTION_TOP, IDC_SECTION_BOTTOM, IDC_DETAILS, m_bExpanded);
    // Nothing can be confirmed or undone yet. FillHistoryList switches OK and Undo on once a step
    // exists, and ShowValues switches the two other buttons according to the selected values.
    Enable(IDOK, FALSE);
    Enable(IDC_UNDO, FALSE);
    Enable(IDC_CLF_FROM_ER, FALSE);
    Enable(IDC_GLOBAL_FROM_ER, FALSE);
    for (CListCtrl* p : {&m_Ranks, &m_History}) p->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    m_Ranks.InsertColumn(0, "Rank #", LVCFMT_RIGHT, 50);
    m_Ranks.InsertColumn(1, "Donee", LVCFMT_LEFT, 150);
    m_Ranks.InsertColumn(2, "Calc CLF", LVCFMT_LEFT, 80);
    m_Ranks.InsertColumn(3, "Max CLF", LVCFMT_LEFT, 80);
    m_History.InsertColumn(0, "History", LVCFMT_LEFT, 150);
    // Wide enough for the longest type name ("Modal Density") and the header "Freq [Hz]".
    m_History.InsertColumn(1, "Type", LVCFMT_LEFT, 90);
    m_History.InsertColumn(2, "Freq [Hz]", LVCFMT_LEFT, 65);
    m_History.InsertColumn(3, "Old", LVCFMT_LEFT, 80);
    m_History.InsertColumn(4, "New", LVCFMT_LEFT, 80);
    // A cavity has no wave fields to scale between.
    CString strDonee = m_Steps.GetDonee();
    // FillInternalClfTable makes the same test on the type, so the grid hidden here is not filled
    // either; the two limits must stay equal.
    if (GetSystemContext().GetSubsystemType(strDonee, FALSE) >= 5)
        for (int nID : {IDC_SCALE, IDC_SCALE_APPLY, IDC_INTERNAL})
            if (CWnd* p = GetDlgItem(nID)) p->ShowWindow(SW_HIDE);
    return TRUE;
}

// ---- what the owner calls -------------------------------------------------------------------------

void CDlgUpdate::Rebuild() {
    // The order counts: the limits are stored by rank (entry 0 for the total DLF, entry k for
    // partner k-1), so they are collected after the ranking. The selected rank is not adapted
    // here; both callers follow with SelectRank, since an old rank may now mean another partner.
    const int nBand = m_Steps.GetBand();
    m_Steps.CollectPartners(nBand);
    m_Steps.RankPartners(nBand);
    m_Steps.CollectLimits(nBand);
    DrawOutflowGraph();
    FillRankList();
}

// A band out of range or an unusable m_Steps leaves everything as it was. A null or empty partner
// name selects rank 0, the first partner.
void CDlgUpdate::InitData(LPCTSTR lpszPartner, int nBand) {
    if (nBand < 0 || nBand >= m_Steps.GetBandCount() || !m_Steps.IsUsable()) return;
    m_Steps.SetCurrentBand(nBand);
    Rebuild();
    CString strPartner(lpszPartner ? lpszPartner : "");
    int r = 0;
    if (!strPartner.IsEmpty()) {
        // The returned type is dropped; the call matters only for its effect on strPartner, which
        // is looked up next.
        GetSystemContext().GetSubsystemType(strPartner, TRUE);
        r = m_Steps.FindRank(strPartner);
    }
    if (m_pNetwork) m_pNetwork->ShowPairFlags(m_Steps.GetModel(), nBand);
    SelectRank(r);
}

// Unlike InitData this also moves the network to the new band. The partners are ranked anew for
// each band, so the selection goes back to rank 0 instead of keeping a number that may now belong
// to another partner.
void CDlgUpdate::SetBand(int nBand) {
    if (nBand < 0 || nBand >= m_Steps.GetBandCount() || !m_Steps.IsUsable()) return;
    m_Steps.SetCurrentBand(nBand);
    Rebuild();
    if (m_pNetwork) {
        // The network keeps showing the result (the window follows it) at the new band.
        m_pNetwork->SetCurrentData(m_Steps.GetResult(), nBand, FALSE);
        m_pNetwork->ShowPairFlags(m_Steps.GetModel(), nBand);
    }
    // Comes after the network has received its data and flags, because SelectRank ends by styling
    // the links.
    SelectRank(0);
    if (m_bExpanded) FillInternalClfTable();
}

// A single name is taken as the partner. Of two names one must be the donee without its wave
// suffix, and the other is the partner: for the donee "Plate-E", the selection "Plate" and "Room"
// selects "Room". Other counts, and pairs without the donee, change nothing.
void CDlgUpdate::OnNetworkSelection(const CHSEASubsystemTable& names) {
    if (names.GetCount() == 1) {
        SelectPartner(names.GetName(0));
    } else if (names.GetCount() == 2) {
        const CString strBase = CGfxUtil::WithoutWaveSuffix(m_Steps.GetDonee());
        if (names.GetName(0) == strBase)
            SelectPartner(names.GetName(1));
        else if (names.GetName(1) == strBase)
            SelectPartner(names.GetName(0));
    }
}

// Null, empty and unranked names are ignored, so the present selection survives a click on a
// subsystem that is no partner.
void CDlgUpdate::SelectPartner(LPCTSTR lpszName) {
    if (!lpszName || !*lpszName || !m_Steps.IsUsable()) return;
    CString strName(lpszName);
    GetSystemContext().GetSubsystemType(strName, TRUE);
    const int r = m_Steps.FindRank(strName);
    if (r >= 0) SelectRank(r);
}

// The rank is stored even when no partner has it. For -1 the spectra of the partner drawn last
// stay on view while the fields show the total DLF; for other ranks outside the list ShowValues
// leaves the fields empty and the links keep their style.
void CDlgUpdate::SelectRank(int nRank) {
    m_Steps.m_nSelectedRank = nRank;
    if (nRank >= 0 && nRank < m_Steps.GetPartnerCount()) DrawPartnerSpectra();
    ShowValues();
    StyleNetworkLinks();
}

// A drag in progress is dropped without being applied. Unlike OnOK this neither reads the fields
// back nor checks the energies nor reports to the owner.
void CDlgUpdate::CommitBeforeClose() {
    m_bDragging = FALSE;
    // A close from outside keeps the steps made; without steps there is nothing to keep.
    if (!m_Steps.GetHistory().empty()) m_Steps.Commit();
}

// ---- drawing --------------------------------------------------------------------------------------

int CDlgUpdate::GetShownCount() const { return std::min(m_Steps.GetPartnerCount(), static_cast<int>(kShownPartners)); }

// Connected to onRefresh in the constructor. It draws the partners in the order m_Steps holds and
// does not rank them itself; the last call also sets the state of Undo and OK.
void CDlgUpdate::Refresh() {
    DrawOutflowGraph();
    FillRankList();
    if (m_Steps.m_nSelectedRank >= 0 && m_Steps.m_nSelectedRank < m_Steps.GetPartnerCount()) DrawPartnerSpectra();
    ShowValues();
    FillHistoryList();
}

// With n partners shown the graph has n + 2 points: 0 is the TDLF, 1 to n are the ranks and n + 1
// is the IDLF. For n = 3 the IDLF is point 4. Subset 0 holds the direct values and subset 1 the
// global ones. The click and drag handlers count on this layout.
void CDlgUpdate::DrawOutflowGraph() {
    if (!m_Outflow.GetSafeHwnd() || !m_Steps.IsUsable()) return;
    const int n = GetShownCount(), nBand = m_Steps.GetBand();
    const CString& d = m_Steps.GetDonee();
    m_Outflow.SetPEactions(20);
    m_Outflow.SetSubsets(2);
    m_Outflow.SetPoints(n + 2);
    m_Outflow.SetSubsetLabels(0, GetUpdateTypeName(UPDATE_DIRECT_CLF));
    m_Outflow.SetSubsetLabels(1, GetUpdateTypeName(UPDATE_GLOBAL_CLF));
    m_Outflow.SetSubsetColors(0, kDlgUpdateBlue);
    m_Outflow.SetSubsetColors(1, kDlgUpdateGreen);
    std::vector<double> values;
    // Each bar is also noted in values, so that the axis fitted below covers the bars as well as
    // the limit marks.
    auto set = [&](int s, int k, double v) {
        m_Outflow.SetYData(s, k, static_cast<float>(v));
        values.push_back(v);
    };
    m_Outflow.SetPointLabels(0, "TDLF");
    set(0, 0, m_Steps.GetTdlf(d, nBand));
    set(1, 0, 0.0);
    for (int r = 0; r < n; ++r) {
        CString s;
        s.Format("%d", r + 1);
        m_Outflow.SetPointLabels(r + 1, s);
        const CString p = m_Steps.GetPartner(r);
        set(0, r + 1, m_Steps.GetClf(d, p, nBand));
        set(1, r + 1, Shown_DlgUpdate(m_Steps.GetGlobalClf(d, p, nBand)));
    }
    m_Outflow.SetPointLabels(n + 1, "IDLF");
    set(0, n + 1, m_Steps.GetIdlf(d, nBand));
    set(1, n + 1, 0.0);
    // The limit marks.
    CGraphModel* pModel = m_Outflow.GetModel();
    // The number of marks changes from one drawing to the next; without clearing, marks left from
    // a longer set would stay in the graph.
    if (pModel) pModel->m_annotations.clear();
    long nMark = 0;
    const std::vector<float>& limits = m_Steps.GetLimits();
    // Entry k belongs to point k, but annotation positions count from 1, hence k + 1: the limit of
    // the second partner is entry 2, at point 2, and its mark goes to x = 3. Entries that are not
    // positive mean no mark, and nMark counts just the marks written, so their indexes have no
    // gaps.
    for (int k = 0; k <= n && k < static_cast<int>(limits.size()); ++k) {
        if (!(limits[static_cast<std::size_t>(k)] > 0)) continue;
        m_Outflow.SetGraphAnnotationX(nMark, k + 1);
        m_Outflow.SetGraphAnnotationY(nMark, limits[static_cast<std::size_t>(k)]);
        m_Outflow.SetGraphAnnotationType(nMark, kDlgUpdateLimitMark);
        m_Outflow.SetGraphAnnotationColor(nMark, kDlgUpdateRed);
        m_Outflow.SetGraphAnnotationText(nMark, nMark == 0 ? "Max" : "");
        values.push_back(limits[static_cast<std::size_t>(k)]);
        ++nMark;
    }
    // The range is kept in members because DragTo clamps the dragged value to it.
    FitDecadeAxis(values, m_dAxisMin, m_dAxisMax);
    CString strTitle;
    strTitle.Format("Outflow CLFs from %s at %s[Hz]", d.GetString(), CGfxUtil::FormatFrequency(m_Steps.GetFrequency(nBand)).GetString());
    m_Outflow.SetMainTitle(strTitle);
    m_Outflow.SetMainTitleFont("Times New Roman");
    m_Outflow.SetLabelFont("Arial");
    m_Outflow.SetXAxisLabel("Rank #");
    m_Outflow.SetYAxisLabel("");
    m_Outflow.SetPlottingMethod(PEGPM_BAR);
    m_Outflow.SetYAxisScaleControl(1);
    m_Outflow.SetManualScaleControlY(3);
    m_Outflow.SetManualMinY(m_dAxisMin);
    m_Outflow.SetManualMaxY(m_dAxisMax);
    m_Outflow.SetPEactions(0);
}

// Draws the selected partner over all bands, not just the current one. Without a valid partner
// rank it returns and leaves the old curves, so callers such as OnUndo need not test the rank.
void CDlgUpdate::DrawPartnerSpectra() {
    if (!m_Spectra.GetSafeHwnd() || !m_Steps.IsUsable()) return;
    const int nRank = m_Steps.m_nSelectedRank;
    if (nRank < 0 || nRank >= m_Steps.GetPartnerCount()) return;
    const int nBands = m_Steps.GetBandCount();
    const CString& d = m_Steps.GetDonee();
    const CString p = m_Steps.GetPartner(nRank);
    std::vector<double> series[4];
    // At least one element is allocated, so data() points to real storage even when there are no
    // bands.
    for (auto& s : series) s.assign(static_cast<std::size_t>(std::max(1, nBands)), 0.0);
    CHSEAModelData* pModel = m_Steps.GetModel();
    pModel->GetTotalDlfs(d, series[0].data(), nBands);
    pModel->GetIntrinsicDlfs(d, series[1].data(), nBands);
    pModel->GetDirectClfs(d, p, series[2].data(), nBands);
    m_Steps.GetResult()->GetGlobalClfs(d, p, series[3].data(), nBands, -1, m_Steps.GetSource());
    const LPCTSTR labels[4] = {"TDLF", "IDLF", GetUpdateTypeName(UPDATE_DIRECT_CLF), GetUpdateTypeName(UPDATE_GLOBAL_CLF)};
    const COLORREF colors[4] = {kDlgUpdateRed, kDlgUpdateMagenta, kDlgUpdateBlue, kDlgUpdateGreen};
    m_Spectra.SetPEactions(20);
    m_Spectra.SetSubsets(4);
    m_Spectra.SetPoints(nBands);
    std::vector<double> all;
    for (int s = 0; s < 4; ++s) {
        m_Spectra.SetSubsetLabels(s, labels[s]);
        m_Spectra.SetSubsetColors(s, colors[s]);
        for (int k = 0; k < nBands; ++k) {
            const double v = Shown_DlgUpdate(series[s][static_cast<std::size_t>(k)]);
            m_Spectra.SetXData(s, k, static_cast<float>(m_Steps.GetFrequency(k)));
            m_Spectra.SetYData(s, k, static_cast<float>(v));
            all.push_back(v);
        }
    }
    // Local limits on purpose: m_dAxisMin and m_dAxisMax belong to the outflow graph, and
    // overwriting them here would change the range of a drag.
    double lo = 0, hi = 0;
    FitDecadeAxis(all, lo, hi);
    CString strTitle;
    strTitle.Format("Outflow CLF to %s", p.GetString());
    m_Spectra.SetMainTitle(strTitle);
    m_Spectra.SetMainTitleFont("Times New Roman");
    m_Spectra.SetLabelFont("Arial");
    m_Spectra.SetXAxisLabel("Freq.[Hz]");
    m_Spectra.SetYAxisLabel("");
    m_Spectra.SetXAxisScaleControl(1);
    m_Spectra.SetYAxisScaleControl(1);
    m_Spectra.SetManualScaleControlY(3);
    m_Spectra.SetManualMinY(lo);
    m_Spectra.SetManualMaxY(hi);
    m_Spectra.SetPEactions(0);
}

// Row 0 is the total DLF and row i the partner of rank i - 1, which OnRankClick relies on. The
// list holds all partners, while the graph stops at kShownPartners.
void CDlgUpdate::FillRankList() {
    if (!m_Ranks.GetSafeHwnd()) return;
    m_Ranks.DeleteAllItems();
    const int nBand = m_Steps.GetBand();
    const std::vector<float>& limits = m_Steps.GetLimits();
    // Gives an empty cell when there is no entry for the row or when the limit is not positive,
    // the same condition under which the graph gets no mark.
    auto limit = [&](int i) {
        return i < static_cast<int>(limits.size()) && limits[static_cast<std::size_t>(i)] > 0
                   ? Exponent_DlgUpdate(limits[static_cast<std::size_t>(i)], 3)
                   : CString();
    };
    m_Ranks.InsertItem(0, "0");
    m_Ranks.SetItemText(0, 1, "Total DLF");
    m_Ranks.SetItemText(0, 2, Exponent_DlgUpdate(m_Steps.GetTdlf(m_Steps.GetDonee(), nBand), 3));
    m_Ranks.SetItemText(0, 3, limit(0));
    for (int i = 1; i <= m_Steps.GetPartnerCount(); ++i) {
        CString s;
        s.Format("%d", i);
        const CString p = m_Steps.GetPartner(i - 1);
        m_Ranks.InsertItem(i, s);
        m_Ranks.SetItemText(i, 1, p);
        m_Ranks.SetItemText(i, 2, Exponent_DlgUpdate(m_Steps.GetOutflow(p, nBand), 3));
        m_Ranks.SetItemText(i, 3, limit(i));
    }
}

// Has to run after each change of the history, because it also decides whether Undo and OK are
// available.
void CDlgUpdate::FillHistoryList() {
    if (!m_History.GetSafeHwnd()) return;
    m_History.DeleteAllItems();
    int i = 0;
    for (const CUpdateSteps::CUdInfo& e : m_Steps.GetHistory()) {
        const UPDATE& u = *e.pUpdate;
        CString a, b;
        // The donee is the same for the whole dialog, so a step on a pair is listed under its
        // second name. An internal step needs both names to be told apart, so the second one takes
        // the place of the type.
        switch (u.Type) {
        case UPDATE_DIRECT_CLF:
        case UPDATE_GLOBAL_CLF: a = u.Name2; b = GetUpdateTypeName(u.Type); break;
        case UPDATE_INTERNAL_CLF: a = u.Name1; b = u.Name2; break;
        default: a = u.Name1; b = GetUpdateTypeName(u.Type); break;
        }
        m_History.InsertItem(i, a);
        m_History.SetItemText(i, 1, b);
        m_History.SetItemText(i, 2, CGfxUtil::FormatFrequency(m_Steps.GetFrequency(u.Band)));
        m_History.SetItemText(i, 3, Exponent_DlgUpdate(u.OldValue, 5));
        m_History.SetItemText(i, 4, Exponent_DlgUpdate(u.NewValue, 5));
        ++i;
    }
    const BOOL bAny = !m_Steps.GetHistory().empty();
    Enable(IDC_UNDO, bAny);
    Enable(IDOK, bAny);
}

void CDlgUpdate::FillInternalClfTable() {
    if (!m_Internal.GetSafeHwnd()) return;
    CString strDonee = m_Steps.GetDonee();
    if (GetSystemContext().GetSubsystemType(strDonee, FALSE) >= 5) return;
    const CString b = CGfxUtil::WithoutWaveSuffix(m_Steps.GetDonee());
    const CString fields[3] = {m_Steps.GetDonee(), b + "-E", b + "-S"};
    // Redrawing is held off while the table is rebuilt. The early returns all come before this
    // line; one added further down would leave the grid frozen.
    m_Internal.SetRedraw(FALSE);
    m_Internal.Clear();
    m_Internal.SetRows(4);
    m_Internal.SetCols(4);
    m_Internal.SetScrollBars(0);
    const long widths[4] = {200, 820, 820, 820};
    for (long c = 0; c < 4; ++c) m_Internal.SetColWidth(c, widths[c]);
    const LPCTSTR headers[3] = {"Flexure", "Extension", "Shear"}, sides[3] = {"F", "E", "S"};
    for (long i = 0; i < 3; ++i) {
        m_Internal.SetTextMatrix(0, i + 1, headers[i]);
        m_Internal.SetTextMatrix(i + 1, 0, sides[i]);
    }
    // The row is the field that gives the energy and the column the one that receives it, in the
    // argument order of GetClf. The diagonal has no coupling, and a field absent from the model
    // leaves its cells blank without GetClf being asked for it.
    for (long a = 0; a < 3; ++a)
        for (long c = 0; c < 3; ++c)
            m_Internal.SetTextMatrix(a + 1, c + 1,
                                     a == c ? CString("---")
                                     : !m_Steps.HasSubsystem(fields[a]) || !m_Steps.HasSubsystem(fields[c])
                                         ? CString()
                                         : Exponent_DlgUpdate(m_Steps.GetClf(fields[a], fields[c], m_Steps.GetBand()), 2));
    m_Internal.SetRedraw(TRUE);
}

// Fills the two fields and sets the two buttons from the selected rank. Both texts are emptied
// first, so a rank that is neither -1 nor a partner ends with empty fields and disabled buttons.
void CDlgUpdate::ShowValues() {
    const int nRank = m_Steps.m_nSelectedRank, nBand = m_Steps.GetBand();
    const CString& d = m_Steps.GetDonee();
    BOOL bDirect = FALSE, bGlobal = FALSE;
    m_Steps.m_strFirstValue.Empty();
    m_Steps.m_strSecondValue.Empty();
    if (nRank == -1) {
        m_Steps.m_strFirstValue = Exponent_DlgUpdate(m_Steps.GetTdlf(d, nBand), 3);
        bDirect = TRUE;
    } else if (nRank >= 0 && nRank < m_Steps.GetPartnerCount()) {
        const CString p = m_Steps.GetPartner(nRank);
        const double c = m_Steps.GetClf(d, p, nBand);
        if (c > 0) {
            m_Steps.m_strFirstValue = Exponent_DlgUpdate(c, 3);
            bDirect = TRUE;
        }
        const double g = m_Steps.GetGlobalClf(d, p, nBand);
        if (g > 0) {
            m_Steps.m_strSecondValue = Exponent_DlgUpdate(g, 3);
            // The global button also needs a direct value. With a direct CLF of 0 and a global one
            // of 2e-4 the second field shows the number, but both buttons stay off.
            bGlobal = !m_Steps.m_strFirstValue.IsEmpty();
        }
    }
    Enable(IDC_CLF_FROM_ER, bDirect);
    Enable(IDC_GLOBAL_FROM_ER, bGlobal);
    if (GetSafeHwnd()) {
        // Writing the fields is not an edit.
        SetDlgItemText(IDC_FIRST_VALUE, m_Steps.m_strFirstValue);
        SetDlgItemText(IDC_SECOND_VALUE, m_Steps.m_strSecondValue);
        // Must follow both writes: setting the text makes the edit controls send EN_CHANGE, and
        // the handlers for it set these flags.
        m_Steps.m_bFirstEdited = m_Steps.m_bSecondEdited = FALSE;
    }
}

// Labels each partner's link with its rank counted from 1, as in the list and the graph, and gives
// the selected one its own pen. The wave suffixes are removed from both names before the diagram
// is addressed. A rank without a partner returns before the owner is notified.
void CDlgUpdate::StyleNetworkLinks() {
    const int nRank = m_Steps.m_nSelectedRank;
    if (nRank < 0 || nRank >= m_Steps.GetPartnerCount()) return;
    CNetworkDiagram* pDiagram = m_pNetwork ? m_pNetwork->GetDiagram() : nullptr;
    if (pDiagram && m_Steps.GetResult()) {
        const CString d = CGfxUtil::WithoutWaveSuffix(m_Steps.GetDonee());
        for (int i = 0; i < m_Steps.GetPartnerCount(); ++i) {
            const CString p = CGfxUtil::WithoutWaveSuffix(m_Steps.GetPartner(i));
            const BYTE f = m_Steps.GetResult()->IsConnected(d, p, m_Steps.GetBand());
            // These two flag values choose the global pens and line style; any other value is
            // drawn as a direct link.
            const bool bGlobal = f == 16 || f == 17;
            const int nPen = bGlobal ? (i == nRank ? 1536 : 1024) : (i == nRank ? 1280 : 512);
            CString strLabel;
            strLabel.Format("%d", i + 1);
            pDiagram->SetLinkStyle(d, p, nPen, bGlobal ? 2 : 1, strLabel, 0x8000);
        }
    }
    if (m_pOwner) m_pOwner->SendMessage(WM_UPDATE_REPORT, kLinksRestyled, 0);
}

// SendMessage returns only after the owner has handled the change, so the callers have their own
// drawing and history in order before they call this.
void CDlgUpdate::NotifyModelChanged() {
    if (m_pOwner) m_pOwner->SendMessage(WM_MODEL_CHANGED, 1, 0);
}

// ---- commands -------------------------------------------------------------------------------------

void CDlgUpdate::OnToggleDetails() {
    m_bExpanded = !m_bExpanded;
    ExpandDialogSection(this, IDC_SECTION_TOP, IDC_SECTION_BOTTOM, IDC_DETAILS, m_bExpanded);
    // While the section is closed, SetBand and OnScaleInternal skip the table, so it has to be
    // filled afresh on opening.
    if (m_bExpanded) FillInternalClfTable();
}

void CDlgUpdate::OnApplyEdits() {
    UpdateData(TRUE);
    if (m_Steps.ApplyEdits(m_Steps.m_nSelectedRank, m_Steps.GetBand())) NotifyModelChanged();
    else {
        // When the edits are not applied, the fields are written again from the texts m_Steps now
        // holds.
        SetDlgItemText(IDC_FIRST_VALUE, m_Steps.m_strFirstValue);
        SetDlgItemText(IDC_SECOND_VALUE, m_Steps.m_strSecondValue);
    }
    // Done last in both cases, since the writes above count as changes to the edit controls.
    m_Steps.m_bFirstEdited = m_Steps.m_bSecondEdited = FALSE;
}

void CDlgUpdate::OnScaleInternal() {
    UpdateData(TRUE);
    // The sign of the factor is dropped, so -2 scales like 2. The drawing below is repeated
    // whether or not anything was scaled.
    if (m_Steps.ScaleInternalClfs(std::fabs(m_Steps.m_dScale), m_Steps.GetBand())) NotifyModelChanged();
    DrawOutflowGraph();
    DrawPartnerSpectra();
    FillHistoryList();
    if (m_bExpanded) FillInternalClfTable();
}

// Takes back one step. The partners keep their order, as no ranking is done here, and
// FillHistoryList disables Undo again when the last step is gone.
void CDlgUpdate::OnUndo() {
    if (m_Steps.GetHistory().empty()) return;
    m_Steps.UndoLastStep();
    DrawOutflowGraph();
    FillRankList();
    ShowValues();
    DrawPartnerSpectra();
    FillHistoryList();
    NotifyModelChanged();
}

void CDlgUpdate::OnClfFromEr() {
    if (m_Steps.UpdateClfFromEr(m_Steps.m_nSelectedRank, m_Steps.GetBand())) NotifyModelChanged();
}

void CDlgUpdate::OnGlobalFromEr() {
    if (m_Steps.UpdateGlobalClfFromEr(m_Steps.m_nSelectedRank, m_Steps.GetBand())) NotifyModelChanged();
}

// Marks the first field as typed in. Code that writes the field itself has to clear the flag
// afterwards.
void CDlgUpdate::OnFirstChanged() { m_Steps.m_bFirstEdited = TRUE; }

void CDlgUpdate::OnSecondChanged() { m_Steps.m_bSecondEdited = TRUE; }

void CDlgUpdate::OnRankClick(NMHDR*, LRESULT* pResult) {
    POSITION pos = m_Ranks.GetFirstSelectedItemPosition();
    const int nRow = pos ? m_Ranks.GetNextSelectedItem(pos) : -1;
    // Row 0 gives rank -1, the total DLF, and row 1 gives rank 0. A click that selects no row
    // gives -2, which empties the fields.
    SelectRank(nRow - 1);
    if (pResult) *pResult = 0;
}

void CDlgUpdate::OnOK() {
    UpdateData(TRUE);
    m_bDragging = FALSE;
    // GetResult is called after Commit and again for the check, so the energies are read from the
    // result as it is after committing.
    if (m_Steps.Commit() && GetResult()) {
        // The recalculated result: negative modal energies are reported, with or without steps.
        CDlgEnergyCheck check(GetResult(), this);
        if (check.CollectNegativeEnergies()) check.DoModal();
    }
    // The base class handler is not called, so closing is left to the owner. The message stays the
    // last statement, so that no member is used after the owner has reacted.
    if (m_pOwner) m_pOwner->SendMessage(WM_UPDATE_REPORT, kCommitted, 0);
}

// Without steps there is nothing to ask. If the question is not answered with OK, the method
// returns with the steps intact; otherwise all of them are undone before the owner hears of the
// cancellation.
void CDlgUpdate::OnCancel() {
    if (!m_Steps.GetHistory().empty()) {
        if (m_Steps.AskQuestion(CUpdateSteps::IDS_CANCEL_UPDATES) != IDOK) return;
        m_Steps.UndoAllSteps();
    }
    m_bDragging = FALSE;
    if (m_pOwner) m_pOwner->SendMessage(WM_UPDATE_REPORT, kCancelled, 0);
}

// ---- dragging a bar -------------------------------------------------------------------------------

void CDlgUpdate::OnOutflowPointClick(short*, LONG* pPoint) {
    // Point 0 is the TDLF and gives rank -1. During a drag the click is ignored, because a new
    // rank would redirect the drag to another bar.
    if (pPoint && !m_bDragging) SelectRank(static_cast<int>(*pPoint) - 1);
}

// Picks up a bar: stores rank and series, shows the values and starts a drag that lasts until the
// mouse button is released or another bar is clicked.
void CDlgUpdate::OnOutflowSubsetPointClick(VARIANT* pSubset, VARIANT* pPoint) {
    if (!pSubset || !pPoint) return;
    // The copies are converted to 32-bit integers, so lVal can be read whatever numeric type the
    // control has put into the variants.
    COleVariant s(*pSubset), k(*pPoint);
    s.ChangeType(VT_I4);
    k.ChangeType(VT_I4);
    const int nRank = static_cast<int>(k.lVal) - 1;
    m_Steps.m_nSelectedRank = nRank;
    m_Steps.m_nSelectedSeries = static_cast<int>(s.lVal);
    ShowValues();
    StyleNetworkLinks();
    if (m_bDragging) {
        // A click during a drag ends it; nothing is applied.
        m_bDragging = FALSE;
        return;
    }
    // The IDLF bar, at the point after the last shown partner, cannot be picked up; it moves only
    // as the counterpart of another bar.
    if (nRank >= GetShownCount() || nRank < -1) return;
    const int nBand = m_Steps.GetBand();
    const CString& d = m_Steps.GetDonee();
    if (m_Steps.m_nSelectedSeries == 0) {
        // The IDLF at the start is kept because DragTo computes each position from the start of
        // the drag, so small mouse moves add up no rounding errors.
        m_dPickUpIdlf = m_Steps.GetIdlf(d, nBand);
        m_dPickUpValue = nRank == -1 ? m_Steps.GetTdlf(d, nBand) : m_Steps.GetClf(d, m_Steps.GetPartner(nRank), nBand);
    } else {
        // The global series has no total, so its bar at the TDLF point cannot be dragged.
        if (nRank < 0) return;
        m_dPickUpValue = m_Steps.GetGlobalClf(d, m_Steps.GetPartner(nRank), nBand);
    }
    // A release without any movement then hands over the value that was picked up.
    m_dLastDragged = m_dPickUpValue;
    m_bDragging = TRUE;
}

void CDlgUpdate::OnOutflowMouseMove(short, short, LONG x, LONG y) {
    if (!m_bDragging) return;
    double fx = 0, fy = 0;
    if (!m_Outflow.ConvPixelToGraph(x, y, &fx, &fy)) return;
    DragTo(fy);
}

// Moves the bar to y if that value is acceptable. Each check that fails returns before the graph,
// the fields or m_dLastDragged change, so the bar stays at the last accepted position.
void CDlgUpdate::DragTo(double y) {
    if (!m_bDragging) return;
    y = std::clamp(y, m_dAxisMin, m_dAxisMax);
    const int nRank = m_Steps.m_nSelectedRank, nSeries = m_Steps.m_nSelectedSeries, n = GetShownCount();
    const CString& d = m_Steps.GetDonee();
    if (nRank >= 0 && nRank < n) {
        // The guard is reset for every position, so that each is judged on its own and not
        // together with earlier positions of the same drag. Messages are switched off because this
        // runs at every mouse move.
        CSafeUpdate& guard = m_Steps.GetGuard();
        guard.SetFreqIndex(m_Steps.GetBand());
        guard.SetShowMessages(0);
        guard.ResetSubsystems();
        guard.ResetPairValues();
        if (!guard.UpdateClf(d, m_Steps.GetPartner(nRank), nSeries == 1 ? UPDATE_GLOBAL_CLF : UPDATE_DIRECT_CLF, y)) return;
    }
    if (nSeries == 0) {
        // The total is the IDLF plus the CLFs. Dragging the total changes the IDLF by the same
        // amount; dragging a CLF under a fixed total changes it the opposite way. With an IDLF of
        // 5e-3 and a CLF taken from 2e-3 to 3e-3, delta is 1e-3 and the IDLF falls to 4e-3.
        const double delta = y - m_dPickUpValue;
        const double i = nRank == -1 ? m_dPickUpIdlf + delta : m_dPickUpIdlf - delta;
        // A position that would push the IDLF to the lower end of the axis or below is refused.
        if (!(i > m_dAxisMin)) return;
        m_Outflow.SetYData(0, n + 1, static_cast<float>(i));
    }
    m_Outflow.SetYData(nSeries, nRank + 1, static_cast<float>(y));
    m_Outflow.SetPEactions(0);
    m_Outflow.Invalidate(FALSE);
    const CString s = Exponent_DlgUpdate(y, 3);
    if (nSeries == 0) {
        m_Steps.m_strFirstValue = s;
        SetDlgItemText(IDC_FIRST_VALUE, s);
    } else {
        m_Steps.m_strSecondValue = s;
        SetDlgItemText(IDC_SECOND_VALUE, s);
    }
    // A dragged value is applied on release, so it must not count as typed as well.
    m_Steps.m_bFirstEdited = m_Steps.m_bSecondEdited = FALSE;
    m_dLastDragged = y;
}

void CDlgUpdate::OnOutflowMouseUp(short, short, LONG, LONG) {
    if (!m_bDragging) return;
    // Cleared before the update is applied, so that mouse events handled meanwhile no longer move
    // the bar.
    m_bDragging = FALSE;
    const int nRank = m_Steps.m_nSelectedRank, nBand = m_Steps.GetBand();
    const CString& d = m_Steps.GetDonee();
    BOOL bApplied = FALSE;
    // Rank -1 changes the total DLF and needs no partner name; a partner rank changes the direct
    // or the global CLF, depending on the series picked up. The value is the last one DragTo
    // accepted, not the position of the release.
    if (nRank == -1 && m_Steps.m_nSelectedSeries == 0)
        bApplied = m_Steps.ApplyGuardedUpdate(d, "", UPDATE_TOTAL_DLF, nBand, m_dLastDragged, TRUE, TRUE);
    else if (nRank >= 0 && nRank < GetShownCount())
        bApplied = m_Steps.ApplyGuardedUpdate(d, m_Steps.GetPartner(nRank), m_Steps.m_nSelectedSeries == 1 ? UPDATE_GLOBAL_CLF : UPDATE_DIRECT_CLF,
                                              nBand, m_dLastDragged, TRUE, TRUE);
    if (bApplied) NotifyModelChanged();
}
