/*
 * Gathers DAQ experiments into a plain pointer list, reads point counts from it and writes
 * per-subsystem flags into the experiments' local point switches. The list from the collecting
 * step is the input of the other two functions, which keep no state between calls. It holds raw
 * pointers that nothing here deletes, so the experiments must outlive it.
 */
#include "measure/TargetLpSelection.h"

#include <algorithm>

#include "daq/Sensor.h"
#include "expsea/HSEADaqData.h"
#include "measure/DAQExperiment.h"
#include "measure/DAQOptions.h"

namespace TargetLpSelection_cpp {

int SlotPointCount(const CDAQExperiment* pExp, int nSlot) {
    const CSensorGroup* pGroup = pExp->GetSensorGroup(nSlot);
    // A slot without a sensor group counts as 0 points, so loops bounded by this count skip it.
    return pGroup ? pGroup->GetMemberCount() : 0;
}

}  // namespace TargetLpSelection_cpp

std::vector<CDAQExperiment*> CollectDAQExperiments(CHSEADaqData* pExpData) {
    std::vector<CDAQExperiment*> all;
    if (!pExpData) return all;
    CMElementList list;
    pExpData->CollectByClass(RUNTIME_CLASS(CDAQExperiment), list, -1);
    // The unchecked downcast relies on the class filter of the collecting call above.
    for (int i = 0; i < list.GetCount(); i++) all.push_back(static_cast<CDAQExperiment*>(list.GetAt(i)));
    return all;
}

int GetTargetMaxLocalPoints(const std::vector<CDAQExperiment*>& experiments, LPCTSTR lpszSubsystem) {
    using TargetLpSelection_cpp::SlotPointCount;
    int nMax = 0;
    for (const CDAQExperiment* pExp : experiments) {
        int n = 0;
        if (pExp->GetSubsystemName(0) == lpszSubsystem)
            n = SlotPointCount(pExp, 0);
        else if (pExp->GetSubsystemName(1) == lpszSubsystem)
            n = SlotPointCount(pExp, 1);
        // The count is not capped at the flag array's size, so the result can exceed it.
        nMax = std::max(nMax, n);
    }
    return nMax;
}

void ApplyTargetLpFlags(const std::vector<CDAQExperiment*>& experiments, const std::vector<CString>& subsystems,
                        const std::vector<TargetLpFlags>& flags, std::vector<CDAQExperiment*>& changed) {
    using TargetLpSelection_cpp::SlotPointCount;
    changed.clear();
    // Stops at the shorter list, so a subsystem without a flag set is left untouched.
    for (std::size_t i = 0; i < subsystems.size() && i < flags.size(); i++) {
        for (CDAQExperiment* pExp : experiments) {
            const int x = pExp->GetSubsystemIndex(subsystems[i]);
            CDAQOptions* pOptions = pExp->GetOptions();
            if (x < 0 || !pOptions) continue;
            CCalcLPOption& sw = pOptions->CalcLPOptions;
            // The experiment may know a slot that its switch table does not cover; such a slot is
            // skipped.
            if (x >= sw.GetSubsystemCount()) continue;
            const int nPoints = sw.GetLocalPointCount();
            // The smallest limit wins: 70 sensors, 64 switch points and 60 flags give 60, which
            // also keeps l inside the flag array.
            const int nResponse = std::min({SlotPointCount(pExp, x), nPoints, static_cast<int>(TAG_OPT_SRC_LP::kMaxLocalPoints)});
            const int nSources = std::min(pExp->GetSourceCount(), sw.GetSubsystemCount());
            BOOL bChanged = FALSE;
            for (int r = 0; r < nSources; r++)
                for (int k = 0; k < std::min(SlotPointCount(pExp, r), nPoints); k++)
                    for (int l = 0; l < nResponse; l++) {
                        // Any nonzero flag becomes 1, so a flag of 5 does not count as a change
                        // against a switch of 1.
                        const int v = flags[i][static_cast<std::size_t>(l)] ? 1 : 0;
                        if (sw.GetCalcLP(r, k, x, l) != v) {
                            sw.SetCalcLP(r, k, x, l, v);
                            bChanged = TRUE;
                        }
                    }
            if (bChanged) changed.push_back(pExp);
        }
    }
}
