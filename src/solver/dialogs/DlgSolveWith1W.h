// The 1 W solve dialog (template 5220): one result per checked subsystem, each with 1 W of input
// power at that subsystem. The model-creation tools use the same object without a window, as the
// engine of their unit-power solves (Calc1WResults).
#pragma once

#include "platform/ui/Dialog.h"

class CHSEAProject;
class CHSEAResultData;
class CHSEASubsystemTable;
class CSEAModelData;

class CDlgSolveWith1W : public CDialog {
public:
    enum { IDD = 5220, IDC_MODEL = 4539, IDC_SUBSYSTEMS = 4641, IDC_SELECT_ALL = 4431 };
    // nRecalcMode 0 solves each new result with Update, 1 with Recalc.
    CDlgSolveWith1W(CHSEAProject* pProject, CSEAModelData* pModel, int nRecalcMode, CWnd* pParent = nullptr);

    // TRUE when the project has an SEA model and a network (the dialog lists the networks'
    // subsystems). Otherwise a message says what is missing and how it is made (9650, 9652).
    static BOOL CanSolve(CHSEAProject* pProject);

    // A result of the model for each entry of the table (1 W at the entry's subsystem), each
    // solved, added under the project and checked for negative modal energies; with bAnnounce
    // told to the parent view's document and logged. An entry whose solve fails is dropped and
    // the next one tried. Without bShowProgress the main window shows the progress. FALSE only
    // without model or entries.
    BOOL Calc1WResults(CSEAModelData* pModel, const CHSEASubsystemTable& table, BOOL bAnnounce, BOOL bShowProgress);

    int GetRecalcMode() const { return m_nRecalcMode; }
    void SetRecalcMode(int nMode) { m_nRecalcMode = nMode; }
    CSEAModelData* GetModel() const { return m_pModel; }

    CString m_strModel;
    int m_bSelectAll = 1;

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnSelectAll();
    void FillModelCombo();
    void FillSubsystemList();
    BOOL CalcCheckedSubsystems();
    BOOL Solve1WResult(CHSEAResultData* pResult, const CString& strName, BOOL bShowProgress);
    void AnnounceResult(CHSEAResultData* pResult);
    DECLARE_MESSAGE_MAP()

    CHSEAProject* m_pProject;
    CSEAModelData* m_pModel;
    CWnd* m_pParent;
    int m_nRecalcMode;
};
