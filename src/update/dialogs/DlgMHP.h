// The manual hybrid process window (template 5340): one at a time, opened by a network window on
// a result of a Hybrid SEA model at its band. It lists the targets with their errors (red beyond
// the tolerance, bold for input subsystems, "*" once modifications arrived), opens the CLF
// modification table, the error list and the power-share graph of the selected target, picks
// and removes targets, and applies the collected modifications (CMHPProcess).
//
// Every close (Cancel, the window's close, CloseMHPDlg) destroys the window; its final message
// clears the instance pointer and deletes the object, which also closes the companion windows.
#pragma once

#include "app/SXButton.h"
#include "app/controls/ListCtrlStyled.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ToolTipCtrl.h"
#include "update/MHPProcess.h"

class CDlgMHP : public CDialog {
public:
    enum {
        IDD = 5340,
        IDC_CAPTURE = 1052,
        IDC_TARGETS = 4437,
        IDC_TOLERANCE = 4566,
        IDC_OFFSET = 4567,
        IDC_SOURCE = 4346,
        IDC_GROUP = 4354,
        IDC_BAND = 4355,
        IDC_RESTRICT = 4684,
        IDC_CAVITY = 4841,
        IDC_ADD_TARGETS = 4020,
        IDC_REMOVE_TARGETS = 4028,
        IDC_SELECT_TARGETS = 4033,
        IDC_SHOW_SHARES = 1048,
        IDC_MODIFY = 1049,
        IDC_APPLY = 1050,
        IDC_ERROR_LIST = 1051,
    };
    enum : UINT {
        WM_MHP_UPDATES = 0x5026,
        WM_NETWORK_REFRESH = 0x2400,
        IDS_ASK_REMOVE = 1014,
        IDS_KEEP_UNRESTRICTED = 7244,
        IDS_ASK_APPLY = 8340,
        IDS_DONE = 7555,
        // Why Modify... opens nothing (no row chosen; the row's error is 0 or not known, %s the
        // target), and why Apply applies nothing (no modification collected).
        IDS_CHOOSE_TARGET = 9356,
        IDS_NOTHING_TO_MODIFY = 9357,
        IDS_NOTHING_COLLECTED = 9358,
        // What Apply changed: %d records, %s the model, %s the band, %d the update number, %s the
        // records' lines; the records past the lines shown (%d).
        IDS_APPLIED = 9666,
        IDS_APPLIED_MORE = 9667,
        IDI_CAPTURE = 6098,
        IDS_TIP_CAPTURE = 9693,
    };
    enum { kColTarget = 0, kColError = 1, kColMod = 2 };
    static constexpr COLORREF kOverTolerance = 255;

    explicit CDlgMHP(CWnd* pParent = nullptr);
    ~CDlgMHP() override;

    // ---- set-up, in this order (then Init) ------------------------------------------------------
    void SetResultData(CHSEAResultData* pResult) { m_Process.SetResultData(pResult); }
    void SetBand(int nBand) { m_Process.SetBand(nBand); }
    void SetNetworkName(LPCTSTR lpszName) { m_Process.SetNetworkName(lpszName); }
    void AddTargets(const CHSEASubsystemTable& names) { m_Process.AddTargets(names); }
    // 0 (message 7679) when the project has no target subsystems: the opener closes the window.
    int Init();

    // ---- what the other windows of the process ask ----------------------------------------------
    BOOL IsTargetCandidate(LPCTSTR lpszSource, LPCTSTR lpszName) const {
        return m_Process.IsTargetCandidate(lpszSource, lpszName);
    }
    BOOL IsModifiableClf(LPCTSTR lpszFrom, LPCTSTR lpszTarget) { return m_Process.IsModifiableClf(lpszFrom, lpszTarget); }
    CMHPTrClf* FindTrClf(LPCTSTR lpszFirst, LPCTSTR lpszSecond) { return m_Process.FindTrClf(lpszFirst, lpszSecond); }
    CMHPProcess& GetProcess() { return m_Process; }
    CListCtrlStyled& GetTargetList() { return m_Targets; }
    CComboBox& GetCavityBox() { return m_Cavity; }

    void RefreshTargetList();
    // The network windows redraw; the open error list and power-share graph are filled again.
    void RefreshAll();
    // The new default of the candidate restriction (1 at start).
    static int GetDefaultRestriction();

    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void PostNcDestroy() override;
    afx_msg void OnDestroy();
    afx_msg void OnClose();
    afx_msg void OnAddTargets();
    afx_msg void OnRemoveTargets();
    afx_msg void OnSelectTargets();
    afx_msg void OnShowShares();
    afx_msg void OnModify();
    afx_msg void OnApply();
    afx_msg void OnErrorList();
    afx_msg void OnCapture();
    afx_msg void OnRestrict();
    afx_msg void OnSettingsChanged();
    afx_msg LRESULT OnTargetUpdates(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    // The target index of the selected row, -1 when none.
    int GetSelectedTarget() const;
    // The report of an application: the records that stayed in the model, the last update.
    static constexpr std::size_t kAppliedLinesShown = 12;
    CString AppliedText(CHSEAModelData* pModel, const CUpdateLog* pLast) const;

    CMHPProcess m_Process;
    CSXButton m_Capture;
    CToolTipCtrl m_ToolTip;  // the capture button's tip
    CListCtrlStyled m_Targets;
    CComboBox m_Cavity;
    CString m_strBand;
    CString m_strGroup;
    CString m_strSource;
};

// The one window of the process: restored when open, else created over the parent and shown.
CDlgMHP* OpenMHPDlg(CWnd* pParent);
CDlgMHP* GetMHPDlg();
// Destroys the window (and so the object); 0 when none is open.
BOOL CloseMHPDlg();
