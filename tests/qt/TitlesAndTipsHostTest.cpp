// What the program's titles and tips say on the screen: a tool bar button is tipped with the
// name of the window it opens, and a project that another program holds shows "(read-only)" in
// its window's title until it is saved under a path of its own.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QTimer>
#include <QToolButton>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>

#include "ExampleProgramHost.h"
#include "ProgramStart.h"
#include "QtTestSupport.h"
#include "app/MainFrm.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "app/ProjectLock.h"
#include "app/RegOptions.h"
#include "platform/base/Shell.h"
#include "platform/resources/RcDialog.h"
#include "platform/ui/ControlBar.h"
#include "platform/ui/View.h"
#include "solver/dialogs/DlgSelectSrc.h"

using namespace kvqttest;

namespace TitlesAndTipsHostTest_cpp {

// The tool bar button of the command: its widget, null when no bar has it.
QToolButton* ToolBarButton(CMainFrame* frame, UINT nCommand) {
    for (int i = 0; i < 5; i++) {
        CToolBar* bar = frame->GetToolBar(i);
        const int nIndex = bar ? bar->CommandToIndex(nCommand) : -1;
        if (nIndex < 0) continue;
        const QList<QToolButton*> buttons = KvQtWidget(bar)->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
        return nIndex < buttons.size() ? buttons[nIndex] : nullptr;
    }
    return nullptr;
}

TEST(QtTitlesAndTips, TheInputAndTargetButtonIsTippedWithItsWindowsName) {
    SetAutoCheckSetting(0);
    CMainFrame* frame = StartProgramOnMeasuredExample("kvqttipsXXXXXX");
    ASSERT_NE(frame, nullptr);
    Settle();
    QToolButton* button = ToolBarButton(frame, COrvaneDoc::kCmdSelectSource);
    ASSERT_NE(button, nullptr);
    auto dialog = AfxFindDialogTemplate(CDlgSelectSrc::IDD);  // the window the command opens
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(button->toolTip().toStdString(), dialog->caption.str());
    CString strTip, strStatus;
    ASSERT_TRUE(AfxGetCommandTips(COrvaneDoc::kCmdSelectSource, strTip, strStatus));
    EXPECT_NE(strStatus.Find("input and target"), -1) << strStatus.str();

    EXPECT_EQ(CloseProgram(frame), 0);
}

// Holds a project's mark as another program does: its process and host written in it, locked.
class COtherProgramsMark {
public:
    explicit COtherProgramsMark(const CString& strProject) {
        const CString strMark = CProjectLock::MarkPath(strProject);
        m_fd = ::open(strMark.GetString(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        const std::string text = "pid=4242\nhost=otherhost\nprogram=kelvor2\n";
        if (m_fd >= 0 && (::flock(m_fd, LOCK_EX | LOCK_NB) != 0 || ::ftruncate(m_fd, 0) != 0 ||
                          ::pwrite(m_fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size()))) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~COtherProgramsMark() {
        if (m_fd >= 0) ::close(m_fd);
    }
    bool Holds() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// The program on a new project made from the example, saved as Held.orv.
class QtReadOnlyTitle : public ExampleProgramHost {
protected:
    QtReadOnlyTitle() : ExampleProgramHost("Held.orv") {}
};

TEST_F(QtReadOnlyTitle, AProjectHeldElsewhereSaysReadOnlyInItsTitle) {
    const std::string path = Dir() + "/Held.orv";
    doc->SetModifiedFlag(FALSE);
    ASSERT_TRUE(doc->DoSave(path.c_str(), TRUE));
    theApp.CloseAllDocuments(FALSE);
    ASSERT_EQ(theApp.GetMainDocument(), nullptr);

    // The question whether to open it read-only is answered Yes.
    QTimer boxes;
    boxes.setInterval(20);
    QObject::connect(&boxes, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            if (QAbstractButton* yes = box->button(QMessageBox::Yes)) yes->click();
    });
    boxes.start();
    {
        COtherProgramsMark mark(path.c_str());
        ASSERT_TRUE(mark.Holds());
        ASSERT_NE(theApp.OpenDocumentFile(path.c_str()), nullptr);
        doc = dynamic_cast<COrvaneDoc*>(theApp.GetMainDocument());
        ASSERT_NE(doc, nullptr);
        ASSERT_TRUE(doc->IsReadOnly());
        Settle();
        CString strTitle;
        strTitle.Format(COrvaneDoc::IDS_READ_ONLY_TITLE, "Held.orv");
        EXPECT_EQ(doc->GetTitle(), strTitle);
        CFrameWnd* tree = doc->FindDataTreeView() ? doc->FindDataTreeView()->GetParentFrame() : nullptr;
        ASSERT_NE(tree, nullptr);
        CString strShown;
        tree->GetWindowText(strShown);
        EXPECT_NE(strShown.Find("(read-only)"), -1) << strShown.str();
        QWidget* shown = KvQtWidget(tree);
        ASSERT_NE(shown, nullptr);
        auto* sub = qobject_cast<QMdiSubWindow*>(shown->window() == shown ? shown : shown->parentWidget());
        const QString qtTitle = sub ? sub->windowTitle() : shown->windowTitle();
        EXPECT_TRUE(qtTitle.contains("(read-only)")) << qtTitle.toStdString();
        Screenshot(KvQtWidget(frame)->window(), "kelvor2_read_only_title");
        // Saved under a path of its own, it is this program's project: the mark goes.
        ASSERT_TRUE(doc->DoSave((Dir() + "/Own.orv").c_str(), TRUE));
        EXPECT_FALSE(doc->IsReadOnly());
        EXPECT_EQ(doc->GetTitle(), CString("Own.orv"));
    }
    boxes.stop();

    CloseProgram();
}

}  // namespace TitlesAndTipsHostTest_cpp
