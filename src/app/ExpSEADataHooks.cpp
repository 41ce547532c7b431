// What the experimental SEA data ask of the current project: its target subsystems, the names
// of its network subsystem list, the data folder of new runs and its structural input groups.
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
    // New runs go to the current project's own data folder: every index past the project's list
    // of older folders names it, and the next save under a new folder appends this folder as
    // exactly that entry, so the runs keep finding their files.
    CHSEADaqData::ProjectHooks().pGetCurrentDataFolder = [] {
        CHSEAProject* pProject = theApp.GetCurrentProject();
        return pProject ? pProject->GetExpDataFolderCount() : 0;
    };
    CHSEADaqData::ProjectHooks().pGetStructureGroupCount = [] {
        CHSEAProject* pProject = theApp.GetCurrentProject();
        return pProject && pProject->GetInputGroups() ? pProject->GetInputGroups()->GetStructureGroupCount() : 0;
    };
    return true;
}();

}  // namespace ExpSEADataHooks_cpp
