// What the experimental SEA data ask of the current project: its target subsystems and the names
// of its network subsystem list.
#include "app/HSEAProject.h"
#include "app/IPSSList.h"
#include "app/OrvaneApp.h"
#include "core/SubsystemTable.h"
#include "expsea/HSEADaqData.h"

namespace ExpSEADataHooks_cpp {

const bool g_bInstalled = [] {
    CHSEADaqData::ProjectHooks().pGetTargetSubsystems = [](CHSEASubsystemTable& table) {
        CHSEAProject* pProject = theApp.GetCurrentProject();
        if (pProject && pProject->GetInputGroups()) pProject->GetInputGroups()->GetTargetSubsystems(table);
    };
    CHSEADaqData::ProjectHooks().pGetNetworkNames = [](CHSEASubsystemTable& table) {
        if (CHSEAProject* pProject = theApp.GetCurrentProject()) pProject->GetNetworkNames(table, FALSE);
    };
    return true;
}();

}  // namespace ExpSEADataHooks_cpp
