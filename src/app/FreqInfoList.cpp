/*
 * Edits a set of frequency bands as a std::list: Load copies the set in, Insert and Remove change
 * the copy, MakeBands writes it to a set, and CheckNewBand judges a candidate against a set
 * directly.
 */
#include "app/FreqInfoList.h"

#include <algorithm>

#include "core/OctaveManager.h"

void CFreqInfoList::Load(const COctaveManager& bands) {
    m_Bands.clear();
    for (int i = 0; i < bands.GetCount(); i++)
        m_Bands.push_back({bands.GetFrequency(i), bands.GetLowerFrequency(i), bands.GetUpperFrequency(i)});
}

tagFreqInfo* CFreqInfoList::Insert(const tagFreqInfo& band) {
    m_Bands.push_back(band);
    // Taken before the sort: std::list relinks its nodes without moving them, so the pointer still
    // names the new band.
    tagFreqInfo* pNew = &m_Bands.back();
    m_Bands.sort([](const tagFreqInfo& a, const tagFreqInfo& b) { return a.dCentre < b.dCentre; });
    return pNew;
}

BOOL CFreqInfoList::Remove(const tagFreqInfo* pBand) {
    for (auto it = m_Bands.begin(); it != m_Bands.end(); ++it)
        if (&*it == pBand) {
            m_Bands.erase(it);
            return TRUE;
        }
    return FALSE;
}

void CFreqInfoList::MakeBands(int nDomainType, COctaveManager& bands) const {
    bands.RemoveAll();
    bands.SetDomainType(nDomainType);
    for (const tagFreqInfo& band : m_Bands) bands.AddBand(band.dCentre, band.dLower, band.dUpper);
}

BOOL IsStandardCentre(const std::vector<double>& centres, double dFrequency) {
    return std::find(centres.begin(), centres.end(), dFrequency) != centres.end();
}

BOOL CheckNewBand(const COctaveManager& bands, double dCentre, double dHalfWidth, double dLower, double dUpper) {
    // Written as a negated conjunction so that a NaN is refused too.
    if (!(dCentre > 0 && dHalfWidth > 0 && dLower > 0 && dUpper > 0)) return FALSE;
    if (bands.GetCount() < 1) return FALSE;
    const double dFirst = bands.GetFrequency(0);
    const double dLast = bands.GetFrequency(bands.GetCount() - 1);
    std::vector<double> standard;
    GetStandardCentres(bands.GetDomainType(), dFirst, dLast, standard);
    if (IsStandardCentre(standard, dCentre)) return FALSE;
    // With first and last centres 100 and 1000, a centre of 100 or 1000 is refused and 150 passes
    // here.
    return dCentre > dFirst && dCentre < dLast;
}
