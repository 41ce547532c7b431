/*
 * Checks measured velocity data pair by pair and keeps a log of each decision. Run turns the input
 * list into pairs, and for each one copies the velocity matrix into nested arrays, opens a log,
 * lets the source-side and then the response-side chart judge every excitation of a direct source,
 * and writes the flags out. The spectra are dropped after each pair but the flags stay, because
 * Apply copies them into the experiments' switches later. Log file, folder, sequence number and
 * nesting depth are process-wide state, and Print and Trace write to whichever log is open.
 */
#include "update/VDC2.h"

#include <algorithm>

#include "core/ElementKinds.h"
#include "core/MultiMatrixFunction.h"
#include "core/OctaveManager.h"
#include "core/SystemContext.h"
#include "daq/Sensor.h"
#include "expsea/HSEAExp.h"
#include "measure/DAQExperiment.h"
#include "measure/DAQOptions.h"
#include "platform/base/Clock.h"
#include "platform/base/File.h"
#include "platform/base/Path.h"
#include "platform/base/Time.h"

namespace VDC2_cpp {

constexpr int kKindTwoStructures = 25;

// The process log: one file, open for one pair at a time.
std::unique_ptr<CStdioFile>& LogFile() {
    // Created on first use, so the pointer exists whichever static object asks for it first. A
    // null pointer means that no log is open.
    static std::unique_ptr<CStdioFile> s_pFile;
    return s_pFile;
}
// Neither counter is reset by a run: sequence numbers go on from one pair and one run to the next.
DWORD g_nTraceSequence = 0;
int g_nTraceDepth = 0;

CMultiMatrixFunction* VelocityMatrix(CDAQExperiment* pExperiment) {
    // Gives null both when the element is absent and when it is of another class; IsCandidate and
    // PrepareData rely on this.
    return dynamic_cast<CMultiMatrixFunction*>(pExperiment->FindByID(kKindVelocityMatrix, 1));
}

CString SlotName(const CDAQExperiment* pExperiment, int i) {
    return pExperiment->GetSubsystemName(i);
}

} // namespace VDC2_cpp

CString CVDC2::s_strFolder;

// ---- folders and headers ------------------------------------------------------------------------

CString MakeDatedLogFolder(LPCTSTR lpszBase, LPCTSTR lpszPrefix, LPCTSTR lpszFailure) {
    CString strBase = lpszBase ? lpszBase : "";
    if (strBase.IsEmpty()) strBase = GetSystemContext().GetTempFilesFolder();
    if (strBase.IsEmpty()) strBase = GetTempPath();
    strBase = PathWithoutTrailingSeparator(strBase);
    // The stamp uses dots where the log header has slashes and colons, as it becomes part of a
    // path.
    const CString strFolder =
        PathJoin(strBase, CString(lpszPrefix) + CTime::GetCurrentTime().Format("%m.%d.%y_%H.%M.%S"));
    if (!CreateFolderTree(strFolder)) GetSystemContext().ShowMessage(0, lpszFailure);
    // Callers append a file name directly to this path, so the closing slash is needed.
    return strFolder + "/";
}

CString GetLogHeaderTime() {
    return CTime::GetCurrentTime().Format("%m/%d/%y (%H:%M:%S)");
}

int WriteLogTextV(CStdioFile* pFile, const char* pszFormat, va_list ap) {
    if (!pFile) return 0;
    CString strText;
    strText.FormatV(pszFormat, ap);
    // File errors arrive as thrown pointers that the catcher has to release with Delete. They end
    // here as a 0, so a full disk cannot interrupt a check.
    try {
        pFile->WriteString(strText);
    } catch (CException* e) {
        e->Delete();
        return 0;
    }
    return 1;
}

void CloseLogFile(std::unique_ptr<CStdioFile>& pFile) {
    if (!pFile) return;
    try {
        pFile->Close();
    } catch (CException* e) {
        e->Delete();
    }
    // Runs after a failed close too; otherwise the broken file would still count as the open log.
    pFile.reset();
}

// ---- the process log ------------------------------------------------------------------------------

int CVDC2::Print(const char* pszFormat, ...) {
    va_list ap;
    va_start(ap, pszFormat);
    const int nResult = WriteLogTextV(VDC2_cpp::LogFile().get(), pszFormat, ap);
    va_end(ap);
    return nResult;
}

void CVDC2::Trace(int nPoint, const char* pszFormat, ...) {
    // Counted before the test for a log, so the number identifies the same trace point whether or
    // not a log is open.
    const DWORD nSequence = VDC2_cpp::g_nTraceSequence++;
    if (!VDC2_cpp::LogFile()) return;
    va_list ap;
    va_start(ap, pszFormat);
    CString strText;
    strText.FormatV(pszFormat, ap);
    va_end(ap);
    // The text is formatted first and passed as an argument, so a percent sign in a subsystem name
    // is not read as a format.
    Print("%08x\t%08x\t%05d\t%s\n", static_cast<unsigned>(nSequence), static_cast<unsigned>(timeGetTime()),
          nPoint, strText.GetString());
}

void CVDC2::CloseLog() {
    CloseLogFile(VDC2_cpp::LogFile());
}

DWORD CVDC2::GetTraceSequence() {
    return VDC2_cpp::g_nTraceSequence;
}

CTraceScope::CTraceScope(LPCTSTR lpszName) : m_strName(lpszName ? lpszName : "") {
    // Raised before the trace so that GetIndent already counts this scope; the destructor lowers
    // it after its own trace, which gives entry and exit the same indent.
    VDC2_cpp::g_nTraceDepth++;
    CVDC2::Trace(35, "\t%s> %s", GetIndent().GetString(), m_strName.GetString());
}

CTraceScope::~CTraceScope() {
    // A line that cannot be written is lost: a destructor must not throw.
    try {
        CVDC2::Trace(40, "\t<%s %s", GetIndent().GetString(), m_strName.GetString());
    } catch (const CException&) {
    }
    VDC2_cpp::g_nTraceDepth--;
}

CString CTraceScope::GetIndent() {
    // Depths 1 and 2 both give one dash, max(1, 0) and max(1, 1); depth 3 gives two.
    return CString('-', std::max(1, VDC2_cpp::g_nTraceDepth - 1));
}

// ---- the check ------------------------------------------------------------------------------------

CVDC2::CVDC2(LPCTSTR lpszBaseFolder) : m_pErr(std::make_unique<CErr>()) {
    // The folder is made at construction, even if Run is never called. Being static, it is
    // replaced by each new CVDC2, and Run writes to the latest one.
    s_strFolder = MakeDatedLogFolder(lpszBaseFolder, "_vdc2_", "Failed to create the vdc2 log directory.");
}

CVDC2::~CVDC2() {
    m_input.RemoveAll();
}

int CVDC2::SetInput(const tagVDC2INPUT* pInput) {
    // A null input leaves the bands and the list of an earlier call in place.
    if (!pInput) return 0;
    m_pBands = pInput->pBands;
    // Emptied first, so that a second call replaces the list rather than extending it.
    m_input.RemoveAll();
    m_input.Append(pInput->list);
    return 1;
}

CString CVDC2::GetParentName(const CDAQExperiment* pExperiment) {
    const CMElement* pParent = pExperiment->GetParent();
    return pParent ? pParent->GetName() : CString();
}

int CVDC2::GetLPCount(const CDAQExperiment* pExperiment, int i) {
    // A null experiment and a missing sensor group both count as no points, so loops over the
    // result simply do not run.
    const CSensorGroup* pGroup = pExperiment ? pExperiment->GetSensorGroup(i) : nullptr;
    return pGroup ? pGroup->GetMemberCount() : 0;
}

BOOL CVDC2::IsCandidate(CDAQExperiment* pExperiment) {
    const CMElement* pParent = pExperiment ? pExperiment->GetParent() : nullptr;
    return pParent && pParent->GetID() == VDC2_cpp::kKindTwoStructures && pExperiment->IsEnabled() &&
           VDC2_cpp::VelocityMatrix(pExperiment) != nullptr;
}

BOOL CVDC2::CheckInput() const {
    if (m_input.GetCount() < 1) return FALSE;
    // One element of another class, or a null one, rejects the whole input before any pair is
    // built.
    for (int i = 0; i < m_input.GetCount(); i++)
        if (!dynamic_cast<CHSEAExp*>(m_input.GetAt(i))) return FALSE;
    return TRUE;
}

int CVDC2::BuildPairs() {
    // Drops the pairs of an earlier run together with their flags, so results that are to be kept
    // must be applied before the next run.
    m_pairs.clear();
    for (int i = 0; i < m_input.GetCount(); i++) {
        CMElementList runs;
        m_input.GetAt(i)->CollectByClass(RUNTIME_CLASS(CDAQExperiment), runs);
        for (int r = 0; r < runs.GetCount(); r++) {
            // The cast is unchecked and relies on CollectByClass having gathered CDAQExperiment
            // objects only.
            auto* pRun = static_cast<CDAQExperiment*>(runs.GetAt(r));
            // The pair keeps plain pointers to the experiment and to m_pErr and owns neither; the
            // experiment has to outlive the pair, up to Apply.
            if (IsCandidate(pRun)) m_pairs.push_back(std::make_unique<CPair>(pRun, m_pErr.get()));
        }
        runs.RemoveAll();
    }
    return static_cast<int>(m_pairs.size());
}

int CVDC2::Run() {
    if (!CheckInput() || BuildPairs() == 0) return 0;
    // The scope ends after the last log is closed, so its exit line is not written and only
    // advances the sequence number.
    CTraceScope scope("CVDC2::Run");
    for (std::size_t p = 0; p < m_pairs.size(); p++) {
        CPair& pair = *m_pairs[p];
        CDAQExperiment* pRun = pair.GetExperiment();
        // The data must be ready before WriteVelocityData and the charts read it. The result of
        // OpenLog is not needed: without a log the prints do nothing and the decisions are still
        // made.
        pair.PrepareData();
        pair.OpenLog(s_strFolder);
        pair.WriteVelocityData(m_pBands);
        Print("##### process log ##### (i=%d)\n\n", static_cast<int>(p));
        // Bounded by the prepared data too, which holds at most four sources and is empty when
        // there is no velocity matrix.
        const int nSources = std::min<int>(pRun->GetSourceCount(), static_cast<int>(pair.GetData().size()));
        for (int j = 0; j < nSources; j++) {
            Trace(100, "%d############################################################", j + 1);
            Trace(101, "(4)\tss=%d\t(%s)", j + 1, VDC2_cpp::SlotName(pRun, j).GetString());
            // An indirect source is skipped with its flags still at 1, so all its points count as
            // consistent.
            if (!pair.IsDirectSource(j)) continue;
            const int nDriving = std::min<int>(
                GetLPCount(pRun, j), static_cast<int>(pair.GetData()[static_cast<std::size_t>(j)].size()));
            for (int k = 0; k < nDriving; k++) {
                Trace(102, "%d------------------------------------------------------------", k + 1);
                Trace(103, "(6)\tss=%d\tlp=%d", j + 1, k + 1);
                // The source side judges the points of the excited subsystem itself, hence x
                // starts equal to ss.
                CContext context{m_pBands, &pair, j, k, j};
                CSrcSide(context).Run();
                // Flips between the two subsystems: 0 becomes 1 and 1 becomes 0. The source-side
                // object took its own copy of the context, so the change does not reach it.
                context.x = j ^ 1;
                CResSide(context).Run();
            }
        }
        // Has to come before CloseLog, as the result table goes into the same file.
        pair.WriteResult();
        CloseLog();
        // Frees only the spectra, usually the bulk of the memory; the flags remain for Apply.
        pair.FreeData();
    }
    return 1;
}

int CVDC2::Apply() {
    // Does nothing before a run has built pairs.
    for (const auto& pPair : m_pairs)
        pPair->ApplyToExperiment();
    return 1;
}

// ---- pairs ------------------------------------------------------------------------------------------

void CVDC2::CPair::PrepareData() {
    // Cleared before the matrix is looked up, so a missing matrix leaves an empty pair and not the
    // previous content.
    m_data.clear();
    m_flags.clear();
    CMultiMatrixFunction* pMatrix = VDC2_cpp::VelocityMatrix(m_pExperiment);
    if (!pMatrix) return;
    const int nBands = static_cast<int>(pMatrix->GetFrequencyCount());
    // An experiment measures at most four slots.
    const int nSources = std::clamp(m_pExperiment->GetSourceCount(), 0, 4);
    const int nSlots = std::clamp(m_pExperiment->GetSubsystemCount(), 0, 4);
    // The offset of a slot in the matrix, for rows and columns alike: slot 1 starts right after
    // the points of slot 0. With 3 points in slot 0, driving point 2 of source 1 is row 2 + 1 * 3
    // = 5, and point 0 of subsystem 1 is column 3.
    const int n0 = GetLPCount(m_pExperiment, 0);
    m_data.resize(static_cast<std::size_t>(nSources));
    m_flags.resize(static_cast<std::size_t>(nSources));
    for (int i = 0; i < nSources; i++) {
        const int nDriving = GetLPCount(m_pExperiment, i);
        auto& data = m_data[static_cast<std::size_t>(i)];
        auto& flags = m_flags[static_cast<std::size_t>(i)];
        data.resize(static_cast<std::size_t>(nDriving));
        flags.resize(static_cast<std::size_t>(nDriving));
        for (int l = 0; l < nDriving; l++) {
            data[static_cast<std::size_t>(l)].resize(static_cast<std::size_t>(nSlots));
            flags[static_cast<std::size_t>(l)].resize(static_cast<std::size_t>(nSlots));
            for (int x = 0; x < nSlots; x++) {
                const int nPoints = GetLPCount(m_pExperiment, x);
                auto& points = data[static_cast<std::size_t>(l)][static_cast<std::size_t>(x)];
                // Every spectrum gets the full band count, filled with zeros, so a cell that the
                // matrix does not hold needs no further handling.
                points.assign(static_cast<std::size_t>(nPoints),
                              std::vector<double>(static_cast<std::size_t>(nBands), 0.0));
                flags[static_cast<std::size_t>(l)][static_cast<std::size_t>(x)].assign(
                    static_cast<std::size_t>(nPoints), 1);
                for (int g = 0; g < nPoints; g++)
                    for (int h = 0; h < nBands; h++)
                        if (const double* pValue = pMatrix->Cell(h, l + i * n0, g + x * n0))
                            points[static_cast<std::size_t>(g)][static_cast<std::size_t>(h)] = *pValue;
            }
        }
    }
}

BOOL CVDC2::CPair::OpenLog(const CString& strFolder) {
    using namespace VDC2_cpp;
    // Closing first means that if the new file cannot be created no log is open, and this pair's
    // lines do not end up in the log of the previous one.
    CloseLog();
    const CString strParent = GetParentName(m_pExperiment);
    const CString strName = SanitizeFileName(strParent + "_" + m_pExperiment->GetName());
    auto pFile = std::make_unique<CStdioFile>();
    if (!pFile->Open(strFolder + strName + ".txt", CFile::modeCreate | CFile::modeWrite | CFile::typeText))
        return FALSE;
    // Handed over only once the file is open, so Print never sees an unopened file.
    LogFile() = std::move(pFile);
    ISystemContext& context = GetSystemContext();
    Print("PROJECT FILE:\t%s\n", context.GetProjectPathName().GetString());
    Print("PAIR NAME:\t%s - %s\n", strParent.GetString(), m_pExperiment->GetName().GetString());
    Print("EXE VERSION:\t%s\n", context.GetProgramVersion().GetString());
    Print("TIME:\t%s\n\n", GetLogHeaderTime().GetString());
    Print("SS1:\t%s\n", SlotName(m_pExperiment, 0).GetString());
    Print("SS2:\t%s\n\n", SlotName(m_pExperiment, 1).GetString());
    return TRUE;
}

void CVDC2::CPair::WriteVelocityData(const COctaveManager* pBands) {
    using namespace VDC2_cpp;
    Print("##### velocity data #####\n\n");
    for (std::size_t i = 0; i < m_data.size(); i++)
        for (std::size_t c = 0; c < m_data[i].size(); c++) {
            const auto& excitation = m_data[i][c];
            // Starts a table for one excitation: the heading names the driving point and then one
            // column per measured point, in the same subsystem and point order as the values
            // below.
            Print("%s - LP#%d", SlotName(m_pExperiment, static_cast<int>(i)).GetString(),
                  static_cast<int>(c) + 1);
            for (std::size_t x = 0; x < excitation.size(); x++)
                for (std::size_t k = 0; k < excitation[x].size(); k++)
                    Print("\t%s - LP#%d", SlotName(m_pExperiment, static_cast<int>(x)).GetString(),
                          static_cast<int>(k) + 1);
            // Taken from the first point of the first subsystem, since PrepareData gives all
            // spectra one length. If that subsystem has no points, no band rows are written.
            const std::size_t nBands =
                !excitation.empty() && !excitation[0].empty() ? excitation[0][0].size() : 0;
            for (std::size_t h = 0; h < nBands; h++) {
                // The line break comes before each row, so the first one also ends the heading.
                // Without a band manager the frequency column shows 0.
                Print("\n%g", pBands ? pBands->GetFrequency(static_cast<int>(h)) : 0.0);
                for (const auto& points : excitation)
                    for (const auto& spectrum : points)
                        Print("\t%e", h < spectrum.size() ? spectrum[h] : 0.0);
            }
            Print("\n\n");
        }
}

void CVDC2::CPair::WriteResult() {
    using namespace VDC2_cpp;
    Print("\n##### vdc2 result #####\n\n");
    Print("[src ss]\t[src lp]\t[res ss]\t[res lp]\t[result]\n");
    // One line per flag, those still at 1 included; points are numbered from 1 here although the
    // flags are indexed from 0.
    for (std::size_t i = 0; i < m_flags.size(); i++)
        for (std::size_t d = 0; d < m_flags[i].size(); d++)
            for (std::size_t x = 0; x < m_flags[i][d].size(); x++)
                for (std::size_t k = 0; k < m_flags[i][d][x].size(); k++)
                    Print("%s\t%d\t%s\t%d\t%d\n", SlotName(m_pExperiment, static_cast<int>(i)).GetString(),
                          static_cast<int>(d) + 1, SlotName(m_pExperiment, static_cast<int>(x)).GetString(),
                          static_cast<int>(k) + 1, m_flags[i][d][x][k]);
}

bool CVDC2::CPair::IsDirectSource(int j) {
    const CDAQOptions* pOptions = m_pExperiment->GetOptions();
    // Without options, or for a slot outside 0 to 3, the value is 0 and the source counts as
    // direct.
    const int nIPMI = pOptions && j >= 0 && j < 4 ? pOptions->IPMI[j] : 0;
    Trace(104, "(5)\tss=%d\tindirect=%s", j + 1, nIPMI != 0 ? "yes" : "no");
    return nIPMI != 1;
}

void CVDC2::CPair::SetFlag(int i, int d, int x, int k, BYTE nValue) {
    // Negative indices are turned away before the casts, which would make them huge unsigned
    // values.
    if (i < 0 || d < 0 || x < 0 || k < 0) return;
    const auto ui = static_cast<std::size_t>(i), ud = static_cast<std::size_t>(d),
               ux = static_cast<std::size_t>(x), uk = static_cast<std::size_t>(k);
    if (ui >= m_flags.size() || ud >= m_flags[ui].size() || ux >= m_flags[ui][ud].size() ||
        uk >= m_flags[ui][ud][ux].size())
        return;
    m_flags[ui][ud][ux][uk] = nValue;
}

void CVDC2::CPair::ApplyToExperiment() {
    // An experiment without options gets default ones, as the switches are stored inside them.
    if (!m_pExperiment->GetOptions()) m_pExperiment->CreateDefaultOptions();
    CDAQOptions* pOptions = m_pExperiment->GetOptions();
    if (!pOptions) return;
    // A reference, so that resizing and setting act on the experiment's own switches and not on a
    // copy.
    CCalcLPOption& switches = pOptions->CalcLPOptions;
    int nSlots = 0, nPoints = 0;
    for (const auto& source : m_flags) {
        // The switches have one point size for driving and measured points alike, so the largest
        // count of either kind is needed. The slot size likewise covers both sources and
        // subsystems.
        nPoints = std::max(nPoints, static_cast<int>(source.size()));
        for (const auto& excitation : source) {
            nSlots = std::max(nSlots, static_cast<int>(excitation.size()));
            for (const auto& points : excitation)
                nPoints = std::max(nPoints, static_cast<int>(points.size()));
        }
    }
    nSlots = std::max(nSlots, static_cast<int>(m_flags.size()));
    // Grows only, each dimension by itself: switches of 4 slots by 3 points with flags needing 2
    // by 5 become 4 by 5, so entries beyond the flags keep their place.
    if (nSlots > switches.GetSubsystemCount() || nPoints > switches.GetLocalPointCount())
        switches.Resize(std::max(nSlots, switches.GetSubsystemCount()),
                        std::max(nPoints, switches.GetLocalPointCount()));
    // Writes the ones as well as the zeros, so a point that an earlier check switched off is
    // switched on again when it is now consistent or its source was skipped.
    for (std::size_t j = 0; j < m_flags.size(); j++)
        for (std::size_t l = 0; l < m_flags[j].size(); l++)
            for (std::size_t a = 0; a < m_flags[j][l].size(); a++)
                for (std::size_t b = 0; b < m_flags[j][l][a].size(); b++)
                    switches.SetCalcLP(static_cast<int>(j), static_cast<int>(l), static_cast<int>(a),
                                       static_cast<int>(b), m_flags[j][l][a][b]);
}
