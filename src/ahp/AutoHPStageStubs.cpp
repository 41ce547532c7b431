// Steps that the stage processes call and that are not built yet: each writes a process-log line
// that says so and changes nothing, and gives the answer by which its caller does nothing further.
#include "ahp/AHPProcessState.h"
#include "ahp/AutoHP.h"
#include "ahp/AutoHPStep.h"

namespace {

constexpr const char kStageStubNotBuilt[] = "%s is not built yet: nothing was changed.";

}  // namespace

int CAutoHP::DownCorrection(LPCTSTR /*lpszSS*/, double /*dTarget*/) {
    if (g_bAHPAbort.load()) return 0;
    AHP_TRACE(kStageStubNotBuilt, "DownCorrection");
    return 1;
}

int CAutoHP::UpCorrection(LPCTSTR /*lpszSS*/, double /*dTarget*/) {
    if (g_bAHPAbort.load()) return 0;
    AHP_TRACE(kStageStubNotBuilt, "UpCorrection");
    return 0;
}

int CAutoHP::UpCorrection2nd(LPCTSTR /*lpszSS*/, double /*dTarget*/) {
    if (g_bAHPAbort.load()) return 0;
    AHP_TRACE(kStageStubNotBuilt, "UpCorrection2nd");
    return 0;
}

int CAutoHP::CorrectOtherSrcSSs(int /*nLayer*/) {
    if (g_bAHPAbort.load()) return 0;
    AHP_TRACE(kStageStubNotBuilt, "CorrectOtherSrcSSs");
    return 0;
}
