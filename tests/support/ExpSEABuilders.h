// Builders of SEA experiments for tests: an experiment of a set on two subsystems, and a
// measured run of it with chosen energy ratios and energies (the values a test takes from the
// model it checks, CVirtualStructure::GetEnergyRatio for instance).
#pragma once

#include <vector>

#include "core/MultiMatrixFunction.h"
#include "daq/Sensor.h"
#include "expsea/HSEAExp.h"
#include "expsea/HSEAExpSet.h"
#include "measure/DAQExperiment.h"

namespace kvtest {

// A measured run of the experiment on its first two names, with ER columns (direction 0 and 1)
// and energies (per slot), used and holding results.
inline CDAQExperiment* AddRun(CHSEAExp* pExp, const std::vector<double>& er0, const std::vector<double>& er1,
                              const std::vector<double>& e0 = {}, const std::vector<double>& e1 = {}) {
    const int nBands = static_cast<int>(er0.size());
    auto* pRun = new CDAQExperiment(pExp->GetLastDAQNumber() + 1, pExp, 84);
    pRun->SetExpTypeCode(pExp->GetID());
    pRun->SetSubsystemName(0, pExp->GetSubsystemName(0));
    pRun->SetSubsystemName(1, pExp->GetSubsystemName(1));
    pRun->BuildResultTables();
    CMultiVectorFunction* pRatio = pRun->AddEnergyRatio(nBands);
    CMultiVectorFunction* pEnergy = pRun->AddEnergy(nBands);
    for (int b = 0; b < nBands; b++) {
        if (pRatio->GetSubsystemCount() > 0) *pRatio->GetValuePtr(b, 0) = er0[static_cast<std::size_t>(b)];
        if (pRatio->GetSubsystemCount() > 1 && !er1.empty()) *pRatio->GetValuePtr(b, 1) = er1[static_cast<std::size_t>(b)];
        if (!e0.empty() && pEnergy->GetSubsystemCount() > 0) *pEnergy->GetValuePtr(b, 0) = e0[static_cast<std::size_t>(b)];
        if (!e1.empty() && pEnergy->GetSubsystemCount() > 1) *pEnergy->GetValuePtr(b, 1) = e1[static_cast<std::size_t>(b)];
    }
    pRun->SetEnabled(TRUE);
    pExp->AddChild(pRun);
    pExp->EnableSerialNumber(pRun->GetSerialNumber());
    return pRun;
}

// Slot s of the run gets points[s] local points: a sensor group of that many members (bundle s,
// positions and local points 0, 1, ...).
inline void SetLocalPoints(CDAQExperiment* pRun, const std::vector<int>& points) {
    for (int s = 0; s < static_cast<int>(points.size()); s++) {
        CSensorGroup group;
        for (int k = 0; k < points[static_cast<std::size_t>(s)]; k++) {
            tagSENSORGROUPMEMBER m;
            m.strSensorID.Format("S%d%d", s, k);
            m.nBundle = s;
            m.nPosition = k;
            m.nChannel = s * 8 + k;
            m.nLP = k;
            group.AddMember(m);
        }
        pRun->SetSensorGroup(s, &group);
    }
}

inline CHSEAExp* AddExp(CHSEAExpSet* pSet, int nKind, const char* a, const char* b) {
    return pSet->NewExperimentFromNames("Exp", nKind, a, b, "ID");
}

}  // namespace kvtest
