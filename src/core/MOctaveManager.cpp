/*
 * Merges the bands of a source set with the standard bands of its domain and answers lookups on
 * the result. The constructor runs Init, then takes the count and index range from the merged
 * list. Centres, lowers and uppers run in parallel, so one index names the same band in all three.
 * BandIndex works differently: it searches the standard edge table and uses the list only for its
 * count and index range.
 */
#include "core/MOctaveManager.h"

#include <algorithm>
#include <utility>

#include "core/GfxUtil.h"
#include "core/OctaveManager.h"

namespace {

// An index outside the vector yields 0.0, so the getters need no check of their own.
double At(const std::vector<double>& v, int nIndex) {
    return nIndex >= 0 && static_cast<std::size_t>(nIndex) < v.size() ? v[static_cast<std::size_t>(nIndex)] : 0.0;
}

}  // namespace

CMOctaveManager::CMOctaveManager(COctaveManager* pSource) : m_pSource(pSource) {
    Init(pSource);
    // Must follow Init, which fills the list. An empty list gives count 0 and last index -1.
    m_nCount = static_cast<int>(m_Centres.size());
    m_nFirstIndex = 0;
    m_nLastIndex = m_nCount - 1;
    m_nBandsPerOctave = pSource && pSource->GetDomainType() == 0 ? 3 : 1;
}

CMOctaveManager::~CMOctaveManager() = default;

CString CMOctaveManager::GetBandLabel(int nIndex) const { return CGfxUtil::FormatFrequency(At(m_Centres, nIndex)); }

int CMOctaveManager::FindCentre(double dFrequency) const {
    for (std::size_t i = 0; i < m_Centres.size(); ++i)
        if (m_Centres[i] == dFrequency)
            return static_cast<int>(i);
    return -1;
}

double CMOctaveManager::GetLower(int nIndex) const { return At(m_Lowers, nIndex); }
double CMOctaveManager::GetUpper(int nIndex) const { return At(m_Uppers, nIndex); }
double CMOctaveManager::GetCentre(int nIndex) const { return At(m_Centres, nIndex); }

BOOL CMOctaveManager::Init(COctaveManager* pSource) {
    m_Centres.clear();
    m_Lowers.clear();
    m_Uppers.clear();
    // Without a source the lists stay empty, and this still counts as success.
    if (!pSource)
        return TRUE;
    m_Centres = pSource->GetCentres();
    m_Lowers = pSource->GetLowers();
    m_Uppers = pSource->GetUppers();
    // Brings the limits to the length of the centres, because the sort below swaps all three by
    // one index.
    m_Lowers.resize(m_Centres.size(), 0.0);
    m_Uppers.resize(m_Centres.size(), 0.0);

    std::vector<double> centres, lowers, uppers;
    // A range of 0 to 0 selects the whole table. A domain without a table yields no bands, so only
    // the source's own remain.
    BuildStandardBands(pSource->GetDomainType(), 0.0, 0.0, centres, lowers, uppers);
    // Fixed before anything is appended, so standard bands are compared with the source's bands
    // only.
    const std::size_t nSource = m_Centres.size();
    for (std::size_t s = 0; s < centres.size(); ++s) {
        bool bPresent = false;
        for (std::size_t i = 0; i < nSource && !bPresent; ++i)
            bPresent = m_Centres[i] == centres[s];
        if (!bPresent) {
            m_Centres.push_back(centres[s]);
            m_Lowers.push_back(lowers[s]);
            m_Uppers.push_back(uppers[s]);
        }
    }

    // Exchange sort by centre; the limits move with their centre.
    const std::size_t n = m_Centres.size();
    for (std::size_t p = 0; p + 1 < n; ++p)
        for (std::size_t q = p + 1; q < n; ++q)
            if (m_Centres[q] < m_Centres[p]) {
                std::swap(m_Centres[p], m_Centres[q]);
                std::swap(m_Lowers[p], m_Lowers[q]);
                std::swap(m_Uppers[p], m_Uppers[q]);
            }
    return TRUE;
}

int CMOctaveManager::BandIndexByEdges(int nDomainType, double dFrequency, int bEdgeToLower) const {
    int nEdges = 0;
    const double* pEdges = GetStandardEdges(nDomainType, &nEdges);
    // Edges 0 .. count, but never past the table.
    const int nLast = std::min(GetCount(), nEdges - 1);
    // For octaves, 1000 first falls below edge 10 (1420), giving 0 + 10 - 1 = 9. Exactly 710 gives
    // 9 as well, or 8 with bEdgeToLower 1. Anything below edge 0 gives -1.
    for (int i = 0; i <= nLast; ++i)
        if (dFrequency < pEdges[i] || (bEdgeToLower == 1 && dFrequency == pEdges[i]))
            return GetFirstIndex() + i - 1;
    return GetLastIndex() + 1;
}

int CM1OctaveManager::BandIndex(double dFrequency, int bEdgeToLower) const {
    return BandIndexByEdges(1, dFrequency, bEdgeToLower);
}

int CM3rdOctaveManager::BandIndex(double dFrequency, int bEdgeToLower) const {
    return BandIndexByEdges(0, dFrequency, bEdgeToLower);
}
