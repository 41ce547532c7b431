// The second-layer acoustic correction flow chart: its driver, which runs the boxes and its own
// steps as the transition table says, the boxes of its own, the wrappers that run first-layer
// boxes, the boxes that no transition enters, and box 27 of the first layer in its S1 form.
//
// The chart works on the dominant paths that feed SSt: SS1 and SS2 from the paths into SSt and
// into SS1, SS3 and SS4 from the first path into SSt. Most changes are kept only when the total
// error evaluation of SSt improves.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

#include "ahp/AHPPairVal2.h"
#include "ahp/AcBoxContext.h"
#include "ahp/AcChart2.h"
#include "ahp/AutoHP.h"
#include "ahp/AutoHPStep.h"
#include "core/GfxCalc.h"
#include "core/GfxUtil.h"
#include "core/SubsystemTable.h"
#include "solver/HSEADominantPathData.h"
#include "solver/HSEAResultData.h"
#include "solver/SEAModelData.h"

namespace {

// The table; a null successor ends the chart with 1, and -1 or -2 from any place end it with 0.
const CAc2Row kAc2Rows[] = {
    {"init", "AC_Init", "2", nullptr, {23, "CI"}, nullptr},
    {"2", "AC2_BOX_2", "3 (first entry)", nullptr, {}, nullptr},
    {"3 (first entry)", "AC2_BOX_3", nullptr, "5", {}, nullptr},
    {"5", "AC2_BOX_5", "6", "A2L-1", {}, nullptr},
    {"A2L-1", "AC2_BOX_A2L1", "6 Note1 (first entry)", nullptr, {}, nullptr},
    {"6 Note1 (first entry)", "AC2_BOX_6Note1", "16", "A2L-2", {}, nullptr},
    {"A2L-2", "AC2_BOX_A2L2", "A2L-RB", "A2L-3", {}, nullptr},
    {"A2L-3", "AC2_BOX_A2L3", "A2L-3a", "A2L-RB", {}, nullptr},
    {"A2L-3a", "AC2_BOX_A2L3a", "A2L-3b", "A02", {}, nullptr},
    {"A2L-3b", "AC2_BOX_A2L3b", "A02", "A2L-5", {}, nullptr},
    {"A02", "AC2_BOX_A02", "A03", nullptr, {19, "16"}, nullptr},
    {"A03", "AC2_BOX_A03", "A2L-5", "A04", {}, nullptr},
    {"A04", "AC2_BOX_A04", "A2L-5", "step A-4", {}, nullptr},
    {"step A-4", "step A-4", "3 (second entry)", "A2L-RB", {}, nullptr},
    {"3 (second entry)", "AC2_BOX_3", "16", "A02", {}, nullptr},
    {"A2L-5", "AC2_BOX_A2L05", "A2L-6", "A2L-RB", {}, nullptr},
    {"A2L-6", "AC2_BOX_A2L06", "A2L-7", nullptr, {}, nullptr},
    {"A2L-7", "AC2_BOX_A2L07", "A2L-8", "A2L-RB", {}, nullptr},
    {"A2L-8", "AC2_BOX_A2L08", "A2L-9", nullptr, {}, nullptr},
    {"A2L-9", "AC2_BOX_A2L09", "A2L-10", "A2L-RB", {}, nullptr},
    {"A2L-10", "AC2_BOX_A2L10", "A2L-RB", "A2L-11", {}, nullptr},
    {"A2L-11", "AC2_BOX_A2L11", "A2L-RB", "step A2L-11a", {}, nullptr},
    {"step A2L-11a", "step A2L-11a", "3 (third entry)", "A2L-RB", {}, nullptr},
    {"3 (third entry)", "AC2_BOX_3", "16", "A2L-8", {}, nullptr},
    {"A2L-RB", "AC2_A2L_RB", nullptr, nullptr, {19, "16"}, nullptr},
    {"16", "AC2_BOX_16", nullptr, nullptr, {}, nullptr},
    {"CI", "Correct_AC_CI", nullptr, nullptr, {18, "6b"}, nullptr},
    {"6b", "AC2_BOX_6b", "6b3", "7", {}, nullptr},
    {"6b3", "AC2_BOX_6b3", "step 6b2", "step 54", {}, nullptr},
    {"step 6b2", "step 6b2", "3 (fourth entry)", "16", {19, "16"}, nullptr},
    {"step 54", "step 54", "3 (fourth entry)", "16", {19, "16"}, nullptr},
    {"3 (fourth entry)", "AC2_BOX_3", "16", "6", {}, nullptr},
    {"7", "AC2_BOX_7", "9", "7a", {}, nullptr},
    {"9", "AC2_BOX_9", "step 7b1 (entry A)", "9a", {}, nullptr},
    {"9a", "AC2_BOX_9a", "step 7b1 (entry A)", "10", {}, nullptr},
    {"10", "AC2_BOX_10", "B2L-1", nullptr, {19, "16"}, nullptr},
    {"B2L-1", "AC2_BOX_B2L1", "16", "12b", {}, nullptr},
    {"12b", "AC2_BOX_12b", "step B2L-3a", "step B2L-3a", {19, "16"}, "step B2L-3a"},
    {"step B2L-3a", "step B2L-3a", "14", "14", {}, "14"},
    {"14", "AC2_BOX_14", "15", "16", {}, nullptr},
    {"15", "AC2_BOX_15", "16", "6", {}, nullptr},
    {"7a", "AC2_BOX_7a", "C2L-1", "step 7b1 (entry B)", {}, nullptr},
    {"C2L-1", "AC2_BOX_C2L01", "C2L-2", "7c", {}, nullptr},
    {"C2L-2", "AC2_BOX_C2L02", "C2L-3", nullptr, {}, nullptr},
    {"C2L-3", "AC2_BOX_C2L03", "7c", "C2L-4", {}, nullptr},
    {"C2L-4", "AC2_BOX_C2L04", "C2L-5", "C2L-4a", {}, nullptr},
    {"C2L-4a", "AC2_BOX_C2L04a", "7c", "C2L-6", {}, nullptr},
    {"C2L-5", "AC2_BOX_C2L05", "C2L-8", "C2L-7", {}, nullptr},
    {"C2L-6", "AC2_BOX_C2L06", "C2L-9", "step C2L-7", {}, nullptr},
    {"C2L-9", "AC2_BOX_C2L09", "C2L-7", "7c", {}, nullptr},
    {"C2L-7", "AC2_BOX_C2L07", "C2L check", nullptr, {}, nullptr},
    {"step C2L-7", "step C2L-7", "C2L check", nullptr, {19, "16"}, nullptr},
    {"C2L-8", "AC2_BOX_C2L08", "step C2L-8a", "step C2L-8a", {}, "step C2L-8a"},
    {"step C2L-8a", "step C2L-8a", "C2L check", "C2L check", {}, "C2L check"},
    {"C2L check", "C2L check", "15", "16", {}, nullptr},
    {"7c", "AC2_BOX_7c", "7d", "step 7b1 (entry B)", {}, nullptr},
    {"7d", "AC2_BOX_7d", "step 7b1 (entry A)", "16", {}, nullptr},
    {"step 7b1 (entry A)", "step 7b1", "step 12 (entry A)", "16", {}, nullptr},
    {"step 7b1 (entry B)", "step 7b1", "step 12 (entry B)", "16", {}, nullptr},
    {"step 12 (entry A)", "step 12 (by the larger CLF)", "15", "16", {19, "16"}, nullptr},
    {"step 12 (entry B)", "step 12 (direct)", "15", "16", {19, "16"}, nullptr},
    {"6", "AC2_BOX_6", "2a", nullptr, {}, nullptr},
    {"2a", "AC2_BOX_2a", "CI", "6 Note1 (second entry)", {}, nullptr},
    {"6 Note1 (second entry)", "AC2_BOX_6Note1", "16", "6aa", {}, nullptr},
    {"6aa", "AC2_BOX_6aa", "16", "6b", {}, nullptr},
};

// The boxes the driver runs by the name in its table's box column.
struct CAc2Box {
    // Compared as a whole string with the table's box column, so a renamed box has to change in
    // both tables. "Correct_AC_CI", the two "step 12" names and "AC2_BOX_C2L07" are not listed
    // here, because RunAc2Place handles them before it searches this list.
    const char* pszName;
    int (CAutoHP::*pfnBox)(tagAcBoxContext*);
};

// Order does not matter here, since the list is searched by name. The functions share one
// signature, which is why a step that takes a further argument, such as AC2_STEP_12, cannot be
// entered.
const CAc2Box kAc2Boxes[] = {
    {"AC_Init", &CAutoHP::AC_Init},
    {"AC2_BOX_2", &CAutoHP::AC2_BOX_2},
    {"AC2_BOX_3", &CAutoHP::AC2_BOX_3},
    {"AC2_BOX_5", &CAutoHP::AC2_BOX_5},
    {"AC2_BOX_6", &CAutoHP::AC2_BOX_6},
    {"AC2_BOX_6b", &CAutoHP::AC2_BOX_6b},
    {"AC2_BOX_7", &CAutoHP::AC2_BOX_7},
    {"AC2_BOX_15", &CAutoHP::AC2_BOX_15},
    {"AC2_BOX_16", &CAutoHP::AC2_BOX_16},
    {"AC2_BOX_A02", &CAutoHP::AC2_BOX_A02},
    {"AC2_BOX_A03", &CAutoHP::AC2_BOX_A03},
    {"AC2_BOX_A04", &CAutoHP::AC2_BOX_A04},
    {"AC2_BOX_6Note1", &CAutoHP::AC2_BOX_6Note1},
    {"AC2_BOX_6aa", &CAutoHP::AC2_BOX_6aa},
    {"AC2_BOX_7a", &CAutoHP::AC2_BOX_7a},
    {"AC2_BOX_7c", &CAutoHP::AC2_BOX_7c},
    {"AC2_BOX_7d", &CAutoHP::AC2_BOX_7d},
    {"AC2_BOX_9", &CAutoHP::AC2_BOX_9},
    {"AC2_BOX_9a", &CAutoHP::AC2_BOX_9a},
    {"AC2_BOX_10", &CAutoHP::AC2_BOX_10},
    {"AC2_BOX_12b", &CAutoHP::AC2_BOX_12b},
    {"AC2_BOX_14", &CAutoHP::AC2_BOX_14},
    {"AC2_BOX_A2L1", &CAutoHP::AC2_BOX_A2L1},
    {"AC2_BOX_A2L2", &CAutoHP::AC2_BOX_A2L2},
    {"AC2_BOX_A2L3", &CAutoHP::AC2_BOX_A2L3},
    {"AC2_BOX_A2L3a", &CAutoHP::AC2_BOX_A2L3a},
    {"AC2_BOX_A2L3b", &CAutoHP::AC2_BOX_A2L3b},
    {"AC2_BOX_B2L1", &CAutoHP::AC2_BOX_B2L1},
    {"AC2_A2L_RB", &CAutoHP::AC2_A2L_RB},
    {"AC2_BOX_A2L05", &CAutoHP::AC2_BOX_A2L05},
    {"AC2_BOX_A2L06", &CAutoHP::AC2_BOX_A2L06},
    {"AC2_BOX_A2L07", &CAutoHP::AC2_BOX_A2L07},
    {"AC2_BOX_A2L08", &CAutoHP::AC2_BOX_A2L08},
    {"AC2_BOX_A2L09", &CAutoHP::AC2_BOX_A2L09},
    {"AC2_BOX_A2L10", &CAutoHP::AC2_BOX_A2L10},
    {"AC2_BOX_A2L11", &CAutoHP::AC2_BOX_A2L11},
    {"AC2_BOX_C2L01", &CAutoHP::AC2_BOX_C2L01},
    {"AC2_BOX_C2L02", &CAutoHP::AC2_BOX_C2L02},
    {"AC2_BOX_C2L03", &CAutoHP::AC2_BOX_C2L03},
    {"AC2_BOX_C2L04", &CAutoHP::AC2_BOX_C2L04},
    {"AC2_BOX_C2L04a", &CAutoHP::AC2_BOX_C2L04a},
    {"AC2_BOX_C2L05", &CAutoHP::AC2_BOX_C2L05},
    {"AC2_BOX_C2L06", &CAutoHP::AC2_BOX_C2L06},
    {"AC2_BOX_C2L08", &CAutoHP::AC2_BOX_C2L08},
    {"AC2_BOX_C2L09", &CAutoHP::AC2_BOX_C2L09},
    {"AC2_BOX_6b3", &CAutoHP::AC2_BOX_6b3},
    {"AC2_BOX_2a", &CAutoHP::AC2_BOX_2a},
    {"step A-4", &CAutoHP::AC2_STEP_A04},
    {"step A2L-11a", &CAutoHP::AC2_STEP_A2L11a},
    {"step 6b2", &CAutoHP::AC2_STEP_6b2},
    {"step 54", &CAutoHP::AC2_STEP_54},
    {"step 7b1", &CAutoHP::AC2_STEP_7b1},
    {"step B2L-3a", &CAutoHP::AC2_STEP_B2L3a},
    {"step C2L-7", &CAutoHP::AC2_STEP_C2L07},
    {"step C2L-8a", &CAutoHP::AC2_STEP_C2L08a},
    {"C2L check", &CAutoHP::AC2_STEP_C2LCheck},
};

// The name of a path node without its wave suffix; empty for a marker node.
CString Ac2NodeName(CHSEADominantPathData* pPaths, int nBand, int nRank, int nNode) {
    // Callers read an empty result as "no subsystem here", so the marker test has to come before
    // the name is used.
    if (pPaths->GetNodeMarker(nBand, nRank, nNode) != DP_NODE_SUBSYSTEM) return CString();
    return CGfxUtil::WithoutWaveSuffix(pPaths->GetNodeName(nBand, nRank, nNode));
}

}  // namespace

// The returned rows are static data of this unit; the caller neither frees nor changes them.
const CAc2Row* Ac2Rows(int& nCount) {
    nCount = static_cast<int>(sizeof(kAc2Rows) / sizeof(kAc2Rows[0]));
    return kAc2Rows;
}

// Looks up a place, not a box. Four places run AC2_BOX_3 and differ only in their successors, so a
// search by box name could not tell which entry is meant. Null and unknown names both give -1.
int Ac2RowIndex(const char* pszPlace) {
    int n = 0;
    const CAc2Row* rows = Ac2Rows(n);
    for (int i = 0; pszPlace && i < n; ++i)
        if (std::strcmp(rows[i].pszPlace, pszPlace) == 0) return i;
    return -1;
}


// ---- driver -------------------------------------------------------------------------------------

int CAutoHP::AC_Correction2nd(tagAcBoxContext* pContext) {
    CTimeLogScope time(FindNamedLog(kAHPTimeLogName), "CAutoHP::%s", "AC_Correction2nd");
    if (!pContext) return 0;
    // Changes of the C2L path wait in the context's list until its check; none is left from an
    // earlier run of the chart.
    pContext->lstPairVal.RemoveAll();
    // Row 0 has to stay the "init" place, because the chart starts by position and not by name.
    return RunAc2Chart(pContext, 0);
}

// Runs one place, turns its result into the name of a successor, finds that row and repeats. There
// is no step count here: a loop such as 6, 2a, CI, 6b, 7, 7a and back through 15 to 6 is left only
// through the result of one of its boxes.
int CAutoHP::RunAc2Chart(tagAcBoxContext* pContext, int nRow) {
    int n = 0;
    const CAc2Row* rows = Ac2Rows(n);
    while (nRow >= 0 && nRow < n) {
        const CAc2Row& row = rows[nRow];
        const int r = RunAc2Place(nRow, pContext);
        // Tested before any successor is looked up, so that a row with a pszOther cannot carry on
        // after an exception. Place "12b" goes to "step B2L-3a" on unlisted results, yet -2 from
        // it still ends the chart with 0.
        if (r == -1 || r == -2) return 0;
        // pszOther is the default, and 1, 0 or the row's special result replace it. At place "10",
        // result 1 leads to "B2L-1", 19 leads to "16", and an unlisted result such as 3 finds null
        // and ends the chart with 1.
        const char* pszNext = row.pszOther;
        if (r == 1) pszNext = row.pszYes;
        else if (r == 0) pszNext = row.pszNo;
        else if (row.special.pszNext && row.special.nResult == r) pszNext = row.special.pszNext;
        if (!pszNext) return 1;
        // An unknown name gives -1, which fails the loop condition and leads to the trace below,
        // not to an access outside the table.
        nRow = Ac2RowIndex(pszNext);
    }
    // A successor that names no row: the table is broken, which no run can mend.
    AHP_TRACE("(AC2)\texception occurs");
    return 0;
}

// Names that need an extra argument or work after the call are tested first, the rest go through
// kAc2Boxes. nRow is used unchecked, so the caller must keep it within the table, as the loop in
// RunAc2Chart does.
int CAutoHP::RunAc2Place(int nRow, tagAcBoxContext* pContext) {
    int n = 0;
    const CAc2Row& row = Ac2Rows(n)[nRow];
    auto is = [&row](const char* name) { return std::strcmp(row.pszBox, name) == 0; };
    // The row of this box uses result 18 to go on to "6b"; its results 1 and 0 have no successor
    // and end the chart.
    if (is("Correct_AC_CI")) return Correct_AC_CI(pContext, 1);
    if (is("step 12 (by the larger CLF)")) return AC2_STEP_12(pContext, 1);
    if (is("step 12 (direct)")) return AC2_STEP_12(pContext, 0);
    if (is("AC2_BOX_C2L07")) {
        // The box's pair waits in the context's list for the C2L check.
        const int r = AC2_BOX_C2L07(pContext);
        // Runs after the box, whatever its result, as long as the box left a value. The 0 marks
        // the pair as a direct CLF, the same coding that Ac2ChangeClfAs uses.
        if (!AcIsMissing(pContext->CLF_d_new_SS3_SS4))
            pContext->lstPairVal.SetValue(pContext->SS3, pContext->SS4, m_nFreqIndex, 0, pContext->CLF_d_new_SS3_SS4);
        return r;
    }
    for (const CAc2Box& box : kAc2Boxes)
        if (is(box.pszName)) return (this->*box.pfnBox)(pContext);
    // Reached when the table names a box that neither the tests above nor kAc2Boxes know. The -2
    // makes the chart return 0.
    AHP_TRACE("(AC2)\t%s\texception occurs", row.pszBox);
    return -2;
}

// ---- the driver's own steps ---------------------------------------------------------------------

void CAutoHP::Ac2CheckPair(LPCTSTR lpszA, LPCTSTR lpszB, LPCTSTR lpszTagX, LPCTSTR lpszTagY, CAHPPairVal2List& list) {
    // Asks two questions about the pair A to B and acts on the first that fits. The target test
    // wins: an A that is both target and acoustic, with a structural B, goes to SkipClfStep and
    // never reaches UPDATE_CLF12. If neither fits, nothing is done. The caller must already have
    // put its own change in the list, and evaluates the list afterwards.
    CHSEAResultData* rd = m_resultData.GetResultData();
    if (IsTargetSubsystem(lpszA) && IsStructure(lpszB)) {
        AHP_TRACE("%s\tgoto YES", lpszTagX);
        SkipClfStep(rd, lpszA, lpszB, &list);
        return;
    }
    AHP_TRACE("%s\tgoto NO", lpszTagX);
    if (IsAcoustic(lpszA) && IsStructure(lpszB)) {
        AHP_TRACE("%s\tgoto YES", lpszTagY);
        UPDATE_CLF12(rd, lpszA, lpszB, list);
    } else {
        AHP_TRACE("%s\tgoto NO", lpszTagY);
    }
}

// Evaluates the collected changes against SSt and turns the outcome into a chart result. 1 and 0
// pick the row's two successors. The rows that use this check have no special entry for 3 and no
// pszOther, so 3 ends the chart with 1, where a plain -2 would end it with 0.
int CAutoHP::Ac2TotalErrorCheck(CAHPPairVal2List& list, tagAcBoxContext* pContext, int bOwnResults) {
    // The C2L check is the one caller that evaluates over m_arrResultData; the other steps gather
    // the results of all sources anew.
    std::vector<CHSEAResultData*> results;
    if (bOwnResults) results = m_arrResultData;
    else GetAllSourceResultData(results);
    const int e = TotalErrorImprovement(list, results, m_resultData.GetResultData(), pContext->SSt, 1, 0);
    // Emptied whatever the outcome. This matters for the context's list, which outlives the step:
    // the chart can come back to the C2L path in the same run and would otherwise evaluate the old
    // pairs a second time.
    list.RemoveAll();
    // When reading a log, note that the word is the opposite of the table column. Outcome 0 is
    // logged as YES but takes the row's pszNo, so "step A-4" then goes on to "A2L-RB"; outcome 1
    // is logged as NO and takes pszYes.
    if (e == 0) AHP_TRACE("(32b)S2\tgoto YES");
    else if (e == 1) AHP_TRACE("(32b)S2\tgoto NO");
    // A negative modal energy (-2, the change taken back) ends the chart as a finished run.
    return e == -2 ? 3 : e;
}

// Lets COMP_DGCLF choose which of the pair's two CLFs is changed. The four references are fields
// of the context; only the old and new value of the chosen kind are passed on, so the other two
// keep what they held.
int CAutoHP::Ac2ChangeClf(LPCTSTR lpszPrefix, LPCTSTR lpszRoleA, LPCTSTR lpszA, LPCTSTR lpszRoleB, LPCTSTR lpszB,
                          double& dD, double& dNewD, double& dG, double& dNewG, CAHPPairVal2List& list) {
    CHSEAResultData* rd = m_resultData.GetResultData();
    const int d = COMP_DGCLF("(35P)", rd, lpszRoleA, lpszA, lpszRoleB, lpszB);
    // Both arms of each conditional are references to double, so the result is still a reference
    // and the called method writes straight into the context.
    return Ac2ChangeClfAs(lpszPrefix, lpszRoleA, lpszA, lpszRoleB, lpszB, d, d ? dD : dG, d ? dNewD : dNewG, list);
}

// Changes one CLF of the pair and lists it only on success. Any other result of DGCLF_UPDOWN is
// handed back as the chart result, for example 19, which the rows of these steps send to "16".
int CAutoHP::Ac2ChangeClfAs(LPCTSTR lpszPrefix, LPCTSTR lpszRoleA, LPCTSTR lpszA, LPCTSTR lpszRoleB, LPCTSTR lpszB,
                            int bDirect, double& dOld, double& dNew, CAHPPairVal2List& list) {
    const int r = DGCLF_UPDOWN(lpszPrefix, m_resultData.GetResultData(), lpszRoleA, lpszA, lpszRoleB, lpszB, dOld, dNew,
                               0.8, bDirect);
    // Nothing has been listed at this point, so callers must return this result and not run an
    // error check on a list without their change.
    if (r != 1) return r;
    list.SetValue(lpszA, lpszB, m_nFreqIndex, bDirect ? 0 : 1, dNew);
    return 1;
}

// Guards the steps that apply a value which they do not compute themselves. The steps answer false
// with -2, which stops the chart before an unset CLF can enter a list.
bool CAutoHP::Ac2HasValue(LPCTSTR lpszTag, double dValue) {
    if (!AcIsMissing(dValue)) return true;
    AHP_TRACE("%s\texception occurs", lpszTag);
    return false;
}

// Applies the direct CLF from SS1 to SSt that the context already holds, together with what the
// pair check does, and lets the total error decide. Result 1 goes on to the second entry of box 3,
// 0 to "A2L-RB".
int CAutoHP::AC2_STEP_A04(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC2_STEP_A04", -1);
    if (!Ac2HasValue("(A-4)", pContext->CLF_d_new_SS1_SSt)) return -2;
    CAHPPairVal2List list;
    // Listed before the pair check, since that check receives the list and works on top of this
    // change.
    list.SetValue(pContext->SS1, pContext->SSt, m_nFreqIndex, 0, pContext->CLF_d_new_SS1_SSt);
    Ac2CheckPair(pContext->SS1, pContext->SSt, "(A-4aa)", "(A-4a)", list);
    return Ac2TotalErrorCheck(list, pContext, 0);
}

// The counterpart of AC2_STEP_A04 for SS2 to SSt. It does not use Ac2CheckPair because its second
// question is wider: it asks only whether SSt is a structure, not whether SS2 is acoustic.
// Replacing the code by that helper would drop the update for an SS2 that is not acoustic.
int CAutoHP::AC2_STEP_A2L11a(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC2_STEP_A2L11a", -1);
    if (!Ac2HasValue("(A2L-11a)", pContext->CLF_d_new_SS2_SSt)) return -2;
    CAHPPairVal2List list;
    list.SetValue(pContext->SS2, pContext->SSt, m_nFreqIndex, 0, pContext->CLF_d_new_SS2_SSt);
    if (IsTargetSubsystem(pContext->SS2) && IsStructure(pContext->SSt)) {
        AHP_TRACE("(A2L-11a)\tgoto YES");
        SkipClfStep(m_resultData.GetResultData(), pContext->SS2, pContext->SSt, &list);
    } else {
        AHP_TRACE("(A2L-11a)\tgoto NO");
        if (IsStructure(pContext->SSt)) {
            AHP_TRACE("(A2L-12)\tgoto YES");
            UPDATE_CLF12(m_resultData.GetResultData(), pContext->SS2, pContext->SSt, list);
        } else {
            AHP_TRACE("(A2L-12)\tgoto NO");
        }
    }
    return Ac2TotalErrorCheck(list, pContext, 0);
}

// Unlike the SS1 steps, this one does not ask whether SS00 is a target or acoustic; a structural
// SSt is enough for UPDATE_CLF12. COMP_DGCLF picks the CLF to change.
int CAutoHP::AC2_STEP_6b2(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC2_STEP_6b2", -1);
    CAHPPairVal2List list;
    // A reference, not a copy: the old and new CLF must end up in the context itself.
    tagAcBoxContext& c = *pContext;
    const int r = Ac2ChangeClf("(6b2)", "SS00", c.SS00, "SSt", c.SSt, c.CLF_d_SS00_SSt, c.CLF_d_new_SS00_SSt,
                               c.CLF_g_SS00_SSt, c.CLF_g_new_SS00_SSt, list);
    if (r != 1) return r;
    if (IsStructure(pContext->SSt)) {
        AHP_TRACE("(6b4)\tgoto YES");
        UPDATE_CLF12(m_resultData.GetResultData(), pContext->SS00, pContext->SSt, list);
    } else {
        AHP_TRACE("(6b4)\tgoto NO");
    }
    return Ac2TotalErrorCheck(list, pContext, 0);
}

// Changes the CLF of SS00 to SSt that is not the direct one, without asking COMP_DGCLF. The
// present value is read from the result data first and stored in the context, because the change
// starts from that field.
int CAutoHP::AC2_STEP_54(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC2_STEP_54", -1);
    const double g = m_resultData.GetGClf(pContext->SS00, pContext->SSt);
    pContext->CLF_g_SS00_SSt = g;
    AHP_TRACE("(54)S2\tCLF_g_SS00_SSt=%e", g);
    // An unset CLF counts as none: it is never scaled.
    if (AcIsMissing(g) || g < 1.1e-20) {
        AHP_TRACE("(54)S2\tgoto NO");
        // 19 is this row's special result and leads to "16". A CLF of 5e-21 lies below the limit
        // of 1.1e-20 and leaves here, while 2e-20 goes on to be changed.
        return 19;
    }
    AHP_TRACE("(54)S2\tgoto YES");
    CAHPPairVal2List list;
    // The fixed 0 means not direct, so the pair enters the list with 1 as its kind.
    const int r = Ac2ChangeClfAs("(56)S2", "SS00", pContext->SS00, "SSt", pContext->SSt, 0, pContext->CLF_g_SS00_SSt,
                                 pContext->CLF_g_new_SS00_SSt, list);
    if (r != 1) return r;
    return Ac2TotalErrorCheck(list, pContext, 0);
}

// Both entries run this same test; what differs is the row that follows. From entry A the next
// step picks the CLF through COMP_DGCLF, from entry B it always changes the direct one.
int CAutoHP::AC2_STEP_7b1(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC2_STEP_7b1", -1);
    // Without a model the answer is NO, which leads both entries to "16".
    const bool bYes = m_pModel && m_pModel->IsConnected(pContext->SS1, pContext->SSt, 0) == 1;
    AHP_TRACE("(7b1)\tgoto %s", AcBoxYesNo(bYes));
    return bYes ? 1 : 0;
}

// The flag comes from the box name in the table, by way of RunAc2Place. Both forms write to the
// same context fields for the direct CLF; only the first can change the other kind instead. After
// a successful change the pair check and the total error check are the same for both.
int CAutoHP::AC2_STEP_12(tagAcBoxContext* pContext, int bByLargerClf) {
    AHP_STEP_FRAME("AC2_STEP_12", -1);
    CAHPPairVal2List list;
    tagAcBoxContext& c = *pContext;
    const int r = bByLargerClf ? Ac2ChangeClf("(12)", "SS1", c.SS1, "SSt", c.SSt, c.CLF_d_SS1_SSt, c.CLF_d_new_SS1_SSt,
                                              c.CLF_g_SS1_SSt, c.CLF_g_new_SS1_SSt, list)
                               : Ac2ChangeClfAs("(12)", "SS1", c.SS1, "SSt", c.SSt, 1, c.CLF_d_SS1_SSt,
                                                c.CLF_d_new_SS1_SSt, list);
    if (r != 1) return r;
    Ac2CheckPair(pContext->SS1, pContext->SSt, "(12c)", "(12a)", list);
    return Ac2TotalErrorCheck(list, pContext, 0);
}

// Applies the CLF that box 12b computed. It uses UPDATE_CLFs and not the total error check, so its
// result says nothing about improvement: 1 means only that the step ran to its end.
int CAutoHP::AC2_STEP_B2L3a(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC2_STEP_B2L3a", -1);
    // Box 12b resets this field before it does anything else, so a value found here belongs to the
    // present round and is not left from an earlier one.
    if (!Ac2HasValue("(B2L-3a)", pContext->CLF_d_new_SS2_SS1)) return -2;
    CAHPPairVal2List list;
    list.SetValue(pContext->SS2, pContext->SS1, m_nFreqIndex, 0, pContext->CLF_d_new_SS2_SS1);
    Ac2CheckPair(pContext->SS2, pContext->SS1, "(B2L-3a)", "(B2L-4)", list);
    // Box 14 follows whether the update was kept, refused or taken back.
    UPDATE_CLFs("(13)", list);
    return 1;
}

// Not the same as AC2_BOX_C2L07, which the chart enters at "C2L-7". This step follows box C2L-6,
// may pick either kind of CLF and puts the pair in the context's list itself. No evaluation
// happens here; it waits for "C2L check".
int CAutoHP::AC2_STEP_C2L07(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC2_STEP_C2L07", -1);
    return Ac2ChangeClf("(C2L-7)", "SS3", pContext->SS3, "SS4", pContext->SS4, pContext->CLF_d_SS3_SS4,
                        pContext->CLF_d_new_SS3_SS4, pContext->CLF_g_SS3_SS4, pContext->CLF_g_new_SS3_SS4,
                        pContext->lstPairVal);
}

// Adds SS3 to SS1 to the pending changes of the C2L path. The pair check gets the context's list
// too, so its changes are judged along with this one.
int CAutoHP::AC2_STEP_C2L08a(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC2_STEP_C2L08a", -1);
    if (!Ac2HasValue("(C2L-8a)", pContext->CLF_d_new_SS3_SS1)) return -2;
    pContext->lstPairVal.SetValue(pContext->SS3, pContext->SS1, m_nFreqIndex, 0, pContext->CLF_d_new_SS3_SS1);
    Ac2CheckPair(pContext->SS3, pContext->SS1, "(C2L-8a)", "(C2L-9)", pContext->lstPairVal);
    return 1;
}

int CAutoHP::AC2_STEP_C2LCheck(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC2_STEP_C2LCheck", -1);
    // Judges the pending changes as one set: they are evaluated together, not pair by pair.
    return Ac2TotalErrorCheck(pContext->lstPairVal, pContext, 1);
}

// ---- wrappers of first-layer boxes --------------------------------------------------------------

AHP_BOX_AS(AC2_BOX_2, AC1_BOX_2)
AHP_BOX_AS(AC2_BOX_3, AC1_BOX_3)
AHP_BOX_AS(AC2_BOX_5, AC1_BOX_5)
AHP_BOX_AS(AC2_BOX_6, AC1_BOX_6)
AHP_BOX_AS(AC2_BOX_6b, AC1_BOX_6b)
AHP_BOX_AS(AC2_BOX_7, AC1_BOX_7)
AHP_BOX_AS(AC2_BOX_15, AC1_BOX_15)
AHP_BOX_AS(AC2_BOX_16, AC1_BOX_16)
AHP_BOX_AS(AC2_BOX_A02, AC1_BOX_A02)
AHP_BOX_AS(AC2_BOX_A03, AC1_BOX_A03)
AHP_BOX_AS(AC2_BOX_A04, AC1_BOX_A04)
AHP_BOX_AS(AC2_BOX_12a, AC1_BOX_12a)
AHP_BOX_AS(AC2_BOX_13a, AC1_BOX_13a)
AHP_BOX_AS(AC2_BOX_13m, AC1_BOX_13m)
AHP_BOX_AS(AC2_BOX_13n, AC1_BOX_13n)
AHP_BOX_AS(AC2_BOX_6b1, AC2_BOX_60)


// ---- boxes of the chart -------------------------------------------------------------------------

int CAutoHP::AC2_BOX_6Note1(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC2_BOX_6Note1", -1);
    static const char tag[] = "(6a)";
    AC_BOX_SHOW(tag, SS0);
    AC_BOX_SHOW(tag, SS1);
    AC_BOX_SHOW(tag, SSt);
    // These paths were put in the context by an earlier box, on the first entry by AC2_BOX_A2L1.
    // They are read here but not recalculated.
    CHSEADominantPathData* pPaths = pContext->DpSSt.GetPowerContribution();
    const int nBand = m_resultData.GetFreqIndex();
    if (!pPaths || pPaths->FindMarkedPath(nBand) <= 0) {
        AHP_TRACE("%s\texception occurs", tag);
        return -2;
    }
    const int nLength = pPaths->GetPathLength(nBand, 0);
    for (int i = 0; i < nLength; ++i)
        AHP_TRACE("%s\t[candidate]\tSSt DP1 SS(n=%d)=%s", tag, i, pPaths->GetNodeName(nBand, 0, i).GetString());
    // The strongest path starts at the input itself and not at a subsystem. Neither row of this
    // box lists 19 or has a pszOther, so the chart ends here with 1.
    if (nLength > 0 && pPaths->GetNodeMarker(nBand, 0, 0) == DP_MARKER_INPUT) {
        AHP_TRACE("%s\tSSt DP1=Inpurt Power", tag);
        return 19;
    }
    // Only the first path, rank 0, is judged; a loop or an error in a lower rank does not count.
    // YES leads to "16".
    const bool bYes = pPaths->IsLooped(nBand, 0) || pPaths->IsError(nBand, 0);
    AHP_TRACE("%s\tgo to %s", tag, AcBoxYesNo(bYes));
    return bYes ? 1 : 0;
}

int CAutoHP::AC2_BOX_6aa(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC2_BOX_6aa", -1);
    AC_BOX_SHOW("(6aa)", SS1);
    // A target SS1 leads to "16", so the steps from "6b" onward are reached only with an SS1 that
    // is not a target.
    const bool bYes = IsTargetSubsystem(pContext->SS1) != 0;
    AHP_TRACE("(6aa)\tgoto %s", AcBoxYesNo(bYes));
    return bYes ? 1 : 0;
}

int CAutoHP::AC2_BOX_7a(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC2_BOX_7a", -1);
    AC_BOX_SHOW("(7a)", SS1);
    // Decides between the two ways from here: a structural SS1 enters the C2L path, any other goes
    // to "step 7b1 (entry B)".
    const bool bYes = IsStructure(pContext->SS1) == 1;
    AHP_TRACE("(7a)\tgo to %s", AcBoxYesNo(bYes));
    return bYes ? 1 : 0;
}

// YES as soon as one structural-model source has an ER to SSt above 0. The loop still runs to the
// end so that the log shows every source. With no results at all the answer is NO.
int CAutoHP::AC2_BOX_7c(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC2_BOX_7c", -1);
    AC_BOX_SHOW("(7c)", SS0);
    AC_BOX_SHOW("(7c)", SSt);
    std::vector<CHSEAResultData*> results;
    GetModelStResultData(results);
    bool bYes = false;
    for (CHSEAResultData* p : results) {
        const CString strSource = CGfxUtil::WithoutWaveSuffix(p->GetSourceSubsystem());
        const double er = GetExpER(strSource, pContext->SSt, m_nFreqIndex);
        AHP_TRACE("(7c)\tSSsrc=%s\tER_exp_SSsrc_SSt=%e", strSource.GetString(), er);
        if (er > 0) bYes = true;
    }
    AHP_TRACE("(7c)\tgo to %s", AcBoxYesNo(bYes));
    return bYes ? 1 : 0;
}

// Looks only at sources with an ER to SSt and says NO if the error of SSt is too low for at least
// one of them. If none has an ER, nothing can be flagged and the answer is YES.
int CAutoHP::AC2_BOX_7d(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC2_BOX_7d", -1);
    AC_BOX_SHOW("(7d)", SS0);
    AC_BOX_SHOW("(7d)", SSt);
    std::vector<CHSEAResultData*> results;
    GetModelStResultData(results);
    bool bFlagged = false;
    for (CHSEAResultData* p : results) {
        const CString strSource = CGfxUtil::WithoutWaveSuffix(p->GetSourceSubsystem());
        // Written as a negated "greater than" so that a value that is not a number is passed over
        // as well.
        if (!(GetExpER(strSource, pContext->SSt, m_nFreqIndex) > 0)) continue;
        RecalcResultData({p}, m_nFreqIndex);
        // A separate evaluator at the same frequency index, so that reading this source's error
        // does not redirect m_mer, which other boxes use.
        CAHPMER mer;
        mer.SetFreqIndex(m_mer.GetFreqIndex());
        mer.SetResultData(p);
        const double err = mer.GetMERError(pContext->SSt);
        const double tv = GetSourceTargetValue(p);
        AHP_TRACE("(7d)\tSSsrc=%s\tSSt Err=%e", strSource.GetString(), err);
        AHP_TRACE("(7d)\tTargetValue=%e", tv);
        // The limit itself counts as too low: with a target value of 3, an error of -3 is flagged
        // and -2.9 is not. A missing error flags nothing.
        if (!AcIsMissing(err) && err <= -tv) bFlagged = true;
    }
    AHP_TRACE("(7d)\tgo to %s", AcBoxYesNo(!bFlagged));
    return bFlagged ? 0 : 1;
}

int CAutoHP::AC2_BOX_9(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC2_BOX_9", -1);
    AC_BOX_SHOW("(9)", SS0);
    AC_BOX_SHOW("(9)", SS1);
    const double err = m_mer.GetMERError(pContext->SS1);
    AHP_TRACE("(9)\tSS1 Err=%e", err);
    if (AcIsMissing(err)) {
        AHP_TRACE("(9)\texception occurs");
        return -2;
    }
    // The sign is ignored and the limit is included: -1.0 gives YES, 1.2 gives NO and leads to box
    // 9a.
    const bool bYes = std::fabs(err) <= 1.0;
    AHP_TRACE("(9)\tgoto %s", AcBoxYesNo(bYes));
    // Refreshed for both answers; box 33 reads this list. After a missing error the box has
    // already returned, and the list keeps its former content.
    pContext->arrResultData.clear();
    GetAllSourceResultData(pContext->arrResultData);
    return bYes ? 1 : 0;
}

int CAutoHP::AC2_BOX_9a(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC2_BOX_9a", -1);
    AC_BOX_SHOW("(9a)", SS0);
    AC_BOX_SHOW("(9a)", SS1);
    AHP_TRACE("(9a)\tCount=%d", m_nCycle);
    // The way through box 10 to the B2L path is therefore open only while m_nCycle is 0; later
    // cycles go to "step 7b1 (entry A)".
    AHP_TRACE("(9a)\tgoto %s", AcBoxYesNo(m_nCycle != 0));
    return m_nCycle != 0 ? 1 : 0;
}

// Walks the paths by rank and returns the first start node that is not the subsystem itself. A
// marker or an empty path gives an empty name, which also stops the search, so lower ranks are not
// tried. If every rank starts at lpszOf, that name comes back, so callers must not take the result
// to be a different subsystem.
CString CAutoHP::Ac2FirstFeeder(LPCTSTR lpszTag, LPCTSTR lpszRole, CHSEADominantPathData* pPaths, LPCTSTR lpszOf) {
    const int nBand = m_resultData.GetFreqIndex();
    CString s;
    const int nRanks = pPaths->GetRankCount();
    for (int i = 0; i < nRanks; ++i) {
        s = pPaths->GetPathLength(nBand, i) > 0 ? Ac2NodeName(pPaths, nBand, i, 0) : CString();
        AHP_TRACE("%s\t%s=%s", lpszTag, lpszRole, s.GetString());
        // A node of the other side is moved to the source side. The counterpart of lpszOf thereby
        // turns into lpszOf itself, which is why the comparison below has to come after the swap.
        if (!s.IsEmpty() && CGfxUtil::GetSide(s) != m_nSrcSide) {
            CGfxUtil::SwapSideSuffix(s);
            AHP_TRACE("%s\t%s=%s", lpszTag, lpszRole, s.GetString());
        }
        if (g_bAHPAbort.load() || s != lpszOf) break;
    }
    return s;
}

// Calculates the paths into one subsystem and returns them only if a marked path exists. On
// failure they are released here. On success the caller has to take care of them; both callers
// hand them to a field of the context.
CHSEADominantPathData* CAutoHP::Ac2PathsInto(LPCTSTR lpszTag, LPCTSTR lpszRole, LPCTSTR lpszName) {
    const int nBand = m_resultData.GetFreqIndex();
    CHSEADominantPathData* pPaths = CalcCheckPaths(m_resultData.GetResultData(), CanonicalName(lpszName));
    if (!pPaths || pPaths->FindMarkedPath(nBand) <= 0) {
        if (pPaths) pPaths->ExternalRelease();
        AHP_TRACE("%s\texception occurs", lpszTag);
        return nullptr;
    }
    const int nLength = pPaths->GetPathLength(nBand, 0);
    for (int n = 0; n < nLength; ++n)
        AHP_TRACE("%s\t[candidate]\t%s DP1(n=%d)=%s", lpszTag, lpszRole, n,
                  pPaths->GetNodeName(nBand, 0, n).GetString());
    return pPaths;
}

int CAutoHP::AC2_BOX_10(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC2_BOX_10", -1);
    AC_BOX_SHOW("(10)", SS0);
    AC_BOX_SHOW("(10)", SS1);
    // Old results are cleared before the calculation, so that a return with -2 leaves no SS2 or
    // paths from an earlier round.
    pContext->SS2.Empty();
    pContext->DpSS1.SetPowerContribution(nullptr);
    CHSEADominantPathData* pPaths = Ac2PathsInto("(10)", "SS1", pContext->SS1);
    if (!pPaths) return -2;
    const CString s = Ac2FirstFeeder("(10)", "SS2", pPaths, pContext->SS1);
    // Handed over before the name is tested, so that the -2 return below also leaves the paths
    // with the context.
    pContext->DpSS1.SetPowerContribution(pPaths);
    // A first path that starts at a marker names no subsystem for the boxes that follow.
    if (s.IsEmpty()) {
        AHP_TRACE("(10)\texception occurs");
        return -2;
    }
    pContext->SS2 = s;
    // A structural SS2 ends the B2L path, as 19 leads to "16". SS2 is set in that case too.
    return IsStructure(s) ? 19 : 1;
}

// Works like box 10, one layer nearer to SSt: it takes SS1 from the paths into SSt. It accepts
// structural feeders as well; boxes A2L-3a and 7a sort these out later.
int CAutoHP::AC2_BOX_A2L1(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC2_BOX_A2L1", -1);
    static const char tag[] = "(A2L-1)";
    AC_BOX_SHOW(tag, SS0);
    AC_BOX_SHOW(tag, SSt);
    pContext->SS1.Empty();
    pContext->DpSSt.SetPowerContribution(nullptr);
    CHSEADominantPathData* pPaths = Ac2PathsInto(tag, "SSt", pContext->SSt);
    if (!pPaths) return -2;
    const CString s = Ac2FirstFeeder(tag, "SS1", pPaths, pContext->SSt);
    pContext->DpSSt.SetPowerContribution(pPaths);
    if (s.IsEmpty()) {
        AHP_TRACE("%s\texception occurs", tag);
        return -2;
    }
    pContext->SS1 = s;
    return 1;
}

// Only computes the lowered CLF of SS2 to SS1. Nothing is applied until "step B2L-3a" reads the
// new value from the context.
int CAutoHP::AC2_BOX_12b(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC2_BOX_12b", -1);
    AC_BOX_SHOW("(12)", SS0);
    AC_BOX_SHOW("(12)", SS1);
    AC_BOX_SHOW("(12)", SS2);
    return Ac2ScaleConnected("(12)", "SS2", pContext->SS2, "SS1", pContext->SS1, pContext->CLF_d_SS2_SS1,
                             pContext->CLF_d_new_SS2_SS1);
}

int CAutoHP::Ac2ScaleConnected(LPCTSTR lpszTag, LPCTSTR lpszRoleA, LPCTSTR lpszA, LPCTSTR lpszRoleB, LPCTSTR lpszB,
                               double& dCurrent, double& dNew) {
    // Both values are reset before the first return. A pair that is not connected thus leaves them
    // unset, and a later Ac2HasValue cannot pass on an old number.
    dCurrent = dNew = kAcClfUnset;
    if (!m_pModel || m_pModel->IsConnected(lpszA, lpszB, 0) != 1) {
        AHP_TRACE("%s\t%s and %s not connected", lpszTag, lpszRoleA, lpszRoleB);
        return 19;
    }
    // A CLF that is not above 0 is none: 0.8 times it is no value the model takes.
    return AcScaleDirectClf(*this, __LINE__, lpszTag, CString(lpszRoleA) + "_" + lpszRoleB, lpszA, lpszB, 0.8, true,
                            dCurrent, dNew);
}

int CAutoHP::AC2_BOX_14(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC2_BOX_14", -1);
    AC_BOX_SHOW("(14)", SS0);
    AC_BOX_SHOW("(14)", SS1);
    const double err = m_mer.GetMERError(pContext->SS1);
    AHP_TRACE("(14)\tSS1 Err=%e", err);
    if (AcIsMissing(err)) {
        AHP_TRACE("(14)\texception occurs");
        return -2;
    }
    AHP_TRACE("(14)\tTargetValue=%e", pContext->SrcTargetValue);
    // Here the limit itself gives NO. With a target value of 3, an error of -2.5 gives YES and
    // leads to box 15, while -3 gives NO and leads to "16".
    const bool bYes = err > -pContext->SrcTargetValue;
    AHP_TRACE("(14)\tgo to %s", AcBoxYesNo(bYes));
    return bYes ? 1 : 0;
}

// Asks whether the CLF to SSt of another acoustic source has already been lowered. YES goes
// straight to "A2L-RB", past the steps that would change the CLFs into SSt.
int CAutoHP::AC2_BOX_A2L2(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC2_BOX_A2L2", -1);
    static const char tag[] = "(A2L-2)";
    AC_BOX_SHOW(tag, SS0);
    AC_BOX_SHOW(tag, SSt);
    std::vector<CHSEAResultData*> results;
    GetModelAcResultData(results);
    const CString strSS0 = CGfxUtil::WithoutWaveSuffix(pContext->SS0);
    const CString strSSt = CGfxUtil::WithoutWaveSuffix(pContext->SSt);
    bool bYes = false;
    for (CHSEAResultData* p : results) {
        const CString strSource = CGfxUtil::WithoutWaveSuffix(p->GetSourceSubsystem());
        // SS0 is left out, with wave suffixes removed on both sides so that the names can be
        // compared. A lowering recorded for SS0 itself does not block the path.
        if (strSource == strSS0) continue;
        double dOld = 0.0, dNew = 0.0;
        m_lstClfUpDown.GetValues(strSource, strSSt, dOld, dNew);
        AHP_TRACE("%s\t[candidate]\t[%s]->SSt\told=%e\tnew=%e", tag, strSource.GetString(), dOld, dNew);
        // The first hit settles the answer, but the loop goes on so that the values of the
        // remaining sources are logged.
        if (!bYes && m_lstClfUpDown.IsLowered(strSource, strSSt)) bYes = true;
    }
    AHP_TRACE("%s\tgo to %s", tag, AcBoxYesNo(bYes));
    return bYes ? 1 : 0;
}

int CAutoHP::AC2_BOX_A2L3(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC2_BOX_A2L3", -1);
    static const char tag[] = "(A2L-3)";
    AC_BOX_SHOW(tag, SS0);
    AC_BOX_SHOW(tag, SS1);
    AC_BOX_SHOW(tag, SSt);
    // The same test as in AC2_STEP_7b1, but here NO leads to "A2L-RB" instead of "16".
    const bool bYes = m_pModel && m_pModel->IsConnected(pContext->SS1, pContext->SSt, 0) == 1;
    AHP_TRACE("%s\tgo to %s", tag, AcBoxYesNo(bYes));
    return bYes ? 1 : 0;
}

int CAutoHP::AC2_BOX_A2L3a(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC2_BOX_A2L3a", -1);
    static const char tag[] = "(A2L-3a)";
    AC_BOX_SHOW(tag, SS0);
    AC_BOX_SHOW(tag, SS1);
    AC_BOX_SHOW(tag, SSt);
    // Only a structural SS1 has to pass the further test of box A2L-3b; any other goes directly to
    // "A02".
    const bool bYes = IsStructure(pContext->SS1) == 1;
    AHP_TRACE("%s\tgo to %s", tag, AcBoxYesNo(bYes));
    return bYes ? 1 : 0;
}

int CAutoHP::AC2_BOX_A2L3b(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC2_BOX_A2L3b", -1);
    static const char tag[] = "(A2L-3b)";
    AC_BOX_SHOW(tag, SS0);
    AC_BOX_SHOW(tag, SS1);
    AC_BOX_SHOW(tag, SSt);
    // A value above 0 brings the structural SS1 back to "A02"; without one the chart leaves SS1
    // and goes on with "A2L-5".
    const double e = GetSafeMaxClf(pContext->SS1, pContext->SSt, m_nFreqIndex);
    AHP_TRACE("%s\tCLF_exp_ss1_sst=%e", tag, e);
    AHP_TRACE("%s\tgo to %s", tag, AcBoxYesNo(e > 0));
    return e > 0 ? 1 : 0;
}

int CAutoHP::AC2_BOX_B2L1(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC2_BOX_B2L1", -1);
    static const char tag[] = "(B2L-1)";
    AC_BOX_SHOW(tag, SS0);
    AC_BOX_SHOW(tag, SS1);
    AC_BOX_SHOW(tag, SS2);
    double dOld = 0.0, dNew = 0.0;
    m_lstClfUpDown.GetValues(pContext->SS2, pContext->SS1, dOld, dNew);
    AHP_TRACE("%s\tSS2->SS1\told=%e\tnew=%e", tag, dOld, dNew);
    // A CLF that was raised before is not touched by this path: YES leads to "16", ahead of box
    // 12b, which would scale the same pair by 0.8.
    const bool bYes = m_lstClfUpDown.IsUp(pContext->SS2, pContext->SS1) != 0;
    AHP_TRACE("%s\tgo to %s", tag, AcBoxYesNo(bYes));
    return bYes ? 1 : 0;
}

// ---- boxes that no transition enters ------------------------------------------------------------

int CAutoHP::AC2_BOX_6b2(tagAcBoxContext* pContext) {
    // Shares its number with AC2_STEP_6b2, which is the one the table runs. This box only computes
    // the direct CLF; it neither lists nor evaluates it.
    AHP_STEP_FRAME("AC2_BOX_6b2", -1);
    AC_BOX_SHOW("(6b2)", SS0);
    AC_BOX_SHOW("(6b2)", SS00);
    AC_BOX_SHOW("(6b2)", SSt);
    return Ac2ScaleConnected("(6b2)", "SS00", pContext->SS00, "SSt", pContext->SSt, pContext->CLF_d_SS00_SSt,
                             pContext->CLF_d_new_SS00_SSt);
}

int CAutoHP::AC2_BOX_7b(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC2_BOX_7b", -1);
    AC_BOX_SHOW("(7b)", SS0);
    AC_BOX_SHOW("(7b)", SS1);
    AC_BOX_SHOW("(7b)", SSt);
    return Ac2ScaleConnected("(7b)", "SS1", pContext->SS1, "SSt", pContext->SSt, pContext->CLF_d_SS1_SSt,
                             pContext->CLF_d_new_SS1_SSt);
}

double CAutoHP::Ac2TargetValueOf(LPCTSTR lpszSource) const { return TargetValueOf(lpszSource ? lpszSource : ""); }

// Returns the error limit for SSt, which is the larger of SS0's target value and half the spread
// of the errors. It also fills errors with one entry per result, in the same order, and the
// callers rely on this when they use one index for both.
double CAutoHP::Ac2ErrorSpread(LPCTSTR lpszTag, tagAcBoxContext* pContext, const std::vector<CHSEAResultData*>& results,
                               std::vector<double>& errors) {
    CHSEASubsystemTable sources;
    GetSourceSubsystems(sources);
    // Started the wrong way round on purpose: if no error is found, dMax stays below dMin, and the
    // test further down sees that there is no spread.
    double dMax = -static_cast<double>(FLT_MAX), dMin = static_cast<double>(FLT_MAX);
    errors.clear();
    for (CHSEAResultData* p : results) {
        if (!p) {
            // Keeps the two lists in step; leaving the entry out would shift the errors that
            // follow to the wrong source.
            errors.push_back(kAcClfUnset);
            continue;
        }
        const CString strSource = CGfxUtil::WithoutWaveSuffix(p->GetSourceSubsystem());
        bool bKnown = false;
        for (int k = 0; k < sources.GetCount() && !bKnown; ++k)
            bKnown = CGfxUtil::WithoutWaveSuffix(sources.GetName(k)) == strSource;
        // Only results whose source is not in the source table are recalculated; the others are
        // read as they stand.
        if (!bKnown) RecalcResultData({p}, m_nFreqIndex);
        CAHPMER mer;
        mer.SetFreqIndex(m_mer.GetFreqIndex());
        mer.SetResultData(p);
        const double err = mer.GetMERError(pContext->SSt);
        const double tv = GetSourceTargetValue(p);
        AHP_TRACE("%s\t[candidate]\tSSsrc=%s\tTarget Value=%e\tSSt Err=%e", lpszTag, strSource.GetString(), tv, err);
        errors.push_back(err);
        if (AcIsMissing(err)) continue;
        dMax = std::max(dMax, err);
        dMin = std::min(dMin, err);
    }
    const double tv0 = Ac2TargetValueOf(pContext->SS0);
    // Without any error there is no spread: the source's target value stands.
    const double spread = dMax >= dMin ? std::fabs(dMax - dMin) : 0.0;
    // Errors of 6 and -4 have a spread of 10. With a target value of 3 this exceeds 6, so the
    // limit is 5. Errors of 2 and -1 have a spread of 3, and the limit stays at 3.
    const double alpha = spread > 2.0 * tv0 ? spread * 0.5 : tv0;
    AHP_TRACE("%s\tAlpha=%e\tMax Err=%e\tMin Err=%e\tTarget Value=%e", lpszTag, alpha, dMax, dMin, tv0);
    return alpha;
}

int CAutoHP::AC2_BOX_33(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC2_BOX_33", -1);
    AC_BOX_SHOW("(33)S2", SS0);
    AC_BOX_SHOW("(33)S2", SSt);
    // The list comes from box 9, so this box depends on that one having run before it.
    if (pContext->arrResultData.empty()) {
        AHP_TRACE("(33)S2\texception occurs");
        return -2;
    }
    std::vector<double> errors;
    const double alpha = Ac2ErrorSpread("(33)S2", pContext, pContext->arrResultData, errors);
    const CString strSS0 = CGfxUtil::WithoutWaveSuffix(pContext->SS0);
    bool bYes = true;
    for (std::size_t i = 0; i < errors.size(); ++i) {
        CHSEAResultData* p = pContext->arrResultData[i];
        // SS0 is not tested, although its error did count for the spread. With a limit of 5,
        // another source at exactly 5 already gives NO.
        if (p && CGfxUtil::WithoutWaveSuffix(p->GetSourceSubsystem()) != strSS0 && !AcIsMissing(errors[i]) &&
            errors[i] >= alpha)
            bYes = false;
    }
    AHP_TRACE("(33)\tgo to %s", AcBoxYesNo(bYes));
    return bYes ? 1 : 0;
}

// Mirrors box 33 on the low side and gathers its results itself, so it does not depend on box 9.
int CAutoHP::AC2_BOX_60(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC2_BOX_60", -1);
    AC_BOX_SHOW("(60)S2", SS0);
    AC_BOX_SHOW("(60)S2", SSt);
    std::vector<CHSEAResultData*> results;
    GetAllSourceResultData(results);
    std::vector<double> errors;
    const double alpha = Ac2ErrorSpread("(60)S2", pContext, results, errors);
    const CString strSS0 = CGfxUtil::WithoutWaveSuffix(pContext->SS0);
    bool bYes = true;
    for (std::size_t i = 0; i < errors.size(); ++i) {
        CHSEAResultData* p = results[i];
        // The limit itself is still accepted: with a limit of 5, an error of -5 keeps YES and -5.1
        // gives NO.
        if (p && CGfxUtil::WithoutWaveSuffix(p->GetSourceSubsystem()) != strSS0 && !AcIsMissing(errors[i]) &&
            errors[i] < -alpha)
            bYes = false;
    }
    AHP_TRACE("(60)\tgo to %s", AcBoxYesNo(bYes));
    return bYes ? 1 : 0;
}

// ---- box 27 in its S1 form ----------------------------------------------------------------------

int CAutoHP::AC_BOX_27S1(CHSEAResultData* pResult, LPCTSTR lpszName1, LPCTSTR lpszName2, double dMaxClf) {
    AHP_STEP_FRAME("AC_BOX_27S1", -1);
    if (!pResult || !lpszName1 || !*lpszName1 || !lpszName2 || !*lpszName2) return -2;
    // Compared below with the given maximum by exact equality, so the caller has to pass that
    // value unrounded; a difference in the last digit gives NO.
    const double e = GetSafeMaxClf(lpszName1, lpszName2, m_nFreqIndex);
    AHP_TRACE("(27)S1\tSS1=%s", lpszName1);
    AHP_TRACE("(27)S1\tSS2=%s", lpszName2);
    AHP_TRACE("(27)S1\tCLF_exp_SS1_SS2=%e", e);
    AHP_TRACE("(27)S1\tCLF_max_SS1_SS2=%e", dMaxClf);
    // An unset maximum (the search set none) matches no safe maximum.
    const bool bYes = !AcIsMissing(dMaxClf) && e == dMaxClf;
    AHP_TRACE("(27)S1\tgo to %s", AcBoxYesNo(bYes));
    return bYes ? 1 : 0;
}

