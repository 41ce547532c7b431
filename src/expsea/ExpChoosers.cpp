// The lists of the experiment choosers.
#include "expsea/ExpChoosers.h"

#include "core/GfxUtil.h"
#include "core/SubsystemTable.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "measure/DAQExperiment.h"

namespace expchoosers {

namespace {
// Subsystem type codes, as GetSubsystemType returns them.
constexpr int kStructural = 5;
constexpr int kAcoustic = 8;
// A wave type as GetWaveType returns it, numbered separately from the subsystem types above:
// acoustic is 3 here and 8 there.
constexpr int kAcousticWaveType = 3;
}  // namespace

// For a choice outside 0 to 2 both outputs keep what the caller put in them, so the result must be
// tested before they are used.
BOOL GetTypePair(int nTypeChoice, int& nFirst, int& nSecond) {
    switch (nTypeChoice) {
    case 0:
        nFirst = kStructural, nSecond = kStructural;
        return TRUE;
    case 1:
        nFirst = kStructural, nSecond = kAcoustic;
        return TRUE;
    case 2:
        nFirst = kAcoustic, nSecond = kAcoustic;
        return TRUE;
    default:
        return FALSE;
    }
}

// Both orders are tested because a run may hold the pair either way round: choice 1 accepts (5, 8)
// and (8, 5).
BOOL HasTypePair(const CDAQExperiment* pRun, int nTypeChoice) {
    int a = 0, b = 0;
    if (!pRun || !GetTypePair(nTypeChoice, a, b)) return FALSE;
    const int t0 = pRun->GetSubsystemType(0), t1 = pRun->GetSubsystemType(1);
    return (t0 == a && t1 == b) || (t0 == b && t1 == a);
}

std::vector<CDAQExperiment*> CollectRecalcExperiments(CHSEADaqData* pData, int nKind, int nTypeChoice,
                                                      BOOL bAllMeasurements) {
    std::vector<CDAQExperiment*> result;
    int a = 0, b = 0;
    // GetTypePair serves here only to reject a bad choice; the types themselves are compared in
    // HasTypePair.
    if (!pData || (nKind != 0 && nKind != 1) || !GetTypePair(nTypeChoice, a, b)) return result;
    std::vector<CHSEAExp*> experiments;
    pData->GetExperiments(experiments, nKind, TRUE);
    for (CHSEAExp* pExp : experiments) {
        if (bAllMeasurements) {
            for (int i = 0; i < pExp->GetChildCount(); i++) {
                auto* pRun = dynamic_cast<CDAQExperiment*>(pExp->GetChild(i));
                if (pRun && HasTypePair(pRun, nTypeChoice)) result.push_back(pRun);
            }
            continue;
        }
        std::vector<CDAQExperiment*> usable;
        pExp->GetDAQExperiments(usable, FALSE);
        // The first usable run decides for the whole list: if it is (5, 8) under choice 1, the
        // runs after it are added without a test of their own.
        if (!usable.empty() && HasTypePair(usable.front(), nTypeChoice))
            result.insert(result.end(), usable.begin(), usable.end());
    }
    return result;
}

std::vector<CString> ListAcousticTargets(const CHSEASubsystemTable& table) {
    std::vector<CString> names;
    for (int i = 0; i < table.GetCount(); i++) {
        const CString& strName = table.GetName(i);
        if (CGfxUtil::GetWaveType(strName, TRUE) == kAcousticWaveType)
            names.push_back(CGfxUtil::WithoutWaveSuffix(strName));
    }
    return names;
}

}  // namespace expchoosers
