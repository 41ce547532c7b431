// The steps of the stage branch that the correction flows call and that are not built yet: each
// writes a process-log line that says so and changes nothing, and gives the answer by which its
// caller does nothing further.
#include "ahp/AHPProcessState.h"
#include "ahp/AutoHP.h"
#include "ahp/AutoHPStep.h"

namespace {

constexpr const char kStageBranchNotBuilt[] = "%s is not built yet: nothing was changed.";

}  // namespace

void CAutoHP::InitAcousticProcess() { AHP_TRACE(kStageBranchNotBuilt, "InitAcousticProcess"); }

void CAutoHP::PreCountProcess(int /*nCycle*/) { AHP_TRACE(kStageBranchNotBuilt, "PreCountProcess"); }

int CAutoHP::PreGroupProcess(int /*nGroup*/) {
    AHP_TRACE(kStageBranchNotBuilt, "PreGroupProcess");
    return 0;
}

void CAutoHP::PreLayerProcess(int /*nLayer*/) { AHP_TRACE(kStageBranchNotBuilt, "PreLayerProcess"); }

void CAutoHP::PostLayerProcess(int /*nLayer*/) { AHP_TRACE(kStageBranchNotBuilt, "PostLayerProcess"); }

BOOL CAutoHP::IsLayerFinished(int /*nLayer*/) {
    AHP_TRACE(kStageBranchNotBuilt, "IsLayerFinished");
    return TRUE;
}

void CAutoHP::PreResultDataProcess(int /*nIndex*/) { AHP_TRACE(kStageBranchNotBuilt, "PreResultDataProcess"); }

int CAutoHP::SearchTargetSubsystem(int /*nResult*/, int /*nLayer*/, CString& strName) {
    AHP_TRACE(kStageBranchNotBuilt, "SearchTargetSubsystem");
    strName.Empty();
    return 0;
}

int CAutoHP::DownCorrection2nd(LPCTSTR /*lpszSS*/, double /*dTarget*/) {
    AHP_TRACE(kStageBranchNotBuilt, "DownCorrection2nd");
    return 0;
}

int CAutoHP::CreateLayerSubsystems() {
    AHP_TRACE(kStageBranchNotBuilt, "CreateLayerSubsystems");
    return 0;
}

int CAutoHP::SearchProcessLayerCount() {
    AHP_TRACE(kStageBranchNotBuilt, "SearchProcessLayerCount");
    return 0;
}

int CAutoHP::GetLayerIndex(LPCTSTR /*lpszName*/) {
    AHP_TRACE(kStageBranchNotBuilt, "GetLayerIndex");
    return -1;
}

int CAutoHP::AC_Correction2nd(tagAcBoxContext* /*pContext*/) {
    if (g_bAHPAbort.load()) return 0;
    AHP_TRACE(kStageBranchNotBuilt, "AC_Correction2nd");
    return 0;
}

int CAutoHP::CheckOtherSrcErrors(LPCTSTR /*lpszLabel*/, LPCTSTR /*lpszMode*/, LPCTSTR /*lpszSSt*/, LPCTSTR /*lpszSet*/) {
    AHP_TRACE(kStageBranchNotBuilt, "CheckOtherSrcErrors");
    return 0;
}

int CAutoHP::CorrectTargetSubsystem(LPCTSTR /*lpszName*/, double /*dTarget*/) {
    AHP_TRACE(kStageBranchNotBuilt, "CorrectTargetSubsystem");
    return 0;
}

int CAutoHP::BuildTargetLayers() {
    AHP_TRACE(kStageBranchNotBuilt, "BuildTargetLayers");
    return 0;
}
