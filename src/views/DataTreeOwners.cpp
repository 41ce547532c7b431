#include "views/DataTreeOwners.h"

#include "app/HSEAProject.h"
#include "app/OrvaneDoc.h"
#include "views/DataTreeHooks.h"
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
    InstallDataSetDialogs();
}
