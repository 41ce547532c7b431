// The progress window of a band-wise solve (template 5082): the band being solved and a bar over
// the bands, with a Cancel button that ends the solve. The matrix solver makes one per solve
// through the system context and polls it before every iteration.
//
// While the window lives its owner is disabled, and polling lets only the window's own messages,
// its input and paint messages through: every other message stays queued and every other input
// is refused until the solve is over, so nothing can change the model or result being solved.
#pragma once

#include "platform/ui/Dialog.h"
#include "solver/MatrixSolver.h"

class CDlgSolveProgress : public CDialog, public CSolveProgress {
public:
    enum { IDD = 5082, IDC_FREQUENCY = 4188, IDC_PROGRESS = 4189 };

    // Creates and shows the window at once as a child of pParent (the safe owner when null);
    // the owner is disabled until the window goes.
    CDlgSolveProgress(int nBands, CWnd* pParent, int nCancelEnabled = 1);
    // Closes the window, enables the owner again and brings it to the top.
    ~CDlgSolveProgress() override;

    // Shows band nBand (1-based) at dFrequency Hz.
    void SetBand(int nBand, double dFrequency) override;
    // Handles the window's pending messages and input (nothing else); then gives the cancel
    // request (0 or 1) and clears it.
    BOOL PumpMessages() override;

    BOOL OnInitDialog() override;
    void OnCancel() override;

private:
    WORD m_nBands;
    CWnd* m_pOwner = nullptr;  // disabled while the window lives
    int m_nAbort = 0;
    int m_nCancelEnabled;
};

// The factory the windows install into the application's system context.
CSolveProgress* CreateSolveProgressWindow(int nBands, CWnd* pParent, int nCancelEnabled);
