// The transmission-CLF check of a band: a cavity SS1 drives a cavity SS3 directly and through
// the plates SS2 that touch both. Where the model transmits less than the transmission-CLF
// list says, new direct CLFs SS1 to SS3, SS2 to SS3 and back are collected and applied as one
// update. A dump writes the CLFs of every transmission path before and after the check.
#include <algorithm>

#include "ahp/AHPLogs.h"
#include "ahp/AHPPairVal2.h"
#include "ahp/AutoHP.h"
#include "ahp/AutoHPStep.h"
#include "core/GfxCalc.h"
#include "platform/base/Path.h"
#include "solver/HSEAResultData.h"
#include "solver/SEAModelData.h"
#include "solver/UpdateLog.h"

namespace {

// Compares, band by band and in both directions, the value stored in m_lstPairVal4 with the
// transmission that the present CLFs add up to. CheckTrClf drives this: TC2 computes the present
// total, and CorrectTrClf13RadClf puts its corrections into a change list that is handed from pair
// to pair. After the band loop the list becomes one update log, and the update is undone as a
// whole if some band then shows negative energy. The updater's band and result list are borrowed
// for the work and given back at the end.
constexpr int kTrCheckDirect = 0;

// A collected change above 0 replaces or adds the entry of the pair at the band.
void TrCheckSet(CAHPPairVal2List& changes, LPCTSTR a, LPCTSTR b, int nBand, double dValue) {
    // The test drops 0, negative values and NaN, so such a value leaves standing what was
    // collected earlier for the pair. The callers rely on replacement: they collect a first value
    // and overwrite it as later steps refine it.
    if (dValue > 0) changes.SetValue(a, b, nBand, kTrCheckDirect, dValue);
}

// A value the model does not hold (or a CLF of 0 or less) counts as 0.
double TrCheckPositive(double d) { return d > 0 ? d : 0.0; }

}  // namespace

// A negative nBand checks all bands of FREQ, any other value just that band. Returns -1 on an
// abort at entry and 1 otherwise, also in slave mode, where nothing is checked.
int CAutoHP::CheckTrClf(const std::vector<CHSEAResultData*>& results, int nBand) {
    if (g_bAHPAbort.load()) return -1;
    if (SLAVE_MODE) {
        AHP_TRACE("-- Ignore CheckTrClf");
        return 1;
    }
    AHP_TRACE("-> CheckTrClf");
    // Both band loops below move the updater's band, so the caller's band is kept here and set
    // again at the end.
    const int nSavedBand = m_updater.GetFreqIndex();
    CAHPPairVal2List changes;
    for (UINT k : FREQ) {
        const int b = static_cast<int>(k);
        if (nBand >= 0 && b != nBand) continue;
        m_updater.SetFreqIndex(b);
        for (int i = 0; i < m_lstPairVal4.GetSize(); ++i) {
            CAHPPairVal* pEntry = m_lstPairVal4.GetAt(i);
            // h is at once the index of the source's name and the row of its values, because row 0
            // holds the direction from name 0. Swapping the names without the row would read the
            // CLF of the opposite direction.
            for (int h = 0; h < 2; ++h) {
                const CString strSS1 = pEntry->GetName(h), strSS3 = pEntry->GetName(1 - h);
                if (!HasNetwork(strSS1)) continue;
                AHP_TRACE("(TC1)\tTransmission CLF Loop");
                AHP_TRACE("(TC2)\tSS1=%s", strSS1.GetString());
                AHP_TRACE("(TC2)\tSS3=%s", strSS3.GetString());
                AHP_TRACE("(TC2)\tFreq=%g", GetBandCentre(b));
                // A band the entry does not hold counts as 0. The correction then finds nothing to
                // raise, since it acts only when the new total is below the stored one.
                const int nPosition = pEntry->FindBand(b);
                const double dNow = nPosition >= 0 ? pEntry->GetValue(nPosition, h) : 0.0;
                const double dNew = TC2(strSS1, strSS3, b);
                AHP_TRACE("(TC2)\tCLF_now_tr_SS1_SS3=%e", dNow);
                AHP_TRACE("(TC2)\tCLF_new_tr_SS1_SS3=%e", dNew);
                // This exact comparison is only a first filter: a total above the stored value
                // also gets through, and CorrectTrClf13RadClf then leaves without a change.
                if (dNow != dNew) {
                    AHP_TRACE("(TC3)\tgoto NO");
                    CorrectTrClf13RadClf(strSS1, strSS3, b, dNew, changes);
                } else {
                    AHP_TRACE("(TC3)\tgoto YES");
                }
            }
        }
    }
    // Without collected changes there is neither an update nor a recalculation.
    if (changes.GetSize() > 0) {
        auto* pLog = new CUpdateLog(m_pModel);
        for (int i = 0; i < changes.GetSize(); ++i) {
            const CAHPPairVal2* c = changes.GetAt(i);
            pLog->AddUpdate(WithWaveSign(c->GetName1()), WithWaveSign(c->GetName2()), c->GetKey2(), c->GetKey1(),
                            c->GetValue());
        }
        CUpdateLog* pApplied = m_updater.Update(pLog, "Update", 0, 1, 1);
        // All bands of FREQ are recalculated, even when nBand picked a single one.
        for (UINT k : FREQ) RecalcResultData(results, static_cast<int>(k));
        // The negative-energy test looks at the results of the check.
        const std::vector<CHSEAResultData*> kept = m_updater.GetResultList();
        m_updater.SetResultList(results);
        for (UINT k : FREQ) {
            m_updater.SetFreqIndex(static_cast<int>(k));
            if (!m_updater.HasNegativeEnergy()) continue;
            // The update spans several bands: all of it is taken back.
            if (pApplied) m_updater.UndoUpdate(pApplied, 1, -1);
            // After the undo the results still belong to the updated model, so they are computed
            // again for every band. One undo takes back everything, which is why the loop over the
            // bands then ends.
            for (UINT j : FREQ) RecalcResultData(results, static_cast<int>(j));
            break;
        }
        m_updater.SetResultList(kept);
    }
    m_updater.SetFreqIndex(nSavedBand);
    AHP_TRACE("<- CheckTrClf");
    return 1;
}

// Adds the direct CLF from SS1 to SS3 and, for each candidate plate, its CLF to SS3 weighted by
// the energy ratio between SS1 and the plate. With a direct CLF of 1e-4 and one plate with ratio
// 0.5 and CLF 2e-4, the total is 1e-4 + 1e-4 = 2e-4. An abort gives -1, which the sum of these
// non-negative terms cannot be.
double CAutoHP::TC2(LPCTSTR lpszSS1, LPCTSTR lpszSS3, int nBand) {
    if (g_bAHPAbort.load()) return -1;
    AHP_TRACE("-> TC2");
    AHP_TRACE("(TC2)\tFreq=%g", GetBandCentre(nBand));
    AHP_TRACE("(TC2)\tSS1=%s", lpszSS1);
    AHP_TRACE("(TC2)\tSS3=%s", lpszSS3);
    CAHPResultData result;
    BindResult(result, FindSourceResultData(lpszSS1), nBand);
    const double d13 = TrCheckPositive(result.GetDClf(lpszSS1, lpszSS3));
    AHP_TRACE("(TC2)\tCLF_d_SS1_SS3=%e", d13);
    CHSEASubsystemTable candidates;
    FindTrClfCandidates(lpszSS1, lpszSS3, nBand, 1, candidates);
    for (int i = 0; i < candidates.GetCount(); ++i)
        AHP_TRACE("(TC2)\t[candidate]\tSS2(%d)=%s", i + 1, candidates.GetName(i).GetString());
    double dSum = 0.0;
    for (int i = 0; i < candidates.GetCount(); ++i) {
        const CString& s = candidates.GetName(i);
        const double d23 = TrCheckPositive(result.GetDClf(s, lpszSS3));
        const double er = TrCheckPositive(GetExpER(lpszSS1, s, nBand));
        dSum += er * d23;
        AHP_TRACE("(TC2)\tSS2(%d)=%s\tCLF_d_SS2_SS3=%e\tER_SS1_SS2=%e\tCLF*ER=%e", i + 1, s.GetString(), d23, er, er * d23);
    }
    AHP_TRACE("(TC2)\tSUM=%e", dSum);
    AHP_TRACE("(TC2)\tCLF_tr_SS1_SS3=%e", d13 + dSum);
    AHP_TRACE("<- TC2");
    return d13 + dSum;
}

// Works in two stages. First the direct CLF alone is to close the gap to the stored value; if that
// would drive the loss factor of SS1 below 0, the direct CLF is limited and the plates take the
// rest. The opposite directions are derived afterwards from the modal densities.
int CAutoHP::CorrectTrClf13RadClf(LPCTSTR lpszSS1, LPCTSTR lpszSS3, int b, double dNewTr, CAHPPairVal2List& changes) {
    if (g_bAHPAbort.load()) return -1;
    AHP_TRACE("-> CorrectTrClf13RadClf");
    AHP_TRACE("(?)\tFreq=%g", GetBandCentre(b));
    AHP_TRACE("(?)\tSS1=%s", lpszSS1);
    AHP_TRACE("(?)\tSS3=%s", lpszSS3);
    // Without a model each density is 0; the reciprocal CLFs below then become 0 and are not
    // collected.
    auto density = [&](LPCTSTR lpszName) { return m_pModel ? m_pModel->GetModalDensity(WithWaveSign(lpszName), b) : 0.0; };
    const double N1 = density(lpszSS1), N3 = density(lpszSS3);
    CAHPResultData result;
    BindResult(result, FindSourceResultData(lpszSS1), b);
    CHSEASubsystemTable candidates;
    FindTrClfCandidates(lpszSS1, lpszSS3, b, 1, candidates);
    for (int i = 0; i < candidates.GetCount(); ++i)
        AHP_TRACE("(?)\t[candidate]\tSS2(%d)=%s", i + 1, candidates.GetName(i).GetString());

    const double dNow = m_lstPairVal4.GetPairValue(lpszSS1, lpszSS3, b);
    AHP_TRACE("(TC5)\tCLF_now_tr_SS1_SS3=%e", dNow);
    AHP_TRACE("(TC5)\tCLF_new_tr_SS1_SS3=%e", dNewTr);
    // Only a total below the stored value is corrected. The negated form also sends NaN out here.
    if (!(dNewTr < dNow)) {
        AHP_TRACE("(TC5)\tgoto NO");
        AHP_TRACE("<- CorrectTrClf13RadClf");
        return 1;
    }
    AHP_TRACE("(TC5)\tgoto YES");
    double dSum = 0.0;
    for (int i = 0; i < candidates.GetCount(); ++i) {
        const CString& s = candidates.GetName(i);
        const double er = TrCheckPositive(GetExpER(lpszSS1, s, b));
        const double d23 = TrCheckPositive(result.GetDClf(s, lpszSS3));
        dSum += er * d23;
        AHP_TRACE("(TC6)\tSS2=%s\tCLF_d_SS2_SS3=%e\tER_exp_SS1_SS2=%e\tCLF*ER=%e", s.GetString(), d23, er, er * d23);
    }
    // The direct CLF gets what the plates do not carry: with a stored value of 5e-4 and a plate
    // sum of 2e-4 it becomes 3e-4.
    double c13 = dNow - dSum;
    TrCheckSet(changes, lpszSS1, lpszSS3, b, c13);
    AHP_TRACE("(TC6)\tSUM=%e", dSum);
    AHP_TRACE("(TC6)\tCLF_new_d_SS1_SS3=%e", c13);

    // The returned value is treated as the loss factor left to SS1 if c13 were used. From 0
    // upwards c13 stands and the plates are left alone.
    double dIdlf1 = m_updater.UpdatePairClf(lpszSS1, lpszSS3, c13, -1);
    AHP_TRACE("(TC7)\tIDLF_SS1=%e", dIdlf1);
    if (dIdlf1 >= 0) {
        AHP_TRACE("(TC7)\tgoto NO");
    } else {
        AHP_TRACE("(TC7)\tgoto YES");
        c13 = result.GetDClf(lpszSS1, lpszSS3);
        TrCheckSet(changes, lpszSS1, lpszSS3, b, c13);
        AHP_TRACE("(TC7a)\tCLF_new_d_SS1_SS3=%e", c13);
        const double dTdlf1 = result.GetTotalDlf(lpszSS1);
        // One percent of the total loss factor is kept as a reserve for SS1.
        const double t1 = 0.01 * dTdlf1;
        dIdlf1 = m_updater.UpdatePairClf(lpszSS1, lpszSS3, c13, -1);
        AHP_TRACE("(TC7b)\tTDLF_SS1=%e", dTdlf1);
        AHP_TRACE("(TC7b)\tTDLF_SS1 * 0.01=%e", t1);
        AHP_TRACE("(TC7b)\tIDLF_SS1=%e", dIdlf1);
        if (dIdlf1 > t1) {
            AHP_TRACE("(TC7b)\tgoto YES");
            // The part of the loss factor above the reserve goes into the direct CLF. With c13 =
            // 1e-4, a loss factor of 5e-4 and a total of 1e-2, the reserve is 1e-4 and c13 grows
            // by 4e-4 to 5e-4.
            c13 = dIdlf1 + c13 - t1;
            TrCheckSet(changes, lpszSS1, lpszSS3, b, c13);
            AHP_TRACE("(TC7c)\tCLF_new_d_SS1_SS3=%e", c13);
        } else {
            AHP_TRACE("(TC7b)\tgoto NO");
        }
        // This is the transmission the plates have to carry together. Every plate CLF is scaled by
        // dRest / dSum, so their weighted sum becomes dRest: with 3e-4 against a sum of 2e-4, a
        // plate at 1e-4 goes to 1.5e-4.
        const double dRest = dNow - c13;
        for (int i = 0; i < candidates.GetCount(); ++i) {
            const CString& s = candidates.GetName(i);
            const CString strSigned = WithWaveSign(s);
            AHP_TRACE("(TC8)\tSS2=%s", strSigned.GetString());
            const double d23 = TrCheckPositive(result.GetDClf(s, lpszSS3));
            // Without any flanking transmission the plate keeps its CLF.
            double c23 = dSum > 0 ? dRest * d23 / dSum : d23;
            TrCheckSet(changes, s, lpszSS3, b, c23);
            AHP_TRACE("(TC9)\tCLF_d_SS2_SS3=%e\tCLF_now_tr_SS1_SS3=%e\tCLF_now_d_SS1_SS3=%e\tCLF_rad=%e", d23, dNow, c13, dSum);
            AHP_TRACE("(TC9)\tCLF_new_d_SS2_SS3=%e", c23);
            // What the cap cuts off is not passed to the other plates, because dRest and dSum stay
            // fixed through the loop.
            const double m23 = GetSafeMaxClf(s, lpszSS3, b);
            AHP_TRACE("(TC9a)\tCLF_exp_SS2_SS3=%e", m23);
            // A safe maximum of 0 means that no cap applies.
            if (m23 > 0 && c23 > m23) {
                AHP_TRACE("(TC9a)\tgoto YES");
                c23 = m23;
                TrCheckSet(changes, s, lpszSS3, b, c23);
                AHP_TRACE("(TC9b)\tCLF_new_d_SS2_SS3=%e", c23);
            } else {
                AHP_TRACE("(TC9a)\tgoto NO");
            }
            const double dIdlf2 = m_updater.UpdatePairClf(s, lpszSS3, c23, -1);
            AHP_TRACE("(TC10)\tIDLF_SS2=%e", dIdlf2);
            if (dIdlf2 >= 0) {
                AHP_TRACE("(TC10)\tgoto NO");
            } else {
                AHP_TRACE("(TC10)\tgoto YES");
                c23 = d23;
                TrCheckSet(changes, s, lpszSS3, b, c23);
                AHP_TRACE("(TC11)\tCLF_new_d_SS2_SS3=%e", c23);
                const double dTdlf2 = result.GetTotalDlf(s);
                const double t2 = 0.001 * dTdlf2;
                AHP_TRACE("(TC11b)\tTDLF_SS2=%e", dTdlf2);
                AHP_TRACE("(TC11b)\tTDLF_SS2 * 0.001=%e", t2);
                if (dIdlf2 > t2) {
                    AHP_TRACE("(TC11b)\tgotot YES");
                    c23 = dIdlf2 + d23 - t2;
                    TrCheckSet(changes, s, lpszSS3, b, c23);
                    AHP_TRACE("(TC11c)\tCLF_new_d_SS2_SS3=%e", c23);
                } else {
                    AHP_TRACE("(TC11b)\tgotot NO");
                }
            }
            const double N2 = density(s);
            // Reciprocity asks for N2 * c23 = N3 * c32. With N2 = 0.2, N3 = 0.8 and c23 = 4e-4,
            // c32 is 1e-4. An N3 of 0 gives 0 instead of a division by zero, and 0 is not
            // collected.
            double c32 = N3 > 0 ? N2 / N3 * c23 : 0.0;
            AHP_TRACE("(TC11a)\tN2=%e\tN3=%e", N2, N3);
            AHP_TRACE("(TC11a)\tCLF_new_d_SS3_SS2=%e", c32);
            c32 = AHPCapAtSafeMax(&m_logOutput, c32, GetSafeMaxClf(lpszSS3, s, b), "(TC14)", "(TC15)\tCLF_new_d_SS3_SS2");
            TrCheckSet(changes, lpszSS3, s, b, c32);
        }
    }
    // Stands outside the branch because the opposite direct CLF has to follow c13 however it was
    // found. Unlike c32 it gets no cap.
    const double c31 = N3 > 0 ? N1 / N3 * c13 : 0.0;
    TrCheckSet(changes, lpszSS3, lpszSS1, b, c31);
    AHP_TRACE("(TC13)\tN1=%e", N1);
    AHP_TRACE("(TC13)\tN3=%e", N3);
    AHP_TRACE("(TC13)\tCLF_new_d_SS3_SS1=%e", c31);
    AHP_TRACE("<- CorrectTrClf13RadClf");
    return 1;
}

// Appends one table per band to a file whose name is made of the prefix, the band or "Freqs", and
// the stamp of the run. Calls with the same three parts therefore share a file. Returns 1 even
// when nothing could be written, and -1 on an abort.
int CAutoHP::DumpRadClfMassLawClf(LPCTSTR lpszPrefix, int nBand) {
    if (g_bAHPAbort.load()) return -1;
    AHP_TRACE("-> DumpRadClfMassLawClf");
    std::vector<CHSEAResultData*> results;
    GetModelResultData(results);
    CAHPResultData result;
    // The CLFs are read through the first result of the model only.
    if (!results.empty()) result.SetResultData(results.front());
    result.SetSSMgr(&m_ssMgr);
    CString strBand("Freqs");
    if (nBand >= 0) strBand.Format("%gHz", GetBandCentre(nBand));
    CString strName;
    strName.Format("%s_%s_%s.txt", lpszPrefix ? lpszPrefix : "", strBand.GetString(), m_strStamp.GetString());
    const CString strFolder = GetAHPLogFolder();
    CDbgFile file;
    // Without a result of the model there is nothing to dump.
    if (!results.empty() && !strFolder.IsEmpty() &&
        file.Open(PathJoin(PathWithoutTrailingSeparator(strFolder), strName),
                  CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::typeText)) {
        file.SeekToEnd();
        for (UINT k : FREQ) {
            const int b = static_cast<int>(k);
            if (nBand >= 0 && b != nBand) continue;
            result.SetFreqIndex(b);
            CDbgFile::Write(&file, "\n[FREQ]\t%g\n", GetBandCentre(b));
            CDbgFile::Write(&file, "%s",
                            "[SS1]\t[SS2]\t[SS3]\t[SS1->SS2]\t[SS2->SS1]\t[SS2->SS3]\t[SS3->SS2]\t[SS1->SS3]\t[SS3->SS1]\n");
            for (int i = 0; i < m_lstPairVal4.GetSize(); ++i) {
                CAHPPairVal* pEntry = m_lstPairVal4.GetAt(i);
                CString strSS1 = pEntry->GetName(0), strSS3 = pEntry->GetName(1);
                // Puts a subsystem with a network in the SS1 column when name 0 has none. Each
                // pair is written in one orientation, as the columns already hold both directions.
                if (!HasNetwork(strSS1)) std::swap(strSS1, strSS3);
                CHSEASubsystemTable candidates;
                FindTrClfCandidates(strSS1, strSS3, b, 1, candidates);
                // Each candidate gives one row, so a pair without candidates leaves no trace in
                // the file, not even its direct CLFs.
                for (int c = 0; c < candidates.GetCount(); ++c) {
                    const CString& s = candidates.GetName(c);
                    CDbgFile::Write(&file, "%s\t%s\t%s\t%e\t%e\t%e\t%e\t%e\t%e\n", strSS1.GetString(), s.GetString(),
                                    strSS3.GetString(), result.GetDClf(strSS1, s), result.GetDClf(s, strSS1),
                                    result.GetDClf(s, strSS3), result.GetDClf(strSS3, s), result.GetDClf(strSS1, strSS3),
                                    result.GetDClf(strSS3, strSS1));
                }
            }
        }
        file.Close();
    }
    AHP_TRACE("<- DumpRadClfMassLawClf");
    return 1;
}
