// The local-point pair page of the measurement options sheet (template 5217): which pairs of
// local points take part in the calculation, as check boxes in a tree. IE experiments list the
// response points; the other kinds list each source point with its response points below. The
// page works on its own table of switches and writes it into the experiment's switches in
// Apply. In view mode the check boxes are put back from the table 20 ms after any click or key.
#pragma once

#include "measure/dialogs/options/DAQOptionPage.h"
#include "measure/dialogs/options/DAQOptionRules.h"

class CTreeCtrl;

class CPPageDaqLP : public CDAQOptionPage {
    DECLARE_DYNCREATE(CPPageDaqLP)
public:
    enum { IDD = 5217, IDC_TREE = 4759, kRestoreTimer = 1, kRestorePeriod = 20 };

    CPPageDaqLP() : CDAQOptionPage(IDD) {}

    // Both work on the table, which exists from the page's opening on.
    BOOL IsModified() override;
    void Apply() override;

    const DAQOptionRules::CLPSwitchTable& GetTable() const { return m_table; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    CTreeCtrl* Tree();
    void FillTree();
    // The table from the experiment's switches with the tree's check boxes laid over it.
    void ReadTree();
    // The check boxes from the table (view mode).
    void RestoreChecks();
    afx_msg void OnTreeInput(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

    DAQOptionRules::CLPSwitchTable m_table;
};
