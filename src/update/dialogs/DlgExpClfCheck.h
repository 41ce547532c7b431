// The experimental CLF check of a Hybrid SEA model (template 5284), a modeless window, one per
// model: for a target subsystem, the links of the dominant power paths (report #1), the branches
// beside them (report #2) and the target's neighbourhood (report #3) that lack a measured CLF
// (CExpClfCheck), for a chosen band and source or all of them. The data tree opens and refreshes
// it with message 9230; the automatic hybrid process sends the same message at the end of a run.
#pragma once

#include <memory>

#include "platform/ui/Dialog.h"
#include "platform/ui/EventSink.h"
#include "platform/ui/FlexGrid.h"

class CExpClfCheck;
class CHSEAModelData;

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

    // A new dialog (no window yet) registered as the model's; null when the model has one.
    static CDlgExpClfCheck* CreateForModel(CHSEAModelData* pModel, CWnd* pParent);
    // The model's dialog; null when none is open.
    static CDlgExpClfCheck* FindForModel(const CHSEAModelData* pModel);
    // Destroys and deletes the model's dialog; nothing when there is none.
    static void CloseForModel(const CHSEAModelData* pModel);
    // The opening protocol (message 9230, WPARAM 0): the model's open dialog is closed and a new
    // one is made, created as the parent's child and shown. FALSE when it cannot be created.
    static BOOL OpenForModel(CHSEAModelData* pModel, CWnd* pParent);
    // WPARAM 1: the model's dialog shows reports #1 of the first band and source.
    static void RefreshForModel(const CHSEAModelData* pModel);

    CDlgExpClfCheck(CHSEAModelData* pModel, CWnd* pParent);
    ~CDlgExpClfCheck() override;

    CHSEAModelData* GetModel() const { return m_pModel; }
    CExpClfCheck& GetCheck() { return *m_pCheck; }
    CMSFlexGrid& GetGrid() { return m_Grid; }
    // The subsystem whose incoming paths are examined; set before Refresh.
    void SetTargetSubsystem(const CString& strName);
    CString GetTargetSubsystem() const;

    // Selects the item in both choices (when there is one), the report type, and shows the
    // reports of that type built afresh.
    void Refresh(int nType, int nIndex, int nSourceIndex);
    int GetReportType() const { return m_nReportType; }
    // The copied text: the report's title, the choices and the target, then the selection.
    CString WriteSelection();
    void CopyToClipboard();

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCancel() override;
    void PostNcDestroy() override;
    void SetupGrid(int nType);
    void ShowReports(int nType);
    void Rebuild(int nType, int nBandItem, int nSourceItem);
    void FillCombos();

    afx_msg void OnClose();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnReportChanged();
    void OnGridKeyDown(short* pKeyCode, short nShift);
    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()

    CHSEAModelData* m_pModel;  // not owned
    std::unique_ptr<CExpClfCheck> m_pCheck;
    CMSFlexGrid m_Grid;
    int m_nReportType = -1;
};
