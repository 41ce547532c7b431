/*
 * Checks the loading-point selection from its parts up to whole runs. The first tests feed
 * hand-made rows and texts to the case enumerator, the name functions, the time estimate and the
 * target layout, with no project involved. The later ones build an in-memory project with known
 * energies and ratios, so the spectra, switches and deviations the engine produces can be worked
 * out by hand. Messages go to the test context, while counters in the project show how far a run
 * got. The fixture keeps itself in one static pointer, so one project may be alive at a time.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/HSEATempData.h"
#include "expsea/HSEAExp.h"
#include "measure/StLpCases.h"
#include "measure/StLpFixture.h"
#include "measure/StLpSelection.h"
#include "measure/TargetLpSelection.h"
#include "support/TestContext.h"

namespace {

// The flagged points are 1-based, as testers count them, while the flags are 0-based: {1, 3} sets
// flags[0] and flags[2]. A 0 in the list would write before the array. The row comes out checked,
// so a run takes it unless the test clears that.
TAG_OPT_SRC_LP Row_StLp(const char* pszName, int nPoints, int nMin, std::vector<int> flagged = {}) {
    TAG_OPT_SRC_LP row;
    row.name = pszName;
    row.checked = 1;
    row.nLPCount = nPoints;
    row.nMinLPCount = nMin;
    for (int p : flagged) row.flags[p - 1] = 1;
    return row;
}

// Character i stands for point i + 1, so a row of five with points 1 and 3 reads "10100".
std::string Marks_StLp(const TAG_OPT_SRC_LP& c) {
    std::string s;
    for (int i = 0; i < c.nLPCount; i++) s += c.flags[i] ? '1' : '0';
    return s;
}

// Keeps the enumerator's own order, which the tests compare as well as the content.
std::vector<std::string> AllCases_StLp(const TAG_OPT_SRC_LP& row) {
    std::vector<std::string> out;
    CStLpCaseEnumerator cases(row);
    TAG_OPT_SRC_LP c;
    while (cases.Next(c)) out.push_back(Marks_StLp(c));
    return out;
}

// Collects the messages shown while it is alive, so it has to be declared before the calls under
// test.
struct Messages_StLp : kvtest::CTestContext {
    std::vector<std::pair<UINT, CString>> shown;
    Messages_StLp() {
        // The handler holds this, so the object must not be copied: a copy would go on filling the
        // list of the first one.
        onMessage = [this](UINT nID, const CString& s) { shown.emplace_back(nID, s); };
    }
    bool Saw(const char* pszText) const {
        for (const auto& m : shown)
            if (m.second.Find(pszText) >= 0) return true;
        return false;
    }
};

}  // namespace

TEST(StLpCases, CasesComeBySizeInLexicographicOrderAndHoldEveryFlaggedPoint) {
    const std::vector<std::string> expected = {"1100", "1010", "1001", "1110", "1101", "1011", "1111"};
    // Point 1 is fixed, which leaves three free points. Sizes 2, 3 and 4 add one, two or three of
    // them: 3 + 3 + 1 = 7 cases.
    EXPECT_EQ(AllCases_StLp(Row_StLp("A", 4, 2, {1})), expected);
    EXPECT_EQ(CStLpCaseEnumerator::CountCases(Row_StLp("A", 4, 2, {1})), 7u);
    // A flag in the middle: the free points still run in lexicographic order around it.
    EXPECT_EQ(AllCases_StLp(Row_StLp("A", 4, 2, {3})),
              (std::vector<std::string>{"1010", "0110", "0011", "1110", "1011", "0111", "1111"}));
    // A minimum of 0 does not produce the empty case: three points give 2^3 - 1 = 7 cases,
    // starting at size 1.
    EXPECT_EQ(AllCases_StLp(Row_StLp("A", 3, 0)),
              (std::vector<std::string>{"100", "010", "001", "110", "101", "011", "111"}));
}

TEST(StLpCases, CountsComeFromBinomialsAndLargeRowsAreRefused) {
    struct Case {
        const char* what;
        TAG_OPT_SRC_LP row;
        unsigned long long nCount;
        BOOL bWithinCap;
    };
    // Flags raise the effective minimum: with points 1 to 3 of five flagged, the two free points
    // give 2^2 = 4 cases although the minimum is 1. Thirteen points from 1 give 2^13 - 1 = 8191.
    // Past the cap the count stops at kMaxCases + 1 instead of the true number. A count of 0 alone
    // does not mean a valid empty row, since 61 points also give 0 but fail the cap check.
    const Case cases[] = {
        {"default minimum: one case", Row_StLp("A", 12, 12), 1, TRUE},
        {"minimum above the count", Row_StLp("A", 4, 5), 0, TRUE},
        {"no points", Row_StLp("A", 0, 0), 0, TRUE},
        {"flags above the minimum", Row_StLp("A", 5, 1, {1, 2, 3}), 4, TRUE},
        {"13 points from 1", Row_StLp("A", 13, 1), 8191, TRUE},
        {"40 points from 1", Row_StLp("A", 40, 1), CStLpCaseEnumerator::kMaxCases + 1, FALSE},
        {"60 points from 30", Row_StLp("A", 60, 30), CStLpCaseEnumerator::kMaxCases + 1, FALSE},
        {"61 points", Row_StLp("A", 61, 61), 0, FALSE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CStLpCaseEnumerator::CountCases(c.row), c.nCount) << c.what;
        EXPECT_EQ(CStLpCaseEnumerator::IsWithinCap(c.row), c.bWithinCap) << c.what;
    }
    // A refused row gives no case at all.
    CStLpCaseEnumerator refused(Row_StLp("A", 40, 1));
    TAG_OPT_SRC_LP c;
    EXPECT_FALSE(refused.Next(c));
}

TEST(StLpCases, NamesCarryStarsAndDashesAndReadBack) {
    TAG_OPT_SRC_LP c = Row_StLp("", 5, 0, {1, 3});
    // The prefix comes from the argument, not from the row, whose name is empty here.
    EXPECT_EQ(MakeStLpCaseName("Floor", c), CString("Floor LP:*-*--"));
    TAG_OPT_SRC_LP back;
    ASSERT_TRUE(ParseStLpCaseName("Floor LP:*-*--", back));
    EXPECT_EQ(Marks_StLp(back), "10100");
    EXPECT_EQ(CountUsedLocalPoints(back), 2);
    // A name without the point pattern is refused, which tells case names from plain subsystem
    // names.
    EXPECT_FALSE(ParseStLpCaseName("Floor", back));
}

TEST(StLpCases, TimeEstimate) {
    CStLpTimeEstimate e;
    // With no case done there is no time per case to extrapolate from, so no estimate is given.
    EXPECT_FALSE(EstimateStLpTime(0, 10, 0, 100, e));
    // 3 of 10 done in 7290 s: 2430 s each, 17010 s left = 4 h 43.5 min, rounded to 44.
    ASSERT_TRUE(EstimateStLpTime(0, 10, 3, 7290, e));
    EXPECT_EQ(e.nRemainHours, 4);
    EXPECT_EQ(e.nRemainMinutes, 44);
    EXPECT_EQ(e.nElapsedHours, 2);
    // The elapsed time is cut to whole minutes, unlike the rounded remaining time: 7290 s is 2 h
    // 1.5 min and reads 2 h 1 min.
    EXPECT_EQ(e.nElapsedMinutes, 1);
}

TEST(TargetLpLayout, DefaultLayoutPairsPointsFromBothEndsOfEachGroupOfFour) {
    struct Case {
        int n;
        std::vector<int> left, right, centre;  // 1-based, 0 empty
    };
    // Each full group of four puts its first two points left and its last two right in reverse
    // order, so 1 faces 4 and 2 faces 3. Points left over go to the centre: with n = 6, points 5
    // and 6. Every row has n cells, whatever it holds.
    const Case cases[] = {
        {6, {1, 2, 0, 0, 0, 0}, {4, 3, 0, 0, 0, 0}, {5, 6, 0, 0, 0, 0}},
        {4, {1, 2, 0, 0}, {4, 3, 0, 0}, {0, 0, 0, 0}},
        {1, {0}, {0}, {1}},
        {8, {1, 2, 5, 6, 0, 0, 0, 0}, {4, 3, 8, 7, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}},
        {0, {}, {}, {}},
    };
    for (const Case& c : cases) {
        const CTargetLpLayout layout = CTargetLpLayout::MakeDefault(c.n);
        const std::vector<int>* expected[3] = {&c.left, &c.right, &c.centre};
        for (int r = 0; r < 3; r++) {
            std::vector<int> got;
            // The layout stores 0-based points with -1 for an empty cell, so adding 1 gives the
            // 1-based numbers of the table with 0 for empty.
            for (int v : layout.rows[r]) got.push_back(v + 1);
            EXPECT_EQ(got, *expected[r]) << "n = " << c.n << ", row " << r;
        }
    }
}

TEST(TargetLpLayout, CellsAreReadAsPointNumbersAndPointsMayStandOnce) {
    struct Case {
        const char* text;
        BOOL bOk;
        int nEntry;
    };
    // A blank cell is valid and gives -1. Otherwise the leading number counts and text after it is
    // ignored, so "4 left" gives entry 3. Numbers outside 1 to 6 are refused, including one too
    // large for an int.
    const Case cases[] = {{"", TRUE, -1}, {"  ", TRUE, -1}, {" 3 ", TRUE, 2}, {"6", TRUE, 5}, {"4 left", TRUE, 3},
                          {"0", FALSE, 0},  {"7", FALSE, 0},   {"-1", FALSE, 0}, {"x", FALSE, 0}, {"99999999999", FALSE, 0}};
    for (const Case& c : cases) {
        // 100 is no expected entry, so a successful parse that leaves the output unset shows up.
        int nEntry = 100;
        EXPECT_EQ(CTargetLpLayout::ParseCell(c.text, 6, nEntry), c.bOk) << c.text;
        if (c.bOk) {
            EXPECT_EQ(nEntry, c.nEntry) << c.text;
        }
    }
    CTargetLpLayout layout = CTargetLpLayout::MakeDefault(6);
    int flags[60];
    ASSERT_TRUE(layout.ToFlags(flags, 60));
    for (int i = 0; i < 60; i++) EXPECT_EQ(flags[i], i < 6 ? 1 : 0);
    // Row 1 is the right side; its first cell held point 4.
    layout.rows[1][0] = 0;  // LP 1 left and right
    EXPECT_FALSE(layout.ToFlags(flags, 60));
}

// ---- the engine on a project ---------------------------------------------------------------------

namespace {

// Group 0 holds A-L and A-R; the target is T. Experiment k (impact point k) measures A-L and T
// with energies k and 10k; A-R is measured only in an untagged experiment.
struct Project_StLp : kvtest::CStLpFixture {
    // The experiments hang in the project's element tree; these pointers are for access and are
    // not deleted here.
    CDAQExperiment* exps[4] = {};
    CDAQExperiment* pRight = nullptr;
    Project_StLp() {
        for (const char* p : {"A-L", "A-R"}) groups[0].Add(p);
        structuralInputs.Add("A-L");
        structuralInputs.Add("A-R");
        // Impact points start at 1 because 0 marks an untagged experiment, as used for A-R below.
        for (int k = 1; k <= 4; k++) {
            CString name;
            name.Format("E%d", k);
            // Slot 0 is the source with four local points and slot 1 the target with two. The
            // switch checks in the tests rely on this slot order.
            exps[k - 1] = AddExperiment("A-L", name, {"A-L", "T"}, {4, 2}, k, {1.0 * k, 10.0 * k});
        }
        pRight = AddExperiment("A-R", "R1", {"A-R", "T"}, {4, 2}, 0, {1.0, 1.0});
        ratios = {{"A-L", 0.5}, {"A-R", 0.5}};
    }
};

}  // namespace

TEST(StLpSelection, RowsComeFromTheSourceSetsOfEachGroupAndSymmetryDropsTheRightSide) {
    Project_StLp project;
    // Group 1 stays off, so the rows must skip a missing group and go on to the next. A-L then
    // stands in two groups and gets a row in each, told apart by the group number.
    project.hasGroup[2] = true;
    project.groups[2].Add("A-L");
    CStLpSelection engine(&project);
    std::vector<TAG_OPT_SRC_LP> rows;
    engine.BuildSourceRows(FALSE, rows);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].name, CString("A-L"));
    EXPECT_EQ(rows[1].name, CString("A-R"));
    EXPECT_EQ(rows[2].name, CString("A-L"));
    EXPECT_EQ(rows[2].group, 2);
    EXPECT_EQ(rows[0].nLPCount, 4);
    // The minimum starts at the full point count, so an untouched row stands for a single case
    // with all points.
    EXPECT_EQ(rows[0].nMinLPCount, 4);
    EXPECT_EQ(rows[0].checked, 0);
    // The row list is refilled, not extended: two rows remain of the three from the first call.
    engine.BuildSourceRows(TRUE, rows);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, CString("A-L"));
}

TEST(StLpSelection, RowsOfTooManyCasesOrPointsAreRefusedWithAMessage) {
    Project_StLp project;
    Messages_StLp context;
    CStLpSelection engine(&project);
    EXPECT_FALSE(engine.BuildCases(Row_StLp("A-L", 40, 1)));
    EXPECT_EQ(engine.GetCaseCount(), 0);
    ASSERT_EQ(context.shown.size(), 1u);
    EXPECT_EQ(context.shown[0].first, static_cast<UINT>(CStLpSelection::kIdTooManyCases));
    EXPECT_FALSE(engine.BuildCases(Row_StLp("A-L", 61, 61)));
    ASSERT_EQ(context.shown.size(), 2u);
    EXPECT_EQ(context.shown[1].first, static_cast<UINT>(CStLpSelection::kIdTooManyPoints));
    // The run refuses before any case is computed.
    project.InstallImport();
    // The first row alone would be fine. One refused row stops the whole run, so no import happens
    // and no container is left for A-L.
    std::vector<TAG_OPT_SRC_LP> rows = {Row_StLp("A-L", 4, 4), Row_StLp("A-L", 40, 1)};
    EXPECT_FALSE(engine.Run(rows, FALSE, {}));
    EXPECT_EQ(project.nImports, 0);
    EXPECT_FALSE(engine.FindCaseContainer("A-L"));
}

TEST(StLpSelection, ACaseSwitchesItsPointsAsSourceAndResponseOnBothSides) {
    Project_StLp project;
    CStLpSelection engine(&project);
    engine.SetSource("A-L", 0);
    // Without flags the pairs come first: 1100, 1010 and so on, which makes index 1 the case of
    // points 1 and 3.
    ASSERT_TRUE(engine.BuildCases(Row_StLp("A-L", 4, 2)));
    ASSERT_TRUE(engine.SetCase(1));  // LPs 1 and 3
    ASSERT_EQ(engine.GetCaseName(1), CString("A-L LP:*-*-"));
    for (BOOL bSymmetry : {FALSE, TRUE}) {
        SCOPED_TRACE(bSymmetry);
        ASSERT_TRUE(engine.ApplyCaseToExperiments(bSymmetry));
        // The switch arguments are source slot, source point, response slot and response point,
        // all 0-based.
        const CCalcLPOption& sw = project.exps[0]->GetOptions()->CalcLPOptions;
        EXPECT_EQ(sw.GetCalcLP(0, 0, 1, 1), 1);  // A-L LP 1 as source
        EXPECT_EQ(sw.GetCalcLP(0, 1, 1, 1), 0);  // A-L LP 2 as source
        EXPECT_EQ(sw.GetCalcLP(1, 0, 0, 2), 1);  // A-L LP 3 as response
        EXPECT_EQ(sw.GetCalcLP(1, 0, 0, 3), 0);  // A-L LP 4 as response
        EXPECT_EQ(sw.GetCalcLP(1, 1, 1, 1), 1);  // T to T untouched
        // Slot 0 is A-R here. Under symmetry it takes the same points as A-L, so its points 2 and
        // 4 go off; without symmetry its switches stay on.
        const CCalcLPOption& right = project.pRight->GetOptions()->CalcLPOptions;
        EXPECT_EQ(right.GetCalcLP(0, 1, 1, 0), bSymmetry ? 0 : 1);
        EXPECT_EQ(right.GetCalcLP(1, 0, 0, 3), bSymmetry ? 0 : 1);
        // The second pass finds the four A-L experiments already switched by the first and still
        // lists them, together with the A-R one. The list is therefore not limited to what the
        // latest call changed.
        EXPECT_EQ(engine.GetExperimentsToRecalc().size(), bSymmetry ? 5u : 4u);
    }
    engine.ResetLpSwitches();
    EXPECT_TRUE(project.AllSwitchesOn());
}

TEST(StLpSelection, ARunStoresOneSpectrumPerCaseAndASecondRunSkipsThem) {
    Project_StLp project;
    Messages_StLp context;
    project.InstallImport();
    CStLpSelection engine(&project);
    // Point 1 is fixed and the minimum is 3, so the cases are three of size 3 and one of size 4.
    // That is where the fours below come from.
    std::vector<TAG_OPT_SRC_LP> rows = {Row_StLp("A-L", 4, 3, {1}), Row_StLp("A-R", 2, 1)};
    rows[1].checked = 0;  // unchecked rows are ignored
    int nTotal = -1, nSteps = 0, nPumps = 0;
    CStLpSelection::CRunCallbacks callbacks;
    callbacks.Pump = [&] {
        // Returning TRUE lets the run go on; FALSE aborts it.
        nPumps++;
        return TRUE;
    };
    callbacks.SetRange = [&](int n) { nTotal = n; };
    callbacks.Step = [&] { nSteps++; };
    ASSERT_TRUE(engine.Run(rows, TRUE, callbacks));
    EXPECT_TRUE(context.shown.empty());
    EXPECT_EQ(nTotal, 4);
    EXPECT_EQ(nSteps, 4);
    // Each computed case is saved on its own.
    EXPECT_EQ(project.nSaves, 4);
    EXPECT_EQ(project.nImports, 4);
    EXPECT_TRUE(project.AllSwitchesOn());

    CHSEATempData* pContainer = engine.FindCaseContainer("A-L");
    ASSERT_TRUE(pContainer);
    EXPECT_EQ(pContainer->GetName(), CString("St LP-Selection Cases [A-L]"));
    EXPECT_FALSE(engine.FindCaseContainer("A-R"));
    ASSERT_EQ(pContainer->GetChildCount(), 4);
    const char* names[] = {"A-L LP:***-", "A-L LP:**-*", "A-L LP:*-**", "A-L LP:****"};
    for (int i = 0; i < 4; i++) {
        auto* pCase = dynamic_cast<CHSEAVectorFunction*>(pContainer->GetChild(i));
        ASSERT_TRUE(pCase);
        EXPECT_EQ(pCase->GetName(), CString(names[i]));
        // The columns are the four impact points, so column k - 1 belongs to impact point k.
        ASSERT_EQ(pCase->GetSubsystemCount(), 4u);
        EXPECT_EQ(pCase->GetSubsystemName(0), CString("Top"));
        EXPECT_EQ(pCase->GetSubsystemName(3), CString("Left"));
        // 0.5 k (A-L) + 0.5 k (A-R, measured as A-L) for impact point k.
        for (int k = 1; k <= 4; k++)
            for (int b = 0; b < kvtest::CStLpFixture::kBands; b++) EXPECT_DOUBLE_EQ(*pCase->Cell(b, k - 1), 1.0 * k);
    }

    // Only the step counter restarts. The save and import counters keep running, so their
    // unchanged 4 proves that nothing was computed again, while skipped cases still advance the
    // progress.
    nSteps = 0;
    ASSERT_TRUE(engine.Run(rows, TRUE, callbacks));
    EXPECT_EQ(nSteps, 4);
    EXPECT_EQ(project.nSaves, 4);
    EXPECT_EQ(project.nImports, 4);
    EXPECT_EQ(pContainer->GetChildCount(), 4);
}

TEST(StLpSelection, FailedStepsEndTheRunWithTheirMessageAndEverySwitchOn) {
    struct Case {
        const char* what;
        bool bImport;
        bool bDropRatioB;
        bool bAbort;
        bool bNoDataFile;
        const char* message;
    };
    const Case cases[] = {
        {"no ER import", false, false, false, false, "Failed to calc. muti-ER."},
        {"no ER of A-R", true, true, false, false, "Impact Point not found on [A-R]"},
        {"aborted", true, false, true, false, nullptr},
        {"a data file missing", true, false, false, true, "Failed to update DAQ data."},
    };
    for (const Case& c : cases) {
        // A new project for each case also clears the import hook, because the fixture's
        // destructor resets it. The case without an import depends on that.
        Project_StLp project;
        Messages_StLp context;
        if (c.bImport) project.InstallImport();
        if (c.bDropRatioB) project.ratios.erase("A-R");
        // Under an SEA experiment the batch calculator looks for the run's data file.
        if (c.bNoDataFile) {
            CMElement* pFolder = project.exps[1]->GetParent();
            // The SEA experiment is added beside the folder, so E2 still lies within the set of
            // A-L and is still part of the run.
            auto* pSEAExp = new CHSEAExp("CD E2", pFolder->GetParent(), 25);
            pFolder->GetParent()->AddChild(pSEAExp);
            pSEAExp->MoveChild(project.exps[1]);
        }
        CString output;
        context.onOutput = [&output](const CString& s) { output += s; };
        CStLpSelection engine(&project);
        CStLpSelection::CRunCallbacks callbacks;
        // An abort is the user's choice, so it ends the run without a message.
        callbacks.Pump = [&] { return c.bAbort ? FALSE : TRUE; };
        EXPECT_FALSE(engine.Run({Row_StLp("A-L", 4, 3)}, FALSE, callbacks)) << c.what;
        if (c.message) {
            EXPECT_TRUE(context.Saw(c.message)) << c.what;
        } else {
            EXPECT_TRUE(context.shown.empty()) << c.what;
        }
        if (c.bDropRatioB) {
            EXPECT_TRUE(context.Saw("Failed to calc. target energy.")) << c.what;
        }
        if (c.bNoDataFile) {
            // The experiment that failed is named in the output, not in the message. The import
            // count of 0 shows that recalculation comes before the import.
            EXPECT_GE(output.Find("E2"), 0) << c.what;
            EXPECT_EQ(project.nImports, 0) << c.what;
        }
        // Switches are set per case on the project's own experiments, so a failed run has to turn
        // them back on as a finished one does.
        EXPECT_TRUE(project.AllSwitchesOn()) << c.what;
        EXPECT_EQ(project.nSaves, 0) << c.what;
    }
}

TEST(StLpSelection, TheCaseTableRatesStoredCasesAgainstTheMeasuredTarget) {
    Project_StLp project;
    Messages_StLp context;
    project.InstallImport();
    CStLpSelection run(&project);
    ASSERT_TRUE(run.Run({Row_StLp("A-L", 4, 4)}, TRUE, {}));

    // A second engine has none of the first one's state, so its cases can come only from what the
    // run stored in the project.
    CStLpSelection table(&project);
    CHSEASubsystemTable sources;
    EXPECT_EQ(table.GetSourcesWithCases(sources), 1);
    EXPECT_EQ(sources.GetName(0), CString("A-L"));
    table.SetSource("A-L", table.FindGroupOf("A-L"));
    ASSERT_EQ(table.LoadCasesFromResults(), 1);
    EXPECT_EQ(CountUsedLocalPoints(*table.GetCase(0)), 4);
    table.SetCase(0);
    for (int k = 1; k <= 4; k++) {
        table.SetImpactPoint(k);
        double dError = 0.0;
        // The stored case holds k and the measured target 10 k. A factor of ten is 10 dB whatever
        // k is, so bands 0 to 2 add up to 30. The reversed range 2, 1 covers two bands and gives
        // 20, and 10 to 40 ends at band 11, which gives 20 as well.
        ASSERT_TRUE(table.CalcCaseError(0, 2, dError));
        // k against 10 k in each band; the range is taken in order, and bands beyond the data
        // add nothing.
        EXPECT_NEAR(dError, 30.0, 1e-9);
        ASSERT_TRUE(table.CalcCaseError(2, 1, dError));
        EXPECT_NEAR(dError, 20.0, 1e-9);
        ASSERT_TRUE(table.CalcCaseError(10, 40, dError));
        EXPECT_NEAR(dError, 20.0, 1e-9);
    }
    // Without a measured reference the deviation is not computed.
    project.exps[2]->SetImpactPoint(0);
    CStLpSelection missing(&project);
    missing.SetSource("A-L", 0);
    missing.LoadCasesFromResults();
    missing.SetCase(0);
    missing.SetImpactPoint(3);
    double dError = 0.0;
    EXPECT_FALSE(missing.CalcCaseError(0, 2, dError));
    // A failure overwrites the output with -125.0, so callers must not expect their initial value
    // to survive.
    EXPECT_EQ(dError, -125.0);
}

TEST(TargetLpSelection, FlagsBecomeResponseSwitchesAndOnlyChangedExperimentsAreListed) {
    Project_StLp project;
    const std::vector<CDAQExperiment*> all = CollectDAQExperiments(project.Data());
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(GetTargetMaxLocalPoints(all, "T"), 2);
    EXPECT_EQ(GetTargetMaxLocalPoints(all, "A-R"), 4);
    EXPECT_EQ(GetTargetMaxLocalPoints(all, "X"), 0);

    TargetLpFlags flags;
    flags.fill(1);
    std::vector<CDAQExperiment*> changed;
    // The switches are on from the start, so flags that are all 1 change nothing.
    ApplyTargetLpFlags(all, {"A-L"}, {flags}, changed);
    EXPECT_TRUE(changed.empty());

    flags[2] = 0;  // LP 3 of A-L
    ApplyTargetLpFlags(all, {"A-L"}, {flags}, changed);
    // E1 to E4 contain A-L; the A-R experiment does not and is left out.
    ASSERT_EQ(changed.size(), 4u);
    const CCalcLPOption& sw = project.exps[0]->GetOptions()->CalcLPOptions;
    for (int r = 0; r < 2; r++)
        for (int k = 0; k < 2; k++) {
            // Point 3 goes off as a response for both source slots, A-L itself included, and for
            // each source point checked. Its neighbour, point 2, stays on.
            EXPECT_EQ(sw.GetCalcLP(r, k, 0, 2), 0);
            EXPECT_EQ(sw.GetCalcLP(r, k, 0, 1), 1);
        }
    // Applying the same flags again empties the list, so a caller recalculates nothing twice.
    ApplyTargetLpFlags(all, {"A-L"}, {flags}, changed);
    EXPECT_TRUE(changed.empty());
}
