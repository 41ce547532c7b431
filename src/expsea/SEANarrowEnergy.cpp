/*
 * Fills a matrix of subsystem energies from measured spectra and guards its reading through the
 * calc flags. The pair and source fills average the coherent responses line by line, while the
 * direct fill works band by band and stores each result at the band's index. A flag of 0 makes a
 * pair read as missing, 1 marks an energy over all used point pairs and -1 one asked for without
 * the driving points. The constructor sizes the tables, and the reading methods and fills rely on
 * that size.
 */
#include "expsea/SEANarrowEnergy.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "expsea/SEAEnergy.h"
#include "measure/DAQExperiment.h"
#include "measure/DAQOptions.h"
#include "measure/ExpData.h"
#include "measure/ExpDataSet.h"
#include "measure/ExpProject.h"
#include "platform/base/Archive.h"

IMPLEMENT_SERIAL(CSEANarrowEnergy, CSEAParamElement, VERSIONABLE_SCHEMA | 0)

CSEANarrowEnergy::CSEANarrowEnergy() = default;

CSEANarrowEnergy::CSEANarrowEnergy(CMElement* pParent)
    : CSEAParamElement("Narrow Band Energy", pParent, kKindSEANarrowEnergy) {
    CopyRunSetup();
    CExpProject* pExpProject = GetExpProject();
    // Leaving here keeps the line table empty, so GetLineTotal is 0 and GetValue returns kMissing
    // for every index.
    if (!GetProject() || !pExpProject) return;
    // The lines of the first measured channel below the measured project.
    auto* pRecord = dynamic_cast<CExpData*>(pExpProject->FindByClass(RUNTIME_CLASS(CExpData)));
    // Without a record n is 0, and the loop below never touches the null pointer.
    const int n = pRecord ? std::max(0, pRecord->GetFFTDataSize()) : 0;
    m_LineFrequency.resize(static_cast<size_t>(n));
    for (int k = 0; k < n; k++) m_LineFrequency[static_cast<size_t>(k)] = pRecord->LineFrequency(k);
    for (auto& row : m_NarrowEnergy)
        for (auto& v : row) v.assign(static_cast<size_t>(n), 0.0);
    for (auto& v : m_NarrowNonDrivingMean) v.assign(static_cast<size_t>(n), 0.0);
    for (auto& v : m_NarrowVelocityRatio) v.assign(static_cast<size_t>(n), 0.0);
}

CSEANarrowEnergy::~CSEANarrowEnergy() = default;

double CSEANarrowEnergy::GetBandCentre(int k) {
    return k >= 0 && k < GetLineTotal() ? m_LineFrequency[static_cast<size_t>(k)] : 0.0;
}

double CSEANarrowEnergy::GetValue(int i, int j, int k) {
    // The flag test also hides rows that CalcEnergy left half written when it gave up on a line.
    if (static_cast<unsigned>(i) >= kSlots || static_cast<unsigned>(j) >= kSlots || k < 0 || k >= GetLineTotal() ||
        GetCalcFlag(i, j) == 0)
        return kMissing;
    return m_NarrowEnergy[i][j][static_cast<size_t>(k)];
}

double CSEANarrowEnergy::GetEnergyRatio(int i, int j, int k) {
    if (GetCalcFlag(i, i) == 0 || GetCalcFlag(i, j) == 0) return kMissing;
    const double dDirect = GetValue(i, i, k);
    // The direct energy is the divisor, so it must be positive: 4 direct and 1 transferred give
    // 0.25, while a direct energy of 0 gives kMissing.
    return dDirect > 0.0 ? GetValue(i, j, k) / dDirect : kMissing;
}

// CalcTransferStatistics stores the ratio of band b at index b, so k counts bands here although it
// is checked against the line count. No flag is consulted; an entry not yet filled reads 0.
double CSEANarrowEnergy::GetResponseRatio(int i, int k) const {
    return static_cast<unsigned>(i) < kSlots && k >= 0 && k < GetLineTotal() ? m_NarrowVelocityRatio[i][static_cast<size_t>(k)]
                                                                             : 0.0;
}

// ---- calculation ---------------------------------------------------------------------------------------

void CSEANarrowEnergy::CalcLineResponses(int i, int j, BOOL bIPMR, std::vector<double>& responses) const {
    // The pairs in the order of MeanOverPoints, so that every line sums the same values alike.
    const int n = GetLineTotal();
    // Both arrays are shared by the ranges running side by side without a lock. This works because
    // each range writes only to its own lines.
    std::vector<double> sum(static_cast<size_t>(std::max(n, 0)), 0.0);
    std::vector<int> count(static_cast<size_t>(std::max(n, 0)), 0);
    const int nE = std::min<int>(kMaxPoints, GetSlotExcitationCount(i));
    const int nL = std::min<int>(kMaxPoints, GetSlotLPCount(j));
    // The list is built before the parallel part and only read there. With bIPMR set, the pair
    // whose local point has the index of the excitation is left out.
    std::vector<std::pair<const CExcitation*, int>> pairs;
    for (int e = 0; e < nE && n > 0; e++) {
        const CExcitation* pExc = FindExcitation(i, e);
        if (!pExc) continue;
        for (int l = 0; l < nL; l++)
            if (pExc->IsLPPairUsed(j, l) && !(bIPMR && l == e)) pairs.emplace_back(pExc, l);
    }
    // Every line is computed alone: ranges of lines go side by side, each summing its lines over
    // the pairs in order.
    constexpr int kChunk = 1024;
    const std::size_t nChunks = n > 0 ? static_cast<std::size_t>((n + kChunk - 1) / kChunk) : 0;
    CExpProject::ForEachSideBySide(nChunks, [&](std::size_t c) {
        const int nFirst = static_cast<int>(c) * kChunk;
        const int nCount = std::min(kChunk, n - nFirst);
        std::vector<double> line(static_cast<size_t>(nCount)), gss(static_cast<size_t>(nCount));
        const CExcitation* pSourceOf = nullptr;  // the excitation whose source spectrum gss holds
        bool bSource = false;
        for (const auto& [pExc, l] : pairs) {
            // The pairs of one excitation follow each other: its source spectrum is averaged once.
            if (pExc != pSourceOf) {
                pSourceOf = pExc;
                bSource = pExc->AverageAutoSpectrum(-1, -1, gss.data(), nFirst, nCount, 0);
            }
            // A failed source spectrum drops all pairs of that excitation within this range, a
            // failed response just the one pair; neither adds to the sum or the count.
            if (!bSource || !pExc->CoherentResponseOf(gss.data(), j, l, line.data(), nFirst, nCount, 0)) continue;
            for (int k = 0; k < nCount; k++)
                if (line[static_cast<size_t>(k)] > 0.0) {
                    sum[static_cast<size_t>(nFirst + k)] += line[static_cast<size_t>(k)];
                    // Counted per line, since a pair may be positive at one line and not at the
                    // next. Responses 2, 0 and 4 give 6 / 2 = 3.
                    count[static_cast<size_t>(nFirst + k)]++;
                }
        }
    });
    responses.assign(static_cast<size_t>(std::max(n, 0)), 0.0);
    for (size_t k = 0; k < responses.size(); k++)
        if (count[k] > 0) responses[k] = sum[k] / count[k];
}

double CSEANarrowEnergy::CalcPeakResponse(int i, int j, int b, BOOL bIPMR) {
    int nFirstLine = 0, nLineCount = 0;
    GetBandLines(b, nFirstLine, nLineCount);
    return MeanOverPoints(i, j, bIPMR, [&](CExcitation* pExc, int l) {
        return pExc->MaxCoherentResponse(j, l, nFirstLine, nLineCount, 0);
    });
}

void CSEANarrowEnergy::CalcEnergy(BOOL bIPMR, int i, int j, int nType) {
    const double K = GetSlotFactor(j, nType);
    std::vector<double>& energy = m_NarrowEnergy[i][j];
    std::vector<double> responses;
    CalcLineResponses(i, j, bIPMR, responses);
    for (int k = 0; k < GetLineTotal(); k++) {
        const double v = responses[static_cast<size_t>(k)];
        // CalcLineResponses returns 0 where no pair was positive. One such line voids the whole
        // pair, although the lines before it have already been overwritten.
        if (v == 0.0) {
            m_nCalcFlag[i][j] = 0;
            return;
        }
        energy[static_cast<size_t>(k)] = K * v * v;
    }
    // Both values are non-zero, so GetValue accepts either; the sign records whether the driving
    // points were left out.
    m_nCalcFlag[i][j] = bIPMR ? -1 : 1;
}

void CSEANarrowEnergy::CalcTransferStatistics(int i) {
    // Indexed by band, as far as the line arrays reach.
    for (int b = m_nFirstBand; b <= m_nLastBand && b < GetLineTotal(); b++)
        GetTransferStatistics(i, b, m_NarrowNonDrivingMean[i][static_cast<size_t>(b)],
                              m_NarrowVelocityRatio[i][static_cast<size_t>(b)]);
}

BOOL CSEANarrowEnergy::SelectIPMR(int i, int nType) {
    // This must come before the automatic choice below, which reads the means it stores. For other
    // slot types they keep their earlier values.
    if (nType == 5) CalcTransferStatistics(i);
    const CDAQOptions* pOptions = GetOptions();
    // Without options the driving points are left out. With the automatic choice off, the slot's
    // IPMI entry decides, and 0 means leaving them out.
    if (!pOptions || !pOptions->CalcEnergyAuto) return !pOptions || pOptions->IPMI[i] == 0;
    // Bands beyond the line count have no stored mean and stay 0.
    double mean[kBands] = {};
    for (int b = m_nFirstBand; b <= m_nLastBand && b < GetLineTotal(); b++) mean[b] = m_NarrowNonDrivingMean[i][static_cast<size_t>(b)];
    return CSEAEnergy::ChooseIPMR(mean, m_nFirstBand, m_nLastBand);
}

void CSEANarrowEnergy::CalcEnergyFromSpectra(BOOL bIPMR, int i, int j, int nType) {
    const double K = GetSlotFactor(j, nType);
    std::vector<double> values;
    for (int b = m_nFirstBand; b <= m_nLastBand; b++) {
        // The first band without magnitudes ends the fill and voids the pair, whatever was stored
        // for lower bands.
        if (CollectBandMagnitudes(bIPMR, i, j, b, 0, values) == 0) {
            m_nCalcFlag[i][j] = 0;
            return;
        }
        const double v = CSEAEnergy::AverageByMethod(values.data(), static_cast<int>(values.size()), 0);
        // The energy goes to the line of the band's index; a band beyond the lines has no place.
        if (b < GetLineTotal()) m_NarrowEnergy[i][j][static_cast<size_t>(b)] = K * v * v;
    }
    m_nCalcFlag[i][j] = bIPMR ? -1 : 1;
}

void CSEANarrowEnergy::CalcPairEnergies() {
    if (!HasBandRange() || !CheckPointCounts()) return;
    const int n = GetSlotCount();
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++) {
            const int nType = GetSlotType(j);
            // The choice about driving points arises just on the diagonal, where the excited slot
            // is also the receiving one. The slot type is that of the receiver j, which also sets
            // the factor K.
            CalcEnergy(i == j ? SelectIPMR(j, nType) : FALSE, i, j, nType);
        }
}

void CSEANarrowEnergy::CalcSourceEnergies() {
    if (!HasBandRange() || !CheckPointCounts()) return;
    // Slot 0 is taken as the excited slot, so only the first row of the matrix is filled.
    for (int j = 0; j < GetSlotCount(); j++) CalcEnergy(j == 0 ? SelectIPMR(0, GetSlotType(0)) : FALSE, 0, j, GetSlotType(j));
}

void CSEANarrowEnergy::CalcDirectEnergies() {
    if (!HasBandRange() || !CheckPointCounts()) return;
    // Only the diagonal is filled, with flag 1 or 0. GetEnergyRatio between different slots
    // therefore stays missing unless another fill has calculated that pair.
    for (int i = 0; i < GetSlotCount(); i++) CalcEnergyFromSpectra(FALSE, i, i, GetSlotType(i));
}
