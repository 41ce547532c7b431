// CAutoHP: the automatic hybrid process of one SEA model. One object holds the settings of a
// run (named after the keys of the AHP_PARAMS sheet), the working objects that the flow-chart
// steps share, the value lists and the logs of the run. Its operations are split over files by
// what they do: AutoHP.cpp (construction), AutoHPParams.cpp (the parameter record),
// AutoHPTrClf.cpp (the transmission-CLF list) and AutoHPStep.h (the frame every step shares).
//
// AutoHPRun.cpp (the worker thread and the band loop), AutoHPQueries.cpp (the queries that the
// steps share and the per-band services).
//
// A new object takes its own time stamp and opens its process log "Output_<stamp>.txt"
// (appending); it touches nothing process-wide. Each start takes a new stamp, which no log in
// the log folder carries yet, and names every log of that run with it. The flags,
// the process time stamp, the trace counter and the shared logs (the update-results time log
// and the named log "IO_TIME_LOG") of ahp/AHPProcessState.h and ahp/AHPLogs.h belong to the
// run: StartThread takes them on the user-interface thread, the worker gives the running flag
// back at its end. The worker reaches its owner window only by sent messages (0x8200 to
// 0x8203), which wait for the user-interface thread.
#pragma once

#include <atomic>
#include <cstdarg>
#include <initializer_list>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "ahp/AHPPairVal.h"
#include "ahp/AHPSNRecorder.h"
#include "core/DbgFile.h"
#include "core/SubsystemTable.h"
#include "platform/base/Collections.h"
#include "platform/base/String.h"
#include "update/AHPModelUpdater.h"
#include "update/AHPResultData.h"
#include "update/AHPTables.h"

class CAHPPairVal2;
class CAHPPairVal2List;
class CHSEAClfFunction;
class CHSEAModelData;
class CUpdateLog;
class CWnd;
class CHSEADaqData;
class CHSEAResultData;
class CMElement;
class CSEAModelData;
struct tagAcBoxContext;

class CAutoHP : public CObject {
public:
    // Messages of the worker to its owner (lParam of 0x8200 the text; wParam of 0x8202 1 when
    // the run failed, its reason the last status line).
    enum : UINT {
        WM_AHP_STATUS = 0x8200,
        WM_AHP_STARTED = 0x8201,
        WM_AHP_FINISHED = 0x8202,
        WM_AHP_ABORTED = 0x8203,
    };
    enum : UINT {
        IDS_AHP_STOPPED = 7772,
        IDS_AHP_FINISHED = 7773,
        IDS_AHP_PREPARING = 7776,
        IDS_AHP_ALL_BANDS = 7745,
        IDS_AHP_BAND = 8199,
        IDS_AHP_UPDATING_RESULTS = 8202,
        IDS_AHP_MAX_ER_FACTOR = 7667,
        IDS_AHP_NO_WORK_SUBSYSTEMS = 8231,
        IDS_AHP_NO_MODEL = 8232,
        IDS_AHP_MODEL_UNCHANGED = 8245,  // %s: the model's update type
        IDS_AHP_COPY_FAILED = 9179,      // %s the copy's path, %s the cause
        IDS_AHP_FILE_NOT_WRITTEN = 9050,  // %s the file and the cause
        IDS_AHP_TABLES_NO_FOLDER = 9180,  // %s the band, %s the log folder
    };
    enum : UINT {  // the balance stage
        IDS_AHP_BALANCE_START = 7765,
        IDS_AHP_BALANCE_END = 7766,
        IDS_AHP_KIND_STRUCTURE = 7780,
        IDS_AHP_KIND_ACOUSTIC = 7781,
        IDS_AHP_BALANCE_PROGRESS = 8204,
    };

    explicit CAutoHP(CWnd* pOwner = nullptr);
    ~CAutoHP() override;
    CAutoHP(const CAutoHP&) = delete;
    CAutoHP& operator=(const CAutoHP&) = delete;

    // The trace record of one flow-chart step: "-> <name>" into the log when made, "<- <name>"
    // when it goes, also when an exception leaves the step.
    class CAHPBoxInOut2 {
    public:
        CAHPBoxInOut2(CDbgFile* pLog, LPCTSTR lpszStep);
        virtual ~CAHPBoxInOut2();
        CAHPBoxInOut2(const CAHPBoxInOut2&) = delete;
        CAHPBoxInOut2& operator=(const CAHPBoxInOut2&) = delete;

    private:
        CDbgFile* m_pLog;
        CString m_strStep;
    };

    // ---- the run --------------------------------------------------------------------------------
    // Starts the worker (on the user-interface thread): 0 while any run is under way, when the
    // thread cannot be made, or when the copy of the project cannot be written (GetStartRefusal
    // then says why), else 1. The run takes a stamp of its own (the process time stamp), the
    // project's experimental data as they are now, the flags, the trace counter and the shared
    // logs; before anything changes, the project as it stands is copied into the log folder as
    // "<project name>_<stamp>.orv" (GetProjectCopy).
    int StartThread();
    // Why the last StartThread did not start (empty when nothing but a run under way or the
    // thread stood in its way).
    const CString& GetStartRefusal() const { return m_strStartRefusal; }
    // The copy of the project written at the last start; empty when there was no project file
    // to copy.
    const CString& GetProjectCopy() const { return m_strProjectCopy; }
    // Asks the run to stop (the user's stop): the worker ends at its next check.
    static void Abort();
    // Waits until the worker of this object has ended; on the user-interface thread it handles
    // the worker's messages meanwhile. 0.
    int WaitForFinish();
    BOOL IsRunning() const { return m_bWorkerActive.load(); }
    // One status line to the owner (0x8200), formatted printf-style.
    void ShowMessage(LPCTSTR lpszFormat, ...) __attribute__((format(printf, 2, 3)));
    void ShowMessageID(UINT nID, ...);
    // The worker: 0x8201, Main, then the final line and 0x8202 or 0x8203.
    static int ThreadProc(CAutoHP* pAutoHP);
    // The band loop of a run.
    void Main();
    // Prepares a run; 0 when there is no model or no working subsystem (the reason noted).
    int InitProcess();
    // The name map built anew and handed with the model and the result-data list to the result
    // view and the updater; the source side taken.
    void BindWorkingObjects();
    void PreFreqProcess(int i);
    void PostFreqProcess(int i, int bSaveTargetErr);
    // Saves the project on the user-interface thread without asking; a project without a file
    // is not saved, and the process log says so.
    void SaveProject();
    // The post-process P3 of the band (SACS models only, else 0): 1 when it ran, 0 when it
    // failed (the run fails with its reason), -1 on abort.
    int P3_Main();
    // The dip removal after the last band (SACS models only, else 0), then the results of all
    // bands, the save and the error tables: 1 when it ran, 0 when it failed (the run fails with
    // its reason), -1 on abort.
    int P3_RemoveCLFDips();
    // The stage processes of a band (process options 0 to 3) by the model type and the option:
    // 0 when the run failed in them, else 1 (also after a stop).
    int RunStageBranch();
    // The process option a run takes once it is prepared: 5 (the result update, the save, the
    // error tables and P3), whatever its settings carry.
    virtual int RunProcessOption() const;
    // ST_SRC_GROUP and m_mapTargetValue made again from the copies taken at the start of the run.
    void RestoreStructureGroups();
    // 1 when m_bTrInit is 0 and the name is the main target, either named with or without its
    // wave sign: the settings give the target with it, the working table and the layers without.
    int IsTargetSubsystem(LPCTSTR lpszName) const;
    // 1 when more sources of the model's results lie on the right side than on the left one.
    int CalcSrcSide();
    // Whether a run can change the model: 0 when it can (a SACS model; also without a model,
    // which the run refuses itself), else message 8245 with its text in strText, naming the
    // model's update type (FULL or SAC), whose runs only update the results, save the project
    // and write the error tables.
    static UINT CheckRunChangesModel(const CSEAModelData* pModel, CString& strText);
    // Whether a run can keep its work: 0 when the project's folder takes the saves (or the
    // project has no file yet) and the log folder is a folder that takes the logs; else the
    // message that names the folder at fault (9053 to 9055) with its text in strText.
    static UINT CheckRunFolders(CString& strText);
    // The reason of a failed run; empty when it did not fail.
    const CString& GetFailure() const { return m_strFailure; }
    const CString& GetStamp() const { return m_strStamp; }

    // ---- queries of the model, the results and the measurement ---------------------------------
    int GetModelResultData(std::vector<CHSEAResultData*>& results);
    int GetModelStResultData(std::vector<CHSEAResultData*>& results);
    int GetModelAcResultData(std::vector<CHSEAResultData*>& results);
    int SelectStResultData(std::vector<CHSEAResultData*>& results);
    int SelectAcResultData(std::vector<CHSEAResultData*>& results);
    int GetStSourceResultData(std::vector<CHSEAResultData*>& results);
    int GetAcSourceResultData(std::vector<CHSEAResultData*>& results);
    int GetAllSourceResultData(std::vector<CHSEAResultData*>& results);
    CHSEAResultData* FindResultData(LPCTSTR lpszSource);
    // The sources of the structure and acoustic groups that have no result data of the model,
    // one name a line; empty when every source has one.
    CString GetMissingSourceResults();
    int FindSourceIndex(LPCTSTR lpszSource) const;
    int GetSourceSubsystems(CHSEASubsystemTable& table) const;
    int GetStSourceSubsystems(CHSEASubsystemTable& table) const;
    int GetAcSourceSubsystems(CHSEASubsystemTable& table) const;
    int GetModelSourceSubsystems(CHSEASubsystemTable& table);
    int GetModelStSourceSubsystems(CHSEASubsystemTable& table);
    int GetModelAcSourceSubsystems(CHSEASubsystemTable& table);
    // The source subsystems of the model's results in the project's order, structural ones into
    // pStructure and acoustic ones into pAcoustic (either may be null); for the run's dialogs.
    static void GetModelSources(CMElement* pProject, const CSEAModelData* pModel, CHSEASubsystemTable* pStructure,
                                CHSEASubsystemTable* pAcoustic);
    int GetGroupSubsystems(CHSEASubsystemTable& table) const;
    int GetStGroupSubsystems(CHSEASubsystemTable& table) const;
    int GetAcGroupSubsystems(CHSEASubsystemTable& table) const;
    // The shell subsystems (types 1 to 4) and the cavities (type 6) of the imported model, in
    // the order of the project's table.
    int GetShellSubsystems(CHSEASubsystemTable& table) const;
    int GetCavitySubsystems(CHSEASubsystemTable& table) const;
    const CString& GetTargetSubsystem() const { return m_strTarget; }
    int GetTargetSubsystems(CHSEASubsystemTable& table);
    BOOL IsTargetLike(LPCTSTR lpszName) const;
    BOOL IsModClf(LPCTSTR lpszSource, LPCTSTR lpszTarget) const;
    BOOL IsModClfOfType(LPCTSTR lpszFirst, LPCTSTR lpszSecond, int nCode) const;
    int GetConnectedToTarget(CHSEASubsystemTable& table, BOOL bSort, CHSEAResultData* pResult, int nBand);
    double GetMaxClf(LPCTSTR lpszFirst, LPCTSTR lpszSecond, int nBand);
    // 0 when no cap applies.
    double GetSafeMaxClf(LPCTSTR lpszFirst, LPCTSTR lpszSecond, int nBand);
    double GetExpER(LPCTSTR lpszFirst, LPCTSTR lpszSecond, int nBand);
    double GetExpClf(LPCTSTR lpszFirst, LPCTSTR lpszSecond, int nBand);
    // The largest measured ratio of the pair over the bands times the factor option (0.01 when
    // the option is empty or no number); 0 when no ratio is above 0.
    double GetMaxExpER(LPCTSTR lpszFirst, LPCTSTR lpszSecond);
    // 0 FULL, 1 SAC, 2 SACS; 2 without a model.
    int GetModelType() const;
    BOOL IsStructure(LPCTSTR lpszName) const;
    BOOL IsAcoustic(LPCTSTR lpszName) const;

    // ---- per-band services ------------------------------------------------------------------------
    void RecalcResultData(const std::vector<CHSEAResultData*>& results, int nBand);
    // nBand -1: every band of FREQ.
    void UpdateAllResultData(int nBand);
    void SaveTargetErr();
    void CheckModel();
    static void TargetValueListCopy(std::map<CString, double>& target, const std::map<CString, double>& source);
    static void ResetAllTargetValue(std::map<CString, double>& map, double dValue);

    // ---- the parameter record ---------------------------------------------------------------
    // Writes "AHP_PARAMS_<stamp>.txt" into the log folder: the settings of the run, one sheet key
    // and its values per line. Nothing is written when the file cannot be made.
    void WriteAHPParams();
    // The target value of a source subsystem; 0 when the map has none (the map is not changed).
    double GetTargetValue(LPCTSTR lpszSubsystem) const;

    // ---- the transmission-CLF list ----------------------------------------------------------
    // Opens the trace "TrInitLog_<time>.txt", empties the four pair-value lists, builds the
    // transmission-CLF list from the project's transmission-CLF data and closes the trace; 1.
    int InitTrClfLists();
    // The transmission-CLF list over the run's bands from every CLF function of the project's
    // kind-95 data named by string 8162; functions of pairs that the model does not connect
    // mark the paths of the listed pairs instead. 1.
    int BuildTrClfList();
    // Adds the function's pair (names without wave suffix) to the transmission-CLF list, or
    // overwrites its entry: row 0 from direction 0, row 1 from direction 1, at the run's bands.
    int AddTrClfValue(CHSEAClfFunction* pFunction);
    CAHPPairValList& GetTrClfList() { return m_lstPairVal4; }
    // The CLF functions of the project's transmission-CLF data (kind-95 data named by string
    // 8162), in the project's order; the count.
    int CollectTrClfFunctions(std::vector<CHSEAClfFunction*>& functions) const;
    // The CLF functions of the transmission-CLF data of the project's target subsystems only
    // (the project's elements named by string 8162 after each target, in target order); the count.
    int CollectTargetTrClfFunctions(std::vector<CHSEAClfFunction*>& functions) const;

    // ---- steps --------------------------------------------------------------------------------
    // After a sub-step that may reach the updater's repeat limit: with both flags set it clears
    // them (the loop-abort flag first) and gives 1, go on; with the abort flag alone it gives 0,
    // leave; with neither, 1.
    static int ResumeAfterLoopAbort();
    CDbgFile* GetProcessLog() { return &m_logOutput; }

    // ---- CLF steps of the correction flows (AutoHPClfSteps.cpp, AutoHPChainSteps.cpp,
    // AutoHPTrClfCheck.cpp, AutoHPSacs.cpp) ---------------------------------------------------
    // Subsystem names are those of the working table (without wave sign); each look-up maps
    // them through the name map. Steps answer 1 YES / done, 0 NO / undone, -1 aborted and -2
    // refused, and -1 at once while the abort flag is set.
    //
    // Applies the changes (first name the CLF's source, key 1 the band, key 2 the type) as one
    // update and keeps it only when the summed MER error of SS over the candidates decreased:
    // 1 kept, 0 undone (also for equal totals), -2 a modal energy turned negative and the
    // update was undone, -1 the abort flag was found in the change loop (nothing applied).
    int TotalErrorImprovement(const CAHPPairVal2List& changes, const std::vector<CHSEAResultData*>& candidates,
                              CHSEAResultData* pOwn, LPCTSTR lpszSS, int bApply, int nMode);
    // The part of the MER error of SS in the result that exceeds its source's target value; 0
    // when the measured ratio of source to SS is not above 0 or the error is missing.
    double EvalSourceError(CHSEAResultData* pResult, LPCTSTR lpszSS, int bApply, int nMode);
    // The sum of EvalSourceError over the list (GetEvalResultData's list when none is given).
    double CalcTotalErrorEval(const std::vector<CHSEAResultData*>* pList, LPCTSTR lpszSS, int bApply, int nMode);
    // The results of all sources whose measured ratio to SS at the band is above 0. 1.
    int GetEvalResultData(std::vector<CHSEAResultData*>& list, LPCTSTR lpszSS);
    // Removes from the candidates (the own result kept) each result whose source already
    // holds a global CLF to a receiver of the changes; nothing while SS is not above its
    // measured ratio in the own result. 1, -1 on abort.
    int ExcludeCoupledSources(const CAHPPairVal2List& changes, CHSEAResultData* pOwn, LPCTSTR lpszSS,
                              std::vector<CHSEAResultData*>& candidates);
    // 1 when SS is coupled to the main target with code 1 in band 0, in the structure stage
    // after its first cycle, SS not the target itself; else 0.
    int IsTargetCoupled(LPCTSTR lpszSS);
    // 1 when the name without its wave sign is a network of the project.
    int HasNetwork(LPCTSTR lpszName) const;
    // Applies the pending values as one update ("%s" the box tag of its lines): 1 applied and
    // kept; 0 for an empty list, a refused update, or one undone after a negative modal energy.
    int UPDATE_CLFs(LPCTSTR lpszTag, const CAHPPairVal2List& values);
    // Raise and lower the direct (bDirect 1) or global CLF SS1 to SS2 until the MER error of
    // SS2 meets its target value: the bold value first, then false position. 1 met (or on the
    // right side already), 0 cannot get there, -2 excluded, missing error, negative energy, or
    // (lowering) fewer than two dominant paths, -1 aborted or no result data.
    int CLF_UP(CHSEAResultData* pResult, LPCTSTR lpszSS1, LPCTSTR lpszSS2, int bDirect, double* pBound);
    int CLF_DOWN(CHSEAResultData* pResult, LPCTSTR lpszSS1, LPCTSTR lpszSS2, int bDirect);
    // The branch that takes no CLF step: 1, nothing written.
    int SkipClfStep(CHSEAResultData* pResult, LPCTSTR lpszSS1, LPCTSTR lpszSS2, void* pUnused);

    // Pending CLFs of a chain (into the list; the model is not changed). Only values above 0
    // are written: a value of 0 or less is no CLF, and one such entry would make the updater
    // refuse the caller's whole update.
    int UPDATE_CLF12(CHSEAResultData* pResult, LPCTSTR lpszSS1, LPCTSTR lpszSS2, CAHPPairVal2List& pending);
    int UPDATE_CLF23(CHSEAResultData* pResult, LPCTSTR lpszSS2, LPCTSTR lpszSS3, CAHPPairVal2List& pending);
    int UPDATE_CLF13(CHSEAResultData* pResult, LPCTSTR lpszSS1, LPCTSTR lpszSS2, LPCTSTR lpszSS3,
                     CAHPPairVal2List& pending, double* pNewClf13, CAHPPairVal2List* pAlpha);
    int DistributeTrClf13(LPCTSTR lpszSS1, LPCTSTR lpszSS2, LPCTSTR lpszSS3, LPCTSTR lpszSS3Signed, double dN3,
                          CAHPPairVal2List& alpha, double dNewClf13, CAHPPairVal2List& pending);
    int ScaleClf23(const CAHPPairVal2* pAlpha, LPCTSTR lpszSS3, LPCTSTR lpszSS3Signed, double dN3, double dNewClf13,
                   CAHPPairVal2List& pending);
    // Recomputes the entry's value at the current band through the cavity of its path (the
    // windowless secondary transmission-CLF calculation, which brings the model's transmissions
    // to the project's transmission CLFs): 1 done, 0 otherwise.
    int RecalcTrClfValue(CAHPTrClfVal* pEntry);
    static constexpr int kChainMaxPasses = 100;  // passes of UPDATE_CLF23
    static constexpr int kClfSearchMaxPasses = 100;  // false-position passes of CLF_UP / CLF_DOWN

    // The transmission-CLF check of a band (every run band for a negative band): where the
    // model transmits less than the list, new direct CLFs are collected and applied as one
    // update, undone for all bands when any band gets a negative modal energy. 1.
    int CheckTrClf(const std::vector<CHSEAResultData*>& results, int nBand);
    // The model's transmission CLF SS1 to SS3: direct plus measured ER × CLF over each plate.
    double TC2(LPCTSTR lpszSS1, LPCTSTR lpszSS3, int nBand);
    int CorrectTrClf13RadClf(LPCTSTR lpszSS1, LPCTSTR lpszSS3, int nBand, double dNewTr, CAHPPairVal2List& changes);
    // Appends the CLFs of every transmission path to "<prefix>_<band>_<stamp>.txt". 1.
    int DumpRadClfMassLawClf(LPCTSTR lpszPrefix, int nBand);
    // The structural subsystems connected (mask) to SS1 and to SS3 at the band, in SS1's order.
    void FindTrClfCandidates(LPCTSTR lpszSS1, LPCTSTR lpszSS3, int nBand, BYTE nMask, CHSEASubsystemTable& out);

    // SACS global CLFs: each structure source gets a direct or global CLF to each receiver of
    // the target from the measured ratio and the allowed CLF; global CLFs are then lowered
    // while a modal energy stays negative. 1, -1 on abort.
    int SACS_ApplyGCLFs();
    int SACS_ApplyGCLFs2(CUpdateLog* pLog, int nBand);
    int SACS_ApplyGCLFs3(int nBand, const std::vector<CHSEAResultData*>& results);
    int SACS_g7(int nBand, CHSEAResultData* pResult);
    int SACS_g7T(int nBand, CHSEAResultData* pResult);
    // The receivers of the model's CLF modifier list, each once, without wave sign.
    void GetSlaveReceivers(CHSEASubsystemTable& table) const;

    // The name with its wave sign (as the project knows it), the canonical name of the name map
    // (the name itself when the map has none), a source's result data by name with or without
    // wave sign, a source's target value (3.0 without an entry) and a band's centre frequency.
    // TargetValueOf takes the source named with or without its wave sign.
    CString WithWaveSign(LPCTSTR lpszName) const;
    CString CanonicalName(LPCTSTR lpszName) const;
    CHSEAResultData* FindSourceResultData(LPCTSTR lpszName);
    double GetSourceTargetValue(CHSEAResultData* pResult) const;
    double TargetValueOf(LPCTSTR lpszSource, double dDefault = 3.0) const;
    double GetBandCentre(int nBand) const;
    // Binds the result at the band (the current band for -1) with the name map.
    void BindResult(CAHPResultData& result, CHSEAResultData* pResult, int nBand = -1);

    // ---- listed and AS2 CLF corrections, acoustic-correction entry (AutoHPAcCorrection.cpp) --
    // For every run band and every pair of working subsystems that the model connects (band 0):
    // where the direct CLF plus the directly-coupled global CLF exceeds the measured CLF, both
    // are scaled so that their sum is 0.99 times the measured one, as one update of every band;
    // a negative modal energy in any run band takes the whole update back. Rows go to the
    // process-wide log "CorrectClfs_<stamp>.txt".
    void CorrectClfs();
    // One pair (names as the working table has them) at the band: the records into the log,
    // nothing when the model's CLFs do not exceed the measured CLF.
    void CorrectClf(CUpdateLog* pLog, LPCTSTR lpszSource, LPCTSTR lpszTarget, int nBand);
    // Scales the direct CLFs between each acoustic source and its structural neighbours by the
    // frequency factor (1 above 1000 Hz) where no safe maximum caps the pair, as one update;
    // rows in "AS2_Clf_correction_<stamp>.txt". A negative modal energy in any run band takes
    // the update back. 1.
    int AC_No2();
    // Rebuilds m_lstClfUpDown from the direct-CLF records of the band in the model's update
    // logs of the band's serial-number range, and writes "AC1_UpdateClf_<f>_<stamp>.txt".
    void MakeClfUpDownList(int nBand);
    // The first-layer correction when SSt lies in layer 0 of the current source, else the
    // second-layer one; their result, -1 on abort.
    virtual int AC_Correction(tagAcBoxContext* pContext);

    // ---- CLF primitives and second-layer path boxes (AutoHPAcBoxes.cpp) ----------------------
    // The prefix is the caller's box tag, the roles the log names of the two subsystems; the
    // result data argument is the caller's and is not used. Results: 1 YES / done, 0 NO, -1
    // abort, -2 a needed value is missing ("exception occurs"), 19 taken back or not connected.
    //
    // 1 when the global CLF name1->name2 does not exceed the direct one (change the direct CLF),
    // 0 otherwise. No abort test.
    int COMP_DGCLF(LPCTSTR lpszPrefix, CHSEAResultData* pResult, LPCTSTR lpszRole1, LPCTSTR lpszName1,
                   LPCTSTR lpszRole2, LPCTSTR lpszName2);
    // The current direct (bDirect) or global CLF and that value times the factor into the
    // outputs (both unset first); 19 when a direct pair is not connected, -2 when the CLF is not
    // above 0. The model is not changed.
    int DGCLF_UPDOWN(LPCTSTR lpszPrefix, CHSEAResultData* pResult, LPCTSTR lpszRole1, LPCTSTR lpszName1,
                     LPCTSTR lpszRole2, LPCTSTR lpszName2, double& dOld, double& dNew, double dFactor, int bDirect);
    // 1 when the direct (bDirect) or global CLF name1->name2 is above 0. No abort test.
    int CLF_EXIST(LPCTSTR lpszPrefix, CHSEAResultData* pResult, LPCTSTR lpszRole1, LPCTSTR lpszName1,
                  LPCTSTR lpszRole2, LPCTSTR lpszName2, int bDirect);
    // Sets one CLF as one update: 1 applied, 0 excluded or refused by the updater, -2 a value
    // not above 0, 19 taken back after a negative modal energy.
    int DGCLF_UPDATE(LPCTSTR lpszPrefix, CHSEAResultData* pResult, LPCTSTR lpszRole1, LPCTSTR lpszName1,
                     LPCTSTR lpszRole2, LPCTSTR lpszName2, double dNewValue, int bDirect);
    // The entry of a target that is the main target: 2 done (within its target value, not too
    // high, or fed through a transmission CLF), 17 go on in the first layer, 18 in the second;
    // -2 when its error is missing, and -1 / -2 of box 6 passed on.
    int Correct_AC_CI(tagAcBoxContext* pContext, int nCaller);
    // Sets the global CLF SS0->SSt to halves of its safe maximum until SSt meets its target
    // value: 19 at every end, -2 without a safe maximum, an error or a change, -1 on abort.
    int AC2_A2L_RB(tagAcBoxContext* pContext);
    int AC2_BOX_A2L05(tagAcBoxContext* pContext);
    int AC2_BOX_A2L06(tagAcBoxContext* pContext);
    int AC2_BOX_A2L07(tagAcBoxContext* pContext);
    int AC2_BOX_A2L08(tagAcBoxContext* pContext);
    int AC2_BOX_A2L09(tagAcBoxContext* pContext);
    int AC2_BOX_A2L10(tagAcBoxContext* pContext);
    int AC2_BOX_A2L11(tagAcBoxContext* pContext);
    int AC2_BOX_C2L01(tagAcBoxContext* pContext);
    int AC2_BOX_C2L02(tagAcBoxContext* pContext);
    int AC2_BOX_C2L03(tagAcBoxContext* pContext);
    int AC2_BOX_C2L04(tagAcBoxContext* pContext);
    int AC2_BOX_C2L04a(tagAcBoxContext* pContext);
    int AC2_BOX_C2L05(tagAcBoxContext* pContext);
    int AC2_BOX_C2L06(tagAcBoxContext* pContext);
    int AC2_BOX_C2L07(tagAcBoxContext* pContext);
    int AC2_BOX_C2L08(tagAcBoxContext* pContext);
    int AC2_BOX_C2L09(tagAcBoxContext* pContext);
    int AC2_BOX_6b3(tagAcBoxContext* pContext);
    int AC2_BOX_2a(tagAcBoxContext* pContext);
    // Lowers the global CLF SS00->SSt by 0.8 and keeps it while the other acoustic sources stay
    // in their window: 16 when SSt is still outside its target value, else 19.
    int AC2_G1(tagAcBoxContext* pContext);
    // 1 when the MER error of every subsystem of the layer tables (per result, per layer; a
    // negative index takes them all) is within its check value, 0 at the first outside it and
    // while the abort flag is set.
    int CheckErrorValue(const std::vector<std::vector<std::unique_ptr<CSSTbl1D>>>& layers,
                        const std::vector<CHSEAResultData*>& results, int nBand, int nResult, int nLayer);

    // ---- transmission-CLF alpha values and CLF targets (AutoHPClfTargets.cpp) -----------------
    // For a transmission CLF function whose receiver is the main target: per run band the alpha of
    // every structural intermediate SS2 (into the alpha list) and the CLF13 alpha (into the
    // CLF13-alpha list), traced into TrInitLog; 0 for any other function, or without the
    // analytical model. 1.
    int CreateClf13Alpha(CHSEAClfFunction* pFunction);
    // The target direct CLFs of the function's pairs into the CLF target list; 0 for a function
    // whose receiver is not the main target. 1.
    int CreateClfTargets(CHSEAClfFunction* pFunction);
    // The positive values of the CLF target list as one update of the model (SACS: then the
    // global CLFs of the structure sources at every run band). 1.
    int ApplyClfTargets();

    // ---- transmission-CLF initialisation (AutoHPTrClfInit.cpp) ---------------------------------
    // Unless every target has transmission-CLF data: the first-layer acoustic correction over all
    // bands of the model, then the model rebuilt from the initial-model databases. 1 done (or
    // nothing to do); 0 aborted in the band loop or the rebuild failed. The band list and the
    // initialising flags are given back on every way out.
    int InitTrClfProcess();
    // The all-subsystem list (acoustic subsystems connected to the main target) and the working
    // objects; 0 when the list stays empty.
    int TrClf_Init();
    // The first-layer acoustic correction over the acoustic sources at the current band.
    void TrCLF_1stAC();
    // A new initial model made (on the user-interface thread), copied into the model under update
    // and removed again; 0 when none could be made.
    int TrCLF_Calc();
    // The new initial model of TrCLF_Calc, made from the initial-model databases and added to the
    // project; null when it cannot be made. Runs on the user-interface thread.
    virtual CHSEAModelData* CreateTrClfModel(CHSEAModelData* pModel);
    CHSEASubsystemTable m_tblAllSS;       // acoustic subsystems connected to the main target
    std::vector<double> m_arrBandValues;  // one value per band of the model
    int m_bTrClfInit = 0;                 // 1 (with m_bTrInit) while InitTrClfProcess runs its band loop

    // ---- coupling initialisation of input-power couples (AutoHPCouple.cpp) ---------------------
    // Every source as main: its couple subs of the current band, largest calculated MER first,
    // each lowered by CP_Process. 1 done (at once in slave mode), 0 when a CP_Process gave up,
    // -1 aborted.
    int CoupleInitProcess();
    // Lowers the coupling between the main SS0 and the sub SS1 by 0.8 per pass on the first
    // dominant paths until the MER error of SS1 in SS0's result lies within +-0.1: 1 converged,
    // 0 gave up (also for a missing error), -1 aborted.
    int CP_Process(LPCTSTR lpszSS0, LPCTSTR lpszSS1);
    // The subs of the main's couples at the current band, in list order; their number.
    int GetCoupleSubs(LPCTSTR lpszMain, CHSEASubsystemTable& table);
    // A result of the model with 1 W into the subsystem, solved for the current band only; owned
    // by the caller (InternalRelease), not in the project. Null when it cannot be made.
    CHSEAResultData* CreateUnitInputResult(LPCTSTR lpszName);
    static constexpr int kCoupleMaxPasses = 100;  // passes of CP_Process

    // ---- cavity-interior correction (AutoHPCavInterior.cpp) ------------------------------------
    // Lowers (DownCorrection2nd) or raises (UpCorrectCavInterior) the inflow of SSci when its MER
    // error misses the target value: 1 after a correction, -1 when none was needed or aborted.
    int CorrectCavInterior(LPCTSTR lpszSSci, double dTarget);
    // Raises the direct CLFs from the feeders of SSt one feeder after another, each change tried
    // by TotalErrorImprovement: 1 done, 0 no feeder, a failed trial or a pass that would repeat
    // unchanged, -1 aborted.
    int UpCorrectCavInterior(LPCTSTR lpszSSt, double dTarget, double dFactor);
    // The feeders of SSt: the first subsystems of its dominant paths (CI01), or in slave mode its
    // neighbours with a type-1 CLF modifier (CI01t). 1, 0 without paths, -1 aborted.
    int CI01(LPCTSTR lpszSSt, CHSEASubsystemTable& table);
    int CI01t(LPCTSTR lpszSSt, CHSEASubsystemTable& table);
    // The candidate, not excluded, with the smallest positive ratio of its CLF into SSt to its
    // safe maximum (CI234 also needs a measured ratio from the source); empty when none.
    CString CI234(LPCTSTR lpszSSt, const CHSEASubsystemTable& candidates, const CHSEASubsystemTable& excluded);
    CString CI234t(LPCTSTR lpszSSt, const CHSEASubsystemTable& candidates, const CHSEASubsystemTable& excluded);
    static constexpr int kCavDownMaxSteps = 100;  // DownCorrection2nd steps of CorrectCavInterior
    static constexpr int kCavMaxPasses = 100;     // passes of UpCorrectCavInterior

    // ---- down and up corrections of a structure target (AutoHPDownUp.cpp) ---------------------
    // The lowering of a first-layer target along its dominant path: 0 on abort, for a null
    // SS2 and when an acoustic-to-structure step left SS2 off its target value; else 1.
    virtual int DownCorrection(LPCTSTR lpszSS2, double dTarget);
    // One lowering step of a deeper-layer target, tried by the total error: 1 when the trial
    // improved it and stays applied (another step may follow); 0 otherwise and on abort.
    virtual int DownCorrection2nd(LPCTSTR lpszSS, double dTarget);
    // The raise of a deeper-layer target: through the charts, or along the subsystems that
    // carry at least a fifth of its inflow (FuncN). 1 when a step reports success, 0 on abort
    // or without a dominant path, else the result of the chart that ends it.
    virtual int UpCorrection2nd(LPCTSTR lpszSSt, double dTarget);
    // The path step of UpCorrection2nd for SSn: 0 when SSn is skipped, needs no change or its
    // first chart succeeded; else the result of the second chart.
    int FuncN(LPCTSTR lpszSSn, LPCTSTR lpszSSt, double dTarget);
    // 1 when SSt stays inside its window (mode "U": below it, "D": above minus it) under every
    // other source of the set ("ST", "AC", "ALL", else the group's results), 0 at the first
    // source outside it. Each line begins with the label.
    virtual int CheckOtherSrcErrors(LPCTSTR lpszLabel, LPCTSTR lpszMode, LPCTSTR lpszSSt, LPCTSTR lpszSet);
    // The first input subsystem of a result, without wave sign; empty for none.
    static CString FirstInputSubsystem(CHSEAResultData* pResult);
    // A subsystem that is the first input subsystem of one of the group's results.
    BOOL IsGroupSource(LPCTSTR lpszName) const;
    // Makes the subsystem the target for a nested correction (the target stack and the work
    // tables kept around it): the nested result, or -1 when it is already on the stack.
    int ChangeTarget(LPCTSTR lpszName, double dTarget);

    // ---- up-correction B-steps, other-source corrections, post checks (AutoHPBSteps.cpp) -------
    // Raise of the coupling from the current source into SS2: 0 aborted or no SS2, 1 done, else
    // the result of B5 (through the global CLF) or B2 (through the direct CLF).
    virtual int UpCorrection(LPCTSTR lpszSS2, double dTarget);
    int B5(LPCTSTR lpszSS2, double dTarget);  // 0 aborted or no SS2, else 1
    // 0 aborted, no candidate or the direct CLF missing; 1 done; else B3's result.
    int B2(LPCTSTR lpszSS2, double dTarget);
    int B3(LPCTSTR lpszSS2, double dTarget);  // 0 aborted, else 1
    // The index of the member with the largest (bLargest 1) or smallest direct CLF from SS,
    // missing values passed over; -1 when no member has a value (the output then unchanged).
    int SelectDClfExtreme(int bLargest, LPCTSTR lpszSS, const CHSEASubsystemTable& table, int nBand, double& dValue);
    // Lowers, for every source of the group, the other sources' subsystems above their target
    // value (DownCorrection for layer 0, DownCorrection2nd otherwise). The last result stays
    // the current one. 0.
    virtual int CorrectOtherSrcSSs(int nLayer);
    // Sets a direct (bDirect 1) or global CLF as one update and takes it back after a negative
    // modal energy, with the caller's lines: 1 kept, 0 taken back, -1 refused by the updater.
    int BStepApply(int bDirect, LPCTSTR lpszFrom, LPCTSTR lpszTo, double dValue, LPCTSTR lpszUpdate,
                   LPCTSTR lpszNegative, LPCTSTR lpszUndo);
    // The raise of the direct CLF SS1 to SS2 that closes a pass of B2 (bB2 1) and B3: 1 the
    // step ends, 0 another pass follows.
    int BStepRaisePass(LPCTSTR lpszSS1, LPCTSTR lpszSS2, int bB2);
    // Layer 0 of the current source; empty when it has none.
    void GetCurrentLayer0(CHSEASubsystemTable& table) const;
    int PostLoopCheck();     // 0
    int PostInverseCheck();  // 1 (0 when aborted on entry)
    // SS followed by the earlier nodes of its first looped dominant path, last to first.
    BOOL GetLoopedPathSubsystems(CHSEAResultData* pResult, LPCTSTR lpszSS, CHSEASubsystemTable& table);
    // The first structural head of the source's dominant paths with a direct CLF into it.
    BOOL GetInversePathSubsystem(CHSEAResultData* pResult, CString& strName);

    // ---- structure flow charts of a candidate (AutoHPStructureCharts.cpp, AutoHPUpCharts.cpp) --
    // Each works on a candidate SSn that feeds the target SSt (or on SSt alone) against the
    // target error, changes CLFs through the updater and answers as noted; 0 at once while the
    // abort flag is set. A safe maximum CLF of 0 or less means the pair has none.
    // 0 go on with Func10, 1 stop this candidate.
    virtual int Func24(LPCTSTR lpszSSn, LPCTSTR lpszSSt, double dTarget);
    // 0 the CLF SSn->SSt stands at its maximum; 1 done; else FuncB2's or FuncB3's result.
    virtual int Func10(LPCTSTR lpszSSn, LPCTSTR lpszSSt, double dTarget);
    // 0 not corrected here; 1 corrected or stopped; else Func17a's result.
    virtual int FuncB2(LPCTSTR lpszSSn, LPCTSTR lpszSSt, double dTarget);
    // 0 not corrected; 1 SSt within the target error; else FuncB4's or Func17a's result.
    virtual int FuncB3(LPCTSTR lpszSSn, LPCTSTR lpszSSt, double dTarget);
    // FuncB3's chart without hand-over: 1 only when SSt came within the target error.
    virtual int FuncB3a(LPCTSTR lpszSSn, LPCTSTR lpszSSt, double dTarget);
    // 0 not corrected; 1 done.
    virtual int FuncB4(LPCTSTR lpszSSn, LPCTSTR lpszSSt, double dTarget);
    // 1 when every other source with a positive measured ratio to SSt sees SSt above its
    // measurement (also when there is none).
    virtual int Func3ab(LPCTSTR lpszSSt);
    // 20 the other sources refuse; 0 no candidate or no raise; 1 done; else FuncB2's or Func17a's.
    virtual int FuncC(LPCTSTR lpszSSt, double dTarget);
    // 1 corrected; 0 aborted; else Func17a's result.
    virtual int Func15(LPCTSTR lpszSSt, double dTarget);
    // 0 no global CLF of kind 83 from the source into SSt; 1 handled.
    virtual int Func17(LPCTSTR lpszSSt, double dTarget);
    // 1 (0 only when aborted on entry).
    virtual int Func17a(LPCTSTR lpszSSt, double dTarget);
    // The candidates of Func17a into W: the heads of SSt's dominant paths, then its directly
    // coupled neighbours by measured MER, largest first. TRUE when W holds any.
    BOOL Func113(LPCTSTR lpszSSt, CHSEASubsystemTable& W);
    // The chart of FuncB3 (bVariant 0) and of FuncB3a (bVariant 1, its own line texts, no
    // hand-over to FuncB4, Func17 or Func17a).
    int FuncB3Chart(LPCTSTR lpszSSn, LPCTSTR lpszSSt, double dTarget, int bVariant);
    // Orders the table by measured MER, largest first; equal values keep their places. 1.
    int SortByMER(CHSEASubsystemTable& table);
    // The charts' shared reads: the target value of SS under a source (1.0 next to the main
    // target), the subsystems the model links with SS at the band (a CLF from SS to a subsystem
    // connected with it, in the order of the project's subsystems, names without wave signs),
    // and whether a pair is directly coupled (connection flag 1 at band index 0).
    double ChartTargetValue(CHSEAResultData* pResult, LPCTSTR lpszSS);
    void ChartLinkedSubsystems(LPCTSTR lpszSS, CHSEASubsystemTable& table) const;
    // The link mode of CHSEAData::GetConnectedSubsystems that takes a CLF from the subsystem to
    // one connected with it.
    static constexpr BYTE kLinkedByClf = 1;
    BOOL ChartDirectlyCoupled(LPCTSTR lpszFirst, LPCTSTR lpszSecond) const;
    // The heads of SS's dominant paths under the result (CalcCheckPaths) that carry at least the
    // share of its inflow, each once.
    void ChartPathHeads(CHSEAResultData* pResult, LPCTSTR lpszSS, double dShare, CHSEASubsystemTable& table);
    // Boxes (8) and (27): the raise of the direct CLF SSn->SSt by CLF_UP. 1 the chart ends with
    // 1 (met, or CLF_UP's exception); 0 the CLF stands at its safe maximum; 2 it does not.
    int ChartRaiseDirect(LPCTSTR lpszSSn, LPCTSTR lpszSSt);
    // A halving box's change of the global CLF a->b with its update line ("<box>\tUpdate
    // <name>=%e") and the negative-energy check: -1 refused (no CLF, nothing changed), 0 undone
    // after a negative modal energy, 1 applied. Then box (3): 1 when SSt's error (into dErr)
    // lies within the target error.
    int ChartHalvingUpdate(LPCTSTR lpszBox, LPCTSTR lpszName, LPCTSTR lpszFirst, LPCTSTR lpszSecond, double dNew);
    int ChartWithinTarget(LPCTSTR lpszSSt, double dTarget, double& dErr);
    static constexpr int kChartMaxPasses = 200;  // passes of a chart loop the updater cannot end


    // ---- first-layer acoustic correction flow chart (AutoHPAcChart1.cpp) ----------------------
    // Runs the chart for the context's SSt and SS0: 1 at an end, 0 after an abort or an
    // "exception occurs", -1 when box 30-9 answers YES, and AC_Correction's result when box 31-2
    // answers YES.
    virtual int AC_Correction1st(tagAcBoxContext* pContext);
    // Runs the chart from row nRow of its transition table (row 0 is the initialisation).
    int RunAc1Chart(tagAcBoxContext* pContext, int nRow);
    // Runs the box or step of row nRow; nPrev is the result that led there.
    virtual int RunAc1Place(int nRow, tagAcBoxContext* pContext, int nPrev);
    // A row whose box column names no box or step (a broken table): "exception occurs" and -2.
    int Ac1UnknownPlace(const char* pszBox);
    // -1 aborted; 23 when SSt is the main target, else 1.
    virtual int AC_Init(tagAcBoxContext* pContext);
    // Box results: -1 aborted, -2 "exception occurs", 1 YES, 0 NO; box 3 answers 2 when SSt is
    // in no layer of the current source.
    // The lines of SS0, SSt and SSt's error under the box tag; false ("exception occurs"
    // written) when the error is missing.
    bool Ac1TargetError(const char* pszTag, tagAcBoxContext* pContext, double& e);
    int AC1_BOX_2(tagAcBoxContext* pContext);
    int AC1_BOX_2a(tagAcBoxContext* pContext);
    int AC1_BOX_3(tagAcBoxContext* pContext);
    int AC1_BOX_3a(tagAcBoxContext* pContext);
    int AC1_BOX_5(tagAcBoxContext* pContext);
    // The subsystem that feeds SSt: the first one of the first dominant path into SSt that is not
    // SSt itself (else of the last path), mirrored to the source side, into SS1; the paths go
    // into DpSSt.
    virtual int AC1_BOX_6(tagAcBoxContext* pContext);
    // (The steps below and the driver's own steps after them: AutoHPAc1Steps.cpp.)
    // The total-error check of the chart's CLF steps over all sources' results: 1 the change
    // stays, 19 it was taken back (box 16 follows); other results of the trial as they come.
    int Ac1TotalErrorCheck(const CAHPPairVal2List& changes, tagAcBoxContext* pContext);
    // The trial the check runs (TotalErrorImprovement over GetAllSourceResultData).
    virtual int Ac1TotalErrorTrial(const CAHPPairVal2List& changes, LPCTSTR lpszSSt);
    // Step C-3b: the CLF SS00->SSt times 0.8 under the total-error check; 1 SSt within its
    // tolerance afterwards, 0 not, 19 the change was taken back, -2 a name or value missing.
    int AC1_STEP_C03b(tagAcBoxContext* pContext);
    // ---- the driver's own steps between boxes (AutoHPAc1Steps.cpp) ----
    // Each answers -1 aborted, -2 "exception occurs" (a name, a path or a CLF it needs is
    // missing), 19 when the chart goes on at box 16 (a change taken back by the total-error
    // check, a pair not connected), or the result that its row leads on with: 1 and 0 as the
    // row's YES and NO; 3 where the chart ends as a finished run.
    //
    // Steps that lower one CLF by a factor (direct or global as COMP_DGCLF says): C-7, C-12,
    // C-14 and C-16 (two changes each), 12, 23 with its SS3 check, 35 (after 31-1 and after
    // h-1), 24-2 and 32-2.
    int AC1_STEP_C07(tagAcBoxContext* pContext);
    int AC1_STEP_C12(tagAcBoxContext* pContext);
    int AC1_STEP_C14(tagAcBoxContext* pContext);
    int AC1_STEP_C16(tagAcBoxContext* pContext);
    int AC1_STEP_12(tagAcBoxContext* pContext);
    int AC1_STEP_23(tagAcBoxContext* pContext);
    int AC1_STEP_35(tagAcBoxContext* pContext, int bAfterH1);
    int AC1_STEP_24_2(tagAcBoxContext* pContext);
    int AC1_STEP_32_2(tagAcBoxContext* pContext);
    // Steps that apply the new CLF a box prepared: 36 (bDirect after box DCLF, else after GCLF),
    // 30-12, B-5, d-7a, A-7c (nPrev the result of box A-7a: 1 goes on with step A-1).
    int AC1_STEP_36(tagAcBoxContext* pContext, int bDirect);
    int AC1_STEP_30_12(tagAcBoxContext* pContext);
    int AC1_STEP_B05(tagAcBoxContext* pContext);
    int AC1_STEP_d07a(tagAcBoxContext* pContext);
    int AC1_STEP_A07c(tagAcBoxContext* pContext, int nPrev);
    // Steps over the model updater's searches: 6a1, e-8 and 32-15 (CLF_DOWN), A-1 and A-9
    // (CLF_UP, into CLF_up_new); bAfterA7c: step A-1 entered after step A-7c, where an abort
    // or exception of CLF_UP ends the chart after the step's update.
    int AC1_STEP_6a1(tagAcBoxContext* pContext);
    int AC1_STEP_e08(tagAcBoxContext* pContext);
    int AC1_STEP_32_15(tagAcBoxContext* pContext);
    int AC1_STEP_A01(tagAcBoxContext* pContext, int bAfterA7c);
    int AC1_STEP_A09(tagAcBoxContext* pContext);
    // Box 27S1 on SS1->SSt with the CLF that step A-1 or A-9 chose; -2 when none was chosen.
    int AC1_STEP_27S1(tagAcBoxContext* pContext);
    // Step g-3 (halve SS3->SSi when connected, 1; 0 when not), step 9S1 (B5 on SSt when a
    // global CLF SS1->SSt exists; 1) and step 24-3 (halve the CLF from the main target to the
    // structure subsystem before it on DP1 into SS1: 1; 0 none such).
    int AC1_STEP_g03(tagAcBoxContext* pContext);
    int AC1_STEP_9S1(tagAcBoxContext* pContext);
    int AC1_STEP_24_3(tagAcBoxContext* pContext);
    // One change of the CLF step family: the CLF a->b (direct or global as COMP_DGCLF says)
    // times the factor into the pair's slots (dD, dDNew the direct ones, dG, dGNew the global
    // ones) and into the list. DGCLF_UPDOWN's result; -2 when a name is empty.
    int Ac1ClfStepChange(const char* pszTag, const char* pszRoleA, const CString& a, const char* pszRoleB,
                         const CString& b, double dFactor, double& dD, double& dDNew, double& dG, double& dGNew,
                         CAHPPairVal2List& list);
    // The check of a CLF step: "<tag>\tgoto YES" and UPDATE_CLF12 a->b (bUpdate12) or
    // SkipClfStep, else "<tag>\tgoto NO".
    void Ac1StepCheck(const char* pszTag, bool bYes, bool bUpdate12, const CString& a, const CString& b,
                      CAHPPairVal2List& list);

    // The first-layer boxes that the driver enters or the second layer calls, one file per family;
    // a box answers -1 aborted, -2 "exception occurs", 1 YES, 0 NO, or a special code of its row.

    // ---- first-layer boxes 4aa to 15 and the family 13 that the second layer calls (AutoHPAc1Boxes4to15.cpp) ----
    virtual int AC1_BOX_4aa(tagAcBoxContext* pContext);
    virtual int AC1_BOX_6Note1a(tagAcBoxContext* pContext);
    virtual int AC1_BOX_6Note1b(tagAcBoxContext* pContext);
    virtual int AC1_BOX_6a(tagAcBoxContext* pContext);
    virtual int AC1_BOX_6b(tagAcBoxContext* pContext);
    virtual int AC1_BOX_6e(tagAcBoxContext* pContext);
    virtual int AC1_BOX_6f(tagAcBoxContext* pContext);
    virtual int AC1_BOX_7(tagAcBoxContext* pContext);
    virtual int AC1_BOX_9(tagAcBoxContext* pContext);
    virtual int AC1_BOX_10(tagAcBoxContext* pContext);
    virtual int AC1_BOX_11(tagAcBoxContext* pContext);
    virtual int AC1_BOX_11a(tagAcBoxContext* pContext);
    virtual int AC1_BOX_12a(tagAcBoxContext* pContext);
    virtual int AC1_BOX_13a(tagAcBoxContext* pContext);
    virtual int AC1_BOX_13g(tagAcBoxContext* pContext);
    virtual int AC1_BOX_13m(tagAcBoxContext* pContext);
    virtual int AC1_BOX_13n(tagAcBoxContext* pContext);
    virtual int AC1_BOX_13x(tagAcBoxContext* pContext);
    virtual int AC1_BOX_13y(tagAcBoxContext* pContext);
    virtual int AC1_BOX_14(tagAcBoxContext* pContext);
    virtual int AC1_BOX_15(tagAcBoxContext* pContext);
    // (further members of these boxes)
    // Boxes 12 and 12a keep the direct CLF SS0->SS1 (SS1->SSt) and 0.8 times it in their slots:
    // 1, 19 when the pair is not connected, -2 when the CLF is missing.
    virtual int AC1_BOX_12(tagAcBoxContext* pContext);
    // The family 13 applies the new slot of one pair (13cc the global CLF of SSk->SSt, k from 1
    // to 4; 13g the changes collected in lstUpdateClf1; 13p, 13q and 13t two changes; 13ab half
    // the direct CLF SS3->SSi): 1 applied, 0 the pair is excluded or the model did not take the
    // change, 19 taken back after a negative modal energy (13g also: nothing to apply), -2 a
    // value missing. 13c, 13r, 13s and 13z answer what 13a does, 13k and 13w what 13j does, 13u
    // what 13t does and 13x what 13g does.
    virtual int AC1_BOX_13b(tagAcBoxContext* pContext);
    virtual int AC1_BOX_13c(tagAcBoxContext* pContext);
    virtual int AC1_BOX_13cc(tagAcBoxContext* pContext, int nSS);
    virtual int AC1_BOX_13d(tagAcBoxContext* pContext);
    virtual int AC1_BOX_13e(tagAcBoxContext* pContext);
    virtual int AC1_BOX_13f(tagAcBoxContext* pContext);
    virtual int AC1_BOX_13h(tagAcBoxContext* pContext);
    virtual int AC1_BOX_13i(tagAcBoxContext* pContext);
    virtual int AC1_BOX_13j(tagAcBoxContext* pContext);
    virtual int AC1_BOX_13k(tagAcBoxContext* pContext);
    virtual int AC1_BOX_13l(tagAcBoxContext* pContext);
    virtual int AC1_BOX_13o(tagAcBoxContext* pContext);
    virtual int AC1_BOX_13p(tagAcBoxContext* pContext);
    virtual int AC1_BOX_13q(tagAcBoxContext* pContext);
    virtual int AC1_BOX_13r(tagAcBoxContext* pContext);
    virtual int AC1_BOX_13s(tagAcBoxContext* pContext);
    virtual int AC1_BOX_13t(tagAcBoxContext* pContext);
    virtual int AC1_BOX_13u(tagAcBoxContext* pContext);
    virtual int AC1_BOX_13v(tagAcBoxContext* pContext);
    virtual int AC1_BOX_13w(tagAcBoxContext* pContext);
    virtual int AC1_BOX_13z(tagAcBoxContext* pContext);
    virtual int AC1_BOX_13ab(tagAcBoxContext* pContext);
    // Shared by the boxes above: one box of the family 13 that applies a single direct CLF (by
    // its id, "13a"); two direct CLFs applied one after the other (the names shown first), the
    // exclusions tested first (the second pair first with bTestSecondFirst), the first change
    // kept when the second is taken back, and with log outputs the applied logs (taken back over
    // all bands); one CLF applied with its negative-energy test (1 kept, 19 taken back, 0 not
    // taken); the excluded CLFs into the log and the test of one pair ("was excluded" written).
    int Ac1Box13Direct(tagAcBoxContext* pContext, const char* pszId);
    int Ac1ApplyTwo(tagAcBoxContext* pContext, std::initializer_list<const char*> names, const char* pszA1,
                    const char* pszB1, double v1, const char* pszA2, const char* pszB2, double v2,
                    bool bTestSecondFirst, CUpdateLog** ppLog1, CUpdateLog** ppLog2);
    int Ac1ApplyClf(int nType, const CString& a, const CString& b, const char* pszLabel, double dValue,
                    CUpdateLog** ppLog);
    void Ac1TraceExcluded();
    bool Ac1IsExcluded(const CString& a, const CString& b);
    // The walk of box 10 over the first subsystem of each rank of the paths into strBase (its
    // lines "<tag>\t<role>=%s"), mirrored to the source side, up to the first one that is not
    // strBase: 1 with it in strFeeder, 0 when it is empty.
    int Ac1FeederWalk(const char* pszTag, const char* pszRole, CHSEADominantPathData* pPaths,
                      const CString& strBase, CString& strFeeder);
    // The preparation of boxes 12 and 12a: the direct CLF a->b (roles) and 0.8 times it.
    int Ac1LowerDirect(tagAcBoxContext* pContext, const char* pszA, const char* pszB, double& dCurrent,
                       double& dNew);
    // Boxes 9, 14 and 15: the error of the role's subsystem within the source's tolerance.
    int Ac1WithinSourceTolerance(tagAcBoxContext* pContext, const char* pszTag, const char* pszRole);

    // ---- first-layer boxes 16 to 29 (AutoHPAc1Boxes16to29.cpp) ----
    virtual int AC1_BOX_16(tagAcBoxContext* pContext);
    virtual int AC1_BOX_17(tagAcBoxContext* pContext);
    virtual int AC1_BOX_17a(tagAcBoxContext* pContext);
    virtual int AC1_BOX_19(tagAcBoxContext* pContext);
    virtual int AC1_BOX_20(tagAcBoxContext* pContext);
    virtual int AC1_BOX_20a(tagAcBoxContext* pContext);
    virtual int AC1_BOX_21(tagAcBoxContext* pContext);
    virtual int AC1_BOX_22(tagAcBoxContext* pContext);
    virtual int AC1_BOX_23a(tagAcBoxContext* pContext);
    virtual int AC1_BOX_24(tagAcBoxContext* pContext);
    virtual int AC1_BOX_24a(tagAcBoxContext* pContext);
    virtual int AC1_BOX_25(tagAcBoxContext* pContext);
    virtual int AC1_BOX_26(tagAcBoxContext* pContext);
    virtual int AC1_BOX_27(tagAcBoxContext* pContext);
    virtual int AC1_BOX_28(tagAcBoxContext* pContext);
    virtual int AC1_BOX_29(tagAcBoxContext* pContext);
    virtual int AC1_BOX_233(tagAcBoxContext* pContext);
    // (further members of these boxes)
    // Boxes that no transition enters: 23 and 24-2 propose 0.8 x the direct CLF SS0->SS3 and
    // SS4->SSt (19 not connected), 23-2 answers whether SS3 is no longer too low, 24b takes the
    // last update back, 24-3 finds SSci (the main target) and SSp on DP1 into SS1, 24-4
    // proposes 0.5 x the direct CLF SSci->SSp.
    int AC1_BOX_23(tagAcBoxContext* pContext);
    int AC1_BOX_232(tagAcBoxContext* pContext);
    int AC1_BOX_24b(tagAcBoxContext* pContext);
    int AC1_BOX_242(tagAcBoxContext* pContext);
    int AC1_BOX_243(tagAcBoxContext* pContext);
    int AC1_BOX_244(tagAcBoxContext* pContext);
    // What the boxes of 16 to 31 share. A path entry normalised: wave suffix removed, "-L" and
    // "-R" exchanged when its side is not the source side.
    CString Ac1Normalised(const CString& strName) const;
    // The model connects the pair at band index 0.
    BOOL Ac1Connected(LPCTSTR lpszFirst, LPCTSTR lpszSecond) const;
    // Node n of a path at the band: its name (without wave suffix when bBase) and marker code;
    // false (name empty) when the rank or node does not exist.
    static bool Ac1PathNode(CHSEADominantPathData* pPaths, int nBand, int nRank, int nNode, CString& strName,
                            int& nMarker, bool bBase = true);
    // The total inflow power of the first nRanks paths (up to the first path without a node), each
    // path traced as pszLine with its number (from nFirstNumber), its first node and its power.
    static double Ac1TracedInflowTotal(CDbgFile* pLog, CHSEADominantPathData* pPaths, int nBand, int nRanks,
                                       const char* pszLine, int nFirstNumber);
    // The box's proposal of factor x the direct CLF a->b into the two slots (both set to dInitial
    // first), after the lines of SS0 (when given) and of the pair: 19 when bConnected asks for a
    // connection the model lacks, -2 for an unset CLF, 1.
    int Ac1ProposeDirect(LPCTSTR lpszTag, const CString* pSS0, LPCTSTR lpszRole1, const CString& a, LPCTSTR lpszRole2,
                         const CString& b, double dFactor, bool bConnected, double dInitial, double& dCurrent,
                         double& dNew);
    // Takes the last update back with the box's "Undo Update" line. 1.
    int Ac1UndoLast(LPCTSTR lpszTag);
    // The result data whose source is the subsystem (named with or without its wave sign).
    CHSEAResultData* Ac1SourceResult(LPCTSTR lpszSource);

    // ---- first-layer source-side boxes 30 and 31 (AutoHPAc1Boxes30to31.cpp) ----
    virtual int AC1_BOX_301(tagAcBoxContext* pContext);
    virtual int AC1_BOX_302(tagAcBoxContext* pContext);
    virtual int AC1_BOX_303(tagAcBoxContext* pContext);
    virtual int AC1_BOX_304(tagAcBoxContext* pContext);
    virtual int AC1_BOX_305(tagAcBoxContext* pContext);
    virtual int AC1_BOX_306(tagAcBoxContext* pContext);
    virtual int AC1_BOX_307(tagAcBoxContext* pContext);
    virtual int AC1_BOX_308(tagAcBoxContext* pContext);
    virtual int AC1_BOX_309(tagAcBoxContext* pContext);
    virtual int AC1_BOX_311(tagAcBoxContext* pContext);
    virtual int AC1_BOX_312(tagAcBoxContext* pContext);
    virtual int AC1_BOX_3011(tagAcBoxContext* pContext);
    virtual int AC1_BOX_3011a(tagAcBoxContext* pContext);
    // (further members of these boxes)
    // Boxes that no transition enters: 31-3 answers whether DP2 into SSt enters from SS0, 31-4
    // proposes 0.5 x the direct CLF SS0->SSt (19 not connected), 31-5 whether DP2 carries at
    // least 0.3 of the inflow into SSt.
    int AC1_BOX_313(tagAcBoxContext* pContext);
    int AC1_BOX_314(tagAcBoxContext* pContext);
    int AC1_BOX_315(tagAcBoxContext* pContext);
    // The status-byte test of boxes 30-5 and 31-1: YES when the subsystem is done (1).
    int Ac1StatusTest(LPCTSTR lpszTag, LPCTSTR lpszRole, tagAcBoxContext* pContext, const CString& strName);
    // The MER error of SS3 in the result data whose source is SS00 (unset without one) and SS00's
    // tolerance (its target value, dDefault without one), with the lines of boxes 30-7 and
    // 30-11. False ("exception occurs" written) when the error is unset.
    bool Ac1Ss00Error(LPCTSTR lpszTag, tagAcBoxContext* pContext, double dDefault, double& e, double& t);

    // ---- first-layer source-side boxes 32 to 35 and the CLF boxes (AutoHPAc1Boxes32to60.cpp) ----
    virtual int AC1_BOX_32a(tagAcBoxContext* pContext);
    virtual int AC1_BOX_35P(tagAcBoxContext* pContext);
    virtual int AC1_BOX_321(tagAcBoxContext* pContext);
    virtual int AC1_BOX_321a(tagAcBoxContext* pContext);
    virtual int AC1_BOX_323(tagAcBoxContext* pContext);
    virtual int AC1_BOX_325(tagAcBoxContext* pContext);
    virtual int AC1_BOX_328(tagAcBoxContext* pContext);
    virtual int AC1_BOX_329(tagAcBoxContext* pContext);
    virtual int AC1_BOX_341(tagAcBoxContext* pContext);
    virtual int AC1_BOX_342(tagAcBoxContext* pContext);
    virtual int AC1_BOX_343(tagAcBoxContext* pContext);
    virtual int AC1_BOX_344(tagAcBoxContext* pContext);
    virtual int AC1_BOX_3210(tagAcBoxContext* pContext);
    virtual int AC1_BOX_3211(tagAcBoxContext* pContext);
    virtual int AC1_BOX_3211a(tagAcBoxContext* pContext);
    virtual int AC1_BOX_3213(tagAcBoxContext* pContext);
    virtual int AC1_BOX_3251(tagAcBoxContext* pContext);
    virtual int AC1_BOX_DCLF(tagAcBoxContext* pContext);
    virtual int AC1_BOX_GCLF(tagAcBoxContext* pContext);
    // (further members of these boxes)
    // The forms with the path subsystem SSn (n 1 to 4; any other n names no subsystem). The
    // one-argument forms of 341, 35P, DCLF and GCLF run n = 1.
    virtual int AC1_BOX_341(tagAcBoxContext* pContext, int n);
    virtual int AC1_BOX_35P(tagAcBoxContext* pContext, int n);
    virtual int AC1_BOX_DCLF(tagAcBoxContext* pContext, int n);
    virtual int AC1_BOX_GCLF(tagAcBoxContext* pContext, int n);
    // 0.8 times the direct (35) or the directly-coupled global (35a) CLF SSn->SSt into its slots:
    // 1, 0 when the pair is not connected, -2 when the CLF is missing.
    virtual int AC1_BOX_35(tagAcBoxContext* pContext, int n);
    virtual int AC1_BOX_35a(tagAcBoxContext* pContext, int n);
    // 0.8 times the direct CLF SS0->SS3 (32-2) or SS0->SSt (32-7) into its slots: 1, 19 when the
    // pair is not connected, -2 when the CLF is missing.
    virtual int AC1_BOX_322(tagAcBoxContext* pContext);
    virtual int AC1_BOX_327(tagAcBoxContext* pContext);
    // Takes the last update back: 1, -2 when the model refused the undo.
    virtual int AC1_BOX_351(tagAcBoxContext* pContext);
    // The spread of SSt's error over the selected result data: 0 when a source other than SS0
    // leaves SSt more than Alpha below its measurement, else 1; -2 without a selection.
    virtual int AC1_BOX_60(tagAcBoxContext* pContext);
    // The error of SS under the result that box 60's MER object is bound to.
    virtual double Ac1SpreadError(CAHPMER& mer, const CString& strSS);
    // The error tests of 32-3 and 32-9 (|e| within the tolerance) and 32-1-1 (bBelow: e below
    // minus the tolerance) on the error e of SS: 1 YES, 0 NO, -2 when e is missing.
    int Ac1SourceSideErrorTest(const char* pszTag, const char* pszRole, tagAcBoxContext* pContext,
                               const CString& strSS, bool bBelow);
    // Box 35's and 35a's proposal (bGlobal 0 direct, 1 global).
    int Ac1ProposeToTarget(tagAcBoxContext* pContext, int n, int bGlobal);
    // Box 32-2's and 32-7's proposal of the direct CLF SS0->b.
    int Ac1ProposeFromSource(const char* pszTag, const char* pszRole, tagAcBoxContext* pContext, const CString& b,
                             double& dCurrent, double& dNew);
    // The dominant paths into SSt in SS0's result data at the band (owned by the caller); null
    // ("exception occurs" written) when that result, SSt's name or an unmarked path is missing.
    CHSEADominantPathData* Ac1SourcePaths(const char* pszTag, tagAcBoxContext* pContext);

    // ---- first-layer the A series on the first path subsystem (A-2 to A-4 also serve the second layer) (AutoHPAc1BoxesA.cpp) ----
    virtual int AC1_BOX_13a_0(tagAcBoxContext* pContext);
    virtual int AC1_BOX_A00(tagAcBoxContext* pContext);
    virtual int AC1_BOX_A02(tagAcBoxContext* pContext);
    virtual int AC1_BOX_A03(tagAcBoxContext* pContext);
    virtual int AC1_BOX_A04(tagAcBoxContext* pContext);
    virtual int AC1_BOX_A05a(tagAcBoxContext* pContext);
    virtual int AC1_BOX_A06a(tagAcBoxContext* pContext);
    virtual int AC1_BOX_A06b(tagAcBoxContext* pContext);
    virtual int AC1_BOX_A06c(tagAcBoxContext* pContext);
    virtual int AC1_BOX_A06d(tagAcBoxContext* pContext);
    virtual int AC1_BOX_A06e(tagAcBoxContext* pContext);
    virtual int AC1_BOX_A06f(tagAcBoxContext* pContext);
    virtual int AC1_BOX_A07a(tagAcBoxContext* pContext);
    virtual int AC1_BOX_A08(tagAcBoxContext* pContext);
    virtual int AC1_BOX_A09(tagAcBoxContext* pContext);
    virtual int AC1_BOX_A081(tagAcBoxContext* pContext);
    virtual int AC1_BOX_A082(tagAcBoxContext* pContext);
    virtual int AC1_BOX_A083a(tagAcBoxContext* pContext);
    virtual int AC1_BOX_A084(tagAcBoxContext* pContext);
    // (further members of these boxes)
    // Boxes of the series that no transition of the first-layer driver enters.
    virtual int AC1_BOX_A01(tagAcBoxContext* pContext);
    virtual int AC1_BOX_A011(tagAcBoxContext* pContext);
    virtual int AC1_BOX_A012(tagAcBoxContext* pContext);
    virtual int AC1_BOX_A04a(tagAcBoxContext* pContext);
    virtual int AC1_BOX_A05(tagAcBoxContext* pContext);
    virtual int AC1_BOX_A06(tagAcBoxContext* pContext);
    virtual int AC1_BOX_A07(tagAcBoxContext* pContext);
    virtual int AC1_BOX_A10(tagAcBoxContext* pContext);
    virtual int AC1_BOX_A11(tagAcBoxContext* pContext);
    virtual int AC1_BOX_A12(tagAcBoxContext* pContext);
    // The factor by which the direct CLF SS1->SS2 is lowered while the part removed goes to
    // SS1->SSt, in steps of 0.05 from the incoming Alpha: 1 found, 19 none below 1, -2 a CLF or
    // the incoming Alpha unset.
    virtual int AC1_BOX_A13(tagAcBoxContext* pContext);
    virtual int AC1_BOX_A13a(tagAcBoxContext* pContext);
    // The update family 13 of the series: the stored new direct CLF of one pair as one update
    // (SS1->SS3, SS3->SS4, SS3->SS1, SS2->SSt): 1 applied, 0 excluded, -2 the new value unset,
    // 19 taken back after a negative modal energy.
    virtual int AC1_BOX_13aa(tagAcBoxContext* pContext);
    virtual int AC1_BOX_13ac(tagAcBoxContext* pContext);
    virtual int AC1_BOX_13ad(tagAcBoxContext* pContext);
    virtual int AC1_BOX_13ae(tagAcBoxContext* pContext);
    // A-6a and A-6 under their tag: the pairs of lstUpdateClf1 whose target, and for a sided
    // target its mirror, has no measured ratio above 0 from SS0, into lstUpdateClf2; 1 when any.
    int Ac1AUnmeasured(const char* pszTag, tagAcBoxContext* pContext);
    // The direct CLF as one update with recalculation and its update line, taken back after a
    // negative modal energy: 1, or 19 taken back.
    int Ac1AApplyDirect(const char* pszTag, LPCTSTR lpszUpdateLine, LPCTSTR lpszFrom, LPCTSTR lpszTo, double dNew);
    void Ac1AShowExcluded(const char* pszTag);
    int Ac1AUpdate13(LPCTSTR lpszFrom, LPCTSTR lpszTo, double dNew, LPCTSTR lpszUpdateLine);
    // The direct CLF at the band, or the MER error, with its line "<tag>\tCLF_d_<pair>=%e" or
    // "<tag>\t<role> Err=%e"; false ("exception occurs" written) when it is unset.
    bool Ac1AReadDClf(const char* pszTag, const char* pszPair, LPCTSTR lpszFrom, LPCTSTR lpszTo, double& d);
    bool Ac1AReadError(const char* pszTag, const char* pszRole, LPCTSTR lpszSS, double& err);

    // ---- first-layer the B to h series (AutoHPAc1BoxesBtoH.cpp) ----
    virtual int AC1_BOX_B00(tagAcBoxContext* pContext);
    virtual int AC1_BOX_B01(tagAcBoxContext* pContext);
    virtual int AC1_BOX_B02(tagAcBoxContext* pContext);
    virtual int AC1_BOX_B03(tagAcBoxContext* pContext);
    virtual int AC1_BOX_B05(tagAcBoxContext* pContext);
    virtual int AC1_BOX_B05a(tagAcBoxContext* pContext);
    virtual int AC1_BOX_B06(tagAcBoxContext* pContext);
    virtual int AC1_BOX_C01(tagAcBoxContext* pContext);
    virtual int AC1_BOX_C02(tagAcBoxContext* pContext);
    virtual int AC1_BOX_C03(tagAcBoxContext* pContext);
    virtual int AC1_BOX_C06(tagAcBoxContext* pContext);
    virtual int AC1_BOX_C06b(tagAcBoxContext* pContext);
    virtual int AC1_BOX_C08a(tagAcBoxContext* pContext);
    virtual int AC1_BOX_C09(tagAcBoxContext* pContext);
    virtual int AC1_BOX_C10(tagAcBoxContext* pContext);
    virtual int AC1_BOX_C11(tagAcBoxContext* pContext);
    virtual int AC1_BOX_C12(tagAcBoxContext* pContext);
    virtual int AC1_BOX_C13(tagAcBoxContext* pContext);
    virtual int AC1_BOX_C15(tagAcBoxContext* pContext);
    virtual int AC1_BOX_C15a(tagAcBoxContext* pContext);
    virtual int AC1_BOX_d01(tagAcBoxContext* pContext);
    virtual int AC1_BOX_d02(tagAcBoxContext* pContext);
    virtual int AC1_BOX_d03(tagAcBoxContext* pContext);
    virtual int AC1_BOX_d04(tagAcBoxContext* pContext);
    virtual int AC1_BOX_d05(tagAcBoxContext* pContext);
    virtual int AC1_BOX_d05a(tagAcBoxContext* pContext);
    virtual int AC1_BOX_d06(tagAcBoxContext* pContext);
    virtual int AC1_BOX_d07(tagAcBoxContext* pContext);
    virtual int AC1_BOX_e01(tagAcBoxContext* pContext);
    virtual int AC1_BOX_e02(tagAcBoxContext* pContext);
    virtual int AC1_BOX_e04(tagAcBoxContext* pContext);
    virtual int AC1_BOX_e05(tagAcBoxContext* pContext);
    virtual int AC1_BOX_e06(tagAcBoxContext* pContext);
    virtual int AC1_BOX_f01(tagAcBoxContext* pContext);
    virtual int AC1_BOX_f02(tagAcBoxContext* pContext);
    virtual int AC1_BOX_g(tagAcBoxContext* pContext);
    virtual int AC1_BOX_g02(tagAcBoxContext* pContext);
    virtual int AC1_BOX_h(tagAcBoxContext* pContext);
    virtual int AC1_BOX_h01(tagAcBoxContext* pContext);
    // (further members of these boxes)
    // The boxes of the series that no transition of the first-layer driver enters.
    virtual int AC1_BOX_B04(tagAcBoxContext* pContext);
    virtual int AC1_BOX_B04Note2(tagAcBoxContext* pContext);
    virtual int AC1_BOX_C04(tagAcBoxContext* pContext);
    virtual int AC1_BOX_C05(tagAcBoxContext* pContext);
    virtual int AC1_BOX_C07(tagAcBoxContext* pContext);
    virtual int AC1_BOX_C07a(tagAcBoxContext* pContext);
    virtual int AC1_BOX_C08(tagAcBoxContext* pContext);
    virtual int AC1_BOX_C14(tagAcBoxContext* pContext);
    virtual int AC1_BOX_C16(tagAcBoxContext* pContext);
    virtual int AC1_BOX_e03(tagAcBoxContext* pContext);
    virtual int AC1_BOX_h011(tagAcBoxContext* pContext);
    virtual int AC1_BOX_h02(tagAcBoxContext* pContext);
    // The dominant paths into the subsystem at the band under its mapped name, owned by the
    // caller; null (and nothing kept) when there are none or DP1 holds the no-inflow marker.
    CHSEADominantPathData* Ac1BhBuildPaths(const CString& strName);
    // The paths a holder keeps when they are usable at the band, else null.
    CHSEADominantPathData* Ac1BhUsablePaths(const CAHPDpData& holder) const;
    // The name without its wave suffix, mirrored to the sources' side when its side differs;
    // with a format the name is logged after each of the two changes.
    CString Ac1BhSourceSide(const CString& strNode, const char* pszLogFormat = nullptr);
    // The name lines of a box: one "<tag>	<role>=<name>" per role.
    void Ac1BhShow(const char* pszTag, std::initializer_list<const char*> roles, tagAcBoxContext* pContext);
    // The go-to line of a test box ("go to", or "goto" with bOneWord) and its answer.
    int Ac1BhGoTo(const char* pszTag, int nAnswer, bool bOneWord = false);
    // One pair of the connected-pair computation: the pair a->b under its log roles, the factor
    // and the current and new slots it fills.
    struct Ac1BhPair {
        const char* pszRoleA;
        const char* pszRoleB;
        const CString& a;
        const CString& b;
        double dFactor;
        double& dCur;
        double& dNew;
    };
    // The slots unset, then 19 at the first pair that is not connected, -2 when a current CLF is
    // unset, else the current CLFs times the factors into the slots and 1. The model is not
    // changed.
    int Ac1BhConnectedPairs(const char* pszTag, std::initializer_list<Ac1BhPair> pairs);
    // The direct CLF a->b and its half into the slots (both unset first): 1, or -2 when the CLF
    // is unset.
    int Ac1BhHalfDClf(const char* pszTag, const char* pszRoleA, const char* pszRoleB, const CString& a,
                      const CString& b, double& dCur, double& dNew);
    // The start of DP1 of the paths: its last entry without wave suffix, or the entry before the
    // input-power marker when DP1 has more entries.
    CString Ac1BhPathStart(CHSEADominantPathData* pPaths);
    // f-1 and g-2: the entry after the one that equals SS3 on DP1 of DpSSt, walking from the
    // start, mirrored to the sources' side, into strOut; -2 when there is none (SS3 feeds SSt
    // itself or is not on DP1) or the paths are missing (bUsable: or not usable at the band).
    int Ac1BhAfterSS3(const char* pszTag, const char* pszRole, const char* pszEntryFormat, bool bUsable,
                      tagAcBoxContext* pContext, CString& strOut);
    // C-10 and C-12: the paths of strBase into the holder; 19 (the holder left empty) when DP1
    // is fed by an input power, else YES when its first feeder on the source side is SS2.
    int Ac1BhFirstFeeder(const char* pszTag, const char* pszRole, const CString& strBase, CAHPDpData& holder,
                         tagAcBoxContext* pContext);
    // C-11 and C-13: the first feeder of the kept paths, on the source side, into strOut.
    int Ac1BhKeptFeeder(const char* pszTag, const char* pszRole, const CAHPDpData& holder, CString& strOut);

    // ---- second-layer acoustic correction flow chart (AutoHPAcChart2.cpp) ----
    // Runs the second-layer chart for the context's SSt and SS0: 0 when the place that ended it
    // answered -1 (abort) or -2 (a value missing), else 1.
    virtual int AC_Correction2nd(tagAcBoxContext* pContext);
    // Box 27 of the first layer in its S1 form: 1 when the safe maximum CLF name1->name2 equals
    // dMaxClf, 0 when not, -2 result data or a name missing, -1 aborted.
    virtual int AC_BOX_27S1(CHSEAResultData* pResult, LPCTSTR lpszName1, LPCTSTR lpszName2, double dMaxClf);
    // (further members of the second-layer chart)
    // Runs the chart from row nRow of its transition table (row 0 is the initialisation).
    int RunAc2Chart(tagAcBoxContext* pContext, int nRow);
    // Runs the box or step of row nRow.
    virtual int RunAc2Place(int nRow, tagAcBoxContext* pContext);
    // The chart's steps: 1 YES / kept, 0 NO / not better (taken back), 19 to box 16, 3 a
    // negative modal energy taken back (the chart ends with 1), -2 a value missing, -1 aborted.
    int AC2_STEP_A04(tagAcBoxContext* pContext);
    int AC2_STEP_A2L11a(tagAcBoxContext* pContext);
    int AC2_STEP_6b2(tagAcBoxContext* pContext);
    int AC2_STEP_54(tagAcBoxContext* pContext);
    // 1 when SS1 and SSt are connected, else 0.
    int AC2_STEP_7b1(tagAcBoxContext* pContext);
    // Lowers CLF SS1->SSt by 0.8: the direct one, or (bByLargerClf) the direct one unless the
    // global one exceeds it.
    int AC2_STEP_12(tagAcBoxContext* pContext, int bByLargerClf);
    // The direct CLF SS2->SS1 of box 12b applied (box 14 follows whatever the update did): 1.
    int AC2_STEP_B2L3a(tagAcBoxContext* pContext);
    // The C2L changes wait in the context's lstPairVal for the C2L check.
    int AC2_STEP_C2L07(tagAcBoxContext* pContext);
    int AC2_STEP_C2L08a(tagAcBoxContext* pContext);
    int AC2_STEP_C2LCheck(tagAcBoxContext* pContext);
    // Check pair (a, b): SkipClfStep when a is the main target and b structural (tag X YES),
    // else UPDATE_CLF12 when a is acoustic and b structural (tag Y YES).
    void Ac2CheckPair(LPCTSTR lpszA, LPCTSTR lpszB, LPCTSTR lpszTagX, LPCTSTR lpszTagY, CAHPPairVal2List& list);
    // TotalErrorImprovement of the list for SSt over all sources' results (bOwnResults: over
    // m_arrResultData); the list emptied. 1 kept, 0 taken back, 3 a negative energy, -1.
    int Ac2TotalErrorCheck(CAHPPairVal2List& list, tagAcBoxContext* pContext, int bOwnResults);
    // COMP_DGCLF picks the direct (dD, dNewD) or global (dG, dNewG) CLF a->b, which
    // DGCLF_UPDOWN lowers by 0.8 into the list: its code (1 listed, 19, -1, -2).
    int Ac2ChangeClf(LPCTSTR lpszPrefix, LPCTSTR lpszRoleA, LPCTSTR lpszA, LPCTSTR lpszRoleB, LPCTSTR lpszB,
                     double& dD, double& dNewD, double& dG, double& dNewG, CAHPPairVal2List& list);
    int Ac2ChangeClfAs(LPCTSTR lpszPrefix, LPCTSTR lpszRoleA, LPCTSTR lpszA, LPCTSTR lpszRoleB, LPCTSTR lpszB,
                       int bDirect, double& dOld, double& dNew, CAHPPairVal2List& list);
    // False ("exception occurs" under the tag) for an unset value.
    bool Ac2HasValue(LPCTSTR lpszTag, double dValue);
    // The direct CLF a->b and 0.8 times it into the slots (unset first): 19 when the pair is not
    // connected, -2 when the CLF is missing or not above 0, else 1.
    int Ac2ScaleConnected(LPCTSTR lpszTag, LPCTSTR lpszRoleA, LPCTSTR lpszA, LPCTSTR lpszRoleB, LPCTSTR lpszB,
                          double& dCurrent, double& dNew);
    // The dominant paths into the subsystem at the band, DP1 logged under the tag; null
    // ("exception occurs") when there are none. Owned by the caller.
    CHSEADominantPathData* Ac2PathsInto(LPCTSTR lpszTag, LPCTSTR lpszRole, LPCTSTR lpszName);
    // The first rank's head that is not lpszOf (else the last rank's), mirrored to the source
    // side; empty when a path starts at a marker.
    CString Ac2FirstFeeder(LPCTSTR lpszTag, LPCTSTR lpszRole, CHSEADominantPathData* pPaths, LPCTSTR lpszOf);
    // A source's target value by name, with or without its wave sign; 3.0 without an entry.
    double Ac2TargetValueOf(LPCTSTR lpszSource) const;
    // The errors of SSt under each result (into errors, in order) and the spread alpha of
    // boxes 33 and 60.
    double Ac2ErrorSpread(LPCTSTR lpszTag, tagAcBoxContext* pContext, const std::vector<CHSEAResultData*>& results,
                          std::vector<double>& errors);
    // Wrappers: the first-layer box of the same number on the same context.
    int AC2_BOX_2(tagAcBoxContext* pContext);
    int AC2_BOX_3(tagAcBoxContext* pContext);
    int AC2_BOX_5(tagAcBoxContext* pContext);
    int AC2_BOX_6(tagAcBoxContext* pContext);
    int AC2_BOX_6b(tagAcBoxContext* pContext);
    int AC2_BOX_7(tagAcBoxContext* pContext);
    int AC2_BOX_15(tagAcBoxContext* pContext);
    int AC2_BOX_16(tagAcBoxContext* pContext);
    int AC2_BOX_A02(tagAcBoxContext* pContext);
    int AC2_BOX_A03(tagAcBoxContext* pContext);
    int AC2_BOX_A04(tagAcBoxContext* pContext);
    int AC2_BOX_12a(tagAcBoxContext* pContext);
    int AC2_BOX_13a(tagAcBoxContext* pContext);
    int AC2_BOX_13m(tagAcBoxContext* pContext);
    int AC2_BOX_13n(tagAcBoxContext* pContext);
    int AC2_BOX_6b1(tagAcBoxContext* pContext);  // runs box 60
    // The chart's own boxes: 1 YES, 0 NO, -2 "exception occurs", -1 aborted; 19 where stated.
    // 19 when DP1 into SSt starts at the input power; YES when it ends in a loop or an error.
    int AC2_BOX_6Note1(tagAcBoxContext* pContext);
    int AC2_BOX_6aa(tagAcBoxContext* pContext);
    int AC2_BOX_7a(tagAcBoxContext* pContext);
    int AC2_BOX_7c(tagAcBoxContext* pContext);
    int AC2_BOX_7d(tagAcBoxContext* pContext);
    // YES when |error of SS1| <= 1; all sources' results into arrResultData.
    int AC2_BOX_9(tagAcBoxContext* pContext);
    int AC2_BOX_9a(tagAcBoxContext* pContext);
    // SS2 from the paths into SS1 (into DpSS1): 19 when it is structural, else 1.
    int AC2_BOX_10(tagAcBoxContext* pContext);
    // CLF_d SS2->SS1 and 0.8 times it; 19 when not connected.
    int AC2_BOX_12b(tagAcBoxContext* pContext);
    // YES when the error of SS1 is above -SrcTargetValue.
    int AC2_BOX_14(tagAcBoxContext* pContext);
    // SS1 from the paths into SSt (into DpSSt): 1.
    int AC2_BOX_A2L1(tagAcBoxContext* pContext);
    int AC2_BOX_A2L2(tagAcBoxContext* pContext);
    int AC2_BOX_A2L3(tagAcBoxContext* pContext);
    int AC2_BOX_A2L3a(tagAcBoxContext* pContext);
    int AC2_BOX_A2L3b(tagAcBoxContext* pContext);
    int AC2_BOX_B2L1(tagAcBoxContext* pContext);
    // Boxes of the set that no transition enters.
    int AC2_BOX_6b2(tagAcBoxContext* pContext);
    int AC2_BOX_7b(tagAcBoxContext* pContext);
    int AC2_BOX_33(tagAcBoxContext* pContext);
    int AC2_BOX_60(tagAcBoxContext* pContext);

    // ---- loop functions of the acoustic correction (AutoHPLoopFunctions.cpp) -----------------
    // The errors of every name of the working table per structure source, in the order of
    // GetStSourceResultData.
    using ErrorMatrix = std::vector<std::vector<double>>;
    // 1 when one of the first n valid dominant paths into SSt is a loop, 0 when none, -2 when
    // SSt has no dominant paths (the holder then stays empty), -1 aborted.
    int FUNC_LP0(tagAcBoxContext& work);
    // The loop correction: FUNC_LP2, then FUNC_LP3 on the errors from before; the loop-corrected
    // flag is set after both. FUNC_LP2's -1 or -2, else FUNC_LP3's result.
    int FUNC_LP1(tagAcBoxContext& work);
    // Lowers the CLF that closes each looped path among the first n and excludes it, while the
    // path stays a loop: 1 done, -1 aborted, -2 a look-up failed or a change was not applied.
    int FUNC_LP2(tagAcBoxContext& work);
    // Re-corrects, with the structure stage's step, the structure subsystems whose error the
    // loop correction pushed past their target value, then restores the driver state: 1, -1
    // aborted.
    int FUNC_LP3(tagAcBoxContext& work, const ErrorMatrix& errors);
    void FUNC_LP_GetAllSbusystemError(ErrorMatrix& errors);
    // The names whose error met the target value before (old row) and misses it now.
    void FUNC_LP_GetTargetSubsystems(CHSEAResultData* pResult, const std::vector<double>& oldErrors,
                                     CSSTbl1D* pList);
    // The driver state of the structure stage for the source's group, the source current.
    void FUNC_LP_InitBeforeCorrection(CHSEAResultData* pResult);

    // ---- loop and inverse checks after a stage (AutoHPPostChecks.cpp) -------------------------
    // The loop check of the results: each dominant loop among the paths that carry the first
    // 80 % of the main target's inflow is weakened (LCA when it closes at the main target, else
    // LCB). 1 worked through, 0 aborted.
    int PostLoopCheck2(const std::vector<CHSEAResultData*>& results);
    // Halves the direct CLF from the main target into the loop's next subsystem and excludes it
    // once the loop is gone: 1 done or nothing to do, 0 undone, not applied or aborted.
    int PostLoopCheck2_LCA(CHSEAResultData* pResult, CHSEADominantPathData* pPaths, int nRank);
    // Lowers the largest kind-82 global CLF along the path while it exceeds its direct CLF: 1 no
    // dominant loop is left, 0 nothing changed, undone, not applied or aborted.
    int PostLoopCheck2_LCB(CHSEAResultData* pResult, CHSEADominantPathData* pPaths, int nRank);
    // The lowering of one pass (the direct CLF for bDirect 1, else the global one): 1 applied and
    // kept; 0 refused or undone after a negative modal energy, the leave line written.
    int PostLoopApply(int bDirect, LPCTSTR lpszFrom, LPCTSTR lpszTo, double dNew, LPCTSTR lpszLeave);
    // The inverse check: the CLFs of subsystems that feed a source are halved while that lowers
    // the total error, then couplings into the source are raised under sources that under-feed
    // it. 1 worked through, 0 aborted, -1 the acceptance test aborted, -2 it refused a change.
    int PostInverseCheck2(const std::vector<CHSEAResultData*>& results);
    // Raises a coupling into SS0 under the under-fed sources: 0 once a raise met the target
    // value (or aborted), 1 when every candidate failed.
    int PostInverseCheck2_ICA(const std::vector<CHSEAResultData*>& underFed, LPCTSTR lpszSS0,
                              const CHSEASubsystemTable& excluded);
    // Raise of the direct (D) or the global (G) CLF from SSn into SS0 until the error of SS0
    // under the result meets its target value: 1 met, 0 given up.
    int PostInverseCheck2_ICAD(CHSEAResultData* pResult, LPCTSTR lpszSS0, LPCTSTR lpszSSn);
    int PostInverseCheck2_ICAG(CHSEAResultData* pResult, LPCTSTR lpszSS0, LPCTSTR lpszSSn);
    // Whether SSn still feeds SS0 with 1 % or more of its inflow under SS0's own excitation:
    // 1 yes, 0 no, -1 aborted.
    int PostInverseFeederTest(LPCTSTR lpszSS0, LPCTSTR lpszSSn);
    // One raise of a pass (the direct CLF for bDirect 1, else the global one) with its tests:
    // 1 go on to the error; 0 refused or undone after a negative modal energy (leave line
    // written); -1 still a feeder (undone) or aborted, without a leave line.
    int PostInverseApplyRaise(int bDirect, LPCTSTR lpszSS0, LPCTSTR lpszSSn, double dNew, LPCTSTR lpszLeave);
    // 1 when the error can be judged; otherwise the pass's raise is undone, the leave line
    // written, and 0.
    int PostInverseCanJudge(double dErr, LPCTSTR lpszLeave);
    // The dominant paths into the subsystem (as the result's table names it) at the current
    // band, not added to the result; owned by the caller. Null when there are none.
    virtual CHSEADominantPathData* CalcCheckPaths(CHSEAResultData* pResult, LPCTSTR lpszName);
    // The target value of a source subsystem (3.0 without an entry; 1.0 when it is coupled to
    // the main target in a later structure cycle).
    double GetCheckTargetValue(LPCTSTR lpszSource);
    int m_nResultIndex = 0;  // the index of the current result data in the result-data list

    // ---- the balance stage, its boxes and the conflict check (AutoHPBalance.cpp,
    // AutoHPBalanceBoxes.cpp, AutoHPConflictCheck.cpp) --------------------------------------------
    // Names are those of the working table (without wave sign) unless said otherwise. SSm is the
    // source of the current result data, SSt the subsystem corrected, SSn a feeder of SSt.
    //
    // The balance stage of a band: its two messages around the initialisation, the coupling
    // initialisation, the passes of ST_BL0 and the checks after them. The initialisation reports
    // 0, so the stage corrects nothing; its steps are reached by calling them.
    void BalanceCorrectionProcess();
    // The structure sources' result data, their layers, the status table (1 for every layer
    // subsystem) and the results recalculated at the band. 0.
    int ST_BL_Init();
    // Passes over the result data, each source's SSt corrected once per pass, until a pass
    // corrects nothing (or the abort flag).
    void ST_BL0();
    // The subsystem of result data i to correct; empty when none (or aborted).
    CString ST_BL1(int nIndex);
    // Lowers (ST_BL8) while SSt has too much energy, else raises (ST_BL3): ST_BL3's result, else 0.
    int ST_BL2(LPCTSTR lpszSSt);
    // Corrects SSn first (ST_BL2) when its error misses the target value and it may still be
    // corrected and is not in the correction chain. 1, 0 when aborted at entry.
    int ST_BL5(LPCTSTR lpszSSt, LPCTSTR lpszSSn);
    // The progress line of the run dialog: the kind label (0 structure, 1 acoustic), the band's
    // centre frequency and the two names.
    void ShowBalanceProgress(int nBand, int nKind, LPCTSTR lpszSS1, LPCTSTR lpszSS2);
    // Raises the CLFs of the feeders of SSt: 1 corrected, 0 nothing achieved (also aborted).
    int ST_BL3(LPCTSTR lpszSSt);
    // Whether the feeder (as the paths list it, with wave sign) may be used: 1 yes, 0 no.
    int ST_BL4(LPCTSTR lpszSSt, LPCTSTR lpszSSn);
    // Raise of the direct (ST_BL6) or the global (ST_BL7) CLF SSn to SSt by steps: 1 finished, 0
    // a limit was reached; 1 when aborted at entry.
    int ST_BL6(LPCTSTR lpszSSt, LPCTSTR lpszSSn);
    int ST_BL7(LPCTSTR lpszSSt, LPCTSTR lpszSSn);
    // Lowers the CLF from the first dominant path into SSt: 1 finished, 0 call again.
    int ST_BL8(LPCTSTR lpszSSt);
    // Lowers the CLF into SS1 from its own first dominant path while that improves the error of
    // SS1: 1, or 0 when SS1 has no dominant path.
    int ST_BL8_1(LPCTSTR lpszSS1);
    // The factor of the step counter UC for ST_BL6 (0), ST_BL7 (1) or ST_BL8 (2), with its box
    // lines; 0 above 50.
    double BalanceStepFactor(int nBox);
    // SSm's target value, 1.0 for a subsystem coupled to the main target (IsTargetCoupled).
    double BalanceTargetValue(LPCTSTR lpszJudged);
    // One change (type 0 direct, 1 global) tried for SS by the total-error test over
    // GetEvalResultData(SS): TotalErrorImprovement's result.
    int BalanceTry(LPCTSTR lpszFrom, LPCTSTR lpszTo, int nType, double dValue, LPCTSTR lpszSS);
    int BalanceTryList(const CAHPPairVal2List& changes, LPCTSTR lpszSS);
    // The line of a trial's answer: 1 when the change was kept (the box goes on), else 0.
    int BalanceKept(int nResult);
    // The SSm, SSt and (when given) SSn lines of a box.
    void BalanceHeader(LPCTSTR lpszBox, LPCTSTR lpszSSt, LPCTSTR lpszSSn);
    // SS corrected first, as the last of the correction chain; one correction of it used up.
    void BalanceCorrectFirst(LPCTSTR lpszSS);
    static constexpr int kBalanceMaxSteps = 200;  // steps of ST_BL2, ST_BL7 and ST_BL8_1
    // The conflict check: a source SSx on an all-plus dominant path from SS0 into the main target
    // is disconnected from SS0 (its input-power couple removed) or its CLF from SS0 lowered to a
    // tenth. 1 worked through, 0 aborted or undone after a negative modal energy.
    int PostConflictCheck(const std::vector<CHSEAResultData*>& results);
    // The rank k (0 to 2) of SSx's own paths into the target that runs as path dp of SS0 up to
    // X; -1 when none (or aborted).
    int PostConflictCheck_CC08(LPCTSTR lpszSS0, int nRank, LPCTSTR lpszX);
    // The source subsystem of every result data of the result-data list, in order; 1 when any.
    int GetResultSourceSubsystems(CHSEASubsystemTable& table) const;
    static constexpr int kConflictMaxRounds = 100;  // re-checks of one result data

    // ---- process 2 (AutoHPProcess2St.cpp, AutoHPProcess2Ac.cpp) --------------------------------
    // The per-band process that corrects, source by source, one global CLF towards a target
    // subsystem whose MER error misses its target value (structure side), then the main
    // target from each acoustic source (acoustic side). Every step tests the abort flag at
    // entry (answer -1, nothing traced) and traces "-> <step>" and "<- <step>"; none keeps a
    // time record.
    //
    // The result of the last process-2 step run; -1 at entry abort or when the structure side
    // was aborted (the acoustic side is then skipped).
    int P2_Main();
    // Rebuild the result-data list of their side, its layer tables and the correction status
    // table (1 for every layer subsystem of a source, else 0), then recalculate each result
    // (the structure side stops recalculating at an abort). 1.
    int P2_StInit();
    int P2_AcInit();
    // Passes over the structure sources until one pass finds no target subsystem. 1.
    int P2_StProcess();
    // The target subsystem of result data i (empty when none or at entry abort).
    CString P2_SearchTargetSubsystem(int nIndex);
    // One line of progress for the run dialog (kind 0 structure, 1 acoustic).
    void ShowP2Progress(int nBand, int nKind, LPCTSTR lpszSS0, LPCTSTR lpszSSt);
    // Lower (by 0.8 per pass, floor 1e-20) or raise (halving from the floor, else by 1.2 per
    // step) a global CLF from the source towards SSt. Down: 1 nothing to do or target met, 0
    // empty names or a change undone, -2 aborted at a pass. Up: 1 target met, 0 empty names or
    // a negative modal energy undone, -2 the paths used up.
    int P2_StDownCorrection(LPCTSTR lpszSSt);
    int P2_StUpCorrection(LPCTSTR lpszSSt);
    // Each acoustic source once: the main target too high is lowered, too low raised; a
    // source whose main-target error is missing is left alone. 1.
    int P2_AcProcess();
    // Lower or raise a CLF from the source into a subsystem that feeds SSt: 1 target met (the
    // up step also when the paths are used up without abort), -2 empty names or a negative
    // modal energy undone, -1 paths used up (the up step: with the abort flag set).
    int P2_AcDownCorrection(LPCTSTR lpszSSt);
    int P2_AcUpCorrection(LPCTSTR lpszSSt);
    // The value at the band of the first energy-ratio spectrum (a, b), in this order, of the
    // project's multiple-experiment target data; 0 when there is none.
    double GetMultiExpTargetER(LPCTSTR lpszFirst, LPCTSTR lpszSecond, int nBand);
    // True when fewer names of the all-subsystem list carry "-L" than "-R".
    BOOL IsRightSideMajority() const;
    enum : UINT {
        IDS_AHP_P2_START = 7767,
        IDS_AHP_P2_END = 7768,
        IDS_AHP_P2_STRUCTURE = 7780,
        IDS_AHP_P2_ACOUSTIC = 7781,
        IDS_AHP_P2_PROGRESS = 8205,
    };

    // ---- the stage processes (AutoHPStages.cpp) -------------------------------------------------
    // The structure and acoustic stages of the current band: per cycle and source group, the
    // sources' layers are worked outwards, each layer until none of its measured subsystems
    // misses its source's target value. A stage ends at once on a stop or a failure; an abort
    // caused by the updater's repeat limit is cleared after the target it hit and the stage goes on.
    void StructureProcess();
    void AcousticProcess();
    // The loop check of the main target from every acoustic source: -1 on abort at entry, else 1.
    int AC_LoopCheck_Process();
    void InitStructureProcess();
    virtual void InitAcousticProcess();
    // m_nCycle := the cycle; the acoustic stage zeroes every band's serial-number record.
    virtual void PreCountProcess(int nCycle);
    // Prepares source group g of the stage: its result data (a source without result data is
    // left out with a process-log line), layers, layer counts, status table and, in the acoustic
    // stage, the source flags; 0 when the group does not exist.
    virtual int PreGroupProcess(int nGroup);
    virtual void PreLayerProcess(int nLayer);
    // The layer's end: layer 0 of the structure stage lowers every first-layer subsystem whose
    // error reached 2 dB and checks the intrinsic DLF; then the results are recomputed.
    virtual void PostLayerProcess(int nLayer);
    // 0 while a subsystem of the layer is still to do and misses its source's target value; 1
    // otherwise (also on abort).
    virtual BOOL IsLayerFinished(int nLayer);
    // Makes source i current: m_nGroup, the bound MER and result data and the status row.
    virtual void PreResultDataProcess(int nIndex);
    // Moves part of the sum of direct and directly-coupled global CLF from the source into the
    // first-layer subsystem of smallest direct CLF into the direct CLF, when the source's
    // intrinsic DLF is not below that CLF and the new sum stays within the safe maximum.
    void CheckIDlf();
    // Sub-steps of StructureProcess: the layer loop of a group (0 when the coupling step was
    // aborted, else 1), one layer pass (1 when it corrected a target), the pass of a SACS model
    // (the same) and the cavity-interior passes.
    int StLayerLoop(int nCycle, int nGroup);
    int StLayerPass(int nCycle, int nGroup, int nLayer);
    int StSacsPass(int nCycle, int nGroup);
    void StCavityPass(int nCycle, int nGroup);
    void StSacsCavityPass(int nCycle, int nGroup);
    void StCavitySources(int nCycle, int nGroup, bool bLayerTest);
    // Whether the stages work layer nLayer of source i (within its layer count).
    bool IsLayerCounted(int nSource, int nLayer) const;
    // An acoustic correction that keeps answering -1 without an abort takes its source again at
    // most this often; the target is then marked done.
    static constexpr int kAcRetryLimit = 10;
    enum : UINT {
        IDS_AHP_AC_START = 7774,
        IDS_AHP_AC_END = 7775,
        IDS_AHP_ST_START = 7777,
        IDS_AHP_ST_END = 7778,
        IDS_AHP_STAGE_STRUCTURE = 7780,
        IDS_AHP_STAGE_ACOUSTIC = 7781,
        IDS_AHP_STAGE_PROGRESS = 8207,
    };

    // ---- source layers (AutoHPLayers.cpp) -------------------------------------------------------
    // The rings of every source of the group (breadth first from the source) and the layer log
    // "LayerSSs_<stamp>.txt" appended with "<source>\t<layer>\t<name>" lines. 1.
    virtual int CreateLayerSubsystems();
    void BuildLayers();
    // One layer per source: the subsystems linked to the main target and the target itself,
    // with each source's stored errors. 1.
    virtual int BuildTargetLayers();
    // Per source the layers up to the last of an unbroken run of layers with a measured
    // subsystem (at least 1), and the largest of them. 1.
    virtual int SearchProcessLayerCount();
    // The first layer of the current source holding the name; -1 when none or for null.
    virtual int GetLayerIndex(LPCTSTR lpszName);
    // Moves source i's layers to the end of m_arrLayers. 1.
    int LayerIndexMoveToLast(int nIndex);

    // ---- target search and correction (AutoHPTargetSearch.cpp) ----------------------------------
    // The next target of the layer of source i: 1 with the name (empty when every subsystem of
    // the layer is done, which marks them all done), 0 when the source has no such layer, -1 on abort.
    virtual int SearchTargetSubsystem(int nResult, int nLayer, CString& strName);
    // Corrects the target until its MER error is within its tolerance: 1 within, target-like or
    // ended by a loop check; 0 ended by a down or up correction, a missing error, or abort.
    virtual int CorrectTargetSubsystem(LPCTSTR lpszName, double dTarget);
    // One progress line: stage label, cycle, band centre, layer, source and target.
    void OutputProgress(LPCTSTR lpszSource, LPCTSTR lpszTarget);
    // Halves the larger of direct and global CLF of a mutually dominant pair (SSn, SSt): 0 when
    // it did (SSn and SSt2 set), else 1.
    int LoopCheck(LPCTSTR lpszSSt, CString& strSSn, CString& strSSt2);
    // The stage label of string 7780 or 7781, cut to 9 bytes without splitting a character.
    CString GetStageLabel() const;
    static CString CutStageLabel(const CString& strText);
    // The tolerance of a target: the larger of the target value and the stored error's size.
    static double TargetTolerance(double dTarget, double dStored);
    // Within it: below it, or no more than 0.01 dB beyond it.
    static bool IsWithinTolerance(double dError, double dTolerance);

    // ---- members, in the order of the run's record --------------------------------------------
    CAHPPairValList m_lstPairVal1;  // alpha list
    CAHPPairValList m_lstPairVal2;  // CLF13-alpha list
    CAHPPairValList m_lstPairVal3;  // CLF target list
    CAHPPairValList m_lstPairVal4;  // transmission-CLF list (CAHPTrClfVal entries)
    int PROCESS_OPTION = -1;
    std::map<CString, double> m_mapTargetValue;
    std::map<CString, double> m_mapTargetValueOrg;
    std::vector<std::unique_ptr<CHSEASubsystemTable>> ST_SRC_GROUP;
    std::vector<std::unique_ptr<CHSEASubsystemTable>> AC_SRC_GROUP;
    std::vector<std::unique_ptr<CHSEASubsystemTable>> m_lstStSrcGroupOrg;
    int TARGET_REPEAT_COUNT = 0;
    int ST_REPEAT_COUNT = 0;
    int AC_REPEAT_COUNT = 0;
    int AC_FREQ = -1;  // a band index; below 0 every band
    int AS2_CLF_CORRECTION = 1;
    int m_nSrcSide = 0;
    int SLAVE_MODE = 0;
    double TARGET_ERROR = 0.5;
    CSSMgr m_ssMgr;
    CAHPMER m_mer;
    CAHPResultData m_resultData;
    CAHPModelUpdater m_updater;
    CAHPSSStatus m_ssStatus;
    CWnd* m_pDlg = nullptr;  // the owner window, receiver of the worker's messages
    CMElement* m_pProject = nullptr;
    CSEAModelData* m_pModel = nullptr;
    CHSEADaqData* m_pDaqData = nullptr;
    std::vector<CHSEAResultData*> m_arrResultData;
    std::vector<UINT> FREQ;  // band indices to process, in run order
    std::vector<UINT> m_arrLayerCount;
    CStringList m_lstTargetStack;
    CHSEASubsystemTable m_tblWorkSS;
    CHSEASubsystemTable m_tblWork1;
    CHSEASubsystemTable m_tblWork2;
    std::vector<std::vector<std::unique_ptr<CSSTbl1D>>> m_arrLayers;
    std::vector<int> m_arrSrcFlag;
    CAHPExcludedClf m_excludedClf;
    std::vector<CAHPSNRecorder::SNRec> m_arrSNRec;
    CClfUpDownList m_lstClfUpDown;
    int m_nProcessKind = 0;
    int m_nCycle = 0;
    int m_nFreqIndex = 0;
    int m_nLayer = 0;
    int m_nGroup = 0;
    int m_nLayerCount = 0;
    CString m_strTarget;
    CHSEASubsystemTable TARGET_SUBSYSTEM;
    int m_nBalanceUpdateCount = 0;
    CString m_strPrevBalanceSSn;
    int m_nExpERPairKind = 0;
    int m_bTrInit = 0;
    bool m_bMissingResultsShown = false;  // message 8183 was shown in this run
    long long m_nP3LogLines = 0;          // lines the post-process logged in this run
    CDbgFile m_logOutput;
    CDbgFile m_logLoopCheck;

private:
    // Ends the run as failed: the reason is kept and the abort flag set. Never throws.
    void Fail(const CString& strReason);
    // Runs the step; whatever it throws fails the run with a reason naming it (a file that could
    // not be written: the file and the cause). Never throws.
    void RunGuarded(void (*pStep)(CAutoHP& ahp));
    void FailID(UINT nID);
    LRESULT SendToOwner(UINT nMessage, WPARAM wParam = 0, LPARAM lParam = 0);
    // Opens "Output_<stamp>.txt" for appending as the process log.
    void OpenProcessLog();
    // A new stamp for the run that starts, unused by the logs of the log folder, and the process
    // log of that stamp; the process log of the old stamp is removed when it is empty.
    void StampRun();
    // Removes the process log's file when nothing was written into it (the file closed first).
    void RemoveProcessLogIfEmpty();
    // The experimental data of the project as it is now.
    void TakeExperimentalData();
    // Writes the project as it stands into the log folder (user-interface thread, at the start):
    // false when the copy could not be written, the reason in m_strStartRefusal.
    bool CopyProjectAtStart();
    void ShowMessageV(LPCTSTR lpszFormat, va_list ap);
    // The model's source subsystems of one kind (IsStructure or IsAcoustic).
    int GetSubsystemsOfTypes(CHSEASubsystemTable& table, int nFirst, int nLast) const;
    int GetModelResultDataOf(std::vector<CHSEAResultData*>& results, BOOL (CAutoHP::*pKind)(LPCTSTR) const);
    int GetModelSourceSubsystemsOf(CHSEASubsystemTable& table, BOOL (CAutoHP::*pKind)(LPCTSTR) const);
    // Appends the result data of each source that has one; nonzero when the array holds any.
    int AppendResultData(const CHSEASubsystemTable& sources, std::vector<CHSEAResultData*>& results);

    long long m_tmStart = 0;         // the stamp of this object's runs (seconds since 1970)
    CString m_strStamp;              // the stamp as it names logs
    CString m_strOutputPath;         // the process log's file
    CString m_strFailure;            // the reason of a failed run
    CString m_strStartRefusal;       // why the last start did not start
    CString m_strProjectCopy;        // the copy of the project the last start wrote
    bool m_bSaveSSErrFlag = false;   // "SaveSSErr.flg" lay in the log folder at the run's start
    bool m_bOwnsSharedLogs = false;  // this object's run opened the time logs
    std::thread m_worker;
    std::atomic<bool> m_bWorkerActive{false};
};

// Whether the file lies in the log folder; FALSE for a null name.
BOOL CheckLogFolderFile(LPCTSTR lpszFileName);
// Whether a and b agree to n decimals (to n significant decimals below 1); signs are ignored,
// and a = 0 compares at n decimals.
int IsEqualToDigits(double a, double b, int n);

// The trace of the transmission-CLF steps, "TrInitLog_<time>.txt": process-wide, opened for
// appending and closed by each operation that uses it.
CDbgFile& GetTrInitLog();
int OpenTrInitLog();
void CloseTrInitLog();

// For every function of an unconnected pair (A, B), MarkTrClfPath(A, B) (names without wave
// suffix).
void MarkTrClfPaths(CAHPPairValList& list, const std::vector<CHSEAClfFunction*>& unconnected);
// Every entry whose name 0 is A and whose name 1 X differs from B gets B as its path subsystem
// when the imported model connects X and B; a later match overwrites an earlier one.
void MarkTrClfPath(LPCTSTR lpszA, LPCTSTR lpszB, CAHPPairValList& list);

// True when the array is there and each of its n values is above 0.
bool AllPositive(const double* pValues, int nCount);
// Whether the project holds, directly below it, the kind-95 transmission-CLF data named by
// string 8162 after the subsystem; and whether every target subsystem of the project does (true
// without targets).
bool HasTrClfData(CMElement* pProject, LPCTSTR lpszSubsystem);
bool AllTargetsHaveTrClfData(CMElement* pProject);
// Appends to "RadMLClfs_<centre>.txt" in the log folder (made anew with bNewFile) a title line
// and, for every subsystem connected to the subsystem at the band, its direct CLF into it. A
// file error ends the dump quietly.
void DumpRadMLClfs(LPCTSTR lpszSubsystem, CSEAModelData* pModel, LPCTSTR lpszTitle, int nBand, int nCycle, int nGroup,
                   BOOL bNewFile);
// 1 when trunc(10^n a) equals trunc(10^n b); values beyond the 32-bit range of the scaled
// number (the missing value among them) never compare equal.
int EqualAtDecimals(double a, double b, int n);
