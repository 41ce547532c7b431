// The CLF primitives of the acoustic charts, the entry step of a main target and the
// second-layer path boxes on the fixture project (main target C3, the current source C1).
#include <gtest/gtest.h>

#include <cmath>

#include "ahp/AHPPairVal.h"
#include "ahp/AHPPairVal2.h"
#include "ahp/AcBoxContext.h"
#include "solver/HSEADominantPathData.h"
#include "solver/HSEAResultData.h"
#include "solver/UpdateLog.h"
#include "support/AutoHPStepFixture.h"

using kvtest::CAHPFixture;

namespace {

using Lines = std::vector<std::string>;

// Formatting goes through CString so that the text has the form the log lines carry, with a
// three-digit exponent as in 1.600000e-003. Formatting with the standard library may give two
// digits, and the comparisons with log lines would then fail.
std::string AcBoxesE(double d) {
    CString s;
    s.Format("%e", d);
    return s.str();
}

// Matches a whole line, including the box label in front and the tab, so a fragment of a line does
// not count as found.
bool AcBoxesHas(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::string AcBoxesJoin(const Lines& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

// The process with box 6 of the first layer and the layer index answered by the test.
class CAcBoxesAHP : public kvtest::CStepAHP {
public:
    // The defaults let box 6 answer 1 and place every subsystem in no layer; a test overrides the
    // layer where its case depends on it.
    int nBox6 = 1;
    int nLayer = -1;
    // Leaves the context untouched, so the SS1 that the test has put there is the one the
    // following boxes work with.
    int AC1_BOX_6(tagAcBoxContext*) override { return nBox6; }
    int GetLayerIndex(LPCTSTR) override { return nLayer; }
};

// The prepared process with C1 as the current source at the band.
template <class TAHP = kvtest::CStepAHP> struct AcBoxesObject : kvtest::CAHPStepObjectT<CAHPFixture, TAHP> {
    // The process and its error calculator m_mer each hold a result, so both are given C1's. With
    // one of them left out, Err() and the boxes could speak of different sources.
    explicit AcBoxesObject(int nBand = CAHPFixture::kBand1000) : kvtest::CAHPStepObjectT<CAHPFixture, TAHP>(nBand) {
        this->ahp.BindResult(this->ahp.m_resultData, this->f.resultC1);
        this->ahp.m_mer.SetResultData(this->f.resultC1);
    }
    // The error is read from the fixture when asked, so expectations follow the fixture's numbers.
    // Take it after any MeasuredEnergyRatio call that is meant to affect it.
    double Err(const char* ss) { return this->ahp.m_mer.GetMERError(ss); }
};

// Paths into C3 at 1000 Hz, one rank per list, position 0 first; an input marker ends each.
CHSEADominantPathData* AcBoxesPaths(const std::vector<std::vector<const char*>>& ranks) {
    // The number of ranks is fixed here from the size of the list, and the nodes are then added
    // rank by rank. The order of the names within a rank is the order of the positions that the
    // boxes see.
    auto* p = new CHSEADominantPathData("C3-", 3, static_cast<int>(ranks.size()), nullptr);
    for (std::size_t r = 0; r < ranks.size(); ++r) {
        for (const char* name : ranks[r]) p->AddNode(CAHPFixture::kBand1000, static_cast<int>(r), name, 1.0);
        p->AddMarker(CAHPFixture::kBand1000, static_cast<int>(r), DP_MARKER_INPUT, 1.0);
    }
    return p;
}

}  // namespace

// A result of 1 selects the direct CLF and 0 the global one. The comparison is strict: equal
// values give 1, and so does a pair without a global CLF, while a missing direct CLF loses to an
// existing global one.
TEST(AutoHPAcBoxes, TheGlobalClfIsChangedOnlyWhenItExceedsTheDirectOne) {
    struct Case {
        const char* what;
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        {"equal CLFs: the direct one", "W1-C", "C2", 1},
        {"a global CLF above a missing direct one", "C1", "C3", 0},
        {"no global CLF", "P-R", "C1", 1},
    };
    for (const Case& c : cases) {
        AcBoxesObject<> s;
        // The global CLF is set to the very number read as the direct one, so the first case
        // compares equal doubles and not merely close ones. The setup runs for every case but
        // concerns the pair of the first one.
        const double d = s.DClf("W1-C-F", "C2-");
        kvtest::CHybridFixture::SetGlobalClf(s.f.hybrid, "W1-C-F", "C2-", d);
        EXPECT_EQ(s.ahp.COMP_DGCLF("(35P)", nullptr, "SS1", c.a, "SSt", c.b), c.expected) << c.what;
        if (std::string(c.a) == "W1-C") {
            // The full log is pinned for the equal case, where the closing line still reads
            // "Global CLF < Direct CLF" although the two values are the same.
            EXPECT_EQ(s.Lines(), (Lines{"(35P)\tSRC SS=C1-", "(35P)\tSS1=W1-C", "(35P)\tSSt=C2",
                                        "(35P)\tCLF_d_SS1_SSt=" + AcBoxesE(d), "(35P)\tCLF_g_SS1_SSt=" + AcBoxesE(d),
                                        "(35P)\tGlobal CLF < Direct CLF"}));
        }
    }
}

// The box calculates and reports but does not apply: for P-L to C1 it returns the old 2e-3 and the
// new 0.8 * 2e-3 = 1.6e-3, while the matrix and the update count stay as they were. On 19 or -2
// both output values come back as kAcClfUnset, replacing the 0.0 they start with.
TEST(AutoHPAcBoxes, TheNewValueIsTheCurrentCLFTimesTheFactorWithoutAChangeOfTheModel) {
    struct Case {
        const char* what;
        const char* a;
        const char* b;
        int bDirect;
        int expected;
        double dOld;  // the current CLF; unset for 19 and -2
        const char* line;
    } cases[] = {
        {"a connected direct pair", "P-L", "C1", 1, 1, 2e-3, "(6b2)\tCLF_d_new_SS1_SSt=1.600000e-003"},
        {"a direct pair that is not connected", "P-L", "C3", 1, 19, kAcClfUnset, "(6b2)\tSS1 and SSt not connected"},
        {"a global CLF of exactly 0", "C1", "C2", 0, -2, kAcClfUnset, "(6b2)\texception occurs"},
        {"a global CLF of a pair without direct coupling", "C1", "C3", 0, 1, 2e-5, "(6b2)\tCLF_g_new_SS1_SSt=1.600000e-005"},
    };
    for (const Case& c : cases) {
        AcBoxesObject<> s;
        // Provides the case of a global CLF that is exactly 0, which is answered with -2 and not
        // with the 19 of an unconnected direct pair.
        kvtest::CHybridFixture::SetGlobalClf(s.f.hybrid, "C1-", "C2-", 0.0);
        const std::vector<double> before = s.Matrix();
        double dOld = 0.0, dNew = 0.0;
        EXPECT_EQ(s.ahp.DGCLF_UPDOWN("(6b2)", nullptr, "SS1", c.a, "SSt", c.b, dOld, dNew, 0.8, c.bDirect), c.expected)
            << c.what;
        // The tolerance is relative to the expected value. The absolute value keeps it from
        // turning negative, whatever the sign of kAcClfUnset.
        EXPECT_NEAR(dOld, c.dOld, std::fabs(c.dOld) * 1e-12) << c.what;
        EXPECT_NEAR(dNew, c.expected == 1 ? 0.8 * c.dOld : kAcClfUnset, std::fabs(c.dOld) * 1e-12) << c.what;
        const Lines lines = s.Lines();
        EXPECT_TRUE(AcBoxesHas(lines, c.line)) << c.what << "\n" << AcBoxesJoin(lines);
        EXPECT_EQ(s.Matrix(), before) << c.what;
        EXPECT_EQ(s.UpdateCount(), 0) << c.what;
    }
}

// The two names of one pair show the difference: C1 is known and is recorded as C1-, while X9 gets
// no suffix. The entry still reaches the record, but the call returns 0 and the matrix does not
// change.
TEST(AutoHPAcBoxes, AListNameTheProjectDoesNotKnowGoesIntoTheRecordAsItStands) {
    AcBoxesObject<> s;
    const std::vector<double> before = s.Matrix();
    CAHPPairVal2List values;
    values.SetValue("X9", "C1", CAHPFixture::kBand1000, 0, 1e-3);
    EXPECT_EQ(s.ahp.UPDATE_CLFs("(13)", values), 0);
    EXPECT_EQ(s.Lines(), (Lines{"-> UPDATE_CLFs",
                                "(13)\t[UPDATE CLF LIST]\tSRC=X9\tRES=C1-\tTYPE=D\tFREQ=1000\tVALUE=1.000000e-003",
                                "<- UPDATE_CLFs"}));
    EXPECT_EQ(s.Matrix(), before);
}

// The return value tells the outcomes apart: 1 applied, 0 excluded or refused, -2 for a value of
// 0, and 19 when the update was made and then undone. In every case but the first the CLF from P-L
// to C1 must still read 2e-3 afterwards.
TEST(AutoHPAcBoxes, OneClfIsSetAsOneUpdateUnlessExcludedRefusedOrNegative) {
    struct Case {
        const char* what;
        const char* a;
        double dValue;
        bool bExclude, bNegative;
        int expected;
        double dAfter;  // the CLF P-L to C1 afterwards
    } cases[] = {
        {"applied", "P-L", 3e-3, false, false, 1, 3e-3},
        {"excluded", "P-L", 3e-3, true, false, 0, 2e-3},
        {"a value of 0", "P-L", 0.0, false, false, -2, 2e-3},
        {"refused by the updater", "X9", 3e-3, false, false, 0, 2e-3},
        {"taken back after a negative modal energy", "P-L", 3e-3, false, true, 19, 2e-3},
    };
    for (const Case& c : cases) {
        AcBoxesObject<> s;
        // The exclusion is entered with the short names, the same form in which the call below
        // passes them and the log prints them.
        if (c.bExclude) s.ahp.m_excludedClf.Add("P-L", "C1");
        if (c.bNegative) {
            // The list is copied before the result with the negative energy is added, so that only
            // the updater watches the extra result and the process keeps its own list. The updater
            // then finds the negative energy after applying 3e-3 and restores 2e-3.
            std::vector<CHSEAResultData*> watched = s.ahp.m_arrResultData;
            watched.push_back(s.NegativeEnergyResult({CAHPFixture::kBand1000}));
            s.ahp.m_updater.SetResultList(watched);
        }
        EXPECT_EQ(s.ahp.DGCLF_UPDATE("(X)", nullptr, "SS1", c.a, "SSt", "C1", c.dValue, 1), c.expected) << c.what;
        EXPECT_NEAR(s.DClf("P-L-F", "C1-"), c.dAfter, c.dAfter * 1e-12) << c.what;
        const Lines lines = s.Lines();
        if (c.bExclude) {
            EXPECT_TRUE(AcBoxesHas(lines, "(X)\t[candidate]\texcluded clf=P-L->C1")) << AcBoxesJoin(lines);
            EXPECT_TRUE(AcBoxesHas(lines, "(X)\tclf(P-L->C1) was excluded")) << AcBoxesJoin(lines);
        }
        if (c.bNegative) {
            EXPECT_TRUE(AcBoxesHas(lines, "(X)\tUndo Update")) << AcBoxesJoin(lines);
        }
    }
}

// A result of 2 means nothing is left to do for this target. The three blocks take an error at the
// limit, one far below it and one far above it.
TEST(AutoHPAcBoxes, AMainTargetWithinItsTargetValueOrBelowItIsDone) {
    {
        AcBoxesObject<> s;
        const double err = s.Err("C3");
        // The target value is set to exactly the magnitude of the error, so this also pins that
        // the limit itself counts as within.
        s.ahp.m_mapTargetValue["C1-"] = std::fabs(err);
        tagAcBoxContext context;
        context.SSt = "C3";
        EXPECT_EQ(s.ahp.Correct_AC_CI(&context, 1), 2);
        EXPECT_EQ(s.Lines(), (Lines{"-> Correct_AC_CI", "(?)\tcsSS(src)=C1-", "(?)\tcsSSt=C3",
                                    "(3)S2\tTargetValue=" + AcBoxesE(std::fabs(err)), "(3)S2\tSSt Err=" + AcBoxesE(err),
                                    "(3)S2\tgoto YES", "<- Correct_AC_CI"}));
    }
    {
        // Far below the measurement; no target value of the source: 3.
        AcBoxesObject<> s;
        // A larger measured ratio lowers the error, so 1e9 pushes it far under -3, and 1e-9 in the
        // last block does the opposite.
        s.f.MeasuredEnergyRatio("C1", "C3", 1e9);
        // Guards the setup: if the error were not below -3, the default target value would already
        // accept it and box 5 would not be tested.
        ASSERT_LT(s.Err("C3"), -3.0);
        tagAcBoxContext context;
        context.SSt = "C3";
        EXPECT_EQ(s.ahp.Correct_AC_CI(&context, 0), 2);
        const Lines lines = s.Lines();
        EXPECT_TRUE(AcBoxesHas(lines, "(3)S2\tTargetValue=3.000000e+000")) << AcBoxesJoin(lines);
        // The deciding line is the last but one, because this exit still writes the closing "<-
        // Correct_AC_CI" after it.
        EXPECT_EQ(lines.end()[-2], "(5)S2\tgoto NO");
    }
    {
        // Too high: box 6 finds the feeder, and a target outside layer 0 ends the step with 18.
        AcBoxesObject<> s;
        s.f.MeasuredEnergyRatio("C1", "C3", 1e-9);
        tagAcBoxContext context;
        context.SSt = "C3";
        const std::vector<double> before = s.Matrix();
        EXPECT_EQ(s.ahp.Correct_AC_CI(&context, 0), 18);
        // SS1 was left empty in the context, so a name here must have been filled in by the step
        // itself.
        EXPECT_FALSE(context.SS1.IsEmpty());
        const Lines lines = s.Lines();
        EXPECT_TRUE(AcBoxesHas(lines, "(6)\tSS1=" + context.SS1.str())) << AcBoxesJoin(lines);
        // On the exit with 18 the decision of the layer box is the last line; no closing line of
        // the step follows it.
        EXPECT_EQ(lines.back(), "(AC-CI4)\tgoto NO");
        EXPECT_EQ(s.Matrix(), before);
    }
}

// Without a transmission CLF the layer decides: layer 0 gives 17, and -1, meaning no layer, gives
// 18. With one from C2 into C3 the step returns 2 before the layer matters. A structural SS1 such
// as W2-C is first replaced by its linked cavity C2, which is why the box label changes from
// AC-CI2 to AC-CI5.
TEST(AutoHPAcBoxes, AMainTargetFedThroughATransmissionClfIsDoneElseItsLayerDecides) {
    struct Case {
        const char* what;
        const char* ss1;
        bool bTrC2C3;  // a transmission CLF from C2 into C3
        int nLayer;
        int expected;
        const char* line;
    } cases[] = {
        {"an acoustic SS1 with a transmission CLF", "C2", true, 0, 2, "(AC-CI2)\tgoto YES"},
        {"a structural SS1 whose linked cavity has one", "W2-C", true, 0, 2, "(AC-CI5)\tgoto YES"},
        {"no transmission CLF, first layer", "W2-C", false, 0, 17, "(AC-CI4)\tgoto YES"},
        {"no transmission CLF, in no layer", "W2-C", false, -1, 18, "(AC-CI4)\tgoto NO"},
    };
    for (const Case& c : cases) {
        // At 1250 Hz (band index 2) the links of SS1 are those of link mode 1, not of the band's
        // low byte.
        AcBoxesObject<CAcBoxesAHP> s(CAHPFixture::kBand1250);
        // The first ratio makes C3 far too high, so the step does not stop at the target value
        // check and reaches the feeder boxes.
        s.f.MeasuredEnergyRatio("C1", "C3", 1e-9).MeasuredEnergyRatio("C2", "W2-C", 0.5);
        s.ahp.nLayer = c.nLayer;
        if (c.bTrC2C3) {
            auto entry = std::make_unique<CAHPTrClfVal>();
            entry->SetName(0, "C2");
            entry->SetName(1, "C3");
            // The entry carries the same band as the process, 1250 Hz, so that it can be found for
            // the band under test.
            entry->SetBands({CAHPFixture::kBand1250});
            entry->SetValue(0, 0, 2e-5);
            s.ahp.m_lstPairVal4.Add(std::move(entry));
        }
        tagAcBoxContext context;
        context.SSt = "C3";
        context.SS1 = c.ss1;
        EXPECT_EQ(s.ahp.Correct_AC_CI(&context, 1), c.expected) << c.what;
        const Lines lines = s.Lines();
        EXPECT_TRUE(AcBoxesHas(lines, c.line)) << c.what << "\n" << AcBoxesJoin(lines);
        if (std::string(c.ss1) == "W2-C") {
            // The linked cavity is logged for a structural SS1 whether or not it turns out to have
            // a transmission CLF.
            EXPECT_TRUE(AcBoxesHas(lines, "(AC-CI3)\tSS5=C2")) << c.what;
        }
    }
}

// The result 19 is returned both when there is no global CLF and when the target is reached after
// a change, so the last log line and the update count are what tell these cases apart.
TEST(AutoHPAcBoxes, TheGlobalClfOfTheSourceIsHalvedFromItsSafeMaximum) {
    struct Case {
        const char* what;
        const char* sst;
        double dMax;  // the maximum CLF of C1 to C3; 0 none
        int expected;
        const char* line;
        int nUpdates;
    } cases[] = {
        {"no global CLF", "C2", 0.0, 19, "(17)S2\tgoto NO", 0},
        {"no safe maximum", "C3", 0.0, -2, "(19)S2\texception occurs", 0},
        {"within the target value after the first half", "C3", 6e-5, 19, "(3)S2\tgoto YES", 1},
    };
    for (const Case& c : cases) {
        AcBoxesObject<> s;
        // The wide target value of 100 lets the error pass as soon as the first half is set, which
        // holds the third case to a single update.
        s.ahp.m_mapTargetValue["C1-"] = 100.0;
        if (c.dMax > 0) kvtest::CHybridFixture::SetMaxClf(s.f.hybrid, "C1", "C3", c.dMax);
        tagAcBoxContext context;
        context.SS0 = "C1";
        context.SSt = c.sst;
        // Half of what GetSafeMaxClf returns is expected, not half of the 6e-5 put in, so the test
        // does not depend on how the safe maximum is derived from it. It is taken before the step
        // runs.
        const double dHalf = 0.5 * s.ahp.GetSafeMaxClf("C1", "C3", CAHPFixture::kBand1000);
        EXPECT_EQ(s.ahp.AC2_A2L_RB(&context), c.expected) << c.what;
        const Lines lines = s.Lines();
        EXPECT_EQ(lines.back(), c.line) << c.what << "\n" << AcBoxesJoin(lines);
        EXPECT_EQ(s.UpdateCount(), c.nUpdates) << c.what;
        if (c.nUpdates) {
            EXPECT_NEAR(s.GClf("C1-", "C3-"), dHalf, dHalf * 1e-12) << c.what;
        }
    }
}

// Only the entry at position 0 of each rank is a candidate. Rank 0 starts with the structural
// W2-C-S and is passed over, so rank 1 supplies C2; the W1-C-F behind it plays no part. All three
// heads are logged as candidates, even those after the chosen one.
TEST(AutoHPAcBoxes, TheSecondPathSubsystemIsTheFirstAcousticHeadOfTheDominantPaths) {
    AcBoxesObject<> s;
    tagAcBoxContext context;
    context.SS0 = "C1";
    context.SSt = "C3";
    // A leftover name proves that the failing call clears SS2. Otherwise a later box could go on
    // with the subsystem of an earlier pass.
    context.SS2 = "old";
    EXPECT_EQ(s.ahp.AC2_BOX_A2L05(&context), -2);
    EXPECT_TRUE(context.SS2.IsEmpty());
    context.DpSSt.SetPowerContribution(AcBoxesPaths({{"W2-C-S", "C2-"}, {"C2-", "W1-C-F"}, {"C1-"}}));
    EXPECT_EQ(s.ahp.AC2_BOX_A2L05(&context), 1);
    EXPECT_EQ(std::string(context.SS2), "C2");
    const Lines lines = s.Lines();
    // The log also holds the lines of the first, failing call, so just the last seven are
    // compared.
    EXPECT_EQ(Lines(lines.end() - 7, lines.end()),
              (Lines{"(A2L-5)\tSS0=C1", "(A2L-5)\tSSt=C3", "(A2L-5)\t[candidate]\tRank=0\tSS=W2-C-S",
                     "(A2L-5)\t[candidate]\tRank=1\tSS=C2-", "(A2L-5)\t[candidate]\tRank=2\tSS=C1-", "(A2L-5)\tSS2=C2",
                     "(A2L-5)\tgo to YES"}));
}

// SS4 is given without the field suffix, W2-C for the entry W2-C-S. With C2 standing twice in a
// row, the answer is the W2-C in front of both and not C2 itself. An SS3 at position 0 has nothing
// before it, which gives -2 and an empty SS4, the same as an SS3 that is missing from the path.
TEST(AutoHPAcBoxes, TheFourthPathSubsystemStandsBeforeTheThirdOnTheFirstPath) {
    struct Case {
        const char* what;
        std::vector<const char*> dp1;
        const char* ss3;
        int expected;
        const char* ss4;
    } cases[] = {
        {"the entry before SS3", {"C3-", "W2-C-S", "C2-"}, "C2", 1, "W2-C"},
        {"past repeated entries of SS3", {"W2-C-S", "C2-", "C2-", "C1-"}, "C2", 1, "W2-C"},
        {"SS3 only at position 0", {"C3-", "W2-C-S", "C2-"}, "C3", -2, ""},
        {"SS3 not on the path", {"C3-", "W2-C-S", "C2-"}, "C1", -2, ""},
    };
    for (const Case& c : cases) {
        AcBoxesObject<> s;
        tagAcBoxContext context;
        context.SS3 = c.ss3;
        context.DpSSt.SetPowerContribution(AcBoxesPaths({c.dp1}));
        EXPECT_EQ(s.ahp.AC2_BOX_C2L02(&context), c.expected) << c.what;
        EXPECT_EQ(std::string(context.SS4), c.ss4) << c.what;
    }
}

// With a direct CLF of 1e-5 and a global one of -1e-5, a plain sum would be 0 and lie below the
// maximum of 5e-6. Counting the negative one as 0 gives 1e-5, which exceeds the maximum and leads
// to YES. The log still shows the global CLF with its sign.
TEST(AutoHPAcBoxes, TheCalculatedClfCountsANegativeGlobalClfAsZero) {
    AcBoxesObject<> s;
    kvtest::CHybridFixture::SetGlobalClf(s.f.hybrid, "C2-", "C3-", -1e-5);
    // The maximum comes out as the measured energy ratio times the total DLF of C3. Dividing 5e-6
    // by that DLF makes the product 5e-6, whatever the fixture's loss is.
    s.f.MeasuredEnergyRatio("C2", "C3", 5e-6 / s.f.hybrid->GetTotalDlf("C3-", CAHPFixture::kBand1000));
    tagAcBoxContext context;
    context.SS0 = "C1";
    context.SS2 = "C2";
    context.SSt = "C3";
    EXPECT_EQ(s.ahp.AC2_BOX_A2L10(&context), -2);  // box 8 has not set the new CLF
    context.CLF_d_new_SS2_SSt = 1e-5;
    EXPECT_EQ(s.ahp.AC2_BOX_A2L10(&context), 1);
    const Lines lines = s.Lines();
    EXPECT_EQ(Lines(lines.end() - 5, lines.end()),
              (Lines{"(A2L-10)\tCLF_d_SS2_SSt=1.000000e-005", "(A2L-10)\tCLF_g_SS2_SSt=-1.000000e-005",
                     "(A2L-10)\tCLF_calc_SS2_SSt=1.000000e-005", "(A2L-10)\tCLF_max_SS2_SSt=5.000000e-006",
                     "(A2L-10)\tgo to YES"}));
}

// Each source in arrResultData is judged by its own error at SS4. C1 has no entry in
// m_mapTargetValue here, so the limit is the default 3, and the answer is 1 if its error lies
// above -3. An empty list gives 0.
TEST(AutoHPAcBoxes, TheOtherSourcesAreAskedWithTheirOwnTargetValues) {
    AcBoxesObject<> s;
    tagAcBoxContext context;
    context.SS4 = "C3";
    EXPECT_EQ(s.ahp.AC2_BOX_C2L09(&context), 0);  // no result data
    context.arrResultData = {s.f.resultC1};
    const double err = s.Err("C3");
    EXPECT_EQ(s.ahp.AC2_BOX_C2L09(&context), err > -3.0 ? 1 : 0);
    EXPECT_TRUE(AcBoxesHas(s.Lines(), "(C2L-9)\t[candidate]\tSSx=C1\tTargetValue=3.000000e+000\tErr_SSx_SS4=" + AcBoxesE(err)));
}

// The limit is the larger of the two magnitudes plus a margin of 0.01. In the third case the error
// exceeds the target by 0.005 and passes, in the second by 1 and fails. In the last the target is
// again 1 too small, but the table value is 1 larger than the error and decides.
TEST(AutoHPAcBoxes, ErrorsAreCheckedAgainstTheLargerOfTableValueAndTargetValue) {
    struct Case {
        const char* what;
        double dTableOffset;   // the table value's magnitude minus |err|; none: a value below -1e30 (0)
        double dTargetOffset;  // the source's target value minus |err|
        int expected;
    } cases[] = {
        {"within the target value", NAN, 1.0, 1},
        {"outside it", NAN, -1.0, 0},
        {"outside within 0.01", NAN, -0.005, 1},
        {"a larger table value widens the check", 1.0, -1.0, 1},
    };
    for (const Case& c : cases) {
        AcBoxesObject<> s;
        const double err = s.Err("C3");
        s.ahp.m_mapTargetValue["C1-"] = std::fabs(err) + c.dTargetOffset;
        std::vector<std::vector<std::unique_ptr<CSSTbl1D>>> layers(1);
        layers[0].push_back(std::make_unique<CSSTbl1D>());
        layers[0][0]->Add("C3");
        // NAN marks a case without a table value and is replaced by -1e31, which the check treats
        // as none. The real table value is stored negative to show that its magnitude is what
        // counts.
        layers[0][0]->SetValueAt(0, std::isnan(c.dTableOffset) ? -1e31 : -(std::fabs(err) + c.dTableOffset));
        EXPECT_EQ(s.ahp.CheckErrorValue(layers, {s.f.resultC1}, CAHPFixture::kBand1000, -1, -1), c.expected) << c.what;
    }
}

// The stopped steps return -1 except CheckErrorValue, which returns 0. COMP_DGCLF and CLF_EXIST
// just read the model and still answer.
TEST(AutoHPAcBoxes, AnAbortStopsEveryStepButTheTwoLookUps) {
    AcBoxesObject<> s;
    tagAcBoxContext context;
    context.SS0 = "C1";
    context.SSt = "C3";
    CAHPPairVal2List values;
    values.SetValue("P-L", "C1", CAHPFixture::kBand1000, 0, 3e-3);
    double dOld = 0.0, dNew = 0.0;
    // The flag is raised after the fixture and the contexts are ready, so that it affects the
    // calls under test and not their preparation.
    g_bAHPAbort = 1;
    EXPECT_EQ(s.ahp.DGCLF_UPDOWN("(6b2)", nullptr, "SS1", "P-L", "SSt", "C1", dOld, dNew, 0.8, 1), -1);
    EXPECT_EQ(s.ahp.UPDATE_CLFs("(13)", values), -1);
    EXPECT_EQ(s.ahp.DGCLF_UPDATE("(X)", nullptr, "SS1", "P-L", "SSt", "C1", 3e-3, 1), -1);
    EXPECT_EQ(s.ahp.Correct_AC_CI(&context, 0), -1);
    EXPECT_EQ(s.ahp.AC2_A2L_RB(&context), -1);
    EXPECT_EQ(s.ahp.AC2_BOX_C2L01(&context), -1);
    EXPECT_EQ(s.ahp.AC2_G1(&context), -1);
    EXPECT_EQ(s.ahp.CheckErrorValue({}, {}, CAHPFixture::kBand1000, -1, -1), 0);
    // Must stand before the two look-ups, since those do write to the log: the ten lines counted
    // below are theirs alone.
    EXPECT_TRUE(s.Lines().empty());
    EXPECT_EQ(s.ahp.COMP_DGCLF("(35P)", nullptr, "SS1", "P-L", "SSt", "C1"), 1);
    EXPECT_EQ(s.ahp.CLF_EXIST("(35P)", nullptr, "SS1", "P-L", "SSt", "C1", 1), 1);
    EXPECT_EQ(s.Lines().size(), 10u);
    // 3e-3 was offered both in the list and as a single value, so the old 2e-3 shows that neither
    // was applied.
    EXPECT_DOUBLE_EQ(s.DClf("P-L-F", "C1-"), 2e-3);
}

TEST(AutoHPAcBoxes, TheUnreachedGlobalStepKeepsItsChangeWhileTheOtherSourcesAllowIt) {
    AcBoxesObject<> s;
    tagAcBoxContext context;
    context.SS00 = "C1";
    context.SSt = "C3";
    const double g = s.GClf("C1-", "C3-");
    // C3 is measured under C1 alone: no other acoustic source can hold the lowering back, and
    // C3 stays far below its measurement, so the chart goes on.
    EXPECT_EQ(s.ahp.AC2_G1(&context), 16);
    EXPECT_DOUBLE_EQ(s.GClf("C1-", "C3-"), 0.8 * g);
    const Lines lines = s.Lines();
    // The search for the decision of box 60 starts at the update line, which pins the order: the
    // CLF is changed first and the other sources are asked afterwards.
    const auto it = std::find(lines.begin(), lines.end(), "(13)\tUpdate CLF_g_SS00_SSt=" + AcBoxesE(0.8 * g));
    ASSERT_NE(it, lines.end());
    EXPECT_TRUE(std::find(it, lines.end(), "(60)S2\tgoto YES") != lines.end());
    EXPECT_EQ(lines.back(), "(3)S2\tgoto NO");

    // The same object is used again, with the lowered CLF from C1 still in the model; the second
    // call ends at box 54 because its own pair has no global CLF to lower.
    context.SS00 = "C2";  // no global CLF into C3
    EXPECT_EQ(s.ahp.AC2_G1(&context), 19);
    EXPECT_EQ(s.Lines().back(), "(54)S2\tgoto NO");
}

TEST(AutoHPAcBoxes, ThePathBoxesScaleTheDirectClfIntoTheirPairOrLeaveItUnset) {
    AcBoxesObject<> s;
    tagAcBoxContext context;
    context.SS1 = "C1";
    context.SS3 = "C2";
    context.SS4 = "W2-C";
    EXPECT_EQ(s.ahp.AC2_BOX_C2L07(&context), 1);
    const double d = s.DClf("C2-", "W2-C-S");
    // The current value must be the model's number unchanged, hence the exact comparison. The
    // scaled one is compared with a tolerance that leaves room for rounding in the product.
    EXPECT_EQ(context.CLF_d_SS3_SS4, d);
    EXPECT_NEAR(context.CLF_d_new_SS3_SS4, 0.8 * d, d * 1e-15);
    EXPECT_EQ(s.Lines().end()[-3], "(C2L-7)\tCLF_d_SS3_SS4=" + AcBoxesE(d));
    context.SS3 = "C3";  // no direct CLF from C3 into C1
    // A stale value is planted so that the failing box is seen to reset the pair to kAcClfUnset
    // and not just leave it alone.
    context.CLF_d_SS3_SS1 = 1.0;
    EXPECT_EQ(s.ahp.AC2_BOX_C2L08(&context), -2);
    EXPECT_EQ(context.CLF_d_SS3_SS1, kAcClfUnset);
    EXPECT_EQ(context.CLF_d_new_SS3_SS1, kAcClfUnset);
    EXPECT_EQ(s.Lines().back(), "(C2L-8)\texception occurs");
}
