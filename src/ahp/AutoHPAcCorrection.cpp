// The model-wide CLF steps that the acoustic corrections share: the listed correction of CLFs
// that exceed the measured CLF, the AS2 correction of the direct CLFs between acoustic sources
// and their structural neighbours, the list of the CLFs that layer 0 of a band changed, and
// the entry of the acoustic correction of one target.
#include <cmath>

#include "ahp/AHPLogs.h"
#include "ahp/AHPProcessState.h"
#include "ahp/AcBoxContext.h"
#include "ahp/AutoHP.h"
#include "ahp/AutoHPStep.h"
#include "core/DbgFile.h"
#include "core/GfxUtil.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "solver/SEAModelData.h"
#include "solver/UpdateLog.h"

namespace {

// modeCreate with modeNoTruncate creates a missing file but keeps the text of an existing one, so
// repeated calls within a run add to the same log. shareDenyNone lets the log be read while it is
// open.
constexpr UINT kAcCorrectionLogFlags =
    CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::shareDenyNone | CFile::typeText;
constexpr double kAcCorrectionShare = 0.99;  // the share of the measured CLF that the sum keeps
constexpr int kAcCorrectionGClfKind = 82;   // global CLFs of directly coupled pairs

// Opens a log of the run for appending; false when it cannot be made.
bool AcCorrectionOpen(CDbgFile& file, LPCTSTR lpszName, const CString& strStamp) {
    const CString strPath = GetAHPLogPath(lpszName, strStamp);
    if (strPath.IsEmpty() || !file.Open(strPath, kAcCorrectionLogFlags)) return false;
    // The file opens with its position at the start, and writing from there would overwrite the
    // earlier rows.
    file.SeekToEnd();
    return true;
}

// Applies a log that spans the run's bands as one update and recalculates the results of
// every run band; a negative modal energy in any of them takes the whole update back (all
// bands, not only the updater's). The updater's band is kept.
void AcCorrectionApply(CAutoHP& ahp, CUpdateLog* pLog) {
    // The check below moves the updater from band to band, so its index is kept here and put back
    // at the end, also after an undo.
    const int nSavedBand = ahp.m_updater.GetFreqIndex();
    ahp.m_updater.SetResultList(ahp.m_arrResultData);
    CUpdateLog* pApplied = ahp.m_updater.Update(pLog, "Update", 0, 1, 1);
    if (pApplied) {
        for (UINT k : ahp.FREQ) ahp.RecalcResultData(ahp.m_arrResultData, static_cast<int>(k));
        for (UINT k : ahp.FREQ) {
            ahp.m_updater.SetFreqIndex(static_cast<int>(k));
            if (!ahp.m_updater.HasNegativeEnergy()) continue;
            // The undo restores the CLFs, but the results still belong to the updated model, so
            // the run bands are recalculated once more. One band with a negative energy is enough,
            // which is why the search ends here.
            ahp.m_updater.UndoUpdate(pApplied, 0, -1);
            for (UINT j : ahp.FREQ) ahp.RecalcResultData(ahp.m_arrResultData, static_cast<int>(j));
            break;
        }
    }
    ahp.m_updater.SetFreqIndex(nSavedBand);
}

// The letter of an update type in the up/down log.
char AcCorrectionTypeLetter(int nType) {
    static const char kLetters[] = "DGTIiMWE";
    return nType >= 0 && nType < 8 ? kLetters[nType] : '?';
}

}  // namespace

// ---- the listed correction ------------------------------------------------------------------------

void CAutoHP::CorrectClfs() {
    // Collects the corrections of the connected pairs of all run bands in one update log and
    // applies them together at the end, so each pair is judged on the CLFs from before the step.
    // An abort ends the scan, but the corrections gathered until then are still applied.
    AHP_STEP_FRAME("CorrectClfs", );
    AHP_TRACE("-> CorrectClfs");
    const std::shared_ptr<CDbgFile> pRows = OpenCorrectClfsLog(m_strStamp);
    if (pRows)
        CDbgFile::WriteLine(pRows.get(), "%s",
                            "[Freq]\t[Src]\t[Trg]\t[DClf]\t[DcGClf]\t[CalcClf]\t[ExpClf]\t[Alpha]\t[DClf_new]");
    auto* pLog = new CUpdateLog(m_pModel);
    for (UINT k : FREQ) {
        const int b = static_cast<int>(k);
        for (int p = 0; p < m_tblWorkSS.GetCount() && !g_bAHPAbort.load(); ++p) {
            // q starts after p, so each pair is visited once. The two calls below cover its two
            // directions, and a direction without a measured CLF is passed over on its own.
            for (int q = p + 1; q < m_tblWorkSS.GetCount() && !g_bAHPAbort.load(); ++q) {
                const CString a = m_tblWorkSS.GetName(p), c = m_tblWorkSS.GetName(q);
                if (!m_pModel || m_pModel->IsConnected(a, c, 0) != 1) continue;
                const CString strA = CanonicalName(a), strC = CanonicalName(c);
                if (GetExpClf(strA, strC, b) > 0) CorrectClf(pLog, a, c, b);
                if (GetExpClf(strC, strA, b) > 0) CorrectClf(pLog, c, a, b);
            }
        }
    }
    if (pLog->GetUpdateCount() > 0) {
        // AcCorrectionApply hands m_arrResultData to the updater and recalculates it, so the list
        // must first hold the structural and the acoustic sources.
        m_arrResultData.clear();
        GetStSourceResultData(m_arrResultData);
        GetAcSourceResultData(m_arrResultData);
        AcCorrectionApply(*this, pLog);
    } else {
        pLog->InternalRelease();
    }
    CloseCorrectClfsLog();
    AHP_TRACE("<- CorrectClfs");
}

void CAutoHP::CorrectClf(CUpdateLog* pLog, LPCTSTR lpszSource, LPCTSTR lpszTarget, int nBand) {
    // Scales the direct and the global CLF of one direction by the same factor, so that their sum
    // falls to 0.99 of the measured CLF and their ratio stays. Direct 3e-3, global 1e-3 and
    // measured 2e-3 give a sum of 4e-3 and a factor of 0.495; the new values are 1.485e-3 and
    // 4.95e-4, together 1.98e-3. The updates are only queued in pLog, and CorrectClfs applies
    // them.
    AHP_STEP_FRAME("CorrectClf", );
    if (!pLog || !m_pModel) return;
    auto* pHybrid = dynamic_cast<CHSEAModelData*>(m_pModel);
    if (pHybrid) pHybrid->GetGClfData();
    const CString a = CanonicalName(lpszSource), c = CanonicalName(lpszTarget);
    const double dClf = m_pModel->GetDirectClf(a, c, nBand);
    double dcGClf = pHybrid ? pHybrid->GetGlobalClf(a, c, nBand, kAcCorrectionGClfKind, nullptr) : 0.0;
    // The negated test also turns a NaN into 0, which would otherwise spoil the sum. A model that
    // is not hybrid has 0 here, so just its direct CLF is scaled.
    if (!(dcGClf > 0)) dcGClf = 0.0;
    const double dExpClf = GetExpClf(a, c, nBand);
    const double dCalcClf = dClf + dcGClf;
    // A measured CLF that is not above 0 gives no share to keep.
    if (!(dExpClf > 0) || !(dCalcClf > dExpClf)) return;
    const double s = kAcCorrectionShare * dExpClf / dCalcClf;
    const double dClfNew = dClf * s, dcGClfNew = dcGClf * s;
    if (dClfNew > 0) pLog->AddUpdate(a, c, UPDATE_DIRECT_CLF, nBand, dClfNew);
    if (dcGClfNew > 0) pLog->AddUpdate(a, c, UPDATE_GLOBAL_CLF, nBand, dcGClfNew);
    // The updates are queued by now, so without an open log only the rows are lost.
    const std::shared_ptr<CDbgFile> pRows = FindCorrectClfsLog();
    if (!pRows) return;
    const double f = GetBandCentre(nBand);
    if (dClfNew > 0)
        CDbgFile::WriteLine(pRows.get(), "%g\t%s\t%s\t%e\t%e\t%e\t%e\t%e\tD:%e", f, lpszSource, lpszTarget, dClf, dcGClf,
                            dCalcClf, dExpClf, kAcCorrectionShare, dClfNew);
    if (dcGClfNew > 0)
        CDbgFile::WriteLine(pRows.get(), "%g\t%s\t%s\t%e\t%e\t%e\t%e\t%e\tG:%e", f, lpszSource, lpszTarget, dClf, dcGClf,
                            dCalcClf, dExpClf, kAcCorrectionShare, dcGClfNew);
}

// ---- the AS2 correction ---------------------------------------------------------------------------

int CAutoHP::AC_No2() {
    // Scales the direct CLFs between each acoustic source and its structural neighbours by a
    // factor that depends on the frequency alone. The two directions of a pair have separate
    // conditions. All updates go into one log that is applied after the loops, so the values read
    // in the loops are those from before the step.
    AHP_STEP_FRAME("AC_No2", 1);
    CDbgFile rows;
    if (AcCorrectionOpen(rows, "AS2_Clf_correction", m_strStamp))
        CDbgFile::Write(&rows, "%s", "[Src]\t[Trg]\t[Freq]\t[DCLF]\t[New DCLF]\n");
    std::vector<CHSEAResultData*> sources, structural;
    GetAcSourceResultData(sources);
    GetModelStResultData(structural);

    auto* pLog = new CUpdateLog(m_pModel);
    for (std::size_t i = 0; i < FREQ.size() && !g_bAHPAbort.load(); ++i) {
        const int b = static_cast<int>(FREQ[i]);
        const double f = GetBandCentre(b);
        // The power law gives about 6.5e-4 at 100 Hz and 0.51 at 1000 Hz. Above 1000 Hz the factor
        // is 1, and the update carries the CLF as it was read.
        const double k = f > 1000.0 ? 1.0 : std::pow(f, 2.8988) * 1.035e-9;
        for (std::size_t r = 0; r < sources.size() && !g_bAHPAbort.load(); ++r) {
            CAHPResultData result;
            BindResult(result, sources[r], b);
            const CString src = CGfxUtil::WithoutWaveSuffix(result.GetSourceName());
            CHSEASubsystemTable neighbours, done;
            if (m_pModel) m_pModel->GetConnectedSubsystems(src, &neighbours, b, 1);
            for (int n = 0; n < neighbours.GetCount() && !g_bAHPAbort.load(); ++n) {
                const CString s = neighbours.GetName(n);
                if (!IsStructure(s)) continue;
                CString sMirror = s;
                const int nSide = CGfxUtil::GetSide(s);
                // Sides 0 and 1 have a mirrored partner. When the neighbour does not lie on the
                // side m_nSrcSide, the limits and CLFs below are read under the partner's name;
                // for other side values sMirror stays equal to s.
                if (nSide == 0 || nSide == 1) {
                    CString strOther = s;
                    CGfxUtil::SwapSideSuffix(strOther);
                    if (done.Find(strOther) >= 0) continue;
                    if (nSide != m_nSrcSide) sMirror = strOther;
                }
                // No safe maximum (0) leaves the pair to this correction; a pair without a
                // direct CLF has nothing to scale.
                if (!(GetSafeMaxClf(src, sMirror, b) > 0)) {
                    const double d = result.GetDClf(src, sMirror);
                    if (d > 0) {
                        CDbgFile::WriteLine(&rows, "%s\t%s\t%g\t%e\t%e", src.GetString(), sMirror.GetString(), f, d, d * k);
                        pLog->AddUpdate(CanonicalName(src), CanonicalName(s), UPDATE_DIRECT_CLF, b, d * k);
                    }
                }
                // The direction into the source has one more condition: as soon as one structural
                // source has a measured ER into src in this band, the CLF from the neighbour into
                // src is left alone.
                bool bMeasuredIntoSource = false;
                for (CHSEAResultData* p : structural)
                    if (p && GetExpER(CGfxUtil::WithoutWaveSuffix(p->GetSourceSubsystem()), src, b) > 0)
                        bMeasuredIntoSource = true;
                if (!(GetSafeMaxClf(sMirror, src, b) > 0) && !bMeasuredIntoSource) {
                    const double d = result.GetDClf(sMirror, src);
                    if (d > 0) {
                        CDbgFile::WriteLine(&rows, "%s\t%s\t%g\t%e\t%e", sMirror.GetString(), src.GetString(), f, d, d * k);
                        pLog->AddUpdate(CanonicalName(s), CanonicalName(src), UPDATE_DIRECT_CLF, b, d * k);
                    }
                }
                done.Add(sMirror);
            }
        }
    }
    if (pLog->GetUpdateCount() > 0) {
        m_arrResultData.clear();
        GetStSourceResultData(m_arrResultData);
        m_arrResultData.insert(m_arrResultData.end(), sources.begin(), sources.end());
        AcCorrectionApply(*this, pLog);
    } else {
        pLog->InternalRelease();
    }
    rows.Close();
    return 1;
}

// ---- the CLFs that layer 0 changed ----------------------------------------------------------------

void CAutoHP::MakeClfUpDownList(int nBand) {
    AHP_STEP_FRAME("MakeClfUpDownList", );
    // The reset comes before the checks, so a band out of range or a missing model leaves an empty
    // list and not that of an earlier call.
    m_lstClfUpDown = CClfUpDownList();
    if (nBand < 0 || nBand >= static_cast<int>(m_arrSNRec.size()) || !m_pModel) return;
    // The two numbers bound the update logs that count, the first exclusive and the last
    // inclusive: with 12 and 15 these are the logs 13, 14 and 15.
    const int nFirst = m_arrSNRec[static_cast<std::size_t>(nBand)].nFirstSN;
    const int nLast = m_arrSNRec[static_cast<std::size_t>(nBand)].nLastSN;

    CDbgFile file;
    CString strName;
    strName.Format("AC1_UpdateClf_%g", GetBandCentre(nBand));
    if (AcCorrectionOpen(file, strName, m_strStamp)) {
        CDbgFile::WriteLine(&file, "Clf update range at %gHz : #%d < SN <= #%d\n", GetBandCentre(nBand), nFirst, nLast);
        CDbgFile::WriteLine(&file, "%s", "All clf update list");
        CDbgFile::WriteLine(&file, "%s", "[SN]\t[Freq]\t[Type]\t[Src]\t[Trg]\t[Old]\t[New]");
        // This part of the file shows the updates of every log, with no filter on band, type or
        // number. It only writes, so the list further down is built in the same way when the file
        // cannot be opened.
        for (int l = 0; l < m_pModel->GetUpdateLogCount(); ++l) {
            const CUpdateLog* pLog = m_pModel->GetUpdateLog(l);
            for (int i = 0; pLog && i < pLog->GetUpdateCount(); ++i) {
                const UPDATE* u = pLog->GetUpdate(i);
                CDbgFile::WriteLine(&file, "%05d\t%g\t%c\t%s\t%s\t%e\t%e", pLog->GetUpdateNumber(), GetBandCentre(u->Band),
                                    AcCorrectionTypeLetter(u->Type), u->Name1.GetString(), u->Name2.GetString(),
                                    u->OldValue, u->NewValue);
            }
        }
        CDbgFile::Write(&file, "%s", "\n\n");
        CDbgFile::WriteLine(&file, "%s", "[SN]\t[Src]\t[Trg]\t[Old]\t[New]");
    }
    for (int l = 0; l < m_pModel->GetUpdateLogCount(); ++l) {
        const CUpdateLog* pLog = m_pModel->GetUpdateLog(l);
        if (!pLog) continue;
        const int sn = pLog->GetUpdateNumber();
        // Stopping at the first larger number relies on the model keeping its logs in ascending
        // order of their numbers.
        if (sn > nLast) break;
        if (sn <= nFirst) continue;
        for (int i = 0; i < pLog->GetUpdateCount(); ++i) {
            const UPDATE* u = pLog->GetUpdate(i);
            if (u->Band != nBand || u->Type != UPDATE_DIRECT_CLF) continue;
            // Without the wave suffix, updates of different wave types between the same two
            // subsystems reach the list under one pair of names. The calls follow the order of the
            // logs, so a later change of a pair arrives after an earlier one.
            m_lstClfUpDown.SetClf(CGfxUtil::WithoutWaveSuffix(u->Name1), CGfxUtil::WithoutWaveSuffix(u->Name2), u->OldValue,
                                  u->NewValue);
        }
    }
    if (file.IsOpen()) m_lstClfUpDown.Dump(&file);
    file.Close();
}

// ---- the entry of the acoustic correction ---------------------------------------------------------

int CAutoHP::AC_Correction(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC_Correction", -1);
    if (!pContext) return 0;
    // Index 0 leads to AC_Correction1st; every other value, a negative one included, goes to
    // AC_Correction2nd.
    const int nLayer = GetLayerIndex(pContext->SSt);
    AHP_TRACE("(?)\tSSt LayerIndex=%d", nLayer);
    return nLayer == 0 ? AC_Correction1st(pContext) : AC_Correction2nd(pContext);
}
