// CDlgCavSplErr (template 20526): for one acoustic cavity, the difference calculated SPL minus
// measured SPL in dB per band (rows) and per load case (columns: a result and the input-power
// set that drives it), coloured by the project's two error thresholds. A modeless window, one in
// the whole program; the data tree's command 2707 opens it (or finds it) and hands it the cavity
// and the load cases. Its commands: recalculate the load cases (4642), open the measured SPL of
// the selected column (1048) and copy the selection (57634, Ctrl+C).
//
// The window holds a counted reference to every result and input-power set it shows, and uses a
// load case only while both of its elements are still in the project: one deleted while the
// window is open leaves its column empty.
#pragma once

#include "core/MElement.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/EventSink.h"
#include "platform/ui/FlexGrid.h"

class CHSEAProject;

class CDlgCavSplErr : public CDialog {
public:
    enum { IDD = 20526, IDC_GRID = 4601, IDC_RECALC = 4642, IDC_OPEN_MEASURED = 1048 };
    enum : UINT { kIdsAskRecalc = 7434, kIdsSolveFailed = 7559, kIdsDone = 7555 };

    // The open window, made and shown when there is none.
    static CDlgCavSplErr* OpenInstance(CWnd* pParent);
    static CDlgCavSplErr* GetInstance();
    // Closes the open window; 0 when there was none (the project document closes it too).
    static int CloseInstance();

    // The cavity's plain name (without its wave suffix).
    void SetCavity(LPCTSTR lpszCavity);
    // Takes both lists (column c: result c driven by input-power set c), holding a reference
    // to each element; with at least one result and lists of equal length the grid is laid out
    // and filled, else it stays.
    void SetData(const CMElementList& inputPowers, const CMElementList& results);

    // The text of the selection as the copy puts it on the clipboard.
    CString WriteSelection();
    void CopyToClipboard();
    // Command 4642: asks, re-solves every load case in the chosen bands, then refills the grid.
    void Recalculate();
    // Command 1048: the measured SPL of the selected column's result in a data-table window.
    void OpenMeasured();

    CMSFlexGrid& GetGrid() { return m_Grid; }
    const CString& GetCavity() const { return m_strCavity; }
    int GetColumnCount() const { return m_nColumns; }

    BOOL OnInitDialog() override;

protected:
    explicit CDlgCavSplErr(CWnd* pParent);
    ~CDlgCavSplErr() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void PostNcDestroy() override;
    void OnCancel() override;

    void InitGrid();
    void FillGrid();
    // Band b of column c: calculated minus measured, coloured; left blank when the calculated
    // value is missing or the measured one 0.
    void SetCell(int c, int b, double dCalculated, double dMeasured);
    // The result of column c (0-based) while it and its input-power set are in the project.
    class CHSEAResultData* LiveResult(int c) const;
    void ReleaseLists();
    void PlaceGrid(int cx, int cy);

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnClose();
    afx_msg void OnRecalc();
    afx_msg void OnOpenMeasured();
    afx_msg void OnEditCopy();
    void OnGridKeyDown(short* pKeyCode, short nShift);
    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()

    CHSEAProject* m_pProject;  // the application's current project at construction
    CString m_strCavity;
    CMElementList m_results;      // one reference each
    CMElementList m_inputPowers;  // one reference each
    int m_nColumns = 0;
    int m_nBands = 0;
    CMSFlexGrid m_Grid;
};
