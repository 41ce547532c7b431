/*
 * Builds the rows, graph points and copied text of an update-log window for one band.
 * CollectSources gathers the model's results, and SetBand or CollectLogs gathers the logs; the
 * row, graph and copy methods then read these lists. m_Logs begins with a null entry for the state
 * before any update, and that null is also what error logs of that state are looked up by.
 * m_Results and m_Sources run in parallel, index for index. AddNewLogs extends the log list later
 * without renumbering its entries.
 */
#include "update/dialogs/UpdateLogHistory.h"

#include <algorithm>

#include "core/ElementKinds.h"
#include "core/MElement.h"
#include "core/OctaveManager.h"
#include "core/SubsystemTable.h"
#include "platform/ui/GraphModel.h"
#include "solver/ErrorLog.h"
#include "solver/HSEAResultData.h"
#include "solver/SEAModelData.h"
#include "solver/UpdateLog.h"

namespace {
constexpr int kUpdateLogHistoryResultID = 51;
const char kUpdateLogHistoryTimeFormat[] = "%m/%d/%y (%H:%M:%S)";

bool HasBand_UpdateLogHistory(const CUpdateLog* pLog, int nBand) {
    for (int k = 0; k < pLog->GetUpdateCount(); k++)
        if (pLog->GetUpdate(k)->Band == nBand) return true;
    return false;
}
}  // namespace

CUpdateLogHistory::CUpdateLogHistory(CSEAModelData* pModel, CMElement* pProject)
    : m_pModel(pModel), m_pProject(pProject) {
    // The null entry is there from the start, so m_Logs.back() has something to return even before
    // a band is set.
    m_Logs.push_back(nullptr);
}

void CUpdateLogHistory::CollectSources() {
    m_Results.clear();
    m_Sources.clear();
    if (!m_pProject || !m_pModel) return;
    CMElementList list;
    m_pProject->CollectByID(kUpdateLogHistoryResultID, list, 1);
    for (int i = 0; i < list.GetCount(); i++) {
        auto* pResult = dynamic_cast<CHSEAResultData*>(list.GetAt(i));
        if (!pResult || pResult->GetModelNumber() != m_pModel->GetSerialNumber()) continue;
        CHSEASubsystemTable inputs;
        pResult->GetInputSubsystems(&inputs, TRUE);
        m_Results.push_back(pResult);
        // An empty string keeps the two lists the same length when a result has no input
        // subsystem.
        m_Sources.push_back(inputs.GetCount() > 0 ? inputs.GetAt(0) : CString());
    }
}

BOOL CUpdateLogHistory::SetBand(int nBand) {
    // The check precedes any change, so a refused band leaves the current list usable: with 10
    // bands, 0 to 9 pass.
    if (!m_pModel || nBand < 0 || nBand >= m_pModel->GetBandCount()) return FALSE;
    m_nBand = nBand;
    CollectLogs();
    return TRUE;
}

void CUpdateLogHistory::CollectLogs() {
    m_Logs.assign(1, nullptr);
    if (!m_pModel) return;
    for (int i = 0; i < m_pModel->GetUpdateLogCount(); i++) {
        CUpdateLog* pLog = m_pModel->GetUpdateLog(i);
        if (pLog && HasBand_UpdateLogHistory(pLog, m_nBand)) m_Logs.push_back(pLog);
    }
}

CUpdateLog* CUpdateLogHistory::GetLog(int i) const {
    // Null is the answer both for entry 0 and for an index out of range; callers that must tell
    // them apart check the range first.
    return i >= 0 && i < GetLogCount() ? m_Logs[static_cast<std::size_t>(i)] : nullptr;
}

// Example: the list holds null and A while the model holds A, B and C, all with records at the
// band. The search from the end finds A at 0, so nFrom is 1; B and C are appended and 2, the index
// of B, is returned. With just the null entry listed, nFrom stays 0 and all logs are examined.
int CUpdateLogHistory::AddNewLogs() {
    if (!m_pModel) return -1;
    const int nModel = m_pModel->GetUpdateLogCount();
    // The model keeps its logs in order: the new ones follow the last one listed.
    int nFrom = 0;
    if (const CUpdateLog* pLast = m_Logs.back())
        for (int i = nModel - 1; i >= 0; i--)
            if (m_pModel->GetUpdateLog(i) == pLast) {
                nFrom = i + 1;
                break;
            }
    const int nFirst = GetLogCount();
    for (int i = nFrom; i < nModel; i++) {
        CUpdateLog* pLog = m_pModel->GetUpdateLog(i);
        // If the last listed log is no longer in the model, the scan starts at 0, and this look-up
        // keeps logs already listed from appearing twice.
        if (pLog && HasBand_UpdateLogHistory(pLog, m_nBand) && std::find(m_Logs.begin(), m_Logs.end(), pLog) == m_Logs.end())
            m_Logs.push_back(pLog);
    }
    return GetLogCount() > nFirst ? nFirst : -1;
}

CString CUpdateLogHistory::GetLogNumber(int i) const {
    CString s;
    s.Format("%d", i);
    return s;
}

CString CUpdateLogHistory::GetLogTime(int i) const {
    if (i < 0 || i >= GetLogCount()) return CString();
    const CUpdateLog* pLog = GetLog(i);
    const CTime& time = pLog ? pLog->GetTime() : m_pModel->GetCreationTime();
    return time.Format(kUpdateLogHistoryTimeFormat);
}

CString CUpdateLogHistory::CentreText(int nBand) const {
    CString s;
    COctaveManager* pBands = m_pModel->GetOctaveManager();
    s.Format("%g", pBands && nBand >= 0 && nBand < pBands->GetCount() ? pBands->GetFrequency(nBand) : 0.0);
    return s;
}

std::vector<std::vector<CString>> CUpdateLogHistory::GetEntryRows(int i) const {
    std::vector<std::vector<CString>> rows;
    const CUpdateLog* pLog = GetLog(i);
    if (!pLog) return rows;
    for (int k = 0; k < pLog->GetUpdateCount(); k++) {
        const UPDATE* u = pLog->GetUpdate(k);
        CString strOld, strNew;
        strOld.Format("%13.5e", u->OldValue);
        strNew.Format("%13.5e", u->NewValue);
        rows.push_back({GetUpdateTypeName(u->Type), CentreText(u->Band), u->Name1, u->Name2, strOld, strNew});
    }
    return rows;
}

std::vector<std::vector<CString>> CUpdateLogHistory::GetStatisticsRows(int i) const {
    std::vector<std::vector<CString>> rows;
    // The range is checked here because GetLog's null would otherwise pass for entry 0 and show
    // its statistics.
    if (i < 0 || i >= GetLogCount()) return rows;
    for (std::size_t r = 0; r < m_Results.size(); r++) {
        const CErrorLog* e = m_Results[r]->FindErrorLog(m_nBand, GetLog(i));
        if (!e) continue;
        CString strTotal, strPositive, strNegative, strMax, strMin;
        strTotal.Format("%5.1f", e->GetAveragedError());
        // The brackets hold the sum, rebuilt as average times count, and the count: an average of
        // 2.5 over 4 gives +2.5 (+10.0 / 4), padding aside.
        strPositive.Format("%+5.1f (%+6.1f / %d)", e->GetPositiveAverage(),
                           e->GetPositiveAverage() * e->GetPositiveCount(), e->GetPositiveCount());
        strNegative.Format("%+5.1f (%+6.1f / %d)", e->GetNegativeAverage(),
                           e->GetNegativeAverage() * e->GetNegativeCount(), e->GetNegativeCount());
        strMax.Format("%+5.1f", e->GetMaxError());
        strMin.Format("%+5.1f", e->GetMinError());
        rows.push_back({m_Sources[r], strTotal, strPositive, strNegative, strMax, strMin});
    }
    return rows;
}

CString CUpdateLogHistory::GetCopyText(const std::vector<int>& selected) const {
    CString text;
    if (selected.empty()) return text;
    text = "[Type]\t[Freq]\t[Source]\t[Target]\t[New Value]\n";
    const CString strCentre = CentreText(m_nBand);
    for (int i : selected) {
        const CUpdateLog* pLog = GetLog(i);
        if (!pLog) continue;
        for (int k = 0; k < pLog->GetUpdateCount(); k++) {
            const UPDATE* u = pLog->GetUpdate(k);
            if (u->Band != m_nBand) continue;
            CString line;
            line.Format("%s\t%s\t%s\t%s\t%13.5e\n", GetUpdateTypeName(u->Type), strCentre.GetString(),
                        u->Name1.GetString(), u->Name2.GetString(), u->NewValue);
            text += line;
        }
    }
    return text;
}

double CUpdateLogHistory::GetAveragedError(int nResult, int j) const {
    const CErrorLog* e = m_Results[static_cast<std::size_t>(nResult)]->FindErrorLog(m_nBand, GetLog(j));
    // A result without an error log for the entry is plotted as 0.
    return e ? e->GetAveragedError() : 0.0;
}

void CUpdateLogHistory::FillGraph(CGraphModel& graph, int nMode) const {
    const int nResults = GetResultCount();
    graph.m_strMainTitle = "Total Averaged Error (dB) History";
    graph.m_x.label = "Iteration No.";
    graph.m_y.label = "";
    graph.m_strTitleFont = "Arial";
    graph.m_strLabelFont = "Arial";
    graph.SetSubsets(nResults);
    for (int r = 0; r < nResults; r++) graph.SetSubsetLabel(r, m_Sources[static_cast<std::size_t>(r)]);
    if (nMode == 1) {
        graph.SetPoints(GetLogCount());
        for (int j = 0; j < GetLogCount(); j++) {
            graph.SetPointLabel(j, GetLogNumber(j));
            for (int r = 0; r < nResults; r++) graph.SetY(r, j, GetAveragedError(r, j));
        }
        return;
    }
    // The recent history: a window of kRecentPoints points that the newest entries scroll into.
    const int s = std::max(0, GetLogCount() - kRecentPoints);
    // With 250 entries s is 150: point 0 is seeded with entry 150 and the loop appends 151 to 249,
    // which makes 100 points.
    graph.SetPoints(1);
    graph.SetPointLabel(0, GetLogNumber(s));
    for (int r = 0; r < nResults; r++) graph.SetY(r, 0, GetAveragedError(r, s));
    for (int j = s + 1; j < GetLogCount(); j++) AppendHistoryPoint(graph, j);
}

void CUpdateLogHistory::AppendHistoryPoint(CGraphModel& graph, int j) const {
    if (j < 0 || j >= GetLogCount()) return;
    // At least one slot, so that y.data() points at a value even with no results; it then stays at
    // kMissing.
    std::vector<double> y(static_cast<std::size_t>(std::max(GetResultCount(), 1)), CGraphModel::kMissing);
    for (int r = 0; r < GetResultCount(); r++) y[static_cast<std::size_t>(r)] = GetAveragedError(r, j);
    graph.AppendPoint(y.data(), nullptr, kRecentPoints);
    // The label follows the append, since only then is the new point the last, whether or not an
    // old one scrolled out.
    graph.SetPointLabel(graph.GetPoints() - 1, GetLogNumber(j));
}

int CUpdateLogHistory::EntryOfPoint(const CGraphModel& graph, int nPoint) {
    if (nPoint < 0 || nPoint >= graph.GetPoints()) return -1;
    // After scrolling, a point's position is no longer its entry: of 250 entries point 0 is
    // labelled 150, so the label is read back.
    const CString label = graph.GetPointLabel(nPoint);
    if (label.IsEmpty()) return -1;
    return atoi(label.GetString());
}
