/*
 * Keeps the banded results that SEA calculations derive from one measured experiment and gives
 * those calculations their averaging, line lookup and logging helpers. A run first sets bands,
 * line count and log on the results container; elements below it take that set-up over with
 * CopyRunSetup and then fill the value and flag tables. Inputs are not cached: the getters climb
 * from element to container to measured project to experiment on each call and fall back to a
 * default where a link is absent. An empty band range is held as last = first - 1.
 */
#include "expsea/SEAParamElement.h"

#include <algorithm>
#include <vector>

#include "core/LogFile.h"
#include "core/MOctaveManager.h"
#include "core/OctaveManager.h"
#include "core/SystemContext.h"
#include "expsea/SEAProject.h"
#include "measure/DAQExperiment.h"
#include "measure/DAQOptions.h"
#include "measure/ExpData.h"
#include "measure/ExpDataSet.h"
#include "measure/ExpProject.h"
#include "platform/base/Archive.h"
#include "platform/base/Exception.h"
#include "platform/base/StringTable.h"

IMPLEMENT_SERIAL(CSEAParamElement, CMElement, VERSIONABLE_SCHEMA | 2)

namespace SEAParamElement_cpp {

// Written where older records hold their first band. A first band is never negative in a readable
// record, so -1 cannot be mistaken for one.
constexpr int kMarker = -1;
constexpr int kVersion = 2;
constexpr UINT kIdBandRange = 1099;
constexpr UINT kIdTooManyPoints = 1097;

// The casts turn a negative index into a huge one, so a single comparison rejects both ends: -1
// becomes 4294967295, which is not below 4. Callers that address only a pair pass 0 as the band.
bool InTable(int i, int j, int b) {
    return static_cast<unsigned>(i) < CSEAParamElement::kSlots && static_cast<unsigned>(j) < CSEAParamElement::kSlots &&
           static_cast<unsigned>(b) < CSEAParamElement::kBands;
}

[[noreturn]] void Refuse(CArchive& ar) { AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName); }

}  // namespace SEAParamElement_cpp

CSEAParamElement::CSEAParamElement() = default;

CSEAParamElement::CSEAParamElement(LPCTSTR lpszName, CMElement* pParent, int nKind) : CMElement(lpszName, pParent, nKind) {}

CSEAParamElement::~CSEAParamElement() = default;

double CSEAParamElement::GetBandCentre(int b) {
    return static_cast<unsigned>(b) < kBands ? m_dCentre[b] : 0.0;
}

// The flag is tested as well as the indexes, because the table starts as zeros and a 0 from a pair
// that was never calculated would look like a result.
double CSEAParamElement::GetValue(int i, int j, int b) {
    if (!SEAParamElement_cpp::InTable(i, j, b) || m_nCalcFlag[i][j] == 0) return kMissing;
    return m_dValue[i][j][b];
}

int CSEAParamElement::GetCalcFlag(int i, int j) {
    return SEAParamElement_cpp::InTable(i, j, 0) ? m_nCalcFlag[i][j] : 0;
}

// An empty range such as 0 to -1 fails on first <= last. Methods that index m_dCentre by the ends
// of the range call this first.
BOOL CSEAParamElement::HasBandRange() const {
    return m_nFirstBand >= 0 && m_nFirstBand <= m_nLastBand && m_nLastBand < kBands;
}

void CSEAParamElement::ReportBadRange() {
    GetSystemContext().ShowMessage(SEAParamElement_cpp::kIdBandRange,
                                   LoadText(SEAParamElement_cpp::kIdBandRange,
                                               "The band range of the SEA results must lie within bands 0 to 49."));
}

// Builds the whole table in one string and writes it with a single call. Nothing is put between
// the title and the frequency heading, so a title meant for its own line has to end with a line
// break.
void CSEAParamElement::LogPointTable(const CString& strTitle, int nPoints, LPCTSTR lpszColumn, LPCTSTR lpszCell,
                                     const std::function<CString(LPCTSTR lpszCell, int k, int b)>& fCell) {
    if (!m_pLog || !HasBandRange()) return;
    CString t = strTitle + "Freq(Hz)";
    for (int k = 0; k < nPoints; k++) {
        CString c;
        c.Format(lpszColumn, k + 1, k + 1);
        t += c;
    }
    t += "\n";
    for (int b = m_nFirstBand; b <= m_nLastBand; b++) {
        CString line;
        line.Format("%g", m_dCentre[b]);
        for (int k = 0; k < nPoints; k++) line += fCell(lpszCell, k, b);
        t += line + "\n";
    }
    m_pLog->WriteString(t);
}

void CSEAParamElement::ReportTooManyPoints(int nSlot, int nCount) {
    CString s;
    s.Format(LoadText(SEAParamElement_cpp::kIdTooManyPoints,
                         "Subsystem slot %d has %d excitations or local points; the SEA results take at most 60."),
             nSlot + 1, nCount);
    GetSystemContext().ShowMessage(SEAParamElement_cpp::kIdTooManyPoints, s);
}

// The centres are cleared before the range is checked, so a refused call leaves all fifty at 0 and
// the range at 0 to -1, which HasBandRange rejects. The band set pointer is kept even then.
BOOL CSEAParamElement::SetBands(CMOctaveManager* pBands, int nFirst, int nLast) {
    m_pBands = pBands;
    for (double& d : m_dCentre) d = 0.0;
    if (nFirst < 0 || nFirst > nLast || nLast >= kBands) {
        m_nFirstBand = 0;
        m_nLastBand = -1;
        ReportBadRange();
        return FALSE;
    }
    m_nFirstBand = nFirst;
    m_nLastBand = nLast;
    for (int b = nFirst; b <= nLast; b++) m_dCentre[b] = pBands ? pBands->GetCentre(b) : 0.0;
    return TRUE;
}

// Writes the value only; GetValue keeps returning kMissing for the pair until SetCalcFlag gives it
// a flag other than 0.
void CSEAParamElement::SetValue(int i, int j, int b, double d) {
    if (SEAParamElement_cpp::InTable(i, j, b)) m_dValue[i][j][b] = d;
}

void CSEAParamElement::SetCalcFlag(int i, int j, int nFlag) {
    if (SEAParamElement_cpp::InTable(i, j, 0)) m_nCalcFlag[i][j] = nFlag;
}

// A snapshot, not a link: later changes to the parent's range, centres or log do not reach this
// element until this is called again. The parent therefore has to receive its bands, line count
// and log first.
void CSEAParamElement::CopyRunSetup() {
    CSEAProject* pProject = GetProject();
    if (!pProject) return;
    m_nLineCount = pProject->GetLineCount();
    m_pBands = pProject->GetBands();
    m_pLog = pProject->GetLog();
    m_nFirstBand = pProject->GetFirstBand();
    m_nLastBand = pProject->GetLastBand();
    for (int b = 0; b < kBands; b++) m_dCentre[b] = pProject->GetBandCentre(b);
}

// ---- the chain to the experiment -------------------------------------------------------------------

CSEAProject* CSEAParamElement::GetProject() const { return dynamic_cast<CSEAProject*>(GetParent()); }

// The container is itself a CSEAParamElement, so this object may already be the results; then its
// own parent is the measured project. An element below climbs one step more through GetProject.
CExpProject* CSEAParamElement::GetExpProject() const {
    const CMElement* pResults = dynamic_cast<const CSEAProject*>(this);
    if (!pResults) pResults = GetProject();
    return pResults ? dynamic_cast<CExpProject*>(pResults->GetParent()) : nullptr;
}

CDAQExperiment* CSEAParamElement::GetExperiment() const {
    CExpProject* p = GetExpProject();
    return p ? p->GetExperiment() : nullptr;
}

CDAQOptions* CSEAParamElement::GetOptions() const {
    CDAQExperiment* p = GetExperiment();
    return p ? p->GetOptions() : nullptr;
}

int CSEAParamElement::GetBandAveMethod() const {
    const CDAQOptions* p = GetOptions();
    return p ? p->BandAveMethod : 1;
}

int CSEAParamElement::GetLPAveMethod(int i) const {
    const CDAQOptions* p = GetOptions();
    return p && i >= 0 && i < kSlots ? p->LPAveMethod[i] : 0;
}

// Capped at the table size, so loops over the slots stay within the 4 x 4 tables even when the
// experiment has more subsystems.
int CSEAParamElement::GetSlotCount() const {
    const CDAQExperiment* p = GetExperiment();
    return p ? std::min<int>(kSlots, p->GetSubsystemCount()) : 0;
}

int CSEAParamElement::GetSlotType(int i) const {
    const CDAQExperiment* p = GetExperiment();
    return p ? p->GetSubsystemType(i) : 0;
}

int CSEAParamElement::GetSlotLPCount(int i) const {
    const CExpProject* p = GetExpProject();
    return p && i >= 0 && i < kSlots ? p->GetMemberCount(i) : 0;
}

int CSEAParamElement::GetSlotExcitationCount(int i) const {
    const CDAQExperiment* p = GetExperiment();
    return p && i >= 0 && i < kSlots ? p->GetExcitationCount(i) : 0;
}

double CSEAParamElement::GetSlotMassVolume(int i) const {
    const CDAQExperiment* p = GetExperiment();
    return p ? p->GetMassVolume(i) : 0.0;
}

CExcitation* CSEAParamElement::FindExcitation(int i, int e) const {
    const CExpProject* p = GetExpProject();
    return p ? p->FindExcitation(i, e) : nullptr;
}

// Both outputs are cleared first, since several callers ignore the result and go on with a line
// count of 0. Here b is the absolute band number, not one counted from m_nFirstBand.
BOOL CSEAParamElement::GetBandLines(int b, int& nFirstLine, int& nLineCount) const {
    nFirstLine = nLineCount = 0;
    const CExpProject* p = GetExpProject();
    if (!p || !p->GetBandFirstLine() || !p->GetBandLineCount() || b < 0 || b >= CExpProject::kBandTableSize)
        return FALSE;
    nFirstLine = p->GetBandFirstLine()[b];
    nLineCount = p->GetBandLineCount()[b];
    return TRUE;
}

// The larger count decides, and the first slot over the limit ends the check: 12 local points and
// 61 excitations at index 1 are reported as 61 for slot 2. Without an experiment there are no
// slots and the result is TRUE.
BOOL CSEAParamElement::CheckPointCounts() const {
    for (int i = 0; i < GetSlotCount(); i++) {
        const int n = std::max(GetSlotLPCount(i), GetSlotExcitationCount(i));
        if (n > kMaxPoints) {
            ReportTooManyPoints(i, n);
            return FALSE;
        }
    }
    return TRUE;
}

void CSEAParamElement::GetStandardCentresOfRange(std::vector<double>& centres) const {
    centres.clear();
    const COctaveManager* pSource = m_pBands ? m_pBands->GetSource() : nullptr;
    if (!pSource || !HasBandRange()) return;
    GetStandardCentreList(pSource->GetDomainType(), m_dCentre[m_nFirstBand], m_dCentre[m_nLastBand], centres);
}

double CSEAParamElement::GetSlotFactor(int j, int nType) const {
    const double d = GetSlotMassVolume(j);
    return nType == 8 ? d / 1.21 / 343.0 / 343.0 : d;
}

// Zero, negative and NaN values fail the v > 0 test and leave both sum and count alone, so 2, 0
// and 4 average to 3, not 2.
double CSEAParamElement::MeanOverPoints(int i, int j, BOOL bIPMR,
                                        const std::function<double(CExcitation*, int)>& fValue) const {
    const int nE = std::min<int>(kMaxPoints, GetSlotExcitationCount(i));
    const int nL = std::min<int>(kMaxPoints, GetSlotLPCount(j));
    double sum = 0.0;
    int n = 0;
    for (int e = 0; e < nE; e++) {
        CExcitation* pExc = FindExcitation(i, e);
        if (!pExc) continue;
        for (int l = 0; l < nL; l++) {
            if (!pExc->IsLPPairUsed(j, l) || (bIPMR && l == e)) continue;
            const double v = fValue(pExc, l);
            if (v > 0.0) {
                sum += v;
                n++;
            }
        }
    }
    return n > 0 ? sum / n : 0.0;
}

// Averages the ratios themselves rather than dividing two means. With a driving-point response of
// 4 and responses of 2 and 1 at two other points, the non-driving mean is 1.5 and the ratio is
// (0.5 + 0.25) / 2 = 0.375. Both stay 0 when no pair counts.
void CSEAParamElement::GetTransferStatistics(int i, int b, double& dNonDrivingMean, double& dVelocityRatio) const {
    dNonDrivingMean = dVelocityRatio = 0.0;
    int nFirstLine = 0, nLineCount = 0;
    GetBandLines(b, nFirstLine, nLineCount);
    const int n = std::min<int>(kMaxPoints, GetSlotLPCount(i));
    int nPairs = 0;
    for (int k = 0; k < n; k++) {
        const CExcitation* pExc = FindExcitation(i, k);
        if (!pExc) continue;
        // Point k is both excited and read here, which makes d the driving-point response.
        // GetBandValue is given the band counted from the first one: band 12 of a range starting
        // at 10 goes in as 2, while GetBandLines took 12.
        const double d = pExc->GetBandValue(i, k, b - m_nFirstBand, nFirstLine, nLineCount, 0);
        // Written as a negation so that NaN is dropped along with 0 and negatives; d is the
        // divisor below.
        if (!(d > 0.0)) continue;
        for (int l = 0; l < n; l++) {
            if (l == k) continue;
            const double g = pExc->GetBandValue(i, l, b - m_nFirstBand, nFirstLine, nLineCount, 0);
            if (g > 0.0) {
                dNonDrivingMean += g;
                dVelocityRatio += g / d;
                nPairs++;
            }
        }
    }
    if (nPairs > 0) {
        dNonDrivingMean /= nPairs;
        dVelocityRatio /= nPairs;
    }
}

// Gathers single magnitudes instead of a mean, which leaves the way of combining them to the
// caller. Zeros are kept, unlike in MeanOverPoints; only kNoValue is dropped.
int CSEAParamElement::CollectBandMagnitudes(BOOL bIPMR, int i, int j, int b, int nMode,
                                            std::vector<double>& values) const {
    values.clear();
    int nFirstLine = 0, nLineCount = 0;
    GetBandLines(b, nFirstLine, nLineCount);
    const int nE = std::min<int>(kMaxPoints, GetSlotExcitationCount(i));
    const int nL = std::min<int>(kMaxPoints, GetSlotLPCount(j));
    for (int e = 0; e < nE; e++) {
        const CExcitation* pExc = FindExcitation(i, e);
        if (!pExc) continue;
        for (int d = 0; d < pExc->GetDataSetCount(); d++) {
            const CExpDataSet* pSet = pExc->GetDataSet(d);
            if (!pSet) continue;
            for (int l = 0; l < nL; l++) {
                if (!pExc->IsLPPairUsed(j, l) || (bIPMR && l == e)) continue;
                const CExpData* pRecord = pSet->FindResponseData(j, l);
                if (!pRecord) continue;
                // A band the channel has no lines for gives the missing value, which is no magnitude.
                const double v = pRecord->GetBandMagnitude(nFirstLine, nLineCount, nMode);
                if (v != CExpData::kNoValue) values.push_back(v);
            }
        }
    }
    return static_cast<int>(values.size());
}

// ---- spectra --------------------------------------------------------------------------------------------

std::complex<double> CSEAParamElement::AverageComplexLines(const std::complex<double>* pSpectrum, int nStart,
                                                           int nCount, BOOL bPositiveOnly) const {
    std::complex<double> sum(0.0, 0.0);
    if (!pSpectrum || nStart <= 0 || nStart >= m_nLineCount || nCount <= 0) return sum;
    int n = 0;
    for (int k = nStart; k < nStart + nCount; k++) {
        // With bPositiveOnly the skipped lines also leave the divisor: real parts of 2, -1 and 4
        // give a mean of 3.
        if (!bPositiveOnly || pSpectrum[k].real() > 0.0) {
            sum += pSpectrum[k];
            n++;
        }
    }
    if (n > 0) sum /= static_cast<double>(n);
    return sum;
}

double CSEAParamElement::AverageLines(const double* pValues, int nStart, int nCount) const {
    if (!pValues || nStart <= 0 || nStart >= m_nLineCount || nCount <= 0) return 0.0;
    double sum = 0.0;
    for (int k = nStart; k < nStart + nCount; k++) sum += pValues[k];
    return sum / nCount;
}

int CSEAParamElement::BandLineFactor(int b, const std::vector<double>& standard) const {
    int nFirstLine = 0, nLineCount = 0;
    GetBandLines(b, nFirstLine, nLineCount);
    // The centre is matched by exact equality, so the list has to hold the same doubles as the
    // band set, not rounded ones.
    if (std::find(standard.begin(), standard.end(), m_dCentre[b]) != standard.end() || !m_pBands) return nLineCount;
    const COctaveManager* pSource = m_pBands->GetSource();
    const int k = m_pBands->FindCentre(NominalCentreFrequency(pSource ? pSource->GetDomainType() : -1, m_dCentre[b]));
    // A band whose nominal centre has no band of its own keeps its own line count.
    int nOtherFirst = 0, nOtherCount = 0;
    if (k < 0 || !GetBandLines(k, nOtherFirst, nOtherCount)) return nLineCount;
    return nOtherCount;
}

// Copies within m_dValue, so the values of the standard bands have to be written first. A band
// whose nominal centre is not in the band set keeps what it has.
void CSEAParamElement::FillUnmeasuredBands(int i, int j) {
    if (!SEAParamElement_cpp::InTable(i, j, 0) || !m_pBands || !HasBandRange()) return;
    const CDAQExperiment* pExperiment = GetExperiment();
    const COctaveManager* pSource = pExperiment ? pExperiment->GetOctaveManager() : nullptr;
    if (!pSource || pSource->GetCount() == 0) return;
    const int nDomain = pSource->GetDomainType();
    // The standard bands of the experiment's domain between its first and last centre.
    std::vector<double> standard;
    GetStandardCentres(nDomain, pSource->GetStartFrequency(), pSource->GetEndFrequency(), standard);
    for (int b = m_nFirstBand; b <= m_nLastBand; b++) {
        bool bStandard = false;
        for (double f : standard) bStandard = bStandard || f == m_dCentre[b];
        if (bStandard) continue;
        const int k = m_pBands->FindCentre(NominalCentreFrequency(nDomain, m_dCentre[b]));
        if (k >= 0 && k < kBands) m_dValue[i][j][b] = m_dValue[i][j][k];
    }
}

// ---- archive --------------------------------------------------------------------------------------------

void CSEAParamElement::Serialize(CArchive& ar) {
    using namespace SEAParamElement_cpp;
    CMElement::Serialize(ar);
    if (ar.IsStoring()) {
        ar << kMarker << kVersion << m_nFirstBand << m_nLastBand << m_nLineCount;
        for (int b = m_nFirstBand; b <= m_nLastBand; b++) ar << GetBandCentre(b);
        for (int i = 0; i < kSlots; i++)
            for (int j = 0; j < kSlots; j++) ar << m_nCalcFlag[i][j];
        // A band outside the table is stored as 0.0 rather than skipped, so the number of values
        // keeps matching the stored range.
        for (int i = 0; i < kSlots; i++)
            for (int j = 0; j < kSlots; j++)
                for (int b = m_nFirstBand; b <= m_nLastBand; b++) ar << (InTable(i, j, b) ? m_dValue[i][j][b] : 0.0);
        // The reserved blocks together hold one double per pair plus one per pair and band: 16 x
        // (1 + 3) = 64 zeros for three bands.
        const int nBands = m_nLastBand >= m_nFirstBand ? m_nLastBand - m_nFirstBand + 1 : 0;
        for (int k = 0; k < kSlots * kSlots * (1 + nBands); k++) ar << 0.0;
        return;
    }
    int nFirst = 0, nVersion = 1;
    ar >> nFirst;
    // Without the marker, the number just read is already the first band and the version stays 1.
    if (nFirst == kMarker) ar >> nVersion >> nFirst;
    int nLast = 0;
    ar >> nLast >> m_nLineCount;
    // The range indexes the fifty band slots; an empty range (last = first - 1) is kept.
    if (nFirst < 0 || nFirst >= kBands || nLast < nFirst - 1 || nLast >= kBands) Refuse(ar);
    const int nSlots = nVersion >= 2 ? kSlots : 2;
    const int nBands = nLast - nFirst + 1;
    // Bytes still to come: centres, 4-byte flags, then values and reserved doubles together.
    // Version 2 with three bands gives 24 + 64 + 8 x 16 x 7 = 984. The request is made before the
    // band range and the tables are overwritten.
    const ULONGLONG nBytes = 8ULL * nBands + 4ULL * nSlots * nSlots + 8ULL * nSlots * nSlots * (2 * nBands + 1);
    ar.EnsureAvailable(nBytes);
    m_nFirstBand = nFirst;
    m_nLastBand = nLast;
    for (double& d : m_dCentre) d = 0.0;
    for (int b = nFirst; b <= nLast; b++) ar >> m_dCentre[b];
    for (int i = 0; i < nSlots; i++)
        for (int j = 0; j < nSlots; j++) ar >> m_nCalcFlag[i][j];
    for (int i = 0; i < nSlots; i++)
        for (int j = 0; j < nSlots; j++)
            for (int b = nFirst; b <= nLast; b++) ar >> m_dValue[i][j][b];
    double dReserved = 0.0;
    // The reserved doubles are read and dropped so that the archive stands at the end of this
    // record for whatever follows.
    for (int k = 0; k < nSlots * nSlots * (1 + nBands); k++) ar >> dReserved;
}
