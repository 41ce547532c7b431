// The experiment sets of the experimental SEA data and the measured values read from them.
#include <cmath>

#include "core/GfxCalc.h"
#include "core/GfxUtil.h"
#include "core/HSEAClfFunction.h"
#include "core/HSEADlfFunction.h"
#include "core/HSEAVectorFunction.h"
#include "core/SystemContext.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "expsea/HSEAExpSet.h"
#include "measure/DAQExperiment.h"

namespace HSEADaqDataSets_cpp {
constexpr UINT kGeneralSetNameID = 8100;  // with the set's number
constexpr int kCommandAddElement = 10;

// The set kind that holds experiments of the experiment kind; 0 for none.
int SetKindOf(int nExpKind) {
    switch (nExpKind) {
    case 0: return CHSEADaqData::kGeneralSetID;
    case 1: return CHSEADaqData::kExpSetID;
    case 2: return CHSEADaqData::kIESetID;
    default: return 0;
    }
}

bool AllPositive(const double* p, int n) {
    for (int i = 0; i < n; i++)
        if (!(p[i] > 0.0)) return false;
    return true;
}

// A count of zero or less writes nothing, so callers may clear before they check n.
void Zero(double* p, int n) {
    for (int i = 0; i < n; i++) p[i] = 0.0;
}
}  // namespace HSEADaqDataSets_cpp

// Averaging mode 2 works on levels: values are turned into decibels, averaged and turned back. For
// example, 10 and 1000 become 10 and 30 dB, and an averaged level of 20 dB would return as 100.
// Values must be positive in this mode, which callers ensure by leaving out runs with any other
// value.
double CHSEADaqData::AverageValues(const std::vector<double>& values, int nAveraging) {
    if (nAveraging != 2) return CGfxCalc::Average(values.data(), static_cast<int>(values.size()), nAveraging);
    std::vector<double> db;
    db.reserve(values.size());
    for (double v : values) db.push_back(10.0 * std::log10(v));
    const double r = CGfxCalc::Average(db.data(), static_cast<int>(db.size()), 2);
    return std::pow(10.0, 0.1 * r);
}

// ---- sets ---------------------------------------------------------------------------------------

CHSEAExpSet* CHSEADaqData::FindExpSet(LPCTSTR lpszSubsystem) {
    // The wave suffix is removed before the set name is formed, so both forms of a subsystem name
    // lead to the same set. An element of another class under that name gives null.
    const CString strName = CHSEAExpSet::SourceSetName(CGfxUtil::WithoutWaveSuffix(lpszSubsystem ? lpszSubsystem : ""));
    return dynamic_cast<CHSEAExpSet*>(FindByName(strName, 1));
}

// Returns the existing set if the subsystem already has one, so repeated calls make no duplicate.
// Only a newly made set is added and written to the command log.
CHSEAExpSet* CHSEADaqData::CreateExpSet(LPCTSTR lpszSubsystem) {
    // The subsystem picker belongs to the windows; without a name there is nothing to make.
    if (!lpszSubsystem || !*lpszSubsystem) return nullptr;
    if (auto* pSet = dynamic_cast<CHSEAExpSet*>(FindByName(CHSEAExpSet::SourceSetName(lpszSubsystem), 1)))
        return pSet;
    auto* pSet = new CHSEAExpSet(lpszSubsystem, this, kExpSetID);
    AddChild(pSet);
    GetSystemContext().AddCommandLog(HSEADaqDataSets_cpp::kCommandAddElement, 1, pSet->GetName().GetString());
    return pSet;
}

// Makes a general set under the first free numbered name. Numbers freed earlier are used again:
// with 1 and 3 taken, the new set gets 2.
CHSEAExpSet* CHSEADaqData::AddExpSet() {
    CString strName;
    for (int k = 1;; k++) {
        strName.Format(HSEADaqDataSets_cpp::kGeneralSetNameID, k);
        // The result is not cast to a set, so any element found under the name makes the number
        // count as taken.
        if (!FindByName(strName, 1)) break;
    }
    auto* pSet = new CHSEAExpSet("", this, kGeneralSetID);
    // The set is built with an empty subsystem, so its name has to be given here, before it joins
    // the children.
    pSet->SetName(strName);
    AddChild(pSet);
    GetSystemContext().AddCommandLog(HSEADaqDataSets_cpp::kCommandAddElement, 1, strName.GetString());
    return pSet;
}

// Appends to the list without clearing it, so callers can gather several kinds in one list. Only
// sets that are direct children are searched, and an unknown kind adds nothing.
void CHSEADaqData::GetExperiments(std::vector<CHSEAExp*>& list, int nKind, BOOL bAll) {
    const int nSetKind = HSEADaqDataSets_cpp::SetKindOf(nKind);
    if (!nSetKind) return;
    for (int i = 0; i < GetChildCount(); i++) {
        auto* pSet = dynamic_cast<CHSEAExpSet*>(GetChild(i));
        if (pSet && pSet->GetID() == nSetKind) pSet->GetExperimentsOfKind(list, nKind, bAll);
    }
}

// An experiment has new data while its folder split number is below its last acquisition number: 3
// against 5 is listed, 5 against 5 is not. A kind of -1 accepts all kinds. The list is not
// cleared, so the returned size includes entries it held before the call.
int CHSEADaqData::GetExperimentsWithNewData(int nKind, std::vector<CHSEAExp*>& list) {
    CMElementList found;
    CollectByClass(RUNTIME_CLASS(CHSEAExp), found, -1);
    for (int i = 0; i < found.GetCount(); i++) {
        auto* pExp = dynamic_cast<CHSEAExp*>(found.GetAt(i));
        if (pExp && (nKind == -1 || pExp->GetExpType() == nKind) && pExp->GetFolderSplitNumber() < pExp->GetLastDAQNumber())
            list.push_back(pExp);
    }
    return static_cast<int>(list.size());
}

// Appends the experiments whose first two subsystems match the pair. Names are compared exactly,
// so a caller holding names with a wave suffix must remove it first. For an experiment between A
// and B, asking for B to A matches only when bDirected is FALSE.
void CHSEADaqData::FindExperiments(LPCTSTR lpszSource, LPCTSTR lpszResponse, std::vector<CHSEAExp*>& list, int nKind,
                                   BOOL bDirected, BOOL bAll) {
    const CString s(lpszSource ? lpszSource : ""), r(lpszResponse ? lpszResponse : "");
    std::vector<CHSEAExp*> all;
    GetExperiments(all, nKind, bAll);
    for (CHSEAExp* pExp : all) {
        const CString s0 = pExp->GetSubsystemName(0), s1 = pExp->GetSubsystemName(1);
        bool bMatch;
        // Equal names are a separate case. Directed, they ask for an experiment with that single
        // subsystem; undirected, they ask for any experiment that has it in either of the first
        // two places. GetAveragedDlfAlpha relies on the second form.
        if (s != r)
            bMatch = (s0 == s && s1 == r) || (!bDirected && s1 == s && s0 == r);
        else if (bDirected)
            bMatch = pExp->GetSubsystemCount() == 1 && s0 == s;
        else
            bMatch = s0 == s || s1 == s;
        if (bMatch) list.push_back(pExp);
    }
}

// What it adds to the list are the energy functions of matching runs, not the experiments. The
// source must be the run's first subsystem, while the other may stand at any index. An empty name
// adds nothing.
void CHSEADaqData::CollectExperimentsFor(LPCTSTR lpszSource, LPCTSTR lpszSubsystem, std::vector<CMElement*>& list) {
    const CString s(lpszSource ? lpszSource : ""), r(lpszSubsystem ? lpszSubsystem : "");
    if (s.IsEmpty() || r.IsEmpty()) return;
    // Kinds 0 and 1 are searched in this order, so functions from kind 0 come first in the list.
    // Kind 2 is not searched.
    for (int nKind : {0, 1}) {
        std::vector<CHSEAExp*> experiments;
        GetExperiments(experiments, nKind, FALSE);
        for (CHSEAExp* pExp : experiments) {
            std::vector<CDAQExperiment*> runs;
            pExp->GetDAQExperiments(runs, FALSE);
            for (CDAQExperiment* pRun : runs) {
                if (pRun->GetSubsystemName(0) != s || pRun->GetSubsystemIndex(r) < 0) continue;
                CHSEAVectorFunction* pEnergy = pRun->GetEnergy();
                // A run can return an energy function whose parent is another element; only
                // functions that belong to the run itself are listed.
                if (pEnergy && pEnergy->GetParent() == pRun) list.push_back(pEnergy);
            }
        }
    }
}

// Finds the runs taken at the same date as the given one for the same two subsystems. Mode 0 looks
// at kind 0 experiments in either order, mode 1 at the kind 1 experiment of each direction. The
// given run can itself be in the result. TRUE means at least one entry, so in mode 1 a caller that
// needs both directions has to check the list's size.
BOOL CHSEADaqData::FindCDPairExperiments(CDAQExperiment* pRun, int nMode, std::vector<CDAQExperiment*>& list) {
    list.clear();
    if (!pRun || pRun->GetSubsystemCount() != 2) return FALSE;
    const CString a = pRun->GetSubsystemName(0), b = pRun->GetSubsystemName(1);
    // Adds at most one run per experiment, the first child whose date equals that of the given
    // run. An experiment without such a child adds nothing.
    auto firstWithDate = [&](CHSEAExp* pExp) {
        for (int i = 0; i < pExp->GetChildCount(); i++) {
            auto* pCopy = dynamic_cast<CDAQExperiment*>(pExp->GetChild(i));
            if (pCopy && pCopy->GetExpDate().GetTime() == pRun->GetExpDate().GetTime()) {
                list.push_back(pCopy);
                return;
            }
        }
    };
    if (nMode == 0) {
        std::vector<CHSEAExp*> found;
        FindExperiments(a, b, found, 0, FALSE, TRUE);
        for (CHSEAExp* pExp : found) firstWithDate(pExp);
    } else if (nMode == 1) {
        // The first pass takes a as the source and the second takes b, so a run from the set of a
        // precedes one from the set of b. A direction without a set or experiment is passed over.
        for (int k = 0; k < 2; k++) {
            const CString& s = k == 0 ? a : b;
            const CString& r = k == 0 ? b : a;
            CHSEAExpSet* pSet = FindExpSet(s);
            if (CHSEAExp* pExp = pSet ? pSet->FindExperimentByNames(s, r, 1, TRUE) : nullptr) firstWithDate(pExp);
        }
    } else {
        return FALSE;
    }
    return !list.empty();
}

// ---- measured values ----------------------------------------------------------------------------

int CHSEADaqData::GetExpEnergyRatio(LPCTSTR lpszSource, LPCTSTR lpszResponse, double* pOut, int n, int nAveraging,
                                    BOOL bAll) {
    // The output is cleared here as well because the return for a missing experiment comes before
    // AverageExpEnergyRatio, which does its own clearing.
    HSEADaqDataSets_cpp::Zero(pOut, n);
    int nDirection = 0;
    CHSEAExp* pExp = FindPairExperiment(lpszSource, lpszResponse, bAll, nDirection);
    if (!pExp) return 0;
    return AverageExpEnergyRatio(pExp, nDirection, pOut, n, nAveraging, bAll);
}

// Picks the experiment for a pair and tells which way round it holds it. If the source has a set,
// only kind 1 is searched, in the asked direction, and there is no fallback to kind 0 when that
// finds nothing. nDirection is written only on success, so callers must test the pointer first.
CHSEAExp* CHSEADaqData::FindPairExperiment(LPCTSTR lpszSource, LPCTSTR lpszResponse, BOOL bAll, int& nDirection) {
    const CString s = CGfxUtil::WithoutWaveSuffix(lpszSource ? lpszSource : "");
    const CString r = CGfxUtil::WithoutWaveSuffix(lpszResponse ? lpszResponse : "");
    std::vector<CHSEAExp*> found;
    if (FindExpSet(s))
        FindExperiments(s, r, found, 1, TRUE, bAll);
    else
        FindExperiments(s, r, found, 0, FALSE, bAll);
    if (found.empty()) return nullptr;
    CHSEAExp* pExp = found.front();
    // The direction is also the column that AverageExpEnergyRatio reads. With an experiment
    // between A and B, A to B gives 0 and B to A gives 1.
    const CString s0 = pExp->GetSubsystemName(0), s1 = pExp->GetSubsystemName(1);
    if (s0 == s && s1 == r)
        nDirection = 0;
    else if (s0 == r && s1 == s)
        nDirection = 1;
    else
        return nullptr;
    return pExp;
}

// Averages one column of the energy ratio, chosen by nDirection, over the experiment's runs.
// Returns 1 if at least one run could be used; otherwise 0 with pOut zeroed.
int CHSEADaqData::AverageExpEnergyRatio(CHSEAExp* pExp, int nDirection, double* pOut, int n, int nAveraging,
                                        BOOL bAll) {
    HSEADaqDataSets_cpp::Zero(pOut, n);
    if (!pExp || n <= 0) return 0;
    std::vector<CDAQExperiment*> runs;
    pExp->GetDAQExperiments(runs, bAll);
    std::vector<std::vector<double>> perBand(static_cast<std::size_t>(n));
    bool bAny = false;
    for (CDAQExperiment* pRun : runs) {
        CHSEAVectorFunction* pRatio = pRun->GetEnergyRatio();
        // A run with more bands than asked for is used and its extra bands are not read. One with
        // fewer is skipped, since it would leave some bands without a value.
        if (!pRatio || nDirection < 0 || static_cast<UINT>(nDirection) >= pRatio->GetSubsystemCount() ||
            pRatio->GetFrequencyCount() < static_cast<UINT>(n))
            continue;
        bool bPositive = true;
        // All bands are checked before any is stored. A run therefore counts in every band or in
        // none, and no value at or below zero reaches the logarithm in AverageValues.
        for (int b = 0; b < n && bPositive; b++) bPositive = *pRatio->GetValuePtr(b, nDirection) > 0.0;
        if (!bPositive) continue;
        for (int b = 0; b < n; b++) perBand[static_cast<std::size_t>(b)].push_back(*pRatio->GetValuePtr(b, nDirection));
        bAny = true;
    }
    if (!bAny) return 0;
    for (int b = 0; b < n; b++) pOut[b] = AverageValues(perBand[static_cast<std::size_t>(b)], nAveraging);
    return 1;
}

// Averages over the kind 0 experiments that contain the subsystem, taking only the first run of
// each. The values go straight to CGfxCalc::Average, without the decibel conversion that
// AverageValues makes for mode 2.
void CHSEADaqData::GetAveragedDlfAlpha(LPCTSTR lpszSubsystem, double* pOut, int n, int nAveraging) {
    HSEADaqDataSets_cpp::Zero(pOut, n);
    const CString strName(lpszSubsystem ? lpszSubsystem : "");
    std::vector<CHSEAExp*> found;
    FindExperiments(strName, strName, found, 0, FALSE, FALSE);
    if (found.empty() || n <= 0) return;
    std::vector<std::vector<double>> perBand(static_cast<std::size_t>(n));
    for (CHSEAExp* pExp : found) {
        std::vector<CDAQExperiment*> runs;
        pExp->GetDAQExperiments(runs, FALSE);
        if (runs.empty()) continue;
        CDAQExperiment* pRun = runs.front();
        // The slot comes from the names of the run itself and selects which of its two loss
        // functions is read. A run without the name in either place is skipped.
        int nSlot = -1;
        if (pRun->GetSubsystemName(0) == strName)
            nSlot = 0;
        else if (pRun->GetSubsystemName(1) == strName)
            nSlot = 1;
        if (nSlot < 0) continue;
        CHSEADlfFunction* pDlf = pRun->GetDlfAlpha(nSlot);
        if (!pDlf || pDlf->GetFrequencyCount() < static_cast<UINT>(n)) continue;
        bool bPositive = true;
        for (int b = 0; b < n && bPositive; b++) bPositive = *pDlf->GetValuePtr(b) > 0.0;
        if (!bPositive) continue;
        for (int b = 0; b < n; b++) perBand[static_cast<std::size_t>(b)].push_back(*pDlf->GetValuePtr(b));
    }
    for (int b = 0; b < n; b++) {
        const std::vector<double>& v = perBand[static_cast<std::size_t>(b)];
        pOut[b] = CGfxCalc::Average(v.data(), static_cast<int>(v.size()), nAveraging);
    }
}

// Keeps the largest value per band over the first runs of the matching kind 0 experiments. With
// bReset FALSE the values already in pOut take part, so calls can be chained: 0.002 from an
// earlier call stays against 0.001 and gives way to 0.003.
void CHSEADaqData::GetMaxExpClf(LPCTSTR lpszSource, LPCTSTR lpszResponse, double* pOut, int n, BOOL bReset) {
    if (bReset) HSEADaqDataSets_cpp::Zero(pOut, n);
    if (n <= 0) return;
    const CString s(lpszSource ? lpszSource : ""), r(lpszResponse ? lpszResponse : "");
    std::vector<CHSEAExp*> all;
    GetExperiments(all, 0, FALSE);
    for (CHSEAExp* pExp : all) {
        std::vector<CDAQExperiment*> runs;
        pExp->GetDAQExperiments(runs, FALSE);
        if (runs.empty()) continue;
        CDAQExperiment* pRun = runs.front();
        const CString s0 = pRun->GetSubsystemName(0), s1 = pRun->GetSubsystemName(1);
        int nDirection = -1;
        // An empty response matches any partner, and the direction then depends only on where the
        // source stands: 0 in first place, 1 in second.
        if (r.IsEmpty())
            nDirection = s0 == s ? 0 : (s1 == s ? 1 : -1);
        else if (s0 == s && s1 == r)
            nDirection = 0;
        else if (s0 == r && s1 == s)
            nDirection = 1;
        if (nDirection < 0) continue;
        CHSEAClfFunction* pClf = pRun->GetClf();
        // The band count must match exactly here, so a function with more bands than n is skipped
        // too.
        if (!pClf || pClf->GetFrequencyCount() != static_cast<UINT>(n)) continue;
        for (int b = 0; b < n; b++) pOut[b] = std::max(pOut[b], *pClf->GetClfValuePtr(b, nDirection));
    }
}

int CHSEADaqData::GetSetEnergy(LPCTSTR lpszSource, LPCTSTR lpszResponse, double* pOut, int n, int nAveraging,
                               BOOL bMirror) {
    CString s(lpszSource ? lpszSource : ""), r(lpszResponse ? lpszResponse : "");
    CHSEAExpSet* pSet = FindExpSet(s);
    // The mirrored pair is used only if the source has no set. Both names change together, so r
    // passed on below is the partner of the mirrored source.
    if (!pSet && bMirror && CGfxUtil::MirrorNamePairNoCross(s, r)) pSet = FindExpSet(s);
    if (!pSet) {
        HSEADaqDataSets_cpp::Zero(pOut, n);
        return 0;
    }
    return AverageSetEnergy(r, pSet, pOut, n, nAveraging);
}

// Averages in two stages so that experiments weigh the same whatever their number of runs. With
// arithmetic means, runs of 2 and 4 in one experiment and 9 in another give 3 and 9, then 6, where
// pooling all three would give 5.
int CHSEADaqData::AverageSetEnergy(LPCTSTR lpszSubsystem, CHSEAExpSet* pSet, double* pOut, int n, int nAveraging) {
    HSEADaqDataSets_cpp::Zero(pOut, n);
    if (!pSet || n <= 0) return 0;
    const CString strName = CGfxUtil::WithoutWaveSuffix(lpszSubsystem ? lpszSubsystem : "");
    std::vector<CHSEAExp*> found;
    pSet->CollectExperimentsWith(found, strName, FALSE);
    std::vector<std::vector<double>> perBand(static_cast<std::size_t>(n));
    bool bAny = false;
    for (CHSEAExp* pExp : found) {
        // The index is looked up once in the experiment and used as the column for all its runs,
        // so their energy columns must follow the experiment's subsystem order. A negative index
        // makes every run be skipped below.
        const int nSlot = pExp->FindSubsystemIndex(strName);
        std::vector<CDAQExperiment*> runs;
        pExp->GetDAQExperiments(runs, FALSE);
        std::vector<std::vector<double>> contributions(static_cast<std::size_t>(n));
        bool bContributed = false;
        for (CDAQExperiment* pRun : runs) {
            CHSEAVectorFunction* pEnergy = pRun->GetEnergy();
            if (!pEnergy || nSlot < 0 || static_cast<UINT>(nSlot) >= pEnergy->GetSubsystemCount() ||
                pEnergy->GetFrequencyCount() < static_cast<UINT>(n))
                continue;
            bool bPositive = true;
            for (int b = 0; b < n && bPositive; b++) bPositive = *pEnergy->GetValuePtr(b, nSlot) > 0.0;
            if (!bPositive) continue;
            for (int b = 0; b < n; b++)
                contributions[static_cast<std::size_t>(b)].push_back(*pEnergy->GetValuePtr(b, nSlot));
            bContributed = true;
        }
        // An experiment without a usable run adds nothing, so AverageValues is not called on an
        // empty list for it.
        if (!bContributed) continue;
        for (int b = 0; b < n; b++)
            perBand[static_cast<std::size_t>(b)].push_back(AverageValues(contributions[static_cast<std::size_t>(b)],
                                                                         nAveraging));
        bAny = true;
    }
    if (!bAny) return 0;
    for (int b = 0; b < n; b++) pOut[b] = AverageValues(perBand[static_cast<std::size_t>(b)], nAveraging);
    return 1;
}

// Tests both subsystem types against one domain. Domain 1 needs both at 5 or above, domain 2 both
// from 0 to 4. Types 3 and 6 together therefore fit neither, and a negative type fails both.
BOOL IsSubsystemPairInDomain(LPCTSTR lpszName1, LPCTSTR lpszName2, int nDomain) {
    ISystemContext& context = GetSystemContext();
    // Domain 0 sets no limit, and without a project no types are looked up; both cases accept the
    // pair, whatever the names are.
    if (nDomain == 0 || !context.GetProject()) return TRUE;
    CString a(lpszName1 ? lpszName1 : ""), b(lpszName2 ? lpszName2 : "");
    const int ta = context.GetSubsystemType(a, FALSE), tb = context.GetSubsystemType(b, FALSE);
    if (nDomain == 1) return ta >= 5 && tb >= 5;
    if (nDomain == 2) return ta >= 0 && ta < 5 && tb >= 0 && tb < 5;
    return FALSE;
}
