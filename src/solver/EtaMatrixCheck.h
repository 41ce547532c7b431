// The eta-matrix check of a Hybrid SEA model: finds, band by band, the subsystems whose outflow
// CLFs reach or exceed their total DLF and scales those CLFs to 99 % of the total loss. Tested
// are the subsystems of wave class 2 ("-F", "-XX", "-YY" and acoustic names). The correction
// dialog lists what the check found.
#pragma once

#include <vector>

#include "platform/base/String.h"

class CHSEAMatrixFunction;
class CHSEAModelData;
class CHSEAVectorFunction;

class CEtaMatrixCheck {
public:
    struct ErrSubsystem {
        CString name;
        double ratio = 0;  // TDLF / sum of the outflow CLFs at the check, in (0, 1]
        double target = 0.99;
    };

    // Takes the model's loss matrix and modal density (created when missing) and its bands.
    explicit CEtaMatrixCheck(CHSEAModelData* pModel);

    // -1 when the matrix or the modal density is missing or a tested total DLF is not above 0
    // (with message 1041); 0 when nothing needs correcting; otherwise the number of
    // (subsystem, band) entries, which are corrected already.
    int CheckAndCorrect(BOOL bGroupCorrection);
    // The corrected subsystems of each band.
    const std::vector<std::vector<ErrSubsystem>>& GetErrors() const { return m_Errors; }
    int GetBandCount() const { return m_nBands; }
    CHSEAMatrixFunction* GetMatrix() const { return m_pMatrix; }

private:
    int CollectErrors();
    void ApplyCorrection();

    CHSEAMatrixFunction* m_pMatrix = nullptr;
    CHSEAVectorFunction* m_pDensity = nullptr;
    int m_nBands = 0;
    std::vector<std::vector<ErrSubsystem>> m_Errors;  // per band
};
