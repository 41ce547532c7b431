// The majority vote of the local-point switches and the automatic sequence around it.
#include <gtest/gtest.h>

#include "expsea/DAQCalculator.h"
#include "update/AutoVDConsistency.h"
#include "update/VDCTestUtil.h"

namespace AutoVDConsistencyTest_cpp {

BYTE Switch(CDAQExperiment* pRun, int s, int p, int r, int q) {
    return pRun->GetOptions()->CalcLPOptions.GetCalcLP(s, p, r, q);
}
void SetSwitch(CDAQExperiment* pRun, int s, int p, int r, int q, BYTE b) {
    pRun->GetOptions()->CalcLPOptions.SetCalcLP(s, p, r, q, b);
}

std::string ReadVdcReport(const std::filesystem::path& path) {
    std::string text;
    for (const std::string& s : vdctest::ReadLines(path))
        text += s + "\n";
    return text;
}

// A's first point struck drives B's first point well above the drive: the second check marks it.
double LoudResponse(int i, int d, int x, int k, int h) {
    if (i == 0 && x == 0) return k == d ? 1.0 : (k == 1 ? 0.1 : 0.11);
    if (i == 0 && x == 1) {
        if (k == 0) return d == 0 ? (h == 0 ? 4.0 : 2.0) : 0.5;
        return 0.02;
    }
    if (x == 1) return k == d ? 1.0 : 0.5;
    return 0.01;
}

} // namespace AutoVDConsistencyTest_cpp

TEST(AutoVDConsistency, MajorityVote) {
    using namespace AutoVDConsistencyTest_cpp;
    struct Case {
        const char* what;
        std::vector<BYTE> states;
        BYTE expected;
    };
    const Case cases[] = {
        {"on, on, off", {1, 1, 0}, 1},
        {"on, off is a tie", {1, 0}, 0},
        {"off, off, on", {0, 0, 1}, 0},
    };
    for (const Case& c : cases) {
        vdctest::CFixture f("KelvorAutoVdcVote");
        CHSEAExpSet* pSet = f.daq->AddExpSet();
        std::vector<CDAQExperiment*> runs;
        for (BYTE b : c.states) {
            runs.push_back(f.AddRun(pSet, 24, "A", "B", 2, 2));
            SetSwitch(runs.back(), 0, 1, 1, 0, b);
        }
        CAutoVDConsistency consistency(nullptr);
        consistency.SetExperiments(runs);
        consistency.FilterExperiments();
        ASSERT_EQ(1, consistency.Run()) << c.what;
        // (A, A), (A, B), (B, A), (B, B).
        EXPECT_EQ(4, consistency.GetPairs().GetCount()) << c.what;
        ASSERT_EQ(1, consistency.ApplyAll()) << c.what;
        for (CDAQExperiment* p : runs) {
            EXPECT_EQ(c.expected, Switch(p, 0, 1, 1, 0)) << c.what;
            EXPECT_EQ(1, Switch(p, 0, 0, 1, 0)) << c.what;
        }
    }
}

TEST(AutoVDConsistency, PointPairOfOneExperimentAndReport) {
    using namespace AutoVDConsistencyTest_cpp;
    vdctest::CFixture f("KelvorAutoVdcOne");
    CHSEAExpSet* pSet = f.daq->AddExpSet();
    CDAQExperiment* pSmall1 = f.AddRun(pSet, 24, "A", "B", 2, 2);
    CDAQExperiment* pSmall2 = f.AddRun(pSet, 24, "A", "B", 2, 2);
    CDAQExperiment* pLarge = f.AddRun(pSet, 24, "A", "B", 2, 3);
    SetSwitch(pLarge, 0, 0, 1, 2, 0);
    SetSwitch(pSmall1, 0, 0, 1, 1, 0);
    // Filtered out: another kind, a disabled run, a run of other names in another case.
    CDAQExperiment* pDisabled = f.AddRun(pSet, 24, "A", "B", 2, 3);
    pDisabled->SetEnabled(FALSE);
    CDAQExperiment* pIE = f.AddRun(pSet, 29, "A", "B", 2, 3);
    CDAQExperiment* pLower = f.AddRun(pSet, 24, "a", "B", 2, 2);

    CString strFolder;
    {
        CAutoVDConsistency consistency("");
        consistency.SetExperiments({pSmall1, pSmall2, pLarge, pDisabled, pIE, pLower});
        consistency.FilterExperiments();
        EXPECT_EQ((std::vector<CDAQExperiment*>{pSmall1, pSmall2, pLarge, pLower}),
                  consistency.GetExperiments());
        ASSERT_EQ(1, consistency.Run());
        // "a" forms groups of its own.
        EXPECT_EQ(7, consistency.GetPairs().GetCount());
        ASSERT_EQ(1, consistency.ApplyAll());
        // Only the large run has B's third point: its switch decides alone.
        EXPECT_EQ(0, Switch(pLarge, 0, 0, 1, 2));
        // One off against two on.
        EXPECT_EQ(1, Switch(pSmall1, 0, 0, 1, 1));

        EXPECT_GE(consistency.GetPairs().Find("A", "B"), 0);
        EXPECT_EQ(-1, consistency.GetPairs().Find("A", "b"));
        strFolder = CAutoVDConsistency::GetFolder();
    }
    // The reports are complete once the object is gone.
    const std::string report = ReadVdcReport(strFolder.GetString() + std::string("[A]-[B].txt"));
    const std::size_t nOld = report.find("##### OLD CHECK STATE OF LOCAL POINT #####");
    const std::size_t nVote = report.find("##### AUTO VD CONSISTENCY RESULT #####");
    const std::size_t nNew = report.find("##### NEW CHECK STATE OF LOCAL POINT #####");
    ASSERT_NE(std::string::npos, nOld);
    ASSERT_NE(std::string::npos, nVote);
    ASSERT_NE(std::string::npos, nNew);
    EXPECT_LT(nOld, nVote);
    EXPECT_LT(nVote, nNew);
    EXPECT_NE(std::string::npos, report.find("SRC SUBSYTEM NAME:\tA\nRES SUBSYTEM NAME:\tB\n"));
    const std::string strLarge = pLarge->GetName().GetString();
    // The old state of the large run's pair (1, 2) was 0, the vote says 0, and so does the new one.
    EXPECT_NE(std::string::npos, report.find("\t" + strLarge + "\t1\t3\t0\n", nOld));
    EXPECT_NE(std::string::npos, report.find("1\t3\t0\n", nVote));
    EXPECT_NE(std::string::npos, report.find("\t1\t2\t1\n", nNew));

    CAutoVDConsistency nothing("");
    EXPECT_EQ(0, nothing.Run());
    EXPECT_EQ(0, nothing.ApplyAll());
}

TEST(AVDCS, RecalculatesExactlyWhatChanged) {
    using namespace AutoVDConsistencyTest_cpp;
    vdctest::CFixture f("KelvorAvdcsChanged");
    std::vector<CString> output;
    f.context.onOutput = [&](const CString& s) { output.push_back(s); };
    CHSEAExpSet* pSet = f.daq->AddExpSet();
    CDAQExperiment* pChecked = f.AddRun(pSet, 25, "A", "B", 3, 2, LoudResponse);
    CDAQExperiment* pUntouched = f.AddRun(pSet, 24, "C", "D", 2, 2);
    CDAQExperiment* pMethod = f.AddRun(pSet, 24, "C", "D", 2, 2);
    pMethod->GetOptions()->LPAveMethod[1] = 1;

    CAVDCS sequence;
    ASSERT_EQ(1, sequence.Run());
    EXPECT_EQ(0, Switch(pChecked, 0, 0, 1, 0));
    EXPECT_EQ(0, pMethod->GetOptions()->LPAveMethod[1]);
    std::vector<CDAQExperiment*> changed = sequence.GetChangedExperiments();
    std::sort(changed.begin(), changed.end());
    std::vector<CDAQExperiment*> expected = {pChecked, pMethod};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, changed);
    EXPECT_FALSE(output.empty());
    (void)pUntouched;
}

// A project whose switches and averaging methods come out of the sequence as they went in has
// nothing to recalculate: no experiment is recalculated, the project is not marked modified
// (nothing in it changed), and no empty report is shown.
TEST(AVDCS, AnUnchangedProjectIsLeftAsItWas) {
    using namespace AutoVDConsistencyTest_cpp;
    vdctest::CFixture f("KelvorAvdcsUnchanged");
    std::vector<CString> output;
    f.context.onOutput = [&](const CString& s) { output.push_back(s); };
    static int s_nMarked = 0;
    s_nMarked = 0;
    auto* pMark = CDAQCalculator::Hooks().pMarkDocumentModified;
    CDAQCalculator::Hooks().pMarkDocumentModified = [] { ++s_nMarked; };
    // Every point answers alike: the second check marks nothing.
    CDAQExperiment* pRun = f.AddRun(f.daq->AddExpSet(), 25, "A", "B", 2, 2, [](int, int, int, int, int) { return 1.0; });
    CAVDCS sequence;
    EXPECT_EQ(1, sequence.Run());
    CDAQCalculator::Hooks().pMarkDocumentModified = pMark;
    EXPECT_TRUE(sequence.GetChangedExperiments().empty());
    EXPECT_EQ(0, s_nMarked);
    EXPECT_TRUE(output.empty());
    EXPECT_EQ(1, Switch(pRun, 0, 1, 1, 0));
}

TEST(AVDCS, FailedCheckPutsEverythingBack) {
    using namespace AutoVDConsistencyTest_cpp;
    vdctest::CFixture f("KelvorAvdcsFailed");
    CHSEAExpSet* pSet = f.daq->AddExpSet();
    // No run qualifies for the second check: none has velocity data.
    CDAQExperiment* pRun = f.AddRun(pSet, 25, "A", "B", 2, 2);
    SetSwitch(pRun, 0, 1, 1, 0, 0);
    SetSwitch(pRun, 1, 0, 0, 1, 0);
    pRun->GetOptions()->LPAveMethod[0] = 1;

    CAVDCS sequence;
    EXPECT_EQ(0, sequence.Run());
    EXPECT_EQ(0, Switch(pRun, 0, 1, 1, 0));
    EXPECT_EQ(0, Switch(pRun, 1, 0, 0, 1));
    EXPECT_EQ(1, Switch(pRun, 0, 0, 1, 0));
    EXPECT_EQ(1, pRun->GetOptions()->LPAveMethod[0]);
    EXPECT_TRUE(sequence.GetChangedExperiments().empty());
}

TEST(AutoVDConsistency, ReportNamesStayInTheirFolder) {
    vdctest::CFixture f("KelvorAutoVdcNames");
    f.context.names.Add("../P");
    f.context.names.Add("P");
    CHSEAExpSet* pSet = f.daq->AddExpSet();
    CDAQExperiment* pDots = f.AddRun(pSet, 24, "../P", "B", 2, 2);
    CDAQExperiment* pPlain = f.AddRun(pSet, 24, "P", "B", 2, 2);
    CString strFolder;
    {
        CAutoVDConsistency consistency(nullptr);
        consistency.SetExperiments({pDots, pPlain});
        consistency.FilterExperiments();
        ASSERT_EQ(1, consistency.Run());
        strFolder = CAutoVDConsistency::GetFolder();
    }
    const std::filesystem::path folder(strFolder.GetString());
    // Both sanitise to "P": the second gets a number, and nothing is written beside the folder.
    EXPECT_TRUE(std::filesystem::exists(folder / "[P]-[B].txt"));
    EXPECT_TRUE(std::filesystem::exists(folder / "[P]-[B]_2.txt"));
    EXPECT_FALSE(std::filesystem::exists(folder.parent_path() / "P]-[B].txt"));
    EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(f.folder), std::filesystem::directory_iterator()));
}
