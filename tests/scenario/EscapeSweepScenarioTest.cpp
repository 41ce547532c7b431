// Escape and Cancel in every dialog the menus' commands open, on the measured example with a
// solved model: with the data tree on the model, on the measured data, and with the floor's
// network window active on the model's result, each command of the main window's menu bar that
// its update handler enables is sent to the main window (but those that switch a setting: their
// check or radio mark tells them). Every modal window it brings up (the
// program's dialogs, file, folder, colour and font dialogs, message boxes, pop-up menus) is
// answered with Escape, in the second pass with its Cancel button (No where a box has none),
// until none is left. After each command no modal loop runs, the message loop takes a call
// another thread posts, and the project is still open. Run under AddressSanitizer this finds a
// window used after an Escape freed it.
#include <gtest/gtest.h>

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QMenu>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ScenarioSupport.h"
#include "SolvedModel.h"
#include "app/OrvaneApp.h"
#include "expsea/HSEADaqData.h"
#include "platform/resources/Resources.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageQueue.h"
#include "solver/HSEAResultData.h"
#include "support/MenuIds.h"
#include "views/NetworkDoc.h"
#include "views/NetworkFrame.h"
#include "views/NetworkView.h"
#include "views/data/HSEANetwork.h"
#include "views/data/NetworkDiagram.h"

namespace EscapeSweepScenarioTest_cpp {

using namespace kvscenario;

// What the sweep does not send, and why.
const std::map<UINT, const char*> kNotSent = {
    {57665, "ends the program (ExitScenario)"},
    {57670, "opens the manual in another program"},
    {647, "asks the internet for the latest version"},
};

// The user of the sweep: answers whatever modal window is up, a few times by its key or button,
// then by closing it outright (a box that takes no Escape, a dialog that ignores Cancel).
class CDecliner {
public:
    explicit CDecliner(bool bCancel) : m_bCancel(bCancel) {
        m_timer.setInterval(15);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Answer(); });
        m_timer.start();
    }
    int Answered() const { return m_nAnswered; }
    void Forget() { m_tries.clear(); }

private:
    void Answer() {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            if (qobject_cast<QMenu*>(popup)) {
                ++m_nAnswered;
                QTest::keyClick(popup, Qt::Key_Escape);
            }
            return;
        }
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        const int nTry = m_tries[modal]++;
        ++m_nAnswered;
        if (nTry >= 4) {
            Close(modal);
            return;
        }
        if (nTry == 0) std::printf("  answering %s \"%s\"\n", modal->metaObject()->className(), modal->windowTitle().toUtf8().constData());
        if (m_bCancel && Press(modal)) return;
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && (focus == modal || modal->isAncestorOf(focus)) ? focus : modal, Qt::Key_Escape);
    }
    // The Cancel button of the window (No, or the only button, of a box without one).
    static bool Press(QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            for (auto button : {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Ok})
                if (QAbstractButton* b = box->button(button)) {
                    b->click();
                    return true;
                }
            return false;
        }
        if (qobject_cast<QDialog*>(modal)) {
            for (auto* buttons : modal->findChildren<QDialogButtonBox*>())
                if (QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel)) {
                    QTest::mouseClick(cancel, Qt::LeftButton);
                    return true;
                }
            return false;
        }
        CWnd* pWnd = KvQtWindowOf(modal);
        CWnd* pCancel = pWnd ? pWnd->GetDlgItem(IDCANCEL) : nullptr;
        auto* button = pCancel ? qobject_cast<QAbstractButton*>(KvQtWidget(pCancel)) : nullptr;
        if (!button || !button->isVisible() || !button->isEnabled()) return false;
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
        return true;
    }
    static void Close(QWidget* modal) {
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->reject();
        } else if (CWnd* pWnd = KvQtWindowOf(modal)) {
            if (pWnd->m_nFlags & WF_CONTINUEMODAL) pWnd->EndModalLoop(IDCANCEL);
            else pWnd->SendMessage(WM_CLOSE);
        } else {
            modal->close();
        }
    }

    bool m_bCancel;
    QTimer m_timer;
    std::map<QWidget*, int> m_tries;
    int m_nAnswered = 0;
};

// Whether the command is enabled and opens something: a command with a check mark or a radio
// mark switches a setting (a bar, the language), which the settings keep for the next start.
class CSweepCmdUI : public CTestCmdUI {
public:
    bool bMarked = false;
    void SetCheck(int nCheck = 1) override {
        bMarked = true;
        CTestCmdUI::SetCheck(nCheck);
    }
    void SetRadio(BOOL bOn = TRUE) override {
        bMarked = true;
        CTestCmdUI::SetRadio(bOn);
    }
};

bool IsSent(CCmdTarget* pRoute, UINT nID) {
    CSweepCmdUI ui;
    ui.m_nID = nID;
    ui.DoUpdate(pRoute, TRUE);
    return ui.m_bEnabled && !ui.bMarked;
}

std::set<QWidget*> ShownTops() {
    std::set<QWidget*> tops;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) tops.insert(w);
    return tops;
}

// Sends each enabled command of the main window's menu bar as it stands; gives how many were sent.
int SweepMenuBar(SolvedModel& p, const std::string& where, bool bCancel) {
    CMenu* pMenu = p.frame->GetMenu();
    EXPECT_NE(pMenu, nullptr) << where;
    std::vector<UINT> ids;
    CollectMenuIds(pMenu, ids);
    // Close, which closes a window that answers no question, comes last.
    std::stable_partition(ids.begin(), ids.end(), [](UINT nID) { return nID != ID_FILE_CLOSE; });
    const std::set<QWidget*> before = ShownTops();
    CWnd* pActive = p.frame->MDIGetActive();
    const HWND hActive = pActive ? pActive->m_hWnd : nullptr;
    int nSent = 0;
    for (UINT nID : ids) {
        if (nID >= 0xF000) continue;  // system commands and the Window menu's windows
        if (kNotSent.count(nID) || !IsSent(p.frame, nID)) continue;
        const std::string what = where + ", command " + std::to_string(nID) + (bCancel ? " (Cancel)" : " (Escape)");
        std::printf("%s\n", what.c_str());
        std::fflush(stdout);
        // A command that would close the project asks first and is declined.
        p.doc->SetModifiedFlag(TRUE);
        CDecliner decliner(bCancel);
        p.frame->SendMessage(WM_COMMAND, nID, 0);
        Settle();
        ++nSent;
        EXPECT_FALSE(AfxIsInModalLoop()) << what << ": a modal loop is still running";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << what;
        if (theApp.GetMainDocument() != p.doc) {
            ADD_FAILURE() << what << ": the project went";
            return nSent;
        }
        // The windows the command left open close; the window it worked in is active again.
        for (QWidget* w : ShownTops()) {
            if (before.count(w) || !w->isVisible()) continue;
            if (CWnd* pWnd = KvQtWindowOf(w); pWnd && pWnd != p.frame && !(pWnd->GetStyle() & WS_CHILD))
                pWnd->SendMessage(WM_CLOSE);
            else if (!KvQtWindowOf(w))
                w->close();
        }
        Settle();
        // A command that closed the window it worked in (its Close) ends the sweep there.
        if (hActive && !IsWindow(hActive)) return nSent;
        if (hActive && p.frame->MDIGetActive() != CWnd::FromHandle(hActive)) p.frame->MDIActivate(CWnd::FromHandle(hActive));
        // The program answers: a call another thread posts to its message loop is made.
        bool bCalled = false;
        std::thread([&bCalled] { AfxPostCallToMainLoop([&bCalled] { bCalled = true; }); }).join();
        EXPECT_TRUE(WaitUntil([&] { return bCalled; })) << what << ": the message loop does not answer";
    }
    return nSent;
}

}  // namespace EscapeSweepScenarioTest_cpp

TEST(EscapeSweepScenario, EscapeAndCancelInEveryDialogOfTheMenus) {
    using namespace EscapeSweepScenarioTest_cpp;
    SolvedModel p;
    ASSERT_NO_FATAL_FAILURE(StartOnSolvedModel(p, "kvescapesweep-XXXXXX"));
    CHSEAProject& project = *p.doc->GetProject();
    for (bool bCancel : {false, true}) {
        const char* pass = bCancel ? "Cancel" : "Escape";
        // The data tree on the model, then on the measured data.
        p.Select();
        EXPECT_GT(SweepMenuBar(p, std::string("data tree on the model, ") + pass, bCancel), 20);
        CHSEADaqData* pData = project.GetDAQData(FALSE);
        ASSERT_NE(pData, nullptr);
        ASSERT_TRUE(p.treeView->SelectElement(pData));
        Settle();
        EXPECT_GT(SweepMenuBar(p, std::string("data tree on the measured data, ") + pass, bCancel), 20);

        // The floor's network window on the model's result, the room chosen.
        CHSEANetwork* pNetwork = project.FindNetwork("FLOOR");
        ASSERT_NE(pNetwork, nullptr);
        auto* pNetFrame = dynamic_cast<CNetworkFrame*>(p.doc->OpenNetworkView(pNetwork));
        ASSERT_NE(pNetFrame, nullptr);
        CNetworkDoc* pNetDoc = pNetFrame->GetNetworkDocument();
        if (!pNetDoc->GetDiagram()->FindComponent("ROOM")) pNetDoc->AddSubsystem("ROOM", FALSE);
        CHSEAResultData* pResult = ResultOf(project, p.pModel, "FLOOR-F");
        ASSERT_NE(pResult, nullptr);
        ASSERT_TRUE(pNetFrame->SelectData(pResult));
        ASSERT_TRUE(pNetDoc->GetNetworkView()->FindAndSelect("ROOM"));
        pNetFrame->ActivateFrame(SW_SHOW);
        Settle();
        const HWND hNetFrame = pNetFrame->m_hWnd;
        EXPECT_GT(SweepMenuBar(p, std::string("network window, ") + pass, bCancel), 20);
        if (IsWindow(hNetFrame)) CWnd::FromHandle(hNetFrame)->DestroyWindow();
        Settle();
    }
    p.Close();
}
