// The eta-matrix check of a Hybrid SEA model: finds, band by band, the subsystems whose outflow
// CLFs reach or exceed their total DLF and scales those CLFs to 99 % of the total loss. Tested
// are the subsystems of wave class 2 ("-F", "-XX", "-YY" and acoustic names). With the group
// correction, CLFs of the model's own origin and of the CLF-ratio database are first pulled down
// to the level of the measured ones. The check works on a loss-factor edit of the model: a
// correction that changed the matrix is kept as one update log, a check that corrects nothing
// records nothing. The correction dialog lists what the check found.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/String.h"

class CHSEAData;
class CHSEAMatrixFunction;
class CHSEAModelData;
class CHSEASubsystemTable;
class CHSEAVectorFunction;
class CLossFactorEdit;

class CEtaMatrixCheck {
public:
    struct ErrSubsystem {
        CString name;
        double ratio = 0;  // TDLF / sum of the outflow CLFs at the check, in (0, 1]
        double target = 0.99;
    };

    // Takes the model's loss matrix and modal density (created when missing), its bands and its
    // DLF-constraint and symmetric-copy flags.
    explicit CEtaMatrixCheck(CHSEAModelData* pModel);
    ~CEtaMatrixCheck();
    CEtaMatrixCheck(const CEtaMatrixCheck&) = delete;
    CEtaMatrixCheck& operator=(const CEtaMatrixCheck&) = delete;

    // -1 when the matrix or the modal density is missing or a tested total DLF is not above 0
    // (with message 1041, nothing changed); 0 when nothing needs correcting; otherwise the
    // number of (subsystem, band) entries, which are corrected already.
    int CheckAndCorrect(BOOL bGroupCorrection);
    // The correction restricted to the CLFs towards the subsystems of the table; the number of
    // corrected entries (0 without a table or when none).
    int CorrectEtaMatrix(CHSEASubsystemTable* pTable);
    // Gives the extensional and shear fields before each flexural field the flexural internal
    // DLF; returns the DLF-constraint flag when set (then nothing changes).
    int SpreadFlexuralIdlf();
    // Raises the total DLF of flexural fields with less than one mode in a band to 1.01 times
    // their outflow CLFs.
    void RaiseLowModeDiagonals();
    BOOL GetSymmetricCopy() const { return m_bSymmetricCopy; }
    void SetSymmetricCopy(BOOL bValue) { m_bSymmetricCopy = bValue; }

    // The corrected subsystems of each band.
    const std::vector<std::vector<ErrSubsystem>>& GetErrors() const { return m_Errors; }
    int GetBandCount() const { return m_nBands; }
    CHSEAMatrixFunction* GetMatrix() const { return m_pMatrix; }
    // The data sets of the model's merge list found in the project (after a group correction).
    const std::vector<CHSEAData*>& GetMergedData() const { return m_MergedData; }

private:
    int CollectErrors();
    void ApplyCorrection();
    BOOL CollectMergedData();
    void BuildSourceGroups();
    void MarkSourceGroup(CHSEAData* pData);
    double GetGroupMean(int c, int nGroup, int b, int& nCount) const;
    void ScaleGroup(int c, int nGroup, int b, double dDivisor);
    void CorrectByGroups();
    int CollectErrorsForTable(CHSEASubsystemTable* pTable);
    int Size() const;
    void Commit();

    CHSEAModelData* m_pModel = nullptr;
    std::unique_ptr<CLossFactorEdit> m_pEdit;
    CHSEAMatrixFunction* m_pMatrix = nullptr;  // the edit's working copy
    CHSEAVectorFunction* m_pDensity = nullptr;
    int m_nBands = 0;
    int m_nDlfConstraint = 0;
    BOOL m_bSymmetricCopy = FALSE;
    std::vector<std::vector<ErrSubsystem>> m_Errors;  // per band
    std::vector<CHSEAData*> m_MergedData;             // not owned
    std::vector<std::vector<int>> m_Groups;           // [row][column]: origin of each CLF
};
