// CExpAcquisition: the acquisition runs of the measurement window. It configures the
// acquisition interface, starts impact and continuous runs, takes the interface's messages
// (started, impact or continuous record ready) and the operator's (abort, trigger, next), stores
// each record into the measured data (a data set per tap, per block of a continuous record or
// per segment of an IE record), steps from excitation to excitation and saves the measurement.
// Everything runs on the user-interface thread; the interface's worker only posts messages to
// the window given at construction. What it shows goes through IExpAcquisitionWindows, which
// the measurement tree view implements (progress panel, timers, sounds, the repeat-estimate
// list, the data-check window and the tree).
#pragma once

#include <memory>
#include <vector>

#include "core/SoundClips.h"
#include "platform/base/String.h"
#include "platform/ui/UiTypes.h"

class CBaseDAQInterface;
class CExcitation;
class CExpDataSet;
class CExpDoc;
class CExpProject;
class CMElement;
class CVirtualStructurePlayer;

class IExpAcquisitionWindows {
public:
    virtual ~IExpAcquisitionWindows() = default;
    // ---- progress panel: line 0 and 1 and the status line 2; the button's face and state ----
    virtual void ShowPanel(BOOL bShow) = 0;
    virtual BOOL IsPanelVisible() = 0;
    virtual void SetPanelLine(int nLine, const CString& strText) = 0;
    virtual void ShowPanelButton(BOOL bNext, BOOL bEnable) = 0;
    // ---- the window's timers and sounds ---------------------------------------------------------
    virtual void StartTimer(UINT nID, UINT nMilliseconds) = 0;
    virtual void StopTimer(UINT nID) = 0;
    virtual void PlayCue(UINT nSoundID) = 0;
    // ---- the repeat-estimate list: one entry per project, for acquisition index k -----------------
    // Opens the list when missing and sets it to k.
    virtual void SetEstimates(int k) = 0;
    virtual void ShowEstimates() = 0;
    virtual void CloseEstimates() = 0;
    virtual BOOL HasEstimates() = 0;
    virtual int GetEstimateCount() = 0;
    virtual BOOL IsEstimateConverged(int i) = 0;
    virtual void RecomputeEstimate(int i) = 0;
    virtual void RecomputeAllEstimates() = 0;
    // ---- the data-check window and the tree ------------------------------------------------------
    virtual void OpenDataCheck() = 0;
    virtual void RefreshDataCheck() = 0;
    // A data set made by a record: shown in the tree with the modified flag.
    virtual void ShowDataSet(CExpDataSet* pSet) = 0;
    // After a run: every project shown again, expanded, and all views updated.
    virtual void RebuildProjects() = 0;
};

class CExpAcquisition {
public:
    // The interface's messages, the progress panel's message and its codes, the timers.
    static constexpr UINT kMsgImpactRecord = 0x2402, kMsgContinuousRecord = 0x2403, kMsgStarted = 0x2404,
                          kMsgStopped = 0x2405, kMsgPanel = 0x1452, kMsgPanelLine = 0x240a;
    static constexpr WPARAM kPanelAbort = 3, kPanelTrigger = 0x2401, kPanelNext = 0x240c;
    static constexpr UINT kTimerImpact = 1, kTimerContinuous = 2, kTimerRearm = 3, kReadyPeriod = 3000;
    // Sounds: next excitation, boxes ready.
    static constexpr UINT kSoundNext = IDW_NEXT_EXCITATION, kSoundReady = IDW_ACQUISITION_READY;
    // Messages.
    static constexpr UINT kIdsStartFailed = 7530, kIdsAllDone = 7565, kIdsChannelRead = 8966, kIdsRepeatCount = 8967,
                          kIdsRecordFailed = 8973;

    CExpAcquisition(CExpDoc* pDoc, IExpAcquisitionWindows* pWindows, HWND hNotify);
    ~CExpAcquisition();
    CExpAcquisition(const CExpAcquisition&) = delete;
    CExpAcquisition& operator=(const CExpAcquisition&) = delete;

    int GetIndex() const { return m_nIndex; }
    void SetIndex(int k) { m_nIndex = k; }
    CExpProject* GetCurrentProject() const { return m_pCurrent; }

    // Command 2013 on the current element (a project or an excitation); FALSE when nothing
    // started.
    BOOL Start(CMElement* pCurrent);
    // The input ranges of every project's channels for index k: 0.1 V on the source slot and
    // the source channel, 1 V elsewhere (assigned channels only).
    void PrepareRanges(int k);
    // The period of timer 3: the record time x 1200 ms, truncated.
    static UINT RearmPeriod(float fRecordTime);

    // ---- messages ------------------------------------------------------------------------------
    void OnTimer(UINT nID);
    void OnStarted();
    // nRecord: the record number the message carries. A stop of an earlier record is ignored;
    // a failed current record (the box could not be armed, polled or read) ends the excitation's
    // wait with a message that offers to repeat it, else the panel offers Next.
    void OnStopped(LPARAM nRecord);
    void OnPanel(WPARAM wParam);
    // A record without a hit that reaches the excitation level stores nothing and arms again,
    // however often.
    LRESULT OnImpactRecord();
    LRESULT OnContinuousRecord();

    // ---- steps ------------------------------------------------------------------------------------
    // Project i's excitation has its required taps and converged estimates (the panel's Next is
    // enabled once it has the taps).
    BOOL IsExcitationDone(int i);
    BOOL AreAllExcitationsDone();
    // Store the last record into project P's excitation at the index; FALSE (after a message)
    // when a channel cannot be read, and then the data sets of that record are gone again.
    BOOL StoreImpactRecord(CExpProject* pProject);
    BOOL StoreContinuousRecord(CExpProject* pProject);
    BOOL StoreIERecord(CExpProject* pProject);
    void NextExcitation();
    void Stop();
    // Stop, the tree rebuilt, the measurement saved when modified; FALSE when that save failed.
    BOOL Finish();
    // After the gain dialog: the project's ranges applied to the interface and read back.
    void ApplyGainRanges(CExpProject* pProject);

    // The excitation of the project at index k; null when none.
    CExcitation* ExcitationAt(CExpProject* pProject, int k) const;

private:
    CBaseDAQInterface* Interface() const;
    BOOL ImpactStart();
    BOOL ContinuousStart();
    BOOL StartInterface(UINT nTimer);
    // Arms the interface for the next record; a simulated box is first handed what the structure
    // records for the excitation at the index.
    BOOL Arm();
    void Warn(UINT nID, LPCTSTR lpszFallback);
    void ReadBackRanges(CExpProject* pProject);
    BOOL ReadChannel(int nChannel, std::vector<float>& buffer, int nCount);
    // The repeat count and sample count allow a continuous record: R >= 1 and N >= R.
    BOOL CheckBlocks(int nRepeats, int nSamples);
    void Discard(CExcitation* pExcitation, const std::vector<CExpDataSet*>& sets);
    void OnFailedRecord();

    CExpDoc* m_pDoc;
    IExpAcquisitionWindows* m_pWindows;
    HWND m_hNotify;
    CExpProject* m_pCurrent = nullptr;
    int m_nIndex = 0;
    std::unique_ptr<CVirtualStructurePlayer> m_pPlayer;
};
