// The target local points: which local points of each target subsystem count as response points
// in the measured data. The dialog of the target local points edits one set of 60 flags per
// subsystem; these functions read the experiments for it and write its flags into their switches.
#pragma once

#include <array>
#include <vector>

#include "measure/StLpCases.h"
#include "platform/base/String.h"

class CDAQExperiment;
class CHSEADaqData;

using TargetLpFlags = std::array<int, TAG_OPT_SRC_LP::kMaxLocalPoints>;

// Every DAQ experiment at any depth below the experimental data, in tree order.
std::vector<CDAQExperiment*> CollectDAQExperiments(CHSEADaqData* pExpData);
// The largest LP count of the subsystem: per experiment that of slot 0 when slot 0 is named so,
// else that of slot 1 when slot 1 is; 0 when none names it.
int GetTargetMaxLocalPoints(const std::vector<CDAQExperiment*>& experiments, LPCTSTR lpszSubsystem);
// For each subsystem in order and each experiment with a slot x of that name: every switch
// (source slot r, its point k, slot x, point l) takes flag l of the subsystem where it differs.
// An experiment whose switches changed is appended once per subsystem that changed it. Points
// beyond the 60 flags are left alone.
void ApplyTargetLpFlags(const std::vector<CDAQExperiment*>& experiments, const std::vector<CString>& subsystems,
                        const std::vector<TargetLpFlags>& flags, std::vector<CDAQExperiment*>& changed);
