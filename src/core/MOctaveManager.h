// Read-only band lists built from a band set: the set's bands extended by every standard band of
// its domain and sorted by centre. The measurement option pages fill their band pickers from
// them; the octave and third-octave forms also find the band of a frequency by the edge table.
// A list does not follow later changes of its source.
#pragma once

#include <vector>

#include "platform/base/String.h"

class COctaveManager;

class CMOctaveManager {
public:
    explicit CMOctaveManager(COctaveManager* pSource);
    virtual ~CMOctaveManager();

    // The centre as a label: "%3.3f" cut at the first '0' after the point ("1000", "31.5").
    virtual CString GetBandLabel(int nIndex) const;
    // The first band whose centre equals the frequency exactly; -1 when none.
    virtual int FindCentre(double dFrequency) const;
    virtual double GetLower(int nIndex) const;
    virtual double GetUpper(int nIndex) const;
    virtual double GetCentre(int nIndex) const;
    virtual int GetLastIndex() const { return m_nLastIndex; }
    virtual int GetFirstIndex() const { return m_nFirstIndex; }
    virtual int GetCount() const { return m_nCount; }
    virtual int GetBandsPerOctave() const { return m_nBandsPerOctave; }
    // Rebuilds the lists from the source; returns TRUE.
    virtual BOOL Init(COctaveManager* pSource);
    virtual void SetSource(COctaveManager* pSource) { m_pSource = pSource; }
    virtual COctaveManager* GetSource() const { return m_pSource; }

    CMOctaveManager(const CMOctaveManager&) = delete;
    CMOctaveManager& operator=(const CMOctaveManager&) = delete;

protected:
    // The band of f by the domain's edge table: the first edge i above f (or equal to it with
    // bEdgeToLower) gives first index + i - 1; none gives last index + 1. Only the edges of the
    // table are read.
    int BandIndexByEdges(int nDomainType, double dFrequency, int bEdgeToLower) const;

    int m_nLastIndex = -1;
    int m_nFirstIndex = 0;
    int m_nCount = 0;
    int m_nBandsPerOctave = 1;
    COctaveManager* m_pSource = nullptr;  // not owned
    std::vector<double> m_Centres;
    std::vector<double> m_Lowers;
    std::vector<double> m_Uppers;
};

class CM1OctaveManager : public CMOctaveManager {
public:
    explicit CM1OctaveManager(COctaveManager* pSource) : CMOctaveManager(pSource) {}
    double GetLower(int nIndex) const override { return CMOctaveManager::GetLower(nIndex); }
    double GetUpper(int nIndex) const override { return CMOctaveManager::GetUpper(nIndex); }
    double GetCentre(int nIndex) const override { return CMOctaveManager::GetCentre(nIndex); }
    // Over the octave edges.
    virtual int BandIndex(double dFrequency, int bEdgeToLower) const;
};

class CM3rdOctaveManager : public CMOctaveManager {
public:
    explicit CM3rdOctaveManager(COctaveManager* pSource) : CMOctaveManager(pSource) {}
    double GetLower(int nIndex) const override { return CMOctaveManager::GetLower(nIndex); }
    double GetUpper(int nIndex) const override { return CMOctaveManager::GetUpper(nIndex); }
    double GetCentre(int nIndex) const override { return CMOctaveManager::GetCentre(nIndex); }
    // Over the third-octave edges.
    virtual int BandIndex(double dFrequency, int bEdgeToLower) const;
};
