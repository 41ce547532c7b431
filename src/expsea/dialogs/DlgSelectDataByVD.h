// CDlgSelectDataByVD: the response spectra that one loading point of a DAQ experiment produced at
// every local point of the source and of the response subsystem (template 5287, modeless, one
// instance owned by the data tree view). The engineer switches local-point pairs off or on while
// looking at them; OK recalculates the experiments whose switches changed, Cancel (and the close
// box) undoes every change after asking.
#pragma once

#include <vector>

#include "core/OctaveManager.h"
#include "expsea/LPSwitchHistory.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/EventSink.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/GraphCtrl.h"
#include "platform/ui/ListBox.h"

class CDAQExperiment;
class CHSEADaqData;
class CMElement;

class CDlgSelectDataByVD : public CDialog {
public:
    enum { IDD = 5287 };
    enum {
        IDC_LOADING_POINT = 4742,
        IDC_SOURCE_LIST = 4432,
        IDC_RESPONSE_LIST = 4433,
        IDC_ALL = 4431,
        IDC_GRAPH = 4190,
        IDC_TABLE = 4781,
        IDC_EXPERIMENT = 4799,
        IDC_NOTHING = 4765,
    };
    enum : UINT { IDS_UNDO = 7759, IDS_RECALCULATE = 7760, IDS_RECALCULATING = 7761 };
    enum { kTimerSource = 1, kTimerResponse = 2, kTimerDelay = 10 };
    enum { kVelocityKind = 89 };

    // ---- the single instance ---------------------------------------------------------------------
    // What the data tree's command 2654 calls: the window, owned by the data tree view, made and
    // shown, or the open one restored.
    static CDlgSelectDataByVD* Open(CWnd* pTreeView);
    static CDlgSelectDataByVD* GetInstance() { return s_pInstance; }
    // Destroys and deletes the window (the data tree view calls it when it is destroyed).
    static void CloseInstance();
    // What the data tree calls after every left click while the window is open: the element then
    // selected is handed over and shown (any element other than a DAQ experiment clears it).
    static void OnDataTreeSelection(CMElement* pElement);

    // Keeps the element when it is a DAQ experiment (else none); the switches may be changed
    // unless it is an ER experiment belonging to a CD pair.
    void SetExperiment(CMElement* pElement);
    void Refresh();
    // The loading point: source slot a and excitation b (-1, -1: none).
    void SelectLoadingPoint(int a, int b);
    // The timer's work for side 0 (source) or 1 (response).
    void ApplyChecks(int nSide);
    // Check box 4431: every source and response flag takes the state.
    void SetAll(BOOL bState);
    void Draw();
    // Highlights subset s and selects its list item and table column.
    void SelectSubset(int s);

    CDAQExperiment* GetExperiment() const { return m_pExperiment; }
    BOOL IsEditable() const { return m_bEditable; }
    const CLPSwitchHistory& GetHistory() const { return m_history; }
    int GetSourceSlot() const { return m_a; }
    int GetLoadingPoint() const { return m_b; }
    int GetResponseSlot() const { return m_r; }
    const std::vector<std::vector<double>>& GetSpectra(int nSide) const { return m_spectra[nSide]; }
    const std::vector<BYTE>& GetFlags(int nSide) const { return m_flags[nSide]; }
    CCheckListBox& GetList(int nSide) { return nSide == 0 ? m_SourceList : m_ResponseList; }
    CComboBox& GetLoadingPoints() { return m_LoadingPoints; }
    CPesgo& GetGraph() { return m_Graph; }
    CMSFlexGrid& GetTable() { return m_Table; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    explicit CDlgSelectDataByVD(CWnd* pTreeView);
    void DoDataExchange(CDataExchange* pDX) override;
    void PostNcDestroy() override;
    afx_msg void OnClose();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnLoadingPointChanged();
    afx_msg void OnSourceSelected();
    afx_msg void OnResponseSelected();
    afx_msg void OnAll();
    void OnGraphClick(short* pSubset, LONG* pPoint);
    void OnTableKeyDown(short* pKeyCode, short nShift);
    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()

private:
    int PointCount(int nSlot) const;
    void LoadData();
    void FillLoadingPoints();
    void FillPointLists();
    void ShowGraph(BOOL bShow, UINT nTextID = 0);
    void ClearLists();
    // Writes a flag into the experiment's switch, recorded in the history.
    void WriteFlag(int nSide, int nPoint, int nValue);

    static CDlgSelectDataByVD* s_pInstance;
    CHSEADaqData* m_pData = nullptr;
    CDAQExperiment* m_pExperiment = nullptr;
    CDAQExperiment* m_pShown = nullptr;
    BOOL m_bEditable = TRUE;
    int m_a = 0, m_b = 0, m_r = 0;
    COctaveManager m_bands;
    std::vector<std::vector<double>> m_spectra[2];
    std::vector<BYTE> m_flags[2];
    CLPSwitchHistory m_history;
    CComboBox m_LoadingPoints;
    CCheckListBox m_SourceList, m_ResponseList;
    CPesgo m_Graph;
    CMSFlexGrid m_Table;
};
