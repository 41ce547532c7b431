// CExpDataCheckerSession: the experimental data checker opened on a database for one task. The
// checker the application holds already, or the one the user runs, is used, else one is
// started; hidden, with the database open (COrvaneApp::OpenExpDataChecker: its failure is shown
// and raises a user exception). When the session ends, the checker is quit only when the session
// started it: a checker that was running before stays running with its files (one the user runs
// is let go, one the application held stays held).
#pragma once

#include "platform/base/String.h"

class CPALMUWrapper;

class CExpDataCheckerSession {
public:
    explicit CExpDataCheckerSession(LPCTSTR lpszDatabasePath);
    // Quits a checker this session started, lets go of the user's; a refusal to quit is not
    // reported.
    ~CExpDataCheckerSession();
    CExpDataCheckerSession(const CExpDataCheckerSession&) = delete;
    CExpDataCheckerSession& operator=(const CExpDataCheckerSession&) = delete;

    CPALMUWrapper* operator->() const { return m_pChecker; }
    CPALMUWrapper* Get() const { return m_pChecker; }
    BOOL StartedHere() const { return m_bStartedHere; }

private:
    CPALMUWrapper* m_pChecker = nullptr;
    BOOL m_bTaken = FALSE;
    BOOL m_bStartedHere = FALSE;
};
