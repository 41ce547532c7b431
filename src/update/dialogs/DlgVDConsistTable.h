// CDlgVDConsistTable (template 5257): the local-point calculation switches of the measured
// experiments, read-only. For every ordered pair of distinct subsystems of the experimental SEA
// data it lists the runs measured between the two, one row per excitation local point of the
// first subsystem, with one column per local point of that subsystem: "o" (white) where the
// switch of the two points is on, "x" (yellow) where it is off. The table is what the data held
// when it opened. One table in the program; the data tree opens it (command 2592) and closes it
// when the tree goes.
#pragma once

#include "platform/ui/Dialog.h"
#include "platform/ui/EventSink.h"
#include "platform/ui/FlexGrid.h"

class CDAQExperiment;
class CHSEADaqData;
class CHSEAProject;

class CDlgVDConsistTable : public CDialog {
public:
    enum { IDD = 5257, IDC_GRID = 4601, IDR_CONTEXT_MENU = 611 };

    // The new table (its window not made yet), or null while one is open.
    static CDlgVDConsistTable* CreateInstance(CHSEAProject* pProject, CWnd* pParent);
    static CDlgVDConsistTable* GetInstance();
    // Destroys the open table's window and deletes it; nothing when none is open.
    static void CloseInstance();

    // Lays the grid out and lists every pair's runs (the header row, one empty row and "LP#1"
    // when there are none, also without experimental data).
    void FillTable();
    // The rows of the run between the two subsystems: one per excitation local point of the
    // first; none when the run has no options or lacks either subsystem.
    void AddExperimentRows(CDAQExperiment* pRun, const CString& strFirst, const CString& strSecond);
    // The copied text: the header line and the rows from the current cell down to the
    // selection's end, each with the four fixed columns and the selected columns from the
    // current one rightwards.
    CString WriteSelection();
    void CopyToClipboard();

    CMSFlexGrid& GetGrid() { return m_Grid; }
    BOOL OnInitDialog() override;

protected:
    CDlgVDConsistTable(CHSEAProject* pProject, CWnd* pParent);
    ~CDlgVDConsistTable() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void PostNcDestroy() override;
    // Escape closes the table as the close box does (a hidden table would keep 2592 from
    // opening another).
    void OnCancel() override;

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnClose();
    afx_msg void OnEditCopy();
    void OnGridMouseDown(short nButton, short nShift, LONG x, LONG y);
    void OnGridKeyDown(short* pKeyCode, short nShift);
    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()

    CHSEAProject* m_pProject;  // not owned
    CHSEADaqData* m_pDaqData;  // not owned; null when the project has none
    CMSFlexGrid m_Grid;
    int m_nWrittenRows = 0;
};
