#include "app/ExpDataCheckerSession.h"

#include "app/OrvaneApp.h"

namespace ExpDataCheckerSession_cpp {

// Ends the application's hold on a checker this session took: one it started is quit, one the
// user runs is only let go. A refusal to quit is not reported.
void EndHold() {
    try {
        if (theApp.IsExpDataCheckerAttached())
            theApp.ReleaseExpDataChecker();
        else
            theApp.QuitExpDataChecker();
    } catch (...) {
        // The wrapper has let the checker go all the same.
    }
}

}  // namespace ExpDataCheckerSession_cpp

CExpDataCheckerSession::CExpDataCheckerSession(LPCTSTR lpszDatabasePath) {
    const BOOL bHeldBefore = theApp.IsExpDataCheckerHeld();
    try {
        m_pChecker = theApp.OpenExpDataChecker(lpszDatabasePath, FALSE);
    } catch (...) {
        // A checker taken for this session and then unable to open the file is not kept.
        if (!bHeldBefore && theApp.IsExpDataCheckerHeld()) ExpDataCheckerSession_cpp::EndHold();
        throw;
    }
    m_bTaken = !bHeldBefore;
    m_bStartedHere = m_bTaken && !theApp.IsExpDataCheckerAttached();
}

CExpDataCheckerSession::~CExpDataCheckerSession() {
    if (m_bTaken) ExpDataCheckerSession_cpp::EndHold();
}
