/*
 * Holds the operations behind a plan's channel map: converting between channels and grid cells,
 * moving and swapping units, storing plans, building a plan from chosen cables, and finding
 * subsystems to offer. A unit is a pair of channels starting at an even number, and the moves
 * expect a selection of whole units in ascending order, as WidenPlanSelection prepares it.
 * BuildCableGroup lines up the slots of several groups, and MakeCablePlan picks cables from that
 * result. The collecting functions at the end compare a plan with the experiments already in the
 * data set.
 */
#include "daq/ExpPlanMapOps.h"

#include <algorithm>

#include "daq/QBXSensorMap.h"
#include "daq/SensorAssignment.h"
#include "core/SubsystemTable.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "expsea/HSEAExpSet.h"

void PlanMapCellOfChannel(int nChannel, int& nRow, int& nFirstCol) {
    // Channels run down a block and then on to the next one, while grid rows and columns count
    // from 1 behind the headings: channel kPlanMapRows is in row 1 of the second block.
    nRow = nChannel % kPlanMapRows + 1;
    nFirstCol = nChannel / kPlanMapRows * kPlanMapBlockCols + 1;
}

int PlanMapChannelOfCell(int nRow, int nCol) {
    // Heading cells and rows outside the map give -1. Every column of a block leads to the same
    // channel, and the result is not compared with a channel limit, which is left to the caller.
    if (nRow < 1 || nRow > kPlanMapRows || nCol < 1) return -1;
    return (nCol - 1) / kPlanMapBlockCols * kPlanMapRows + nRow - 1;
}

int PlanMapBlockCount(int nMaxChannels) {
    if (nMaxChannels <= 0) return 0;
    // Both divisions round up, to slots of eight channels and blocks of four slots: 64 channels
    // give 8 slots and 2 blocks, 65 give 9 slots and 3 blocks.
    const int nSlots = (nMaxChannels + 7) / 8;
    return (nSlots + 3) / 4;
}

int PlanMapChannelLimit(int nDaqMaxChannels) { return std::clamp(nDaqMaxChannels, 0, kQtuGroupChannels); }

void WidenPlanSelection(const CTvArray<int>& rowChannels, int nMaxChannels, CTvArray<int>& channels) {
    // The output is cleared before the input is read, so the two must be different arrays.
    channels.RemoveAll();
    CTvArray<int> valid;
    for (INT_PTR i = 0; i < rowChannels.GetSize(); ++i)
        if (rowChannels[i] >= 0 && rowChannels[i] < nMaxChannels) valid.Add(rowChannels[i]);
    if (valid.GetSize() == 0) return;
    // Only the two ends are completed to whole units: rows 3, 4, 5, 6 become 2 to 7. This relies
    // on ascending input, and gaps inside are not filled.
    if (valid[0] % 2 == 1) channels.Add(valid[0] - 1);
    for (INT_PTR i = 0; i < valid.GetSize(); ++i) channels.Add(valid[i]);
    const int nLast = valid[valid.GetSize() - 1];
    if (nLast % 2 == 0 && nLast + 1 < nMaxChannels) channels.Add(nLast + 1);
}

void SwapPlanUnits(CQBXSensorMap& plan, const CSensorAssignment* pAssign, int a, int b) {
    // a and b are the even first channels of two units. Both channels of a unit move together, and
    // the sensors are then reassigned for the new places unless there is no assignment.
    plan.SwapEntries(a, b);
    plan.SwapEntries(a + 1, b + 1);
    if (pAssign) plan.ReassignAll(*pAssign);
}

BOOL MovePlanUnitsUp(CQBXSensorMap& plan, const CSensorAssignment* pAssign, CTvArray<int>& channels) {
    if (channels.GetSize() == 0 || channels[0] < 2) return FALSE;
    // Going upwards through the selection lets the unit above it sink step by step: with 4 to 7
    // selected, the unit at 2 moves to 4 and then to 6, and the selected units keep their order.
    for (INT_PTR i = 0; i < channels.GetSize(); i += 2)
        SwapPlanUnits(plan, pAssign, channels[i], channels[i] - 2);
    for (INT_PTR i = 0; i < channels.GetSize(); ++i) channels[i] -= 2;
    return TRUE;
}

BOOL MovePlanUnitsDown(CQBXSensorMap& plan, const CSensorAssignment* pAssign, CTvArray<int>& channels,
                       int nMaxChannels) {
    const INT_PTR n = channels.GetSize();
    if (n == 0 || channels[n - 1] + 1 >= nMaxChannels) return FALSE;
    // The reverse order of moving up, for the same reason. The start is the index of the last
    // unit's first channel: 2 for a selection of four channels.
    for (INT_PTR i = (n - 1) / 2 * 2; i >= 0; i -= 2)
        SwapPlanUnits(plan, pAssign, channels[i], channels[i] + 2);
    for (INT_PTR i = 0; i < n; ++i) channels[i] += 2;
    return TRUE;
}

BOOL DropPlanUnits(CQBXSensorMap& plan, const CSensorAssignment* pAssign, const CTvArray<int>& channels,
                   int nTarget, int nMaxChannels) {
    if (nTarget < 0 || channels.GetSize() == 0) return FALSE;
    // A drop on either channel of a unit means that unit: target 9 becomes 8, and four channels
    // then need 8 to 11. If they pass the limit, the plan stays untouched.
    const int t = nTarget - nTarget % 2;
    if (t + static_cast<int>(channels.GetSize()) > nMaxChannels) return FALSE;
    for (INT_PTR i = 0; i < channels.GetSize(); i += 2)
        SwapPlanUnits(plan, pAssign, channels[i], t + static_cast<int>(i));
    return TRUE;
}

CQBXSensorMap* StoreNewPlan(CQBXSensorMapList& plans, const CQBXSensorMap& working, LPCTSTR lpszName,
                            LPCTSTR lpszComments) {
    CQBXSensorMap* pPlan = plans.AddPlan(working.GetNumber(), lpszName);
    if (!pPlan) return nullptr;
    // The name the list gave the plan is saved first, because the assignment below overwrites it
    // with the working copy's name.
    const CString strName = pPlan->GetName();
    *pPlan = working;
    pPlan->SetName(strName);
    pPlan->SetComments(lpszComments);
    return pPlan;
}

void StoreEditedPlan(CQBXSensorMapList& plans, CQBXSensorMap& edited, const CQBXSensorMap& working, LPCTSTR lpszName,
                     LPCTSTR lpszComments) {
    edited = working;
    const CString strName(lpszName);
    // The comparison is with the working copy's name, just assigned. Only a changed name is made
    // unique; an unchanged one is kept as it is.
    if (strName != edited.GetName()) edited.SetName(plans.MakeUniqueName(strName));
    edited.SetComments(lpszComments);
}

BOOL IsPlanInList(const CQBXSensorMapList& plans, const CQBXSensorMap* pPlan) {
    if (!pPlan) return FALSE;
    for (int i = 0; i < plans.GetCount(); ++i)
        if (plans.GetPlan(i) == pPlan) return TRUE;
    return FALSE;
}

void BuildCableGroup(const CQBXQtuListArray& groups, const CTvArray<int>& chosen, CQBXQtuList& combined) {
    combined.SetNumber(0);
    for (int s = 0; s < kQtuSlots; ++s)
        for (int u = 0; u < kQtuUnitsPerSlot; ++u) combined.SetSerial(s, u, "");
    for (INT_PTR n = 0; n < chosen.GetSize(); ++n) {
        const int nIndex = chosen[n];
        const CQBXQtuList* pGroup = nIndex >= 0 && nIndex < groups.GetSize() ? groups.GetAt(nIndex) : nullptr;
        // A skipped choice still uses up its eight slots, which stay empty, so the n-th choice
        // always starts at slot n * 8. Just the first eight slots of each group are taken.
        if (!pGroup) continue;
        for (int s = 0; s < 8; ++s) {
            const int nSlot = static_cast<int>(n) * 8 + s;
            if (nSlot >= kQtuSlots) return;
            for (int u = 0; u < kQtuUnitsPerSlot; ++u) combined.SetSerial(nSlot, u, pGroup->GetSerial(s, u));
        }
    }
}

CQBXSensorMap* MakeCablePlan(CQBXQtuListArray& groups, CQBXSensorMapList& plans, const CQBXQtuList& combined,
                             const CQBXSensorMap& working, const CTvArray<int>& cables) {
    // All cables are checked before anything is created, so a bad index leaves groups and plans
    // unchanged.
    if (cables.GetSize() > kQtuSlots) return nullptr;
    for (INT_PTR i = 0; i < cables.GetSize(); ++i)
        if (cables[i] < 0 || cables[i] >= kQtuSlots) return nullptr;
    const int nNumber = groups.GetMaxNumber() + 1;
    auto* pGroup = new CQBXQtuList(nNumber);
    for (INT_PTR i = 0; i < cables.GetSize(); ++i)
        for (int u = 0; u < kQtuUnitsPerSlot; ++u)
            pGroup->SetSerial(static_cast<int>(i), u, combined.GetSerial(cables[i], u));
    groups.Add(pGroup);
    // The list is linked to the groups again after the new one was added, so that AddPlan can work
    // with its number.
    plans.SetQtuLists(groups);
    CQBXSensorMap* pPlan = plans.AddPlan(nNumber, nullptr);
    if (!pPlan) return nullptr;
    for (INT_PTR i = 0; i < cables.GetSize(); ++i)
        for (int k = 0; k < 8; ++k) {
            const int nTo = static_cast<int>(i) * 8 + k;
            // A cable is a slot of the combined group: cable 5 in first place brings channels 40
            // to 47 to channels 0 to 7.
            const int nFrom = cables[i] * 8 + k;
            tagSENSORMAP entry;
            if (!working.GetEntry(nFrom, entry)) continue;
            pPlan->SetSensor(nTo, entry.strSensor);
            pPlan->SetSubsystem(nTo, entry.strSubsystem);
        }
    return pPlan;
}

// ---- subsystems earlier plans cover -------------------------------------------------------------

namespace ExpPlanMapOps_cpp {
// The source sets of the data (element kind 23), in child order.
std::vector<CHSEAExpSet*> SourceSets(CHSEADaqData& data) {
    std::vector<CHSEAExpSet*> sets;
    for (int i = 0; i < data.GetChildCount(); ++i)
        if (data.GetChild(i)->GetID() == CHSEADaqData::kExpSetID)
            if (auto* pSet = dynamic_cast<CHSEAExpSet*>(data.GetChild(i))) sets.push_back(pSet);
    return sets;
}
}  // namespace ExpPlanMapOps_cpp

int CollectCoveredPlanSubsystems(const CQBXSensorMap& plan, CHSEADaqData& data, CHSEASubsystemTable& covered) {
    covered.RemoveAll();
    CHSEASubsystemTable names;
    plan.CollectSubsystems(names);
    const std::vector<CHSEAExpSet*> sets = ExpPlanMapOps_cpp::SourceSets(data);
    for (int k = 0; k < names.GetCount(); ++k) {
        const CString s = names.GetName(k);
        std::vector<CHSEAExp*> pairs;
        data.FindExperiments(s, s, pairs, 0, FALSE, TRUE);
        // A name without such experiments passes, since all_of holds for an empty list. After
        // that, each source set with an experiment to the subsystem must have side flag 0 set;
        // sets without one do not count.
        bool bCovered = std::all_of(pairs.begin(), pairs.end(), [](CHSEAExp* p) { return p->AreBothSideFlagsSet() != 0; });
        for (CHSEAExpSet* pSet : sets) {
            if (!bCovered) break;
            if (CHSEAExp* pTo = pSet->FindExperimentTo(s)) bCovered = pTo->GetSideFlag(0) != 0;
        }
        if (bCovered) covered.Add(s);
    }
    return covered.GetCount();
}

std::vector<CPlanSubsystemOffer> CollectPlanResponseOffers(CHSEADaqData& data, const CQBXSensorMap& plan,
                                                           LPCTSTR lpszSource, BOOL bShowAll) {
    std::vector<CPlanSubsystemOffer> offers;
    const CSensorAssignment* pAssign = data.GetSensorAssignment();
    const CString strSource(lpszSource ? lpszSource : "");
    if (!pAssign || strSource.IsEmpty()) return offers;
    auto offer = [&](const CString& strName, BOOL bCovered) {
        if (strName.IsEmpty() || (bCovered && !bShowAll) || plan.HasSubsystem(strName) || data.FindExpSet(strName))
            return;
        const int i = pAssign->Find(strName);
        if (i < 0) return;
        // A subsystem reached by several experiments is offered once, with the covered state of
        // the first offer that got through.
        for (const CPlanSubsystemOffer& o : offers)
            if (o.strName == strName) return;
        offers.push_back({strName, i, bCovered});
    };
    std::vector<CHSEAExp*> pairs;
    data.FindExperiments(strSource, strSource, pairs, 0, FALSE, TRUE);
    for (CHSEAExp* pExp : pairs) {
        const int nSelf = pExp->FindSubsystemIndex(strSource);
        // The source must be one of the two sides, so that 1 - nSelf is the partner: index 0 gives
        // 1 and index 1 gives 0.
        if (nSelf != 0 && nSelf != 1) continue;
        offer(pExp->GetSubsystemName(1 - nSelf), pExp->AreBothSideFlagsSet() != 0);
    }
    CHSEAExpSet* pSet = strSource == plan.GetNetwork() ? data.FindExpSet(strSource) : nullptr;
    if (pSet) {
        std::vector<CHSEAExp*> ers;
        pSet->GetExperimentsOfKind(ers, 1, TRUE);
        for (CHSEAExp* pExp : ers)
            if (pExp->GetSubsystemName(0) == strSource) offer(pExp->GetSubsystemName(1), pExp->GetSideFlag(0) != 0);
    }
    return offers;
}

std::vector<CPlanSubsystemOffer> CollectPlanSourceOffers(CHSEADaqData& data, const CQBXSensorMap& plan,
                                                         LPCTSTR lpszSource) {
    std::vector<CPlanSubsystemOffer> offers;
    const CSensorAssignment* pAssign = data.GetSensorAssignment();
    const CString strSource(lpszSource ? lpszSource : "");
    if (!pAssign) return offers;
    for (CHSEAExpSet* pSet : ExpPlanMapOps_cpp::SourceSets(data)) {
        const CString strName = pSet->GetSubsystemName();
        // An empty source excludes nothing further here, as empty names are already skipped.
        if (strName.IsEmpty() || strName == strSource || plan.HasSubsystem(strName)) continue;
        const int i = pAssign->Find(strName);
        if (i >= 0) offers.push_back({strName, i, FALSE});
    }
    return offers;
}
