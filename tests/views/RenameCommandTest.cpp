// The data tree's rename command: asked first (7579), the pairs from the rename dialog, the
// renaming through the project document, which saves the project with its renamed measurement
// files, then 7555 and 7580; Cancel at the question renames nothing.
#include <gtest/gtest.h>

#include "views/ProgramFixture.h"

#include <filesystem>
#include <fstream>
#include <string>

#include "app/EditLogWnd.h"
#include "app/HSEAProject.h"
#include "app/OrvaneDoc.h"
#include "app/dialogs/DlgRenameSubsystems.h"
#include "core/SubsystemTable.h"
#include "daq/QBXSensorMap.h"
#include "daq/QtuChDB.h"
#include "daq/Sensor.h"
#include "daq/SensorProject.h"
#include "daq/SensorAssignment.h"
#include "expsea/HSEADaqData.h"
#include "platform/ui/DocViewDefs.h"
#include "support/MeasuredExampleCopy.h"
#include "support/ScriptedHost.h"
#include "views/DataTreeCommands.h"
#include "views/HSEADataTreeView.h"

namespace RenameCommandTest_cpp {

class RenameCommand : public ProgramFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartWithExample("kvrename", "Rename.orv"));
        m_view = dynamic_cast<CHSEADataTreeView*>(MainDoc()->FindDataTreeView());
        ASSERT_NE(m_view, nullptr);
    }
    void TearDown() override { EndProgram(); }
    void Command(UINT nID) { m_view->SendMessage(WM_COMMAND, nID, 0); }
    // What Check Missing Data Files writes to the output pane below its heading.
    std::string MissingDataFiles(CScriptedHost& host) {
        m_view->SelectElement(MainDoc()->GetProject()->GetDAQData(FALSE));
        host.AnswerMessageBox(IDOK);
        Command(datatree::kCmdCheckMissingDaqFiles);
        CString text;
        theApp.GetOutputWnd()->GetWindowText(text);
        const CString heading = LoadText(7408);
        return text.Find(heading) == 0 ? text.Mid(heading.GetLength()).GetString() : text.GetString();
    }

    CHSEADataTreeView* m_view = nullptr;
};

}  // namespace RenameCommandTest_cpp

using RenameCommandTest_cpp::RenameCommand;

TEST_F(RenameCommand, RenamesThroughTheDialogAndTellsTheOutcome) {
    CScriptedHost host;
    CHSEASubsystemTable& names = MainDoc()->GetProject()->GetSubsystemTable();
    ASSERT_GE(names.Index("WALL"), 0);

    host.AnswerMessageBox("renamed in every data set", IDCANCEL);
    Command(datatree::kCmdRenameSubsystems);
    EXPECT_TRUE(host.DialogsShown().empty());
    EXPECT_GE(names.Index("WALL"), 0);

    host.AnswerMessageBox("renamed in every data set", IDOK);
    host.OnDialog(CDlgRenameSubsystems::IDD, [](CWnd& d) {
        CScriptedHost::SelectText(d, CDlgRenameSubsystems::IDC_SUBSYSTEM, "WALL");
        CScriptedHost::SetText(d, CDlgRenameSubsystems::IDC_NEW_NAME, "Facade");
        CScriptedHost::Click(d, CDlgRenameSubsystems::IDC_ADD);
        CScriptedHost::Click(d, IDOK);
    });
    host.AnswerMessageBox("Done.", IDOK);
    host.AnswerMessageBox("Check the network diagrams", IDOK);
    Command(datatree::kCmdRenameSubsystems);
    EXPECT_LT(names.Index("WALL"), 0);
    EXPECT_GE(names.Index("Facade"), 0);
    // Saved with the new names.
    EXPECT_FALSE(MainDoc()->IsModified());
}

// The measured example's floor renamed DECK through the command: the project is saved with its
// renamed files, so File > Close without saving and File > Open find every run's file as before
// (Check Missing Data Files lists what it listed before, renamed); the runs' calculation logs and
// the plan follow, and the outcome is told as it is.
TEST_F(RenameCommand, MeasuredRunsFindTheirRenamedFilesAfterClosingWithoutSaving) {
    namespace fs = std::filesystem;
    CScriptedHost host;
    const fs::path measured = kvtest::CopyMeasuredExample(fs::path(m_home) / "measured");
    MainDoc()->SetModifiedFlag(FALSE);
    ASSERT_TRUE(theApp.CloseMainDocument());
    ASSERT_NE(theApp.OpenDocumentFile(measured.string().c_str()), nullptr);
    m_view = dynamic_cast<CHSEADataTreeView*>(MainDoc()->FindDataTreeView());
    ASSERT_NE(m_view, nullptr);
    const fs::path data = measured.parent_path() / "ExpData";
    ASSERT_TRUE(fs::exists(data / "CD000001_01-FLOOR-WALL.daq"));
    std::ofstream(data / "CD000001_01-FLOOR-WALL.log") << "calculation log";
    auto renamed = [](std::string text) {
        for (std::size_t p = text.find("FLOOR"); p != std::string::npos; p = text.find("FLOOR", p)) text.replace(p, 5, "DECK");
        return text;
    };
    const std::string missingBefore = MissingDataFiles(host);

    host.AnswerMessageBox("renamed in every data set", IDOK);
    // Runs whose files were missing before are reported first.
    if (!missingBefore.empty()) host.AnswerMessageBox("RenameErrorReport.txt", IDOK);
    host.OnDialog(CDlgRenameSubsystems::IDD, [](CWnd& d) {
        CScriptedHost::SelectText(d, CDlgRenameSubsystems::IDC_SUBSYSTEM, "FLOOR");
        CScriptedHost::SetText(d, CDlgRenameSubsystems::IDC_NEW_NAME, "DECK");
        CScriptedHost::Click(d, CDlgRenameSubsystems::IDC_ADD);
        CScriptedHost::Click(d, IDOK);
    });
    host.AnswerMessageBox(IDOK);
    host.AnswerMessageBox(IDOK);
    const std::size_t nShown = host.MessageBoxes().size();
    Command(datatree::kCmdRenameSubsystems);
    ASSERT_EQ(host.MessageBoxes().size(), nShown + (missingBefore.empty() ? 3 : 4));
    // Renamed it is, and it is said so.
    EXPECT_GE(MainDoc()->GetProject()->GetSubsystemTable().Index("DECK"), 0);
    for (std::size_t i = nShown; i < host.MessageBoxes().size(); i++)
        EXPECT_EQ(-1, host.MessageBoxes()[i].text.Find("cannot be renamed")) << host.MessageBoxes()[i].text.GetString();
    EXPECT_TRUE(fs::exists(data / "CD000001_01-DECK-WALL.daq"));
    EXPECT_FALSE(fs::exists(data / "CD000001_01-FLOOR-WALL.daq"));
    EXPECT_TRUE(fs::exists(data / "CD000001_01-DECK-WALL.log"));
    EXPECT_FALSE(fs::exists(data / "CD000001_01-FLOOR-WALL.log"));
    // The plan wires its sensors to DECK, and the sensor assignment lists DECK.
    CHSEADaqData* pData = MainDoc()->GetProject()->GetDAQData(FALSE);
    ASSERT_NE(pData, nullptr);
    ASSERT_GT(pData->GetSensorMapList()->GetCount(), 0);
    CQBXSensorMap* pPlan = pData->GetSensorMapList()->GetPlan(0);
    EXPECT_TRUE(pPlan->HasSubsystem("DECK"));
    EXPECT_FALSE(pPlan->HasSubsystem("FLOOR"));
    if (CSensorAssignment* pAssign = pData->GetSensorAssignment()) EXPECT_LT(pAssign->Find("FLOOR"), 0);
    // A new run of DECK finds its sensors: the channel database of the plan in effect wires them
    // to DECK, on the units whose bundles (named after the units) keep them.
    int nDeck = 0, nFloor = 0;
    const CQtuChDB::CItemList& items = *pData->GetQtuChDB()->GetItemList();
    for (int i = 0; i < items.GetCount(); i++) {
        nDeck += items[i]->GetSubsystem() == "DECK";
        nFloor += items[i]->GetSubsystem() == "FLOOR";
    }
    EXPECT_EQ(nDeck, 3);
    EXPECT_EQ(nFloor, 0);
    CSensorBundle* pUnit = pData->GetSensorProject()->FindBundle("00102-1");
    ASSERT_NE(pUnit, nullptr);
    EXPECT_EQ(pUnit->IndexOfSensor("ACC01"), 0);

    // File > Close, and No should it ask to save; then File > Open.
    if (MainDoc()->IsModified()) host.AnswerMessageBox(IDNO);
    theApp.m_pMainWnd->SendMessage(WM_COMMAND, ID_FILE_CLOSE, 0);
    ASSERT_EQ(MainDoc(), nullptr);
    ASSERT_NE(theApp.OpenDocumentFile(measured.string().c_str()), nullptr);
    m_view = dynamic_cast<CHSEADataTreeView*>(MainDoc()->FindDataTreeView());
    ASSERT_NE(m_view, nullptr);
    EXPECT_GE(MainDoc()->GetProject()->GetSubsystemTable().Index("DECK"), 0);
    EXPECT_EQ(MissingDataFiles(host), renamed(missingBefore));
    EXPECT_TRUE(MainDoc()->GetProject()->GetDAQData(FALSE)->GetSensorMapList()->GetPlan(0)->HasSubsystem("DECK"));
}
