// Pending CLF updates of a chain of subsystems: a cavity SS1, the plates SS2(i) that touch it
// and a second subsystem SS3. The steps write new direct and global CLFs into the caller's
// pending-value list (key 1 the band, key 2 the kind: 0 direct, 1 global) and read the model,
// one result and the transmission-CLF list; they never change the model.
#include <algorithm>
#include <cfloat>

#include "ahp/AHPPairVal2.h"
#include "ahp/AutoHP.h"
#include "ahp/AutoHPStep.h"
#include "core/GfxUtil.h"
#include "core/SystemContext.h"
#include "core/HSEAClfFunction.h"
#include "solver/HSEAGeneralData.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "solver/SEAModelData.h"
#include "update/Dlg2ndTrClf.h"

namespace {

// The cavity correction passes in lists that it filled with its own constants, so these two
// numbers have to stay equal to kCavDirect and kCavGlobal.
constexpr int kChainDirect = 0;
constexpr int kChainGlobal = 1;

// A pending value above 0 replaces or adds the entry; any other value is no CLF.
void ChainSetPending(CAHPPairVal2List& list, LPCTSTR a, LPCTSTR b, int nBand, int nKind, double dValue) {
    // Skipping a value also means that an earlier entry for the same pair stays in force: a zero
    // or negative result does not clear it. NaN is skipped in the same way.
    if (dValue > 0) list.SetValue(a, b, nBand, nKind, dValue);
}

CString ChainMirror(LPCTSTR lpszName) {
    CString s(lpszName ? lpszName : "");
    CGfxUtil::SwapSideSuffix(s);
    return s;
}

// Side code 2 counts as having no side, so such a name gets no mirrored entries.
bool ChainHasSide(LPCTSTR lpszName) { return CGfxUtil::GetSide(CString(lpszName ? lpszName : "")) != 2; }

}  // namespace

// Collects the structures connected to both SS1 and SS3, in the order of SS1's neighbours. The
// output is emptied before the checks, so a missing model or name gives an empty table and not the
// caller's old one.
void CAutoHP::FindTrClfCandidates(LPCTSTR lpszSS1, LPCTSTR lpszSS3, int nBand, BYTE nMask, CHSEASubsystemTable& out) {
    out.RemoveAll();
    if (!m_pModel || !lpszSS1 || !lpszSS3) return;
    CHSEASubsystemTable first, third;
    m_pModel->GetConnectedSubsystems(lpszSS1, &first, nBand, nMask);
    m_pModel->GetConnectedSubsystems(lpszSS3, &third, nBand, nMask);
    for (int i = 0; i < first.GetCount(); ++i)
        if (IsStructure(first.GetName(i)) && third.Find(first.GetName(i)) >= 0) out.Add(first.GetName(i));
}

namespace {

// The symmetry flag of the model under update.
bool ChainSymmetric(CSEAModelData* pModel) {
    // The cast also covers a null model or one of another type; both count as not symmetric.
    auto* pHybrid = dynamic_cast<CHSEAModelData*>(pModel);
    return pHybrid && pHybrid->m_bSymmetricCopy;
}

}  // namespace

// Settles the direct CLF from SS1 to SS2 for the current band by limiting it to its safe maximum.
// It returns 0 and leaves the list alone when there is no positive maximum to compare with,
// otherwise 1.
int CAutoHP::UPDATE_CLF12(CHSEAResultData* pResult, LPCTSTR lpszSS1, LPCTSTR lpszSS2, CAHPPairVal2List& pending) {
    AHP_STEP_FRAME("UPDATE_CLF12", -1);
    AHP_TRACE("-> UPDATE_CLF12");
    AHP_TRACE("(UD CLF12)\tSS1=%s", lpszSS1);
    AHP_TRACE("(UD CLF12)\tSS2=%s", lpszSS2);
    CAHPResultData result;
    BindResult(result, pResult);
    AHP_TRACE("(UD CLF12)\tResult=%s", pResult ? pResult->GetSourceSubsystem().GetString() : "");
    const int b = m_nFreqIndex;
    AHP_TRACE("(UD CLF12)\tN1=%e", m_pModel ? m_pModel->GetModalDensity(WithWaveSign(lpszSS1), b) : 0.0);
    AHP_TRACE("(UD CLF12)\tN2=%e", m_pModel ? m_pModel->GetModalDensity(WithWaveSign(lpszSS2), b) : 0.0);
    const double dMax = GetSafeMaxClf(lpszSS1, lpszSS2, b);
    AHP_TRACE("(1a)\tCLF_max_d_SS1_SS2=%e", dMax);
    if (!(dMax > 0)) {
        AHP_TRACE("(1a)\tgoto NO");
        AHP_TRACE("<- UPDATE_CLF12");
        return 0;
    }
    AHP_TRACE("(1a)\tgoto YES");
    // A pending value takes precedence over the result, so changes made earlier in the same chain
    // are kept. A pending 0.020 with a maximum of 0.015 becomes 0.015, even if the result holds
    // 0.010.
    const double dPending = pending.GetValue(lpszSS1, lpszSS2, b, kChainDirect);
    const double d = dPending > 0 ? dPending : result.GetDClf(lpszSS1, lpszSS2);
    AHP_TRACE("(1)\tCLF_d_SS1_SS2=%e", d);
    if (d > dMax) {
        AHP_TRACE("(1)\tgoto YES");
        ChainSetPending(pending, lpszSS1, lpszSS2, b, kChainDirect, dMax);
        AHP_TRACE("(2)\tCLF_new_d_SS1_SS2=%e", dMax);
    } else {
        AHP_TRACE("(1)\tgoto NO");
        // The value is written even when it is within the limit, so that a CLF known only from the
        // result also gets an entry in the list.
        ChainSetPending(pending, lpszSS1, lpszSS2, b, kChainDirect, d);
        AHP_TRACE("(3)\tCLF_new_d_SS1_SS2=%e", d);
    }
    AHP_TRACE("<- UPDATE_CLF12");
    return 1;
}

// Brings the list into line after a change of the CLF from SS2 to SS3. If a cavity SS1 touches SS2
// and has a transmission CLF to SS3, that CLF is split between the direct way and the ways over
// the plates, and the loss balance of SS1 is eased where needed. The reverse CLFs come last. The
// SS2 to SS3 value set by the caller is an input and may be rescaled here.
int CAutoHP::UPDATE_CLF23(CHSEAResultData* pResult, LPCTSTR lpszSS2, LPCTSTR lpszSS3, CAHPPairVal2List& pending) {
    AHP_STEP_FRAME("UPDATE_CLF23", -1);
    AHP_TRACE("-> UPDATE_CLF23");
    AHP_TRACE("(UD CLF23)\tSS2=%s", lpszSS2);
    AHP_TRACE("(UD CLF23)\tSS3=%s", lpszSS3);
    CAHPResultData result;
    BindResult(result, pResult);
    AHP_TRACE("(UD CLF13)\tResult=%s", pResult ? pResult->GetSourceSubsystem().GetString() : "");
    const int b = m_nFreqIndex;
    auto density = [&](LPCTSTR lpszName) { return m_pModel ? m_pModel->GetModalDensity(WithWaveSign(lpszName), b) : 0.0; };
    const CString strSS3Signed = WithWaveSign(lpszSS3);
    const double N2 = density(lpszSS2), N3 = density(lpszSS3);
    AHP_TRACE("(UD CLF23)\tN2=%e", N2);
    AHP_TRACE("(UD CLF23)\tN3=%e", N3);

    CString strSS1;
    if (m_pModel) {
        CHSEASubsystemTable linked;
        m_pModel->GetConnectedSubsystems(lpszSS2, &linked, b, 1);
        // The search stops at the first acoustic neighbour that is not a target and is connected
        // to SS2, so the model's order decides between several cavities.
        for (int i = 0; i < linked.GetCount() && strSS1.IsEmpty(); ++i) {
            const CString& s = linked.GetName(i);
            if (!IsTargetSubsystem(s) && IsAcoustic(s) && m_pModel->IsConnected(s, lpszSS2, 0) == 1) strSS1 = s;
        }
    }
    AHP_TRACE("(E1)\tSS1=%s", strSS1.GetString());
    double dTr13 = strSS1.IsEmpty() ? 0.0 : m_lstPairVal4.GetPairValue(strSS1, lpszSS3, b);
    if (strSS1.IsEmpty() || !(dTr13 > 0)) {
        AHP_TRACE("(E1)\tgoto NO");
    } else {
        AHP_TRACE("(E1)\tgoto YES");
        auto* pEntry = dynamic_cast<CAHPTrClfVal*>(m_lstPairVal4.FindPair(strSS1, lpszSS3));
        if (pEntry && pEntry->HasPathSubsystem()) {
            AHP_TRACE("(E1a)\tgoto YES");
            // This has to come before the passes, because UPDATE_CLF13 and DistributeTrClf13 read
            // the transmission CLF from m_lstPairVal4 themselves. If the recalculation fails, the
            // old value stays in the entry and is used.
            RecalcTrClfValue(pEntry);
            dTr13 = m_lstPairVal4.GetPairValue(strSS1, lpszSS3, b);
        }
        const double N1 = density(strSS1);
        AHP_TRACE("(UD CLF23)\tN1=%e", N1);
        CHSEASubsystemTable candidates;
        FindTrClfCandidates(strSS1, lpszSS3, b, 0xff, candidates);
        for (int i = 0; i < candidates.GetCount(); ++i)
            AHP_TRACE("(E2)\t[candidate]\tSS2(%d)=%s", i + 1, candidates.GetName(i).GetString());

        CAHPPairVal2List alpha;
        double dNew13 = 0.0;
        bool bAborted = false;
        // Each pass works out the split, writes it and tests the balance of SS1. While that is
        // negative, part of a direct CLF to some SS4 is moved into its global CLF and the split is
        // done again; the pass bound limits this.
        for (int nPass = 0; nPass < kChainMaxPasses; ++nPass) {
            // The shares are built anew because ScaleClf23 has meanwhile replaced the pending SS2
            // to SS3 value they are derived from.
            alpha.RemoveAll();
            dNew13 = 0.0;
            UPDATE_CLF13(pResult, strSS1, lpszSS2, lpszSS3, pending, &dNew13, &alpha);
            AHP_TRACE("(E4c)\tCLF_d_SS1_SS3=%e", dNew13);
            DistributeTrClf13(strSS1, lpszSS2, lpszSS3, strSS3Signed, N3, alpha, dNew13, pending);
            const double dIdlf1 = m_updater.UpdateClfList(strSS1, pending);
            AHP_TRACE("(E3a)\tIDLF_SS1=%e", dIdlf1);
            // The negated test also ends the passes on NaN, which gives no ground for moving
            // anything.
            if (!(dIdlf1 < 0)) {
                AHP_TRACE("(E3a)\tgoto NO");
                break;
            }
            AHP_TRACE("(E3a)\tgoto YES");
            CHSEASubsystemTable linked;
            if (m_pModel) m_pModel->GetConnectedSubsystems(strSS1, &linked, b, 0xff);
            for (int i = 0; i < linked.GetCount(); ++i) AHP_TRACE("(E6)\t[candidate]\tSSx=%s", linked.GetName(i).GetString());
            CString strSS4, strSSi;
            // d4 starts low to find a largest value and di starts at the single-precision maximum
            // to find a smallest one.
            double d4 = 0.0, g4 = 0.0, di = 3.4028234663852886e38;
            for (int i = 0; i < linked.GetCount(); ++i) {
                const CString& x = linked.GetName(i);
                const double pg = pending.GetValue(strSS1, x, b, kChainGlobal), pd = pending.GetValue(strSS1, x, b, kChainDirect);
                const double g = pg > 0 ? pg : result.GetGClf(strSS1, x);
                const double d = pd > 0 ? pd : result.GetDClf(strSS1, x);
                const double mx = GetSafeMaxClf(strSS1, x, b);
                AHP_TRACE("(E6)\t[candidate]\tSSx=%s\tCLF_g_SS1_SSx=%e\tCLF_d_SS1_SSx=%e\tCLF_exp_SS1_SSx=%e", x.GetString(),
                          g, d, mx);
                // SS4 is the neighbour with the largest direct CLF among those that already have a
                // global CLF, which is where the removed part will go.
                if (g > 0 && d > d4) {
                    strSS4 = x;
                    d4 = d;
                    g4 = g;
                }
                // SSi is the neighbour with the smallest direct CLF among those without a global
                // CLF but with a positive maximum; that CLF serves as the floor for SS4.
                if (!(g > 0) && mx > 0 && d < di) {
                    strSSi = x;
                    di = d;
                }
            }
            if (strSS4.IsEmpty()) {
                AHP_TRACE("(E6)\tgoto NO");
                break;
            }
            AHP_TRACE("(E6)\tgoto YES");
            AHP_TRACE("(E8)\tSS4=%s", strSS4.GetString());
            AHP_TRACE("(E9)\tCLF_d_SS1_SS4=%e\tCLF_new_d_SS1_SS3=%e", d4, dNew13);
            // The direct CLF to SS4 is reduced only while it is larger than the new one to SS3;
            // otherwise the negative balance is accepted as it is.
            if (!(d4 > dNew13)) {
                AHP_TRACE("(E9)\tgoto NO");
                break;
            }
            AHP_TRACE("(E9)\tgoto YES");
            // Half of the direct CLF moves over and the sum is kept: 0.020 direct and 0.005 global
            // become 0.010 and 0.015, together still 0.025.
            double dNewD = 0.5 * d4, dNewG = dNewD + g4;
            AHP_TRACE("(E10)\tCLF_d_SS1_SS4=%e", d4);
            AHP_TRACE("(E10)\tCLF_new_d_SS1_SS4=%e", dNewD);
            AHP_TRACE("(E10)\tCLF_g_SS1_SS4=%e", g4);
            AHP_TRACE("(E10)\tCLF_new_g_SS1_SS4=%e", dNewG);
            AHP_TRACE("(E11)\tSSi=%s", strSSi.GetString());
            AHP_TRACE("(E11)\tCLF_d_SS1_SSi=%e", strSSi.IsEmpty() ? 0.0 : di);
            // Without an SSi there is no floor: the halved direct CLF stands.
            if (strSSi.IsEmpty() || dNewD >= di) {
                AHP_TRACE("(E11)\tgoto YES");
            } else {
                AHP_TRACE("(E11)\tgoto NO");
                dNewD = di;
                // The global part is recalculated for the floor so that the sum holds here too.
                // With the same numbers and di = 0.012, the direct CLF becomes 0.012 and the
                // global one 0.020 - 0.012 + 0.005 = 0.013.
                dNewG = d4 - di + g4;
                AHP_TRACE("(E11)\tCLF_new_d_SS1_SS4=%e", dNewD);
                AHP_TRACE("(E11)\tCLF_new_g_SS1_SS4=%e", dNewG);
            }
            ChainSetPending(pending, strSS1, strSS4, b, kChainDirect, dNewD);
            ChainSetPending(pending, strSS1, strSS4, b, kChainGlobal, dNewG);
            if (g_bAHPAbort.load()) {
                bAborted = true;
                break;
            }
        }
        if (!bAborted) {
            // SEA reciprocity ties the two directions by the modal densities: N1 times CLF13
            // equals N3 times CLF31. With N1 = 200, N3 = 50 and 0.001 forward, the reverse is
            // 0.004. Without a density for SS3 the value is 0 and nothing is written.
            const double d31 = N3 > 0 ? N1 / N3 * dNew13 : 0.0;
            ChainSetPending(pending, lpszSS3, strSS1, b, kChainDirect, d31);
            AHP_TRACE("(E5)\tCLF_new_d_SS3_SS1=%e", d31);
        }
    }

    // The same reciprocity for the plate. It reads the pending value only now, because the passes
    // above may have rescaled it, and it runs even when no cavity was found.
    double d32 = N3 > 0 ? N2 / N3 * pending.GetValue(lpszSS2, lpszSS3, b, kChainDirect) : 0.0;
    AHP_TRACE("(E4)\tCLF_new_d_SS3_SS2=%e", d32);
    d32 = AHPCapAtSafeMax(&m_logOutput, d32, GetSafeMaxClf(lpszSS3, lpszSS2, b), "(E6)", "(E7)\tCLF_new_SS3_SS2");
    ChainSetPending(pending, lpszSS3, lpszSS2, b, kChainDirect, d32);
    AHP_TRACE("<- UPDATE_CLF23");
    return 1;
}

// Solves for the direct CLF that, with the plate ways scaled along, adds up to the transmission
// CLF. Each plate's share alpha is its CLF to SS3 divided by the present direct CLF, so the total
// is CLF13 times (1 + sum of alpha times ER). The result and the shares go out through the
// optional pointers; the CLF from SS1 to SS3 itself is written to the list later, by
// DistributeTrClf13.
int CAutoHP::UPDATE_CLF13(CHSEAResultData* pResult, LPCTSTR lpszSS1, LPCTSTR lpszSS2, LPCTSTR lpszSS3,
                          CAHPPairVal2List& pending, double* pNewClf13, CAHPPairVal2List* pAlpha) {
    AHP_STEP_FRAME("UPDATE_CLF13", -1);
    AHP_TRACE("-> UPDATE_CLF13");
    AHP_TRACE("(UD CLF13)\tSS1=%s", lpszSS1);
    AHP_TRACE("(UD CLF13)\tSS2=%s", lpszSS2);
    AHP_TRACE("(UD CLF13)\tSS3=%s", lpszSS3);
    CAHPResultData result;
    BindResult(result, pResult);
    AHP_TRACE("(UD CLF13)\tResult=%s", pResult ? pResult->GetSourceSubsystem().GetString() : "");
    const int b = m_nFreqIndex;
    CHSEASubsystemTable candidates;
    FindTrClfCandidates(lpszSS1, lpszSS3, b, 0xff, candidates);
    for (int i = 0; i < candidates.GetCount(); ++i)
        AHP_TRACE("(?)\t[candidate]\tSS2(%d)=%s", i + 1, candidates.GetName(i).GetString());
    if (ChainSymmetric(m_pModel) && ChainHasSide(lpszSS2)) {
        AHP_TRACE("(E1b)\tgoto YES");
        const double v = pending.GetValue(lpszSS2, lpszSS3, b, kChainDirect);
        // The mirrored plate has to get its value before the loop below, which would otherwise
        // form its share from the old CLF in the result.
        ChainSetPending(pending, ChainMirror(lpszSS2), lpszSS3, b, kChainDirect, v);
        AHP_TRACE("(E1c)\tCLF_d_SS2(2)_SS3=%e", v);
    } else {
        AHP_TRACE("(E1b)\tgoto NO");
    }
    double dSum = 0.0;
    AHP_TRACE("(E1)\tSUM=%e", dSum);
    // The reference is the CLF of the result, even if the list already holds a newer one, so the
    // divisor of the shares is the same in each pass.
    const double d13 = result.GetDClf(lpszSS1, lpszSS3);
    AHP_TRACE("(E4)\tCLF_d_SS1_SS3=%e", d13);
    for (int i = 0; i < candidates.GetCount(); ++i) {
        const CString& s = candidates.GetName(i);
        const double pd = pending.GetValue(s, lpszSS3, b, kChainDirect);
        double B = pd;
        if (!(B > 0)) B = std::max(0.0, result.GetDClf(s, lpszSS3));
        // A negative energy ratio counts as no contribution. Together with shares that are not
        // negative, this keeps the divisor further down at 1 or more.
        const double er = std::max(0.0, GetExpER(lpszSS1, s, b));
        // Without a direct CLF SS1 to SS3 no share of it can be scaled.
        const double dAlpha = d13 > 0 ? B / d13 : 0.0;
        const double dVal = dAlpha * er;
        dSum += dVal;
        // The share is filed under the plate's name twice with both keys 0; DistributeTrClf13
        // looks it up in exactly this form.
        if (pAlpha) pAlpha->SetValue(s, s, 0, 0, dAlpha);
        AHP_TRACE("(E4)\tSS2(%d)=%s\tCLF_d_SS2_SS3=%e\tAlpha=%e\tER_SS1_SS2=%e\tVal=%e", i + 1, s.GetString(), B, dAlpha, er,
                  dVal);
    }
    AHP_TRACE("(E5)\tSUM=%e", dSum);
    const double dTr13 = m_lstPairVal4.GetPairValue(lpszSS1, lpszSS3, b);
    // With a plate CLF of 0.004, a direct one of 0.002 and an energy ratio of 0.5, alpha is 2 and
    // the sum 1; a transmission CLF of 0.006 then gives 0.003. If all shares are 0, the direct CLF
    // takes the whole transmission CLF.
    const double dNew = dTr13 / (dSum + 1.0);
    AHP_TRACE("(E6)\tCLF_tr_SS1_SS3=%e", dTr13);
    AHP_TRACE("(E6)\tCLF_new_d_SS1_SS3=%e", dNew);
    if (pNewClf13) *pNewClf13 = dNew;
    AHP_TRACE("<- UPDATE_CLF13");
    return 1;
}

// Writes the split into the list: first the scaled CLF of SS2, then what remains of the
// transmission CLF for the direct way. The order matters, because the remainder is calculated from
// the pending value that ScaleClf23 has just set.
int CAutoHP::DistributeTrClf13(LPCTSTR lpszSS1, LPCTSTR lpszSS2, LPCTSTR lpszSS3, LPCTSTR lpszSS3Signed, double dN3,
                               CAHPPairVal2List& alpha, double dNewClf13, CAHPPairVal2List& pending) {
    const int b = m_nFreqIndex;
    // SS2 outside the candidates has no share to scale.
    if (const CAHPPairVal2* pOwn = alpha.Find(lpszSS2, lpszSS2, 0, 0))
        ScaleClf23(pOwn, lpszSS3, lpszSS3Signed, dN3, dNewClf13, pending);
    const bool bMirror = ChainSymmetric(m_pModel) && ChainHasSide(lpszSS2);
    const CString strMirror = ChainMirror(lpszSS2);
    double dSum = 0.0;
    for (int i = 0; i < alpha.GetSize(); ++i) {
        // SS2 and, in a symmetric model, its mirror count with their pending CLF, while the other
        // plates count with the direct CLF of the model. The remainder can therefore differ from
        // dNewClf13, which assumed that all plates scale together.
        const CString& e = alpha.GetAt(i)->GetName1();
        double v = 0.0;
        const double pd = pending.GetValue(e, lpszSS3, b, kChainDirect);
        if ((e == lpszSS2 || (bMirror && e == strMirror)) && pd > 0)
            v = pd;
        else if (m_pModel)
            v = std::max(0.0, m_pModel->GetDirectClf(CanonicalName(e), lpszSS3Signed, b));
        AHP_TRACE("(E(20)\tSS2(i)=%s\tCLF_d_new_SS2_SS3=%e", e.GetString(), v);
        const double er = GetExpER(lpszSS1, e, b);
        if (er > 0) dSum += er * v;
    }
    const double dTr13 = m_lstPairVal4.GetPairValue(lpszSS1, lpszSS3, b);
    // Continuing the example, a plate CLF of 0.006 with an energy ratio of 0.5 takes 0.003 of the
    // 0.006 and leaves 0.003 for the direct way. If the plates take all of it or more, nothing is
    // written and an earlier pending value stays.
    const double d13 = dTr13 - dSum;
    ChainSetPending(pending, lpszSS1, lpszSS3, b, kChainDirect, d13);
    AHP_TRACE("(E4j)\tCLF_d_new_SS1_SS3=%e\tTR13=%e\tRAD23=%e", d13, dTr13, dSum);
    return 1;
}

// Turns one share back into a CLF from the plate to SS3 and derives the reverse one by the modal
// densities. A null share is accepted and changes nothing.
int CAutoHP::ScaleClf23(const CAHPPairVal2* pAlpha, LPCTSTR lpszSS3, LPCTSTR /*lpszSS3Signed*/, double dN3,
                        double dNewClf13, CAHPPairVal2List& pending) {
    if (!pAlpha) return 1;
    const int b = m_nFreqIndex;
    const CString s = pAlpha->GetName1();
    const double dAlpha = pAlpha->GetValue();
    // A share of 2 and a new direct CLF of 0.003 give 0.006; with N2 = 30 and N3 = 60 the reverse
    // value is 0.003.
    const double d23 = dAlpha * dNewClf13;
    const double N2 = m_pModel ? m_pModel->GetModalDensity(CanonicalName(s), b) : 0.0;
    double d32 = dN3 > 0 ? N2 / dN3 * d23 : 0.0;
    const double dMax = GetMaxClf(lpszSS3, s, b);
    // A maximum of 0 or less is taken as no limit, not as a ban on the CLF.
    if (dMax > 0 && d32 >= dMax) d32 = dMax;
    ChainSetPending(pending, s, lpszSS3, b, kChainDirect, d23);
    ChainSetPending(pending, lpszSS3, s, b, kChainDirect, d32);
    AHP_TRACE("(E4g)-(E4i)\tSS2=%s\tAlpha=%e\tCLF_d_new_SS2_SS3=%e\tN2=%e\tN3=%e\tCLF_d_new_SS3_SS2=%e\tCLF_exp_SS3_SS2=%e",
              s.GetString(), dAlpha, d23, N2, dN3, d32, dMax);
    // In a symmetric model the mirrored plate receives the same two values, so both sides stay
    // equal without a density or maximum of its own being looked up.
    if (ChainHasSide(s) && ChainSymmetric(m_pModel)) {
        const CString m = ChainMirror(s);
        ChainSetPending(pending, m, lpszSS3, b, kChainDirect, d23);
        ChainSetPending(pending, lpszSS3, m, b, kChainDirect, d32);
    }
    return 1;
}

// Recalculates the transmission CLF of an entry that runs over a path subsystem and stores it for
// the current band. The entry is written only at the very end, so a return of 0 leaves its old
// value in place.
int CAutoHP::RecalcTrClfValue(CAHPTrClfVal* pEntry) {
    if (!pEntry || !pEntry->HasPathSubsystem()) return 0;
    const CString strA = pEntry->GetName(0), strB = pEntry->GetName(1);
    AHP_TRACE("(E1b)\t[%s]-[%s]", strA.GetString(), strB.GetString());
    // The secondary transmission-CLF calculation of the cavity triple, without a window.
    CDlg2ndTrClf calc;
    calc.SetProject(m_pProject);
    calc.SetModel(dynamic_cast<CHSEAModelData*>(m_pModel));
    calc.SetBand(m_nFreqIndex);
    calc.AddCavityTriple(strA, strB, pEntry->GetPathSubsystem());
    // The functions are processed only after the calculation has succeeded, and both have to
    // succeed before any data is fetched.
    if (!calc.CalcTrClfs() || !calc.ProcessTrClfFunctions()) return 0;
    CHSEAGeneralData* pData = calc.GetTrClfData(strB);
    // The function is looked up by the subsystem names with a trailing minus sign, as in "A-" and
    // "B-".
    CString strFirst = strA + "-", strSecond = strB + "-";
    CHSEAClfFunction* pFunction = pData ? pData->FindClfFunction(strFirst, strSecond, TRUE) : nullptr;
    // Two different indexes are in play: nPosition is the place of the band inside the entry,
    // while the function is read by the band index itself. Both are checked before either is used.
    const int nPosition = pEntry->FindBand(m_nFreqIndex);
    if (!pFunction || nPosition < 0 || m_nFreqIndex < 0 ||
        static_cast<UINT>(m_nFreqIndex) >= pFunction->GetFrequencyCount())
        return 0;
    const double dValue = *pFunction->GetClfValuePtr(m_nFreqIndex, 0);
    pEntry->SetValue(nPosition, 0, dValue);
    AHP_TRACE("(E1b)\tVAL=%e", dValue);
    return 1;
}
