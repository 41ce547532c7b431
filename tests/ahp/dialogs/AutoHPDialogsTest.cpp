// The run dialog of the automatic hybrid process and its setup sheet, driven through the
// scripted host on the run fixture: refused starts, the workbook import, the buttons of a run,
// Stop, its question that holds the run and the stopped run's dialog, a finished run and what it
// records, and the pages of the setup sheet.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>

#include "ahp/AHPProcessState.h"
#include "ahp/AHPSetting.h"
#include "ahp/AHPVersion.h"
#include "ahp/AutoHP.h"
#include "ahp/dialogs/DlgAutoHP.h"
#include "ahp/dialogs/PSheetAHPSetup.h"
#include "app/OrvaneDoc.h"
#include "core/TreeNode.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/TreeCtrl.h"
#include "platform/ui/UiHost.h"
#include "support/HybridFixture.h"
#include "support/ScriptedHost.h"

using kvtest::CAHPRunFixture;

namespace {

std::string AutoHPDialogText(UINT nID) {
    CString s;
    s.LoadString(nID);
    return s.str();
}

std::string AutoHPDialogFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const CString kRunWorkbook = CString(KV_FIXTURES_DIR) + "/ahp/ahp_run.xls";
// The run workbook with the AC_REPEAT_COUNT "3x": its import fails.
const CString kBadCountWorkbook = CString(KV_FIXTURES_DIR) + "/ahp/ahp_run_bad_count.xls";

// The question of a start on a model of the update type that the run cannot change.
std::string AutoHPAskUnchanged(const char* type) {
    CString strReason, strAsk;
    strReason.Format(CAutoHP::IDS_AHP_MODEL_UNCHANGED, type);
    strAsk.Format(CDlgAutoHP::IDS_ASK_RUN_UNCHANGED, strReason.GetString());
    return strAsk.str();
}

// Holds the worker inside a callback of its own until the user-interface thread lets it go, so
// that the test looks at the dialog while the run is surely under way.
class CAutoHPDialogGate {
public:
    void Hold() {
        std::unique_lock<std::mutex> lock(m_lock);
        if (m_bUsed) return;
        m_bUsed = m_bReached = true;
        m_cv.notify_all();
        m_cv.wait(lock, [this] { return m_bReleased; });
    }
    bool Reached() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_bReached;
    }
    void Release() {
        std::lock_guard<std::mutex> lock(m_lock);
        m_bReleased = true;
        m_cv.notify_all();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_cv;
    bool m_bUsed = false, m_bReached = false, m_bReleased = false;
};

struct AutoHPDialogs : ::testing::Test {
    CAHPRunFixture f;
    CScriptedHost host;
    CAutoHPDialogGate gate;

    AutoHPDialogs() {
        AfxSetUiThread();
        // The worker's per-band save: the first one holds the run for the test.
        f.onSaveProjectQuietly = [this] {
            gate.Hold();
            return 1;
        };
        f.onCheckModelAfterRun = [](CHSEAData*, LPCTSTR) { return 1; };
    }
    ~AutoHPDialogs() override {
        gate.Release();
        for (CHSEAModelData* pModel : {f.full, f.sacs})
            if (CDlgAutoHP* pDlg = CDlgAutoHP::FindForModel(pModel)) {
                if (pDlg->GetAutoHP()) pDlg->GetAutoHP()->WaitForFinish();
                CDlgAutoHP::DestroyForModel(pModel);
            }
        ClearAHPAbort();
    }

    static BOOL Enabled(CWnd& dlg, int nID) { return dlg.GetDlgItem(nID)->IsWindowEnabled(); }
    // Handles the worker's messages until the condition holds (at most half a minute).
    template <class Condition>
    static bool PumpUntil(Condition done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            AfxPumpMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // The import command with the workbook; nAnswer 0: no message of the dialog follows.
    void Import(CDlgAutoHP& dlg, int nAnswer, const CString& workbook = kRunWorkbook) {
        host.AnswerMessageBox(AutoHPDialogText(CDlgAutoHP::IDS_ASK_IMPORT).c_str(), IDYES);
        host.AnswerFileDialog({workbook});
        if (nAnswer) host.AnswerMessageBox(AutoHPDialogText(nAnswer).c_str(), IDOK);
        CScriptedHost::Click(dlg, CDlgAutoHP::IDC_IMPORT);
    }
};

}  // namespace

// No band refuses the start; the workbook enables OK; a start changes the buttons, the dialog
// refuses to close during the run, and Stop with Yes ends the run with 7772, the dialog open.
TEST_F(AutoHPDialogs, RunDialogStartsFromTheWorkbookAndStopEndsTheRun) {
    CDlgAutoHP* pDlg = CDlgAutoHP::OpenForModel(f.full, nullptr);
    ASSERT_NE(pDlg, nullptr);
    EXPECT_EQ(CDlgAutoHP::OpenForModel(f.full, nullptr), nullptr);  // one dialog per model
    CDlgAutoHP& dlg = *pDlg;
    EXPECT_FALSE(Enabled(dlg, IDOK));
    EXPECT_TRUE(Enabled(dlg, IDCANCEL));
    EXPECT_FALSE(Enabled(dlg, CDlgAutoHP::IDC_STOP));
    ASSERT_EQ(dlg.AC_SRC_GROUP.size(), 1u);
    EXPECT_EQ(dlg.AC_SRC_GROUP[0]->GetCount(), 1);  // the acoustic source C1 of the model's results

    host.AnswerMessageBox(AutoHPDialogText(CDlgAutoHP::IDS_NO_BAND).c_str(), IDOK);
    EXPECT_EQ(dlg.Start(), 0);
    EXPECT_EQ(g_bAHPRunning.load(), 0);

    Import(dlg, CDlgAutoHP::IDS_IMPORTED);
    ASSERT_EQ(host.FileDialogs().size(), 1u);
    EXPECT_EQ(host.FileDialogs()[0].filters.size(), 2u);
    EXPECT_TRUE(Enabled(dlg, IDOK));
    EXPECT_EQ(dlg.FREQ, (std::vector<WORD>{1, 3}));
    ASSERT_EQ(dlg.ST_SRC_GROUP.size(), 1u);
    EXPECT_EQ(dlg.ST_SRC_GROUP[0]->GetCount(), 2);
    // A group row whose target value is 0 takes the target error.
    EXPECT_EQ(dlg.m_mapTargetValue.size(), 3u);
    EXPECT_EQ(dlg.m_mapTargetValue.rbegin()->second, 0.5);

    // A failed import says why and leaves the settings and OK as they were.
    f.messages.clear();
    Import(dlg, 0, kBadCountWorkbook);
    ASSERT_EQ(f.messages.size(), 1u);
    EXPECT_EQ(f.messages[0].first, 8148u);
    EXPECT_NE(f.messages[0].second.find(": AC_REPEAT_COUNT (B7)."), std::string::npos) << f.messages[0].second;
    EXPECT_TRUE(Enabled(dlg, IDOK));
    EXPECT_EQ(dlg.FREQ, (std::vector<WORD>{1, 3}));
    EXPECT_EQ(dlg.AC_REPEAT_COUNT, 1);
    EXPECT_EQ(dlg.m_mapTargetValue.size(), 3u);

    // The FULL model lets the run change nothing: the start asks, and No starts nothing.
    host.AnswerMessageBox(AutoHPAskUnchanged("FULL").c_str(), IDNO);
    CScriptedHost::Click(dlg, IDOK);
    EXPECT_EQ(g_bAHPRunning.load(), 0);
    EXPECT_FALSE(dlg.IsRunActive());
    host.AnswerMessageBox(AutoHPAskUnchanged("FULL").c_str(), IDYES);
    CScriptedHost::Click(dlg, IDOK);
    ASSERT_TRUE(PumpUntil([&] { return gate.Reached(); }));
    EXPECT_FALSE(Enabled(dlg, IDOK));
    EXPECT_FALSE(Enabled(dlg, IDCANCEL));
    EXPECT_FALSE(Enabled(dlg, CDlgAutoHP::IDC_IMPORT));
    EXPECT_TRUE(Enabled(dlg, CDlgAutoHP::IDC_STOP));
    EXPECT_TRUE(IsAHPRunElement(f.full));
    EXPECT_TRUE(IsAHPRunElement(f.fullResults[0]));
    EXPECT_FALSE(IsAHPRunElement(f.sacs));
    dlg.OnCancel();
    dlg.SendMessage(WM_CLOSE);
    EXPECT_EQ(CDlgAutoHP::FindForModel(f.full), &dlg);
    // An OK that arrives during the run copies nothing into the running object.
    dlg.FREQ = {0};
    host.AnswerMessageBox(AutoHPDialogText(CDlgAutoHP::IDS_NOT_STARTED).c_str(), IDOK);
    EXPECT_EQ(dlg.Start(), 0);
    EXPECT_EQ(dlg.GetAutoHP()->FREQ, (std::vector<UINT>{1, 3}));

    host.AnswerMessageBox(AutoHPDialogText(CDlgAutoHP::IDS_ASK_STOP).c_str(), IDNO);
    CScriptedHost::Click(dlg, CDlgAutoHP::IDC_STOP);
    EXPECT_EQ(g_bAHPAbort.load(), 0);
    host.AnswerMessageBox(AutoHPDialogText(CDlgAutoHP::IDS_ASK_STOP).c_str(), IDYES);
    CScriptedHost::Click(dlg, CDlgAutoHP::IDC_STOP);
    EXPECT_EQ(g_bAHPAbort.load(), 1);
    gate.Release();
    // The stopped run leaves the dialog open, saying so, ready for another start.
    ASSERT_TRUE(PumpUntil([&] { return !dlg.IsRunActive() && !IsAHPRunUnderWay(); }));
    EXPECT_EQ(CDlgAutoHP::FindForModel(f.full), &dlg);
    EXPECT_EQ(dlg.m_strStatus.str(), AutoHPDialogText(CAutoHP::IDS_AHP_STOPPED));
    EXPECT_TRUE(Enabled(dlg, IDOK));
    EXPECT_TRUE(Enabled(dlg, IDCANCEL));
    EXPECT_FALSE(Enabled(dlg, CDlgAutoHP::IDC_STOP));
    EXPECT_EQ(g_bAHPRunning.load(), 0);
    EXPECT_EQ(GetAHPRunModel(), nullptr);
    const std::string out = AutoHPDialogFile(f.LogFiles("Output_").at(0));
    EXPECT_NE(out.find("Freq=630 end"), std::string::npos);
    EXPECT_EQ(out.find("Freq=1000 start"), std::string::npos);
    CScriptedHost::Click(dlg, IDCANCEL);
    EXPECT_EQ(CDlgAutoHP::FindForModel(f.full), nullptr);
}

// The question of Stop holds the run: a run let go while the question is open waits for the
// answer, and Yes stops it before the next band; No lets it go on to its end.
TEST_F(AutoHPDialogs, StopsQuestionHoldsTheRun) {
    for (const int nAnswer : {IDYES, IDNO}) {
        SCOPED_TRACE(nAnswer == IDYES ? "Yes" : "No");
        CAutoHPDialogGate bandGate;
        f.onSaveProjectQuietly = [&bandGate] {
            bandGate.Hold();
            return 1;
        };
        CDlgAutoHP* pDlg = CDlgAutoHP::OpenForModel(f.full, nullptr);
        ASSERT_NE(pDlg, nullptr);
        CDlgAutoHP& dlg = *pDlg;
        Import(dlg, CDlgAutoHP::IDS_IMPORTED);
        host.AnswerMessageBox(AutoHPAskUnchanged("FULL").c_str(), IDYES);
        CScriptedHost::Click(dlg, IDOK);
        ASSERT_TRUE(PumpUntil([&] { return bandGate.Reached(); }));
        // While the question is open the first band's save returns and the run goes on as far
        // as it may, handling what it sends meanwhile.
        bool bHeld = false, bEnded = false;
        host.AnswerMessageBox(AutoHPDialogText(CDlgAutoHP::IDS_ASK_STOP).c_str(), nAnswer, [&] {
            bandGate.Release();
            PumpUntil([&] { return IsAHPRunWaitingAtHold() || !IsAHPRunUnderWay(); });
            bHeld = IsAHPRunWaitingAtHold();
            bEnded = !IsAHPRunUnderWay();
        });
        CScriptedHost::Click(dlg, CDlgAutoHP::IDC_STOP);
        EXPECT_TRUE(bHeld);
        EXPECT_FALSE(bEnded);
        ASSERT_TRUE(PumpUntil([&] { return !dlg.IsRunActive() && !IsAHPRunUnderWay(); }));
        const std::string out = AutoHPDialogFile(f.folder / ("Output_" + dlg.GetAutoHP()->GetStamp().str() + ".txt"));
        EXPECT_NE(out.find("Freq=630 end"), std::string::npos);
        if (nAnswer == IDYES) {
            EXPECT_EQ(out.find("Freq=1000 start"), std::string::npos);
            EXPECT_EQ(dlg.m_strStatus.str(), AutoHPDialogText(CAutoHP::IDS_AHP_STOPPED));
        } else {
            EXPECT_NE(out.find("Freq=1000 end"), std::string::npos);
            EXPECT_EQ(dlg.m_strStatus.str(), AutoHPDialogText(CAutoHP::IDS_AHP_FINISHED));
        }
        CScriptedHost::Click(dlg, IDCANCEL);
        ClearAHPAbort();
    }
}

// The import of a damaged settings workbook (the example's, with one of the one-byte changes that
// once ended the program inside the workbook reader) says which file and why, and leaves the
// settings and OK as they were.
TEST_F(AutoHPDialogs, ImportOfADamagedWorkbookSaysWhichAndWhy) {
    CDlgAutoHP* pDlg = CDlgAutoHP::OpenForModel(f.sacs, nullptr);
    ASSERT_NE(pDlg, nullptr);
    Import(*pDlg, CDlgAutoHP::IDS_IMPORTED);
    ASSERT_TRUE(Enabled(*pDlg, IDOK));
    const std::vector<WORD> bands = pDlg->FREQ;
    const std::string example = AutoHPDialogFile(std::string(KV_SOURCE_DIR) + "/examples/two_plates_room_AHP_PARAMS.xls");
    struct Case {
        std::size_t byte;  // from 1
        unsigned char was, to;
    };
    for (const Case& c : {Case{2591, 0x0A, 0xC0}, Case{1810, 0x05, 0x80}}) {
        ASSERT_EQ(static_cast<unsigned char>(example.at(c.byte - 1)), c.was) << c.byte << ": the example changed";
        std::string bytes = example;
        bytes[c.byte - 1] = static_cast<char>(c.to);
        const std::filesystem::path path = f.folder / ("damaged_" + std::to_string(c.byte) + ".xls");
        std::ofstream(path, std::ios::binary) << bytes;
        f.messages.clear();
        Import(*pDlg, 0, CString(path.c_str()));
        ASSERT_EQ(f.messages.size(), 1u) << c.byte;
        EXPECT_EQ(f.messages[0].first, CAHPSetting::IDS_CANNOT_READ) << c.byte;
        EXPECT_NE(f.messages[0].second.find("\"" + path.string() + "\" cannot be read: the "), std::string::npos)
            << c.byte << ": " << f.messages[0].second;
        EXPECT_TRUE(Enabled(*pDlg, IDOK)) << c.byte;
        EXPECT_EQ(pDlg->FREQ, bands) << c.byte;
    }
}

// A repeat count above 10, or a band in more than 10 rows, is refused at the start with the key
// or the band and the value, and nothing starts; at the bound the settings pass.
TEST_F(AutoHPDialogs, TheStartRefusesCountsAndBandRowsBeyondTheBound) {
    CDlgAutoHP* pDlg = CDlgAutoHP::OpenForModel(f.sacs, nullptr);
    ASSERT_NE(pDlg, nullptr);
    CDlgAutoHP& dlg = *pDlg;
    Import(dlg, CDlgAutoHP::IDS_IMPORTED);
    struct Case {
        int target, st, ac;
        std::vector<WORD> bands;
        const char* refusal;  // null: within the bound
    };
    const std::vector<WORD> tenTimes(10, 1), elevenTimes(11, 1);
    for (const Case& c : {Case{11, 1, 1, {1, 3}, "TARGET_REPEAT_COUNT is 11: "}, Case{1, 1000000, 1, {1}, "ST_REPEAT_COUNT is 1000000: "},
                          Case{1, 1, 11, {1}, "AC_REPEAT_COUNT is 11: "}, Case{1, 1, 1, elevenTimes, "The band 630 Hz is listed 11 times"},
                          Case{10, 10, 10, tenTimes, nullptr}}) {
        SCOPED_TRACE(c.refusal ? c.refusal : "at the bound");
        dlg.TARGET_REPEAT_COUNT = c.target;
        dlg.ST_REPEAT_COUNT = c.st;
        dlg.AC_REPEAT_COUNT = c.ac;
        dlg.FREQ = c.bands;
        if (!c.refusal) {
            EXPECT_EQ(dlg.CheckRepeatBounds(), 1);
            continue;
        }
        host.AnswerMessageBox(c.refusal, IDOK);
        EXPECT_EQ(dlg.Start(), 0);
        EXPECT_FALSE(dlg.IsRunActive());
        EXPECT_EQ(g_bAHPRunning.load(), 0);
        ASSERT_FALSE(host.MessageBoxes().empty());
        EXPECT_NE(host.MessageBoxes().back().text.Find("at most 10 times."), -1);
    }
}

// A finished run (started from the workbook without the OK button) leaves the dialog open
// with OK enabled and records the run in the model's property tree; a failed one stays open.
TEST_F(AutoHPDialogs, FinishedRunStaysOpenAndRecordsItsSettings) {
    gate.Release();
    std::vector<std::string> copies;
    f.onWriteProjectCopy = [&copies](LPCTSTR lpszPath, CString&) {
        copies.push_back(lpszPath);
        return 1;
    };
    CDlgAutoHP* pDlg = CDlgAutoHP::OpenForModel(f.sacs, nullptr);
    ASSERT_NE(pDlg, nullptr);
    CDlgAutoHP& dlg = *pDlg;
    // The dialog says that a run saves the project after each band and where the project as it
    // was at the start goes: the log folder before the start, the copy once started.
    auto note = [&dlg] {
        CString s;
        dlg.GetDlgItemText(CDlgAutoHP::IDC_SAVE_NOTE, s);
        return s.str();
    };
    CString strBefore;
    strBefore.Format(CDlgAutoHP::IDS_SAVE_NOTE_BEFORE, f.folder.string().c_str());
    EXPECT_EQ(note(), strBefore.str());
    EXPECT_NE(note().find("after each band"), std::string::npos);
    ASSERT_EQ(dlg.ImportAndStart(kRunWorkbook), 1);
    ASSERT_EQ(copies.size(), 1u);
    CString strCopy;
    strCopy.Format(CDlgAutoHP::IDS_SAVE_NOTE_COPY, copies[0].c_str());
    EXPECT_EQ(note(), strCopy.str());
    EXPECT_EQ(copies[0], (f.folder / ("ahp_project_" + dlg.GetAutoHP()->GetStamp().str() + ".orv")).string());
    ASSERT_TRUE(PumpUntil([&] { return !dlg.IsRunActive(); }));
    EXPECT_EQ(CDlgAutoHP::FindForModel(f.sacs), &dlg);
    EXPECT_TRUE(Enabled(dlg, IDOK));
    EXPECT_TRUE(Enabled(dlg, CDlgAutoHP::IDC_IMPORT));
    EXPECT_FALSE(Enabled(dlg, CDlgAutoHP::IDC_STOP));
    EXPECT_EQ(dlg.m_strStatus.str(), AutoHPDialogText(CAutoHP::IDS_AHP_FINISHED));
    CTreeNode* pNode = f.sacs->GetTreeNode()->GetNode("IMPORTED FILE\\AHP SETTING", FALSE, FALSE, nullptr);
    ASSERT_NE(pNode, nullptr);
    ASSERT_EQ(pNode->GetChildCount(), 2);
    EXPECT_EQ(pNode->GetChild(0)->GetKey(), "IMPORTED FILE VERSION");
    EXPECT_EQ(pNode->GetChild(1)->GetKey(), "AHP VERSION");
    EXPECT_EQ(pNode->GetChild(1)->GetValue(), "AHP2(100)_P3(042)");
    EXPECT_EQ(dlg.GetAutoHP()->PROCESS_OPTION, 5);
    EXPECT_EQ(dlg.GetAutoHP()->AS2_CLF_CORRECTION, 1);

    // A second start from the dialog, at once: a stamp of its own names its record and logs.
    const CString strFirst = dlg.GetAutoHP()->GetStamp();
    ASSERT_EQ(dlg.Start(), 1);
    ASSERT_TRUE(PumpUntil([&] { return !dlg.IsRunActive(); }));
    EXPECT_NE(dlg.GetAutoHP()->GetStamp(), strFirst);
    for (const char* log : {"AHP_PARAMS_", "LoopCheck_", "IO_TIME_LOG_"}) EXPECT_EQ(f.LogFiles(log).size(), 2u) << log;
    for (const CString& stamp : {strFirst, dlg.GetAutoHP()->GetStamp()}) {
        const std::string out = AutoHPDialogFile(f.folder / ("Output_" + stamp.str() + ".txt"));
        EXPECT_EQ(out.find("MODEL TYPE=SACS"), out.rfind("MODEL TYPE=SACS")) << stamp.str();
        EXPECT_NE(out.find("MODEL TYPE=SACS"), std::string::npos) << stamp.str();
    }

    dlg.SendMessage(CAutoHP::WM_AHP_STARTED);
    dlg.SendMessage(CAutoHP::WM_AHP_FINISHED, 1);
    AfxPumpMessages();
    EXPECT_EQ(CDlgAutoHP::FindForModel(f.sacs), &dlg);
    EXPECT_TRUE(Enabled(dlg, IDOK));
}

// The run's record is written before the worker runs; a start whose worker does not run (the
// process was taken by another run while the start's question was open) leaves the property
// tree as it was: an earlier record stays, and no record node is made.
TEST_F(AutoHPDialogs, AFailedStartLeavesTheTreeAsItWasAndAStartedRunRecordsFirst) {
    CDlgAutoHP* pDlg = CDlgAutoHP::OpenForModel(f.full, nullptr);
    ASSERT_NE(pDlg, nullptr);
    CDlgAutoHP& dlg = *pDlg;
    Import(dlg, CDlgAutoHP::IDS_IMPORTED);
    CTreeNode* pRoot = f.full->GetTreeNode();
    ASSERT_NE(pRoot, nullptr);
    auto failedStart = [&] {
        host.AnswerMessageBox(AutoHPAskUnchanged("FULL").c_str(), IDYES, [] { g_bAHPRunning.store(1); });
        host.AnswerMessageBox(AutoHPDialogText(CDlgAutoHP::IDS_NOT_STARTED).c_str(), IDOK);
        EXPECT_EQ(dlg.Start(), 0);
        g_bAHPRunning.store(0);
        EXPECT_FALSE(dlg.IsRunActive());
    };
    pRoot->DeleteChild("IMPORTED FILE", FALSE);
    failedStart();
    EXPECT_EQ(pRoot->GetNode("IMPORTED FILE", FALSE, FALSE, nullptr), nullptr);
    pRoot->GetNode("IMPORTED FILE\\TEXT DATA", FALSE, TRUE, nullptr);
    failedStart();
    ASSERT_NE(pRoot->GetNode("IMPORTED FILE\\TEXT DATA", FALSE, FALSE, nullptr), nullptr);
    EXPECT_EQ(pRoot->GetNode("IMPORTED FILE\\AHP SETTING", FALSE, FALSE, nullptr), nullptr);
    CTreeNode* pSetting = pRoot->GetNode("IMPORTED FILE\\AHP SETTING", FALSE, TRUE, nullptr);
    pSetting->AddChild("AHP VERSION", "an earlier run", nullptr)->AddChild("NOTE", "kept", nullptr);
    failedStart();
    ASSERT_EQ(pSetting->GetChildCount(), 1);
    EXPECT_EQ(pSetting->GetChild(0)->GetValue(), "an earlier run");
    ASSERT_EQ(pSetting->GetChild(0)->GetChildCount(), 1);
    EXPECT_EQ(pSetting->GetChild(0)->GetChild(0)->GetValue(), "kept");

    // A start that runs: the worker, held at its first save, finds the new record in place.
    host.AnswerMessageBox(AutoHPAskUnchanged("FULL").c_str(), IDYES);
    ASSERT_EQ(dlg.Start(), 1);
    ASSERT_TRUE(PumpUntil([&] { return gate.Reached(); }));
    ASSERT_EQ(pSetting->GetChildCount(), 2);
    EXPECT_EQ(pSetting->GetChild(0)->GetKey(), "IMPORTED FILE VERSION");
    EXPECT_EQ(pSetting->GetChild(1)->GetValue(), GetAHPFCVersion());
    gate.Release();
    ASSERT_TRUE(PumpUntil([&] { return !dlg.IsRunActive(); }));
}

// The automation's run: a FULL model is refused with the reason, which names the update type,
// and no dialog opens; a workbook whose import fails starts nothing either.
TEST_F(AutoHPDialogs, RunAHPRefusesAModelItCannotChangeAndAFailedImport) {
    gate.Release();
    auto pRun = COrvaneDoc::GetWindowHooks().pRunAHP;
    ASSERT_NE(pRun, nullptr);
    {
        CQuietScope quiet;
        EXPECT_FALSE(pRun(f.full, kRunWorkbook));
        ASSERT_TRUE(quiet.HasFailed());
        EXPECT_NE(quiet.GetFailure().strText.str().find("FULL"), std::string::npos) << quiet.GetFailure().strText.str();
    }
    EXPECT_EQ(CDlgAutoHP::FindForModel(f.full), nullptr);
    EXPECT_EQ(g_bAHPRunning.load(), 0);

    EXPECT_FALSE(pRun(f.sacs, kBadCountWorkbook));
    EXPECT_EQ(f.CountMessages(8148), 1);
    EXPECT_EQ(g_bAHPRunning.load(), 0);
    EXPECT_TRUE(f.LogFiles("AHP_PARAMS_").empty());
}

// The setup sheet on the run fixture: the band rows with the dialog's bands ticked, the target
// error back as the float it was held in, the groups and the target values OK leaves.
TEST_F(AutoHPDialogs, SetupSheetShowsAndReturnsTheSettings) {
    CDlgAutoHP* pDlg = CDlgAutoHP::OpenForModel(f.full, nullptr);
    ASSERT_NE(pDlg, nullptr);
    CDlgAutoHP& dlg = *pDlg;
    Import(dlg, CDlgAutoHP::IDS_IMPORTED);
    dlg.TARGET_ERROR = 0.1;
    dlg.m_mapTargetValue["C1-"] = 4.0;
    auto second = std::make_unique<CHSEASubsystemTable>();
    second->Add("W-F");
    dlg.AC_SRC_GROUP.push_back(std::move(second));
    host.OnDialog(0, [&](CWnd& sheet) {
        auto& pages = static_cast<CPSheetAHPSetup&>(sheet);
        CListCtrl& bands = pages.m_PageSetup.m_Bands;
        EXPECT_EQ(bands.GetItemCount(), CAHPRunFixture::kBandCount);
        for (int i = 0; i < bands.GetItemCount(); ++i) EXPECT_EQ(bands.GetCheck(i) != 0, i == 1 || i == 3) << i;
        // The band column spans the list beside its check boxes: "1000" is not cut.
        EXPECT_GT(bands.GetColumnWidth(0), 50);
        CScriptedHost::Select(sheet, AFX_IDC_TAB_CONTROL, 2);  // the acoustic page merges its groups
        CScriptedHost::Click(sheet, IDOK);
    });
    CScriptedHost::Click(dlg, CDlgAutoHP::IDC_SETUP);
    EXPECT_EQ(dlg.TARGET_ERROR, static_cast<double>(0.1f));
    EXPECT_EQ(dlg.FREQ, (std::vector<WORD>{1, 3}));
    ASSERT_EQ(dlg.AC_SRC_GROUP.size(), 1u);
    EXPECT_EQ(dlg.AC_SRC_GROUP[0]->GetCount(), 2);
    // The import's value stays with a source still in a group; the new member gets the error.
    EXPECT_EQ(dlg.m_mapTargetValue.at("C1-"), 4.0);
    EXPECT_EQ(dlg.m_mapTargetValue.at("W-F"), static_cast<double>(0.1f));
}

// The settings live as long as the run dialog: the setup sheet's caption says whether they are
// the window's own (the defaults of a new window) or which workbook they came from.
TEST_F(AutoHPDialogs, SetupCaptionSaysWhereTheSettingsCameFrom) {
    CDlgAutoHP* pDlg = CDlgAutoHP::OpenForModel(f.full, nullptr);
    ASSERT_NE(pDlg, nullptr);
    CDlgAutoHP& dlg = *pDlg;
    std::vector<std::string> captions;
    auto caption = [&](CWnd& sheet) {
        CString strText;
        sheet.GetWindowText(strText);
        captions.push_back(strText.str());
        CScriptedHost::Click(sheet, IDCANCEL);
    };
    host.OnDialog(0, caption);
    CScriptedHost::Click(dlg, CDlgAutoHP::IDC_SETUP);
    Import(dlg, CDlgAutoHP::IDS_IMPORTED);
    host.OnDialog(0, caption);
    CScriptedHost::Click(dlg, CDlgAutoHP::IDC_SETUP);
    ASSERT_EQ(captions.size(), 2u);
    const std::string title = AutoHPDialogText(CDlgAutoHP::IDS_SETUP_CAPTION);
    CString strOwn, strImported;
    strOwn.Format(CDlgAutoHP::IDS_SETUP_OWN_SETTINGS, title.c_str());
    strImported.Format(CDlgAutoHP::IDS_SETUP_IMPORTED_SETTINGS, title.c_str(), "ahp_run.xls");
    EXPECT_EQ(captions[0], strOwn.str());
    EXPECT_EQ(captions[1], strImported.str());
}

// The structure page: deleting the first of three groups renumbers the others, and its members
// go back to the free list.
TEST_F(AutoHPDialogs, DeletingAStructureGroupRenumbersTheOthers) {
    CPSheetAHPSetup sheet("Setup");
    sheet.m_pModel = f.full;
    CAHPGroupList groups;
    for (const char* s : {"P-L-F", "P-R-F", "W-F"}) {
        groups.push_back(std::make_unique<CHSEASubsystemTable>());
        groups.back()->Add(s);
    }
    sheet.SetStGroups(groups);
    sheet.BuildPages();
    host.OnDialog(0, [&](CWnd& d) {
        CScriptedHost::Select(d, AFX_IDC_TAB_CONTROL, 1);
        CTreeCtrl& tree = sheet.m_PageStGrouping.m_Groups;
        tree.SelectItem(tree.GetRootItem());
        CScriptedHost::Click(sheet.m_PageStGrouping, CPPageAHPStGrouping::IDC_DELETE);
        HTREEITEM hFirst = tree.GetRootItem();
        ASSERT_NE(hFirst, nullptr);
        EXPECT_EQ(tree.GetItemText(hFirst), "Group #1");
        EXPECT_EQ(tree.GetItemText(tree.GetChildItem(hFirst)), "P-R-F");
        EXPECT_EQ(tree.GetItemText(tree.GetNextSiblingItem(hFirst)), "Group #2");
        CListBox& free = sheet.m_PageStGrouping.m_Free;
        EXPECT_NE(free.FindStringExact(-1, "P-L-F"), LB_ERR);
        CScriptedHost::Click(d, IDOK);
    });
    ASSERT_EQ(sheet.DoModal(), IDOK);
    ASSERT_EQ(sheet.GetStGroups().size(), 2u);
    EXPECT_EQ(sheet.GetStGroups()[0]->GetName(0), "P-R-F");
}

// The run's targets (an imported workbook's) that the project does not list as targets are
// shown ticked after the project's, and OK keeps them: the page shows what the run uses.
TEST(AutoHPSetupSheet, TheRunsTargetsAreShownBesideTheProjects) {
    kvtest::CHybridFixture f({500, 630});
    f.Plate("P").Cavity("C").Connect("P", "C");
    CHSEAModelData* pModel = f.Build();
    CScriptedHost host;
    CPSheetAHPSetup sheet("Setup");
    sheet.m_pModel = pModel;
    CHSEASubsystemTable targets;
    targets.Add("C-");
    sheet.SetTargets(targets);
    sheet.BuildPages();
    host.OnDialog(0, [&](CWnd& d) {
        CCheckListBox& list = sheet.m_PageSetup.m_Subsystems;
        ASSERT_EQ(list.GetCount(), 1);
        CString strText;
        list.GetText(0, strText);
        EXPECT_EQ(strText, CString("C"));
        EXPECT_EQ(list.GetCheck(0), 1);
        CScriptedHost::Click(d, IDOK);
    });
    ASSERT_EQ(sheet.DoModal(), IDOK);
    ASSERT_EQ(sheet.m_PageSetup.TARGET_SUBSYSTEM.GetCount(), 1);
    EXPECT_EQ(sheet.m_PageSetup.TARGET_SUBSYSTEM.GetName(0), CString("C-"));
}

// The target-value page (placed on the sheet by the test, the sheet does not show it): a row per
// member of the structure groups, then of the acoustic groups, with the given value or the
// default; the edit sets every selected row, and a value not above 0 keeps the page open.
TEST_F(AutoHPDialogs, TargetValuesOfTheGroupMembers) {
    CPSheetAHPSetup sheet("Setup");
    sheet.m_pModel = f.full;
    CAHPGroupList st, ac;
    st.push_back(std::make_unique<CHSEASubsystemTable>());
    st.back()->Add("P-L-F");
    st.back()->Add("P-R-F");
    ac.push_back(std::make_unique<CHSEASubsystemTable>());
    ac.back()->Add("W-F");
    sheet.SetStGroups(st);
    sheet.SetAcGroups(ac);
    sheet.SetTargetValues({{"P-L-F", 2.5}});
    sheet.BuildPages();
    sheet.AddPage(&sheet.m_PageTargetValue);
    CPPageAHPTargetValue& page = sheet.m_PageTargetValue;
    std::size_t nBoxes = 0;
    host.OnDialog(0, [&](CWnd& d) {
        CScriptedHost::Select(d, AFX_IDC_TAB_CONTROL, 3);
        CListCtrl& rows = page.m_Values;
        // Two columns with their widths, whole rows selected, grid lines.
        const char* headings[] = {"Source subsystem", "Target value"};
        const int widths[] = {150, 80};
        for (int i = 0; i < 2; ++i) {
            char text[64] = {};
            LVCOLUMN column{};
            column.mask = LVCF_TEXT;
            column.pszText = text;
            column.cchTextMax = sizeof(text);
            ASSERT_TRUE(rows.GetColumn(i, &column));
            EXPECT_STREQ(text, headings[i]);
            EXPECT_EQ(rows.GetColumnWidth(i), widths[i]);
        }
        EXPECT_TRUE(rows.GetExtendedStyle() & LVS_EX_FULLROWSELECT);
        EXPECT_TRUE(rows.GetExtendedStyle() & LVS_EX_GRIDLINES);
        ASSERT_EQ(rows.GetItemCount(), 3);
        const char* expected[][2] = {{"P-L-F", "2.5"}, {"P-R-F", "3.0"}, {"W-F", "3.0"}};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(rows.GetItemText(i, 0), expected[i][0]);
            EXPECT_EQ(rows.GetItemText(i, 1), expected[i][1]);
        }
        // Selecting a row shows its value without changing the rows selected before.
        rows.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        CString shown;
        page.GetDlgItemText(CPPageAHPTargetValue::IDC_VALUE, shown);
        EXPECT_EQ(shown, "2.5");
        rows.SetItemState(0, 0, LVIS_SELECTED);
        rows.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
        rows.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
        EXPECT_EQ(rows.GetItemText(1, 1), "3.0");
        CScriptedHost::SetText(page, CPPageAHPTargetValue::IDC_VALUE, "0");
        EXPECT_EQ(rows.GetItemText(1, 1), "0");
        EXPECT_EQ(rows.GetItemText(2, 1), "0");
        EXPECT_EQ(rows.GetItemText(0, 1), "2.5");
        nBoxes = host.MessageBoxes().size();
        host.AnswerMessageBox(IDOK);
        CScriptedHost::Click(d, IDOK);
        EXPECT_EQ(host.MessageBoxes().size(), nBoxes + 1);
        CScriptedHost::SetText(page, CPPageAHPTargetValue::IDC_VALUE, "4.5");
        CScriptedHost::Click(d, IDOK);
    });
    ASSERT_EQ(sheet.DoModal(), IDOK);
    ASSERT_GT(host.MessageBoxes().size(), nBoxes);
    EXPECT_EQ(host.MessageBoxes()[nBoxes].text, AutoHPDialogText(CPPageAHPTargetValue::kMsgValueNotPositive).c_str());
    EXPECT_EQ(page.m_mapEdited, (std::map<CString, double>{{"P-L-F", 2.5}, {"P-R-F", 4.5}, {"W-F", 4.5}}));
    EXPECT_EQ(page.m_mapGiven, (std::map<CString, double>{{"P-L-F", 2.5}}));
}

// A model of 21 bands with the bands 3 and 5 chosen shows 21 rows with those two ticked; during a
// run only the target-repeat edit stays enabled, and unticking every band gives no band.
TEST(AutoHPSetupSheet, TwentyOneBandsAndTheControlsOfARun) {
    std::vector<double> centres;
    for (int i = 0; i < 21; ++i) centres.push_back(100.0 * std::pow(2.0, i / 3.0));
    kvtest::CHybridFixture f(centres);
    f.Plate("P").Cavity("C").Connect("P", "C");
    CHSEAModelData* pModel = f.Build();
    CScriptedHost host;
    for (const bool bRunning : {false, true}) {
        g_bAHPRunning.store(bRunning ? 1 : 0);
        CPSheetAHPSetup sheet("Setup");
        sheet.m_pModel = pModel;
        sheet.SetBands({3, 5});
        sheet.BuildPages();
        host.OnDialog(0, [&](CWnd& d) {
            CPPageAHPSetup& page = sheet.m_PageSetup;
            EXPECT_EQ(page.m_Bands.GetItemCount(), 21);
            for (int i = 0; i < 21; ++i) EXPECT_EQ(page.m_Bands.GetCheck(i) != 0, i == 3 || i == 5) << i;
            for (int nID : {CPPageAHPSetup::IDC_BANDS, CPPageAHPSetup::IDC_ALL_BANDS, CPPageAHPSetup::IDC_SUBSYSTEMS,
                            CPPageAHPSetup::IDC_ST_REPEAT, CPPageAHPSetup::IDC_AC_REPEAT, CPPageAHPSetup::IDC_TARGET_ERROR,
                            CPPageAHPSetup::IDC_SLAVE_MODE})
                EXPECT_EQ(page.GetDlgItem(nID)->IsWindowEnabled() != 0, !bRunning) << nID;
            EXPECT_TRUE(page.GetDlgItem(CPPageAHPSetup::IDC_TARGET_REPEAT)->IsWindowEnabled());
            if (!bRunning) {
                page.m_Bands.SetCheck(3, FALSE);
                page.m_Bands.SetCheck(5, FALSE);
            }
            CScriptedHost::Click(d, IDOK);
        });
        ASSERT_EQ(sheet.DoModal(), IDOK);
        EXPECT_EQ(sheet.m_PageSetup.FREQ, bRunning ? (std::vector<WORD>{3, 5}) : std::vector<WORD>{});
    }
    g_bAHPRunning.store(0);
}

// A start whose run could not save the project or write its logs is refused with the folder's
// name, and nothing starts; the dialog's object, made for it and gone with it, leaves no empty
// log behind (no "Update_" or "Output_" file).
TEST_F(AutoHPDialogs, TheStartRefusesFoldersTheRunCannotWriteAndLeavesNoLog) {
    gate.Release();
    const std::filesystem::path logs = f.folder / "logs";
    std::filesystem::create_directory(logs);
    const std::filesystem::path file = f.folder / "TempFiles";
    std::ofstream(file) << "not a folder";
    struct Case {
        const char* what;
        std::string project;  // the project's path
        std::string temp;     // the log folder
        UINT nID;
        std::string named;    // the folder the refusal names
    };
    const std::string project = (f.folder / "ahp_project.orv").string();
    // /proc takes no new file whoever asks, a privileged user too.
    for (const Case& c : {Case{"log folder is a file", project, file.string(), 9054, file.string()},
                          Case{"log folder is missing", project, (f.folder / "gone").string(), 9054, (f.folder / "gone").string()},
                          Case{"log folder takes no file", project, "/proc", 9055, "/proc"},
                          Case{"project folder takes no file", "/proc/ahp_project.orv", logs.string(), 9053, "/proc"}}) {
        SCOPED_TRACE(c.what);
        f.projectPathName = c.project.c_str();
        f.tempFolder = c.temp.c_str();
        CDlgAutoHP* pDlg = CDlgAutoHP::OpenForModel(f.sacs, nullptr);
        ASSERT_NE(pDlg, nullptr);
        Import(*pDlg, CDlgAutoHP::IDS_IMPORTED);
        CString strText;
        strText.Format(c.nID, c.named.c_str());
        host.AnswerMessageBox(strText, IDOK);
        EXPECT_EQ(pDlg->Start(), 0);
        EXPECT_FALSE(pDlg->IsRunActive());
        EXPECT_EQ(g_bAHPRunning.load(), 0);
        ASSERT_FALSE(host.MessageBoxes().empty());
        EXPECT_EQ(host.MessageBoxes().back().text, strText);
        CDlgAutoHP::DestroyForModel(f.sacs);
        AfxPumpMessages();
        for (const auto& e : std::filesystem::directory_iterator(logs))
            ADD_FAILURE() << "left in the log folder: " << e.path().filename().string();
    }
}
