// The measured project of an experiment that is about to be measured: made empty with the
// excitations of its sources, or imported from a .daq file the user picks.
#include "measure/DAQExperiment.h"

#include "daq/Sensor.h"
#include "measure/ExpProject.h"
#include "platform/ui/CommonDialogs.h"

namespace DAQExperimentProject_cpp {
constexpr UINT kStrDaqFilter = 1063;
}  // namespace DAQExperimentProject_cpp

BOOL CDAQExperiment::CreateProject(int nMode) {
    using namespace DAQExperimentProject_cpp;
    if (nMode == 1) {
        CString strFilter;
        strFilter.LoadString(kStrDaqFilter);
        CFileDialog dlg(TRUE, "daq", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, strFilter, nullptr);
        if (dlg.DoModal() != IDOK) {
            ReleaseProject();
            return FALSE;
        }
        if (!ImportProjectFromFile(dlg.GetPathName())) return FALSE;
        CreateDefaultOptions();
        return TRUE;
    }
    ReleaseProject();
    if (nMode != 0) return FALSE;
    CMElement* pParent = GetParent();
    auto* pProject = new CExpProject(pParent ? pParent->GetName() : GetName(), this, nullptr);
    m_pProject = pProject;
    // The excitations of a new measurement: one per source for an IE experiment, else one per
    // source and local point of the source's sensor group.
    for (int i = 0; i < GetSourceCount() && i < kSlotCount; i++) {
        if (GetExpType() == 2) {
            pProject->AddExcitation(i, i);
            continue;
        }
        const CSensorGroup* pGroup = GetSensorGroup(i);
        for (int j = 0; pGroup && j < pGroup->GetMemberCount(); j++) pProject->AddExcitation(i, j);
    }
    CreateDefaultOptions();
    return TRUE;
}
