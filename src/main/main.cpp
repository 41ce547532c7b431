#include <cstdio>
#include <cstring>

#include "app/OrvaneApp.h"
#include "qt/QtHost.h"
#include "views/ProgramServices.h"

extern "C" const char* KvSystemVersion();

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("KELVOR2 %s\n", KvSystemVersion());
            return 0;
        }
    }
    // The dialogs the lower layers ask for through the application's system context.
    InstallProgramServices();
    // The application object runs on the Qt host: start-up, the event loop, the end.
    CWinApp* pApp = &theApp;
    (void)pApp;
    return KvQtWinMain(argc, argv);
}
