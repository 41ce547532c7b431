// Requests that need a person (file and folder choosers, popup menus, the menu bar) and the
// clipboard, answered through Qt's own dialogs and menus.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>

#include "QtTestSupport.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Menu.h"
#include "platform/ui/UiHost.h"
#include "platform/ui/UiTestSupport.h"
#include "qt/QtMirror.h"

using namespace kvqttest;

namespace {

// Answers the Qt file dialog that comes up next by typing name into its file-name field.
void AnswerFileDialogWith(const QString& name) {
    QTimer::singleShot(0, [name] {
        ASSERT_TRUE(WaitUntil([] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()) != nullptr; }));
        auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg));
        auto* edit = dlg->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(nullptr, edit);
        edit->setText(name);
        QTest::keyClick(edit, Qt::Key_Return);
    });
}

} // namespace

// Filters in the "description|patterns" pairs, the default extension and the chosen path.
TEST(QtRequests, FileDialogsUseTheFiltersAndAnswerThePathTyped) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::ofstream(dir.filePath("model.xml").toStdString()) << "<m/>";

    CFileDialogRequest open;
    open.strInitialDir = kvqt::FromQ(dir.path());
    open.filters = {{"Models", "*.xml;*.nas"}, {"All files", "*.*"}};
    open.nFilterIndex = 1;
    open.dwFlags = 0x00001000;  // the file must exist
    AnswerFileDialogWith("model.xml");
    ASSERT_EQ(IDOK, AfxGetUiHost()->FileDialog(open));
    ASSERT_EQ(1u, open.paths.size());
    EXPECT_EQ(dir.filePath("model.xml").toStdString(), std::string(open.paths[0].GetString()));
    EXPECT_EQ(1, open.nFilterIndex);

    // Saving adds the default extension.
    CFileDialogRequest save;
    save.bOpenFileDialog = FALSE;
    save.strInitialDir = kvqt::FromQ(dir.path());
    save.strDefExt = "csv";
    save.filters = {{"Tables", "*.csv"}};
    AnswerFileDialogWith("result");
    ASSERT_EQ(IDOK, AfxGetUiHost()->FileDialog(save));
    ASSERT_EQ(1u, save.paths.size());
    EXPECT_EQ(dir.filePath("result.csv").toStdString(), std::string(save.paths[0].GetString()));

    // Escape cancels.
    CFileDialogRequest cancelled;
    QTimer::singleShot(0, [] {
        ASSERT_TRUE(WaitUntil([] { return QApplication::activeModalWidget() != nullptr; }));
        QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape);
    });
    EXPECT_EQ(IDCANCEL, AfxGetUiHost()->FileDialog(cancelled));
    EXPECT_TRUE(cancelled.paths.empty());
}

TEST(QtRequests, ClipboardKeepsText) {
    EXPECT_TRUE(AfxSetClipboardText("100\t0.5\r\n200\t0.25"));
    CString back;
    EXPECT_TRUE(AfxGetClipboardText(back));
    EXPECT_EQ(CString("100\t0.5\r\n200\t0.25"), back);
}

namespace {

class CMenuOwner : public CWnd {
public:
    std::vector<UINT> commands;
    int initPopups = 0;
    afx_msg void OnCopy() { commands.push_back(ID_EDIT_COPY); }
    afx_msg void OnViewA() { commands.push_back(ID_VIEW_A); }
    afx_msg void OnViewB() { commands.push_back(ID_VIEW_B); }
    afx_msg void OnInitMenuPopup(CMenu* pPopup, UINT, BOOL) {
        ++initPopups;
        // An update step before the popup shows: View B is greyed.
        pPopup->EnableMenuItem(ID_VIEW_B, MF_BYCOMMAND | MF_GRAYED);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CMenuOwner, CWnd)
    ON_COMMAND(ID_EDIT_COPY, &CMenuOwner::OnCopy)
    ON_COMMAND(ID_VIEW_A, &CMenuOwner::OnViewA)
    ON_COMMAND(ID_VIEW_B, &CMenuOwner::OnViewB)
    ON_WM_INITMENUPOPUP()
END_MESSAGE_MAP()

QAction* FindAction(QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions())
        if (a->text() == text) return a;
    return nullptr;
}

} // namespace

// A popup menu from the resources: the chosen command comes back; a submenu is filled after
// its owner updated it.
TEST(QtRequests, PopupMenusAnswerTheChosenCommand) {
    SampleResources res;
    CMenuOwner owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPED, CRect(0, 0, 100, 100), nullptr, 0));
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_POPUP));
    CMenu* popup = menu.GetSubMenu(0);
    ASSERT_NE(nullptr, popup);
    QTimer::singleShot(0, [] {
        ASSERT_TRUE(WaitUntil([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }));
        auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QAction* cut = FindAction(m, "Cu&t");
        ASSERT_NE(nullptr, cut);
        EXPECT_FALSE(cut->isEnabled());
        QAction* view = FindAction(m, "&View");
        ASSERT_NE(nullptr, view);
        emit view->menu()->aboutToShow();
        QAction* b = FindAction(view->menu(), "View &B");
        QAction* a = FindAction(view->menu(), "View &A");
        ASSERT_TRUE(a && b);
        EXPECT_FALSE(b->isEnabled());
        EXPECT_TRUE(a->isChecked());
        a->trigger();
        m->close();
    });
    UINT chosen = popup->TrackPopupMenu(TPM_RETURNCMD, 100, 100, &owner);
    EXPECT_EQ(static_cast<UINT>(ID_VIEW_A), chosen);
    EXPECT_GE(owner.initPopups, 2);  // the popup, then its submenu
    owner.DestroyWindow();
}

// The menu bar of a top-level window sends the item's command to the window.
TEST(QtRequests, MenuBarCommandsReachTheWindow) {
    SampleResources res;
    CMenuOwner owner;
    CMenu bar;
    ASSERT_TRUE(bar.LoadMenu(IDR_POPUP));
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "Menus", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(40, 40, 340, 240), nullptr,
                               0));
    owner.SetMenu(&bar);
    Settle();
    QWidget* top = KvQtWidget(&owner);
    ASSERT_NE(nullptr, top);
    auto* mb = top->window()->findChild<QMenuBar*>();
    ASSERT_NE(nullptr, mb);
    ASSERT_EQ(1, mb->actions().size());
    QMenu* context = mb->actions()[0]->menu();
    ASSERT_NE(nullptr, context);
    emit context->aboutToShow();
    QAction* copy = FindAction(context, "&Copy\tCtrl+C");
    ASSERT_NE(nullptr, copy);
    copy->trigger();
    Settle();
    EXPECT_EQ(std::vector<UINT>{ID_EDIT_COPY}, owner.commands);
    Screenshot(top->window(), "menu_bar");
    owner.SetMenu(nullptr);
    owner.DestroyWindow();
}
