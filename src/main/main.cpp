#include <cstdio>
#include <cstring>

#include "platform/ui/WinApp.h"
#include "qt/QtHost.h"

extern "C" const char* KvSystemVersion();

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("KELVOR2 %s\n", KvSystemVersion());
            return 0;
        }
    }
    // The program runs its application object on the Qt host.
    if (!AfxGetApp()) {
        std::printf("KELVOR2 %s\n", KvSystemVersion());
        return 0;
    }
    return KvQtWinMain(argc, argv);
}
