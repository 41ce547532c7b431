/*
 * Computes ordinary coherence between excitation and response, first per spectral line and then as
 * band means. The free functions look up an excitation and pass it to the shared helpers;
 * Calculate runs CalcPair for the slot pairs the experiment has. CalcPair gathers the usable
 * excitation and point combinations, computes their band values side by side through the same
 * helper and averages them into the element's table. A pair's flag becomes 1 when at least one
 * combination gave a result.
 */
#include "expsea/SEACoherence.h"

#include <algorithm>
#include <complex>

#include "core/LogFile.h"
#include "measure/DAQExperiment.h"
#include "measure/ExpProject.h"
#include "platform/base/Archive.h"

IMPLEMENT_SERIAL(CSEACoherence, CSEAParamElement, VERSIONABLE_SCHEMA | 1)

namespace SEACoherence_cpp {

// The line coherence of lines nFirst .. nFirst + n - 1 into pOut[0 .. n-1].
int LineCoherenceOver(const CExcitation* pExc, int k, int l, float* pOut, int nFirst, int n, const std::vector<int>* pSets) {
    if (!pExc || !pOut || n <= 0) return 0;
    std::vector<double> gss(static_cast<std::size_t>(n)), grr(static_cast<std::size_t>(n));
    std::vector<std::complex<double>> gsr(static_cast<std::size_t>(n));
    // The index pair -1, -1 selects the excitation's own spectrum, k and l the response. The first
    // spectrum that is not available ends the chain and the result is 0, with pOut untouched.
    const BOOL bOk = pSets ? pExc->AverageAutoSpectrumOf(-1, -1, gss.data(), nFirst, n, *pSets) &&
                                 pExc->AverageAutoSpectrumOf(k, l, grr.data(), nFirst, n, *pSets) &&
                                 pExc->AverageCrossSpectrumOf(k, l, gsr.data(), nFirst, n, *pSets)
                           : pExc->AverageAutoSpectrum(-1, -1, gss.data(), nFirst, n, 0) &&
                                 pExc->AverageAutoSpectrum(k, l, grr.data(), nFirst, n, 0) &&
                                 pExc->AverageCrossSpectrum(k, l, gsr.data(), nFirst, n, 0);
    if (!bOk) return 0;
    // std::norm is the squared magnitude: Gsr = 1 + 1i gives 2, and with Gss = 1 and Grr = 4 the
    // coherence is 0.5. Dividing twice avoids the product of two small spectra, which could
    // underflow.
    for (int m = 0; m < n; m++)
        pOut[m] = gss[m] > 0.0 && grr[m] > 0.0 ? static_cast<float>(std::norm(gsr[m]) / gss[m] / grr[m]) : 0.0f;
    return 1;
}

// BandCoherence of the excitation given.
int BandCoherenceOf(const CExpProject* pProject, const CExcitation* pExc, int k, int l, int n, double* pOut, int nFirst,
                    int nLast, const std::vector<int>* pSets) {
    if (!pProject || n <= 0 || nFirst < 0 || nLast >= CExpProject::kBandTableSize) return 0;
    const int* pFirstLine = pProject->GetBandFirstLine();
    const int* pLineCount = pProject->GetBandLineCount();
    if (!pFirstLine || !pLineCount) return 0;
    // Only the lines of the bands are computed (each line's coherence is its own); without a
    // line in any band one line still tells whether the coherence is available.
    int nLo = 0, nHi = 0;
    pProject->GetBandLineSpan(nFirst, nLast, n, nLo, nHi);
    std::vector<float> gamma(static_cast<std::size_t>(nHi - nLo));
    if (!LineCoherenceOver(pExc, k, l, gamma.data(), nLo, nHi - nLo, pSets)) return 0;
    for (int b = nFirst; b <= nLast; b++) {
        const int f = pFirstLine[b];
        // Lines outside the computed ones are left out of the band.
        const int c = std::min(pLineCount[b], n - f);
        if (f < 0 || c < 1) {
            pOut[b] = 0.0;
            continue;
        }
        double dSum = 0.0;
        for (int m = f; m < f + c; m++) dSum += gamma[static_cast<std::size_t>(m - nLo)];
        pOut[b] = dSum / c;
    }
    return 1;
}

}  // namespace SEACoherence_cpp

int LineCoherence(const CExpProject* pProject, int i, int e, int k, int l, float* pOut, int n,
                  const std::vector<int>* pSets) {
    return SEACoherence_cpp::LineCoherenceOver(pProject ? pProject->FindExcitation(i, e) : nullptr, k, l, pOut, 0, n,
                                               pSets);
}

int BandCoherence(const CExpProject* pProject, int i, int e, int k, int l, int n, double* pOut, int nFirst, int nLast,
                  const std::vector<int>* pSets) {
    return SEACoherence_cpp::BandCoherenceOf(pProject, pProject ? pProject->FindExcitation(i, e) : nullptr, k, l, n, pOut,
                                             nFirst, nLast, pSets);
}

CSEACoherence::CSEACoherence() = default;

CSEACoherence::CSEACoherence(CMElement* pParent) : CSEAParamElement("Coherence", pParent, kKindSEACoherence) {
    CopyRunSetup();
}

CSEACoherence::~CSEACoherence() = default;

// The result is 1 even when a pair could not be calculated; that shows in the pair's flag.
int CSEACoherence::Calculate() {
    if (m_pLog) m_pLog->WriteString("\n#BEGIN CALC_COHERENCE\n");
    const CDAQExperiment* p = GetExperiment();
    CalcPair(0, 0);
    if (p && p->GetSubsystemCount() == 2) CalcPair(0, 1);
    if (p && p->GetSourceCount() == 2) {
        CalcPair(1, 0);
        CalcPair(1, 1);
    }
    if (m_pLog) m_pLog->WriteString("#END CALC_COHERENCE\n");
    return 1;
}

void CSEACoherence::CalcPair(int i, int j) {
    const CExpProject* pProject = GetExpProject();
    const CDAQExperiment* pExperiment = GetExperiment();
    if (!pProject || !pExperiment || !HasBandRange()) return;
    // The (excitation, local point) pairs, their band coherences side by side, then summed in
    // the pairs' order.
    struct CPairCoherence {
        const CExcitation* pExc;
        int l;
        BOOL bDone = FALSE;
        double values[kBands] = {};
    };
    std::vector<CPairCoherence> pairs;
    const int nExcitations = pExperiment->GetExcitationCount(i);
    const int nPoints = GetSlotLPCount(j);
    for (int e = 0; e < nExcitations; e++) {
        const CExcitation* pExc = pProject->FindExcitation(i, e);
        if (!pExc) continue;
        for (int l = 0; l < nPoints; l++)
            if (pExc->IsLPPairUsed(j, l)) pairs.push_back({pExc, l});
    }
    const int nLines = m_nLineCount, nFirst = m_nFirstBand, nLast = m_nLastBand;
    // The vector is complete before this call and each run writes to its own entry, so the entries
    // need no lock and their addresses stay valid.
    CExpProject::ForEachSideBySide(pairs.size(), [&](std::size_t n) {
        CPairCoherence& p = pairs[n];
        p.bDone = SEACoherence_cpp::BandCoherenceOf(pProject, p.pExc, j, p.l, nLines, p.values, nFirst, nLast, nullptr);
    });
    // The sum is built after the parallel part because floating-point addition depends on the
    // order; the result is then the same from run to run.
    double dSum[kBands] = {};
    int nCount = 0;
    for (const CPairCoherence& p : pairs) {
        // A failed combination counts neither in the sum nor in the divisor: 0.8, 0.6 and one
        // failure give 0.7.
        if (!p.bDone) continue;
        for (int b = m_nFirstBand; b <= m_nLastBand; b++) dSum[b] += p.values[b];
        nCount++;
    }
    if (nCount <= 0) return;
    for (int b = m_nFirstBand; b <= m_nLastBand; b++) m_dValue[i][j][b] = dSum[b] / nCount;
    m_nCalcFlag[i][j] = 1;
}
