// The results of a model in the current project (element kind 51 children of the project whose
// model number is the model's serial number), in child order, and the one of a source.
#pragma once

#include <vector>

#include "platform/base/String.h"

class CHSEAResultData;
class CSEAModelData;

std::vector<CHSEAResultData*> GetResultsOfModel(const CSEAModelData* pModel);
// The first result of the model whose first input subsystem (its stored main name) is the
// source; null when none.
CHSEAResultData* FindResultOfSource(const CSEAModelData* pModel, const CString& strSource);
// The first input subsystem of a result (stored main name); empty when it has none.
CString GetFirstInputSubsystem(CHSEAResultData* pResult);
