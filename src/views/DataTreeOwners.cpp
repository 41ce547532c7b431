/*
 * Connects the data tree's commands to the objects that carry them out: the project, the document,
 * a result, a model and the contribution view. Most hooks test their first pointer and pass the
 * call on, so a null project or document comes back as null or FALSE. The function also hands the
 * document the close functions of the single-instance windows. It then calls two further
 * installers, of which InstallDataTreeExpOwners adds the measured-data hooks to the same object.
 */
#include "views/DataTreeOwners.h"

#include "app/HSEAProject.h"
#include "app/OrvaneDoc.h"
#include "solver/HSEAResultData.h"
#include "solver/SEAModelData.h"
#include "views/DataTreeExpOwners.h"
#include "views/DataTreeHooks.h"
#include "app/dialogs/DlgSelectUdSubsystem.h"
#include "solver/dialogs/DlgPowerFlow.h"
#include "update/dialogs/DlgCavSplErr.h"
#include "views/DlgCavPcView.h"
#include "views/DlgDataSets.h"

void InstallDataTreeOwners() {
    CDataTreeHooks& hooks = DataTreeHooks();
    hooks.DuplicateData = [](CHSEAProject* pProject, CMElement* pElement) -> CMElement* {
        return pProject ? pProject->DuplicateData(pElement) : nullptr;
    };
    hooks.ExportData = [](CHSEAProject* pProject, LPCTSTR lpszPath, CMElement* pElement, BOOL bBinary) -> BOOL {
        return pProject && pProject->ExportData(lpszPath, pElement, bBinary);
    };
    hooks.ImportData = [](CHSEAProject* pProject, LPCTSTR lpszPath, BOOL bBinary) -> CMElement* {
        return pProject ? pProject->ImportData(lpszPath, bBinary) : nullptr;
    };
    hooks.ImportExcelOrText = [](COrvaneDoc* pDoc) -> BOOL { return pDoc && pDoc->ImportDataFiles(); };
    hooks.CreateGeneralData = [](COrvaneDoc* pDoc, LPCTSTR lpszName, int nType) -> CHSEAGeneralData* {
        return pDoc ? pDoc->CreateGeneralData(lpszName, nType) : nullptr;
    };
    // The one cavity power-contribution view shows the new choice: the open one closes first.
    hooks.OpenCavityPowerContribution = [](CHSEAResultData* pResult, LPCTSTR lpszCavity, int nMode, CWnd* pParent) {
        // OpenCavPcView returns null while a window is open, so without this close the old cavity
        // would stay on show.
        CDlgCavPcView::CloseInstance();
        CDlgCavPcView::OpenCavPcView(pResult, lpszCavity, nMode, pParent);
    };
    // The pair copy of the data tree: the receiver takes the source's loss factors, then the
    // model's derived data follow.
    hooks.CopySubsystemPair = [](CSEAModelData* pModel, LPCTSTR lpszSource, LPCTSTR lpszReceiver) -> BOOL {
        // A null model or a failed copy returns before Recompute, so the derived data are rebuilt
        // only after a copy that worked.
        if (!pModel || !pModel->CopySubsystemPairValues(lpszSource, lpszReceiver, -1)) return FALSE;
        pModel->Recompute();
        return TRUE;
    };
    hooks.MakeUpdatedClfData = [](CMElement* pFirst, CMElement* pSecond, CHSEAGeneralData* pData) -> BOOL {
        auto* pResult = dynamic_cast<CHSEAResultData*>(pFirst);
        // Only the first element is checked here; a second one of another class is passed on as
        // null.
        return pResult && pResult->MakeUpdatedClfData(dynamic_cast<CHSEAResultData*>(pSecond), pData);
    };
    // The single-instance windows that look into the project close with it.
    COrvaneDoc::RegisterSingleInstanceClose([] { CDlgCavPcView::CloseInstance(); });
    COrvaneDoc::RegisterSingleInstanceClose(&CDlgPowerFlow::CloseInstance);
    COrvaneDoc::RegisterSingleInstanceClose([] { CDlgCavSplErr::CloseInstance(); });
    COrvaneDoc::RegisterSingleInstanceClose(&CDlgSelectUdInputPower::CloseInstance);
    COrvaneDoc::RegisterSingleInstanceClose(&CDlgSelectUdSubsystem::CloseInstance);
    COrvaneDoc::RegisterSingleInstanceClose(&CDlgSelectUdSubsystemPair::CloseInstance);
    InstallDataSetDialogs();
    InstallDataTreeExpOwners();
}
