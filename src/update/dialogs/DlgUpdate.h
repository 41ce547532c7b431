// The manual CLF/DLF update window (template 5211) of a network view: for one subsystem of a
// solved Hybrid SEA model at one band, the outflow bars (total DLF, the CLFs to the first eight
// partners by rank, internal DLF; the global CLFs beside them; red marks at the limits), the
// rank list of every partner, the spectra to the selected partner, the two value fields and the
// typed edits, the two energy-ratio rules, the undo and the history of the steps, and in the
// lower section the internal CLFs between the wave fields of a structure and their scaling. A bar
// dragged with the mouse is one step when released. The steps themselves are CUpdateSteps.
//
// The owner is sent 5211 with 1 after OK (the steps are committed), 2 after Cancel (undone after
// the question 7373) and 0x2400 when the network's links were restyled, and 0x2409 with 1
// whenever a step changed the model. The owner deletes the dialog after the handler returned.
#pragma once

#include "core/SubsystemTable.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/EventSink.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/GraphCtrl.h"
#include "platform/ui/ListCtrl.h"
#include "update/UpdateSteps.h"

class CHSEANetwork;
class CHSEAResultData;

class CDlgUpdate : public CDialog {
public:
    enum {
        IDD = 5211,
        IDC_RANKS = 4645,
        IDC_HISTORY = 4597,
        IDC_OUTFLOW = 4644,
        IDC_SPECTRA = 4643,
        IDC_FIRST_VALUE = 4606,
        IDC_SECOND_VALUE = 4682,
        IDC_SCALE = 4680,
        IDC_SCALE_APPLY = 4681,
        IDC_INTERNAL = 4601,
        IDC_COMMENT = 4566,
        IDC_DETAILS = 4030,
        IDC_SECTION_TOP = 4331,
        IDC_SECTION_BOTTOM = 4199,
        IDC_APPLY = 4005,
        IDC_UNDO = 4550,
        IDC_CLF_FROM_ER = 4434,
        IDC_GLOBAL_FROM_ER = 4435,
    };
    // Messages to the owner and their kinds.
    enum : UINT { WM_UPDATE_REPORT = 5211, WM_MODEL_CHANGED = 0x2409 };
    enum : WPARAM { kCommitted = 1, kCancelled = 2, kLinksRestyled = 0x2400 };
    static constexpr int kShownPartners = 8;

    CDlgUpdate(CHSEAResultData* pResult, LPCTSTR lpszDonee, CHSEANetwork* pNetwork, CWnd* pOwner);
    ~CDlgUpdate() override;

    // ---- what the owner calls ------------------------------------------------------------------
    void InitData(LPCTSTR lpszPartner, int nBand);
    void SetBand(int nBand);
    void OnNetworkSelection(const CHSEASubsystemTable& names);
    void SelectPartner(LPCTSTR lpszName);
    void SelectRank(int nRank);
    // Closing from outside (another data set shown): the steps are committed first; what the
    // project refuses is undone.
    void CommitBeforeClose();

    CUpdateSteps& GetSteps() { return m_Steps; }
    CHSEAResultData* GetResult() const { return m_Steps.GetResult(); }
    int GetBand() const { return m_Steps.GetBand(); }
    int m_nSavedDisplayMode = 0;

    // ---- for hosts and tests --------------------------------------------------------------------
    CPego& GetOutflowGraph() { return m_Outflow; }
    CPesgo& GetSpectraGraph() { return m_Spectra; }
    CListCtrl& GetRankList() { return m_Ranks; }
    CListCtrl& GetHistoryList() { return m_History; }
    CMSFlexGrid& GetInternalGrid() { return m_Internal; }
    BOOL IsExpanded() const { return m_bExpanded; }
    BOOL IsDragging() const { return m_bDragging; }
    double GetAxisMin() const { return m_dAxisMin; }
    double GetAxisMax() const { return m_dAxisMax; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // The graph's events (public so that hosts and tests can raise them as the control does).
    void OnOutflowSubsetPointClick(VARIANT* pSubset, VARIANT* pPoint);
    void OnOutflowPointClick(short* pSubset, LONG* pPoint);
    void OnOutflowMouseMove(short nButton, short nShift, LONG x, LONG y);
    void OnOutflowMouseUp(short nButton, short nShift, LONG x, LONG y);
    // A move to a graph value (the pixel already converted).
    void DragTo(double y);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnToggleDetails();
    afx_msg void OnApplyEdits();
    afx_msg void OnScaleInternal();
    afx_msg void OnUndo();
    afx_msg void OnClfFromEr();
    afx_msg void OnGlobalFromEr();
    afx_msg void OnFirstChanged();
    afx_msg void OnSecondChanged();
    afx_msg void OnRankClick(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()

    void Rebuild();
    void Refresh();
    void DrawOutflowGraph();
    void DrawPartnerSpectra();
    void FillRankList();
    void FillHistoryList();
    void FillInternalClfTable();
    void ShowValues();
    void StyleNetworkLinks();
    void NotifyModelChanged();
    int GetShownCount() const;
    void Enable(int nID, BOOL bEnable);

    CUpdateSteps m_Steps;
    CHSEANetwork* m_pNetwork = nullptr;
    CWnd* m_pOwner = nullptr;
    CPego m_Outflow;
    CPesgo m_Spectra;
    CListCtrl m_Ranks;
    CListCtrl m_History;
    CMSFlexGrid m_Internal;
    BOOL m_bExpanded = FALSE;
    BOOL m_bDragging = FALSE;
    double m_dPickUpValue = 0;
    double m_dPickUpIdlf = 0;
    double m_dLastDragged = 0;
    double m_dAxisMin = 1e-10;
    double m_dAxisMax = 1.0;
};
