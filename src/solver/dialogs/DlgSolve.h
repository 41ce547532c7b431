// The solve dialog (template 20522): the user picks one SEA model of the project and the
// input-power data sets to solve it for; each checked set gets a new result, solved and added
// under the project, optionally with the sound pressure level, power contribution and per-source
// levels of one acoustic cavity attached to it.
#pragma once

#include "platform/ui/Dialog.h"

class CDocument;
class CHSEAProject;
class CHSEAResultData;

class CDlgSolve : public CDialog {
public:
    enum {
        IDD = 20522,
        IDC_MODEL = 4539,
        IDC_DATA_SETS = 4641,
        IDC_SELECT_ALL = 4431,
        IDC_CAVITY = 4841,
        IDC_SPL = 4684,
        IDC_POWER_CONTRIBUTION = 4686,
        IDC_INPUT_CONTRIBUTION = 4687,
    };
    // The project is the application's current project; pDocument (may be null) is told of
    // each new result.
    explicit CDlgSolve(CDocument* pDocument, CWnd* pParent = nullptr);

    // TRUE when the project has something to solve: an SEA model and an input-power data set
    // that holds an input-power spectrum. Otherwise a message says what is missing and which
    // commands make it (9650, 9651).
    static BOOL CanSolve(CHSEAProject* pProject);

    CString m_strModel;
    int m_bSelectAll = 1;
    CString m_strCavity;
    int m_bSpl = 0;
    int m_bPowerContribution = 0;
    int m_bInputContribution = 0;

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnSelectAll();
    void FillModelCombo();
    void FillDataSetList();
    void FillCavityCombo();
    // Solves the checked sets from the top; FALSE when there is no model of the chosen name or
    // a solve failed (message 7511; the results made before it stay).
    BOOL SolveCheckedSets();
    void MakeCavityOutputs(CHSEAResultData* pResult);
    DECLARE_MESSAGE_MAP()

    CDocument* m_pDocument;
    CHSEAProject* m_pProject;
};
