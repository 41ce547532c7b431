// The project's analytical SEA model for the calculations of the experimental data that cannot
// go on without it: when the project has none, message 7016 tells the user why they stop.
#pragma once

#include "core/SystemContext.h"
#include "platform/base/StringTable.h"

inline constexpr UINT kIdNoAnalyticalModel = 7016;

inline CHSEAData* GetReportedAnalyticalModel() {
    ISystemContext& context = GetSystemContext();
    CHSEAData* pModel = context.GetAnalyticalModel();
    if (!pModel)
        context.ShowMessage(kIdNoAnalyticalModel,
                            LoadText(kIdNoAnalyticalModel, "The project has no analytical SEA model."));
    return pModel;
}
