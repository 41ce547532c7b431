// Which results an edit of a Hybrid SEA model's input-power couples puts out of date: a couple
// that was removed or added concerns the results whose source is its main subsystem, in its
// band. The settings sheet collects these (band, main subsystem) records; its opener marks those
// bands of the model's results and solves them again.
#pragma once

#include <vector>

#include "platform/base/String.h"

class CCoupleInfoList;
class CMElementList;

// One band of one source subsystem to recalculate.
struct tagRECALCINFO {
    int nBand = 0;
    CString strName;
    // Band and name equal (names byte for byte).
    bool operator==(const tagRECALCINFO& o) const { return nBand == o.nBand && strName == o.strName; }
};

class CCoupleRecalcList {
public:
    // Adds the record unless an equal one is there; FALSE then.
    BOOL Add(int nBand, LPCTSTR lpszName);
    // The record of that band and name; null when none.
    const tagRECALCINFO* Find(int nBand, LPCTSTR lpszName) const;
    int GetCount() const { return static_cast<int>(m_Records.size()); }
    const tagRECALCINFO& GetAt(int i) const { return m_Records.at(static_cast<std::size_t>(i)); }
    void RemoveAll() { m_Records.clear(); }

private:
    std::vector<tagRECALCINFO> m_Records;
};

// Adds (band, main subsystem) of every couple that only one of the two lists holds: those that
// were removed and those that were added. Couples are equal when band, main and sub are
// (names byte for byte).
void AddCoupleChanges(const CCoupleInfoList& before, const CCoupleInfoList& after, CCoupleRecalcList& list);

// For each result of the list (others are skipped): the bands for which the list holds (band,
// the result's source subsystem), names compared without their wave suffixes. When there is such a band, every band's update-data flag is
// set to whether it is one of them and the result is solved again. The number of results solved;
// *pnFailed (when given) counts those whose solve failed.
int RecalcResultsForCouples(const CMElementList& results, const CCoupleRecalcList& list, int* pnFailed = nullptr);
