// What the measurement document, the batch recalculation and the conversion of measured pairs
// ask of the application: its acquisition box, its folders, the current project's data folders
// and the refresh of the project document after a recalculation.
#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "daq/MultiQBXInterface.h"
#include "expsea/DAQCalculator.h"
#include "expsea/HSEADaqData.h"
#include "measure/ExpDoc.h"
#include "measure/ExpDocServices.h"
#include "platform/ui/Document.h"

namespace MeasurementHooks_cpp {

// The experimental data rebuild their set spectra and energy-ratio matrix from the recalculated
// runs, the project document's views show them, and the project is to be saved.
void RefreshProjectDocument(CDocument* pDoc) {
    if (!pDoc) return;
    if (CHSEAProject* pProject = theApp.GetCurrentProject())
        if (CHSEADaqData* pData = pProject->GetDAQData(FALSE)) pData->RefreshSetSpectra();
    pDoc->UpdateAllViews(nullptr, 0, nullptr);
    pDoc->SetModifiedFlag(TRUE);
}

const bool g_bInstalled = [] {
    ExpDocServices::Hooks().pHasExpDataFolders = []() -> BOOL {
        CHSEAProject* pProject = theApp.GetCurrentProject();
        return pProject && pProject->HasExpDataFolders();
    };
    ExpDocServices::Hooks().pGetSystemFolder = []() -> CString { return theApp.GetSystemFolder(); };
    CExpDoc::Hooks().pEnsureDAQConnection = []() -> BOOL { return theApp.EnsureDAQConnection(0, 0); };
    CExpDoc::Hooks().pGetDAQInterface = []() -> CBaseDAQInterface* { return theApp.GetDAQInterface(); };
    CExpDoc::Hooks().pRefreshProjectDocument = RefreshProjectDocument;
    // After a batch recalculation the project document recalculates its experimental data.
    CDAQCalculator::Hooks().pMarkDocumentModified = [] {
        auto* pDoc = dynamic_cast<COrvaneDoc*>(theApp.GetMainDocument());
        if (!pDoc) return;
        if (CHSEAProject* pProject = pDoc->GetProject(); pProject && pProject->GetDAQData(FALSE))
            pDoc->RecalcExpData(FALSE);
        pDoc->UpdateAllViews(nullptr, 0, nullptr);
        pDoc->SetModifiedFlag(TRUE);
    };
    return true;
}();

}  // namespace MeasurementHooks_cpp
