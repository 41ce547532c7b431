// The first-layer acoustic correction: the A series on the first path subsystem SS1. A-0 makes
// the source SS1; the branch of unmeasured neighbours (A-5a to A-7a) picks among the subsystems
// linked to SS1 without a measured ratio from SS0 the one of largest CLF as SS3 and halves
// SS1->SS3; the branch of larger neighbours (A-8 to A-9) picks among those whose CLF from SS1
// exceeds SS1->SSt the one of largest error as SS2 and lowers SS1->SS2. A-2 to A-4 also serve the
// second-layer chart, which calls them with the same context. Names are those of the working
// table (without wave sign).
//
// A value that holds the unset marker is never scaled or compared as a value: the box reports
// "exception occurs" (-2) instead, or passes the entry over where its candidates allow that.
#include <cmath>

#include "ahp/AHPLogs.h"
#include "ahp/AHPProcessState.h"
#include "ahp/AcBoxContext.h"
#include "ahp/AutoHP.h"
#include "ahp/AutoHPStep.h"
#include "core/GfxUtil.h"
#include "solver/HSEAResultData.h"
#include "solver/SEAModelData.h"

namespace {

constexpr double kAc1ADefaultTarget = 3.0;
constexpr double kAc1AClfPresent = 9e-21;  // a global CLF counts from above this value

// A global CLF as part of a calculated CLF: 0 when it is not present (unset included).
double Ac1AGlobalPart(double g) { return g > kAc1AClfPresent ? g : 0.0; }

// A calculated CLF above its limit; an unset limit is none, a limit of 0 is exceeded by any
// positive CLF.
bool Ac1AExceeds(double dCalc, double dLimit) { return !AcIsUnset(dLimit) && dCalc > dLimit; }

// The target value of a source subsystem, named with or without its wave sign; 3.0 without one.
double Ac1ATargetValue(const CAutoHP& ahp, LPCTSTR lpszSource) {
    // A null name goes in as an empty string, so the lookup gets a valid pointer in either case.
    return ahp.TargetValueOf(lpszSource ? lpszSource : "", kAc1ADefaultTarget);
}

// The subsystems linked to SS1 at the current band (flag 1), in the model's order.
void Ac1ALinked(CAutoHP& ahp, LPCTSTR lpszSS1, CHSEASubsystemTable& linked) {
    // The table is emptied before the tests, so without a model or a name the caller gets an empty
    // table and its loop runs zero times. A-5a then leaves an empty list and A-8 answers NO;
    // neither reports an exception for it.
    linked.RemoveAll();
    if (ahp.m_pModel && lpszSS1) ahp.m_pModel->GetConnectedSubsystems(lpszSS1, &linked, ahp.m_nFreqIndex, 1);
}

// Only the two names are filled. The CLF fields of the entry are not set here, so the boxes of
// this series read the direct CLF of a pair again from m_resultData instead of taking it from the
// list.
tagUPDATECLF Ac1APair(const CString& strSource, const CString& strTarget) {
    tagUPDATECLF entry;
    entry.SSsrc = strSource;
    entry.SStrg = strTarget;
    return entry;
}

// The mirror of a name ("-L" and "-R" swapped); the name itself when it has no side.
CString Ac1AMirror(const CString& strName) {
    // The swap works in place, so it is done on a copy; the argument is often a name inside a list
    // entry that has to keep its side.
    CString s(strName);
    CGfxUtil::SwapSideSuffix(s);
    return s;
}

}  // namespace

// The subsystems a box shows, each as AC_BOX_SHOW writes it.
#define AC1A_SHOW_SS0_SS1_SST(tag) \
    AC_BOX_SHOW(tag, SS0);           \
    AC_BOX_SHOW(tag, SS1);           \
    AC_BOX_SHOW(tag, SSt)
// Expands to four statements with the last semicolon left to the user, so it has to stand in a
// braced block. Under a bare if, only the first statement would be conditional.
#define AC1A_SHOW_SS0_SS1_SS3_SST(tag) \
    AC_BOX_SHOW(tag, SS0);               \
    AC_BOX_SHOW(tag, SS1);               \
    AC_BOX_SHOW(tag, SS3);               \
    AC_BOX_SHOW(tag, SSt)

// Reads a direct CLF for a box that cannot go on without it. On false the exception is already
// logged and the box returns -2. d is written in both cases, so on false it holds the marker; the
// callers therefore read into a local and copy it to the context after success. A CLF of 0 counts
// as a value and passes.
bool CAutoHP::Ac1AReadDClf(const char* pszTag, const char* pszPair, LPCTSTR lpszFrom, LPCTSTR lpszTo, double& d) {
    d = m_resultData.GetDClf(lpszFrom, lpszTo);
    AHP_TRACE("%s\tCLF_d_%s=%e", pszTag, pszPair, d);
    if (!AcIsUnset(d)) return true;
    AHP_TRACE("%s\texception occurs", pszTag);
    return false;
}

// The same contract as Ac1AReadDClf, for the error that m_mer holds for one subsystem. The sign is
// kept: A-8-4 looks for errors far below zero, while A-10 and A-11 take the absolute value
// themselves.
bool CAutoHP::Ac1AReadError(const char* pszTag, const char* pszRole, LPCTSTR lpszSS, double& err) {
    err = m_mer.GetMERError(lpszSS);
    AHP_TRACE("%s\t%s Err=%e", pszTag, pszRole, err);
    if (!AcIsUnset(err)) return true;
    AHP_TRACE("%s\texception occurs", pszTag);
    return false;
}

// ---- the start of the series --------------------------------------------------------------------

int CAutoHP::AC1_BOX_A00(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_A00", -1);
    AC_BOX_SHOW("(A-0)", SS0);
    // From here the first subsystem of the path is the source itself, so a later box that logs
    // SS1->SSt is in fact reading SS0->SSt until some box moves SS1 on.
    pContext->SS1 = pContext->SS0;
    AC_BOX_SHOW("(A-0)", SS1);
    return 1;
}

int CAutoHP::AC1_BOX_13a_0(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_13a_0", -1);
    AC1A_SHOW_SS0_SS1_SST("(13a)");
    // Read directly and not through Ac1AReadDClf, because an unset CLF is an answer here and no
    // exception. The bar is strict: 5e-7 gives YES, exactly 1e-6 gives NO.
    const double d = m_resultData.GetDClf(pContext->SS0, pContext->SS1);
    AHP_TRACE("(13a)\tCLF_d_SS0_SS1=%e", d);
    // No CLF at all is as small as one can be.
    const bool bYes = AcIsUnset(d) || d < 1e-6;
    AHP_TRACE("(13a)\tgo to %s", AcBoxYesNo(bYes));
    return bYes ? 1 : 0;
}

// ---- the direct CLF SS1->SSt of the second layer ------------------------------------------------

int CAutoHP::AC1_BOX_A02(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_A02", -1);
    AC1A_SHOW_SS0_SS1_SST("(A-2)");
    // Both fields are cleared before the first return, so a box that ends with 19 or -2 leaves no
    // value of an earlier pass behind. A-3 and A-4 rely on this: they answer -2 when the new value
    // is unset.
    pContext->CLF_d_SS1_SSt = kAcClfUnset;
    pContext->CLF_d_new_SS1_SSt = kAcClfUnset;
    // A missing model is treated like a missing link. Only the answer 1 of IsConnected counts as
    // connected; anything else ends in 19.
    if (!m_pModel || m_pModel->IsConnected(pContext->SS1, pContext->SSt, 0) != 1) {
        AHP_TRACE("(A-2)\tSS1 and SSt not connected");
        return 19;
    }
    double d = 0;
    if (!Ac1AReadDClf("(A-2)", "SS1_SSt", pContext->SS1, pContext->SSt, d)) return -2;
    // The trial raises the CLF by a fifth, for example from 2e-4 to 2.4e-4. It is stored in the
    // context and the model is not touched: A-3 holds it against the limit and A-4 passes it to
    // the updater.
    const double dNew = d * 1.2;
    AHP_TRACE("(A-2)\tCLF_d_new_SS1_SSt=%e", dNew);
    pContext->CLF_d_SS1_SSt = d;
    pContext->CLF_d_new_SS1_SSt = dNew;
    return 1;
}

int CAutoHP::AC1_BOX_A03(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_A03", -1);
    AC1A_SHOW_SS0_SS1_SST("(A-3)");
    const double dNew = pContext->CLF_d_new_SS1_SSt;
    AHP_TRACE("(A-3)\tCLF_d_new_SS1_SSt=%e", dNew);
    if (AcIsUnset(dNew)) {
        AHP_TRACE("(A-3)\texception occurs");
        return -2;
    }
    // The limit applies to the sum of global and direct part, so the global CLF is added to the
    // new direct one first. With a global CLF of 1e-4, a new direct one of 2.4e-4 and a limit of
    // 3e-4 the sum is 3.4e-4, and the answer is YES, meaning the limit is exceeded.
    const double g = m_updater.GetGClf(pContext->SS1, pContext->SSt);
    AHP_TRACE("(A-3)\tCLF_g_SS1_SSt=%e", g);
    const double dCalc = Ac1AGlobalPart(g) + dNew;
    AHP_TRACE("(A-3)\tCLF_calc_SS1_SSt=%e", dCalc);
    const double dLimit = GetSafeMaxClf(pContext->SS1, pContext->SSt, m_nFreqIndex);
    AHP_TRACE("(A-3)\tCLF_exp_SS1_SSt=%e", dLimit);
    const bool bYes = Ac1AExceeds(dCalc, dLimit);
    AHP_TRACE("(A-3)\tgo to %s", AcBoxYesNo(bYes));
    return bYes ? 1 : 0;
}

int CAutoHP::AC1_BOX_A04(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_A04", -1);
    AC1A_SHOW_SS0_SS1_SST("(A-4)");
    // Without a new value there is no trial: the updater would judge the CLF as it stands.
    if (AcIsUnset(pContext->CLF_d_new_SS1_SSt)) {
        AHP_TRACE("(A-4)\texception occurs");
        return -2;
    }
    const double dIdlf = m_updater.UpdatePairClf(pContext->SS1, pContext->SSt, pContext->CLF_d_new_SS1_SSt, -1.0);
    AHP_TRACE("(A-4)\tIDLF_SS1=%e", dIdlf);
    // Written as a negation so that 0 and a NaN also give YES, not just a value below zero. The
    // log line that follows is therefore written for those cases too.
    const bool bYes = !(dIdlf > 0);
    if (bYes) AHP_TRACE("(A-4)\tNegative IDlf");
    AHP_TRACE("(A-4)\tgo to %s", AcBoxYesNo(bYes));
    return bYes ? 1 : 0;
}

// ---- unmeasured neighbours of SS1 ---------------------------------------------------------------

int CAutoHP::AC1_BOX_A05a(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_A05a", -1);
    AC1A_SHOW_SS0_SS1_SST("(A-5a)");
    // The context outlives the box, so the list still holds the entries of the last use. Without
    // this they would be judged again by A-6a.
    pContext->lstUpdateClf1.RemoveAll();
    CHSEASubsystemTable linked;
    Ac1ALinked(*this, pContext->SS1, linked);
    for (int i = 0; i < linked.GetCount(); ++i) {
        const CString& x = linked.GetName(i);
        // SSt is left out by name. The subsystem that A-6b later takes from the remains of this
        // list is therefore a different one, and the halving in A-7a does not hit SS1->SSt.
        if (x == pContext->SSt) continue;
        // Every other linked subsystem is entered whatever its CLF, which is not even read here.
        // A-5 fills the same list by a different rule, so what the list means depends on which of
        // the two boxes ran last.
        pContext->lstUpdateClf1.AddTail(Ac1APair(pContext->SS1, x));
        AHP_TRACE("(A-5a)\tSS = %s", x.GetString());
    }
    return 1;
}

// Copies from lstUpdateClf1 to lstUpdateClf2 those pairs whose target has no positive measured
// ratio from SS0, neither itself nor in its mirror. The first list stays as it is, so the test can
// be repeated. The answer is YES when at least one pair is left.
int CAutoHP::Ac1AUnmeasured(const char* pszTag, tagAcBoxContext* pContext) {
    pContext->lstUpdateClf2.RemoveAll();
    POSITION pos = pContext->lstUpdateClf1.GetHeadPosition();
    while (pos) {
        const tagUPDATECLF& pair = pContext->lstUpdateClf1.GetNext(pos);
        const double er = GetExpER(pContext->SS0, pair.SStrg, m_nFreqIndex);
        AHP_TRACE("%s\t[candidate]\tSSx=%s\tER_exp_SS0_SSx=%e", pszTag, pair.SStrg.GetString(), er);
        // A positive ratio means measured and drops the pair; a ratio of 0 does not.
        if (er > 0) continue;
        // Side 2 stands for a name without a side, whose mirror would be the same name again. For
        // the others one measured side is enough to drop the pair: X-L without a ratio goes out
        // when X-R has one of 0.02.
        if (CGfxUtil::GetSide(pair.SStrg) != 2) {
            const CString mirror = Ac1AMirror(pair.SStrg);
            const double erMirror = GetExpER(pContext->SS0, mirror, m_nFreqIndex);
            AHP_TRACE("%s\t[candidate]\tSSx(symmetric)=%s\tER_exp_SS0_SSx=%e", pszTag, mirror.GetString(), erMirror);
            if (erMirror > 0) continue;
        }
        pContext->lstUpdateClf2.AddTail(pair);
    }
    const bool bYes = !pContext->lstUpdateClf2.IsEmpty();
    AHP_TRACE("%s\tgo to %s", pszTag, AcBoxYesNo(bYes));
    return bYes ? 1 : 0;
}

int CAutoHP::AC1_BOX_A06a(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_A06a", -1);
    AC1A_SHOW_SS0_SS1_SST("(A-6a)");
    return Ac1AUnmeasured("(A-6a)", pContext);
}

int CAutoHP::AC1_BOX_A06(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_A06", -1);
    AC_BOX_SHOW("(A-6)", SS0);
    // The same test on the same two lists as A-6a; the boxes differ in their tag and in the names
    // they log.
    return Ac1AUnmeasured("(A-6)", pContext);
}

int CAutoHP::AC1_BOX_A06b(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_A06b", -1);
    AC1A_SHOW_SS0_SS1_SST("(A-6b)");
    // SS3 stays empty when the list is empty or none of its pairs has a CLF. The box answers 1 in
    // that case too, so SS3 itself and not the answer tells whether a subsystem was found.
    pContext->SS3.Empty();
    // Starts unset so that the first real value is taken, even a 0. With the CLFs unset, 2e-5,
    // 7e-5 and 7e-5 the third entry becomes SS3.
    double dBest = kAcClfUnset;
    POSITION pos = pContext->lstUpdateClf2.GetHeadPosition();
    while (pos) {
        const tagUPDATECLF& pair = pContext->lstUpdateClf2.GetNext(pos);
        const double d = m_resultData.GetDClf(pair.SSsrc, pair.SStrg);
        AHP_TRACE("(A-6b)\t[candidate]\tSSsrc=%s\tSStrg=%s\tCLF_d=%e", pair.SSsrc.GetString(), pair.SStrg.GetString(),
                  d);
        // Strictly larger: the first of equal values stays; an unset value never wins.
        if (!AcIsUnset(d) && (AcIsUnset(dBest) || d > dBest)) {
            dBest = d;
            pContext->SS3 = pair.SStrg;
        }
    }
    AC_BOX_SHOW("(A-6b)", SS3);
    return 1;
}

int CAutoHP::AC1_BOX_A06c(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_A06c", -1);
    AC1A_SHOW_SS0_SS1_SS3_SST("(A-6c)");
    std::vector<CHSEAResultData*> results;
    // A-6a asked about SS0 alone; here the results of all acoustic sources of the model are gone
    // through, and one positive ratio from any of them to SS3 is enough for YES. Without results
    // the answer is NO.
    GetModelAcResultData(results);
    bool bYes = false;
    for (CHSEAResultData* pResult : results) {
        // Each result is bound to a view of its own, at the band that m_resultData stands at, so
        // m_resultData stays on the source being worked on and the boxes that follow read the
        // right one.
        CAHPResultData view;
        BindResult(view, pResult, m_resultData.GetFreqIndex());
        // The source name of the result can carry a wave sign, which is taken off before the
        // measured ratio is looked up.
        const CString src = CGfxUtil::WithoutWaveSuffix(view.GetSourceName());
        const double er = GetExpER(src, pContext->SS3, m_nFreqIndex);
        AHP_TRACE("(A-6c)\t[candidate]\tSSsrc=%s\tSStrg=%s\tER_src_trg=%e", src.GetString(), pContext->SS3.GetString(),
                  er);
        // No early exit, so the log shows the ratio of each source and not just the first hit.
        if (er > 0) bYes = true;
    }
    AHP_TRACE("(A-6c)\tgo to %s", AcBoxYesNo(bYes));
    return bYes ? 1 : 0;
}

int CAutoHP::AC1_BOX_A06f(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_A06f", -1);
    AC_BOX_SHOW("(A-6f)", SS3);
    const bool bYes = IsTargetSubsystem(pContext->SS3) != 0;
    AHP_TRACE("(A-6f)\tgoto %s", AcBoxYesNo(bYes));
    return bYes ? 1 : 0;
}

int CAutoHP::AC1_BOX_A06e(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_A06e", -1);
    AC1A_SHOW_SS0_SS1_SS3_SST("(A-6e)");
    std::vector<CHSEAResultData*> results;
    GetModelAcResultData(results);
    // The answer starts as YES and one source can turn it to NO. Without results, or when none of
    // them has an error for SS3, it stays YES.
    bool bYes = true;
    for (CHSEAResultData* pResult : results) {
        // A separate error object per source; m_mer lends its band and keeps its own source.
        CAHPMER mer;
        mer.SetResultData(pResult);
        mer.SetFreqIndex(m_mer.GetFreqIndex());
        const double err = mer.GetMERError(pContext->SS3);
        if (AcIsUnset(err)) continue;
        const CString src = CGfxUtil::WithoutWaveSuffix(mer.GetSourceName());
        // The tolerance belongs to the source of this result and not to SS0, so the sources may be
        // held to different values.
        const double tv = Ac1ATargetValue(*this, src);
        AHP_TRACE("(A-6e)\t[candidate]\tSSsrc=%s\tSStrg=%s\tErr=%e\tTargetValue=%e", src.GetString(),
                  pContext->SSt.GetString(), err, tv);
        // Only an error at or below the negative tolerance blocks. With a tolerance of 3.0 an
        // error of -3.0 gives NO, while -2.9 and any positive error leave the answer as it is.
        if (err <= -tv) bYes = false;
    }
    AHP_TRACE("(A-6e)\tgo to %s", AcBoxYesNo(bYes));
    return bYes ? 1 : 0;
}

int CAutoHP::AC1_BOX_A06d(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_A06d", -1);
    AC1A_SHOW_SS0_SS1_SS3_SST("(A-6d)");
    // Cleared first, so that after -2 the field shows that nothing was read. After a successful
    // read it keeps the CLF on NO as well.
    pContext->CLF_d_SS1_SS3 = kAcClfUnset;
    double d = 0;
    if (!Ac1AReadDClf("(A-6d)", "SS1_SS3", pContext->SS1, pContext->SS3, d)) return -2;
    pContext->CLF_d_SS1_SS3 = d;
    // Tells whether SS1->SS3 is large enough to be worth lowering: 2e-5 gives YES, exactly 1e-5
    // gives NO.
    const bool bYes = d > 1e-5;
    AHP_TRACE("(A-6d)\tgo to %s", AcBoxYesNo(bYes));
    return bYes ? 1 : 0;
}

int CAutoHP::AC1_BOX_A07a(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_A07a", -1);
    AC1A_SHOW_SS0_SS1_SS3_SST("(A-7a)");
    pContext->CLF_d_SS1_SS3 = kAcClfUnset;
    pContext->CLF_d_new_SS1_SS3 = kAcClfUnset;
    // The CLF is read again instead of being taken from A-6d, so the box does not depend on that
    // one having run before and sees the value the model holds now.
    double d = 0;
    if (!Ac1AReadDClf("(A-7a)", "SS1_SS3", pContext->SS1, pContext->SS3, d)) return -2;
    // Halves the CLF, for example 4e-5 to 2e-5, and stops there. The change reaches the model when
    // AC1_BOX_13aa applies CLF_d_new_SS1_SS3.
    const double dNew = d * 0.5;
    AHP_TRACE("(A-7a)\tCLF_d_new_SS1_SS3=%e", dNew);
    pContext->CLF_d_SS1_SS3 = d;
    pContext->CLF_d_new_SS1_SS3 = dNew;
    return 1;
}

// ---- larger neighbours of SS1 -------------------------------------------------------------------

int CAutoHP::AC1_BOX_A08(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_A08", -1);
    AC1A_SHOW_SS0_SS1_SST("(A-8)");
    // Emptied before the CLF to the target is read, so an exception leaves no candidates of an
    // earlier pass for A-8-1.
    pContext->lstUpdateClf3.RemoveAll();
    double dToTarget = 0;
    // This CLF is the bar for all neighbours. Without it no comparison makes sense, hence the
    // exception.
    if (!Ac1AReadDClf("(A-8)", "SS1_SSt", pContext->SS1, pContext->SSt, dToTarget)) return -2;
    CHSEASubsystemTable linked;
    Ac1ALinked(*this, pContext->SS1, linked);
    for (int i = 0; i < linked.GetCount(); ++i) {
        const CString& x = linked.GetName(i);
        const double d = m_resultData.GetDClf(pContext->SS1, x);
        AHP_TRACE("(A-8)\t[candidate]\tSSx=%s\tCLF_d_SS1_SSx=%e", x.GetString(), d);
        // Strictly larger than the bar: with SS1->SSt at 1e-4, a neighbour at 3e-4 is entered, one
        // at 1e-4 or without a CLF is not.
        if (x != pContext->SSt && !AcIsUnset(d) && d > dToTarget)
            pContext->lstUpdateClf3.AddTail(Ac1APair(pContext->SS1, x));
    }
    const bool bYes = !pContext->lstUpdateClf3.IsEmpty();
    AHP_TRACE("(A-8)\tgo to %s", AcBoxYesNo(bYes));
    return bYes ? 1 : 0;
}

int CAutoHP::AC1_BOX_A081(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_A081", -1);
    AC_BOX_SHOW("(A-8-1)", SS0);
    AC_BOX_SHOW("(A-8-1)", SS1);
    // Both results are cleared before the choice, so nothing of an earlier pass shows through.
    pContext->Alpha = kAcClfUnset;
    pContext->SS2.Empty();
    // The unset marker ranks below every value here: a candidate with an error beats one
    // without, and among candidates of one error (or none) the larger CLF wins.
    CString strChoice;
    double dErr = kAcClfUnset;
    double dClf = kAcClfUnset;
    POSITION pos = pContext->lstUpdateClf3.GetHeadPosition();
    while (pos) {
        const tagUPDATECLF& pair = pContext->lstUpdateClf3.GetNext(pos);
        const double err = m_mer.GetMERError(pair.SStrg);
        const double d = m_resultData.GetDClf(pContext->SS1, pair.SStrg);
        AHP_TRACE("(A-8-1)\tSSx=%s\tErr=%e\tCLF_d_SS1_SSx=%e", pair.SStrg.GetString(), err, d);
        // Errors are compared with their sign and not by size: +1 beats -6.
        if (err > dErr) {
            strChoice = pair.SStrg;
            dErr = err;
            dClf = kAcClfUnset;
        } else if (err == dErr && d > dClf) {
            strChoice = pair.SStrg;
            dClf = d;
        }
    }
    AHP_TRACE("(A-8-1)\tSelected CLF(SS1->SS2)\t(SS2=%s)", strChoice.GetString());
    // Side 2 is a name without a side. Such a choice gets the stronger reduction of 0.8, one with
    // a side 0.9. The factor is stored for later use; A-9 sets its own.
    pContext->Alpha = CGfxUtil::GetSide(strChoice) == 2 ? 0.8 : 0.9;
    pContext->SS2 = strChoice;
    return 1;
}

int CAutoHP::AC1_BOX_A082(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_A082", -1);
    AC_BOX_SHOW("(A-8-2)", SSt);
    const bool bYes = IsTargetSubsystem(pContext->SSt) != 0;
    AHP_TRACE("(A-8-2)\tgoto %s", AcBoxYesNo(bYes));
    return bYes ? 1 : 0;
}

int CAutoHP::AC1_BOX_A083a(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_A083a", -1);
    AC_BOX_SHOW("(A-8-3a)", SS0);
    AC_BOX_SHOW("(A-8-3a)", SS1);
    AC_BOX_SHOW("(A-8-3a)", SS2);
    // IsAcoustic is asked with the names freed of their wave signs, while the pair table below is
    // asked with the names as they stand in the context.
    const bool bAcoustic = IsAcoustic(CGfxUtil::WithoutWaveSuffix(pContext->SS1)) &&
                           IsAcoustic(CGfxUtil::WithoutWaveSuffix(pContext->SS2));
    const double dTr = m_lstPairVal4.GetPairValue(pContext->SS1, pContext->SS2, m_nFreqIndex);
    AHP_TRACE("(A-8-3a)\tCLF_tr_SS1_SS2=%e", dTr);
    // Both ends have to be acoustic and the table has to hold a positive value for the pair; a
    // value of 0 gives NO. The value is read and logged even when one end is not acoustic.
    const bool bYes = bAcoustic && dTr > 0;
    AHP_TRACE("(A-8-3a)\tgoto %s", AcBoxYesNo(bYes));
    return bYes ? 1 : 0;
}

int CAutoHP::AC1_BOX_A084(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_A084", -1);
    AC_BOX_SHOW("(A-8-4)", SS0);
    AC_BOX_SHOW("(A-8-4)", SS2);
    double err = 0;
    if (!Ac1AReadError("(A-8-4)", "SS2", pContext->SS2, err)) return -2;
    const double tv = Ac1ATargetValue(*this, pContext->SS0);
    AHP_TRACE("(A-8-4)\tTargetValue=%e", tv);
    // Strictly below the negative tolerance of SS0: with 3.0 an error of -3.5 gives YES and -3.0
    // gives NO. A-6e draws the line the other way and counts the equal value.
    const bool bYes = err < -tv;
    AHP_TRACE("(A-8-4)\tgoto %s", AcBoxYesNo(bYes));
    return bYes ? 1 : 0;
}

// Applies one direct CLF and keeps it when the model stays free of negative energy. Answers 1 when
// it is kept and 19 when it was taken back. The new value is not tested here, so each caller has
// to make sure that it is set.
int CAutoHP::Ac1AApplyDirect(const char* pszTag, LPCTSTR lpszUpdateLine, LPCTSTR lpszFrom, LPCTSTR lpszTo,
                             double dNew) {
    // A refused update leaves the model as it was; the energy test below then finds what the
    // model holds, and the updater has no last update to take back.
    m_updater.MakeDClfUpdate(lpszFrom, lpszTo, dNew, 1);
    AHP_TRACE("%s\t%s=%e", pszTag, lpszUpdateLine, dNew);
    // The test can be made only after the change, because it looks at the energies of the changed
    // model.
    if (!m_updater.HasNegativeEnergy()) return 1;
    AHP_TRACE("%s\tNegative ME", pszTag);
    // Takes back whatever update was the last one, so no other update may be put between the
    // change above and this call.
    m_updater.UndoLastUpdate(1);
    AHP_TRACE("%s\tUndo Update", pszTag);
    return 19;
}

int CAutoHP::AC1_BOX_A09(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_A09", -1);
    // Set here whatever A-8-1 left in the field, so that the log and later boxes see the factor
    // really used. The product below writes 0.8 out again; a change of the factor has to touch
    // both places.
    pContext->Alpha = 0.8;
    AC_BOX_SHOW("(A-9)", SS0);
    AC_BOX_SHOW("(A-9)", SS1);
    AC_BOX_SHOW("(A-9)", SS2);
    AHP_TRACE("(A-9)\tAlpha=%e", pContext->Alpha);
    pContext->CLF_d_SS1_SS2 = kAcClfUnset;
    pContext->CLF_d_new_SS1_SS2 = kAcClfUnset;
    double d = 0;
    if (!Ac1AReadDClf("(A-9)", "SS1_SS2", pContext->SS1, pContext->SS2, d)) return -2;
    const double dNew = d * 0.8;
    AHP_TRACE("(A-9)\tCLF_d_new_SS1_SS2=%e", dNew);
    // Stored before the update is tried, so after 19 the context still shows the value that was
    // tested and taken back.
    pContext->CLF_d_SS1_SS2 = d;
    pContext->CLF_d_new_SS1_SS2 = dNew;
    // Unlike A-7a, this box changes the model itself, so no box of family 13 has to follow. A CLF
    // of 5e-5 is set to 4e-5.
    return Ac1AApplyDirect("(A-9)", "Update CLF_d_SS1_SS2", pContext->SS1, pContext->SS2, dNew);
}

// ---- boxes that no transition of the first-layer driver enters ----------------------------------

int CAutoHP::AC1_BOX_A01(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_A01", -1);
    AC1A_SHOW_SS0_SS1_SST("(A-1)");
    const double d = m_resultData.GetDClf(pContext->SS1, pContext->SSt);
    AHP_TRACE("(A-1)\tCLF_d_SS1_SSt=%e", d);
    // The negated form sends a NaN to (16) as well as a CLF of 0.
    if (!(d > 0)) {
        AHP_TRACE("(A-1 Note2)\tgo to (16)");
        return 19;
    }
    const double dLimit = GetSafeMaxClf(pContext->SS1, pContext->SSt, m_nFreqIndex);
    AHP_TRACE("(A-1)\tCLF_exp_SS1_SSt=%e", dLimit);
    // YES when even three times the CLF stays below the limit: 1e-4 against a limit of 4e-4
    // passes, against 3e-4 it does not. An unset limit gives NO here, whereas in A-3 it is no
    // obstacle.
    const bool bYes = !AcIsUnset(dLimit) && 3.0 * d < dLimit;
    AHP_TRACE("(A-1)\tgo to %s", AcBoxYesNo(bYes));
    // The factor is set for both answers, but not on the way out with 19. A-1-1 multiplies by it,
    // unless A-1-2 has replaced it with 1.2 in between.
    pContext->Alpha = 2.0;
    return bYes ? 1 : 0;
}

int CAutoHP::AC1_BOX_A011(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_A011", -1);
    AC1A_SHOW_SS0_SS1_SST("(A-1-1)");
    AHP_TRACE("(A-1-1)\tAlpha=%e", pContext->Alpha);
    pContext->CLF_d_SS1_SSt = kAcClfUnset;
    pContext->CLF_d_new_SS1_SSt = kAcClfUnset;
    const double d = m_resultData.GetDClf(pContext->SS1, pContext->SSt);
    AHP_TRACE("(A-1-1)\tCLF_d_SS1_SSt=%e", d);
    // The factor is an input as much as the CLF, so both are tested before they are multiplied. A
    // CLF of 1e-4 becomes 2e-4 with the factor of A-1 and 1.2e-4 with that of A-1-2.
    if (AcIsUnset(d) || AcIsUnset(pContext->Alpha)) {
        AHP_TRACE("(A-1-1)\texception occurs");
        return -2;
    }
    const double dNew = d * pContext->Alpha;
    AHP_TRACE("(A-1-1)\tCLF_d_new_SS1_SSt=%e", dNew);
    pContext->CLF_d_SS1_SSt = d;
    pContext->CLF_d_new_SS1_SSt = dNew;
    return 1;
}

int CAutoHP::AC1_BOX_A012(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_A012", -1);
    // Replaces the factor and nothing else; it takes effect when A-1-1 runs after it.
    pContext->Alpha = 1.2;
    AHP_TRACE("(A-1-2)\tAlpha=%e", pContext->Alpha);
    return 1;
}

void CAutoHP::Ac1AShowExcluded(const char* pszTag) {
    for (int i = 0; i < m_excludedClf.GetCount(); ++i)
        AHP_TRACE("%s\t[candidate]\texcluded clf=%s", pszTag, m_excludedClf.GetKey(i).GetString());
}

int CAutoHP::AC1_BOX_A04a(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_A04a", -1);
    AC1A_SHOW_SS0_SS1_SST("(A-4a)");
    Ac1AShowExcluded("(A-4a)");
    const bool bExcluded = m_excludedClf.IsExcluded(pContext->SS1, pContext->SSt) != 0;
    AHP_TRACE("(A-4a)\tgo to %s", bExcluded ? "(16)" : "(A-4)");
    // The answer is turned round against the test: 1 means that the pair is free and A-4 may
    // follow, 0 that it is excluded and the way leads to (16).
    return bExcluded ? 0 : 1;
}

int CAutoHP::AC1_BOX_A05(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_A05", -1);
    AC1A_SHOW_SS0_SS1_SST("(A-5)");
    pContext->lstUpdateClf1.RemoveAll();
    // The bar comes from the context, where A-2, A-1-1 or A-13 has left it, and is not read again.
    // One of them has to have run, or the box ends with -2.
    const double dToTarget = pContext->CLF_d_SS1_SSt;
    AHP_TRACE("(A-5)\tCLF_d_SS1_SSt=%e", dToTarget);
    if (AcIsUnset(dToTarget)) {
        AHP_TRACE("(A-5)\texception occurs");
        return -2;
    }
    CHSEASubsystemTable linked;
    Ac1ALinked(*this, pContext->SS1, linked);
    for (int i = 0; i < linked.GetCount(); ++i) {
        const CString& x = linked.GetName(i);
        const double d = m_resultData.GetDClf(pContext->SS1, x);
        AHP_TRACE("(A-5)\t[candidate]\tSSx=%s\tCLF_d_SS1_SSx=%e", x.GetString(), d);
        // SSt is not left out by name. It stays out through the strict comparison, as long as the
        // CLF kept in the context is still the one in the results.
        if (!AcIsUnset(d) && d > dToTarget) pContext->lstUpdateClf1.AddTail(Ac1APair(pContext->SS1, x));
    }
    return 1;
}

int CAutoHP::AC1_BOX_A07(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_A07", -1);
    AC_BOX_SHOW("(A-7)", SS0);
    Ac1AShowExcluded("(A-7)");
    // Names already dealt with through their mirror. When the list holds X-L and then X-R, X-L
    // enters X-R here and the second pair is skipped, so the two sides do not both get an update
    // of their own.
    CHSEASubsystemTable handled;
    POSITION pos = pContext->lstUpdateClf2.GetHeadPosition();
    while (pos) {
        const tagUPDATECLF& pair = pContext->lstUpdateClf2.GetNext(pos);
        if (handled.Find(pair.SStrg) >= 0) continue;
        // The mirror is handled with this pair; the target itself is not entered.
        if (CGfxUtil::GetSide(pair.SStrg) != 2) handled.Add(Ac1AMirror(pair.SStrg));
        // One excluded pair ends the whole box with 0, and the pairs after it are not looked at.
        // Halvings made earlier in the loop stay in the model.
        if (m_excludedClf.IsExcluded(pair.SSsrc, pair.SStrg)) {
            AHP_TRACE("(A-7)\tclf(%s->%s) was excluded", pair.SSsrc.GetString(), pair.SStrg.GetString());
            return 0;
        }
        const double d = m_resultData.GetDClf(pair.SSsrc, pair.SStrg);
        const double dNew = AcIsUnset(d) ? kAcClfUnset : d * 0.5;
        AHP_TRACE("(A-7)\tSSsrc=%s\tSStrg=%s\tCLF_d=%e\tCLF_d_new=%e", pair.SSsrc.GetString(), pair.SStrg.GetString(), d,
                  dNew);
        // A pair without a CLF is logged and passed over; it does not stop the others.
        if (AcIsUnset(d)) continue;
        // At the first negative energy the box ends with 19. The helper has taken back the change
        // of this pair, not those of the pairs before it.
        if (Ac1AApplyDirect("(A-7)", "Update CLF_d_SSsrc_SStrg", pair.SSsrc, pair.SStrg, dNew) == 19) return 19;
    }
    return 1;
}

int CAutoHP::AC1_BOX_A10(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_A10", -1);
    AC_BOX_SHOW("(A-10)", SS0);
    AC_BOX_SHOW("(A-10)", SS2);
    AC_BOX_SHOW("(A-10)", SSt);
    double err = 0;
    if (!Ac1AReadError("(A-10)", "SS2", pContext->SS2, err)) return -2;
    AHP_TRACE("(A-10)\tTargetValue=%e", pContext->SrcTargetValue);
    // YES when the error lies within the tolerance on either side, or when SSt is a target
    // subsystem, whatever the size of the error. An unset error has already ended the box, even
    // for such a target. The tolerance is the one kept in the context, not looked up by name as in
    // A-8-4.
    const bool bYes = std::fabs(err) <= pContext->SrcTargetValue || IsTargetSubsystem(pContext->SSt);
    AHP_TRACE("(A-10)\tgo to %s", AcBoxYesNo(bYes));
    return bYes ? 1 : 0;
}

int CAutoHP::AC1_BOX_A11(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_A11", -1);
    AC_BOX_SHOW("(A-11)", SS0);
    AC_BOX_SHOW("(A-11)", SSt);
    double err = 0;
    if (!Ac1AReadError("(A-11)", "SSt", pContext->SSt, err)) return -2;
    AHP_TRACE("(A-11)\tTargetValue=%e", pContext->SrcTargetValue);
    const bool bYes = std::fabs(err) <= pContext->SrcTargetValue;
    AHP_TRACE("(A-11)\tgo to %s", AcBoxYesNo(bYes));
    return bYes ? 1 : 0;
}

int CAutoHP::AC1_BOX_A12(tagAcBoxContext* /*pContext*/) {
    AHP_STEP_FRAME("AC1_BOX_A12", -1);
    // Takes back the last update the updater knows, so the box has to follow the update it is
    // meant to cancel. After an answer of 19 from Ac1AApplyDirect that change is already gone, and
    // this call would reach for an earlier one.
    m_updater.UndoLastUpdate(1);
    AHP_TRACE("(A-12)\tUndo update");
    return 1;
}

int CAutoHP::AC1_BOX_A13(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_A13", -1);
    AC_BOX_SHOW("(A-13)", SS0);
    AC_BOX_SHOW("(A-13)", SS1);
    AC_BOX_SHOW("(A-13)", SS2);
    AC_BOX_SHOW("(A-13)", SSt);
    AHP_TRACE("(A-13)\tAlpha=%e", pContext->Alpha);
    pContext->CLF_d_SS1_SS2 = kAcClfUnset;
    pContext->CLF_d_SS1_SSt = kAcClfUnset;
    pContext->CLF_d_new_SS1_SS2 = kAcClfUnset;
    pContext->CLF_d_new_SS1_SSt = kAcClfUnset;
    const CString& ss1 = pContext->SS1;
    const CString& ss2 = pContext->SS2;
    const CString& sst = pContext->SSt;
    const double d12 = m_resultData.GetDClf(ss1, ss2);
    const double g12 = m_updater.GetGClf(ss1, ss2);
    const double max12 = GetSafeMaxClf(ss1, ss2, m_nFreqIndex);
    const double d1t = m_resultData.GetDClf(ss1, sst);
    const double g1t = m_updater.GetGClf(ss1, sst);
    const double max1t = GetSafeMaxClf(ss1, sst, m_nFreqIndex);
    AHP_TRACE("(A-13)\tCLF_d_SS1_SS2=%e", d12);
    AHP_TRACE("(A-13)\tCLF_g_SS1_SS2=%e", g12);
    AHP_TRACE("(A-13)\tCLF_exp_SS1_SS2=%e", max12);
    AHP_TRACE("(A-13)\tCLF_d_SS1_SSt=%e", d1t);
    AHP_TRACE("(A-13)\tCLF_g_SS1_SSt=%e", g1t);
    AHP_TRACE("(A-13)\tCLF_exp_SS1_SSt=%e", max1t);
    // An unset incoming factor would never grow by the steps of 0.05.
    if (AcIsUnset(d12) || AcIsUnset(d1t) || AcIsUnset(pContext->Alpha)) {
        AHP_TRACE("(A-13)\texception occurs");
        return -2;
    }
    const int side1 = CGfxUtil::GetSide(ss1), side2 = CGfxUtil::GetSide(ss2), sidet = CGfxUtil::GetSide(sst);
    // Share of what SS1->SS2 loses that goes to SS1->SSt. For a source without a side, a target
    // with a side gets half of what a sideless SS2 gives up, and a sideless target gets double
    // what an SS2 with a side gives up. All other cases pass it on one to one.
    double rate = 1.0;
    if (side1 == 2) {
        if (side2 == 2 && sidet != 2) rate = 0.5;
        else if (side2 != 2 && sidet == 2) rate = 2.0;
    }
    // Both stay unset when the loop does not run at all, which happens for an incoming factor of
    // 0.95 or more.
    double dNew12 = kAcClfUnset, dNew1t = kAcClfUnset;
    // Plain sums of 0.05: from 0.8 the fourth step is 1.0000000000000002.
    double a = pContext->Alpha + 0.05;
    // Searches the smallest step at which both CLFs keep their limits. From 0.8 the factors tried
    // are 0.85, 0.9 and 0.95; the bound just under 1 stops the search before a factor that would
    // move nothing.
    while (a <= 0.9999999999) {
        AHP_TRACE("(A-13)\tAlpha=%e", a);
        AHP_TRACE("(A-13)\tBunpai rate=%e", rate);
        dNew12 = a * d12;
        const double calc12 = dNew12 + Ac1AGlobalPart(g12);
        // What SS2 gives up is added to the target. With CLFs of 1e-4 to SS2 and 2e-5 to SSt, a
        // factor of 0.85 and a share of 1, SS2 falls to 8.5e-5 and SSt rises to 3.5e-5. A larger
        // factor shifts less.
        dNew1t = (d12 - dNew12) * rate + d1t;
        const double calc1t = dNew1t + Ac1AGlobalPart(g1t);
        AHP_TRACE("(A-13)\tCLF_d_new_SS1_SS2=%e", dNew12);
        AHP_TRACE("(A-13)\tCLF_calc_SS1_SS2=%e", calc12);
        AHP_TRACE("(A-13)\tCLF_d_new_SS1_SSt=%e", dNew1t);
        AHP_TRACE("(A-13)\tCLF_calc_SS1_SSt=%e", calc1t);
        if (!Ac1AExceeds(calc12, max12) && !Ac1AExceeds(calc1t, max1t)) break;
        a = a + 0.05;
    }
    // Stored whether or not a factor was found. After a search without success Alpha is about 1
    // and the new values are those of the last step tried, so the answer has to be looked at
    // before they are used.
    pContext->Alpha = a;
    pContext->CLF_d_SS1_SS2 = d12;
    pContext->CLF_d_SS1_SSt = d1t;
    pContext->CLF_d_new_SS1_SS2 = dNew12;
    pContext->CLF_d_new_SS1_SSt = dNew1t;
    if (a >= 1.0) {
        AHP_TRACE("(A-13)\tgo to (16)");
        return 19;
    }
    // The two new values are prepared but not applied here.
    return 1;
}

int CAutoHP::AC1_BOX_A13a(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_A13a", -1);
    AC1A_SHOW_SS0_SS1_SST("(A-13a)");
    POSITION pos = pContext->lstUpdateClf1.GetHeadPosition();
    while (pos) AHP_TRACE("(A-13a)\t[candidate]\tSSx=%s", pContext->lstUpdateClf1.GetNext(pos).SStrg.GetString());
    const bool bYes = !pContext->lstUpdateClf1.IsEmpty();
    AHP_TRACE("(A-13a)\tgo to %s", AcBoxYesNo(bYes));
    return bYes ? 1 : 0;
}

// ---- the update family 13 -----------------------------------------------------------------------

int CAutoHP::Ac1AUpdate13(LPCTSTR lpszFrom, LPCTSTR lpszTo, double dNew, LPCTSTR lpszUpdateLine) {
    Ac1AShowExcluded("(13)");
    // The exclusion is tested before the value, so an excluded pair answers 0 even when its new
    // CLF is unset.
    if (m_excludedClf.IsExcluded(lpszFrom, lpszTo)) {
        AHP_TRACE("(13)\tclf(%s->%s) was excluded", lpszFrom, lpszTo);
        return 0;
    }
    if (AcIsUnset(dNew)) {
        AHP_TRACE("(13)\texception occurs");
        return -2;
    }
    // The answers of the family are therefore 0 for an excluded pair, -2 without a new value, 19
    // for a change taken back and 1 for one that stays.
    return Ac1AApplyDirect("(13)", lpszUpdateLine, lpszFrom, lpszTo, dNew);
}

int CAutoHP::AC1_BOX_13aa(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_13aa", -1);
    AC1A_SHOW_SS0_SS1_SS3_SST("(13)");
    // Applies what A-7a has prepared; without that box the new value is unset and the answer is
    // -2.
    return Ac1AUpdate13(pContext->SS1, pContext->SS3, pContext->CLF_d_new_SS1_SS3, "Update CLF_d_SS1_SS3");
}

int CAutoHP::AC1_BOX_13ac(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_13ac", -1);
    AC_BOX_SHOW("(13)", SS0);
    AC_BOX_SHOW("(13)", SS3);
    AC_BOX_SHOW("(13)", SS4);
    AC_BOX_SHOW("(13)", SSt);
    // The new value for this pair is prepared by f-2, which halves SS3->SS4.
    return Ac1AUpdate13(pContext->SS3, pContext->SS4, pContext->CLF_d_new_SS3_SS4, "Update CLF_d_SS3_SS4");
}

int CAutoHP::AC1_BOX_13ad(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_13ad", -1);
    AC1A_SHOW_SS0_SS1_SS3_SST("(13)");
    // The pair runs from SS3 towards SS1, the reverse of AC1_BOX_13aa, and has its own field,
    // which C-16 fills.
    return Ac1AUpdate13(pContext->SS3, pContext->SS1, pContext->CLF_d_new_SS3_SS1, "Update CLF_d_SS3_SS1");
}

int CAutoHP::AC1_BOX_13ae(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_13ae", -1);
    AC_BOX_SHOW("(13)", SS0);
    AC_BOX_SHOW("(13)", SS2);
    AC_BOX_SHOW("(13)", SSt);
    return Ac1AUpdate13(pContext->SS2, pContext->SSt, pContext->CLF_d_new_SS2_SSt, "Update CLF_d_SS2_SSt");
}

#undef AC1A_SHOW_SS0_SS1_SS3_SST
#undef AC1A_SHOW_SS0_SS1_SST
