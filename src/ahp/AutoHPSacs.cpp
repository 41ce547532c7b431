// SACS global CLFs: every structure source gets a direct or global CLF to each receiver of the
// main target, sized from the measured energy ratio and the largest allowed CLF; then, while a
// solved result shows a negative modal energy, its largest global CLF is lowered by 20 %.
// Each band's records are kept in "SACS_ApplyGCLFs_<stamp>.txt".
#include <filesystem>
#include <system_error>

#include "ahp/AHPProcessState.h"
#include "ahp/AutoHP.h"
#include "ahp/AutoHPStep.h"
#include "core/GfxUtil.h"
#include "core/SystemContext.h"
#include "platform/base/Path.h"
#include "solver/HSEAResultData.h"
#include "solver/ModClf.h"
#include "solver/SEAModelData.h"
#include "solver/UpdateLog.h"

namespace {

// Works band by band through one shared m_updater. SACS_ApplyGCLFs2 reads the solved results and
// only collects its changes in an update log, so the pairs of a band are sized from the same
// state; SACS_ApplyGCLFs then applies that log in one go. SACS_ApplyGCLFs3 follows with one result
// at a time in the updater's list and repeats SACS_g7, or SACS_g7T in slave mode, until the
// energies are no longer negative, a pass finds nothing to lower, or the run is aborted.
constexpr int kSacsDirect = 0;
constexpr int kSacsGlobal = 1;
// In slave mode a global CLF above this counts as already present, and its pair is left as it is.
constexpr double kSacsSlaveGClfFloor = 9e-21;
constexpr double kSacsReverseClf = 1e-20;
constexpr double kSacsLowering = 0.8;

}  // namespace

// Collects the second name of each modified CLF, without its wave suffix. The Find test keeps a
// receiver that occurs in several entries from being worked more than once; without a model the
// table stays empty.
void CAutoHP::GetSlaveReceivers(CHSEASubsystemTable& table) const {
    table.RemoveAll();
    CModClfList* pList = m_pModel ? m_pModel->GetModClfList() : nullptr;
    for (int i = 0; pList && i < pList->GetCount(); ++i) {
        const CModClf* p = pList->GetAt(i);
        const CString strName = CGfxUtil::WithoutWaveSuffix(p ? p->m_strNames[1] : CString());
        if (!strName.IsEmpty() && table.Find(strName) < 0) table.Add(strName);
    }
}

int CAutoHP::SACS_ApplyGCLFs() {
    AHP_STEP_FRAME("SACS_ApplyGCLFs", -1);
    AHP_STEP_TRACE("SACS_ApplyGCLFs");
    std::vector<CHSEAResultData*> results;
    GetStSourceResultData(results);
    m_updater.SetResultList({});
    for (UINT k : FREQ) {
        if (g_bAHPAbort.load()) break;
        const int b = static_cast<int>(k);
        m_updater.SetFreqIndex(b);
        auto* pLog = new CUpdateLog(m_pModel);
        SACS_ApplyGCLFs2(pLog, b);
        // A log with changes is handed to the updater and then belongs to the update history; an
        // empty one is handed to nobody and has to be released here.
        if (pLog->GetUpdateCount() > 0) {
            m_updater.SetResultList({});
            m_updater.Update(pLog, "Update", 1, 1, 1);
            SACS_ApplyGCLFs3(b, results);
        } else {
            pLog->InternalRelease();
        }
    }
    return g_bAHPAbort.load() ? -1 : 1;
}

int CAutoHP::SACS_ApplyGCLFs2(CUpdateLog* pLog, int b) {
    AHP_STEP_FRAME("SACS_ApplyGCLFs2", -1);
    AHP_STEP_TRACE("SACS_ApplyGCLFs2");
    CDbgFile file;
    const CString strFolder = GetSystemContext().GetTempFilesFolder();
    if (!strFolder.IsEmpty()) {
        CString strName;
        strName.Format("SACS_ApplyGCLFs_%s.txt", m_strStamp.GetString());
        const CString strPath = PathJoin(strFolder, strName);
        std::error_code ec;
        // The size is read before Open, because Open creates a missing file. An error or a size of
        // 0 means a new file, which gets the heading; later bands append below it.
        const auto nSize = std::filesystem::file_size(strPath.GetString(), ec);
        if (file.Open(strPath, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::typeText)) {
            file.SeekToEnd();
            if (ec || nSize == 0)
                CDbgFile::Write(&file, "%s",
                                "[SN]\t[FREQ]\t[SRC]\t[RES]\t[TYPE]\t[OLD DCLF]\t[EXP CLF]\t[EXP ER]\t[TDLF]\t[NEW GCLF]\t[OLD "
                                "GCLF]\n");
        }
    }
    auto add = [&](LPCTSTR a, LPCTSTR c, int nKind, double dValue) {
        if (pLog) pLog->AddUpdate(CanonicalName(a), CanonicalName(c), nKind, b, dValue);
    };
    CHSEASubsystemTable sources, receivers;
    GetStGroupSubsystems(sources);
    if (SLAVE_MODE)
        GetSlaveReceivers(receivers);
    else if (m_pModel)
        m_pModel->GetConnectedSubsystems(m_strTarget, &receivers, b, 1);
    const double dCentre = GetBandCentre(b);
    for (int s = 0; s < sources.GetCount(); ++s) {
        const CString strSource = sources.GetName(s);
        const CString strS = CGfxUtil::WithoutWaveSuffix(strSource);
        // Bound once per source: the loop over the receivers only adds to pLog, so these values
        // cannot change while it runs.
        CAHPResultData result;
        BindResult(result, FindSourceResultData(strSource), b);
        for (int r = 0; r < receivers.GetCount(); ++r) {
            const CString strR = CGfxUtil::WithoutWaveSuffix(receivers.GetName(r));
            const double er = GetExpER(strS, strR, b);
            double d = 0.0, e = 0.0, t = 0.0, dNewG = 0.0, dOldG = 0.0;
            if (er > 0) {
                if (SLAVE_MODE) {
                    const double g = result.GetGClf(strS, strR);
                    // This leaves the pair before the record is written, so a skipped pair has no
                    // line in the file.
                    if (g > kSacsSlaveGClfFloor) continue;
                    AHP_TRACE("(SACS_g0)\tGCLF(%f)[%s]-[%s]=%e", dCentre, strS.GetString(), strR.GetString(), g);
                    AHP_TRACE("(SACS_g0)\tgoto NO");
                }
                d = result.GetDClf(strS, strR) + 0.0;  // no -0 in the record
                if (d > 0) {
                    e = GetSafeMaxClf(strS, strR, b);
                    // The negated test also turns NaN into 0, so the tests of e below need no
                    // further check.
                    if (!(e > 0)) e = 0.0;
                    // Without an allowed value the direct CLF cannot be sized: it stays.
                    if (e > 0 && d >= e) {
                        // The direct CLF alone already reaches the allowed value, so it is cut to
                        // that value and no global CLF is added.
                        add(strS, strR, kSacsDirect, e);
                    } else if (e > 0) {
                        // The global CLF fills the gap up to the allowed value: with e = 5e-4 and
                        // d = 2e-4 it becomes 3e-4, and the sum of both is 5e-4 again.
                        dNewG = e - d;
                        add(strS, strR, kSacsGlobal, dNewG);
                    }
                    // When the opposite direction has no allowed value of its own, its direct CLF
                    // is set to a tiny positive number.
                    if (e > 0 && !(GetSafeMaxClf(strR, strS, b) > 0)) add(strR, strS, kSacsDirect, kSacsReverseClf);
                } else {
                    t = result.GetTotalDlf(strR);
                    // Without a direct CLF the value comes from the energy ratio and the
                    // receiver's total DLF: 0.5 * 4e-3 gives 2e-3.
                    dNewG = er * t;
                    add(strS, strR, kSacsGlobal, dNewG);
                }
                // The line shows the global CLF that the new one replaces, for a measured pair only.
                const double g = result.GetGClf(strS, strR);
                dOldG = g > 0 ? g : 0.0;
            }
            if (file.IsOpen())
                CDbgFile::Write(&file, "%08x\t%g\t%s\t%s\t%s\t%e\t%e\t%e\t%e\t%e\t%e\n",
                                static_cast<unsigned>(g_nTraceSeqNo.fetch_add(1)), dCentre, strS.GetString(),
                                strR.GetString(), "G", d, e, er, t, dNewG, dOldG);
        }
    }
    file.Close();
    return g_bAHPAbort.load() ? -1 : 1;
}

int CAutoHP::SACS_ApplyGCLFs3(int b, const std::vector<CHSEAResultData*>& results) {
    AHP_STEP_FRAME("SACS_ApplyGCLFs3", -1);
    AHP_STEP_TRACE("SACS_ApplyGCLFs3");
    // The caller's list is kept and put back at the end, because the loop replaces it with a
    // single result each time.
    const std::vector<CHSEAResultData*> kept = m_updater.GetResultList();
    m_updater.SetFreqIndex(b);
    for (CHSEAResultData* pResult : results) {
        if (g_bAHPAbort.load()) break;
        m_updater.SetResultList({pResult});
        m_updater.GatherBandValues(1, nullptr, nullptr);
        while (!g_bAHPAbort.load() && m_updater.HasNegativeEnergy()) {
            // Both lowering steps make a log only when they find a global CLF above 0, so the
            // number of logs tells whether the pass changed anything. Repeated passes multiply:
            // 1e-3 becomes 8e-4, then 6.4e-4.
            const int nLogs = m_pModel ? m_pModel->GetUpdateLogCount() : 0;
            if (SLAVE_MODE)
                SACS_g7T(b, pResult);
            else
                SACS_g7(b, pResult);
            // A pass that lowered nothing would repeat unchanged.
            if (!m_pModel || m_pModel->GetUpdateLogCount() == nLogs) break;
        }
    }
    m_updater.SetResultList(kept);
    return g_bAHPAbort.load() ? -1 : 1;
}

int CAutoHP::SACS_g7(int b, CHSEAResultData* pResult) {
    AHP_STEP_FRAME("SACS_g7", -1);
    AHP_STEP_TRACE("SACS_g7");
    if (!pResult || !m_pModel) return 1;
    const CString strSource = pResult->GetSourceSubsystem();
    CHSEASubsystemTable* pTable = m_pModel->GetSubsystemTable();
    CString strBest;
    double dBest = 0.0;
    for (int i = 0; pTable && i < pTable->GetCount(); ++i) {
        const CString& strName = pTable->GetName(i);
        if (strName == strSource) continue;
        const double g = pResult->GetGlobalClf(strSource, strName, b, -1, nullptr);
        // Starting from 0 with a strict comparison, only a positive CLF can be chosen, and the
        // first of equal ones stays. If none is found, strBest is empty, no log is made and the
        // caller's loop ends.
        if (g > dBest) {
            dBest = g;
            strBest = strName;
        }
    }
    if (!strBest.IsEmpty()) {
        auto* pLog = new CUpdateLog(m_pModel);
        pLog->AddUpdate(CanonicalName(strSource), CanonicalName(strBest), kSacsGlobal, b, kSacsLowering * dBest);
        m_updater.Update(pLog, "Update", 1, 1, 1);
    }
    return 1;
}

int CAutoHP::SACS_g7T(int b, CHSEAResultData* pResult) {
    AHP_STEP_FRAME("SACS_g7T", -1);
    AHP_STEP_TRACE("SACS_g7(T)");
    if (!pResult || !m_pModel) return 1;
    CAHPResultData result;
    BindResult(result, pResult, b);
    const CString strSource = CGfxUtil::WithoutWaveSuffix(pResult->GetSourceSubsystem());
    CString strN1, strP, strQ;
    double dA = 0.0, dB = 0.0;
    result.FindMaxGClfFrom(strSource, strN1, dA, 83);
    result.FindMaxGClf(strP, strQ, dB, -1);  // kinds 82 and 83
    CString strFirst = strP, strSecond = strQ;
    double dValue = dB;
    // The pair of the wider search stands unless the source's own largest value is strictly
    // greater.
    if (dA > dB) {
        // The source is named as m_ssMgr knows it; where Lookup finds nothing, the name without
        // wave suffix is used.
        strFirst = m_ssMgr.Lookup(strSource) ? CString(m_ssMgr.Lookup(strSource)) : strSource;
        strSecond = strN1;
        dValue = dA;
    }
    if (!strFirst.IsEmpty() && !strSecond.IsEmpty() && dValue > 0) {
        auto* pLog = new CUpdateLog(m_pModel);
        pLog->AddUpdate(CanonicalName(strFirst), CanonicalName(strSecond), kSacsGlobal, b, kSacsLowering * dValue);
        m_updater.Update(pLog, "Update", 1, 1, 1);
    }
    return 1;
}
