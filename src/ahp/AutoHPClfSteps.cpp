// The CLF steps that the correction flows share: the total-error acceptance test of a list of
// changes, the application of pending values as one update, raising and lowering one CLF by
// false position, and the small look-ups these steps need (names, networks, target values).
#include <cmath>

#include "ahp/AHPPairVal2.h"
#include "ahp/AutoHP.h"
#include "ahp/AutoHPStep.h"
#include "core/GfxCalc.h"
#include "core/GfxUtil.h"
#include "core/OctaveManager.h"
#include "core/SystemContext.h"
#include "solver/HSEADominantPathData.h"
#include "solver/HSEAResultData.h"
#include "solver/SEAModelData.h"
#include "solver/UpdateLog.h"

namespace {

// Compared with ==, so a missing value is recognised only while it is passed on unchanged; a sum
// or a scaled copy of it would count as an ordinary number.
constexpr double kClfStepNoValue = CGfxCalc::NoValue;
// Applies when there is no result to take a source name from.
constexpr double kClfStepDefaultTarget = 3.0;

// NaN needs its own test because it compares unequal to every number, the no-value constant
// included.
bool ClfStepIsMissing(double d) { return d == kClfStepNoValue || std::isnan(d); }

// The letter of an update type in the lines of UPDATE_CLFs.
LPCTSTR ClfStepTypeLetter(int nType) {
    // The bound 8 in the range test below must stay equal to the number of entries here. Index 4
    // has two letters, so a reader of the trace cannot count on one character per type.
    static const char* const kLetters[] = {"D", "G", "T", "I", "In", "M", "W", "E"};
    return nType >= 0 && nType < 8 ? kLetters[nType] : "?";
}

}  // namespace

// ---- look-ups -------------------------------------------------------------------------------------

CString CAutoHP::WithWaveSign(LPCTSTR lpszName) const {
    // A null name becomes an empty string. The type returned by the call is dropped; what counts
    // is the name as the call leaves it in strName.
    CString strName(lpszName ? lpszName : "");
    GetSystemContext().GetSubsystemType(strName, TRUE);
    return strName;
}

// Tries the name as given, then without its wave suffix, so an exact entry wins over the bare one.
// A name unknown in both forms comes back unchanged and a null name comes back empty, so the
// caller gets no sign that the look-up failed.
CString CAutoHP::CanonicalName(LPCTSTR lpszName) const {
    if (!lpszName) return CString();
    if (LPCTSTR p = m_ssMgr.Lookup(lpszName)) return CString(p);
    if (LPCTSTR p = m_ssMgr.Lookup(CGfxUtil::WithoutWaveSuffix(CString(lpszName)))) return CString(p);
    return CString(lpszName);
}

// The spelling given has priority; the signed form is a second try. Null and empty names end
// before either search.
CHSEAResultData* CAutoHP::FindSourceResultData(LPCTSTR lpszName) {
    if (!lpszName || !*lpszName) return nullptr;
    if (CHSEAResultData* p = FindResultData(lpszName)) return p;
    return FindResultData(WithWaveSign(lpszName));
}

// Without a result the fixed default applies; with one, the look-up by source name decides,
// including its own fallback.
double CAutoHP::GetSourceTargetValue(CHSEAResultData* pResult) const {
    return pResult ? TargetValueOf(pResult->GetSourceSubsystem()) : kClfStepDefaultTarget;
}

// Goes from the cheapest match to the widest: the exact key, the signed form of the name, then a
// comparison of signed forms on both sides. dDefault comes back when the name is null or none of
// the three matches.
double CAutoHP::TargetValueOf(LPCTSTR lpszSource, double dDefault) const {
    if (!lpszSource) return dDefault;
    const CString strName(lpszSource);
    if (const auto it = m_mapTargetValue.find(strName); it != m_mapTargetValue.end()) return it->second;
    // The settings name a source with its wave sign, the working table without it.
    const CString strSigned = WithWaveSign(strName);
    if (const auto it = m_mapTargetValue.find(strSigned); it != m_mapTargetValue.end()) return it->second;
    // Reached when the stored key itself lacks the sign or is spelled differently, so each key is
    // normalised as well. This is a linear walk, and the first match in map order wins.
    for (const auto& [strKey, dValue] : m_mapTargetValue)
        if (WithWaveSign(strKey) == strSigned) return dValue;
    return dDefault;
}

// Gives 0.0 when there is no model or no octave manager, so a caller that divides by the frequency
// has to test it first.
double CAutoHP::GetBandCentre(int nBand) const {
    COctaveManager* pBands = m_pModel ? m_pModel->GetOctaveManager() : nullptr;
    return pBands ? pBands->GetFrequency(nBand) : 0.0;
}

// Ties the working object to one result, one band and this object's subsystem manager. A negative
// nBand stands for the current m_nFreqIndex; band 0 is a real band and is taken as given.
void CAutoHP::BindResult(CAHPResultData& result, CHSEAResultData* pResult, int nBand) {
    result.SetResultData(pResult);
    result.SetFreqIndex(nBand < 0 ? m_nFreqIndex : nBand);
    result.SetSSMgr(&m_ssMgr);
}

// Both sides are stripped of their wave suffix before they are compared, so one network entry
// answers for any wave type of the subsystem. The name table is fetched again on each call.
int CAutoHP::HasNetwork(LPCTSTR lpszName) const {
    if (!lpszName) return 0;
    CHSEASubsystemTable networks;
    GetSystemContext().GetNetworkNames(networks);
    const CString strBase = CGfxUtil::WithoutWaveSuffix(CString(lpszName));
    for (int i = 0; i < networks.GetCount(); ++i)
        if (CGfxUtil::WithoutWaveSuffix(networks.GetName(i)) == strBase) return 1;
    return 0;
}

// A 1 makes CLF_UP and CLF_DOWN use the tolerance 1.0 in place of the source's own target value.
// The early exits give 0 for process kind 1, for cycle 0, for the target subsystem itself and when
// there is no model.
int CAutoHP::IsTargetCoupled(LPCTSTR lpszSS) {
    if (m_nProcessKind == 1 || m_nCycle == 0 || !lpszSS || IsTargetSubsystem(lpszSS) || !m_pModel) return 0;
    return m_pModel->IsConnected(m_strTarget, lpszSS, 0) == 1 ? 1 : 0;
}

// ---- the total error ------------------------------------------------------------------------------

double CAutoHP::EvalSourceError(CHSEAResultData* pResult, LPCTSTR lpszSS, int bApply, int nMode) {
    CAHPMER mer;
    mer.SetFreqIndex(m_nFreqIndex);
    mer.SetResultData(pResult);
    CAHPResultData result;
    BindResult(result, pResult);
    if (bApply == 1) result.SetMultiInputPowerCalc(nMode);
    const CString strSource = pResult ? pResult->GetSourceSubsystem() : CString();
    // A source without a positive value here for this subsystem and band contributes 0, however
    // large its error is.
    const double dExpEr = GetExpER(strSource, lpszSS, m_nFreqIndex);
    const double dErr = mer.GetMERError(lpszSS);
    const double dTarget = GetSourceTargetValue(pResult);
    // A missing error cannot be judged: it adds nothing to the total.
    double dEval = 0.0;
    // Only the part of the error beyond the tolerance counts, with the sign ignored. With a target
    // of 3, an error of -5 gives 2, an error of 4 gives 1, and an error of 2.5 or exactly 3 gives
    // 0.
    if (dExpEr > 0 && !ClfStepIsMissing(dErr) && std::fabs(dErr) > dTarget) dEval = std::fabs(dErr) - dTarget;
    AHP_TRACE("(?)\tSrc=%s\tEval=%e\tErr=%e\tTargetValue=%e", strSource.GetString(), dEval, dErr, dTarget);
    return dEval;
}

// A null list means that the sources are gathered here by GetEvalResultData; an empty list is
// taken as it is and gives 0. The excesses are added without weights, so one source 4 over its
// target weighs as much as four sources 1 over theirs.
double CAutoHP::CalcTotalErrorEval(const std::vector<CHSEAResultData*>* pList, LPCTSTR lpszSS, int bApply,
                                   int nMode) {
    std::vector<CHSEAResultData*> list;
    if (pList)
        list = *pList;
    else
        GetEvalResultData(list, lpszSS);
    double dSum = 0.0;
    for (CHSEAResultData* p : list) dSum += EvalSourceError(p, lpszSS, bApply, nMode);
    return dSum;
}

int CAutoHP::GetEvalResultData(std::vector<CHSEAResultData*>& list, LPCTSTR lpszSS) {
    list.clear();
    GetAllSourceResultData(list);
    // Walking from the end keeps the indexes of the entries still to be visited valid when one is
    // erased. The negated comparison also removes entries whose value is NaN.
    for (std::size_t i = list.size(); i-- > 0;)
        if (!(GetExpER(list[i] ? list[i]->GetSourceSubsystem() : CString(), lpszSS, m_nFreqIndex) > 0))
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    return 1;
}

// Takes out of candidates the sources that already have a positive global CLF to the receiver of
// one of the changes, in the band of that change. The list is edited in place. An abort returns -1
// and leaves the removals made so far.
int CAutoHP::ExcludeCoupledSources(const CAHPPairVal2List& changes, CHSEAResultData* pOwn, LPCTSTR lpszSS,
                                   std::vector<CHSEAResultData*>& candidates) {
    CAHPMER mer;
    mer.SetFreqIndex(m_nFreqIndex);
    mer.SetResultData(pOwn);
    const double dErr = mer.GetMERError(lpszSS);
    // With a negative or NaN error of the own result the list stays whole; the exclusion applies
    // to a non-negative error.
    if (!(dErr >= 0)) return 1;
    for (int c = 0; c < changes.GetSize(); ++c) {
        if (g_bAHPAbort.load()) return -1;
        const CAHPPairVal2* pChange = changes.GetAt(c);
        const CString strReceiver = CanonicalName(pChange->GetName2());
        const int nBand = pChange->GetKey1();
        // Backwards again, because entries are erased during the walk.
        for (std::size_t i = candidates.size(); i-- > 0;) {
            CHSEAResultData* p = candidates[i];
            // The own result stays in the list whatever its coupling, so its error remains part of
            // the total.
            if (!p || p == pOwn) continue;
            const CString strSource = CanonicalName(p->GetSourceSubsystem());
            if (p->GetGlobalClf(strSource, strReceiver, nBand, -1, nullptr) > 0)
                candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    return 1;
}

// Tries the changes on the model and keeps them only if the summed excess error falls. Returns 1
// when they are kept, 0 when they brought no gain and were undone, -2 when they gave a negative
// energy and were undone, and -1 on an abort before they were applied.
int CAutoHP::TotalErrorImprovement(const CAHPPairVal2List& changes, const std::vector<CHSEAResultData*>& candidates,
                                   CHSEAResultData* pOwn, LPCTSTR lpszSS, int bApply, int nMode) {
    AHP_STEP_FRAME("TotalErrorImprovement", -1);
    AHP_TRACE("-> TotalErrorImprovement");
    // The exclusion works on a copy, so the caller's list is untouched. The same reduced list
    // serves both totals, since sums over different sources could not be compared.
    std::vector<CHSEAResultData*> copy = candidates;
    ExcludeCoupledSources(changes, pOwn, lpszSS, copy);
    const double dOld = CalcTotalErrorEval(&copy, lpszSS, bApply, nMode);
    AHP_TRACE("(TEI1)\tSS=%s\tTotalErrorEval=%e", lpszSS, dOld);

    // All changes go into one log, so that a single undo takes them back together. Until the log
    // is handed to the updater this method has to release it itself, as the abort branch does.
    auto* pLog = new CUpdateLog(m_pModel);
    for (int i = 0; i < changes.GetSize(); ++i) {
        if (g_bAHPAbort.load()) {
            pLog->InternalRelease();
            return -1;
        }
        const CAHPPairVal2* c = changes.GetAt(i);
        const CString strSource = CanonicalName(c->GetName1()), strReceiver = CanonicalName(c->GetName2());
        // Key 2 of a pair is the update type and key 1 the band, so the keys are passed in reverse
        // order.
        pLog->AddUpdate(strSource, strReceiver, c->GetKey2(), c->GetKey1(), c->GetValue());
        AHP_TRACE("(TEI2)\tUpdate CLF\tSrc=%s\tRes=%s\tType=%s\tValue=%e", strSource.GetString(), strReceiver.GetString(),
                  c->GetKey2() == 0 ? "D" : "G", c->GetValue());
    }
    m_updater.Update(pLog, "Update", 1, 1, 1);
    // This test comes before the new total: a state with negative energy is rejected even if its
    // errors would look better.
    if (m_updater.HasNegativeEnergy()) {
        AHP_TRACE("(TEI2)\tNegativeME");
        m_updater.UndoLastUpdate(1);
        AHP_TRACE("(TEI2)\tUndo Update");
        AHP_TRACE("<- TotalErrorImprovement");
        return -2;
    }
    const double dNew = CalcTotalErrorEval(&copy, lpszSS, 1, nMode);
    AHP_TRACE("(TEI3)\tSS=%s\tTotalErrorEval=%e", lpszSS, dNew);
    // The comparison is strict. A total going from 4.0 to 3.9 is kept; one that stays at 4.0 is
    // undone, so a change without effect on the errors does not remain in the model.
    if (dNew < dOld) {
        AHP_TRACE("(TEI4)\tE(new) < E(old)");
        AHP_TRACE("(TEI4)\tgoto YES");
        AHP_TRACE("(TEI5)\tNo Conflict");
        AHP_TRACE("<- TotalErrorImprovement");
        return 1;
    }
    AHP_TRACE("(TEI4)\tE(new) >= E(old)");
    AHP_TRACE("(TEI4)\tgoto NO");
    m_updater.UndoLastUpdate(1);
    AHP_TRACE("(TEI6)\tUndo Update");
    AHP_TRACE("(TEI7)\tConflict");
    AHP_TRACE("<- TotalErrorImprovement");
    return 0;
}

// ---- pending values as one update -----------------------------------------------------------------

int CAutoHP::UPDATE_CLFs(LPCTSTR lpszTag, const CAHPPairVal2List& values) {
    // Returns 1 only when the values were applied and stay in the model. An empty list, a refused
    // update and an update undone for negative energy all give 0, so the caller cannot tell them
    // apart except by the trace.
    AHP_STEP_FRAME("UPDATE_CLFs", -1);
    const CString strTag(lpszTag ? lpszTag : "");
    AHP_TRACE("-> UPDATE_CLFs");
    if (values.GetSize() == 0) {
        AHP_TRACE("%s\tthere is no update data.", strTag.GetString());
        AHP_TRACE("<- UPDATE_CLFs");
        return 0;
    }
    auto* pLog = new CUpdateLog(m_pModel);
    for (int i = 0; i < values.GetSize(); ++i) {
        const CAHPPairVal2* v = values.GetAt(i);
        // Names are brought to their signed form here, whereas TotalErrorImprovement uses the
        // canonical names.
        const CString strFirst = WithWaveSign(v->GetName1()), strSecond = WithWaveSign(v->GetName2());
        pLog->AddUpdate(strFirst, strSecond, v->GetKey2(), v->GetKey1(), v->GetValue());
        AHP_TRACE("%s\t[UPDATE CLF LIST]\tSRC=%s\tRES=%s\tTYPE=%s\tFREQ=%g\tVALUE=%e", strTag.GetString(),
                  strFirst.GetString(), strSecond.GetString(), ClfStepTypeLetter(v->GetKey2()), GetBandCentre(v->GetKey1()),
                  v->GetValue());
    }
    // A refused update returns without an undo, because UndoLastUpdate would then reach back to an
    // earlier update.
    if (!m_updater.Update(pLog, "Update", 1, 1, 1)) {
        AHP_TRACE("<- UPDATE_CLFs");
        return 0;
    }
    if (m_updater.HasNegativeEnergy()) {
        AHP_TRACE("%s\tNegativeME", strTag.GetString());
        // The values were entered as one update, so this one call reverts the whole list.
        m_updater.UndoLastUpdate(1);
        AHP_TRACE("%s\tUndo Update", strTag.GetString());
        AHP_TRACE("<- UPDATE_CLFs");
        return 0;
    }
    AHP_TRACE("<- UPDATE_CLFs");
    return 1;
}

// ---- raising and lowering one CLF -----------------------------------------------------------------

namespace {

// The state of one raise or lower: the bound result, the CLF moved, and the model change with
// its negative-energy test.
struct ClfStepMove {
    // Held by reference, so the owner must outlive the move; the methods build it as a local of
    // their own call. The names are copied into strings.
    CAutoHP& ahp;
    CHSEAResultData* pResult;
    CString ss1, ss2;
    int bDirect;
    CAHPResultData result;
    CAHPMER mer;

    ClfStepMove(CAutoHP& owner, CHSEAResultData* p, LPCTSTR a, LPCTSTR b, int nDirect)
        : ahp(owner), pResult(p), ss1(a ? a : ""), ss2(b ? b : ""), bDirect(nDirect) {
        ahp.BindResult(result, p);
        mer.SetFreqIndex(ahp.m_nFreqIndex);
        mer.SetResultData(p);
    }
    // Asks for the error at the moment of the call. The error belonging to a new CLF must
    // therefore be read after Set, and an earlier one has to be saved beforehand.
    double Err() { return mer.GetMERError(ss2); }
    // Sets the CLF (every result recalculated); true when a modal energy turned negative.
    bool Set(double dValue) {
        // Any value other than 1 selects the global CLF. Each call makes one update, which one
        // Undo takes back.
        if (bDirect == 1)
            ahp.m_updater.MakeDClfUpdate(ss1, ss2, dValue, 1);
        else
            ahp.m_updater.MakeGClfUpdate(ss1, ss2, dValue, 1);
        return ahp.m_updater.HasNegativeEnergy() != 0;
    }
    void Undo() { ahp.m_updater.UndoLastUpdate(1); }
    LPCTSTR Kind() const { return bDirect == 1 ? "d" : "g"; }
};

// A CLF that the model does not hold counts as 0.
double ClfStepPositive(double d) { return d > 0 ? d : 0.0; }

// The boxes of one false-position pass: raising ("max" the far end, moved when the error of
// a trial is not negative; boxes 9 to 12) or lowering ("min" the far end, moved when it is
// negative; boxes 5 to 8 and 11).
struct ClfStepBoxes {
    const char* pass;    // the five value lines
    const char* update;  // the trial, its negative-energy test and its error
    const char* target;  // the target test
    const char* move;    // the choice of the end that moves
    const char* far;     // "max" or "min"
    // Selects which sign of the error moves the far end, and switches on the settling test of box
    // 11, which raising does not have.
    bool bLowering;
    const char* farTarget;  // the far value's target test
    const char* farSide;    // the far value's side test (the wrong side ends the step)
};

// The false-position passes between the CLF p (its error on the starting side) and the far
// value: the step's result (1 met, 0 no settling, -2 negative energy or missing error, -1 abort).
int ClfStepSearch(CDbgFile* pLog, ClfStepMove& m, const ClfStepBoxes& b, double& p, double& errP, double& dFar,
                  double& errFar, double dTarget, double* pBound) {
    // The pass limit guarantees an end. It matters most for raising, where no test checks whether
    // the two ends have met.
    for (int nPass = 0; nPass < CAutoHP::kClfSearchMaxPasses; ++nPass) {
        // The zero of the straight line through both ends. With p = 0.01 at error -4 and the far
        // value 0.03 at error 6, the trial is (6*0.01 + 4*0.03) / 10 = 0.018. Errors of opposite
        // sign keep the divisor away from zero and the trial between the ends.
        const double dOp = (errFar * p - errP * dFar) / (errFar - errP);
        CDbgFile::TraceTimeCode(pLog, __LINE__, "%s\tCLF_p_SS1_SS2=%e", b.pass, p);
        CDbgFile::TraceTimeCode(pLog, __LINE__, "%s\tCLF_%s_SS1_SS2=%e", b.pass, b.far, dFar);
        CDbgFile::TraceTimeCode(pLog, __LINE__, "%s\tSS2 Err(p)=%e", b.pass, errP);
        CDbgFile::TraceTimeCode(pLog, __LINE__, "%s\tSS2 Err(%s)=%e", b.pass, b.far, errFar);
        CDbgFile::TraceTimeCode(pLog, __LINE__, "%s\tCLF_op_SS1_SS2=%e", b.pass, dOp);
        const bool bNegative = m.Set(dOp);
        CDbgFile::TraceTimeCode(pLog, __LINE__, "%s\tUpdate CLF_%s_op_SS1_SS2=%e", b.update, m.Kind(), dOp);
        if (bNegative) {
            CDbgFile::TraceTimeCode(pLog, __LINE__, "%s\tNegativeME", b.update);
            // Takes back this trial alone; the updates of the far value and of earlier passes
            // remain in the model.
            m.Undo();
            CDbgFile::TraceTimeCode(pLog, __LINE__, "%s\tUndo Update", b.update);
            return -2;
        }
        const double errOp = m.Err();
        CDbgFile::TraceTimeCode(pLog, __LINE__, "%s\tSS2 Err(op)=%e", b.update, errOp);
        CDbgFile::TraceTimeCode(pLog, __LINE__, "%s\tTargetValue=%e", b.target, dTarget);
        if (ClfStepIsMissing(errOp)) return -2;
        // On success the trial stays in the model as the new CLF. An error exactly equal to the
        // target is not yet accepted.
        if (std::fabs(errOp) < dTarget) {
            CDbgFile::TraceTimeCode(pLog, __LINE__, "%s\tgoto YES", b.target);
            return 1;
        }
        CDbgFile::TraceTimeCode(pLog, __LINE__, "%s\tgoto NO", b.target);
        const bool bNegativeSide = errOp < 0;
        CDbgFile::TraceTimeCode(pLog, __LINE__, "%s\tgoto %s", b.move, bNegativeSide ? "YES" : "NO");
        // The end whose error has the sign of the trial's takes its place.
        if (bNegativeSide != b.bLowering) {
            // Raising keeps p on the negative side and lowering keeps it on the other, so the ends
            // go on enclosing the zero. If the trial 0.018 of a raise has error -3.5 against a
            // target of 3, it becomes the new p and 0.03 stays the far end.
            p = dOp;
            errP = errOp;
        } else {
            dFar = dOp;
            errFar = errOp;
            // Follows the far end alone, so during a raise the caller's bound comes down to the
            // lowest trial whose error was not negative.
            if (pBound) *pBound = dOp;
        }
        if (b.bLowering) {
            // Ends that agree to six digits leave no room for a further trial. The last trial
            // remains in the model although it missed the target.
            if (IsEqualToDigits(dFar, p, 6)) {
                CDbgFile::TraceTimeCode(pLog, __LINE__, "(11)\tgoto YES");
                return 0;
            }
            CDbgFile::TraceTimeCode(pLog, __LINE__, "(11)\tgoto NO");
        }
        // Tested after a finished pass, so on an abort the model holds the trial just made.
        if (g_bAHPAbort.load()) return -1;
    }
    // The search did not settle within its passes: the CLF cannot be placed.
    return 0;
}

// The end of a raise or lower once the far value is tried: its error against the target, the side
// it lies on (the wrong side: 0), then the false-position passes. The closing line names the step.
int ClfStepFinish(CDbgFile* pLog, const char* lpszStep, ClfStepMove& m, const ClfStepBoxes& b, double& p, double& errP,
                  double& dFar, double& errFar, double dTarget, double* pBound) {
    // Takes every exit of this function, so the closing trace line is written whatever the result.
    const auto leave = [&](int nResult) {
        CDbgFile::TraceTimeCode(pLog, __LINE__, "<- %s", lpszStep);
        return nResult;
    };
    // Must precede the comparisons below: with NaN they would all be false and the search would
    // start with an unusable error.
    if (ClfStepIsMissing(errFar)) return leave(-2);
    if (std::fabs(errFar) < dTarget) {
        CDbgFile::TraceTimeCode(pLog, __LINE__, "%s\tgoto YES", b.farTarget);
        return leave(1);
    }
    CDbgFile::TraceTimeCode(pLog, __LINE__, "%s\tgoto NO", b.farTarget);
    // If the largest CLF still leaves a negative error, or the smallest a positive one, there is
    // no change of sign between the ends and nothing to search for. With a target of 3, a raise
    // whose far error is -5 ends here with 0, while +5 goes on to the search.
    if (b.bLowering ? errFar > 0 : errFar < 0) {
        CDbgFile::TraceTimeCode(pLog, __LINE__, "%s\tgoto YES", b.farSide);
        return leave(0);
    }
    CDbgFile::TraceTimeCode(pLog, __LINE__, "%s\tgoto NO", b.farSide);
    return leave(ClfStepSearch(pLog, m, b, p, errP, dFar, errFar, dTarget, pBound));
}

}  // namespace

// Raises the CLF from lpszSS1 to lpszSS2 while the error at lpszSS2 is negative. Returns 1 when
// the target is met or the error was not negative at the start, 0 when no suitable value is found,
// -2 for an excluded CLF, a missing error or a negative energy in the search, and -1 without a
// result or on an abort in the search. pBound may be null; otherwise it receives the upper limit
// found.
int CAutoHP::CLF_UP(CHSEAResultData* pResult, LPCTSTR lpszSS1, LPCTSTR lpszSS2, int bDirect, double* pBound) {
    AHP_STEP_FRAME("CLF_UP", -1);
    AHP_TRACE("-> CLF_UP");
    // The result pointer is a copy: it cannot become valid by waiting.
    if (!pResult) return -1;
    for (int i = 0; i < m_excludedClf.GetCount(); ++i) AHP_TRACE("(UP)\texcluded CLF(%s)", m_excludedClf.GetKey(i).GetString());
    if (m_excludedClf.IsExcluded(lpszSS1, lpszSS2)) {
        AHP_TRACE("(UP)\tCLF(CLF_SS1_SS2) excluded");
        return -2;
    }
    ClfStepMove m(*this, pResult, lpszSS1, lpszSS2, bDirect);
    AHP_TRACE("(UP)\tResult=%s", pResult->GetSourceSubsystem().GetString());
    const double d = m.result.GetDClf(lpszSS1, lpszSS2), g = m.result.GetGClf(lpszSS1, lpszSS2);
    double p = ClfStepPositive(bDirect == 1 ? d : g);
    const double X = GetSafeMaxClf(lpszSS1, lpszSS2, m_nFreqIndex);
    double errP = m.Err();
    AHP_TRACE("(1)\tSS1=%s", lpszSS1);
    AHP_TRACE("(1)\tSS2=%s", lpszSS2);
    AHP_TRACE("(1)\tCLF_d_SS1_SS2=%e", d);
    AHP_TRACE("(1)\tCLF_g_SS1_SS2=%e", g);
    AHP_TRACE("(1)\tCLF_p_SS1_SS2=%e", p);
    AHP_TRACE("(1)\tCLF_exp_SS1_SS2=%e", X);
    AHP_TRACE("(1c)\tSS2 Err(p)=%e", errP);
    // A first bound for the exits that follow; the direct branch and the search replace it with
    // tighter values.
    if (pBound) *pBound = X;
    // Has to come before the sign test, because NaN would fail that test and be treated as an
    // error to be raised.
    if (ClfStepIsMissing(errP)) {
        AHP_TRACE("<- CLF_UP");
        return -2;
    }
    // An error of zero or above gives no reason to raise. The model is unchanged, and the size of
    // the error does not matter here.
    if (errP >= 0) {
        AHP_TRACE("(1c)\tgoto NO");
        AHP_TRACE("<- CLF_UP");
        return 1;
    }
    AHP_TRACE("(1c)\tgoto YES");

    double dMax = 0.0;
    if (bDirect == 1) {
        AHP_TRACE("(2)\tgoto YES");
        if (g > 0) {
            AHP_TRACE("(1D)\tgoto YES");
            // The direct and the global CLF share the limit X, so the part already used by the
            // global one is taken off. With X = 0.05 and g = 0.02, 0.03 is left.
            dMax = X - g;
            AHP_TRACE("(1B)\tCLF_max_SS1_SS2=%e", dMax);
        } else {
            AHP_TRACE("(1D)\tgoto NO");
            dMax = X;
            AHP_TRACE("(1E)\tCLF_max_SS1_SS2=%e", dMax);
        }
        const double dIdlf = m.result.GetIntrinsicDlf(lpszSS1), dTdlf = m.result.GetTotalDlf(lpszSS1);
        AHP_TRACE("(3)\tIDLF_SS1=%e", dIdlf);
        AHP_TRACE("(3)\tTDLF_SS1=%e", dTdlf);
        // The direct CLF may grow by what the intrinsic DLF has left above one percent of the
        // total DLF. With 0.020 and 0.5 this is 0.015; from d = 0.01 the limit is 0.025, which
        // replaces the 0.03 allowed by X.
        const double V = dIdlf - 0.01 * dTdlf;
        AHP_TRACE("(3)\tIDLF-0.01*TDLF=%e", V);
        if (V > 0) {
            AHP_TRACE("(3)\tgoto YES");
            dMax = std::min(dMax, ClfStepPositive(d) + V);
            AHP_TRACE("(4)\tCLF_max_SS1_SS2=%e", dMax);
            if (pBound) *pBound = dMax;
        } else {
            AHP_TRACE("(3)\tgoto NO");
            AHP_TRACE("(5)\tCLF_max_SS1_SS2=%e", d);
            // With no such reserve the present value is the bound, and the step ends before any
            // update.
            if (pBound) *pBound = d;
            AHP_TRACE("<- CLF_UP");
            return 0;
        }
    } else {
        AHP_TRACE("(2)\tgoto NO");
        // The reverse split: the direct CLF is taken off the shared limit. A missing or negative d
        // counts as 0 and leaves X whole.
        dMax = X - ClfStepPositive(d);
        AHP_TRACE("(1A)\tCLF_max_SS1_SS2=%e", dMax);
    }

    // The start already lies at its limit. Going on would also give the false position two equal
    // ends.
    if (IsEqualToDigits(dMax, p, 6)) {
        AHP_TRACE("(5A)\tgoto YES");
        AHP_TRACE("<- CLF_UP");
        return 0;
    }
    AHP_TRACE("(5A)\tgoto NO");
    errP = m.Err();
    AHP_TRACE("(?)\tSS2 Err(p)=%e", errP);

    // Looks for the largest far value the model can bear: each negative energy cuts it by ten
    // percent, for instance 0.03, 0.027, 0.0243.
    while (!g_bAHPAbort.load()) {
        const bool bNegative = m.Set(dMax);
        AHP_TRACE("(6)\tUpdate CLF_%s_max_SS1_SS2=%e", m.Kind(), dMax);
        AHP_TRACE("(6)\tSS2 Err(max)=%e", m.Err());
        if (!bNegative) {
            AHP_TRACE("(6a)\tgoto NO");
            break;
        }
        AHP_TRACE("(6a)\tgoto YES");
        // The failed value is removed before the next one is set, so rejected tries do not pile up
        // as updates.
        m.Undo();
        AHP_TRACE("(?)\tUndo Update");
        dMax *= 0.9;
        AHP_TRACE("(6b)\tCLF_max_SS1_SS2=%e", dMax);
    }

    // Read after the loop, so that it belongs to the far value that was accepted and not to the
    // first one tried.
    double errMax = m.Err();
    const double dTarget = IsTargetCoupled(lpszSS2) ? 1.0 : GetSourceTargetValue(pResult);
    AHP_TRACE("(7)\tSS2 Err(max)=%e", errMax);
    AHP_TRACE("(7)\tTargetValue=%e", dTarget);
    // The box labels go into the trace alone; the false is what makes the shared functions treat
    // the far value as an upper end.
    static const ClfStepBoxes kRaise = {"(9)", "(10)", "(11)", "(12)", "max", false, "(7)", "(8)"};
    return ClfStepFinish(&m_logOutput, "CLF_UP", m, kRaise, p, errP, dMax, errMax, dTarget, pBound);
}

// The counterpart of CLF_UP for a positive error, with the same result values but no bound for the
// caller. The lower end comes from the two leading dominant paths into lpszSS2, so the step gives
// -2 when these are not available.
int CAutoHP::CLF_DOWN(CHSEAResultData* pResult, LPCTSTR lpszSS1, LPCTSTR lpszSS2, int bDirect) {
    AHP_STEP_FRAME("CLF_DOWN", -1);
    AHP_TRACE("-> CLF_DOWN");
    if (!pResult) return -1;
    for (int i = 0; i < m_excludedClf.GetCount(); ++i)
        AHP_TRACE("(DOWN)\texcluded CLF(%s)", m_excludedClf.GetKey(i).GetString());
    if (m_excludedClf.IsExcluded(lpszSS1, lpszSS2)) {
        AHP_TRACE("(DOWN)\tCLF(CLF_SS1_SS2) excluded");
        return -2;
    }
    ClfStepMove m(*this, pResult, lpszSS1, lpszSS2, bDirect);
    AHP_TRACE("(DOWN)\tResult=%s", pResult->GetSourceSubsystem().GetString());
    const int nBand = m_nFreqIndex;
    CAHPDpData paths(pResult->CalcDominantPath(CanonicalName(lpszSS2), FALSE, nBand));
    CHSEADominantPathData* pPaths = paths.GetDominantPathData();
    // The first node of paths 0 and 1 is read below, so two marked paths with at least one node
    // each are required.
    if (!pPaths || pPaths->FindMarkedPath(nBand) < 2 || pPaths->GetPathLength(nBand, 0) < 1 ||
        pPaths->GetPathLength(nBand, 1) < 1) {
        AHP_TRACE("<- CLF_DOWN");
        return -2;
    }
    const CString strDp2 = pPaths->GetNodeName(nBand, 1, 0);
    AHP_TRACE("(1d)\tDP2 SS=%s", strDp2.GetString());
    const double dDp1 = *pPaths->GetNodeValuePtr(nBand, 0, 0), dDp2 = *pPaths->GetNodeValuePtr(nBand, 1, 0);
    const int nWave = CGfxUtil::GetWaveType(strDp2, TRUE);
    // Stays 1 when the second path starts at an input, when its wave type is 0 or 1, or when the
    // first value is not positive, which also avoids a division by zero.
    double dFactor = 1.0;
    if (pPaths->GetNodeMarker(nBand, 1, 0) != DP_MARKER_INPUT && nWave != 0 && nWave != 1 && dDp1 > 0)
        dFactor = dDp2 / dDp1;

    const double d = m.result.GetDClf(lpszSS1, lpszSS2), g = m.result.GetGClf(lpszSS1, lpszSS2);
    double p = ClfStepPositive(bDirect == 1 ? d : g);
    // Half of the CLF, scaled by the second path's value relative to the first. With p = 0.02 and
    // path values 4 and 1 the factor is 0.25 and the lower end 0.0025; with factor 1 it is 0.01.
    double dMin = dFactor * p * 0.5;
    double errP = m.Err();
    AHP_TRACE("(1)\tSS1=%s", lpszSS1);
    AHP_TRACE("(1)\tSS2=%s", lpszSS2);
    AHP_TRACE("(1)\tCLF_d_SS1_SS2=%e", d);
    AHP_TRACE("(1)\tCLF_g_SS1_SS2=%e", g);
    AHP_TRACE("(1)\tCLF_p_SS1_SS2=%e", p);
    AHP_TRACE("(1)\tDP1 POEWR_SS1_SS2=%e", dDp1);
    AHP_TRACE("(1)\tDP2 POEWR_SS1_SS2=%e", dDp2);
    AHP_TRACE("(1)\tDP2/DP1=%e", dFactor);
    AHP_TRACE("(1)\tCLF_min_SS1_SS2=%e", dMin);
    AHP_TRACE("(1c)\tSS2 Err(p)=%e", errP);
    // Tested first because NaN is not greater than 0 and would otherwise leave below with 1, as if
    // nothing had to be lowered.
    if (ClfStepIsMissing(errP)) {
        AHP_TRACE("<- CLF_DOWN");
        return -2;
    }
    if (!(errP > 0)) {
        AHP_TRACE("(1c)\tgoto NO");
        AHP_TRACE("<- CLF_DOWN");
        return 1;
    }
    AHP_TRACE("(1c)\tgoto YES");

    // The lower end is tried once. Unlike the upper end in CLF_UP it is not adjusted after a
    // negative energy: the update is undone and the step gives up.
    const bool bNegativeMin = m.Set(dMin);
    AHP_TRACE("(2)\tUpdate CLF_%s_min_SS1_SS2=%e", m.Kind(), dMin);
    if (bNegativeMin) {
        AHP_TRACE("(2)\tNegativeME");
        m.Undo();
        AHP_TRACE("(2)\tUndo Update");
        AHP_TRACE("<- CLF_DOWN");
        return -2;
    }
    double errMin = m.Err();
    AHP_TRACE("(2)\tSS2 Err(min)=%e", errMin);
    // The same choice of tolerance as in CLF_UP, so both directions stop at the same error for a
    // given receiver.
    const double dTarget = IsTargetCoupled(lpszSS2) ? 1.0 : GetSourceTargetValue(pResult);
    AHP_TRACE("(3)\tTargetValue=%e", dTarget);
    static const ClfStepBoxes kLower = {"(5)", "(6)", "(7)", "(8)", "min", true, "(3)", "(4)"};
    return ClfStepFinish(&m_logOutput, "CLF_DOWN", m, kLower, p, errP, dMin, errMin, dTarget, nullptr);
}

// Ignores its arguments, leaves the model alone and returns 1, the value with which CLF_UP and
// CLF_DOWN report success.
int CAutoHP::SkipClfStep(CHSEAResultData*, LPCTSTR, LPCTSTR, void*) { return 1; }
