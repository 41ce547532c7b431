/*
 * Finds the dominant power paths into one base subsystem and shows them as a bar chart, a table
 * and styled links in the network diagram. SetBase computes the paths for a new base, while
 * SetBand keeps them and only switches the band; both end in Refresh. Refresh computes the shares
 * first, because the chart reads them. Clicks in the chart or table, or a selected pair of
 * subsystems, change just the rank and redraw the diagram. The parent view is told by message when
 * to redraw, update the model or close.
 */
#include "solver/dialogs/DlgShowDp.h"

#include <algorithm>

#include "app/AppState.h"
#include "app/EditLogWnd.h"
#include "app/HSEAOptions.h"
#include "app/HSEAProject.h"
#include "core/GfxUtil.h"
#include "core/OctaveManager.h"
#include "core/SystemContext.h"
#include "measure/dialogs/ExpandDialogSection.h"
#include "platform/com/OleVariant.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/UiHost.h"
#include "solver/HSEADominantPathData.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "views/data/HSEANetwork.h"
#include "views/data/NetworkDiagram.h"

namespace {
constexpr double kTwoPi = 6.28318530717959;
constexpr int kDpLabelFlags = 0x8000;
// COLORREF keeps red in the lowest byte and blue in the third, so 0xFF0000 is blue and 240 is a
// red.
constexpr COLORREF kBlue = 0xFF0000, kGreen = 0x8000, kRed = 240;

// Graph properties by dispatch id.
enum {
    kMainTitle = 11, kSubsets = 13, kPoints = 14, kTitleFont = 22, kTitleBold = 23, kLabelFont = 30,
    kManualY = 61, kMinY = 62, kMaxY = 63, kManualX = 76, kMinX = 77, kMaxX = 78, kActions = 115,
    kYData = 135, kSubsetLabels = 139, kPointLabels = 140, kSubsetColors = 141,
};

// Arguments need an L suffix, a decimal point or a cast to pick an overload: a plain int converts
// equally well to long and double, and the call would be ambiguous.
COleVariant Value(long n) { return COleVariant(static_cast<LONG>(n), VT_I4); }
COleVariant Value(double d) { return COleVariant(d); }
COleVariant Value(LPCTSTR s) { return COleVariant(s); }

// Used on energies and coupling factors, so that a negative value counts as none instead of
// turning the sign of a power.
double NonNegative(double d) { return d < 0.0 ? 0.0 : d; }
}  // namespace

BEGIN_MESSAGE_MAP(CDlgShowDp, CDialog)
    ON_BN_CLICKED(CDlgShowDp::IDC_DETAILS, &CDlgShowDp::OnToggleDetails)
    ON_BN_CLICKED(CDlgShowDp::IDC_UPDATE, &CDlgShowDp::OnUpdateModel)
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CDlgShowDp, CDialog)
    ON_EVENT(CDlgShowDp, CDlgShowDp::IDC_GRAPH, DISPID_PEGRAPH_POINTCLICK, &CDlgShowDp::OnGraphPointClick,
             VTS_PI2 VTS_PI4)
    ON_EVENT(CDlgShowDp, CDlgShowDp::IDC_GRID, DISPID_CLICK, &CDlgShowDp::OnGridClick, VTS_NONE)
END_EVENTSINK_MAP()

CDlgShowDp::CDlgShowDp(CHSEAProject* pProject, CHSEAResultData* pResult, CHSEANetwork* pNetwork, CWnd* pParentView)
    : CDialog(IDD, pParentView), m_pProject(pProject), m_pResult(pResult), m_pNetwork(pNetwork), m_pView(pParentView) {}

CDlgShowDp::~CDlgShowDp() {
    // The dialog owns the path data that CalcDominantPath returned and gives it up through
    // ExternalRelease.
    if (m_pPaths) m_pPaths->ExternalRelease();
}

void CDlgShowDp::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_GRAPH, m_Graph);
    DDX_Control(pDX, IDC_GRID, m_Grid);
    // m_bHold follows the check box only when data is exchanged, which is why SetBase calls
    // UpdateData before testing it.
    DDX_Check(pDX, IDC_HOLD, m_bHold);
}

BOOL CDlgShowDp::OnInitDialog() {
    CDialog::OnInitDialog();
    m_bExpanded = 0;
    ExpandDialogSection(this, IDC_SECTION_TOP, IDC_SECTION_BOTTOM, IDC_DETAILS, m_bExpanded);
    CSEAModelData* pModel = m_pResult ? m_pResult->GetSEAModelData(FALSE) : nullptr;
    // The cast yields null for a missing result, a missing model or a model of another class, and
    // the update button is disabled in each of these cases.
    if (CWnd* pUpdate = GetDlgItem(IDC_UPDATE)) pUpdate->EnableWindow(dynamic_cast<CHSEAModelData*>(pModel) != nullptr);
    return TRUE;
}

void CDlgShowDp::OnToggleDetails() {
    m_bExpanded = !m_bExpanded;
    ExpandDialogSection(this, IDC_SECTION_TOP, IDC_SECTION_BOTTOM, IDC_DETAILS, m_bExpanded);
}

// The paths are not recomputed, because their data is asked per band. The rank is kept too;
// DrawSelectedPath checks it against the number of marked paths in the new band.
void CDlgShowDp::SetBand(int nBand) {
    m_nBand = nBand;
    if (m_pNetwork) m_pNetwork->SetCurrentData(m_pResult, nBand, FALSE);
    Refresh();
}

void CDlgShowDp::SetBase(LPCTSTR lpszName) {
    if (!lpszName || !*lpszName) return;
    UpdateData(TRUE);
    // While hold is checked, selecting another subsystem leaves the base and its paths as they
    // are.
    if (m_bHold) return;
    CString strName = lpszName;
    if (m_pProject) m_pProject->GetSubsystemType(strName, TRUE);
    m_strBase = strName;
    // The order matters: SetRank checks rank 0 against the new paths, and Refresh then draws with
    // that rank.
    ComputePaths();
    SetRank(0);
    Refresh();
}

// The old data is released and the pointer cleared before the new calculation, so without a result
// m_pPaths stays null and Refresh draws nothing.
void CDlgShowDp::ComputePaths() {
    if (m_pPaths) m_pPaths->ExternalRelease();
    m_pPaths = nullptr;
    CWaitCursor wait;
    if (m_pResult) m_pPaths = m_pResult->CalcDominantPath(m_strBase, FALSE, -1);
}

// Accepts a rank only if it is among the marked paths of this band and its path has at least two
// nodes; otherwise m_nRank becomes -1, meaning no selection. With three marked paths, 0 to 2 can
// be chosen and 3 gives -1. The update button follows the outcome.
void CDlgShowDp::SetRank(int nRank) {
    m_nRank = -1;
    if (m_pPaths && nRank >= 0 && nRank < m_pPaths->FindMarkedPath(m_nBand) && m_pPaths->GetPathLength(m_nBand, nRank) >= 2)
        m_nRank = nRank;
    if (CWnd* pUpdate = GetDlgItem(IDC_UPDATE)) pUpdate->EnableWindow(m_nRank >= 0);
}

void CDlgShowDp::Refresh() {
    if (!m_pPaths) return;
    ComputeShares();
    DrawSelectedPath();
    FillGraph();
    FillGrid();
}

// One name makes a new base, and two names are taken as the ends of a link to the current base.
// Other counts change nothing.
void CDlgShowDp::SelectSubsystems(const CHSEASubsystemTable& names) {
    if (names.GetCount() == 1)
        SetBase(names.GetName(0));
    else if (names.GetCount() == 2)
        SelectRankByPair(names.GetName(0), names.GetName(1));
}

// One of the two names must be the base without its wave suffix; the other is looked up as the
// first node of a path. The order of the pair does not matter. If neither is the base, or no path
// starts with the other name, the current rank stays.
void CDlgShowDp::SelectRankByPair(const CString& strFirst, const CString& strSecond) {
    CString strBase = m_strBase;
    CGfxUtil::RemoveWaveSuffix(strBase);
    CString strX;
    if (strFirst != strBase) {
        if (strSecond != strBase) return;
        strX = strFirst;
    } else {
        strX = strSecond;
    }
    const int k = FindRankByFirstNode(strX);
    if (k < 0) return;
    m_nRank = k;
    DrawSelectedPath();
}

// Compares without wave suffixes, so paths that differ only in the wave type of their first node
// match the same name. The lowest such rank is returned, or -1.
int CDlgShowDp::FindRankByFirstNode(const CString& strName) {
    if (!m_pPaths) return -1;
    for (int k = 0; k < m_pPaths->FindMarkedPath(m_nBand); k++) {
        CString strNode = m_pPaths->GetNodeName(m_nBand, k, 0);
        CGfxUtil::RemoveWaveSuffix(strNode);
        if (strNode == strName) return k;
    }
    return -1;
}

void CDlgShowDp::OnGraphPointClick(short*, LONG* pPoint) {
    // FillGraph puts rank i at point i, so the clicked point is the rank. A null pointer clears
    // the selection.
    SetRank(pPoint ? static_cast<int>(*pPoint) : -1);
    DrawSelectedPath();
}

void CDlgShowDp::OnGridClick() {
    // Each rank takes two columns after column 0: columns 1 and 2 give rank 0, columns 3 and 4
    // give rank 1. Integer division cuts toward zero, so column 0 also gives rank 0.
    SetRank((static_cast<int>(m_Grid.GetCol()) - 1) / 2);
    DrawSelectedPath();
}

void CDlgShowDp::NotifyView(WPARAM wParam, LPARAM lParam) {
    // The view's window may already be gone, hence the check. SendMessage returns only after the
    // view has handled the message.
    if (m_pView && ::IsWindow(m_pView->m_hWnd)) m_pView->SendMessage(WM_DOMINANT_PATHS, wParam, lParam);
}

void CDlgShowDp::OnUpdateModel() {
    if (m_pPaths && m_pView) NotifyView(kUpdateModel, m_nRank);
}

// Does not end the dialog itself; closing is left to the view that receives kClose.
void CDlgShowDp::OnCancel() { NotifyView(kClose, 0); }

// ---- shares ------------------------------------------------------------------------------------------

int CDlgShowDp::GetShownRankCount() { return m_pPaths ? std::min(m_pPaths->FindMarkedPath(m_nBand), int(kMaxShownRanks)) : -1; }

// Turns the power of each path into a percentage of the total over all marked paths, including
// those beyond the shown ones. If two shown paths carry 30 and 10 and a hidden one 10, the total
// is 50 and the bars read 60 and 20, so they need not add up to 100.
void CDlgShowDp::ComputeShares() {
    std::fill(std::begin(m_fDirect), std::end(m_fDirect), 0.0f);
    std::fill(std::begin(m_fGlobal), std::end(m_fGlobal), 0.0f);
    const int m = GetShownRankCount();
    double dTotal = 0.0;
    for (int j = 0; m_pPaths && j < m_pPaths->FindMarkedPath(m_nBand); j++) {
        double dDirect = 0.0, dGlobal = 0.0;
        // A path with a single node has no link to the base, so its node value is taken as direct
        // power and its global part stays zero.
        if (m_pPaths->GetPathLength(m_nBand, j) <= 1)
            dDirect = *m_pPaths->GetNodeValuePtr(m_nBand, j, 0);
        else
            CalcDirectAndGlobalPower(m_pPaths->GetNodeName(m_nBand, j, 0), m_strBase, dDirect, dGlobal);
        // The arrays have room for the shown ranks only, while later ranks still count in the
        // total below.
        if (j < m) {
            m_fDirect[j] = static_cast<float>(dDirect);
            m_fGlobal[j] = static_cast<float>(dGlobal);
        }
        dTotal += dDirect + dGlobal;
    }
    // Scaling is skipped unless the total is positive, which keeps the division from meeting zero.
    if (dTotal > 0.0 && m > 0)
        for (int k = 0; k < m; k++) {
            m_fDirect[k] = static_cast<float>(m_fDirect[k] * 100.0 / dTotal);
            m_fGlobal[k] = static_cast<float>(m_fGlobal[k] * 100.0 / dTotal);
        }
}

void CDlgShowDp::CalcDirectAndGlobalPower(const CString& strX, const CString& strBase, double& dDirect, double& dGlobal) {
    COctaveManager* pBands = m_pResult->GetOctaveManager();
    // Without a band manager the frequency is 0, and both powers come out as zero.
    const double dOmega = kTwoPi * (pBands ? pBands->GetFrequency(m_nBand) : 0.0);
    const double dEX = NonNegative(m_pResult->GetEnergy(strX, m_nBand, FALSE));
    const double dEB = NonNegative(m_pResult->GetEnergy(strBase, m_nBand, FALSE));
    const double dXB = NonNegative(m_pResult->GetDirectClf(strX, strBase, m_nBand));
    const double dBX = NonNegative(m_pResult->GetDirectClf(strBase, strX, m_nBand));
    dDirect = (dXB * dEX - dBX * dEB) * dOmega;
    const CString strGroup = m_pNetwork ? m_pNetwork->GetName() : CString();
    const double dG = NonNegative(m_pResult->GetGlobalClf(strX, strBase, m_nBand, -1, strGroup));
    dGlobal = dG * dEX * dOmega;
}

// ---- graph and grid ----------------------------------------------------------------------------------

void CDlgShowDp::FillGraph() {
    // The chart can be filled only once its window exists.
    if (!m_Graph.m_hWnd) return;
    m_Graph.SetProperty(kActions, Value(20L));
    const int m = GetShownRankCount();
    m_Graph.SetProperty(kSubsets, Value(3L));
    // The chart keeps at least one point even when no path is marked, to hold the placeholder set
    // in the else branch.
    m_Graph.SetProperty(kPoints, Value(static_cast<long>(std::max(m, 1))));
    if (m > 0) {
        for (int i = 0; i < m; i++) {
            m_Graph.SetPropertyIndexed(kYData, 0, i, Value(static_cast<double>(m_fDirect[i])));
            m_Graph.SetPropertyIndexed(kYData, 1, i, Value(static_cast<double>(m_fGlobal[i])));
            // The third bar is the sum of the other two, so a negative direct part lowers it.
            m_Graph.SetPropertyIndexed(kYData, 2, i, Value(static_cast<double>(m_fDirect[i] + m_fGlobal[i])));
            m_Graph.SetPropertyIndexed(kPointLabels, i, Value(m_pPaths->GetNodeName(m_nBand, i, 0)));
        }
    } else {
        // With no marked path a single placeholder point is drawn, labelled with the base name.
        m_Graph.SetPropertyIndexed(kYData, 0, 0, Value(1.0));
        m_Graph.SetPropertyIndexed(kYData, 1, 0, Value(0.0));
        m_Graph.SetPropertyIndexed(kYData, 2, 0, Value(0.0));
        m_Graph.SetPropertyIndexed(kPointLabels, 0, Value(m_strBase));
    }
    const COLORREF colors[] = {kBlue, kGreen, kRed};
    const char* labels[] = {"Direct", "Global", "Total"};
    for (int s = 0; s < 3; s++) {
        m_Graph.SetPropertyIndexed(kSubsetColors, s, Value(static_cast<long>(colors[s])));
        m_Graph.SetPropertyIndexed(kSubsetLabels, s, Value(labels[s]));
    }
    SetGraphLook();
    m_Graph.SetProperty(kActions, Value(0L));
}

// Relies on the null test of m_pPaths in Refresh, since the title reads the band text from it.
void CDlgShowDp::SetGraphLook() {
    CString strTitle;
    strTitle.Format("Net Power (%%) to %s at %s[Hz]", m_strBase.GetString(), m_pPaths->GetPageText(m_nBand).GetString());
    m_Graph.SetProperty(kMainTitle, Value(strTitle));
    m_Graph.SetProperty(kTitleFont, Value("Times New Roman"));
    m_Graph.SetProperty(kTitleBold, Value(1L));
    m_Graph.SetProperty(kLabelFont, Value("Arial"));
    m_Graph.SetProperty(kManualY, Value(3L));
    // The vertical axis is fixed to 0 to 100 to match the percentages from ComputeShares, so
    // charts of different bands can be compared directly.
    m_Graph.SetProperty(kMinY, Value(0.0));
    m_Graph.SetProperty(kMaxY, Value(100.0));
    m_Graph.SetProperty(kManualX, Value(3L));
    m_Graph.SetProperty(kMinX, Value(0.0));
    m_Graph.SetProperty(kMaxX, Value(100.0));
    m_Graph.SetPlottingMethod(PEGPM_BAR);
    m_Graph.SetShowLegend(TRUE);
    m_Graph.SetGridLines(TRUE);
}

// Copies the table text for the current band into the grid, with column width and decimals from
// the project options, or 10 and 2 without them.
void CDlgShowDp::FillGrid() {
    if (!m_Grid.m_hWnd) return;
    CHSEAOptions* pOptions = m_pProject ? m_pProject->GetOptions() : nullptr;
    const int nWidth = pOptions ? pOptions->m_nTableCellWidth : 10;
    const int nPrecision = pOptions ? pOptions->m_nDecimalPlaces : 2;
    // Redrawing is off while the cells are written, so the grid is painted once at the end instead
    // of after each change.
    m_Grid.SetRedraw(FALSE);
    const int nCols = m_pPaths->GetTableColCount(m_nBand);
    const int nRows = m_pPaths->GetTableRowCount(m_nBand);
    // The size must be set before the widths and cells, as these are addressed by column and row
    // index.
    m_Grid.SetCols(nCols);
    m_Grid.SetRows(nRows);
    for (int j = 0; j < nCols; j++) m_Grid.SetColWidth(j, nWidth * 100);
    for (int i = 0; i < nRows; i++)
        for (int j = 0; j < nCols; j++) m_Grid.SetTextMatrix(i, j, m_pPaths->GetCellText(i, j, m_nBand, nPrecision));
    FitFlexGridColumns(m_Grid, 0, nCols - 1, nWidth * 100);
    m_Grid.SetRedraw(TRUE);
    ReportLoops();
}

// Writes a heading with band and base, then one line for each looped path. As FillGrid calls it, a
// report is added at every refresh, and the heading appears even when no path loops.
void CDlgShowDp::ReportLoops() {
    if (!GetAppState().GetOutputWnd()) return;
    CString strText;
    strText.Format("\r\nLoop detection:\t%sHz\t%s\r\n", m_pPaths->GetPageText(m_nBand).GetString(),
                   m_pPaths->GetBaseSubsystem().GetString());
    // Goes through all ranks, not only the marked ones that the chart and diagram use.
    for (int i = 0; i < m_pPaths->GetRankCount(); i++) {
        if (!m_pPaths->IsLooped(m_nBand, i)) continue;
        strText.AppendFormat("Rank #%d:", i + 1);
        const int nLength = m_pPaths->GetPathLength(m_nBand, i);
        // The last node of the path is left out, so a path of four nodes lists its first three.
        for (int k = 0; k < nLength - 1; k++) strText.AppendFormat("\t%s", m_pPaths->GetNodeName(m_nBand, i, k).GetString());
        strText += "\r\n";
    }
    // The output bar shows its Output pane, where the report goes.
    GetSystemContext().Output(strText);
}

// ---- the diagram -------------------------------------------------------------------------------------

CString CDlgShowDp::FormatLinkLabel(int nMode, int nRank, const CString& strSuffix, double dValue) {
    // Mode 0 shows the rank counted from 1 plus the wave suffix, so rank index 2 without a suffix
    // reads "3". Mode 1 adds the value in parentheses, and any other mode gives an empty label.
    CString strLabel;
    if (nMode == 0) {
        strLabel.Format("%d%s", nRank + 1, strSuffix.GetString());
    } else if (nMode == 1) {
        CString strValue;
        CGfxUtil::FormatExponent(strValue, dValue, 2);
        strLabel.Format("%d%s(%s)", nRank + 1, strSuffix.GetString(), strValue.GetString());
    }
    return strLabel;
}

// Restyles the diagram for the selected rank: first the links from all first contributors to the
// base, then the links further up the selected path. An invalid rank draws neither.
void CDlgShowDp::DrawSelectedPath() {
    if (m_pNetwork && m_pPaths) {
        const int nMode = m_pNetwork->GetDisplayMode();
        // The pair flags go first, so that the path styles below are set after them.
        m_pNetwork->ShowPairFlags(m_pResult, m_nBand);
        // The rank is checked again here because SetBand can change the band without going through
        // SetRank.
        const int nLength = m_nRank >= 0 && m_nRank < m_pPaths->FindMarkedPath(m_nBand)
                                ? m_pPaths->GetPathLength(m_nBand, m_nRank) : 0;
        if (nLength >= 2) {
            DrawFirstContributors(nMode);
            // Node 0 is the one next to the base, and each link runs from node i + 1 to node i. A
            // path of four nodes draws 1 to 0 and 2 to 1; its last node gets no link, and a path
            // of two nodes has none beyond the contributor link.
            for (int i = 0; i <= nLength - 3; i++) {
                CString strP = m_pPaths->GetNodeName(m_nBand, m_nRank, i + 1);
                CString strQ = m_pPaths->GetNodeName(m_nBand, m_nRank, i);
                // The call strips the suffix from strP and returns it: the diagram is addressed by
                // the bare name, while the label still shows the wave type.
                const CString strSuffix = CGfxUtil::RemoveWaveSuffix(strP);
                CGfxUtil::RemoveWaveSuffix(strQ);
                const CString strLabel = FormatLinkLabel(nMode, m_nRank, strSuffix, *m_pPaths->GetNodeValuePtr(m_nBand, m_nRank, i));
                const BYTE nCode = m_pResult->IsConnected(strP, strQ, m_nBand);
                // Codes 16 and 17 count as a global link and get their own pen; all other codes
                // are drawn as direct.
                const bool bGlobal = nCode == 16 || nCode == 17;
                m_pNetwork->GetDiagram()->SetLinkStyle(strP, strQ, bGlobal ? 0x600 : 0x500, bGlobal ? 2 : 1, strLabel, kDpLabelFlags);
            }
        }
    }
    // Sent even when nothing was styled, so the view redraws after every call.
    NotifyView(kRedraw, 0);
}

// Several ranks can start at the same subsystem with different wave types, yet the diagram has one
// link per pair. Their labels are therefore joined: in mode 0, ranks 0 and 2 from one subsystem
// without suffixes give "1, 3".
void CDlgShowDp::DrawFirstContributors(int nMode) {
    struct Contributor {
        CString name;
        CString label;
    };
    std::vector<Contributor> contributors;
    CString strSelected;
    for (int i = 0; i < m_pPaths->FindMarkedPath(m_nBand); i++) {
        CString strX = m_pPaths->GetNodeName(m_nBand, i, 0);
        const CString strSuffix = CGfxUtil::RemoveWaveSuffix(strX);
        // Taken after the suffix is removed, so that it can be compared with the merged names
        // below.
        if (i == m_nRank) strSelected = strX;
        const CString strLabel = FormatLinkLabel(nMode, i, strSuffix, *m_pPaths->GetNodeValuePtr(m_nBand, i, 0));
        // A linear search keeps the contributors in the order of their best rank.
        auto it = std::find_if(contributors.begin(), contributors.end(), [&](const Contributor& c) { return c.name == strX; });
        if (it == contributors.end())
            contributors.push_back({strX, strLabel});
        else
            it->label += ", " + strLabel;
    }
    CString strBase = m_strBase;
    CGfxUtil::RemoveWaveSuffix(strBase);
    for (const Contributor& c : contributors) {
        const BYTE nCode = m_pResult->IsConnected(c.name, strBase, m_nBand);
        const bool bGlobal = nCode == 16 || nCode == 17;
        const bool bSelected = c.name == strSelected;
        // Four pens tell the cases apart: selected or not, and global or direct. The selected ones
        // match the pens DrawSelectedPath uses, so the whole path looks alike.
        const int nPen = bSelected ? (bGlobal ? 0x600 : 0x500) : (bGlobal ? 0x400 : 0x200);
        m_pNetwork->GetDiagram()->SetLinkStyle(c.name, strBase, nPen, bGlobal ? 2 : 1, c.label, kDpLabelFlags);
    }
}
