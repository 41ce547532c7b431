// The eta-matrix correction dialog (template 5009): lists, band by band, the subsystems that the
// eta-matrix check of a Hybrid SEA model corrected, with their ratio of total DLF to outflow
// CLFs. The check itself runs in the solver (CEtaMatrixCheck); the dialog shows its result.
#pragma once

#include "platform/ui/Dialog.h"
#include "solver/EtaMatrixCheck.h"

class CHSEAModelData;
class CHSEASubsystemTable;

class CDlgCorrectEtaMatrix : public CDialog {
public:
    enum { IDD = 5009 };
    using ErrSubsystem = CEtaMatrixCheck::ErrSubsystem;

    // Runs no check: the dialog shows the check's result. The check outlives the dialog.
    CDlgCorrectEtaMatrix(const CEtaMatrixCheck& check, BOOL bCancelEnabled, CWnd* pParent = nullptr);
    // The check of the model (run with CheckAndCorrect), shown by the dialog.
    CDlgCorrectEtaMatrix(CHSEAModelData* pModel, BOOL bCancelEnabled, CWnd* pParent = nullptr);

    // Runs the model's check: see CEtaMatrixCheck::CheckAndCorrect.
    int CheckAndCorrect(BOOL bGroupCorrection) { return m_OwnCheck.CheckAndCorrect(bGroupCorrection); }
    // The correction towards the subsystems of the table: see CEtaMatrixCheck::CorrectEtaMatrix.
    int CorrectEtaMatrix(CHSEASubsystemTable* pTable) { return m_OwnCheck.CorrectEtaMatrix(pTable); }
    const std::vector<std::vector<ErrSubsystem>>& GetErrors() const { return m_pCheck->GetErrors(); }

    BOOL OnInitDialog() override;

protected:
    void ShowBandErrors(int nBand);
    afx_msg void OnBandChanged();
    DECLARE_MESSAGE_MAP()

    CEtaMatrixCheck m_OwnCheck;
    const CEtaMatrixCheck* m_pCheck;
    BOOL m_bCancelEnabled;
};
