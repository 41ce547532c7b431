// The project document's experiment sets: the set of a subsystem in the experimental data.
#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExpSet.h"
#include "views/data/HSEANetwork.h"

namespace OrvaneDocExpSet_cpp {

// The project's experimental data; made with the project's bands and subsystem table, added and
// announced when the project has none.
CHSEADaqData* ExpDataOf(COrvaneDoc& doc) {
    CHSEAProject* pProject = doc.GetProject();
    if (!pProject) return nullptr;
    if (CHSEADaqData* pData = pProject->GetDAQData(FALSE)) return pData;
    auto* pData = new CHSEADaqData(pProject, pProject->GetOctaveManager());
    pProject->AddChild(pData);
    pData->SetConnectionInfo(&pProject->GetSubsystemTable());
    doc.UpdateAllViews(nullptr, COrvaneDoc::kHintChanged, pData);
    return pData;
}

// The networks make the sets of their subsystems through the main document.
const bool g_bNetworkHooksInstalled = [] {
    CHSEANetwork::ExpSetHooks().pAddExpSet = [](LPCTSTR lpszSubsystem) -> CHSEAExpSet* {
        auto* pDoc = dynamic_cast<COrvaneDoc*>(theApp.GetMainDocument());
        return pDoc ? pDoc->AddExpSet(lpszSubsystem) : nullptr;
    };
    return true;
}();

}  // namespace OrvaneDocExpSet_cpp

CHSEAExpSet* COrvaneDoc::AddExpSet(LPCTSTR lpszSubsystem) {
    CHSEADaqData* pData = OrvaneDocExpSet_cpp::ExpDataOf(*this);
    if (!pData) return nullptr;
    CHSEAExpSet* pSet = pData->CreateExpSet(lpszSubsystem ? lpszSubsystem : "");
    if (pSet) UpdateAllViews(nullptr, kHintChanged, pSet);
    return pSet;
}
