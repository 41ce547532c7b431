// Tables and spectra the experimental SEA data derive from their SEA experiments (the coherence
// table, the median fill of the loss-factor matrix, the cavity-pressure spectrum) and the
// switch of the source-to-response ER experiments.
#include <algorithm>

#include "core/GfxCalc.h"
#include "core/GfxUtil.h"
#include "core/HSEAMatrixFunction.h"
#include "core/MultiMatrixFunction.h"
#include "core/OctaveManager.h"
#include "core/SubsystemNames.h"
#include "core/SubsystemTable.h"
#include "core/SystemContext.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "expsea/HSEAExpSet.h"
#include "measure/DAQExperiment.h"
#include "platform/base/Exception.h"
#include "platform/base/File.h"
#include "solver/HSEAGeneralData.h"

namespace HSEADaqDataDerived_cpp {
constexpr int kKindCoherence = 85;
// CreateCavityPressure stamps this ID on the spectrum and GetCavityPressure searches by it, so
// both must keep using the same value.
constexpr int kKindCavityPressure = 64;
constexpr int kCavityType = 6;
constexpr int kSwitchedKind = 72;

}  // namespace HSEADaqDataDerived_cpp

// One set of hooks serves every data set, built on the first call. It is returned by reference so
// that the project side can fill it; callers here test each hook before they call it.
CHSEADaqData::CProjectHooks& CHSEADaqData::ProjectHooks() {
    static CProjectHooks hooks;
    return hooks;
}

// ---- the experiment switch --------------------------------------------------------------------------

BOOL CHSEADaqData::IsExcludedFromEnable(const CHSEASubsystemTable& targets, const CHSEAExp* pExp) {
    using namespace HSEADaqDataDerived_cpp;
    ISystemContext& context = GetSystemContext();
    const CString s0 = pExp->GetSubsystemName(0), s1 = pExp->GetSubsystemName(1);
    // Excluded means left as it is: the caller then neither enables nor disables the pair. Both
    // ends must be input subsystems for the pair to be switched at all.
    if (!context.IsInputSubsystem(s0) || !context.IsInputSubsystem(s1)) return TRUE;
    // A pair whose second subsystem is connected to a target of the cavity type is excluded as
    // well. With an empty target table only the input test above counts.
    for (int i = 0; i < targets.GetCount(); i++) {
        const CString& t = targets.GetName(i);
        if (SubsystemTypeOf(t) == kCavityType && context.IsConnected(s1, t)) return TRUE;
    }
    return FALSE;
}

// Works only for a data set that sits directly under the current project; for one elsewhere in the
// tree the call does nothing.
void CHSEADaqData::EnableIEExperiments(int nFlag) {
    using namespace HSEADaqDataDerived_cpp;
    CMElement* pProject = GetSystemContext().GetProject();
    if (!pProject || GetParent() != pProject) return;
    CHSEASubsystemTable targets;
    if (ProjectHooks().pGetTargetSubsystems) ProjectHooks().pGetTargetSubsystems(targets);
    std::vector<CHSEAExp*> experiments;
    GetExperiments(experiments, 1, TRUE);
    // Reduced to 0 or 1 because it is compared with IsEnabled() below; a raw 5 would differ from
    // TRUE and make enabled experiments look unswitched.
    const BOOL bFlag = nFlag != 0;
    for (CHSEAExp* pExp : experiments) {
        // Experiments already in the wanted state are passed over first, so SetEnabled runs only
        // for real changes and the connection test is spared.
        if (pExp->GetID() != kSwitchedKind || pExp->IsEnabled() == bFlag) continue;
        if (!IsExcludedFromEnable(targets, pExp)) pExp->SetEnabled(bFlag);
    }
}

// ---- coherence ----------------------------------------------------------------------------------------

int CHSEADaqData::GetExpCoherence(CHSEAExp* pExp, int nColumn, double* pBuffer, BOOL bAll) {
    // pBuffer must have room for every band of m_pBands, since all of them are written. It is
    // cleared before pExp is tested, so a null experiment returns 0 with zeros in the buffer.
    const int nBands = m_pBands ? m_pBands->GetCount() : 0;
    if (!pBuffer || nBands <= 0) return 0;
    std::fill(pBuffer, pBuffer + nBands, 0.0);
    if (!pExp) return 0;
    std::vector<CDAQExperiment*> runs;
    pExp->GetDAQExperiments(runs, bAll);
    // Each band has its own list because runs may differ in length. With 3 bands, one run of 3 and
    // one of 2, bands 0 and 1 average two values and band 2 just one.
    std::vector<std::vector<double>> collected(static_cast<std::size_t>(nBands));
    int nContributed = 0;
    for (CDAQExperiment* pRun : runs) {
        CMultiVectorFunction* pCoherence = pRun->GetCoherence();
        // Column nColumn exists only if the run has more than nColumn subsystems; column 3, for
        // example, needs at least four. Shorter runs don't contribute.
        if (!pCoherence || static_cast<int>(pCoherence->GetSubsystemCount()) <= nColumn) continue;
        nContributed++;
        const int n = std::min(nBands, static_cast<int>(pCoherence->GetFrequencyCount()));
        for (int b = 0; b < n; b++) collected[static_cast<std::size_t>(b)].push_back(*pCoherence->GetValuePtr(b, nColumn));
    }
    // A return of 0 means that no run had the column. A return of 1 doesn't promise a value in
    // each band: bands that no run reaches are 0.0.
    if (!nContributed) return 0;
    for (int b = 0; b < nBands; b++) {
        const auto& v = collected[static_cast<std::size_t>(b)];
        pBuffer[b] = v.empty() ? 0.0 : CGfxCalc::Average(v.data(), static_cast<int>(v.size()), 0);
    }
    return 1;
}

// FindPairExperiment also reports the direction in which the pair was found, and that picks the
// coherence column: 1 for direction 0, otherwise 3. If there is no experiment, the buffer is not
// touched, so callers must not read it after a 0.
int CHSEADaqData::GetPairCoherence(LPCTSTR lpszSource, LPCTSTR lpszResponse, double* pBuffer, BOOL bAll) {
    int nDirection = 0;
    CHSEAExp* pExp = FindPairExperiment(lpszSource, lpszResponse, bAll, nDirection);
    if (!pExp) return 0;
    return GetExpCoherence(pExp, nDirection == 0 ? 1 : 3, pBuffer, bAll);
}

int CHSEADaqData::WriteCoherenceTable(CStdioFile& file) {
    using namespace HSEADaqDataDerived_cpp;
    if (!m_pErMatrix) return 0;
    const UINT nBands = m_pErMatrix->GetFrequencyCount();
    // A temporary matrix on the subsystem tables of the ER matrix, so the coherence has the same
    // layout as the energy ratios. It never joins the tree and is released after the text is
    // written.
    auto* pMatrix = new CHSEAMatrixFunction("Coherence", m_pErMatrix->GetColTable(), m_pErMatrix->GetRowTable(),
                                            nBands, nullptr, kKindCoherence);
    for (UINT b = 0; b < nBands; b++) *pMatrix->GetFrequencyPtr(b) = *m_pErMatrix->GetFrequencyPtr(b);
    // Sized for the larger of the two band counts: GetExpCoherence fills all of m_pBands, while
    // the matrix may have another count. With 20 bands against 18 in the matrix, 20 are held and
    // 18 are copied.
    std::vector<double> buffer(std::max<std::size_t>(static_cast<std::size_t>(m_pBands ? m_pBands->GetCount() : 0),
                                                     nBands),
                               0.0);
    CMElementList sets;
    CollectByID(kExpSetID, sets, 1);
    for (int i = 0; i < sets.GetCount(); i++) {
        auto* pSet = dynamic_cast<CHSEAExpSet*>(sets.GetAt(i));
        if (!pSet || pSet == static_cast<CMElement*>(this)) continue;
        // Both names lose their wave suffix before the lookup in the matrix tables; sets and
        // subsystems without a row or column there are skipped.
        const CString s = CGfxUtil::WithoutWaveSuffix(pSet->GetSubsystemName());
        const int nRow = pMatrix->GetRowIndex(s);
        if (nRow < 0) continue;
        for (UINT k = 0; k < pSet->GetSubsystemCount(); k++) {
            const CString t = CGfxUtil::WithoutWaveSuffix(pSet->GetSubsystemName(static_cast<int>(k)));
            const int nCol = pMatrix->GetColIndex(t);
            // The buffer is reused from pair to pair. Skipping on 0 keeps the values of the
            // previous pair out of this cell.
            if (nCol < 0 || !GetPairCoherence(s, t, buffer.data(), FALSE)) continue;
            const UINT n = std::min<UINT>(nBands, static_cast<UINT>(m_pBands ? m_pBands->GetCount() : 0));
            for (UINT b = 0; b < n; b++) *pMatrix->GetValuePtr(static_cast<int>(b), nRow, nCol) = buffer[b];
        }
    }
    const int nResult = pMatrix->WriteText(file);
    pMatrix->InternalRelease();
    return nResult;
}

// ---- medians ------------------------------------------------------------------------------------------

void CHSEADaqData::StoreMedians(CHSEAMatrixFunction* pMatrix, const std::vector<std::vector<CMedianEntry>>& bands) {
    if (!pMatrix) return;
    // Bands beyond the shorter of the two sides are ignored, so the list and the matrix need not
    // have the same length.
    const int nBands = std::min(static_cast<int>(bands.size()), static_cast<int>(pMatrix->GetFrequencyCount()));
    const int nRows = pMatrix->GetRowTable() ? pMatrix->GetRowTable()->GetCount() : 0;
    const int nCols = pMatrix->GetColTable() ? pMatrix->GetColTable()->GetCount() : 0;
    for (int b = 0; b < nBands; b++)
        for (const CMedianEntry& e : bands[static_cast<std::size_t>(b)]) {
            // An entry without values leaves its cell as it was instead of writing 0. Indices
            // outside the tables are dropped; a matrix without a table has a count of 0, so none
            // of its entries pass.
            if (e.values.empty() || e.nRow < 0 || e.nRow >= nRows || e.nColumn < 0 || e.nColumn >= nCols) continue;
            *pMatrix->GetValuePtr(b, e.nRow, e.nColumn) =
                CGfxCalc::Average(e.values.data(), static_cast<int>(e.values.size()), 2);
        }
}

// ---- cavity pressure ------------------------------------------------------------------------------------

void CHSEADaqData::GetCavitySubsystems(CHSEASubsystemTable& table) {
    using namespace HSEADaqDataDerived_cpp;
    // Without the hook the list stays empty, and CreateCavityPressure then creates nothing.
    CHSEASubsystemTable names;
    if (ProjectHooks().pGetNetworkNames) ProjectHooks().pGetNetworkNames(names);
    for (int i = 0; i < names.GetCount(); i++)
        if (SubsystemTypeOf(names.GetName(i)) == kCavityType) table.Add(names.GetName(i));
    table.Sort();
}

// Returns null both when nothing carries the ID and when the element found is of another class.
CHSEAVectorFunction* CHSEADaqData::GetCavityPressure() {
    return dynamic_cast<CHSEAVectorFunction*>(FindByID(HSEADaqDataDerived_cpp::kKindCavityPressure, 1));
}

void CHSEADaqData::CreateCavityPressure() {
    using namespace HSEADaqDataDerived_cpp;
    CMElement* pProject = GetSystemContext().GetProject();
    if (!pProject || GetParent() != pProject) return;
    CHSEASubsystemTable targets;
    if (ProjectHooks().pGetTargetSubsystems) ProjectHooks().pGetTargetSubsystems(targets);
    // The name of the first target goes into the title below, so an empty table has to end the
    // call here.
    if (targets.GetCount() == 0) return;
    // An existing spectrum is kept unchanged, even if targets or bands have changed since it was
    // made.
    if (dynamic_cast<CMultiVectorFunction*>(GetCavityPressure())) return;
    // Allocated on the heap because the spectrum is given this table. It is released by hand only
    // on the early return, where no spectrum takes it.
    auto* pTable = new CHSEASubsystemTable;
    GetCavitySubsystems(*pTable);
    if (pTable->GetCount() == 0) {
        pTable->InternalRelease();
        return;
    }
    const int nBands = m_pBands ? m_pBands->GetCount() : 0;
    CString strName;
    strName.Format("Cavity Pressure [%s]", targets.GetName(0).GetString());
    auto* pSpectrum = new CMultiVectorFunction(strName, pTable, static_cast<UINT>(nBands), this, kKindCavityPressure);
    // Without m_pBands the count is 0, so the loop never reads through the null pointer.
    for (int b = 0; b < nBands; b++) *pSpectrum->GetFrequencyPtr(static_cast<UINT>(b)) = m_pBands->GetFrequency(b);
    AddChild(pSpectrum);
}

// ---- structural ER groups ---------------------------------------------------------------------------

BOOL CHSEADaqData::WriteStructuralERGroups(CStdioFile& file) {
    CMElement* pProject = GetSystemContext().GetProject();
    CHSEASubsystemTable targets;
    if (ProjectHooks().pGetTargetSubsystems) ProjectHooks().pGetTargetSubsystems(targets);
    const CString strTarget = targets.GetCount() > 0 ? targets.GetName(0) : CString();
    const int nGroups = ProjectHooks().pGetStructureGroupCount ? ProjectHooks().pGetStructureGroupCount() : 0;
    std::vector<CHSEAGeneralData*> sets;
    // Groups are numbered from 1 and found by their exact name, so this format must match the one
    // used when the sets are named. For a target Cabin the second is "Exp Structural ERs [Cabin]
    // (Group 2)". Without a project the loop doesn't run.
    for (int g = 1; pProject && g <= nGroups; g++) {
        CString strName;
        strName.Format("Exp Structural ERs [%s] (Group %d)", strTarget.GetString(), g);
        for (int i = 0; i < pProject->GetChildCount(); i++) {
            auto* pSet = dynamic_cast<CHSEAGeneralData*>(pProject->GetChild(i));
            if (pSet && pSet->GetName() == strName) {
                // The first child with the name is taken; a group without a set is passed over.
                sets.push_back(pSet);
                break;
            }
        }
    }
    try {
        CString strCount;
        // The count is that of the sets found, not of the groups: with three groups and two sets
        // the file starts with 2, followed by two headers. Without any set just 0 is written.
        strCount.Format("%d\n", static_cast<int>(sets.size()));
        file.WriteString(strCount);
        for (CHSEAGeneralData* pSet : sets)
            if (!pSet->WriteTextHeader(file)) return FALSE;
    } catch (CFileException&) {
        // A write error is turned into FALSE and does not leave the method; text already written
        // stays in the file.
        return FALSE;
    }
    return TRUE;
}

// ---- measured pairs ---------------------------------------------------------------------------------

void CHSEADaqData::UpdateMeasuredPairs() { RecomputeConnectionFlags(GetSystemContext().GetProjectSubsystems()); }
