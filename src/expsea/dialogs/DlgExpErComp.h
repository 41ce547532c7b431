// The comparison windows of one SEA experiment's measurements, opened from the experiment data
// management dialog (their owner): the energy ratios in dB (CDlgExpErComp, template 5297, with the
// difference of a pair of enabled measurements), the energies of the IE measurements of the set
// at a chosen subsystem (CDlgExpIEEnergyComp, 5302) and the normalised source energies of the ER
// measurements of the set (CDlgExpSrcEnergyComp, 5307). Each shows one curve per measurement in a
// graph and the same numbers in a table, exists once, and follows the owner's selection.
#pragma once

#include "expsea/ExpCompCurves.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/EventSink.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/GraphCtrl.h"

class CDAQExperiment;
class CHSEAExp;

class CDlgExpCompBase : public CDialog {
public:
    enum { IDC_GRAPH = 4190, IDC_TABLE = 4781 };

    CHSEAExp* GetExperiment() const { return m_pExp; }
    const CExpCompCurves& GetCurves() const { return m_curves; }
    CPesgo& GetGraph() { return m_Graph; }
    CMSFlexGrid& GetTable() { return m_Table; }
    int GetHighlighted() const { return m_nHighlighted; }

    // The owner's marks changed: the curves are built again where the member rebuilds them, and
    // graph and table are filled.
    virtual void Rebuild();
    // The owner selected a row (its measurement and index): the matching curve is highlighted.
    virtual void ShowSelection(CDAQExperiment* pRun, int nRow) = 0;
    // Highlights curve i (none for i < 0) and selects its table column.
    void Highlight(int i);
    // Ctrl+C in the table (key code 67 with the Ctrl state) copies it.
    void OnTableKeyDown(short* pKeyCode, short nShift);

    BOOL OnInitDialog() override;
    void OnCancel() override;

protected:
    CDlgExpCompBase(UINT nIDTemplate, CHSEAExp* pExp, CWnd* pOwner);
    void DoDataExchange(CDataExchange* pDX) override;
    virtual void BuildCurves() = 0;
    virtual CString GetTitle() const = 0;
    virtual BOOL IsLogarithmic() const = 0;
    // Called when the user clicks curve i in the graph.
    virtual void OnCurveClicked(int i) {}
    void Fill();
    void OnGraphClick(short* pSubset, LONG* pPoint);
    DECLARE_EVENTSINK_MAP()

    CHSEAExp* m_pExp = nullptr;
    CWnd* m_pOwner = nullptr;
    CExpCompCurves m_curves;
    CPesgo m_Graph;
    CMSFlexGrid m_Table;
    int m_nHighlighted = -1;
};

class CDlgExpErComp : public CDlgExpCompBase {
public:
    enum { IDD = 5297, IDC_DIFFERENCE = 4601, IDC_ALL = 4431 };
    // The message to the owner with a curve index in wParam.
    enum : UINT { WM_ER_COMPARISON = 5297 };

    // Opens the window unless one exists (then null).
    static CDlgExpErComp* Open(CHSEAExp* pExp, CWnd* pOwner);
    static CDlgExpErComp* GetInstance() { return s_pInstance; }
    static void CloseInstance();

    CMSFlexGrid& GetDifferenceTable() { return m_Difference; }
    void ShowSelection(CDAQExperiment* pRun, int nRow) override;
    void Rebuild() override;
    // Fills the pair difference table (exactly two enabled measurements, else an empty column).
    void FillDifference();
    BOOL OnInitDialog() override;

protected:
    CDlgExpErComp(CHSEAExp* pExp, CWnd* pOwner) : CDlgExpCompBase(IDD, pExp, pOwner) {}
    void DoDataExchange(CDataExchange* pDX) override;
    void PostNcDestroy() override;
    void BuildCurves() override;
    CString GetTitle() const override { return CString("ER(dB) Comparison"); }
    BOOL IsLogarithmic() const override { return FALSE; }
    void OnCurveClicked(int i) override;
    afx_msg void OnAll();
    void OnDifferenceKeyDown(short* pKeyCode, short nShift);
    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()

private:
    static CDlgExpErComp* s_pInstance;
    CMSFlexGrid m_Difference;
};

class CDlgExpIEEnergyComp : public CDlgExpCompBase {
public:
    enum { IDD = 5302, IDC_SUBSYSTEM = 4841 };
    static CDlgExpIEEnergyComp* Open(CHSEAExp* pExp, CWnd* pOwner);
    static CDlgExpIEEnergyComp* GetInstance() { return s_pInstance; }
    static void CloseInstance();

    void ShowSelection(CDAQExperiment* pRun, int nRow) override;
    // Chooses subsystem i of the list and rebuilds.
    void SelectSubsystem(int i);
    BOOL OnInitDialog() override;

protected:
    CDlgExpIEEnergyComp(CHSEAExp* pExp, CWnd* pOwner) : CDlgExpCompBase(IDD, pExp, pOwner) {}
    void DoDataExchange(CDataExchange* pDX) override;
    void PostNcDestroy() override;
    void BuildCurves() override;
    CString GetTitle() const override { return CString("Energy (J) Comparison"); }
    BOOL IsLogarithmic() const override { return TRUE; }
    afx_msg void OnSubsystemChanged();
    DECLARE_MESSAGE_MAP()

private:
    static CDlgExpIEEnergyComp* s_pInstance;
    CComboBox m_Subsystems;
};

class CDlgExpSrcEnergyComp : public CDlgExpCompBase {
public:
    enum { IDD = 5307 };
    static CDlgExpSrcEnergyComp* Open(CHSEAExp* pExp, CWnd* pOwner);
    static CDlgExpSrcEnergyComp* GetInstance() { return s_pInstance; }
    static void CloseInstance();

    void ShowSelection(CDAQExperiment* pRun, int nRow) override;

protected:
    CDlgExpSrcEnergyComp(CHSEAExp* pExp, CWnd* pOwner) : CDlgExpCompBase(IDD, pExp, pOwner) {}
    void PostNcDestroy() override;
    void BuildCurves() override;
    CString GetTitle() const override { return CString("Source Energy (Normalized) Comparison"); }
    BOOL IsLogarithmic() const override { return TRUE; }

private:
    static CDlgExpSrcEnergyComp* s_pInstance;
};
