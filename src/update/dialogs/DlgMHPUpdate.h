// The CLF modification table of the manual hybrid process (template 20518): one at a time, owned
// by the process window. For one target it shows the rows of CMHPClfTable (rank, share of the
// inflow, current, maximum and new CLFs and their factors; grey rows may not be changed),
// computes new CLFs for the checked rows and, on OK, sends the owner 0x5026 when any CLF
// changed: the owner then reads the target, the update log and the mode.
#pragma once

#include "app/controls/ListCtrlStyled.h"
#include "platform/ui/Dialog.h"
#include "solver/UpdateLog.h"
#include "update/MHPClfTable.h"

class CDlgMHPUpdate : public CDialog {
public:
    enum {
        IDD = 20518,
        IDC_ROWS = 4645,
        IDC_RATIO = 4566,
        IDC_ERROR = 4567,
        IDC_MODE = 4305,
        IDC_CHOICE = 4307,
        IDC_CHOICE_TRANSMISSION = 4313,
        IDC_TARGET_ERROR = 4311,
        IDC_ESTIMATE_ERROR = 4312,
        IDC_ZERO_GCLF_FLOOR = 4687,
        IDC_CHECK_ALL = 4684,
        IDC_CALCULATE = 1049,
        IDC_CHECK_STRUCTURES = 1050,
        IDC_CHECK_CAVITIES = 1051,
        IDC_RESET = 4550,
        IDC_GRAPH = 4678,
    };
    enum : UINT { WM_MHP_UPDATES = 0x5026, WM_SELECT_ROW = 0x2406 };
    enum { kColRank, kColFrom, kColDirect, kColGlobal, kColDclf, kColGclf, kColMax, kColDclfMod, kColGclfMod, kColumns };
    static constexpr COLORREF kFixedRow = 0xC8C8C8;

    explicit CDlgMHPUpdate(CWnd* pOwner = nullptr);
    ~CDlgMHPUpdate() override;

    // ---- set-up by the process window, in this order, then Refresh -------------------------------
    void SetBand(int nBand) { m_Table.SetBand(nBand); }
    void SetSource(LPCTSTR lpszSource) { m_Table.SetSource(lpszSource); }
    // The target (without wave sign) and its error, shown as the error to correct.
    void SetTarget(LPCTSTR lpszTarget, double dError);
    void SetModelData(CHSEAModelData* pModel) { m_Table.SetModelData(pModel); }
    void SetInputs(const std::vector<CHSEAResultData*>& inputs) { m_Table.SetInputs(inputs); }
    void SetResultData(CHSEAResultData* pResult) { m_Table.SetResultData(pResult); }
    void SetErrorSettings(double dOffset, double dTolerance);
    // The rows anew (earlier proposals go), the list and the graph.
    void Refresh();

    // ---- read by the owner on 0x5026 --------------------------------------------------------------
    const CString& GetTargetName() const { return m_Table.GetTarget(); }
    CUpdateLog& GetUpdateLog() { return m_UpdateLog; }
    int GetMode() const { return m_nMode; }

    CMHPClfTable& GetTable() { return m_Table; }
    CListCtrlStyled& GetRowList() { return m_Rows; }
    // Writes columns 1 to 8 of the row.
    void ShowRow(int nRow);
    void DrawClfGraph();

    // Settings the controls exchange.
    float m_fRatio = 0.5f;
    int m_nMode = 0;
    int m_nChoice = 0;
    int m_nErrorSource = 0;
    CString m_strError;
    int m_bZeroGclfFloor = 0;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void PostNcDestroy() override;
    afx_msg void OnClose();
    afx_msg void OnCalculate();
    afx_msg void OnCheckAll();
    afx_msg void OnCheckStructures();
    afx_msg void OnCheckCavities();
    afx_msg void OnReset();
    afx_msg void OnGraph();
    afx_msg void OnTargetError();
    afx_msg void OnEstimateError();
    afx_msg LRESULT OnSelectRow(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    std::vector<BOOL> CheckedRows() const;
    void ShowAllRows();

    CMHPClfTable m_Table;
    CUpdateLog m_UpdateLog;
    CListCtrlStyled m_Rows;
    CWnd* m_pOwner = nullptr;
    double m_dTargetError = 0.0;
};

CDlgMHPUpdate* OpenMHPUpdateDlg(CWnd* pOwner);
CDlgMHPUpdate* GetMHPUpdateDlg();
// Destroys the window (and so the object); FALSE when none is open.
BOOL CloseMHPUpdateDlg();
