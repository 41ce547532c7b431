// What the experimental SEA data ask of the current project and of the application: the project's
// target subsystems, the names of its network subsystem list, the data folder of new runs and its
// structural input groups; for the automation members the recalculation of the data in the main
// document and its modified flag.
#include "app/HSEAProject.h"
#include "app/IPSSList.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "app/SubsystemChoices.h"
#include "core/SubsystemTable.h"
#include "expsea/HSEADaqData.h"
#include "platform/ui/Document.h"
#include "platform/ui/UiHost.h"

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
    CHSEADaqData::DispatchHooks().pRecalcMainDocument = []() -> int {
        CDocument* pDoc = theApp.GetMainDocument();
        if (!pDoc) return -1;
        CHSEAProject* pProject = theApp.GetCurrentProject();
        // The document's recalculation tells the views which derived elements go before it
        // replaces them, so no window keeps one. Without experimental data nothing is done.
        auto* pProjectDoc = dynamic_cast<COrvaneDoc*>(pDoc);
        if (!pProjectDoc || !pProject || !pProject->GetDAQData(FALSE)) return 0;
        return pProjectDoc->RecalcExpData(FALSE) ? 1 : 0;
    };
    CHSEADaqData::DispatchHooks().pSetMainDocumentModified = [] { theApp.SetModifiedFlag(TRUE); };
    CHSEADaqData::DispatchHooks().pPickSubsystem = [](LPCTSTR lpszPrompt, CString& strName) -> BOOL {
        auto pPicker = COrvaneDoc::GetWindowHooks().pSelectSubsystem;
        CHSEAProject* pProject = theApp.GetCurrentProject();
        return pPicker && pProject && pPicker(pProject, kPickAllSubsystems, lpszPrompt, strName) == IDOK;
    };
    return true;
}();

}  // namespace ExpSEADataHooks_cpp
