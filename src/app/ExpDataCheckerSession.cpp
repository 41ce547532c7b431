#include "app/ExpDataCheckerSession.h"

#include "app/OrvaneApp.h"

CExpDataCheckerSession::CExpDataCheckerSession(LPCTSTR lpszDatabasePath) {
    const BOOL bHeldBefore = theApp.IsExpDataCheckerHeld();
    try {
        m_pChecker = theApp.OpenExpDataChecker(lpszDatabasePath, FALSE);
    } catch (...) {
        // A checker started for this session and then unable to open the file is not left behind.
        if (!bHeldBefore && theApp.IsExpDataCheckerHeld()) {
            try {
                theApp.QuitExpDataChecker();
            } catch (...) {
            }
        }
        throw;
    }
    m_bStartedHere = !bHeldBefore;
}

CExpDataCheckerSession::~CExpDataCheckerSession() {
    if (!m_bStartedHere) return;
    try {
        theApp.QuitExpDataChecker();
    } catch (...) {
        // The checker's refusal to quit ends nothing here; the wrapper has let it go.
    }
}
