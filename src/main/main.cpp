#include <cstdio>
#include <cstring>

#include "app/OrvaneApp.h"
#include "app/dialogs/DocumentDialogs.h"
#include "automation/server/ExternalModules.h"
#include "import/dialogs/ImportDialogs.h"
#include "expsea/dialogs/DlgCompareLP.h"
#include "measure/dialogs/acquisition/DlgDaqRepeatEst.h"
#include "qt/QtHost.h"
#include "solver/dialogs/SolverDialogs.h"
#include "update/dialogs/InitialModelDialogs.h"
#include "views/DataTreeOwners.h"

extern "C" const char* KvSystemVersion();

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("KELVOR2 %s\n", KvSystemVersion());
            return 0;
        }
    }
    // The dialogs the lower layers ask for through the application's system context.
    InstallImportDialogs();
    InstallSolverDialogs();
    InstallDocumentDialogs();
    InstallDataTreeOwners();
    InstallExternalModules();
    InstallRepeatEstimateWindow();
    InstallCompareLPWindow();
    InstallInitialModelDialogs();
    // The application object runs on the Qt host: start-up, the event loop, the end.
    CWinApp* pApp = &theApp;
    (void)pApp;
    return KvQtWinMain(argc, argv);
}
