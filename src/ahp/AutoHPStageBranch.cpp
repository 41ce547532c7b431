// The steps of the stage branch that the correction flows call and that are not built yet: each
// writes a process-log line that says so and changes nothing, and gives the answer by which its
// caller does nothing further.
#include "ahp/AHPProcessState.h"
#include "ahp/AutoHP.h"
#include "ahp/AutoHPStep.h"

namespace {

constexpr const char kStageBranchNotBuilt[] = "%s is not built yet: nothing was changed.";

}  // namespace

int CAutoHP::AC_Correction2nd(tagAcBoxContext* /*pContext*/) {
    if (g_bAHPAbort.load()) return 0;
    AHP_TRACE(kStageBranchNotBuilt, "AC_Correction2nd");
    return 0;
}
