// What an experiment-set import asks of the application: the project's model data and the
// recalculation of the experimental data after the sets were merged.
#include <vector>

#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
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
        // The measured values are formed again from every set, the imported ones included: the
        // CLF/DLF matrix, the averaged Young's modulus, the modal densities and the table of
        // measured subsystems.
        CDocument* pDoc = theApp.GetMainDocument();
        if (auto* pOrvaneDoc = dynamic_cast<COrvaneDoc*>(pDoc); pOrvaneDoc && pOrvaneDoc->GetProject() == pProject)
            pOrvaneDoc->RecalcExpData(FALSE);
        else {
            // No document shows the data: the recalculation's own steps without the views.
            std::vector<CMElement*> derived;
            pExpData->GetDerivedElements(derived);
            for (CMElement* pElement : derived)
                if (CMElement* pParent = pElement->GetParent()) pParent->RemoveChild(pElement, TRUE);
            pExpData->RecalcExpData();
        }
        if (pDoc) {
            pDoc->UpdateAllViews(nullptr, 0, nullptr);
            pDoc->SetModifiedFlag(TRUE);
        }
    };
    return true;
}();

}  // namespace ExpSetIOHooks_cpp
