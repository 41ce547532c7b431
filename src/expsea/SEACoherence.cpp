#include "expsea/SEACoherence.h"

#include <algorithm>
#include <complex>

#include "core/LogFile.h"
#include "measure/DAQExperiment.h"
#include "measure/ExpProject.h"
#include "platform/base/Archive.h"

IMPLEMENT_SERIAL(CSEACoherence, CSEAParamElement, VERSIONABLE_SCHEMA | 1)

int LineCoherence(const CExpProject* pProject, int i, int e, int k, int l, float* pOut, int n,
                  const std::vector<int>* pSets) {
    const CExcitation* pExc = pProject ? pProject->FindExcitation(i, e) : nullptr;
    if (!pExc || !pOut || n <= 0) return 0;
    std::vector<double> gss(static_cast<std::size_t>(n)), grr(static_cast<std::size_t>(n));
    std::vector<std::complex<double>> gsr(static_cast<std::size_t>(n));
    const BOOL bOk = pSets ? pExc->AverageAutoSpectrumOf(-1, -1, gss.data(), 0, n, *pSets) &&
                                 pExc->AverageAutoSpectrumOf(k, l, grr.data(), 0, n, *pSets) &&
                                 pExc->AverageCrossSpectrumOf(k, l, gsr.data(), 0, n, *pSets)
                           : pExc->AverageAutoSpectrum(-1, -1, gss.data(), 0, n, 0) &&
                                 pExc->AverageAutoSpectrum(k, l, grr.data(), 0, n, 0) &&
                                 pExc->AverageCrossSpectrum(k, l, gsr.data(), 0, n, 0);
    if (!bOk) return 0;
    for (int m = 0; m < n; m++)
        pOut[m] = gss[m] > 0.0 && grr[m] > 0.0 ? static_cast<float>(std::norm(gsr[m]) / gss[m] / grr[m]) : 0.0f;
    return 1;
}

int BandCoherence(const CExpProject* pProject, int i, int e, int k, int l, int n, double* pOut, int nFirst, int nLast,
                  const std::vector<int>* pSets) {
    if (!pProject || n <= 0 || nFirst < 0 || nLast >= CExpProject::kBandTableSize) return 0;
    const int* pFirstLine = pProject->GetBandFirstLine();
    const int* pLineCount = pProject->GetBandLineCount();
    if (!pFirstLine || !pLineCount) return 0;
    std::vector<float> gamma(static_cast<std::size_t>(n));
    if (!LineCoherence(pProject, i, e, k, l, gamma.data(), n, pSets)) return 0;
    for (int b = nFirst; b <= nLast; b++) {
        const int f = pFirstLine[b];
        // Lines outside the computed ones are left out of the band.
        const int c = std::min(pLineCount[b], n - f);
        if (f < 0 || c < 1) {
            pOut[b] = 0.0;
            continue;
        }
        double dSum = 0.0;
        for (int m = f; m < f + c; m++) dSum += gamma[static_cast<std::size_t>(m)];
        pOut[b] = dSum / c;
    }
    return 1;
}

CSEACoherence::CSEACoherence() = default;

CSEACoherence::CSEACoherence(CMElement* pParent) : CSEAParamElement("Coherence", pParent, kKindSEACoherence) {
    CopyRunSetup();
}

CSEACoherence::~CSEACoherence() = default;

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
    double dSum[kBands] = {}, values[kBands] = {};
    int nCount = 0;
    const int nExcitations = pExperiment->GetExcitationCount(i);
    const int nPoints = GetSlotLPCount(j);
    for (int e = 0; e < nExcitations; e++) {
        const CExcitation* pExc = pProject->FindExcitation(i, e);
        if (!pExc) continue;
        for (int l = 0; l < nPoints; l++) {
            if (!pExc->IsLPPairUsed(j, l)) continue;
            if (!BandCoherence(pProject, i, e, j, l, m_nLineCount, values, m_nFirstBand, m_nLastBand, nullptr)) continue;
            for (int b = m_nFirstBand; b <= m_nLastBand; b++) dSum[b] += values[b];
            nCount++;
        }
    }
    if (nCount <= 0) return;
    for (int b = m_nFirstBand; b <= m_nLastBand; b++) m_dValue[i][j][b] = dSum[b] / nCount;
    m_nCalcFlag[i][j] = 1;
}
