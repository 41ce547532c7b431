// The SEA model's cache of 1 W modal-energy solutions. The cache is reached from the user-interface
// thread and from the worker thread of the automatic hybrid process, so every operation holds
// one process-wide lock; solving itself happens outside it.
//
// A cached vector is used only where the model's system is still the one it was solved from:
// each band of each vector keeps the stamp of the solver matrix it was solved with and of the
// place of its 1 W source, and a band whose stamp the model no longer gives is solved again.
// The stamps are taken from the values themselves, so that no way of changing the model
// (update logs and their undo, the setters, a merge, new bands, table edits, input groups) can
// leave a solution in use that no longer fits it; a matrix band's fingerprint is taken anew
// whenever the band may have changed (CHSEAMatrixFunction::GetBandValueStamp), so that an
// unchanged band costs no pass over its values. A vector read with the project has no stamps:
// at its first use each band is checked against the system it must solve, and only the bands
// that solve it are taken as current.
#include <algorithm>

#include "core/ElementKinds.h"
#include "core/GfxUtil.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "core/OctaveManager.h"
#include "core/SubsystemTable.h"
#include "platform/ui/MessageQueue.h"
#include "solver/1WModalEnergyGroup.h"
#include "solver/CGMSolver.h"
#include "solver/ResultSupport.h"
#include "solver/SEAModelData.h"
#include "core/SolveStamp.h"

namespace {

std::recursive_mutex& CacheMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

CSolveStamp StampOfNames(CHSEAMatrixFunction* pMatrix) {
    CSolveStamp stamp;
    stamp.Add(static_cast<std::uint64_t>(pMatrix->GetRowCount()));
    for (UINT i = 0; i < pMatrix->GetRowCount(); ++i)
        stamp.Add(pMatrix->GetRowSubsystem(static_cast<int>(i)));
    stamp.Add(static_cast<std::uint64_t>(pMatrix->GetColCount()));
    for (UINT i = 0; i < pMatrix->GetColCount(); ++i)
        stamp.Add(pMatrix->GetColSubsystem(static_cast<int>(i)));
    return stamp;
}

// The vector fits the model: its bands are the model's and it runs over the model's table.
bool FitsModel(CHSEAVectorFunction* pVector, CSEAModelData* pModel) {
    const int nBands = pModel->GetBandCount();
    CHSEASubsystemTable* pTable = pModel->GetSubsystemTable();
    if (!pTable || static_cast<int>(pVector->GetFrequencyCount()) != nBands || pVector->GetSubsystemTable() != pTable ||
        pVector->GetSubsystemCount() != static_cast<UINT>(pTable->GetCount()))
        return false;
    for (int b = 0; b < nBands; ++b)
        if (*pVector->GetFrequencyPtr(static_cast<UINT>(b)) != pModel->GetOctaveManager()->GetFrequency(b))
            return false;
    return true;
}

// The group's vector of the source (name compared without regard to case).
CHSEAVectorFunction* FindCachedVector(C1WModalEnergyGroup* pGroup, LPCTSTR lpszSource) {
    for (int i = 0; pGroup && i < pGroup->GetChildCount(); ++i) {
        CMElement* pChild = pGroup->GetChild(i);
        if (CMElement::MatchName(pChild->GetName(), lpszSource, TRUE))
            return DYNAMIC_DOWNCAST(CHSEAVectorFunction, pChild);
    }
    return nullptr;
}

// The source's place in the vector's table (names compared as the cache compares them).
int PlaceOfSource(CHSEAVectorFunction* pVector, LPCTSTR lpszSource) {
    for (UINT j = 0; pVector && j < pVector->GetSubsystemCount(); ++j)
        if (CMElement::MatchName(pVector->GetSubsystemName(static_cast<int>(j)), lpszSource, TRUE))
            return static_cast<int>(j);
    return -1;
}

// The stamps of a vector with 1 W at the source: the system's stamps with the place of the
// source in the model's table, so that a vector is current only for the source it was solved
// for, whatever it is named.
std::vector<std::uint64_t> KeyedToSource(CHSEAVectorFunction* pVector, LPCTSTR lpszSource,
                                         const std::vector<std::uint64_t>& stamps) {
    const int nPlace = PlaceOfSource(pVector, lpszSource);
    std::vector<std::uint64_t> keyed(stamps.size(), 0);
    for (std::size_t b = 0; b < stamps.size(); ++b) {
        if (stamps[b] == 0)
            continue;
        CSolveStamp stamp;
        stamp.Add(stamps[b]);
        stamp.Add(static_cast<std::uint64_t>(static_cast<std::int64_t>(nPlace)));
        keyed[b] = stamp.Get();
    }
    return keyed;
}

}  // namespace

std::unique_lock<std::recursive_mutex> CSEAModelData::Lock1WModalEnergies() {
    return std::unique_lock<std::recursive_mutex>(CacheMutex());
}

// ---------------------------------------------------------------------------------------------
// Stamps

void CSEAModelData::StampSolverMatrix(CHSEAMatrixFunction* pMatrix, std::vector<std::uint64_t>& stamps) {
    stamps.clear();
    if (!pMatrix)
        return;
    const int nBands = GetBandCount();
    const CSolveStamp names = StampOfNames(pMatrix);
    const int nMatrixBands = static_cast<int>(pMatrix->GetFrequencyCount());
    stamps.resize(static_cast<std::size_t>(nBands));
    for (int b = 0; b < nBands; ++b) {
        CSolveStamp stamp = names;
        stamp.Add(GetOctaveManager()->GetFrequency(b));
        if (b < nMatrixBands) {
            stamp.Add(*pMatrix->GetFrequencyPtr(static_cast<UINT>(b)));
            stamp.Add(pMatrix->GetBandValueStamp(b));
        }
        stamps[static_cast<std::size_t>(b)] = stamp.Get();
    }
}

void CSEAModelData::GetSolveStamps(LPCTSTR lpszSource, std::vector<std::uint64_t>& stamps) {
    auto lock = Lock1WModalEnergies();
    StampSolverMatrix(GetSolverMatrix(lpszSource ? lpszSource : ""), stamps);
}

// ---------------------------------------------------------------------------------------------
// The cache

int CSEAModelData::Get1WModalEnergyCount() {
    auto lock = Lock1WModalEnergies();
    C1WModalEnergyGroup* pGroup = FindModalEnergyGroup();
    return pGroup ? pGroup->GetChildCount() : 0;
}

CHSEAVectorFunction* CSEAModelData::Get1WModalEnergy(int nIndex) {
    auto lock = Lock1WModalEnergies();
    C1WModalEnergyGroup* pGroup = FindModalEnergyGroup();
    if (!pGroup || nIndex < 0 || nIndex >= pGroup->GetChildCount())
        return nullptr;
    return DYNAMIC_DOWNCAST(CHSEAVectorFunction, pGroup->GetChild(nIndex));
}

CHSEAVectorFunction* CSEAModelData::Find1WModalEnergyBands(LPCTSTR lpszSource, const std::vector<std::uint64_t>& stamps,
                                                           std::vector<int>& stale, int& nStale) {
    stale.assign(stamps.size(), 1);
    nStale = static_cast<int>(stamps.size());
    if (!lpszSource)
        return nullptr;
    auto lock = Lock1WModalEnergies();
    C1WModalEnergyGroup* pGroup = FindModalEnergyGroup();
    CHSEAVectorFunction* pVector = FindCachedVector(pGroup, lpszSource);
    C1WModalEnergyGroup::CSolvedFrom* pFrom = pVector ? pGroup->FindSolvedFrom(pVector) : nullptr;
    if (!pFrom || !FitsModel(pVector, this))
        return pVector;
    const std::vector<std::uint64_t> keyed = KeyedToSource(pVector, lpszSource, stamps);
    if (pFrom->bAsRead) {
        // A solution read with the project is current where it solves the model's system now.
        pFrom->bAsRead = false;
        std::vector<int> current;
        CheckReadSolution(lpszSource, pVector, current);
        pFrom->stamps.assign(keyed.size(), 0);
        for (std::size_t b = 0; b < keyed.size() && b < current.size(); ++b)
            if (current[b])
                pFrom->stamps[b] = keyed[b];
    }
    nStale = 0;
    for (std::size_t b = 0; b < keyed.size(); ++b) {
        const bool bCurrent = b < pFrom->stamps.size() && pFrom->stamps[b] == keyed[b];
        stale[b] = bCurrent ? 0 : 1;
        nStale += bCurrent ? 0 : 1;
    }
    return pVector;
}

void CSEAModelData::CheckReadSolution(LPCTSTR lpszSource, CHSEAVectorFunction* pVector, std::vector<int>& current) {
    current.clear();
    auto lock = Lock1WModalEnergies();
    const CString strBare = CGfxUtil::WithoutWaveSuffix(lpszSource);
    CHSEAMatrixFunction* pMatrix = GetSolverMatrix(strBare);
    const int nPlace = PlaceOfSource(pVector, lpszSource);
    if (!pMatrix || nPlace < 0)
        return;
    // The input of the solve: 1 W at the source in every band, over the vector's table.
    auto* pUnit = new CHSEAVectorFunction("", pVector->GetSubsystemTable(), pVector->GetFrequencyCount(), nullptr,
                                          kKindInputPower);
    for (UINT b = 0; b < pUnit->GetFrequencyCount(); ++b) {
        *pUnit->GetFrequencyPtr(b) = *pVector->GetFrequencyPtr(b);
        *pUnit->GetValuePtr(static_cast<int>(b), nPlace) = 1.0;
    }
    CCGMSolver(pMatrix, pUnit, pVector, FALSE).CheckBands(CMatrixSolver::SolvedBound(GetMatrixSolverTolerance()),
                                                              current);
    pUnit->ExternalRelease();
}

CHSEAVectorFunction* CSEAModelData::Find1WModalEnergy(LPCTSTR lpszSource) {
    if (!lpszSource)
        return nullptr;
    auto lock = Lock1WModalEnergies();
    std::vector<std::uint64_t> stamps;
    GetSolveStamps(lpszSource, stamps);
    std::vector<int> stale;
    int nStale = 0;
    CHSEAVectorFunction* pVector = Find1WModalEnergyBands(lpszSource, stamps, stale, nStale);
    if (!pVector || (nStale == 0 && !stamps.empty()))
        return pVector;
    Drop1WModalEnergy(pVector);
    return nullptr;
}

void CSEAModelData::Drop1WModalEnergy(CHSEAVectorFunction* pVector) {
    // The views hold the elements they show; only their thread may take one away.
    if (!AfxIsUiThread())
        return;
    C1WModalEnergyGroup* pGroup = FindModalEnergyGroup();
    if (!pGroup || pVector->GetParent() != pGroup)
        return;
    NotifyProjectViews(2003, pVector);
    pGroup->RemoveChild(pVector, TRUE);
}

void CSEAModelData::Drop1WModalEnergiesNotCurrent() {
    auto lock = Lock1WModalEnergies();
    C1WModalEnergyGroup* pGroup = FindModalEnergyGroup();
    if (!pGroup)
        return;
    std::vector<CString> names;
    for (int i = 0; i < pGroup->GetChildCount(); ++i)
        names.push_back(pGroup->GetChild(i)->GetName());
    for (const CString& strName : names)
        Find1WModalEnergy(strName);
}

CHSEAVectorFunction* CSEAModelData::FindOrAdd1WModalEnergy(LPCTSTR lpszSource) {
    if (!lpszSource)
        return nullptr;
    auto lock = Lock1WModalEnergies();
    if (CHSEAVectorFunction* pVector = FindCachedVector(FindModalEnergyGroup(), lpszSource))
        return pVector;
    C1WModalEnergyGroup* pGroup = GetModalEnergyGroup();
    const int nBands = GetBandCount();
    auto* pVector = new CHSEAVectorFunction(lpszSource, GetSubsystemTable(), static_cast<UINT>(nBands), pGroup,
                                            kKindModalEnergy);
    for (int b = 0; b < nBands; ++b)
        *pVector->GetFrequencyPtr(static_cast<UINT>(b)) = GetOctaveManager()->GetFrequency(b);
    pGroup->AddChild(pVector);
    return pVector;
}

CHSEAVectorFunction* CSEAModelData::Store1WModalEnergyBands(LPCTSTR lpszSource, CHSEAVectorFunction* pSolution,
                                                            const std::vector<std::uint64_t>& stamps,
                                                            const std::vector<int>& bands) {
    if (!lpszSource || !pSolution)
        return nullptr;
    auto lock = Lock1WModalEnergies();
    CHSEAVectorFunction* pCached = FindOrAdd1WModalEnergy(lpszSource);
    if (!pCached)
        return nullptr;
    const bool bFits = FitsModel(pCached, this);
    if (!bFits) {
        // Bands or table changed since it was solved: it takes the model's shape, and nothing
        // of it is current until solved again.
        pCached->SyncFrequencies(GetOctaveManager());
        pCached->AttachSubsystemTable(GetSubsystemTable());
    }
    C1WModalEnergyGroup::CSolvedFrom& from = FindModalEnergyGroup()->GetSolvedFrom(pCached);
    if (!bFits || from.bAsRead)
        from.stamps.clear();
    from.bAsRead = false;
    if (pCached == pSolution)
        return pCached;
    const UINT nSubsystems = pCached->GetSubsystemCount();
    if (nSubsystems != pSolution->GetSubsystemCount())
        return nullptr;
    const int nBands = static_cast<int>(std::min(pCached->GetFrequencyCount(), pSolution->GetFrequencyCount()));
    const std::vector<std::uint64_t> keyed = KeyedToSource(pCached, lpszSource, stamps);
    from.stamps.resize(static_cast<std::size_t>(GetBandCount()), 0);
    for (int b = 0; b < nBands; ++b) {
        const std::size_t k = static_cast<std::size_t>(b);
        if (k >= bands.size() || !bands[k])
            continue;
        if (nSubsystems > 0)
            std::copy_n(pSolution->GetValuePtr(b, 0), nSubsystems, pCached->GetValuePtr(b, 0));
        if (k < from.stamps.size())
            from.stamps[k] = k < keyed.size() ? keyed[k] : 0;
        ++m_n1WStoredBands;
    }
    return pCached;
}

int CSEAModelData::Store1WModalEnergy(LPCTSTR lpszSource, CHSEAVectorFunction* pVector) {
    if (!lpszSource || !pVector)
        return 0;
    auto lock = Lock1WModalEnergies();
    std::vector<std::uint64_t> stamps;
    GetSolveStamps(lpszSource, stamps);
    const std::vector<int> all(static_cast<std::size_t>(GetBandCount()), 1);
    CHSEAVectorFunction* pCached = Store1WModalEnergyBands(lpszSource, pVector, stamps, all);
    if (pCached && pCached == pVector)
        FindModalEnergyGroup()->GetSolvedFrom(pCached).stamps = KeyedToSource(pCached, lpszSource, stamps);
    return pCached ? 1 : 0;
}
