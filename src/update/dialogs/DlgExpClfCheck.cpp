#include "update/dialogs/DlgExpClfCheck.h"

#include <algorithm>

#include "app/HSEAProject.h"
#include "app/ModelWindows.h"
#include "app/OrvaneApp.h"
#include "core/GfxUtil.h"
#include "core/HSEAClfFunction.h"
#include "core/OctaveManager.h"
#include "core/SystemContext.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "measure/DAQExperiment.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/UiHost.h"
#include "solver/HSEADominantPathData.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "update/dialogs/GridCopy.h"

namespace DlgExpClfCheck_cpp {
constexpr short kKeyC = 67;
constexpr short kShiftCtrl = 2;
constexpr int kConnected = 1, kNotConnected = 16;
constexpr double kInflowShare = 0.8;  // the paths that bring this share of the inflow are walked

CString Key(const CString& a, const CString& b) { return a + "->" + b; }
CString WithoutWaveSuffix(CString strName) {
    CGfxUtil::RemoveWaveSuffix(strName);
    return strName;
}
}  // namespace DlgExpClfCheck_cpp

BEGIN_MESSAGE_MAP(CDlgExpClfCheck, CDialog)
    ON_BN_CLICKED(CDlgExpClfCheck::IDC_REPORT1, &CDlgExpClfCheck::OnReportChanged)
    ON_BN_CLICKED(CDlgExpClfCheck::IDC_REPORT2, &CDlgExpClfCheck::OnReportChanged)
    ON_BN_CLICKED(CDlgExpClfCheck::IDC_REPORT3, &CDlgExpClfCheck::OnReportChanged)
    ON_BN_CLICKED(CDlgExpClfCheck::IDC_REFRESH, &CDlgExpClfCheck::OnReportChanged)
    ON_WM_CLOSE()
    ON_WM_SIZE()
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CDlgExpClfCheck, CDialog)
    ON_EVENT(CDlgExpClfCheck, CDlgExpClfCheck::IDC_GRID, DISPID_KEYDOWN, &CDlgExpClfCheck::OnGridKeyDown, VTS_PI2 VTS_I2)
END_EVENTSINK_MAP()

// ---- one dialog per model ------------------------------------------------------------------------

CDlgExpClfCheck* CDlgExpClfCheck::CreateForModel(CHSEAModelData* pModel, CWnd* pParent) {
    if (!pModel || FindForModel(pModel)) return nullptr;
    auto* pDlg = new CDlgExpClfCheck(pModel, pParent);
    CModelWindows::Register(pModel, EModelWindow::ExpClfCheck, pDlg);
    return pDlg;
}

CDlgExpClfCheck* CDlgExpClfCheck::FindForModel(const CHSEAModelData* pModel) {
    return static_cast<CDlgExpClfCheck*>(CModelWindows::Find(pModel, EModelWindow::ExpClfCheck));
}

void CDlgExpClfCheck::CloseForModel(const CHSEAModelData* pModel) { CModelWindows::Close(pModel, EModelWindow::ExpClfCheck); }

CDlgExpClfCheck::CDlgExpClfCheck(CHSEAModelData* pModel, CWnd* pParent)
    : CDialog(IDD, pParent), m_pProject(theApp.GetCurrentProject()), m_pModel(pModel) {}

// A window destroyed by the user or with its owner leaves the registry, which deletes it; one
// closed through the registry is deleted there.
void CDlgExpClfCheck::PostNcDestroy() {
    if (FindForModel(m_pModel) == this) CloseForModel(m_pModel);
}

void CDlgExpClfCheck::OnCancel() { DestroyWindow(); }
void CDlgExpClfCheck::OnClose() { DestroyWindow(); }

void CDlgExpClfCheck::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SOURCE, m_Sources);
    DDX_Control(pDX, IDC_BAND, m_Bands);
    DDX_Control(pDX, IDC_GRID, m_Grid);
    int nType = std::max(0, m_nReportType);
    DDX_Radio(pDX, IDC_REPORT1, nType);
    if (pDX->m_bSaveAndValidate) m_nReportType = nType;
}

BOOL CDlgExpClfCheck::OnInitDialog() {
    CDialog::OnInitDialog();
    CollectSources();
    FindSide();
    CollectExpClfs();
    FillBandCombo();
    FillSourceCombo();
    m_Bands.SetCurSel(0);
    m_Sources.SetCurSel(0);
    SetupGrid(-1);
    CRect rect;
    GetClientRect(&rect);
    PlaceGrid(rect.Width(), rect.Height());
    return TRUE;
}

// ---- what the check works on ---------------------------------------------------------------------

// The model's results with the first of their input subsystems, in result order.
std::vector<std::pair<CHSEAResultData*, CString>> CDlgExpClfCheck::ResultSources() const {
    std::vector<std::pair<CHSEAResultData*, CString>> sources;
    if (!m_pProject || !m_pModel) return sources;
    CMElementList results;
    m_pProject->GetResultsOfModel(m_pModel, results);
    for (int i = 0; i < results.GetCount(); i++) {
        auto* pResult = dynamic_cast<CHSEAResultData*>(results.GetAt(i));
        if (!pResult) continue;
        CHSEASubsystemTable inputs;
        pResult->GetInputSubsystems(&inputs, TRUE);
        sources.emplace_back(pResult, inputs.GetName(0));
    }
    return sources;
}

void CDlgExpClfCheck::CollectSources() {
    m_sources.RemoveAll();
    for (const auto& source : ResultSources()) m_sources.Add(source.second);
}

void CDlgExpClfCheck::FindSide() {
    CHSEASubsystemTable names;
    if (m_pProject) m_pProject->GetNetworkNames(names, FALSE);
    int nLeft = 0, nRight = 0;
    for (int i = 0; i < names.GetCount(); i++) {
        const int nSide = CGfxUtil::GetSide(names.GetName(i));
        nLeft += nSide == 0;
        nRight += nSide == 1;
    }
    m_nSide = nLeft < nRight ? 1 : 0;
}

void CDlgExpClfCheck::CollectExpClfs() {
    m_expClfs.clear();
    CHSEADaqData* pData = m_pProject ? m_pProject->GetDAQData(FALSE) : nullptr;
    if (!pData) return;
    std::vector<CHSEAExp*> experiments;
    pData->GetExperiments(experiments, 0, FALSE);
    for (CHSEAExp* pExp : experiments) {
        std::vector<CDAQExperiment*> runs;
        if (!pExp || !pExp->GetDAQExperiments(runs, FALSE) || runs.empty()) continue;
        CHSEAClfFunction* pClf = runs.front()->GetClf();
        if (!pClf) continue;
        const CString a = pClf->GetPairSubsystemName(0), b = pClf->GetPairSubsystemName(1);
        const CString ab = DlgExpClfCheck_cpp::Key(a, b), ba = DlgExpClfCheck_cpp::Key(b, a);
        if (m_expClfs.count(ab) || m_expClfs.count(ba)) continue;
        m_expClfs[ab] = pClf;
        m_expClfs[ba] = pClf;
    }
}

void CDlgExpClfCheck::FillBandCombo() {
    m_Bands.ResetContent();
    COctaveManager* pBands = m_pModel ? m_pModel->GetOctaveManager() : nullptr;
    for (int b = 0; pBands && b < pBands->GetCount(); b++) {
        CString strText;
        strText.Format("%g", pBands->GetFrequency(b));
        m_Bands.AddString(strText);
    }
    m_Bands.AddString("{All}");
}

void CDlgExpClfCheck::FillSourceCombo() {
    m_Sources.ResetContent();
    for (int i = 0; i < m_sources.GetCount(); i++) m_Sources.AddString(m_sources.GetName(i));
    m_Sources.AddString("{All}");
}

void CDlgExpClfCheck::SelectBands(int nItem) {
    m_selectedBands.clear();
    const int nBands = m_pModel && m_pModel->GetOctaveManager() ? m_pModel->GetOctaveManager()->GetCount() : 0;
    if (nItem >= nBands)
        for (int b = 0; b < nBands; b++) m_selectedBands.push_back(b);
    else if (nItem >= 0)
        m_selectedBands.push_back(nItem);
}

void CDlgExpClfCheck::SelectSources(int nItem) {
    m_selectedSources.RemoveAll();
    if (nItem >= m_sources.GetCount())
        for (int i = 0; i < m_sources.GetCount(); i++) m_selectedSources.Add(m_sources.GetName(i));
    else if (nItem >= 0)
        m_selectedSources.Add(m_sources.GetName(nItem));
}

CString CDlgExpClfCheck::SideMapped(CString strName) const {
    const int nSide = CGfxUtil::GetSide(strName);
    if (nSide != 2 && nSide != m_nSide) CGfxUtil::SwapSideSuffix(strName);
    return strName;
}

CHSEAResultData* CDlgExpClfCheck::FindResultOfSource(const CString& strSource) const {
    for (const auto& source : ResultSources())
        if (source.second == strSource) return source.first;
    return nullptr;
}

int CDlgExpClfCheck::GetLinkFlag(const CString& strFirst, const CString& strSecond) const {
    return m_pProject && m_pProject->IsConnected(strFirst, strSecond) ? DlgExpClfCheck_cpp::kConnected
                                                                         : DlgExpClfCheck_cpp::kNotConnected;
}

BOOL CDlgExpClfCheck::HasExpClf(const CString& a, const CString& b) const {
    return m_expClfs.count(DlgExpClfCheck_cpp::Key(a, b)) || m_expClfs.count(DlgExpClfCheck_cpp::Key(b, a));
}

double CDlgExpClfCheck::GetExpClf(const CString& a, const CString& b, int nBand) const {
    auto it = m_expClfs.find(DlgExpClfCheck_cpp::Key(a, b));
    if (it == m_expClfs.end() || !it->second) return 0.0;
    CHSEAClfFunction* pClf = it->second;
    const int nDirection = pClf->GetSubsystemIndex(a);
    if (nDirection < 0 || nBand < 0 || nBand >= static_cast<int>(pClf->GetFrequencyCount())) return 0.0;
    return *pClf->GetClfValuePtr(nBand, nDirection);
}

// ---- the reports ------------------------------------------------------------------------------------

void CDlgExpClfCheck::Refresh(int nType, int nIndex, int nSourceIndex) {
    if (nIndex < m_Bands.GetCount()) m_Bands.SetCurSel(nIndex);
    if (nSourceIndex < m_Sources.GetCount()) m_Sources.SetCurSel(nSourceIndex);
    m_nReportType = nType;
    UpdateData(FALSE);
    Rebuild(nType, nIndex, nSourceIndex);
}

void CDlgExpClfCheck::OnReportChanged() {
    CWaitCursor wait;
    const int nBand = m_Bands.GetCurSel(), nSource = m_Sources.GetCurSel();
    UpdateData(TRUE);
    Rebuild(m_nReportType, nBand, nSource);
}

void CDlgExpClfCheck::Rebuild(int nType, int nBandItem, int nSourceItem) {
    SelectBands(nBandItem);
    SelectSources(nSourceItem);
    m_nReportType = nType;
    if (GetSafeHwnd()) UpdateData(FALSE);
    m_reports.clear();
    if (nType == 0 || nType == 1)
        CheckPathLinks(nType);
    else if (nType == 2)
        CheckNeighbourPairs();
    ShowReports(nType);
}

void CDlgExpClfCheck::CheckPathLinks(int nType) {
    using namespace DlgExpClfCheck_cpp;
    if (!m_pProject) return;
    CString strTarget = m_strTarget;
    m_pProject->GetSubsystemType(strTarget, TRUE);  // with its type sign
    for (int b : m_selectedBands) {
        std::set<CString> handled;
        for (int i = 0; i < m_selectedSources.GetCount(); i++) {
            const CString& s = m_selectedSources.GetName(i);
            CHSEAResultData* pResult = FindResultOfSource(s);
            CHSEADominantPathData* pPaths = pResult ? pResult->CalcDominantPath(strTarget, FALSE, -1) : nullptr;
            if (!pPaths) continue;
            const int n = pPaths->FindMarkedPath(b);
            double dTotal = 0.0;
            for (int p = 0; p < n; p++)
                if (pPaths->GetPathLength(b, p) > 0) dTotal += *pPaths->GetNodeValuePtr(b, p, 0);
            double dSum = 0.0;
            for (int p = 0; p < n; p++) {
                const int nLength = pPaths->GetPathLength(b, p);
                if (nLength == 0 || kInflowShare * dTotal < dSum) break;
                dSum += *pPaths->GetNodeValuePtr(b, p, 0);
                int nPrevious = 0;
                for (int f = nLength - 1; f >= 0; f--) {
                    // A marker (the input, a loop, a dead end) is no subsystem of a link.
                    if (pPaths->GetNodeMarker(b, p, f) != DP_NODE_SUBSYSTEM ||
                        (f > 0 && pPaths->GetNodeMarker(b, p, f - 1) != DP_NODE_SUBSYSTEM))
                        continue;
                    const CString c = SideMapped(WithoutWaveSuffix(pPaths->GetNodeName(b, p, f)));
                    const CString d = SideMapped(WithoutWaveSuffix(f > 0 ? pPaths->GetNodeName(b, p, f - 1) : m_strTarget));
                    const int nFlag = GetLinkFlag(c, d);
                    if (handled.insert(Key(c, d)).second) {
                        if (nType == 0)
                            AddLinkReport(s, c, d, b, p, f);
                        else
                            AddBranchReports(s, c, d, b, p, f, nFlag, nPrevious);
                    }
                    nPrevious = nFlag;
                }
            }
            pPaths->ExternalRelease();
        }
    }
}

void CDlgExpClfCheck::AddLinkReport(const CString& strSource, const CString& c, const CString& d, int nBand, int nRank,
                                    int nNode) {
    if (c == d || GetExpClf(c, d, nBand) > 0.0 || !m_pProject || !m_pProject->IsConnected(c, d)) return;
    ReportData report;
    report.nType = 0;
    report.nBand = nBand;
    report.strSource = strSource;
    report.nRank = nRank + 1;
    report.nPosition[0] = nNode + 2;
    report.nPosition[1] = nNode + 1;
    report.strName[0] = c;
    report.strName[1] = d;
    m_reports.push_back(report);
}

void CDlgExpClfCheck::AddBranchReports(const CString& strSource, const CString& c, const CString& d, int nBand, int nRank,
                                       int nNode, int nFlag, int nPrevious) {
    using namespace DlgExpClfCheck_cpp;
    if (nFlag != kConnected || nPrevious != kNotConnected || !m_pProject) return;
    CHSEASubsystemTable connected;
    m_pProject->GetConnectedSubsystems(c, connected, 1);
    std::set<CString> taken;
    for (int i = 0; i < connected.GetCount(); i++) {
        if (connected.GetName(i) == c) continue;
        const CString e = SideMapped(connected.GetName(i));
        if (taken.count(e) || HasBranchReport(strSource, c, e, nBand)) continue;
        taken.insert(e);
        if (HasExpClf(c, e)) continue;
        ReportData report;
        report.nType = 1;
        report.nBand = nBand;
        report.strSource = strSource;
        report.nRank = nRank + 1;
        report.nPosition[0] = nNode + 3;
        report.nPosition[1] = nNode + 2;
        report.nPosition[2] = nNode + 1;
        report.strName[0] = c;
        report.strName[1] = d;
        report.strName[2] = e;
        m_reports.push_back(report);
    }
}

BOOL CDlgExpClfCheck::HasBranchReport(const CString& strSource, const CString& strFirst, const CString& strThird,
                                      int nBand) const {
    return std::any_of(m_reports.begin(), m_reports.end(), [&](const ReportData& r) {
        return r.strSource == strSource && r.strName[0] == strFirst && r.strName[2] == strThird && r.nBand == nBand;
    });
}

void CDlgExpClfCheck::CheckNeighbourPairs() {
    using DlgExpClfCheck_cpp::Key;
    if (!m_pProject) return;
    CHSEASubsystemTable neighbours;
    m_pProject->GetConnectedSubsystems(m_strTarget, neighbours, 1);
    std::set<CString> visited, handled;
    for (int i = 0; i < neighbours.GetCount(); i++) {
        const CString s = SideMapped(neighbours.GetName(i));
        if (!visited.insert(s).second) continue;
        CHSEASubsystemTable next;
        m_pProject->GetConnectedSubsystems(s, next, 1);
        for (int j = 0; j < next.GetCount(); j++) {
            const CString t = SideMapped(next.GetName(j));
            if (handled.count(Key(s, t)) || handled.count(Key(t, s))) continue;
            handled.insert(Key(s, t));
            if (HasExpClf(s, t)) continue;
            ReportData report;
            report.nType = 2;
            report.strName[0] = s;
            report.strName[1] = t;
            m_reports.push_back(report);
        }
    }
}

// ---- the grid ----------------------------------------------------------------------------------------

void CDlgExpClfCheck::SetupGrid(int nType) {
    if (!m_Grid.GetSafeHwnd()) return;
    m_Grid.Clear();
    m_Grid.SetFixedRows(0);
    m_Grid.SetFixedCols(0);
    struct Layout {
        std::vector<const char*> headers;
        std::vector<long> widths;
    };
    static const Layout kPaths = {{"#", "Freq", "Src", "Rank", "Path", "SS1", "SS2"}, {500, 800, 2000, 600, 600, 2000, 2000}};
    static const Layout kBranches = {{"#", "Freq", "Src", "Rank", "Path", "SS1", "SS2"}, {500, 800, 2000, 600, 800, 2000, 2000}};
    static const Layout kPairs = {{"#", "SS1", "SS2"}, {500, 2000, 2000}};
    static const Layout kEmpty = {{"", ""}, {500, 1000}};
    const Layout& layout = nType == 0 ? kPaths : nType == 1 ? kBranches : nType == 2 ? kPairs : kEmpty;
    m_Grid.SetCols(static_cast<long>(layout.headers.size()));
    m_Grid.SetRows(2);
    m_Grid.SetFixedRows(1);
    m_Grid.SetFixedCols(1);
    for (std::size_t c = 0; c < layout.headers.size(); c++) {
        m_Grid.SetColWidth(static_cast<long>(c), layout.widths[c]);
        m_Grid.SetTextMatrix(0, static_cast<long>(c), layout.headers[c]);
    }
}

void CDlgExpClfCheck::ShowReports(int nType) {
    SetupGrid(nType);
    if (!m_Grid.GetSafeHwnd()) return;
    std::vector<const ReportData*> shown;
    for (const ReportData& r : m_reports)
        if (r.nType == nType) shown.push_back(&r);
    if (shown.empty()) return;
    COctaveManager* pBands = m_pModel ? m_pModel->GetOctaveManager() : nullptr;
    m_Grid.SetRedraw(FALSE);
    m_Grid.SetRows(static_cast<long>(shown.size()) + 1);
    for (std::size_t i = 0; i < shown.size(); i++) {
        const ReportData& r = *shown[i];
        const long nRow = static_cast<long>(i) + 1;
        CString s;
        s.Format("%d", static_cast<int>(i) + 1);
        m_Grid.SetTextMatrix(nRow, 0, s);
        if (nType == 2) {
            m_Grid.SetTextMatrix(nRow, 1, r.strName[0]);
            m_Grid.SetTextMatrix(nRow, 2, r.strName[1]);
            continue;
        }
        s.Format("%g", pBands && r.nBand < pBands->GetCount() ? pBands->GetFrequency(r.nBand) : 0.0);
        m_Grid.SetTextMatrix(nRow, 1, s);
        m_Grid.SetTextMatrix(nRow, 2, r.strSource);
        s.Format("%d", r.nRank);
        m_Grid.SetTextMatrix(nRow, 3, s);
        if (nType == 0)
            s.Format("%d->%d", r.nPosition[0], r.nPosition[1]);
        else
            s.Format("%d->%d->%d", r.nPosition[0], r.nPosition[1], r.nPosition[2]);
        m_Grid.SetTextMatrix(nRow, 4, s);
        m_Grid.SetTextMatrix(nRow, 5, r.strName[0]);
        m_Grid.SetTextMatrix(nRow, 6, nType == 0 ? r.strName[1] : r.strName[2]);
    }
    m_Grid.SetRedraw(TRUE);
}

CString CDlgExpClfCheck::WriteSelection() {
    CString strText, strLine, strBand, strSource;
    strText.Format("Report #%d\r\n", std::max(0, m_nReportType) + 1);
    if (m_Bands.GetSafeHwnd() && m_Bands.GetCurSel() >= 0) m_Bands.GetLBText(m_Bands.GetCurSel(), strBand);
    if (m_Sources.GetSafeHwnd() && m_Sources.GetCurSel() >= 0) m_Sources.GetLBText(m_Sources.GetCurSel(), strSource);
    strLine.Format("Freq:\t%s\tSource subsystem:\t%s\tTarget subsystem:\t%s\r\n", strBand.GetString(), strSource.GetString(),
                   m_strTarget.GetString());
    const GridSelection sel = GetGridSelection(m_Grid);
    return strText + strLine + m_Grid.GetTextMatrix(0, 0) + SelectedHeadingsText(m_Grid, sel) + "\r\n" +
           SelectedRowsText(m_Grid, sel, 1);
}

void CDlgExpClfCheck::CopyToClipboard() { CopyTableText(this, WriteSelection()); }

void CDlgExpClfCheck::PlaceGrid(int cx, int cy) {
    if (!m_Grid.GetSafeHwnd()) return;
    CRect rect;
    m_Grid.GetWindowRect(&rect);
    ScreenToClient(&rect);
    m_Grid.SetWindowPos(nullptr, 0, rect.top, cx, std::max(0, cy - static_cast<int>(rect.top)), SWP_NOZORDER);
}

void CDlgExpClfCheck::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    PlaceGrid(cx, cy);
}

void CDlgExpClfCheck::OnGridKeyDown(short* pKeyCode, short nShift) {
    if (pKeyCode && *pKeyCode == DlgExpClfCheck_cpp::kKeyC && nShift == DlgExpClfCheck_cpp::kShiftCtrl) CopyToClipboard();
}
