// The update-log window of an SEA model (template 5221): for a band, the model's update logs that
// changed it, the records and the error statistics of the selected log, its comment, and the
// averaged-error history of the model's results. One window a model, kept in the application's
// registry of model windows; it follows the model's new logs (message 0x2400) and the band the
// automatic hybrid process works on (message 0x240F).
#pragma once

#include <vector>

#include "platform/ui/Dialog.h"
#include "platform/ui/EventSink.h"
#include "platform/ui/GraphCtrl.h"
#include "platform/ui/ListCtrl.h"
#include "update/dialogs/UpdateLogHistory.h"

class CSEAModelData;

class CDlgUpdateLog : public CDialog {
public:
    enum { IDD = 5221 };
    enum {
        IDC_LOGS = 4597,
        IDC_ENTRIES = 4211,
        IDC_STATISTICS = 4436,
        IDC_BAND = 4591,
        IDC_HISTORY = 4190,
        IDC_COMMENT = 4731,
        IDC_MODE_RECENT = 4441,
        IDC_MODE_ALL = 4440,
        IDC_REDRAW = 4642,
        IDC_DETAILS = 4030,
        IDC_SECTION_TOP = 4331,
        IDC_SECTION_BOTTOM = 4199,
    };
    static constexpr UINT WM_LOG_ADDED = 0x2400;
    static constexpr UINT WM_SET_BAND = 0x240F;

    CDlgUpdateLog(CSEAModelData* pModel, CWnd* pParent);
    ~CDlgUpdateLog() override;
    // Makes the windows' kind known to the registry.
    static void RegisterKind();

    BOOL OnInitDialog() override;

    // What the handlers do, callable without events.
    void SetBand(int nBand);
    void OnLogAdded();
    void SelectLog(int i);
    void SetGraphMode(int nMode);
    void ToggleDetails();
    // The text Ctrl+C gives for the selected rows; CopyEntries puts it on the clipboard.
    CString GetCopyText() const;
    void CopyEntries();
    void StoreComment();

    const CUpdateLogHistory& GetHistory() const { return m_History; }
    CUpdateLog* GetSelectedLog() const { return m_pSelected; }
    int GetSelectedEntry() const { return m_nSelected; }
    BOOL IsExpanded() const { return m_bExpanded; }
    CListCtrl& GetLogList() { return m_Logs; }
    CPego& GetGraph() { return m_Graph; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCancel() override;
    void PostNcDestroy() override;
    void FillBandCombo();
    void FillLogList();
    void DrawHistory();
    void ClearSelection();

    afx_msg void OnToggleDetails() { ToggleDetails(); }
    afx_msg void OnBandChosen();
    afx_msg void OnLogClick(NMHDR* pHeader, LRESULT* pResult);
    afx_msg void OnLogKey(NMHDR* pHeader, LRESULT* pResult);
    afx_msg void OnLogChanged(NMHDR* pHeader, LRESULT* pResult);
    afx_msg void OnCommentLeft() { StoreComment(); }
    afx_msg void OnModeAll() { SetGraphMode(1); }
    afx_msg void OnModeRecent() { SetGraphMode(0); }
    afx_msg void OnRedraw();
    afx_msg LRESULT OnLogAddedMessage(WPARAM, LPARAM);
    afx_msg LRESULT OnSetBandMessage(WPARAM wParam, LPARAM);
    // Event 7 of the graph: the subset and the point, each a by-reference variant.
    void OnGraphSubsetPointClick(VARIANT* pSubset, VARIANT* pPoint);
    void OnGraphPointClick(short* pType, LONG* pPoint);
    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()

    CSEAModelData* m_pModel;
    CUpdateLogHistory m_History;
    CListCtrl m_Logs;
    CListCtrl m_Entries;
    CListCtrl m_Statistics;
    CPego m_Graph;
    int m_nGraphMode = 0;
    BOOL m_bExpanded = FALSE;
    int m_nSelected = -1;
    CUpdateLog* m_pSelected = nullptr;
    CString m_strComment;
};
