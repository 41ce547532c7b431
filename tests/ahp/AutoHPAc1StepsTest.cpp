// The first-layer chart's own steps between boxes, run by the driver on the fixture project
// (source C1, main target C3): the boxes around them answer from a script, box 16 ends the run
// with 1, and the total-error trial answers from a script and records the list it was given.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <numeric>
#include <tuple>

#include "ahp/AHPPairVal2.h"
#include "ahp/AcBoxContext.h"
#include "ahp/AcChart1.h"
#include "solver/HSEADominantPathData.h"
#include "support/AutoHPStepFixture.h"

using kvtest::CAHPFixture;

namespace {

struct Ac1StepsEntry {
    std::string a, b;
    int kind;  // 0 direct, 1 global
    double value;
    bool operator==(const Ac1StepsEntry&) const = default;
};

class CAc1StepsAHP : public kvtest::CStepAHP {
public:
    std::map<std::string, std::vector<int>> script;  // answers by place; steps without one run
    std::vector<std::string> places;
    std::vector<int> trials = {1};  // the total-error trial's answers in turn
    std::vector<std::vector<Ac1StepsEntry>> trialLists;
    std::vector<double> maxClfs27S1;  // what box 27S1 was given
    int n27S1 = 0;                    // its answer

    int RunAc1Place(int nRow, tagAcBoxContext* p, int nPrev) override {
        int n = 0;
        const CAc1Row& row = Ac1Rows(n)[nRow];
        places.push_back(row.pszPlace);
        auto it = script.find(row.pszPlace);
        if (it != script.end() && !it->second.empty()) {
            const int r = it->second.front();
            it->second.erase(it->second.begin());
            return r;
        }
        if (std::strncmp(row.pszBox, "step ", 5) == 0 || std::strcmp(row.pszBox, "AC_BOX_27S1") == 0)
            return CAutoHP::RunAc1Place(nRow, p, nPrev);
        return std::strcmp(row.pszBox, "AC1_BOX_16") == 0 ? 1 : -2;
    }
    int Ac1TotalErrorTrial(const CAHPPairVal2List& list, LPCTSTR) override {
        std::vector<Ac1StepsEntry> entries;
        for (int i = 0; i < list.GetSize(); ++i) {
            const CAHPPairVal2* v = list.GetAt(i);
            entries.push_back({v->GetName1().str(), v->GetName2().str(), v->GetKey2(), v->GetValue()});
        }
        trialLists.push_back(entries);
        const int r = trials.empty() ? 1 : trials.front();
        if (!trials.empty()) trials.erase(trials.begin());
        return r;
    }
    int AC_BOX_27S1(CHSEAResultData*, LPCTSTR, LPCTSTR, double dMaxClf) override {
        maxClfs27S1.push_back(dMaxClf);
        return n27S1;
    }
};

// The fixture with C1's result bound and a measured energy ratio C1 -> W1-C, so that the
// structure W1-C has an error (about -32 dB at 1000 Hz); C2 is at about -26.5 dB, C3 at -38.
struct Ac1StepsObject : kvtest::CAHPStepObjectT<CAHPFixture, CAc1StepsAHP> {
    Ac1StepsObject() {
        f.MeasuredEnergyRatio("C1", "W1-C", {9.0, 9.0, 9.0});
        ahp.BindResult(ahp.m_resultData, f.resultC1);
        ahp.m_mer.SetResultData(f.resultC1);
    }
    double Clf(const std::string& a, const std::string& b, bool global) {
        return global ? ahp.m_resultData.GetGClf(a.c_str(), b.c_str()) : ahp.m_resultData.GetDClf(a.c_str(), b.c_str());
    }
};

// A CLF a->b that a step changes: to old x factor, or to value when it is given.
struct Ac1StepsChange {
    const char* a;
    const char* b;
    bool global;
    double factor;
    double value = 0;
};

struct Ac1StepsCase {
    const char* what;
    const char* from;  // the place the run starts at
    std::function<void(Ac1StepsObject&, tagAcBoxContext&)> setup;
    std::vector<std::string> places;  // every place the run goes through
    int result;
    std::vector<std::string> lines;             // written
    std::vector<Ac1StepsChange> model = {};     // CLFs changed in the model; none: nothing changed
    std::vector<Ac1StepsChange> trial = {};     // the list of the first total-error trial
    std::vector<std::string> absent = {};       // not written
    std::map<std::string, std::vector<int>> script = {};
    std::vector<int> trials = {1};
    std::vector<double> maxClfs27S1 = {};
};

using Ac1StepsLines = std::vector<std::string>;
bool Ac1StepsHas(const Ac1StepsLines& lines, const std::string& s) {
    return std::find(lines.begin(), lines.end(), s) != lines.end();
}

void Ac1StepsRun(const Ac1StepsCase& c) {
    SCOPED_TRACE(c.what);
    Ac1StepsObject s;
    tagAcBoxContext context;
    c.setup(s, context);
    s.ahp.script = c.script;
    s.ahp.trials = c.trials;
    auto target = [&](const Ac1StepsChange& ch) { return ch.value > 0 ? ch.value : s.Clf(ch.a, ch.b, ch.global) * ch.factor; };
    std::vector<double> want;
    for (const Ac1StepsChange& ch : c.model) want.push_back(target(ch));
    std::vector<Ac1StepsEntry> wantTrial;
    for (const Ac1StepsChange& ch : c.trial) wantTrial.push_back({ch.a, ch.b, ch.global ? 1 : 0, target(ch)});
    const std::vector<double> before = s.Matrix();
    const std::size_t mark = s.Mark();

    EXPECT_EQ(s.ahp.RunAc1Chart(&context, Ac1RowIndex(c.from)), c.result);
    EXPECT_EQ(s.ahp.places, c.places);
    const Ac1StepsLines lines = s.LinesFrom(mark);
    for (const std::string& l : c.lines) EXPECT_TRUE(Ac1StepsHas(lines, l)) << l;
    for (const std::string& l : c.absent) EXPECT_FALSE(Ac1StepsHas(lines, l)) << l;
    if (c.model.empty()) {
        EXPECT_EQ(s.Matrix(), before);
    }
    for (std::size_t i = 0; i < c.model.size(); ++i)
        EXPECT_DOUBLE_EQ(s.Clf(c.model[i].a, c.model[i].b, c.model[i].global), want[i]) << c.model[i].a << "->" << c.model[i].b;
    if (c.trial.empty()) {
        EXPECT_TRUE(s.ahp.trialLists.empty());
    } else {
        ASSERT_FALSE(s.ahp.trialLists.empty());
        ASSERT_EQ(s.ahp.trialLists[0].size(), wantTrial.size());
        for (std::size_t i = 0; i < wantTrial.size(); ++i) {
            const Ac1StepsEntry& got = s.ahp.trialLists[0][i];
            EXPECT_EQ(std::tie(got.a, got.b, got.kind), std::tie(wantTrial[i].a, wantTrial[i].b, wantTrial[i].kind));
            EXPECT_DOUBLE_EQ(got.value, wantTrial[i].value);
        }
    }
    EXPECT_EQ(s.ahp.maxClfs27S1, c.maxClfs27S1);
}

// The context's path names, in the order SS0, SS1, SS2, SS3, SS4, SSt.
std::function<void(Ac1StepsObject&, tagAcBoxContext&)> Ac1StepsNames(const char* ss0, const char* ss1, const char* ss2,
                                                                     const char* ss3, const char* ss4, const char* sst) {
    return [=](Ac1StepsObject&, tagAcBoxContext& c) {
        c.SS0 = ss0;
        c.SS1 = ss1;
        c.SS2 = ss2;
        c.SS3 = ss3;
        c.SS4 = ss4;
        c.SSt = sst;
    };
}

}  // namespace

// The CLF steps: the pair, its factor and kind, the check, and where the run goes on.
TEST(AutoHPAc1Steps, ClfStepsLowerTheirPairByTheFactorAndGoOnAsTheirRowSays) {
    const auto& N = Ac1StepsNames;
    const std::vector<Ac1StepsCase> cases = {
        {"step 12, structure SS1", "step 12", N("C1", "W1-C", "", "", "", ""), {"step 12", "7 (after step 12)"}, 0,
         {"(12a)\tgoto YES", "(12)\tCLF_d_new_SS0_SS1=4.800000e-005"}, {{"C1", "W1-C", false, 0.8}}},
        {"step 12, a global CLF above the direct one", "step 12", N("C1", "C3", "", "", "", ""),
         {"step 12", "7 (after step 12)"}, 0, {"(12a)\tgoto NO"}, {{"C1", "C3", true, 0.8}}},
        {"step 12, a pair not connected", "step 12", N("P-L", "C3", "", "", "", ""), {"step 12", "16"}, 1,
         {"(12)\tSS0 and SS1 not connected"}},
        {"step 12 without SS1", "step 12", N("C1", "", "", "", "", ""), {"step 12"}, 0, {"(12)\texception occurs"}},
        {"step C-12", "step C-12", N("", "", "W2-C", "C3", "", ""), {"step C-12", "C-8a"}, 0, {"(C-12a)\tgoto NO"},
         {{"W2-C", "C3", false, 0.8}}},
        {"step 32-2", "step 32-2", N("C1", "", "", "W1-C", "", ""), {"step 32-2", "32-3"}, 0, {"(32-2a)\tgoto YES"},
         {{"C1", "W1-C", false, 0.8}}},
        {"step C-14, both changes", "step C-14", N("", "", "C2", "W2-C", "W1-C", ""), {"step C-14", "C-15"}, 0,
         {"(C-14a)\tgoto NO"}, {{"C2", "W1-C", false, 0.8}, {"C2", "W2-C", false, 0.8}}},
        {"step C-14, the second pair not connected", "step C-14", N("", "", "C3", "C2", "W2-C", ""),
         {"step C-14", "16"}, 1, {"(C-14a)\tgoto YES", "(C-14)\tSS2 and SS3 not connected"}, {{"C3", "W2-C", false, 0.8}}},
        {"step C-16", "step C-16", N("", "C1", "C2", "W1-C", "", ""), {"step C-16", "C-9 (after C-15 or step C-16)"}, 0,
         {"(C-16a)\tgoto NO"}, {{"W1-C", "C1", false, 0.6}, {"C2", "C1", false, 0.7}}},
        {"step C-7, the change stays", "step C-7", N("", "C1", "C2", "", "", ""), {"step C-7", "C-9 (after step C-7)"}, 0,
         {"(C-7a)\tgoto NO", "(32b)S2\tgoto NO"}, {}, {{"C2", "C1", false, 0.8}}},
        {"step C-7, the total error did not fall", "step C-7", N("", "C1", "C2", "", "", ""), {"step C-7", "16"}, 1,
         {"(32b)S2\tgoto YES"}, {}, {{"C2", "C1", false, 0.8}}, {}, {}, {0}},
        {"step C-7, a negative energy in the trial", "step C-7", N("", "C1", "C2", "", "", ""), {"step C-7"}, 1, {},
         {}, {{"C2", "C1", false, 0.8}}, {"(32b)S2\tgoto NO", "(32b)S2\tgoto YES"}, {}, {-2}},
        {"step 35 after 31-1", "step 35 (after 31-1)", N("", "W2-C", "", "", "", "C3"),
         {"step 35 (after 31-1)", "3 (after step 35 after 31-1)"}, 0, {"(31-6)\tgoto NO"}, {}, {{"W2-C", "C3", false, 0.8}}},
        {"step 35 after h-1 has no check", "step 35 (after h-1)", N("", "W2-C", "", "", "", "C3"),
         {"step 35 (after h-1)", "3 (after step 35 after h-1)"}, 0, {"(32b)S2\tgoto NO"}, {}, {{"W2-C", "C3", false, 0.8}},
         {"(31-6)\tgoto NO", "(31-6)\tgoto YES"}},
        {"step 24-2, SS4 the main target", "step 24-2", N("", "", "", "", "C3", "W2-C"), {"step 24-2", "3 (after step 24-2)"},
         0, {"(24-2a)\tgoto YES"}, {}, {{"C3", "W2-C", false, 0.8}}},
        {"step g-3, connected", "step g-3",
         [](Ac1StepsObject&, tagAcBoxContext& c) {
             c.SS3 = "C3";
             c.SSi = "W2-C";
         },
         {"step g-3", "15"}, 0, {"(g-3)\tgoto YES", "(g-1)\tCLF_d_SS3_SSi=1.000000e-004", "(g-1a)\tgoto YES"},
         {{"C3", "W2-C", false, 0.5}}},
        {"step g-3, only a global CLF", "step g-3",
         [](Ac1StepsObject&, tagAcBoxContext& c) {
             c.SS3 = "C1";
             c.SSi = "C3";
         },
         {"step g-3", "16"}, 1, {"(g-3)\tgoto NO"}},
    };
    for (const Ac1StepsCase& c : cases) Ac1StepsRun(c);
}

// Step 23 and its SS3 check: a structure SS3 is held to -SrcTargetValue, an acoustic one to -1.
TEST(AutoHPAc1Steps, Step23ChecksSS3AgainstItsKindsTargetValue) {
    auto names = [](const char* ss0, const char* ss3, double tv, double measuredC2 = 0) {
        return [=](Ac1StepsObject& s, tagAcBoxContext& c) {
            c.SS0 = ss0;
            c.SS3 = ss3;
            c.SrcTargetValue = tv;
            if (measuredC2 > 0) s.f.MeasuredEnergyRatio("C1", "C2", {measuredC2, measuredC2, measuredC2});
        };
    };
    const std::vector<Ac1StepsCase> cases = {
        {"acoustic SS3 below -1", "step 23", names("C1", "C2", 40.0), {"step 23", "23-3"}, 0,
         {"(23b)\tgoto NO", "(21)\tTarget Value=-1.000000e+000", "(21)\tgoto YES"}, {{"C1", "C2", false, 0.8}}},
        {"acoustic SS3 above -1", "step 23", names("C1", "C2", 3.0, 0.005), {"step 23", "6"}, 0,
         {"(21)\tTarget Value=-1.000000e+000", "(21)\tgoto NO"}, {{"C1", "C2", false, 0.8}}},
        {"structure SS3 within a wide tolerance", "step 23", names("C1", "W1-C", 40.0), {"step 23", "6"}, 0,
         {"(23b)\tgoto YES", "(21)\tTarget Value=-4.000000e+001", "(21)\tgoto NO"}, {{"C1", "W1-C", false, 0.8}}},
        {"structure SS3 below its tolerance", "step 23", names("C1", "W1-C", 3.0), {"step 23", "23-3"}, 0,
         {"(21)\tTarget Value=-3.000000e+000", "(21)\tgoto YES"}, {{"C1", "W1-C", false, 0.8}}},
        {"SS3 without an error", "step 23", names("C2", "W2-C", 3.0), {"step 23"}, 0, {"(21)\texception occurs"},
         {{"C2", "W2-C", false, 0.8}}},
    };
    for (const Ac1StepsCase& c : cases) Ac1StepsRun(c);
}

// The steps that apply the CLF a box left in the context; an unset one is never applied.
TEST(AutoHPAc1Steps, PreparedClfStepsApplyTheBoxesValueAndRefuseAnUnsetOne) {
    const std::vector<Ac1StepsCase> cases = {
        {"step 30-12", "step 30-12",
         [](Ac1StepsObject&, tagAcBoxContext& c) {
             c.SS00 = "C1";
             c.SS3 = "W1-C";
             c.CLF_d_new_SS00_SS3 = 5e-5;
         },
         {"step 30-12", "15"}, 0, {"(30-12)\tgoto YES"}, {{"C1", "W1-C", false, 0, 5e-5}}},
        {"step 30-12, unset", "step 30-12",
         [](Ac1StepsObject&, tagAcBoxContext& c) {
             c.SS00 = "C1";
             c.SS3 = "W1-C";
         },
         {"step 30-12"}, 0, {"(30-12)\texception occurs"}},
        {"step B-5", "step B-5",
         [](Ac1StepsObject&, tagAcBoxContext& c) {
             c.SSci = "W1-C";
             c.SSk = "C2";
             c.CLF_d_new_SSci_SSk = 7e-4;
         },
         {"step B-5", "3 (after step B-5)"}, 0, {}, {{"W1-C", "C2", false, 0, 7e-4}}},
        {"step d-7a, acoustic SS1 to a structure", "step d-7a",
         [](Ac1StepsObject&, tagAcBoxContext& c) {
             c.SS1 = "C1";
             c.SS2 = "W1-C";
             c.CLF_d_new_SS1_SS2 = 4e-5;
         },
         {"step d-7a", "15"}, 0, {"(d-7a)\tgoto NO", "(d-10)\tgoto YES"}, {{"C1", "W1-C", false, 0, 4e-5}}},
        {"step d-7a, SS1 the main target", "step d-7a",
         [](Ac1StepsObject&, tagAcBoxContext& c) {
             c.SS1 = "C3";
             c.SS2 = "W2-C";
             c.CLF_d_new_SS1_SS2 = 8e-5;
         },
         {"step d-7a", "15"}, 0, {"(d-7a)\tgoto YES"}, {{"C3", "W2-C", false, 0, 8e-5}},
         {}, {"(d-10)\tgoto NO", "(d-10)\tgoto YES"}},
        {"step 36 after DCLF", "step 36 (after DCLF)",
         [](Ac1StepsObject&, tagAcBoxContext& c) {
             c.SS1 = "W2-C";
             c.SSt = "C3";
             c.CLF_d_new_SS1_SSt = 8e-4;
             c.CLF_g_new_SS1_SSt = 1e-6;
         },
         {"step 36 (after DCLF)", "3 (after step 36)"}, 0, {"(36)\tgoto NO"}, {}, {{"W2-C", "C3", false, 0, 8e-4}}},
        {"step 36 after GCLF", "step 36 (after GCLF)",
         [](Ac1StepsObject&, tagAcBoxContext& c) {
             c.SS1 = "C1";
             c.SSt = "C3";
             c.CLF_g_new_SS1_SSt = 1e-5;
         },
         {"step 36 (after GCLF)", "16"}, 1, {"(32b)S2\tgoto YES"}, {}, {{"C1", "C3", true, 0, 1e-5}}, {}, {}, {0}},
        {"step 36 after DCLF, unset", "step 36 (after DCLF)",
         [](Ac1StepsObject&, tagAcBoxContext& c) {
             c.SS1 = "C1";
             c.SSt = "C3";
             c.CLF_g_new_SS1_SSt = 1e-5;
         },
         {"step 36 (after DCLF)"}, 0, {"(36)\texception occurs"}},
        // Step A-7c goes on with step A-1 only after a YES of box A-7a.
        {"step A-7c after A-7a YES", "A-7a",
         [](Ac1StepsObject&, tagAcBoxContext& c) {
             c.SS1 = "C2";
             c.SS3 = "W2-C";
             c.CLF_d_new_SS1_SS3 = 6e-5;
         },
         {"A-7a", "step A-7c", "step A-1 (after A-7c)"}, 0, {"(A-7c)\tgoto YES"}, {{"C2", "W2-C", false, 0, 6e-5}}, {}, {},
         {{"A-7a", {1}}, {"step A-1 (after A-7c)", {-2}}}},
        {"step A-7c after A-7a NO", "A-7a",
         [](Ac1StepsObject&, tagAcBoxContext& c) {
             c.SS1 = "C2";
             c.SS3 = "W2-C";
             c.CLF_d_new_SS1_SS3 = 6e-5;
         },
         {"A-7a", "step A-7c"}, 1, {"(A-7c)\tgoto YES"}, {{"C2", "W2-C", false, 0, 6e-5}}, {}, {}, {{"A-7a", {0}}}},
    };
    for (const Ac1StepsCase& c : cases) Ac1StepsRun(c);
}

// The steps over the updater's searches on the fixture: CLF_DOWN finds every error below 0
// already (1), CLF_UP cannot raise a CLF above the safe maximum of 0 (0), and both refuse a
// subsystem without an error (-2).
TEST(AutoHPAc1Steps, SearchStepsFollowTheSearchAndHandBox27S1TheCLFItChose) {
    const auto& N = Ac1StepsNames;
    const std::vector<Ac1StepsCase> cases = {
        {"step 6a1, acoustic SSt", "step 6a1", N("", "W2-C", "", "", "", "C2"), {"step 6a1", "16"}, 1, {},
         {}, {}, {"(6a4)\tgoto YES"}},
        // C3 has one dominant path (from C1): the CLF cannot be lowered against a second one.
        {"step 6a1, acoustic SSt of one path", "step 6a1", N("", "W2-C", "", "", "", "C3"), {"step 6a1"}, 0,
         {"<- CLF_DOWN"}, {}, {}, {"(1c)\tgoto NO", "(6a4)\tgoto YES"}},
        {"step 6a1, structure SSt", "step 6a1", N("", "C1", "", "", "", "W1-C"), {"step 6a1", "16"}, 1,
         {"(6a4)\tgoto YES"}, {{"C1", "W1-C", false, 1.0}}},
        {"step 6a1 without SS1", "step 6a1", N("", "", "", "", "", "C3"), {"step 6a1"}, 0, {"(6a1)\texception occurs"}},
        {"step e-8, direct", "step e-8", N("C1", "", "", "", "", "C2"), {"step e-8", "16"}, 1,
         {"(e-9)(e-10)\tCLF_new_SS0_SSt=1.000000e-004", "(e-11)\tgoto NO"}, {{"C1", "C2", false, 1.0}}},
        {"step e-8, global", "step e-8",
         [](Ac1StepsObject& s, tagAcBoxContext& c) {
             Ac1StepsNames("C1", "", "", "", "", "C2")(s, c);
             kvtest::CHybridFixture::SetGlobalClf(s.f.hybrid, "C1-", "C2-", 2e-4);
         },
         {"step e-8", "16"}, 1, {"(e-9)(e-10)\tCLF_new_SS0_SSt=2.000000e-004"}, {{"C1", "C2", true, 1.0}}},
        {"step 32-15, acoustic SSt", "step 32-15", N("C1", "", "", "", "", "C2"), {"step 32-15", "16"}, 1,
         {"(32-18)\tgoto NO"}},
        {"step 32-15, structure SSt", "step 32-15", N("C1", "", "", "", "", "W1-C"), {"step 32-15", "16"}, 1,
         {"(32-18)\tgoto YES", "(32-19)\tCLF_new_SS0_SSt=6.000000e-005"}, {{"C1", "W1-C", false, 1.0}}},
        {"step A-1, not met: box 27S1 with the CLF found, NO", "step A-1",
         [](Ac1StepsObject&, tagAcBoxContext& c) {
             c.SS1 = "W2-C";
             c.SSt = "C3";
             c.CLF_up_new = 5.0;
         },
         {"step A-1", "27S1 (after A-1)", "A-5a"}, 0, {"(A-1)\tgoto NO"}, {}, {}, {}, {}, {1}, {0.0}},
        {"step A-1 after A-0, SSt without an error", "step A-1",
         [](Ac1StepsObject&, tagAcBoxContext& c) {
             c.SS1 = "C1";
             c.SSt = "W2-C";
         },
         {"step A-1"}, 0, {}, {}, {}, {"(A-1)\tgoto YES", "(A-1)\tgoto NO"}},
        {"step A-1 after A-7c, the update before the end", "step A-1 (after A-7c)",
         [](Ac1StepsObject&, tagAcBoxContext& c) {
             c.SS1 = "C2";
             c.SSt = "W2-C";
         },
         {"step A-1 (after A-7c)"}, 0, {"(A-1)\tgoto YES", "(A-2)\tCLF_new_d_SS1_SSt=7.500000e-005"},
         {{"C2", "W2-C", false, 1.0}}},
        {"step A-9, not met: box 27S1 YES", "step A-9",
         [](Ac1StepsObject& s, tagAcBoxContext& c) {
             c.SS1 = "W2-C";
             c.SSt = "C3";
             s.ahp.n27S1 = 1;
         },
         {"step A-9", "27S1 (after A-9)", "16"}, 1, {}, {}, {}, {}, {}, {1}, {0.0}},
        {"box 27S1 without a CLF from the search", "27S1 (after A-9)", N("", "W2-C", "", "", "", "C3"),
         {"27S1 (after A-9)"}, 0, {"(27)S1\texception occurs"}},
        {"step 9S1 with a global CLF SS1->SSt", "step 9S1", N("", "C1", "", "", "", "C3"), {"step 9S1", "16"}, 1,
         {"-> B5"}, {{"C1", "C3", true, 1.0}}},
        {"step 9S1 without one", "step 9S1", N("", "C1", "", "", "", "C2"), {"step 9S1", "16"}, 1, {}, {}, {}, {"-> B5"}},
    };
    for (const Ac1StepsCase& c : cases) Ac1StepsRun(c);
}

// Step 24-3 walks DP1 into SS1 from its end to the main target C3 and halves the CLF from C3
// to the structure subsystem before it.
TEST(AutoHPAc1Steps, Step24_3HalvesTheClfFromTheMainTargetToTheStructureBeforeIt) {
    auto paths = [](std::vector<const char*> names) {
        return [=](Ac1StepsObject& s, tagAcBoxContext& c) {
            c.SS2 = "kept";
            if (names.empty()) return;
            auto* p = new CHSEADominantPathData("C2-", 3, 1, nullptr);
            for (const char* n : names) p->AddNode(s.ahp.m_nFreqIndex, 0, n, 1.0);
            p->AddMarker(s.ahp.m_nFreqIndex, 0, DP_MARKER_INPUT, 1.0);
            c.DpSS1.SetDominantPathData(p);
        };
    };
    const std::vector<Ac1StepsCase> cases = {
        {"a structure before the target", "step 24-3", paths({"W2-C-S", "C3-", "C2-"}), {"step 24-3", "15"}, 0,
         {"(24-3)\tgoto YES", "(24-4)\tSS2=W2-C", "(24-4)\tCLF_d_SS3_SS2=1.000000e-004",
          "(24-4)\tCLF_new_d_SS3_SS2=5.000000e-005"},
         {{"C3", "W2-C", false, 0.5}}},
        {"the target first", "step 24-3", paths({"C3-", "W2-C-S"}), {"step 24-3", "24"}, 0, {"(24-3)\tgoto NO"}},
        {"an acoustic subsystem before the target", "step 24-3", paths({"C2-", "C3-"}), {"step 24-3", "24"}, 0,
         {"(24-3)\tgoto NO"}},
        {"the walk ends at the last target", "step 24-3", paths({"W2-C-S", "C3-", "C2-", "C3-"}), {"step 24-3", "24"}, 0,
         {"(24-3)\tgoto NO"}},
        {"no paths", "step 24-3", paths({}), {"step 24-3"}, 0, {"(22)\texception occurs"}},
    };
    for (const Ac1StepsCase& c : cases) Ac1StepsRun(c);
    // The context's SS2 is not the subsystem found.
    Ac1StepsObject s;
    tagAcBoxContext context;
    paths({"W2-C-S", "C3-"})(s, context);
    EXPECT_EQ(s.ahp.AC1_STEP_24_3(&context), 1);
    EXPECT_EQ(context.SS2, "kept");
}

// A walk through real steps between scripted boxes: the C-9 / C-10 loop back to step C-7, the
// second pass taken back by the total-error check and ending at box 16.
TEST(AutoHPAc1Steps, AWalkThroughTheStepsBetweenScriptedBoxes) {
    Ac1StepsRun({"C-6 to box 16 through step C-7 twice", "C-6", Ac1StepsNames("", "C1", "C2", "", "", ""),
                 {"C-6", "step C-7", "C-9 (after step C-7)", "C-10", "step C-7", "16"}, 1,
                 {"(32b)S2\tgoto NO", "(32b)S2\tgoto YES"}, {}, {{"C2", "C1", false, 0.8}}, {}, {{"C-6", {1}}, {"C-9 (after step C-7)", {0}}, {"C-10", {1}}},
                 {1, 0}});
    // Abort: a step answers -1 and the driver ends with 0, the model untouched.
    Ac1StepsObject s;
    tagAcBoxContext context;
    context.SS0 = "C1";
    context.SS1 = "W1-C";
    RequestAHPAbort(kAHPAbortUser);
    const std::vector<double> before = s.Matrix();
    EXPECT_EQ(s.ahp.RunAc1Chart(&context, Ac1RowIndex("step 12")), 0);
    EXPECT_EQ(s.Matrix(), before);
}

// The two places of box 34-1 hand it the path subsystem they name: 1 after box 17a, 4 after 24a.
TEST(AutoHPAc1Steps, Box34_1WorksOnThePathSubsystemOfItsPlace) {
    struct CAc1Steps341AHP : kvtest::CStepAHP {
        std::vector<int> which;
        int AC1_BOX_341(tagAcBoxContext*, int n) override {
            which.push_back(n);
            return -2;
        }
    };
    kvtest::CAHPStepObjectT<CAHPFixture, CAc1Steps341AHP> s;
    tagAcBoxContext context;
    EXPECT_EQ(s.ahp.RunAc1Chart(&context, Ac1RowIndex("34-1 (with 1)")), 0);
    EXPECT_EQ(s.ahp.RunAc1Chart(&context, Ac1RowIndex("34-1 (with 4)")), 0);
    EXPECT_EQ(s.ahp.which, (std::vector<int>{1, 4}));
}
// A whole run from the initialisation over the real boxes and steps: C2's error is below its
// tolerance and below 0, so box 5 leads to the A series, whose loop halves SS1->SS3 through step
// A-7c until box A-6d finds it at 1e-5 or below; box A-8 then ends through step 9S1 at box 16.
// Box 27S1 answers NO.
TEST(AutoHPAc1Steps, AWholeRunLoopsThroughTheASeriesUntilItsClfIsSmall) {
    struct CAc1StepsRunAHP : kvtest::CStepAHP {
        std::vector<std::string> places;
        int GetLayerIndex(LPCTSTR) override { return 0; }
        int AC_BOX_27S1(CHSEAResultData*, LPCTSTR, LPCTSTR, double) override { return 0; }
        int RunAc1Place(int nRow, tagAcBoxContext* p, int nPrev) override {
            int n = 0;
            places.push_back(Ac1Rows(n)[nRow].pszPlace);
            return places.size() > 1000 ? -2 : CAutoHP::RunAc1Place(nRow, p, nPrev);
        }
    };
    kvtest::CAHPStepObjectT<CAHPFixture, CAc1StepsRunAHP> s;
    s.ahp.BindResult(s.ahp.m_resultData, s.f.resultC1);
    s.ahp.m_mer.SetResultData(s.f.resultC1);
    tagAcBoxContext context;
    context.SSt = "C2";
    context.SS0 = "C1";
    const std::size_t mark = s.Mark();
    EXPECT_EQ(s.ahp.AC_Correction1st(&context), 1);
    const std::vector<std::string>& p = s.ahp.places;
    const std::vector<std::string> head = {"init", "2", "3 (after 2)", "5", "A-0", "step A-1", "27S1 (after A-1)", "A-5a"};
    ASSERT_GT(p.size(), head.size() + 3);
    EXPECT_EQ(std::vector<std::string>(p.begin(), p.begin() + static_cast<std::ptrdiff_t>(head.size())), head);
    EXPECT_EQ(std::vector<std::string>(p.end() - 4, p.end()), (std::vector<std::string>{"A-6d", "A-8", "step 9S1", "16"}));
    EXPECT_EQ(s.LinesFrom(mark).back(), "(16)\tFinished correcting SSt.");
    // The pair of each pass, as box A-7a shows it.
    std::map<std::pair<std::string, std::string>, int> passes;
    std::string ss1;
    for (const std::string& l : s.LinesFrom(mark)) {
        if (l.rfind("(A-7a)\tSS1=", 0) == 0) ss1 = l.substr(std::strlen("(A-7a)\tSS1="));
        if (l.rfind("(A-7a)\tSS3=", 0) == 0) ++passes[{ss1, l.substr(std::strlen("(A-7a)\tSS3="))}];
    }
    ASSERT_FALSE(passes.empty());
    EXPECT_EQ(std::count(p.begin(), p.end(), std::string("step A-7c")),
              std::accumulate(passes.begin(), passes.end(), 0, [](int n, const auto& e) { return n + e.second; }));
    // Each pass halved its pair once; box A-6d let no pair through once it was at 1e-5 or below.
    Ac1StepsObject fresh;
    for (const auto& [pair, n] : passes) {
        const double before = fresh.ahp.m_resultData.GetDClf(pair.first.c_str(), pair.second.c_str());
        const double after = s.ahp.m_resultData.GetDClf(pair.first.c_str(), pair.second.c_str());
        EXPECT_DOUBLE_EQ(after, before * std::pow(0.5, n)) << pair.first << "->" << pair.second;
        EXPECT_GT(after * 2.0, 1e-5) << pair.first << "->" << pair.second;
    }
}
