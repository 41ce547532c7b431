// The Qt host's tests run inside one QApplication with the host installed.
#include <gtest/gtest.h>

#include <QApplication>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include "qt/QtHost.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "These tests need an X display: run them through scripts/with-display.\n");
        return 1;
    }
    // The GL windows load Mesa's driver, which keeps allocations past the end of its contexts and
    // is unloaded at exit; kept loaded, the leak report can name it and its suppression applies.
    for (const char* lib : {"libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
        dlopen(lib, RTLD_NOW | RTLD_NODELETE);
    // Fixed look, whatever the desktop: the xcb platform, no desktop theme.
    qputenv("QT_QPA_PLATFORM", "xcb");
    qunsetenv("QT_STYLE_OVERRIDE");
    QApplication app(argc, argv);
    CQtHost::SetUpApplication();
    CQtHost host;
    return RUN_ALL_TESTS();
}
