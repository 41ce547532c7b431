// The post-process P3 of SACS models: its primitives on a prepared object, the first iteration
// against an independent reference script, the transmission-CLF split, the negative-energy
// undo, the dip removal and whole runs on the worker thread.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "ahp/AHPProcessState.h"
#include "ahp/AutoHP.h"
#include "ahp/PostAHP.h"
#include "core/GfxCalc.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Wnd.h"
#include "solver/ModClf.h"
#include "solver/UpdateLog.h"
#include "support/StatusLineOwner.h"
#include "support/AHPRunSettings.h"
#include "support/HybridFixture.h"
#include "support/TestPaths.h"

using kvtest::CAHPFixture;
using kvtest::CAHPRunFixture;

namespace {

// Opens in binary mode so that the "\r\n" line ends of the logs survive and can be matched in
// full. A file that cannot be opened gives an empty string and no error.
std::string PostAHPTestFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each search starts one character after the last hit, so overlapping occurrences count too: "aa"
// is found twice in "aaa".
int PostAHPTestCount(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// A trace log without its time column (sequence, milliseconds, code, text).
std::string PostAHPTestWithoutTimes(const std::string& text) {
    // Drops the text from the first tab up to the second and keeps the second as separator:
    // "12\t345\tP3\ttext" becomes "12\tP3\ttext". A line with fewer than two tabs stays whole.
    // getline removes just the "\n", so a "\r" stays in the text.
    std::istringstream in(text);
    std::string line, out;
    while (std::getline(in, line)) {
        const std::size_t a = line.find('\t'), b = a == std::string::npos ? a : line.find('\t', a + 1);
        out += (b == std::string::npos ? line : line.substr(0, a) + line.substr(b)) + "\n";
    }
    return out;
}

// The AHP object as the band loop leaves it at the band: the model, its name map, the band.
void PostAHPTestAt(CAutoHP& ahp, CHSEAModelData* pModel, int nBand) {
    ahp.m_pModel = pModel;
    ahp.m_ssMgr.Build();
    ahp.m_nFreqIndex = nBand;
}

// Cuts a run down to one band, one pass over the targets and the structure sources, and no
// acoustic pass. A caller that wants other settings must write them after this call, as
// PostAHPTestRun does with FREQ and AC_REPEAT_COUNT.
void PostAHPTestConfigure(CAutoHP& ahp, CHSEAModelData* pModel, int nBand) {
    ahp.FREQ = {static_cast<UINT>(nBand)};
    kvtest::SetRunTargetsAndGroups(ahp);
    ahp.TARGET_REPEAT_COUNT = ahp.ST_REPEAT_COUNT = 1;
    ahp.AC_REPEAT_COUNT = 0;
    PostAHPTestAt(ahp, pModel, nBand);
}

// A CAutoHP on the run fixture's SACS model at one band, as the band loop leaves it before P3.
struct PostAHPTestBand {
    // The fixture is declared before ahp so that it is destroyed after it: ahp keeps a plain
    // pointer to the fixture's SACS model.
    CAHPRunFixture f;
    CAutoHP ahp;
    explicit PostAHPTestBand(int nBand = 2) {
        AfxSetUiThread();
        ClearAHPAbort();
        PostAHPTestConfigure(ahp, f.sacs, nBand);
    }
    // Throws if there is no P3 log yet. A test that looks for a line in it flushes m_logP3 first
    // or lets its CPostAHP go out of scope.
    std::string P3Log() const { return PostAHPTestFile(f.LogFiles("Output_P3_").at(0)); }
    // The structure source P-L-F gets a global CLF into the wall, and the results follow.
    void AddSourceGlobalClf() {
        // The results have to be solved again because their energies belong to the model before
        // this CLF. ASSERT_TRUE leaves just this function, not the calling test. The reference
        // state in FirstIterationOfABandMatchesTheReference repeats the numbers 2e-4 and 1e-4 by
        // hand, so change both places together.
        CAHPRunFixture::SetGlobalClf(f.sacs, "P-L-F", "W-F", 2e-4, 1e-4);
        for (CHSEAResultData* p : f.sacsResults) ASSERT_TRUE(p->SolveDirect(FALSE, nullptr));
    }
};

// Three subsystems at one band: the plate A (internal DLF 0.02, total DLF 1.0) sends 0.03 into
// the cavity B and 0.95 into the cavity C.
class CPostAHPLimitFixture : public CAHPFixture {
public:
    // The total of A is 0.02 + 0.03 + 0.95 = 1.0. The fixture calls take the short names, while
    // the model knows the plate as "A-F" and the cavities as "B-" and "C-". The expected values of
    // the limit tests and of the initial-CLF test are worked out from these numbers.
    CPostAHPLimitFixture() : CAHPFixture({1000, 1250}, EmptyProject{}) {
        Plate("A", 1.0, 0.02).Cavity("B", 1.0, 0.01).Cavity("C", 1.0, 0.01);
        Connect("A", "B").Connect("A", "C");
        Clf("A", "B", 0.03).Clf("A", "C", 0.95).Clf("B", "A", 0.03).Clf("C", "A", 0.95);
        hybrid = Build();
        ConnectionsFromCouplings(hybrid, GetProjectSubsystems());
    }
};

// A plain copy of the parts of an UPDATE that the tests compare. The type is 1 for a change of a
// global CLF and 0 for a direct one, as the expected records of the limit test show.
struct PostAHPTestRecord {
    int type;
    std::string from, to;
    double value;
};

// Keeps the order of the log. The tests address records by position, so the order in which the
// post-process adds its updates is part of what they check.
std::vector<PostAHPTestRecord> PostAHPTestRecords(const CUpdateLog& log) {
    std::vector<PostAHPTestRecord> out;
    for (int i = 0; i < log.GetUpdateCount(); ++i) {
        const UPDATE* u = log.GetUpdate(i);
        out.push_back({u->Type, u->Name1.str(), u->Name2.str(), u->NewValue});
    }
    return out;
}

// The reference's "name value" lines for the state.
std::map<std::string, double> PostAHPTestReference(const std::filesystem::path& json) {
    // A script that cannot be started gives an empty map. The exit status is not looked at, so
    // callers test for an empty map or a missing name before they rely on the values.
    const std::string cmd = "/usr/bin/python3 " + std::string(KV_SOURCE_DIR) + "/tests/ahp/p3_reference.py " + json.string();
    std::map<std::string, double> values;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return values;
    char line[512];
    while (fgets(line, sizeof line, p)) {
        std::string s(line);
        // Splits at the last blank because the names contain blanks themselves: "energy P-L-F
        // 1.5e-6" gives the key "energy P-L-F" and the value 1.5e-6.
        const std::size_t at = s.rfind(' ');
        if (at != std::string::npos) values[s.substr(0, at)] = std::stod(s.substr(at + 1));
    }
    pclose(p);
    return values;
}

// The tolerance is relative to the expected value, as CLFs and shares differ by many orders of
// magnitude. An expected 0 therefore asks for exact equality.
void PostAHPTestNear(double actual, double expected, const std::string& what) {
    EXPECT_NEAR(actual, expected, 1e-12 * std::fabs(expected)) << what;
}

}  // namespace

// The rate is 10^(-err/10), corrected by the share of the contributor. An error of +3 with share
// 0.5 gives 0.501 x 0.5 = 0.251, and -3 gives 1.995 / 0.5 = 3.99. A share of -1 leaves the
// correction out, and an error of 0 gives exactly 1 whatever the share.
TEST(PostAHP, ModificationRatesAndDominance) {
    struct RateCase {
        double err, pc, expected;
    };
    for (const RateCase& c : {RateCase{3, 0.5, std::pow(10.0, -0.3) * 0.5}, RateCase{-3, 0.5, std::pow(10.0, 0.3) / 0.5},
                              RateCase{2.5, -1, std::pow(10.0, -0.25)}, RateCase{-2.5, -1, std::pow(10.0, 0.25)},
                              RateCase{0, 0.5, 1.0}})
        EXPECT_DOUBLE_EQ(CPostAHP::CalcModRate(c.err, c.pc), c.expected) << c.err << " " << c.pc;

    struct DominanceCase {
        const char* what;
        std::vector<TAG_P3TARGETPC> list;
        bool dominant;
    };
    // The largest share must be at least twice the second: 0.6 against 0.3 just passes, 0.6
    // against 0.31 does not since 0.62 is needed. Either of an entry's two numbers can carry its
    // share. A second share of 0 does not make the first dominant, but a single contributor is
    // dominant even at 0.1.
    for (const DominanceCase& c :
         {DominanceCase{"0.6 against 0.3", {{"a", 0.6, 0.0}, {"b", 0.0, 0.3}}, true},
          DominanceCase{"0.6 against 0.31", {{"a", 0.0, 0.6}, {"b", 0.31, 0.0}}, false},
          DominanceCase{"a second share of 0", {{"a", 0.6, 0.0}, {"b", 0.0, 0.0}}, false},
          DominanceCase{"one contributor", {{"a", 0.1, 0.0}}, true}, DominanceCase{"none", {}, false}})
        EXPECT_EQ(CPostAHP::IsDominant(c.list), c.dominant) << c.what;
}

// The limit itself counts as reached: 0.5 is closed and 0.5000001 is open, with the same rule for
// negative errors. The count closes a target too, at 10 but not yet at 9, which bounds the work on
// a target that never comes within its error. A target without an error value is never opened.
TEST(PostAHP, OnlyErrorsBeyondTheTargetErrorAreOpen) {
    PostAHPTestBand b;
    CPostAHP post(&b.ahp);
    struct Case {
        double err;
        int count;
        bool open;
    };
    for (const Case& c : {Case{0.5, 0, false}, Case{-0.5, 0, false}, Case{0.5000001, 0, true}, Case{-0.6, 9, true},
                          Case{-0.6, 10, false}, Case{0.0, 0, false}, Case{CGfxCalc::NoValue, 0, false}})
        EXPECT_EQ(post.IsOpenTarget({"W-F", c.err, c.count}), c.open) << c.err << " " << c.count;
}

TEST(PostAHP, GlobalAndDirectClfChangesStayWithinTheMaximumAndTheIdlfMargin) {
    struct Case {
        const char* what;
        bool global;
        double rate, maximum;
        std::vector<PostAHPTestRecord> expected;
    };
    // The pair starts with a direct CLF of 0.03 and a global one of 0.01, and the maximum applies
    // to their sum. A global raise by 3 asks for 0.03 but gets 0.05 - 0.03 = 0.02. A direct raise
    // by 1.2 asks for 0.036 but gets 0.045 - 0.01 = 0.035. A direct raise by 2 asks for 0.06 and
    // stops at 0.03 + 0.01 = 0.04. Where nothing is left, no record is written at all.
    const std::vector<Case> cases = {
        {"a global raise stops at maximum - direct", true, 3.0, 0.05, {{1, "A-F", "B-", 0.02}}},
        {"no maximum: the plain rate", true, 3.0, 0.0, {{1, "A-F", "B-", 0.03}}},
        {"the direct CLF alone reaches the maximum: no global raise", true, 3.0, 0.02, {}},
        {"the IDLF margin 0.01 lets a direct CLF of 0.03 grow to 0.04", false, 2.0, 0.0, {{0, "A-F", "B-", 0.04}}},
        {"a direct raise stops at maximum - global", false, 1.2, 0.045, {{0, "A-F", "B-", 0.035}}},
    };
    for (const Case& c : cases) {
        CPostAHPLimitFixture f;
        CAHPFixture::SetGlobalClf(f.hybrid, "A-F", "B-", 0.01, 0.01);
        // A maximum of 0 in the table means that none is set on the model, not a limit of zero.
        if (c.maximum > 0) CAHPFixture::SetMaxClf(f.hybrid, "A-F", "B-", c.maximum);
        CAutoHP ahp;
        PostAHPTestAt(ahp, f.hybrid, 0);
        CPostAHP post(&ahp);
        post.Prepare();
        if (c.global)
            post.UpdateGClf("A-F", "B-", c.rate);
        else
            post.UpdateDClf("A-F", "B-", c.rate);
        // The result is read from the collected updates, the list that ApplyUpdates takes in the
        // negative-energy test, so the check sees the limited value itself.
        const std::vector<PostAHPTestRecord> got = PostAHPTestRecords(*post.m_pUpdates);
        ASSERT_EQ(got.size(), c.expected.size()) << c.what;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].type, c.expected[i].type) << c.what;
            EXPECT_EQ(got[i].from + ">" + got[i].to, c.expected[i].from + ">" + c.expected[i].to) << c.what;
            EXPECT_DOUBLE_EQ(got[i].value, c.expected[i].value) << c.what;
        }
    }
}

// The margin bounds the sum of the increases, new minus old. In the second case they are 0.02 and
// 9e-5 against 0.01: the smaller one is kept in full and the largest gets 0.01 - 9e-5 = 0.00991,
// which makes 0.03991. In the third the smaller one alone asks for 0.01999, so the call returns
// false and leaves the new values as they were.
TEST(PostAHP, DipCorrectionFitsTheIncreasesIntoTheIdlfMargin) {
    PostAHPTestBand b;
    CPostAHP post(&b.ahp);
    struct Case {
        const char* what;
        std::vector<TAG_P3DIPCLF> dips;
        double margin;
        bool fits;
        std::vector<double> news;
    };
    const std::vector<Case> cases = {
        // The new values sum to 0.0351, far above the margin; their increases do not.
        {"increases within the margin", {{"A", "B", 0.03, 0.035}, {"A", "C", 1e-5, 1e-4, 1}}, 0.01, true, {0.035, 1e-4}},
        {"the largest takes what the others leave", {{"A", "B", 0.03, 0.05}, {"A", "C", 1e-5, 1e-4, 1}}, 0.01, true,
         {0.03 + 0.01 - 9e-5, 1e-4}},
        {"the others alone pass the margin", {{"A", "B", 0.03, 0.05}, {"A", "C", 1e-5, 0.02, 1}}, 0.01, false, {0.05, 0.02}},
    };
    // Each case is copied because FitClfMargin writes the fitted values into the list it is given,
    // while the table is const.
    for (Case c : cases) {
        EXPECT_EQ(post.FitClfMargin(c.dips, c.margin), c.fits) << c.what;
        for (std::size_t i = 0; i < c.news.size(); ++i) EXPECT_DOUBLE_EQ(c.dips[i].dNew, c.news[i]) << c.what;
    }
}

TEST(PostAHP, ASlaveTargetReachedFromTwoCentresIsListedOnce) {
    class CCentres : public CAHPFixture {
    public:
        // T hangs on two centres, F1-C and F2-C, so a walk from the centres to their neighbours
        // meets it twice. The source S is joined to F1-C only.
        CCentres() : CAHPFixture({1000, 1250}, EmptyProject{}) {
            Plate("S").Plate("F1-C").Plate("F2-C").Plate("T");
            Connect("S", "F1-C").Connect("F1-C", "T").Connect("F2-C", "T");
            Couple("S", "F1-C", 1e-3).Couple("F1-C", "T", 1e-3).Couple("F2-C", "T", 1e-3);
            hybrid = Build();
            ConnectionsFromCouplings(hybrid, GetProjectSubsystems());
            hybrid->GetModClfList()->Add(std::make_unique<CModClf>("S-F", "T-F", "", -1, 0));
        }
    } f;
    CAutoHP ahp;
    ahp.SLAVE_MODE = 1;
    PostAHPTestAt(ahp, f.hybrid, 0);
    CPostAHP post(&ahp);
    post.Prepare();
    // Run is not used here, so the current source is set by hand before BuildTargets, which
    // collects the targets for it.
    post.m_strSrc = "S-F";
    post.BuildTargets();
    ASSERT_EQ(post.m_arrTargets.size(), 1u);
    EXPECT_EQ(post.m_arrTargets[0].strName, CString("T-F"));
}

// With an error of +2 the step takes one of two branches, told apart by their log lines. From a
// share of 0.1 on it is branch 2-1, which logs the error; below that it is branch 2-2. The two
// cases lie on both sides of that limit, the upper one exactly on it.
TEST(PostAHP, ALoweredTargetScalesTheSourcesGlobalClfFromAShareOfOneTenth) {
    struct Case {
        double share;  // the source's global share of the target's inflow
        const char* line;
    };
    for (const Case& c : {Case{0.09, "(P3_ST2a_2-2)\r\n"}, Case{0.1, "(P3_ST2a_2-1)\tErr= 2.00"}}) {
        PostAHPTestBand b;
        const int k = 2;
        b.AddSourceGlobalClf();
        CPostAHP post(&b.ahp);
        ASSERT_EQ(post.Prepare(), 1);
        post.m_strSrc = "P-L-F";
        post.m_nSrcKind = 5;
        CHSEAResultData* pPL = b.f.sacsResults[0];
        post.m_resultData.SetResultData(pPL);
        // The global power into the wall is linear in the global CLF (the energies stay): scale
        // it to the share asked for.
        CHSEAClfFunction* pGlobal = b.f.sacs->FindGlobalClf("P-L-F", "W-F", -1, nullptr);
        ASSERT_NE(pGlobal, nullptr);
        double dPd = 0, dPg = 0, dRest = 0;
        // Sums the inflow into W-F without the source's own global part: the direct power of all
        // three neighbours and the global power of the two cavities. This part stays fixed while
        // the global CLF is scaled.
        for (const char* j : {"C1-", "C2-", "P-L-F"}) {
            post.CalcPathPc(j, "W-F", pPL, "P-L-F", dPd, dPg);
            dRest += dPd + (std::string(j) == "P-L-F" ? 0.0 : dPg);
        }
        // Asked again because the loop leaves the values of its last neighbour. With a rest R, a
        // share s needs the global power s R / (1 - s): for R = 9 and s = 0.1 that is 0.9 / 0.9 =
        // 1, and 1 / (9 + 1) = 0.1. Dividing by the present power turns this into the factor for
        // the CLF.
        post.CalcPathPc("P-L-F", "W-F", pPL, "P-L-F", dPd, dPg);
        *pGlobal->GetClfValuePtr(k, 0) *= c.share * dRest / (1.0 - c.share) / dPg;
        TAG_P3TARGETPC own;
        post.CalcTargetPc("P-L-F", "W-F", pPL, &own);
        ASSERT_NEAR(own.dGcPc, c.share, 1e-15);
        // Rounding can leave the share a hair below 0.1 and so in the other branch. The nudge
        // lifts it onto the limit and is far too small to matter otherwise.
        if (c.share == 0.1 && own.dGcPc < 0.1) *pGlobal->GetClfValuePtr(k, 0) *= 1.0 + 1e-15;
        post.m_arrTargets = {{"W-F", 2.0, 0}};
        post.LowerTarget(0);
        post.m_logP3.Flush();
        EXPECT_NE(b.P3Log().find(c.line), std::string::npos) << c.share;
    }
}

// The direct CLF is tripled without solving the results again, so the energies they hold are stale
// when Run starts. The error in the first target line shows which energies the source began with.
TEST(PostAHP, EachSourceStartsFromResultsOfTheCurrentModel) {
    PostAHPTestBand b;
    const int k = 2;
    CAHPMER mer;
    mer.SetFreqIndex(k);
    mer.SetResultData(b.f.sacsResults[0]);
    const double dStale = mer.GetMERError("W-F");
    // A change of the model that no result has seen yet.
    ASSERT_TRUE(b.f.sacs->UpdateModel("P-L-F", "W-F", k, 0, 3.0 * b.f.sacs->GetDirectClf("P-L-F", "W-F", k), "test"));
    {
        // The block ends the CPostAHP before its log is read further down.
        CPostAHP post(&b.ahp);
        EXPECT_EQ(post.Run(), 1);
    }
    ASSERT_TRUE(b.f.sacsResults[0]->SolveDirect(FALSE, nullptr));
    const double dFresh = mer.GetMERError("W-F");
    // The log prints the error with one decimal. A gap of more than 1 dB makes sure that the
    // expected line cannot also fit the stale error.
    ASSERT_GT(std::fabs(dFresh - dStale), 1.0);
    char line[64];
    std::snprintf(line, sizeof line, "(P3_ST1)\tW-F(1) =%+5.1f\r\n", dFresh);
    const std::string log = b.P3Log();
    EXPECT_NE(log.find(line), std::string::npos) << line;
}

// The direct CLF starts at 0.03. Half of 0.05 is 0.025, a lowering, which needs no margin and is
// taken as it is. Half of 0.12 is 0.06, but the raise may use no more than the margin, so the
// result is 0.03 + 0.01 = 0.04.
TEST(PostAHP, InitialClfsTakeHalfTheMaximumWithinTheIdlf) {
    struct Case {
        double maximum;
        double expected;  // the new CLF from A to B
    };
    // Half of 0.05 is a lowering; half of 0.12 raises by 0.03, beyond the IDLF 0.02: the margin 0.01.
    for (const Case& c : {Case{0.05, 0.025}, Case{0.12, 0.04}}) {
        CPostAHPLimitFixture f;
        CAHPFixture::SetMaxClf(f.hybrid, "A-F", "B-", c.maximum);
        CAutoHP ahp;
        PostAHPTestAt(ahp, f.hybrid, 0);
        CPostAHP post(&ahp);
        post.Prepare();
        post.InitClfs();
        EXPECT_DOUBLE_EQ(f.hybrid->GetDirectClf("A-F", "B-", 0), c.expected) << c.maximum;
        // The pair A to C has no maximum and must keep its CLF.
        EXPECT_DOUBLE_EQ(f.hybrid->GetDirectClf("A-F", "C-", 0), 0.95) << c.maximum;
        EXPECT_EQ(f.hybrid->GetUpdateLogCount(), 1) << c.maximum;
    }
}

// Both cases return 0, and the failure text tells them apart: an empty group gives a reason, a
// stop by the user leaves the text empty and the model unchanged byte for byte.
TEST(PostAHP, AnEmptyStructureGroupOrAStopEndsTheBand) {
    {
        PostAHPTestBand b;
        // The empty group is added behind the groups that the configuration has already set, so
        // one empty group among filled ones is enough to end the band.
        b.ahp.ST_SRC_GROUP.push_back(std::make_unique<CHSEASubsystemTable>());
        CPostAHP post(&b.ahp);
        EXPECT_EQ(post.Run(), 0);
        CString strEmpty;
        strEmpty.LoadString(CPostAHP::IDS_P3_EMPTY_GROUP);
        EXPECT_EQ(post.GetFailure(), strEmpty);
    }
    {
        PostAHPTestBand b;
        const std::vector<BYTE> before = CAHPRunFixture::Bytes(b.f.sacs);
        RequestAHPAbort(kAHPAbortUser);
        CPostAHP post(&b.ahp);
        EXPECT_EQ(post.Run(), 0);
        EXPECT_EQ(post.RemoveClfDips(), 0);
        EXPECT_TRUE(post.GetFailure().IsEmpty());
        EXPECT_EQ(CAHPRunFixture::Bytes(b.f.sacs), before);
        // The abort state is global and would otherwise reach into whatever runs next in this
        // process.
        ClearAHPAbort();
    }
}

// A group is done when its error lies within the target error, as -0.8 does for 1.0, or when it is
// slightly beyond the given extreme: -0.8 against -0.6, or 2.0 against 1.9. Reaching the extreme
// exactly, 2.0 against 2.0, is not enough, and neither is going beyond it by as much as 0.5, as
// -2.7 against -2.2 does.
TEST(PostAHP, UpConvergenceOfAGroup) {
    PostAHPTestBand b;
    CPostAHP post(&b.ahp);
    struct Case {
        double e, min, max;
        double targetError;
        bool converged;
    };
    for (const Case& c : {Case{-0.8, -0.6, 0, 0.5, true}, Case{-0.8, -0.9, 0, 0.5, false}, Case{-0.8, -0.9, 0, 1.0, true},
                          Case{-2.7, -2.2, 0, 0.5, false}, Case{-3.1, -2.9, 0, 0.5, true}, Case{2.0, 0, 1.9, 0.5, true},
                          Case{2.0, 0, 2.0, 0.5, false}}) {
        b.ahp.TARGET_ERROR = c.targetError;
        EXPECT_EQ(post.IsGroupConverged(c.e, c.min, c.max), c.converged) << c.e << " " << c.min << " " << c.max;
    }
}

// Compares in three steps: the state of the band is written as JSON, the script solves the balance
// from it on its own, and then energies, shares and rate are compared before Run is started. A
// difference thus shows up at the earliest quantity that differs and not just in the final CLF.
TEST(PostAHP, FirstIterationOfABandMatchesTheReference) {
    PostAHPTestBand b;
    b.AddSourceGlobalClf();
    // Sets the list of mass-law plates and leaves it empty, so that the split between the cavities
    // finds no plate and puts everything on the direct CLF.
    b.f.massLawPlates.emplace();
    const int k = 2;
    CHSEAResultData* pPL = b.f.sacsResults[0];
    // The state the reference starts from.
    const char* names[] = {"P-L-F", "C1-", "C2-", "W-F"};
    std::ostringstream json;
    // Seventeen significant digits bring a double back unchanged. Fewer would add a rounding error
    // larger than the relative tolerance of 1e-12.
    json.precision(17);
    double dError = 0;
    {
        CPostAHP post(&b.ahp);
        ASSERT_EQ(post.Prepare(), 1);
        post.m_strSrc = "P-L-F";
        post.m_mer.SetResultData(pPL);
        dError = post.m_mer.GetMERError("W-F");
        json << "{\"p3\": {\"centre\": 800, \"target\": \"W-F\", \"source\": \"P-L-F\", \"error\": " << dError
             << ", \"max_clf\": " << post.m_safeUpdate.GetMaxClf("P-L-F", "W-F") << ", \"linked\": [\"P-L-F\", \"C1-\", \"C2-\"]";
        // The band's balance: the loss-factor matrix, the modal densities and the source's
        // global CLFs (the reference solves it itself).
        CHSEAMatrixFunction* M = b.f.sacs->GetEtaMatrix(FALSE);
        // Names, modal densities and the rows and columns of the matrix are all written in the
        // order of this table. The script can match them by position only as long as the loops
        // share that order.
        CHSEASubsystemTable* pTable = b.f.sacs->GetSubsystemTable();
        json << ", \"names\": [";
        for (int i = 0; i < pTable->GetCount(); ++i) json << (i ? ", " : "") << "\"" << pTable->GetName(i).GetString() << "\"";
        json << "], \"n\": [";
        for (int i = 0; i < pTable->GetCount(); ++i) json << (i ? ", " : "") << b.f.sacs->GetModalDensity(pTable->GetName(i), k);
        json << "], \"M\": [";
        for (int r = 0; r < pTable->GetCount(); ++r) {
            json << (r ? ", [" : "[");
            for (int c = 0; c < pTable->GetCount(); ++c) json << (c ? ", " : "") << *M->GetValuePtr(k, r, c);
            json << "]";
        }
        json << "], \"gclf_fold\": [{\"s\": \"P-L-F\", \"r\": \"W-F\", \"x\": 2e-4, \"y\": 1e-4}]";
        json << ", \"dclf\": {";
        bool bFirst = true;
        for (const char* n : {"P-L-F", "C1-", "C2-"}) {
            // Both directions of each pair are written, since the net power between two subsystems
            // depends on the CLF out and the CLF back.
            json << (bFirst ? "" : ", ") << "\"" << n << ">W-F\": " << b.f.sacs->GetDirectClf(n, "W-F", k) << ", \"W-F>" << n
                 << "\": " << b.f.sacs->GetDirectClf("W-F", n, k);
            bFirst = false;
        }
        json << "}, \"gclf\": {\"P-L-F>W-F\": " << pPL->GetGlobalClf("P-L-F", "W-F", k, -1, "P-L-F") << "}}";
        json << ", \"split\": {\"x\": 2e-5, \"direct\": " << b.f.sacs->GetDirectClf("C1-", "C2-", k) << ", \"plates\": []}}";

        TAG_P3TARGETPC own;
        const std::vector<TAG_P3TARGETPC> list = post.CalcTargetPc("P-L-F", "W-F", pPL, &own);
        const std::filesystem::path path = b.f.folder / "p3_state.json";
        std::ofstream(path) << json.str();
        const std::map<std::string, double> ref = PostAHPTestReference(path);
        ASSERT_FALSE(ref.empty()) << "the reference script gave nothing";
        for (const char* n : names) PostAHPTestNear(pPL->GetEnergy(n, k, FALSE), ref.at(std::string("energy ") + n), n);
        ASSERT_EQ(list.size(), 3u);
        // The reference gives one share per contributor, so the direct and the global part are
        // added before comparing.
        for (const TAG_P3TARGETPC& e : list) PostAHPTestNear(e.dDcPc + e.dGcPc, ref.at("share " + e.strName.str()), e.strName.str());
        PostAHPTestNear(own.dGcPc, ref.at("own_gcpc"), "own global share");
        PostAHPTestNear(CPostAHP::CalcModRate(dError, own.dGcPc), ref.at("rate"), "rate");
        // The error must be negative and beyond 0.5. Otherwise the run would have nothing to raise
        // at W-F and the checks on its first update would have no meaning.
        ASSERT_LT(dError, -0.5);

        // The run: its first update is the source's raised global CLF.
        CPostAHP run(&b.ahp);
        // The calculations above are made on a separate object that applies no updates, so Run
        // still meets the state written to the JSON file.
        EXPECT_EQ(run.Run(), 1);
        ASSERT_GE(b.f.sacs->GetUpdateLogCount(), 1);
        const std::vector<PostAHPTestRecord> first = PostAHPTestRecords(*b.f.sacs->GetUpdateLog(0));
        ASSERT_EQ(first.size(), 1u);
        EXPECT_EQ(first[0].type, 1);
        EXPECT_EQ(first[0].from + ">" + first[0].to, "P-L-F>W-F");
        PostAHPTestNear(first[0].value, ref.at("new_gclf"), "new global CLF");
        // No plates: the direct CLF between the cavities becomes the transmission CLF.
        EXPECT_NEAR(b.f.sacs->GetDirectClf("C1-", "C2-", k), ref.at("split_direct"), 1e-12 * 2e-5);
    }
    const std::string log = b.P3Log();
    for (const char* part : {"(P3_START)\tFreq=800\r\n", "***** (P3_COM1)\tSSI(1)=P-L-F *****\r\n", "(P3_COM4)\tModel Updated\r\n"})
        EXPECT_NE(log.find(part), std::string::npos) << part;
    // The group part meets a cavity it never brings within its error: ten iterations.
    EXPECT_EQ(PostAHPTestCount(log, "(P3m_ST2)\t----- ITN="), 10);
}

// The plate path carries 0.02 x 1e-3 = 2e-5, twice the transmission CLF of 1e-5. The split gives
// the plate 99 percent, 9.9e-6 / 0.02 = 4.95e-4 or 0.495 R, and leaves 1 percent, 1e-7, for the
// direct CLF.
TEST(PostAHP, TransmissionSplitMatchesTheReference) {
    PostAHPTestBand b;
    const int k = 2;
    // The plate W carries twice the transmission CLF: 0.02 x 1e-3 = 2 x 1e-5.
    b.f.massLawPlates.emplace();
    b.f.massLawPlates->emplace_back("C1", "C2", "W");
    b.f.MeasuredEnergyRatio("C1", "W", 0.02);
    const double R = b.f.sacs->GetDirectClf("W-F", "C2-", k), c = b.f.sacs->GetDirectClf("C1-", "C2-", k);
    // The expected factor 0.495 holds for this R only, so a changed fixture stops the test here
    // and not at a puzzling number below.
    ASSERT_DOUBLE_EQ(R, 1e-3);
    std::ostringstream json;
    json.precision(17);
    json << "{\"split\": {\"x\": 1e-5, \"direct\": " << c << ", \"plates\": [{\"name\": \"W-F\", \"er12\": 0.02, \"rclf23\": " << R
         << "}]}}";
    const std::filesystem::path path = b.f.folder / "split_state.json";
    std::ofstream(path) << json.str();
    const std::map<std::string, double> ref = PostAHPTestReference(path);
    ASSERT_TRUE(ref.count("split_plate W-F"));

    CPostAHP post(&b.ahp);
    ASSERT_EQ(post.Prepare(), 1);
    CHSEASubsystemTable plates;
    // The split is asked for with the short names "C1", "C2" and "W", while its records carry the
    // model's names "C1-", "C2-" and "W-F".
    plates.Add("W");
    post.P3_TrClf("C1", "C2", 1e-5, plates);
    const std::vector<PostAHPTestRecord> got = PostAHPTestRecords(*post.m_pUpdates);
    // One record for each plate, then the direct CLF as the last one.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].from + ">" + got[0].to, "W-F>C2-");
    PostAHPTestNear(got[0].value, ref.at("split_plate W-F"), "plate");
    EXPECT_DOUBLE_EQ(got[0].value, 0.495 * R);
    EXPECT_EQ(got[1].from + ">" + got[1].to, "C1->C2-");
    PostAHPTestNear(got[1].value, ref.at("split_direct"), "direct");
    EXPECT_NEAR(got[1].value, 0.01 * 1e-5, 1e-18);
}

// The transmission pass splits the transmission CLFs recorded for the project's target C2 only:
// those of the cavity C1, which is no target, stay as they are, and so do the direct CLFs of
// their pair.
TEST(PostAHP, TheTransmissionPassSplitsOnlyTheTargetsClfs) {
    PostAHPTestBand b;
    b.f.massLawPlates.emplace();  // no plates between the cavities
    const int k = 2;
    b.f.AddTransmissionClf("C2-", "C1-", 3e-5, 3e-5, b.f.AddTransmissionClfData("C1"));
    const double c21 = b.f.sacs->GetDirectClf("C2-", "C1-", k), c12 = b.f.sacs->GetDirectClf("C1-", "C2-", k);
    // With a CLF of 0 the check that it stays the same could pass even if the pair were scaled.
    ASSERT_GT(c21, 0.0);
    CPostAHP post(&b.ahp);
    ASSERT_EQ(post.Prepare(), 1);
    post.P3_TrClfs();
    EXPECT_EQ(b.f.sacs->GetDirectClf("C2-", "C1-", k), c21);
    EXPECT_NE(b.f.sacs->GetDirectClf("C1-", "C2-", k), c12) << "the target's transmission CLF is split";
    const std::string log = b.P3Log();
    EXPECT_EQ(log.find("[C2->C1]"), std::string::npos) << log;
}

// A raised global CLF drives energies below zero, and CheckNegativeEnergy then lowers it step by
// step or undoes the whole iteration. It returns 1 if the changes are kept and 0 if they are taken
// back. The number of "Negative Energy" lines shows how many corrections were tried, with ten as
// the most.
TEST(PostAHP, NegativeEnergyInAnySourceIsCorrectedOrTheIterationTakenBack) {
    struct Case {
        const char* what;
        const char* source;
        std::vector<TAG_P3TARGET> targets;
        int result;
        int corrections;  // "Negative Energy" lines
        double raise = 1.0;
    };
    const std::vector<Case> cases = {
        {"nothing to correct: taken back at once", "C1-", {}, 0, 1},
        {"ten corrections that do not cure: taken back", "C1-", {{"C2-", -3.0, 1}}, 0, 10},
        {"halving the raised CLF cures: kept", "C2-", {{"W-F", -3.0, 1}}, 1, 2},
        // 256 halved nine times is the 0.5 that does not cure, the tenth gives the 0.25 that does:
        // the energies are tested once more, and a cure is not thrown away.
        {"the tenth correction cures: kept", "C2-", {{"W-F", -3.0, 1}}, 1, 10, 256.0},
    };
    for (const Case& c : cases) {
        PostAHPTestBand b;
        const int k = 2;
        // A global CLF of the common data, which every source's results use.
        CAHPRunFixture::SetGlobalClf(b.f.sacs, "W-F", "C2-", 1e-4, 1e-4);
        for (CHSEAResultData* p : b.f.sacsResults) ASSERT_TRUE(p->SolveDirect(FALSE, nullptr));
        const double dBack = b.f.sacs->GetDirectClf("C2-", "C1-", k);
        CPostAHP post(&b.ahp);
        ASSERT_EQ(post.Prepare(), 1);
        // Gives the updater the results of all the sources, because the negative energies appear
        // in results other than those of the current source.
        post.m_updater.SetResultList(b.f.sacsResults);
        post.m_strSrc = c.source;
        post.m_arrTargets = c.targets;
        // The raise of the iteration, for the current source: the structure sources' energies
        // go negative.
        post.m_pUpdates->AddUpdate("W-F", "C2-", 1, k, c.raise, c.source);
        ASSERT_EQ(post.ApplyUpdates(*post.m_pUpdates, 1), 1) << c.what;
        // The first result belongs to P-L-F, while the current source is a cavity. A check that
        // looked at the current source alone would not be tested by this state.
        ASSERT_LT(b.f.sacsResults[0]->GetEnergy("W-F", k, FALSE), 0) << c.what;
        EXPECT_EQ(post.CheckNegativeEnergy(), c.result) << c.what;
        // Holds for both outcomes: whether the changes are kept or undone, no result may be left
        // with a negative energy.
        EXPECT_EQ(post.m_updater.HasNegativeEnergy(), 0) << c.what;
        post.m_logP3.Flush();
        const std::string log = b.P3Log();
        EXPECT_EQ(PostAHPTestCount(log, "(P3_COM4)\tNegative Energy\r\n"), c.corrections) << c.what;
        EXPECT_EQ(log.find("(P3_COM4)\tUndo Update Model\r\n") != std::string::npos, c.result == 0) << c.what;
        if (c.result == 0) {
            // Every CLF of the iteration and of its corrections is back.
            EXPECT_DOUBLE_EQ(b.f.sacs->GetGlobalClf("W-F", "C2-", k, -1, nullptr), 1e-4) << c.what;
            EXPECT_DOUBLE_EQ(b.f.sacs->GetDirectClf("C2-", "C1-", k), dBack) << c.what;
        } else {
            // A kept iteration has been lowered by the halvings: 1.0 halved twice and 256 halved
            // ten times both end at 0.25.
            EXPECT_LT(b.f.sacs->GetGlobalClf("W-F", "C2-", k, -1, nullptr), 1.0) << c.what;
        }
    }
}

// For the errors +3 and -1 the spread is 4 and its half 2, positive because 3 is the larger
// magnitude. For +1 and -3 the half is 2 again but the sign follows the -3.
TEST(PostAHP, GroupTargetErrorIsHalfTheSpreadSignedByTheLargerMagnitude) {
    struct Case {
        double left, right;  // the errors of P-L and P-R at the cavity
        const char* line;
    };
    for (const Case& c : {Case{3.0, -1.0, "(P3m_ST2)\tTarget Error = +2.0\r\n"},
                          Case{1.0, -3.0, "(P3m_ST2)\tTarget Error = -2.0\r\n"}}) {
        PostAHPTestBand b;
        const int k = 2;
        // The measured ratio that gives each source its error (the measured MER is linear in it).
        for (const auto& [name, source, err, pResult] :
             {std::tuple{"P-L", "P-L-F", c.left, b.f.sacsResults[0]}, std::tuple{"P-R", "P-R-F", c.right, b.f.sacsResults[1]}}) {
            // With the ratio set to 1 the measured MER gives the offset in dB for this source. The
            // wanted measured value is the calculated one minus the error, and the ratio follows
            // from the difference. With a calculated -5, an offset of -1 and an error of 3, the
            // target is -8 and the ratio 10^(-0.7) = 0.2.
            b.f.MeasuredEnergyRatio(name, "C2", 1.0);
            CAHPMER mer;
            mer.SetFreqIndex(k);
            mer.SetResultData(pResult);
            const double dCalc = mer.GetCalcMER("C2-"), dExpAtOne = mer.GetExpMER("C2-");
            b.f.MeasuredEnergyRatio(name, "C2", std::pow(10.0, (dCalc - err - dExpAtOne) / 10.0));
            ASSERT_NEAR(mer.GetMERError("C2-"), err, 1e-9) << source;
        }
        CPostAHP post(&b.ahp);
        ASSERT_EQ(post.Prepare(), 1);
        const double e = post.GroupTargetError(*b.ahp.ST_SRC_GROUP.front(), "C2-");
        // The two errors have opposite signs in both cases, so the sign of their sum is the sign
        // of the larger magnitude.
        EXPECT_NEAR(e, (c.left + c.right) > 0 ? 2.0 : -2.0, 1e-9);
        post.m_logP3.Flush();
        EXPECT_NE(b.P3Log().find(c.line), std::string::npos) << c.line;
    }
}

// The removal touches both the model and the transmission data of the project. The test covers
// both: one more update log with every direct CLF at no more than 0.9 of the old transmission CLF,
// and new transmission values with the old ones kept in a copy.
TEST(PostAHP, DipRemovalCapsTheDirectClfsBelowTheTransmissionInOneUpdate) {
    PostAHPTestBand b(4);
    b.f.Connect("C1", "C2");
    b.f.massLawPlates.emplace();
    b.f.massLawPlates->emplace_back("C1", "C2", "W");
    const int nLogs = b.f.sacs->GetUpdateLogCount();
    std::vector<double> trBefore;
    // The values are copied out now because the removal writes the new totals into the same
    // function object.
    for (int i = 0; i < CAHPRunFixture::kBandCount; ++i) trBefore.push_back(*b.f.trClfC1C2->GetClfValuePtr(i, 0));
    {
        CPostAHP post(&b.ahp);
        EXPECT_EQ(post.RemoveClfDips(), 1);
    }
    EXPECT_EQ(b.f.sacs->GetUpdateLogCount(), nLogs + 1);
    for (int i = 0; i < CAHPRunFixture::kBandCount; ++i) {
        EXPECT_LE(b.f.sacs->GetDirectClf("C1-", "C2-", i), 0.9 * trBefore[static_cast<std::size_t>(i)]) << i;
        EXPECT_TRUE(std::isfinite(*b.f.trClfC1C2->GetClfValuePtr(i, 0))) << i;
    }
    // The transmission CLFs took the new totals; their old values stay in a copy.
    EXPECT_NE(*b.f.trClfC1C2->GetClfValuePtr(0, 0), trBefore[0]);
    CHSEAClfFunction* pKept = nullptr;
    // The copy is found by the start of its name, since the name may go on after that. An element
    // without children is passed over, and the last match is used.
    for (int i = 0; i < b.f.project->GetChildCount(); ++i)
        if (CMElement* e = b.f.project->GetChild(i);
            std::string(e->GetName()).rfind("Transmission CLFs before dip removal", 0) == 0 && e->GetChildCount() > 0)
            pKept = dynamic_cast<CHSEAClfFunction*>(e->GetChild(0));
    ASSERT_NE(pKept, nullptr);
    EXPECT_EQ(*pKept->GetClfValuePtr(0, 0), trBefore[0]);
}

namespace {

// A model that refuses every update log while asked to.
class CPostAHPRefusingModel : public CHSEAModelData {
public:
    using CHSEAModelData::CHSEAModelData;
    bool refuse = false;
    // Returning 0 without calling the base class leaves the model untouched, so the caller sees a
    // refused log and no partial change.
    int ApplyUpdateLog(CUpdateLog* pLog) override { return refuse ? 0 : CHSEAModelData::ApplyUpdateLog(pLog); }
};

// Five bands, the wall W between the cavities C1 and C2 and a transmission CLF C1 to C2.
class CPostAHPDipFixture : public CAHPFixture {
public:
    CPostAHPDipFixture() : CAHPFixture({500, 630, 800, 1000, 1250}, EmptyProject{}) {
        Plate("W", 0.03, 0.01).Cavity("C1", 0.5, 0.005).Cavity("C2", 0.4, 0.005);
        Connect("W", "C1").Connect("W", "C2").Connect("C1", "C2");
        // The 1e-6 in the second band, between neighbours of 1e-4, is the dip that the removal is
        // to lift. Five bands are needed for it, as fewer switch the smoothing off.
        Couple("W", "C1", 1e-3).Couple("W", "C2", 1e-3).Couple("C1", "C2", {1e-4, 1e-6, 1e-4, 1e-4, 1e-4});
        // Built by hand and not with Build(), because the tests need the subclass that can refuse
        // an update log.
        model = new CPostAHPRefusingModel(nullptr, project, 1, 0, FALSE, TRUE);
        project->AddChild(model);
        model->CopyBands(&GetBands());
        FillModel(model);
        model->SetUpdateModelType(2);
        ConnectionsFromCouplings(model, GetProjectSubsystems());
        // With the CLF of 1e-3 from W to C2 this ratio makes the resonant path through the plate
        // 0.02 x 1e-3 = 2e-5 in every band, the number that the test of the plate CLFs works with.
        MeasuredEnergyRatio("C1", "W", 0.02);
        massLawPlates.emplace();
        massLawPlates->emplace_back("C1", "C2", "W");
        transmission = AddTransmissionClf("C1-", "C2-", 2e-5, 1e-5, AddTransmissionClfData("C2"));
        targets = {"C2"};
    }
    CPostAHPRefusingModel* model = nullptr;
    CHSEAClfFunction* transmission = nullptr;
};

}  // namespace

// The direct CLFs and the transmission data must change together or not at all. If the data were
// written before the model accepted the log, a refusal would leave totals that no longer belong to
// the model.
TEST(PostAHP, RefusedDipRemovalLeavesTheTransmissionClfsAndFailsTheStep) {
    CPostAHPDipFixture f;
    AfxSetUiThread();
    ClearAHPAbort();
    CAutoHP ahp;
    ahp.FREQ = {0, 1, 2, 3, 4};
    PostAHPTestAt(ahp, f.model, 4);
    std::vector<double> before;
    for (int i = 0; i < 5; ++i) before.push_back(*f.transmission->GetClfValuePtr(i, 0));
    f.model->refuse = true;
    // Goes through CAutoHP and not through CPostAHP, so that the handing on of the failure text
    // and the abort cause is tested as well.
    EXPECT_EQ(ahp.P3_RemoveCLFDips(), 0);
    CString strRefused;
    strRefused.LoadString(CPostAHP::IDS_P3_DIPS_REFUSED);
    // The run ends failed with this reason as its last status line.
    EXPECT_EQ(ahp.GetFailure(), strRefused);
    EXPECT_EQ(g_nAHPAbortCause.load(), kAHPAbortFailure);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(*f.transmission->GetClfValuePtr(i, 0), before[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(f.model->GetUpdateLogCount(), 0);
    // The failure has set the abort state, and the dip removal returns 0 while a stop is pending.
    // Without this the second call would do nothing.
    ClearAHPAbort();

    // Taken, the same removal changes both in one update log.
    f.model->refuse = false;
    EXPECT_EQ(ahp.P3_RemoveCLFDips(), 1);
    EXPECT_EQ(f.model->GetUpdateLogCount(), 1);
    EXPECT_NE(*f.transmission->GetClfValuePtr(1, 0), before[1]);
    // The dip at 630 Hz is lifted: the smoothing brings the direct CLF up towards its neighbours.
    EXPECT_GT(f.model->GetDirectClf("C1-", "C2-", 1), 1e-6);
}

// A band without a transmission CLF (0) keeps it at 0 in the transmission data: no made-up total
// of a capped direct CLF and the resonant part is written there, while the other bands take
// their new totals.
TEST(PostAHP, DipRemovalLeavesABandWithoutATransmissionClf) {
    CPostAHPDipFixture f;
    AfxSetUiThread();
    ClearAHPAbort();
    CAutoHP ahp;
    ahp.FREQ = {0, 1, 2, 3, 4};
    PostAHPTestAt(ahp, f.model, 4);
    *f.transmission->GetClfValuePtr(2, 0) = 0.0;
    std::vector<double> before;
    for (int i = 0; i < 5; ++i) before.push_back(*f.transmission->GetClfValuePtr(i, 0));
    const double dDirect = f.model->GetDirectClf("C1-", "C2-", 2);
    EXPECT_EQ(ahp.P3_RemoveCLFDips(), 1);
    EXPECT_EQ(*f.transmission->GetClfValuePtr(2, 0), 0.0);
    // Exact equality: the direct CLF of the band without a transmission CLF is neither capped nor
    // smoothed, although its neighbours change. A cap of 0.9 x 0 would have set it to 0.
    EXPECT_EQ(f.model->GetDirectClf("C1-", "C2-", 2), dDirect);
    for (int i : {0, 1, 3, 4}) EXPECT_NE(*f.transmission->GetClfValuePtr(i, 0), before[static_cast<std::size_t>(i)]) << i;
}

// The dip removal smooths the pairs of the target C2's transmission-CLF data only: the data
// recorded for the cavity C1, which is no target, keep their values although their pair is
// connected.
TEST(PostAHP, DipRemovalSmoothsOnlyTheTargetsTransmissionClfs) {
    CPostAHPDipFixture f;
    AfxSetUiThread();
    ClearAHPAbort();
    CHSEAClfFunction* pOther = f.AddTransmissionClf("C2-", "C1-", 2e-5, 1e-5, f.AddTransmissionClfData("C1"));
    CAutoHP ahp;
    ahp.FREQ = {0, 1, 2, 3, 4};
    PostAHPTestAt(ahp, f.model, 4);
    std::vector<double> other, target;
    // Band i and index d end up at position 2 * i + d of both lists, which the checks below rely
    // on.
    for (int i = 0; i < 5; ++i)
        for (int d = 0; d < 2; ++d) {
            other.push_back(*pOther->GetClfValuePtr(i, d));
            target.push_back(*f.transmission->GetClfValuePtr(i, d));
        }
    EXPECT_EQ(ahp.P3_RemoveCLFDips(), 1);
    for (int i = 0; i < 5; ++i)
        for (int d = 0; d < 2; ++d)
            EXPECT_EQ(*pOther->GetClfValuePtr(i, d), other[static_cast<std::size_t>(2 * i + d)]) << i << " " << d;
    // Entry 2 is band 1 with index 0, as 2 * 1 + 0 = 2. This shows that the removal did run, so
    // the unchanged values above are not due to a step that did nothing.
    EXPECT_NE(*f.transmission->GetClfValuePtr(1, 0), target[2]) << "the target's transmission CLF takes its new total";
}

// The limit is 15 dB: a change of -14.9 dB, a factor of 0.0324, is dropped and -15.01 dB, a factor
// of 0.0316, is carried out. Either way C returns the resonant part that belongs to the plate CLF
// then in force.
TEST(PostAHP, PlateClfsChangeOnlyByFifteenDecibelsOrMore) {
    struct Case {
        double dB;  // the change that the plate's share of the direct CLF's gain asks for
        bool changed;
    };
    for (const Case& c : {Case{-14.9, false}, Case{-15.01, true}, Case{-3.0, false}}) {
        CPostAHPDipFixture f;
        AfxSetUiThread();
        CAutoHP ahp;
        PostAHPTestAt(ahp, f.model, 0);
        CPostAHP post(&ahp);
        post.Prepare();
        // R = 1e-3 and ER = 0.02 in every band: F = 2e-5; B - A = F (1 - k) gives E = k R.
        const double k = std::pow(10.0, c.dB / 10.0);
        // One value per band. The direct CLF gains 2e-5 (1 - k), which the plate path has to give
        // up, so 2e-5 k remains of it. Divided by the ratio 0.02 this is the plate CLF k x 1e-3.
        const std::vector<double> A(5, 1e-6), B(5, 1e-6 + 2e-5 * (1.0 - k));
        std::vector<double> C;
        post.RescalePlateClfs("C1-", "C2-", A, B, C);
        const std::vector<PostAHPTestRecord> got = PostAHPTestRecords(*post.m_pUpdates);
        // The same change is asked for in each of the five bands, so there is a record for all of
        // them or for none.
        ASSERT_EQ(got.size(), c.changed ? 5u : 0u) << c.dB;
        for (const PostAHPTestRecord& r : got) {
            EXPECT_EQ(r.from + ">" + r.to, "W-F>C2-");
            EXPECT_NEAR(r.value, k * 1e-3, 1e-15) << c.dB;
        }
        for (std::size_t i = 0; i < C.size(); ++i) EXPECT_NEAR(C[i], 0.02 * (c.changed ? k * 1e-3 : 1e-3), 1e-17) << i;
    }
}

// Smoothing needs at least five bands. With four, the removal still succeeds and still caps the
// direct CLFs at 0.9 x 2e-5 = 1.8e-5, and the log says that the smoothing was left out.
TEST(PostAHP, DipRemovalOfFourBandsSkipsTheSmoothing) {
    class CFourBands : public CAHPFixture {
    public:
        CFourBands() : CAHPFixture({500, 630, 800, 1000}, EmptyProject{}) {
            Plate("W", 0.03, 0.01).Cavity("C1", 0.5, 0.005).Cavity("C2", 0.4, 0.005);
            Connect("W", "C1").Connect("W", "C2").Connect("C1", "C2");
            Couple("W", "C1", 1e-3).Couple("W", "C2", 1e-3).Couple("C1", "C2", {1e-4, 1e-6, 1e-4, 1e-4});
            hybrid = Build();
            ConnectionsFromCouplings(hybrid, GetProjectSubsystems());
            MeasuredEnergyRatio("C1", "W", 0.02);
            massLawPlates.emplace();
            massLawPlates->emplace_back("C1", "C2", "W");
            AddTransmissionClf("C1-", "C2-", 2e-5, 1e-5, AddTransmissionClfData("C2"));
            targets = {"C2"};
        }
    } f;
    AfxSetUiThread();
    ClearAHPAbort();
    CAutoHP ahp;
    PostAHPTestAt(ahp, f.hybrid, 3);
    {
        // Ends the object, and with it the writing of its log, before the log is searched below.
        CPostAHP post(&ahp);
        EXPECT_EQ(post.RemoveClfDips(), 1);
    }
    for (int i = 0; i < 4; ++i) {
        const double d = f.hybrid->GetDirectClf("C1-", "C2-", i);
        EXPECT_TRUE(std::isfinite(d) && d > 0) << i;
        EXPECT_LE(d, 0.9 * 2e-5) << i;
    }
    EXPECT_NE(PostAHPTestFile(f.LogFiles("Output_P3_").at(0)).find("Fewer than 5 bands: no smoothing"), std::string::npos);
}

namespace {

// A whole SACS run of three bands on the worker thread; the process log and the P3 log.
struct PostAHPTestRun {
    CAHPRunFixture f;
    kvtest::CStatusLineOwner owner;
    std::vector<double> model;
    std::string output, p3, lastLine;
    std::map<std::string, std::string> errorTables;  // by path below the log folder
    bool sawDipRemoval = false;
    std::map<std::string, std::string> logs;  // every log of the run by name
    PostAHPTestRun() {
        AfxSetUiThread();
        // Saving the project and checking the model after the run are replaced by functions that
        // just report success, so the run depends on nothing outside the fixture.
        f.onSaveProjectQuietly = [] { return 1; };
        f.onCheckModelAfterRun = [](CHSEAData*, LPCTSTR) { return 1; };
        f.massLawPlates.emplace();
        f.massLawPlates->emplace_back("C1", "C2", "W");
        f.Connect("C1", "C2");
        // Throws because the ASSERT macros of GoogleTest return from the function and cannot be
        // used in a constructor.
        if (!owner.CreateEx(0, nullptr, "run", WS_OVERLAPPED, CRect(0, 0, 10, 10), nullptr, 0))
            throw std::runtime_error("no owner window");
        CAutoHP ahp(&owner);
        PostAHPTestConfigure(ahp, f.sacs, 1);
        // Replaces the single band and the switched-off acoustic pass that PostAHPTestConfigure
        // has just set, so these lines must stay after it.
        ahp.FREQ = {1, 2, 3};
        ahp.AC_REPEAT_COUNT = 1;
        EXPECT_EQ(ahp.StartThread(), 1);
        // Wait first, then handle the queued messages: the status lines are read from the owner
        // window below, and the last one is complete only after both steps.
        ahp.WaitForFinish();
        AfxPumpMessages();
        // The loss factors of every band (the archive would also carry the model's serial number).
        for (int k = 0; k < CAHPRunFixture::kBandCount; ++k)
            for (const char* a : {"P-L-F", "P-R-F", "W-F", "C1-", "C2-"})
                for (const char* c : {"P-L-F", "P-R-F", "W-F", "C1-", "C2-"})
                    model.push_back(a == c ? f.sacs->GetTotalDlf(a, k) : f.sacs->GetDirectClf(a, c, k));
        // Times, the run's stamp and the private folder differ from run to run.
        auto plain = [&](std::string text) {
            // The search goes on from the place of the replacement, so several occurrences in one
            // line are all replaced. Without this the two runs could never compare equal, as their
            // folder and stamp appear in the texts.
            for (const std::string& part : {f.folder.string(), ahp.GetStamp().str()})
                for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at))
                    text.replace(at, part.size(), "*");
            return PostAHPTestWithoutTimes(text);
        };
        output = plain(PostAHPTestFile(f.LogFiles("Output_").at(0)));
        for (const auto& e : std::filesystem::directory_iterator(f.folder))
            if (e.path().extension() == ".txt") {
                std::string name = e.path().filename().string();
                // Relies on the stamp being part of the name of every .txt file in the folder. A
                // name without it makes replace throw, as find then returns npos.
                name.replace(name.find(ahp.GetStamp().str()), ahp.GetStamp().GetLength(), "*");
                // The timer logs hold times only; the update trace ends each line with two.
                if (name.rfind("IO_TIME_LOG", 0) == 0 || name.rfind("update_results_TimeLog", 0) == 0) continue;
                std::string text = plain(PostAHPTestFile(e.path()));
                // Cuts each line before its second-last tab, so "a\tb\t12\t34" becomes "a\tb". The
                // two trailing times would differ between runs.
                if (name.rfind("Update_", 0) == 0) {
                    std::istringstream in(text);
                    std::string line;
                    text.clear();
                    while (std::getline(in, line)) text += line.substr(0, line.rfind('\t', line.rfind('\t') - 1)) + "\n";
                }
                logs[name] = text;
            }
        p3 = plain(PostAHPTestFile(f.LogFiles("Output_P3_").at(0)));
        // The tables lie in subfolders of "AHP". Paths relative to the log folder serve as keys,
        // so that the two runs, each with its own folder, can be compared.
        for (const auto& e : std::filesystem::recursive_directory_iterator(f.folder / "AHP"))
            if (e.is_regular_file())
                errorTables[std::filesystem::relative(e.path(), f.folder).string()] = plain(PostAHPTestFile(e.path()));
        lastLine = owner.lines.empty() ? std::string() : owner.lines.back();
        for (const std::string& line : owner.lines) sawDipRemoval = sawDipRemoval || line.rfind("CLF Dip Processing...", 0) == 0;
        owner.DestroyWindow();
    }
};

}  // namespace

// Both runs start from identical fixtures, so any difference points to something that depends on
// thread timing, addresses or state left over from the first run.
TEST(PostAHP, TwoRunsOfOneProjectWriteTheSameLogsAndLeaveTheSameModel) {
    PostAHPTestRun first, second;
    CString strFinished;
    strFinished.LoadString(7773);
    EXPECT_EQ(first.lastLine, strFinished.str());
    EXPECT_NE(first.p3.find("(P3m2_START)\tFreq=630"), std::string::npos);
    EXPECT_TRUE(first.sawDipRemoval);
    EXPECT_EQ(first.p3, second.p3);
    EXPECT_EQ(first.output, second.output);
    // Two empty maps would also be equal, so the comparison below counts only if the run wrote
    // tables at all.
    EXPECT_FALSE(first.errorTables.empty());
    EXPECT_EQ(first.errorTables, second.errorTables);
    EXPECT_EQ(first.logs.size(), 6u);  // settings, loop check, process, P3, transmission init, update trace
    for (const auto& [name, text] : first.logs) EXPECT_EQ(text, second.logs.at(name)) << name;
    // Compares the doubles exactly, with no tolerance: the same project has to give the same loss
    // factors to the last bit.
    EXPECT_EQ(first.model, second.model);
}
