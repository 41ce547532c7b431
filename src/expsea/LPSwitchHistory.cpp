/*
 * Writes local-point switches of an experiment and keeps the value each one had before. Change
 * appends one record per real change, and Restore writes recorded values back through SetSwitch,
 * so undoing adds no records. Restore goes through its list front to back, so a switch listed
 * twice would end at the later record's value; Condense first reduces the list to one record per
 * switch.
 */
#include "expsea/LPSwitchHistory.h"

#include <algorithm>

#include "expsea/HSEAExp.h"
#include "measure/DAQExperiment.h"
#include "measure/DAQOptions.h"

namespace LPSwitchHistory_cpp {

bool InSwitchMatrix(const CCalcLPOption& o, int a, int b, int r, int l) {
    return a >= 0 && r >= 0 && b >= 0 && l >= 0 && a < o.GetSubsystemCount() && r < o.GetSubsystemCount() &&
           b < o.GetLocalPointCount() && l < o.GetLocalPointCount();
}

}  // namespace LPSwitchHistory_cpp

int CLPSwitchHistory::GetSwitch(const CDAQExperiment* pExp, int a, int b, int r, int l) {
    const CDAQOptions* pOptions = pExp ? pExp->GetOptions() : nullptr;
    if (!pOptions || !LPSwitchHistory_cpp::InSwitchMatrix(pOptions->CalcLPOptions, a, b, r, l)) return 0;
    return pOptions->CalcLPOptions.GetCalcLP(a, b, r, l);
}

BOOL CLPSwitchHistory::SetSwitch(CDAQExperiment* pExp, int a, int b, int r, int l, int nValue) {
    CDAQOptions* pOptions = pExp ? pExp->GetOptions() : nullptr;
    if (!pOptions || !LPSwitchHistory_cpp::InSwitchMatrix(pOptions->CalcLPOptions, a, b, r, l)) return FALSE;
    pOptions->CalcLPOptions.SetCalcLP(a, b, r, l, nValue);
    return TRUE;
}

BOOL CLPSwitchHistory::Change(CDAQExperiment* pExp, int a, int b, int r, int l, int nValue) {
    const int nOld = GetSwitch(pExp, a, b, r, l);
    // Outside the matrix GetSwitch gives 0, so nValue 0 stops at the comparison and other values
    // at SetSwitch. A null pExp also leaves here, which the GetParent call below relies on.
    if (nOld == nValue || !SetSwitch(pExp, a, b, r, l, nValue)) return FALSE;
    if (auto* pOwner = dynamic_cast<CHSEAExp*>(pExp->GetParent())) {
        tagHist h;
        h.pOwner = pOwner;
        h.nSerial = static_cast<uint16_t>(pExp->GetSerialNumber());
        h.nSourceSlot = static_cast<uint8_t>(a);
        h.nSourceLP = static_cast<uint8_t>(b);
        h.nResponseSlot = static_cast<uint8_t>(r);
        h.nResponseLP = static_cast<uint8_t>(l);
        h.nValue = static_cast<uint8_t>(nOld);
        m_records.push_back(h);
    }
    return TRUE;
}

std::vector<tagHist> CLPSwitchHistory::Condense() const {
    std::vector<tagHist> out;
    for (auto it = m_records.rbegin(); it != m_records.rend(); ++it) {
        auto found = std::find_if(out.begin(), out.end(), [&](const tagHist& h) { return h.SameSwitch(*it); });
        if (found != out.end())
            found->nValue = it->nValue;
        else
            out.push_back(*it);
    }
    return out;
}

void CLPSwitchHistory::Restore(const std::vector<tagHist>& records) {
    for (const tagHist& h : records) {
        // The measurement is looked up by serial number at each use, so one that was removed is
        // skipped; the owner is held by pointer and must still exist.
        CDAQExperiment* pExp = h.pOwner ? h.pOwner->FindDAQExperiment(h.nSerial) : nullptr;
        if (pExp) SetSwitch(pExp, h.nSourceSlot, h.nSourceLP, h.nResponseSlot, h.nResponseLP, h.nValue);
    }
}

std::vector<CDAQExperiment*> CLPSwitchHistory::Experiments(const std::vector<tagHist>& records) {
    std::vector<CDAQExperiment*> out;
    for (const tagHist& h : records) {
        CDAQExperiment* pExp = h.pOwner ? h.pOwner->FindDAQExperiment(h.nSerial) : nullptr;
        if (pExp && std::find(out.begin(), out.end(), pExp) == out.end()) out.push_back(pExp);
    }
    return out;
}
