/*
 * Goes through the ordered pairs of a name table, disconnects each in the model and records it per
 * band; the overload without a table fetches the names from the system context first.
 */
#include "ahp/ResetSubsystemPairs.h"

#include "core/SubsystemTable.h"
#include "core/SystemContext.h"
#include "solver/HSEAModelData.h"

int ResetSubsystemPairsInModel(const CHSEASubsystemTable& acousticInputs, CHSEAModelData* pModel) {
    const int n = acousticInputs.GetCount();
    if (!pModel || n < 2) return 0;
    const int nBands = pModel->GetBandCount();
    int nPairs = 0;
    for (int i = 0; i < n; i++) {
        for (int j = 0; j < n; j++) {
            if (i == j) continue;
            const CString strFirst = acousticInputs.GetName(i), strSecond = acousticInputs.GetName(j);
            // The copy call takes names with the wave sign, the changed-pair list plain ones.
            pModel->CopySubsystemPair(strFirst + "-", strSecond + "-", -1);
            for (int k = 0; k < nBands; k++) pModel->AddChangedPair(k, strFirst, strSecond);
            nPairs++;
        }
    }
    return nPairs;
}

int ResetSubsystemPairsInModel(CHSEAModelData* pModel) {
    CHSEASubsystemTable inputs;
    GetSystemContext().GetAcousticInputSubsystems(inputs);
    return ResetSubsystemPairsInModel(inputs, pModel);
}
