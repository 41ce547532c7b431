// The Qt host's tests run inside one QApplication with the host installed.
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>

#include "qt/QtHost.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "These tests need an X display: run them through scripts/with-display.\n");
        return 1;
    }
    // Fixed look, whatever the desktop: the xcb platform, no desktop theme.
    qputenv("QT_QPA_PLATFORM", "xcb");
    qunsetenv("QT_STYLE_OVERRIDE");
    QApplication app(argc, argv);
    CQtHost::SetUpApplication();
    CQtHost host;
    return RUN_ALL_TESTS();
}
