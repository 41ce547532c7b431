// CDlgExpDatabaseMapping: which common name of the experimental database each subsystem of the
// project stands for (template 20531). The grid lists the database's common names in sorted
// order with the subsystem mapped to each; a subsystem mapped to none stands in a row of its
// own at the end. Cut (Ctrl+X) takes a subsystem name out of its cell, Switch (Ctrl+V) puts it
// into the current row and the name that stood there into the cut cell. Apply (4005) writes
// the grid back as, per subsystem of the project's table, the index of its common name in the
// checker's order (-1 for none).
#pragma once

#include <vector>

#include "app/SXButton.h"
#include "core/SubsystemTable.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/GXGridWnd.h"
#include "platform/ui/ToolTipCtrl.h"

class CDlgExpDatabaseMapping : public CDialog {
public:
    enum { IDD = 20531, IDC_GRID = 52501, IDC_CUT = 57635, IDC_SWITCH = 57637, IDC_APPLY = 4005, IDC_COPY = 23118 };
    enum : UINT { IDR_ACCEL = 108, IDI_CUT = 1005, IDI_SWITCH = 6091, IDS_NO_CLIPBOARD = 7028 };

    explicit CDlgExpDatabaseMapping(CWnd* pParent = nullptr);
    ~CDlgExpDatabaseMapping() override;

    // Set by the opener; the mapping is read back after the dialog whatever its result.
    CString m_strDatabasePath;
    std::vector<int> m_mapping;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // The common names from the checker opened on the database (it is quit afterwards when it
    // was started for this); FALSE when the checker failed.
    BOOL LoadCommonNames();
    void InitGrid();
    void FillGrid();
    // The grid into the mapping (see the header comment).
    void ApplyMapping();

    CGXGridWnd& GetGrid() { return m_Grid; }
    const CHSEASubsystemTable& GetCommonNames() const { return m_CommonNames; }
    CToolTipCtrl& GetToolTip() { return m_ToolTip; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnCut();
    afx_msg void OnSwitch();
    afx_msg void OnApply();
    afx_msg void OnCopy();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    void FillNames();
    void FillMapping();

    CSXButton m_btnCut;
    CSXButton m_btnSwitch;
    CHSEASubsystemTable* m_pSubsystems = nullptr;
    CHSEASubsystemTable m_CommonNames;
    CHSEASubsystemTable m_SortedNames;
    CString m_strCut;
    ROWCOL m_nCutRow = 0;
    ROWCOL m_nCutCol = 0;
    CToolTipCtrl m_ToolTip;
    HACCEL m_hAccel = nullptr;
    CGXGridWnd m_Grid;
    CGXStyle m_NumberStyle;
    CGXStyle m_NameStyle;
    CGXStyle m_SubsystemStyle;
};
