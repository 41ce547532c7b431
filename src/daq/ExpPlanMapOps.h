// The plan editor's and the cable map's operations on plans, apart from their windows: where a
// channel sits in the channel map's grid, the selection widened to whole terminal units, moving
// and dropping units, storing the edited plan into the plan list, and the slot group and plan
// that a choice of cables makes.
#pragma once

#include "core/TvArray.h"
#include "platform/base/String.h"

#include <vector>

class CHSEADaqData;
class CHSEASubsystemTable;
class CQBXQtuList;
class CQBXQtuListArray;
class CQBXSensorMap;
class CQBXSensorMapList;
class CSensorAssignment;

// ---- the channel map's grid -------------------------------------------------------------------
// Channel c sits in row (c mod 32) + 1 of column block c div 32; block k has the grid columns
// 5k + 1 .. 5k + 5 (slot, unit, channel, sensor, subsystem). Column 0 holds the row headers and
// row 0 the column headers.
constexpr int kPlanMapRows = 32;
constexpr int kPlanMapBlockCols = 5;

// The grid row and the first column of the channel's block.
void PlanMapCellOfChannel(int nChannel, int& nRow, int& nFirstCol);
// The channel of a cell; -1 for a header row or column.
int PlanMapChannelOfCell(int nRow, int nCol);
// The column blocks for a channel count: one block per four slots of eight channels.
int PlanMapBlockCount(int nMaxChannels);
// The editor's channel count: the channel limit, kept within one slot group's channels.
int PlanMapChannelLimit(int nDaqMaxChannels);

// ---- selection --------------------------------------------------------------------------------
// The selected channels from the channels of the selected rows of the first selected column, in
// row order: a second channel first brings its unit's first channel, a last first channel its
// second. Channels outside 0 .. nMaxChannels - 1 are dropped.
void WidenPlanSelection(const CTvArray<int>& rowChannels, int nMaxChannels, CTvArray<int>& channels);

// ---- moving units -----------------------------------------------------------------------------
// Exchanges the sensors, subsystems and flags of the units at the first channels a and b, then
// refills every subsystem's sensors from the assignment in channel order (when there is one).
void SwapPlanUnits(CQBXSensorMap& plan, const CSensorAssignment* pAssign, int a, int b);
// Each selected unit (every second channel of the list, from the first) changes places with the
// unit before it, and the list follows (indices down by 2). FALSE without a change when the
// list is empty or starts at the first unit.
BOOL MovePlanUnitsUp(CQBXSensorMap& plan, const CSensorAssignment* pAssign, CTvArray<int>& channels);
// Likewise with the unit after it, from the last selected unit to the first (indices up by 2).
// FALSE without a change when the list is empty or ends at the last channel.
BOOL MovePlanUnitsDown(CQBXSensorMap& plan, const CSensorAssignment* pAssign, CTvArray<int>& channels,
                       int nMaxChannels);
// A drop on channel nTarget (a second channel counts as its unit's first): the i-th selected
// unit changes places with the unit at target + i. FALSE without a change when the list is empty
// or does not fit below nMaxChannels from the target.
BOOL DropPlanUnits(CQBXSensorMap& plan, const CSensorAssignment* pAssign, const CTvArray<int>& channels,
                   int nTarget, int nMaxChannels);

// ---- storing the edited plan ------------------------------------------------------------------
// A new plan on the working plan's slot group, named from the name (made unique), a copy of the
// working plan with that name and the comments, appended to the list; null when it cannot be
// added.
CQBXSensorMap* StoreNewPlan(CQBXSensorMapList& plans, const CQBXSensorMap& working, LPCTSTR lpszName,
                            LPCTSTR lpszComments);
// The edited plan becomes a copy of the working plan; a name that differs from the plan's is
// made unique in the list first; the comments are set.
void StoreEditedPlan(CQBXSensorMapList& plans, CQBXSensorMap& edited, const CQBXSensorMap& working, LPCTSTR lpszName,
                     LPCTSTR lpszComments);
// Whether the plan is one of the list's plans (the same object).
BOOL IsPlanInList(const CQBXSensorMapList& plans, const CQBXSensorMap* pPlan);

// ---- the cable map ----------------------------------------------------------------------------
// Slots 0 .. 7 of the n-th chosen group (an index into the groups) become slots 8n .. 8n + 7 of
// the combined group (number 0); slots past 31 and indexes of no group are left out.
void BuildCableGroup(const CQBXQtuListArray& groups, const CTvArray<int>& chosen, CQBXQtuList& combined);
// A new slot group numbered one above the highest (0 for the first) whose slot i takes the units
// of slot cables[i] of the combined group, appended to the groups and handed to the plan list;
// then a new plan on it (named by the list) whose unit positions take the sensors and subsystems
// of the working plan's channels of those cables. The new plan; null when a cable lies outside
// the combined group's slots.
CQBXSensorMap* MakeCablePlan(CQBXQtuListArray& groups, CQBXSensorMapList& plans, const CQBXQtuList& combined,
                             const CQBXSensorMap& working, const CTvArray<int>& cables);

// ---- subsystems earlier plans cover -------------------------------------------------------------
// The plan's subsystems, in entry order, that earlier plans measure already (the side flags the
// plan list sets): every pair experiment on the subsystem has both side flags set (so does a
// subsystem without one), and every source set's experiment towards it has side flag 0 set.
// The count of subsystems found.
int CollectCoveredPlanSubsystems(const CQBXSensorMap& plan, CHSEADaqData& data, CHSEASubsystemTable& covered);

// A subsystem the add-subsystem dialog offers: its index in the local-point assignment and
// whether earlier plans cover its experiment with the source.
struct CPlanSubsystemOffer {
    CString strName;
    int nAssignIndex = -1;
    BOOL bCovered = FALSE;
};
// The subsystems the source's experiments reach, in the order found: the other subsystem of each
// pair experiment on the source and, when the source names the plan's network and has its own
// set, the response of each of that set's ER experiments from the source. A subsystem is left
// out when it is covered (unless bShowAll), the plan holds it, it has its own experiment set,
// the assignment does not know it or it was offered already.
std::vector<CPlanSubsystemOffer> CollectPlanResponseOffers(CHSEADaqData& data, const CQBXSensorMap& plan,
                                                           LPCTSTR lpszSource, BOOL bShowAll);
// The subsystems of the source sets other than the source that the plan does not hold and the
// assignment knows, in set order.
std::vector<CPlanSubsystemOffer> CollectPlanSourceOffers(CHSEADaqData& data, const CQBXSensorMap& plan,
                                                         LPCTSTR lpszSource);
