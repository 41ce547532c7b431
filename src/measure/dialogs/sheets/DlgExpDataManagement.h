// CDlgExpDataManagement: the measurements (DAQ experiments) of one SEA experiment in a list with
// check boxes (template 5256): which are used, whether the SEA experiment takes part, which
// subsystem's own data a CD experiment uses; opening a measurement, its options (view mode) and
// properties; the check and removal of missing .daq files; the comparison windows and the
// symmetric listing. One modeless window at a time (from the data tree or the network window),
// or a modal run after a measurement. Changes act at once; Cancel and the close box restore them;
// the modeless OK recalculates the experimental SEA data when anything changed.
#pragma once

#include "expsea/ExpDataManagement.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListCtrl.h"

class CDAQExperiment;
class CHSEAExp;

class CDlgExpDataManagement : public CDialog {
public:
    enum { IDD = 5256 };
    enum {
        IDC_LIST = 4641,
        IDC_NAME = 4116,
        IDC_EXCLUDED = 4734,
        IDC_FLAG_BIT1 = 4807,
        IDC_SELF_DATA = 4849,
        IDC_ALL = 4431,
        IDC_CHECK_FILES = 4032,
        IDC_REMOVE_MISSING = 4620,
        IDC_OPEN = 4678,
        IDC_OPTIONS = 4033,
        IDC_PROPERTIES = 4804,
        IDC_ER_COMPARISON = 4835,
        IDC_ENERGY_COMPARISON = 4836,
        IDC_SYMMETRIC = 4064,
    };
    // Strings of the self-data combo; the options sheet's caption.
    enum : UINT { IDS_SELF_NONE = 7022, IDS_SELF_BOTH = 7023, IDS_OPTIONS_CAPTION = 1064 };
    // The caption of a modal run for the energy ratios of a measured run: the template's
    // caption, the run's experiment and the run.
    enum : UINT { IDS_FROM_RUN = 7764 };
    // The ER comparison window's selection message (wParam = row index).
    enum : UINT { WM_SELECT_ROW = 5297 };
    enum { kColumnSerial = 0, kColumnDate = 1, kColumnComment = 2, kColumnFile = 3 };

    CDlgExpDataManagement(CHSEAExp* pExp, CWnd* pParent, int bModal);
    ~CDlgExpDataManagement() override;

    // ---- opening ------------------------------------------------------------------------------
    // The modeless dialog over the SEA experiment, not yet a window; null while one exists.
    static CDlgExpDataManagement* CreateInstance(CHSEAExp* pExp, CWnd* pParent);
    // What the data tree's and the network window's command 2573 call: CreateInstance, then the
    // window from template 5256, shown. Null (nothing opened) while one is open, which comes to
    // the front, or without an experiment.
    static CDlgExpDataManagement* OpenModeless(CHSEAExp* pExp, CWnd* pParent);
    static CDlgExpDataManagement* GetInstance() { return s_pInstance; }
    // Destroys the modeless window and deletes it (nothing when none is open).
    static void CloseInstance();
    // Refreshes the open modeless window's list (rows and marks).
    static void RefreshInstance();
    // The modal run after a measurement (modal flag 1, the data tree view as parent). With
    // pFromRun, the measured run whose energy ratios the experiment holds, the caption names that
    // run, so that the user sees whose data the experiment's list manages.
    static INT_PTR RunModal(CHSEAExp* pExp, CWnd* pParent, CDAQExperiment* pFromRun = nullptr);

    CHSEAExp* GetExperiment() const { return m_model.GetExperiment(); }
    CExpDataManagement& GetModel() { return m_model; }
    CListCtrl& GetList() { return m_List; }
    BOOL IsModal() const { return m_bModal; }
    // The DAQ experiment of row i (null outside).
    CDAQExperiment* GetRun(int i) const;
    int GetSelectedRow() const;
    // Selects, focuses and shows row i.
    void SelectRow(int i);

    void FillList();
    void RefreshMarks();
    void CheckFiles();
    // The removal after the question 7396; the number removed.
    int RemoveMissing();
    void ShowProperties();
    void ListSymmetric();
    void OpenErComparison();
    void OpenEnergyComparison();
    // The modeless OK's work: when anything differs from the saved state, the window hides and
    // the experimental SEA data are recalculated. TRUE when it recalculated.
    BOOL ApplyChanges();

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void PostNcDestroy() override;
    afx_msg void OnClose();
    afx_msg void OnDestroy();
    afx_msg void OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnDblClkList(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnSelfData();
    afx_msg void OnExcluded();
    afx_msg void OnFlagBit1();
    afx_msg void OnAll();
    afx_msg void OnCheckFiles();
    afx_msg void OnRemoveMissing();
    afx_msg void OnOpen();
    afx_msg void OnOptions();
    afx_msg void OnProperties();
    afx_msg void OnErComparison();
    afx_msg void OnEnergyComparison();
    afx_msg void OnSymmetric();
    afx_msg LRESULT OnSelectRow(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void ShowKindControls();
    void RowSelected(int nRow);
    void UpdateButtons();
    void RebuildComparisons();

    static CDlgExpDataManagement* s_pInstance;
    CExpDataManagement m_model;
    BOOL m_bModal = FALSE;
    CDAQExperiment* m_pFromRun = nullptr;  // not owned
    BOOL m_bListReady = FALSE;
    BOOL m_bComboSync = TRUE;
    BOOL m_bFileColumnShown = FALSE;
    BOOL m_bRefreshing = FALSE;
    CListCtrl m_List;
    CComboBox m_SelfData;
};
