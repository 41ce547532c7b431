// The experiment sets of the experimental SEA data on the screen: the data tree with a source
// set, a pair set, their experiments and runs, and the network window's context menu of a
// symbol while the experimental data are shown (screenshots).
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <filesystem>
#include <string>

#include "ProgramStart.h"
#include "QtTestSupport.h"
#include "app/HSEAProject.h"
#include "app/MainFrm.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "app/RegOptions.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "expsea/HSEAExpSet.h"
#include "measure/DAQExperiment.h"
#include "platform/base/Shell.h"
#include "platform/ui/MessageQueue.h"
#include "views/DataTreeCommands.h"
#include "views/HSEADataTreeView.h"
#include "views/NetworkDoc.h"
#include "views/NetworkFrame.h"
#include "views/NetworkView.h"
#include "views/data/HSEANetwork.h"
#include "views/data/NetworkDiagram.h"

TEST(QtExpSetsHost, TheDataTreeAndTheNetworkMenuOfTheExperiments) {
    SetAutoCheckSetting(0);
    std::string dir = (std::filesystem::temp_directory_path() / "kvqtexpsets-XXXXXX").string();
    ASSERT_NE(nullptr, ::mkdtemp(dir.data()));
    auto previousShell = AfxSetShellOpenHandler([](const CString&) { return TRUE; });
    CMainFrame* frame = StartProgram();
    ASSERT_NE(frame, nullptr);
    QWidget* top = KvQtWidget(frame)->window();
    auto* doc = NewExampleProject(dir + "/Deck.orv");
    ASSERT_NE(doc, nullptr);
    CHSEAProject* project = doc->GetProject();
    CHSEADaqData* data = project->GetDAQData(FALSE);
    if (!data) {
        data = new CHSEADaqData(project, nullptr);
        project->AddChild(data);
    }
    // A source set of FLOOR with its ER experiment to WALL, a pair set with the CD experiment of
    // WALL and ROOM; each experiment starts a run.
    CHSEAExp* er = data->CreateExpSet("FLOOR")->AddExperiment("FLOOR", "WALL", 1, FALSE);
    CHSEAExp* cd = data->AddExpSet()->AddExperiment("WALL", "ROOM", 0, FALSE);
    ASSERT_NE(er, nullptr);
    ASSERT_NE(cd, nullptr);
    ASSERT_NE(er->CreateDAQExperiment(nullptr), nullptr);
    ASSERT_NE(cd->CreateDAQExperiment(nullptr), nullptr);
    UpdateProjectViews(datatree::kHintElementChanged, data);

    auto* view = dynamic_cast<CHSEADataTreeView*>(doc->FindDataTreeView());
    ASSERT_NE(view, nullptr);
    auto* tree = qobject_cast<QTreeWidget*>(KvQtWidget(view));
    ASSERT_NE(tree, nullptr);
    // The tree makes the items of a branch when it opens: open level by level.
    for (int pass = 0; pass < 5; pass++) {
        for (QTreeWidgetItemIterator it(tree); *it; ++it) (*it)->setExpanded(true);
        kvqttest::Settle();
    }
    const QList<QTreeWidgetItem*> found =
        tree->findItems(QString::fromUtf8(cd->GetName().GetString()), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(found.isEmpty());
    tree->scrollToItem(found.first());
    kvqttest::Settle();
    EXPECT_GT(kvqttest::DistinctColours(kvqttest::Screenshot(top, "kelvor2_data_tree_experiment_sets")), 3);

    // The network of FLOOR shows the experimental data; a right click on WALL opens the menu.
    CHSEANetwork* network = project->AddNetwork("FLOOR");
    auto* netFrame = dynamic_cast<CNetworkFrame*>(doc->OpenNetworkView(network));
    ASSERT_NE(netFrame, nullptr);
    CNetworkDoc* netDoc = netFrame->GetNetworkDocument();
    netDoc->AddSubsystem("WALL", FALSE);
    netDoc->AddSubsystem("ROOM", FALSE);
    CNetworkDiagram* diagram = network->GetDiagram();
    diagram->FindComponent("WALL")->MoveTo(60, 180);
    diagram->FindComponent("ROOM")->MoveTo(320, 120);
    diagram->UpdateLinks();
    ASSERT_TRUE(netFrame->SelectData(data));
    netFrame->ActivateFrame(SW_SHOWMAXIMIZED);
    kvqttest::Settle();
    EXPECT_EQ(netDoc->FindExperimentOf(diagram->FindComponent("WALL")), er);

    bool menuShown = false;
    QTimer::singleShot(50, [&] {
        kvqttest::WaitUntil([] { return QApplication::activePopupWidget() != nullptr; }, 3000);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        menuShown = true;
        kvqttest::Settle();
        EXPECT_GT(kvqttest::DistinctColours(kvqttest::Screenshot(top, "kelvor2_network_experiment_menu")), 3);
        menu->close();
    });
    const CPoint p = diagram->FindComponent("WALL")->GetBounds().CenterPoint();
    netDoc->GetNetworkView()->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    ASSERT_TRUE(kvqttest::WaitUntil([&] { return menuShown; }, 5000));

    doc->SetModifiedFlag(FALSE);
    frame->PostMessage(WM_CLOSE);
    EXPECT_EQ(theApp.Run(), 0);
    AfxSetShellOpenHandler(previousShell);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
