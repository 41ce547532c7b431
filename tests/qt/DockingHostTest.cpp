// Docking bars the user drags off the frame and back (their places kept across a restart), and
// files dropped on a frame, as the Qt host shows and takes them.
#include <gtest/gtest.h>

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <vector>

#include "QtTestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/ControlBar.h"
#include "platform/ui/FrameWnd.h"

using namespace kvqttest;

namespace {

constexpr UINT kBarID = AFX_IDW_CONTROLBAR_FIRST + 40;
constexpr const char* kProfile = "KvDockingHostTest";

class CDockFrame : public CFrameWnd {
public:
    CDockingBar bar;
    CStatic pane;
    std::vector<CString> dropped;
    CPoint dropPoint;
    bool load = false;
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct) {
        if (CFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
        EnableDocking(CBRS_ALIGN_ANY);
        if (!bar.Create(this, "Output", WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, kBarID, 90)) return -1;
        bar.EnableDocking(CBRS_ALIGN_ANY);
        DockControlBar(&bar, AFX_IDW_DOCKBAR_BOTTOM);
        pane.Create("", WS_CHILD | WS_VISIBLE | SS_GRAYRECT, CRect(0, 0, 10, 10), &bar, 1);
        if (load) LoadBarState(kProfile);
        return 0;
    }
    afx_msg void OnDropFiles(HDROP hDrop) {
        const UINT n = DragQueryFile(hDrop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < n; ++i) {
            char buf[1024];
            DragQueryFile(hDrop, i, buf, sizeof buf);
            dropped.emplace_back(buf);
        }
        POINT pt{};
        DragQueryPoint(hDrop, &pt);
        dropPoint = pt;
        DragFinish(hDrop);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CDockFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_DROPFILES()
END_MESSAGE_MAP()

CDockFrame* MakeFrame(bool load) {
    auto* f = new CDockFrame;
    f->load = load;
    EXPECT_TRUE(f->Create(nullptr, "Docking", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(120, 120, 620, 470)));
    Settle();
    return f;
}

QWidget* GripOf(CDockFrame* f) {
    QWidget* bar = KvQtWidget(&f->bar);
    return bar ? bar->findChild<QWidget*>("kvDockGrip") : nullptr;
}

// Presses the grip and lets it go at a point of the screen.
void DragGripTo(QWidget* grip, QPoint global) {
    QTest::mousePress(grip, Qt::LeftButton, {}, QPoint(grip->width() / 2, grip->height() / 2));
    QTest::mouseRelease(grip, Qt::LeftButton, {}, grip->mapFromGlobal(global));
    Settle();
}

// The frame's client area on the screen, as Qt shows it.
QRect ClientOnScreen(CDockFrame* f) {
    QWidget* client = KvQtWidget(f);
    return QRect(client->mapToGlobal(QPoint(0, 0)), client->size());
}

}  // namespace

TEST(QtDocking, BarDraggedOffFloatsAndDockedAgainKeepsItsPlaceAfterARestart) {
    CDockFrame* f = MakeFrame(false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(KvQtWidget(f)->window()));
    QWidget* grip = GripOf(f);
    ASSERT_NE(grip, nullptr);
    ASSERT_FALSE(f->bar.IsFloating());
    EXPECT_EQ(f->bar.GetBarStyle() & CBRS_ALIGN_ANY, static_cast<DWORD>(CBRS_ALIGN_BOTTOM));

    // Off the frame: the bar floats in a window of its own where it was let go.
    QWidget* top = KvQtWidget(f)->window();
    const QPoint away = top->geometry().bottomRight() + QPoint(60, 40);
    const QPoint pressedAt(grip->width() / 2, grip->height() / 2);
    DragGripTo(grip, away);
    ASSERT_TRUE(f->bar.IsFloating());
    QWidget* barWidget = KvQtWidget(&f->bar);
    ASSERT_NE(barWidget, nullptr);
    EXPECT_TRUE(barWidget->isWindow());
    EXPECT_TRUE(barWidget->isVisible());
    const CPoint floatAt = f->bar.m_ptFloat;
    // Where the grip was let go, less where it was pressed within the bar.
    EXPECT_EQ(floatAt.x, away.x() - pressedAt.x());
    EXPECT_EQ(floatAt.y, away.y() - pressedAt.y());
    Screenshot(barWidget, "docking_bar_floating");

    // A restart keeps it floating at the same place.
    f->SaveBarState(kProfile);
    f->DestroyWindow();
    Settle();
    f = MakeFrame(true);
    ASSERT_TRUE(f->bar.IsFloating());
    EXPECT_EQ(f->bar.m_ptFloat, floatAt);
    barWidget = KvQtWidget(&f->bar);
    ASSERT_NE(barWidget, nullptr);
    EXPECT_TRUE(barWidget->isWindow());
    EXPECT_EQ(barWidget->pos(), QPoint(floatAt.x, floatAt.y));

    // Onto the frame's left edge: docked on the left.
    const QRect client = ClientOnScreen(f);
    DragGripTo(GripOf(f), QPoint(client.left() + 4, client.center().y()));
    ASSERT_FALSE(f->bar.IsFloating());
    EXPECT_EQ(f->bar.GetBarStyle() & CBRS_ALIGN_ANY, static_cast<DWORD>(CBRS_ALIGN_LEFT));
    barWidget = KvQtWidget(&f->bar);
    EXPECT_FALSE(barWidget->isWindow());
    CRect docked;
    f->bar.GetWindowRect(&docked);
    f->ScreenToClient(&docked);
    EXPECT_EQ(docked.left, 0);
    EXPECT_EQ(docked.Width(), 90);
    Screenshot(KvQtWidget(f)->window(), "docking_bar_docked_left");

    // A restart keeps it there.
    f->SaveBarState(kProfile);
    f->DestroyWindow();
    Settle();
    f = MakeFrame(true);
    EXPECT_FALSE(f->bar.IsFloating());
    EXPECT_EQ(f->bar.GetBarStyle() & CBRS_ALIGN_ANY, static_cast<DWORD>(CBRS_ALIGN_LEFT));
    CRect again;
    f->bar.GetWindowRect(&again);
    f->ScreenToClient(&again);
    EXPECT_EQ(again, docked);
    EXPECT_FALSE(KvQtWidget(&f->bar)->isWindow());

    // A double click on the grip floats it, another docks it on its side again.
    QTest::mouseDClick(GripOf(f), Qt::LeftButton);
    Settle();
    EXPECT_TRUE(f->bar.IsFloating());
    QTest::mouseDClick(GripOf(f), Qt::LeftButton);
    Settle();
    EXPECT_FALSE(f->bar.IsFloating());
    EXPECT_EQ(f->bar.GetBarStyle() & CBRS_ALIGN_ANY, static_cast<DWORD>(CBRS_ALIGN_LEFT));
    f->DestroyWindow();
    Settle();
}

TEST(QtDocking, FilesDroppedOnTheFrameReachOnDropFiles) {
    CDockFrame* f = MakeFrame(false);
    QWidget* top = KvQtWidget(f)->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(top));
    EXPECT_FALSE(top->acceptDrops());
    f->DragAcceptFiles();
    Settle();
    EXPECT_TRUE(top->acceptDrops());

    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile("/tmp/first model.orv"), QUrl::fromLocalFile("/tmp/second.orv"),
                  QUrl("https://example.invalid/not-a-file")});
    QDragEnterEvent enter(QPoint(60, 70), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(top, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(60, 70), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(top, &drop);
    Settle();
    ASSERT_EQ(f->dropped.size(), 2u);
    EXPECT_EQ(f->dropped[0], "/tmp/first model.orv");
    EXPECT_EQ(f->dropped[1], "/tmp/second.orv");
    EXPECT_EQ(f->dropPoint.x, 60);

    // A frame that stops accepting files takes none.
    f->dropped.clear();
    f->DragAcceptFiles(FALSE);
    Settle();
    EXPECT_FALSE(top->acceptDrops());
    f->DestroyWindow();
    Settle();
}
