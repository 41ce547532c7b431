// The data tree on the screen: an example project after a solve, its tree with the icons of the
// element kinds, and the context menu of a result opened by a right click on its item; items
// selected together with Ctrl and Shift clicks. Each step saves a screenshot.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <map>
#include <string>
#include <vector>

#include "ExampleProgramHost.h"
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
#include "core/HSEADlfFunction.h"
#include "core/HSEAMatrixFunction.h"
#include "solver/ASEAModelData.h"
#include "solver/HSEAGeneralData.h"
#include "solver/HSEAResultData.h"
#include "solver/1WModalEnergyGroup.h"
#include "solver/dialogs/DlgSolveWith1W.h"
#include "views/DataTreeCommands.h"
#include "views/HSEADataTreeView.h"

using namespace kvqttest;

namespace {

// The item of the tree widget whose text is the name.
QTreeWidgetItem* FindItem_DataTreeHost(QTreeWidget* tree, const QString& name) {
    const QList<QTreeWidgetItem*> found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// The names of the elements the view has selected, in the tree's order.
std::vector<std::string> SelectedNames(CMElementTreeView* view) {
    CMElementList list;
    view->GetSelectedElements(list);
    std::vector<std::string> names;
    for (int i = 0; i < list.GetCount(); ++i) names.emplace_back(list[i]->GetName().GetString());
    return names;
}

// The names of the items the widget shows selected, in the tree's order.
std::vector<std::string> ShownNames(QTreeWidget* tree) {
    std::vector<std::string> names;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->isSelected()) names.push_back((*it)->text(0).toStdString());
    return names;
}

}  // namespace

// The program on a new project made from the example, its data tree on the screen.
class QtDataTreeHost : public ExampleProgramHost {
protected:
    QtDataTreeHost() : ExampleProgramHost("Tree.orv") {}
};

TEST_F(QtDataTreeHost, CtrlAndShiftClicksSelectSeveralItems) {
    QWidget* top = KvQtWidget(frame)->window();
    CASEAModelData* analytical = project->GetASEAModelData(FALSE);
    ASSERT_NE(analytical, nullptr);
    // Three sibling data sets; A, B and C stand for their names.
    std::map<std::string, std::string> names;
    for (const char* letter : {"A", "B", "C"}) {
        auto* power = new CHSEAGeneralData("Input Power Data", project, kKindInputPowerData, analytical->GetOctaveManager());
        power->SetDataType(5);
        project->AddChild(power);
        UpdateProjectViews(datatree::kHintElementChanged, power);
        names[letter] = power->GetName().GetString();
    }
    auto* view = dynamic_cast<CHSEADataTreeView*>(doc->FindDataTreeView());
    ASSERT_NE(view, nullptr);
    auto* tree = qobject_cast<QTreeWidget*>(KvQtWidget(view));
    ASSERT_NE(tree, nullptr);
    Settle();
    auto click = [&](const char* letter, Qt::KeyboardModifiers mods) {
        QTreeWidgetItem* item = FindItem_DataTreeHost(tree, QString::fromStdString(names[letter]));
        ASSERT_NE(item, nullptr) << names[letter];
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, mods, tree->visualItemRect(item).center());
        Settle();
    };
    using Names = std::vector<std::string>;
    auto named = [&](const char* letters) {
        Names v;
        for (const char* p = letters; *p; ++p) v.push_back(names[std::string(1, *p)]);
        return v;
    };
    struct Step {
        const char* item;
        Qt::KeyboardModifiers mods;
        const char* selected;
    };
    const Step steps[] = {
        {"A", {}, "A"},
        {"C", Qt::ControlModifier, "AC"},                          // Ctrl adds
        {"A", Qt::ControlModifier, "C"},                           // and takes away
        {"A", Qt::ControlModifier, "AC"},
        {"B", {}, "B"},                                            // a plain click starts anew
        {"B", {}, "B"},                                            // and keeps the clicked item
        {"C", Qt::ShiftModifier, "BC"},                            // Shift: the range from the anchor
        {"A", Qt::ShiftModifier, "AB"},
        {"A", Qt::ControlModifier | Qt::ShiftModifier, "B"},      // Ctrl wins over Shift
    };
    for (const Step& step : steps) {
        click(step.item, step.mods);
        EXPECT_EQ(SelectedNames(view), named(step.selected)) << step.item << " with modifiers " << step.mods;
        EXPECT_EQ(ShownNames(tree), named(step.selected)) << step.item << " with modifiers " << step.mods;
    }
    click("A", {});
    click("C", Qt::ShiftModifier);
    EXPECT_EQ(SelectedNames(view), named("ABC"));
    QImage shot = Screenshot(top, "kelvor2_data_tree_multi_selection");
    EXPECT_GT(DistinctColours(shot), 3);
    // A right click starts anew with the clicked item.
    QTreeWidgetItem* item = FindItem_DataTreeHost(tree, QString::fromStdString(names["B"]));
    ASSERT_NE(item, nullptr);
    QTimer::singleShot(50, [] {
        if (WaitUntil([] { return QApplication::activePopupWidget() != nullptr; }, 3000))
            QApplication::activePopupWidget()->close();
    });
    const QPoint pos = tree->visualItemRect(item).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, tree->viewport()->mapToGlobal(pos));
    QApplication::sendEvent(tree->viewport(), &event);
    Settle();
    EXPECT_EQ(SelectedNames(view), named("B"));
    EXPECT_EQ(ShownNames(tree), named("B"));

    CloseProgram();
}

// A double click as the display delivers it: the first press selects the item (the tree is
// rebuilt for the new selection) and the second press comes as the double click itself.
TEST_F(QtDataTreeHost, DoubleClickOnANewlySelectedItemOpensItsTable) {
    CASEAModelData* analytical = project->GetASEAModelData(FALSE);
    ASSERT_NE(analytical, nullptr);
    auto* power = AddInputPower({"FLOOR-F"});
    CHSEAInputPowerFunction* spectrum = power->FindOrAddInputPowerFunction("FLOOR-F", 0);
    ASSERT_NE(spectrum, nullptr);
    UpdateProjectViews(datatree::kHintElementChanged, power);
    auto* view = dynamic_cast<CHSEADataTreeView*>(doc->FindDataTreeView());
    ASSERT_NE(view, nullptr);
    auto* tree = qobject_cast<QTreeWidget*>(KvQtWidget(view));
    ASSERT_NE(tree, nullptr);
    view->SelectElement(power);
    view->ExpandElement(power);
    Settle();
    // The tree widget's items are made anew whenever the window's state changes.
    QTreeWidgetItem* item = FindItem_DataTreeHost(tree, QString::fromUtf8(spectrum->GetName().GetString()));
    ASSERT_NE(item, nullptr);
    const QPoint pos = tree->visualItemRect(item).center();
    QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, pos);
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, pos);
    Settle();
    EXPECT_EQ(view->GetCurrentElement(), static_cast<CMElement*>(spectrum));
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(pos), QPointF(tree->viewport()->mapToGlobal(pos)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &dbl);
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, pos);
    Settle();
    EXPECT_NE(spectrum->GetViewWindow(), nullptr);

    CloseProgram();
}

// Large and small icons are drawn at their own sizes: 32 and 16 pixels.
TEST_F(QtDataTreeHost, TheIconCommandsShowTheIconsAtTheirSize) {
    auto* view = dynamic_cast<CHSEADataTreeView*>(doc->FindDataTreeView());
    ASSERT_NE(view, nullptr);
    auto* tree = qobject_cast<QTreeWidget*>(KvQtWidget(view));
    ASSERT_NE(tree, nullptr);
    for (UINT nCommand : {datatree::kCmdLargeIcons, datatree::kCmdSmallIcons, datatree::kCmdLargeIcons}) {
        view->SendMessage(WM_COMMAND, nCommand, 0);
        Settle();
        const int size = nCommand == datatree::kCmdLargeIcons ? 32 : 16;
        ASSERT_EQ(view->IsLargeIcons(), nCommand == datatree::kCmdLargeIcons);
        EXPECT_EQ(tree->iconSize(), QSize(size, size)) << nCommand;
        ASSERT_GT(tree->topLevelItemCount(), 0);
        EXPECT_GE(tree->visualItemRect(tree->topLevelItem(0)).height(), size) << nCommand;
    }
    Screenshot(KvQtWidget(frame)->window(), "kelvor2_data_tree_large_icons");

    CloseProgram();
}

// The rename command opens an editor on the item's label; typing and Enter rename the element.
TEST_F(QtDataTreeHost, TheRenameCommandEditsTheItemsLabel) {
    CASEAModelData* analytical = project->GetASEAModelData(FALSE);
    ASSERT_NE(analytical, nullptr);
    auto* power = new CHSEAGeneralData("Input Power Data", project, kKindInputPowerData, analytical->GetOctaveManager());
    power->SetDataType(5);
    project->AddChild(power);
    UpdateProjectViews(datatree::kHintElementChanged, power);
    auto* view = dynamic_cast<CHSEADataTreeView*>(doc->FindDataTreeView());
    ASSERT_NE(view, nullptr);
    auto* tree = qobject_cast<QTreeWidget*>(KvQtWidget(view));
    ASSERT_NE(tree, nullptr);
    view->SelectElement(power);
    Settle();
    view->SendMessage(WM_COMMAND, datatree::kCmdEditLabel, 0);
    Settle();
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : tree->findChildren<QLineEdit*>())
        if (e->isVisible()) editor = e;
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text().toStdString(), std::string(power->GetName().GetString()));
    Screenshot(KvQtWidget(frame)->window(), "kelvor2_data_tree_rename");
    editor->selectAll();
    QTest::keyClicks(editor, "Floor power");
    QTest::keyClick(editor, Qt::Key_Return);
    Settle();
    EXPECT_EQ(std::string(power->GetName().GetString()), "Floor power");
    EXPECT_NE(FindItem_DataTreeHost(tree, "Floor power"), nullptr);
    EXPECT_EQ(view->GetTreeCtrl().GetEditControl(), nullptr);
    // Escape leaves the name and ends the edit: no editor comes back.
    view->SendMessage(WM_COMMAND, datatree::kCmdEditLabel, 0);
    Settle();
    editor = nullptr;
    for (QLineEdit* e : tree->findChildren<QLineEdit*>())
        if (e->isVisible()) editor = e;
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "x");
    QTest::keyClick(editor, Qt::Key_Escape);
    Settle();
    EXPECT_EQ(std::string(power->GetName().GetString()), "Floor power");
    EXPECT_EQ(view->GetTreeCtrl().GetEditControl(), nullptr);
    for (QLineEdit* e : tree->findChildren<QLineEdit*>()) EXPECT_FALSE(e->isVisible());

    CloseProgram();
}

// A click on the selected item's label edits it once the double-click time has passed; Return
// renames the element. A double click on the selected item opens it and edits nothing.
TEST_F(QtDataTreeHost, AClickOnTheSelectedItemEditsItsLabel) {
    CASEAModelData* analytical = project->GetASEAModelData(FALSE);
    ASSERT_NE(analytical, nullptr);
    auto* power = AddInputPower({"FLOOR-F"});
    CHSEAInputPowerFunction* spectrum = power->FindOrAddInputPowerFunction("FLOOR-F", 0);
    ASSERT_NE(spectrum, nullptr);
    UpdateProjectViews(datatree::kHintElementChanged, power);
    auto* view = dynamic_cast<CHSEADataTreeView*>(doc->FindDataTreeView());
    ASSERT_NE(view, nullptr);
    auto* tree = qobject_cast<QTreeWidget*>(KvQtWidget(view));
    ASSERT_NE(tree, nullptr);
    auto shownEditor = [&]() -> QLineEdit* {
        for (QLineEdit* e : tree->findChildren<QLineEdit*>())
            if (e->isVisible()) return e;
        return nullptr;
    };
    view->SelectElement(power);
    view->ExpandElement(power);
    Settle();

    QTreeWidgetItem* item = FindItem_DataTreeHost(tree, QString::fromUtf8(power->GetName().GetString()));
    ASSERT_NE(item, nullptr);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    // Not at once: a second click may still make it a double click.
    EXPECT_EQ(shownEditor(), nullptr);
    EXPECT_EQ(view->GetTreeCtrl().GetEditControl(), nullptr);
    ASSERT_TRUE(WaitUntil([&] { return shownEditor() != nullptr; }, 5000));
    EXPECT_NE(view->GetTreeCtrl().GetEditControl(), nullptr);
    QLineEdit* editor = shownEditor();
    EXPECT_EQ(editor->text().toStdString(), std::string(power->GetName().GetString()));
    editor->selectAll();
    QTest::keyClicks(editor, "Floor power");
    QTest::keyClick(editor, Qt::Key_Return);
    Settle();
    EXPECT_EQ(std::string(power->GetName().GetString()), "Floor power");
    EXPECT_NE(FindItem_DataTreeHost(tree, "Floor power"), nullptr);
    EXPECT_EQ(view->GetTreeCtrl().GetEditControl(), nullptr);
    EXPECT_EQ(shownEditor(), nullptr);

    // The double click as the display delivers it, on the selected spectrum: its table opens and,
    // well past the double-click time, no editor has come.
    view->SelectElement(spectrum);
    Settle();
    item = FindItem_DataTreeHost(tree, QString::fromUtf8(spectrum->GetName().GetString()));
    ASSERT_NE(item, nullptr);
    const std::string strSpectrum = spectrum->GetName().GetString();
    const QPoint pos = tree->visualItemRect(item).center();
    QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, pos);
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, pos);
    QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, pos);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(pos), QPointF(tree->viewport()->mapToGlobal(pos)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &dbl);
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, pos);
    EXPECT_TRUE(WaitUntil([&] { return spectrum->GetViewWindow() != nullptr; }, 5000));
    QTest::qWait(2 * QApplication::doubleClickInterval());
    Settle();
    EXPECT_EQ(shownEditor(), nullptr);
    EXPECT_EQ(view->GetTreeCtrl().GetEditControl(), nullptr);
    EXPECT_EQ(std::string(spectrum->GetName().GetString()), strSpectrum);

    // An element whose Rename is greyed keeps its label: a click on its selected item opens no
    // editor.
    CHSEAMatrixFunction* matrix = analytical->GetEtaMatrix(FALSE);
    ASSERT_NE(matrix, nullptr);
    ASSERT_FALSE(matrix->CanEditName());
    view->ExpandElement(analytical);
    view->SelectElement(matrix);
    Settle();
    item = FindItem_DataTreeHost(tree, QString::fromUtf8(matrix->GetName().GetString()));
    ASSERT_NE(item, nullptr);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    QTest::qWait(2 * QApplication::doubleClickInterval());
    Settle();
    EXPECT_EQ(shownEditor(), nullptr);
    EXPECT_EQ(view->GetTreeCtrl().GetEditControl(), nullptr);
    // The Delete key in an open editor takes one character, as in a text field.
    view->SelectElement(power);
    Settle();
    view->SendMessage(WM_COMMAND, datatree::kCmdEditLabel, 0);
    ASSERT_TRUE(WaitUntil([&] { return shownEditor() != nullptr; }, 5000));
    editor = shownEditor();
    QTest::keyClick(editor, Qt::Key_Home);
    QTest::keyClick(editor, Qt::Key_Delete);
    Settle();
    ASSERT_NE(shownEditor(), nullptr);
    EXPECT_EQ(shownEditor()->text().toStdString(), std::string(power->GetName().Mid(1).GetString()));
    QTest::keyClick(shownEditor(), Qt::Key_Escape);
    Settle();

    CloseProgram();
}

TEST_F(QtDataTreeHost, ResultContextMenuAfterASolve) {
    QWidget* top = KvQtWidget(frame)->window();

    // The example project, an input power on the floor and its solve.
    CASEAModelData* analytical = project->GetASEAModelData(FALSE);
    ASSERT_NE(analytical, nullptr);
    auto* power = AddInputPower({"FLOOR-F"});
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

    CloseProgram();
    EXPECT_EQ(theApp.GetMainDocument(), nullptr);
}

// Solve with 1 W from the data tree, its dialog's OK clicked: the model's folder of 1 W modal
// energies stays in the tree with the new results beside it.
TEST_F(QtDataTreeHost, TheModelsOneWattFolderStaysAfterSolveWithOneWatt) {
    CASEAModelData* analytical = project->GetASEAModelData(FALSE);
    ASSERT_NE(analytical, nullptr);
    // The dialog offers the subsystems of the project's networks.
    ASSERT_NE(project->AddNetwork("FLOOR"), nullptr);
    auto* view = dynamic_cast<CHSEADataTreeView*>(doc->FindDataTreeView());
    ASSERT_NE(view, nullptr);
    auto* tree = qobject_cast<QTreeWidget*>(KvQtWidget(view));
    ASSERT_NE(tree, nullptr);
    // A solve of input powers fills the model's folder.
    auto* power = AddInputPower({"FLOOR-F"});
    ASSERT_NE(project->Solve(analytical, power, TRUE, TRUE, FALSE), nullptr);
    C1WModalEnergyGroup* group = analytical->FindModalEnergyGroup();
    ASSERT_NE(group, nullptr);
    ASSERT_NE(view->FindItem(group), nullptr);
    const int nResults = project->GetChildCount();

    view->SelectElement(analytical);
    Settle();
    bool bClicked = false;
    std::function<void(int)> clickOK = [&](int nTries) {
        QTimer::singleShot(20, [&, nTries] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                CWnd* wnd = KvQtWindowOf(w);
                if (!wnd || !w->isVisible() || AfxGetTemplateID(wnd) != CDlgSolveWith1W::IDD) continue;
                Settle();
                auto* ok = qobject_cast<QPushButton*>(KvQtWidget(wnd->GetDlgItem(IDOK)));
                ASSERT_NE(ok, nullptr);
                QTest::mouseClick(ok, Qt::LeftButton);
                bClicked = true;
                // A dialog that stays open fails the test instead of waiting for ever.
                const HWND hDialog = wnd->GetSafeHwnd();
                QTimer::singleShot(5000, [hDialog] {
                    CWnd* wnd = IsWindow(hDialog) ? CWnd::FromHandle(hDialog) : nullptr;
                    if (wnd && KvQtWidget(wnd) && KvQtWidget(wnd)->isVisible()) {
                        ADD_FAILURE() << "Solve with 1 W stayed open after OK";
                        wnd->SendMessage(WM_COMMAND, IDCANCEL, 0);
                    }
                });
                return;
            }
            if (nTries > 0) clickOK(nTries - 1);
        });
    };
    clickOK(500);
    view->SendMessage(WM_COMMAND, datatree::kCmdSolveWith1W, 0);
    Settle();
    ASSERT_TRUE(bClicked);
    EXPECT_GT(project->GetChildCount(), nResults);
    ASSERT_EQ(analytical->FindModalEnergyGroup(), group);
    EXPECT_NE(view->FindItem(group), nullptr);
    EXPECT_NE(FindItem_DataTreeHost(tree, QString::fromUtf8(C1WModalEnergyGroup::GetGroupName().GetString())), nullptr);
    Screenshot(KvQtWidget(frame)->window(), "kelvor2_data_tree_after_solve_with_1w");

    CloseProgram();
}
