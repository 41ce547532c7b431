// What an experiment-set import asks of the application: the project's model data and the
// recalculation of the experimental data after the sets were merged.
#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"
#include "expsea/HSEADaqData.h"
#include "measure/ExpSetIO.h"
#include "platform/ui/Document.h"
#include "solver/ASEAModelData.h"

namespace ExpSetIOHooks_cpp {

const bool g_bInstalled = [] {
    CExpSetIO::Hooks().pHasModelData = []() -> BOOL {
        CHSEAProject* pProject = theApp.GetCurrentProject();
        return pProject && pProject->GetModelData(TRUE) != nullptr;
    };
    CExpSetIO::Hooks().pAfterImport = [](CHSEADaqData* pExpData, BOOL bUpdate) {
        CHSEAProject* pProject = theApp.GetCurrentProject();
        if (bUpdate && pProject)
            if (CASEAModelData* pModel = pProject->GetASEAModelData(FALSE)) pExpData->Update(pModel, 0, nullptr);
        pExpData->RefreshSetSpectra();
        if (CDocument* pDoc = theApp.GetMainDocument()) {
            pDoc->UpdateAllViews(nullptr, 0, nullptr);
            pDoc->SetModifiedFlag(TRUE);
        }
    };
    return true;
}();

}  // namespace ExpSetIOHooks_cpp
