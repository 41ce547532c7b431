// Process 2, entry and acoustic side: the band's entry that runs the structure side and then the
// acoustic side, the pass over the acoustic sources that judges the main target, and the two
// corrections that lower or raise a CLF from the source into a subsystem feeding the target,
// with the energy ratios of the project's multiple-experiment target data.
#include <cmath>
#include <limits>

#include "ahp/AHPPairVal2.h"
#include "ahp/AHPProcessState.h"
#include "ahp/AutoHP.h"
#include "ahp/AutoHPProcess2.h"
#include "ahp/AutoHPStep.h"
#include "core/EnergyRatioFunction.h"
#include "core/SystemContext.h"
#include "solver/HSEAGeneralData.h"
#include "solver/SEAModelData.h"

namespace {

// The name of the project's multiple-experiment target data contains this text.
constexpr const char kP2AcMultiExpTargetName[] = "Multiple Experimantal Target Energys";

// Path nodes can carry names that are not in the project's table, and a null table counts as "not
// in it". CandidateLine uses this to leave out the CLF, error and ratio look-ups for such nodes.
bool P2AcIsProjectSubsystem(const CString& strName) {
    CHSEASubsystemTable* pTable = GetSystemContext().GetProjectSubsystems();
    return pTable && pTable->Index(strName, 0) >= 0;
}

// What a correction of SSb leads to.
enum class P2AcOutcome { TargetMet, Refused, Drop, NextPass };

// The box texts of one of the two acoustic corrections.
struct P2AcBoxes {
    const char* step;       // the step's name
    const char* first;      // the box of the inflow lines
    const char* pass;       // the box of the pass lines
    const char* choice;     // the box of the U test
    const char* choose;     // the box of the SSb choice
    const char* dropped;    // the box of the drop line
    const char* remaining;  // the box of the remaining-U test
    // True for the lowering step. It flips the sign of the error tests in Qualifies and ChooseSSb,
    // adds the inflow test, and selects LowerSSb or RaiseSSb in Run.
    bool bDown;
};

// The initializers are positional, so their order has to follow the fields of P2AcBoxes. Swapping
// two texts would still build and would only mislabel the log.
constexpr P2AcBoxes kP2AcDown = {"P2_AcDownCorrection", "(P2_CID1)", "(P2_CID1a)", "(P2_CID2)",
                                 "(P2_CID2a)",          "(P2_CID14)", "(P2_CID15)", true};
constexpr P2AcBoxes kP2AcUp = {"P2_AcUpCorrection", "(P2_CIU1)", "(P2_CIU1a)", "(P2_CIU2)",
                               "(P2_CIU2a)",        "(P2_CIU22)", "(P2_CIU23)", false};

// One call of a correction: the source, the target, its target value and the CLF look-ups.
class CP2AcCorrection {
public:
    // SS0 is read from the result bound at this moment, so PreResultDataProcess must have bound
    // the source before an object is built. The boxes are held by reference and must outlive the
    // object; the two constants above do.
    CP2AcCorrection(CAutoHP& ahp, const CString& strSSt, const P2AcBoxes& boxes)
        : m_ahp(ahp), m_b(boxes), m_strSS0(P2SourceOf(ahp.m_resultData)), m_strSSt(strSSt) {}

    // Returns 1 when the target error is within its limit and -2 when a name is empty or an update
    // gave negative energy. When the paths run out, the down step returns -1 and the up step
    // returns 1, or -1 if the abort flag is set.
    int Run();

private:
    CDbgFile* Log() { return m_ahp.GetProcessLog(); }
    // The look-ups below ask the model again at each call and keep nothing. The steps therefore
    // store a CLF in a local before an update when they still need the old value afterwards.
    double G(const CString& x) { return m_ahp.m_resultData.GetGClf(m_strSS0, x); }
    double D(const CString& x) { return m_ahp.m_resultData.GetDClf(m_strSS0, x); }
    double X(const CString& x) { return m_ahp.GetSafeMaxClf(m_strSS0, x, -1); }
    double ER(const CString& x) { return m_ahp.GetExpER(m_strSS0, x, -1); }
    double Err(const CString& x) { return m_ahp.m_mer.GetMERError(x); }
    // Gives 0 without a model. Callers compare with 1, so any other result counts as not
    // connected.
    int DC(const CString& a, const CString& b) {
        return m_ahp.m_pModel ? m_ahp.m_pModel->IsConnected(m_ahp.CanonicalName(a), m_ahp.CanonicalName(b), 0) : 0;
    }
    void CandidateLine(const char* box, const CP2Paths& paths, int i, int j);
    bool Qualifies(const CString& x);
    CString ChooseSSb(const CHSEASubsystemTable& U);
    P2AcOutcome LowerSSb(const CString& strSSb);
    P2AcOutcome RaiseSSb(const CString& strSSb);
    // The pending direct CLF through the chain update when it applies, then applied as one
    // update; true when the model kept it.
    bool ApplyDirect(const char* box, const char* chainBox, const CString& strSSb, double dNew, bool bChain);
    // A false return has two meanings. With bRefused true the update gave negative energy and is
    // already undone; with bRefused false the updater did not take it and the model is unchanged.
    // In neither case may the caller undo again.
    bool ApplyGlobal(const char* box, const CString& strSSb, double dNew, bool& bRefused);
    // Takes the result of the apply call, because undoing after an update that was not applied
    // would take back an earlier one instead.
    void Undo(bool bApplied) {
        if (bApplied) m_ahp.m_updater.UndoLastUpdate(1);
    }

    CAutoHP& m_ahp;
    const P2AcBoxes& m_b;
    CString m_strSS0, m_strSSt;
    // Replaced in Run by the target value of the bound source before any test reads it.
    double m_T = 3.0;
    // The side that candidates are moved to: 1 when the right side has the majority, otherwise 0.
    // Run sets it before the first pass.
    int m_nSide = 0;
};

// __LINE__ expands where the macro is used, so each log entry carries the line of its own step. It
// needs Log() and so works only inside members.
#define P2AC_TRACE(...) CDbgFile::TraceTimeCode(Log(), __LINE__, __VA_ARGS__)

// Look-ups use the name without its wave suffix, while the log shows the name as the path has it.
void CP2AcCorrection::CandidateLine(const char* box, const CP2Paths& paths, int i, int j) {
    const CString x = paths.Base(i, j);
    if (P2AcIsProjectSubsystem(x))
        P2AC_TRACE("%s\t[candidate]\tDP=%d\tPath=%d\tSSa=%s\tPower=%e\tDC=%s\tGCLF_ss0_ssa=%e\tSSa Error=%e\tER_exp_ss0_ssa=%e",
                   box, i, j, paths.Name(i, j).GetString(), paths.Power(i, j), DC(m_strSS0, x) == 1 ? "YES" : "NO",
                   G(x), Err(x), ER(x));
    else
        P2AC_TRACE("%s\t[candidate]\tDP=%d\tPath=%d\tSSa=%s\tPower=%e", box, i, j, paths.Name(i, j).GetString(),
                   paths.Power(i, j));
}

// The tests of a candidate after the look-ups of U and S.
bool CP2AcCorrection::Qualifies(const CString& x) {
    // The source needs either a direct connection to the candidate or a positive global CLF into
    // it; otherwise there is no coupling to scale. The negated comparison also turns away a NaN.
    if (DC(m_strSS0, x) != 1 && !(G(x) > 0)) return false;
    // The error counts only where an experimental ratio exists. A candidate already beyond the
    // limit in the direction of the step is left out, since the step would push it further: with T
    // = 3, an error of -4 bars it from lowering and +4 from raising.
    if (ER(x) > 0) {
        const double e = Err(x);
        if (m_b.bDown ? e < -m_T : e > m_T) return false;
    }
    if (m_b.bDown) {
        // Lowering makes sense only if the source is a main feeder of the candidate, so the paths
        // into the candidate itself are computed here, at the current state of the model.
        const CP2Paths paths(m_ahp.m_resultData.GetResultData(), m_ahp.CanonicalName(x), m_ahp.m_nFreqIndex);
        const double dQuarter = 0.25 * paths.TotalInflow();
        bool bFromSource = false;
        // The scan ends at the first path under a quarter of the inflow, which relies on the paths
        // being ranked by falling power. With head powers 50, 30, 15 and 5 the quarter is 25, so
        // only the first two paths are searched for the source.
        for (int k = 0; k < paths.Count() && paths.Power(k, 0) >= dQuarter && !bFromSource; ++k)
            bFromSource = paths.Base(k, 0) == m_strSS0;
        if (!bFromSource) return false;
    }
    // The source is itself a node of its paths and must not be paired with itself.
    return x != m_strSS0;
}

// The down step takes the largest error, the up step the smallest; the first of equal errors
// wins. A missing error cannot be judged and never wins over a known one.
CString CP2AcCorrection::ChooseSSb(const CHSEASubsystemTable& U) {
    // Run calls this only with a non-empty U, so the choice is never empty there.
    CString strChoice;
    double dBest = m_b.bDown ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max();
    bool bKnown = false;
    for (int k = 0; k < U.GetCount(); ++k) {
        const CString a = U.GetName(k);
        const double e = Err(a);
        P2AC_TRACE("%s\t[candidate]\tSSa=%s\tError=%e", m_b.choose, a.GetString(), e);
        if (P2IsMissing(e)) {
            // A candidate without an error is kept only as a fallback. bKnown stays false, so the
            // first known error replaces it whatever its size: for missing, 2, 5, 5 the down step
            // takes the first 5 and the up step takes the 2.
            if (strChoice.IsEmpty()) strChoice = a;
            continue;
        }
        if (!bKnown || (m_b.bDown ? e > dBest : e < dBest)) {
            dBest = e;
            strChoice = a;
            bKnown = true;
        }
    }
    P2AC_TRACE("%s\tSSb=%s", m_b.choose, strChoice.GetString());
    return strChoice;
}

// The new value is only collected in the pending list until UPDATE_CLFs, so what the chain update
// adds there and the pair itself form one update that a single Undo can take back.
bool CP2AcCorrection::ApplyDirect(const char* box, const char* chainBox, const CString& strSSb, double dNew,
                                  bool bChain) {
    CAHPPairVal2List pending;
    pending.SetValue(m_strSS0, strSSb, m_ahp.m_nFreqIndex, 0, dNew);
    if (bChain) {
        P2AC_TRACE("%s\tgoto YES", chainBox);
        m_ahp.UPDATE_CLF12(m_ahp.m_resultData.GetResultData(), m_strSS0, strSSb, pending);
    } else {
        P2AC_TRACE("%s\tgoto NO", chainBox);
    }
    return m_ahp.UPDATE_CLFs(box, pending) == 1;
}

bool CP2AcCorrection::ApplyGlobal(const char* box, const CString& strSSb, double dNew, bool& bRefused) {
    const bool bApplied = P2ApplyGClf(m_ahp.m_updater, m_strSS0, strSSb, dNew);
    P2AC_TRACE("%s\tUpdate GCLF_ss0_ssb=%e", box, dNew);
    bRefused = false;
    // Negative energy is tested only after an applied update, and the undo happens here so that
    // the caller can stop at once with a restored model.
    if (bApplied && m_ahp.m_updater.HasNegativeEnergy()) {
        P2AC_TRACE("%s\tNegative ME", box);
        m_ahp.m_updater.UndoLastUpdate(1);
        P2AC_TRACE("%s\tUndo Update", box);
        bRefused = true;
        return false;
    }
    return bApplied;
}

// Lowers the global CLF first and turns to the direct CLF only once the global one is at its
// floor. The result is then judged at SSb, where its data allow it, and at the target.
P2AcOutcome CP2AcCorrection::LowerSSb(const CString& strSSb) {
    const double g = G(strSSb);
    P2AC_TRACE("(P2_CID3)\tGCLF_ss0_ssb=%e", g);
    bool bApplied = false;
    if (g > kP2FloorUpper) {
        P2AC_TRACE("(P2_CID3)\tgoto YES");
        double dNew = 0.9 * g;
        P2AC_TRACE("(P2_CID5)\tAlpha=%e", 0.9);
        P2AC_TRACE("(P2_CID5)\tGCLF_new_ss0_ssb=%e", dNew);
        const double d = D(strSSb);
        P2AC_TRACE("(P2_CID7)\tDCLF_ss0_ssb=%e", d);
        // A global CLF below the direct one is not kept but set to the floor. With g = 1e-4 and d
        // = 9.5e-5 the new value 9e-5 is under d, so 1e-20 is written; the next pass then fails
        // the test against 1.1e-20 and lowers the direct CLF instead.
        if (dNew < d) {
            P2AC_TRACE("(P2_CID7)\tgoto YES");
            dNew = kP2FloorClf;
            P2AC_TRACE("(P2_CID9)\tGCLF_new_ss0_ssb=%e", dNew);
        } else {
            P2AC_TRACE("(P2_CID7)\tgoto NO");
        }
        bool bRefused = false;
        bApplied = ApplyGlobal("(P2_CID10)", strSSb, dNew, bRefused);
        // Ends the whole correction, not just this candidate.
        if (bRefused) return P2AcOutcome::Refused;
    } else {
        P2AC_TRACE("(P2_CID3)\tgoto NO");
        const double d = D(strSSb), dNew = 0.9 * d;
        P2AC_TRACE("(P2_CID4)\tAlpha=%e", 0.9);
        P2AC_TRACE("(P2_CID4)\tDCLF_old_ss0_ssb=%e", d);
        P2AC_TRACE("(P2_CID4)\tDCLF_new_ss0_ssb=%e", dNew);
        // The chain update applies only to a structure subsystem that is directly connected to the
        // main target.
        const bool bChain = DC(m_ahp.GetTargetSubsystem(), strSSb) == 1 && m_ahp.IsStructure(strSSb);
        bApplied = ApplyDirect("(P2_CID10)", "(P2_CID6)", strSSb, dNew, bChain);
    }
    const double er = ER(strSSb);
    P2AC_TRACE("(P2_CID10a)\tER_exp_ss0_ssb=%e", er);
    bool bJudgeSSb = false;
    if (!(er > 0)) {
        P2AC_TRACE("(P2_CID10a)\tgoto NO");
    } else {
        P2AC_TRACE("(P2_CID10a)\tgoto YES");
        const double erDb = m_ahp.GetMultiExpTargetER(m_strSS0, strSSb, m_ahp.m_nFreqIndex);
        P2AC_TRACE("(P2_CID10b)\tER_db_ss0_ssb=%e", erDb);
        // SSb is judged by its own error only when it has an experimental ratio but no positive
        // ratio in the multiple-experiment data. In the other cases only the target's error
        // decides.
        bJudgeSSb = !(erDb > 0);
        P2AC_TRACE("(P2_CID10b)\tgoto %s", bJudgeSSb ? "NO" : "YES");
    }
    if (bJudgeSSb) {
        const double eb = Err(strSSb);
        P2AC_TRACE("(P2_CID11)\tSSb Error=%e", eb);
        // SSb has fallen too far under its own data, so this step is taken back and Run puts SSb
        // on the non-target list.
        if (eb < -m_T) {
            P2AC_TRACE("(P2_CID11)\tgoto YES");
            Undo(bApplied);
            P2AC_TRACE("(P2_CID13)\tUndo Update");
            return P2AcOutcome::Drop;
        }
        P2AC_TRACE("(P2_CID11)\tgoto NO");
    }
    const double et = Err(m_strSSt);
    P2AC_TRACE("(P2_CID12)\tSSt Error=%e", et);
    // The test is one-sided, as lowering only has to bring the error down to T. A NaN fails it and
    // leads to another pass.
    if (et <= m_T) {
        P2AC_TRACE("(P2_CID12)\tgoto YES");
        return P2AcOutcome::TargetMet;
    }
    P2AC_TRACE("(P2_CID12)\tgoto NO");
    return P2AcOutcome::NextPass;
}

// Works on the global CLF when one is present, and otherwise on the direct CLF. In both cases the
// experimental maximum from GetSafeMaxClf caps the new value.
P2AcOutcome CP2AcCorrection::RaiseSSb(const CString& strSSb) {
    const double g = G(strSSb);
    P2AC_TRACE("(P2_CIU3)\tGCLF_ss0_ssb=%e", g);
    bool bApplied = false;
    if (g > kP2FloorLower) {
        P2AC_TRACE("(P2_CIU3)\tgoto YES");
        // A global CLF between 9e-21 and 1.1e-20 is the floor written by a lowering step. Scaling
        // it by 1.1 would have no effect, so it first gets a usable start value.
        if (g < kP2FloorUpper) {
            P2AC_TRACE("(P2_CIU7)\tgoto YES");
            const double d = D(strSSb), x = X(strSSb);
            P2AC_TRACE("(P2_CIU8)\tCLF_d_ss0_ssb=%e", d);
            P2AC_TRACE("(P2_CIU8)\tCLF_exp_ss0_ssb=%e", x);
            // The direct CLF already equals the maximum, so no room is left for a global part.
            if (P2NearlyEqual(d, x)) {
                P2AC_TRACE("(P2_CIU8)\tgoto YES");
                return P2AcOutcome::Drop;
            }
            P2AC_TRACE("(P2_CIU8)\tgoto NO");
            double dAlpha = 0.5;
            while (!g_bAHPAbort.load()) {
                // The start value is a share of the room between d and the maximum, halved while
                // SSb's error stays above T. With d = 2e-4 and x = 1e-3 the trials are 4e-4, 2e-4,
                // 1e-4 and so on. Each trial sets the value anew and does not add to the one
                // before.
                const double dNew = dAlpha * (x - d);
                P2AC_TRACE("(P2_CIU11)\tAlpha=%e", dAlpha);
                P2AC_TRACE("(P2_CIU11)\tCLF_d_ss0_ssb=%e", d);
                P2AC_TRACE("(P2_CIU11)\tCLF_exp_ss0_ssb=%e", x);
                P2AC_TRACE("(P2_CIU11)\tCLF_new_g_ss0_ssb=%e", dNew);
                bool bRefused = false;
                ApplyGlobal("(P2_CIU11)", strSSb, dNew, bRefused);
                if (bRefused) return P2AcOutcome::Refused;
                const double eb = Err(strSSb);
                P2AC_TRACE("(P2_CIU12)\tSSb Error=%e", eb);
                P2AC_TRACE("(P2_CIU12)\tTarget Value=%e", m_T);
                if (!(eb > m_T)) {
                    P2AC_TRACE("(P2_CIU12)\tgoto NO");
                    break;
                }
                P2AC_TRACE("(P2_CIU12)\tgoto YES");
                dAlpha *= 0.5;
                P2AC_TRACE("(P2_CIU13)\tAlpha=%e", dAlpha);
            }
        } else {
            P2AC_TRACE("(P2_CIU7)\tgoto NO");
        }
        // Read again because the loop above may just have replaced the floor value. The 10% raise
        // follows in the same call.
        const double gOld = G(strSSb), gNew = 1.1 * gOld;
        P2AC_TRACE("(P2_CI14)\tAlpha=%e", 1.1);
        P2AC_TRACE("(P2_CI14)\tCLF_old_g_ss0_ssb=%e", gOld);
        P2AC_TRACE("(P2_CI14)\tCLF_new_g_ss0_ssb=%e", gNew);
        const double d = D(strSSb), x = X(strSSb), dSum = d + gNew;
        P2AC_TRACE("(P2_CI15)\tCLF_d_ss0_ssb=%e", d);
        P2AC_TRACE("(P2_CI15)\tCLF_d+g,new_ss0_ssb=%e", dSum);
        P2AC_TRACE("(P2_CI15)\tCLF_exp_ss0_ssb=%e", x);
        // The cap holds for direct and global CLF together. With d = 2e-4, a global CLF raised
        // from 4e-4 to 4.4e-4 gives 6.4e-4, which passes a maximum of 1e-3.
        if (dSum > x) {
            P2AC_TRACE("(P2_CIU15)\tgoto YES");
            return P2AcOutcome::Drop;
        }
        P2AC_TRACE("(P2_CIU15)\tgoto NO");
        bool bRefused = false;
        bApplied = ApplyGlobal("(P2_CIU16)", strSSb, gNew, bRefused);
        if (bRefused) return P2AcOutcome::Refused;
    } else {
        P2AC_TRACE("(P2_CIU3)\tgoto NO");
        const double d = D(strSSb), dNew = 1.1 * d;
        P2AC_TRACE("(P2_CIU4)\tAlpha=%e", 1.1);
        P2AC_TRACE("(P2_CIU4)\tCLF_old_d_ss0_ssb=%e", d);
        P2AC_TRACE("(P2_CIU4)\tCLF_new_d_ss0_ssb=%e", dNew);
        const double x = X(strSSb);
        P2AC_TRACE("(P2_CIU5)\tCLF_exp_ss0_ssb=%e", x);
        // Checked before anything is applied, so there is nothing to undo on this way out.
        if (dNew > x) {
            P2AC_TRACE("(P2_CIU5)\tgoto YES");
            return P2AcOutcome::Drop;
        }
        P2AC_TRACE("(P2_CIU5)\tgoto NO");
        const double dIdlf = m_ahp.m_updater.UpdatePairClf(m_strSS0, strSSb, dNew, -1.0);
        P2AC_TRACE("(P2_CIU6)\tIDLF_ss0=%e", dIdlf);
        // A negative loss factor of the source rules the raise out before ApplyDirect is reached.
        if (dIdlf < 0) {
            P2AC_TRACE("(P2_CIU6)\tgoto YES");
            return P2AcOutcome::Drop;
        }
        P2AC_TRACE("(P2_CIU6)\tgoto NO");
        // Stays empty without a model, so the chain update is then skipped. SSb is looked up under
        // its canonical and its plain name, as the table may hold either.
        CHSEASubsystemTable linked;
        if (m_ahp.m_pModel)
            m_ahp.m_pModel->GetConnectedSubsystems(m_ahp.CanonicalName(m_ahp.GetTargetSubsystem()), &linked,
                                                   m_ahp.m_nFreqIndex, 1);
        const bool bChain = (linked.Index(m_ahp.CanonicalName(strSSb), 0) >= 0 || linked.Index(strSSb, 0) >= 0) &&
                            m_ahp.IsStructure(strSSb);
        bApplied = ApplyDirect("(P2_CIU16)", "(P2_CIU9)", strSSb, dNew, bChain);
    }
    const double er = ER(strSSb);
    P2AC_TRACE("(P2_CIU17)\tER_exp_ss0_ssb=%e", er);
    bool bJudgeSSb = false;
    if (!(er > 0)) {
        P2AC_TRACE("(P2_CIU17)\tgoto NO");
    } else {
        P2AC_TRACE("(P2_CIU17)\tgoto YES");
        const double erDb = m_ahp.GetMultiExpTargetER(m_strSS0, strSSb, m_ahp.m_nFreqIndex);
        P2AC_TRACE("(P2_CIU18)\tER_db_ss0_ssb=%e", erDb);
        // Here SSb is judged unless the two ratios agree within the relative tolerance, unlike in
        // the down step. A pair without multiple-experiment data yields 0, which differs from any
        // positive er, so it is judged.
        bJudgeSSb = !P2NearlyEqual(er, erDb);
        P2AC_TRACE("(P2_CIU18)\tgoto %s", bJudgeSSb ? "NO" : "YES");
    }
    if (bJudgeSSb) {
        const double eb = Err(strSSb);
        P2AC_TRACE("(P2_CIU19)\tSSb Error=%e", eb);
        if (eb > m_T) {
            P2AC_TRACE("(P2_CIU19)\tgoto YES");
            Undo(bApplied);
            P2AC_TRACE("(P2_CIU21)\tUndo Update");
            return P2AcOutcome::Drop;
        }
        P2AC_TRACE("(P2_CIU19)\tgoto NO");
    }
    const double et = Err(m_strSSt);
    P2AC_TRACE("(P2_CIU20)\tSSt Error=%e", et);
    // The mirror of the down test: raising only has to bring the error up to -T.
    if (et >= -m_T) {
        P2AC_TRACE("(P2_CIU20)\tgoto YES");
        return P2AcOutcome::TargetMet;
    }
    P2AC_TRACE("(P2_CIU20)\tgoto NO");
    return P2AcOutcome::NextPass;
}

int CP2AcCorrection::Run() {
    if (!P2OpenCorrection(m_ahp, m_strSS0, m_strSSt, m_T)) return -2;
    // The paths into the target, and the threshold from them, are taken once for the whole
    // correction. Later updates change CLFs and errors but not which paths are walked.
    const CP2Paths paths(m_ahp.m_resultData.GetResultData(), m_ahp.CanonicalName(m_strSSt), m_ahp.m_nFreqIndex);
    const double dTotal = paths.TotalInflow(), dThreshold = 0.05 * dTotal;
    for (int i = 0; i < paths.Count(); ++i) {
        if (m_b.bDown)
            for (int j = 0; j < paths.Length(i); ++j) CandidateLine(m_b.first, paths, i, j);
        else
            P2AC_TRACE("(P2_CIU1)(P2_CIU1a)\t[candidate]\tDP=%d\tSSa=%s\tPower=%e", i, paths.Name(i, 0).GetString(),
                       paths.Power(i, 0));
    }
    P2AC_TRACE("%s\tTotal Inflow Power=%e", m_b.first, dTotal);
    P2AC_TRACE("%s\t5%%=%e", m_b.first, dThreshold);

    // S holds the candidates given up and lives across all paths, so one dropped on a strong path
    // is not tried again on a weaker one. U is rebuilt in each pass.
    CHSEASubsystemTable S, U;
    m_nSide = m_ahp.IsRightSideMajority() ? 1 : 0;
    // Only paths carrying at least 5% of the inflow are worked on: with a total of 200 the loop
    // ends at the first head power under 10.
    for (int i = 0; i < paths.Count() && paths.Power(i, 0) >= dThreshold; ++i) {
        P2AC_TRACE("%s\tDP=%d", m_b.pass, i);
        // Passes repeat on one path until the target is met, an update is refused, no candidate is
        // left or an abort is raised. The same SSb may be chosen again, so the 10% steps compound:
        // 1, 0.9, 0.81.
        while (!g_bAHPAbort.load()) {
            U.RemoveAll();
            for (int k = 0; k < S.GetCount(); ++k)
                P2AC_TRACE("%s\t[candidate]\tnon-target ss=%s", m_b.pass, S.GetName(k).GetString());
            for (int j = 0; j < paths.Length(i); ++j) {
                CString x = paths.Base(i, j);
                if (m_ahp.SLAVE_MODE && !m_ahp.IsModClfOfType(m_strSSt, x, 17)) continue;
                CandidateLine(m_b.pass, paths, i, j);
                const int nSide = CGfxUtil::GetSide(x);
                // A node on the minority side is replaced by its counterpart on the majority side,
                // so both count as one candidate. This has to come before the look-ups in U and S,
                // which hold the swapped names. Names of side 2 stay as they are.
                if (nSide != 2 && nSide != m_nSide) CGfxUtil::SwapSideSuffix(x);
                if (U.Index(x, 0) >= 0 || S.Index(x, 0) >= 0) continue;
                // In slave mode a pair that may not be modified goes straight to S, so later
                // passes skip it without asking again.
                if (m_ahp.SLAVE_MODE && !m_ahp.IsModClf(m_strSS0, x)) {
                    S.Add(x);
                    continue;
                }
                if (Qualifies(x)) U.Add(x);
            }
            for (int k = 0; k < U.GetCount(); ++k) P2AC_TRACE("%s\tSSa=%s", m_b.pass, U.GetName(k).GetString());
            if (U.GetCount() == 0) {
                P2AC_TRACE("%s\tgoto NO", m_b.choice);
                break;
            }
            P2AC_TRACE("%s\tgoto YES", m_b.choice);
            const CString strSSb = ChooseSSb(U);
            const P2AcOutcome outcome = m_b.bDown ? LowerSSb(strSSb) : RaiseSSb(strSSb);
            if (outcome == P2AcOutcome::TargetMet) return 1;
            if (outcome == P2AcOutcome::Refused) return -2;
            if (outcome == P2AcOutcome::Drop) {
                S.Add(strSSb);
                P2AC_TRACE("%s\tThe SSb was added to the non-target list.", m_b.dropped);
                U.Remove(strSSb);
                const bool bMore = U.GetCount() > 0;
                P2AC_TRACE("%s\tgoto %s", m_b.remaining, bMore ? "YES" : "NO");
                // Leaves only the pass loop; the next path is still examined. If candidates
                // remain, the next pass rebuilds U without SSb, which is now in S.
                if (!bMore) break;
            }
        }
    }
    if (m_b.bDown) return -1;
    return g_bAHPAbort.load() ? -1 : 1;
}

#undef P2AC_TRACE

}  // namespace

// ---- the entry and the acoustic pass ------------------------------------------------------------------

int CAutoHP::P2_Main() {
    // With AC_FREQ = 10, band 9 runs the structure side and then the acoustic side, while band 10
    // runs the acoustic side alone. A negative AC_FREQ runs both at every band.
    AHP_P2_FRAME("P2_Main", -1);
    ShowMessageID(IDS_AHP_P2_START);
    int r = 0;
    if (AC_FREQ < 0 || m_nFreqIndex < AC_FREQ) {
        P2_StInit();
        r = P2_StProcess();
        // A result of -1 from the structure side skips the acoustic side and is returned, but the
        // end message is still shown.
        if (r != -1) {
            P2_AcInit();
            r = P2_AcProcess();
        }
    } else {
        P2_AcInit();
        r = P2_AcProcess();
    }
    ShowMessageID(IDS_AHP_P2_END);
    return r;
}

// Judges the target once per source, with that source's own limit. For T = 3 an error of 4.2 leads
// to the down step, -3.5 to the up step, and 3 or -3 to none. The results of the corrections are
// not used, so one that fails does not stop the pass.
int CAutoHP::P2_AcProcess() {
    AHP_P2_FRAME("P2_AcProcess", -1);
    for (int i = 0; i < static_cast<int>(m_arrResultData.size()) && !g_bAHPAbort.load(); ++i) {
        // Binds result i as m_resultData. The source name, the target value and the correction
        // objects all read it, so this must come first.
        PreResultDataProcess(i);
        const CString strSS0 = P2SourceOf(m_resultData);
        AHP_TRACE("(P2_A1)\tSS0=%s", strSS0.GetString());
        ShowP2Progress(m_nFreqIndex, 1, strSS0, m_strTarget);
        const double E = m_mer.GetMERError(m_strTarget);
        const double T = GetSourceTargetValue(m_resultData.GetResultData());
        AHP_TRACE("(P2_A2)\tTarget Subsystem Error=%e", E);
        AHP_TRACE("(P2_A2)\tTarget Value=%e", T);
        if (P2IsMissing(E)) {
            // Without the error of the main target the source cannot be judged.
            AHP_TRACE("(P2_A2)\tno error of the target subsystem: no correction");
        } else if (E > T) {
            AHP_TRACE("(P2_A2)\tgoto YES");
            P2_AcDownCorrection(m_strTarget);
        } else {
            AHP_TRACE("(P2_A2)\tgoto NO");
            if (E < -T) {
                AHP_TRACE("(P2_A3)\tgoto YES");
                P2_AcUpCorrection(m_strTarget);
            } else {
                AHP_TRACE("(P2_A3)\tgoto NO");
            }
        }
        // Runs after each source, before the loop condition reads the abort flag again.
        ResumeAfterLoopAbort();
    }
    return 1;
}

int CAutoHP::P2_AcDownCorrection(LPCTSTR lpszSSt) {
    AHP_P2_FRAME("P2_AcDownCorrection", -1);
    CP2AcCorrection correction(*this, CString(lpszSSt ? lpszSSt : ""), kP2AcDown);
    return correction.Run();
}

int CAutoHP::P2_AcUpCorrection(LPCTSTR lpszSSt) {
    AHP_P2_FRAME("P2_AcUpCorrection", -1);
    CP2AcCorrection correction(*this, CString(lpszSSt ? lpszSSt : ""), kP2AcUp);
    return correction.Run();
}

// A return of 0.0 stands for "no ratio", which is why callers test for a positive value or compare
// with the experimental ratio.
double CAutoHP::GetMultiExpTargetER(LPCTSTR lpszFirst, LPCTSTR lpszSecond, int nBand) {
    if (!m_pProject || !lpszFirst || !lpszSecond || nBand < 0) return 0.0;
    for (int i = 0; i < m_pProject->GetChildCount(); ++i) {
        auto* pData = dynamic_cast<CHSEAGeneralData*>(m_pProject->GetChild(i));
        // The text may stand anywhere in the name, but Find is case-sensitive, so the constant
        // must match the stored name letter for letter.
        if (!pData || pData->GetName().Find(kP2AcMultiExpTargetName) < 0) continue;
        for (int k = 0; k < pData->GetChildCount(); ++k) {
            auto* pEr = dynamic_cast<CEnergyRatioFunction*>(pData->GetChild(k));
            // The pair is ordered: an entry for (A, B) does not answer a query for (B, A).
            if (!pEr || pEr->GetSubsystemName(0) != lpszFirst || pEr->GetSubsystemName(1) != lpszSecond) continue;
            // The first matching entry decides, even when it is too short: with 20 values, band 20
            // gives 0.0 and no further entry is searched.
            return nBand < static_cast<int>(pEr->GetFrequencyCount()) ? *pEr->GetValuePtr(nBand) : 0.0;
        }
    }
    return 0.0;
}
