// A new run measured on the measured example through the windows (headless): the data tree's
// new-run command and sheet, the measurement window with its acquisition settings on a
// simulated box, the run, and closing the window, which hands the measurement to the project.
// Once the project was saved as a new one the new run can be measured, and a run that replaces
// measured values in use is named first: Yes takes it into use, No keeps the values in use.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/DlgNewProject.h"
#include "app/HSEAProject.h"
#include "app/EditLogWnd.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "daq/Sensor.h"
#include "daq/QtuChDB.h"
#include "daq/dialogs/DlgExpPlanList.h"
#include "daq/DaqTestSupport.h"
#include "daq/MultiQBXInterface.h"
#include "daq/dialogs/DlgDAQConfig.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "measure/DAQExperiment.h"
#include "measure/ExpDoc.h"
#include "measure/ExpProject.h"
#include "measure/dialogs/review/ExpFrame.h"
#include "measure/dialogs/review/ExpTreeView.h"
#include "measure/dialogs/sheets/DlgDaqPicture.h"
#include "measure/dialogs/sheets/DlgExpDataManagement.h"
#include "measure/dialogs/sheets/DlgExpProperty2.h"
#include "platform/daqbox/SimBoxServer.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/TreeCtrl.h"
#include "platform/base/StringTable.h"
#include "support/MeasuredExampleCopy.h"
#include "support/RunMessages.h"
#include "support/ScriptedHost.h"
#include "views/DataTreeCommands.h"
#include "views/HSEADataTreeView.h"
#include "views/ProgramFixture.h"
#include "views/ProgramServices.h"

namespace MeasureNewRunTest_cpp {

namespace fs = std::filesystem;
using namespace datatree;

class MeasureNewRun : public ProgramFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartWithExample("kvnewrun", "Start.orv"));
        InstallProgramServices();
        const fs::path measured = kvtest::CopyMeasuredExample(fs::path(m_home) / "measured");
        MainDoc()->SetModifiedFlag(FALSE);
        ASSERT_TRUE(theApp.CloseMainDocument());
        ASSERT_NE(theApp.OpenDocumentFile(measured.string().c_str()), nullptr);
        ASSERT_NE(MainDoc(), nullptr);
        // The simulated box on a clock the test moves, laid out as the first box of a program
        // just started (its units 00101 to 00108, which the example's slot group names).
        m_previousSetup = CSimBoxServer::SetInstanceSetup([this](CSimBoxServer& b) {
            b.SetLayout(CSimBoxServer::DefaultLayout(1));
            b.SetClock(m_clock);
        });
        theApp.GetDAQInterface()->SetClock(m_clock);
        ASSERT_TRUE(theApp.GetDAQInterface()->AddBox(CLSID_QbxSimulatedServer));
    }
    void TearDown() override {
        if (CMultiQBXInterface* daq = theApp.GetDAQInterface()) {
            while (daq->GetBoxCount() > 0 && daq->RemoveBox(0)) {
            }
            daq->SetClock(nullptr);
        }
        CSimBoxServer::SetInstanceSetup(m_previousSetup);
        EndProgram();
    }

    CHSEADataTreeView* Tree() const { return dynamic_cast<CHSEADataTreeView*>(MainDoc()->FindDataTreeView()); }
    CHSEADaqData* Data() const { return MainDoc()->GetProject()->GetDAQData(FALSE); }
    CHSEAExp* Experiment(const char* name) const {
        CMElementList list;
        Data()->CollectByClass(RUNTIME_CLASS(CHSEAExp), list, -1);
        for (int i = 0; i < list.GetCount(); i++)
            if (list.GetAt(i)->GetName() == name) return static_cast<CHSEAExp*>(list.GetAt(i));
        return nullptr;
    }

    // The data tree's Save As into a new project folder through the new-project dialog.
    void SaveAsNewProject(CScriptedHost& host, const char* name) {
        const fs::path folder = fs::path(m_home) / name;
        host.OnDialog(CDlgNewProject::IDD, [&](CWnd& dlg) {
            CScriptedHost::SetText(dlg, CDlgNewProject::IDC_NAME, name);
            CScriptedHost::SetText(dlg, CDlgNewProject::IDC_FOLDER, folder.string().c_str());
            CScriptedHost::Click(dlg, IDOK);
        });
        Tree()->SelectElement(MainDoc()->GetProject());
        Tree()->SendMessage(WM_COMMAND, kCmdSaveAsNewProject, 0);
        ASSERT_TRUE(fs::exists(folder / (std::string(name) + ".orv")));
    }

    // Handles the program's messages, the clocks running 500 ms whenever the queue is empty,
    // until done or 30 s have passed.
    bool Run(const std::function<bool()>& done) {
        return kvtest::RunMessagesUntil(done, [this] { m_clock->Set(m_clock->Now() + 500); });
    }

    // A new run of the experiment made with the data tree's command and its sheet, measured in
    // its window (the hammer's settings, three taps a point), and the window closed: Yes computes
    // its SEA parameters; without nManagements No opens no data management, else Yes and the
    // script runs in each of that many data management dialogs; the run.
    // With bCopyPrevious FALSE the run keeps the sensors the sheet's default setting gives it
    // from the plan in effect. With bStored the new run takes the measurement stored in the
    // file of its number (a run measured before that the project did not keep): its window
    // opens with every excitation measured and is closed without a new acquisition.
    CDAQExperiment* MeasureNewRunOf(CScriptedHost& host, CHSEAExp* pExp, BOOL bCopyPrevious = TRUE, BOOL bStored = FALSE,
                                    int nManagements = 0, const CScriptedHost::DialogScript& management = {}) {
        const int nBefore = pExp->GetChildCount();
        Tree()->SelectElement(pExp);
        Tree()->SendMessage(WM_COMMAND, kCmdCreateDAQExperiment, 0);
        CDlgExpProperty2* pSheet = CDlgExpProperty2::FindFor(pExp);
        EXPECT_NE(pSheet, nullptr);
        if (!pSheet) return nullptr;
        EXPECT_EQ(pExp->GetChildCount(), nBefore + 1);
        auto* pRun = dynamic_cast<CDAQExperiment*>(pExp->GetChild(pExp->GetChildCount() - 1));
        // The sensors and settings of the run before.
        if (bCopyPrevious) {
            host.AnswerMessageBox(LoadText(CDlgExpProperty2::IDS_COPY_PREVIOUS), IDYES);
            CScriptedHost::Click(*pSheet, 57634);
        }
        // The subsystems without pictures are listed; OK goes on without them.
        host.OnDialog(CDlgCheckExpPics::IDD, [](CWnd& pics) { CScriptedHost::Click(pics, IDOK); });
        host.OnDialog(CDlgDAQConfig2::IDD, [](CWnd& cfg) {
            CScriptedHost::SelectText(cfg, CDlgDAQConfigBase::IDC_SENSOR, "HAMMER");
            CScriptedHost::Select(cfg, CDlgDAQConfigBase::IDC_CHANNEL, 0);
            CScriptedHost::SetText(cfg, CDlgDAQConfigBase::IDC_REPEAT_COUNT, "3");
            CScriptedHost::Click(cfg, IDOK);
        });
        CScriptedHost::Click(*pSheet, IDOK);
        AfxPumpMessages();
        auto* pFrame = pRun ? dynamic_cast<CExpFrame*>(pRun->GetExpWindow()) : nullptr;
        EXPECT_NE(pFrame, nullptr);
        if (!pFrame) return nullptr;
        CExpTreeView* pView = pFrame->GetTreeView();
        CExpDoc* pDoc = pView->GetDocument();
        EXPECT_EQ(1, pDoc->IsMeasuringAllowed());
        CExpProject* pMeasured = pDoc->GetProject(0);
        pView->SelectElement(pMeasured);
        CTestCmdUI ui;
        ui.m_nID = CExpTreeView::kCmdStart;
        ui.DoUpdate(pView, FALSE);
        EXPECT_TRUE(ui.m_bEnabled) << "the new run cannot be measured";
        if (!ui.m_bEnabled) return nullptr;
        EXPECT_EQ(pMeasured->IsComplete(), bStored);
        if (!bStored) {
            pView->SendMessage(WM_COMMAND, CExpTreeView::kCmdStart, 0);
            EXPECT_TRUE(Run([&] { return pDoc->IsIdle() == 1; }));
            EXPECT_TRUE(pMeasured->IsComplete());
        }
        host.AnswerMessageBox("Compute the SEA parameters", IDYES);
        pFrame->SendMessage(WM_CLOSE);
        EXPECT_TRUE(pMeasured->HasSEAResultsData());
        host.AnswerMessageBox("data management", nManagements > 0 ? IDYES : IDNO);
        for (int i = 0; i < nManagements; i++) host.OnDialog(CDlgExpDataManagement::IDD, management);
        pFrame->SendMessage(WM_CLOSE);
        AfxPumpMessages();
        EXPECT_EQ(pRun->GetExpWindow(), nullptr);
        return pRun;
    }

    std::shared_ptr<daqtest::CManualClock> m_clock = std::make_shared<daqtest::CManualClock>();
    CSimBoxServer::Setup m_previousSetup;
};

}  // namespace MeasureNewRunTest_cpp

using MeasureNewRunTest_cpp::MeasureNewRun;

// Saved as a new project, the example's runs stay as measured before; a new run of the floor and
// wall measures, and closing its window names the run it replaces, which leaves the project on
// Yes.
TEST_F(MeasureNewRun, AfterSaveAsANewRunIsMeasuredAndReplacesTheOldOneOnYes) {
    CScriptedHost host;
    ASSERT_NO_FATAL_FAILURE(SaveAsNewProject(host, "Moved"));
    CHSEAExp* pExp = Experiment("CD000001-[FLOOR] <-> [WALL]");
    ASSERT_NE(pExp, nullptr);
    ASSERT_EQ(pExp->GetChildCount(), 1);
    CDAQExperiment* pOld = pExp->FindDAQExperiment(1);
    ASSERT_NE(pOld, nullptr);

    host.AnswerMessageBox("replaces the measured values of #01, which leaves the project", IDYES);
    CDAQExperiment* pRun = MeasureNewRunOf(host, pExp);
    ASSERT_NE(pRun, nullptr);
    EXPECT_EQ(pRun->GetSerialNumber(), 2);
    EXPECT_TRUE(pRun->IsEnabled());
    EXPECT_EQ(pExp->GetChildCount(), 1);
    EXPECT_EQ(pExp->FindDAQExperiment(1), nullptr);
    EXPECT_FALSE(pRun->FindDAQFile(FALSE).IsEmpty());
}

// The walk in the example as it is: a second run of the floor and wall measured, its
// window closed. The question names the run in use; No keeps it in use, so that Recalculate
// Experimental Data gives the measured CLFs, DLFs and energy ratios of before, and the new run
// (with the energy-ratio runs derived from it) stays beside it, not in use.
TEST_F(MeasureNewRun, ANewRunReplacesTheRunInUseOnlyAfterTheQuestion) {
    CScriptedHost host;
    CHSEAExp* pExp = Experiment("CD000001-[FLOOR] <-> [WALL]");
    ASSERT_NE(pExp, nullptr);
    CDAQExperiment* pOld = pExp->FindDAQExperiment(1);
    ASSERT_NE(pOld, nullptr);
    ASSERT_TRUE(pOld->IsEnabled());
    auto values = [this] {
        std::vector<double> v;
        const int nBands = Data()->GetBandCount();
        for (const char* s : {"FLOOR-F", "WALL-F"})
            for (const char* r : {"FLOOR-F", "WALL-F"})
                for (int k = 0; k < nBands; k++) {
                    v.push_back(std::string(s) == r ? Data()->GetTotalDlf(s, k) : Data()->GetDirectClf(s, r, k));
                    if (std::string(s) != r) v.push_back(Data()->GetEnergyRatioAt(s, r, k, TRUE, FALSE));
                }
        return v;
    };
    const std::vector<double> before = values();

    host.AnswerMessageBox("The new run #02 of CD000001-[FLOOR] <-> [WALL] replaces the measured values of #01.", IDNO);
    CDAQExperiment* pRun = MeasureNewRunOf(host, pExp);
    ASSERT_NE(pRun, nullptr);
    EXPECT_EQ(pExp->GetChildCount(), 2);
    EXPECT_TRUE(pOld->IsEnabled());
    EXPECT_FALSE(pRun->IsEnabled());
    EXPECT_TRUE(CHSEAExp::HoldsData(pRun));
    std::vector<CDAQExperiment*> derived;
    ASSERT_TRUE(Data()->FindCDPairExperiments(pRun, 1, derived));
    for (CDAQExperiment* p : derived) EXPECT_FALSE(p->IsEnabled()) << p->GetParent()->GetName().GetString();

    Tree()->SelectElement(Data());
    host.AnswerMessageBox("recalculated", IDNO);
    host.AnswerMessageBox(LoadText(datatree::kMsgDone), IDOK);
    Tree()->SendMessage(WM_COMMAND, datatree::kCmdRecalcExpData, 0);
    const std::vector<double> after = values();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); i++) EXPECT_DOUBLE_EQ(after[i], before[i]) << i;
}

// The example's plan put into effect (Measurement Plan > Select from Plan List..., the plan, Put
// into effect) gives every subsystem all its sensors in a new run of each experiment: the plan
// keeps each terminal unit to one subsystem and the hammer to a unit of its own, so the default
// setting finds every unit's bundle, and the Output pane reports nothing. The new run of the
// plates is measured with those sensors.
TEST_F(MeasureNewRun, ANewRunOfTheExampleGetsEverySensorOfThePlanInEffect) {
    CScriptedHost host;
    theApp.m_pMainWnd->SendMessage(WM_COMMAND, COrvaneDoc::kCmdExpPlanListSelect, 0);
    CDlgExpPlanList* pPlans = CDlgExpPlanList::GetInstance();
    ASSERT_NE(pPlans, nullptr);
    ASSERT_EQ(pPlans->GetList().GetItemCount(), 1);
    pPlans->GetList().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    host.AnswerMessageBox("is now in effect", IDOK);
    CScriptedHost::Click(*pPlans, CDlgExpPlanList::IDC_APPLY);
    pPlans->OnCancel();
    EXPECT_EQ(Data()->GetQtuChDB()->GetItemList()->GetCount(), 8);
    if (CEditLogWnd* pOutput = theApp.GetOutputWnd()) pOutput->SetWindowText("");

    struct Case {
        const char* experiment;
        const char* sensors[2][3];
    };
    const Case cases[] = {
        {"CD000001-[FLOOR] <-> [WALL]", {{"ACC01", "ACC02", "ACC03"}, {"ACC04", "ACC05", "ACC06"}}},
        {"CD000002-[FLOOR] <-> [ROOM]", {{"ACC01", "ACC02", "ACC03"}, {"MIC01", "MIC02", nullptr}}},
        {"CD001002-[WALL] <-> [ROOM]", {{"ACC04", "ACC05", "ACC06"}, {"MIC01", "MIC02", nullptr}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.experiment);
        CHSEAExp* pExp = Experiment(c.experiment);
        ASSERT_NE(pExp, nullptr);
        Tree()->SelectElement(pExp);
        Tree()->SendMessage(WM_COMMAND, datatree::kCmdCreateDAQExperiment, 0);
        CDlgExpProperty2* pSheet = CDlgExpProperty2::FindFor(pExp);
        ASSERT_NE(pSheet, nullptr);
        auto* pRun = dynamic_cast<CDAQExperiment*>(pExp->GetChild(pExp->GetChildCount() - 1));
        ASSERT_NE(pRun, nullptr);
        for (int i = 0; i < 2; i++) {
            CSensorGroup* pGroup = pRun->GetSensorGroup(i);
            ASSERT_NE(pGroup, nullptr);
            std::vector<std::string> ids;
            for (int m = 0; m < pGroup->GetMemberCount(); m++) ids.push_back(pGroup->GetMemberSensorID(m).GetString());
            std::vector<std::string> expected;
            for (const char* id : c.sensors[i])
                if (id) expected.push_back(id);
            EXPECT_EQ(ids, expected) << pRun->GetSubsystemName(i).GetString();
        }
        CString strOutput;
        if (CEditLogWnd* pOutput = theApp.GetOutputWnd()) pOutput->GetWindowText(strOutput);
        EXPECT_EQ(strOutput.Find("NOT FOUND"), -1) << strOutput.GetString();
        const int nRuns = pExp->GetChildCount();
        CScriptedHost::Click(*pSheet, IDCANCEL);
        AfxPumpMessages();
        EXPECT_EQ(pExp->GetChildCount(), nRuns - 1);  // Cancel takes the new run away again
    }

    host.AnswerMessageBox("replaces the measured values of #01", IDNO);
    CDAQExperiment* pRun = MeasureNewRunOf(host, Experiment("CD000001-[FLOOR] <-> [WALL]"), FALSE);
    ASSERT_NE(pRun, nullptr);
    EXPECT_TRUE(CHSEAExp::HoldsData(pRun));
}

// A run measured and then dropped (File > Close, No to saving) leaves its file and its ER runs'
// files on disk, which no run of the project names once it is opened again. The next new run
// takes that number and, as a new run whose file exists, the measurement stored in it; closing
// its window makes its ER runs again in place of the files left behind (the Output pane says
// which it replaced), rather than refusing them because the files exist.
TEST_F(MeasureNewRun, ARunDroppedWithoutSavingDoesNotBlockTheNextOne) {
    namespace fs = std::filesystem;
    CScriptedHost host;
    const CString strProject = MainDoc()->GetPathName();
    const char* kPair = "CD000001-[FLOOR] <-> [WALL]";
    std::vector<std::string> files;
    for (BOOL bStored : {FALSE, TRUE}) {
        SCOPED_TRACE(bStored ? "after the project was opened again" : "first");
        CHSEAExp* pExp = Experiment(kPair);
        ASSERT_NE(pExp, nullptr);
        ASSERT_EQ(pExp->GetChildCount(), 1);
        if (CEditLogWnd* pOutput = theApp.GetOutputWnd()) pOutput->SetWindowText("");
        host.AnswerMessageBox("replaces the measured values of #01", IDNO);
        CDAQExperiment* pRun = MeasureNewRunOf(host, pExp, TRUE, bStored);
        ASSERT_NE(pRun, nullptr);
        EXPECT_EQ(pRun->GetSerialNumber(), 2);
        std::vector<CDAQExperiment*> derived;
        ASSERT_TRUE(Data()->FindCDPairExperiments(pRun, 1, derived));
        ASSERT_EQ(derived.size(), 2u);
        std::vector<std::string> paths{pRun->GetDAQFilePath().GetString()};
        for (CDAQExperiment* p : derived) {
            EXPECT_TRUE(CHSEAExp::HoldsData(p)) << p->GetParent()->GetName().GetString();
            paths.push_back(p->GetDAQFilePath().GetString());
        }
        for (const std::string& path : paths) EXPECT_TRUE(fs::exists(path)) << path;
        CString strOutput;
        if (CEditLogWnd* pOutput = theApp.GetOutputWnd()) pOutput->GetWindowText(strOutput);
        EXPECT_EQ(strOutput.Find("exists already"), -1) << strOutput.GetString();
        if (!bStored) {
            files = paths;
            EXPECT_EQ(strOutput.Find("was replaced"), -1) << strOutput.GetString();
            // File > Close, No to saving, and the project opened again.
            host.AnswerMessageBox("Save changes", IDNO);
            theApp.m_pMainWnd->SendMessage(WM_COMMAND, ID_FILE_CLOSE, 0);
            ASSERT_EQ(MainDoc(), nullptr);
            ASSERT_NE(theApp.OpenDocumentFile(strProject), nullptr);
        } else {
            EXPECT_EQ(paths, files);
            for (std::size_t i = 1; i < files.size(); i++)
                EXPECT_NE(strOutput.Find((fs::path(files[i]).filename().string() + ", which no run of the project named, was replaced").c_str()), -1)
                    << strOutput.GetString();
        }
    }
}

// Closing a new run of the floor and wall with the data management asked for runs it for each
// energy-ratio experiment made of the run: each dialog names that experiment and, in its caption,
// the run whose energy ratios it holds.
TEST_F(MeasureNewRun, TheDataManagementOfTheEnergyRatiosOfANewRunNamesTheRun) {
    CScriptedHost host;
    CHSEAExp* pExp = Experiment("CD000001-[FLOOR] <-> [WALL]");
    ASSERT_NE(pExp, nullptr);
    host.AnswerMessageBox("replaces the measured values of #01", IDYES);
    std::vector<CString> names, captions;
    CDAQExperiment* pRun = MeasureNewRunOf(host, pExp, TRUE, FALSE, 2, [&](CWnd& dlg) {
        CString strName, strCaption;
        dlg.GetDlgItemText(CDlgExpDataManagement::IDC_NAME, strName);
        dlg.GetWindowText(strCaption);
        names.push_back(strName);
        captions.push_back(strCaption);
        CScriptedHost::Click(dlg, IDCANCEL);
    });
    ASSERT_NE(pRun, nullptr);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], CString("ER000001-[FLOOR] -> [WALL]"));
    EXPECT_EQ(names[1], CString("ER001000-[WALL] -> [FLOOR]"));
    for (const CString& strCaption : captions)
        EXPECT_NE(strCaption.Find("CD000001-[FLOOR] <-> [WALL] #02"), -1) << strCaption.GetString();
}

// The window of an energy-ratio run made of a measured pair shows its data only: the acquisition
// settings, which would connect no box there, are disabled with the start and the gains.
TEST_F(MeasureNewRun, AWindowOfADerivedRunOffersNoAcquisitionSettings) {
    CScriptedHost host;
    CHSEAExp* pExp = Experiment("ER000001-[FLOOR] -> [WALL]");
    ASSERT_NE(pExp, nullptr);
    CDAQExperiment* pRun = pExp->FindDAQExperiment(1);
    ASSERT_NE(pRun, nullptr);
    host.AnswerMessageBox("Measuring is not possible", IDOK);
    Tree()->SendMessage(datatree::kMsgOpenDaqExperiment, 0, reinterpret_cast<LPARAM>(pExp));
    AfxPumpMessages();
    auto* pFrame = dynamic_cast<CExpFrame*>(pRun->GetExpWindow());
    ASSERT_NE(pFrame, nullptr);
    CExpTreeView* pView = pFrame->GetTreeView();
    ASSERT_EQ(0, pView->GetDocument()->IsMeasuringAllowed());
    pView->SelectElement(pView->GetDocument()->GetProject(0));
    for (UINT nID : {CExpTreeView::kCmdAcquisitionConfig, CExpTreeView::kCmdStart, CExpTreeView::kCmdGainSetting}) {
        CTestCmdUI ui;
        ui.m_nID = nID;
        ui.DoUpdate(pView, FALSE);
        EXPECT_FALSE(ui.m_bEnabled) << nID;
    }
    host.AnswerMessageBox("data management", IDNO);
    pFrame->SendMessage(WM_CLOSE);
    AfxPumpMessages();
}

// A new run whose acquisition settings are cancelled measures nothing: its window stays open
// with the start disabled, and closed it takes the run along, so that the project is left with
// no empty run (the ER000001 #02) and the next run takes the same number again.
TEST_F(MeasureNewRun, ARunWhoseAcquisitionSettingsWereCancelledGoesWithItsWindow) {
    CScriptedHost host;
    CHSEAExp* pExp = Experiment("ER000001-[FLOOR] -> [WALL]");
    ASSERT_NE(pExp, nullptr);
    const int nBefore = pExp->GetChildCount();
    Tree()->SelectElement(pExp);
    Tree()->SendMessage(WM_COMMAND, datatree::kCmdCreateDAQExperiment, 0);
    CDlgExpProperty2* pSheet = CDlgExpProperty2::FindFor(pExp);
    ASSERT_NE(pSheet, nullptr);
    ASSERT_EQ(pExp->GetChildCount(), nBefore + 1);
    auto* pRun = dynamic_cast<CDAQExperiment*>(pExp->GetChild(nBefore));
    ASSERT_NE(pRun, nullptr);
    const CString strRun = pRun->GetName();
    const int nNumber = pRun->GetSerialNumber();
    host.AnswerMessageBox(LoadText(CDlgExpProperty2::IDS_COPY_PREVIOUS), IDYES);
    CScriptedHost::Click(*pSheet, 57634);
    host.OnDialog(CDlgCheckExpPics::IDD, [](CWnd& pics) { CScriptedHost::Click(pics, IDOK); });
    bool bCancelled = false;
    host.OnDialog(CDlgDAQConfig2::IDD, [&](CWnd& cfg) {
        bCancelled = true;
        CScriptedHost::Click(cfg, IDCANCEL);
    });
    CScriptedHost::Click(*pSheet, IDOK);
    AfxPumpMessages();
    ASSERT_TRUE(bCancelled);
    auto* pFrame = dynamic_cast<CExpFrame*>(pRun->GetExpWindow());
    ASSERT_NE(pFrame, nullptr);
    CExpTreeView* pView = pFrame->GetTreeView();
    pView->SelectElement(pView->GetDocument()->GetProject(0));
    CTestCmdUI ui;
    ui.m_nID = CExpTreeView::kCmdStart;
    ui.DoUpdate(pView, FALSE);
    EXPECT_FALSE(ui.m_bEnabled) << "a cancelled configuration lets the run start";

    host.AnswerMessageBox("data management", IDNO);
    pFrame->SendMessage(WM_CLOSE);
    AfxPumpMessages();
    EXPECT_EQ(pExp->GetChildCount(), nBefore) << strRun.GetString() << " stayed";
    int nItems = 0;
    const CTreeCtrl& items = Tree()->GetTreeCtrl();
    for (HTREEITEM h = items.GetChildItem(Tree()->FindItem(pExp)); h; h = items.GetNextSiblingItem(h)) nItems++;
    EXPECT_EQ(nItems, nBefore) << "the data tree still lists it";
    // The next run takes its number.
    Tree()->SelectElement(pExp);
    Tree()->SendMessage(WM_COMMAND, datatree::kCmdCreateDAQExperiment, 0);
    ASSERT_EQ(pExp->GetChildCount(), nBefore + 1);
    EXPECT_EQ(static_cast<CDAQExperiment*>(pExp->GetChild(nBefore))->GetSerialNumber(), nNumber);
    if (CDlgExpProperty2* pAgain = CDlgExpProperty2::FindFor(pExp)) CScriptedHost::Click(*pAgain, IDCANCEL);
    AfxPumpMessages();
}
