// CDlgOptStLp (template 5356): the optimal loading-point selection. It lists the structural
// sources of the experiment sets as rows (check box, minimum LP count, the LPs every case must
// hold), and its run computes, on the user-interface thread, the case spectra of every checked
// row through CStLpSelection. Between the steps it processes the message queue itself, so the
// window stays responsive and its abort button is honoured.
#pragma once

#include <functional>
#include <vector>

#include "measure/StLpSelection.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ListCtrl.h"

class CDlgOptStLp : public CDialog {
public:
    enum {
        IDD = 5356,
        IDC_SOURCES = 4437,
        IDC_POINTS = 4438,
        IDC_MIN_POINTS = 4841,
        IDC_SYMMETRY = 4684,
        IDC_PROGRESS = 1055,
        IDC_SOURCE_NAME = 4346,
        IDC_ESTIMATE = 4354,
        IDC_IMPACT_POINTS = 1048,
        IDC_SELECT_SOURCE = 1049,
        IDC_ABORT = 1050,
    };
    enum : UINT { IDS_ABORTED = 7020, IDS_CONFIRM_RUN = 7271, IDS_DONE = 7555, IDS_FAILED = 7559, IDS_ESTIMATE = 8008 };

    // The project the run works on (not owned; it outlives the dialog).
    explicit CDlgOptStLp(IStLpProject* pProject, CWnd* pParent = nullptr);
    ~CDlgOptStLp() override;

    // The project document's source selection (button 1049): non-zero when the sources changed.
    // Without it the button is disabled.
    std::function<BOOL()> m_selectSource;

    const std::vector<TAG_OPT_SRC_LP>& GetRows() const { return m_rows; }
    CStLpSelection& GetEngine() { return m_engine; }
    BOOL IsBusy() const { return m_bBusy; }
    // The result of the last run: -1 none yet, 0 failed, 1 succeeded.
    int GetLastRunResult() const { return m_nLastRun; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnSourcesClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnSourcesChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnMinPointsChanged();
    afx_msg void OnPointsChanged();
    afx_msg void OnSymmetry();
    afx_msg void OnImpactPoints();
    afx_msg void OnSelectSource();
    afx_msg void OnAbort() { m_bAbort = TRUE; }
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

private:
    void BuildRows();
    void FillSourceList();
    void ShowRow(int nRow);
    void SetBusy(BOOL bBusy);
    // Refreshes the estimate and processes the queued messages; FALSE (message 7020) when the
    // user aborted.
    BOOL ProcessPendingMessages();
    void UpdateEstimate();

    IStLpProject* m_pProject;
    CStLpSelection m_engine;
    std::vector<TAG_OPT_SRC_LP> m_rows;
    CListCtrl m_Sources;
    CCheckListBox m_Points;
    int m_nSelected = -1;
    int m_bSymmetry = 1;
    BOOL m_bAbort = FALSE;
    BOOL m_bBusy = FALSE;
    BOOL m_bPumping = FALSE;
    BOOL m_bFilling = FALSE;
    int m_nLastRun = -1;
    long long m_nStart = 0;
};
