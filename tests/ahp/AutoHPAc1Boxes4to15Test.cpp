// The first-layer acoustic correction boxes 2, 4aa to 15 and the family 13 on the fixture project
// (main target C3, the current source C1 at 1000 Hz).
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "ahp/AHPProcessState.h"
#include "ahp/AcBoxContext.h"
#include "ahp/AcChart1.h"
#include "core/GfxUtil.h"
#include "platform/ui/MessageQueue.h"
#include "solver/HSEADominantPathData.h"
#include "solver/UpdateLog.h"
#include "support/AutoHPStepFixture.h"
#include "support/StatusLineOwner.h"

using kvtest::CAHPFixture;

namespace {

using Lines = std::vector<std::string>;
using Ac1B4Ranks = std::vector<std::vector<const char*>>;

bool Ac1B4Has(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Checks the prefix, so neither the pair nor the value matters. The lines of box 13g start with
// "(13)\tSSsrc=" and are not found by it.
bool Ac1B4HasUpdateLine(const Lines& lines) {
    return std::any_of(lines.begin(), lines.end(),
                       [](const std::string& l) { return l.rfind("(13)\tUpdate", 0) == 0; });
}

// The format has to contain exactly one conversion for a double. The tests pass the box's own
// format, so the expected text is rounded in the same way as the log.
std::string Ac1B4Line(const char* pszFormat, double d) {
    CString s;
    s.Format(pszFormat, d);
    return s.str();
}

// Paths into the base at 1000 Hz, one rank per list, position 0 first. A name "#input", "#loop"
// or "#error" is that marker; a rank without a marker of its own ends with the input marker.
CHSEADominantPathData* Ac1B4Paths(const char* pszBase, const Ac1B4Ranks& ranks) {
    const int nBand = CAHPFixture::kBand1000;
    auto* p = new CHSEADominantPathData(pszBase, 3, static_cast<int>(ranks.size()), nullptr);
    for (std::size_t r = 0; r < ranks.size(); ++r) {
        // Tells whether the last name of the rank was a marker. {"C2-"} becomes C2- and the input
        // marker, {"W2-C-S", "#loop"} keeps its loop marker and gets no second one, and {"#input"}
        // is a rank with a marker at position 0 and no node.
        bool bEnded = false;
        for (const char* name : ranks[r]) {
            const std::string s = name;
            const int nMarker = s == "#input"   ? DP_MARKER_INPUT
                                : s == "#loop"  ? DP_MARKER_LOOP
                                : s == "#error" ? DP_MARKER_ERROR
                                                : DP_NODE_SUBSYSTEM;
            if (nMarker == DP_NODE_SUBSYSTEM)
                p->AddNode(nBand, static_cast<int>(r), name, 1.0);
            else
                p->AddMarker(nBand, static_cast<int>(r), nMarker, 1.0);
            bEnded = nMarker != DP_NODE_SUBSYSTEM;
        }
        if (!bEnded) p->AddMarker(nBand, static_cast<int>(r), DP_MARKER_INPUT, 1.0);
    }
    return p;
}

// The process whose dominant paths into a subsystem (by its model name) come from the test.
class CAc1B4AHP : public kvtest::CStepAHP {
public:
    // The key has to be the name the box asks with, which is the model name. The tests therefore
    // fill it through CanonicalName("W2-C") and not with the short name.
    std::map<std::string, Ac1B4Ranks> paths;
    int nPathCalls = 0;
    // The result asked is ignored, so the made paths hold for every source. The call is counted
    // before the lookup, which lets a test prove that a box gave up before asking.
    CHSEADominantPathData* CalcCheckPaths(CHSEAResultData*, LPCTSTR lpszName) override {
        ++nPathCalls;
        // find and not [], which would add an empty entry for an unknown name and turn "no paths"
        // into paths with no ranks.
        auto it = paths.find(lpszName);
        return it == paths.end() ? nullptr : Ac1B4Paths(lpszName, it->second);
    }
};

struct Ac1B4Object : kvtest::CAHPStepObjectT<CAHPFixture, CAc1B4AHP> {
    // Source C1 is set in three places that have to agree: the result for the CLFs, the result for
    // the errors, and SS0.
    Ac1B4Object() {
        ahp.BindResult(ahp.m_resultData, f.resultC1);
        ahp.m_mer.SetResultData(f.resultC1);
        context.SS0 = "C1";
        context.SSt = "C3";
    }
    // The updater also watches a result whose modal energy stays negative at the band.
    void WatchNegativeEnergy() {
        // Works on a copy, so the process's own list stays as it is and only the updater sees the
        // extra result. From here on a CLF change is applied, found to give a negative energy and
        // taken back, which the boxes report as 19.
        std::vector<CHSEAResultData*> watched = ahp.m_arrResultData;
        watched.push_back(NegativeEnergyResult({CAHPFixture::kBand1000}));
        ahp.m_updater.SetResultList(watched);
    }
    double Err(const char* ss) { return ahp.m_mer.GetMERError(ss); }
    tagAcBoxContext context;
};

} // namespace

TEST(AutoHPAc1Boxes4to15, Box2ReportsThePairToTheRunDialog) {
    // Done before the window is created, as the dialog's messages belong to the thread that is the
    // UI thread.
    AfxSetUiThread();
    // Declared before the process object, so it is destroyed after it and m_pDlg does not outlive
    // its window object.
    kvtest::CStatusLineOwner owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "box 2", WS_OVERLAPPED, CRect(0, 0, 10, 10), nullptr, 0));
    Ac1B4Object s;
    s.ahp.m_pDlg = &owner;
    s.ahp.m_nProcessKind = 1;
    const std::size_t mark = s.Mark();
    EXPECT_EQ(s.ahp.AC1_BOX_2(&s.context), 1);
    // The window is taken down before the checks, because the ASSERT among them can leave the test
    // early.
    owner.DestroyWindow();
    EXPECT_EQ(s.LinesFrom(mark), (Lines{"(2)\tSS0=C1", "(2)\tSSt=C3"}));
    ASSERT_EQ(owner.lines.size(), 1u);
    EXPECT_NE(owner.lines[0].find("source C1  target C3"), std::string::npos) << owner.lines[0];
}

TEST(AutoHPAc1Boxes4to15, Box4aaAsksWhetherTheFirstPathIntoSS1StartsAtTheInput) {
    // Position 0 of rank 0 decides: an input marker there means that SS1 lives on its own input
    // power, a node there means that another subsystem feeds it.
    struct Case {
        const char* what;
        Ac1B4Ranks ranks; // into SS1; empty: no paths
        int result;
    } cases[] = {
        {"SS1 is fed by its input power", {{"#input"}}, 1},
        {"SS1 is fed by another subsystem", {{"W1-C-F", "C1-"}}, 0},
        {"no paths", {}, -2},
    };
    for (const Case& c : cases) {
        Ac1B4Object s;
        // The old SS2 has to be cleared in each case, also when the box ends with an exception.
        s.context.SS2 = "old";
        if (!c.ranks.empty()) s.context.DpSS1.SetDominantPathData(Ac1B4Paths("C2-", c.ranks));
        EXPECT_EQ(s.ahp.AC1_BOX_4aa(&s.context), c.result) << c.what;
        EXPECT_TRUE(s.context.SS2.IsEmpty()) << c.what;
    }
}

// SS1 = W2-C feeds SSt = C3; the first path into C3 decides whether its feed is a dead end.
TEST(AutoHPAc1Boxes4to15, Box6Note1aSendsADeadEndFeedToTheEndAndALoopToTheLoopFunction) {
    // Four answers: 1 sends the feed to (16) as a dead end, 0 goes on, 22 asks for the loop
    // function, 19 says that the loop is still there after it ran. A path ending at a source,
    // structural or acoustic, goes on. One ending at W1-C-F, or by the error marker, is a dead
    // end. So is an SS1 that SSt itself feeds, even if the path into SSt starts at C1.
    struct Case {
        const char* what;
        Ac1B4Ranks intoSSt;
        Ac1B4Ranks intoSS1;
        int slave;
        int loopDone;
        int result;
    } cases[] = {
        {"a path from a structural source", {{"W2-C-S", "C2-", "W1-C-F", "P-L-F"}}, {{"C2-"}}, 0, 0, 0},
        {"a path from an acoustic subsystem", {{"W2-C-S", "C2-", "C1-"}}, {{"C2-"}}, 0, 0, 0},
        {"a path from a structure that is no source", {{"W2-C-S", "C2-", "W1-C-F"}}, {{"C2-"}}, 0, 0, 1},
        {"SS1 is fed by SSt", {{"W2-C-S", "C2-", "C1-"}}, {{"C3-", "W2-C-S"}}, 0, 0, 1},
        {"a path that ends without inflow", {{"W2-C-S", "C2-", "C1-", "#error"}}, {{"C2-"}}, 0, 0, 1},
        {"a looped path: run the loop function", {{"W2-C-S", "C2-", "W2-C-S", "#loop"}}, {{"C2-"}}, 0, 0, 22},
        {"a looped path after the loop function",
         {{"W2-C-S", "C2-", "W2-C-S", "#loop"}},
         {{"C2-"}},
         0,
         1,
         19},
        {"a looped path in slave mode", {{"W2-C-S", "C2-", "C1-", "#loop"}}, {{"C2-"}}, 1, 1, 0},
        {"no paths into SS1", {{"W2-C-S", "C2-", "C1-"}}, {}, 0, 0, -2},
    };
    for (const Case& c : cases) {
        Ac1B4Object s;
        // Slave mode takes a loop as an ordinary path: the case has the loop marker and a loop
        // function that already ran, and still answers 0.
        s.ahp.SLAVE_MODE = c.slave;
        // With the side of P-L the start P-L-F counts as a structural source, while W1-C-F does
        // not.
        s.ahp.m_nSrcSide = CGfxUtil::GetSide("P-L");
        s.context.SS1 = "W2-C";
        s.context.bLoopFuncDone = c.loopDone;
        s.context.DpSSt.SetDominantPathData(Ac1B4Paths("C3-", c.intoSSt));
        // Left out for the case without paths into SS1. CalcCheckPaths then returns nullptr and
        // the box ends with -2.
        if (!c.intoSS1.empty()) s.ahp.paths[s.ahp.CanonicalName("W2-C").str()] = c.intoSS1;
        const std::size_t mark = s.Mark();
        EXPECT_EQ(s.ahp.AC1_BOX_6Note1a(&s.context), c.result) << c.what;
        const Lines lines = s.LinesFrom(mark);
        if (c.result == 0 || c.result == 1) {
            EXPECT_EQ(lines.back(), c.result ? "(6 Note1)\tgo to (16)" : "(6 Note1)\tgo to (6 Note1)")
                << c.what;
            // An answer that settles the feed resets the flag, so that a loop met later in the
            // correction may run the loop function again.
            EXPECT_EQ(s.context.bLoopFuncDone, 0) << c.what;
        }
        if (c.result == 22 || c.result == 19) {
            // While a loop is open the flag stays as it was. For 22 it is still 0, as it is the
            // loop function that sets it. Resetting it at 19 would let the same loop run again.
            EXPECT_EQ(s.context.bLoopFuncDone, c.loopDone) << c.what;
        }
        EXPECT_NE(s.context.DpSSt.GetDominantPathData(), nullptr) << c.what;
    }
    // Without paths into SSt, or for an SS1 the name map does not know: an exception.
    Ac1B4Object s;
    s.context.SS1 = "W2-C";
    EXPECT_EQ(s.ahp.AC1_BOX_6Note1a(&s.context), -2);
    s.context.DpSSt.SetDominantPathData(Ac1B4Paths("C3-", {{"W2-C-S", "C2-"}}));
    s.context.SS1 = "NoSuch";
    EXPECT_EQ(s.ahp.AC1_BOX_6Note1a(&s.context), -2);
    // Both failures come before the request for paths into SS1: first there are no paths into SSt,
    // then the name is unknown.
    EXPECT_EQ(s.ahp.nPathCalls, 0);
    EXPECT_EQ(s.Lines().back(), "(6 Note1)\texception occurs");
}

TEST(AutoHPAc1Boxes4to15, Box6Note1bAsksWhetherTheFeedStartsAtAStructuralSource) {
    // The last node before the marker decides. In W2-C-S, C2-, W1-C-F, P-L-F that is P-L-F and the
    // answer is YES; without it the path starts at W1-C-F and the answer is NO, as it is for the
    // acoustic source C1.
    struct Case {
        const char* what;
        Ac1B4Ranks intoSSt;
        int result;
        const char* line;
    } cases[] = {
        {"from a structural source", {{"W2-C-S", "C2-", "W1-C-F", "P-L-F"}}, 1, "(6 Note1)\tgo to (d)"},
        {"from a structure that is no source", {{"W2-C-S", "C2-", "W1-C-F"}}, 0, "(6 Note1)\tgo to (6a)"},
        {"from the acoustic source", {{"W2-C-S", "C2-", "C1-"}}, 0, "(6 Note1)\tgo to (6a)"},
    };
    for (const Case& c : cases) {
        Ac1B4Object s;
        s.ahp.m_nSrcSide = CGfxUtil::GetSide("P-L");
        s.context.DpSSt.SetDominantPathData(Ac1B4Paths("C3-", c.intoSSt));
        EXPECT_EQ(s.ahp.AC1_BOX_6Note1b(&s.context), c.result) << c.what;
        const Lines lines = s.Lines();
        EXPECT_EQ(lines.back(), c.line) << c.what;
        // The candidate is logged under its short name, so the node W2-C-S appears as W2-C, with n
        // counting from the node that feeds SSt.
        EXPECT_TRUE(Ac1B4Has(lines, "(6 Note1)\t[candidate]\tSSt DP1 SS(n=0)=W2-C")) << c.what;
    }
    Ac1B4Object s;
    EXPECT_EQ(s.ahp.AC1_BOX_6Note1b(&s.context), -2);
}

// The boxes that compare names, ask for a source, a connection or a measured ratio.
TEST(AutoHPAc1Boxes4to15, NameBoxesAnswerFromTheirSubsystems) {
    using Box = int (CAutoHP::*)(tagAcBoxContext*);
    // SS0 is C1 and SSt is C3 throughout, so a case only has to name the subsystem that its box
    // looks at. Box 11a asks for the connection from SS0 to SS1: C1 -> W1-C exists, C1 -> C3 does
    // not, and in slave mode even the existing one is answered with NO.
    struct Case {
        const char* what;
        Box box;
        const char* ss1;
        const char* ss2;
        int slave;
        int result;
        const char* line;
    } cases[] = {
        {"6a: SS1 is SS0", &CAutoHP::AC1_BOX_6a, "C1", "", 0, 1, "(6a)\tgo to YES"},
        {"6a: SS1 is not SS0", &CAutoHP::AC1_BOX_6a, "C2", "", 0, 0, "(6a)\tgo to NO"},
        {"6b: the acoustic source", &CAutoHP::AC1_BOX_6b, "C1", "", 0, 1, "(6b)\tgo to YES"},
        {"6b: a structural source", &CAutoHP::AC1_BOX_6b, "P-L", "", 0, 0, "(6b)\tgo to NO"},
        {"6e: a structural source", &CAutoHP::AC1_BOX_6e, "P-R", "", 0, 1, "(6e)\tgoto YES"},
        {"6e: a structure that is no source", &CAutoHP::AC1_BOX_6e, "W1-C", "", 0, 0, "(6e)\tgoto NO"},
        {"6e: the acoustic source", &CAutoHP::AC1_BOX_6e, "C1", "", 0, 0, "(6e)\tgoto NO"},
        {"6f: the main target", &CAutoHP::AC1_BOX_6f, "C3", "", 0, 1, "(6f)\tgoto YES"},
        {"6f: another cavity", &CAutoHP::AC1_BOX_6f, "C2", "", 0, 0, "(6f)\tgoto NO"},
        {"7: a measured ratio", &CAutoHP::AC1_BOX_7, "C2", "", 0, 1, "(7)\tgo to YES"},
        {"7: no measured ratio", &CAutoHP::AC1_BOX_7, "W1-C", "", 0, 0, "(7)\tgo to NO"},
        {"11: SS2 is SS0", &CAutoHP::AC1_BOX_11, "", "C1", 0, 1, "(11)\tgo to YES"},
        {"11: SS2 is not SS0", &CAutoHP::AC1_BOX_11, "", "C2", 0, 0, "(11)\tgo to NO"},
        {"11a: connected", &CAutoHP::AC1_BOX_11a, "W1-C", "", 0, 1, "(11a)\tgo to YES"},
        {"11a: not connected", &CAutoHP::AC1_BOX_11a, "C3", "", 0, 0, "(11a)\tgo to NO"},
        {"11a: connected, in slave mode", &CAutoHP::AC1_BOX_11a, "W1-C", "", 1, 0, "(11a)\tgo to NO"},
    };
    for (const Case& c : cases) {
        Ac1B4Object s;
        s.ahp.SLAVE_MODE = c.slave;
        s.context.SS1 = c.ss1;
        s.context.SS2 = c.ss2;
        EXPECT_EQ((s.ahp.*c.box)(&s.context), c.result) << c.what;
        EXPECT_EQ(s.Lines().back(), c.line) << c.what;
        // Box 6b stores SS1 in SS00 for NO as well as for YES. Boxes 13h and 13m later use SS00 as
        // the sending side of their pair.
        if (c.box == &CAutoHP::AC1_BOX_6b) {
            EXPECT_EQ(s.context.SS00, c.ss1) << c.what;
        }
    }
}

TEST(AutoHPAc1Boxes4to15, Boxes9To15JudgeTheErrorAgainstTheSourceTolerance) {
    using Box = int (CAutoHP::*)(tagAcBoxContext*);
    // The three boxes share one rule and one log layout. They differ in the tag and in whether
    // they judge SS1 or SSt.
    struct Case {
        Box box;
        const char* tag;
        const char* role;
    } cases[] = {
        {&CAutoHP::AC1_BOX_9, "(9)", "SS1"},
        {&CAutoHP::AC1_BOX_14, "(14)", "SS1"},
        {&CAutoHP::AC1_BOX_15, "(15)", "SSt"},
    };
    for (const Case& c : cases) {
        const std::string tag = c.tag, role = c.role;
        Ac1B4Object s;
        const bool bSSt = role == "SSt";
        (bSSt ? s.context.SSt : s.context.SS1) = "C2";
        const double a = std::fabs(s.Err("C2"));
        // A tolerance equal to |e| still gives YES. One floating point step less, further down,
        // gives NO.
        s.context.SrcTargetValue = a;
        std::size_t mark = s.Mark();
        EXPECT_EQ((s.ahp.*c.box)(&s.context), 1) << tag;
        // The whole block is compared, so the order of the lines counts as well as their text.
        EXPECT_EQ(s.LinesFrom(mark),
                  (Lines{tag + "\tSS0=C1", tag + "\t" + role + "=C2",
                         Ac1B4Line((tag + "\t" + role + " Err=%e").c_str(), s.Err("C2")),
                         Ac1B4Line((tag + "\tTargetValue=%e").c_str(), a), tag + "\tgo to YES"}));
        s.context.SrcTargetValue = std::nextafter(a, 0.0);
        EXPECT_EQ((s.ahp.*c.box)(&s.context), 0) << tag;
        (bSSt ? s.context.SSt : s.context.SS1) = "NoSuch";
        EXPECT_EQ((s.ahp.*c.box)(&s.context), -2) << tag;
        EXPECT_EQ(s.Lines().back(), tag + "\texception occurs");
        // The mark is set anew after the request, because the exception line just checked is
        // already in the log.
        RequestAHPAbort(kAHPAbortUser);
        mark = s.Mark();
        EXPECT_EQ((s.ahp.*c.box)(&s.context), -1) << tag;
        EXPECT_TRUE(s.LinesFrom(mark).empty()) << tag;
    }
}

TEST(AutoHPAc1Boxes4to15, Box10TakesTheFirstFeederOfSS1ThatIsNotSS1) {
    // A rank whose first node is SS1 itself names no feeder. In the second case rank 0 begins with
    // W1-C-F and is passed over, and rank 1 gives C2. If no rank has another first node, the box
    // falls back to SS1 and still answers 1.
    struct Case {
        const char* what;
        Ac1B4Ranks intoSS1; // empty: no paths
        int result;
        const char* ss2;
    } cases[] = {
        {"the first rank feeds", {{"C1-", "P-L-F"}, {"C2-"}}, 1, "C1"},
        {"the second rank feeds", {{"W1-C-F", "C1-"}, {"C2-", "W2-C-S"}}, 1, "C2"},
        {"every rank starts at SS1: the last one", {{"W1-C-F", "C1-"}, {"W1-C-F"}}, 1, "W1-C"},
        {"no paths", {}, -2, ""},
    };
    for (const Case& c : cases) {
        Ac1B4Object s;
        s.ahp.m_nSrcSide = CGfxUtil::GetSide("C1");
        s.context.SS1 = "W1-C";
        s.context.SS2 = "old";
        // An entry in lstSS that the box must leave alone; its count is checked at the end.
        s.context.lstSS.AddTail("C9");
        if (!c.intoSS1.empty()) s.ahp.paths[s.ahp.CanonicalName("W1-C").str()] = c.intoSS1;
        // Older paths with a base that cannot be mistaken. After success DpSS1 has the base of
        // SS1, and after an exception it has no data.
        s.context.DpSS1.SetDominantPathData(Ac1B4Paths("X", {{"C1-"}}));
        EXPECT_EQ(s.ahp.AC1_BOX_10(&s.context), c.result) << c.what;
        EXPECT_EQ(s.context.SS2, c.ss2) << c.what;
        CHSEADominantPathData* pHeld = s.context.DpSS1.GetDominantPathData();
        EXPECT_EQ(pHeld != nullptr, c.result == 1) << c.what;
        if (pHeld) {
            EXPECT_EQ(pHeld->GetBaseSubsystem(), s.ahp.CanonicalName("W1-C")) << c.what;
        }
        EXPECT_EQ(s.context.lstSS.GetCount(), 1) << c.what;
    }
}

TEST(AutoHPAc1Boxes4to15, Boxes12PrepareAFifthLessDirectClfOfAConnectedPair) {
    // Box 12 works on SS0 -> SS1 and box 12a on SS1 -> SSt. Both log under the tag (12).
    struct Case {
        const char* what;
        bool b12a;
        const char* ss1;
        bool bBound;
        int result;
    } cases[] = {
        {"12: connected", false, "W1-C", true, 1},        {"12: not connected", false, "C3", true, 19},
        {"12: no CLF to read", false, "W1-C", false, -2}, {"12a: connected", true, "W2-C", true, 1},
        {"12a: not connected", true, "C1", true, 19},
    };
    for (const Case& c : cases) {
        Ac1B4Object s;
        s.context.SS1 = c.ss1;
        // With no result bound the CLF of a connected pair cannot be read. This is the exception
        // -2, to be told apart from 19 for a pair that is not connected.
        if (!c.bBound) s.ahp.BindResult(s.ahp.m_resultData, nullptr);
        // References to the two slots of the box in question, so that the checks below serve both.
        double& cur = c.b12a ? s.context.CLF_d_SS1_SSt : s.context.CLF_d_SS0_SS1;
        double& next = c.b12a ? s.context.CLF_d_new_SS1_SSt : s.context.CLF_d_new_SS0_SS1;
        // Starting from 1.0 shows that a box which fails unsets both slots and does not leave an
        // older proposal behind.
        cur = next = 1.0;
        const std::vector<double> before = s.Matrix();
        EXPECT_EQ(c.b12a ? s.ahp.AC1_BOX_12a(&s.context) : s.ahp.AC1_BOX_12(&s.context), c.result) << c.what;
        // The boxes only prepare a value. The model changes later, when a box of the family 13
        // applies it.
        EXPECT_EQ(s.Matrix(), before) << c.what;
        if (c.result != 1) {
            EXPECT_EQ(cur, kAcClfUnset) << c.what;
            EXPECT_EQ(next, kAcClfUnset) << c.what;
            if (c.result == 19) {
                EXPECT_EQ(s.Lines().back(),
                          c.b12a ? "(12)\tSS1 and SSt not connected" : "(12)\tSS0 and SS1 not connected");
            }
            continue;
        }
        // The expected value is read from the model by its model names, independently of the short
        // names in the context.
        const double d = c.b12a ? s.DClf("W2-C-S", "C3-") : s.DClf("C1-", "W1-C-F");
        EXPECT_DOUBLE_EQ(cur, d) << c.what;
        EXPECT_DOUBLE_EQ(next, d * 0.8) << c.what;
        EXPECT_EQ(s.Lines().back(),
                  Ac1B4Line(c.b12a ? "(12)\tCLF_d_new_SS1_SSt=%e" : "(12)\tCLF_d_new_SS0_SS1=%e", d * 0.8));
    }
}

// Every box of the family that applies one direct CLF, on the pair W1-C -> C2 put into its fields:
// an unset slot, an excluded pair, the change applied, the change taken back.
TEST(AutoHPAc1Boxes4to15, Boxes13ApplyTheirPreparedDirectClf) {
    using Box = int (CAutoHP::*)(tagAcBoxContext*);
    using Field = CString tagAcBoxContext::*;
    using Slot = double tagAcBoxContext::*;
    using C = tagAcBoxContext;
    // A row names the box, the fields of the sending and the receiving subsystem, and the slot
    // with the new CLF, all as pointers to members. That way one body can put W1-C -> C2 into
    // whatever fields a box uses. The text pair is how the box names those fields in its log line.
    struct Case {
        const char* what;
        Box box;
        Field a;
        Field b;
        Slot slot;
        const char* pair;
    } cases[] = {
        {"13a", &CAutoHP::AC1_BOX_13a, &C::SS1, &C::SSt, &C::CLF_d_new_SS1_SSt, "SS1_SSt"},
        {"13b", &CAutoHP::AC1_BOX_13b, &C::SS0, &C::SS1, &C::CLF_d_new_SS0_SS1, "SS0_SS1"},
        {"13c", &CAutoHP::AC1_BOX_13c, &C::SS1, &C::SSt, &C::CLF_d_new_SS1_SSt, "SS1_SSt"},
        {"13d", &CAutoHP::AC1_BOX_13d, &C::SS0, &C::SS3, &C::CLF_d_new_SS0_SS3, "SS0_SS3"},
        {"13e", &CAutoHP::AC1_BOX_13e, &C::SSci, &C::SSp, &C::CLF_d_new_SSci_SSp, "SSci_SSp"},
        {"13f", &CAutoHP::AC1_BOX_13f, &C::SS4, &C::SSt, &C::CLF_d_new_SS4_SSt, "SS4_SSt"},
        {"13h", &CAutoHP::AC1_BOX_13h, &C::SS00, &C::SS3, &C::CLF_d_new_SS00_SS3, "SS00_SS3"},
        {"13i", &CAutoHP::AC1_BOX_13i, &C::SS0, &C::SS3, &C::CLF_d_new_SS0_SS3, "SS0_SS3"},
        {"13j", &CAutoHP::AC1_BOX_13j, &C::SS0, &C::SSt, &C::CLF_d_new_SS0_SSt, "SS0_SSt"},
        {"13k", &CAutoHP::AC1_BOX_13k, &C::SS0, &C::SSt, &C::CLF_d_new_SS0_SSt, "SS0_SSt"},
        {"13l", &CAutoHP::AC1_BOX_13l, &C::SSci, &C::SSk, &C::CLF_d_new_SSci_SSk, "SSci_SSk"},
        {"13m", &CAutoHP::AC1_BOX_13m, &C::SS00, &C::SSt, &C::CLF_d_new_SS00_SSt, "SS00_SSt"},
        {"13n", &CAutoHP::AC1_BOX_13n, &C::SS2, &C::SS1, &C::CLF_d_new_SS2_SS1, "SS2_SS1"},
        {"13o", &CAutoHP::AC1_BOX_13o, &C::SS2, &C::SS3, &C::CLF_d_new_SS2_SS3, "SS2_SS3"},
        {"13r", &CAutoHP::AC1_BOX_13r, &C::SS1, &C::SSt, &C::CLF_d_new_SS1_SSt, "SS1_SSt"},
        {"13s", &CAutoHP::AC1_BOX_13s, &C::SS1, &C::SSt, &C::CLF_d_new_SS1_SSt, "SS1_SSt"},
        {"13v", &CAutoHP::AC1_BOX_13v, &C::SS1, &C::SS2, &C::CLF_d_new_SS1_SS2, "SS1_SS2"},
        {"13w", &CAutoHP::AC1_BOX_13w, &C::SS0, &C::SSt, &C::CLF_d_new_SS0_SSt, "SS0_SSt"},
        {"13y", &CAutoHP::AC1_BOX_13y, &C::SS3, &C::SS4, &C::CLF_d_new_SS3_SS4, "SS3_SS4"},
        {"13z", &CAutoHP::AC1_BOX_13z, &C::SS1, &C::SSt, &C::CLF_d_new_SS1_SSt, "SS1_SSt"},
    };
    for (const Case& c : cases) {
        Ac1B4Object s;
        tagAcBoxContext& ctx = s.context;
        // The constructor set SS0 and SSt. They are emptied so that a box which reads a field
        // other than its own finds no valid name there.
        ctx.SS0 = ctx.SSt = "";
        ctx.*c.a = "W1-C";
        ctx.*c.b = "C2";
        const double before = s.DClf("W1-C-F", "C2-"), v = before * 0.5;
        const std::vector<double> matrix = s.Matrix();
        const int nUpdates = s.UpdateCount();

        // The slot has not been filled yet, and an unset slot must never reach the model as a CLF.
        EXPECT_EQ((s.ahp.*c.box)(&ctx), -2) << c.what;
        EXPECT_EQ(s.Lines().back(), "(13)\texception occurs") << c.what;

        ctx.*c.slot = v;
        // The slot now holds a usable value, so the exclusion alone is what stops the change. The
        // answer is 0, with the matrix and the update count untouched.
        s.ahp.m_excludedClf.Add("W1-C", "C2");
        std::size_t mark = s.Mark();
        EXPECT_EQ((s.ahp.*c.box)(&ctx), 0) << c.what;
        Lines lines = s.LinesFrom(mark);
        EXPECT_EQ(lines.back(), "(13)\tclf(W1-C->C2) was excluded") << c.what;
        EXPECT_FALSE(Ac1B4HasUpdateLine(lines)) << c.what;
        EXPECT_EQ(s.Matrix(), matrix) << c.what;
        EXPECT_EQ(s.UpdateCount(), nUpdates) << c.what;

        // The steps build on each other: with the exclusion gone, the same slot and the same pair
        // are now applied.
        s.ahp.m_excludedClf.RemoveAll();
        mark = s.Mark();
        EXPECT_EQ((s.ahp.*c.box)(&ctx), 1) << c.what;
        // The tolerance is relative, 1e-14 of the value, which leaves room for rounding on the way
        // into the model and back.
        EXPECT_NEAR(s.DClf("W1-C-F", "C2-"), v, v * 1e-14) << c.what;
        EXPECT_EQ(s.LinesFrom(mark).back(),
                  Ac1B4Line((std::string("(13)\tUpdate CLF_d_") + c.pair + "=%e").c_str(), v))
            << c.what;

        s.WatchNegativeEnergy();
        // A quarter of the first CLF. The box applies it, the negative energy makes it undo the
        // change, and the pair must be back at v, the value of the previous step, not at the one
        // from before the test.
        ctx.*c.slot = v * 0.5;
        EXPECT_EQ((s.ahp.*c.box)(&ctx), 19) << c.what;
        EXPECT_NEAR(s.DClf("W1-C-F", "C2-"), v, v * 1e-14) << c.what;
        EXPECT_EQ(s.Lines().back(), "(13)\tUndo Update") << c.what;
    }
}

TEST(AutoHPAc1Boxes4to15, Box13ccAppliesTheGlobalClfOfTheChosenPathSubsystem) {
    Ac1B4Object s;
    tagAcBoxContext& ctx = s.context;
    ctx.SS1 = "P-L";
    ctx.SS3 = "C1";
    ctx.SSt = "C3";
    // Only the slot of SS3 is filled. The number in the call therefore decides the outcome: 1
    // finds an unset slot, 3 finds 4e-5.
    ctx.CLF_g_new_SS3_SSt = 4e-5;
    EXPECT_EQ(s.ahp.AC1_BOX_13cc(&ctx, 1), -2); // its slot is unset
    const std::size_t mark = s.Mark();
    EXPECT_EQ(s.ahp.AC1_BOX_13cc(&ctx, 3), 1);
    // This box writes the global CLF, so the check reads with GClf and not with DClf.
    EXPECT_NEAR(s.GClf("C1-", "C3-"), 4e-5, 4e-5 * 1e-14);
    EXPECT_EQ(s.LinesFrom(mark), (Lines{"(13)\tSS0=C1", "(13)\tSS3=C1", "(13)\tSSt=C3",
                                        Ac1B4Line("(13)\tUpdate CLF_g_SS3_SSt=%e", 4e-5)}));
    // No fifth path subsystem and no zeroth one.
    for (int k : {0, 5})
        EXPECT_EQ(s.ahp.AC1_BOX_13cc(&ctx, k), -2) << k;
    s.WatchNegativeEnergy();
    ctx.CLF_g_new_SS3_SSt = 8e-5;
    // The 8e-5 is taken back, and the 4e-5 applied before stays.
    EXPECT_EQ(s.ahp.AC1_BOX_13cc(&ctx, 3), 19);
    EXPECT_NEAR(s.GClf("C1-", "C3-"), 4e-5, 4e-5 * 1e-14);
}

TEST(AutoHPAc1Boxes4to15, Box13gAppliesTheCollectedClfsThatAreNotExcluded) {
    // Makes one entry of the list. The names are short ones, as in the context fields.
    const auto entry = [](const char* a, const char* b, double v) {
        tagUPDATECLF e;
        e.SSsrc = a;
        e.SStrg = b;
        e.CLF_d_new = v;
        return e;
    };
    {
        Ac1B4Object s;
        s.ahp.m_excludedClf.Add("W2-C", "C3");
        // Three entries for three outcomes: the first is applied, the second is excluded, and the
        // third has no value and is passed over. The two passed over do not spoil the one that can
        // be applied.
        s.context.lstUpdateClf1.AddTail(entry("W1-C", "C2", 4e-4));
        s.context.lstUpdateClf1.AddTail(entry("W2-C", "C3", 4e-4));
        s.context.lstUpdateClf1.AddTail(entry("C1", "C2", kAcClfUnset));
        const double w2c3 = s.DClf("W2-C-S", "C3-"), c1c2 = s.DClf("C1-", "C2-");
        const int nUpdates = s.UpdateCount();
        EXPECT_EQ(s.ahp.AC1_BOX_13g(&s.context), 1);
        // The list goes to the model as one update, however many entries it has. The log kept in
        // pUpdateLog13g is therefore enough to take the whole list back.
        EXPECT_EQ(s.UpdateCount(), nUpdates + 1);
        ASSERT_NE(s.context.pUpdateLog13g, nullptr);
        EXPECT_EQ(s.context.pUpdateLog13g->GetUpdateCount(), 1);
        EXPECT_NEAR(s.DClf("W1-C-F", "C2-"), 4e-4, 4e-4 * 1e-14);
        // The skipped pairs are compared exactly, because nothing may have been written to them.
        EXPECT_EQ(s.DClf("W2-C-S", "C3-"), w2c3);
        EXPECT_EQ(s.DClf("C1-", "C2-"), c1c2);
        EXPECT_TRUE(Ac1B4Has(s.Lines(),
                             Ac1B4Line("(13)\tSSsrc=W1-C\tSStrg=C2\tUpdate CLF_d_new_SSsrc_SStrg=%e", 4e-4)));
        // Taken back after a negative modal energy.
        s.WatchNegativeEnergy();
        // Without this the list would still hold the entries of the first round next to the new
        // one.
        s.context.lstUpdateClf1.RemoveAll();
        s.context.lstUpdateClf1.AddTail(entry("W1-C", "C2", 2e-4));
        EXPECT_EQ(s.ahp.AC1_BOX_13g(&s.context), 19);
        // The log of the first round must not stay either: after the undo the context offers no
        // update to take back.
        EXPECT_EQ(s.context.pUpdateLog13g, nullptr);
        EXPECT_NEAR(s.DClf("W1-C-F", "C2-"), 4e-4, 4e-4 * 1e-14);
        EXPECT_EQ(s.Lines().back(), "(13)\tUndo Update");
    }
    // Nothing to apply: every entry excluded, or none at all.
    for (bool bEmpty : {false, true}) {
        Ac1B4Object s;
        s.ahp.m_excludedClf.Add("W1-C", "C2");
        if (!bEmpty) s.context.lstUpdateClf1.AddTail(entry("W1-C", "C2", 4e-4));
        const std::vector<double> matrix = s.Matrix();
        const int nUpdates = s.UpdateCount();
        EXPECT_EQ(s.ahp.AC1_BOX_13x(&s.context), 19) << bEmpty;
        EXPECT_EQ(s.Matrix(), matrix) << bEmpty;
        EXPECT_EQ(s.UpdateCount(), nUpdates) << bEmpty;
        EXPECT_EQ(s.context.pUpdateLog13g, nullptr) << bEmpty;
    }
    // A list the updater refuses (a new CLF of 0) changes nothing and is no success: the chart
    // goes on as for NO, with no update for box 27 to take back.
    {
        Ac1B4Object s;
        // 0 is a set value and not the unset mark, so the entry gets past the box's own filter and
        // it is the updater that refuses it. Hence 0 and not 19.
        s.context.lstUpdateClf1.AddTail(entry("W1-C", "C2", 0.0));
        const std::vector<double> matrix = s.Matrix();
        const int nUpdates = s.UpdateCount();
        EXPECT_EQ(s.ahp.AC1_BOX_13g(&s.context), 0);
        EXPECT_EQ(s.Matrix(), matrix);
        EXPECT_EQ(s.UpdateCount(), nUpdates);
        EXPECT_EQ(s.context.pUpdateLog13g, nullptr);
    }
}

// The boxes of two changes on one chain: SS1 = W1-C, SS2 = C1, SS3 = C2, SS4 = P-L, SSt = C2,
// every new slot of theirs set.
TEST(AutoHPAc1Boxes4to15, Boxes13WithTwoChangesTestBothPairsFirstAndKeepTheFirstChange) {
    using Box = int (CAutoHP::*)(tagAcBoxContext*);
    // One expected change: the pair in model names and the CLF it must have afterwards.
    struct Change {
        const char* a;
        const char* b;
        double value;
    };
    // With both pairs excluded the last line names the second pair for 13p and the first pair for
    // 13q and 13u, so the order of the two tests is not the same in each box.
    struct Case {
        const char* what;
        Box box;
        Change first;
        Change second;
        const char* excludedLine; // when both pairs are excluded
    } cases[] = {
        {"13p",
         &CAutoHP::AC1_BOX_13p,
         {"C1-", "C2-", 4e-4},
         {"C1-", "P-L-F", 3e-4},
         "(13)\tclf(C1->P-L) was excluded"},
        {"13q",
         &CAutoHP::AC1_BOX_13q,
         {"C2-", "W1-C-F", 2e-4},
         {"C1-", "W1-C-F", 1.5e-4},
         "(13)\tclf(C2->W1-C) was excluded"},
        {"13u",
         &CAutoHP::AC1_BOX_13u,
         {"W1-C-F", "C1-", 5e-4},
         {"W1-C-F", "C2-", 6e-4},
         "(13)\tclf(W1-C->C1) was excluded"},
    };
    // Every slot gets a value of its own, so a box that took the wrong slot would show it in the
    // CLF. SS3 and SSt are both C2, which makes SS3 -> SS1 the pair C2 -> W1-C and SS1 -> SSt the
    // pair W1-C -> C2.
    const auto prepare = [](tagAcBoxContext& c) {
        c.SS1 = "W1-C", c.SS2 = "C1", c.SS3 = "C2", c.SS4 = "P-L", c.SSt = "C2";
        c.CLF_d_new_SS2_SS3 = 4e-4, c.CLF_d_new_SS2_SS4 = 3e-4, c.CLF_d_new_SS3_SS1 = 2e-4;
        c.CLF_d_new_SS2_SS1 = 1.5e-4, c.CLF_d_new_SS1_SS2 = 5e-4, c.CLF_d_new_SS1_SSt = 6e-4;
    };
    for (const Case& c : cases) {
        // True for 13u only. It is the one of the three that leaves an update log for each of its
        // two changes in the context; 13p and 13q leave none.
        const bool b13t = std::string(c.what) == "13u";
        {
            Ac1B4Object s;
            prepare(s.context);
            // Exclusions are kept under short names, so the model names of the table lose their
            // suffix first: C1- becomes C1 and P-L-F becomes P-L.
            for (const Change& ch : {c.first, c.second})
                s.ahp.m_excludedClf.Add(CGfxUtil::WithoutWaveSuffix(ch.a), CGfxUtil::WithoutWaveSuffix(ch.b));
            const std::vector<double> matrix = s.Matrix();
            EXPECT_EQ((s.ahp.*c.box)(&s.context), 0) << c.what;
            EXPECT_EQ(s.Matrix(), matrix) << c.what;
            EXPECT_EQ(s.Lines().back(), c.excludedLine) << c.what;
        }
        {
            Ac1B4Object s;
            prepare(s.context);
            EXPECT_EQ((s.ahp.*c.box)(&s.context), 1) << c.what;
            // Both changes must be in the model at the end, so applying the second one has to keep
            // the first.
            for (const Change& ch : {c.first, c.second})
                EXPECT_NEAR(s.DClf(ch.a, ch.b), ch.value, ch.value * 1e-14)
                    << c.what << " " << ch.a << "->" << ch.b;
            EXPECT_EQ(s.context.pUpdateLog13t1 != nullptr, b13t) << c.what;
            EXPECT_EQ(s.context.pUpdateLog13t2 != nullptr, b13t) << c.what;
        }
        {
            // The first change is taken back at once: nothing stays.
            Ac1B4Object s;
            prepare(s.context);
            s.WatchNegativeEnergy();
            // Both values are read before the call. After the first change is undone the second
            // one must not be tried, so both pairs stay at these values.
            const double d1 = s.DClf(c.first.a, c.first.b), d2 = s.DClf(c.second.a, c.second.b);
            EXPECT_EQ((s.ahp.*c.box)(&s.context), 19) << c.what;
            EXPECT_NEAR(s.DClf(c.first.a, c.first.b), d1, d1 * 1e-14) << c.what;
            EXPECT_NEAR(s.DClf(c.second.a, c.second.b), d2, d2 * 1e-14) << c.what;
            EXPECT_EQ(s.context.pUpdateLog13t1, nullptr) << c.what;
        }
    }
}

TEST(AutoHPAc1Boxes4to15, Box13abHalvesTheDirectClfOfAConnectedPair) {
    Ac1B4Object s;
    s.context.SS3 = "W2-C";
    s.context.SSi = "C3";
    // The box needs no prepared slot. It reads the CLF itself and applies half of it at once.
    const double d = s.DClf("W2-C-S", "C3-");
    std::size_t mark = s.Mark();
    EXPECT_EQ(s.ahp.AC1_BOX_13ab(&s.context), 1);
    EXPECT_NEAR(s.DClf("W2-C-S", "C3-"), d * 0.5, d * 1e-14);
    EXPECT_EQ(s.LinesFrom(mark).back(), Ac1B4Line("(13)\tUpdate CLF_d_SS3_SSi=%e", d * 0.5));
    // Now the pair is still connected but excluded, which gives 0.
    s.ahp.m_excludedClf.Add("W2-C", "C3");
    EXPECT_EQ(s.ahp.AC1_BOX_13ab(&s.context), 0);
    // C1 -> C3 has no connection. The exclusion is removed as well, so that 19 has just this one
    // reason.
    s.context.SS3 = "C1";
    s.ahp.m_excludedClf.RemoveAll();
    EXPECT_EQ(s.ahp.AC1_BOX_13ab(&s.context), 19);
    EXPECT_EQ(s.Lines().back(), "(13)\tSS3 and SSi not connected");
    EXPECT_NEAR(s.DClf("W2-C-S", "C3-"), d * 0.5, d * 1e-14);
    // A CLF that cannot be read is not halved.
    s.context.SS3 = "W2-C";
    s.ahp.BindResult(s.ahp.m_resultData, nullptr);
    EXPECT_EQ(s.ahp.AC1_BOX_13ab(&s.context), -2);
    EXPECT_EQ(s.Lines().back(), "(13)\texception occurs");
    // Still half of the first value after three refusals. A second halving would have left d *
    // 0.25.
    EXPECT_NEAR(s.DClf("W2-C-S", "C3-"), d * 0.5, d * 1e-14);
}

// A change the model does not take (a name it does not know) changes nothing and is no success.
TEST(AutoHPAc1Boxes4to15, Boxes13AnswerNoWhenTheModelDoesNotTakeTheChange) {
    Ac1B4Object s;
    // X9 is no name of the model. The slot is set and the pair is not excluded, so neither of
    // those reasons can produce the answer.
    s.context.SS1 = "X9";
    s.context.SSt = "C2";
    s.context.CLF_d_new_SS1_SSt = 4e-4;
    tagUPDATECLF entry;
    entry.SSsrc = "X9";
    entry.SStrg = "C2";
    entry.CLF_d_new = 4e-4;
    s.context.lstUpdateClf1.AddTail(entry);
    const std::vector<double> matrix = s.Matrix();
    const int nUpdates = s.UpdateCount();
    // 0 and not 1, although the box got as far as trying the update. A success here would let the
    // chart go on as if the model had changed.
    EXPECT_EQ(s.ahp.AC1_BOX_13a(&s.context), 0);
    EXPECT_EQ(s.Lines().back(), "(13)\tclf(X9->C2) was not updated");
    EXPECT_EQ(s.ahp.AC1_BOX_13g(&s.context), 0);
    EXPECT_EQ(s.context.pUpdateLog13g, nullptr);
    EXPECT_EQ(s.Matrix(), matrix);
    EXPECT_EQ(s.UpdateCount(), nUpdates);
}

// The fixture's own paths: C1 feeds C3 through its global CLF and is fed by its input power, a
// path that ends with the input marker.
TEST(AutoHPAc1Boxes4to15, BoxesReadTheDominantPathsOfTheModel) {
    // The plain step object without made paths, so CalcCheckPaths is the real one. The boxes run
    // in sequence on one context, and each uses what the ones before it left there.
    kvtest::CAHPStepObject s;
    s.ahp.BindResult(s.ahp.m_resultData, s.f.resultC1);
    s.ahp.m_mer.SetResultData(s.f.resultC1);
    tagAcBoxContext c;
    c.SS0 = "C1";
    c.SSt = "C3";
    // Box 6 supplies SS1 and the paths into SSt. Both Note1 boxes would end with -2 without those
    // paths, hence the ASSERT.
    ASSERT_EQ(s.ahp.AC1_BOX_6(&c), 1);
    EXPECT_EQ(c.SS1, "C1");
    EXPECT_EQ(s.ahp.AC1_BOX_6Note1a(&c), 0);
    EXPECT_EQ(s.ahp.AC1_BOX_6Note1b(&c), 0);
    EXPECT_EQ(s.ahp.AC1_BOX_6a(&c), 1);
    // Box 10 puts the paths into SS1 into DpSS1, where box 4aa reads them afterwards. The order of
    // these two calls cannot be swapped.
    ASSERT_EQ(s.ahp.AC1_BOX_10(&c), 1);
    ASSERT_NE(c.DpSS1.GetDominantPathData(), nullptr);
    EXPECT_EQ(c.DpSS1.GetDominantPathData()->GetBaseSubsystem(), "C1-");
    EXPECT_EQ(s.ahp.AC1_BOX_4aa(&c), 1);
    EXPECT_TRUE(c.SS2.IsEmpty());
}

// In the chart: a looped first path into SSt sends box 6 Note1a to the loop function once; after
// its completed pass the same loop ends the correction.
TEST(AutoHPAc1Boxes4to15, ALoopedFeedRunsTheLoopFunctionOnceInACorrection) {
    // Lets the chart run its real boxes and replaces just the loop function, so the test sees how
    // the chart deals with the flag and not what the loop function does.
    class CLoopAHP : public CAc1B4AHP {
    public:
        std::vector<std::string> places;
        // The place is noted before it is run, which puts the replaced loop function into the list
        // as well.
        int RunAc1Place(int nRow, tagAcBoxContext* p, int nPrev) override {
            int n = 0;
            const CAc1Row& row = Ac1Rows(n)[nRow];
            places.push_back(row.pszPlace);
            if (std::string(row.pszBox) != "FUNC_LP1") return CAutoHP::RunAc1Place(nRow, p, nPrev);
            p->bLoopFuncDone = 1; // what a completed pass of the loop function leaves
            return 1;
        }
    };
    kvtest::CAHPStepObjectT<CAHPFixture, CLoopAHP> s;
    s.ahp.BindResult(s.ahp.m_resultData, s.f.resultC1);
    s.ahp.m_mer.SetResultData(s.f.resultC1);
    s.ahp.m_nSrcSide = CGfxUtil::GetSide("W2-C");
    // The first node W2-C-S makes W2-C the SS1 that box 6 chooses, and the loop marker is what box
    // 6 Note1a reacts to.
    s.ahp.paths[s.ahp.CanonicalName("C2").str()] = {{"W2-C-S", "C1-", "W2-C-S", "#loop"}};
    // Box 6 Note1a also asks for the paths into SS1. Without this entry it would answer -2 and the
    // loop would never be judged. The feeder here is C2, which is SSt, and the loop still comes
    // first.
    s.ahp.paths[s.ahp.CanonicalName("W2-C").str()] = {{"C2-"}};
    tagAcBoxContext context;
    context.SS0 = "C1";
    context.SSt = "C2";
    EXPECT_EQ(s.ahp.RunAc1Chart(&context, Ac1RowIndex("6")), 1);
    // On the first pass the flag is 0, so Note1a answers 22 and the chart goes to LP1 and back to
    // box 6. The made paths are the same on the second pass, but now the flag is 1, so Note1a
    // answers 19 and the run ends there, without a second LP1.
    EXPECT_EQ(s.ahp.places, (std::vector<std::string>{"6", "2a", "6 Note1a", "LP1", "6", "2a", "6 Note1a"}));
    EXPECT_EQ(context.SS1, "W2-C");
}
