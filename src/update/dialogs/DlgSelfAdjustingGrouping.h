// The grouping dialogs of the self-adjusting databases: CDlgClfRatioGrouping (template 5104)
// over the measured experimental pairs of the CLF-ratio database, CDlgDlfAlphaGrouping (template
// 5103) over the measured subsystems of the DLF-alpha database. Each collects the items of its
// junction or subsystem kind (the mode) that no group holds yet, fits a power law to every
// item's measured spectrum, sorts the items by how far their curves lie from the base item's
// (the first, or the one clicked in the grid) and shows the deviations in a grid and, up to the
// first one above 5.0, in a graph. A click on a graph point chooses how many of the closest items
// form the new group; the opener then adds it with AddGroup (mode, names, selected index).
#pragma once

#include <vector>

#include "platform/ui/Dialog.h"
#include "platform/ui/EventSink.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/GraphCtrl.h"
#include "platform/ui/ListBox.h"

class CHSEAClfFunction;
class CHSEADaqData;
class CHSEAProject;
class CMElement;
class CDAQExperiment;

// What the two dialogs share: the flow of a mode command, the fit, the deviations, the grid, the
// graph and the choice.
class CDlgSelfAdjustingGrouping : public CDialog {
public:
    // Items whose deviation is above this stay out of the graph.
    static constexpr double kGraphLimit = 5.0;

    // Set by the opener before the dialog runs.
    CHSEAProject* m_pProject = nullptr;
    CMElement* m_pDatabase = nullptr;

    // After OK: the mode (0, 1 or 2), the items in deviation order and the last item chosen.
    int GetMode() const { return m_nMode; }
    int GetSelectedIndex() const { return m_nSelected; }
    int GetItemCount() const { return m_nItems; }
    double GetDeviation(int i) const { return m_deviation[static_cast<std::size_t>(i)]; }
    // The item as the grid shows it ("%s <-> %s" for pairs, the name for subsystems).
    virtual CString GetItemText(int i) const = 0;

    // A mode command: the items of the mode collected, fitted and shown, OK disabled.
    void SetMode(int nMode);
    // The deviations from item nBase, the items re-sorted by them (the base comes first).
    void CalcDeviations(int nBase);
    CMSFlexGrid& GetGrid() { return m_Grid; }
    CPego& GetGraph() { return m_Graph; }
    CListBox& GetSelectionList() { return m_List; }

protected:
    struct CIds {
        UINT nTemplate, nList, nGrid, nGraph, nFirstMode;
        const char* lpszColumn;  // grid column 1
        long nColumnWidth;       // twips
        const char* lpszTitle;   // graph title
    };
    CDlgSelfAdjustingGrouping(const CIds& ids, CWnd* pParent);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // The items of the current mode, names into the derived class's arrays; their count.
    virtual int CollectItems() = 0;
    // Item i's measured values at the bands of the database (frequencies and values, n of each).
    virtual void GetItemValues(int i, std::vector<double>& frequencies, std::vector<double>& values) = 0;
    // The graph's subtitle, of item 0.
    virtual CString GetSubtitle() const = 0;
    // Moves the derived class's names into the order (element r: the item that comes r-th).
    virtual void ReorderNames(const std::vector<int>& order) = 0;

    // The names that the database's groups already list.
    void GetGroupedNames(std::vector<CString>& names) const;
    static BOOL Contains(const std::vector<CString>& names, const CString& strName);
    // The first run holding data of every kind-0 experiment of the experimental data; none
    // without it (the project reports that).
    std::vector<CDAQExperiment*> ConsideredRuns() const;
    // The centre frequencies of the database's bands.
    std::vector<double> BandCentres() const;

    void InitGrid();
    void FitCurves();
    void FillGrid();
    void DrawGraph();

    void OnModeCommand(UINT nID);
    void OnGridClick();
    void OnGraphPointClick(short* pSubset, LONG* pPoint);
    void ChoosePoint(long nPoint);

    CIds m_ids;
    CListBox m_List;
    CMSFlexGrid m_Grid;
    CPego m_Graph;
    int m_nSelected = -1;
    int m_nMode = -1;
    int m_nItems = 0;
    std::vector<double> m_deviation, m_a, m_b;
};

class CDlgClfRatioGrouping : public CDlgSelfAdjustingGrouping {
public:
    enum { IDD = 5104, IDC_LIST = 4527, IDC_GRID = 4530, IDC_GRAPH = 4531, IDC_MODE0 = 4424, IDC_MODE1 = 4425, IDC_MODE2 = 4426 };

    explicit CDlgClfRatioGrouping(CWnd* pParent = nullptr);

    CString GetItemText(int i) const override;
    const std::vector<CString>& GetSourceNames() const { return m_sources; }
    const std::vector<CString>& GetResponseNames() const { return m_responses; }

protected:
    int CollectItems() override;
    void GetItemValues(int i, std::vector<double>& frequencies, std::vector<double>& values) override;
    CString GetSubtitle() const override;
    void ReorderNames(const std::vector<int>& order) override;

    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()

    std::vector<CString> m_sources, m_responses;
    std::vector<CHSEAClfFunction*> m_ratios;  // the runs' spectra (they belong to the project)
};

class CDlgDlfAlphaGrouping : public CDlgSelfAdjustingGrouping {
public:
    enum { IDD = 5103, IDC_LIST = 4533, IDC_GRID = 4532, IDC_GRAPH = 4531, IDC_MODE0 = 4418, IDC_MODE1 = 4419, IDC_MODE2 = 4420 };

    explicit CDlgDlfAlphaGrouping(CWnd* pParent = nullptr);

    CString GetItemText(int i) const override;
    const std::vector<CString>& GetNames() const { return m_names; }

protected:
    int CollectItems() override;
    // Adds the name unless it is collected already, when its subsystem type fits the mode
    // (0 in mode 0, 1 to 4 in mode 1, 6 in mode 2).
    void AddSubsystemOfMode(const CString& strName);
    void GetItemValues(int i, std::vector<double>& frequencies, std::vector<double>& values) override;
    CString GetSubtitle() const override;
    void ReorderNames(const std::vector<int>& order) override;

    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()

    std::vector<CString> m_names;
};
