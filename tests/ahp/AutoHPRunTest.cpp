// Runs of the automatic hybrid process on its worker thread, driven through a real CAutoHP whose
// owner window records the worker's messages: the band loop on a FULL model, the flag file, a
// stop from the user-interface thread, failed runs, and the objects made during a run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "ahp/AHPLogs.h"
#include "ahp/AHPProcessState.h"
#include "ahp/AutoHP.h"
#include "core/SystemContext.h"
#include "core/GfxCalc.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/MsgMap.h"
#include "platform/ui/Wnd.h"
#include "support/AHPRunSettings.h"
#include "support/HybridFixture.h"
#include "support/ScriptedHost.h"

#include <sys/wait.h>

using kvtest::CAHPRunFixture;

namespace {

// The run dialog's stand-in: every message of the worker, in order, on the window's thread.
class CAutoHPRunOwner : public CWnd {
public:
    struct Message {
        UINT id;
        WPARAM wParam;
        std::string text;  // the status line of 0x8200
    };
    std::vector<Message> got;
    std::function<void(const std::string& line)> onStatus;
    std::function<void()> onEnd;  // at the message that the run finished or was stopped

    afx_msg LRESULT OnStatus(WPARAM w, LPARAM l) {
        got.push_back({0x8200, w, reinterpret_cast<LPCTSTR>(l)});
        if (onStatus) onStatus(got.back().text);
        return 0;
    }
    afx_msg LRESULT OnStarted(WPARAM w, LPARAM) { return Record(0x8201, w); }
    afx_msg LRESULT OnFinished(WPARAM w, LPARAM) { return Record(0x8202, w); }
    afx_msg LRESULT OnAborted(WPARAM w, LPARAM) { return Record(0x8203, w); }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const Message& m : got)
            if (m.id == 0x8200) lines.push_back(m.text);
        return lines;
    }
    std::vector<UINT> Ids() const {
        std::vector<UINT> ids;
        for (const Message& m : got)
            if (m.id != 0x8200) ids.push_back(m.id);
        return ids;
    }
    DECLARE_MESSAGE_MAP()

private:
    LRESULT Record(UINT id, WPARAM w) {
        got.push_back({id, w, {}});
        if (id != 0x8201 && onEnd) onEnd();
        return 0;
    }
};

BEGIN_MESSAGE_MAP(CAutoHPRunOwner, CWnd)
    ON_MESSAGE(0x8200, &CAutoHPRunOwner::OnStatus)
    ON_MESSAGE(0x8201, &CAutoHPRunOwner::OnStarted)
    ON_MESSAGE(0x8202, &CAutoHPRunOwner::OnFinished)
    ON_MESSAGE(0x8203, &CAutoHPRunOwner::OnAborted)
END_MESSAGE_MAP()

std::string RunText(UINT nID) {
    CString s;
    s.LoadString(nID);
    return s.str();
}

std::string RunFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A run that keeps the process option of its settings (a run of the program takes 5), so that
// the stages of each option can be run whole.
class CSettingsOptionAHP : public CAutoHP {
public:
    using CAutoHP::CAutoHP;
    int RunProcessOption() const override { return PROCESS_OPTION < 0 ? 5 : PROCESS_OPTION; }
};

// The project of the runs, its owner window and what the context was asked on the way.
struct AutoHPRun {
    CAHPRunFixture f;
    CScriptedHost host;
    CAutoHPRunOwner owner;
    int saves = 0;
    std::vector<std::string> checkedTargets;
    std::vector<std::pair<CHSEAData*, WPARAM>> bandsShown;

    AutoHPRun() {
        AfxSetUiThread();
        if (!owner.CreateEx(0, nullptr, "run", WS_OVERLAPPED, CRect(0, 0, 10, 10), nullptr, 0))
            throw std::runtime_error("no owner window");
        // Each of these comes from the worker and waits for the answer; they count only.
        f.onSaveProjectQuietly = [this] { return ++saves, 1; };
        f.onCheckModelAfterRun = [this](CHSEAData*, LPCTSTR lpszTarget) {
            checkedTargets.emplace_back(lpszTarget);
            return 1;
        };
        f.onSendModelWindowMessage = [this](CObject* pModel, EModelWindow nKind, UINT nMessage, WPARAM w) -> LRESULT {
            if (nKind == EModelWindow::UpdateLog && nMessage == 0x240F)
                bandsShown.emplace_back(dynamic_cast<CHSEAData*>(pModel), w);
            return 0;
        };
    }
    ~AutoHPRun() {
        owner.DestroyWindow();
        ClearAHPAbort();
    }

    // A run's settings: the model, the bands, the main target C2 and the source groups (the
    // structure group P-L and P-R, the acoustic group C1).
    void Configure(CAutoHP& ahp, CHSEAModelData* pModel, std::vector<UINT> bands) {
        ahp.m_pModel = pModel;
        ahp.FREQ = std::move(bands);
        kvtest::SetRunTargetsAndGroups(ahp);
    }
    // Starts the run and handles its messages until the worker has ended.
    void Run(CAutoHP& ahp) {
        ASSERT_EQ(ahp.StartThread(), 1);
        ahp.WaitForFinish();
        AfxPumpMessages();
    }
    std::string Output() const { return RunFile(f.LogFiles("Output_").at(0)); }
    bool HasErrorTable(const char* source, int nBand) const {
        const std::string name = std::string(source) + "_" + std::to_string(nBand);
        return std::filesystem::is_regular_file(f.folder / "AHP" / source / name);
    }
};

}  // namespace

TEST(AutoHPRun, FullModelRunsEveryChosenBandAndChangesNoClf) {
    AutoHPRun run;
    CAutoHP ahp(&run.owner);
    run.Configure(ahp, run.f.full, {1, 3});
    const std::vector<BYTE> before = CAHPRunFixture::Bytes(run.f.full);
    run.Run(ahp);

    EXPECT_EQ(run.owner.Ids(), (std::vector<UINT>{0x8201, 0x8202}));
    EXPECT_EQ(run.owner.got.back().wParam, 0u);
    const std::vector<std::string> lines = run.owner.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), RunText(7776));
    EXPECT_EQ(lines.back(), RunText(7773));
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Updating the results (630 Hz)..."), lines.end());
    EXPECT_EQ(CAHPRunFixture::Bytes(run.f.full), before);
    EXPECT_EQ(ahp.PROCESS_OPTION, 5);

    const std::string out = run.Output();
    for (const char* part : {"AHP FC VERSION=AHP2(100)_P3(042), Exe Name = kelvor2, Date Modified = ",
                             "MODEL TYPE=FULL\r\n", "Freq=630 start\r\n", "Freq=630 end\r\n", "Freq=1000 start\r\n",
                             "Freq=1000 end\r\n", "(P3)\tFor SACS Model Only\r\n", "The project was saved.\r\n"})
        EXPECT_NE(out.find(part), std::string::npos) << part;
    EXPECT_EQ(out.find("Freq=800"), std::string::npos);
    EXPECT_LT(out.find("Freq=630 end"), out.find("Freq=1000 start"));
    for (const char* source : {"P-L-F", "P-R-F", "C1-"}) {
        EXPECT_TRUE(run.HasErrorTable(source, 1)) << source;
        EXPECT_TRUE(run.HasErrorTable(source, 3)) << source;
        EXPECT_FALSE(run.HasErrorTable(source, 2)) << source;
    }
    EXPECT_EQ(run.saves, 2);
    EXPECT_EQ(run.checkedTargets, std::vector<std::string>{"C2-"});
    EXPECT_EQ(run.bandsShown, (std::vector<std::pair<CHSEAData*, WPARAM>>{{run.f.full, 1}, {run.f.full, 3}}));
    // One stamp names the logs of the run, the settings record and the loop check included.
    const std::string stamp = ahp.GetStamp().str();
    for (const char* log : {"Output_", "LoopCheck_", "AHP_PARAMS_", "IO_TIME_LOG_", "update_results_TimeLog_"})
        EXPECT_TRUE(std::filesystem::exists(run.f.folder / (log + stamp + ".txt"))) << log;
    EXPECT_EQ(run.f.LogFiles("IO_TIME_LOG_").size(), 1u);
    const std::string loop = RunFile(run.f.folder / ("LoopCheck_" + stamp + ".txt"));
    EXPECT_NE(loop.find("Freq=630\r\n"), std::string::npos);
    EXPECT_NE(loop.find("Freq=1000\r\n"), std::string::npos);
    const std::string times = RunFile(run.f.folder / ("IO_TIME_LOG_" + stamp + ".txt"));
    EXPECT_NE(times.find("\tCAutoHP::Main\t"), std::string::npos);
    EXPECT_NE(times.find("\tCAutoHP::Main::freq_loop=1000\t"), std::string::npos);

    // A second run of the object, within the same second, has a stamp of its own: its logs and
    // its settings record do not mix with those of the first run.
    run.Run(ahp);
    const std::string second = ahp.GetStamp().str();
    EXPECT_NE(second, stamp);
    for (const char* log : {"Output_", "LoopCheck_", "AHP_PARAMS_", "IO_TIME_LOG_"}) {
        EXPECT_EQ(run.f.LogFiles(log).size(), 2u) << log;
        EXPECT_TRUE(std::filesystem::exists(run.f.folder / (log + second + ".txt"))) << log;
    }
    for (const std::string& s : {stamp, second}) {
        const std::string text = RunFile(run.f.folder / ("Output_" + s + ".txt"));
        EXPECT_NE(text.find("MODEL TYPE=FULL"), std::string::npos) << s;
        EXPECT_EQ(text.find("MODEL TYPE=FULL"), text.rfind("MODEL TYPE=FULL")) << s;
    }
}

// A run reads the project's experimental data as they are at its start, not as they were when
// its object was made (here: none yet).
TEST(AutoHPRun, TheExperimentalDataAreTakenAtTheStart) {
    AutoHPRun run;
    CAutoHP ahp(&run.owner);
    ahp.m_pDaqData = nullptr;
    run.Configure(ahp, run.f.sacs, {1});
    run.Run(ahp);
    EXPECT_NE(ahp.m_pDaqData, nullptr);
    EXPECT_EQ(ahp.m_pDaqData, run.f.GetExperimentalData());
}

TEST(AutoHPRun, FlagFileSkipsTheStagesTheSaveAndTheModelCheck) {
    AutoHPRun run;
    std::ofstream(run.f.folder / "SaveSSErr.flg") << "";
    CAutoHP ahp(&run.owner);
    run.Configure(ahp, run.f.full, {1, 3});
    ahp.PROCESS_OPTION = 0;
    run.Run(ahp);
    EXPECT_EQ(run.owner.Ids(), (std::vector<UINT>{0x8201, 0x8202}));
    EXPECT_EQ(run.saves, 0);
    EXPECT_TRUE(run.checkedTargets.empty());
    EXPECT_TRUE(run.HasErrorTable("P-L-F", 3));
    EXPECT_TRUE(run.HasErrorTable("C1-", 1));
    const std::string loop = RunFile(run.f.LogFiles("LoopCheck_").at(0));
    EXPECT_NE(loop.find("Freq=1000"), std::string::npos);
    EXPECT_EQ(loop.find("Structure"), std::string::npos);
    // Whatever the settings carry, a run takes option 5.
    EXPECT_EQ(ahp.PROCESS_OPTION, 5);
}

// The stages a band runs, by model type and process option: what each stage leaves in the run's
// status lines and process log.
TEST(AutoHPRun, TheProcessOptionOfTheSettingsChoosesTheStagesOfEachBand) {
    struct Case {
        bool sacs;
        int option;  // -1: none set
        int acFreq;
        bool structure, acoustic, balance, p2, p3;
    };
    const std::string strStructure = RunText(CAutoHP::IDS_AHP_ST_START), strAcoustic = RunText(CAutoHP::IDS_AHP_AC_START);
    const std::string strBalance = RunText(CAutoHP::IDS_AHP_BALANCE_START), strP2 = RunText(CAutoHP::IDS_AHP_P2_START);
    for (const Case& c : {Case{true, 0, -1, true, true, false, true, false}, Case{true, 2, -1, true, true, false, true, false},
                          Case{true, 3, -1, true, true, false, true, true}, Case{true, 5, -1, false, false, false, false, true},
                          Case{true, -1, -1, false, false, false, false, true},
                          Case{false, 0, -1, true, true, true, false, false}, Case{false, 1, -1, true, true, true, true, false},
                          Case{false, 3, -1, true, true, true, true, false}, Case{false, 2, -1, false, false, false, true, false},
                          Case{false, 4, -1, false, false, false, false, false},
                          // From the band of AC_FREQ on the balance stage is left out.
                          Case{false, 0, 1, true, true, false, false, false}}) {
        const std::string name = std::string(c.sacs ? "SACS" : "FULL") + " option " + std::to_string(c.option) +
                                 " AC_FREQ " + std::to_string(c.acFreq);
        AutoHPRun run;
        CSettingsOptionAHP ahp(&run.owner);
        run.Configure(ahp, c.sacs ? run.f.sacs : run.f.full, {1});
        ahp.PROCESS_OPTION = c.option;
        ahp.AC_FREQ = c.acFreq;
        ahp.TARGET_REPEAT_COUNT = ahp.ST_REPEAT_COUNT = ahp.AC_REPEAT_COUNT = 1;
        run.Run(ahp);
        EXPECT_EQ(run.owner.Ids(), (std::vector<UINT>{0x8201, 0x8202})) << name;
        EXPECT_EQ(run.owner.Lines().back(), RunText(7773)) << name << ": " << ahp.GetFailure().str();
        EXPECT_EQ(ahp.PROCESS_OPTION, c.option < 0 ? 5 : c.option) << name;
        const std::vector<std::string> lines = run.owner.Lines();
        const auto shown = [&](const std::string& text) {
            return std::find(lines.begin(), lines.end(), text) != lines.end();
        };
        EXPECT_EQ(shown(strStructure), c.structure) << name;
        EXPECT_EQ(shown(strAcoustic), c.acoustic) << name;
        EXPECT_EQ(shown(strBalance), c.balance) << name;
        EXPECT_EQ(shown(strP2), c.p2) << name;
        EXPECT_EQ(run.Output().find("-> P3_Main") != std::string::npos, c.p3) << name;
        // The band ends with its result update and error tables in every case.
        EXPECT_NE(run.Output().find("Freq=630 end"), std::string::npos) << name;
        EXPECT_TRUE(run.HasErrorTable("P-L-F", 1)) << name;
    }
}

// The stage branch as a run would take it: options 0 to 3 each run whole over the bands of the
// run workbook on the SACS model, through the run's own entry. Each ends as finished, without an
// abort, and lowers the mean error of its target over the sources that measure it.
TEST(AutoHPRun, EveryStageOptionEndsAndLowersTheErrorOfTheTarget) {
    for (const int nOption : {0, 1, 2, 3}) {
        AutoHPRun run;
        CSettingsOptionAHP ahp(&run.owner);
        ahp.m_pModel = run.f.sacs;
        kvtest::TakeWorkbookSettings(ahp, "ahp_run");
        ASSERT_EQ(ahp.m_strTarget, CString("C2-"));
        ahp.PROCESS_OPTION = nOption;
        const auto meanError = [&] {
            double dSum = 0.0;
            int nCount = 0;
            for (CHSEAResultData* pResult : run.f.sacsResults)
                for (const UINT nBand : ahp.FREQ) {
                    CAHPMER mer;
                    mer.SetFreqIndex(static_cast<int>(nBand));
                    mer.SetResultData(pResult);
                    const double e = mer.GetMERError("C2");
                    if (e == CGfxCalc::NoValue) continue;
                    dSum += std::fabs(e);
                    ++nCount;
                }
            return nCount ? dSum / nCount : -1.0;
        };
        // Safe maxima that leave every coupled pair room to change (30 times its CLF at 630 Hz):
        // without them no stage can raise a CLF, and a stage that does nothing would pass.
        CHSEASubsystemTable* pNames = run.f.sacs->GetSubsystemTable();
        for (int i = 0; i < pNames->GetCount(); ++i)
            for (int j = 0; j < pNames->GetCount(); ++j) {
                const double d = i == j ? 0.0 : run.f.sacs->GetDirectClf(pNames->GetName(i), pNames->GetName(j), 1);
                if (d > 0)
                    kvtest::CHybridFixture::SetMaxClf(run.f.sacs, pNames->GetName(i).GetString(),
                                                      pNames->GetName(j).GetString(), 30.0 * d);
            }
        const double dBefore = meanError();
        ASSERT_GT(dBefore, 0.5) << nOption;
        run.Run(ahp);
        EXPECT_EQ(run.owner.Ids(), (std::vector<UINT>{0x8201, 0x8202})) << nOption;
        EXPECT_TRUE(ahp.GetFailure().IsEmpty()) << nOption << ": " << ahp.GetFailure().str();
        EXPECT_EQ(g_bAHPAbort.load(), 0) << nOption;
        EXPECT_EQ(ahp.PROCESS_OPTION, nOption);
        const double dAfter = meanError();
        std::printf("option %d: mean |error| of C2 %.4f dB before, %.4f dB after\n", nOption, dBefore, dAfter);
        // Each option changes the model and brings the target at least 1 dB nearer.
        EXPECT_GT(run.f.sacs->GetUpdateLogCount(), 0) << nOption;
        EXPECT_LT(dAfter, dBefore - 1.0) << nOption;
    }
}

TEST(AutoHPRun, UnsavedProjectIsNotSavedAndTheProjectIsCopiedAtTheStart) {
    AutoHPRun run;
    // Never saved: the band's save asks nothing and the log says so.
    run.f.onSaveProjectQuietly = [&run] { return ++run.saves, 0; };
    run.f.projectPathName = CString();
    {
        CAutoHP ahp(&run.owner);
        run.Configure(ahp, run.f.full, {0});
        run.Run(ahp);
        const std::string out = run.Output();
        EXPECT_NE(out.find("The project has no file yet; no copy was made.\r\n"), std::string::npos);
        EXPECT_NE(out.find("The project has no file yet; it was not saved.\r\n"), std::string::npos);
        EXPECT_EQ(run.saves, 1);
    }
    // A project on file is copied into the log folder under the run's stamp, as it stands at
    // the start (before the worker runs), and the log names the copy.
    const std::filesystem::path project = run.f.folder / "work" / "ship.orv";
    run.f.projectPathName = CString(project.c_str());
    std::vector<std::string> copies;
    bool bWorkerRanFirst = false;
    run.f.onWriteProjectCopy = [&](LPCTSTR lpszPath, CString&) {
        bWorkerRanFirst = !run.owner.got.empty();
        copies.push_back(lpszPath);
        return 1;
    };
    run.owner.got.clear();
    {
        CAutoHP ahp(&run.owner);
        run.Configure(ahp, run.f.full, {0});
        run.Run(ahp);
        const std::string copy = (run.f.folder / ("ship_" + ahp.GetStamp().str() + ".orv")).string();
        EXPECT_EQ(copies, std::vector<std::string>{copy});
        EXPECT_FALSE(bWorkerRanFirst);
        EXPECT_EQ(ahp.GetProjectCopy().str(), copy);
        EXPECT_NE(RunFile(run.f.folder / ("Output_" + ahp.GetStamp().str() + ".txt")).find("The project as it was at the start was copied to " + copy + ".\r\n"),
                  std::string::npos);
    }
    // A copy that cannot be written refuses the start with the copy and the cause: the run would
    // replace the only file of the project as it is.
    run.f.onWriteProjectCopy = [](LPCTSTR, CString& strFailure) {
        strFailure = "The disk is full.";
        return -1;
    };
    run.owner.got.clear();
    CAutoHP ahp(&run.owner);
    run.Configure(ahp, run.f.full, {0});
    EXPECT_EQ(ahp.StartThread(), 0);
    EXPECT_NE(ahp.GetStartRefusal().Find("The disk is full."), -1) << ahp.GetStartRefusal().str();
    EXPECT_NE(ahp.GetStartRefusal().Find(("ship_" + ahp.GetStamp().str() + ".orv").c_str()), -1);
    EXPECT_TRUE(run.owner.got.empty());
    EXPECT_EQ(g_bAHPRunning.load(), 0);
    EXPECT_FALSE(IsAHPRunUnderWay());
}

// A run writes its logs and tables into the log folder of its start: a folder given meanwhile
// takes those of the next run.
TEST(AutoHPRun, TheLogFolderIsFixedAtTheRunsStart) {
    AutoHPRun run;
    CAutoHP ahp(&run.owner);
    run.Configure(ahp, run.f.full, {1, 3});
    const std::filesystem::path moved = run.f.folder / "moved";
    std::filesystem::create_directories(moved);
    run.owner.onStatus = [&](const std::string& line) {
        // On the user-interface thread, while the worker waits for this line.
        if (line == "Updating the results (630 Hz)...") run.f.tempFolder = CString(moved.c_str());
    };
    run.Run(ahp);
    EXPECT_TRUE(std::filesystem::is_empty(moved));
    EXPECT_NE(run.Output().find("Freq=1000 end"), std::string::npos);
    EXPECT_TRUE(run.HasErrorTable("P-L-F", 3));
    EXPECT_EQ(GetSystemContext().GetTempFilesFolder(), CString(moved.c_str()));
}

TEST(AutoHPRun, StopInTheFirstBandEndsTheRunAbortedWithoutTheNextBandOrTheModelCheck) {
    AutoHPRun run;
    CAutoHP ahp(&run.owner);
    run.Configure(ahp, run.f.full, {1, 3});
    int nSecondStart = -1;
    bool bChecked = false;
    run.owner.onStatus = [&](const std::string& line) {
        if (line != "Updating the results (630 Hz)..." || bChecked) return;
        bChecked = true;
        // On the user-interface thread, while the worker waits for this line.
        CAutoHP::Abort();
        nSecondStart = ahp.StartThread();
        const long long tmStart = g_tmAHPStart.load();
        {
            CAutoHP idle(&run.owner);
            EXPECT_EQ(idle.StartThread(), 0);
        }
        EXPECT_EQ(g_tmAHPStart.load(), tmStart);
        EXPECT_EQ(g_bAHPRunning.load(), 1);
        EXPECT_EQ(g_bAHPAbort.load(), 1);
        EXPECT_EQ(g_nAHPAbortCause.load(), kAHPAbortUser);
        EXPECT_TRUE(IsNamedLogOpen("IO_TIME_LOG"));
        EXPECT_TRUE(IsUpdateResultsTimeLogOpen());
    };
    run.Run(ahp);
    EXPECT_TRUE(bChecked);
    EXPECT_EQ(nSecondStart, 0);
    EXPECT_EQ(run.owner.Ids(), (std::vector<UINT>{0x8201, 0x8203}));
    EXPECT_EQ(run.owner.Lines().back(), RunText(7772));
    EXPECT_TRUE(run.checkedTargets.empty());
    const std::string out = run.Output();
    EXPECT_NE(out.find("Freq=630 end"), std::string::npos);
    EXPECT_EQ(out.find("Freq=1000"), std::string::npos);
    EXPECT_FALSE(run.HasErrorTable("P-L-F", 3));
    EXPECT_EQ(g_bAHPRunning.load(), 0);
    // The stop stays until the next start, which clears it.
    EXPECT_EQ(g_bAHPAbort.load(), 1);
    run.owner.got.clear();
    run.owner.onStatus = nullptr;
    run.Run(ahp);
    EXPECT_EQ(run.owner.Ids(), (std::vector<UINT>{0x8201, 0x8202}));
}

TEST(AutoHPRun, FailedRunEndsAsFinishedWithItsReasonAsTheLastLine) {
    struct Case {
        const char* name;
        bool sacs;
        int slave;
        const char* sourceWithoutResults;  // added to the structure group
        std::string reason;
    };
    CString strMissing;
    strMissing.Format(8183, "W-F\n");
    for (const Case& c : {Case{"SACS model with a source without results", true, 0, "W-F", strMissing.str()},
                          Case{"no CLF modifier in slave mode", false, 1, nullptr, RunText(8231u)}}) {
        AutoHPRun run;
        CHSEAModelData* pModel = c.sacs ? run.f.sacs : run.f.full;
        pModel->GetModClfList()->RemoveAll();
        CAutoHP ahp(&run.owner);
        run.Configure(ahp, pModel, {0, 1});
        if (c.sourceWithoutResults) ahp.ST_SRC_GROUP.front()->Add(c.sourceWithoutResults);
        ahp.SLAVE_MODE = c.slave;
        const std::vector<BYTE> before = CAHPRunFixture::Bytes(pModel);
        run.Run(ahp);
        EXPECT_EQ(run.owner.Ids(), (std::vector<UINT>{0x8201, 0x8202})) << c.name;
        EXPECT_EQ(run.owner.got.back().wParam, 1u) << c.name;
        EXPECT_EQ(run.owner.Lines().back(), c.reason) << c.name;
        EXPECT_EQ(ahp.GetFailure().str(), c.reason) << c.name;
        EXPECT_TRUE(run.checkedTargets.empty()) << c.name;
        EXPECT_EQ(run.saves, 0) << c.name;
        EXPECT_EQ(CAHPRunFixture::Bytes(pModel), before) << c.name;
        std::string logged = c.reason;
        for (std::size_t at = logged.find('\n'); at != std::string::npos; at = logged.find('\n', at + 2))
            logged.replace(at, 1, "\r\n");
        EXPECT_NE(run.Output().find(logged), std::string::npos) << c.name;
        EXPECT_EQ(run.Output().find("Freq=630"), std::string::npos) << c.name;
        // The missing results are shown once in the run, not again by the dip removal.
        EXPECT_EQ(run.f.CountMessages(8183), c.sourceWithoutResults ? 1 : 0) << c.name;
        // The reason waits for every client that polls the run.
        CString strReason;
        EXPECT_TRUE(GetAHPRunFailure(strReason)) << c.name;
        EXPECT_EQ(strReason.str(), c.reason) << c.name;
    }
}

// The worker lets the run's model go before it says the run ended, and only its own: a run of
// another model started by the handler of that message, or just before, keeps its guard.
TEST(AutoHPRun, TheEndLetsGoOfTheRunsModelFirstAndOnlyOfItsOwn) {
    AutoHPRun run;
    CAutoHP ahp(&run.owner);
    run.Configure(ahp, run.f.full, {0});
    const CObject* pAtLastLine = nullptr;
    const CObject* pAtEnd = run.f.full;
    int nRunningAtEnd = -1;
    run.owner.onStatus = [&](const std::string&) { pAtLastLine = GetAHPRunModel(); };
    run.owner.onEnd = [&] {
        pAtEnd = GetAHPRunModel();
        nRunningAtEnd = g_bAHPRunning.load();
    };
    run.Run(ahp);
    EXPECT_EQ(run.owner.Ids().back(), 0x8202u);
    // The last status line still belongs to the run; the end message sees the process idle.
    EXPECT_EQ(pAtLastLine, run.f.full);
    EXPECT_EQ(pAtEnd, nullptr);
    EXPECT_EQ(nRunningAtEnd, 0);

    SetAHPRunModel(run.f.sacs);
    ClearAHPRunModel(run.f.full);
    EXPECT_EQ(GetAHPRunModel(), run.f.sacs);
    ClearAHPRunModel(run.f.sacs);
    EXPECT_EQ(GetAHPRunModel(), nullptr);
}

TEST(AutoHPRun, ObjectDestroyedDuringItsRunStopsAndWaitsForIt) {
    AutoHPRun run;
    {
        auto pAhp = std::make_unique<CAutoHP>(&run.owner);
        run.Configure(*pAhp, run.f.full, {0, 1, 2, 3, 4, 0, 1, 2, 3, 4});
        ASSERT_EQ(pAhp->StartThread(), 1);
        pAhp.reset();  // on the user-interface thread, while the worker runs
    }
    AfxPumpMessages();
    EXPECT_EQ(g_bAHPRunning.load(), 0);
    const std::vector<UINT> ids = run.owner.Ids();
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(ids.front(), 0x8201u);
    EXPECT_TRUE(ids.back() == 0x8203u || ids.back() == 0x8202u);
}

// ---- runs that cannot keep their work -------------------------------------------------------------

namespace {

// The text of the file, or empty.
std::string RunFileText(const std::string& path) { return RunFile(std::filesystem::path(path)); }

// Runs the test of that name again in a private mount namespace whose temporary folder (TMPDIR,
// where the run fixture makes its folder) is a small file system of its own, with
// KV_TEST_SMALL_DISK naming it. Skips when the machine lets no test mount one; fails when the
// inner run failed or did not end normally.
void RunOnASmallDisk(const char* lpszTest) {
    std::string dir = (std::filesystem::temp_directory_path() / "kv_small_disk_XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    const std::string log = dir + ".log";
    const std::string mount = "mount -t tmpfs -o size=8m tmpfs " + dir;
    const bool bCanMount = std::system(("unshare -rm sh -c '" + mount + "' >/dev/null 2>&1").c_str()) == 0;
    int nStatus = -1;
    if (bCanMount) {
        std::error_code ec;
        const std::string exe = std::filesystem::read_symlink("/proc/self/exe", ec).string();
        const std::string command = "unshare -rm sh -c '" + mount + " && KV_TEST_SMALL_DISK=" + dir + " TMPDIR=" +
                                    dir + " exec " + exe + " --gtest_filter=" + lpszTest + "' >" + log + " 2>&1";
        nStatus = std::system(command.c_str());
    }
    const std::string output = RunFileText(log);
    std::remove(log.c_str());
    std::filesystem::remove(dir);
    if (!bCanMount) GTEST_SKIP() << "this machine lets no test mount a file system of its own (unshare -rm, tmpfs)";
    EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

// Fills the file system of the folder until it takes no more; the file stays.
void FillDisk(const std::filesystem::path& folder) {
    std::FILE* f = std::fopen((folder / "filler").c_str(), "wb");
    if (!f) return;
    static const std::vector<char> block(4096, 'x');
    while (std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
    }
    std::fclose(f);
}

}  // namespace

// The disk of the log folder fills during the run: the write that fails ends the run as failed,
// with the file and the cause as its reason, shown in the dialog and kept for the client that
// polls; the worker ends as usual (nothing escapes it) and the next run is accepted.
TEST(AutoHPRun, AFullDiskEndsTheRunWithTheFileAndTheCause) {
    if (!std::getenv("KV_TEST_SMALL_DISK")) return RunOnASmallDisk("AutoHPRun.AFullDiskEndsTheRunWithTheFileAndTheCause");
    AutoHPRun run;
    CAutoHP ahp(&run.owner);
    run.Configure(ahp, run.f.full, {0, 1, 2, 3, 4});
    bool bFilled = false;
    run.owner.onStatus = [&](const std::string&) {
        if (!bFilled) FillDisk(run.f.folder);
        bFilled = true;
    };
    run.Run(ahp);
    ASSERT_TRUE(bFilled);
    EXPECT_EQ(run.owner.Ids(), (std::vector<UINT>{0x8201, 0x8202}));
    EXPECT_EQ(run.owner.got.back().wParam, 1u);
    const std::string reason = ahp.GetFailure().str();
    EXPECT_NE(reason.find("The disk is full; " + run.f.folder.string() + "/"), std::string::npos) << reason;
    EXPECT_EQ(reason.rfind(RunText(9050).substr(0, 40), 0), 0u) << reason;
    EXPECT_EQ(run.owner.Lines().back(), reason);
    CString strReason;
    EXPECT_TRUE(GetAHPRunFailure(strReason));
    EXPECT_EQ(strReason.str(), reason);
    EXPECT_EQ(g_bAHPRunning.load(), 0);

    // With room again the next run goes through.
    std::filesystem::remove(run.f.folder / "filler");
    run.owner.onStatus = nullptr;
    run.owner.got.clear();
    run.Run(ahp);
    EXPECT_EQ(run.owner.got.back().wParam, 0u) << ahp.GetFailure().str();
}

// A save that fails ends the run at that band with the save's reason: the later bands, the dip
// removal and the model check do not run, and the run does not end as finished.
TEST(AutoHPRun, AFailedSaveEndsTheRunWithItsReason) {
    AutoHPRun run;
    CAutoHP ahp(&run.owner);
    run.Configure(ahp, run.f.full, {1, 3});
    run.f.onSaveProjectQuietly = [&run] { return ++run.saves, -1; };
    run.f.saveFailure = "The disk is full; /p/ahp_project.orv could not be written.";
    run.Run(ahp);
    CString strExpected;
    strExpected.Format(9052, run.f.saveFailure.GetString());
    EXPECT_EQ(ahp.GetFailure().str(), strExpected.str());
    EXPECT_EQ(run.owner.Lines().back(), strExpected.str());
    EXPECT_EQ(run.owner.got.back().wParam, 1u);
    EXPECT_EQ(run.saves, 1);
    EXPECT_TRUE(run.checkedTargets.empty());
    EXPECT_EQ(run.Output().find("Freq=1000 start"), std::string::npos);
    CString strReason;
    EXPECT_TRUE(GetAHPRunFailure(strReason));
}
