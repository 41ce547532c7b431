// The measured example moved to a new project folder through the windows: File/Open of a copy of
// examples/two_plates_room_acquired.orv with its ExpData, the data tree's Save As into a new
// project folder through the new-project dialog, File/Close, the old folder deleted, File/Open of
// the saved project: every run still finds its ".daq" file and recalculates to the SEA parameters
// stored with it. Each step saves a screenshot (measured_save_as_NN_<step>.png).
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTreeWidget>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ScenarioSupport.h"
#include "qt/ProgramStart.h"
#include "app/DlgNewProject.h"
#include "app/HSEAProject.h"
#include "app/MainFrm.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "app/RegOptions.h"
#include "app/dialogs/DocumentDialogs.h"
#include "expsea/DAQCalculator.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "import/dialogs/ImportDialogs.h"
#include "platform/base/Shell.h"
#include "solver/dialogs/SolverDialogs.h"
#include "views/DataTreeCommands.h"
#include "views/DataTreeOwners.h"
#include "views/HSEADataTreeView.h"

namespace MeasuredSaveAsScenarioTest_cpp {

using namespace kvscenario;
namespace fs = std::filesystem;

std::string SaveAsShot(int nStep, const char* name) {
    char buf[96];
    std::snprintf(buf, sizeof(buf), "measured_save_as_%02d_%s", nStep, name);
    return buf;
}

// The measured CLFs of both ways of every pair and the total DLFs, band by band.
std::vector<double> MeasuredValues(CHSEADaqData& data) {
    std::vector<double> values;
    const int nBands = data.GetBandCount();
    std::vector<double> band(static_cast<std::size_t>(nBands));
    for (const char* s : {"FLOOR-F", "WALL-F", "ROOM-"})
        for (const char* r : {"FLOOR-F", "WALL-F", "ROOM-"}) {
            if (std::string(s) == r) data.GetTotalDlfs(s, band.data(), nBands);
            else data.GetDirectClfs(s, r, band.data(), nBands);
            values.insert(values.end(), band.begin(), band.end());
        }
    return values;
}

}  // namespace MeasuredSaveAsScenarioTest_cpp

TEST(MeasuredSaveAsScenario, SaveAsIntoANewFolderTakesTheMeasuredDataAlong) {
    using namespace MeasuredSaveAsScenarioTest_cpp;
    InstallImportDialogs();
    InstallSolverDialogs();
    InstallDocumentDialogs();
    InstallDataTreeOwners();
    SetAutoCheckSetting(0);
    auto previousShell = AfxSetShellOpenHandler([](const CString&) { return TRUE; });
    std::string dir = (fs::temp_directory_path() / "kvsaveas-XXXXXX").string();
    ASSERT_NE(nullptr, ::mkdtemp(dir.data()));
    const fs::path examples = fs::path(KV_SOURCE_DIR) / "examples";
    const fs::path oldFolder = fs::path(dir) / "Acquired";
    fs::create_directories(oldFolder / "ExpData");
    fs::copy_file(examples / "two_plates_room_acquired.orv", oldFolder / "two_plates_room_acquired.orv");
    // The measured pairs' runs (the other files are the ER runs made of them).
    int nRuns = 0;
    for (const auto& entry : fs::directory_iterator(examples / "ExpData"))
        if (entry.path().extension() == ".daq") {
            fs::copy_file(entry.path(), oldFolder / "ExpData" / entry.path().filename());
            if (entry.path().filename().string().rfind("CD", 0) == 0) nRuns++;
        }
    ASSERT_GT(nRuns, 0);

    // 1. The program starts; File/Open the copy of the measured example.
    CMainFrame* frame = StartProgram();
    ASSERT_NE(frame, nullptr);
    QWidget* top = KvQtWidget(frame)->window();
    CMessageBoxes boxes;
    bool bOpened = false;
    WhenFileDialog((oldFolder / "two_plates_room_acquired.orv").string(), SaveAsShot(1, "open_dialog"), &bOpened);
    frame->SendMessage(WM_COMMAND, ID_FILE_OPEN, 0);
    Settle();
    ASSERT_TRUE(bOpened);
    auto* doc = dynamic_cast<COrvaneDoc*>(theApp.GetMainDocument());
    ASSERT_NE(doc, nullptr);
    QTreeWidget* tree = DataTree(doc);
    ASSERT_NE(tree, nullptr);
    tree->expandAll();
    Settle();
    EXPECT_GT(DistinctColours(Screenshot(top, SaveAsShot(2, "example_opened").c_str())), 3);
    ASSERT_NE(doc->GetProject()->GetDAQData(FALSE), nullptr);
    const std::vector<double> stored = MeasuredValues(*doc->GetProject()->GetDAQData(FALSE));

    // 2. The data tree's Save As into a new project folder, through the new-project dialog.
    const fs::path newFolder = fs::path(dir) / "Moved";
    ClickItem(tree, {tree->topLevelItem(0)->text(0)});
    bool bNamed = false;
    WhenShown(CDlgNewProject::IDD, [&](CWnd& dlg) {
        Type(Widget<QLineEdit>(dlg, CDlgNewProject::IDC_NAME), "Moved");
        Type(Widget<QLineEdit>(dlg, CDlgNewProject::IDC_FOLDER), newFolder.string());
        Settle();
        Screenshot(KvQtWidget(&dlg)->window(), SaveAsShot(3, "new_project_dialog").c_str());
        Click(dlg, IDOK);
    }, &bNamed);
    frame->SendMessage(WM_COMMAND, datatree::kCmdSaveAsNewProject, 0);
    Settle();
    ASSERT_TRUE(bNamed);
    ASSERT_TRUE(fs::exists(newFolder / "Moved.orv"));

    // 3. File/Close, and the old folder goes.
    frame->SendMessage(WM_COMMAND, ID_FILE_CLOSE, 0);
    Settle();
    EXPECT_EQ(theApp.GetMainDocument(), nullptr);
    fs::remove_all(oldFolder);

    // 4. File/Open of the saved project: every run finds its file and recalculates to the stored
    //    SEA parameters.
    bool bReopened = false;
    WhenFileDialog((newFolder / "Moved.orv").string(), SaveAsShot(4, "reopen_dialog"), &bReopened);
    frame->SendMessage(WM_COMMAND, ID_FILE_OPEN, 0);
    Settle();
    ASSERT_TRUE(bReopened);
    doc = dynamic_cast<COrvaneDoc*>(theApp.GetMainDocument());
    ASSERT_NE(doc, nullptr);
    tree = DataTree(doc);
    ASSERT_NE(tree, nullptr);
    tree->expandAll();
    Settle();
    EXPECT_GT(DistinctColours(Screenshot(top, SaveAsShot(5, "reopened").c_str())), 3);
    CHSEADaqData* data = doc->GetProject()->GetDAQData(FALSE);
    ASSERT_NE(data, nullptr);
    std::vector<CHSEAExp*> experiments;
    data->GetExperiments(experiments, 0, TRUE);
    ASSERT_EQ(static_cast<int>(experiments.size()), nRuns);
    CDAQCalculator calculator;
    calculator.AddExperiments(std::vector<CMElement*>(experiments.begin(), experiments.end()), TRUE);
    EXPECT_EQ(calculator.Run(), 1);
    CString strReport;
    EXPECT_EQ(CDAQCalcReport(calculator).GetReportText(strReport, -1), 0) << strReport.GetString();
    ASSERT_TRUE(doc->RecalcExpData(FALSE));
    const std::vector<double> recalculated = MeasuredValues(*doc->GetProject()->GetDAQData(FALSE));
    ASSERT_EQ(recalculated.size(), stored.size());
    for (std::size_t i = 0; i < stored.size(); i++)
        EXPECT_NEAR(recalculated[i], stored[i], 1e-5 * std::abs(stored[i])) << "value " << i;

    doc->SetModifiedFlag(FALSE);
    frame->PostMessage(WM_CLOSE);
    EXPECT_EQ(theApp.Run(), 0);
    for (const std::string& text : boxes.Unexpected()) ADD_FAILURE() << "unexpected message: " << text;
    AfxSetShellOpenHandler(previousShell);
    std::error_code ec;
    fs::remove_all(dir, ec);
}
