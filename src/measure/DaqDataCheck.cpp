/*
 * Checks the measured records of a project for overload, double hits, sensor range, uneven impact
 * forces, DC shift and responses that exceed the driving point. The constructor decides which
 * categories apply by allocating their error lists, then calls Run, which empties earlier results,
 * loads the thresholds from the registry and walks the excitations and their data sets. Records
 * are reached and measured through IDaqCheckAccess. A null entry in m_pErrors means the category
 * is off, so a check that fills a list may run only when that list exists. Category numbers given
 * to Flag start at 1, the array at 0.
 */
#include "measure/DaqDataCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/SystemContext.h"
#include "measure/DAQExperiment.h"
#include "daq/Sensor.h"
#include "platform/settings/Registry.h"
#include "platform/ui/UiHost.h"

namespace DaqDataCheck_cpp {

// The order ties each name to the same position in the value arrays of Load and Save; reorder all
// three together. A renamed entry no longer finds settings already stored.
constexpr const char* kValueNames[3] = {"EXP_DATA_CHECK_InputRange", "EXP_DATA_CHECK_UnevenHit",
                                        "EXP_DATA_CHECK_OverLoad"};

// Succeeds only for a REG_SZ value that fits in 256 bytes; a longer one makes the query fail. On
// failure strValue is left untouched.
bool ReadText(HKEY hKey, LPCTSTR lpszName, CString& strValue) {
    BYTE buffer[256] = {};
    DWORD dwType = 0, cbData = sizeof buffer;
    if (RegQueryValueEx(hKey, lpszName, nullptr, &dwType, buffer, &cbData) != ERROR_SUCCESS || dwType != REG_SZ)
        return false;
    // Registry strings need not end in a null, so the length is bounded by the byte count returned
    // as well as by the buffer.
    std::size_t n = 0;
    while (n < cbData && n < sizeof buffer && buffer[n]) ++n;
    strValue = CString(reinterpret_cast<const char*>(buffer), static_cast<int>(n));
    return true;
}

}  // namespace DaqDataCheck_cpp

// ---- thresholds ---------------------------------------------------------------------------------

void DataCheckThresholds::Load() {
    *this = DataCheckThresholds();
    const CString strPath = GetSystemContext().GetOptionsKeyPath();
    HKEY hKey = nullptr;
    // The defaults are already in place here, so a missing path or key simply keeps them.
    if (strPath.IsEmpty() || RegOpenKeyEx(HKEY_CURRENT_USER, strPath, 0, KEY_READ, &hKey) != ERROR_SUCCESS) return;
    float* values[3] = {&fInputRange, &fUnevenHit, &fOverload};
    for (int i = 0; i < 3; i++) {
        CString strValue;
        // A value that is absent or of another type keeps its default. Text that atof cannot read
        // counts as 0 and replaces it.
        if (DaqDataCheck_cpp::ReadText(hKey, DaqDataCheck_cpp::kValueNames[i], strValue))
            *values[i] = static_cast<float>(std::atof(strValue));
    }
    RegCloseKey(hKey);
}

// Creates the key if needed and stops at the first failed write; values written before that stay
// in the registry although the result is FALSE.
BOOL DataCheckThresholds::Save() const {
    const CString strPath = GetSystemContext().GetOptionsKeyPath();
    HKEY hKey = nullptr;
    DWORD dwDisposition = 0;
    if (strPath.IsEmpty() || RegCreateKeyEx(HKEY_CURRENT_USER, strPath, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                            KEY_ALL_ACCESS, nullptr, &hKey, &dwDisposition) != ERROR_SUCCESS)
        return FALSE;
    const float values[3] = {fInputRange, fUnevenHit, fOverload};
    BOOL bDone = TRUE;
    for (int i = 0; i < 3 && bDone; i++) {
        CString strValue;
        // %e keeps seven significant digits whatever the magnitude, so 0.1 is stored as
        // 1.000000e-01 and small fractions do not shrink to zero.
        strValue.Format("%e", static_cast<double>(values[i]));
        // The size includes the terminating null, as REG_SZ requires.
        bDone = RegSetValueEx(hKey, DaqDataCheck_cpp::kValueNames[i], 0, REG_SZ,
                              reinterpret_cast<const BYTE*>(strValue.GetString()),
                              static_cast<DWORD>(strValue.GetLength() + 1)) == ERROR_SUCCESS;
    }
    RegCloseKey(hKey);
    return bDone;
}

// ---- the double-hit test -----------------------------------------------------------------------

namespace DaqDataCheck_cpp {

// The sample at position k of the record mirrored at both ends (as often as a wide window needs).
inline std::size_t Mirrored(long long k, long long n) {
    // A single sample would give a period of 0 and a division by zero below.
    if (n == 1) return 0;
    // The end samples are not repeated in the mirror image. For n = 4 the period is 6 and the
    // sequence runs 0 1 2 3 2 1, so k = 4 gives 2 and k = -1 becomes 5, then 1.
    const long long period = 2 * n - 2;
    k %= period;
    // The remainder of a negative number is negative or zero in C++, so it is shifted into the
    // period.
    if (k < 0) k += period;
    return static_cast<std::size_t>(k < n ? k : period - k);
}

}  // namespace DaqDataCheck_cpp

// Smooths a copy of the record with a centred moving average, then looks for a second peak clearly
// separated from the largest. Null input or three samples or fewer give FALSE.
BOOL IsDoubleHitSamples(const float* pSamples, int n, double dSamplingRate) {
    if (!pSamples || n <= 3) return FALSE;
    // The window spans 0.00125 of the sampling rate, truncated. A rate of 10000 gives 12, hence h
    // = 6 and an odd width w of 13; a rate of 1000 gives 1 and leaves the samples unsmoothed.
    const int nWindow = static_cast<int>(dSamplingRate * 0.00125);
    std::vector<float> smoothed(pSamples, pSamples + n);
    if (nWindow > 1) {
        // A running sum over the mirrored record: each sample costs one addition and one
        // subtraction whatever the window.
        const long long h = nWindow / 2, w = 2 * h + 1, nn = n;
        // Kept in double because rounding errors of the running sum would otherwise build up along
        // the record.
        double sum = 0.0;
        for (long long k = -h; k <= h; k++) sum += pSamples[DaqDataCheck_cpp::Mirrored(k, nn)];
        for (long long i = 0; i < nn; i++) {
            // The averages go to smoothed while the sum reads pSamples, so smoothed values never
            // feed back into later windows.
            smoothed[static_cast<std::size_t>(i)] = static_cast<float>(sum / static_cast<double>(w));
            const long long nIn = i + h + 1, nOut = i - h;
            // Inside the record both samples are read directly; near the ends either index may
            // fall outside and must be mirrored. With h = 6, moving on from i = 0 adds sample 7
            // and drops -6, which is sample 6.
            if (nOut >= 0 && nIn < nn)
                sum += static_cast<double>(pSamples[nIn]) - pSamples[nOut];
            else
                sum += pSamples[DaqDataCheck_cpp::Mirrored(nIn, nn)] - pSamples[DaqDataCheck_cpp::Mirrored(nOut, nn)];
        }
    }
    // The largest local maximum, then any other one of 10 % of it or more with a dip between
    // the two below half its own height: walked outwards from the largest with the lowest value
    // passed so far.
    auto at = [&](int j) { return smoothed[static_cast<std::size_t>(j)]; };
    // A flat top counts once, at its first sample.
    auto isMaximum = [&](int j) { return j > 0 && j + 1 < n && at(j) > at(j - 1) && at(j) >= at(j + 1); };
    int nTop = -1;
    for (int j = 1; j + 1 < n; j++)
        if (isMaximum(j) && (nTop < 0 || at(j) > at(nTop))) nTop = j;
    // A record that only rises, only falls or is flat has no inner maximum.
    if (nTop < 0) return FALSE;
    const float fTop = at(nTop);
    for (int nStep : {-1, 1}) {
        // The lowest value restarts at the top for each direction, so a dip on the left cannot
        // count for a peak on the right.
        float fLowest = fTop;
        for (int j = nTop + nStep; j > 0 && j + 1 < n; j += nStep) {
            const float v = at(j);
            // With a top of 100, a peak of 40 counts if the record fell below 20 on the way to it:
            // a dip to 15 reports a double hit, a dip to 25 does not. A peak of 8 is ignored,
            // being under 10.
            if (isMaximum(j) && v >= 0.1f * fTop && fLowest < 0.5f * v) return TRUE;
            fLowest = std::min(fLowest, v);
        }
    }
    return FALSE;
}

// Returns a reference to the stored pointer, so assigning to it installs the access object used
// when the constructor is given none. It starts null, and nothing here deletes it.
IDaqCheckAccess*& IDaqCheckAccess::Default() {
    static IDaqCheckAccess* pAccess = nullptr;
    return pAccess;
}

// ---- the check ----------------------------------------------------------------------------------

CDaqDataCheck::CDaqDataCheck(CMElement* pProject, IDaqCheckAccess* pAccess)
    : m_pProject(pProject), m_pAccess(pAccess ? pAccess : IDaqCheckAccess::Default()) {
    // Without access object, project or experiment pExp stays null; only the two unconditional
    // lists are then made, and Run leaves them empty.
    CDAQExperiment* pExp = m_pAccess && m_pProject ? m_pAccess->GetExperiment(m_pProject) : nullptr;
    bool bImpact = false;
    if (pExp)
        for (int i = 0; i < pExp->GetSourceCount(); i++)
            if (pExp->GetTriggerType(i) == 0) bImpact = true;
    // Entries not allocated in this constructor must be null, because Run tests them and the
    // destructor deletes the whole array.
    m_pErrors[0] = new CDaqDataError;
    m_pErrors[2] = new CDaqDataError;
    if (bImpact) {
        m_pErrors[1] = new CDaqDataError;
        m_pErrors[3] = new CUnevenHitError;
        m_pErrors[4] = new CDCShiftError;
    }
    if (pExp && pExp->GetExpType() != 2) m_pErrors[5] = new CDaqDataError;
    // Has to come last: Run reads m_pErrors to see which checks are on.
    Run();
}

// Entries 3 and 4 hold derived types deleted through the base pointer, which requires a virtual
// destructor in CDaqDataError.
CDaqDataCheck::~CDaqDataCheck() {
    for (CDaqDataError* p : m_pErrors) delete p;
}

// Can be called again: results are emptied first, and excitations and marks are cleared together
// because they share indices.
void CDaqDataCheck::Run() {
    CWaitCursor wait;
    dataSets.RemoveAll();
    excitations.RemoveAll();
    marks.clear();
    for (CDaqDataError* p : m_pErrors)
        if (p) p->Clear();
    CDAQExperiment* pExp = m_pAccess && m_pProject ? m_pAccess->GetExperiment(m_pProject) : nullptr;
    if (!pExp) return;
    // Done once, ahead of the loops, and only if the DC shift check will run.
    if (m_pErrors[4]) m_pAccess->ComputeSpectra(m_pProject);

    DataCheckThresholds thresholds;
    thresholds.Load();
    float fUpper = 0.0f, fLower = 0.0f;
    // Levels of zero tell CheckOverload to judge each record by its own range.
    if (!m_pAccess->GetTriggerLevels(fUpper, fLower)) fUpper = fLower = 0.0f;
    // The factor 1000 matches the one CheckOverload applies to a sensor range. An upper level of 5
    // with a fraction of 0.9 gives 4500.
    const double dUpper = static_cast<double>(fUpper) * thresholds.fOverload * 1000.0;
    const double dLower = static_cast<double>(fLower) * thresholds.fOverload * 1000.0;

    // Experiment type 2 goes through the excitations by child index and gets only the overload and
    // range checks; the other lists stay empty even if allocated.
    if (pExp->GetExpType() == 2) {
        for (int e = 0; e < m_pProject->GetChildCount(); e++) {
            CMElement* pExcitation = m_pAccess->GetExcitation(m_pProject, e);
            if (!pExcitation) continue;
            for (int k = 0; k < pExcitation->GetChildCount(); k++) {
                CMElement* pDataSet = m_pAccess->GetDataSet(pExcitation, k);
                if (!pDataSet) continue;
                CheckOverload(pDataSet, dUpper, dLower, thresholds.fOverload);
                CheckSensorRange(pDataSet, thresholds.fInputRange);
            }
        }
        return;
    }
    for (int i = 0; i < pExp->GetSubsystemCount(); i++) {
        CSensorGroup* pGroup = pExp->GetSensorGroup(i);
        const int nPoints = pGroup ? pGroup->GetMemberCount() : 0;
        for (int j = 0; j < nPoints; j++) {
            CMElement* pExcitation = m_pAccess->FindExcitation(m_pProject, i, j);
            if (!pExcitation) continue;
            // Runs once per excitation, since it compares the hits of its data sets with each
            // other.
            if (m_pErrors[3]) CheckUnevenHits(pExcitation, thresholds.fUnevenHit);
            for (int k = 0; k < pExcitation->GetChildCount(); k++) {
                CMElement* pDataSet = m_pAccess->GetDataSet(pExcitation, k);
                if (!pDataSet) continue;
                CheckOverload(pDataSet, dUpper, dLower, thresholds.fOverload);
                if (m_pErrors[5]) CheckDrivingPoint(pExcitation, pDataSet, i, j);
                if (m_pErrors[1]) CheckDoubleHit(pDataSet);
                CheckSensorRange(pDataSet, thresholds.fInputRange);
                if (m_pErrors[4]) CheckDCShift(pDataSet);
            }
        }
    }
}

// nCategory is 1-based and its list must exist. A record may appear under several categories, but
// a data set is listed once, in the order of first flagging.
void CDaqDataCheck::Flag(int nCategory, CMElement* pRecord, CMElement* pDataSet) {
    m_pErrors[nCategory - 1]->records.Add(pRecord);
    if (pDataSet && dataSets.FindIndex(pDataSet) < 0) dataSets.Add(pDataSet);
}

void CDaqDataCheck::CheckOverload(CMElement* pDataSet, double dUpper, double dLower, float fFraction) {
    const bool bTriggerLimits = dUpper != 0.0 || dLower != 0.0;
    for (int r = 0; r < pDataSet->GetChildCount(); r++) {
        CMElement* pRecord = m_pAccess->GetData(pDataSet, r);
        if (!pRecord) continue;
        double dHigh = dUpper, dLow = dLower;
        if (!bTriggerLimits) {
            // Without trigger levels the acquisition's limit is the record's own input range: its
            // samples times the sensitivity (mV) at the fraction of the range or beyond were
            // clipped there, or nearly. A record without a known range is not judged.
            const double dRange = m_pAccess->GetSensorRange(pRecord);
            // Written as a negation so that a range that is not a number is skipped too.
            if (!(dRange > 0.0)) continue;
            dHigh = static_cast<double>(fFraction) * dRange * 1000.0;
            dLow = -dHigh;
        }
        // The same switch chooses the limits and the scaling of the extremes, so the two stay
        // comparable. Reaching a limit exactly counts, and a record beyond both limits is flagged
        // once.
        if (m_pAccess->GetScaledMax(pRecord, bTriggerLimits) >= dHigh || m_pAccess->GetScaledMin(pRecord, bTriggerLimits) <= dLow)
            Flag(1, pRecord, pDataSet);
    }
}

void CDaqDataCheck::CheckDoubleHit(CMElement* pDataSet) {
    CMElement* pForce = m_pAccess->GetSourceData(pDataSet);
    // Only the source record is tested, not the responses.
    if (pForce && m_pAccess->IsDoubleHit(pForce)) Flag(2, pForce, pDataSet);
}

void CDaqDataCheck::CheckSensorRange(CMElement* pDataSet, float fFraction) {
    for (int r = 0; r < pDataSet->GetChildCount(); r++) {
        CMElement* pRecord = m_pAccess->GetData(pDataSet, r);
        if (pRecord && m_pAccess->IsOverSensorLimit(pRecord, fFraction)) Flag(3, pRecord, pDataSet);
    }
}

// Needs two passes, as the average must be known before a hit can be judged. The three vectors run
// in parallel; data sets without a source record enter neither the average nor the report.
void CDaqDataCheck::CheckUnevenHits(CMElement* pExcitation, float fFraction) {
    std::vector<CMElement*> forces, forceDataSets;
    std::vector<float> peaks;
    float fSum = 0.0f;
    for (int k = 0; k < pExcitation->GetChildCount(); k++) {
        CMElement* pDataSet = m_pAccess->GetDataSet(pExcitation, k);
        CMElement* pForce = pDataSet ? m_pAccess->GetSourceData(pDataSet) : nullptr;
        if (!pForce) continue;
        forces.push_back(pForce);
        forceDataSets.push_back(pDataSet);
        peaks.push_back(static_cast<float>(m_pAccess->GetPeak(pForce)));
        fSum += peaks.back();
    }
    ISystemContext& context = GetSystemContext();
    CString strLine;
    strLine.Format("\r\n[Impact Forces (N) at %s]\r\n", pExcitation->GetName().GetString());
    context.Output(strLine);
    // The heading is printed even without forces; returning here avoids dividing by zero.
    if (forces.empty()) return;
    const float fAverage = fSum / static_cast<float>(forces.size());
    strLine.Format("ave.(N) = %.1f\r\n", static_cast<double>(fAverage));
    context.Output(strLine);
    CUnevenHitError* pError = GetUnevenHits();
    for (std::size_t n = 0; n < forces.size(); n++) {
        const float fPeak = peaks[n];
        // Peaks of 100, 100 and 40 average 80; a fraction of 0.3 sets limits of 56 and 104, so
        // only the 40 is flagged. A fraction of 0 would flag a hit equal to the average.
        if (fPeak <= (1.0f - fFraction) * fAverage || fPeak >= (1.0f + fFraction) * fAverage) {
            Flag(4, forces[n], forceDataSets[n]);
            // Pushed along with the flagged record, so that one index fits records, averages and
            // peaks.
            pError->averages.push_back(fAverage);
            pError->peaks.push_back(fPeak);
        }
        strLine.Format("%s\t%.1f\r\n", forceDataSets[n]->GetName().GetString(), static_cast<double>(fPeak));
        context.Output(strLine);
    }
}

void CDaqDataCheck::CheckDCShift(CMElement* pDataSet) {
    CDCShiftError* pError = GetDCShifts();
    for (int r = 0; r < pDataSet->GetChildCount(); r++) {
        CMElement* pRecord = m_pAccess->GetData(pDataSet, r);
        // Records with another ID are passed over.
        if (!pRecord || pRecord->GetID() != 11) continue;
        double h0 = 0.0, h1 = 0.0;
        m_pAccess->GetMeans(pRecord, h0, h1);
        h0 = std::fabs(h0);
        // The size of the first mean in percent of the peak: -1.5 against a peak of 20 gives 7.5
        // and passes the 5 % test. That test also ensures h0 is not zero when it becomes the
        // divisor below; a second mean of 0.03 then gives 2 %, enough to flag.
        const double d = 100.0 * h0 / m_pAccess->GetPeak(pRecord);
        if (!(d > 5.0)) continue;  // also not a number
        const double e = 100.0 * std::fabs(h1) / h0;
        if (!(e > 1.0)) continue;
        Flag(5, pRecord, pDataSet);
        // Both lists must grow with each Flag call to stay aligned with the records.
        pError->shifts.push_back(static_cast<float>(d));
        pError->residues.push_back(static_cast<float>(e));
    }
}

// Compares the response at the excited point itself with the responses at the other points of the
// same data set. If that response was not recorded, there is nothing to compare with.
void CDaqDataCheck::CheckDrivingPoint(CMElement* pExcitation, CMElement* pDataSet, int nSlot, int nPoint) {
    CMElement* pDriving = m_pAccess->FindResponseData(pDataSet, nSlot, nPoint);
    if (!pDriving) return;
    const double dDrivingPeak = m_pAccess->GetPeak(pDriving);
    CDAQExperiment* pExp = m_pAccess->GetExperiment(m_pProject);
    for (int i = 0; i < pExp->GetSubsystemCount(); i++) {
        CSensorGroup* pGroup = pExp->GetSensorGroup(i);
        const int nPoints = pGroup ? pGroup->GetMemberCount() : 0;
        for (int j = 0; j < nPoints; j++) {
            CMElement* pRecord = m_pAccess->FindResponseData(pDataSet, i, j);
            // A peak equal to the driving one is accepted; only a larger one is listed.
            if (!pRecord || pRecord == pDriving || !(m_pAccess->GetPeak(pRecord) > dDrivingPeak)) continue;
            // Bypasses Flag, so this category adds to excitations and not to dataSets.
            m_pErrors[5]->records.Add(pRecord);
            int nIndex = excitations.FindIndex(pExcitation);
            if (nIndex < 0) {
                nIndex = excitations.Add(pExcitation);
                // One mark per listed excitation, added in the same step to keep the indices
                // equal.
                marks.push_back(0);
            }
            // Once set, a mark stays set for the rest of the run, even if later data sets of the
            // excitation have a smaller range.
            if (m_pAccess->GetSensorRange(pDriving) >= 50.0) marks[static_cast<std::size_t>(nIndex)] = 1;
        }
    }
}
