// CLPSwitchHistory: the local-point switch changes made while looking at response spectra, so
// that they can be undone or the experiments they touched recalculated. A record names the
// switch (the SEA experiment owning the measurement, its serial number, source slot and
// loading point, response slot and local point) and its value before the change.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/Types.h"

class CDAQExperiment;
class CHSEAExp;

struct tagHist {
    CHSEAExp* pOwner = nullptr;
    uint16_t nSerial = 0;
    uint8_t nSourceSlot = 0;
    uint8_t nSourceLP = 0;
    uint8_t nResponseSlot = 0;
    uint8_t nResponseLP = 0;
    uint8_t nValue = 0;
    uint8_t nReserved = 0;

    // The same switch (owner, serial, slots and points), whatever the value.
    bool SameSwitch(const tagHist& o) const {
        return pOwner == o.pOwner && nSerial == o.nSerial && nSourceSlot == o.nSourceSlot &&
               nSourceLP == o.nSourceLP && nResponseSlot == o.nResponseSlot && nResponseLP == o.nResponseLP;
    }
};

class CLPSwitchHistory {
public:
    // The switch (a, b, r, l) of the experiment's local-point switch matrix; 0 outside it or
    // without options.
    static int GetSwitch(const CDAQExperiment* pExp, int a, int b, int r, int l);
    // Sets it; FALSE (nothing changed) outside the matrix.
    static BOOL SetSwitch(CDAQExperiment* pExp, int a, int b, int r, int l, int nValue);

    // Sets the switch to nValue and, when that changes it, records its old value. TRUE when it
    // changed. An experiment without an SEA experiment as parent is changed but not recorded.
    BOOL Change(CDAQExperiment* pExp, int a, int b, int r, int l, int nValue);
    void Record(const tagHist& h) { m_records.push_back(h); }
    const std::vector<tagHist>& GetRecords() const { return m_records; }
    bool IsEmpty() const { return m_records.empty(); }
    void Clear() { m_records.clear(); }

    // The records from the newest to the oldest, each switch once: a switch met again takes the
    // older record's value, so every entry holds the value from before the first change.
    std::vector<tagHist> Condense() const;
    // Sets every listed switch back to its recorded value (records whose measurement is gone are
    // skipped).
    static void Restore(const std::vector<tagHist>& records);
    // The distinct measurements of the records, in order of first appearance (found in their
    // owners by serial number; gone ones are left out).
    static std::vector<CDAQExperiment*> Experiments(const std::vector<tagHist>& records);

private:
    std::vector<tagHist> m_records;
};
