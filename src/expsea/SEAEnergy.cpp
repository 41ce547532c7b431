/*
 * Calculates energies K v^2 per band for pairs of excited slot i and response slot j, and writes a
 * log of the values behind them. A fill checks the counts, opens the log section, computes its
 * pairs and closes the section. For the pair and source fills CalcPairResponse reduces the
 * excitation and point matrix to one amplitude, which CalcEnergy scales; the direct fill pools
 * magnitudes instead. SelectIPMR has to precede CalcEnergy on the diagonal, since it decides
 * whether the driven point takes part. The static averaging and selection rules also serve the
 * band averaged energy element.
 */
#include "expsea/SEAEnergy.h"

#include <algorithm>
#include <cmath>

#include "core/GfxCalc.h"
#include "core/LogFile.h"
#include "core/MOctaveManager.h"
#include "core/OctaveManager.h"
#include "measure/DAQExperiment.h"
#include "measure/DAQOptions.h"
#include "measure/ExpData.h"
#include "measure/ExpDataSet.h"
#include "measure/ExpProject.h"
#include "platform/base/Archive.h"

// VERSIONABLE_SCHEMA lets Serialize see the schema of an older record and adapt to it. A change to
// the stored fields therefore needs a new kSchema and a matching branch there.
IMPLEMENT_SERIAL(CSEAEnergy, CSEAParamElement, VERSIONABLE_SCHEMA | CSEAEnergy::kSchema)

namespace SEAEnergy_cpp {
constexpr int kTypeAcoustic = 8;
}  // namespace SEAEnergy_cpp

// The flat tables get their full size in both constructors, because the readers index them without
// asking for their length.
CSEAEnergy::CSEAEnergy()
    : m_ExcitationResponse(kMaxPoints * kBands), m_SpeakerLevel(kMaxPoints * kBands),
      m_LPResponse(kSlots * kSlots * kMaxPoints * kBands) {}

CSEAEnergy::CSEAEnergy(CMElement* pParent)
    : CSEAParamElement("Energy", pParent, kKindSEAEnergy), m_ExcitationResponse(kMaxPoints * kBands),
      m_SpeakerLevel(kMaxPoints * kBands), m_LPResponse(kSlots * kSlots * kMaxPoints * kBands) {
    CopyRunSetup();
}

CSEAEnergy::~CSEAEnergy() = default;

// ---- readers ------------------------------------------------------------------------------------------

double CSEAEnergy::GetEnergyRatio(int i, int j, int b) {
    // A pair counts as calculated with flag -1 as well as 1. Without a positive direct energy the
    // ratio has no meaning and kMissing is returned.
    if (GetCalcFlag(i, i) == 0 || GetCalcFlag(i, j) == 0) return kMissing;
    const double dDirect = GetValue(i, i, b);
    return dDirect > 0.0 ? GetValue(i, j, b) / dDirect : kMissing;
}

double CSEAEnergy::GetResponseRatio(int i, int b) const {
    return static_cast<unsigned>(i) < kSlots && static_cast<unsigned>(b) < kBands ? m_VelocityRatio[i][b] : 0.0;
}

double CSEAEnergy::GetExcitationResponse(int e, int b) const {
    // The cast turns a negative index into a huge one, so a single comparison covers both ends.
    // Bands run fastest in the flat table: with 50 bands, excitation 2 and band 7 lie at 107.
    return static_cast<unsigned>(e) < kMaxPoints && static_cast<unsigned>(b) < kBands
               ? m_ExcitationResponse[static_cast<size_t>(e * kBands + b)]
               : 0.0;
}

double CSEAEnergy::GetSpeakerLevel(int e, int b) const {
    return static_cast<unsigned>(e) < kMaxPoints && static_cast<unsigned>(b) < kBands
               ? m_SpeakerLevel[static_cast<size_t>(e * kBands + b)]
               : 0.0;
}

double CSEAEnergy::GetPairResponse(int i, int j, int b) const {
    return static_cast<unsigned>(i) < kSlots && static_cast<unsigned>(j) < kSlots && static_cast<unsigned>(b) < kBands
               ? m_PairResponse[i][j][b]
               : 0.0;
}

double CSEAEnergy::GetLPResponse(int i, int j, int l, int b) const {
    if (static_cast<unsigned>(i) >= kSlots || static_cast<unsigned>(j) >= kSlots ||
        static_cast<unsigned>(l) >= kMaxPoints || static_cast<unsigned>(b) >= kBands)
        return 0.0;
    // The band runs fastest, then the point, the response slot and the excited slot. A writer has
    // to use the same order.
    return m_LPResponse[static_cast<size_t>(((i * kSlots + j) * kMaxPoints + l) * kBands + b)];
}

double CSEAEnergy::GetNonDrivingMean(int i, int b) const {
    return static_cast<unsigned>(i) < kSlots && static_cast<unsigned>(b) < kBands ? m_NonDrivingMean[i][b] : 0.0;
}

// ---- shared rules of the energy elements ---------------------------------------------------------------

double CSEAEnergy::AverageByMethod(double* pValues, int n, int m) {
    if (n <= 0) return 0.0;
    // Method 2 averages levels, so the caller's array is overwritten with decibels: 100 becomes
    // 40, and an average of 20 dB is turned back into 10 below. An exact zero stays 0 because it
    // has no logarithm.
    if (m == 2)
        for (int k = 0; k < n; k++) pValues[k] = pValues[k] == 0.0 ? 0.0 : 20.0 * std::log10(pValues[k]);
    double r = CGfxCalc::Average(pValues, n, m);
    // Callers take 0 as the sign of no response, so a failed or non-finite average is reduced to
    // it.
    if (r == CGfxCalc::NoValue || !std::isfinite(r)) return 0.0;
    if (m == 2) r = std::pow(10.0, 0.05 * r);
    return r;
}

double CSEAEnergy::SlotFactor(double dMassVolume, int nType) {
    // For type 8 the factor is divided by 1.21 x 343 x 343 = 142355.29, so 50 becomes about
    // 3.5e-4; other types use the value as it is.
    return nType == SEAEnergy_cpp::kTypeAcoustic ? dMassVolume / 1.21 / 343.0 / 343.0 : dMassVolume;
}

BOOL CSEAEnergy::ChooseIPMR(const double* pNonDrivingMean, int nFirst, int nLast) {
    double sum = 0.0;
    int n = 0;
    for (int b = nFirst; b <= nLast; b++) {
        const double x = pNonDrivingMean[b];
        if (x > 0.0) {
            // The mean of log10(10 x) is negative when the geometric mean of the positive values
            // lies below 0.1. For 0.05 and 0.1 the terms are -0.301 and 0, which selects IPMR.
            // Without a positive value the mean is 0 and the result is FALSE.
            sum += std::log10(10.0 * x);
            n++;
        }
    }
    const double mean = n > 0 ? sum / n : sum;
    return mean < 0.0;
}

// ---- archive --------------------------------------------------------------------------------------------

void CSEAEnergy::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        CSEAParamElement::Serialize(ar);
        // Of the element's own tables the velocity ratios alone are stored; the responses and
        // speaker levels are not restored by loading.
        for (auto& row : m_VelocityRatio)
            for (double d : row) ar << d;
        return;
    }
    // Read outside the object reader, the record is taken as one of the current schema.
    UINT nSchema = ar.GetObjectSchema();
    if (nSchema == static_cast<UINT>(-1)) nSchema = kSchema;
    CSEAParamElement::Serialize(ar);
    // Schema 3 and later hold a row for each slot, schema 2 has two rows and older records have
    // none.
    const int nRows = nSchema >= 3 ? kSlots : nSchema == 2 ? 2 : 0;
    // At 8 bytes per value, schema 2 with 50 bands asks for 800 bytes. The demand is made before
    // the old ratios are cleared.
    ar.EnsureAvailable(8ULL * nRows * kBands);
    // Rows that an older record lacks must read as 0 and not keep what the object held before.
    for (auto& row : m_VelocityRatio)
        for (double& d : row) d = 0.0;
    for (int i = 0; i < nRows; i++)
        for (double& d : m_VelocityRatio[i]) ar >> d;
}

// ---- calculation ---------------------------------------------------------------------------------------

BOOL CSEAEnergy::CheckCounts() { return HasBandRange() && CheckPointCounts(); }

double CSEAEnergy::CalcPairResponse(int i, int j, int b, BOOL bIPMR) {
    // The averaging method belongs to the excited slot i and is used for the point averages and
    // the final value alike.
    const int m = GetLPAveMethod(i);
    // The matrix has kMaxPoints entries per side, so larger counts are cut before they serve as
    // indices.
    const int nE = std::clamp(GetSlotExcitationCount(i), 0, static_cast<int>(kMaxPoints));
    const int nL = std::clamp(GetSlotLPCount(j), 0, static_cast<int>(kMaxPoints));
    int nFirstLine = 0, nLineCount = 0;
    GetBandLines(b, nFirstLine, nLineCount);
    std::vector<double> M(static_cast<size_t>(kMaxPoints * kMaxPoints), 0.0);
    auto at = [&M](int e, int l) -> double& { return M[static_cast<size_t>(e * kMaxPoints + l)]; };
    for (int e = 0; e < nE; e++) {
        const CExcitation* pExc = FindExcitation(i, e);
        if (!pExc) continue;
        // Under IPMR the point with the excitation's own number is left out. Entries skipped here
        // stay 0, which the averages below take as no value.
        for (int l = 0; l < nL; l++)
            if (pExc->IsLPPairUsed(j, l) && (!bIPMR || l != e))
                at(e, l) = pExc->GetBandValue(j, l, b - m_nFirstBand, nFirstLine, nLineCount, 0);
    }
    std::vector<double> R, scratch;
    // The average is taken in two steps, over points within an excitation and then over
    // excitations. With arithmetic means, rows of 2, 4 and of 6 alone give 3 and 6, hence 4.5 and
    // not the overall mean 4. An excitation without a positive value does not enter the second
    // step.
    for (int e = 0; e < nE; e++) {
        scratch.clear();
        for (int l = 0; l < nL; l++)
            if (at(e, l) > 0.0) scratch.push_back(at(e, l));
        if (scratch.empty()) continue;
        const double r = AverageByMethod(scratch.data(), static_cast<int>(scratch.size()), m);
        R.push_back(r);
        // The table of responses per excitation has no slot index, so it is kept for the pair (0,
        // 1) alone.
        if (i == 0 && j == 1) ExcitationResponse(e, b) = r;
    }
    // The averages across excitations fill the table per local point; they do not enter the
    // returned value.
    for (int l = 0; l < nL; l++) {
        scratch.clear();
        for (int e = 0; e < nE; e++)
            if (at(e, l) > 0.0) scratch.push_back(at(e, l));
        if (!scratch.empty()) LPResponse(i, j, l, b) = AverageByMethod(scratch.data(), static_cast<int>(scratch.size()), m);
    }
    return AverageByMethod(R.data(), static_cast<int>(R.size()), m);
}

void CSEAEnergy::CalcEnergy(BOOL bIPMR, int i, int j, int nType) {
    const double K = GetSlotFactor(j, nType);
    const int nMethod = GetBandAveMethod();
    std::vector<double> standard;
    GetStandardCentresOfRange(standard);
    for (int b = m_nFirstBand; b <= m_nLastBand; b++) {
        const double v = CalcPairResponse(i, j, b, bIPMR);
        // A band without a response ends the pair. Energies of earlier bands stay in the table,
        // and the flag 0 tells readers to ignore them.
        if (v == 0.0) {
            m_nCalcFlag[i][j] = 0;
            return;
        }
        // Band method 0 also multiplies by twice the line factor. With K = 2, v = 0.1 and a factor
        // of 4 this gives 0.16, against 0.02 for the other methods.
        m_dValue[i][j][b] = nMethod == 0 ? 2.0 * BandLineFactor(b, standard) * K * v * v : K * v * v;
        m_PairResponse[i][j][b] = v;
    }
    m_nCalcFlag[i][j] = bIPMR ? -1 : 1;
}

void CSEAEnergy::CalcTransferStatistics(int i) {
    for (int b = m_nFirstBand; b <= m_nLastBand; b++) GetTransferStatistics(i, b, m_NonDrivingMean[i][b], m_VelocityRatio[i][b]);
}

BOOL CSEAEnergy::SelectIPMR(int i, int nType) {
    // ChooseIPMR below works on the m_NonDrivingMean row filled here. For other types the row
    // keeps its contents; while it is still all 0, the automatic choice is FALSE.
    if (nType == 5) CalcTransferStatistics(i);
    const CDAQOptions* pOptions = GetOptions();
    // Without options IPMR is used; with a manual choice an IPMI entry of 0 selects it.
    if (!pOptions || !pOptions->CalcEnergyAuto) return !pOptions || pOptions->IPMI[i] == 0;
    return ChooseIPMR(m_NonDrivingMean[i], m_nFirstBand, m_nLastBand);
}

void CSEAEnergy::CalcEnergyFromSpectra(BOOL bIPMR, int i, int j, int nType) {
    const double K = GetSlotFactor(j, nType);
    const int m = GetLPAveMethod(i);
    const int nMethod = GetBandAveMethod();
    std::vector<double> standard, values;
    GetStandardCentresOfRange(standard);
    for (int b = m_nFirstBand; b <= m_nLastBand; b++) {
        // The magnitudes of a band form one pool averaged in a single step, unlike the two steps
        // of CalcPairResponse. The response tables are not filled on this path.
        if (CollectBandMagnitudes(bIPMR, i, j, b, values) == 0) {
            m_nCalcFlag[i][j] = 0;
            return;
        }
        const double v = AverageByMethod(values.data(), static_cast<int>(values.size()), m);
        m_dValue[i][j][b] = nMethod == 0 ? 2.0 * BandLineFactor(b, standard) * K * v * v : K * v * v;
    }
    m_nCalcFlag[i][j] = bIPMR ? -1 : 1;
}

int CSEAEnergy::CollectBandMagnitudes(BOOL bIPMR, int i, int j, int b, std::vector<double>& values) {
    // The base class has to be named because this overload hides the one it forwards to.
    return CSEAParamElement::CollectBandMagnitudes(bIPMR, i, j, b, GetBandAveMethod(), values);
}

void CSEAEnergy::CalcSpeakerLevels(int i, int b) {
    int nFirstLine = 0, nLineCount = 0;
    GetBandLines(b, nFirstLine, nLineCount);
    const int nMethod = GetBandAveMethod();
    const int nE = std::clamp(GetSlotExcitationCount(i), 0, static_cast<int>(kMaxPoints));
    for (int e = 0; e < nE; e++) {
        const CExcitation* pExc = FindExcitation(i, e);
        if (!pExc) continue;
        double sum = 0.0;
        int n = 0;
        for (int d = 0; d < pExc->GetDataSetCount(); d++) {
            CExpDataSet* pSet = pExc->GetDataSet(d);
            // A record of another type under this ID, or none at all, gives null. Such a data set
            // then counts neither in the sum nor in the divisor.
            auto* pSpeaker = pSet ? dynamic_cast<CExpData*>(pSet->FindByID(CExpData::kKindSpeaker)) : nullptr;
            if (!pSpeaker) continue;
            sum += pSpeaker->GetBandMagnitude(nFirstLine, nLineCount, nMethod);
            n++;
        }
        if (n > 0) SpeakerLevel(e, b) = sum / n;
    }
}

void CSEAEnergy::CalcPairEnergies() {
    if (!CheckCounts()) return;
    LogBegin();
    const int n = GetSlotCount();
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++) {
            const int nType = GetSlotType(j);
            // The choice arises on the diagonal alone, where the excited slot and the response
            // slot are the same.
            const BOOL bIPMR = i == j ? SelectIPMR(j, nType) : FALSE;
            CalcEnergy(bIPMR, i, j, nType);
            LogLocalResponses(i, j);
        }
    // The ratio table reads both directions, (0, 1) and (1, 0), so it has to wait until the whole
    // matrix is filled.
    if (n > 0 && GetSlotType(0) == 5) LogEnergyRatios();
    LogEnd();
}

void CSEAEnergy::CalcSourceEnergies() {
    if (!CheckCounts()) return;
    LogBegin();
    const int n = GetSlotCount();
    for (int j = 0; j < n; j++) {
        const int nType = GetSlotType(j);
        const BOOL bIPMR = j == 0 ? SelectIPMR(0, GetSlotType(0)) : FALSE;
        CalcEnergy(bIPMR, 0, j, nType);
        LogLocalResponses(0, j);
    }
    for (int b = m_nFirstBand; b <= m_nLastBand; b++) CalcSpeakerLevels(0, b);
    LogEnd();
}

// Fills the diagonal from the spectra and makes no IPMR choice, so calculated flags are 1.
void CSEAEnergy::CalcDirectEnergies() {
    if (!CheckCounts()) return;
    LogBegin();
    for (int i = 0; i < GetSlotCount(); i++) {
        CalcEnergyFromSpectra(FALSE, i, i, GetSlotType(i));
        LogLocalSpectra(i, i);
    }
    LogEnd();
}

// ---- calc log ---------------------------------------------------------------------------------------------

void CSEAEnergy::LogBegin() {
    if (!m_pLog) return;
    const CDAQOptions* pOptions = GetOptions();
    CString s = "\n#BEGIN CALC_ENERGY\nIPMR, IMPI Selection: ";
    // Missing options are logged as user-defined, in line with SelectIPMR, which does not choose
    // automatically without them.
    s += pOptions && pOptions->CalcEnergyAuto ? "Automatic\n" : "User-defined\n";
    m_pLog->WriteString(s);
}

namespace SEAEnergy_cpp {

// The header of a local-point table: the pair's names and one column per (excitation, LP).
void WriteLocalHeader(CLogFile& log, const CSEAParamElement& e, int i, int j, int nE, int nL) {
    const CExpProject* p = e.GetExpProject();
    CString s;
    s.Format("\nLocal Responce Amplitude : Src(%s), Res(%s)\n", p ? p->GetSubsystemName(i).GetString() : "",
             p ? p->GetSubsystemName(j).GetString() : "");
    s += "Freq(Hz)";
    for (int a = 0; a < nE; a++)
        for (int l = 0; l < nL; l++) {
            CString c;
            c.Format("\tLP#%1d(Src)->LP#%1d(Res)", a + 1, l + 1);
            s += c;
        }
    log.WriteString(s + "\n");
}

// Values and dashes share a width of 13 characters, so the columns line up in plain text.
CString Value(double d) {
    CString s;
    s.Format("\t%13.5e", d);
    return s;
}

CString Dashes() {
    CString s;
    s.Format("\t%13s", "---");
    return s;
}

}  // namespace SEAEnergy_cpp

void CSEAEnergy::LogLocalResponses(int i, int j) {
    using namespace SEAEnergy_cpp;
    if (!m_pLog || GetCalcFlag(i, j) == 0) return;
    const int nE = std::clamp(GetSlotExcitationCount(i), 0, static_cast<int>(kMaxPoints));
    const int nL = std::clamp(GetSlotLPCount(j), 0, static_cast<int>(kMaxPoints));
    const int nMethod = GetBandAveMethod();
    WriteLocalHeader(*m_pLog, *this, i, j, nE, nL);
    for (int b = m_nFirstBand; b <= m_nLastBand; b++) {
        int nFirstLine = 0, nLineCount = 0;
        GetBandLines(b, nFirstLine, nLineCount);
        CString s;
        s.Format("%g", m_dCentre[b]);
        for (int e = 0; e < nE; e++) {
            const CExcitation* pExc = FindExcitation(i, e);
            if (!pExc) continue;
            for (int l = 0; l < nL; l++) {
                // The responses are read again without the IsLPPairUsed and IPMR tests of
                // CalcPairResponse. For band method 0 they are scaled by the root of twice the
                // line count: 0.1 over 8 lines is logged as 0.4.
                const double d = pExc->GetBandValue(j, l, b - m_nFirstBand, nFirstLine, nLineCount, 0);
                s += d > 0.0 ? Value(nMethod == 0 ? d * std::sqrt(2.0 * nLineCount) : d) : Dashes();
            }
        }
        m_pLog->WriteString(s + "\n");
    }
}

void CSEAEnergy::LogLocalSpectra(int i, int j) {
    using namespace SEAEnergy_cpp;
    if (!m_pLog || GetCalcFlag(i, j) == 0) return;
    const int nE = std::clamp(GetSlotExcitationCount(i), 0, static_cast<int>(kMaxPoints));
    const int nL = std::clamp(GetSlotLPCount(j), 0, static_cast<int>(kMaxPoints));
    const int nMethod = GetBandAveMethod();
    WriteLocalHeader(*m_pLog, *this, i, j, nE, nL);
    for (int b = m_nFirstBand; b <= m_nLastBand; b++) {
        int nFirstLine = 0, nLineCount = 0;
        GetBandLines(b, nFirstLine, nLineCount);
        CString s;
        s.Format("%g", m_dCentre[b]);
        for (int e = 0; e < nE; e++) {
            const CExcitation* pExc = FindExcitation(i, e);
            if (!pExc) continue;
            const int nSets = pExc->GetDataSetCount();
            for (int l = 0; l < nL; l++) {
                // Dashes are written without a data set, since the mean below would divide by
                // zero.
                if (nSets == 0) {
                    s += Dashes();
                    continue;
                }
                double sum = 0.0;
                for (int d = 0; d < nSets; d++) {
                    const CExpDataSet* pSet = pExc->GetDataSet(d);
                    const CExpData* pRecord = pSet ? pSet->FindResponseData(j, l) : nullptr;
                    if (!pRecord) continue;
                    const double v = pRecord->GetBandMagnitude(nFirstLine, nLineCount, nMethod);
                    // The marker for no value must not be added as if it were a magnitude; valid
                    // ones get the same line scaling as in LogLocalResponses.
                    if (v != CExpData::kNoValue) sum += nMethod == 0 ? v * std::sqrt(2.0 * nLineCount) : v;
                }
                s += Value(sum / nSets);
            }
        }
        m_pLog->WriteString(s + "\n");
    }
}

void CSEAEnergy::LogEnergyRatios() {
    if (!m_pLog) return;
    m_pLog->WriteString("\nFreq. [Hz]\tE12/E11\tV Ratio 1\tE21/E22\tV Ratio 2\n");
    for (int b = m_nFirstBand; b <= m_nLastBand; b++) {
        CString s;
        s.Format("%8.2f\t%13.5e\t%13.5e\t%13.5e\t%13.5e\n", m_dCentre[b], GetEnergyRatio(0, 1, b), m_VelocityRatio[0][b],
                 GetEnergyRatio(1, 0, b), m_VelocityRatio[1][b]);
        m_pLog->WriteString(s);
    }
    m_pLog->WriteString("\nEnergy Calculation: IPMR = -1, IPMI = 1, not calculated = 0\n");
    CString s;
    s.Format("E11 = %1d,  E22 = %1d\n", m_nCalcFlag[0][0], m_nCalcFlag[1][1]);
    m_pLog->WriteString(s);
}

void CSEAEnergy::LogEnd() {
    // The fills return before LogBegin when their count check fails, so this end mark has its
    // begin mark.
    if (m_pLog) m_pLog->WriteString("#END CALC_ENERGY\n");
}
