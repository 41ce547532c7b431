// The model updater of the hybrid processes: the repeat limit and the abort log, refused
// non-positive values, undo, the update trace and the MIP comment, the recalculation of the
// affected results only, the trial internal DLF, and the process time stamp of a run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ahp/AHPPairVal2.h"
#include "ahp/AHPProcessState.h"
#include "core/GfxCalc.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "solver/UpdateLog.h"
#include "support/HybridFixture.h"
#include "update/AHPModelUpdater.h"
#include "update/AHPResultData.h"

using kvtest::CHybridFixture;

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream s(text);
    for (std::string line; std::getline(s, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// A private temporary-files folder for one test.
struct TempFolder {
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "kv_ahp_XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

// Plates A-B-C-D in a chain, two bands; the updater works at band 0 on the model.
struct Chain {
    Chain() : f({500, 630}) {
        f.Plate("A", 1.0, 0.01).Plate("B", 2.0, 0.02).Plate("C", 1.5, 0.015).Plate("D", 1.0, 0.01);
        f.Connect("A", "B").Connect("B", "C").Connect("C", "D");
        f.Couple("A", "B", {1e-3, 8e-4}).Couple("B", "C", {2e-3, 1e-3}).Couple("C", "D", 5e-4);
        f.tempFolder = CString(temp.path.string().c_str());
        model = f.Build();
        map.Build();
        g_bAHPRunning = 0;
        g_bAHPAbort = 0;
        g_bAHPLoopAbort = 0;
    }
    void Configure(CAHPModelUpdater& u, int nBand = 0) {
        u.SetModelData(model);
        u.SetSSMgr(&map);
        u.SetFreqIndex(nBand);
    }
    fs::path Log(const std::string& prefix) const {
        return temp.path / (prefix + "_" + FormatAHPProcessTime().str() + ".txt");
    }
    TempFolder temp;
    CHybridFixture f;
    CHSEAModelData* model = nullptr;
    CSSMgr map;
};

TEST(AHPModelUpdater, FiftyChangesOfOneClfThenTheAbort) {
    Chain c;
    CAHPModelUpdater u;
    c.Configure(u);
    int nApplied = 0;
    for (int i = 0; i < 50; ++i) {
        u.SetFreqIndex(0);
        nApplied += u.MakeDClfUpdate("A", "B", 1e-3 * (1.0 + 0.01 * (i + 1)), 0) != nullptr;
        // Changes of the same CLF in another band do not interrupt the count.
        u.SetFreqIndex(1);
        ASSERT_NE(u.MakeDClfUpdate("A", "B", 8e-4 * (1.0 + 0.01 * (i + 1)), 0), nullptr);
    }
    EXPECT_EQ(nApplied, 50);
    EXPECT_EQ(g_bAHPAbort.load(), 0);
    u.SetFreqIndex(0);
    const auto before = CHybridFixture::Bytes(c.model);
    EXPECT_EQ(u.MakeDClfUpdate("A", "B", 5e-3, 0), nullptr);
    EXPECT_EQ(CHybridFixture::Bytes(c.model), before);
    EXPECT_EQ(g_bAHPAbort.load(), 1);
    EXPECT_EQ(g_bAHPLoopAbort.load(), 1);
    const auto abortLog = c.Log("AbortLog_500Hz");
    ASSERT_TRUE(fs::exists(abortLog));
    EXPECT_EQ(Lines(ReadAll(abortLog)),
              std::vector<std::string>{"同じCLFを連続して50回以上変更しようとしたため，無限ループと判断し処理を中断します．"});

    // A change of another quantity of the band resets the count.
    g_bAHPAbort = g_bAHPLoopAbort = 0;
    ASSERT_NE(u.MakeDClfUpdate("B", "A", 6e-4, 0), nullptr);
    EXPECT_NE(u.MakeDClfUpdate("A", "B", 5e-3, 0), nullptr);
    EXPECT_EQ(g_bAHPAbort.load(), 0);
}

TEST(AHPModelUpdater, NonPositiveValueRefusesTheWholeLogAndUndoesOnlyOnce) {
    Chain c;
    CAHPModelUpdater u;
    c.Configure(u);
    const auto original = CHybridFixture::Bytes(c.model);
    // Nothing to undo right after construction.
    EXPECT_EQ(u.UndoLastUpdate(0), 1);
    EXPECT_EQ(CHybridFixture::Bytes(c.model), original);

    auto* pLog = new CUpdateLog(c.model);
    pLog->AddUpdate("A-F", "B-F", UPDATE_DIRECT_CLF, 0, 2e-3);
    pLog->AddUpdate("B-F", "C-F", UPDATE_DIRECT_CLF, 0, 0.0);
    EXPECT_EQ(u.Update(pLog, "Update", 0, 1, 1), nullptr);
    EXPECT_EQ(CHybridFixture::Bytes(c.model), original);
    const auto lines = Lines(ReadAll(c.Log("NegativeClfUpdate")));
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(lines[0], "[SN]\t[FREQ]\t[TYPE]\t[SRC]\t[RES]\t[VALUE]");
    EXPECT_EQ(lines[1].substr(8), "\t500\tD\tB-F\tC-F\t0.000000e+000");

    // An applied change, its undo, and a second undo that finds nothing.
    ASSERT_NE(u.MakeDClfUpdate("A", "B", 3e-3, 0), nullptr);
    EXPECT_DOUBLE_EQ(c.model->GetDirectClf("A-F", "B-F", 0), 3e-3);
    EXPECT_EQ(u.UndoLastUpdate(0), 1);
    EXPECT_NEAR(c.model->GetDirectClf("A-F", "B-F", 0), 1e-3, 1e-18);
    const auto undone = CHybridFixture::Bytes(c.model);
    EXPECT_EQ(u.UndoLastUpdate(0), 1);
    EXPECT_EQ(CHybridFixture::Bytes(c.model), undone);
}

// Every log the model keeps through the updater (an update, its undo, an applied log) is
// announced to the model's update-log window once the model holds it (when the model keeps it,
// and again when the updater has recalculated); a refused one is not.
TEST(AHPModelUpdater, EveryKeptLogIsAnnouncedToTheUpdateLogWindow) {
    Chain c;
    std::vector<int> notices;  // the model's log count at each notice
    c.f.onSendModelWindowMessage = [&](CObject* pModel, EModelWindow nKind, UINT nMessage, WPARAM) -> LRESULT {
        if (pModel == c.model && nKind == EModelWindow::UpdateLog && nMessage == 0x2400)
            notices.push_back(c.model->GetUpdateLogCount());
        return 0;
    };
    CAHPModelUpdater u;
    c.Configure(u);
    const int n = c.model->GetUpdateLogCount();
    ASSERT_NE(u.MakeDClfUpdate("A", "B", 3e-3, 1), nullptr);
    EXPECT_EQ(notices, (std::vector<int>{n + 1, n + 1}));
    EXPECT_EQ(u.MakeDClfUpdate("A", "B", 0.0, 1), nullptr);
    EXPECT_EQ(notices.size(), 2U);
    ASSERT_NE(u.MakeDClfUpdate("B", "C", 3e-3, 0), nullptr);
    EXPECT_EQ(u.UndoLastUpdate(0), 1);
    EXPECT_EQ(notices, (std::vector<int>{n + 1, n + 1, n + 2, n + 2, n + 3, n + 3}));
    CUpdateLog log(c.model);
    log.AddUpdate("C-F", "D-F", UPDATE_DIRECT_CLF, 0, 6e-4);
    ASSERT_EQ(u.ApplyLog(&log, 1), 1);
    EXPECT_EQ(notices, (std::vector<int>{n + 1, n + 1, n + 2, n + 2, n + 3, n + 3, n + 4, n + 4}));
}

TEST(AHPModelUpdater, TraceLinesMipCommentsAndAffectedResults) {
    Chain c;
    c.f.networks = {"B", "X-L"};
    // A source has a measured ER to B at band 0; C has none.
    c.f.MeasuredEr("A", "B", {0.1, 0.0});
    // Energies no solve gives: a result that keeps them was not recalculated.
    CHSEAResultData* pFromA = c.f.Result(c.model, "A", {5, 5, 5, 5});
    CHSEAResultData* pFromC = c.f.Result(c.model, "C", {5, 5, 5, 5});
    auto solved = [](CHSEAResultData* r) { return r->GetModalEnergyValue("D-F", 0) != 5.0; };
    auto pUpdater = std::make_unique<CAHPModelUpdater>();
    CAHPModelUpdater& v = *pUpdater;
    c.Configure(v);
    EXPECT_EQ(v.IsMipName("X-R-F"), 1);  // the mirror of a network counts too
    EXPECT_EQ(v.IsMipName("A-F"), 0);
    CUpdateLog* pLog = v.MakeDClfUpdate("B", "A", 9e-4, 0);
    ASSERT_NE(pLog, nullptr);
    EXPECT_EQ(pLog->GetComments(), "Update (MIP)");

    v.SetResultList({pFromA, pFromC});
    v.SetAffectedResultsOnly(1);
    pLog = v.MakeDClfUpdate("C", "D", 6e-4, 1);
    ASSERT_NE(pLog, nullptr);
    EXPECT_EQ(pLog->GetComments(), "Update (Prev IP)");
    // C-D is not measured from A: neither result is recalculated.
    EXPECT_FALSE(solved(pFromA));
    EXPECT_FALSE(solved(pFromC));
    pLog = v.MakeDClfUpdate("C", "B", 1.5e-3, 1);
    ASSERT_NE(pLog, nullptr);
    // A has a measured ER to B: recalculated; C is skipped.
    EXPECT_TRUE(solved(pFromA));
    EXPECT_FALSE(solved(pFromC));

    pUpdater.reset();  // the trace is complete once closed
    const auto lines = Lines(ReadAll(c.Log("Update")));
    ASSERT_EQ(lines.size(), 4U);
    EXPECT_EQ(lines[0], "[Time]\t[Update]\t[Type]\t[Freq]\t[Src]\t[Trg]\t[Old]\t[New]\t[MIP]\t[Results]\t[UR Time]\t[UM Time]");
    const std::string expected[] = {"Update\tD\t500\tB-F\tA-F\t5.00000e-004\t9.00000e-004\t1\t0\t",
                                    "Update\tD\t500\tC-F\tD-F\t5.00000e-004\t6.00000e-004\t0\t2\t",
                                    "Update\tD\t500\tC-F\tB-F\t2.66667e-003\t1.50000e-003\t0\t2\t"};
    for (int i = 0; i < 3; ++i) {
        const std::string& line = lines[static_cast<std::size_t>(i + 1)];
        ASSERT_GT(line.size(), 9U);
        EXPECT_EQ(line[8], '\t');
        EXPECT_EQ(line.find_first_not_of("0123456789abcdef"), 8U) << line;
        EXPECT_EQ(line.substr(9, expected[i].size()), expected[i]);
    }
}

TEST(AHPModelUpdater, TrialInternalDlfLeavesTheModelAsItWas) {
    Chain c;
    CAHPModelUpdater u;
    c.Configure(u);
    const auto original = CHybridFixture::Bytes(c.model);

    CAHPPairVal2List refused;
    refused.SetValue("B", "A", 0, UPDATE_DIRECT_CLF, 1e-3);
    refused.SetValue("B", "C", 0, UPDATE_DIRECT_CLF, -1e-3);
    EXPECT_EQ(u.CalcTrialIDlfList("B", refused), CGfxCalc::NoValue);
    EXPECT_EQ(CHybridFixture::Bytes(c.model), original);
    EXPECT_EQ(Lines(ReadAll(c.Log("NegativeClfCheckIDlf"))).size(), 2U);

    // B's internal DLF from its matrix column with the trial CLFs in place of the model's.
    CHSEAMatrixFunction* M = c.model->GetEtaMatrix(FALSE);
    CHSEAVectorFunction* n = c.model->GetModalDensityFunction(FALSE);
    const int b = M->GetColIndex("B-F");
    const double nB = *n->GetValuePtr(0, n->GetSubsystemIndex("B-F"));
    const double trial[] = {4e-4, 3e-3};  // B to A, B to C
    const double expected = *M->GetValuePtr(0, b, b) / nB - trial[0] - trial[1];
    CAHPPairVal2List values;
    values.SetValue("B", "A", 0, UPDATE_DIRECT_CLF, trial[0]);
    values.SetValue("B", "C", 0, UPDATE_DIRECT_CLF, trial[1]);
    values.SetValue("A", "B", 0, UPDATE_DIRECT_CLF, 7e-3);  // not from B: left out
    EXPECT_NEAR(u.CalcTrialIDlfList("B", values), expected, 1e-15);
    EXPECT_EQ(CHybridFixture::Bytes(c.model), original);

    CHSEASubsystemTable first, second;
    first.Add("B");
    second.Add("A");
    first.Add("B");
    second.Add("C");
    EXPECT_NEAR(u.CalcTrialIDlfSeries(first, second, trial, 2), expected, 1e-15);
    EXPECT_EQ(c.model->GetUpdateLogCount(), 0);
    EXPECT_EQ(CHybridFixture::Bytes(c.model), original);
}

TEST(AHPModelUpdater, TrialOnAMirroredPairPutsBothSidesBack) {
    TempFolder temp;
    CHybridFixture f({500});
    f.tempFolder = CString(temp.path.string().c_str());
    f.Plate("P-L", 1.3).Plate("Q-L", 0.7).Plate("P-R", 1.3).Plate("Q-R", 0.7);
    // The sides differ: the undo of the mirrored trial value must not copy the left side over.
    f.Couple("P-L", "Q-L", 1e-3).Couple("P-R", "Q-R", 3e-3);
    CHSEAModelData* pModel = f.Build();
    CSSMgr map;
    map.Build();
    CAHPModelUpdater u;
    u.SetModelData(pModel);
    u.SetSSMgr(&map);
    u.SetFreqIndex(0);
    const auto original = CHybridFixture::Bytes(pModel);
    CAHPPairVal2List values;
    values.SetValue("P-L", "Q-L", 0, UPDATE_DIRECT_CLF, 2e-3);
    const double d = u.CalcTrialIDlfList("P-L", values);
    EXPECT_NEAR(d, 0.01 + 1e-3 - 2e-3, 1e-15);
    EXPECT_EQ(CHybridFixture::Bytes(pModel), original);
    EXPECT_DOUBLE_EQ(pModel->GetDirectClf("P-R-F", "Q-R-F", 0), 3e-3);
}

// In a mirrored band a change of a pair is written to its mirror too, so a log holding both
// sides records the second side's old value as the first side's new one; the undo of the whole
// log leaves both sides as they were before it.
TEST(AHPModelUpdater, UndoOfBothSidesOfAMirroredBandRestoresThem) {
    TempFolder temp;
    CHybridFixture f({500, 630});
    f.tempFolder = CString(temp.path.string().c_str());
    f.Plate("P-L", 1.3).Plate("Q-L", 0.7).Plate("P-R", 1.3).Plate("Q-R", 0.7);
    f.Couple("P-L", "Q-L", {1e-3, 2e-3}).Couple("P-R", "Q-R", {1e-3, 2e-3});
    CHSEAModelData* pModel = f.Build();
    CSSMgr map;
    map.Build();
    CAHPModelUpdater u;
    u.SetModelData(pModel);
    u.SetSSMgr(&map);
    u.SetFreqIndex(0);
    const char* pairs[][2] = {{"P-L-F", "Q-L-F"}, {"P-R-F", "Q-R-F"}, {"Q-L-F", "P-L-F"}, {"Q-R-F", "P-R-F"}};
    auto clfs = [&] {
        std::vector<double> v;
        for (int k = 0; k < 2; ++k)
            for (const auto& p : pairs) v.push_back(pModel->GetDirectClf(p[0], p[1], k));
        return v;
    };
    const std::vector<double> before = clfs();
    auto* pLog = new CUpdateLog(pModel);
    pLog->AddUpdate("P-L-F", "Q-L-F", UPDATE_DIRECT_CLF, 0, 3e-3);
    pLog->AddUpdate("P-R-F", "Q-R-F", UPDATE_DIRECT_CLF, 0, 4e-3);
    pLog->AddUpdate("P-L-F", "Q-L-F", UPDATE_DIRECT_CLF, 1, 5e-3);
    pLog->AddUpdate("P-R-F", "Q-R-F", UPDATE_DIRECT_CLF, 1, 6e-3);
    CUpdateLog* pApplied = u.Update(pLog, "Update", 0, 1, 1);
    ASSERT_NE(pApplied, nullptr);
    EXPECT_DOUBLE_EQ(pModel->GetDirectClf("P-L-F", "Q-L-F", 0), 4e-3);  // the mirror of the later record
    ASSERT_EQ(u.UndoUpdate(pApplied, 0, -1), 1);
    const std::vector<double> after = clfs();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_DOUBLE_EQ(after[i], before[i]) << i;
}

TEST(AHPModelUpdater, TimeStampNamesOneRun) {
    Chain c;
    g_tmAHPStart = 1000;
    g_bAHPRunning = 1;
    { CAHPModelUpdater duringRun; }
    EXPECT_EQ(g_tmAHPStart.load(), 1000);
    g_bAHPRunning = 0;
    { CAHPModelUpdater afterRun; }
    EXPECT_GT(g_tmAHPStart.load(), 1000);
}

}  // namespace
