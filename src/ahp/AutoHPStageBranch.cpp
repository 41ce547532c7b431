// The steps of the stage branch that the correction flows call and that are not built yet: each
// writes a process-log line that says so and changes nothing, and gives the answer by which its
// caller does nothing further.
#include "ahp/AHPProcessState.h"
#include "ahp/AutoHP.h"
#include "ahp/AutoHPStep.h"

namespace {

constexpr const char kStageBranchNotBuilt[] = "%s is not built yet: nothing was changed.";

}  // namespace

void CAutoHP::PreResultDataProcess(int /*nIndex*/) { AHP_TRACE(kStageBranchNotBuilt, "PreResultDataProcess"); }

int CAutoHP::CreateLayerSubsystems() {
    AHP_TRACE(kStageBranchNotBuilt, "CreateLayerSubsystems");
    return 0;
}

int CAutoHP::SearchProcessLayerCount() {
    AHP_TRACE(kStageBranchNotBuilt, "SearchProcessLayerCount");
    return 0;
}

int CAutoHP::BuildTargetLayers() {
    AHP_TRACE(kStageBranchNotBuilt, "BuildTargetLayers");
    return 0;
}
