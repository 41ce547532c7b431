// CDlgExpClfCheck (template 5284): where measured CLFs are missing for the power paths that
// matter to one target subsystem of a Hybrid SEA model. A modeless window, at most one per model
// (kept in the application's model-window registry). Over the chosen bands and sources (the first
// input subsystem of each result of the model) it walks the dominant paths into the target and
// lists, in one grid, report #1: directly connected links on the paths that carry the first 80 %
// of the inflow and have no positive measured CLF in the band; report #2: where a path enters a
// subsystem through a link that is no direct connection and leaves it through one, the other
// connections of that subsystem without a measured CLF; report #3: the pairs of the target's
// neighbours and their own neighbours without a measured CLF. The data tree opens and refreshes
// it (command 2601, message 9230).
#pragma once

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "core/SubsystemTable.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/EventSink.h"
#include "platform/ui/FlexGrid.h"

class CHSEAClfFunction;
class CHSEAModelData;
class CHSEAProject;
class CHSEAResultData;

class CDlgExpClfCheck : public CDialog {
public:
    enum {
        IDD = 5284,
        IDC_SOURCE = 5110,
        IDC_BAND = 4591,
        IDC_GRID = 4781,
        IDC_REPORT1 = 4796,
        IDC_REPORT2 = 4797,
        IDC_REPORT3 = 4798,
        IDC_REFRESH = 4642,
    };
    // The message to the data tree view that opens (wParam 0) or refreshes (wParam 1) the check
    // of the model in lParam.
    enum : UINT { WM_EXP_CLF_CHECK = 9230 };

    // One report line. Positions count nodes from the target (1), node k of a path being k + 2.
    struct ReportData {
        int nType = 0;
        int nBand = 0;
        CString strSource;
        int nRank = 0;
        int nPosition[3] = {0, 0, 0};
        CString strName[3];
    };

    // A new dialog for the model, entered as the model's (not yet a window); null when the model
    // has one.
    static CDlgExpClfCheck* CreateForModel(CHSEAModelData* pModel, CWnd* pParent);
    // The model's dialog; null when none is open.
    static CDlgExpClfCheck* FindForModel(const CHSEAModelData* pModel);
    // Destroys and deletes the model's dialog; nothing when there is none.
    static void CloseForModel(const CHSEAModelData* pModel);

    // The subsystem whose incoming paths are examined, set by the opener before Refresh.
    CString m_strTarget;

    // Selects the items in the combo boxes, sets the report type, rebuilds and shows the type's
    // reports.
    void Refresh(int nType, int nIndex, int nSourceIndex);
    // Rebuilds the reports for the bands and sources of the combo items (the last item, or any
    // beyond the list, is "{All}"; a negative one selects none).
    void Rebuild(int nType, int nBandItem, int nSourceItem);

    const std::vector<ReportData>& GetReports() const { return m_reports; }
    int GetSide() const { return m_nSide; }
    CMSFlexGrid& GetGrid() { return m_Grid; }
    // The text of the grid's selection as the copy puts it on the clipboard.
    CString WriteSelection();
    void CopyToClipboard();

    BOOL OnInitDialog() override;

protected:
    CDlgExpClfCheck(CHSEAModelData* pModel, CWnd* pParent);
    void DoDataExchange(CDataExchange* pDX) override;
    void PostNcDestroy() override;
    void OnCancel() override;

    std::vector<std::pair<CHSEAResultData*, CString>> ResultSources() const;
    void CollectSources();
    void FindSide();
    void CollectExpClfs();
    void FillBandCombo();
    void FillSourceCombo();
    void SelectBands(int nItem);
    void SelectSources(int nItem);
    // The name with its side suffix swapped when it lies on the other side than the project.
    CString SideMapped(CString strName) const;
    CHSEAResultData* FindResultOfSource(const CString& strSource) const;
    int GetLinkFlag(const CString& strFirst, const CString& strSecond) const;
    void CheckPathLinks(int nType);
    void AddLinkReport(const CString& strSource, const CString& c, const CString& d, int nBand, int nRank, int nNode);
    void AddBranchReports(const CString& strSource, const CString& c, const CString& d, int nBand, int nRank, int nNode,
                          int nFlag, int nPrevious);
    BOOL HasBranchReport(const CString& strSource, const CString& strFirst, const CString& strThird, int nBand) const;
    void CheckNeighbourPairs();
    BOOL HasExpClf(const CString& a, const CString& b) const;
    double GetExpClf(const CString& a, const CString& b, int nBand) const;
    void SetupGrid(int nType);
    void ShowReports(int nType);
    void PlaceGrid(int cx, int cy);

    afx_msg void OnReportChanged();
    afx_msg void OnClose();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    void OnGridKeyDown(short* pKeyCode, short nShift);
    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()

    CHSEAProject* m_pProject;
    CHSEAModelData* m_pModel;
    std::map<CString, CHSEAClfFunction*> m_expClfs;  // "a->b" under both orders; not owned
    CHSEASubsystemTable m_sources;                   // the first input subsystem of every result
    CHSEASubsystemTable m_selectedSources;
    std::vector<int> m_selectedBands;
    std::vector<ReportData> m_reports;
    int m_nSide = -1;
    int m_nReportType = -1;
    CComboBox m_Sources, m_Bands;
    CMSFlexGrid m_Grid;
};
