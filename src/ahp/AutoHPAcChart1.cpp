// The first-layer acoustic correction flow chart: its driver, which runs the boxes and its own
// steps as the transition table says, the initialisation box and the boxes 2 to 15.
#include <cfloat>
#include <cmath>
#include <cstring>

#include "ahp/AcBoxContext.h"
#include "ahp/AcChart1.h"
#include "ahp/AutoHP.h"
#include "ahp/AutoHPStep.h"
#include "core/GfxUtil.h"
#include "solver/HSEADominantPathData.h"
#include "solver/HSEAResultData.h"

namespace {

// Runs a flow chart held as data: each row names a place, the box to run there and the places that
// may follow. RunAc1Chart has RunAc1Place run the current row, turns the integer result into a
// successor's name and finds that row again with Ac1RowIndex. By convention 1 means yes, 0 means
// no, -1 and -2 stop the chart, and other values are looked up among the row's special successors.
// Boxes pass data to each other only through the shared tagAcBoxContext and CAutoHP's members, so
// the order in the table matters: AC_Init clears names that later boxes fill.
const CAc1Row kAc1Rows[] = {
#include "AcChart1Rows.inc"
};

// The boxes the driver runs by the name in its table's box column.
struct CAc1Box {
    // Compared with strcmp, so it must equal the text in the table's box column exactly, including
    // case, as in d01 against C01.
    const char* pszName;
    // The signature admits only boxes that need nothing but the context. A step that needs a
    // further argument is called by name in RunAc1Place instead.
    int (CAutoHP::*pfnBox)(tagAcBoxContext*);
};

// Searched from the top, and the first equal name wins. The member type picks the one-argument
// overload of AC1_BOX_341; the two places that pass a path subsystem number are caught before this
// table is reached.
const CAc1Box kAc1Boxes[] = {
    {"AC1_BOX_2", &CAutoHP::AC1_BOX_2},
    {"AC1_BOX_2a", &CAutoHP::AC1_BOX_2a},
    {"AC1_BOX_3", &CAutoHP::AC1_BOX_3},
    {"AC1_BOX_5", &CAutoHP::AC1_BOX_5},
    {"AC1_BOX_6", &CAutoHP::AC1_BOX_6},
    {"AC1_BOX_4aa", &CAutoHP::AC1_BOX_4aa},
    {"AC1_BOX_6Note1a", &CAutoHP::AC1_BOX_6Note1a},
    {"AC1_BOX_6Note1b", &CAutoHP::AC1_BOX_6Note1b},
    {"AC1_BOX_6a", &CAutoHP::AC1_BOX_6a},
    {"AC1_BOX_6b", &CAutoHP::AC1_BOX_6b},
    {"AC1_BOX_6e", &CAutoHP::AC1_BOX_6e},
    {"AC1_BOX_6f", &CAutoHP::AC1_BOX_6f},
    {"AC1_BOX_7", &CAutoHP::AC1_BOX_7},
    {"AC1_BOX_9", &CAutoHP::AC1_BOX_9},
    {"AC1_BOX_10", &CAutoHP::AC1_BOX_10},
    {"AC1_BOX_11", &CAutoHP::AC1_BOX_11},
    {"AC1_BOX_11a", &CAutoHP::AC1_BOX_11a},
    {"AC1_BOX_13g", &CAutoHP::AC1_BOX_13g},
    {"AC1_BOX_13x", &CAutoHP::AC1_BOX_13x},
    {"AC1_BOX_13y", &CAutoHP::AC1_BOX_13y},
    {"AC1_BOX_14", &CAutoHP::AC1_BOX_14},
    {"AC1_BOX_15", &CAutoHP::AC1_BOX_15},
    {"AC1_BOX_16", &CAutoHP::AC1_BOX_16},
    {"AC1_BOX_17", &CAutoHP::AC1_BOX_17},
    {"AC1_BOX_17a", &CAutoHP::AC1_BOX_17a},
    {"AC1_BOX_19", &CAutoHP::AC1_BOX_19},
    {"AC1_BOX_20", &CAutoHP::AC1_BOX_20},
    {"AC1_BOX_20a", &CAutoHP::AC1_BOX_20a},
    {"AC1_BOX_21", &CAutoHP::AC1_BOX_21},
    {"AC1_BOX_22", &CAutoHP::AC1_BOX_22},
    {"AC1_BOX_23a", &CAutoHP::AC1_BOX_23a},
    {"AC1_BOX_24", &CAutoHP::AC1_BOX_24},
    {"AC1_BOX_24a", &CAutoHP::AC1_BOX_24a},
    {"AC1_BOX_25", &CAutoHP::AC1_BOX_25},
    {"AC1_BOX_26", &CAutoHP::AC1_BOX_26},
    {"AC1_BOX_27", &CAutoHP::AC1_BOX_27},
    {"AC1_BOX_28", &CAutoHP::AC1_BOX_28},
    {"AC1_BOX_29", &CAutoHP::AC1_BOX_29},
    {"AC1_BOX_233", &CAutoHP::AC1_BOX_233},
    {"AC1_BOX_301", &CAutoHP::AC1_BOX_301},
    {"AC1_BOX_302", &CAutoHP::AC1_BOX_302},
    {"AC1_BOX_303", &CAutoHP::AC1_BOX_303},
    {"AC1_BOX_304", &CAutoHP::AC1_BOX_304},
    {"AC1_BOX_305", &CAutoHP::AC1_BOX_305},
    {"AC1_BOX_306", &CAutoHP::AC1_BOX_306},
    {"AC1_BOX_307", &CAutoHP::AC1_BOX_307},
    {"AC1_BOX_308", &CAutoHP::AC1_BOX_308},
    {"AC1_BOX_309", &CAutoHP::AC1_BOX_309},
    {"AC1_BOX_311", &CAutoHP::AC1_BOX_311},
    {"AC1_BOX_312", &CAutoHP::AC1_BOX_312},
    {"AC1_BOX_3011", &CAutoHP::AC1_BOX_3011},
    {"AC1_BOX_3011a", &CAutoHP::AC1_BOX_3011a},
    {"AC1_BOX_32a", &CAutoHP::AC1_BOX_32a},
    {"AC1_BOX_35P", &CAutoHP::AC1_BOX_35P},
    {"AC1_BOX_321", &CAutoHP::AC1_BOX_321},
    {"AC1_BOX_321a", &CAutoHP::AC1_BOX_321a},
    {"AC1_BOX_323", &CAutoHP::AC1_BOX_323},
    {"AC1_BOX_325", &CAutoHP::AC1_BOX_325},
    {"AC1_BOX_328", &CAutoHP::AC1_BOX_328},
    {"AC1_BOX_329", &CAutoHP::AC1_BOX_329},
    {"AC1_BOX_341", &CAutoHP::AC1_BOX_341},
    {"AC1_BOX_342", &CAutoHP::AC1_BOX_342},
    {"AC1_BOX_343", &CAutoHP::AC1_BOX_343},
    {"AC1_BOX_344", &CAutoHP::AC1_BOX_344},
    {"AC1_BOX_3210", &CAutoHP::AC1_BOX_3210},
    {"AC1_BOX_3211", &CAutoHP::AC1_BOX_3211},
    {"AC1_BOX_3211a", &CAutoHP::AC1_BOX_3211a},
    {"AC1_BOX_3213", &CAutoHP::AC1_BOX_3213},
    {"AC1_BOX_3251", &CAutoHP::AC1_BOX_3251},
    {"AC1_BOX_DCLF", &CAutoHP::AC1_BOX_DCLF},
    {"AC1_BOX_GCLF", &CAutoHP::AC1_BOX_GCLF},
    {"AC1_BOX_13a_0", &CAutoHP::AC1_BOX_13a_0},
    {"AC1_BOX_A00", &CAutoHP::AC1_BOX_A00},
    {"AC1_BOX_A05a", &CAutoHP::AC1_BOX_A05a},
    {"AC1_BOX_A06a", &CAutoHP::AC1_BOX_A06a},
    {"AC1_BOX_A06b", &CAutoHP::AC1_BOX_A06b},
    {"AC1_BOX_A06c", &CAutoHP::AC1_BOX_A06c},
    {"AC1_BOX_A06d", &CAutoHP::AC1_BOX_A06d},
    {"AC1_BOX_A06e", &CAutoHP::AC1_BOX_A06e},
    {"AC1_BOX_A06f", &CAutoHP::AC1_BOX_A06f},
    {"AC1_BOX_A07a", &CAutoHP::AC1_BOX_A07a},
    {"AC1_BOX_A08", &CAutoHP::AC1_BOX_A08},
    {"AC1_BOX_A09", &CAutoHP::AC1_BOX_A09},
    {"AC1_BOX_A081", &CAutoHP::AC1_BOX_A081},
    {"AC1_BOX_A082", &CAutoHP::AC1_BOX_A082},
    {"AC1_BOX_A083a", &CAutoHP::AC1_BOX_A083a},
    {"AC1_BOX_A084", &CAutoHP::AC1_BOX_A084},
    {"AC1_BOX_B00", &CAutoHP::AC1_BOX_B00},
    {"AC1_BOX_B01", &CAutoHP::AC1_BOX_B01},
    {"AC1_BOX_B02", &CAutoHP::AC1_BOX_B02},
    {"AC1_BOX_B03", &CAutoHP::AC1_BOX_B03},
    {"AC1_BOX_B05", &CAutoHP::AC1_BOX_B05},
    {"AC1_BOX_B05a", &CAutoHP::AC1_BOX_B05a},
    {"AC1_BOX_B06", &CAutoHP::AC1_BOX_B06},
    {"AC1_BOX_C01", &CAutoHP::AC1_BOX_C01},
    {"AC1_BOX_C02", &CAutoHP::AC1_BOX_C02},
    {"AC1_BOX_C03", &CAutoHP::AC1_BOX_C03},
    {"AC1_BOX_C06", &CAutoHP::AC1_BOX_C06},
    {"AC1_BOX_C06b", &CAutoHP::AC1_BOX_C06b},
    {"AC1_BOX_C08a", &CAutoHP::AC1_BOX_C08a},
    {"AC1_BOX_C09", &CAutoHP::AC1_BOX_C09},
    {"AC1_BOX_C10", &CAutoHP::AC1_BOX_C10},
    {"AC1_BOX_C11", &CAutoHP::AC1_BOX_C11},
    {"AC1_BOX_C12", &CAutoHP::AC1_BOX_C12},
    {"AC1_BOX_C13", &CAutoHP::AC1_BOX_C13},
    {"AC1_BOX_C15", &CAutoHP::AC1_BOX_C15},
    {"AC1_BOX_C15a", &CAutoHP::AC1_BOX_C15a},
    {"AC1_BOX_d01", &CAutoHP::AC1_BOX_d01},
    {"AC1_BOX_d02", &CAutoHP::AC1_BOX_d02},
    {"AC1_BOX_d03", &CAutoHP::AC1_BOX_d03},
    {"AC1_BOX_d04", &CAutoHP::AC1_BOX_d04},
    {"AC1_BOX_d05", &CAutoHP::AC1_BOX_d05},
    {"AC1_BOX_d05a", &CAutoHP::AC1_BOX_d05a},
    {"AC1_BOX_d06", &CAutoHP::AC1_BOX_d06},
    {"AC1_BOX_d07", &CAutoHP::AC1_BOX_d07},
    {"AC1_BOX_e01", &CAutoHP::AC1_BOX_e01},
    {"AC1_BOX_e02", &CAutoHP::AC1_BOX_e02},
    {"AC1_BOX_e04", &CAutoHP::AC1_BOX_e04},
    {"AC1_BOX_e05", &CAutoHP::AC1_BOX_e05},
    {"AC1_BOX_e06", &CAutoHP::AC1_BOX_e06},
    {"AC1_BOX_f01", &CAutoHP::AC1_BOX_f01},
    {"AC1_BOX_f02", &CAutoHP::AC1_BOX_f02},
    {"AC1_BOX_g", &CAutoHP::AC1_BOX_g},
    {"AC1_BOX_g02", &CAutoHP::AC1_BOX_g02},
    {"AC1_BOX_h", &CAutoHP::AC1_BOX_h},
    {"AC1_BOX_h01", &CAutoHP::AC1_BOX_h01},
};


}  // namespace

// The count comes from the array itself, so rows can be added to the included table without
// changing a number here. The rows have static storage and the caller must not free them.
const CAc1Row* Ac1Rows(int& nCount) {
    nCount = static_cast<int>(sizeof(kAc1Rows) / sizeof(kAc1Rows[0]));
    return kAc1Rows;
}

// Gives the first row whose place matches, or -1. The name must not be null, which RunAc1Chart
// checks before calling.
int Ac1RowIndex(const char* pszPlace) {
    int n = 0;
    const CAc1Row* rows = Ac1Rows(n);
    for (int i = 0; i < n; ++i)
        if (std::strcmp(rows[i].pszPlace, pszPlace) == 0) return i;
    // A negative index fails the loop condition in RunAc1Chart, so an unknown name ends the run
    // there rather than reading outside the table.
    return -1;
}

// ---- driver -------------------------------------------------------------------------------------

int CAutoHP::AC_Correction1st(tagAcBoxContext* pContext) {
    CTimeLogScope time(FindNamedLog(kAHPTimeLogName), "CAutoHP::%s", "AC_Correction1st");
    // The chart starts at row 0, so the first entry of the included table has to be the starting
    // place; the order of the others matters only if a place name occurs twice.
    return RunAc1Chart(pContext, 0);
}

// Returns 1 at the chart's end, -1 where the table asks for it, 0 when a box stops the run or a
// row is not found, and otherwise whatever AC_Correction returns. An nRow outside the table runs
// no box and gives 0.
int CAutoHP::RunAc1Chart(tagAcBoxContext* pContext, int nRow) {
    int n = 0;
    const CAc1Row* rows = Ac1Rows(n);
    int nPrev = 0;
    while (nRow >= 0 && nRow < n) {
        const CAc1Row& row = rows[nRow];
        const int r = RunAc1Place(nRow, pContext, nPrev);
        // Both stop codes become 0, so the caller cannot tell them apart; only the trace can show
        // the difference.
        if (r == -1 || r == -2) return 0;
        // The general successor is the fallback for results other than 1 and 0. A special entry
        // replaces it only if its result matches and it names a place: 23 from AC_Init takes the
        // entry for 23 if the row has one, otherwise this one. With two matching entries the later
        // one wins.
        const char* pszNext = row.pszOther;
        if (r == 1) pszNext = row.pszYes;
        else if (r == 0) pszNext = row.pszNo;
        else
            for (const CAc1Special& s : row.special)
                if (s.pszNext && s.nResult == r) pszNext = s.pszNext;
        // The null test must come first, since strcmp needs a real string. A missing successor
        // ends the chart just as the end marker does.
        if (!pszNext || std::strcmp(pszNext, kAc1End) == 0) return 1;
        if (std::strcmp(pszNext, kAc1ReturnMinus1) == 0) return -1;
        // Control leaves the chart for good here: the same context goes to AC_Correction and no
        // further row is run.
        if (std::strcmp(pszNext, kAc1ReturnCorrection) == 0) return AC_Correction(pContext);
        // Keeps only the latest result, which RunAc1Place hands to step A-7c.
        nPrev = r;
        nRow = Ac1RowIndex(pszNext);
    }
    // A successor that names no row: the table is broken, which no run can mend.
    AHP_TRACE("(AC1)\texception occurs");
    return 0;
}

// Needs an nRow inside the table, which the loop in RunAc1Chart ensures. Places are tested before
// box names, because the two 34-1 places differ in their argument; fixed step names follow, and
// the box table comes last.
int CAutoHP::RunAc1Place(int nRow, tagAcBoxContext* pContext, int nPrev) {
    int n = 0;
    const CAc1Row& row = Ac1Rows(n)[nRow];
    const char* pszBox = row.pszBox;
    auto is = [pszBox](const char* name) { return std::strcmp(pszBox, name) == 0; };
    // Box 34-1 works on the path subsystem its place names: SS1 after box 17a, SS4 after 24a.
    if (std::strcmp(row.pszPlace, "34-1 (with 1)") == 0) return AC1_BOX_341(pContext, 1);
    if (std::strcmp(row.pszPlace, "34-1 (with 4)") == 0) return AC1_BOX_341(pContext, 4);
    if (is("AC_Init")) return AC_Init(pContext);
    if (is("Correct_AC_CI")) return Correct_AC_CI(pContext, 0);
    if (is("FUNC_LP1")) return FUNC_LP1(*pContext);
    if (is("step C-3b")) return AC1_STEP_C03b(pContext);
    if (is("step 6a1")) return AC1_STEP_6a1(pContext);
    if (is("step C-7")) return AC1_STEP_C07(pContext);
    if (is("step C-12")) return AC1_STEP_C12(pContext);
    if (is("step C-14")) return AC1_STEP_C14(pContext);
    if (is("step C-16")) return AC1_STEP_C16(pContext);
    if (is("step 12")) return AC1_STEP_12(pContext);
    if (is("step 23")) return AC1_STEP_23(pContext);
    // One function serves both step 35 places. The second argument, 0 or 1, tells it which step
    // came before; steps 36 and A-1 are told apart in the same way.
    if (is("step 35 (after 31-1)")) return AC1_STEP_35(pContext, 0);
    if (is("step 35 (after h-1)")) return AC1_STEP_35(pContext, 1);
    if (is("step 24-2")) return AC1_STEP_24_2(pContext);
    if (is("step 24-3")) return AC1_STEP_24_3(pContext);
    if (is("step 32-2")) return AC1_STEP_32_2(pContext);
    if (is("step 36 (after GCLF)")) return AC1_STEP_36(pContext, 0);
    if (is("step 36 (after DCLF)")) return AC1_STEP_36(pContext, 1);
    if (is("step 30-12")) return AC1_STEP_30_12(pContext);
    if (is("step B-5")) return AC1_STEP_B05(pContext);
    if (is("step d-7a")) return AC1_STEP_d07a(pContext);
    if (is("step e-8")) return AC1_STEP_e08(pContext);
    if (is("step g-3")) return AC1_STEP_g03(pContext);
    if (is("step 32-15")) return AC1_STEP_32_15(pContext);
    if (is("step A-1")) return AC1_STEP_A01(pContext, 0);
    if (is("step A-1 (after A-7c)")) return AC1_STEP_A01(pContext, 1);
    // The only step that sees how the step before it ended. If that returned 0, nPrev is 0, the
    // same value it has when the chart starts at this row.
    if (is("step A-7c")) return AC1_STEP_A07c(pContext, nPrev);
    if (is("step A-9")) return AC1_STEP_A09(pContext);
    if (is("step 9S1")) return AC1_STEP_9S1(pContext);
    if (is("AC_BOX_27S1")) return AC1_STEP_27S1(pContext);
    for (const CAc1Box& box : kAc1Boxes)
        if (is(box.pszName)) return (this->*box.pfnBox)(pContext);
    return Ac1UnknownPlace(pszBox);
}

// Reached when no name matched. A set abort flag gives -1 without a trace; otherwise the name is
// traced and -2 returned. Either value stops the chart.
int CAutoHP::Ac1UnknownPlace(const char* pszBox) {
    if (g_bAHPAbort.load()) return -1;
    AHP_TRACE("(AC1)\t%s\texception occurs", pszBox);
    return -2;
}

// ---- initialisation -----------------------------------------------------------------------------

int CAutoHP::AC_Init(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC_Init", -1);
    // Drops names left from an earlier run. SS0 and SSt are not touched, as they are the input;
    // SSt is tested below.
    pContext->SS00.Empty();
    pContext->SS1.Empty();
    pContext->SS2.Empty();
    // The unset marker keeps "no value yet" distinct from a real number such as 0.
    pContext->CLF_d_SS0_SS1 = kAcClfUnset;
    pContext->CLF_d_new_SS0_SS1 = kAcClfUnset;
    pContext->bLoopFuncDone = 0;
    // 23 is neither yes nor no, so a target subsystem leaves through the row's special or general
    // successor, while all others take the yes branch.
    return IsTargetSubsystem(pContext->SSt) ? 23 : 1;
}

// ---- boxes 2 to 5 -------------------------------------------------------------------------------

bool CAutoHP::Ac1TargetError(const char* pszTag, tagAcBoxContext* pContext, double& e) {
    // Fetches the error of SSt for the boxes that judge it. On false, e holds the unset marker and
    // must not be compared; the callers return -2 instead.
    AHP_TRACE("%s\tSS0=%s", pszTag, pContext->SS0.GetString());
    AHP_TRACE("%s\tSSt=%s", pszTag, pContext->SSt.GetString());
    e = m_mer.GetMERError(pContext->SSt);
    AHP_TRACE("%s\tSSt Err=%e", pszTag, e);
    if (!AcIsUnset(e)) return true;
    AHP_TRACE("%s\texception occurs", pszTag);
    return false;
}

int CAutoHP::AC1_BOX_2(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_2", -1);
    AHP_TRACE("(2)\tSS0=%s", pContext->SS0.GetString());
    AHP_TRACE("(2)\tSSt=%s", pContext->SSt.GetString());
    OutputProgress(pContext->SS0, pContext->SSt);
    return 1;
}

int CAutoHP::AC1_BOX_2a(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_2a", -1);
    const int r = IsTargetSubsystem(pContext->SSt) ? 1 : 0;
    AHP_TRACE("(2a)\tgoto %s", r ? "YES" : "NO");
    return r;
}

int CAutoHP::AC1_BOX_3(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_3", -1);
    const int nLayer = GetLayerIndex(pContext->SSt);
    // Must come before the layer lookup, where nLayer is used as an index. The result 2 sends the
    // chart along a special or general successor.
    if (nLayer < 0) return 2;
    double e = 0;
    if (!Ac1TargetError("(3)", pContext, e)) return -2;
    double te = kAcClfUnset;
    // The tests run left to right, so each index is checked before it is used and the pointer
    // before it is called. If GetValue fails, te is set back to unset in case it was altered.
    if (m_nGroup >= 0 && m_nGroup < static_cast<int>(m_arrLayers.size()) &&
        nLayer < static_cast<int>(m_arrLayers[m_nGroup].size()) && m_arrLayers[m_nGroup][nLayer] &&
        !m_arrLayers[m_nGroup][nLayer]->GetValue(pContext->SSt, te))
        te = kAcClfUnset;
    // A missing layer value leaves the source's tolerance in force.
    const double tv = !AcIsUnset(te) && std::fabs(te) > pContext->SrcTargetValue ? std::fabs(te)
                                                                                 : pContext->SrcTargetValue;
    // The tolerance is the larger of the layer value's magnitude and the source's. With a source
    // value of 2, a layer value of -3 gives 3, and a layer value of 1 leaves 2.
    AHP_TRACE("(3)\tTargetErr=%e", te);
    AHP_TRACE("(3)\tTargetValue=%e", tv);
    const double a = std::fabs(e);
    // An error counts as too large only if it exceeds the tolerance by more than 0.01. With tv at
    // 3, an error of 3.005 still gives yes and 3.02 gives no.
    const int r = (a >= tv && std::fabs(a - tv) > 0.01) ? 0 : 1;
    AHP_TRACE("(3)\tgo to %s", r ? "YES" : "NO");
    return r;
}

int CAutoHP::AC1_BOX_3a(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_3a", -1);
    double e = 0;
    if (!Ac1TargetError("(3)", pContext, e)) return -2;
    // A fixed limit that ignores layer and source tolerances. It is inclusive and works on the
    // magnitude: -2.0 gives yes, 2.1 gives no.
    const int r = std::fabs(e) <= 2.0 ? 1 : 0;
    AHP_TRACE("(3)\tgo to %s", r ? "YES" : "NO");
    return r;
}

int CAutoHP::AC1_BOX_5(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_5", -1);
    double e = 0;
    if (!Ac1TargetError("(5)", pContext, e)) return -2;
    // Here the sign decides, not the size: an error of exactly 0 goes the same way as a negative
    // one.
    const int r = e > 0 ? 1 : 0;
    AHP_TRACE("(5)\tgo to %s", r ? "YES" : "NO");
    return r;
}

// ---- box 6 --------------------------------------------------------------------------------------

int CAutoHP::AC1_BOX_6(tagAcBoxContext* pContext) {
    // Finds the first subsystem on the ranked paths into SSt that is not SSt itself, and stores it
    // as SS1 for later boxes.
    AHP_STEP_FRAME("AC1_BOX_6", -1);
    AHP_TRACE("(6)\tSS0=%s", pContext->SS0.GetString());
    AHP_TRACE("(6)\tSSt=%s", pContext->SSt.GetString());
    // Results of an earlier pass are cleared before anything can fail, so a -2 return does not
    // leave an old SS1 or list behind.
    pContext->SS1.Empty();
    pContext->DpSSt.SetPowerContribution(nullptr);
    pContext->lstSS.RemoveAll();
    const int nBand = m_nFreqIndex;
    CHSEADominantPathData* pPaths = CalcCheckPaths(m_resultData.GetResultData(), CanonicalName(pContext->SSt));
    // On this failure the path data has not been handed to DpSSt yet, so it is released here. A
    // null pointer has nothing to release.
    if (!pPaths || pPaths->FindMarkedPath(nBand) <= 0) {
        if (pPaths) pPaths->ExternalRelease();
        AHP_TRACE("(6)\texception occurs");
        return -2;
    }
    CString s;
    const int nRanks = pPaths->GetRankCount();
    for (int i = 0; i < nRanks; ++i) {
        // The wave suffix is removed and the side matched to the source's before the comparison
        // with SSt, since otherwise the same subsystem could look like a different one.
        s = CGfxUtil::WithoutWaveSuffix(pPaths->GetNodeName(nBand, i, 0));
        AHP_TRACE("(6)\tSS1=%s", s.GetString());
        if (CGfxUtil::GetSide(s) != m_nSrcSide) {
            CGfxUtil::SwapSideSuffix(s);
            AHP_TRACE("(6)\tSS1=%s", s.GetString());
        }
        // Ranks that name SSt again are passed over: for SSt, SSt, X the loop stops at the third
        // with X. If every rank names SSt, s ends as SSt and is used as it is.
        if (g_bAHPAbort.load() || s != pContext->SSt) break;
    }
    // From here the data is left to DpSSt and not released in this method, even on the empty-name
    // return below.
    pContext->DpSSt.SetPowerContribution(pPaths);
    // No named first subsystem: later boxes would work on an empty name.
    if (s.IsEmpty()) {
        // An empty s also results when there are no ranks at all, because the loop body then never
        // runs.
        AHP_TRACE("(6)\texception occurs");
        return -2;
    }
    pContext->SS1 = s;
    // The list was emptied above, so SS1 becomes its only entry.
    pContext->lstSS.AddTail(s);
    return 1;
}
