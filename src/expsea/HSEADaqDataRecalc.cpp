// The experimental SEA data set: the recalculation with other local points that automation
// clients run, the local-point count and target SPL they read, and the upgrades after loading.
#include <cmath>
#include <vector>

#include "core/GfxCalc.h"
#include "core/GfxUtil.h"
#include "core/MultiMatrixFunction.h"
#include "core/SystemContext.h"
#include "daq/Sensor.h"
#include "expsea/DAQCalculator.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "expsea/HSEAExpSet.h"
#include "measure/DAQExperiment.h"
#include "measure/DAQOptions.h"
#include "measure/ExpDoc.h"

namespace HSEADaqDataRecalc_cpp {

constexpr char kInvalidParameters[] = "Invalid parameter(s).";
constexpr char kNoMatchingRun[] =
    "No measurement in use holds the subsystems %s, %s and %s with calculation options: nothing was recalculated.";
constexpr char kNoEnergyRatio[] = "The measurements give no energy ratio from %s to %s.";
constexpr int kPressureRunKind = 75;
constexpr double kPressureScale = 49999.99999999999;  // 1 / 2e-5 Pa

// The runs below the element, in order.
std::vector<CDAQExperiment*> Runs(CMElement* pRoot) {
    CMElementList list;
    pRoot->CollectByClass(RUNTIME_CLASS(CDAQExperiment), list, -1);
    std::vector<CDAQExperiment*> runs;
    for (int i = 0; i < list.GetCount(); i++)
        if (auto* p = dynamic_cast<CDAQExperiment*>(list.GetAt(i))) runs.push_back(p);
    return runs;
}

// A slot without a sensor group counts as having no points, so loops over its points run zero
// times and need no null test of their own.
int PointCount(const CDAQExperiment& run, int nSlot) {
    const CSensorGroup* pGroup = run.GetSensorGroup(nSlot);
    return pGroup ? pGroup->GetMemberCount() : 0;
}

// A null name is read as an empty one and refused. The wave suffix is cut off before the lookup,
// so a name with the suffix passes whenever its plain form is known.
BOOL IsModelSubsystem(LPCTSTR lpszName) {
    CString strName = CGfxUtil::WithoutWaveSuffix(lpszName ? lpszName : "");
    return !strName.IsEmpty() && GetSystemContext().FindModelSubsystem(strName, FALSE, FALSE) != nullptr;
}

}  // namespace HSEADaqDataRecalc_cpp

// Writes the switches of one subsystem's local points into each matching run, drops those runs'
// old results, calculates them together and then reads the energy ratio from source to response.
// FALSE does not mean that nothing changed: once runs are collected, a calculator report or a
// missing ratio still returns FALSE, although old results are already gone.
BOOL CHSEADaqData::RecalcDaqData(LPCTSTR lpszLP, const int* pSwitches, int nCount, LPCTSTR lpszSource,
                                 LPCTSTR lpszResponse, double* pOut, int nOut, CString& strMessage) {
    using namespace HSEADaqDataRecalc_cpp;
    // Zeroing comes before the checks so that an early failure leaves zeros and no stale values.
    // The null test belongs in the loop because pOut is checked only afterwards.
    for (int b = 0; pOut && b < nOut; b++) pOut[b] = 0.0;
    if (!IsModelSubsystem(lpszLP) || !IsModelSubsystem(lpszSource) || !IsModelSubsystem(lpszResponse) || !pOut ||
        nOut != GetBandCount()) {
        strMessage = kInvalidParameters;
        return FALSE;
    }
    const CString L = CGfxUtil::WithoutWaveSuffix(lpszLP), S = CGfxUtil::WithoutWaveSuffix(lpszSource),
                  R = CGfxUtil::WithoutWaveSuffix(lpszResponse);
    std::vector<CDAQExperiment*> changed;
    for (CDAQExperiment* pRun : Runs(this)) {
        auto* pOwner = dynamic_cast<CHSEAExp*>(pRun->GetParent());
        CDAQOptions* pOptions = pRun->GetOptions();
        // A run takes part only if both it and the experiment that owns it are enabled. Runs of
        // type 2, without options or under another kind of parent keep their switches and results.
        if (!pRun->IsEnabled() || pRun->GetExpType() == 2 || !pOptions || !pOwner || !pOwner->IsEnabled()) continue;
        // The subsystem being switched may be the source, the response or a third one in the run.
        // All three must be present, otherwise the run is left alone.
        const int c = pRun->GetSubsystemIndex(L);
        if (pRun->GetSubsystemIndex(S) < 0 || pRun->GetSubsystemIndex(R) < 0 || c < 0) continue;
        // Switches of local points added to the run after its options were made are on, as the
        // measurement window would make them.
        pRun->FitOptionsToLocalPoints();
        CCalcLPOption& lp = pOptions->CalcLPOptions;
        BOOL bTouched = FALSE;
        // Indices outside the option table are ignored and do not mark the run. A write marks it
        // even if the value was already there, so repeating the same switches recalculates again.
        auto Set = [&](int j, int k, int l, int m, int nValue) {
            if (j >= lp.GetSubsystemCount() || l >= lp.GetSubsystemCount() || k >= lp.GetLocalPointCount() ||
                m >= lp.GetLocalPointCount())
                return;
            lp.SetCalcLP(j, k, l, m, nValue);
            bTouched = TRUE;
        };
        // Here j and k are a source and its point, l and m a subsystem and its point. With c = 1
        // and switches {1, 0}, each entry with j = 1, k = 1 and l = 0 becomes 0, and so does each
        // with j = 0, l = 1 and m = 1. Points numbered nCount or higher get no new value from
        // their own index.
        for (int j = 0; j < pRun->GetSourceCount(); j++)
            for (int k = 0; k < PointCount(*pRun, j); k++)
                for (int l = 0; l < pRun->GetSubsystemCount(); l++)
                    for (int m = 0; m < PointCount(*pRun, l); m++) {
                        if (j == c && k < nCount) Set(j, k, l, m, pSwitches[k]);
                        if (l == c && m < nCount) Set(j, k, l, m, pSwitches[m]);
                    }
        if (!bTouched) continue;
        // The run's results no longer fit its switches: they go, announced first.
        while (pRun->GetChildCount() > 0) {
            // Children go from the last to the first, and the count is read again on each pass, so
            // the loop ends only when the run has none left.
            CMElement* pChild = pRun->GetChild(pRun->GetChildCount() - 1);
            GetSystemContext().UpdateViews(CExpDoc::kHintRemoved, pChild);
            pRun->RemoveChild(pChild, TRUE);
        }
        changed.push_back(pRun);
    }
    // Nothing to recalculate is no success: the energy ratio read would be an old one or none.
    if (changed.empty()) {
        strMessage.Format(kNoMatchingRun, L.GetString(), S.GetString(), R.GetString());
        return FALSE;
    }
    BOOL bResult = TRUE;
    CDAQCalculator calculator;
    // The runs are all handed over before the single calculation, which therefore starts after
    // every one of them has its new switches.
    for (CDAQExperiment* pRun : changed) calculator.AddExperiment(pRun);
    calculator.Run();
    calculator.MarkDocumentModified();
    CString strReport;
    // Any report text turns the result to FALSE, but the ratio is still read below. The caller can
    // therefore get a message and filled bands together.
    if (CDAQCalcReport(calculator).GetReportText(strReport, -1)) {
        strMessage = strReport;
        bResult = FALSE;
    }
    // Zeros are no energy ratio: a pair without one fails with a message.
    if (!GetEnergyRatio(S, R, pOut, nOut, FALSE, 1)) {
        // The failed call was given pOut, so the bands are cleared again whatever it wrote there.
        for (int b = 0; b < nOut; b++) pOut[b] = 0.0;
        CString strNone;
        strNone.Format(kNoEnergyRatio, S.GetString(), R.GetString());
        // A calculator report already in the message is kept, and this text follows on a new line.
        strMessage += strMessage.IsEmpty() ? strNone : "\r\n" + strNone;
        bResult = FALSE;
    }
    return bResult;
}

// Returns the count of the first run that has points for the subsystem. Disabled runs are looked
// at too, and an unknown or null name gives 0.
int CHSEADaqData::GetLocalPointCount(LPCTSTR lpszSubsystem) {
    using namespace HSEADaqDataRecalc_cpp;
    const CString strName = CGfxUtil::WithoutWaveSuffix(lpszSubsystem ? lpszSubsystem : "");
    for (CDAQExperiment* pRun : Runs(this)) {
        const int i = pRun->GetSubsystemIndex(strName);
        if (i >= 0 && PointCount(*pRun, i) > 0) return PointCount(*pRun, i);
    }
    return 0;
}

// Averages sound pressure levels in two stages, first over the runs of an experiment and then over
// the experiments. Failing at the argument check leaves pOut untouched, while failing for lack of
// usable data leaves it zeroed.
BOOL CHSEADaqData::GetTargetSpl(LPCTSTR lpszSource, LPCTSTR lpszTarget, double* pOut, int nOut, BOOL bMirror) {
    using namespace HSEADaqDataRecalc_cpp;
    CString strSource(lpszSource ? lpszSource : ""), strTarget(lpszTarget ? lpszTarget : "");
    CHSEAExpSet* pSet = FindExpSet(strSource);
    // The mirrored pair is tried only when the source has no set of its own. Mirroring rewrites
    // both names, so the target must be taken from strTarget after this line.
    if (!pSet && bMirror && CGfxUtil::MirrorNamePair(strSource, strTarget, TRUE)) pSet = FindExpSet(strSource);
    if (!pSet || !pOut || nOut <= 0) return FALSE;
    for (int b = 0; b < nOut; b++) pOut[b] = 0.0;
    const CString T = CGfxUtil::WithoutWaveSuffix(strTarget);
    std::vector<CHSEAExp*> experiments;
    pSet->CollectExperimentsWith(experiments, T, FALSE);
    std::vector<std::vector<double>> levels(static_cast<size_t>(nOut));  // per band, one per experiment
    for (CHSEAExp* pExp : experiments) {
        std::vector<CDAQExperiment*> runs;
        pExp->GetDAQExperiments(runs, FALSE);
        std::vector<std::vector<double>> runLevels(static_cast<size_t>(nOut));
        int nUsed = 0;
        for (CDAQExperiment* pRun : runs) {
            if (pRun->GetExpTypeCode() != kPressureRunKind) continue;
            CMultiVectorFunction* pPressure = pRun->FindLPResponse();
            if (!pPressure || pPressure->GetSubsystemCount() <= 0) continue;
            // The last column is the one read, which is why a function without columns is skipped
            // first.
            const int nColumn = pPressure->GetSubsystemCount() - 1;
            // A function with fewer bands has no value in the others: the run is left out.
            if (pPressure->GetFrequencyCount() < nOut) continue;
            std::vector<double> p(static_cast<size_t>(nOut));
            // One band at or below zero rejects the whole run, since its logarithm would not be
            // finite. It also keeps every band averaged over the same runs.
            bool bPositive = true;
            for (int b = 0; b < nOut && bPositive; b++) {
                p[static_cast<size_t>(b)] = *pPressure->GetValuePtr(b, nColumn);
                bPositive = p[static_cast<size_t>(b)] > 0.0;
            }
            if (!bPositive) continue;
            // Pressure becomes a level relative to 2e-5 Pa: 0.02 Pa times the scale is 1000, and
            // 20 * log10(1000) gives 60 dB.
            for (int b = 0; b < nOut; b++)
                runLevels[static_cast<size_t>(b)].push_back(20.0 * std::log10(p[static_cast<size_t>(b)] * kPressureScale));
            nUsed++;
        }
        if (nUsed == 0) continue;
        // Each experiment adds one value per band, so one with five runs weighs no more than one
        // with a single run.
        for (int b = 0; b < nOut; b++) {
            const std::vector<double>& v = runLevels[static_cast<size_t>(b)];
            levels[static_cast<size_t>(b)].push_back(CGfxCalc::Average(v.data(), static_cast<int>(v.size()), 0));
        }
    }
    // A usable experiment adds to all bands at once, so band 0 being empty means that all are. The
    // index is valid because nOut was checked to be positive.
    if (levels[0].empty()) return FALSE;
    for (int b = 0; b < nOut; b++) {
        const std::vector<double>& v = levels[static_cast<size_t>(b)];
        pOut[b] = CGfxCalc::Average(v.data(), static_cast<int>(v.size()), 0);
    }
    return TRUE;
}

void CHSEADaqData::RefreshDAQExperimentFlags() {
    for (CDAQExperiment* pRun : HSEADaqDataRecalc_cpp::Runs(this)) pRun->CheckDAQStatus();
}

// Hands the flag to the experiments found below this element, not only to its direct children's
// own lists.
void CHSEADaqData::SetDAQDataFolders(int nFlag) {
    CMElementList list;
    CollectByClass(RUNTIME_CLASS(CHSEAExp), list, -1);
    for (int i = 0; i < list.GetCount(); i++)
        if (auto* pExp = dynamic_cast<CHSEAExp*>(list.GetAt(i))) pExp->SetDAQDataFolders(nFlag);
}
