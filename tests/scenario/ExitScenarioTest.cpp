// File > Exit ends the program at the first answer: the program started from another folder on a
// changed copy of the measured example named by a relative path, the floor's network window
// active; Exit and "No" to saving end it, with no other message.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "ScenarioSupport.h"
#include "qt/ProgramStart.h"
#include "app/HSEAProject.h"
#include "app/MainFrm.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "app/RegOptions.h"
#include "platform/ui/DocViewDefs.h"
#include "views/NetworkDoc.h"
#include "views/NetworkFrame.h"
#include "views/NetworkView.h"
#include "views/data/HSEANetwork.h"

TEST(ExitScenario, ExitWithANetworkWindowActiveEndsTheProgramAtTheFirstAnswer) {
    using namespace kvscenario;
    namespace fs = std::filesystem;
    SetAutoCheckSetting(0);
    std::string dir = (fs::temp_directory_path() / "kvexit-XXXXXX").string();
    ASSERT_NE(nullptr, ::mkdtemp(dir.data()));
    CopyMeasuredExample(fs::path(dir) / "Example");
    const fs::path started = fs::current_path();
    fs::create_directories(fs::path(dir) / "elsewhere");
    fs::current_path(fs::path(dir) / "elsewhere");

    CMessageBoxes boxes;
    CString strAsk;
    strAsk.LoadString(AFX_IDP_ASK_TO_SAVE);
    const std::string ask = strAsk.str().substr(0, strAsk.str().find("%1"));
    boxes.Answer(ask, QMessageBox::No);
    CMainFrame* frame = StartProgram("../Example/two_plates_room_acquired.orv");
    ASSERT_NE(frame, nullptr);
    auto* doc = dynamic_cast<COrvaneDoc*>(theApp.GetMainDocument());
    ASSERT_NE(doc, nullptr);
    CHSEANetwork* pNetwork = doc->GetProject()->FindNetwork("FLOOR");
    ASSERT_NE(pNetwork, nullptr);
    auto* pNetFrame = dynamic_cast<CNetworkFrame*>(doc->OpenNetworkView(pNetwork));
    ASSERT_NE(pNetFrame, nullptr);
    pNetFrame->ActivateFrame(SW_SHOW);
    Settle();
    ASSERT_EQ(frame->MDIGetActive(), pNetFrame);
    // The network diagram clicked, as a user leaves it: its view is the active one.
    CView* pNetView = pNetFrame->GetNetworkDocument()->GetNetworkView();
    ASSERT_NE(pNetView, nullptr);
    QWidget* diagram = KvQtClientWidget(pNetView);
    ASSERT_NE(diagram, nullptr);
    QTest::mouseClick(diagram, Qt::LeftButton, {}, QPoint(5, 5));
    Settle();
    EXPECT_EQ(pNetFrame->GetActiveView(), pNetView);
    doc->SetModifiedFlag(TRUE);

    // Exit once; should the program live on, each further try is a failure, and the program is
    // ended at the third.
    int nExits = 1;
    QTimer guard;
    guard.setInterval(10000);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        ADD_FAILURE() << "the program still runs after Exit number " << nExits;
        if (++nExits <= 3) {
            if (CWnd* pMain = AfxGetMainWnd()) pMain->PostMessage(WM_COMMAND, ID_APP_EXIT, 0);
        } else {
            PostQuitMessage(0);
        }
    });
    guard.start();
    frame->PostMessage(WM_COMMAND, ID_APP_EXIT, 0);
    EXPECT_EQ(theApp.Run(), 0);
    guard.stop();
    EXPECT_EQ(nExits, 1);
    EXPECT_EQ(boxes.Texts().size(), 1u);
    EXPECT_TRUE(boxes.Unexpected().empty()) << boxes.Unexpected().front();
    fs::current_path(started);
    std::error_code ec;
    fs::remove_all(dir, ec);
}
