// What the experimental SEA data ask of the current project and of the application: the project's
// target subsystems and the names of its network subsystem list; for the automation members the
// recalculation of the data in the main document and its modified flag.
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
    CHSEADaqData::DispatchHooks().pRecalcMainDocument = []() -> BOOL {
        CDocument* pDoc = theApp.GetMainDocument();
        if (!pDoc) return FALSE;
        CHSEAProject* pProject = theApp.GetCurrentProject();
        if (CHSEADaqData* pData = pProject ? pProject->GetDAQData(FALSE) : nullptr) {
            CWaitCursor wait;
            pData->RecalcExpData();
            pDoc->UpdateAllViews(nullptr, COrvaneDoc::kHintChanged, pData);
        }
        return TRUE;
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
