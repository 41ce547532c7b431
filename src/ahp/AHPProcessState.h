// The process-wide state of the automatic hybrid process that its worker thread, its stage
// drivers and the model updater share: the running, abort and loop-abort flags and the process
// time stamp that names one run's logs ("%m.%d.%y_%H.%M.%S"). The flags are atomic: the worker
// polls them while the user-interface thread or an updater sets them.
#pragma once

#include <atomic>

#include "platform/base/String.h"
#include "platform/base/Time.h"

// 1 while a worker runs; a second start is refused.
extern std::atomic<int> g_bAHPRunning;
// Workers that have not yet returned from their last message: the running flag is cleared before
// it, so that its handler may start the next run. A run is under way until its worker has
// returned (IsAHPRunUnderWay): a client that polls the run sees it ended only then, and may start
// the next run at once.
extern std::atomic<int> g_nAHPWorkers;
// Abort request; every step and box returns -1 while it is set.
extern std::atomic<int> g_bAHPAbort;
// Set together with the abort flag when one loss factor was changed too often in a row.
extern std::atomic<int> g_bAHPLoopAbort;
// The start of the current run, in seconds since 1970 (see GetAHPProcessTime).
extern std::atomic<long long> g_tmAHPStart;

// Why the abort flag is set. A stage clears an abort only when the repeat limit of the model
// updater caused it; a stop of the user and a failure of the run stay until the next start.
enum EAHPAbortCause : int { kAHPAbortNone = 0, kAHPAbortRepeatLimit = 1, kAHPAbortUser = 2, kAHPAbortFailure = 3 };
extern std::atomic<int> g_nAHPAbortCause;
// Sets the abort flag with its cause. A stop or a failure replaces a repeat-limit cause; the
// repeat limit never replaces another cause.
void RequestAHPAbort(EAHPAbortCause nCause);
// Clears the abort and loop-abort flags and the cause (the start of a run).
void ClearAHPAbort();

// The user's question whether to stop the run holds it: while the question is open the worker
// waits at the start of its next step (a status line, a band, a band's save, the run's end), so
// that the answer finds the run where the question found it. An abort, from anyone, lets a held
// worker go on to its end.
// Holds the run under way (user-interface thread); false when none is under way or it has
// passed its last step (it is ending: there is nothing left to stop).
bool HoldAHPRun();
// Lets the held run go on.
void ReleaseAHPRun();
// The worker, at the start of a step: waits while the run is held and no abort is asked. Never
// waits on the user-interface thread.
void WaitWhileAHPRunHeld();
// Whether the worker waits at a hold now.
bool IsAHPRunWaitingAtHold();
// The worker, after its last step: waits for a hold that came first, then refuses later ones.
void EndAHPRunSteps();
// The start of a run: its steps can be held again.
void BeginAHPRunSteps();

// The process time stamp and its form in log-file names.
CTime GetAHPProcessTime();
CString FormatAHPProcessTime();
// Sets the time stamp to now, unless a run of the automatic process is under way: one stamp
// names all the logs of one run, whoever makes an updater meanwhile.
void StampAHPProcessTime();
// Makes the stamp of the run that starts (seconds since 1970) the process time stamp.
void PublishAHPProcessTime(long long tmStart);

// The model of the run under way, from its start until its worker has sent its last message
// (null when none runs): a model and its results must not be changed, solved or deleted by
// anyone else meanwhile.
class CObject;
const CObject* GetAHPRunModel();
void SetAHPRunModel(const CObject* pModel);
// Whether the run under way is on the model.
inline bool IsAHPRunningOn(const CObject* pModel) { return pModel && GetAHPRunModel() == pModel; }
// Clears the run's model when it is still pModel: a later run's model stays.
void ClearAHPRunModel(const CObject* pModel);
// The name of the model of the run under way or of the last run, kept from its start (empty
// before the first run).
CString GetAHPRunModelName();
// Whether the element is the model of the run under way or one of that model's results.
class CMElement;
bool IsAHPRunElement(const CMElement* pElement);
// The worker's announcement of what it changed (the per-band result update): it runs on the
// user-interface thread while the worker waits, so the views read the run's model and results
// then, and only then.
class CAHPAnnouncementScope {
public:
    CAHPAnnouncementScope();
    ~CAHPAnnouncementScope();
    CAHPAnnouncementScope(const CAHPAnnouncementScope&) = delete;
    CAHPAnnouncementScope& operator=(const CAHPAnnouncementScope&) = delete;
};
bool IsAHPRunAnnouncing();
// Whether the element is part of the run's data: the run's model, one of its results, or an
// element under one of them (a function, a table).
bool IsAHPRunData(const CMElement* pElement);
// A view's gate on the run's data. While a run is under way a view that shows the run's data
// does not read it on its own repaint, timer or command: it keeps what it last read and reads
// again at the worker's announcements and once more after the run's end, through its reread
// function. A view that tells what it shows (pShown) is read again at every announcement while
// that is the run's data, whether or not it tried to read it meanwhile. Made and used on the
// user-interface thread only.
class CAHPRunViewGate {
public:
    explicit CAHPRunViewGate(void (*pReread)(void*), void* pView, const CMElement* (*pShown)(void*) = nullptr);
    ~CAHPRunViewGate();
    CAHPRunViewGate(const CAHPRunViewGate&) = delete;
    CAHPRunViewGate& operator=(const CAHPRunViewGate&) = delete;
    // Whether the view may read the element now. An element of the run's data marks the view
    // for the next reread, whether it may be read now or not.
    bool MayRead(const CMElement* pElement);

private:
    friend void RereadAHPRunViews();
    void (*m_pReread)(void*);
    void* m_pView;
    const CMElement* (*m_pShown)(void*);
    bool m_bShowsRunData = false;
};
// Every view that showed the run's data reads it again (user-interface thread): at the end of
// each announcement and after the run's end.
void RereadAHPRunViews();
// Whether a run is under way: from its start until its worker has returned from its last
// message. While one is, nothing but the run changes, adds, removes, saves, closes or (through
// automation) reads anything of the project. The one test of a run for the windows, the
// automation gate and the program's end.
bool IsAHPRunUnderWay();

// The reason the last run failed, kept for every client that polls the run, the one that
// started it and any other, until the next start clears it.
void SetAHPRunFailure(const CString& strReason);
bool GetAHPRunFailure(CString& strReason);
