// CDlgAutoDaqRecalc (dialog 5209, modal): chooses the measured DAQ experiments of one experiment
// kind and one pair of subsystem types for a batch recalculation, and optionally one set of
// calculation options that all of them must use. After OK the caller reads the checked
// experiments (GetResult) and the imposed options (null when none are imposed).
#pragma once

#include <memory>

#include "core/MElement.h"
#include "measure/DAQExperiment.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListCtrl.h"

class CDAQOptions;
class CHSEADaqData;

class CDlgAutoDaqRecalc : public CDialog {
public:
    enum { IDD = 5209 };
    enum : int {
        IDC_KIND_CD = 4766, IDC_KIND_ER = 4767, IDC_TYPE_SS = 4768, IDC_TYPE_SA = 4769, IDC_TYPE_AA = 4770,
        IDC_IMPOSE = 4771, IDC_LIST = 4772, IDC_CHECK_ALL = 4773, IDC_UNCHECK_ALL = 4774, IDC_ALL = 4775,
        IDC_OPTIONS = 4540, IDC_OK = 4037
    };
    enum : UINT { kTimerEnable = 1, kEnableDelay = 100, IDS_OPTIONS_CAPTION = 7746 };

    CDlgAutoDaqRecalc(CHSEADaqData* pData, CWnd* pParent);
    ~CDlgAutoDaqRecalc() override;

    // The checked experiments after OK, in list order (empty after Cancel).
    const CMElementList& GetResult() const { return m_Result; }
    // The options to impose on every experiment; null when the impose check was off at OK.
    CDAQOptions* GetImposedOptions() const { return m_pOptions; }

    // Refills the list from the controls' choices; every item starts unchecked.
    void FillExperimentList();
    // Enables the impose check, the options button and OK from the list and its checks.
    void UpdateButtons();
    CListCtrl& GetList() { return m_List; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;

    afx_msg void OnChoice();
    afx_msg void OnImpose();
    afx_msg void OnOptions();
    afx_msg void OnCheckAll();
    afx_msg void OnUncheckAll();
    afx_msg void OnOkButton();
    afx_msg void OnListEvent(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnListKey(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

private:
    void SetAllChecks(BOOL bCheck);
    int CountChecked() const;
    void RestartEnableTimer();
    void DeleteOptions();

    CHSEADaqData* m_pData;  // not owned
    CListCtrl m_List;
    int m_nKind = 0;
    int m_nType = 0;
    CDAQOptions* m_pOptions = nullptr;  // one reference
    CDAQExperiment m_Scratch;           // carries the options while the sheet edits them
    CMElementList m_Result;
};
