// Right clicks in a network window: the context menu of a node, of a link and of the background
// opens with its top-left corner at the pointer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "ExampleProgramHost.h"
#include "FloorNetwork.h"
#include "QtTestSupport.h"
#include "qt/QtHost.h"
#include "views/NetworkView.h"

using namespace kvqttest;

namespace {

class QtNetworkMenus : public ExampleProgramHost {
protected:
    QtNetworkMenus() : ExampleProgramHost("Deck.orv") {}
};

// The screen corner of the menu that a right click at p of the widget opens; the menu is closed
// without a choice. (-1, -1) when no menu opened.
QPoint MenuCornerAfterRightClick(QWidget* w, QPoint p) {
    QPoint corner(-1, -1);
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible()) return;
        corner = menu->geometry().topLeft();
        menu->close();
    });
    poll.start();
    QTest::mouseClick(w, Qt::RightButton, {}, p);
    for (int i = 0; i < 50 && corner == QPoint(-1, -1); ++i) Settle();
    return corner;
}

} // namespace

TEST_F(QtNetworkMenus, TheMenuOpensAtThePointer) {
    CHSEAModelData* model = nullptr;
    CHSEAResultData* result = NewFloorResult(project, model);
    ASSERT_NE(result, nullptr);
    CNetworkFrame* netFrame = OpenFloorNetworkShowing(doc, result);
    ASSERT_NE(netFrame, nullptr);
    Settle();
    CNetworkView* view = netFrame->GetNetworkDocument()->GetNetworkView();
    QWidget* client = KvQtClientWidget(view);
    ASSERT_NE(client, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(client->window()));
    CNetworkDiagram* diagram = netFrame->GetNetworkDocument()->GetDiagram();
    const CPoint wall = diagram->FindComponent("WALL")->GetBounds().CenterPoint();
    const CPoint room = diagram->FindComponent("ROOM")->GetBounds().CenterPoint();
    ASSERT_NE(diagram->FindLink("WALL", "ROOM"), nullptr);
    const struct {
        const char* what;
        QPoint at;
    } clicks[] = {
        {"node", QPoint(room.x, room.y)},
        {"link", QPoint((wall.x + room.x) / 2, (wall.y + room.y) / 2)},
        {"background", QPoint(room.x + 200, room.y + 160)},
    };
    for (const auto& c : clicks) {
        const QPoint pointer = client->mapToGlobal(c.at);
        const QPoint corner = MenuCornerAfterRightClick(client, c.at);
        ASSERT_NE(corner, QPoint(-1, -1)) << c.what << ": no menu";
        EXPECT_LE(std::abs(corner.x() - pointer.x()), 2) << c.what;
        EXPECT_LE(std::abs(corner.y() - pointer.y()), 2) << c.what;
    }
    CloseProgram();
}
