// CDaqRepeatEstimate: the convergence of an excitation's repeated measurements. After each
// repeat (data set) the broadband level of every response local point's transfer function,
// averaged over the repeats so far, is taken relative to the first repeat; a subsystem slot is
// converged when over its last three repeats the smallest total is, on average over the local
// points, more than 99 % of the largest. The repeat-estimate window shows it.
#pragma once

#include <vector>

#include "platform/base/String.h"

class CExcitation;
class CExpDataSet;
class CExpProject;

class CDaqRepeatEstimate {
public:
    enum { kSlots = 2 };
    // One repeat of one slot: the level per local point (1 for the first repeat) and the data
    // set it was computed for (its address and name, so that a data set made in the place of a
    // deleted one is not taken for it).
    struct CDaqRepData {
        std::vector<float> levels;
        const CExpDataSet* pDataSet = nullptr;
        CString strDataSet;
    };

    // The local-point counts of slots 0 and 1 from the project's experiment.
    explicit CDaqRepeatEstimate(CExpProject* pProject);

    CExpProject* GetProject() const { return m_pProject; }
    CExcitation* GetExcitation() const { return m_pExcitation; }
    // Stores the excitation, its source slot and local point; the records are cleared.
    void SetExcitation(CExcitation* pExcitation);
    void ClearRecords();
    // Computes the excitation's spectra and brings the records and verdicts up to date; TRUE
    // when any record was dropped or added.
    BOOL Recompute();
    BOOL CollectRepeats(int s);
    void TestConvergence(int s);
    // Every slot below the experiment's subsystem count (at most two) converged.
    BOOL IsConverged() const;
    BOOL IsSlotConverged(int s) const { return s >= 0 && s < kSlots && m_bConverged[s]; }
    // The project's name of slot (source slot XOR 1), and of the source slot.
    CString GetResponseName() const;
    CString GetSourceName() const;

    int GetLocalPointCount(int s) const { return s >= 0 && s < kSlots ? m_nPoints[s] : 0; }
    int GetRecordCount(int s) const { return s >= 0 && s < kSlots ? static_cast<int>(m_records[s].size()) : 0; }
    const CDaqRepData& GetRecord(int s, int i) const { return m_records[s][static_cast<size_t>(i)]; }
    float GetReferenceLevel(int s, int j) const { return m_reference[s][static_cast<size_t>(j)]; }
    int GetFirstBand() const { return m_nFirstBand; }
    int GetBandCount() const { return m_nBandCount; }
    // How many records were computed since construction (each one a pass over the data sets).
    int GetComputedCount() const { return m_nComputed; }

private:
    int SlotCount() const;
    CDaqRepData ComputeRecord(int s, int i);

    CExpProject* m_pProject = nullptr;
    CExcitation* m_pExcitation = nullptr;
    int m_nSource = -1;
    int m_nLocalPoint = -1;
    int m_nPoints[kSlots] = {};
    int m_nFirstBand = 0;
    int m_nBandCount = 0;
    int m_nFirstLine = 0;
    int m_nEndLine = 0;
    int m_nComputed = 0;
    std::vector<float> m_reference[kSlots];
    BOOL m_bConverged[kSlots] = {};
    std::vector<CDaqRepData> m_records[kSlots];
};
