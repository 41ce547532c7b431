// CDlgCompareLP: the loading-point comparison of one excitation (template 5223, modeless, one per
// excitation, kept by the excitation): the band values of every local point of the source
// subsystem and of the response subsystem as a graph and a table, the reference point of each
// side and every point's deviation from it (difference mode), the switches of the excitation's
// local-point pairs, and the export of the local-point distribution to the output pane.
#pragma once

#include <vector>

#include "core/OctaveManager.h"
#include "expsea/LPDistribution.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/EventSink.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/GraphCtrl.h"
#include "platform/ui/ListBox.h"

class CDAQExperiment;
class CExcitation;
class CExpProject;

class CDlgCompareLP : public CDialog {
public:
    enum { IDD = 5223 };
    enum {
        IDC_SOURCE_LIST = 4432,
        IDC_RESPONSE_LIST = 4433,
        IDC_GRAPH = 4190,
        IDC_TABLE = 4781,
        IDC_DIFFERENCE = 4684,
        IDC_EXPORT_VALUE = 4566,
    };
    // The message to the parent on OK (wParam = the excitation).
    enum : UINT { WM_COMPARE_LP = 5223 };
    enum : UINT { IDS_RANGE_TOO_WIDE = 8987 };
    enum { kTimerSource = 1, kTimerResponse = 2, kTimerDelay = 10 };

    CDlgCompareLP(CExcitation* pExcitation, CWnd* pParent);

    // Makes the window (without owner; the parent is told of OK) and shows it; null, after message 8987, when the band
    // range goes beyond the rows of 50 bands, or when the excitation has no experiment.
    static CDlgCompareLP* Open(CExcitation* pExcitation, CWnd* pParent);

    CExcitation* GetExcitation() const { return m_pExcitation; }
    // The reference point of side 0 (source) or 1 (response); -1 none.
    int GetReference(int nSide) const { return m_nReference[nSide]; }
    double GetDeviationSum(int nSide, int nPoint) const;
    int GetPointCount(int nSide) const { return static_cast<int>(m_rows[nSide].size()); }
    int GetResponseSlot() const { return m_nResponseSlot; }
    BOOL IsDifferenceMode() const { return m_bDifference; }
    void SetDifferenceMode(BOOL b);
    CPesgo& GetGraph() { return m_Graph; }
    CMSFlexGrid& GetTable() { return m_Table; }
    CCheckListBox& GetList(int nSide) { return nSide == 0 ? m_SourceList : m_ResponseList; }
    // The window forgets its excitation (which is going).
    void Detach() { m_pExcitation = nullptr; }

    // Redraws graph and table.
    void Draw();
    // The timer's work for side 0 or 1 (see the .cpp).
    void ApplyChecks(int nSide);
    // Highlights subset s and selects its list item and table column.
    void SelectSubset(int s);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void PostNcDestroy() override;
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSourceSelected();
    afx_msg void OnResponseSelected();
    afx_msg void OnDifference();
    void OnGraphClick(short* pSubset, LONG* pPoint);
    void OnTableKeyDown(short* pKeyCode, short nShift);
    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()

private:
    BOOL IsEditable() const;
    int Slot(int nSide) const { return nSide == 0 ? m_nSourceSlot : m_nResponseSlot; }
    void FillLists();
    void Export();

    CExcitation* m_pExcitation = nullptr;
    CWnd* m_pNotify = nullptr;  // the window told of OK (the measurement tree view)
    CExpProject* m_pProject = nullptr;
    CDAQExperiment* m_pExperiment = nullptr;
    int m_nSourceSlot = 0, m_nSourceLP = 0, m_nResponseSlot = -1;
    CString m_strName[2];
    int m_nType[2] = {5, 5};
    int m_nFirst = 0, m_nLast = -1;
    COctaveManager m_bands;
    CLPDistribution::Rows m_rows[2];
    CLPDistribution::Rows m_dev[2];
    std::vector<double> m_sum[2];
    int m_nReference[2] = {-1, -1};
    BOOL m_bDifference = FALSE;
    UINT m_nExportValue = 8;
    CCheckListBox m_SourceList, m_ResponseList;
    CPesgo m_Graph;
    CMSFlexGrid m_Table;
};

// Installs the window as the maker of the excitations' loading-point comparison windows in the
// application's system context (the makers of other kinds are kept).
void InstallCompareLPWindow();
