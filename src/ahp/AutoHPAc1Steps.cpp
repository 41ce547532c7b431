// The steps that the first-layer acoustic correction driver performs itself between boxes: the
// total-error check and step C-3b, the CLF steps that lower one pair by a factor, the steps
// that apply a CLF a box prepared, the steps over the model updater's searches, and steps g-3,
// 9S1 and 24-3. Each change goes to the model through a change list of its own (UPDATE_CLFs or
// the total-error check).
#include <cmath>
#include <vector>

#include "ahp/AHPPairVal2.h"
#include "ahp/AcBoxContext.h"
#include "ahp/AutoHP.h"
#include "ahp/AutoHPStep.h"
#include "core/GfxUtil.h"
#include "solver/HSEADominantPathData.h"
#include "solver/SEAModelData.h"

namespace {

// A step result for which no row names a successor: the chart ends as a finished run.
constexpr int kAc1StepEnd = 3;
// A step result that sends the chart to box 16.
constexpr int kAc1StepToBox16 = 19;

// Change-list kinds (key 2).
constexpr int kAc1StepDirect = 0;
constexpr int kAc1StepGlobal = 1;

}  // namespace

// The CLF a->b of the model now (direct or global) times the factor into the change list, with
// the lines of the old and the new value: the new value, or unset ("exception occurs" under the
// tag) when the model holds none, or none above 0.
static double Ac1StepScaleModelClf(CAutoHP& ahp, const char* pszTag, const char* pszOld, const char* pszNew,
                                   const CString& a, const CString& b, int bDirect, double dFactor,
                                   CAHPPairVal2List& list) {
    CDbgFile* pLog = ahp.GetProcessLog();
    const double v = bDirect ? ahp.m_resultData.GetDClf(a, b) : ahp.m_resultData.GetGClf(a, b);
    if (AcIsUnset(v) || !(v > 0)) {
        CDbgFile::TraceTimeCode(pLog, __LINE__, "%s\texception occurs", pszTag);
        return kAcClfUnset;
    }
    const double dNew = v * dFactor;
    CDbgFile::TraceTimeCode(pLog, __LINE__, pszOld, v);
    CDbgFile::TraceTimeCode(pLog, __LINE__, pszNew, dNew);
    list.SetValue(a, b, ahp.m_nFreqIndex, bDirect ? kAc1StepDirect : kAc1StepGlobal, dNew);
    return dNew;
}

// ---- the total-error check and step C-3b ---------------------------------------------------------

int CAutoHP::Ac1TotalErrorTrial(const CAHPPairVal2List& changes, LPCTSTR lpszSSt) {
    std::vector<CHSEAResultData*> results;
    GetAllSourceResultData(results);
    return TotalErrorImprovement(changes, results, m_resultData.GetResultData(), lpszSSt, 1, 0);
}

int CAutoHP::Ac1TotalErrorCheck(const CAHPPairVal2List& changes, tagAcBoxContext* pContext) {
    const int e = Ac1TotalErrorTrial(changes, pContext->SSt);
    if (e == 0) {
        AHP_TRACE("(32b)S2\tgoto YES");
        return 19;
    }
    if (e == 1) AHP_TRACE("(32b)S2\tgoto NO");
    // A negative modal energy (-2, the change taken back) ends the chart as a finished run.
    return e == -2 ? 3 : e;
}

int CAutoHP::AC1_STEP_C03b(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_STEP_C03b", -1);
    CHSEAResultData* rd = m_resultData.GetResultData();
    const CString& a = pContext->SS00;
    const CString& b = pContext->SSt;
    if (a.IsEmpty() || b.IsEmpty()) {
        AHP_TRACE("(C-3b)\texception occurs");
        return -2;
    }
    const int d = COMP_DGCLF("(C-3b)", rd, "SS00", a, "SSt", b);
    CAHPPairVal2List list;
    const double dNew = Ac1StepScaleModelClf(*this, "(C-3b)", "(C-3g)\tCLF_old_SS00_SSt=%e",
                                             "(C-3g)\tCLF_new_SS00_SSt=%e", a, b, d == 1, 0.8, list);
    if (AcIsUnset(dNew)) return -2;
    if (IsStructure(b)) {
        AHP_TRACE("(C-3e)\tgoto YES");
        AHP_TRACE("(C-3f)\tCLF_new_SS00_SSt=%e", dNew);
        UPDATE_CLF12(rd, a, b, list);
    } else {
        AHP_TRACE("(C-3e)\tgoto NO");
    }
    const int e = Ac1TotalErrorCheck(list, pContext);
    if (e != 1) return e;
    const double err = m_mer.GetMERError(b);
    AHP_TRACE("(3)\tSSt Error=%e", err);
    AHP_TRACE("(3)\tTarget Value=%e", pContext->SrcTargetValue);
    if (AcIsUnset(err)) {
        AHP_TRACE("(3)\texception occurs");
        return -2;
    }
    if (std::fabs(err) > pContext->SrcTargetValue) {
        AHP_TRACE("(3)\tgoto NO");
        return 0;
    }
    AHP_TRACE("(3)\tgoto YES");
    return 1;
}

// ---- the CLF step family ------------------------------------------------------------------------

int CAutoHP::Ac1ClfStepChange(const char* pszTag, const char* pszRoleA, const CString& a, const char* pszRoleB,
                              const CString& b, double dFactor, double& dD, double& dDNew, double& dG,
                              double& dGNew, CAHPPairVal2List& list) {
    if (a.IsEmpty() || b.IsEmpty()) {
        AHP_TRACE("%s\texception occurs", pszTag);
        return -2;
    }
    CHSEAResultData* rd = m_resultData.GetResultData();
    const int d = COMP_DGCLF("(35P)", rd, pszRoleA, a, pszRoleB, b);
    double& cur = d == 1 ? dD : dG;
    double& next = d == 1 ? dDNew : dGNew;
    const int r = DGCLF_UPDOWN(pszTag, rd, pszRoleA, a, pszRoleB, b, cur, next, dFactor, d);
    if (r != 1) return r;
    list.SetValue(a, b, m_nFreqIndex, d == 1 ? kAc1StepDirect : kAc1StepGlobal, next);
    return 1;
}

void CAutoHP::Ac1StepCheck(const char* pszTag, bool bYes, bool bUpdate12, const CString& a, const CString& b,
                           CAHPPairVal2List& list) {
    AHP_TRACE("%s\tgoto %s", pszTag, bYes ? "YES" : "NO");
    if (!bYes) return;
    if (bUpdate12)
        UPDATE_CLF12(m_resultData.GetResultData(), a, b, list);
    else
        SkipClfStep(m_resultData.GetResultData(), a, b, nullptr);
}


namespace {

using Ac1Name = CString tagAcBoxContext::*;
using Ac1Slot = double tagAcBoxContext::*;

// One change of a CLF step: the pair a->b with the roles of its log lines, the factor, the
// pair's direct and global slots, and its check (none when pszCheck is null): the check's YES
// calls UPDATE_CLF12 (bUpdate12) or SkipClfStep.
struct CAc1ClfStep {
    const char* pszTag;
    const char* pszRoleA;
    Ac1Name a;
    const char* pszRoleB;
    Ac1Name b;
    double dFactor;
    Ac1Slot d, dNew, g, gNew;
    const char* pszCheck;
    bool (*pfnCheck)(const CAutoHP&, const tagAcBoxContext&);
    bool bUpdate12;
};

using Ac1Ctx = tagAcBoxContext;
const CAc1ClfStep kAc1StepC07{"(C-7)", "SS2", &Ac1Ctx::SS2, "SS1", &Ac1Ctx::SS1, 0.8,
                              &Ac1Ctx::CLF_d_SS2_SS1, &Ac1Ctx::CLF_d_new_SS2_SS1, &Ac1Ctx::CLF_g_SS2_SS1, &Ac1Ctx::CLF_g_new_SS2_SS1,
                              "(C-7a)", [](const CAutoHP& h, const Ac1Ctx& c) { return h.IsStructure(c.SS1) != 0; }, true};
const CAc1ClfStep kAc1StepC12{"(C-7)", "SS2", &Ac1Ctx::SS2, "SS3", &Ac1Ctx::SS3, 0.8,
                              &Ac1Ctx::CLF_d_SS2_SS3, &Ac1Ctx::CLF_d_new_SS2_SS3, &Ac1Ctx::CLF_g_SS2_SS3, &Ac1Ctx::CLF_g_new_SS2_SS3,
                              "(C-12a)", [](const CAutoHP& h, const Ac1Ctx& c) { return h.IsStructure(c.SS3) != 0; }, true};
const CAc1ClfStep kAc1StepC14a{"(C-14)", "SS2", &Ac1Ctx::SS2, "SS4", &Ac1Ctx::SS4, 0.8,
                               &Ac1Ctx::CLF_d_SS2_SS4, &Ac1Ctx::CLF_d_new_SS2_SS4, &Ac1Ctx::CLF_g_SS2_SS4, &Ac1Ctx::CLF_g_new_SS2_SS4,
                               "(C-14a)",
                               [](const CAutoHP& h, const Ac1Ctx& c) {
                                   return h.IsStructure(c.SS4) && h.IsTargetSubsystem(c.SS2);
                               },
                               false};
const CAc1ClfStep kAc1StepC14b{"(C-14)", "SS2", &Ac1Ctx::SS2, "SS3", &Ac1Ctx::SS3, 0.8,
                               &Ac1Ctx::CLF_d_SS2_SS3, &Ac1Ctx::CLF_d_new_SS2_SS3, &Ac1Ctx::CLF_g_SS2_SS3, &Ac1Ctx::CLF_g_new_SS2_SS3,
                               "(C-14a)",
                               [](const CAutoHP& h, const Ac1Ctx& c) {
                                   return h.IsStructure(c.SS3) && h.IsTargetSubsystem(c.SS2);
                               },
                               false};
const CAc1ClfStep kAc1StepC16a{"(C-16)", "SS3", &Ac1Ctx::SS3, "SS1", &Ac1Ctx::SS1, 0.6,
                               &Ac1Ctx::CLF_d_SS3_SS1, &Ac1Ctx::CLF_d_new_SS3_SS1, &Ac1Ctx::CLF_g_SS3_SS1, &Ac1Ctx::CLF_g_new_SS3_SS1,
                               "(C-16a)",
                               [](const CAutoHP& h, const Ac1Ctx& c) {
                                   return h.IsStructure(c.SS1) && h.IsTargetSubsystem(c.SS3);
                               },
                               false};
const CAc1ClfStep kAc1StepC16b{"(C-16)", "SS2", &Ac1Ctx::SS2, "SS1", &Ac1Ctx::SS1, 0.7,
                               &Ac1Ctx::CLF_d_SS2_SS1, &Ac1Ctx::CLF_d_new_SS2_SS1, &Ac1Ctx::CLF_g_SS2_SS1, &Ac1Ctx::CLF_g_new_SS2_SS1,
                               "(C-16a)",
                               [](const CAutoHP& h, const Ac1Ctx& c) {
                                   return h.IsStructure(c.SS2) && h.IsTargetSubsystem(c.SS1);
                               },
                               false};
const CAc1ClfStep kAc1Step12{"(12)", "SS0", &Ac1Ctx::SS0, "SS1", &Ac1Ctx::SS1, 0.8,
                             &Ac1Ctx::CLF_d_SS0_SS1, &Ac1Ctx::CLF_d_new_SS0_SS1, &Ac1Ctx::CLF_g_SS0_SS1, &Ac1Ctx::CLF_g_new_SS0_SS1,
                             "(12a)", [](const CAutoHP& h, const Ac1Ctx& c) { return h.IsStructure(c.SS1) != 0; }, true};
const CAc1ClfStep kAc1Step23{"(23)", "SS0", &Ac1Ctx::SS0, "SS3", &Ac1Ctx::SS3, 0.8,
                             &Ac1Ctx::CLF_d_SS0_SS3, &Ac1Ctx::CLF_d_new_SS0_SS3, &Ac1Ctx::CLF_g_SS0_SS3, &Ac1Ctx::CLF_g_new_SS0_SS3,
                             "(23b)", [](const CAutoHP& h, const Ac1Ctx& c) { return h.IsStructure(c.SS3) != 0; }, true};
const CAc1ClfStep kAc1Step32_2{"(32-2)", "SS0", &Ac1Ctx::SS0, "SS3", &Ac1Ctx::SS3, 0.8,
                               &Ac1Ctx::CLF_d_SS0_SS3, &Ac1Ctx::CLF_d_new_SS0_SS3, &Ac1Ctx::CLF_g_SS0_SS3, &Ac1Ctx::CLF_g_new_SS0_SS3,
                               "(32-2a)", [](const CAutoHP& h, const Ac1Ctx& c) { return h.IsStructure(c.SS3) != 0; }, true};
const CAc1ClfStep kAc1Step35{"(35)", "SS1", &Ac1Ctx::SS1, "SSt", &Ac1Ctx::SSt, 0.8,
                             &Ac1Ctx::CLF_d_SS1_SSt, &Ac1Ctx::CLF_d_new_SS1_SSt, &Ac1Ctx::CLF_g_SS1_SSt, &Ac1Ctx::CLF_g_new_SS1_SSt,
                             "(31-6)",
                             [](const CAutoHP& h, const Ac1Ctx& c) { return h.IsAcoustic(c.SS1) && h.IsStructure(c.SSt); },
                             true};
const CAc1ClfStep kAc1Step24_2{"(24-2)", "SS4", &Ac1Ctx::SS4, "SSt", &Ac1Ctx::SSt, 0.8,
                               &Ac1Ctx::CLF_d_SS4_SSt, &Ac1Ctx::CLF_d_new_SS4_SSt, &Ac1Ctx::CLF_g_SS4_SSt, &Ac1Ctx::CLF_g_new_SS4_SSt,
                               "(24-2a)",
                               [](const CAutoHP& h, const Ac1Ctx& c) {
                                   return h.IsStructure(c.SSt) && h.IsTargetSubsystem(c.SS4);
                               },
                               false};

// The change of one CLF step into the list, and its check unless bNoCheck: DGCLF_UPDOWN's
// result (-2 for an empty name).
int Ac1StepLower(CAutoHP& ahp, tagAcBoxContext& c, const CAc1ClfStep& s, CAHPPairVal2List& list,
                 bool bNoCheck = false) {
    const int r = ahp.Ac1ClfStepChange(s.pszTag, s.pszRoleA, c.*s.a, s.pszRoleB, c.*s.b, s.dFactor, c.*s.d,
                                       c.*s.dNew, c.*s.g, c.*s.gNew, list);
    if (r == 1 && !bNoCheck) ahp.Ac1StepCheck(s.pszCheck, s.pfnCheck(ahp, c), s.bUpdate12, c.*s.a, c.*s.b, list);
    return r;
}

// DGCLF_UPDOWN's result as the step's: 19 to box 16, -1 and -2 as they are, anything but 1
// ends the chart.
int Ac1StepChangeFailed(int r) { return r == kAc1StepToBox16 || r == -1 || r == -2 ? r : kAc1StepEnd; }

}  // namespace

// A step of one change that UPDATE_CLFs applies; 1, the row's YES, when it could be made.
static int Ac1StepLowerAndUpdate(CAutoHP& ahp, tagAcBoxContext& c, const CAc1ClfStep& s) {
    CAHPPairVal2List list;
    const int r = Ac1StepLower(ahp, c, s, list);
    if (r != 1) return Ac1StepChangeFailed(r);
    ahp.UPDATE_CLFs("(13)", list);
    return 1;
}

int CAutoHP::AC1_STEP_C12(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_STEP_C12", -1);
    return Ac1StepLowerAndUpdate(*this, *pContext, kAc1StepC12);
}

int CAutoHP::AC1_STEP_12(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_STEP_12", -1);
    return Ac1StepLowerAndUpdate(*this, *pContext, kAc1Step12);
}

int CAutoHP::AC1_STEP_32_2(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_STEP_32_2", -1);
    return Ac1StepLowerAndUpdate(*this, *pContext, kAc1Step32_2);
}

int CAutoHP::AC1_STEP_C07(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_STEP_C07", -1);
    CAHPPairVal2List list;
    const int r = Ac1StepLower(*this, *pContext, kAc1StepC07, list);
    return r != 1 ? Ac1StepChangeFailed(r) : Ac1TotalErrorCheck(list, pContext);
}

int CAutoHP::AC1_STEP_35(tagAcBoxContext* pContext, int bAfterH1) {
    AHP_STEP_FRAME("AC1_STEP_35", -1);
    CAHPPairVal2List list;
    const int r = Ac1StepLower(*this, *pContext, kAc1Step35, list, bAfterH1 != 0);
    return r != 1 ? Ac1StepChangeFailed(r) : Ac1TotalErrorCheck(list, pContext);
}

int CAutoHP::AC1_STEP_24_2(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_STEP_24_2", -1);
    CAHPPairVal2List list;
    const int r = Ac1StepLower(*this, *pContext, kAc1Step24_2, list);
    return r != 1 ? Ac1StepChangeFailed(r) : Ac1TotalErrorCheck(list, pContext);
}

// Steps C-14 and C-16: a first change applied when it could be made, then the second one; a
// pair not connected in the first change ends at box 16 before the second.
static int Ac1StepTwoChanges(CAutoHP& ahp, tagAcBoxContext& c, const CAc1ClfStep& first, const CAc1ClfStep& second) {
    CAHPPairVal2List list;
    const int r = Ac1StepLower(ahp, c, first, list);
    if (r == kAc1StepToBox16 || r == -1 || r == -2) return r;
    if (r == 1) ahp.UPDATE_CLFs("(13)", list);
    return Ac1StepLowerAndUpdate(ahp, c, second);
}

int CAutoHP::AC1_STEP_C14(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_STEP_C14", -1);
    return Ac1StepTwoChanges(*this, *pContext, kAc1StepC14a, kAc1StepC14b);
}

int CAutoHP::AC1_STEP_C16(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_STEP_C16", -1);
    return Ac1StepTwoChanges(*this, *pContext, kAc1StepC16a, kAc1StepC16b);
}

int CAutoHP::AC1_STEP_23(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_STEP_23", -1);
    tagAcBoxContext& c = *pContext;
    CAHPPairVal2List list;
    const int r = Ac1StepLower(*this, c, kAc1Step23, list);
    if (r != 1) return Ac1StepChangeFailed(r);
    UPDATE_CLFs("(13)", list);
    // The SS3 check: an acoustic SS3 is held to -1 dB whatever the source's tolerance is.
    const double err = m_mer.GetMERError(c.SS3);
    const double tv = IsStructure(c.SS3) ? -c.SrcTargetValue : -1.0;
    AHP_TRACE("(21)\tSS3 Err=%e", err);
    AHP_TRACE("(21)\tTarget Value=%e", tv);
    if (AcIsUnset(err)) {
        AHP_TRACE("(21)\texception occurs");
        return -2;
    }
    if (err >= tv) {
        AHP_TRACE("(21)\tgoto NO");
        return 0;
    }
    AHP_TRACE("(21)\tgoto YES");
    return 1;
}

// ---- steps that apply the CLF a box prepared -----------------------------------------------------

// The change a->b to the value a box left in the context; false ("exception occurs" under the
// tag) when a name is empty or the value is unset.
static bool Ac1StepPrepared(CAutoHP& ahp, const char* pszTag, const CString& a, const CString& b, double dValue,
                            int nKind, int nBand, CAHPPairVal2List& list) {
    if (a.IsEmpty() || b.IsEmpty() || AcIsUnset(dValue)) {
        CDbgFile::TraceTimeCode(ahp.GetProcessLog(), __LINE__, "%s\texception occurs", pszTag);
        return false;
    }
    list.SetValue(a, b, nBand, nKind, dValue);
    return true;
}

int CAutoHP::AC1_STEP_36(tagAcBoxContext* pContext, int bDirect) {
    AHP_STEP_FRAME("AC1_STEP_36", -1);
    tagAcBoxContext& c = *pContext;
    CAHPPairVal2List list;
    if (!Ac1StepPrepared(*this, "(36)", c.SS1, c.SSt, bDirect ? c.CLF_d_new_SS1_SSt : c.CLF_g_new_SS1_SSt,
                         bDirect ? kAc1StepDirect : kAc1StepGlobal, m_nFreqIndex, list))
        return -2;
    Ac1StepCheck("(36)", IsAcoustic(c.SS1) && IsStructure(c.SSt), true, c.SS1, c.SSt, list);
    return Ac1TotalErrorCheck(list, pContext);
}

int CAutoHP::AC1_STEP_30_12(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_STEP_30_12", -1);
    tagAcBoxContext& c = *pContext;
    CAHPPairVal2List list;
    if (!Ac1StepPrepared(*this, "(30-12)", c.SS00, c.SS3, c.CLF_d_new_SS00_SS3, kAc1StepDirect, m_nFreqIndex, list))
        return -2;
    Ac1StepCheck("(30-12)", IsStructure(c.SS3), true, c.SS00, c.SS3, list);
    UPDATE_CLFs("(13)", list);
    return 1;
}

int CAutoHP::AC1_STEP_B05(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_STEP_B05", -1);
    tagAcBoxContext& c = *pContext;
    CAHPPairVal2List list;
    if (!Ac1StepPrepared(*this, "(B-5)", c.SSci, c.SSk, c.CLF_d_new_SSci_SSk, kAc1StepDirect, m_nFreqIndex, list))
        return -2;
    SkipClfStep(m_resultData.GetResultData(), c.SSci, c.SSk, nullptr);
    UPDATE_CLFs("(13)", list);
    return 1;
}

int CAutoHP::AC1_STEP_d07a(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_STEP_d07a", -1);
    tagAcBoxContext& c = *pContext;
    CAHPPairVal2List list;
    if (!Ac1StepPrepared(*this, "(d-7a)", c.SS1, c.SS2, c.CLF_d_new_SS1_SS2, kAc1StepDirect, m_nFreqIndex, list))
        return -2;
    if (IsStructure(c.SS2) && IsTargetSubsystem(c.SS1)) {
        Ac1StepCheck("(d-7a)", true, false, c.SS1, c.SS2, list);
    } else {
        AHP_TRACE("(d-7a)\tgoto NO");
        Ac1StepCheck("(d-10)", IsAcoustic(c.SS1) && IsStructure(c.SS2), true, c.SS1, c.SS2, list);
    }
    UPDATE_CLFs("(13)", list);
    return 1;
}

int CAutoHP::AC1_STEP_A07c(tagAcBoxContext* pContext, int nPrev) {
    AHP_STEP_FRAME("AC1_STEP_A07c", -1);
    tagAcBoxContext& c = *pContext;
    CAHPPairVal2List list;
    if (!Ac1StepPrepared(*this, "(A-7c)", c.SS1, c.SS3, c.CLF_d_new_SS1_SS3, kAc1StepDirect, m_nFreqIndex, list))
        return -2;
    Ac1StepCheck("(A-7c)", IsStructure(c.SS3), true, c.SS1, c.SS3, list);
    UPDATE_CLFs("(13)", list);
    return nPrev == 1 ? 1 : kAc1StepEnd;
}

// ---- steps over the model updater's searches -----------------------------------------------------

// The lowering of a->b by CLF_DOWN, direct or global as COMP_DGCLF says (into d): its result;
// -2 ("exception occurs" under the tag) when a name is empty.
static int Ac1StepClfDown(CAutoHP& ahp, const char* pszTag, const char* pszRoleA, const CString& a,
                          const char* pszRoleB, const CString& b, int& d) {
    if (a.IsEmpty() || b.IsEmpty()) {
        CDbgFile::TraceTimeCode(ahp.GetProcessLog(), __LINE__, "%s\texception occurs", pszTag);
        return -2;
    }
    CHSEAResultData* rd = ahp.m_resultData.GetResultData();
    d = ahp.COMP_DGCLF(pszTag, rd, pszRoleA, a, pszRoleB, b);
    return ahp.CLF_DOWN(rd, a, b, d);
}

// The CLF a->b of the model now, direct or global, into the change list under the tag's line;
// false ("exception occurs") when the model holds none.
static bool Ac1StepModelClf(CAutoHP& ahp, const char* pszLine, const char* pszTag, const CString& a,
                            const CString& b, int bDirect, CAHPPairVal2List& list) {
    CDbgFile* pLog = ahp.GetProcessLog();
    const double v = bDirect ? ahp.m_resultData.GetDClf(a, b) : ahp.m_resultData.GetGClf(a, b);
    if (AcIsUnset(v)) {
        CDbgFile::TraceTimeCode(pLog, __LINE__, "%s\texception occurs", pszTag);
        return false;
    }
    if (pszLine) CDbgFile::TraceTimeCode(pLog, __LINE__, pszLine, v);
    list.SetValue(a, b, ahp.m_nFreqIndex, bDirect ? kAc1StepDirect : kAc1StepGlobal, v);
    return true;
}

// The YES of a structure target after a search: "<tag>\tgoto YES", then the CLF a->b of the
// model now as a change limited by UPDATE_CLF12 and applied by UPDATE_CLFs. The CLF read, or
// unset when the model holds none (nothing applied).
static double Ac1StepApplyModelClf(CAutoHP& ahp, const char* pszTag, const char* pszLine, const CString& a,
                                   const CString& b, int bDirect) {
    CDbgFile::TraceTimeCode(ahp.GetProcessLog(), __LINE__, "%s\tgoto YES", pszTag);
    CAHPPairVal2List list;
    if (!Ac1StepModelClf(ahp, pszLine, pszTag, a, b, bDirect, list)) return kAcClfUnset;
    ahp.UPDATE_CLF12(ahp.m_resultData.GetResultData(), a, b, list);
    ahp.UPDATE_CLFs("(13)", list);
    return list.GetValue(a, b, ahp.m_nFreqIndex, bDirect ? kAc1StepDirect : kAc1StepGlobal);
}

int CAutoHP::AC1_STEP_6a1(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_STEP_6a1", -1);
    tagAcBoxContext& c = *pContext;
    int d = 1;
    const int r = Ac1StepClfDown(*this, "(6a1)", "SS1", c.SS1, "SSt", c.SSt, d);
    if (r == -1 || r == -2 || r == kAc1StepToBox16) return r;
    if (IsStructure(c.SSt)) {
        c.CLF_d_SS1_SSt = Ac1StepApplyModelClf(*this, "(6a4)", nullptr, c.SS1, c.SSt, 1);
        if (AcIsUnset(c.CLF_d_SS1_SSt)) return -2;
    }
    return r == 1 || r == 0 ? r : kAc1StepEnd;
}

int CAutoHP::AC1_STEP_e08(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_STEP_e08", -1);
    tagAcBoxContext& c = *pContext;
    int d = 1;
    const int r = Ac1StepClfDown(*this, "(e-8)", "SS0", c.SS0, "SSt", c.SSt, d);
    if (r == -1 || r == -2 || r == kAc1StepToBox16) return r;
    CAHPPairVal2List list;
    if (!Ac1StepModelClf(*this, "(e-9)(e-10)\tCLF_new_SS0_SSt=%e", "(e-8)", c.SS0, c.SSt, d == 1, list)) return -2;
    Ac1StepCheck("(e-11)", IsStructure(c.SSt), true, c.SS0, c.SSt, list);
    UPDATE_CLFs("(13)", list);
    return r == 1 || r == 0 ? r : kAc1StepEnd;
}

int CAutoHP::AC1_STEP_32_15(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_STEP_32_15", -1);
    tagAcBoxContext& c = *pContext;
    int d = 1;
    const int r = Ac1StepClfDown(*this, "(32-15)", "SS0", c.SS0, "SSt", c.SSt, d);
    if (r == -1 || r == -2 || r == kAc1StepToBox16) return r;
    if (IsStructure(c.SSt)) {
        if (AcIsUnset(Ac1StepApplyModelClf(*this, "(32-18)", "(32-19)\tCLF_new_SS0_SSt=%e", c.SS0, c.SSt, d == 1)))
            return -2;
    } else {
        AHP_TRACE("(32-18)\tgoto NO");
    }
    return r == 1 || r == 0 ? r : kAc1StepEnd;
}

// The raise of the direct CLF SS1->SSt by CLF_UP into CLF_up_new, which is unset first so that
// box 27S1 never compares a CLF of an earlier pass: its result; -2 ("exception occurs" under the
// tag) when a name is empty.
static int Ac1StepClfUp(CAutoHP& ahp, const char* pszTag, tagAcBoxContext& c) {
    c.CLF_up_new = kAcClfUnset;
    if (c.SS1.IsEmpty() || c.SSt.IsEmpty()) {
        CDbgFile::TraceTimeCode(ahp.GetProcessLog(), __LINE__, "%s\texception occurs", pszTag);
        return -2;
    }
    return ahp.CLF_UP(ahp.m_resultData.GetResultData(), c.SS1, c.SSt, 1, &c.CLF_up_new);
}

int CAutoHP::AC1_STEP_A01(tagAcBoxContext* pContext, int bAfterA7c) {
    AHP_STEP_FRAME("AC1_STEP_A01", -1);
    tagAcBoxContext& c = *pContext;
    const int r = Ac1StepClfUp(*this, "(A-1)", c);
    if ((!bAfterA7c || c.SS1.IsEmpty() || c.SSt.IsEmpty()) && (r == -1 || r == -2)) return r;
    if (IsStructure(c.SSt)) {
        if (AcIsUnset(Ac1StepApplyModelClf(*this, "(A-1)", "(A-2)\tCLF_new_d_SS1_SSt=%e", c.SS1, c.SSt, 1)))
            return -2;
    } else {
        AHP_TRACE("(A-1)\tgoto NO");
    }
    return r == 1 || r == 0 || r == -1 || r == -2 ? r : kAc1StepEnd;
}

int CAutoHP::AC1_STEP_A09(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_STEP_A09", -1);
    const int r = Ac1StepClfUp(*this, "(A-9)", *pContext);
    return r == 1 || r == 0 || r == -1 || r == -2 ? r : kAc1StepEnd;
}

int CAutoHP::AC1_STEP_27S1(tagAcBoxContext* pContext) {
    if (g_bAHPAbort.load()) return -1;
    if (AcIsUnset(pContext->CLF_up_new)) {
        AHP_TRACE("(27)S1\texception occurs");
        return -2;
    }
    return AC_BOX_27S1(m_resultData.GetResultData(), pContext->SS1, pContext->SSt, pContext->CLF_up_new);
}

// ---- steps g-3, 9S1 and 24-3 ---------------------------------------------------------------------

int CAutoHP::AC1_STEP_g03(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_STEP_g03", -1);
    tagAcBoxContext& c = *pContext;
    if (c.SS3.IsEmpty() || c.SSi.IsEmpty()) {
        AHP_TRACE("(g-3)\texception occurs");
        return -2;
    }
    if (!m_pModel || m_pModel->IsConnected(c.SS3, c.SSi, 0) != 1) {
        AHP_TRACE("(g-3)\tgoto NO");
        return 0;
    }
    AHP_TRACE("(g-3)\tgoto YES");
    CAHPPairVal2List list;
    if (AcIsUnset(Ac1StepScaleModelClf(*this, "(g-1)", "(g-1)\tCLF_d_SS3_SSi=%e", "(g-1)\tCLF_new_d_SS3_SSi=%e",
                                          c.SS3, c.SSi, 1, 0.5, list)))
        return -2;
    Ac1StepCheck("(g-1a)", IsStructure(c.SSi) && IsTargetSubsystem(c.SS3), false, c.SS3, c.SSi, list);
    UPDATE_CLFs("(13)", list);
    return 1;
}

int CAutoHP::AC1_STEP_9S1(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_STEP_9S1", -1);
    tagAcBoxContext& c = *pContext;
    if (CLF_EXIST("(9)S1", m_resultData.GetResultData(), "SS1", c.SS1, "SSt", c.SSt, 0) == 1)
        B5(c.SSt, c.SrcTargetValue);
    return g_bAHPAbort.load() ? -1 : 1;
}

int CAutoHP::AC1_STEP_24_3(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_STEP_24_3", -1);
    const int nBand = m_nFreqIndex;
    CHSEADominantPathData* pPaths = pContext->DpSS1.GetDominantPathData();
    if (!pPaths || pPaths->FindMarkedPath(nBand) < 1) {
        AHP_TRACE("(22)\texception occurs");
        return -2;
    }
    // The subsystems of DP1 in path order, markers left out.
    std::vector<CString> names;
    for (int i = 0; i < pPaths->GetPathLength(nBand, 0); ++i)
        if (pPaths->GetNodeMarker(nBand, 0, i) == DP_NODE_SUBSYSTEM)
            names.push_back(CGfxUtil::WithoutWaveSuffix(pPaths->GetNodeName(nBand, 0, i)));
    CString found;
    for (std::size_t i = names.size(); i-- > 0;) {
        if (!IsTargetSubsystem(names[i])) continue;
        if (i > 0 && IsStructure(names[i - 1])) found = names[i - 1];
        break;
    }
    if (found.IsEmpty()) {
        AHP_TRACE("(24-3)\tgoto NO");
        return 0;
    }
    AHP_TRACE("(24-3)\tgoto YES");
    AHP_TRACE("(24-4)\tSS2=%s", found.GetString());
    CAHPPairVal2List list;
    if (AcIsUnset(Ac1StepScaleModelClf(*this, "(24-4)", "(24-4)\tCLF_d_SS3_SS2=%e", "(24-4)\tCLF_new_d_SS3_SS2=%e",
                                          m_strTarget, found, 1, 0.5, list)))
        return -2;
    SkipClfStep(m_resultData.GetResultData(), m_strTarget, found, nullptr);
    UPDATE_CLFs("(13)", list);
    return 1;
}
