/*
 * Walks the current project's children afresh on each call to gather a model's results, then picks
 * one by comparing each result's first input subsystem with a source name.
 */
#include "update/ModelResults.h"

#include "core/SubsystemTable.h"
#include "core/SystemContext.h"
#include "solver/HSEAResultData.h"
#include "solver/SEAModelData.h"

std::vector<CHSEAResultData*> GetResultsOfModel(const CSEAModelData* pModel) {
    std::vector<CHSEAResultData*> results;
    CMElement* pProject = GetSystemContext().GetProject();
    if (!pProject || !pModel) return results;
    for (int i = 0; i < pProject->GetChildCount(); i++) {
        auto* pResult = dynamic_cast<CHSEAResultData*>(pProject->GetChild(i));
        if (pResult && pResult->GetID() == CHSEAResultData::nKind && pResult->GetModelNumber() == pModel->GetSerialNumber())
            results.push_back(pResult);
    }
    return results;
}

CString GetFirstInputSubsystem(CHSEAResultData* pResult) {
    CHSEASubsystemTable inputs;
    // A null result leaves the table empty and so gives the empty name.
    if (pResult) pResult->GetInputSubsystems(&inputs, TRUE);
    return inputs.GetCount() > 0 ? inputs.GetName(0) : CString();
}

CHSEAResultData* FindResultOfSource(const CSEAModelData* pModel, const CString& strSource) {
    for (CHSEAResultData* pResult : GetResultsOfModel(pModel)) {
        const CString strFirst = GetFirstInputSubsystem(pResult);
        // The empty check keeps a result without input subsystems from matching an empty source
        // name.
        if (!strFirst.IsEmpty() && strFirst == strSource) return pResult;
    }
    return nullptr;
}
