// The B to h boxes of the first-layer acoustic correction on the fixture project (main target
// C3, the current source C1, band 1000 Hz), with the dominant paths each case needs.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "ahp/AHPProcessState.h"
#include "ahp/AcBoxContext.h"
#include "ahp/AcChart1.h"
#include "core/GfxUtil.h"
#include "solver/HSEADominantPathData.h"
#include "solver/HSEAResultData.h"
#include "support/AutoHPStepFixture.h"

using kvtest::CAHPFixture;

namespace {

using Lines = std::vector<std::string>;

// One ranked path: its entries from the feeder of the base on ("<in>" the input-power marker,
// "<loop>" the loop marker) and the power it carries into the base.
struct AcBhRank {
    std::vector<const char*> entries;
    double power = 1.0;
};

CHSEADominantPathData* AcBhPaths(const std::vector<AcBhRank>& ranks, int nBand = CAHPFixture::kBand1000) {
    auto* p = new CHSEADominantPathData("base", 3, static_cast<int>(ranks.size()), nullptr);
    for (std::size_t r = 0; r < ranks.size(); ++r) {
        const int nRank = static_cast<int>(r);
        for (const char* e : ranks[r].entries) {
            const double power = p->GetPathLength(nBand, nRank) == 0 ? ranks[r].power : 1.0;
            if (std::string(e) == "<in>") p->AddMarker(nBand, nRank, DP_MARKER_INPUT, power);
            else if (std::string(e) == "<loop>") p->AddMarker(nBand, nRank, DP_MARKER_LOOP, power);
            else p->AddNode(nBand, nRank, e, power);
        }
    }
    return p;
}

// The process whose dominant paths are the test's, by base name without wave sign; a base
// without paths gets none. The names each computation was asked for are kept.
class CAc1BtoHAHP : public kvtest::CStepAHP {
public:
    std::map<std::string, std::vector<AcBhRank>> paths;
    std::vector<std::string> asked;
    int nBox6Calls = 0;
    // Box 6 of the chart answers NO, which ends a run that reaches it.
    int AC1_BOX_6(tagAcBoxContext*) override {
        ++nBox6Calls;
        return 0;
    }
    CHSEADominantPathData* CalcCheckPaths(CHSEAResultData*, LPCTSTR lpszName) override {
        asked.push_back(lpszName);
        auto it = paths.find(CGfxUtil::WithoutWaveSuffix(CString(lpszName)).str());
        return it == paths.end() ? nullptr : AcBhPaths(it->second, m_nFreqIndex);
    }
};

struct AcBhObject : kvtest::CAHPStepObjectT<CAHPFixture, CAc1BtoHAHP> {
    AcBhObject() {
        ahp.BindResult(ahp.m_resultData, f.resultC1);
        ahp.m_mer.SetResultData(f.resultC1);
        ahp.m_nSrcSide = 0;  // the "-L" side
        context.SS0 = "C1";
        context.SSt = "C3";
    }
    tagAcBoxContext context;
    double Err(const char* ss) { return ahp.m_mer.GetMERError(ss); }
    bool Logged(std::size_t mark, const std::string& line) {
        const std::vector<std::string> lines = LinesFrom(mark);
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // The global CLFs of a structure source count in that source's own results.
    void UseSource(CHSEAResultData* pResult) {
        ahp.BindResult(ahp.m_resultData, pResult);
        ahp.m_mer.SetResultData(pResult);
    }
    void SetDpSSt(const std::vector<AcBhRank>& ranks) { context.DpSSt.SetPowerContribution(AcBhPaths(ranks)); }
};

std::string AcBhE(double d) {
    CString s;
    s.Format("%e", d);
    return s.str();
}

}  // namespace

// ---- d series ----------------------------------------------------------------------------------

TEST(AutoHPAc1BoxesBtoH, D1TakesTheStartOfThePathIntoTheTarget) {
    struct Case {
        const char* what;
        std::vector<const char*> dp1;
        const char* ss4;
        int result;
    } cases[] = {
        {"the entry before the input marker, a structure source", {"C2-", "F-C-E", "P-L-F", "<in>"}, "P-L", 1},
        {"mirrored to the sources' side", {"C2-", "F-C-E", "P-R-F", "<in>"}, "P-L", 1},
        {"an acoustic start is no structure source", {"C2-", "C1-", "<in>"}, "C1", 0},
        {"a path of the marker alone starts at the marker", {"<in>"}, "", 0},
    };
    for (const Case& c : cases) {
        AcBhObject s;
        s.SetDpSSt({{c.dp1}});
        EXPECT_EQ(s.ahp.AC1_BOX_d01(&s.context), c.result) << c.what;
        if (std::string(c.ss4).empty())
            EXPECT_EQ(s.context.SS4, GetDominantPathMarkerText(DP_MARKER_INPUT)) << c.what;
        else
            EXPECT_EQ(s.context.SS4, c.ss4) << c.what;
    }
    AcBhObject s;
    EXPECT_EQ(s.ahp.AC1_BOX_d01(&s.context), -2);
    EXPECT_EQ(s.Lines().back(), "(d-1)\texception occurs");
}

// d-2 chooses the structure source with a global CLF from SS4, d-3 lowers that CLF in the
// model, and d-4 ends the loop on its third call whatever the path of SS4 starts with.
TEST(AutoHPAc1BoxesBtoH, DLoopLowersTheGlobalClfAndEndsOnTheThirdPass) {
    AcBhObject s;
    s.UseSource(s.f.resultPL);
    s.context.SS4 = "P-L";
    // Without a global CLF from SS4 nothing can be chosen.
    EXPECT_EQ(s.ahp.AC1_BOX_d02(&s.context), 0);
    EXPECT_TRUE(s.context.SS5.IsEmpty());

    kvtest::CHybridFixture::SetGlobalClf(s.f.hybrid, "P-L-F", "P-R-F", 1e-4, 1e-4);
    s.context.bFlagD_2 = 7;
    EXPECT_EQ(s.ahp.AC1_BOX_d02(&s.context), 1);
    EXPECT_EQ(s.context.SS5, "P-R");
    EXPECT_EQ(s.context.bFlagD_2, 0);

    const int nUpdates = s.UpdateCount();
    EXPECT_EQ(s.ahp.AC1_BOX_d03(&s.context), 1);
    EXPECT_NEAR(s.GClf("P-L-F", "P-R-F"), 0.9e-4, 1e-18);
    EXPECT_EQ(s.UpdateCount(), nUpdates + 1);

    s.ahp.paths["P-L"] = {{{"F-C-E", "P-R-F", "<in>"}}};  // starts at P-R, mirrored to P-L
    EXPECT_EQ(s.ahp.AC1_BOX_d04(&s.context), 0);
    EXPECT_EQ(s.ahp.AC1_BOX_d04(&s.context), 0);
    EXPECT_EQ(s.ahp.AC1_BOX_d04(&s.context), 1);
    EXPECT_EQ(s.ahp.AC1_BOX_d04(&s.context), 1);
    EXPECT_EQ(s.Lines().back(), "(d-4)\tgo to YES");

    // A path that starts at SS0 answers YES at once.
    s.context.bFlagD_2 = 0;
    s.context.SS0 = "P-L";
    EXPECT_EQ(s.ahp.AC1_BOX_d04(&s.context), 1);
    // No global CLF between SS4 and SS5: nothing to lower.
    s.context.SS5 = "C2";
    EXPECT_EQ(s.ahp.AC1_BOX_d03(&s.context), -2);
}

// The chart's d loop from d-2: the global CLF is lowered on each pass until d-4 ends the loop
// on its third pass, although the path of SS4 never starts at SS0.
TEST(AutoHPAc1BoxesBtoH, TheChartsDLoopEndsThroughItsPassBound) {
    AcBhObject s;
    s.UseSource(s.f.resultPL);
    kvtest::CHybridFixture::SetGlobalClf(s.f.hybrid, "P-L-F", "P-R-F", 1e-4, 1e-4);
    s.ahp.paths["P-L"] = {{{"F-C-E", "P-R-F", "<in>"}}};
    s.context.SS4 = "P-L";
    EXPECT_EQ(s.ahp.RunAc1Chart(&s.context, Ac1RowIndex("d-2")), 1);
    EXPECT_EQ(s.ahp.nBox6Calls, 1);
    EXPECT_NEAR(s.GClf("P-L-F", "P-R-F"), 1e-4 * 0.9 * 0.9 * 0.9, 1e-18);
    EXPECT_EQ(s.UpdateCount(), 3);
}

TEST(AutoHPAc1BoxesBtoH, D3TakesBackALoweringThatMakesAModalEnergyNegative) {
    AcBhObject s;
    s.UseSource(s.f.resultPL);
    kvtest::CHybridFixture::SetGlobalClf(s.f.hybrid, "P-L-F", "P-R-F", 1e-4, 1e-4);
    std::vector<CHSEAResultData*> watched = s.ahp.m_arrResultData;
    watched.push_back(s.NegativeEnergyResult({CAHPFixture::kBand1000}));
    s.ahp.m_updater.SetResultList(watched);
    s.context.SS4 = "P-L";
    s.context.SS5 = "P-R";
    const std::size_t mark = s.Mark();
    EXPECT_EQ(s.ahp.AC1_BOX_d03(&s.context), 19);
    EXPECT_NEAR(s.GClf("P-L-F", "P-R-F"), 1e-4, 1e-18);
    EXPECT_TRUE(s.Logged(mark, "(d-3)\tUndo Update"));
}

TEST(AutoHPAc1BoxesBtoH, D5FindsTheAcousticToStructureStepAndD7HalvesItsClf) {
    AcBhObject s;
    s.SetDpSSt({{{"C2-", "W1-C-F", "C1-", "<in>"}}});
    EXPECT_EQ(s.ahp.AC1_BOX_d05(&s.context), 1);
    EXPECT_EQ(s.context.SS1, "C1");
    EXPECT_EQ(s.context.SS2, "W1-C");
    EXPECT_EQ(s.ahp.AC1_BOX_d05a(&s.context), 1);  // C1 is a source of the model
    EXPECT_EQ(s.Lines().back(), "(d-5a)\tgoto YES");
    EXPECT_EQ(s.ahp.AC1_BOX_d07(&s.context), 1);
    const double d = s.DClf("C1-", "W1-C-F");
    EXPECT_EQ(s.context.CLF_d_SS1_SS2, d);
    EXPECT_EQ(s.context.CLF_d_new_SS1_SS2, d * 0.5);

    // No such step: both names empty, NO; d-5a then finds no source.
    s.SetDpSSt({{{"C2-", "C1-", "<in>"}}});
    EXPECT_EQ(s.ahp.AC1_BOX_d05(&s.context), 0);
    EXPECT_TRUE(s.context.SS1.IsEmpty() && s.context.SS2.IsEmpty());
    EXPECT_EQ(s.ahp.AC1_BOX_d05a(&s.context), 0);
    EXPECT_EQ(s.ahp.AC1_BOX_d07(&s.context), -2);
    EXPECT_EQ(s.context.CLF_d_new_SS1_SS2, kAcClfUnset);
}

// ---- C series ----------------------------------------------------------------------------------

TEST(AutoHPAc1BoxesBtoH, C15aMovesSS1OnceToEachName) {
    AcBhObject s;
    s.context.SS1 = "C1";
    s.context.SS2 = "C2";
    EXPECT_EQ(s.ahp.AC1_BOX_C15a(&s.context), 1);
    EXPECT_EQ(s.context.SS1, "C2");
    s.context.SS1 = "C1";
    const std::size_t mark = s.Mark();
    EXPECT_EQ(s.ahp.AC1_BOX_C15a(&s.context), 19);
    EXPECT_EQ(s.context.SS1, "C1");
    EXPECT_TRUE(s.Logged(mark, "(C-15a)\tSS1 cannot change"));
    EXPECT_EQ(s.context.lstSS.GetCount(), 1);
}

TEST(AutoHPAc1BoxesBtoH, C10AtAnInputPowerKeepsNoPathsSoC11FindsNone) {
    AcBhObject s;
    s.context.SS1 = "C2";
    s.context.SS2 = "P-L";
    s.context.DpSS1.SetPowerContribution(AcBhPaths({{{"C1-", "<in>"}}}));
    s.ahp.paths["C2"] = {{{"<in>"}}};
    EXPECT_EQ(s.ahp.AC1_BOX_C10(&s.context), 19);
    EXPECT_EQ(s.context.DpSS1.GetDominantPathData(), nullptr);
    EXPECT_EQ(s.Lines().back(), "(C-10)\tSS1 DP1=Inpurt Power");
    EXPECT_EQ(s.ahp.AC1_BOX_C11(&s.context), -2);

    // A feeder on the other side is mirrored before it is compared with SS2.
    s.ahp.paths["C2"] = {{{"P-R-F", "C1-", "<in>"}}};
    EXPECT_EQ(s.ahp.AC1_BOX_C10(&s.context), 1);
    EXPECT_NE(s.context.DpSS1.GetDominantPathData(), nullptr);
    EXPECT_EQ(s.ahp.AC1_BOX_C11(&s.context), 1);
    EXPECT_EQ(s.context.SS3, "P-L");
    s.context.SS2 = "C1";
    EXPECT_EQ(s.ahp.AC1_BOX_C10(&s.context), 0);

    // C-12 and C-13 do the same for SS3.
    s.context.SS3 = "C2";
    s.context.SS2 = "W1-C";
    s.ahp.paths["C2"] = {{{"W1-C-F", "<in>"}}};
    EXPECT_EQ(s.ahp.AC1_BOX_C12(&s.context), 1);
    EXPECT_EQ(s.ahp.AC1_BOX_C13(&s.context), 1);
    EXPECT_EQ(s.context.SS4, "W1-C");
    s.ahp.paths.clear();
    EXPECT_EQ(s.ahp.AC1_BOX_C12(&s.context), -2);
    EXPECT_EQ(s.context.DpSS3.GetDominantPathData(), nullptr);
    EXPECT_EQ(s.ahp.AC1_BOX_C13(&s.context), -2);
    EXPECT_TRUE(s.context.SS4.IsEmpty());
}

TEST(AutoHPAc1BoxesBtoH, C6AndH1WalkTheRanksPastFeedersThatAreTheBaseItself) {
    struct Case {
        const char* what;
        std::vector<AcBhRank> ranks;
        const char* name;
        int c6;  // SS0 = C1
        int h1;
    } cases[] = {
        {"the first feeder", {{{"C1-"}}, {{"P-L-F"}}}, "C1", 1, 0},
        {"past the base to a mirrored structure", {{{"C2-"}}, {{"P-R-F"}}, {{"C1-"}}}, "P-L", 0, 1},
        {"every feeder is the base: the last stays", {{{"C2-"}}, {{"C2-"}}}, "C2", 0, 0},
    };
    for (const Case& c : cases) {
        AcBhObject s;
        s.context.SS1 = "C2";
        s.context.SSt = "C2";
        s.context.DpSS1.SetPowerContribution(AcBhPaths(c.ranks));
        EXPECT_EQ(s.ahp.AC1_BOX_C06(&s.context), c.c6) << c.what;
        EXPECT_EQ(s.context.SS2, c.name) << c.what;
        s.ahp.paths["C2"] = c.ranks;
        EXPECT_EQ(s.ahp.AC1_BOX_h01(&s.context), c.h1) << c.what;
        EXPECT_EQ(s.context.SS3, c.name) << c.what;
    }
    AcBhObject s;
    EXPECT_EQ(s.ahp.AC1_BOX_C06(&s.context), -2);
    EXPECT_EQ(s.ahp.AC1_BOX_h01(&s.context), -2);
}

// The error tests at their bounds; a missing error is never compared as a value.
TEST(AutoHPAc1BoxesBtoH, ErrorTestsJudgeTheirBoundsAndAMissingError) {
    AcBhObject s;
    // The source's own error is exactly 0; C2 lies below its measured ratio.
    ASSERT_EQ(s.Err("C1"), 0.0);
    const double en = s.Err("C2");
    ASSERT_LT(en, 0.0);
    ASSERT_NE(en, kAcClfUnset);
    tagAcBoxContext& c = s.context;

    c.SS3 = "C2";
    c.SrcTargetValue = -en;  // the error is exactly -T: not strictly inside
    EXPECT_EQ(s.ahp.AC1_BOX_C08a(&c), 0);
    c.SrcTargetValue = std::nextafter(-en, 1e300);
    EXPECT_EQ(s.ahp.AC1_BOX_C08a(&c), 1);
    c.SS3 = "C1";  // an error of exactly 0
    EXPECT_EQ(s.ahp.AC1_BOX_C08a(&c), 0);

    c.SSt = "C2";
    c.SrcTargetValue = -en;  // |error| exactly T
    EXPECT_EQ(s.ahp.AC1_BOX_C09(&c), 1);
    c.SrcTargetValue = std::nextafter(-en, 0.0);
    EXPECT_EQ(s.ahp.AC1_BOX_C09(&c), 0);

    c.SS1 = "C2";
    c.SrcTargetValue = -en;
    EXPECT_EQ(s.ahp.AC1_BOX_C08(&c), 0);
    c.SrcTargetValue = std::nextafter(-en, 0.0);
    EXPECT_EQ(s.ahp.AC1_BOX_C08(&c), 1);
    EXPECT_EQ(s.ahp.AC1_BOX_C02(&c), 1);
    c.SS1 = "C1";
    EXPECT_EQ(s.ahp.AC1_BOX_C02(&c), 0);

    c.SS3 = "C1";  // one error exactly 0
    c.SS4 = "C2";
    EXPECT_EQ(s.ahp.AC1_BOX_C15(&c), 0);

    // The missing error: exception where the box needs it, NO where it only compares.
    c.SS1 = c.SS3 = c.SS4 = c.SSt = "NoSuch";
    c.SrcTargetValue = 1e300;
    EXPECT_EQ(s.ahp.AC1_BOX_C02(&c), -2);
    EXPECT_EQ(s.ahp.AC1_BOX_C15(&c), -2);
    EXPECT_EQ(s.ahp.AC1_BOX_C08(&c), 0);
    EXPECT_EQ(s.ahp.AC1_BOX_C08a(&c), 0);
    EXPECT_EQ(s.ahp.AC1_BOX_C09(&c), 0);
}

// C-5, C-7, C-7a, C-14, C-16 and e-3: a pair not connected answers 19, a missing CLF -2,
// else the slots hold the CLF and the CLF times the factor. The model is not changed.
TEST(AutoHPAc1BoxesBtoH, ConnectedPairBoxesScaleTheDirectClfs) {
    struct Slot {
        double tagAcBoxContext::*cur;
        double tagAcBoxContext::*now;
        const char* a;
        const char* b;
        double factor;
    };
    struct Case {
        const char* what;
        int (CAutoHP::*box)(tagAcBoxContext*);
        std::vector<Slot> slots;
        int result;
    } cases[] = {
        {"C-5", &CAutoHP::AC1_BOX_C05, {{&tagAcBoxContext::CLF_d_SS00_SSt, &tagAcBoxContext::CLF_d_new_SS00_SSt, "SS1", "SSt", 0.8}}, 1},
        {"C-7", &CAutoHP::AC1_BOX_C07, {{&tagAcBoxContext::CLF_d_SS2_SS1, &tagAcBoxContext::CLF_d_new_SS2_SS1, "SS2", "SS1", 0.8}}, 1},
        {"C-7a", &CAutoHP::AC1_BOX_C07a, {{&tagAcBoxContext::CLF_d_SS2_SS3, &tagAcBoxContext::CLF_d_new_SS2_SS3, "SS2", "SS3", 0.8}}, 19},
        {"C-14", &CAutoHP::AC1_BOX_C14, {{&tagAcBoxContext::CLF_d_SS2_SS4, &tagAcBoxContext::CLF_d_new_SS2_SS4, "SS2", "SS4", 0.8},
                                          {&tagAcBoxContext::CLF_d_SS2_SS3, &tagAcBoxContext::CLF_d_new_SS2_SS3, "SS2", "SS3", 0.8}}, 19},
        {"C-16", &CAutoHP::AC1_BOX_C16, {{&tagAcBoxContext::CLF_d_SS3_SS1, &tagAcBoxContext::CLF_d_new_SS3_SS1, "SS3", "SS1", 0.6},
                                          {&tagAcBoxContext::CLF_d_SS2_SS1, &tagAcBoxContext::CLF_d_new_SS2_SS1, "SS2", "SS1", 0.7}}, 1},
        {"e-3", &CAutoHP::AC1_BOX_e03, {{&tagAcBoxContext::CLF_d_SS0_SSt, &tagAcBoxContext::CLF_d_new_SS0_SSt, "SS0", "SSt", 0.8}}, 1},
    };
    // Role -> subsystem for the connected case: every pair below is coupled in the fixture.
    std::map<std::string, std::pair<const char*, const char*>> connected = {
        {"SS0", {"W1-C", "W1-C-F"}}, {"SS1", {"C1", "C1-"}}, {"SS2", {"P-L", "P-L-F"}},
        {"SS3", {"P-R", "P-R-F"}},  {"SS4", {"C1", "C1-"}},  {"SSt", {"C2", "C2-"}}};
    for (const Case& c : cases) {
        AcBhObject s;
        auto set = [&](const std::string& role, const char* name) {
            CString* fields[] = {&s.context.SS0, &s.context.SS1, &s.context.SS2, &s.context.SS3, &s.context.SS4, &s.context.SSt};
            const char* roles[] = {"SS0", "SS1", "SS2", "SS3", "SS4", "SSt"};
            for (int i = 0; i < 6; ++i)
                if (role == roles[i]) *fields[i] = name;
        };
        for (const Slot& slot : c.slots) {
            set(slot.a, connected.at(slot.a).first);
            set(slot.b, connected.at(slot.b).first);
        }
        // C-7a and C-14 pair P-L with P-R, which are not connected.
        const std::vector<double> before = s.Matrix();
        const int r = (s.ahp.*c.box)(&s.context);
        bool bConnected = true;
        for (const Slot& slot : c.slots)
            bConnected = bConnected && s.f.hybrid->IsConnected(connected.at(slot.a).first, connected.at(slot.b).first, 0) == 1;
        EXPECT_EQ(r, bConnected ? 1 : 19) << c.what;
        EXPECT_EQ(r, c.result) << c.what;
        for (const Slot& slot : c.slots) {
            if (!bConnected) {
                EXPECT_EQ(s.context.*slot.cur, kAcClfUnset) << c.what;
                continue;
            }
            const double d = s.DClf(connected.at(slot.a).second, connected.at(slot.b).second);
            EXPECT_EQ(s.context.*slot.cur, d) << c.what;
            EXPECT_EQ(s.context.*slot.now, d * slot.factor) << c.what;
        }
        EXPECT_EQ(s.Matrix(), before) << c.what;
        // Names that are not connected.
        set(c.slots[0].a, "NoSuch");
        EXPECT_EQ((s.ahp.*c.box)(&s.context), 19) << c.what;
        EXPECT_EQ(s.context.*c.slots[0].now, kAcClfUnset) << c.what;
    }
}

// ---- e series ----------------------------------------------------------------------------------

// e-1 lists a connected structural step only when no safe maximum caps it (0 means none).
TEST(AutoHPAc1BoxesBtoH, E1ListsUncappedStructuralStepsAndE5HalvesThem) {
    AcBhObject s;
    s.SetDpSSt({{{"C1-", "F-C-E", "P-L-F", "<in>"}}});
    EXPECT_EQ(s.ahp.AC1_BOX_e01(&s.context), 1);
    ASSERT_EQ(s.context.lstUpdateClf1.GetCount(), 1);
    const tagUPDATECLF& pair = s.context.lstUpdateClf1.GetHead();
    EXPECT_EQ(pair.SSsrc, "P-L");
    EXPECT_EQ(pair.SStrg, "F-C");
    EXPECT_EQ(s.ahp.AC1_BOX_e02(&s.context), 1);
    EXPECT_EQ(s.ahp.AC1_BOX_e04(&s.context), 1);
    EXPECT_EQ(s.Lines().back(), "(e-4)\tSSsrc=P-L\tSStrg=F-C");
    EXPECT_EQ(s.ahp.AC1_BOX_e05(&s.context), 1);
    const double d = s.DClf("P-L-F", "F-C-E");
    EXPECT_EQ(s.context.lstUpdateClf1.GetHead().CLF_d, d);
    EXPECT_EQ(s.context.lstUpdateClf1.GetHead().CLF_d_new, d * 0.5);

    kvtest::CHybridFixture::SetMaxClf(s.f.hybrid, "P-L-F", "F-C-E", 1.0);
    EXPECT_EQ(s.ahp.AC1_BOX_e01(&s.context), 1);
    EXPECT_EQ(s.context.lstUpdateClf1.GetCount(), 0);
    EXPECT_EQ(s.ahp.AC1_BOX_e02(&s.context), 0);

    // A path of one entry has no step.
    s.SetDpSSt({{{"P-L-F"}}});
    EXPECT_EQ(s.ahp.AC1_BOX_e01(&s.context), 1);
    EXPECT_EQ(s.ahp.AC1_BOX_e02(&s.context), 0);

    // A step without a CLF is not halved.
    tagUPDATECLF unknown;
    unknown.SSsrc = "P-L";
    unknown.SStrg = "NoSuch";
    s.context.lstUpdateClf1.AddTail(unknown);
    EXPECT_EQ(s.ahp.AC1_BOX_e05(&s.context), -2);
    EXPECT_EQ(s.context.lstUpdateClf1.GetHead().CLF_d_new, kAcClfUnset);
}

TEST(AutoHPAc1BoxesBtoH, E6ComparesTheShareOfThePathFromTheSource) {
    struct Case {
        const char* what;
        std::vector<AcBhRank> ranks;
        int result;
        std::string line;
    } cases[] = {
        {"the source feeds DP1", {{{"C1-", "<in>"}, 3.0}, {{"W1-C-F", "<in>"}, 1.0}}, 1,
         "(e-6)\tSSt DP1 SS=C1- Contribution(%)=" + AcBhE(75.0)},
        {"a small share", {{{"W1-C-F", "<in>"}, 3.0}, {{"C1-", "<in>"}, 1.0}}, 0,
         "(e-6)\tSSt DP2 SS=C1- Contribution(%)=" + AcBhE(25.0)},
        {"more than half of DP1's share", {{{"W1-C-F", "<in>"}, 2.0}, {{"C1-", "<in>"}, 1.5}}, 1,
         "(e-6)\tSSt DP2 SS=C1- Contribution(%)=" + AcBhE(1.5 / 3.5 * 100.0)},
        {"no path from the source", {{{"W1-C-F", "<in>"}, 2.0}}, -2, "(e-6)\texception occurs"},
        {"no inflow to share", {{{"C1-", "<in>"}, 0.0}}, -2, "(e-6)\texception occurs"},
    };
    for (const Case& c : cases) {
        AcBhObject s;
        s.context.SSt = "C2";
        s.ahp.paths["C2"] = c.ranks;
        const std::size_t mark = s.Mark();
        EXPECT_EQ(s.ahp.AC1_BOX_e06(&s.context), c.result) << c.what;
        EXPECT_TRUE(s.Logged(mark, c.line)) << c.what;
        EXPECT_EQ(s.ahp.asked.back(), "C2-") << c.what;  // the project's name with its wave sign
    }
    AcBhObject s;  // C1 and C3 are not connected
    EXPECT_EQ(s.ahp.AC1_BOX_e06(&s.context), 19);
    EXPECT_EQ(s.Lines().back(), "(e-6)\t(Note1)\tnot connected");
}

// ---- f, g and h series -------------------------------------------------------------------------

TEST(AutoHPAc1BoxesBtoH, F1AndG2TakeTheSubsystemAfterSS3) {
    AcBhObject s;
    s.context.SS3 = "C1";
    s.SetDpSSt({{{"W2-C-S", "P-R-F", "C1-", "<in>"}}});
    EXPECT_EQ(s.ahp.AC1_BOX_f01(&s.context), 1);
    EXPECT_EQ(s.context.SS4, "P-L");  // mirrored to the sources' side
    EXPECT_EQ(s.ahp.AC1_BOX_g02(&s.context), 1);
    EXPECT_EQ(s.context.SSi, "P-L");
    s.context.SS4 = "W1-C";
    EXPECT_EQ(s.ahp.AC1_BOX_f02(&s.context), 1);
    EXPECT_EQ(s.context.CLF_d_new_SS3_SS4, s.DClf("C1-", "W1-C-F") * 0.5);

    // SS3 feeds SSt itself (entry 0): nothing after it.
    s.SetDpSSt({{{"C1-", "W1-C-F", "<in>"}}});
    EXPECT_EQ(s.ahp.AC1_BOX_f01(&s.context), -2);
    EXPECT_TRUE(s.context.SS4.IsEmpty());
    EXPECT_EQ(s.ahp.AC1_BOX_g02(&s.context), -2);
    EXPECT_TRUE(s.context.SSi.IsEmpty());
    EXPECT_EQ(s.Lines().back(), "(g-2)\texception occurs");
}

TEST(AutoHPAc1BoxesBtoH, GTakesTheLastAcousticSubsystemButNoMarkerNorTheSource) {
    struct Case {
        const char* what;
        std::vector<const char*> dp1;
        const char* ss3;
    } cases[] = {
        {"past the input marker and the source", {"W2-C-S", "C2-", "W1-C-F", "C1-", "<in>"}, "C2"},
        {"past a loop marker", {"C3-", "C2-", "<loop>"}, "C2"},
        {"no acoustic subsystem but the source", {"W2-C-S", "C1-", "<loop>"}, ""},
    };
    for (const Case& c : cases) {
        AcBhObject s;
        s.SetDpSSt({{c.dp1}});
        const std::size_t mark = s.Mark();
        EXPECT_EQ(s.ahp.AC1_BOX_g(&s.context), *c.ss3 ? 1 : 0) << c.what;
        EXPECT_EQ(s.context.SS3, c.ss3) << c.what;
        if (!*c.ss3) EXPECT_TRUE(s.Logged(mark, "(g)\tSS3=nothing")) << c.what;
    }
}

// ---- B series ----------------------------------------------------------------------------------

TEST(AutoHPAc1BoxesBtoH, B1AndB5FindTheMainTargetOnThePathIntoSSt) {
    struct Case {
        const char* what;
        std::vector<const char*> dp1;
        int b1;
        const char* ssk;
    } cases[] = {
        {"the main target feeds SSt", {"C3-", "W2-C-S", "<in>"}, 1, "C2"},
        {"one step before SSt", {"W2-C-S", "C3-", "<in>"}, 1, "W2-C"},
        {"not on the path", {"W2-C-S", "C1-", "<in>"}, 0, "C2"},
    };
    for (const Case& c : cases) {
        AcBhObject s;
        s.context.SSt = "C2";
        s.ahp.paths["C2"] = {{c.dp1}};
        EXPECT_EQ(s.ahp.AC1_BOX_B01(&s.context), c.b1) << c.what;
        EXPECT_EQ(s.context.SSci, c.b1 ? "C3" : "") << c.what;
        EXPECT_NE(s.context.DpSSt.GetDominantPathData(), nullptr) << c.what;
        // No factor yet: B-5 cannot compute the new CLF.
        EXPECT_EQ(s.ahp.AC1_BOX_B05(&s.context), -2) << c.what;
        EXPECT_EQ(s.ahp.AC1_BOX_B05a(&s.context), 1);
        EXPECT_EQ(s.context.Alpha, 0.8);
        const int r = s.ahp.AC1_BOX_B05(&s.context);
        EXPECT_EQ(s.context.SSk, c.ssk) << c.what;
        const double d = s.ahp.m_resultData.GetDClf("C3", c.ssk);
        EXPECT_EQ(r, d == kAcClfUnset ? -2 : 1) << c.what;
        if (r == 1) EXPECT_EQ(s.context.CLF_d_new_SSci_SSk, d * 0.8) << c.what;
    }
    AcBhObject s;
    EXPECT_EQ(s.ahp.AC1_BOX_B01(&s.context), -2);
    EXPECT_EQ(s.context.DpSSt.GetDominantPathData(), nullptr);
}

TEST(AutoHPAc1BoxesBtoH, BTestsOfTheMainTarget) {
    AcBhObject s;
    const double e = s.Err("C3");
    ASSERT_NE(e, kAcClfUnset);
    s.context.SrcTargetValue = std::fabs(e);
    EXPECT_EQ(s.ahp.AC1_BOX_B02(&s.context), 1);
    s.context.SrcTargetValue = std::nextafter(std::fabs(e), 0.0);
    EXPECT_EQ(s.ahp.AC1_BOX_B02(&s.context), 0);
    EXPECT_EQ(s.ahp.AC1_BOX_B03(&s.context), e > 0 ? 1 : 0);
    EXPECT_EQ(s.ahp.AC1_BOX_B00(&s.context), 1);
    EXPECT_EQ(s.ahp.AC1_BOX_h(&s.context), 1);
    s.context.SS2 = "C3";
    EXPECT_EQ(s.ahp.AC1_BOX_C06b(&s.context), 1);
    EXPECT_EQ(s.Lines().back(), "(C-6b)\tgoto YES");
    s.context.SSt = "C2";
    EXPECT_EQ(s.ahp.AC1_BOX_B00(&s.context), 0);
    EXPECT_EQ(s.ahp.AC1_BOX_h(&s.context), 0);

    // B-4 makes the main target the target and stacks it.
    const auto stacked = s.ahp.m_lstTargetStack.GetCount();
    EXPECT_EQ(s.ahp.AC1_BOX_B04(&s.context), 1);
    EXPECT_EQ(s.context.SSt, "C3");
    EXPECT_EQ(s.ahp.m_lstTargetStack.GetCount(), stacked + 1);

    // B-6 without result data of SS0.
    s.context.SS0 = "NoSuch";
    EXPECT_EQ(s.ahp.AC1_BOX_B06(&s.context), -2);
    EXPECT_EQ(s.Lines().back(), "(B-6)\texception occurs");
}

TEST(AutoHPAc1BoxesBtoH, B6PassesTheLoweringsAnswerOn) {
    AcBhObject s;
    s.context.SS1 = "W2-C";
    s.context.SSt = "C3";
    const int r = s.ahp.AC1_BOX_B06(&s.context);
    const Lines lines = s.Lines();
    if (r == 1 || r == 0 || r == 19)
        EXPECT_EQ(lines.back(), std::string("(8)\tgo to ") + (r == 1 ? "YES" : "NO"));
    else
        EXPECT_EQ(r, -2);
}

// C-4 hands the result data of SS0 and SS1 to box 60; a source without result data is left out.
TEST(AutoHPAc1BoxesBtoH, C4SelectsTheResultsOfSS0AndSS1ForBox60) {
    AcBhObject s;
    s.context.SS1 = "P-L";
    const int r = s.ahp.AC1_BOX_C04(&s.context);
    EXPECT_EQ(s.context.arrResultData, (std::vector<CHSEAResultData*>{s.f.resultC1, s.f.resultPL}));
    EXPECT_EQ(s.ahp.AC1_BOX_60(&s.context), r);
    s.context.SS1 = "W1-C";
    s.ahp.AC1_BOX_C04(&s.context);
    EXPECT_EQ(s.context.arrResultData, (std::vector<CHSEAResultData*>{s.f.resultC1}));
}

// ---- every box ---------------------------------------------------------------------------------

TEST(AutoHPAc1BoxesBtoH, EveryBoxAnswersAbortBeforeAnyWork) {
    int (CAutoHP::*boxes[])(tagAcBoxContext*) = {
        &CAutoHP::AC1_BOX_B00,  &CAutoHP::AC1_BOX_B01,  &CAutoHP::AC1_BOX_B02, &CAutoHP::AC1_BOX_B03,
        &CAutoHP::AC1_BOX_B04,  &CAutoHP::AC1_BOX_B04Note2, &CAutoHP::AC1_BOX_B05, &CAutoHP::AC1_BOX_B05a,
        &CAutoHP::AC1_BOX_B06,  &CAutoHP::AC1_BOX_C01,  &CAutoHP::AC1_BOX_C02, &CAutoHP::AC1_BOX_C03,
        &CAutoHP::AC1_BOX_C04,  &CAutoHP::AC1_BOX_C05,  &CAutoHP::AC1_BOX_C06, &CAutoHP::AC1_BOX_C06b,
        &CAutoHP::AC1_BOX_C07,  &CAutoHP::AC1_BOX_C07a, &CAutoHP::AC1_BOX_C08, &CAutoHP::AC1_BOX_C08a,
        &CAutoHP::AC1_BOX_C09,  &CAutoHP::AC1_BOX_C10,  &CAutoHP::AC1_BOX_C11, &CAutoHP::AC1_BOX_C12,
        &CAutoHP::AC1_BOX_C13,  &CAutoHP::AC1_BOX_C14,  &CAutoHP::AC1_BOX_C15, &CAutoHP::AC1_BOX_C15a,
        &CAutoHP::AC1_BOX_C16,  &CAutoHP::AC1_BOX_d01,  &CAutoHP::AC1_BOX_d02, &CAutoHP::AC1_BOX_d03,
        &CAutoHP::AC1_BOX_d04,  &CAutoHP::AC1_BOX_d05,  &CAutoHP::AC1_BOX_d05a, &CAutoHP::AC1_BOX_d06,
        &CAutoHP::AC1_BOX_d07,  &CAutoHP::AC1_BOX_e01,  &CAutoHP::AC1_BOX_e02, &CAutoHP::AC1_BOX_e03,
        &CAutoHP::AC1_BOX_e04,  &CAutoHP::AC1_BOX_e05,  &CAutoHP::AC1_BOX_e06, &CAutoHP::AC1_BOX_f01,
        &CAutoHP::AC1_BOX_f02,  &CAutoHP::AC1_BOX_g,    &CAutoHP::AC1_BOX_g02, &CAutoHP::AC1_BOX_h,
        &CAutoHP::AC1_BOX_h01,  &CAutoHP::AC1_BOX_h011, &CAutoHP::AC1_BOX_h02,
    };
    AcBhObject s;
    kvtest::CHybridFixture::SetGlobalClf(s.f.hybrid, "P-L-F", "P-R-F", 1e-4, 1e-4);
    s.context.SS4 = "P-L";
    s.context.SS5 = "P-R";
    const std::vector<double> before = s.Matrix();
    const std::size_t mark = s.Mark();
    RequestAHPAbort(kAHPAbortUser);
    for (auto box : boxes) EXPECT_EQ((s.ahp.*box)(&s.context), -1);
    EXPECT_TRUE(s.LinesFrom(mark).empty());
    EXPECT_EQ(s.Matrix(), before);
    EXPECT_TRUE(s.ahp.asked.empty());
}
