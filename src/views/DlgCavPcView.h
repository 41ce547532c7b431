// CDlgCavPcView (dialog 5296): how the subsystems around one acoustic cavity contribute to its
// sound pressure level in a solved result, band by band: a stacked graph over frequency with one
// colour per contributor, as shares of the level in dB or as percentages. Source mode 0 takes
// the result's power contribution of the cavity (the connected subsystems), source mode 1 the
// levels that each input-powered subsystem alone causes. Hovering shows the contributor,
// frequency and value under the pointer; a button copies the table as text. At most one is open.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/Dialog.h"
#include "platform/ui/EventSink.h"
#include "platform/ui/GraphCtrl.h"
#include "views/TvDataTipCtrl.h"

class CHSEAFunction;
class CMElement;
class CHSEAPowerContribution;
class CHSEAResultData;
class CHSEASubsystemTable;
class CHSEAVectorFunction;
class CInputContribution;
class CMultiVectorFunction;
class CView;

class CDlgCavPcView : public CDialog {
public:
    enum { IDD = 5296, IDC_GRAPH = 4644, IDC_SGRAPH = 4643, IDC_DB = 4305, IDC_PERCENT = 4306, IDC_THIRD = 4307,
           IDC_COPY = 1048 };
    enum { kTimerTip = 1010, kTipDelay = 400 };
    static constexpr double kFloor = 1e-10;  // stands for no contribution

    // Opens the one dialog (null, and nothing changes, while one is open).
    static CDlgCavPcView* OpenCavPcView(CHSEAResultData* pResult, LPCTSTR lpszCavity, int nSourceMode, CWnd* pParent);
    // Closes the open dialog; 0 when none was open.
    static int CloseInstance();
    static CDlgCavPcView* GetInstance();

    // The palette: n colours with hues from a to b, value spread c and saturation divisor d,
    // in the shuffled order (the run time's generator seeded with 0).
    static std::vector<COLORREF> MakePalette(int a, int b, int c, int d, int n);
    // Hue in degrees, saturation and value 0..255.
    static COLORREF HsvToRgb(int h, int s, int v);

    ~CDlgCavPcView() override;

    BOOL OnInitDialog() override;

    // ---- what is shown (for the owner and tests) ----
    int GetDisplayMode() const { return m_nDisplayMode; }
    BOOL IsPrepared() const { return m_bPrepared; }
    int GetContributorCount() const;
    CString GetContributor(int i) const;
    int GetBandCount() const;
    double GetCell(int nBand, int nContributor) const;
    const std::vector<COLORREF>& GetColors() const { return m_Colors; }
    int GetLeadingGroup() const { return m_nLeading; }
    CPego& GetGraph() { return m_Graph; }
    // The table as the copy puts it on the clipboard.
    CString MakeText() const;
    // The tip for a point of the graph's client area; empty: none.
    CString TipAt(CPoint pt);
    CString GetTipText() const { return m_strTip; }
    BOOL IsTipShown() const;
    CTvDataTipCtrl& GetDataTip() { return m_Tip; }

    void SetDisplayMode(int nMode);

protected:
    CDlgCavPcView(CHSEAResultData* pResult, LPCTSTR lpszCavity, int nSourceMode, CWnd* pParent);
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCancel() override;
    void PostNcDestroy() override;

    BOOL Prepare();
    // The result and its elements shown are held while the dialog is open; once one of them has
    // left the project (deleted in the tree, the result solved anew) the dialog shows nothing.
    void HoldElements();
    void ReleaseElements();
    BOOL ElementsInProject() const;
    BOOL PreparePowerContribution();
    BOOL PrepareInputContribution();
    void MakeColors();
    void Compute();
    void Draw();
    void Announce(CMElement* pElement);
    void ShowTip(BOOL bShow);

    afx_msg void OnDisplayMode();
    afx_msg void OnCopy();
    afx_msg void OnClose();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    void OnGraphMouseMove(short nButton, short nShift, LONG x, LONG y);
    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()

    CHSEAResultData* m_pResult;  // the project's; held while the dialog is open
    CString m_strCavity;
    int m_nSourceMode;
    int m_nDisplayMode = 0;
    CView* m_pParentView = nullptr;
    CHSEAPowerContribution* m_pPowerContribution = nullptr;  // the result's
    CMultiVectorFunction* m_pInputLevels = nullptr;          // the result's
    CInputContribution* m_pInputContribution = nullptr;      // the result's
    CHSEAFunction* m_pCavityLevel = nullptr;                 // the result's
    std::unique_ptr<CHSEASubsystemTable> m_pContributors;
    std::vector<double> m_Frequencies;
    std::vector<double> m_Cells;  // band-major: band * contributors + contributor
    std::vector<COLORREF> m_Colors;
    int m_nLeading = 0;
    BOOL m_bPrepared = FALSE;
    std::vector<CMElement*> m_Held;
    CPego m_Graph;
    CPesgo m_SGraph;
    CTvDataTipCtrl m_Tip;  // beside the pointer, offset (10, -10)
    CString m_strTip;
    CPoint m_ptLast{-1, -1};
};
