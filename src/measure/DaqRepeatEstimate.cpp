/*
 * Tracks whether the repeated measurements of one excitation have settled, per subsystem slot.
 * Setting an excitation empties the records; a recompute then refreshes the spectra, fixes the
 * line range of the chosen bands, adds or drops records until they match the data sets, and tests
 * the slots that changed. Records hold levels relative to the first repeat, and the shared
 * reference levels turn them back into totals for the test. The records build on one another in
 * order, so a replaced early repeat forces the later ones to be computed again.
 */
#include "measure/DaqRepeatEstimate.h"

#include <algorithm>
#include <complex>

#include "core/GfxCalc.h"
#include "measure/DAQExperiment.h"
#include "measure/ExpDataSet.h"
#include "measure/ExpProject.h"

CDaqRepeatEstimate::CDaqRepeatEstimate(CExpProject* pProject) : m_pProject(pProject) {
    for (int s = 0; s < kSlots; s++) {
        m_nPoints[s] = pProject ? std::max(pProject->GetMemberCount(s), 0) : 0;
        m_reference[s].assign(static_cast<size_t>(m_nPoints[s]), 0.0f);
    }
}

void CDaqRepeatEstimate::SetExcitation(CExcitation* pExcitation) {
    m_pExcitation = pExcitation;
    m_nSource = pExcitation ? pExcitation->GetSourceIndex() : -1;
    m_nLocalPoint = pExcitation ? pExcitation->GetLocalPoint() : -1;
    ClearRecords();
}

void CDaqRepeatEstimate::ClearRecords() {
    for (int s = 0; s < kSlots; s++) {
        m_records[s].clear();
        m_bConverged[s] = FALSE;
    }
}

int CDaqRepeatEstimate::SlotCount() const {
    const CDAQExperiment* pExp = m_pProject ? m_pProject->GetExperiment() : nullptr;
    return pExp ? std::min(pExp->GetSubsystemCount(), static_cast<int>(kSlots)) : 0;
}

BOOL CDaqRepeatEstimate::Recompute() {
    if (!m_pProject || !m_pExcitation) return FALSE;
    m_nFirstBand = m_pProject->GetFirstBand();
    int nLast = m_pProject->GetLastBand();
    // An impact excitation ends at the impact upper band; -1 (none chosen) keeps the last band.
    if (m_pExcitation->GetID() == CExcitation::kKindTapping && m_pProject->m_nImpactUpperBand >= 0)
        nLast = m_pProject->m_nImpactUpperBand;
    // Counted in 64 bits: a stored upper band may be any integer; no range is wider than the
    // band tables.
    const long long nCount = static_cast<long long>(nLast) - m_nFirstBand + 1;
    // First band 3 and last band 10 give 8 bands; a last band below the first gives 0 and leaves
    // the line range empty.
    m_nBandCount = static_cast<int>(std::clamp(nCount, 0LL, static_cast<long long>(CExpProject::kBandTableSize)));
    m_pProject->DoFFT(m_pExcitation, TRUE, TRUE);
    // The lines of the range; an empty range where the band tables do not cover it.
    const int* pFirst = m_pProject->GetBandFirstLine();
    const int* pCount = m_pProject->GetBandLineCount();
    m_nFirstLine = m_nEndLine = 0;
    if (pFirst && pCount && m_nBandCount > 0 && m_nFirstBand >= 0 && nLast < CExpProject::kBandTableSize) {
        m_nFirstLine = pFirst[m_nFirstBand];
        m_nEndLine = pFirst[nLast] + pCount[nLast];
    }
    // A slot whose records did not change keeps its earlier verdict, because the test would read
    // the same three records again.
    BOOL bChanged = FALSE;
    for (int s = 0; s < SlotCount(); s++)
        if (CollectRepeats(s)) {
            TestConvergence(s);
            bChanged = TRUE;
        }
    return bChanged;
}

CDaqRepeatEstimate::CDaqRepData CDaqRepeatEstimate::ComputeRecord(int s, int i) {
    CDaqRepData record;
    const CExpDataSet* pSet = m_pExcitation->GetDataSet(i);
    record.pDataSet = pSet;
    record.strDataSet = pSet ? pSet->GetName() : CString();
    record.levels.assign(static_cast<size_t>(m_nPoints[s]), 0.0f);
    const int nLines = m_pExcitation->GetFirstLineCount();
    const int b = std::max(m_nFirstLine, 0);
    const int e = std::min(m_nEndLine, nLines);
    std::vector<std::complex<double>> h(static_cast<size_t>(std::max(nLines, 0)));
    for (int j = 0; j < m_nPoints[s]; j++) {
        double dTotal = 0.0;
        // The limit i + 1 averages repeats 0 to i, so record 2 stands for the mean of the first
        // three data sets and not for the third alone. When no transfer function can be formed,
        // the total stays 0.
        if (nLines > 0 && m_pExcitation->TransferFunction(s, j, h.data(), 0, nLines, i + 1))
            for (int n = b; n < e; n++)
                dTotal += CGfxCalc::Hypot(h[static_cast<size_t>(n)].real(), h[static_cast<size_t>(n)].imag());
        float& reference = m_reference[s][static_cast<size_t>(j)];
        // Only the first repeat writes the reference, so record 0 has to be computed before any
        // later one. A total of 200 there and 210 at a later repeat gives the levels 1 and 1.05.
        if (i == 0) {
            reference = static_cast<float>(dTotal);
            record.levels[static_cast<size_t>(j)] = 1.0f;
        } else {
            // A point without signal in the first repeat has no level to compare with.
            record.levels[static_cast<size_t>(j)] = reference > 0.0f ? static_cast<float>(dTotal / reference) : 0.0f;
        }
    }
    m_nComputed++;
    return record;
}

BOOL CDaqRepeatEstimate::CollectRepeats(int s) {
    if (s < 0 || s >= kSlots || !m_pExcitation) return FALSE;
    std::vector<CDaqRepData>& records = m_records[s];
    const int nSets = m_pExcitation->GetDataSetCount();
    BOOL bChanged = FALSE;
    for (int i = 0; i < nSets; i++) {
        const CExpDataSet* pSet = m_pExcitation->GetDataSet(i);
        if (i < static_cast<int>(records.size())) {
            const CDaqRepData& r = records[static_cast<size_t>(i)];
            if (pSet && r.pDataSet == pSet && r.strDataSet == pSet->GetName()) continue;
            // Later records average over this data set too, so they go with it. With four records
            // and set 1 replaced, records 1 to 3 are rebuilt while record 0 and the reference
            // stay.
            records.resize(static_cast<size_t>(i));
        }
        records.push_back(ComputeRecord(s, i));
        bChanged = TRUE;
    }
    if (static_cast<int>(records.size()) > nSets) {
        records.resize(static_cast<size_t>(nSets));
        bChanged = TRUE;
    }
    return bChanged;
}

void CDaqRepeatEstimate::TestConvergence(int s) {
    if (s < 0 || s >= kSlots) return;
    m_bConverged[s] = FALSE;
    const std::vector<CDaqRepData>& records = m_records[s];
    const int n = static_cast<int>(records.size());
    if (n < 3 || m_nPoints[s] <= 0) return;
    double dSum = 0.0;
    for (int j = 0; j < m_nPoints[s]; j++) {
        double dMin = 1e10, dMax = -1e10;
        for (int r = n - 3; r < n; r++) {
            // Multiplying by the reference undoes the ratio, so the totals themselves are
            // compared.
            const double v = static_cast<double>(records[static_cast<size_t>(r)].levels[static_cast<size_t>(j)]) *
                             m_reference[s][static_cast<size_t>(j)];
            dMin = std::min(dMin, v);
            dMax = std::max(dMax, v);
        }
        // A point without signal adds nothing (rather than a quotient of zeros).
        if (dMax > 0.0) dSum += dMin / dMax;
    }
    // The quotients are averaged, so one point may stay below the limit: 0.985 and 0.997 give
    // 0.991, which passes. Totals of 98, 100 and 99 at a single point give 0.98, which does not.
    m_bConverged[s] = dSum / m_nPoints[s] > 0.99;
}

BOOL CDaqRepeatEstimate::IsConverged() const {
    const int nSlots = SlotCount();
    if (nSlots <= 0) return FALSE;
    for (int s = 0; s < nSlots; s++)
        if (!m_bConverged[s]) return FALSE;
    return TRUE;
}

CString CDaqRepeatEstimate::GetResponseName() const {
    return m_pProject && m_nSource >= 0 ? m_pProject->GetSubsystemName(m_nSource ^ 1) : CString();
}

CString CDaqRepeatEstimate::GetSourceName() const {
    return m_pProject && m_nSource >= 0 ? m_pProject->GetSubsystemName(m_nSource) : CString();
}
