// The transmission-CLF alpha values, the CLF targets and their application on the fixture
// project (band 1000 Hz). The function C2 to C1 runs over the wall W1-C, the one structural
// subsystem that the model and the imported model join to both cavities; the main target is C1
// for it.
#include <gtest/gtest.h>

#include <fstream>

#include "support/AutoHPStepFixture.h"

using kvtest::CAHPFixture;
using kvtest::CAHPStepObject;

namespace {

using Lines = std::vector<std::string>;

// The transmission-CLF trace so far, the sequence, millisecond and call-site columns removed.
Lines ClfTargetsTrace(CAHPStepObject& s) {
    Lines lines;
    static const std::regex prefix("^[0-9a-f]{8}\t[0-9]+\t[0-9]+\t");
    for (const auto& path : s.f.LogFiles("TrInitLog_")) {
        std::ifstream in(path, std::ios::binary);
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(std::regex_replace(line, prefix, ""));
        }
    }
    return lines;
}

bool ClfTargetsHas(const Lines& lines, const std::string& prefix) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

// The process on the fixture with main target C1 and the transmission CLF C2 to C1 in its list.
struct ClfTargetsC2C1 {
    CAHPStepObject s;
    CHSEAClfFunction* f = nullptr;
    explicit ClfTargetsC2C1(double dErC2W1 = 0.25) {
        s.ahp.m_strTarget = "C1";
        f = s.f.AddTransmissionClf("C2-", "C1-", 6e-4, 7.5e-4, s.f.trClfData);
        s.ahp.AddTrClfValue(f);
        if (dErC2W1 > 0) s.f.MeasuredEnergyRatio("C2", "W1-C", dErC2W1);
    }
    double Target(const char* a, const char* b) {
        const CAHPPairVal* p = s.ahp.m_lstPairVal3.FindPair(a, b);
        return p ? p->GetValue(0, p->IndexOfName(a)) : -1.0;
    }
};

// The analytical model's direct CLF from a to b (full names) in every band.
void ClfTargetsSetAnalyticalClf(CAHPStepObject& s, const char* a, const char* b, double dClf) {
    CHSEAMatrixFunction* M = s.f.analytical->GetEtaMatrix(FALSE);
    const int i = M->GetColIndex(a), j = M->GetRowIndex(b);
    for (int k = 0; k < s.f.GetBandCount(); ++k)
        *M->GetValuePtr(k, j, i) = -s.f.analytical->GetModalDensity(a, k) * dClf;
}

}  // namespace

TEST(AutoHPClfTargets, AlphaAndClf13AlphaOfAWallWithoutSide) {
    ClfTargetsC2C1 t;
    EXPECT_EQ(t.s.ahp.CreateClf13Alpha(t.f), 1);
    // e23 from the model (no maximum CLF, and a wall on the symmetry plane has no mirror),
    // alpha = 1e-3 / 1.25e-4, CLF13 alpha = 6e-4 / (1 + 0.25 * 8).
    EXPECT_EQ(ClfTargetsTrace(t.s),
              (Lines{"-> CreateClf13Alpha", "(?)\tSS1=C2", "(?)\tSS3=C1", "(?)\tFreq=1000", "(I01)\tSUM=0.000000e+000",
                     "(?)\tSS2=W1-C", "(M7a)\tExpCLF23=0.000000e+000", "(M7a)\tgoto NO", "(M7c)\tgoto NO",
                     "(M7f)\tExpCLF23=1.000000e-003", "(I02)\tASEA CLF13=1.250000e-004", "(I02)\tAlpha=8.000000e+000",
                     "(M7b)\tExp ER12=2.500000e-001", "(M7b)\tgoto YES", "(I03)\tVal=2.000000e+000",
                     "(I04)\tSUM=2.000000e+000", "(I05)\tTr CLF13=6.000000e-004", "(I05)\tCLF13 Alpha=2.000000e-004",
                     "<- CreateClf13Alpha"}));
    const CAHPPairVal* pAlpha = t.s.ahp.m_lstPairVal1.FindPair("W1-C", "W1-C");
    ASSERT_NE(pAlpha, nullptr);
    EXPECT_DOUBLE_EQ(pAlpha->GetValue(0, 0), 8.0);
    EXPECT_DOUBLE_EQ(pAlpha->GetValue(0, 1), 8.0);
    EXPECT_DOUBLE_EQ(t.s.ahp.m_lstPairVal2.GetPairValue("C2", "C1", CAHPFixture::kBand1000), 2e-4);
}

TEST(AutoHPClfTargets, SidedCandidatesTryTheirMirrorAndUnsidedOnesDoNot) {
    // Target C1, function P-L to C1: the candidate W1-C (on the plane) takes no mirror; target
    // C1 from F-C: the plates P-L and P-R (left and right) try their mirrors for the allowed CLF
    // and for the measured ratio.
    struct Case {
        const char* source;
        bool mirrored;
    };
    for (const Case& c : {Case{"P-L-F", false}, Case{"F-C-E", true}}) {
        CAHPStepObject s;
        s.ahp.m_strTarget = "C1";
        CHSEAClfFunction* f = s.f.AddTransmissionClf(c.source, "C1-", 3e-3, 1e-3, s.f.trClfData);
        ClfTargetsSetAnalyticalClf(s, c.source, "C1-", 1e-3);
        s.ahp.AddTrClfValue(f);
        EXPECT_EQ(s.ahp.CreateClf13Alpha(f), 1) << c.source;
        const Lines lines = ClfTargetsTrace(s);
        for (const char* box : {"(M7d)\tSS2(j)=", "(M7g)\tSS2(j)="})
            EXPECT_EQ(ClfTargetsHas(lines, box), c.mirrored) << c.source << " " << box;
        EXPECT_TRUE(ClfTargetsHas(lines, "(M7i)\tExp ER12=0.000000e+000")) << c.source;
    }
}

TEST(AutoHPClfTargets, AFunctionOfAnotherReceiverChangesNothing) {
    CAHPStepObject s;
    s.ahp.m_strTarget = "C2";
    EXPECT_EQ(s.ahp.CreateClf13Alpha(s.f.trClfC1C3), 0);
    EXPECT_EQ(s.ahp.CreateClfTargets(s.f.trClfC1C3), 0);
    EXPECT_EQ(ClfTargetsTrace(s), (Lines{"-> CreateClf13Alpha", "<- CreateClf13Alpha"}));
    for (const CAHPPairValList* p : {&s.ahp.m_lstPairVal1, &s.ahp.m_lstPairVal2, &s.ahp.m_lstPairVal3})
        EXPECT_EQ(p->GetSize(), 0);
}

TEST(AutoHPClfTargets, WithoutCandidatesTheClf13AlphaIsTheTransmissionClfAndNoTargetIsStored) {
    // C1 to C3: no structural subsystem joins both cavities.
    CAHPStepObject s;
    s.ahp.AddTrClfValue(s.f.trClfC1C3);
    EXPECT_EQ(s.ahp.CreateClf13Alpha(s.f.trClfC1C3), 1);
    EXPECT_DOUBLE_EQ(s.ahp.m_lstPairVal2.GetPairValue("C1", "C3", CAHPFixture::kBand1000), 2e-5);
    EXPECT_EQ(s.ahp.m_lstPairVal1.GetSize(), 0);
    EXPECT_EQ(s.ahp.CreateClfTargets(s.f.trClfC1C3), 1);
    EXPECT_EQ(s.ahp.m_lstPairVal3.GetSize(), 0);
}

TEST(AutoHPClfTargets, ABandWithoutAnalyticalClf13IsSkipped) {
    // C2 to C3: the wall W2-C joins them, but the analytical model does not couple C2 and C3.
    CAHPStepObject s;
    CHSEAClfFunction* f = s.f.AddTransmissionClf("C2-", "C3-", 4e-5, 3e-5, s.f.trClfData);
    s.ahp.AddTrClfValue(f);
    EXPECT_EQ(s.ahp.CreateClf13Alpha(f), 1);
    const Lines lines = ClfTargetsTrace(s);
    EXPECT_TRUE(ClfTargetsHas(lines, "(I02)\tno analytical CLF13: band skipped"));
    EXPECT_FALSE(ClfTargetsHas(lines, "(I02)\tAlpha="));
    EXPECT_EQ(s.ahp.m_lstPairVal1.GetSize(), 0);
    EXPECT_EQ(s.ahp.m_lstPairVal2.GetSize(), 0);
}

TEST(AutoHPClfTargets, TargetsFollowTheAlphaValuesAndReciprocity) {
    ClfTargetsC2C1 t;
    ASSERT_EQ(t.s.ahp.CreateClf13Alpha(t.f), 1);
    EXPECT_EQ(t.s.ahp.CreateClfTargets(t.f), 1);
    // t23 = alpha * CLF13 alpha = 8 * 2e-4 (no maximum CLF, the wall keeps a positive internal
    // DLF); T13 = 6e-4 - 0.25 * 1.6e-3; the reverse targets by N1/N3 = 0.4/0.5 and
    // N2/N3 = 0.03/0.5; C2 to W1-C the model's CLF (no maximum), W1-C to C2 the maximum, 0.
    EXPECT_DOUBLE_EQ(t.Target("W1-C", "C1"), 1.6e-3);
    EXPECT_DOUBLE_EQ(t.Target("C1", "W1-C"), 9.6e-5);
    EXPECT_DOUBLE_EQ(t.Target("C2", "C1"), 2e-4);
    EXPECT_DOUBLE_EQ(t.Target("C1", "C2"), 1.6e-4);
    EXPECT_DOUBLE_EQ(t.Target("C2", "W1-C"), 7.5e-5);
    EXPECT_EQ(t.Target("W1-C", "C2"), 0.0);
    EXPECT_EQ(t.s.ahp.m_lstPairVal3.GetSize(), 3);
}

TEST(AutoHPClfTargets, TargetsWithoutAlphaOrMeasuredRatio) {
    // No CLF13-alpha entry: the allowed CLF, or the model's current CLF where the wall's trial
    // internal DLF with the allowed one is negative.
    struct Case {
        double max, expected;
    };
    for (const Case& c : {Case{0.0, 0.0}, Case{2e-3, 2e-3}, Case{1.0, 1e-3}}) {
        ClfTargetsC2C1 t;
        if (c.max > 0) kvtest::CHybridFixture::SetMaxClf(t.s.f.hybrid, "W1-C", "C1", c.max);
        EXPECT_EQ(t.s.ahp.CreateClfTargets(t.f), 1) << c.max;
        EXPECT_DOUBLE_EQ(t.Target("W1-C", "C1"), c.expected) << c.max;
        EXPECT_DOUBLE_EQ(t.Target("C2", "C1"), 6e-4 - 0.25 * c.expected) << c.max;
    }
    {
        // No measured ratio from C2 to the wall: the direct target is the transmission CLF.
        ClfTargetsC2C1 t(0.0);
        ASSERT_EQ(t.s.ahp.CreateClf13Alpha(t.f), 1);
        EXPECT_EQ(t.s.ahp.CreateClfTargets(t.f), 1);
        // CLF13 alpha = 6e-4 / (1 + 0): t23 = 8 * 6e-4, weighed by no ratio.
        EXPECT_DOUBLE_EQ(t.Target("W1-C", "C1"), 4.8e-3);
        EXPECT_DOUBLE_EQ(t.Target("C2", "C1"), 6e-4);
    }
}

TEST(AutoHPClfTargets, ApplyingTheTargetsUpdatesThePositiveValuesOnly) {
    ClfTargetsC2C1 t;
    ASSERT_EQ(t.s.ahp.CreateClf13Alpha(t.f), 1);
    ASSERT_EQ(t.s.ahp.CreateClfTargets(t.f), 1);
    const int nBefore = t.s.UpdateCount();
    EXPECT_EQ(t.s.ahp.ApplyClfTargets(), 1);
    EXPECT_EQ(t.s.UpdateCount(), nBefore + 1);
    EXPECT_DOUBLE_EQ(t.s.DClf("C2-", "C1-"), 2e-4);
    EXPECT_DOUBLE_EQ(t.s.DClf("C1-", "C2-"), 1.6e-4);
    EXPECT_DOUBLE_EQ(t.s.DClf("W1-C-F", "C1-"), 1.6e-3);
    EXPECT_DOUBLE_EQ(t.s.DClf("C1-", "W1-C-F"), 9.6e-5);
    // W1-C to C2 held 0: the model keeps its CLF.
    EXPECT_DOUBLE_EQ(t.s.DClf("W1-C-F", "C2-"), 1e-3);
}

TEST(AutoHPClfTargets, NoPositiveTargetLeavesTheModelAlone) {
    CAHPStepObject s;
    auto pEntry = std::make_unique<CAHPPairVal>();
    pEntry->SetBands(std::vector<int>{CAHPFixture::kBand1000});
    pEntry->SetName(0, "C1");
    pEntry->SetName(1, "C2");
    pEntry->SetValue(0, 0, 0.0);
    pEntry->SetValue(0, 1, -1e-4);
    s.ahp.m_lstPairVal3.Add(std::move(pEntry));
    const std::vector<BYTE> before = kvtest::CHybridFixture::Bytes(s.f.hybrid);
    EXPECT_EQ(s.ahp.ApplyClfTargets(), 1);
    EXPECT_EQ(kvtest::CHybridFixture::Bytes(s.f.hybrid), before);
    EXPECT_TRUE(s.Lines().empty());
}

TEST(AutoHPClfTargets, AllPositiveNeedsEveryValue) {
    const double values[] = {1e-3, 2e-3, 0.0};
    EXPECT_TRUE(AllPositive(values, 2));
    EXPECT_FALSE(AllPositive(values, 3));
    EXPECT_FALSE(AllPositive(nullptr, 0));
    EXPECT_TRUE(AllPositive(values, 0));
}
