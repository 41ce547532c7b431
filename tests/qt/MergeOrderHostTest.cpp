// The merge order dialog on the screen: opened by the network window's 2204 on the example
// project with experimental data and two general data sets, one of them in the merge (screenshot).
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <filesystem>
#include <string>

#include "ProgramStart.h"
#include "QtTestSupport.h"
#include "app/HSEAProject.h"
#include "app/MainFrm.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "app/RegOptions.h"
#include "core/ElementKinds.h"
#include "expsea/HSEADaqData.h"
#include "platform/base/Shell.h"
#include "solver/HSEAGeneralData.h"
#include "views/NetworkDoc.h"
#include "views/NetworkFrame.h"
#include "views/NetworkView.h"
#include "views/data/HSEANetwork.h"

// Starts the program on a temporary project, gives it measured data, two data sets and a network,
// then sends the network view the command that opens the dialog. That call returns only once the
// dialog is closed, so a timer armed beforehand inspects and closes it from within. The child
// count and the flag set by the timer carry the outcome back to the checks.
TEST(QtMergeOrderHost, TheNetworkWindowOpensTheMergeOrderDialog) {
    SetAutoCheckSetting(0);
    // mkdtemp writes the real name over the six X's in place, so dir is usable only after the next
    // line.
    std::string dir = (std::filesystem::temp_directory_path() / "kvqtmerge-XXXXXX").string();
    ASSERT_NE(nullptr, ::mkdtemp(dir.data()));
    auto previousShell = AfxSetShellOpenHandler([](const CString&) { return TRUE; });
    CMainFrame* frame = StartProgram();
    ASSERT_NE(frame, nullptr);
    auto* doc = NewExampleProject(dir + "/Merge.orv");
    ASSERT_NE(doc, nullptr);
    CHSEAProject* project = doc->GetProject();
    if (!project->GetDAQData(FALSE)) project->AddChild(new CHSEADaqData(project, project->GetOctaveManager()));
    const struct {
        const char* name;
        int nKind;
        int nOrder;
    } sets[] = {{"Measured CLFs", kKindClfData, 2}, {"Energy ratios of the trim", kKindEnergyRatioData, 0}};
    for (const auto& s : sets) {
        auto* data = new CHSEAGeneralData(s.name, project, s.nKind, project->GetOctaveManager());
        data->SetMergeOrder(s.nOrder);
        project->AddChild(data);
    }
    CHSEANetwork* network = project->AddNetwork("FLOOR");
    auto* netFrame = dynamic_cast<CNetworkFrame*>(doc->OpenNetworkView(network));
    ASSERT_NE(netFrame, nullptr);
    netFrame->ActivateFrame(SW_SHOWMAXIMIZED);
    kvqttest::Settle();

    const int nChildren = project->GetChildCount();
    bool shown = false;
    // Arm this before sending the command. If no modal widget appears within 3 seconds the
    // callback leaves shown false, and the test fails at the check below.
    QTimer::singleShot(50, [&] {
        kvqttest::WaitUntil([] { return QApplication::activeModalWidget() != nullptr; }, 3000);
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog) return;
        shown = true;
        kvqttest::Settle();
        EXPECT_GT(kvqttest::DistinctColours(kvqttest::Screenshot(dialog, "kelvor2_merge_order_dialog")), 3);
        dialog->close();
    });
    netFrame->GetNetworkDocument()->GetNetworkView()->SendMessage(WM_COMMAND, 2204, 0);
    EXPECT_TRUE(shown);
    // Closed without OK: no model is made.
    EXPECT_EQ(nChildren, project->GetChildCount());

    // A document still marked modified would ask about saving and hold up the close.
    doc->SetModifiedFlag(FALSE);
    // Posted, not sent: the message waits in the queue until Run starts its loop and ends with 0.
    frame->PostMessage(WM_CLOSE);
    EXPECT_EQ(theApp.Run(), 0);
    AfxSetShellOpenHandler(previousShell);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
