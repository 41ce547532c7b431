// Shared by the Qt host's tests: screenshots, pixel checks and waiting for the event loop.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <set>

#include "qt/QtHost.h"

namespace kvqttest {

// Runs the event loop until done() holds or ms pass; false on time-out.
inline bool WaitUntil(const std::function<bool()>& done, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qWait(5);
    }
    return true;
}

// Brings every widget up to date (batched ones too) and lets Qt paint.
inline void Settle() {
    CQtHost::Get()->Flush();
    QApplication::processEvents();
    QTest::qWait(30);
    QApplication::processEvents();
}

// Takes what the X server shows of the widget's window (the widget's own painting if the server
// gives nothing), saves it under the build folder and prints the path.
inline QImage Screenshot(QWidget* w, const char* name) {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w->window())) << name << ": window never shown";
    Settle();
    QPixmap pm;
    if (QScreen* s = w->screen()) {
        QPoint origin = w->mapToGlobal(QPoint(0, 0));
        pm = s->grabWindow(0, origin.x(), origin.y(), w->width(), w->height());
    }
    if (pm.isNull()) pm = w->grab();
    QImage img = pm.toImage().convertToFormat(QImage::Format_RGB32);
    QDir().mkpath(KV_SCREENSHOT_DIR);
    QString path = QString(KV_SCREENSHOT_DIR) + "/" + name + ".png";
    EXPECT_TRUE(img.save(path)) << "cannot write " << path.toStdString();
    std::printf("screenshot: %s\n", path.toUtf8().constData());
    std::fflush(stdout);
    return img;
}

// A picture with fewer than three colours is blank for these tests' purposes.
inline int DistinctColours(const QImage& img, int limit = 64) {
    std::set<QRgb> seen;
    for (int y = 0; y < img.height(); y += 2)
        for (int x = 0; x < img.width(); x += 2) {
            seen.insert(img.pixel(x, y) & 0xFFFFFF);
            if (static_cast<int>(seen.size()) >= limit) return limit;
        }
    return static_cast<int>(seen.size());
}

inline bool Near(QRgb a, QColor b, int tol = 24) {
    return std::abs(qRed(a) - b.red()) <= tol && std::abs(qGreen(a) - b.green()) <= tol && std::abs(qBlue(a) - b.blue()) <= tol;
}

// The pixel at p of the window widget w's picture, where p is a point of widget inner.
inline QRgb PixelAt(const QImage& img, QWidget* shot, QWidget* inner, QPoint p) {
    QPoint q = inner->mapTo(shot, p);
    return img.pixel(q);
}

inline std::string Hex(QRgb c) {
    char buf[16];
    std::snprintf(buf, sizeof(buf), "#%06X", static_cast<unsigned>(c & 0xFFFFFF));
    return buf;
}

} // namespace kvqttest
