// CAutoHP: the automatic hybrid process of one SEA model. One object holds the settings of a
// run (named after the keys of the AHP_PARAMS sheet), the working objects that the flow-chart
// steps share, the value lists and the logs of the run. Its operations are split over files by
// what they do: AutoHP.cpp (construction), AutoHPParams.cpp (the parameter record),
// AutoHPTrClf.cpp (the transmission-CLF list) and AutoHPStep.h (the frame every step shares).
//
// The process-wide flags and time stamp are those of ahp/AHPProcessState.h. A new object
// clears the flags, stamps the time, opens the process log "Output_<time>.txt" (appending), the
// update-results time log and the named log "IO_TIME_LOG", unless a run of another object is
// under way: then it leaves the flags, the stamp and the shared logs to that run.
#pragma once

#include <map>
#include <memory>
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

class CDlgAutoHP;
class CHSEAClfFunction;
class CHSEADaqData;
class CHSEAResultData;
class CMElement;
class CSEAModelData;

class CAutoHP : public CObject {
public:
    explicit CAutoHP(CDlgAutoHP* pOwner = nullptr);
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

    // ---- the parameter record ---------------------------------------------------------------
    // Writes "AHP_PARAMS_<now>.txt" into the log folder: the settings of the run, one sheet key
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

    // ---- steps --------------------------------------------------------------------------------
    // After a sub-step that may reach the updater's repeat limit: with both flags set it clears
    // them (the loop-abort flag first) and gives 1, go on; with the abort flag alone it gives 0,
    // leave; with neither, 1.
    static int ResumeAfterLoopAbort();
    CDbgFile* GetProcessLog() { return &m_logOutput; }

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
    CDlgAutoHP* m_pDlg = nullptr;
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
    CDbgFile m_logOutput;
    CDbgFile m_logLoopCheck;

private:
    bool m_bOwnsSharedLogs = false;  // this object opened the time logs and closes them
    bool m_bOwnsNamedLog = false;    // this object registered "IO_TIME_LOG"
};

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
