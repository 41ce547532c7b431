#include "daq/DaqMeasuredProject.h"

BOOL IsDaqChannelAssigned(const std::vector<IDaqMeasuredProject*>& projects, int nChannel) {
    for (IDaqMeasuredProject* pProject : projects) {
        if (!pProject)
            continue;
        for (int nSlot = 0; nSlot < pProject->GetSubsystemCount(); ++nSlot)
            for (int k = 0; k < pProject->GetMemberCount(nSlot); ++k)
                if (pProject->GetMemberChannel(nSlot, k) == nChannel)
                    return TRUE;
    }
    return FALSE;
}
