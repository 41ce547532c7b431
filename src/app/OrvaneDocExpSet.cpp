// The project document's experiment sets: the set of a subsystem in the experimental data.
#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExpSet.h"
#include "views/data/HSEANetwork.h"

namespace OrvaneDocExpSet_cpp {

// The networks make the sets of their subsystems through the main document.
const bool g_bNetworkHooksInstalled = [] {
    CHSEANetwork::ExpSetHooks().pAddExpSet = [](LPCTSTR lpszSubsystem) -> CHSEAExpSet* {
        auto* pDoc = dynamic_cast<COrvaneDoc*>(theApp.GetMainDocument());
        return pDoc ? pDoc->AddExpSet(lpszSubsystem) : nullptr;
    };
    COrvaneDoc::GetExpDataHooks().pCreateNetworkExpSets = [](CHSEANetwork* pNetwork, CHSEADaqData* pExpData) {
        if (pNetwork) pNetwork->CreateExpSets(pExpData);
    };
    return true;
}();

}  // namespace OrvaneDocExpSet_cpp

CHSEAExpSet* COrvaneDoc::AddExpSet(LPCTSTR lpszSubsystem) {
    CHSEADaqData* pData = GetOrCreateDAQData();
    if (!pData) return nullptr;
    CHSEAExpSet* pSet = pData->CreateExpSet(lpszSubsystem ? lpszSubsystem : "");
    if (pSet) UpdateAllViews(nullptr, kHintChanged, pSet);
    return pSet;
}
