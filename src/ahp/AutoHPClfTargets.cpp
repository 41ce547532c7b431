// Transmission CLFs reached through ratios: for a transmission CLF function SS1 to SS3 whose
// receiver is the main target, the alpha of each structural intermediate SS2 (its allowed CLF
// into SS3 over the analytical direct CLF SS1 to SS3) and the CLF13 alpha (the transmission CLF
// over one plus the sum of measured ratio times alpha), the target direct CLFs derived from them,
// and their application as one update of the model.
#include <algorithm>
#include <memory>

#include "ahp/AHPLogs.h"
#include "ahp/AHPProcessState.h"
#include "ahp/AutoHP.h"
#include "ahp/AutoHPStep.h"
#include "core/GfxCalc.h"
#include "core/GfxUtil.h"
#include "core/HSEAClfFunction.h"
#include "core/SystemContext.h"
#include "platform/ui/MessageQueue.h"
#include "solver/SEAModelData.h"
#include "solver/UpdateLog.h"

namespace {

constexpr UINT kClfTargetsNoAnalyticalModel = 7016;

// This has to stay a macro: __LINE__ must expand at each call, so that every trace entry carries
// the line number of the step that wrote it.
#define TRINIT_TRACE(...) CDbgFile::TraceTimeCode(&GetTrInitLog(), __LINE__, __VA_ARGS__)

// A CLF that the model does not hold (the missing value) counts as no CLF.
double ClfTargetsValue(double d) { return d == CGfxCalc::NoValue ? 0.0 : d; }

// The analytical model of the project; its message (on the user-interface thread) when missing.
CHSEAData* ClfTargetsAnalyticalModel() {
    // The caller gets null when there is no model and must test for it. The message is raised from
    // inside this helper, so a caller that only wants the user told can ignore the result.
    CHSEAData* pModel = GetSystemContext().GetAnalyticalModel();
    if (!pModel) {
        AfxCallOnUiThread([] {
            CString strText;
            strText.LoadString(kClfTargetsNoAnalyticalModel);
            GetSystemContext().ShowMessage(kClfTargetsNoAnalyticalModel, strText);
        });
    }
    return pModel;
}

// The entry of the pair, made over the run's bands with the names (a, b) when missing.
CAHPPairVal* ClfTargetsEntry(CAHPPairValList& list, LPCTSTR a, LPCTSTR b, const std::vector<UINT>& bands) {
    // The list owns the entry and the caller only borrows the pointer. An existing entry comes
    // back with its values and its own bands, so values of an earlier run stay until they are
    // overwritten.
    if (CAHPPairVal* p = list.FindPair(a, b)) return p;
    auto pNew = std::make_unique<CAHPPairVal>();
    pNew->SetBands(std::vector<int>(bands.begin(), bands.end()));
    pNew->SetName(0, a);
    pNew->SetName(1, b);
    CAHPPairVal* p = pNew.get();
    list.Add(std::move(pNew));
    return p;
}

// Sets the value at the position in the direction from `from` (the entry's row of that name).
void ClfTargetsSet(CAHPPairVal* pEntry, LPCTSTR lpszFrom, int nPosition, double dValue) {
    // The row is looked up by name, so the value lands in the right direction whichever name the
    // entry lists first. A name that the entry does not hold falls back to row 0, while
    // ClfTargetsGet answers 0 in that case.
    const int nRow = pEntry->IndexOfName(lpszFrom);
    pEntry->SetValue(nPosition, nRow < 0 ? 0 : nRow, dValue);
}

double ClfTargetsGet(const CAHPPairVal* pEntry, LPCTSTR lpszFrom, int nPosition) {
    if (!pEntry) return 0.0;
    const int nRow = pEntry->IndexOfName(lpszFrom);
    return nRow < 0 ? 0.0 : pEntry->GetValue(nPosition, nRow);
}

// The values of the pair over the run's positions in the direction from a; 0 when missing.
std::vector<double> ClfTargetsPairValues(const CAHPPairValList& list, LPCTSTR a, LPCTSTR b, std::size_t nCount) {
    // The zeros are set beforehand, so positions that GetPairValues leaves unwritten count as no
    // CLF.
    std::vector<double> values(nCount, 0.0);
    if (nCount > 0) list.GetPairValues(a, b, values.data(), static_cast<int>(nCount));
    return values;
}

}  // namespace

// The test is written as "not above 0", so a NaN fails as well as zero and negative values. A null
// pointer gives false, but a valid pointer with a count of 0 gives true.
bool AllPositive(const double* pValues, int nCount) {
    if (!pValues) return false;
    for (int i = 0; i < nCount; ++i)
        if (!(pValues[i] > 0)) return false;
    return true;
}

// Fills m_lstPairVal1 with the alpha of each SS2, under the pair (SS2, SS2), and m_lstPairVal2
// with the CLF13 alpha, under (SS1, SS3). CreateClfTargets reads both to cap its targets, so this
// method has to run first for the same function. A return of 1 means that the bands were gone
// through, not that each one got a value.
int CAutoHP::CreateClf13Alpha(CHSEAClfFunction* pFunction) {
    // The trace is opened here unless a caller holds it open.
    const bool bOpened = !GetTrInitLog().IsOpen() && OpenTrInitLog();
    // The destructor closes the trace on every return below, but only if this call opened it. A
    // caller that holds the trace open keeps it open.
    struct CloseTrace {
        bool b;
        ~CloseTrace() {
            if (b) CloseTrInitLog();
        }
    } closeTrace{bOpened};

    TRINIT_TRACE("-> CreateClf13Alpha");
    if (!pFunction || !m_pModel || pFunction->GetSubsystemIndex(WithWaveSign(m_strTarget)) != 1) {
        TRINIT_TRACE("<- CreateClf13Alpha");
        return 0;
    }
    CHSEAData* pAnalytical = ClfTargetsAnalyticalModel();
    if (!pAnalytical) {
        TRINIT_TRACE("<- CreateClf13Alpha");
        return 0;
    }
    // Names with the wave sign address the CLFs in the models, while names without the suffix are
    // the keys of the pair lists. Mixing them up would make lookups miss.
    const CString strSource = pFunction->GetPairSubsystemName(0), strReceiver = pFunction->GetPairSubsystemName(1);
    const CString SS1 = CGfxUtil::WithoutWaveSuffix(strSource), SS3 = CGfxUtil::WithoutWaveSuffix(strReceiver);

    CHSEASubsystemTable candidates;
    m_pModel->GetConnectedSubsystems(SS1, &candidates, 0, 1);
    // Runs from the end because RemoveAt shifts the later entries down. What remains are
    // structural neighbours of SS1 that also connect to SS3.
    for (int i = candidates.GetCount(); i-- > 0;) {
        const CString s = candidates.GetName(i);
        if (!IsStructure(s) || m_pModel->IsConnected(SS3, s, 0) != 1) candidates.RemoveAt(i);
    }
    const std::vector<double> tr = ClfTargetsPairValues(m_lstPairVal4, SS1, SS3, FREQ.size());
    TRINIT_TRACE("(?)\tSS1=%s", SS1.GetString());
    TRINIT_TRACE("(?)\tSS3=%s", SS3.GetString());

    for (std::size_t i = 0; i < FREQ.size(); ++i) {
        const int b = static_cast<int>(FREQ[i]);
        const int nPosition = static_cast<int>(i);
        TRINIT_TRACE("(?)\tFreq=%g", GetBandCentre(b));
        double dSum = 0.0;
        TRINIT_TRACE("(I01)\tSUM=%e", dSum);
        // This value is the divisor of every alpha in the band, so it is read once before the
        // candidate loop. Without candidates it is not needed: the sum stays 0 and the CLF13 alpha
        // equals the transmission CLF.
        const double a13 = pAnalytical->GetDirectClf(strSource, strReceiver, b);
        // Without an analytical CLF13 no alpha can be formed: the band is left out.
        if (candidates.GetCount() > 0 && !(a13 > 0)) {
            TRINIT_TRACE("(I02)\tASEA CLF13=%e", a13);
            TRINIT_TRACE("(I02)\tno analytical CLF13: band skipped");
            // Nothing is written for a skipped band, so both lists keep what they already held at
            // this position.
            continue;
        }
        for (int c = 0; c < candidates.GetCount(); ++c) {
            const CString SS2 = candidates.GetName(c);
            // Side 2 is handled as having no opposite side. SS2j then stays equal to SS2 and is
            // not looked up.
            const bool bHasSide = CGfxUtil::GetSide(SS2) != 2;
            CString SS2j = SS2;
            if (bHasSide) CGfxUtil::SwapSideSuffix(SS2j);
            TRINIT_TRACE("(?)\tSS2=%s", SS2.GetString());

            // The CLF SS2 to SS3 is taken from the first source that has one: the allowed CLF of
            // SS2 itself, then that of its opposite side, then the direct CLF in the model. If the
            // model has none either, the value is 0, and this SS2 adds nothing to the sum.
            double e23 = GetMaxClf(SS2, SS3, b);
            TRINIT_TRACE("(M7a)\tExpCLF23=%e", e23);
            bool bFromModel = false;
            if (e23 > 0) {
                TRINIT_TRACE("(M7a)\tgoto YES");
            } else {
                TRINIT_TRACE("(M7a)\tgoto NO");
                if (!bHasSide) {
                    TRINIT_TRACE("(M7c)\tgoto NO");
                    bFromModel = true;
                } else {
                    TRINIT_TRACE("(M7c)\tgoto YES");
                    TRINIT_TRACE("(M7d)\tSS2(j)=%s", SS2j.GetString());
                    const double e = GetMaxClf(SS2j, SS3, b);
                    TRINIT_TRACE("(M7d)\tExpCLF2(j)3=%e", e);
                    if (e > 0) {
                        e23 = e;
                        TRINIT_TRACE("(M7e)\tExpCLF23=%e", e23);
                    } else {
                        bFromModel = true;
                    }
                }
            }
            if (bFromModel) {
                e23 = ClfTargetsValue(m_pModel->GetDirectClf(WithWaveSign(SS2), strReceiver, b));
                TRINIT_TRACE("(M7f)\tExpCLF23=%e", e23);
            }

            // The division is sound because the candidate loop is reached only with a13 above 0.
            // For example, an allowed CLF of 1e-3 over an analytical 2e-3 gives an alpha of 0.5.
            const double dAlpha = e23 / a13;
            TRINIT_TRACE("(I02)\tASEA CLF13=%e", a13);
            TRINIT_TRACE("(I02)\tAlpha=%e", dAlpha);
            CAHPPairVal* pAlpha = ClfTargetsEntry(m_lstPairVal1, SS2, SS2, FREQ);
            // Both names of this entry are SS2, so the two rows have no direction and are kept
            // equal.
            pAlpha->SetValue(nPosition, 0, dAlpha);
            pAlpha->SetValue(nPosition, 1, dAlpha);

            // The measured ratio falls back to the opposite side like the CLF above, but there is
            // no model value behind it. Without a measurement on either side it becomes 0 and
            // drops this SS2 from the sum, though its alpha stays stored.
            double er = GetExpER(SS1, SS2, b);
            TRINIT_TRACE("(M7b)\tExp ER12=%e", er);
            if (er > 0) {
                TRINIT_TRACE("(M7b)\tgoto YES");
            } else {
                TRINIT_TRACE("(M7b)\tgoto NO");
                bool bNone = true;
                if (!bHasSide) {
                    TRINIT_TRACE("(M7c)\tgoto NO");
                } else {
                    TRINIT_TRACE("(M7c)\tgoto YES");
                    TRINIT_TRACE("(M7g)\tSS2(j)=%s", SS2j.GetString());
                    er = GetExpER(SS1, SS2j, b);
                    TRINIT_TRACE("(M7g)\tExp ER12(j)=%e", er);
                    if (er > 0) {
                        TRINIT_TRACE("(M7g)\tgoto YES");
                        TRINIT_TRACE("(M7h)\tExp ER12=%e", er);
                        bNone = false;
                    } else {
                        TRINIT_TRACE("(M7g)\tgoto NO");
                    }
                }
                if (bNone) {
                    er = 0.0;
                    TRINIT_TRACE("(M7i)\tExp ER12=%e", er);
                }
            }
            const double dVal = er * dAlpha;
            TRINIT_TRACE("(I03)\tVal=%e", dVal);
            dSum += dVal;
            TRINIT_TRACE("(I04)\tSUM=%e", dSum);
        }
        TRINIT_TRACE("(I05)\tTr CLF13=%e", tr[i]);
        // The added 1 stands for the direct path, so the divisor cannot fall below 1 while ratios
        // and alphas are not negative. With a transmission CLF of 6e-3 and one SS2 of ratio 2 and
        // alpha 0.5, the sum is 1 and the result 6e-3 / 2 = 3e-3.
        const double dClf13Alpha = tr[i] / (dSum + 1.0);
        TRINIT_TRACE("(I05)\tCLF13 Alpha=%e", dClf13Alpha);
        ClfTargetsSet(ClfTargetsEntry(m_lstPairVal2, SS1, SS3, FREQ), SS1, nPosition, dClf13Alpha);
    }
    TRINIT_TRACE("<- CreateClf13Alpha");
    return 1;
}

// Works in a fixed order, all through m_lstPairVal3: first the targets SS2 to SS3, then their
// ratio-weighted sum per band, then the direct target SS1 to SS3 as what the sum leaves of the
// transmission CLF. The reverse directions follow from the modal densities. ApplyClfTargets later
// turns the list into model updates.
int CAutoHP::CreateClfTargets(CHSEAClfFunction* pFunction) {
    if (!pFunction || !m_pModel || pFunction->GetSubsystemIndex(WithWaveSign(m_strTarget)) != 1) return 0;
    // Called for its message only. The passes below do not use the analytical model and run
    // without it.
    ClfTargetsAnalyticalModel();
    ISystemContext& context = GetSystemContext();
    const CString strSource = pFunction->GetPairSubsystemName(0), strReceiver = pFunction->GetPairSubsystemName(1);
    const CString SS1 = CGfxUtil::WithoutWaveSuffix(strSource), SS3 = CGfxUtil::WithoutWaveSuffix(strReceiver);
    const std::size_t nRun = FREQ.size();
    const int nModelBands = m_pModel->GetBandCount();
    // Modal densities of the model's band set, taken at the run's bands.
    auto densities = [&](LPCTSTR lpszName) {
        // Two indexings meet here: "all" is indexed by model band and "run" by position in FREQ. A
        // run band beyond the model's bands keeps density 0, which also switches off the reverse
        // targets if it happens for the receiver.
        std::vector<double> all(static_cast<std::size_t>(std::max(nModelBands, 0)), 0.0);
        if (nModelBands > 0) m_pModel->GetModalDensities(lpszName, all.data(), nModelBands);
        std::vector<double> run(nRun, 0.0);
        for (std::size_t i = 0; i < nRun; ++i)
            if (FREQ[i] < all.size()) run[i] = all[FREQ[i]];
        return run;
    };
    const std::vector<double> N1 = densities(strSource), N3 = densities(strReceiver);

    CHSEASubsystemTable connected;
    // Connections come from the system context here, not from the model as in CreateClf13Alpha, so
    // a candidate may have no alpha entry.
    context.GetConnectedSubsystems(SS1, connected);
    std::vector<CString> candidates;
    for (int i = 0; i < connected.GetCount(); ++i) {
        const CString s = CGfxUtil::WithoutWaveSuffix(connected.GetName(i));
        if (IsStructure(s) && context.IsConnected(s, SS3)) candidates.push_back(s);
    }
    const std::vector<double> tr = ClfTargetsPairValues(m_lstPairVal4, SS1, SS3, nRun);
    const CAHPPairVal* K = m_lstPairVal2.FindPair(SS1, SS3);

    // First pass: the target CLF from each SS2 into SS3.
    const int nSavedBand = m_updater.GetFreqIndex();
    for (const CString& SS2 : candidates) {
        const CAHPPairVal* A = m_lstPairVal1.FindPair(SS2, SS2);
        CAHPPairVal* T23 = ClfTargetsEntry(m_lstPairVal3, SS2, SS3, FREQ);
        for (std::size_t i = 0; i < nRun; ++i) {
            const int b = static_cast<int>(FREQ[i]);
            const int nPosition = static_cast<int>(i);
            // The product of the two alphas is an upper limit for the allowed CLF, or the target
            // itself when there is no allowed CLF. With alpha 0.5 and CLF13 alpha 3e-3 the product
            // is 1.5e-3, so an allowed 2e-3 is cut to 1.5e-3. If either alpha entry is missing,
            // the allowed CLF is used as it is.
            double t = GetMaxClf(SS2, SS3, b);
            if (K && A) {
                const double p = A->GetValue(nPosition, 0) * ClfTargetsGet(K, SS1, nPosition);
                t = t > 0 ? std::min(t, p) : p;
            }
            m_updater.SetFreqIndex(b);
            // A negative result means that the target was not taken. The model's present direct
            // CLF is then stored, so that the sums below reckon with a value the model really has.
            if (m_updater.UpdatePairClf(SS2, SS3, t, -1) < 0)
                t = ClfTargetsValue(m_pModel->GetDirectClf(WithWaveSign(SS2), strReceiver, b));
            ClfTargetsSet(T23, SS2, nPosition, t);
        }
    }
    // The loop moved the updater from band to band, and later work on it expects the band that was
    // set before.
    m_updater.SetFreqIndex(nSavedBand);

    std::vector<double> sums(nRun, 0.0);
    for (std::size_t i = 0; i < nRun; ++i) {
        const int b = static_cast<int>(FREQ[i]);
        for (const CString& SS2 : candidates) {
            // Only the ratio measured on SS2 itself counts here, without the fallback to the
            // opposite side that CreateClf13Alpha has.
            const double er = GetExpER(SS1, SS2, b);
            if (er > 0) sums[i] += er * ClfTargetsGet(m_lstPairVal3.FindPair(SS2, SS3), SS2, static_cast<int>(i));
        }
    }

    // Second pass: the targets of every pair of the path, both directions.
    for (const CString& SS2 : candidates) {
        const CString strSS2Signed = WithWaveSign(SS2);
        const std::vector<double> N2 = densities(strSS2Signed);
        CAHPPairVal* T12 = ClfTargetsEntry(m_lstPairVal3, SS1, SS2, FREQ);
        CAHPPairVal* T13 = ClfTargetsEntry(m_lstPairVal3, SS1, SS3, FREQ);
        CAHPPairVal* T23 = ClfTargetsEntry(m_lstPairVal3, SS2, SS3, FREQ);
        for (std::size_t i = 0; i < nRun; ++i) {
            const int b = static_cast<int>(FREQ[i]);
            const int nPosition = static_cast<int>(i);
            // A receiver without modal density gives no reverse target.
            auto ratio = [&](double dNumerator) { return N3[i] != 0 ? dNumerator / N3[i] : 0.0; };
            // In the running example the sum is 2 * 1.5e-3 = 3e-3 and T = 6e-3 - 3e-3 = 3e-3, the
            // CLF13 alpha again. The two agree as long as no allowed CLF cuts a target. T can drop
            // to 0 or below when the paths over SS2 already carry the whole transmission CLF;
            // ApplyClfTargets passes over such values.
            const double T = tr[i] - sums[i];
            ClfTargetsSet(T13, SS1, nPosition, T);
            // SEA reciprocity: the CLF times the modal density of its source is equal in both
            // directions. With N1 = 0.2 and N3 = 0.4, a T of 3e-3 gives a reverse target of
            // 1.5e-3.
            ClfTargetsSet(T13, SS3, nPosition, ratio(N1[i]) * T);
            const double m12 = GetMaxClf(SS1, SS2, b);
            ClfTargetsSet(T12, SS1, nPosition,
                          m12 > 0 ? m12 : ClfTargetsValue(m_pModel->GetDirectClf(strSource, strSS2Signed, b)));
            ClfTargetsSet(T12, SS2, nPosition, GetMaxClf(SS2, SS1, b));
            const double t23 = ClfTargetsGet(T23, SS2, nPosition);
            ClfTargetsSet(T23, SS2, nPosition, t23);
            // Reciprocity again, then the allowed CLF as a cap. N2 = 0.8 and N3 = 0.4 turn 1.5e-3
            // into 3e-3, and an allowed 2e-3 lowers that to 2e-3. An allowed value of 0 or less
            // sets no cap.
            double t32 = ratio(N2[i]) * t23;
            const double m32 = GetMaxClf(SS3, SS2, b);
            if (m32 > 0 && m32 < t32) t32 = m32;
            ClfTargetsSet(T23, SS3, nPosition, t32);
        }
    }
    return 1;
}

// Collects the targets of all pairs and bands in one log and applies them in a single update, so
// the model is not recalculated on half of them. The list itself is not cleared.
int CAutoHP::ApplyClfTargets() {
    auto* pLog = new CUpdateLog(m_pModel);
    for (std::size_t i = 0; i < FREQ.size(); ++i) {
        const int nPosition = static_cast<int>(i);
        for (int e = 0; e < m_lstPairVal3.GetSize(); ++e) {
            const CAHPPairVal* pEntry = m_lstPairVal3.GetAt(e);
            // The band is taken from the entry, not from FREQ, because each entry carries the
            // bands it was made with.
            const int b = pEntry->GetBandIndex(nPosition);
            const CString A = WithWaveSign(pEntry->GetName(0)), B = WithWaveSign(pEntry->GetName(1));
            // Row 0 is the direction from the first name to the second, row 1 the way back.
            // Targets of 0 or less mean "no target" and leave the CLF in the model as it is.
            if (const double v = pEntry->GetValue(nPosition, 0); v > 0) pLog->AddUpdate(A, B, 0, b, v);
            if (const double v = pEntry->GetValue(nPosition, 1); v > 0) pLog->AddUpdate(B, A, 0, b, v);
        }
    }
    // An empty log is released here, and the update and the GCLF step are skipped. Having nothing
    // to do still counts as success.
    if (pLog->GetUpdateCount() == 0) {
        pLog->InternalRelease();
        return 1;
    }
    std::vector<CHSEAResultData*> sources;
    // The updater needs the result data of the sources before Update runs.
    GetAllSourceResultData(sources);
    m_updater.SetResultList(sources);
    m_updater.Update(pLog, "Update", 1, 1, 1);
    if (GetModelType() == 2) {
        std::vector<CHSEAResultData*> structure;
        GetStSourceResultData(structure);
        // Comes after the update, so that it works on the model with the new CLFs.
        for (UINT b : FREQ) SACS_ApplyGCLFs3(static_cast<int>(b), structure);
    }
    return 1;
}
