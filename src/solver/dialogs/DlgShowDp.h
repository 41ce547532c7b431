// The dominant path dialog (template 5216) of a network view: for one solved result, band and
// base subsystem, the share of the net power that the first contributors bring directly and
// through global CLFs (bar graph), the ranked paths (grid), the paths drawn on the network's
// diagram and the looped paths reported in the Output pane. The view owns it and is sent message
// 5216: wParam 2 to close it, 9216 to redraw the diagram, 4642 to update the model along a path.
#pragma once

#include "core/SubsystemTable.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/EventSink.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/GraphCtrl.h"

class CHSEADominantPathData;
class CHSEANetwork;
class CHSEAProject;
class CHSEAResultData;

class CDlgShowDp : public CDialog {
public:
    enum {
        IDD = 5216,
        IDC_GRAPH = 4190,
        IDC_GRID = 4601,
        IDC_HOLD = 4648,
        IDC_DETAILS = 4030,
        IDC_UPDATE = 4642,
        IDC_SECTION_TOP = 4331,
        IDC_SECTION_BOTTOM = 4199,
    };
    // The message to the parent view and its kinds.
    enum { WM_DOMINANT_PATHS = 5216, kClose = 2, kRedraw = 9216, kUpdateModel = 4642 };
    enum { kMaxShownRanks = 10 };

    CDlgShowDp(CHSEAProject* pProject, CHSEAResultData* pResult, CHSEANetwork* pNetwork, CWnd* pParentView);
    ~CDlgShowDp() override;

    void SetBand(int nBand);
    void SetBase(LPCTSTR lpszName);
    void SelectSubsystems(const CHSEASubsystemTable& names);

    CHSEAResultData* GetResult() const { return m_pResult; }
    CHSEADominantPathData* GetPaths() const { return m_pPaths; }
    const CString& GetBaseName() const { return m_strBase; }
    int GetBand() const { return m_nBand; }
    int GetSelectedRank() const { return m_nRank; }
    const float* GetDirectShares() const { return m_fDirect; }
    const float* GetGlobalShares() const { return m_fGlobal; }
    CMSFlexGrid& GetGrid() { return m_Grid; }
    CPego& GetGraph() { return m_Graph; }

    int m_bHold = 0;

    BOOL OnInitDialog() override;
    void OnCancel() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnToggleDetails();
    afx_msg void OnUpdateModel();
    void OnGraphPointClick(short* pSubset, LONG* pPoint);
    void OnGridClick();
    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()

    void ComputePaths();
    void SetRank(int nRank);
    void Refresh();
    void SelectRankByPair(const CString& strFirst, const CString& strSecond);
    int FindRankByFirstNode(const CString& strName);
    int GetShownRankCount();
    void ComputeShares();
    void CalcDirectAndGlobalPower(const CString& strX, const CString& strBase, double& dDirect, double& dGlobal);
    void FillGraph();
    void SetGraphLook();
    void FillGrid();
    void ReportLoops();
    void DrawSelectedPath();
    void DrawFirstContributors(int nMode);
    static CString FormatLinkLabel(int nMode, int nRank, const CString& strSuffix, double dValue);
    void NotifyView(WPARAM wParam, LPARAM lParam);

    CHSEAProject* m_pProject;
    CHSEAResultData* m_pResult;
    CHSEANetwork* m_pNetwork;
    CWnd* m_pView;
    CString m_strBase;
    int m_nBand = 0;
    int m_nRank = 0;
    CHSEADominantPathData* m_pPaths = nullptr;  // owned
    int m_bExpanded = 0;
    float m_fDirect[kMaxShownRanks] = {};
    float m_fGlobal[kMaxShownRanks] = {};
    CPego m_Graph;
    CMSFlexGrid m_Grid;
};
