// The tool-bar customisation sheet of the running program: reached from View > Tool Bars, it
// hides a bar and a button of another bar, keeps the choice in the settings store (read again
// by a frame that starts), and its Reset brings the default bars back.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

#include "ProgramStart.h"
#include "QtTestSupport.h"
#include "app/DlgToolBars.h"
#include "app/RegOptions.h"
#include "platform/ui/Dialog.h"

using namespace kvqttest;

namespace {

constexpr int kEditBar = 1, kToolsBar = 3;

// The action of the menu path, e.g. {"&View", "&Tool Bars", "&Customize..."}; null when missing.
QAction* MenuAction(QWidget* top, const QStringList& path) {
    auto* bar = top->findChild<QMenuBar*>();
    if (!bar) return nullptr;
    QList<QAction*> actions = bar->actions();
    for (int i = 0; i < path.size(); ++i) {
        QAction* found = nullptr;
        for (QAction* a : actions)
            if (a->text() == path[i]) found = a;
        if (!found) return nullptr;
        if (i + 1 == path.size()) return found;
        if (!found->menu()) return nullptr;
        // A menu gets its items as it opens.
        Q_EMIT found->menu()->aboutToShow();
        actions = found->menu()->actions();
    }
    return nullptr;
}

// Runs the script on the sheet once it is the modal window, from the event loop.
void WhenSheetShown(std::function<void(CDlgToolBars& sheet, QWidget* top)> script) {
    QTimer::singleShot(0, [script] {
        CWnd* w = nullptr;
        ASSERT_TRUE(WaitUntil([&] {
            QWidget* modal = QApplication::activeModalWidget();
            w = modal ? KvQtWindowOf(modal) : nullptr;
            return w && AfxGetTemplateID(w) == CDlgToolBars::IDD;
        }));
        Settle();
        auto* sheet = dynamic_cast<CDlgToolBars*>(w);
        ASSERT_NE(sheet, nullptr);
        script(*sheet, KvQtWidget(sheet)->window());
    });
}

QListWidget* ListOf(CWnd& wnd) { return qobject_cast<QListWidget*>(KvQtWidget(&wnd)); }

void Click(CWnd& dlg, int nID) {
    auto* button = qobject_cast<QPushButton*>(KvQtWidget(dlg.GetDlgItem(nID)));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
}

}  // namespace

TEST(QtToolBarSheet, HidesBarsAndButtonsKeepsTheChoiceAndResets) {
    SetAutoCheckSetting(0);
    CMainFrame* frame = StartProgram();
    ASSERT_NE(frame, nullptr);
    QWidget* top = KvQtWidget(frame)->window();
    QAction* customize = MenuAction(top, {"&View", "&Tool Bars", "&Customize..."});
    ASSERT_NE(customize, nullptr);
    const UINT nCut = CMainFrame::GetToolBarDef(kEditBar).pButtons[2];
    ASSERT_TRUE(frame->IsToolBarButtonShown(kEditBar, nCut));
    CRect before;
    frame->GetToolBar(kEditBar)->GetWindowRect(&before);

    // The Tools bar and the Edit bar's second button are hidden.
    bool ran = false;
    WhenSheetShown([&](CDlgToolBars& sheet, QWidget* window) {
        ran = true;
        EXPECT_EQ(window->windowTitle().toStdString(), "Customize");
        QListWidget* bars = ListOf(sheet.m_Bars);
        ASSERT_NE(bars, nullptr);
        ASSERT_EQ(bars->count(), CMainFrame::nToolBars);
        EXPECT_EQ(bars->item(kToolsBar)->checkState(), Qt::Checked);
        EXPECT_EQ(bars->item(4)->checkState(), Qt::Unchecked);  // the model bar starts hidden
        bars->item(kToolsBar)->setCheckState(Qt::Unchecked);
        bars->setCurrentRow(kEditBar);
        Settle();
        QListWidget* buttons = ListOf(sheet.m_Buttons);
        ASSERT_NE(buttons, nullptr);
        ASSERT_EQ(buttons->count(), 5);  // the Edit bar's buttons without its separators
        EXPECT_EQ(buttons->item(1)->text().toStdString(), CDlgToolBars::GetButtonLabel(nCut).str());
        buttons->item(1)->setCheckState(Qt::Unchecked);
        Settle();
        Screenshot(window, "tool_bar_sheet");
        Click(sheet, IDOK);
    });
    customize->trigger();
    ASSERT_TRUE(ran);
    EXPECT_FALSE(frame->GetToolBar(kToolsBar)->IsVisible());
    EXPECT_FALSE(frame->IsToolBarButtonShown(kEditBar, nCut));
    CRect after;
    frame->GetToolBar(kEditBar)->GetWindowRect(&after);
    EXPECT_LT(after.Width(), before.Width());
    CString strSaved = theApp.GetProfileString("Customize-Buttons", "Bar59397", "?");
    CString strExpected;
    strExpected.Format("%u", nCut);
    EXPECT_EQ(strSaved, strExpected);
    Screenshot(top, "tool_bar_sheet_applied");

    // The choice is what a starting frame reads back.
    frame->ShowToolBarButton(kEditBar, nCut, TRUE);
    frame->LoadToolBarButtons();
    EXPECT_FALSE(frame->IsToolBarButtonShown(kEditBar, nCut));

    // Reset: the default bars, every button shown; Cancel first changes nothing.
    WhenSheetShown([&](CDlgToolBars& sheet, QWidget*) {
        Click(sheet, CDlgToolBars::IDC_RESET);
        Click(sheet, IDCANCEL);
    });
    customize->trigger();
    EXPECT_FALSE(frame->IsToolBarButtonShown(kEditBar, nCut));
    WhenSheetShown([&](CDlgToolBars& sheet, QWidget*) {
        Click(sheet, CDlgToolBars::IDC_RESET);
        Settle();
        EXPECT_EQ(ListOf(sheet.m_Bars)->item(kToolsBar)->checkState(), Qt::Checked);
        Click(sheet, IDOK);
    });
    customize->trigger();
    EXPECT_TRUE(frame->GetToolBar(kToolsBar)->IsVisible());
    EXPECT_FALSE(frame->GetToolBar(4)->IsVisible());
    EXPECT_TRUE(frame->IsToolBarButtonShown(kEditBar, nCut));
    frame->ShowToolBarButton(kEditBar, nCut, FALSE);
    frame->LoadToolBarButtons();
    EXPECT_TRUE(frame->IsToolBarButtonShown(kEditBar, nCut));

    frame->PostMessage(WM_CLOSE);
    EXPECT_EQ(theApp.Run(), 0);
}
