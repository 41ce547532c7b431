/*
 * Brings the on/off switches of local-point pairs into agreement across all experiments that
 * measure the same two subsystems. Experiments are grouped by source and response name, each group
 * votes on every point pair, and the winning state is written back in a separate step, with a
 * report per group showing the states before and after. CAVDCS runs this as one stage of a longer
 * sequence: it snapshots the options, turns all switches on, runs the CVDC2 check and then the
 * vote, sets averaging methods and recalculates the experiments whose options differ from the
 * snapshot. If either check fails, the snapshot is put back.
 */
#include "update/AutoVDConsistency.h"

#include <algorithm>
#include <cstdarg>

#include "core/HSEAData.h"
#include "core/MElement.h"
#include "core/SystemContext.h"
#include "expsea/DAQCalculator.h"
#include "expsea/HSEAExp.h"
#include "measure/DAQExperiment.h"
#include "platform/base/File.h"
#include "update/VDC2.h"

namespace AutoVDConsistency_cpp {

// Shared by all CAutoVDConsistency objects: each constructor overwrites it, and it keeps its value
// after the object is gone.
CString g_strFolder;

// A switch of the experiment; a cell outside its table counts as on, as a new cell is.
BYTE GetSwitch(const CDAQExperiment* pExperiment, int s, int p, int r, int q) {
    const CDAQOptions* pOptions = pExperiment->GetOptions();
    if (!pOptions) return 1;
    const CCalcLPOption& switches = pOptions->CalcLPOptions;
    // Source and response share the subsystem dimension, and their points share the local-point
    // dimension, so the larger index of each pair decides. Only upper bounds are tested; callers
    // must pass no negative index.
    if (std::max(s, r) >= switches.GetSubsystemCount() || std::max(p, q) >= switches.GetLocalPointCount())
        return 1;
    return switches.GetCalcLP(s, p, r, q);
}

// Sets a switch, growing the table (new cells on) when it does not hold the cell.
void SetSwitch(CDAQExperiment* pExperiment, int s, int p, int r, int q, BYTE nValue) {
    if (!pExperiment->GetOptions()) pExperiment->CreateDefaultOptions();
    CDAQOptions* pOptions = pExperiment->GetOptions();
    if (!pOptions || std::min({s, p, r, q}) < 0) return;
    CCalcLPOption& switches = pOptions->CalcLPOptions;
    // An index needs a count one higher. Resize gets the larger of the old and the needed count in
    // each dimension, so growing one never shrinks the other: a table of 2 by 4 asked for point 5
    // of slot 1 becomes 2 by 6.
    const int nSlots = std::max({s, r}) + 1, nPoints = std::max(p, q) + 1;
    if (nSlots > switches.GetSubsystemCount() || nPoints > switches.GetLocalPointCount())
        switches.Resize(std::max(nSlots, switches.GetSubsystemCount()),
                        std::max(nPoints, switches.GetLocalPointCount()));
    switches.SetCalcLP(s, p, r, q, nValue);
}

// Used both by the filter before the vote and by CAVDCS when it collects experiments, so the two
// must keep agreeing on which types take part.
bool IsCheckedKind(const CDAQExperiment* pExperiment) {
    const int nKind = pExperiment->GetExpType();
    return nKind == 0 || nKind == 1;
}

} // namespace AutoVDConsistency_cpp

// ---- one pair of subsystem names ----------------------------------------------------------------

CAutoVDConsistency::CVDData::CVDData(LPCTSTR lpszSource, LPCTSTR lpszResponse)
    : m_strSource(lpszSource ? lpszSource : ""), m_strResponse(lpszResponse ? lpszResponse : "") {}

CAutoVDConsistency::CVDData::~CVDData() {
    CloseReport();
}

// The experiments are shared pointers to the same objects, not copies. The open report is not
// taken over; the target keeps its own.
CAutoVDConsistency::CVDData& CAutoVDConsistency::CVDData::operator=(const CVDData& other) {
    if (&other == this) return *this;
    m_strSource = other.m_strSource;
    m_strResponse = other.m_strResponse;
    m_result = other.m_result;
    m_experiments = other.m_experiments;
    return *this;
}

void CAutoVDConsistency::CVDData::AddExperiment(CDAQExperiment* pExperiment) {
    // An experiment may reach the same pair twice, for instance when both its subsystems have the
    // same name. It must be held once, or it would vote twice.
    if (std::find(m_experiments.begin(), m_experiments.end(), pExperiment) == m_experiments.end())
        m_experiments.push_back(pExperiment);
}

BOOL CAutoVDConsistency::CVDData::GetSlots(const CDAQExperiment* pExperiment, int& nSource,
                                           int& nResponse) const {
    // Slots are looked up by name in each experiment, because the same pair may be slots 0 and 1
    // in one and 1 and 0 in another. Both outputs are set even when the result is false.
    nSource = pExperiment->GetSubsystemIndex(m_strSource);
    nResponse = pExperiment->GetSubsystemIndex(m_strResponse);
    return nSource >= 0 && nResponse >= 0;
}

// Takes the highest counts over the group, so that the result has a cell for every point of the
// largest experiment: with 3 and 5 source points it gets 5 rows.
void CAutoVDConsistency::CVDData::GetMaxLPCounts(int& nSource, int& nResponse) const {
    nSource = nResponse = 0;
    for (const CDAQExperiment* pExperiment : m_experiments) {
        const int s = pExperiment->GetSubsystemIndex(m_strSource),
                  r = pExperiment->GetSubsystemIndex(m_strResponse);
        if (s >= 0) nSource = std::max(nSource, CVDC2::GetLPCount(pExperiment, s));
        if (r >= 0) nResponse = std::max(nResponse, CVDC2::GetLPCount(pExperiment, r));
    }
}

void CAutoVDConsistency::CVDData::SizeResult() {
    int nSource = 0, nResponse = 0;
    GetMaxLPCounts(nSource, nResponse);
    // Cells start as on, and one that no experiment votes on stays so. An earlier result is
    // discarded.
    m_result.assign(static_cast<std::size_t>(nSource),
                    std::vector<BYTE>(static_cast<std::size_t>(nResponse), 1));
}

void CAutoVDConsistency::CVDData::SetResult(int a, int b, BYTE nValue) {
    if (a >= 0 && b >= 0 && static_cast<std::size_t>(a) < m_result.size() &&
        static_cast<std::size_t>(b) < m_result[static_cast<std::size_t>(a)].size())
        m_result[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] = nValue;
}

BYTE CAutoVDConsistency::CVDData::GetResult(int a, int b) const {
    if (a >= 0 && b >= 0 && static_cast<std::size_t>(a) < m_result.size() &&
        static_cast<std::size_t>(b) < m_result[static_cast<std::size_t>(a)].size())
        return m_result[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)];
    // Outside the table the answer is on, the same as for a cell without votes.
    return 1;
}

void CAutoVDConsistency::CVDData::CountSwitches(int a, int b, int& nOn, int& nOff) const {
    nOn = nOff = 0;
    for (const CDAQExperiment* pExperiment : m_experiments) {
        int s = -1, r = -1;
        if (!GetSlots(pExperiment, s, r)) continue;
        // An experiment that does not have one of the two points abstains, so both counts can end
        // at 0.
        if (a >= CVDC2::GetLPCount(pExperiment, s) || b >= CVDC2::GetLPCount(pExperiment, r)) continue;
        if (AutoVDConsistency_cpp::GetSwitch(pExperiment, s, a, r, b))
            nOn++;
        else
            nOff++;
    }
}

BOOL CAutoVDConsistency::CVDData::OpenReport(const CString& strFolder, const CString& strFileName) {
    CloseReport();
    auto pFile = std::make_unique<CStdioFile>();
    // Folder and file name are joined as they stand, so the folder text must bring its own closing
    // separator.
    if (!pFile->Open(strFolder + strFileName,
                     CFile::modeCreate | CFile::modeWrite | CFile::shareDenyNone | CFile::typeText))
        return FALSE;
    // The file becomes the member before the header is written, because Write sends its text to
    // the member.
    m_pReport = std::move(pFile);
    ISystemContext& context = GetSystemContext();
    Write("PROJECT FILE:\t%s\n", context.GetProjectPathName().GetString());
    Write("SRC SUBSYTEM NAME:\t%s\n", m_strSource.GetString());
    Write("RES SUBSYTEM NAME:\t%s\n", m_strResponse.GetString());
    Write("EXE VERSION:\t%s\n", context.GetProgramVersion().GetString());
    Write("TIME:\t%s\n\n", GetLogHeaderTime().GetString());
    Write("DAQ PAIR:\n");
    for (const CDAQExperiment* pExperiment : m_experiments)
        Write("\t%s - %s\n", CVDC2::GetParentName(pExperiment).GetString(),
              pExperiment->GetName().GetString());
    Write("\n");
    return TRUE;
}

void CAutoVDConsistency::CVDData::CloseReport() {
    CloseLogFile(m_pReport);
}

int CAutoVDConsistency::CVDData::Write(const char* pszFormat, ...) {
    va_list ap;
    va_start(ap, pszFormat);
    const int nResult = WriteLogTextV(m_pReport.get(), pszFormat, ap);
    va_end(ap);
    return nResult;
}

void CAutoVDConsistency::CVDData::WriteStates() {
    Write("[EXP PAIR]\t[SN#]\t[SRC LP#]\t[RES LP#]\t[CHECK STATE]\n");
    for (const CDAQExperiment* pExperiment : m_experiments) {
        int s = -1, r = -1;
        if (!GetSlots(pExperiment, s, r)) continue;
        const CString strParent = CVDC2::GetParentName(pExperiment);
        for (int i = 0; i < CVDC2::GetLPCount(pExperiment, s); i++)
            for (int j = 0; j < CVDC2::GetLPCount(pExperiment, r); j++)
                Write("%s\t%s\t%d\t%d\t%d\n", strParent.GetString(), pExperiment->GetName().GetString(),
                      i + 1, j + 1, AutoVDConsistency_cpp::GetSwitch(pExperiment, s, i, r, j));
    }
}

void CAutoVDConsistency::CVDData::WriteResult() {
    Write("[SRC LP]\t[RES LP]\t[RESULT]\n");
    for (std::size_t a = 0; a < m_result.size(); a++)
        for (std::size_t b = 0; b < m_result[a].size(); b++)
            Write("%d\t%d\t%d\n", static_cast<int>(a) + 1, static_cast<int>(b) + 1, m_result[a][b]);
}

// Only the result table changes here; the experiments keep their switches until ApplyResult. The
// old states are therefore written first, and pairs voted on later still see the same switches.
void CAutoVDConsistency::CVDData::Vote() {
    Write("\n##### OLD CHECK STATE OF LOCAL POINT #####\n\n");
    WriteStates();
    for (std::size_t a = 0; a < m_result.size(); a++)
        for (std::size_t b = 0; b < m_result[a].size(); b++) {
            int nOn = 0, nOff = 0;
            CountSwitches(static_cast<int>(a), static_cast<int>(b), nOn, nOff);
            // A strict majority is needed to stay on: 2 on and 1 off gives 1, while 1 on and 1 off
            // gives 0. Without any vote the cell keeps its starting value of 1.
            if (nOn + nOff > 0) m_result[a][b] = nOn > nOff ? 1 : 0;
        }
    Write("\n##### AUTO VD CONSISTENCY RESULT #####\n\n");
    WriteResult();
}

void CAutoVDConsistency::CVDData::ApplyResult() {
    for (std::size_t a = 0; a < m_result.size(); a++)
        for (std::size_t b = 0; b < m_result[a].size(); b++)
            for (CDAQExperiment* pExperiment : m_experiments) {
                int s = -1, r = -1;
                if (!GetSlots(pExperiment, s, r)) continue;
                // Without this test SetSwitch would enlarge the table of an experiment for points
                // it does not have.
                if (static_cast<int>(a) >= CVDC2::GetLPCount(pExperiment, s) ||
                    static_cast<int>(b) >= CVDC2::GetLPCount(pExperiment, r))
                    continue;
                AutoVDConsistency_cpp::SetSwitch(pExperiment, s, static_cast<int>(a), r, static_cast<int>(b),
                                                 m_result[a][b]);
            }
    // Continues the report that was opened before the vote, so it must not be closed between the
    // two steps.
    Write("\n##### NEW CHECK STATE OF LOCAL POINT #####\n\n");
    WriteStates();
}

// ---- the list of pairs --------------------------------------------------------------------------------

int CAutoVDConsistency::CVDDataList::Find(LPCTSTR lpszSource, LPCTSTR lpszResponse) const {
    // The pair is ordered: A to B and B to A are separate entries with separate votes.
    const CString s(lpszSource ? lpszSource : ""), r(lpszResponse ? lpszResponse : "");
    for (std::size_t i = 0; i < m_pairs.size(); i++)
        if (m_pairs[i]->GetSourceName() == s && m_pairs[i]->GetResponseName() == r)
            return static_cast<int>(i);
    return -1;
}

void CAutoVDConsistency::CVDDataList::SizeResults() {
    for (const auto& pPair : m_pairs)
        pPair->SizeResult();
}

CAutoVDConsistency::CVDData& CAutoVDConsistency::CVDDataList::Add(LPCTSTR lpszSource, LPCTSTR lpszResponse) {
    // Each pair is held through its own pointer, so the returned reference stays valid when the
    // list grows.
    m_pairs.push_back(std::make_unique<CVDData>(lpszSource, lpszResponse));
    return *m_pairs.back();
}

// ---- the harmonisation --------------------------------------------------------------------------------

CAutoVDConsistency::CAutoVDConsistency(LPCTSTR lpszBaseFolder) {
    // The folder is made at construction, before it is known whether there is anything to report.
    AutoVDConsistency_cpp::g_strFolder = MakeDatedLogFolder(
        lpszBaseFolder, "_vdconsistency_", "Failed to create the vdconsistency log directory.");
}

CAutoVDConsistency::~CAutoVDConsistency() = default;

const CString& CAutoVDConsistency::GetFolder() {
    return AutoVDConsistency_cpp::g_strFolder;
}

void CAutoVDConsistency::FilterExperiments() {
    // Runs from the end so that an erase does not shift entries still to be visited. This has to
    // come before Run, which uses the pointers without a null test.
    for (std::size_t i = m_experiments.size(); i-- > 0;) {
        const CDAQExperiment* p = m_experiments[i];
        if (!p || !AutoVDConsistency_cpp::IsCheckedKind(p) || p->GetSubsystemCount() != 2 || !p->IsEnabled())
            m_experiments.erase(m_experiments.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

int CAutoVDConsistency::GroupPairs() {
    m_pairs.RemoveAll();
    // The first slots of an experiment are its sources, and every slot counts as a response, the
    // source itself included. Subsystems A and B with one source give the pairs A-A and A-B; with
    // two sources they give four pairs.
    for (CDAQExperiment* pExperiment : m_experiments)
        for (int i = 0; i < pExperiment->GetSourceCount(); i++)
            for (int j = 0; j < pExperiment->GetSubsystemCount(); j++) {
                const CString strSource = pExperiment->GetSubsystemName(i),
                              strResponse = pExperiment->GetSubsystemName(j);
                const int n = m_pairs.Find(strSource, strResponse);
                (n < 0 ? m_pairs.Add(strSource, strResponse) : m_pairs[n]).AddExperiment(pExperiment);
            }
    // Sizing waits until all experiments are in their groups, since the table depends on the
    // largest of them.
    m_pairs.SizeResults();
    return m_pairs.GetCount();
}

int CAutoVDConsistency::WriteReports() {
    if (m_pairs.GetCount() == 0) return 0;
    std::vector<CString> used;
    for (int i = 0; i < m_pairs.GetCount(); i++) {
        CVDData& pair = m_pairs[i];
        // Subsystem names come from model files: only their plain characters make the name,
        // and two pairs whose names sanitise alike get apart by a number.
        CString strName = "[" + SanitizeFileName(pair.GetSourceName()) + "]-[" +
                          SanitizeFileName(pair.GetResponseName()) + "]";
        CString strUnique = strName;
        // Numbering starts at 2: the first pair keeps the bare name, the next one with the same
        // text gets "_2", then "_3". The number is always added to the original name, not to the
        // last attempt.
        for (int n = 2; std::find(used.begin(), used.end(), strUnique) != used.end(); n++)
            strUnique.Format("%s_%d", strName.GetString(), n);
        used.push_back(strUnique);
        // The report must be open before Vote writes into it, and it stays open for ApplyAll. A
        // report that cannot be opened does not stop the vote.
        pair.OpenReport(AutoVDConsistency_cpp::g_strFolder, strUnique + ".txt");
        pair.Vote();
    }
    return 1;
}

// Groups, votes and reports, but changes no experiment; that takes ApplyAll. Gives 0 when there is
// no experiment or no pair.
int CAutoVDConsistency::Run() {
    if (m_experiments.empty()) return 0;
    return GroupPairs() > 0 && WriteReports() ? 1 : 0;
}

int CAutoVDConsistency::ApplyAll() {
    // Without an earlier Run there are no pairs, and nothing is applied.
    if (m_pairs.GetCount() == 0) return 0;
    for (int i = 0; i < m_pairs.GetCount(); i++)
        m_pairs[i].ApplyResult();
    return 1;
}

// ---- the automatic sequence ----------------------------------------------------------------------------

CAVDCS::COptions::COptions(const CDAQOptions& options) {
    for (int i = 0; i < 4; i++)
        m_methods[static_cast<std::size_t>(i)] = static_cast<BYTE>(options.LPAveMethod[i]);
    // Matches and Restore depend on this being a state of its own that later changes to the
    // experiment do not reach.
    m_switches.CopyFrom(options.CalcLPOptions);
}

CAVDCS::COptions::COptions(const COptions& other) : m_methods(other.m_methods) {
    m_switches.CopyFrom(other.m_switches);
}

bool CAVDCS::COptions::operator==(const COptions& other) const {
    // The sizes are compared first, so that the loops below stay inside both tables. A table that
    // has only grown therefore already counts as different, even if every shared cell agrees.
    if (m_methods != other.m_methods ||
        m_switches.GetSubsystemCount() != other.m_switches.GetSubsystemCount() ||
        m_switches.GetLocalPointCount() != other.m_switches.GetLocalPointCount())
        return false;
    const int nS = m_switches.GetSubsystemCount(), nP = m_switches.GetLocalPointCount();
    for (int s = 0; s < nS; s++)
        for (int p = 0; p < nP; p++)
            for (int r = 0; r < nS; r++)
                for (int q = 0; q < nP; q++)
                    if (m_switches.GetCalcLP(s, p, r, q) != other.m_switches.GetCalcLP(s, p, r, q))
                        return false;
    return true;
}

bool CAVDCS::COptions::Matches(const CDAQOptions& options) const {
    return *this == COptions(options);
}

void CAVDCS::COptions::Restore(CDAQOptions& options) const {
    for (int i = 0; i < 4; i++)
        options.LPAveMethod[i] = m_methods[static_cast<std::size_t>(i)];
    options.CalcLPOptions.CopyFrom(m_switches);
}

CAVDCS::CAVDCS() : m_strFolder(GetSystemContext().GetTempFilesFolder()) {}

CAVDCS::~CAVDCS() = default;

std::vector<CDAQExperiment*> CAVDCS::CollectExperiments() {
    std::vector<CDAQExperiment*> result;
    // Looked up anew at each call; without experimental data the list is empty and the steps that
    // loop over it do nothing.
    CMElement* pExpData = GetSystemContext().GetExperimentalData();
    if (!pExpData) return result;
    CMElementList list;
    pExpData->CollectByClass(RUNTIME_CLASS(CDAQExperiment), list);
    for (int i = 0; i < list.GetCount(); i++) {
        auto* p = static_cast<CDAQExperiment*>(list.GetAt(i));
        // Unlike FilterExperiments, this does not ask for exactly two subsystems, so experiments
        // of other sizes are also reset, snapshotted and given averaging methods.
        if (AutoVDConsistency_cpp::IsCheckedKind(p) && p->IsEnabled()) result.push_back(p);
    }
    list.RemoveAll();
    return result;
}

int CAVDCS::SnapshotOptions() {
    m_snapshots.clear();
    for (CDAQExperiment* p : CollectExperiments()) {
        // Options are created now because SetSwitch would otherwise create them after the
        // snapshot, and the experiment would be missing from both the comparison and the restore.
        // The snapshots hold bare pointers, so the experiments must live until the sequence ends.
        if (!p->GetOptions()) p->CreateDefaultOptions();
        if (p->GetOptions()) m_snapshots.emplace_back(p, std::make_unique<COptions>(*p->GetOptions()));
    }
    return 1;
}

int CAVDCS::ResetSwitches() {
    for (CDAQExperiment* p : CollectExperiments()) {
        // Turns on every combination of source slot, source point, response slot and response
        // point: 2 subsystems with 4 points make 2 x 4 x 2 x 4 = 64 switches. This wipes the
        // user's exclusions, so the snapshot has to be taken before.
        const int nSlots = p->GetSubsystemCount(), nPoints = p->GetMaxLocalPointCount();
        for (int i = 0; i < nSlots; i++)
            for (int j = 0; j < nPoints; j++)
                for (int k = 0; k < nSlots; k++)
                    for (int l = 0; l < nPoints; l++)
                        AutoVDConsistency_cpp::SetSwitch(p, i, j, k, l, 1);
    }
    return 1;
}

int CAVDCS::RunVDC2() {
    ISystemContext& context = GetSystemContext();
    CMElement* pExpData = context.GetExperimentalData();
    CVDC2 check(m_strFolder);
    tagVDC2INPUT input;
    input.pBands = context.GetProjectBands();
    if (pExpData) pExpData->CollectByClass(RUNTIME_CLASS(CHSEAExp), input.list);
    // The check is given the address of a local, so Run and Apply are both called here while it
    // exists. Apply is reached only when Run returned 1.
    check.SetInput(&input);
    return check.Run() == 1 && check.Apply() == 1 ? 1 : 0;
}

int CAVDCS::RunAutoVDConsistency() {
    CMElement* pExpData = GetSystemContext().GetExperimentalData();
    CAutoVDConsistency consistency(m_strFolder);
    std::vector<CDAQExperiment*> list;
    if (pExpData) {
        CMElementList found;
        pExpData->CollectByClass(RUNTIME_CLASS(CDAQExperiment), found);
        for (int i = 0; i < found.GetCount(); i++)
            list.push_back(static_cast<CDAQExperiment*>(found.GetAt(i)));
        found.RemoveAll();
    }
    consistency.SetExperiments(list);
    // The list holds every experiment of the project; the filter makes the choice. If none is
    // left, Run gives 0 and the whole sequence counts as failed.
    consistency.FilterExperiments();
    return consistency.Run() == 1 && consistency.ApplyAll() == 1 ? 1 : 0;
}

int CAVDCS::SetAveragingMethods() {
    for (CDAQExperiment* p : CollectExperiments()) {
        CDAQOptions* pOptions = p->GetOptions();
        if (!pOptions) continue;
        // There are four averaging methods per experiment, so sources beyond the fourth are left
        // out. Types other than 5 and 8 keep the method they had.
        for (int j = 0; j < std::min(p->GetSourceCount(), 4); j++) {
            const int nType = p->GetSubsystemType(j);
            if (nType == 5)
                pOptions->LPAveMethod[j] = 0;
            else if (nType == 8)
                pOptions->LPAveMethod[j] = 2;
        }
    }
    return 1;
}

int CAVDCS::CollectChanged() {
    m_changed.clear();
    for (const auto& [pExperiment, pSnapshot] : m_snapshots) {
        const CDAQOptions* pOptions = pExperiment->GetOptions();
        // The comparison is with the state before the reset, not after it. A switch that was off,
        // was turned on by the reset and was turned off again by the checks is no change. An
        // experiment that has lost its options counts as changed.
        if (!pOptions || !pSnapshot->Matches(*pOptions)) m_changed.push_back(pExperiment);
    }
    return 1;
}

int CAVDCS::Recalculate() {
    // Nothing changed: nothing to recalculate, and the document stays as it was.
    if (m_changed.empty()) return 1;
    CDAQCalculator calculator;
    std::vector<CMElement*> list(m_changed.begin(), m_changed.end());
    calculator.AddExperiments(list, FALSE);
    calculator.SetDAQOptions(nullptr);
    calculator.Run();
    calculator.MarkDocumentModified();
    // The report is built from the calculator, so it comes after Run.
    CDAQCalcReport(calculator).ShowInOutputWindow(CDAQCalcReport::kAllSections);
    return 1;
}

void CAVDCS::RestoreOptions() {
    for (const auto& [pExperiment, pSnapshot] : m_snapshots)
        if (CDAQOptions* pOptions = pExperiment->GetOptions()) pSnapshot->Restore(*pOptions);
}

int CAVDCS::Run() {
    // The order matters: the snapshot before the reset, the reset before the checks, and the vote
    // after CVDC2 has applied its result, since the vote counts those switches.
    SnapshotOptions();
    ResetSwitches();
    // A failed check leaves every experiment as the user had it, exclusions included.
    if (!RunVDC2() || !RunAutoVDConsistency()) {
        RestoreOptions();
        return 0;
    }
    // Averaging methods are set only after both checks have passed, and before the comparison, so
    // that a changed method alone also leads to a recalculation.
    SetAveragingMethods();
    CollectChanged();
    return Recalculate();
}
