// The inspection windows of the manual hybrid process, one of each at a time: the error of a
// target in each input of the source group, largest first (template 5342); the shares of the
// three largest inflows into a target in each input, with a data tip on a clicked bar (5344);
// and the new CLFs of the modification table's rows against their rank with the maximum CLFs
// marked (5345), whose clicked point selects the row in the table (message 0x2406).
#pragma once

#include <vector>

#include "app/controls/ListCtrlStyled.h"
#include "app/controls/TvDataTipCtrl.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/EventSink.h"
#include "platform/ui/GraphCtrl.h"
#include "update/MHPRoutines.h"

class CHSEAModelData;
class CHSEAResultData;

class CDlgMHPErrList : public CDialog {
public:
    enum { IDD = 5342, IDC_LIST = 4437, IDC_TARGET = 4346 };

    explicit CDlgMHPErrList(CWnd* pOwner = nullptr);
    ~CDlgMHPErrList() override;

    // Setters in the order the process window calls them, then Refresh.
    void SetErrorOffset(double dOffset) { m_dOffset = dOffset; }
    void SetTarget(LPCTSTR lpszTarget);
    void SetBand(int nBand) { m_nBand = nBand; }
    void SetInputs(const std::vector<CHSEAResultData*>& inputs) { m_Inputs = inputs; }
    void Refresh();

    CListCtrlStyled& GetList() { return m_List; }
    const std::vector<CHSEAResultData*>& GetInputs() const { return m_Inputs; }

    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnOK() override {}

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void PostNcDestroy() override;
    afx_msg void OnClose();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

    CListCtrlStyled m_List;
    CString m_strTarget;
    int m_nBand = 0;
    double m_dOffset = 0.0;
    std::vector<CHSEAResultData*> m_Inputs;
};

class CDlgMHPShowPc : public CDialog {
public:
    enum { IDD = 5344, IDC_GRAPH = 4190 };
    static constexpr int kPointsPerInput = 3;

    explicit CDlgMHPShowPc(CWnd* pOwner = nullptr);
    ~CDlgMHPShowPc() override;

    void SetBand(int nBand) { m_nBand = nBand; }
    void SetErrorOffset(double dOffset) { m_dOffset = dOffset; }
    void SetModelData(CHSEAModelData* pModel) { m_pModel = pModel; }
    void SetInputs(const std::vector<CHSEAResultData*>& inputs) { m_Inputs = inputs; }
    // The target without wave sign; its signed name follows from the project.
    void SetTarget(LPCTSTR lpszTarget);
    void Refresh();
    // The data tip of point p (input p / 3) at the mouse position.
    void ShowDataTip(long nPoint);

    CPego& GetGraph() { return m_Graph; }
    CTvDataTipCtrl& GetDataTip() { return m_Tip; }
    const std::vector<CHSEAResultData*>& GetInputs() const { return m_Inputs; }
    const std::vector<double>& GetErrors() const { return m_Errors; }

    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnOK() override {}
    // The graph's events (public so that hosts and tests can raise them as the control does).
    void OnGraphPointClick(short* pSubset, LONG* pPoint);
    void OnGraphSubsetPointClick(VARIANT* pSubset, VARIANT* pPoint);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void PostNcDestroy() override;
    afx_msg void OnClose();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()

    CPego m_Graph;
    CTvDataTipCtrl m_Tip;
    CHSEAModelData* m_pModel = nullptr;
    std::vector<CHSEAResultData*> m_Inputs;
    std::vector<double> m_Errors;
    std::vector<tagMHPCLF> m_Records;
    CString m_strTarget;
    CString m_strSignedTarget;
    int m_nBand = 0;
    double m_dOffset = 0.0;
};

class CDlgMHPClfGraph : public CDialog {
public:
    enum { IDD = 5345, IDC_GRAPH = 4644 };
    enum : UINT { WM_SELECT_ROW = 0x2406 };

    explicit CDlgMHPClfGraph(CWnd* pOwner = nullptr);
    ~CDlgMHPClfGraph() override;

    // One point per row (label: its rank), the new direct and global CLFs, a mark at each
    // positive maximum CLF; a logarithmic axis over whole decades.
    void ShowGraph(LPCTSTR lpszTarget, LPCTSTR lpszBand, const std::vector<tagMHPCLF>& rows);

    CPego& GetGraph() { return m_Graph; }

    void OnCancel() override;
    void OnOK() override {}
    void OnGraphPointClick(short* pSubset, LONG* pPoint);
    void OnGraphSubsetPointClick(VARIANT* pSubset, VARIANT* pPoint);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void PostNcDestroy() override;
    afx_msg void OnClose();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()

    void SelectRow(long nPoint);

    CPego m_Graph;
    CWnd* m_pOwner = nullptr;
};

CDlgMHPErrList* OpenMHPErrListDlg(CWnd* pOwner);
CDlgMHPErrList* GetMHPErrListDlg();
BOOL CloseMHPErrListDlg();
CDlgMHPShowPc* OpenMHPShowPcDlg(CWnd* pOwner);
CDlgMHPShowPc* GetMHPShowPcDlg();
BOOL CloseMHPShowPcDlg();
CDlgMHPClfGraph* OpenMHPClfGraphDlg(CWnd* pOwner);
CDlgMHPClfGraph* GetMHPClfGraphDlg();
BOOL CloseMHPClfGraphDlg();
