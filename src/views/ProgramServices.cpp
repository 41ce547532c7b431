/*
 * Runs eight installers one after another. Nothing is passed between them and nothing is returned,
 * so a further set of dialogs joins by adding its header and its call here.
 */
#include "views/ProgramServices.h"

#include "app/dialogs/DocumentDialogs.h"
#include "automation/server/ExternalModules.h"
#include "expsea/dialogs/DlgCompareLP.h"
#include "import/dialogs/ImportDialogs.h"
#include "measure/dialogs/acquisition/DlgDaqRepeatEst.h"
#include "solver/dialogs/SolverDialogs.h"
#include "update/dialogs/InitialModelDialogs.h"
#include "views/DataTreeOwners.h"

void InstallProgramServices() {
    InstallImportDialogs();
    InstallSolverDialogs();
    InstallDocumentDialogs();
    InstallDataTreeOwners();
    InstallExternalModules();
    InstallRepeatEstimateWindow();
    InstallCompareLPWindow();
    InstallInitialModelDialogs();
}
