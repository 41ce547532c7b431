// What the Qt first-paint benchmarks share: their main (a QApplication, off screen without a
// display, and the Qt host) with the summary they print, and the check that a picture shows
// something.
#pragma once

#include <QApplication>
#include <QImage>
#include <QPixmap>

#include <cstdio>
#include <cstdlib>

#include "BenchReport.h"
#include "qt/QtHost.h"

namespace kvbench {

// True when every pixel (on a grid of every third one) has the colour of the first.
inline bool IsBlank(const QPixmap& shot) {
    const QImage img = shot.toImage();
    if (img.isNull()) return true;
    const QRgb first = img.pixel(0, 0);
    for (int y = 0; y < img.height(); y += 3)
        for (int x = 0; x < img.width(); x += 3)
            if (img.pixel(x, y) != first) return false;
    return true;
}

// Runs the benchmarks "first_paint/empty" and "first_paint/cells" (a new window, empty and with
// 10^6 cells), "warm_repaint" and "scroll_to_end", then prints the first paint against its
// baseline and the goal (under 100 ms), the other two, and the checks.
inline int RunFirstPaintBenchmarks(int argc, char** argv, const char* what) {
    if (!std::getenv("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    CQtHost::SetUpApplication();
    CQtHost host;
    benchmark::Initialize(&argc, argv);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double empty = reporter.SecondsOf("first_paint/empty");
    const double full = reporter.SecondsOf("first_paint/cells");
    std::printf("\nfirst paint of a new window: empty %s %.1f ms (baseline), 10^6 cells %.1f ms, ratio %.2f; "
                "goal < 100 ms: %s\n",
                what, empty * 1e3, full * 1e3, empty > 0 ? full / empty : 0.0,
                full > 0 && full < 0.1 ? "met" : "NOT met");
    std::printf("repaint of the shown window %.1f ms; scroll to the end and paint %.1f ms\n",
                reporter.SecondsOf("warm_repaint") * 1e3, reporter.SecondsOf("scroll_to_end") * 1e3);
    benchmark::Shutdown();
    return PrintChecks();
}

} // namespace kvbench
