// The data tree on the screen: an example project after a solve, its tree with the icons of the
// element kinds, and the context menu of a result opened by a right click on its item. Each step
// saves a screenshot.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTreeWidget>

#include <filesystem>

#include "ProgramStart.h"
#include "QtTestSupport.h"
#include "app/AppSystemContext.h"
#include "app/HSEAProject.h"
#include "app/MainFrm.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "app/RegOptions.h"
#include "core/ElementKinds.h"
#include "platform/base/Shell.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageQueue.h"
#include "solver/ASEAModelData.h"
#include "solver/HSEAGeneralData.h"
#include "solver/HSEAResultData.h"
#include "views/DataTreeCommands.h"
#include "views/HSEADataTreeView.h"

using namespace kvqttest;
namespace fs = std::filesystem;

namespace {

// The item of the tree widget whose text is the name.
QTreeWidgetItem* FindItem_DataTreeHost(QTreeWidget* tree, const QString& name) {
    const QList<QTreeWidgetItem*> found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

}  // namespace

TEST(QtDataTreeHost, ResultContextMenuAfterASolve) {
    SetAutoCheckSetting(0);
    std::string dir = (fs::temp_directory_path() / "kvqttree-XXXXXX").string();
    ASSERT_NE(nullptr, ::mkdtemp(dir.data()));
    auto previousShell = AfxSetShellOpenHandler([](const CString&) { return TRUE; });
    CMainFrame* frame = StartProgram();
    ASSERT_NE(frame, nullptr);
    QWidget* top = KvQtWidget(frame)->window();

    // The example project, an input power on the floor and its solve.
    auto* doc = NewExampleProject(dir + "/Deck.orv");
    ASSERT_NE(doc, nullptr);
    CHSEAProject* project = doc->GetProject();
    CASEAModelData* analytical = project->GetASEAModelData(FALSE);
    ASSERT_NE(analytical, nullptr);
    auto* power = new CHSEAGeneralData("Input Power Data", project, kKindInputPowerData, analytical->GetOctaveManager());
    power->SetDataType(5);
    power->FindOrAddInputPowerFunction("FLOOR-F", 0);
    project->AddChild(power);
    UpdateProjectViews(datatree::kHintElementChanged, power);
    CHSEAResultData* result = project->Solve(analytical, power, TRUE, TRUE, FALSE);
    ASSERT_NE(result, nullptr);

    auto* view = dynamic_cast<CHSEADataTreeView*>(doc->FindDataTreeView());
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->FindItem(result), nullptr);
    auto* tree = qobject_cast<QTreeWidget*>(KvQtWidget(view));
    ASSERT_NE(tree, nullptr);
    Settle();
    QTreeWidgetItem* item = FindItem_DataTreeHost(tree, QString::fromUtf8(result->GetName().GetString()));
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->icon(0).isNull());
    tree->scrollToItem(item);
    Settle();
    QImage shot = Screenshot(top, "kelvor2_data_tree_after_solve");
    EXPECT_GT(DistinctColours(shot), 3);

    // A click on an item makes its element the one the commands act on.
    QTreeWidgetItem* powerItem = FindItem_DataTreeHost(tree, QString::fromUtf8(power->GetName().GetString()));
    ASSERT_NE(powerItem, nullptr);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(powerItem).center());
    Settle();
    EXPECT_EQ(view->GetCurrentElement(), power);
    // The widget's items are made anew when the tree changes.
    item = FindItem_DataTreeHost(tree, QString::fromUtf8(result->GetName().GetString()));
    ASSERT_NE(item, nullptr);

    // A right click on the result opens the result's menu; it is shot while open, then closed.
    bool menuShown = false;
    int actions = 0;
    QTimer::singleShot(50, [&] {
        WaitUntil([] { return QApplication::activePopupWidget() != nullptr; }, 3000);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        menuShown = true;
        actions = static_cast<int>(menu->actions().size());
        Settle();
        QImage withMenu = Screenshot(top, "kelvor2_data_tree_result_menu");
        EXPECT_GT(DistinctColours(withMenu), 3);
        menu->close();
    });
    const QPoint pos = tree->visualItemRect(item).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, tree->viewport()->mapToGlobal(pos));
    QApplication::sendEvent(tree->viewport(), &event);
    ASSERT_TRUE(WaitUntil([&] { return menuShown; }, 5000));
    EXPECT_EQ(view->GetCurrentElement(), result);
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(datatree::kMenuResult));
    EXPECT_EQ(actions, menu.GetSubMenu(0)->GetMenuItemCount());

    doc->SetModifiedFlag(FALSE);
    frame->PostMessage(WM_CLOSE);
    EXPECT_EQ(theApp.Run(), 0);
    EXPECT_EQ(theApp.GetMainDocument(), nullptr);
    AfxSetShellOpenHandler(previousShell);
    std::error_code ec;
    fs::remove_all(dir, ec);
}
