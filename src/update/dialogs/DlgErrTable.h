// The error table of a Hybrid SEA model (template 5222), a modeless window the model keeps one
// of: for one band, the error in dB of every target subsystem's computed modal energy ratio
// against the measured one, one column pair per source (a result of the model named by its
// source subsystem), with flags for conflicts between sources (C), directly connected pairs with
// a large error (D), inverse power paths (I) and strong ones (*), and each source's average.
// Its two modal sub-dialogs set the conflict ranges and the minimum measured energy ratio
// (CDlgErrTableOptions, 5300) and choose the sources shown (CDlgErrTableSrc, 5330).
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/EventSink.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ListCtrl.h"
#include "update/ErrTableData.h"
#include "update/dialogs/DlgModelTable.h"

class CAHPRunViewGate;
class CHSEADominantPathData;
class CHSEAResultData;
class CHSEASubsystemTable;
class COctaveManager;

class CDlgErrTable : public CDlgModelTable {
public:
    enum {
        IDD = 5222,
        IDC_BAND = 4821,
        IDC_GRID = 4601,
        IDC_OPTIONS = 4540,
        IDC_SOURCES = 4787,
        IDC_RECALC = 4642,
        ID_SELECT_CONFLICT_SOURCE = 2645,
        IDR_CONTEXT_MENU = 611,
        // Sent to the owner (or the main window) to show a source's network: WPARAM the table,
        // LPARAM the source's result.
        WM_SHOW_ERROR_SOURCE = 9229,
    };

    CDlgErrTable(CHSEAModelData* pModel, CWnd* pParent);
    ~CDlgErrTable() override;

    // Opens the model's table at the band; nothing when the model has one open.
    static BOOL OpenForModel(CHSEAModelData* pModel, int nBand, CWnd* pParent);

    // Ignored out of the model's bands; rebuilds the table when the window exists.
    void SetBand(int nBand);
    int GetBand() const { return m_nBand; }
    CMSFlexGrid& GetGrid() { return m_Grid; }
    CErrTableData& GetData() { return m_Data; }
    int GetSourceCount() const { return m_Data.GetSourceCount(); }
    CHSEAResultData* GetSource(int nSource) const { return m_Data.GetSource(nSource); }
    CString GetSourceName(int nSource) const { return m_Data.GetSourceName(nSource); }
    // Whether the source has a column pair.
    BOOL IsSourceShown(int nSource) const;
    void ShowSource(int nSource);
    // The error, calculated and measured energy ratios (no-value marker where unknown).
    double GetError(int nSource, int nBand, int nSubsystem) const { return m_Data.GetError(nSource, nBand, nSubsystem); }
    double GetMeasured(int nSource, int nBand, int nSubsystem) const { return m_Data.GetMeasured(nSource, nBand, nSubsystem); }

    // Both read the model's results; while a run of the automatic hybrid process is under way
    // on the model, only at the worker's announcements and after the run's end (the grid keeps
    // what it showed, a recalculation asked meanwhile is made then).
    void UpdateTable();
    // The table text of the selection, with the legend.
    CString WriteSelection();
    void CopyToClipboard();

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void FillRows(std::vector<double>& sums);
    void FillAverage(const std::vector<double>& sums);
    void SetCell(long nRow, long nColumn, const CString& strText, COLORREF clrFore, COLORREF clrBack, short nAlign);
    int GetColumnSource(long nColumn) const;
    void PlaceGrid(int cx, int cy);

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnClose();
    afx_msg void OnSelendokBand();
    afx_msg void OnEditCopy();
    afx_msg void OnSelectConflictSource();
    afx_msg void OnOptions();
    afx_msg void OnSelectSources();
    afx_msg void OnRecalc();
    // The run's reread: the recalculation that waited, then the table.
    void RereadRunData();
    void OnGridKeyDown(short* pKeyCode, short nShift);
    void OnGridDblClick();
    void OnGridMouseDown(short nButton, short nShift, LONG x, LONG y);
    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()

    int m_nBand = 0;
    CMSFlexGrid m_Grid;
    CErrTableData m_Data;
    std::vector<int> m_Shown;
    // The project's error thresholds (the options' defaults without a project).
    double m_dLowThreshold = 3.0;
    double m_dHighThreshold = 5.0;
    long m_nMouseRow = -1;
    long m_nMouseCol = -1;
    std::unique_ptr<CAHPRunViewGate> m_pRunGate;
    BOOL m_bRecalcWaiting = FALSE;
};

// The conflict ranges per band and the minimum measured energy ratio, shared by every error
// table of the process.
class CDlgErrTableOptions : public CDialog {
public:
    enum { IDD = 5300, IDC_BANDS = 4641, IDC_MIN_ER = 4779, IDC_RANGE = 4731 };

    CDlgErrTableOptions(COctaveManager* pBands, CWnd* pParent = nullptr);

    // 0.001 while the options were never set.
    static double GetMinExpEr();
    // 6 dB while the options were never set (and for a band never set).
    static double GetRange(int nBand);
    // Back to never set.
    static void ResetOptions();

    // Whether OK changed something.
    BOOL IsChanged() const { return m_bChanged; }

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    afx_msg void OnItemChangedBands(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnChangeRange();
    DECLARE_MESSAGE_MAP()

    COctaveManager* m_pBands;
    CListCtrl m_List;
    BOOL m_bChanged = FALSE;
    BOOL m_bFilling = FALSE;
};

// The sources an error table shows.
class CDlgErrTableSrc : public CDialog {
public:
    enum { IDD = 5330, IDC_SOURCES = 4641, IDC_ALL = 4431 };

    CDlgErrTableSrc(CWnd* pParent = nullptr);

    // In: every source's name and show flag; out after IDOK: the flags as checked.
    std::vector<CString> m_Names;
    std::vector<int> m_Shown;

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnAll();
    DECLARE_MESSAGE_MAP()

    CCheckListBox m_List;
};
