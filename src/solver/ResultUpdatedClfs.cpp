// The CLFs and total DLFs in which one result differs from another, as a general data set.
#include <algorithm>
#include <vector>

#include "core/HSEAMatrixFunction.h"
#include "core/SubsystemTable.h"
#include "solver/HSEAGeneralData.h"
#include "solver/HSEAResultData.h"
#include "solver/SEAModelData.h"

// Leaves in pData's matrix the cells where this result differs from pOther and sets the matching
// ones to 0. A differing cell keeps its own value, not the difference: 0.03 against 0.02 stays
// 0.03, while 0.02 against 0.02 becomes 0.
BOOL CHSEAResultData::MakeUpdatedClfData(CHSEAResultData* pOther, CHSEAGeneralData* pData) {
    if (!pOther || !pData) return FALSE;
    // A new data set takes the subsystems of this result's model.
    CHSEASubsystemTable* pOwn = pData->GetSubsystemTable();
    if (!pOwn || pOwn->GetCount() == 0) {
        CSEAModelData* pModel = GetSEAModelData(FALSE);
        CHSEASubsystemTable* pNames = pModel ? pModel->GetSubsystemTable() : GetSubsystemTable();
        if (pNames) pData->SetSubsystems(pNames);
    }
    CHSEAMatrixFunction* pMatrix = pData->CreateClfDlfMatrix(this);
    if (!pMatrix) return FALSE;
    CHSEASubsystemTable* pTable = pData->GetSubsystemTable();
    const int nBands = static_cast<int>(pMatrix->GetFrequencyCount());
    const int n = pTable ? pTable->GetCount() : 0;
    std::vector<double> other(static_cast<std::size_t>(nBands));
    for (int r = 0; r < n; r++) {
        for (int c = 0; c < n; c++) {
            // Cleared for each pair because the buffer is reused and the getters' results are not
            // looked at: a band left unwritten then compares as 0, not as the previous pair's
            // value.
            std::fill(other.begin(), other.end(), 0.0);
            if (r == c)
                pOther->GetTotalDlfs(pTable->GetName(r), other.data(), nBands);
            else
                pOther->GetDirectClfs(pTable->GetName(r), pTable->GetName(c), other.data(), nBands);
            for (int b = 0; b < nBands; b++) {
                double& v = *pMatrix->GetValuePtr(b, r, c);
                // The comparison is exact, so a difference of one rounding step counts as a
                // change.
                if (v == other[static_cast<std::size_t>(b)]) v = 0.0;
            }
        }
    }
    return TRUE;
}
