// CAHPModelUpdater: the one door through which the hybrid processes and the initial-model
// creation change an SEA model. Every change is a CUpdateLog of UPDATE records. The updater
// refuses a log that would set a loss factor to zero or below (and lists it in
// "NegativeClfUpdate_<stamp>.txt"), refuses the 51st consecutive change of one loss factor in one
// band (writing "AbortLog_<f>Hz_<stamp>.txt" and setting the abort and loop-abort flags of the
// automatic process), applies what it accepts, recalculates the results the caller watches,
// traces each change in "Update_<stamp>.txt" and undoes the last applied log. It also reads the
// model's current values and computes the internal DLF a subsystem would get from trial direct
// CLFs without leaving a change in the model.
//
// Files go to the temporary-files folder of the system context; <stamp> is the process time
// stamp of the automatic process. The updater runs on its caller's thread and takes no locks.
#pragma once

#include <memory>
#include <vector>

#include "core/SubsystemTable.h"
#include "platform/base/String.h"

class CAHPPairVal2List;
class CDbgFile;
class CHSEAResultData;
class CSEAModelData;
class CSSMgr;
class CUpdateLog;
struct UPDATE;

class CAHPModelUpdater {
public:
    enum : UINT {
        IDS_APPLY_LOG_FAILED = 7384,
    };
    static constexpr int kRepeatLimit = 50;

    CAHPModelUpdater();
    virtual ~CAHPModelUpdater();
    CAHPModelUpdater(const CAHPModelUpdater&) = delete;
    CAHPModelUpdater& operator=(const CAHPModelUpdater&) = delete;

    // Set by the automatic hybrid process while its balance stage runs; no update reads it.
    int m_bBalanceMode = 0;

    // ---- set-up -----------------------------------------------------------------------------
    void SetFreqIndex(int nBand) { m_nBand = nBand; }
    int GetFreqIndex() const { return m_nBand; }
    void SetSSMgr(CSSMgr* pMap) { m_pMap = pMap; }
    void SetModelData(CSEAModelData* pModel) { m_pModel = pModel; }
    CSEAModelData* GetModelData() const { return m_pModel; }
    void SetResultList(std::vector<CHSEAResultData*> results) {
        m_Results = std::move(results);
        m_pBoundResults = nullptr;
    }
    // The results of each update are then those of the caller's list as it stands at the update
    // (the automatic process's working list, which its stages refill), until a list of its own is
    // set again; null unbinds it.
    void BindResultList(const std::vector<CHSEAResultData*>* pResults) { m_pBoundResults = pResults; }
    const std::vector<CHSEAResultData*>& GetResultList() const { return m_pBoundResults ? *m_pBoundResults : m_Results; }
    void SetAffectedResultsOnly(int nFlag) { m_nAffectedOnly = nFlag; }
    int GetAffectedResultsOnly() const { return m_nAffectedOnly; }
    int GetRepeatLimit() const { return m_nRepeatLimit; }
    CUpdateLog* GetLastUpdate() const { return m_pLastUpdate; }
    const CHSEASubsystemTable& GetNetworkNames() const { return m_NetworkNames; }
    // The stamp of the run ("%m.%d.%y_%H.%M.%S") that names the updater's logs from now on; its
    // trace is reopened under it. Without one the process time stamp names them.
    void SetProcessTime(const CString& strStamp);
    const CString& GetProcessTime() const { return m_strStamp; }

    // ---- changes ----------------------------------------------------------------------------
    // The log when the model took it (the model keeps it), else null (the log is released).
    CUpdateLog* Update(CUpdateLog* pLog, LPCTSTR lpszLabel, int nRecalc, int nRepeatCheck, int nMipCheck);
    CUpdateLog* MakeUpdate(int nType, LPCTSTR lpszFirst, LPCTSTR lpszSecond, double dValue, int nRecalc);
    CUpdateLog* MakeDClfUpdate(LPCTSTR lpszFirst, LPCTSTR lpszSecond, double dValue, int nRecalc);
    CUpdateLog* MakeGClfUpdate(LPCTSTR lpszFirst, LPCTSTR lpszSecond, double dValue, int nRecalc);
    CUpdateLog* MakeTDlfUpdate(LPCTSTR lpszSubsystem, double dValue, int nRecalc);
    // A copy of the caller's log, applied unchecked and untraced; the caller's records receive
    // the old values the model filled in. 1 on success, 0 when the model refused it.
    int ApplyLog(CUpdateLog* pLog, int nRecalc);
    // The reverse of the log's records of the band (all for a band below 0), last record first;
    // 1 when applied.
    int UndoUpdate(CUpdateLog* pLog, int nRecalc, int nBand);
    // Undoes the last update at the band index and forgets it; 1 when there was nothing to undo.
    int UndoLastUpdate(int nRecalc);
    // The last record of the model's log with that update number (the newest log for -1).
    UPDATE* GetLastUpdateOf(int nUpdateNumber) const;

    // ---- reads ------------------------------------------------------------------------------
    int HasNegativeEnergy() const;
    double GetGClf(LPCTSTR lpszFirst, LPCTSTR lpszSecond) const;
    double GetValue(LPCTSTR lpszFirst, LPCTSTR lpszSecond, int nBand, int nType) const;

    // ---- trial internal DLFs ----------------------------------------------------------------
    // CGfxCalc::NoValue (nothing changed) when any value is not positive.
    double CalcTrialIDlfList(LPCTSTR lpszSubsystem, CAHPPairVal2List& values);
    double CalcTrialIDlfPair(LPCTSTR lpszFirst, LPCTSTR lpszSecond, double dDirect, double dGlobal);
    double CalcTrialIDlfSeries(const CHSEASubsystemTable& first, const CHSEASubsystemTable& second,
                               const double* pValues, int nCount);

    // ---- recalculation, abort, MIP test -----------------------------------------------------
    void RecalcResults(int nMip, const CHSEASubsystemTable* pFirst, const CHSEASubsystemTable* pSecond);
    void WriteAbortLog(const UPDATE* pEntry);
    int IsMipUpdate(const CUpdateLog* pLog) const;
    int IsMipEntry(const UPDATE* pEntry) const;
    int IsMipName(LPCTSTR lpszName) const;

    // ---- the names other callers know these by ------------------------------------------------
    double UpdateClfList(LPCTSTR lpszSubsystem, CAHPPairVal2List& values) { return CalcTrialIDlfList(lpszSubsystem, values); }
    double UpdatePairClf(LPCTSTR lpszFirst, LPCTSTR lpszSecond, double dDirect, double dGlobal) {
        return CalcTrialIDlfPair(lpszFirst, lpszSecond, dDirect, dGlobal);
    }
    double UpdateClfSeries(const CHSEASubsystemTable& first, const CHSEASubsystemTable& second, const double* pValues,
                           int nCount) {
        return CalcTrialIDlfSeries(first, second, pValues, nCount);
    }
    void GatherBandValues(int nMip, const CHSEASubsystemTable* pFirst, const CHSEASubsystemTable* pSecond) {
        RecalcResults(nMip, pFirst, pSecond);
    }

private:
    LPCTSTR Map(LPCTSTR lpszName) const;
    double BandFrequency(int nBand) const;
    // Lists the non-positive entries in the negative-value file of that name; whether any was.
    bool ScreenNegative(LPCTSTR lpszFileName, const std::vector<const UPDATE*>& entries);
    bool IsRepeatLimitReached(CUpdateLog* pLog) const;

    int m_nBand = -1;
    CUpdateLog* m_pLastUpdate = nullptr;
    CSSMgr* m_pMap = nullptr;
    CSEAModelData* m_pModel = nullptr;
    std::vector<CHSEAResultData*> m_Results;
    const std::vector<CHSEAResultData*>* m_pBoundResults = nullptr;
    CHSEASubsystemTable m_NetworkNames;
    int m_nAffectedOnly = 0;
    int m_nRepeatLimit = kRepeatLimit;
    CString m_strStamp;  // the run stamp; empty: the process time stamp
    std::unique_ptr<CDbgFile> m_pTrace;
    bool m_bTraceHeader = false;
};
