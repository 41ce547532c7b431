// The structure flow charts that the raise of a deeper-layer target and its path step call and
// that are not built yet: each writes a process-log line that says so, changes nothing and
// answers 0, by which its caller goes on as when the chart reports no success.
#include "ahp/AHPProcessState.h"
#include "ahp/AutoHP.h"
#include "ahp/AutoHPStep.h"

namespace {

constexpr const char kStructureChartNotBuilt[] = "%s is not built yet: nothing was changed.";

}  // namespace

int CAutoHP::Func24(LPCTSTR /*lpszSSn*/, LPCTSTR /*lpszSSt*/, double /*dTarget*/) {
    AHP_TRACE(kStructureChartNotBuilt, "Func24");
    return 0;
}

int CAutoHP::Func10(LPCTSTR /*lpszSSn*/, LPCTSTR /*lpszSSt*/, double /*dTarget*/) {
    AHP_TRACE(kStructureChartNotBuilt, "Func10");
    return 0;
}

int CAutoHP::Func3ab(LPCTSTR /*lpszSSt*/) {
    AHP_TRACE(kStructureChartNotBuilt, "Func3ab");
    return 0;
}

int CAutoHP::FuncC(LPCTSTR /*lpszSSt*/, double /*dTarget*/) {
    AHP_TRACE(kStructureChartNotBuilt, "FuncC");
    return 0;
}

int CAutoHP::Func17(LPCTSTR /*lpszSSt*/, double /*dTarget*/) {
    AHP_TRACE(kStructureChartNotBuilt, "Func17");
    return 0;
}

int CAutoHP::Func17a(LPCTSTR /*lpszSSt*/, double /*dTarget*/) {
    AHP_TRACE(kStructureChartNotBuilt, "Func17a");
    return 0;
}

int CAutoHP::Func15(LPCTSTR /*lpszSSt*/, double /*dTarget*/) {
    AHP_TRACE(kStructureChartNotBuilt, "Func15");
    return 0;
}
