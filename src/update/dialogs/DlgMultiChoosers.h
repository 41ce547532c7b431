// The two choosers that the data tree opens on the project:
// - CDlgCalcMultiExpClfs (template 5237, command 2226): a target subsystem of the experimental
//   SEA data and the subsystems connected to it whose CLFs into it are estimated together from
//   the measured energy ratios; the opener runs the estimate.
// - CDlgCalcMutiIP (template 20523, command 2703): an SEA model and the input-power data sets
//   whose input powers are computed against it; OK does that work.
#pragma once

#include "core/SubsystemTable.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ListCtrl.h"

class CHSEADaqData;
class CHSEAProject;
class CSEAModelData;

class CDlgCalcMultiExpClfs : public CDialog {
public:
    enum { IDD = 5237, IDC_SOURCES = 4210, IDC_TARGET = 4365, IDC_REVERSE = 4819 };

    // The experimental SEA data is asked for with its report (message 7257 when the project has
    // none; the target list then stays empty).
    CDlgCalcMultiExpClfs(CHSEAProject* pProject, CWnd* pParent = nullptr);

    CString m_strTarget;
    // Set: each estimated CLF into the target also gives the reverse one.
    int m_nOption = 1;
    // The ticked sources, filled on OK.
    CHSEASubsystemTable m_Sources;

    CCheckListBox& GetSourceList() { return m_List; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    // The data's subsystem names, wave signs removed (names that differ only in it repeat).
    void FillTargets();
    // The subsystems connected to the target, none ticked.
    void FillSources();
    afx_msg void OnSelChangeTarget();
    DECLARE_MESSAGE_MAP()

    CCheckListBox m_List;
    CComboBox m_Targets;
    CHSEAProject* m_pProject;
    CHSEADaqData* m_pDaqData;
};

class CDlgCalcMutiIP : public CDialog {
public:
    enum { IDD = 20523, IDC_SETS = 4641, IDC_MODEL = 4539, IDC_ALL = 4431 };
    enum : UINT { kIdsCalcFailed = 8175 };

    CDlgCalcMutiIP(CHSEAProject* pProject, CWnd* pParent = nullptr);

    CString m_strModel;
    int m_nAll = 1;

    CListCtrl& GetSetList() { return m_List; }
    // The work of OK: every model's merge order back to 0, the chosen model's 1 W modal
    // energies discarded, then the input powers of every ticked set computed against it. 0 with
    // no message when the model name names no SEA model; 0 after message 8175 with its name at
    // the first set that fails (the sets before it keep their new input powers); else 1.
    int Apply();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void FillModels();
    // The project's input-power data sets that hold input-power spectra of their own, all
    // ticked; the last one found on top.
    void FillInputPowers();
    afx_msg void OnCheckAll();
    DECLARE_MESSAGE_MAP()

    CListCtrl m_List;
    CComboBox m_Models;
    CHSEAProject* m_pProject;
};
