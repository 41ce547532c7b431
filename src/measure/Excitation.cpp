// CExcitation: one source point of a measured project with its data sets; the averages over the
// data sets, the band values, the text import of data-set blocks and the excitation's windows.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/AutomationArgs.h"
#include "core/GfxUtil.h"
#include "core/OctaveManager.h"
#include "core/SystemContext.h"
#include "measure/DAQExperiment.h"
#include "measure/DAQOptions.h"
#include "measure/ExpData.h"
#include "measure/ExpDataSet.h"
#include "measure/ExpProject.h"
#include "platform/base/Archive.h"
#include "platform/base/Exception.h"
#include "platform/com/DispatchMap.h"
#include "platform/base/StringTable.h"

// The number is the schema written into new files. Serialize has a branch for each schema it can
// read, so a change of the stored fields needs a new number here and a new case there.
IMPLEMENT_SERIAL(CExcitation, CMElement, VERSIONABLE_SCHEMA | 5)

namespace Excitation_cpp {

constexpr UINT kIdRateDiffers = 1081;
constexpr UINT kIdTimeDiffers = 1082;
// Longest part of one text column that is converted to a number; characters beyond it are skipped,
// not carried into the next column.
constexpr int kMaxTextField = 127;

// The next line that is not a comment; FALSE at the end of the text.
BOOL ReadValueLine(CArchive& ar, CString& strLine) {
    // An empty line counts as a value line here, so a blank line in the header makes the import
    // fail, whereas the sample loop of ReadDataSetText skips blank lines. The emptiness test comes
    // first so that the first character is read only where there is one.
    while (ar.ReadString(strLine))
        if (strLine.IsEmpty() || strLine[0] != '#') return TRUE;
    return FALSE;
}

// A positive real of the next value line.
BOOL ReadPositive(CArchive& ar, double& dValue) {
    CString strLine;
    if (!ReadValueLine(ar, strLine)) return FALSE;
    float f = 0.0f;
    // Written as a negated comparison so that a NaN is refused as well as zero and negative
    // numbers.
    if (std::sscanf(strLine.GetString(), "%f", &f) != 1 || !(f > 0.0f)) return FALSE;
    dValue = f;
    return TRUE;
}

}  // namespace Excitation_cpp

CExcitation::CExcitation() = default;

CExcitation::CExcitation(LPCTSTR lpszName, CMElement* pParent, int nKind) : CMElement(lpszName, pParent, nKind) {}

// Both windows were created for this excitation and must not outlive it, so they are destroyed
// here, whether visible or hidden.
CExcitation::~CExcitation() {
    CloseComparison();
    if (m_pRepeatEstimate) GetSystemContext().DestroyExcitationWindow(m_pRepeatEstimate);
    m_pRepeatEstimate = nullptr;
}

// The index is the position among the children, not the number in the data set's name. A child of
// another class gives null, as does an index out of range, so callers test the result even inside
// a loop over the child count.
CExpDataSet* CExcitation::GetDataSet(int i) const {
    return i >= 0 && i < GetChildCount() ? dynamic_cast<CExpDataSet*>(GetChild(i)) : nullptr;
}

CExpProject* CExcitation::GetProject() const {
    return dynamic_cast<CExpProject*>(GetParent());
}

// ---- data sets -----------------------------------------------------------------------------------

CExpDataSet* CExcitation::NewDataSet(int nRows, int nPerRow, int nNumber) {
    // Without a number of its own the set takes the current counter, which is read but not
    // advanced here; AddRecords does that. With the counter at 3 the name becomes "Data Set #3" or
    // "Tapping #3", depending on the excitation's kind.
    if (nNumber <= 0) nNumber = m_nCounter;
    CString strName;
    strName.Format(GetID() == kKindDataSet ? "Data Set #%1d" : "Tapping #%1d", nNumber);
    auto* pSet = new CExpDataSet(strName, this);
    if (!pSet->Create(nRows, nPerRow)) {
        // The set has not been added to the children yet, so giving up its reference is the only
        // undoing needed.
        pSet->InternalRelease();
        return nullptr;
    }
    AddChild(pSet);
    return pSet;
}

int CExcitation::AddRecords(int n) {
    m_nCounter += n;
    return m_nCounter;
}

// Takes the highest number in use, not how many sets there are: sets 1, 2 and 5 give 5, so that
// numbering continues after the last one even when sets between were deleted. Without data sets
// the counter becomes 0.
void CExcitation::RecountDataSets() {
    int nMax = 0;
    for (int i = 0; i < GetChildCount(); i++)
        if (const CExpDataSet* p = GetDataSet(i)) nMax = std::max(nMax, p->GetNumber());
    m_nCounter = nMax;
}

BOOL CExcitation::RemoveChildAt(int nIndex, BOOL bRelease) {
    if (!CMElement::RemoveChildAt(nIndex, bRelease)) return FALSE;
    // The refresh follows the removal, so that the window sees the shortened list. It is left out
    // while the global lock is held.
    if (m_pRepeatEstimate && !CGlobalLock::IsLocked()) GetSystemContext().RefreshExcitationWindow(m_pRepeatEstimate);
    return TRUE;
}

// ---- local-point switches --------------------------------------------------------------------------

namespace Excitation_cpp {
// The options of the excitation's experiment; null without one.
CDAQOptions* OptionsOf(const CExcitation& exc) {
    const CExpProject* pProject = exc.GetProject();
    const CDAQExperiment* pExp = pProject ? pProject->GetExperiment() : nullptr;
    return pExp ? pExp->GetOptions() : nullptr;
}
// Whether the switch (s, p, r, q) lies in the options' matrix.
bool InMatrix(const CCalcLPOption& m, int s, int p, int r, int q) {
    // Source and response share the same limits, so the matrix covers every pairing of slot and
    // local point. Callers test this before they touch the switches.
    return s >= 0 && p >= 0 && r >= 0 && q >= 0 && s < m.GetSubsystemCount() && r < m.GetSubsystemCount() &&
           p < m.GetLocalPointCount() && q < m.GetLocalPointCount();
}
}  // namespace Excitation_cpp

// The pair has to exist both in the project's current layout and in the options' matrix, as the
// two sizes are kept in different places. Whatever is out of range, or has no options behind it,
// reads as 0, that is, not used.
int CExcitation::IsLPPairUsed(int k, int l) const {
    const CExpProject* pProject = GetProject();
    if (!pProject || k < 0 || l < 0 || k >= pProject->GetSubsystemCount() || l >= pProject->GetMemberCount(k)) return 0;
    const CDAQOptions* pOptions = Excitation_cpp::OptionsOf(*this);
    if (!pOptions || !Excitation_cpp::InMatrix(pOptions->CalcLPOptions, m_nSource, m_nLocalPoint, k, l)) return 0;
    return pOptions->CalcLPOptions.GetCalcLP(m_nSource, m_nLocalPoint, k, l);
}

// Writes into the experiment's options and not into this excitation. A pair outside the matrix is
// ignored without notice.
void CExcitation::SetLPPairUsed(int k, int l, int nValue) {
    CDAQOptions* pOptions = Excitation_cpp::OptionsOf(*this);
    if (pOptions && Excitation_cpp::InMatrix(pOptions->CalcLPOptions, m_nSource, m_nLocalPoint, k, l))
        pOptions->CalcLPOptions.SetCalcLP(m_nSource, m_nLocalPoint, k, l, nValue);
}

// The old matrix is dropped before the sizes are looked at, so a call with sizes of zero or less
// frees it and leaves -1 for both. A new matrix starts with every switch on.
void CExcitation::AllocateSwitchMatrix(int nRows, int nColumns) {
    m_switches.clear();
    m_nSwitchRows = m_nSwitchColumns = -1;
    if (nRows <= 0 || nColumns <= 0) return;
    m_nSwitchRows = nRows;
    m_nSwitchColumns = nColumns;
    m_switches.assign(static_cast<std::size_t>(nRows) * static_cast<std::size_t>(nColumns), 1);
}

int CExcitation::GetSwitch(int i, int j) const {
    if (i < 0 || j < 0 || i >= m_nSwitchRows || j >= m_nSwitchColumns) return 0;
    // The cells lie row by row: with 4 columns, row 1 and column 2 is cell 6. The range test above
    // also covers the state without a matrix, where both sizes are -1.
    return m_switches[static_cast<std::size_t>(i) * static_cast<std::size_t>(m_nSwitchColumns) + static_cast<std::size_t>(j)];
}

void CExcitation::SetSwitch(int i, int j, int nValue) {
    if (i < 0 || j < 0 || i >= m_nSwitchRows || j >= m_nSwitchColumns) return;
    m_switches[static_cast<std::size_t>(i) * static_cast<std::size_t>(m_nSwitchColumns) + static_cast<std::size_t>(j)] = nValue;
}

// Hands a matrix read from an older file over to the options, which hold the switches otherwise.
// The matrix is freed afterwards even when there are no options to take it, so a second call finds
// nothing and returns 0; a call that had a matrix returns -1.
int CExcitation::MoveSwitchesToOptions(CDAQOptions* pOptions) {
    if (m_switches.empty()) return 0;
    if (pOptions)
        for (int i = 0; i < m_nSwitchRows; i++)
            for (int j = 0; j < m_nSwitchColumns; j++)
                // Switches beyond the options' matrix have no pair to switch.
                if (Excitation_cpp::InMatrix(pOptions->CalcLPOptions, m_nSource, m_nLocalPoint, i, j))
                    pOptions->CalcLPOptions.SetCalcLP(m_nSource, m_nLocalPoint, i, j, GetSwitch(i, j));
    AllocateSwitchMatrix(-1, -1);
    return -1;
}

// ---- averages --------------------------------------------------------------------------------------

template <class F>
void CExcitation::ForEachDataSet(int nLimit, const std::vector<int>* pSets, F&& f) const {
    // An explicit list overrides the limit. Its indices are child positions; those that lead to no
    // data set are passed over, and one listed twice is visited twice and so weighs double in an
    // average.
    if (pSets) {
        for (int i : *pSets)
            if (const CExpDataSet* p = GetDataSet(i)) f(*p);
        return;
    }
    const int n = GetChildCount();
    // The limit counts children from the start. Zero, a negative number or more than there are
    // means all of them.
    const int nEnd = nLimit > 0 && nLimit < n ? nLimit : n;
    for (int i = 0; i < nEnd; i++)
        if (const CExpDataSet* p = GetDataSet(i)) f(*p);
}

BOOL CExcitation::AverageAuto(int k, int l, double* pOut, int nFirst, int nCount, int nLimit,
                              const std::vector<int>* pSets) const {
    if (!pOut || nCount <= 0) return FALSE;
    // The source over every data set, kept for the run: each line is the one computed below.
    if (m_bSourceAutoKept && (k < 0 || l < 0) && !pSets && (nLimit <= 0 || nLimit >= GetChildCount()) && nFirst >= 0 &&
        static_cast<std::size_t>(nFirst) + static_cast<std::size_t>(nCount) <= m_sourceAuto.size()) {
        // A failed search is remembered too. The caller then gets the same zeros and FALSE that
        // the calculation below would give.
        if (!m_bSourceAutoFound) {
            std::fill(pOut, pOut + nCount, 0.0);
            return FALSE;
        }
        std::copy_n(m_sourceAuto.begin() + nFirst, nCount, pOut);
        return TRUE;
    }
    std::fill(pOut, pOut + nCount, 0.0);
    // Counts only the sets that hold the record, so a set without it does not pull the mean down:
    // line powers of 2 and 4 with a third set lacking the record average to 3.
    int m = 0;
    ForEachDataSet(nLimit, pSets, [&](const CExpDataSet& set) {
        const CExpData* pRecord = set.GetRecord(k, l);
        if (!pRecord) return;
        for (int i = 0; i < nCount; i++) pOut[i] += pRecord->LinePower(nFirst + i);
        m++;
    });
    if (m == 0) return FALSE;
    for (int i = 0; i < nCount; i++) pOut[i] /= m;
    return TRUE;
}

BOOL CExcitation::AverageCross(int k, int l, std::complex<double>* pOut, int nFirst, int nCount, int nLimit,
                               const std::vector<int>* pSets) const {
    if (!pOut || nCount <= 0) return FALSE;
    std::fill(pOut, pOut + nCount, std::complex<double>());
    int m = 0;
    ForEachDataSet(nLimit, pSets, [&](const CExpDataSet& set) {
        const CExpData* pSource = set.GetSourceRecord();
        const CExpData* pRecord = set.GetRecord(k, l);
        // A set counts only when it holds both records, since a cross spectrum needs the pair from
        // the same repeat.
        if (!pSource || !pRecord) return;
        for (int i = 0; i < nCount; i++) {
            const std::complex<float> g = pRecord->CrossSpectrumLine(nFirst + i, *pSource);
            pOut[i] += std::complex<double>(g.real(), g.imag());
        }
        m++;
    });
    if (m == 0) return FALSE;
    for (int i = 0; i < nCount; i++) pOut[i] /= static_cast<double>(m);
    return TRUE;
}

void CExcitation::KeepSourceAutoSpectrum(int nLines) const {
    const CExpProject* pProject = GetProject();
    // Does nothing once a spectrum is kept, so the line count of the first call decides how far
    // the kept lines reach. AverageAuto computes requests beyond them afresh.
    if (m_bSourceAutoKept || nLines <= 0 || !pProject || !pProject->IsBandValueMemoryOn()) return;
    m_sourceAuto.assign(static_cast<std::size_t>(nLines), 0.0);
    // The flag is set only after the average is done. Set earlier, AverageAuto would answer from
    // the buffer that was just filled with zeros instead of reading the records.
    m_bSourceAutoFound = AverageAuto(-1, -1, m_sourceAuto.data(), 0, nLines, 0, nullptr);
    m_bSourceAutoKept = TRUE;
}

BOOL CExcitation::AverageAutoSpectrum(int k, int l, double* pOut, int nFirst, int nCount, int nLimit) const {
    return AverageAuto(k, l, pOut, nFirst, nCount, nLimit, nullptr);
}

BOOL CExcitation::AverageCrossSpectrum(int k, int l, std::complex<double>* pOut, int nFirst, int nCount, int nLimit) const {
    return AverageCross(k, l, pOut, nFirst, nCount, nLimit, nullptr);
}

BOOL CExcitation::AverageAutoSpectrumOf(int k, int l, double* pOut, int nFirst, int nCount, const std::vector<int>& sets) const {
    return AverageAuto(k, l, pOut, nFirst, nCount, 0, &sets);
}

BOOL CExcitation::AverageCrossSpectrumOf(int k, int l, std::complex<double>* pOut, int nFirst, int nCount,
                                         const std::vector<int>& sets) const {
    return AverageCross(k, l, pOut, nFirst, nCount, 0, &sets);
}

// Averages the source first and leaves the division to CoherentResponseOf. A caller that needs
// many responses can average the source once and call that method directly.
BOOL CExcitation::CoherentResponse(int k, int l, double* pOut, int nFirst, int nCount, int nLimit) const {
    if (!pOut || nCount <= 0) return FALSE;
    std::vector<double> gss(static_cast<std::size_t>(nCount));
    if (!AverageAutoSpectrum(-1, -1, gss.data(), nFirst, nCount, nLimit)) return FALSE;
    return CoherentResponseOf(gss.data(), k, l, pOut, nFirst, nCount, nLimit);
}

// The source average must hold nCount lines that start at the same first line, and should come
// from the same limit as the response; neither is checked here. A cross magnitude of 6 with a
// source power of 4 gives 6 / 2 = 3.
BOOL CExcitation::CoherentResponseOf(const double* pSourceAuto, int k, int l, double* pOut, int nFirst, int nCount,
                                     int nLimit) const {
    if (!pOut || nCount <= 0) return FALSE;
    std::vector<std::complex<double>> g(static_cast<std::size_t>(nCount));
    if (!AverageCrossSpectrum(k, l, g.data(), nFirst, nCount, nLimit)) return FALSE;
    for (std::size_t i = 0; i < g.size(); i++)
        // A line without source power carries no coherent response.
        pOut[i] = pSourceAuto[i] > 0.0 ? std::hypot(g[i].real(), g[i].imag()) / std::sqrt(pSourceAuto[i]) : 0.0;
    return TRUE;
}

// The result is 0 both for a failed average and for a response without any coherent part, so the
// two cannot be told apart by the value.
double CExcitation::MaxCoherentResponse(int k, int l, int nFirst, int nCount, int nLimit) const {
    if (nCount <= 0) return 0.0;
    std::vector<double> c(static_cast<std::size_t>(nCount));
    if (!CoherentResponse(k, l, c.data(), nFirst, nCount, nLimit)) return 0.0;
    return *std::max_element(c.begin(), c.end());
}

BOOL CExcitation::TransferFunction(int k, int l, std::complex<double>* pOut, int nFirst, int nCount, int nLimit) const {
    if (!pOut || nCount <= 0) return FALSE;
    std::vector<double> gss(static_cast<std::size_t>(nCount));
    std::vector<std::complex<double>> g(static_cast<std::size_t>(nCount));
    if (!AverageAutoSpectrum(-1, -1, gss.data(), nFirst, nCount, nLimit)) return FALSE;
    if (!AverageCrossSpectrum(k, l, g.data(), nFirst, nCount, nLimit)) return FALSE;
    // The averages are divided, not the single repeats. A cross spectrum of 6+8i over a source
    // power of 2 gives 3+4i, and the conjugate 3-4i is stored. A line without source power gets 0,
    // which avoids a division by zero.
    for (std::size_t i = 0; i < gss.size(); i++)
        pOut[i] = gss[i] > 0.0 ? std::conj(g[i] / gss[i]) : std::complex<double>();
    return TRUE;
}

double CExcitation::GetBandValue(int k, int l, int b, int nFirstLine, int nLineCount, int nLimit) const {
    const CExpProject* pProject = GetProject();
    if (!pProject || !pProject->IsBandValueMemoryOn()) return CalcBandValue(k, l, b, nFirstLine, nLineCount, nLimit);
    // The key holds all six arguments, so the same band asked for with another limit or line range
    // has its own entry. The averaging method is not in it: entries are valid only as long as the
    // method and the spectra stay as they were. A 0 from a failed calculation is kept like any
    // other value.
    const std::array<int, 6> key{k, l, b, nFirstLine, nLineCount, nLimit};
    if (auto it = m_bandValues.find(key); it != m_bandValues.end()) return it->second;
    const double d = CalcBandValue(k, l, b, nFirstLine, nLineCount, nLimit);
    m_bandValues.emplace(key, d);
    return d;
}

void CExcitation::RememberBandValue(int k, int l, int b, int nFirstLine, int nLineCount, int nLimit, double dValue) const {
    const CExpProject* pProject = GetProject();
    // An entry that is already there stays, because emplace does not overwrite; the first value
    // stored for a key wins.
    if (pProject && pProject->IsBandValueMemoryOn()) m_bandValues.emplace(std::array<int, 6>{k, l, b, nFirstLine, nLineCount, nLimit}, dValue);
}

double CExcitation::CalcBandValue(int k, int l, int b, int nFirstLine, int nLineCount, int nLimit) const {
    const CDAQOptions* pOptions = Excitation_cpp::OptionsOf(*this);
    // Method 0 is the plain mean of the lines and method 1 the root of the summed squares. Without
    // options method 1 applies, and any other number gives 0.
    const int nMethod = pOptions ? pOptions->BandAveMethod : 1;
    // A band without lines has no value.
    if (nLineCount <= 0 || (nMethod != 0 && nMethod != 1)) return 0.0;
    std::vector<double> c(static_cast<std::size_t>(nLineCount));
    if (!CoherentResponse(k, l, c.data(), nFirstLine, nLineCount, nLimit)) return 0.0;
    if (nMethod == 0) {
        double s = 0.0;
        for (double v : c) s += v;
        return s / nLineCount;
    }
    double dSquares = 0.0;
    for (double v : c) dSquares += v * v;
    // For a standard band the weight equals the line count and cancels out, leaving the root of
    // twice the sum of squares: lines of 3 and 4 give sqrt(2 x 25), about 7.07.
    double w = nLineCount;
    CExpProject* pProject = GetProject();
    const CDAQExperiment* pExp = pProject ? pProject->GetExperiment() : nullptr;
    const COctaveManager* pBands = pExp ? pExp->GetOctaveManager() : nullptr;
    if (pBands && b >= 0 && b < pBands->GetCount()) {
        const double f = pBands->GetFrequency(b);
        if (pProject->GetExactBands().FindFrequency(f) < 0) {
            // A band that is not a standard one is weighted by the lines of its nearest standard band.
            const int q = pBands->FindFrequency(NominalCentreFrequency(pBands->GetDomainType(), f));
            const int* pCounts = pProject->GetBandLineCount();
            // The index q counts from the project's first band while the line table starts at band
            // 0, hence the sum. If no standard band is found or the sum falls outside the table,
            // the band's own line count remains the weight.
            const int nTable = pProject->GetFirstBand() + q;
            if (q >= 0 && pCounts && nTable >= 0 && nTable < CExpProject::kBandTableSize) w = pCounts[nTable];
        }
    }
    // With lines of 3 and 4 and a weight of 10, the mean square 12.5 becomes sqrt(2 x 10 x 12.5),
    // about 15.8.
    return std::sqrt(2.0 * w * dSquares / nLineCount);
}

BOOL CExcitation::GetBandValues(int k, int l, double* pOut) const {
    const CExpProject* pProject = GetProject();
    if (!pProject || !pOut) return FALSE;
    const int* pFirst = pProject->GetBandFirstLine();
    const int* pCount = pProject->GetBandLineCount();
    if (!pFirst || !pCount) return FALSE;
    const int nFirst = pProject->GetFirstBand();
    // The last band is included, so the caller's array needs last - first + 1 places: bands 5 to 7
    // fill places 0 to 2. A band outside the table is written as 0, which leaves no place
    // undefined.
    for (int b = nFirst; b <= pProject->GetLastBand(); b++) {
        const bool bInTable = b >= 0 && b < CExpProject::kBandTableSize;
        pOut[b - nFirst] = bInTable ? GetBandValue(k, l, b - nFirst, pFirst[b], pCount[b], 0) : 0.0;
    }
    return TRUE;
}

// Takes the size from the first channel record found below the excitation and does not compare it
// with the others. Without a record the result is -1, not 0, so callers must guard before they
// size a buffer with it.
int CExcitation::GetFirstLineCount() const {
    CMElementList list;
    const_cast<CExcitation*>(this)->CollectByClass(RUNTIME_CLASS(CExpData), list);
    for (int i = 0; i < list.GetCount(); i++)
        if (const auto* p = dynamic_cast<const CExpData*>(list.GetAt(i))) return p->GetFFTDataSize();
    return -1;
}

// ---- text import ------------------------------------------------------------------------------------

BOOL CExcitation::ReadDataSetText(CArchive& ar) {
    using namespace Excitation_cpp;
    CExpProject* pProject = GetProject();
    if (!pProject || ar.IsStoring()) return FALSE;
    double dRate = 0.0, dTime = 0.0;
    if (!ReadPositive(ar, dRate) || !ReadPositive(ar, dTime)) return FALSE;
    // The time is stored in single precision: a product a few ulps above a whole number of
    // samples is that number, not one more (which would read the next block's lines as samples).
    const double dProduct = dTime * dRate;
    // For 0.1 s at 1000 Hz the single-precision time gives 100.0000015; a plain ceil would ask for
    // 101 rows, while the small reduction brings it to 99.9999 and so to 100.
    const double dRows = std::ceil(dProduct - dProduct * 1e-6);
    if (pProject->HasMeasuredData()) {
        // Both values were read as single precision, so casting back loses nothing and an exact
        // comparison is sound. The first block sets the project's rate and time; later ones have
        // to match them.
        if (static_cast<float>(dRate) != pProject->m_fSamplingRate) {
            GetSystemContext().ShowMessage(kIdRateDiffers, LoadText(kIdRateDiffers, "The sampling rate differs from the measured data."));
            return FALSE;
        }
        if (static_cast<float>(dTime) != pProject->m_fSamplingTime) {
            GetSystemContext().ShowMessage(kIdTimeDiffers, LoadText(kIdTimeDiffers, "The sampling time differs from the measured data."));
            return FALSE;
        }
    } else {
        pProject->m_fSamplingRate = static_cast<float>(dRate);
        pProject->m_fSamplingTime = static_cast<float>(dTime);
    }
    CString strLine;
    int nType = -1;
    if (!ReadValueLine(ar, strLine) || std::sscanf(strLine.GetString(), "%d", &nType) != 1 || (nType != 0 && nType != 1))
        return FALSE;
    // The columns grow with the rows read, so a header that claims more rows than the text holds
    // allocates nothing for them.
    std::vector<std::vector<float>> columns(kMaxTextColumns);
    long long nRead = 0;
    BOOL bLine = ar.ReadString(strLine);
    while (bLine && static_cast<double>(nRead) < dRows) {
        if (strLine.IsEmpty() || strLine[0] == '#') {
            bLine = ar.ReadString(strLine);
            continue;
        }
        // Every column gets a 0 for the row before the fields are read, so all columns stay
        // equally long and a row with fewer fields leaves zeros in the rest.
        for (auto& column : columns) column.push_back(0.0f);
        const std::string& s = strLine.str();
        std::size_t nAt = 0;
        for (int j = 0; j < kMaxTextColumns && nAt < s.size(); j++) {
            std::size_t nEnd = s.find('\t', nAt);
            if (nEnd == std::string::npos) nEnd = s.size();
            // Only the copy is shortened; the search goes on behind the real tab. An empty field
            // between two tabs converts to 0 and still takes up its column.
            const std::string field = s.substr(nAt, std::min<std::size_t>(nEnd - nAt, kMaxTextField));
            columns[static_cast<std::size_t>(j)].back() = static_cast<float>(std::strtod(field.c_str(), nullptr));
            nAt = nEnd + 1;
        }
        nRead++;
        bLine = ar.ReadString(strLine);
    }
    // Fewer rows than the header announces are accepted, and the set is made for the rows really
    // read. The upper bound protects the cast to int below.
    if (nRead == 0 || nRead > 0x7fffffff) return FALSE;
    CExpDataSet* pSet = NewDataSet(1, static_cast<int>(nRead), 0);
    if (!pSet) return FALSE;
    // Columns go to the records by position. Columns beyond the last record are dropped, and
    // records beyond the last column are not written.
    for (int j = 0; j < pSet->GetChildCount() && j < kMaxTextColumns; j++) {
        CExpData* pRecord = pSet->GetRecordAt(j);
        if (!pRecord) continue;
        const float* pValues = columns[static_cast<std::size_t>(j)].data();
        // Type 1 marks the samples as voltages, which the record takes through a method of its
        // own; type 0 hands them over as plain values.
        if (nType == 1)
            pRecord->SetVoltageRow(pValues, 0);
        else
            pRecord->SetRow(pValues, 0);
    }
    return TRUE;
}

// ---- windows ------------------------------------------------------------------------------------------

CWnd* CExcitation::OpenComparison(CWnd* pParent) {
    ISystemContext& context = GetSystemContext();
    // At most one comparison window exists per excitation; a second call brings the open one to
    // the front and ignores the parent it was given.
    if (m_pComparison) {
        context.ActivateExcitationWindow(m_pComparison);
        return m_pComparison;
    }
    const CExpProject* pProject = GetProject();
    m_pComparison = context.CreateExcitationWindow(this, EExcitationWindow::LPComparison, pParent,
                                                   pProject ? pProject->m_bOptionsEditable : TRUE);
    if (m_pComparison) context.ShowExcitationWindow(m_pComparison, TRUE);
    return m_pComparison;
}

void CExcitation::CloseComparison() {
    if (m_pComparison) GetSystemContext().DestroyExcitationWindow(m_pComparison);
    // Clearing the pointer lets the next OpenComparison create a new window instead of activating
    // a destroyed one.
    m_pComparison = nullptr;
}

CWnd* CExcitation::ShowRepeatEstimate(CWnd* pParent, BOOL bShow) {
    ISystemContext& context = GetSystemContext();
    // The window is created on first use, even when it is to stay hidden, and filled once before
    // it is shown. Later calls only change its visibility; RefreshRepeatEstimate updates the
    // contents.
    if (!m_pRepeatEstimate) {
        m_pRepeatEstimate = context.CreateExcitationWindow(this, EExcitationWindow::RepeatEstimate, pParent, TRUE);
        if (!m_pRepeatEstimate) return nullptr;
        context.RefreshExcitationWindow(m_pRepeatEstimate);
    }
    context.ShowExcitationWindow(m_pRepeatEstimate, bShow);
    return m_pRepeatEstimate;
}

void CExcitation::HideRepeatEstimate() {
    // Hiding keeps the window and its pointer, so that ShowRepeatEstimate can bring the same one
    // back.
    if (m_pRepeatEstimate) GetSystemContext().ShowExcitationWindow(m_pRepeatEstimate, FALSE);
}

void CExcitation::RefreshRepeatEstimate() {
    if (m_pRepeatEstimate) GetSystemContext().RefreshExcitationWindow(m_pRepeatEstimate);
}

// ---- mirrored names ----------------------------------------------------------------------------------

namespace Excitation_cpp {
// The name with its side suffix "-L" and "-R" exchanged; the name itself without one.
CString SwapSide(const CString& s) {
    const int n = s.GetLength();
    if (n >= 2 && s[n - 2] == '-' && (s[n - 1] == 'L' || s[n - 1] == 'R'))
        return s.Left(n - 1) + (s[n - 1] == 'L' ? "R" : "L");
    return s;
}
}  // namespace Excitation_cpp

void CExcitation::RenameMirroredRecords(LPCTSTR lpszName0, LPCTSTR lpszName1, LPCTSTR lpszName2, LPCTSTR lpszName3) {
    const LPCTSTR names[] = {lpszName0, lpszName1, lpszName2, lpszName3};
    for (int i = 0; i < GetChildCount(); i++) {
        CExpDataSet* pSet = GetDataSet(i);
        if (!pSet) continue;
        for (int r = 0; r < pSet->GetChildCount(); r++) {
            CExpData* pRecord = pSet->GetRecordAt(r);
            if (!pRecord) continue;
            const CString s = pRecord->GetSubsystemPart();
            if (s.IsEmpty()) continue;
            // A record is renamed only when the mirrored name is among those given: with "Wall-R"
            // in the list, a record of "Wall-L" becomes one of "Wall-R", while other records keep
            // their names. A name without a side suffix mirrors to itself, so replacing it changes
            // nothing.
            const CString t = Excitation_cpp::SwapSide(s);
            for (LPCTSTR pszName : names) {
                if (!pszName || t != pszName) continue;
                CString strName = pRecord->GetName();
                strName.Replace(s, t);
                pRecord->SetName(strName);
            }
        }
    }
}

// ---- storing --------------------------------------------------------------------------------------------

void CExcitation::Serialize(CArchive& ar) {
    CMElement::Serialize(ar);
    if (ar.IsStoring()) {
        // The branch for schema 5 below reads the same three numbers in the same order, followed
        // by the children; the two have to change together.
        ar << m_nSource << m_nLocalPoint << m_nCounter;
        SerializeChildren(ar);
        return;
    }
    const UINT nSchema = ar.GetObjectSchema();
    int nSkipped = 0;
    switch (nSchema) {
    case 5:
        ar >> m_nSource >> m_nLocalPoint >> m_nCounter;
        SerializeChildren(ar);
        return;
    case 4:
    case 2:
        // The third number is read only to keep the position in the file. The counter is worked
        // out from the data sets' names after the children are loaded.
        ar >> m_nSource >> m_nLocalPoint >> nSkipped;
        break;
    case 3: {
        int nRows = 0, nColumns = 0;
        ar >> m_nSource >> m_nLocalPoint >> nRows >> nColumns;
        if (nRows > 0 && nColumns > 0) {
            // Multiplied in 64 bits because two large sizes can overflow an int. The check against
            // the file comes before the allocation, so a damaged header cannot demand a huge
            // matrix. The switches then wait here for MoveSwitchesToOptions.
            const ULONGLONG nCells = static_cast<ULONGLONG>(nRows) * static_cast<ULONGLONG>(nColumns);
            EnsureDaqBytes(ar, nCells * 4u, "an excitation's switch matrix exceeds the file");
            AllocateSwitchMatrix(nRows, nColumns);
            for (int& v : m_switches) ar >> v;
        }
        break;
    }
    // This schema stores no numbers of the excitation's own, so source and local point keep the
    // values they had before loading.
    case 1:
        break;
    case static_cast<UINT>(-1):
        // Older files hold the data sets inline: name, kind and body of each.
        ReadInlineChildren<CExpDataSet>(ar, *this, m_nChildCount);
        RecountDataSets();
        return;
    default:
        AfxThrowArchiveException(CArchiveException::badSchema, ar.m_strFileName);
    }
    // Schemas 1 to 4 meet here. The recount has to follow the children, as it reads their numbers.
    SerializeChildren(ar);
    RecountDataSets();
}

// ---- automation ------------------------------------------------------------------------------------------

LONG CExcitation::AutoGetRepeatCount() {
    return GetChildCount();
}

IDispatch* CExcitation::AutoGetExpDataSet(LONG i) {
    // The index starts at 0. One out of range raises an automation error naming the first
    // argument, while a child that is no data set gives a null object.
    if (i < 0 || i >= GetChildCount()) ThrowArgumentError(kDispErrRange, 1);
    CExpDataSet* p = GetDataSet(i);
    return p ? p->GetIDispatch(TRUE) : nullptr;
}

// Both properties are read-only to scripts: their setters are SetNotSupported.
BEGIN_DISPATCH_MAP(CExcitation, CMElement)
    DISP_PROPERTY_EX(CExcitation, "RepeatCount", AutoGetRepeatCount, SetNotSupported, VT_I4)
    DISP_PROPERTY_PARAM(CExcitation, "ExpDataSet", AutoGetExpDataSet, SetNotSupported, VT_DISPATCH, VTS_I4)
END_DISPATCH_MAP()
