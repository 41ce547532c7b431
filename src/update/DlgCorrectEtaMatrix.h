// The eta-matrix check of a Hybrid SEA model: finds, band by band, the subsystems whose outflow
// CLFs reach or exceed their total DLF and scales those CLFs to 99 % of the total loss; when
// asked, the corrected subsystems are listed per band in a modal dialog (template 5009).
// Tested are the subsystems of wave class 2 ("-F", "-XX", "-YY" and acoustic names).
#pragma once

#include <vector>

#include "platform/base/String.h"
#include "platform/ui/Dialog.h"

class CHSEAMatrixFunction;
class CHSEAModelData;
class CHSEAVectorFunction;

class CDlgCorrectEtaMatrix : public CDialog {
public:
    enum { IDD = 5009 };

    struct ErrSubsystem {
        CString name;
        double ratio = 0;   // TDLF / sum of the outflow CLFs at the check, in (0, 1]
        double target = 0.99;
    };

    CDlgCorrectEtaMatrix(CHSEAModelData* pModel, BOOL bCancelEnabled, CWnd* pParent = nullptr);

    // -1 when the matrix or the modal density is missing or a tested total DLF is not above 0;
    // 0 when nothing needs correcting; otherwise the number of (subsystem, band) entries,
    // which are corrected already.
    int CheckAndCorrect(BOOL bGroupCorrection);
    const std::vector<std::vector<ErrSubsystem>>& GetErrors() const { return m_Errors; }

    BOOL OnInitDialog() override;

protected:
    int CollectErrors();
    void ApplyCorrection();
    void ShowBandErrors(int nBand);
    afx_msg void OnBandChanged();
    DECLARE_MESSAGE_MAP()

    CHSEAModelData* m_pModel;               // not owned
    CHSEAMatrixFunction* m_pMatrix = nullptr;
    CHSEAVectorFunction* m_pDensity = nullptr;
    int m_nBands = 0;
    BOOL m_bCancelEnabled;
    std::vector<std::vector<ErrSubsystem>> m_Errors;  // per band
};
