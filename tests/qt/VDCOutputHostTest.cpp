// The VDC table of the measured example on the screen: the project opened from its files, the
// table command run from the data tree on its experimental data (question answered Yes), and the
// output pane with the table saved as a screenshot.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <filesystem>

#include "ProgramStart.h"
#include "QtTestSupport.h"
#include "app/EditLogWnd.h"
#include "app/HSEAProject.h"
#include "app/RegOptions.h"
#include "expsea/HSEADaqData.h"
#include "platform/base/Shell.h"
#include "views/DataTreeCommands.h"
#include "views/HSEADataTreeView.h"

using namespace kvqttest;
namespace fs = std::filesystem;

TEST(QtVDCOutput, TheTableOfTheMeasuredExampleInTheOutputPane) {
    SetAutoCheckSetting(0);
    // mkdtemp writes the final name over the six X's in place, so dir must be a writable string
    // and holds the real folder path afterwards.
    std::string dir = (fs::temp_directory_path() / "kvqtvdc-XXXXXX").string();
    ASSERT_NE(nullptr, ::mkdtemp(dir.data()));
    const fs::path examples = fs::path(KV_SOURCE_DIR) / "examples";
    fs::copy_file(examples / "two_plates_room_acquired.orv", fs::path(dir) / "two_plates_room_acquired.orv");
    fs::copy(examples / "ExpData", fs::path(dir) / "ExpData", fs::copy_options::recursive);
    // Until the previous handler is put back at the end, a request to open something in the shell
    // only reports success.
    auto previousShell = AfxSetShellOpenHandler([](const CString&) { return TRUE; });

    CMainFrame* frame = StartProgram(dir + "/two_plates_room_acquired.orv");
    ASSERT_NE(frame, nullptr);
    QWidget* top = KvQtWidget(frame)->window();
    auto* doc = dynamic_cast<COrvaneDoc*>(theApp.GetMainDocument());
    ASSERT_NE(doc, nullptr);
    CHSEADaqData* data = doc->GetProject()->GetDAQData(FALSE);
    ASSERT_NE(data, nullptr);
    auto* view = dynamic_cast<CHSEADataTreeView*>(doc->FindDataTreeView());
    ASSERT_NE(view, nullptr);
    view->SelectElement(data);

    // The question is answered Yes.
    std::vector<std::string> boxTexts;
    QTimer boxes;
    boxes.setInterval(20);
    // SendMessage returns only after the command is done, so the answer has to come from a timer
    // that fires in the message box's own event loop.
    QObject::connect(&boxes, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxTexts.push_back(box->text().toStdString());
            // A box without a Yes button is accepted too, so it cannot block the test; its text is
            // still recorded and makes the count below differ from 1.
            if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                yes->click();
            else
                box->accept();
        }
    });
    boxes.start();
    view->SendMessage(WM_COMMAND, datatree::kCmdVDCOutput, 0);
    boxes.stop();
    Settle();
    ASSERT_EQ(boxTexts.size(), 1u);

    CEditLogWnd* output = theApp.GetOutputWnd();
    ASSERT_NE(output, nullptr);
    CString text;
    output->GetWindowText(text);
    EXPECT_NE(text.Find("[VDC Output]"), -1);
    // The tabs on both sides match whole cells: a row with 10 after WALL would not pass for 1.
    EXPECT_NE(text.Find("\tFLOOR\tWALL\t1\t"), -1);
    EXPECT_EQ(text.Find("[error]"), -1);
    EXPECT_GT(DistinctColours(Screenshot(top, "kelvor2_vdc_output")), 3);

    // With the flag cleared, closing has no changes to ask about; the timer that answered boxes is
    // already stopped.
    doc->SetModifiedFlag(FALSE);
    // Posted rather than sent, so that the close is handled inside Run, which then returns the
    // exit code.
    frame->PostMessage(WM_CLOSE);
    EXPECT_EQ(theApp.Run(), 0);
    AfxSetShellOpenHandler(previousShell);
    // The error_code overload does not throw, so a folder that cannot be removed does not fail the
    // test.
    std::error_code ec;
    fs::remove_all(dir, ec);
}
