// What the experiment choosers of the data tree offer: the measured experiments that the
// recalculation chooser lists for an experiment kind and a pair of subsystem types, and the
// acoustic targets of the SPL comparison.
#pragma once

#include <vector>

#include "platform/base/String.h"

class CDAQExperiment;
class CHSEADaqData;
class CHSEASubsystemTable;

namespace expchoosers {

// The subsystem types (5 structural, 8 acoustic) of slots 0 and 1 of a type choice: 0 (5, 5),
// 1 (5, 8), 2 (8, 8). FALSE for another choice.
BOOL GetTypePair(int nTypeChoice, int& nFirst, int& nSecond);

// Whether the experiment's slots 0 and 1 hold the types of the choice, in either order.
BOOL HasTypePair(const CDAQExperiment* pRun, int nTypeChoice);

// The DAQ experiments of the SEA experiments of the kind (0 CD, 1 ER) for the type choice, in
// the data's order. With bAllMeasurements every DAQ experiment child of the pair's types;
// otherwise the usable ones an SEA experiment reports, all of them when the first has the
// pair's types and none when it has not. Empty for a kind or choice outside the ranges.
std::vector<CDAQExperiment*> CollectRecalcExperiments(CHSEADaqData* pData, int nKind, int nTypeChoice,
                                                      BOOL bAllMeasurements);

// The names of the table that end in the acoustic wave sign "-", without it, in table order.
std::vector<CString> ListAcousticTargets(const CHSEASubsystemTable& table);

}  // namespace expchoosers
