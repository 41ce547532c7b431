/*
 * Ranks measured items by how far their fitted curves deviate from that of a base item, so that
 * the user can pick the leading ones as a group. Each mode change runs the whole course in the
 * base class: the derived dialog collects its items, a power law is fitted to each, the deviations
 * are computed and sorted, and grid and graph are filled. The derived dialogs' item arrays run
 * parallel to m_a, m_b and m_deviation, so all must be reordered together. A click on a grid row
 * makes that item the new base; a click on a graph point lists the items up to it and enables OK.
 */
#include "update/dialogs/DlgSelfAdjustingGrouping.h"

#include <algorithm>

#include "app/HSEAProject.h"
#include "core/HSEAClfFunction.h"
#include "core/HSEADlfFunction.h"
#include "core/OctaveManager.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "measure/DAQExperiment.h"
#include "platform/ui/DataExchange.h"
#include "update/GroupingFit.h"
#include "update/SelfAdjustingDatabases.h"

namespace DlgSelfAdjustingGrouping_cpp {
constexpr long kNumberWidth = 400, kDeviationWidth = 1200;  // twips
constexpr COLORREF kSeriesColor = RGB(192, 192, 255);
// Compared with what GetSubsystemType returns; the shell types are the closed range 1 to 4.
constexpr int kTypeBeam = 0, kTypeCavity = 6, kFirstShellType = 1, kLastShellType = 4;

// order[i] is the old index of the item that moves to place i: items {a, b, c} with order {2, 0,
// 1} become {c, a, b}. Each index must be valid, and an item missing from the order is dropped.
template <class T>
void Reorder(std::vector<T>& items, const std::vector<int>& order) {
    std::vector<T> sorted;
    sorted.reserve(order.size());
    for (int i : order) sorted.push_back(items[static_cast<std::size_t>(i)]);
    items.swap(sorted);
}
}  // namespace DlgSelfAdjustingGrouping_cpp

// ---- what both dialogs share ------------------------------------------------------------------

CDlgSelfAdjustingGrouping::CDlgSelfAdjustingGrouping(const CIds& ids, CWnd* pParent)
    : CDialog(ids.nTemplate, pParent), m_ids(ids) {}

// The ids come from m_ids, so one exchange serves both templates. CDialog::OnInitDialog runs it,
// and the controls can be used only after that.
void CDlgSelfAdjustingGrouping::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, static_cast<int>(m_ids.nList), m_List);
    DDX_Control(pDX, static_cast<int>(m_ids.nGrid), m_Grid);
    DDX_Control(pDX, static_cast<int>(m_ids.nGraph), m_Graph);
}

BOOL CDlgSelfAdjustingGrouping::OnInitDialog() {
    CDialog::OnInitDialog();
    // The dialog opens in the middle mode. Checking a button from code sends no command, so
    // SetMode is called directly; the three button ids must be consecutive.
    CheckRadioButton(static_cast<int>(m_ids.nFirstMode), static_cast<int>(m_ids.nFirstMode + 2),
                     static_cast<int>(m_ids.nFirstMode + 1));
    SetMode(1);
    return TRUE;
}

// The distance from the first button's id is the mode, 0 to 2.
void CDlgSelfAdjustingGrouping::OnModeCommand(UINT nID) { SetMode(static_cast<int>(nID - m_ids.nFirstMode)); }

void CDlgSelfAdjustingGrouping::SetMode(int nMode) {
    m_nMode = nMode;
    // Also empties the list and disables OK, so a choice made in the former mode does not carry
    // over.
    InitGrid();
    m_deviation.clear();
    m_a.clear();
    m_b.clear();
    // Zero while CollectItems runs, because the old count no longer fits the arrays.
    m_nItems = 0;
    m_nItems = CollectItems();
    if (m_nItems > 0) {
        // The fit must precede CalcDeviations, which reads m_a and m_b. The first base is simply
        // the first item collected. Without items the grid keeps just its heading and the graph
        // gets no points.
        FitCurves();
        CalcDeviations(0);
        FillGrid();
    }
    DrawGraph();
}

void CDlgSelfAdjustingGrouping::InitGrid() {
    using namespace DlgSelfAdjustingGrouping_cpp;
    if (m_Grid.GetSafeHwnd()) {
        m_Grid.Clear();
        // The one row left is the heading; FillGrid adds the item rows below it.
        m_Grid.SetRows(1);
        m_Grid.SetCols(3);
        m_Grid.SetColWidth(0, kNumberWidth);
        m_Grid.SetColWidth(1, m_ids.nColumnWidth);
        m_Grid.SetColWidth(2, kDeviationWidth);
        m_Grid.SetTextMatrix(0, 0, "No.");
        m_Grid.SetTextMatrix(0, 1, m_ids.lpszColumn);
        m_Grid.SetTextMatrix(0, 2, "Deviation");
    }
    if (m_List.GetSafeHwnd()) m_List.ResetContent();
    if (CWnd* pOK = GetDlgItem(IDOK)) pOK->EnableWindow(FALSE);
}

// Appends the names found in the database's groups; children of another class are passed over.
// Without a database nothing counts as grouped, so CollectItems leaves nothing out on that
// account.
void CDlgSelfAdjustingGrouping::GetGroupedNames(std::vector<CString>& names) const {
    if (!m_pDatabase) return;
    for (int g = 0; g < m_pDatabase->GetChildCount(); g++)
        if (auto* pGroup = dynamic_cast<CHSEASelfAdjustingGroup*>(m_pDatabase->GetChild(g)))
            for (UINT i = 0; i < pGroup->GetSubsystemCount(); i++) names.push_back(pGroup->GetSubsystemName(static_cast<int>(i)));
}

// An exact compare: for pair names the order of the two subsystems counts as well.
BOOL CDlgSelfAdjustingGrouping::Contains(const std::vector<CString>& names, const CString& strName) {
    return std::find(names.begin(), names.end(), strName) != names.end();
}

// At most one run stands for each kind-0 experiment, the first in its list; experiments without
// runs are left out. The pointers are not owned.
std::vector<CDAQExperiment*> CDlgSelfAdjustingGrouping::ConsideredRuns() const {
    std::vector<CDAQExperiment*> considered;
    CHSEADaqData* pData = m_pProject ? m_pProject->GetDAQData(TRUE) : nullptr;
    if (!pData) return considered;
    std::vector<CHSEAExp*> experiments;
    pData->GetExperiments(experiments, 0, FALSE);
    for (CHSEAExp* pExp : experiments) {
        std::vector<CDAQExperiment*> runs;
        if (pExp && pExp->GetDAQExperiments(runs, FALSE) && !runs.empty()) considered.push_back(runs.front());
    }
    return considered;
}

// Empty when there is no database, when it is no CHSEAData, or when it has no bands. The items
// then have no values to fit.
std::vector<double> CDlgSelfAdjustingGrouping::BandCentres() const {
    std::vector<double> centres;
    auto* pData = dynamic_cast<CHSEAData*>(m_pDatabase);
    COctaveManager* pBands = pData ? pData->GetOctaveManager() : nullptr;
    for (int k = 0; pBands && k < pBands->GetCount(); k++) centres.push_back(pBands->GetFrequency(k));
    return centres;
}

void CDlgSelfAdjustingGrouping::FitCurves() {
    // Both arrays get their full size first, because the fit writes straight into their elements.
    m_a.assign(static_cast<std::size_t>(m_nItems), 0.0);
    m_b.assign(static_cast<std::size_t>(m_nItems), 0.0);
    for (int i = 0; i < m_nItems; i++) {
        std::vector<double> frequencies, values;
        GetItemValues(i, frequencies, values);
        // The shorter length counts, so the fit does not read past the end of either array.
        const int n = static_cast<int>(std::min(frequencies.size(), values.size()));
        CGroupingFit::FitPowerLaw(frequencies.data(), values.data(), n, m_a[static_cast<std::size_t>(i)],
                                  m_b[static_cast<std::size_t>(i)]);
    }
}

// nBase is an index into the present order and no longer valid for the base after the sorting. The
// fitted coefficients are kept and only moved, so choosing a new base needs no new fit.
void CDlgSelfAdjustingGrouping::CalcDeviations(int nBase) {
    const std::vector<double> centres = BandCentres();
    m_deviation = CGroupingFit::Deviations(centres, m_a, m_b, nBase);
    // One order is taken before anything moves and then applied to all parallel arrays; leaving
    // one out would give items the curves or names of others.
    const std::vector<int> order = CGroupingFit::SortOrder(m_deviation);
    DlgSelfAdjustingGrouping_cpp::Reorder(m_deviation, order);
    DlgSelfAdjustingGrouping_cpp::Reorder(m_a, order);
    DlgSelfAdjustingGrouping_cpp::Reorder(m_b, order);
    ReorderNames(order);
}

void CDlgSelfAdjustingGrouping::FillGrid() {
    if (!m_Grid.GetSafeHwnd()) return;
    // One row more than there are items, for the heading: item i stands in row i + 1, which
    // OnGridClick reverses.
    m_Grid.SetRows(GetItemCount() + 1);
    for (int i = 0; i < GetItemCount(); i++) {
        CString strNumber, strDeviation;
        // Numbered from 0 like the point labels in DrawGraph, so that a point can be found in the
        // grid.
        strNumber.Format("%1d", i);
        strDeviation.Format("%11.3e", GetDeviation(i));
        m_Grid.SetTextMatrix(i + 1, 0, strNumber);
        m_Grid.SetTextMatrix(i + 1, 1, GetItemText(i));
        m_Grid.SetTextMatrix(i + 1, 2, strDeviation);
    }
}

void CDlgSelfAdjustingGrouping::DrawGraph() {
    if (!m_Graph.GetSafeHwnd()) return;
    m_Graph.SetSubsets(1);
    // The graph ends at the first item above the limit.
    int nPoints = 0;
    while (nPoints < GetItemCount() && !(GetDeviation(nPoints) > kGraphLimit)) nPoints++;
    // Items from the first one above the limit on get no point, even if a later one were below it.
    // They cannot be clicked, so the limit also bounds the group that can be picked.
    m_Graph.SetPoints(nPoints);
    for (int j = 0; j < nPoints; j++) {
        CString strLabel;
        strLabel.Format("%1d", j);
        m_Graph.SetYData(0, j, static_cast<float>(GetDeviation(j)));
        m_Graph.SetPointLabels(j, strLabel);
    }
    m_Graph.SetMainTitle(m_ids.lpszTitle);
    // GetSubtitle reads item 0, so it must not be called without items.
    m_Graph.SetSubTitle(GetItemCount() > 0 ? GetSubtitle() : CString());
    m_Graph.SetSubsetColors(0, DlgSelfAdjustingGrouping_cpp::kSeriesColor);
    // Comes last, after the data, titles and colours have been set.
    m_Graph.SetPEactions(0);
}

void CDlgSelfAdjustingGrouping::OnGridClick() {
    if (GetItemCount() == 0) return;
    // The heading row gives -1 and is turned away below.
    const long nItem = m_Grid.GetRow() - 1;
    if (nItem < 0 || nItem >= GetItemCount()) return;
    // The clicked item becomes the base. This reorders all items, so both grid and graph have to
    // be filled again.
    CalcDeviations(static_cast<int>(nItem));
    FillGrid();
    DrawGraph();
}

void CDlgSelfAdjustingGrouping::OnGraphPointClick(short*, LONG* pPoint) {
    if (pPoint) ChoosePoint(*pPoint);
}

// Lists every item up to and including the point: point 2 gives items 0, 1 and 2. m_nSelected is
// therefore the last index and not a count.
void CDlgSelfAdjustingGrouping::ChoosePoint(long nPoint) {
    if (GetItemCount() == 0 || nPoint >= GetItemCount()) return;
    m_nSelected = static_cast<int>(nPoint);
    m_List.ResetContent();
    for (int i = 0; i <= m_nSelected; i++) m_List.AddString(GetItemText(i));
    if (m_nSelected >= 0)
        if (CWnd* pOK = GetDlgItem(IDOK)) pOK->EnableWindow(TRUE);
}

// The mode commands, the grid click and the graph's point click of a grouping dialog, by the
// control ids of its class.
#define GROUPING_MAPS(TDialog)                                                                              \
    BEGIN_MESSAGE_MAP(TDialog, CDialog)                                                                   \
    ON_COMMAND_RANGE(TDialog::IDC_MODE0, TDialog::IDC_MODE2, &TDialog::OnModeCommand)                      \
    END_MESSAGE_MAP()                                                                                     \
    BEGIN_EVENTSINK_MAP(TDialog, CDialog)                                                                 \
    ON_EVENT(TDialog, TDialog::IDC_GRID, DISPID_CLICK, &TDialog::OnGridClick, VTS_NONE)                    \
    ON_EVENT(TDialog, TDialog::IDC_GRAPH, DISPID_PEGRAPH_POINTCLICK, &TDialog::OnGraphPointClick, VTS_PI2 VTS_PI4) \
    END_EVENTSINK_MAP()

// ---- the CLF-ratio grouping -------------------------------------------------------------------------

GROUPING_MAPS(CDlgClfRatioGrouping)

CDlgClfRatioGrouping::CDlgClfRatioGrouping(CWnd* pParent)
    : CDlgSelfAdjustingGrouping({IDD, IDC_LIST, IDC_GRID, IDC_GRAPH, IDC_MODE0, "Experimental Pairs", 3500,
                                 "Deviations of Transmission Coefficient"},
                                pParent) {}

// The same form as strPair in CollectItems, which is compared with the grouped names; the two must
// be changed together.
CString CDlgClfRatioGrouping::GetItemText(int i) const {
    CString strText;
    strText.Format("%s <-> %s", m_sources[static_cast<std::size_t>(i)].GetString(),
                   m_responses[static_cast<std::size_t>(i)].GetString());
    return strText;
}

// Naming item 0 as the base relies on the sorting to put the base first.
CString CDlgClfRatioGrouping::GetSubtitle() const { return "Base: " + GetItemText(0); }

int CDlgClfRatioGrouping::CollectItems() {
    m_sources.clear();
    m_responses.clear();
    m_ratios.clear();
    // Line junctions are measured by experiments of type 25, area junctions by type 26; point
    // junctions by none.
    const int nType = m_nMode == 1 ? 25 : m_nMode == 2 ? 26 : -1;
    // Mode 0 ends here with no items, and the emptied arrays agree with the count of 0.
    if (nType < 0 || !m_pProject) return 0;
    std::vector<CString> grouped;
    GetGroupedNames(grouped);
    for (CDAQExperiment* pRun : ConsideredRuns()) {
        CHSEAClfFunction* pRatio = pRun->GetClfRatio();
        // Runs without a CLF ratio or of the other junction type are passed over before their
        // names are read.
        if (!pRatio || pRun->GetExpTypeCode() != nType) continue;
        const CString strSource = pRun->GetSubsystemName(0), strResponse = pRun->GetSubsystemName(1);
        if (!m_pProject->IsConnected(strSource, strResponse)) continue;
        CString strPair;
        strPair.Format("%s <-> %s", strSource.GetString(), strResponse.GetString());
        // The text is compared as it stands, so a grouped "A <-> B" does not leave out "B <-> A".
        if (Contains(grouped, strPair)) continue;
        m_sources.push_back(strSource);
        m_responses.push_back(strResponse);
        // Not owned: the function belongs to the run, and the three arrays must grow together to
        // stay parallel.
        m_ratios.push_back(pRatio);
    }
    return static_cast<int>(m_sources.size());
}

void CDlgClfRatioGrouping::GetItemValues(int i, std::vector<double>& frequencies, std::vector<double>& values) {
    CHSEAClfFunction* pRatio = m_ratios[static_cast<std::size_t>(i)];
    // The smaller of band count and ratio frequencies: with 20 bands and 16 frequencies, 16 values
    // are read. Without bands the item has none.
    const int n = std::min(static_cast<int>(BandCentres().size()), static_cast<int>(pRatio->GetFrequencyCount()));
    for (int k = 0; k < n; k++) {
        frequencies.push_back(*pRatio->GetFrequencyPtr(static_cast<UINT>(k)));
        // The two CLF values of band k, one for each index, are made into one value by a rule that
        // depends on the mode.
        values.push_back(CGroupingFit::ClfRatioValue(*pRatio->GetClfValuePtr(k, 0), *pRatio->GetClfValuePtr(k, 1), m_nMode));
    }
}

// The ratios must move with the names, since GetItemValues finds an item's curve by the same
// index.
void CDlgClfRatioGrouping::ReorderNames(const std::vector<int>& order) {
    DlgSelfAdjustingGrouping_cpp::Reorder(m_sources, order);
    DlgSelfAdjustingGrouping_cpp::Reorder(m_responses, order);
    DlgSelfAdjustingGrouping_cpp::Reorder(m_ratios, order);
}

// ---- the DLF-alpha grouping -------------------------------------------------------------------------

GROUPING_MAPS(CDlgDlfAlphaGrouping)

CDlgDlfAlphaGrouping::CDlgDlfAlphaGrouping(CWnd* pParent)
    : CDlgSelfAdjustingGrouping({IDD, IDC_LIST, IDC_GRID, IDC_GRAPH, IDC_MODE0, "Subsystems", 2000,
                                 "Deviations of Absorption Coefficient"},
                                pParent) {}

CString CDlgDlfAlphaGrouping::GetItemText(int i) const { return m_names[static_cast<std::size_t>(i)]; }

CString CDlgDlfAlphaGrouping::GetSubtitle() const { return "Base: " + GetItemText(0); }

// Offers each subsystem of the considered runs whose absorption values are all positive, which is
// not yet grouped and whose type fits the mode.
int CDlgDlfAlphaGrouping::CollectItems() {
    m_names.clear();
    if (!m_pProject) return 0;
    std::vector<CString> grouped;
    GetGroupedNames(grouped);
    for (CDAQExperiment* pRun : ConsideredRuns()) {
        // A run has one absorption curve for each of its two subsystems, and each is judged alone:
        // one may be listed while the other is not.
        for (int nSlot = 0; nSlot < 2; nSlot++) {
            CHSEADlfFunction* pAlpha = pRun->GetDlfAlpha(nSlot);
            if (!pAlpha) continue;
            BOOL bPositive = TRUE;
            // A single value of zero or less rules the curve out and ends the loop: {0.1, 0.0,
            // 0.2} stops at the second value.
            for (UINT k = 0; k < pAlpha->GetFrequencyCount() && bPositive; k++) bPositive = *pAlpha->GetValuePtr(static_cast<int>(k)) > 0.0;
            const CString strName = pRun->GetSubsystemName(nSlot);
            if (bPositive && !Contains(grouped, strName)) AddSubsystemOfMode(strName);
        }
    }
    return static_cast<int>(m_names.size());
}

void CDlgDlfAlphaGrouping::AddSubsystemOfMode(const CString& strName) {
    using namespace DlgSelfAdjustingGrouping_cpp;
    // A subsystem can appear in several runs but is listed once; GetItemValues takes its averaged
    // values.
    if (Contains(m_names, strName)) return;
    // The type is looked up with a copy, so m_names gets the name as the run gave it, whatever the
    // call does to its argument.
    CString strPlain = strName;
    const int nType = m_pProject->GetSubsystemType(strPlain, FALSE);
    // Mode 0 takes type 0, mode 1 types 1 to 4 and mode 2 type 6; a subsystem of any other type,
    // such as 5, is listed in no mode.
    const bool bFits = (m_nMode == 0 && nType == kTypeBeam) ||
                       (m_nMode == 1 && nType >= kFirstShellType && nType <= kLastShellType) ||
                       (m_nMode == 2 && nType == kTypeCavity);
    if (bFits) m_names.push_back(strName);
}

// The values are the subsystem's averages over the experimental data, not those of the run that
// brought it into the list. Without data both arrays stay empty.
void CDlgDlfAlphaGrouping::GetItemValues(int i, std::vector<double>& frequencies, std::vector<double>& values) {
    CHSEADaqData* pData = m_pProject ? m_pProject->GetDAQData(FALSE) : nullptr;
    if (!pData) return;
    frequencies = BandCentres();
    // Sized to the bands beforehand, because GetAveragedDlfAlpha gets a bare buffer and its
    // length; the frequencies are the band centres themselves.
    values.assign(frequencies.size(), 0.0);
    if (!values.empty())
        pData->GetAveragedDlfAlpha(m_names[static_cast<std::size_t>(i)], values.data(), static_cast<int>(values.size()), 1);
}

void CDlgDlfAlphaGrouping::ReorderNames(const std::vector<int>& order) {
    DlgSelfAdjustingGrouping_cpp::Reorder(m_names, order);
}
