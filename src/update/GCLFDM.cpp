/*
 * Turns the disagreement between the errors of several solved results into markers on one Hybrid
 * SEA model. Run drives the steps in a fixed order: CheckResults vouches for the list,
 * CErrorTable::Build fills the errors, CollectCandidates and AddMirroredCandidates fill
 * m_Candidates, and ApplyCandidates writes to the model. Later steps lean on the earlier checks,
 * for example for their casts, so they are not meant to run on an unchecked list. Logging runs
 * alongside: with m_pLog null the text output does nothing and the calculation is the same.
 */
#include "update/GCLFDM.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <string>

#include "core/GfxCalc.h"
#include "core/GfxUtil.h"
#include "core/HSEAClfFunction.h"
#include "core/MElement.h"
#include "core/OctaveManager.h"
#include "core/SystemContext.h"
#include "platform/base/CrtFormat.h"
#include "platform/base/Path.h"
#include "platform/base/Time.h"
#include "solver/GClfData.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "update/ErrTableOptions.h"

CString CGCLFDM::s_strLogFolder;

namespace GCLFDM_cpp {

// NoValue narrowed to float once, so a missing error stored through the same cast compares exactly
// equal to it.
constexpr float kMissing = static_cast<float>(CGfxCalc::NoValue);
constexpr double kMarkerValue = 1e-20;

CString TrimmedFolder(CString strFolder) {
    // Strips every trailing separator, so callers can append "/" and a name without doubling it. A
    // bare root becomes empty, and the appended "/" restores it.
    while (!strFolder.IsEmpty() && (strFolder.Right(1) == "\\" || strFolder.Right(1) == "/"))
        strFolder = strFolder.Left(strFolder.GetLength() - 1);
    return strFolder;
}

// Text written as the C run time of the logs' readers formats it; nothing without a file.
void Put(FILE* pFile, const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));
void Put(FILE* pFile, const char* pszFormat, ...) {
    // Callers may pass the null log without testing it first.
    if (!pFile) return;
    va_list args;
    va_start(args, pszFormat);
    const std::string text = CrtFormatV(pszFormat, args);
    va_end(args);
    // The finished text goes out through fputs, so a percent sign inside a subsystem name is not
    // read as a format again.
    std::fputs(text.c_str(), pFile);
}

CString TempFolder() { return TrimmedFolder(GetSystemContext().GetTempFilesFolder()); }

BOOL IsStructureSource(const CString& strName) {
    // The type lookup takes a name it can rewrite, so it gets a copy and the caller's name stays
    // as it was.
    CString s(strName);
    const int nType = GetSystemContext().GetSubsystemType(s, FALSE);
    // Types 0 to 4 pass; a negative type fails as well as those from 5 up.
    return nType >= 0 && nType < 5;
}

CString FirstInput(CHSEAResultData* pResult) {
    CHSEASubsystemTable inputs;
    pResult->GetInputSubsystems(&inputs, TRUE);
    // A result without inputs yields an empty name rather than an access to entry 0.
    return inputs.GetCount() > 0 ? inputs.GetName(0) : CString();
}

}  // namespace GCLFDM_cpp

using namespace GCLFDM_cpp;

// =============================================================================================
// Candidates

const CGCLFDM::CGClf* CGCLFDM::CGClfList::Find(LPCTSTR lpszSource, LPCTSTR lpszReceiver, int nBand) const {
    const CGClf key{lpszSource, lpszReceiver, nBand};
    // Linear search in insertion order. The returned pointer goes into the vector, so a later
    // AddUnique can invalidate it.
    for (const CGClf& c : *this)
        if (c == key) return &c;
    return nullptr;
}

BOOL CGCLFDM::CGClfList::AddUnique(const CGClf& element) {
    if (Find(element.strSource, element.strReceiver, element.nBand)) return FALSE;
    push_back(element);
    return TRUE;
}

void CGCLFDM::CGClfList::Write(FILE* pFile) const {
    if (!pFile) return;
    Put(pFile, "[FREQ INDEX]\t[SRC]\t[RES]\n");
    for (const CGClf& c : *this) Put(pFile, "%d\t%s\t%s\n", c.nBand, c.strSource.GetString(), c.strReceiver.GetString());
}

// =============================================================================================
// The error table

void CGCLFDM::CErrorTable::Resize(int nBands, const CHSEASubsystemTable& sources, const CHSEASubsystemTable& targets) {
    m_Sources.Copy(sources);
    m_Targets.Copy(targets);
    // A negative count would turn into a huge size in the unsigned product below, so it becomes 0
    // and the table is empty.
    m_nBands = std::max(nBands, 0);
    m_Errors.assign(static_cast<std::size_t>(m_nBands) * static_cast<std::size_t>(m_Sources.GetCount()) *
                        static_cast<std::size_t>(m_Targets.GetCount()),
                    kMissing);
}

float CGCLFDM::CErrorTable::GetValue(int i, int t, int b) const {
    if (i < 0 || i >= m_Sources.GetCount() || t < 0 || t >= m_Targets.GetCount() || b < 0 || b >= m_nBands)
        return kMissing;
    // Targets vary fastest, then sources, then bands. With 3 sources and 4 targets, b = 1, i = 2,
    // t = 1 gives (1 * 3 + 2) * 4 + 1 = 21. SetValue must use the same formula.
    return m_Errors[(static_cast<std::size_t>(b) * m_Sources.GetCount() + i) * m_Targets.GetCount() + t];
}

void CGCLFDM::CErrorTable::SetValue(int i, int t, int b, float fValue) {
    if (i < 0 || i >= m_Sources.GetCount() || t < 0 || t >= m_Targets.GetCount() || b < 0 || b >= m_nBands) return;
    m_Errors[(static_cast<std::size_t>(b) * m_Sources.GetCount() + i) * m_Targets.GetCount() + t] = fValue;
}

BOOL CGCLFDM::CErrorTable::Build(const std::vector<CHSEAResultData*>& results) {
    m_Centres.clear();
    m_Results = results;
    if (results.empty()) return FALSE;
    // Model, bands and targets come from the first result alone; that the others match is what
    // CheckResults establishes before Run calls this.
    CSEAModelData* pModel = results.front()->GetSEAModelData(FALSE);
    if (!pModel) return FALSE;
    if (COctaveManager* pBands = pModel->GetOctaveManager())
        for (int b = 0; b < pBands->GetCount(); b++) m_Centres.push_back(static_cast<float>(pBands->GetFrequency(b)));
    CHSEASubsystemTable sources, targets;
    targets.Copy(*pModel->GetSubsystemTable());
    // One source is added per result in list order, because index i below picks both the source
    // name and the result it came from.
    for (CHSEAResultData* pResult : results) sources.Add(FirstInput(pResult));
    Resize(results.front()->GetBandCount(), sources, targets);
    CHSEASubsystemTable bare;
    // The error calculation gets names without wave suffixes, while the table keeps the full names
    // for the candidates.
    for (int t = 0; t < targets.GetCount(); t++) bare.Add(CGfxUtil::WithoutWaveSuffix(targets.GetName(t)));
    const std::size_t n = static_cast<std::size_t>(targets.GetCount());
    std::vector<double> calc(n), exp(n), err(n);
    for (int b = 0; b < m_nBands; b++)
        for (int i = 0; i < sources.GetCount(); i++) {
            // The buffers are reused, so they are reset for each source and band; otherwise a
            // target the calculation leaves out would show the error of the previous pass.
            std::fill(calc.begin(), calc.end(), CGfxCalc::NoValue);
            std::fill(exp.begin(), exp.end(), CGfxCalc::NoValue);
            std::fill(err.begin(), err.end(), CGfxCalc::NoValue);
            results[static_cast<std::size_t>(i)]->CalcModalEnergyError(sources.GetName(i), &bare, b, calc.data(),
                                                                        exp.data(), err.data());
            for (std::size_t t = 0; t < n; t++) SetValue(i, static_cast<int>(t), b, static_cast<float>(err[t]));
        }
    return TRUE;
}

void CGCLFDM::CErrorTable::Write(FILE* pFile) const {
    if (!pFile) return;
    for (int b = 0; b < m_nBands; b++) {
        // The model may know fewer centres than the result has bands; such a band is written with
        // centre 0.
        Put(pFile, "%g", b < static_cast<int>(m_Centres.size()) ? static_cast<double>(m_Centres[static_cast<std::size_t>(b)]) : 0.0);
        for (int i = 0; i < m_Sources.GetCount(); i++) Put(pFile, "\t%s", m_Sources.GetName(i).GetString());
        Put(pFile, "\n");
        for (int t = 0; t < m_Targets.GetCount(); t++) {
            Put(pFile, "%s", m_Targets.GetName(t).GetString());
            for (int i = 0; i < m_Sources.GetCount(); i++) {
                const float e = GetValue(i, t, b);
                // An exact comparison is enough here because missing entries hold this very float.
                if (e == kMissing)
                    Put(pFile, "\t---");
                else
                    Put(pFile, "\t%.2f", static_cast<double>(e));
            }
            Put(pFile, "\n");
        }
        Put(pFile, "\n");
    }
}

// =============================================================================================
// The run

CGCLFDM::CGCLFDM(LPCTSTR lpszBaseFolder) {
    const CString strTemp = TempFolder();
    // The folder is static, so constructing another object redirects it for existing ones too. It
    // ends in "/" because file names are appended directly.
    s_strLogFolder = strTemp + "/";
    // Without the flag file m_pLog stays null, and the lists of DumpGlobalClfs go straight into
    // the temporary-files folder.
    if (!FileExists(strTemp + "/gclfdm_process_log.flg")) return;
    // Without a base folder the run's folder goes into the temporary-files folder.
    const CString strBase = lpszBaseFolder && *lpszBaseFolder ? TrimmedFolder(lpszBaseFolder) : strTemp;
    s_strLogFolder = strBase + "/_gclfdm_" + CTime::GetCurrentTime().Format("%m.%d.%y_%H.%M.%S") + "/";
    // A failure here only warns: if the log cannot be opened afterwards, m_pLog is null and the
    // run goes on without a log.
    if (!CreateFolderTree(s_strLogFolder))
        GetSystemContext().ShowWarningBox("Failed to create the GCLFDM log directory.", FALSE, nullptr);
    m_pLog = std::fopen(s_strLogFolder + "GCLFDM_log.txt", "w");
    WriteHeader(m_pLog, TRUE);
}

CGCLFDM::~CGCLFDM() {
    if (m_pLog) std::fclose(m_pLog);
}

void CGCLFDM::WriteHeader(FILE* pFile, BOOL bBlankLine) {
    if (!pFile) return;
    Put(pFile, "PROJECT FILE:\t%s\n", GetSystemContext().GetProjectPathName().GetString());
    Put(pFile, "EXE VERSION:\t%s\n", GetSystemContext().GetProductVersion().GetString());
    Put(pFile, "TIME:\t%s\n", CTime::GetCurrentTime().Format("%m/%d/%y (%H:%M:%S)").GetString());
    if (bBlankLine) Put(pFile, "\n");
}

void CGCLFDM::SetResults(const CMElementList& list, int nData) {
    m_Results.clear();
    for (int i = 0; i < list.GetCount(); i++) m_Results.push_back(list.GetAt(i));
    m_nData = nData;
}

BOOL CGCLFDM::IsUsableResult(CMElement* pEntry) {
    auto* pResult = dynamic_cast<CHSEAResultData*>(pEntry);
    // The cast is tested first, since FirstInput uses the pointer without a check.
    return pResult && IsStructureSource(FirstInput(pResult)) && pResult->GetSEAModelData(FALSE);
}

void CGCLFDM::FilterResults() {
    // Runs from the end so that erasing an entry does not shift those still to be visited.
    for (int i = static_cast<int>(m_Results.size()) - 1; i >= 0; i--)
        if (!IsUsableResult(m_Results[static_cast<std::size_t>(i)])) m_Results.erase(m_Results.begin() + i);
}

BOOL CGCLFDM::CheckResults() {
    if (m_Results.empty()) return FALSE;
    CSEAModelData* pModel = nullptr;
    int nBands = -1;
    for (CMElement* pEntry : m_Results) {
        if (!IsUsableResult(pEntry)) return FALSE;
        // IsUsableResult has already proved the type with a dynamic cast.
        auto* pResult = static_cast<CHSEAResultData*>(pEntry);
        // pModel is null and nBands is -1 until the first entry has passed, so the comparisons
        // begin with the second one.
        if (pModel && pResult->GetSEAModelData(FALSE) != pModel) return FALSE;
        if (nBands >= 0 && pResult->GetBandCount() != nBands) return FALSE;
        pModel = pResult->GetSEAModelData(FALSE);
        nBands = pResult->GetBandCount();
    }
    return nBands >= 1;
}

CHSEAModelData* CGCLFDM::GetHybridModel() const {
    auto* pResult = m_Results.empty() ? nullptr : dynamic_cast<CHSEAResultData*>(m_Results.front());
    // A model that is not a Hybrid SEA model gives null, which makes ApplyCandidates fail.
    return pResult ? dynamic_cast<CHSEAModelData*>(pResult->GetSEAModelData(FALSE)) : nullptr;
}

void CGCLFDM::CollectCandidates(const CErrorTable& table, int nBands) {
    m_Candidates.clear();
    const int nSources = table.GetSources().GetCount();
    for (int b = 0; b < nBands; b++) {
        const float r = static_cast<float>(CErrTableOptions::GetRange(b));
        for (int t = 0; t < table.GetTargets().GetCount(); t++) {
            CString strTarget = table.GetTargets().GetName(t);
            // Called for its effect on the name: the candidates carry wave signs.
            GetSystemContext().GetSubsystemType(strTarget, TRUE);
            for (int i = 0; i < nSources; i++) {
                const float ei = table.GetValue(i, t, b);
                // Written as a negated comparison so that a NaN is skipped along with the missing
                // marker.
                if (!(ei > kMissing)) continue;
                for (int j = 0; j < nSources; j++) {
                    const float ej = table.GetValue(j, t, b);
                    // Every ordered pair of sources is visited, so a disagreement turns up twice
                    // and AddUnique drops the repeat. With range 3 and errors 1, 5 and 2, the
                    // pairs 1/5 and 5/2 qualify, which selects the first and the third source.
                    if (j == i || !(ej > kMissing) || !(std::fabs(ei - ej) >= r)) continue;
                    // Lower means the signed value: of -6 and 1 it is -6 that wins, although its
                    // magnitude is larger.
                    CString strSource = table.GetSources().GetName(ei < ej ? i : j);
                    GetSystemContext().GetSubsystemType(strSource, TRUE);
                    m_Candidates.AddUnique({strSource, strTarget, b});
                }
            }
        }
    }
}

BOOL CGCLFDM::AddMirroredCandidates() {
    if (m_Candidates.empty()) return FALSE;
    // The count is fixed before the loop because AddUnique appends to the same list; mirrored
    // entries must not be mirrored again.
    const std::size_t nOwn = m_Candidates.size();
    for (std::size_t c = 0; c < nOwn; c++) {
        // A copy, not a reference, since appending can move the vector's storage.
        CGClf mirrored = m_Candidates[c];
        const int nMethod = GetSystemContext().GetProcessMethod(mirrored.nBand);
        // Methods 0 and 2 carry side 0 over to the other side, method 1 carries side 1; a band
        // with another method gets no mirrored candidate.
        const int nFrom = nMethod == 0 || nMethod == 2 ? 0 : nMethod == 1 ? 1 : -1;
        if (nFrom < 0) continue;
        for (CString* pName : {&mirrored.strSource, &mirrored.strReceiver})
            if (CGfxUtil::GetSide(*pName) == nFrom) CGfxUtil::SwapSideSuffix(*pName);
        // Names not on side nFrom stay as they are, so a pair that lies wholly elsewhere is
        // unchanged here and is turned down as a duplicate.
        m_Candidates.AddUnique(mirrored);
    }
    return TRUE;
}

BOOL CGCLFDM::ApplyCandidates(CHSEAModelData* pModel) {
    if (m_Candidates.empty() || !pModel) return FALSE;
    for (const CGClf& c : m_Candidates) {
        // Keeps an existing positive value, whether it is a marker or a real CLF, so repeating the
        // run does not overwrite it.
        if (pModel->GetGlobalClf(c.strSource, c.strReceiver, c.nBand, -1, nullptr) > 0) continue;
        pModel->SetGlobalClf(c.strSource, c.strReceiver, c.nBand, nullptr);
    }
    return TRUE;
}

int CGCLFDM::Run() {
    if (!CheckResults()) return 0;
    std::vector<CHSEAResultData*> results;
    // The unchecked cast relies on CheckResults having accepted the whole list just above.
    for (CMElement* p : m_Results) results.push_back(static_cast<CHSEAResultData*>(p));
    if (!m_pErrorTable) m_pErrorTable = std::make_unique<CErrorTable>();
    if (!m_pErrorTable->Build(results)) return 0;
    if (m_pLog) Put(m_pLog, "\n##### ERROR TABLE #####\n\n");
    m_pErrorTable->Write(m_pLog);
    if (m_pLog) Put(m_pLog, "\n");
    // Bands without a known centre take no part in the search for candidates.
    const int nBands = std::min(m_pErrorTable->GetBandCount(), static_cast<int>(m_pErrorTable->GetCentres().size()));
    CollectCandidates(*m_pErrorTable, nBands);
    if (!AddMirroredCandidates()) return 0;
    if (m_pLog) Put(m_pLog, "\n##### NEWLY ADDED GCLFS #####\n\n");
    m_Candidates.Write(m_pLog);
    if (m_pLog) Put(m_pLog, "\n");
    // The list must be written before the markers are applied, so that the two files show the
    // state before and after.
    DumpGlobalClfs("old_gclfs_list.txt");
    if (!ApplyCandidates(GetHybridModel())) return 0;
    DumpGlobalClfs("new_gclfs_list.txt");
    return 1;
}

void CGCLFDM::DumpGlobalClfs(LPCTSTR lpszFileName) {
    CHSEAModelData* pModel = GetHybridModel();
    // This flag is independent of the process log's and is looked up at each call, so either
    // output can be had without the other.
    if (!pModel || !FileExists(TempFolder() + "/gclfdm_dump_gclf.flg")) return;
    FILE* pFile = std::fopen(s_strLogFolder + lpszFileName, "w");
    if (!pFile) return;
    WriteHeader(pFile, FALSE);
    Put(pFile, "Hybrid SEA Model:\t%s\n\n[SRC]\t[RES]\t[FREQ]\t[GCLF]\n", pModel->GetName().GetString());
    COctaveManager* pBands = pModel->GetOctaveManager();
    if (CGClfData* pData = pModel->GetGClfData()) {
        for (int c = 0; c < pData->GetChildCount(); c++) {
            auto* f = dynamic_cast<CHSEAClfFunction*>(pData->GetChild(c));
            if (!f) continue;
            // Each function holds both directions of its pair: direction d runs from name d to
            // name 1 - d.
            for (int d = 0; d < 2; d++)
                for (UINT k = 0; k < f->GetFrequencyCount(); k++) {
                    const double v = *f->GetClfValuePtr(static_cast<int>(k), d);
                    if (!(v > 0)) continue;
                    const double dCentre = pBands && static_cast<int>(k) < pBands->GetCount() ? pBands->GetFrequency(static_cast<int>(k)) : 0.0;
                    Put(pFile, "%s\t%s\t%g\t%e\n", f->GetPairSubsystemName(d).GetString(),
                                 f->GetPairSubsystemName(1 - d).GetString(), dCentre, v);
                }
        }
    }
    std::fclose(pFile);
}
