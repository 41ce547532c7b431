// The coherence table (template 5274), a modeless window, at most one per experiment kind: kind
// 0 the loss-factor experiments ("CLF / Total DLF"), kind 1 the target-energy experiments
// ("Target Energy"). Each row is one coherence curve of a measured run, each band cell its
// coherence on a background that grades it. A double click opens the run's measurement window
// (message 9227 to the owner).
#pragma once

#include <vector>

#include "platform/ui/Dialog.h"
#include "platform/ui/EventSink.h"
#include "platform/ui/FlexGrid.h"

class CDAQExperiment;

class CDlgCoherenceTable : public CDialog {
public:
    enum { IDD = 5274, IDC_GRID = 4601, kKinds = 2, WM_OPEN_DAQ_EXPERIMENT = 9227 };

    // A new table of the kind (no window yet), kept as the kind's table; null for another kind or
    // when the kind's table exists.
    static CDlgCoherenceTable* CreateTable(int nKind, CWnd* pParent);
    static CDlgCoherenceTable* GetTable(int nKind);
    // Destroys the kind's table and deletes it; nothing when there is none.
    static void CloseTable(int nKind);
    static void CloseTables();
    // The table of the kind over the runs (with coherence data) created and shown; FALSE, with
    // message 7431 and nothing left open, when no run has coherence data. TRUE, doing nothing,
    // when the kind's table is open.
    static BOOL OpenTable(int nKind, const std::vector<CDAQExperiment*>& runs, CWnd* pParent);

    // The background of a coherence: white from 0.9, light yellow from 0.7, orange from 0.5, red
    // below and for what is no number.
    static COLORREF GetCellColor(double x);

    int GetKind() const { return m_nKind; }
    CMSFlexGrid& GetGrid() { return m_Grid; }
    // The runs to show; filled before the window is created.
    std::vector<CDAQExperiment*> m_Experiments;
    // The whole table as text, whatever the selection.
    CString WriteTable();
    void CopyToClipboard();

    BOOL OnInitDialog() override;

protected:
    CDlgCoherenceTable(int nKind, CWnd* pParent);
    void DoDataExchange(CDataExchange* pDX) override;
    void PostNcDestroy() override;
    void OnCancel() override;
    void FillTable();

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnClose();
    void OnGridDblClick();
    void OnGridKeyDown(short* pKeyCode, short nShift);
    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()

    int m_nKind;
    CMSFlexGrid m_Grid;
};
