// The bands of the frequency band editor: the project's bands, to which the engineer adds bands
// of his own between the standard ones (a narrow band around a resonance) and from which he
// removes them again; the standard bands stay. The list is kept sorted by centre frequency.
#pragma once

#include <list>
#include <vector>

#include "platform/base/String.h"

class COctaveManager;

// One band: centre, lower and upper frequency (Hz).
struct tagFreqInfo {
    double dCentre = 0.0;
    double dLower = 0.0;
    double dUpper = 0.0;
};

class CFreqInfoList {
public:
    using const_iterator = std::list<tagFreqInfo>::const_iterator;

    // Empties the list and appends every band of the set, in index order.
    void Load(const COctaveManager& bands);
    // Appends the band, then sorts the list by centre (equal centres in no particular order).
    // The addresses of the bands in the list stay valid.
    tagFreqInfo* Insert(const tagFreqInfo& band);
    // Removes the band of that address; FALSE when it is not in the list.
    BOOL Remove(const tagFreqInfo* pBand);
    void RemoveAll() { m_Bands.clear(); }
    int GetCount() const { return static_cast<int>(m_Bands.size()); }
    const_iterator begin() const { return m_Bands.begin(); }
    const_iterator end() const { return m_Bands.end(); }

    // Empties the band set, gives it the domain type and appends the bands in list order.
    void MakeBands(int nDomainType, COctaveManager& bands) const;

private:
    std::list<tagFreqInfo> m_Bands;
};

// Whether a new band (centre, half width, lower and upper frequency) may be added to the bands of
// the set: all four values above 0, a centre strictly between the first and last centre of the
// set, and no standard centre of the set's domain between those two.
BOOL CheckNewBand(const COctaveManager& bands, double dCentre, double dHalfWidth, double dLower, double dUpper);

// Whether the frequency is one of the standard centres (exact comparison).
BOOL IsStandardCentre(const std::vector<double>& centres, double dFrequency);
