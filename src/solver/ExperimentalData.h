// IHSEAExperimentalData: what the SEA models and results ask of the project's experimental SEA
// data: its own read-outs (the measured total DLFs and modal densities), the measured energy
// ratio of a pair, the measured loss factors to apply to a Hybrid SEA model and the text of the
// target energy ratios written after an exported model.
// The experimental SEA data container implements it; the models reach it through the system
// context, so the solver does not depend on the measurement side.
#pragma once

#include <utility>
#include <vector>

#include "platform/base/String.h"

class CHSEAData;
class CHSEAMatrixFunction;
class CStdioFile;

class IHSEAExperimentalData {
public:
    // The data set itself, whose read-outs give the measured total DLFs.
    virtual CHSEAData* GetMeasuredDataSet() = 0;
    // The measured energy ratio of the pair (source to receiver) for the first count bands;
    // the ER flag matrix is honoured unless bIgnoreFlags. 0 when the pair is unknown or off.
    virtual int GetEnergyRatio(LPCTSTR lpszSource, LPCTSTR lpszReceiver, double* pValues, int nCount,
                               BOOL bIgnoreFlags, int nMode) = 0;
    // A copy of the measured CLF/DLF matrix (kind 31: CLFs from row to column, total DLFs on the
    // diagonal) over the data set's subsystem table, with the values of a pair zeroed in every
    // band where the pair's connection code is 16; null without a matrix. The caller releases it.
    virtual CHSEAMatrixFunction* CopyClfDlfMatrix() = 0;
    // Writes the text forms of the target energy ratios: the target element's, then those of the
    // experiment sets of kind 23 in child order. FALSE on a file error.
    virtual BOOL WriteTargetErText(CStdioFile& file) = 0;
    // The measured two-subsystem pairs that the analytical model does not connect, both
    // directions of each (source, target; names as the experiments hold them), the first
    // experiment of a pair only. Empty without an analytical model.
    virtual void GetUnconnectedMeasuredPairs(std::vector<std::pair<CString, CString>>& pairs) = 0;

protected:
    ~IHSEAExperimentalData() = default;
};

// The experimental SEA data of the current project; null when it has none.
IHSEAExperimentalData* GetProjectExperimentalData();
