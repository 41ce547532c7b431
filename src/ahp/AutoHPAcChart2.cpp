// The second-layer acoustic correction flow chart and box 27 of the first layer in its S1 form.
#include "ahp/AHPProcessState.h"
#include "ahp/AcBoxContext.h"
#include "ahp/AutoHP.h"
#include "ahp/AutoHPStep.h"

namespace {

constexpr const char kAc2NotBuilt[] = "%s is not built yet: nothing was changed.";

}  // namespace

int CAutoHP::AC_Correction2nd(tagAcBoxContext* /*pContext*/) {
    if (g_bAHPAbort.load()) return 0;
    AHP_TRACE(kAc2NotBuilt, "AC_Correction2nd");
    return 0;
}

int CAutoHP::AC_BOX_27S1(CHSEAResultData* /*pResult*/, LPCTSTR /*lpszName1*/, LPCTSTR /*lpszName2*/,
                         double /*dMaxClf*/) {
    return Ac1NotBuilt("AC_BOX_27S1");
}
