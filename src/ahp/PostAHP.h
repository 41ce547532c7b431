// CPostAHP: the post-process P3 of the automatic hybrid process on a SACS model. One object
// lives for one band (CAutoHP::P3_Main) or for the dip removal after the band loop
// (CAutoHP::P3_RemoveCLFDips). For the band it changes global and direct CLFs of the model from
// the power contributions into the targets until their MER errors lie within TARGET_ERROR:
// P3 per source, P3m per structure group and target cavity and per acoustic source, P3m2 per
// acoustic source, then the transmission-CLF split. Every change is a record of an update log
// applied through its own CAHPModelUpdater; a change that leaves a modal energy negative in any
// source's results is corrected or taken back. The object writes "Output_P3_<stamp>.txt" in the
// log folder, appending, the stamp being its AHP object's.
//
// Split over files: PostAHP.cpp (Run, P3 and the CLF primitives), PostAHPVariants.cpp (P3m,
// P3m2, the transmission-CLF pass, InitClfs), PostAHPDips.cpp (the CLF dip removal). The object
// runs on the AHP worker thread and takes no locks.
#pragma once

#include <vector>

#include "core/DbgFile.h"
#include "core/SubsystemTable.h"
#include "platform/base/String.h"
#include "update/AHPModelUpdater.h"
#include "update/AHPResultData.h"
#include "update/SafeUpdate.h"

class CAutoHP;
class CHSEAClfFunction;
class CHSEAResultData;
class CMElement;
class CSEAModelData;
class CUpdateLog;

struct TAG_P3TARGET {
    CString strName;
    double dErr = 0.0;  // dB
    int nCount = 0;     // corrections done; from 10 on the target is closed (11: ignored)
};

struct TAG_P3TARGETPC {
    CString strName;  // the contributing subsystem
    double dDcPc = 0.0;
    double dGcPc = 0.0;
};

struct TAG_P3SOURCE {
    CString strTarget;
    CString strSource;
    std::vector<TAG_P3TARGETPC> arrPc;
    double dErr = 0.0;
};

struct TAG_P3DIPCLF {
    CString strFrom;
    CString strTo;
    double dOld = 0.0;
    double dNew = 0.0;
    int bDip = 0;
};

class CPostAHP {
public:
    enum : UINT {
        IDS_P3_MISSING_RESULTS = 8183,
        IDS_P3_EMPTY_GROUP = 8233,
        IDS_P3_DIPS_REFUSED = 8236,
    };
    static constexpr int kMaxCorrections = 10;
    static constexpr int kMaxNegativeEnergyCorrections = 10;
    static constexpr int kGroupIterations = 10;

    explicit CPostAHP(CAutoHP* pAHP);
    virtual ~CPostAHP();
    CPostAHP(const CPostAHP&) = delete;
    CPostAHP& operator=(const CPostAHP&) = delete;

    // ---- the stages ---------------------------------------------------------------------------
    // 1 when every target cycle and main target ran; 0 on abort, on missing source results
    // (message 8183, once per run) or on a failed stage (the reason in GetFailure).
    int Run();
    // Binds the band, the model and the source tables; 0 when a source has no result data
    // (message 8183 shown unless the run has shown it already).
    int Prepare();
    // Whether the post-process log takes another line: a run logs at most kP3LogLineLimit lines,
    // then one line that says so, so that large repeat counts cannot fill the disk.
    bool P3LogHasRoom();
    static constexpr long long kP3LogLineLimit = 200000;
    int P3();
    int P3m();
    int P3m2();
    void P3_TrClfs();
    // Half the maximum CLF into every modifiable receiving cavity (no step of the process
    // calls it).
    void InitClfs();
    // The dip removal over all bands of the pairs in the target subsystems' transmission-CLF
    // data; 1 when the model took the update (or there was nothing to change), 0 on abort or
    // when the model refused it (the transmission CLFs unchanged).
    int RemoveClfDips();
    const CString& GetFailure() const { return m_strFailure; }

    // ---- P3 steps -------------------------------------------------------------------------------
    int ProcessSources(const CHSEASubsystemTable& table, int nKind, int nPass);
    void BuildTargets();
    void CollectTargets();
    void CollectSlaveTargets();
    int IsSlaveTarget(LPCTSTR lpszSource, LPCTSTR lpszCandidate) const;
    // The target loop of one source; the tag prefixes its lines ("P3", "P3m", "P3m2"). 0 on abort.
    int CorrectTargets(LPCTSTR lpszTag = "P3");
    void CorrectTarget(int i);
    void RaiseTarget(int i);
    void LowerTarget(int i);
    void CorrectByContributors(int i, const std::vector<TAG_P3TARGETPC>& list);
    void CorrectDominant(int i, const TAG_P3TARGETPC& entry);
    void CorrectShared(int i, const TAG_P3TARGETPC& entry);
    void CorrectFromOtherSource(int i, LPCTSTR lpszOther, double dRate);
    // Whether the corrections of a link were queued.
    bool CorrectAlongPath(CMElement* pPaths, int nPath, double dRate);
    int UpdateTargetErrors();
    bool IsOpenTarget(const TAG_P3TARGET& target) const;

    // ---- CLF primitives ---------------------------------------------------------------------
    // 10^(-err/10), times pc for err > 0, over pc for err < 0; the plain rate for pc < 0.
    static double CalcModRate(double dErr, double dPc);
    // The contributions into the target (descending total share) and the source's own entry.
    std::vector<TAG_P3TARGETPC> CalcTargetPc(LPCTSTR lpszSource, LPCTSTR lpszTarget, CHSEAResultData* pResult,
                                             TAG_P3TARGETPC* pOwn);
    // Direct and global power from j into the target (W, each at least 0).
    void CalcPathPc(LPCTSTR lpszFrom, LPCTSTR lpszTarget, CHSEAResultData* pResult, LPCTSTR lpszSource, double& dPd,
                    double& dPg);
    static bool IsDominant(const std::vector<TAG_P3TARGETPC>& list);
    // Queue a global or direct CLF change (rate times the current value) into the list (null:
    // the iteration's records).
    void UpdateGClf(LPCTSTR lpszFrom, LPCTSTR lpszTo, double dRate, CUpdateLog* pList = nullptr);
    void UpdateDClf(LPCTSTR lpszFrom, LPCTSTR lpszTo, double dRate, CUpdateLog* pList = nullptr);
    void LimitDClfByMaxClf(LPCTSTR lpszFrom, LPCTSTR lpszTo, double dOld, double dNew, CUpdateLog* pList = nullptr);
    void WriteDClf(LPCTSTR lpszFrom, LPCTSTR lpszTo, double dOld, double dNew, CUpdateLog* pList = nullptr);
    bool CorrectClfDipsAt(LPCTSTR lpszFrom, LPCTSTR lpszTo, double dNew, double dMargin, CUpdateLog* pList);
    bool FindClfDips(std::vector<TAG_P3DIPCLF>& dips);
    bool FitClfMargin(std::vector<TAG_P3DIPCLF>& dips, double dMargin);
    // Applies the list as one update ("Update"); 1 when the model took it. An empty list gives
    // 0 without a line. The applied log is added to the group of the current iteration.
    int ApplyUpdates(CUpdateLog& list, int nRecalc);
    // 1 when no bound result has a negative modal energy at the band (after up to ten
    // corrections); 0 when the iteration and its corrections were taken back.
    int CheckNegativeEnergy();
    void MakeNegativeEnergyCorrection(CUpdateLog& list);
    bool IsModClf(LPCTSTR lpszFrom, LPCTSTR lpszTo) const;
    bool IsClfKindOk(LPCTSTR lpszFrom, LPCTSTR lpszTo) const;
    static const char* GetClfKindName(int nKind);
    bool IsSourceSubsystem(LPCTSTR lpszName) const;
    bool IsOtherSource(LPCTSTR lpszName) const;
    bool FindExpER(LPCTSTR lpszFrom, LPCTSTR lpszTo, double* pValue = nullptr);
    double GetDClf(LPCTSTR lpszFrom, LPCTSTR lpszTo);
    double GetGClf(LPCTSTR lpszFrom, LPCTSTR lpszTo, LPCTSTR lpszSource = nullptr);

    // ---- P3m and P3m2 steps -------------------------------------------------------------------
    void BuildTargetCavities(CHSEASubsystemTable& cavities);
    int CorrectGroup(const CHSEASubsystemTable& group, int nCycle, const CHSEASubsystemTable& cavities);
    void EvalGroupErrors(const CHSEASubsystemTable& group, LPCTSTR lpszCavity, double& dMin, double& dMax);
    double GroupTargetError(const CHSEASubsystemTable& group, LPCTSTR lpszCavity);
    int DecideGroupCorrection(LPCTSTR lpszCavity, double e);
    int CorrectGroupCandidates(LPCTSTR lpszCavity, const CHSEASubsystemTable& candidates, double e);
    bool CheckUpIdlf(LPCTSTR lpszFrom, LPCTSTR lpszCavity, double& dRate);
    bool ShiftToGlobalClf(LPCTSTR lpszFrom, LPCTSTR lpszCavity, double d, double n);
    bool IsGroupConverged(double e, double dMin, double dMax);
    int CorrectAcSources(int nPass) { return CorrectAcSourcesOf(nPass, false); }
    int CorrectAcSources2(int nPass) { return CorrectAcSourcesOf(nPass, true); }
    // The acoustic source loop of P3m (bSecond false) or P3m2.
    int CorrectAcSourcesOf(int nPass, bool bSecond);
    void BuildAcTargets(bool bSecond);
    void LowerAcTarget(int i);
    void CorrectAcContributor(int i, const TAG_P3TARGETPC& entry, bool bDominant);
    void RaiseAcTarget2(int i);
    void LowerAcTarget2(int i);
    void P3_TrClf(LPCTSTR lpszName1, LPCTSTR lpszName3, double x, const CHSEASubsystemTable& plates);

    // ---- dip removal steps -------------------------------------------------------------------
    struct DipStage;
    int RemoveClfDip(CHSEAClfFunction* pFunction, int nDirection, std::vector<DipStage>& staged);
    void SmoothDirectClf(const std::vector<double>& A, const std::vector<double>& T, std::vector<double>& B,
                         LPCTSTR lpszFrom, LPCTSTR lpszTo);
    void RescalePlateClfs(LPCTSTR lpszFrom, LPCTSTR lpszTo, const std::vector<double>& A, const std::vector<double>& B,
                          std::vector<double>& C);
    // The 5-band smoothing of log10 values; false (nothing done) for fewer than five bands.
    static bool SmoothLog(std::vector<double>& values);

    // ---- members ----------------------------------------------------------------------------
    int m_nTargetCycle = 0;
    int m_nFreqIndex = 0;
    CMElement* m_pProject = nullptr;
    CSEAModelData* m_pModel = nullptr;
    CAutoHP* m_pAHP = nullptr;
    CAHPMER m_mer;
    CAHPResultData m_resultData;
    CAHPModelUpdater m_updater;
    CUpdateLog* m_pUpdates = nullptr;  // the records of one iteration (owned)
    CSafeUpdate m_safeUpdate;
    CHSEASubsystemTable m_tblStSrc;
    CHSEASubsystemTable m_tblAcSrc;
    std::vector<TAG_P3TARGET> m_arrTargets;
    CString m_strSrc;
    int m_nSrcKind = 5;
    std::vector<TAG_P3SOURCE> m_arrSrcs;
    int m_bSlave = 0;
    int m_nClfKind[2] = {-1, -1};
    CDbgFile m_logP3;
    int m_nStage = 0;  // the stage whose target loop runs: 0 P3, 1 P3m, 2 P3m2

private:
    CUpdateLog& Updates() { return *m_pUpdates; }
    // The modifiable, kind and rate checks of a change, with their log lines.
    bool CanChange(LPCTSTR lpszFrom, LPCTSTR lpszTo, double dRate);
    CUpdateLog& Target(CUpdateLog* pList) { return pList ? *pList : *m_pUpdates; }
    // The canonical name (with wave sign); the name itself when the map does not hold it.
    CString Canonical(LPCTSTR lpszName) const;
    // The subsystems linked with the name at the band (mode 1 or 255), canonical, sorted.
    void GetLinked(LPCTSTR lpszName, BYTE nMode, CHSEASubsystemTable& table, bool bSort);
    double BandCentre() const;
    CHSEAResultData* CurrentResult() const;
    // Recalculates the results at the band before their first evaluation.
    void RefreshResults(const std::vector<CHSEAResultData*>& results);
    // Takes back every log of the iteration's group, the newest first; whether the model took it.
    bool UndoGroup();
    void ClearGroup();
    // A record of the band (-1: the object's band); a value that is no finite number is left out.
    void AddRecord(CUpdateLog& list, int nType, LPCTSTR lpszFrom, LPCTSTR lpszTo, double dNew, LPCTSTR lpszThird = "",
                   int nBand = -1);
    bool ExpERAt(LPCTSTR lpszFrom, LPCTSTR lpszTo, int nBand, double* pValue);

    CString m_strFailure;
    std::vector<CUpdateLog*> m_group;  // the applied logs of the current iteration (the model owns them)
    std::vector<CHSEAResultData*> m_allResults;
};
