/*
 * Changes loss factors of an SEA model through update logs, recalculates the results, and can undo
 * a change or try values without keeping them. The Make functions build a log of one record and
 * pass it to Update, which screens it, checks for repeats, applies it, recomputes the model,
 * recalculates results and writes the trace, in that order. UndoUpdate takes the same path with
 * reversed records, while ApplyLog applies a copy without the screening and the repeat check. The
 * model, the name map and the current band m_nBand are shared state that must be set before these
 * calls.
 */
#include "update/AHPModelUpdater.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <system_error>

#include "ahp/AHPLogs.h"
#include "ahp/AHPPairVal2.h"
#include "ahp/AHPProcessState.h"
#include "core/DbgFile.h"
#include "core/GfxCalc.h"
#include "core/GfxUtil.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "core/OctaveManager.h"
#include "core/SystemContext.h"
#include "platform/base/Clock.h"
#include "platform/base/Path.h"
#include "solver/ExperimentalData.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "solver/SEAModelData.h"
#include "solver/UpdateLog.h"
#include "update/AHPResultData.h"

namespace {

constexpr double kNoValue = CGfxCalc::NoValue;

char TypeLetter(int nType) {
    switch (nType) {
        case UPDATE_DIRECT_CLF: return 'D';
        case UPDATE_GLOBAL_CLF: return 'G';
        case UPDATE_TOTAL_DLF: return 'T';
        case -1: return 'U';
        case UPDATE_INTERNAL_CLF: return 'I';
        default: return '?';
    }
}

// The process log "<name>_<stamp>.txt" under the updater's own stamp, or the process time stamp
// without one; empty without the temporary-files folder.
CString ProcessLogPath(LPCTSTR lpszPrefix, const CString& strStamp) {
    return GetAHPLogPath(lpszPrefix, strStamp.IsEmpty() ? FormatAHPProcessTime() : strStamp);
}

// Opens the file for appending (created when missing); false when it cannot be opened.
bool OpenForAppend(CDbgFile& file, const CString& strPath, bool* pWasEmpty = nullptr) {
    if (strPath.IsEmpty()) return false;
    if (pWasEmpty) {
        std::error_code ec;
        // Measured before the file is opened, since opening creates a missing one. An error, such
        // as a missing file, counts as empty, so the caller writes its heading.
        const auto nSize = std::filesystem::file_size(strPath.GetString(), ec);
        *pWasEmpty = ec || nSize == 0;
    }
    return file.Open(strPath, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::typeText) != 0;
}

void ReleaseLog(CUpdateLog* pLog) {
    if (pLog) pLog->InternalRelease();
}

// Bands of the loss-factor matrix kept to be put back bit for bit: a value applied and applied
// back passes through the modal density and may round, and the undo of a mirrored record
// writes the primary's old value onto the mirror.
class CMatrixBandsKept {
public:
    // The matrix may be null. Keep then stores nothing, so PutBack has no bands to visit and never
    // touches the pointer.
    explicit CMatrixBandsKept(CSEAModelData* pModel) : m_pMatrix(pModel->GetEtaMatrix(FALSE)) {}
    // Has to be called before the first value is applied to the band. Only the first call for a
    // band copies it; another copy would append values that a trial has already changed.
    void Keep(int nBand) {
        if (!m_pMatrix || nBand < 0 || nBand >= static_cast<int>(m_pMatrix->GetFrequencyCount()) || m_Bands.count(nBand))
            return;
        std::vector<double>& values = m_Bands[nBand];
        for (UINT r = 0; r < m_pMatrix->GetRowCount(); ++r)
            for (UINT c = 0; c < m_pMatrix->GetColCount(); ++c)
                values.push_back(*m_pMatrix->GetValuePtr(nBand, static_cast<int>(r), static_cast<int>(c)));
    }
    // Reads the values in the row-by-row order in which Keep stored them: with 3 columns, row 1,
    // column 2 is value 5. The matrix must keep its dimensions between the two calls.
    void PutBack() {
        for (const auto& [nBand, values] : m_Bands) {
            std::size_t n = 0;
            for (UINT r = 0; r < m_pMatrix->GetRowCount(); ++r)
                for (UINT c = 0; c < m_pMatrix->GetColCount(); ++c)
                    *m_pMatrix->GetValuePtr(nBand, static_cast<int>(r), static_cast<int>(c)) = values[n++];
        }
    }

private:
    CHSEAMatrixFunction* m_pMatrix;
    std::map<int, std::vector<double>> m_Bands;
};

}  // namespace

CAHPModelUpdater::CAHPModelUpdater() : m_pTrace(std::make_unique<CDbgFile>()) {
    CHSEASubsystemTable networks;
    GetSystemContext().GetNetworkNames(networks);
    for (int i = 0; i < networks.GetCount(); ++i) {
        CString strName = networks.GetName(i);
        m_NetworkNames.Add(strName);
        // SwapSideSuffix changes strName in place, so the second Add stores the name of the other
        // side, and IsMipName recognises a network by either one.
        if (CGfxUtil::SwapSideSuffix(strName) && m_NetworkNames.Find(strName) < 0) m_NetworkNames.Add(strName);
    }
    // The process time is stamped before the path is built, because ProcessLogPath falls back on
    // it when the updater has no stamp of its own.
    StampAHPProcessTime();
    OpenForAppend(*m_pTrace, ProcessLogPath("Update", m_strStamp));
}

namespace {
// The trace goes when nothing was written into it: an object's stamp before its run takes one
// of its own, and an object whose run never started (a refused start) leaves no trace.
void RemoveEmptyTrace(const CString& strPath) {
    std::error_code ec;
    if (!strPath.IsEmpty() && std::filesystem::is_regular_file(strPath.GetString(), ec) &&
        std::filesystem::file_size(strPath.GetString(), ec) == 0 && !ec)
        std::filesystem::remove(strPath.GetString(), ec);
}
}  // namespace

CAHPModelUpdater::~CAHPModelUpdater() {
    // The path is read while the file is still open, and the file is closed before its size is
    // tested, so that buffered text counts and the removal is not blocked by the open handle.
    const CString strPath = m_pTrace->IsOpen() ? m_pTrace->GetFilePath() : CString();
    m_pTrace->Close();
    RemoveEmptyTrace(strPath);
}

void CAHPModelUpdater::SetProcessTime(const CString& strStamp) {
    if (strStamp == m_strStamp) return;
    // The old path depends on the old stamp, so it is built before the stamp changes.
    const CString strOld = ProcessLogPath("Update", m_strStamp);
    m_strStamp = strStamp;
    m_pTrace->Close();
    // When both stamps lead to the same path, the file is opened again just below and must stay.
    if (strOld != ProcessLogPath("Update", m_strStamp)) RemoveEmptyTrace(strOld);
    OpenForAppend(*m_pTrace, ProcessLogPath("Update", m_strStamp));
}

LPCTSTR CAHPModelUpdater::Map(LPCTSTR lpszName) const {
    // A missing map, a null name and a name without an entry all give an empty string, so callers
    // can pass the result on without a null test.
    LPCTSTR p = m_pMap && lpszName ? m_pMap->Lookup(lpszName) : nullptr;
    return p ? p : "";
}

double CAHPModelUpdater::BandFrequency(int nBand) const {
    COctaveManager* pBands = m_pModel ? m_pModel->GetOctaveManager() : nullptr;
    return pBands && nBand >= 0 && nBand < pBands->GetCount() ? pBands->GetFrequency(nBand) : 0.0;
}

// ---- MIP test ---------------------------------------------------------------------------------

int CAHPModelUpdater::IsMipName(LPCTSTR lpszName) const {
    if (!lpszName) return 0;
    // The wave suffix is cut off first, so a subsystem matches its network whatever its wave type.
    return m_NetworkNames.Find(CGfxUtil::WithoutWaveSuffix(lpszName)) >= 0 ? 1 : 0;
}

int CAHPModelUpdater::IsMipEntry(const UPDATE* pEntry) const { return pEntry ? IsMipName(pEntry->Name1) : 0; }

int CAHPModelUpdater::IsMipUpdate(const CUpdateLog* pLog) const {
    for (int i = 0; pLog && i < pLog->GetUpdateCount(); ++i)
        if (IsMipEntry(pLog->GetUpdate(i))) return 1;
    return 0;
}

// ---- the update -------------------------------------------------------------------------------

bool CAHPModelUpdater::ScreenNegative(LPCTSTR lpszFileName, const std::vector<const UPDATE*>& entries) {
    // Refuses a set of records as soon as one new value is not above 0, which includes 0 itself
    // and NaN. The result does not depend on the log file: it is true even when the file cannot be
    // opened.
    CDbgFile file;
    bool bOpened = false, bAny = false;
    for (const UPDATE* u : entries) {
        if (u->NewValue > 0) continue;
        // The file is opened at the first refused record only, so a set that passes creates no
        // file. The heading goes only into an empty file, as later calls with the same stamp
        // append to it.
        if (!bAny) {
            bool bEmpty = false;
            bOpened = OpenForAppend(file, ProcessLogPath(lpszFileName, m_strStamp), &bEmpty);
            if (bOpened && bEmpty) CDbgFile::Write(&file, "[SN]\t[FREQ]\t[TYPE]\t[SRC]\t[RES]\t[VALUE]\n");
        }
        bAny = true;
        if (bOpened)
            CDbgFile::Write(&file, "%08x\t%g\t%c\t%s\t%s\t%e\n", g_nTraceSeqNo.fetch_add(1), BandFrequency(u->Band),
                            TypeLetter(u->Type), u->Name1.GetString(), u->Name2.GetString(), u->NewValue);
    }
    file.Close();
    return bAny;
}

// Counts how often the last record's type and pair were already changed in its band, going back
// without interruption. The log must hold at least one record.
bool CAHPModelUpdater::IsRepeatLimitReached(CUpdateLog* pLog) const {
    const UPDATE* L = pLog->GetUpdate(pLog->GetUpdateCount() - 1);
    int nCount = 0;
    // One visited record: false ends the walk.
    auto visit = [&](const UPDATE* E) {
        // Records of other bands are passed over and do not break the run; a different type or
        // pair in the same band ends it. With a limit of 3, three earlier matches stop the walk
        // and give TRUE, so the fourth change in a row is the one refused. The values play no
        // part.
        if (!E || E->Band != L->Band) return true;
        if (E->Type == L->Type && std::strcmp(E->Name1, L->Name1) == 0 && std::strcmp(E->Name2, L->Name2) == 0)
            return ++nCount < m_nRepeatLimit;
        return false;
    };
    bool bGoOn = true;
    for (int i = pLog->GetUpdateCount() - 2; bGoOn && i >= 0; --i) bGoOn = visit(pLog->GetUpdate(i));
    // Update asks before it applies the log, so the records of pLog are not yet among the model's
    // logs and are not counted twice.
    for (int l = m_pModel->GetUpdateLogCount() - 1; bGoOn && l >= 0; --l) {
        CUpdateLog* pOld = m_pModel->GetUpdateLog(l);
        for (int i = pOld ? pOld->GetUpdateCount() - 1 : -1; bGoOn && i >= 0; --i) bGoOn = visit(pOld->GetUpdate(i));
    }
    return nCount >= m_nRepeatLimit;
}

// Takes over the caller's reference to the log. The early returns release it, so after a null
// result the caller must not use the log again; after success the returned pointer is the log that
// was applied.
CUpdateLog* CAHPModelUpdater::Update(CUpdateLog* pLog, LPCTSTR lpszLabel, int nRecalc, int nRepeatCheck,
                                     int nMipCheck) {
    const DWORD dwStart = timeGetTime();
    m_pLastUpdate = nullptr;
    if (!pLog) return nullptr;
    if (!m_pModel) {
        ReleaseLog(pLog);
        return nullptr;
    }
    std::vector<const UPDATE*> entries;
    for (int i = 0; i < pLog->GetUpdateCount(); ++i) entries.push_back(pLog->GetUpdate(i));
    // One refused record drops the whole log, and this happens before the model is touched, so no
    // part of it is applied.
    if (ScreenNegative("NegativeClfUpdate", entries)) {
        ReleaseLog(pLog);
        return nullptr;
    }
    // With nMipCheck 0 the log counts as one without multiple input powers, even if it names a
    // network, and RecalcResults then switches the multi-input calculation off.
    const int nMip = nMipCheck ? IsMipUpdate(pLog) : 0;
    const CString strLabel = lpszLabel ? lpszLabel : "";
    pLog->SetComments(strLabel + (nMip == 1 ? " (MIP)" : " (Prev IP)"));
    // Only the last record is tested for repetition. The count test comes first because
    // IsRepeatLimitReached reads that record without checking that it exists.
    if (nRepeatCheck == 1 && pLog->GetUpdateCount() > 0 && IsRepeatLimitReached(pLog)) {
        WriteAbortLog(pLog->GetUpdate(pLog->GetUpdateCount() - 1));
        ReleaseLog(pLog);
        return nullptr;
    }
    if (!m_pModel->ApplyUpdateLog(pLog)) {
        ReleaseLog(pLog);
        return nullptr;
    }
    // An empty log is applied without being kept: nothing to trace or remember.
    if (pLog->GetUpdateCount() == 0) {
        ReleaseLog(pLog);
        return nullptr;
    }
    m_pModel->Recompute();
    if (auto* pHybrid = dynamic_cast<CHSEAModelData*>(m_pModel)) pHybrid->CheckEtaMatrix(FALSE, 0, FALSE);

    DWORD dwRecalc = 0;
    if (nRecalc == 1) {
        const DWORD dwRecalcStart = timeGetTime();
        if (m_nAffectedOnly) {
            CHSEASubsystemTable first, second;
            for (int i = 0; i < pLog->GetUpdateCount(); ++i) {
                first.Add(pLog->GetUpdate(i)->Name1);
                second.Add(pLog->GetUpdate(i)->Name2);
            }
            RecalcResults(nMip, &first, &second);
        } else {
            RecalcResults(nMip, nullptr, nullptr);
        }
        // The unsigned difference stays right when the millisecond timer wraps: a start at
        // 0xFFFFFFF0 and an end at 0x10 give 32.
        dwRecalc = timeGetTime() - dwRecalcStart;
    }
    // The model's update-log window lists the new log (after the recalculation, so that the
    // results' error statistics of the update are there); an update without recalculation, an
    // undo among them, is listed too.
    m_pModel->RefreshUpdateLogDlg();

    // The heading waits for the first update that succeeds. Written at opening, it would make each
    // trace non-empty, and RemoveEmptyTrace would no longer delete those of unused objects.
    if (m_pTrace->IsOpen() && !m_bTraceHeader) {
        CDbgFile::WriteLine(m_pTrace.get(), "%s",
                            "[Time]\t[Update]\t[Type]\t[Freq]\t[Src]\t[Trg]\t[Old]\t[New]\t[MIP]\t[Results]\t[UR Time]\t[UM Time]");
        m_bTraceHeader = true;
    }
    for (int i = 0; i < pLog->GetUpdateCount(); ++i) {
        const UPDATE* u = pLog->GetUpdate(i);
        // The old value is the one the model filled in when it applied the log. The last two
        // columns are milliseconds: the recalculation, which is 0 without one, and the whole call
        // so far. They belong to the log as a whole and are repeated with each record.
        CDbgFile::Trace(m_pTrace.get(), "%s\t%c\t%g\t%s\t%s\t%.5e\t%.5e\t%d\t%d\t%d\t%d", strLabel.GetString(),
                        TypeLetter(u->Type), BandFrequency(u->Band), u->Name1.GetString(), u->Name2.GetString(),
                        u->OldValue, u->NewValue, nMip, static_cast<int>(GetResultList().size()), static_cast<int>(dwRecalc),
                        static_cast<int>(timeGetTime() - dwStart));
    }
    m_pLastUpdate = pLog;
    return pLog;
}

// Builds a log with one record for the current band m_nBand. The names are the caller's and go
// through Map, so the log and the repeat check see the model's names. A value of 0 or less gives
// null, because Update screens it out.
CUpdateLog* CAHPModelUpdater::MakeUpdate(int nType, LPCTSTR lpszFirst, LPCTSTR lpszSecond, double dValue,
                                         int nRecalc) {
    if (!lpszFirst || !lpszSecond) return nullptr;
    auto* pLog = new CUpdateLog(m_pModel);
    pLog->AddUpdate(Map(lpszFirst), Map(lpszSecond), nType, m_nBand, dValue);
    return Update(pLog, "Update", nRecalc, 1, 1);
}

CUpdateLog* CAHPModelUpdater::MakeDClfUpdate(LPCTSTR lpszFirst, LPCTSTR lpszSecond, double dValue, int nRecalc) {
    return MakeUpdate(UPDATE_DIRECT_CLF, lpszFirst, lpszSecond, dValue, nRecalc);
}

CUpdateLog* CAHPModelUpdater::MakeGClfUpdate(LPCTSTR lpszFirst, LPCTSTR lpszSecond, double dValue, int nRecalc) {
    return MakeUpdate(UPDATE_GLOBAL_CLF, lpszFirst, lpszSecond, dValue, nRecalc);
}

CUpdateLog* CAHPModelUpdater::MakeTDlfUpdate(LPCTSTR lpszSubsystem, double dValue, int nRecalc) {
    // A total DLF belongs to one subsystem, which is entered as both names of the record.
    return MakeUpdate(UPDATE_TOTAL_DLF, lpszSubsystem, lpszSubsystem, dValue, nRecalc);
}

// Names the file after the band, so 1000 Hz gives "AbortLog_1000Hz". The text says that the same
// CLF was to be changed at least the given number of times in a row and that processing stops
// because this is taken for an endless loop.
void CAHPModelUpdater::WriteAbortLog(const UPDATE* pEntry) {
    CString strName;
    strName.Format("AbortLog_%gHz", pEntry ? BandFrequency(pEntry->Band) : 0.0);
    CDbgFile file;
    if (OpenForAppend(file, ProcessLogPath(strName, m_strStamp))) {
        CDbgFile::Write(&file, "同じCLFを連続して%d回以上変更しようとしたため，無限ループと判断し処理を中断します．\n",
                        m_nRepeatLimit);
        file.Close();
    }
    // Requested outside the test above, so the run is stopped even when the log file cannot be
    // written.
    RequestAHPAbort(kAHPAbortRepeatLimit);
}

// Applies a copy, so the caller keeps its own log and its reference to it. Returns 1 when the
// model accepted the log, even if no record of it was kept, and 0 otherwise.
int CAHPModelUpdater::ApplyLog(CUpdateLog* pLog, int nRecalc) {
    m_pLastUpdate = nullptr;
    if (!pLog || !m_pModel) return 0;
    auto* pCopy = new CUpdateLog(m_pModel);
    pCopy->SetComments(pLog->GetComments());
    // The address of each copied record, at the index of the caller's record. The copy owns the
    // records, and one that the model drops may leave a dead address here, so these pointers are
    // only compared and never followed.
    std::vector<UPDATE*> copies;
    for (int i = 0; i < pLog->GetUpdateCount(); ++i) {
        auto u = std::make_unique<UPDATE>(*pLog->GetUpdate(i));
        copies.push_back(u.get());
        pCopy->AddUpdate(std::move(u));
    }
    if (!m_pModel->ApplyUpdateLog(pCopy)) {
        ReleaseLog(pCopy);
        return 0;
    }
    m_pModel->Recompute();
    if (auto* pHybrid = dynamic_cast<CHSEAModelData*>(m_pModel)) pHybrid->CheckEtaMatrix(FALSE, 0, FALSE);
    if (nRecalc) {
        // Only results marked for automatic recalculation are updated here; RecalcResults, used by
        // Update, does not look at that mark.
        for (CHSEAResultData* r : GetResultList())
            if (r && r->GetAutoRecalc()) r->Update(FALSE);
    }
    // The caller's records see the old values the model filled in; a record the model refused
    // is no longer in the copy and keeps its values.
    for (int i = 0, j = 0; i < pLog->GetUpdateCount() && j < pCopy->GetUpdateCount(); ++i) {
        UPDATE* pOwn = pLog->GetUpdate(i);
        // Of the records A, B, C with B refused, the copy holds A, C. A matches at once; B's
        // address differs from C's, so i moves on while j stays; then C matches and receives its
        // own values.
        if (pCopy->GetUpdate(j) != copies[static_cast<std::size_t>(i)]) continue;
        *pOwn = *pCopy->GetUpdate(j++);
    }
    if (pCopy->GetUpdateCount() == 0) {
        ReleaseLog(pCopy);
        return 1;
    }
    m_pModel->RefreshUpdateLogDlg();
    m_pLastUpdate = pCopy;
    return 1;
}

// Writes the old values back as a new log, for one band or, with a negative nBand, for all of
// them. The undo is an update like any other: it is screened, checked for repeats and kept by the
// model. When no record lies in the band, the log stays empty and the result is 0.
int CAHPModelUpdater::UndoUpdate(CUpdateLog* pLog, int nRecalc, int nBand) {
    m_pLastUpdate = nullptr;
    if (!pLog) return 0;
    // Last record first: a later record's old value is what the earlier ones left, and in a
    // mirrored band the mirror of a pair is written with the pair, so a mirror pair recorded
    // after its pair holds the pair's new value as its old one.
    auto* pReverse = new CUpdateLog(m_pModel);
    for (int i = pLog->GetUpdateCount() - 1; i >= 0; --i) {
        const UPDATE* u = pLog->GetUpdate(i);
        if (nBand >= 0 && u->Band != nBand) continue;
        auto r = std::make_unique<UPDATE>(*u);
        // A pair changed from 0.01 to 0.02 and then to 0.04 in one log is first set to 0.02 and
        // then to 0.01. In the opposite order it would end at 0.02.
        r->NewValue = u->OldValue;
        r->OldValue = 0.0;
        pReverse->AddUpdate(std::move(r));
    }
    return Update(pReverse, "Undo", nRecalc, 1, 1) ? 1 : 0;
}

int CAHPModelUpdater::UndoLastUpdate(int nRecalc) {
    // The pointer is taken out first because UndoUpdate clears the member. Update then stores the
    // undo's own log there, and it is cleared again below; otherwise a second call would undo the
    // undo. Having nothing to undo counts as success.
    CUpdateLog* pLast = m_pLastUpdate;
    m_pLastUpdate = nullptr;
    if (!pLast) return 1;
    // Limited to the current band: records of other bands in the same log stay applied, unless
    // m_nBand is negative.
    const int nResult = UndoUpdate(pLast, nRecalc, m_nBand);
    m_pLastUpdate = nullptr;
    return nResult;
}

// Searches from the newest log back; -1 accepts whichever log comes first. The first log that fits
// decides, so if it is empty the result is null and older logs are not tried.
UPDATE* CAHPModelUpdater::GetLastUpdateOf(int nUpdateNumber) const {
    if (!m_pModel) return nullptr;
    for (int l = m_pModel->GetUpdateLogCount() - 1; l >= 0; --l) {
        CUpdateLog* pLog = m_pModel->GetUpdateLog(l);
        if (!pLog || (nUpdateNumber != -1 && pLog->GetUpdateNumber() != nUpdateNumber)) continue;
        return pLog->GetUpdateCount() > 0 ? pLog->GetUpdate(pLog->GetUpdateCount() - 1) : nullptr;
    }
    return nullptr;
}

// ---- reads ------------------------------------------------------------------------------------

int CAHPModelUpdater::HasNegativeEnergy() const {
    for (CHSEAResultData* r : GetResultList()) {
        CHSEAVectorFunction* pEnergy = r ? r->GetModalEnergy(FALSE) : nullptr;
        if (!pEnergy || m_nBand < 0) continue;
        for (UINT s = 0; s < pEnergy->GetSubsystemCount(); ++s) {
            const double* p = pEnergy->Cell(m_nBand, static_cast<int>(s));
            // Written as a negated comparison so that NaN counts as negative too; a plain test for
            // less than 0 would let it pass.
            if (p && !(*p >= 0)) return 1;
        }
    }
    return 0;
}

double CAHPModelUpdater::GetGClf(LPCTSTR lpszFirst, LPCTSTR lpszSecond) const {
    auto* pHybrid = dynamic_cast<CHSEAModelData*>(m_pModel);
    if (!pHybrid) return kNoValue;
    return pHybrid->GetGlobalClf(Map(lpszFirst), Map(lpszSecond), m_nBand, -1, nullptr);
}

// The names are the caller's and go through Map. A missing model and an unknown type give 0,
// whereas a global CLF asked of a model that is not hybrid gives the no-value mark, so the two
// cases can be told apart.
double CAHPModelUpdater::GetValue(LPCTSTR lpszFirst, LPCTSTR lpszSecond, int nBand, int nType) const {
    if (!m_pModel) return 0.0;
    switch (nType) {
        case UPDATE_DIRECT_CLF:
        // An internal CLF is read in the same way as a direct one.
        case UPDATE_INTERNAL_CLF: return m_pModel->GetDirectClf(Map(lpszFirst), Map(lpszSecond), nBand);
        case UPDATE_GLOBAL_CLF: {
            auto* pHybrid = dynamic_cast<CHSEAModelData*>(m_pModel);
            return pHybrid ? pHybrid->GetGlobalClf(Map(lpszFirst), Map(lpszSecond), nBand, -1, nullptr) : kNoValue;
        }
        case UPDATE_TOTAL_DLF: return m_pModel->GetTotalDlf(Map(lpszFirst), nBand);
        default: return 0.0;
    }
}

// ---- trial internal DLFs ----------------------------------------------------------------------

double CAHPModelUpdater::CalcTrialIDlfList(LPCTSTR lpszSubsystem, CAHPPairVal2List& values) {
    std::vector<UPDATE> items;
    for (int i = 0; i < values.GetSize(); ++i) {
        const CAHPPairVal2* v = values.GetAt(i);
        UPDATE u;
        u.Name1 = v->GetName1();
        u.Name2 = v->GetName2();
        u.Type = v->GetKey2();
        u.Band = v->GetKey1();
        u.NewValue = v->GetValue();
        items.push_back(u);
    }
    std::vector<const UPDATE*> entries;
    // The pointers are taken only after the last push_back, which could move the records. Each
    // listed value is screened, also those that the loop below passes over.
    for (const UPDATE& u : items) entries.push_back(&u);
    if (ScreenNegative("NegativeClfCheckIDlf", entries)) return kNoValue;
    if (!m_pModel || !lpszSubsystem) return kNoValue;

    // Applied one by one, without a log; what the model took is put back afterwards.
    const int nUpdateFlag = m_pModel->GetUpdateFlag();
    CMatrixBandsKept keptBands(m_pModel);
    std::vector<UPDATE> kept;
    for (const UPDATE& item : items) {
        // Only direct CLFs that start at the subsystem are tried. The comparison uses the caller's
        // names, so it has to come before Map.
        if (std::strcmp(item.Name1, lpszSubsystem) != 0 || item.Type != UPDATE_DIRECT_CLF) continue;
        UPDATE u;
        u.Name1 = Map(item.Name1);
        u.Name2 = Map(item.Name2);
        u.Type = UPDATE_DIRECT_CLF;
        u.Band = item.Band;
        u.NewValue = item.NewValue;
        keptBands.Keep(u.Band);
        // Only changes that the model accepted are remembered, together with the old value it
        // filled in; taking back a refused one would write a value that was never read.
        if (m_pModel->ApplyUpdate(&u, 0)) kept.push_back(u);
    }
    const double dIdlf = m_pModel->GetIntrinsicDlf(Map(lpszSubsystem), m_nBand);
    // Taken back last first, so that a pair listed twice ends at the value it had before the first
    // trial.
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
        UPDATE u = *it;
        u.NewValue = it->OldValue;
        m_pModel->ApplyUpdate(&u, 0);
    }
    // Comes after the undo, whose values may be rounded, and overwrites the bands with the exact
    // numbers.
    keptBands.PutBack();
    // Restored after the last write to the model, so that a trial does not show in the flag.
    m_pModel->SetUpdateFlag(nUpdateFlag);
    return dIdlf;
}

double CAHPModelUpdater::CalcTrialIDlfPair(LPCTSTR lpszFirst, LPCTSTR lpszSecond, double dDirect, double dGlobal) {
    CAHPPairVal2List list;
    // A value of 0 or less is left out, because one such entry would make CalcTrialIDlfList refuse
    // the whole list. With both left out, the result is the DLF for the model as it stands.
    if (dDirect > 0) list.SetValue(lpszFirst, lpszSecond, m_nBand, UPDATE_DIRECT_CLF, dDirect);
    if (dGlobal > 0) list.SetValue(lpszFirst, lpszSecond, m_nBand, UPDATE_GLOBAL_CLF, dGlobal);
    return CalcTrialIDlfList(lpszFirst, list);
}

double CAHPModelUpdater::CalcTrialIDlfSeries(const CHSEASubsystemTable& first, const CHSEASubsystemTable& second,
                                             const double* pValues, int nCount) {
    if (!pValues || nCount <= 0 || first.GetCount() < nCount || second.GetCount() < nCount) return kNoValue;
    CAHPPairVal2List list;
    for (int i = 0; i < nCount; ++i)
        list.SetValue(first.GetName(i), second.GetName(i), m_nBand, UPDATE_DIRECT_CLF, pValues[i]);
    // The subsystem is the first name of the last pair: with nCount 3 it is entry 2. Pairs that
    // start at another subsystem are screened but not applied.
    return CalcTrialIDlfList(first.GetName(nCount - 1), list);
}

// ---- recalculation ----------------------------------------------------------------------------

void CAHPModelUpdater::RecalcResults(int nMip, const CHSEASubsystemTable* pFirst, const CHSEASubsystemTable* pSecond) {
    IHSEAExperimentalData* pExp = GetProjectExperimentalData();
    const int nBands = m_pModel && m_pModel->GetOctaveManager() ? m_pModel->GetOctaveManager()->GetCount() : 0;
    for (CHSEAResultData* r : GetResultList()) {
        if (!r) continue;
        if (pFirst && pSecond) {
            CHSEASubsystemTable sources;
            r->GetInputSubsystems(&sources, FALSE);
            const CString strSource = sources.GetCount() > 0 ? CGfxUtil::WithoutWaveSuffix(sources.GetName(0)) : CString();
            bool bAffected = false;
            std::vector<double> values(static_cast<std::size_t>(nBands > 0 ? nBands : 1));
            // No experimental data, or a current band outside the model's, makes this false for
            // each name, and the result is then skipped. The buffer is cleared first so that a
            // value from the previous name cannot count for this one.
            auto positive = [&](const CString& strOther) {
                if (!pExp || nBands <= 0 || m_nBand < 0 || m_nBand >= nBands) return false;
                std::fill(values.begin(), values.end(), 0.0);
                if (!pExp->GetEnergyRatio(strSource, CGfxUtil::WithoutWaveSuffix(strOther), values.data(), nBands, FALSE, 0))
                    return false;
                return values[static_cast<std::size_t>(m_nBand)] > 0;
            };
            // The tables are read in parallel, so the shorter one sets the limit. One match on
            // either side is enough, and the loop stops there.
            const int n = pFirst->GetCount() < pSecond->GetCount() ? pFirst->GetCount() : pSecond->GetCount();
            for (int j = 0; j < n && !bAffected; ++j)
                bAffected = positive(pFirst->GetName(j)) || positive(pSecond->GetName(j));
            if (!bAffected) continue;
        }
        // A result that is not recalculated with the multiple input powers keeps its previous ones.
        if (nMip != 1) r->SetMultiInputPowerCalc(FALSE);
        r->Update(FALSE);
    }
}
