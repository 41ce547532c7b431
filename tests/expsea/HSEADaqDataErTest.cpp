/*
 * Checks how the experimental data set turns measured runs and ER data sets into one energy ratio
 * matrix with a flag matrix beside it, and how it finds, names and numbers its sets and
 * experiments. CFixture_DaqEr builds a project, a data set and a test context; a test adds runs or
 * ER data, calls UpdateExpSEAData or RefreshSetSpectra, and reads spectra or matrix cells. The
 * data and the switches have to be in place before that call, since later reads show what it
 * gathered. Tests of lookups and of automation members work on the data set directly.
 */
#include <gtest/gtest.h>

#include <cfloat>

#include "core/AutomationArgs.h"
#include "core/ElementKinds.h"
#include "core/EnergyRatioFunction.h"
#include "core/MultiMatrixFunction.h"
#include "expsea/ExpSEATestUtil.h"
#include "expsea/SEAProject.h"
#include "measure/ExpSEAResults.h"
#include "core/AttrTestUtil.h"
#include "platform/com/SafeArray.h"
#include "platform/com/Variant.h"

namespace {

// A project root with the experimental data set over the subsystems and two bands.
struct CFixture_DaqEr {
    // Members are destroyed in reverse order, so the project goes before the bands and the
    // context. Keep this order: the data set below the project was given the address of the bands.
    expseatest::CContext context;
    COctaveManager bands;
    expseatest::Ref<CMElement> project{new CMElement("Project", nullptr, 0)};
    // Not owned here: the data set becomes a child of the project, and the pointer is stale once a
    // test removes that child.
    CHSEADaqData* daq = nullptr;

    explicit CFixture_DaqEr(std::vector<const char*> names, int nBands = 2) {
        std::vector<double> centres;
        // Centres are 500 Hz apart, so the default two bands lie at 500 and 1000.
        for (int b = 0; b < nBands; b++) centres.push_back(500.0 * (b + 1));
        expseatest::SetBands(bands, centres);
        for (const char* n : names) context.names.Add(n);
        daq = new CHSEADaqData(project.get(), &bands);
        // The data set's table holds the names with the "-F" wave suffix while the context holds
        // them bare. Tests use both spellings to show that lookups accept either.
        for (const char* n : names) daq->GetSubsystemTable()->Add(CString(n) + "-F");
        project->AddChild(daq);
        context.project = project.get();
        // From here on GetProjectExperimentalData gives this data set, so code that is handed no
        // data set reads the fixture's.
        context.expData = daq;
    }
    // An ER data set of the kind with one pair's spectrum.
    void AddErData(int nKind, const char* s, const char* r, std::vector<double> values) {
        auto* pData = new CMElement("ER data", project.get(), nKind);
        project->AddChild(pData);
        // The band count follows from the number of values, so a test passes one value for each
        // band of the fixture.
        auto* pEr = new CEnergyRatioFunction("ER", s, r, static_cast<UINT>(values.size()), pData, kKindEnergyRatio);
        for (std::size_t b = 0; b < values.size(); b++) *pEr->GetValuePtr(static_cast<int>(b)) = values[b];
        pData->AddChild(pEr);
    }
    // The row is the source and the column the receiver, so Er("A", "C", b) and Er("C", "A", b)
    // are different cells. Both names must be in the matrix, as the indexes go on unchecked.
    double Er(const char* s, const char* r, int b) {
        CMultiMatrixFunction* M = daq->GetErMatrix();
        return *M->GetValuePtr(b, M->GetRowIndex(s), M->GetColIndex(r));
    }
};

}  // namespace

TEST(DaqSets, AddExpSetTakesTheFirstFreeNumber) {
    CFixture_DaqEr f({"A"});
    CHSEAExpSet* s1 = f.daq->AddExpSet();
    CHSEAExpSet* s2 = f.daq->AddExpSet();
    CHSEAExpSet* s3 = f.daq->AddExpSet();
    EXPECT_EQ(CString("Exp. Set 3"), s3->GetName());
    f.daq->RemoveChild(s2, TRUE);
    // Number 2 is free again while 1 and 3 are taken, so the new set fills the gap and is not
    // called "Exp. Set 4".
    EXPECT_EQ(CString("Exp. Set 2"), f.daq->AddExpSet()->GetName());
    EXPECT_EQ(CString("Exp. Set 1"), s1->GetName());
    // The per-source set is found by the name without its wave suffix, and made once.
    CHSEAExpSet* pSource = f.daq->CreateExpSet("A");
    EXPECT_EQ(pSource, f.daq->CreateExpSet("A"));
    EXPECT_EQ(pSource, f.daq->FindExpSet("A-F"));
    EXPECT_EQ(nullptr, f.daq->CreateExpSet(""));
}

TEST(DaqSets, FindExperimentsMatchesPairsAndSingleSubsystems) {
    CFixture_DaqEr f({"A", "B"});
    CHSEAExpSet* pSet = f.daq->AddExpSet();
    CHSEAExp* single = expseatest::AddExp(pSet, 24, "A", "A");
    CHSEAExp* pair = expseatest::AddExp(pSet, 25, "A", "B");
    CHSEAExp* back = expseatest::AddExp(pSet, 25, "B", "A");
    // A directed search wants the names in the stored order: A, B gives only the pair and not its
    // reverse. An undirected one takes both orders, and with the same name twice it takes each
    // experiment that involves the subsystem, here all three.
    struct Case {
        const char *s, *r;
        BOOL directed;
        std::vector<CHSEAExp*> expected;
    } cases[] = {
        {"A", "A", TRUE, {single}},
        {"A", "A", FALSE, {single, pair, back}},
        {"A", "B", TRUE, {pair}},
        {"A", "B", FALSE, {pair, back}},
    };
    for (const Case& c : cases) {
        std::vector<CHSEAExp*> found;
        f.daq->FindExperiments(c.s, c.r, found, 0, c.directed, TRUE);
        EXPECT_EQ(c.expected, found) << c.s << c.r << c.directed;
    }
    // Without runs holding results nothing is found unless all are asked for.
    std::vector<CHSEAExp*> withData;
    // The last argument now asks for experiments whose runs hold results. None of the three has a
    // run, so even the undirected search, which gave two above, stays empty.
    f.daq->FindExperiments("A", "B", withData, 0, FALSE, FALSE);
    EXPECT_TRUE(withData.empty());
    EXPECT_EQ(1, single->GetSubsystemCount());
}

TEST(DaqSets, MeasuredEnergyRatiosAverageTheRuns) {
    CFixture_DaqEr f({"A", "B"});
    CHSEAExpSet* pSet = f.daq->AddExpSet();
    CHSEAExp* e = expseatest::AddExp(pSet, 25, "A", "B");
    // The first list is the spectrum in the direction A to B (direction 0), the second the one
    // from B to A (direction 1).
    expseatest::AddRun(e, {0.01, 0.5}, {0.2, 0.2});
    expseatest::AddRun(e, {1.0, -1.0}, {0.4, 0.4});  // not positive in band 1: left out of every band
    // Runs in use: a CD experiment uses one; mark both as used for the average.
    for (int i = 0; i < e->GetChildCount(); i++) static_cast<CDAQExperiment*>(e->GetChild(i))->SetEnabled(TRUE);
    expseatest::AddRun(e, {1.0, 2.0}, {0.8, 0.8});
    // Marks the runs once more now that the third has joined, so that the averages below draw on
    // all three.
    for (int i = 0; i < e->GetChildCount(); i++) static_cast<CDAQExperiment*>(e->GetChild(i))->SetEnabled(TRUE);
    double out[2];
    // The dB average is a geometric mean over the runs left in. Band 0 takes 0.01 and 1.0, so
    // sqrt(0.01 * 1.0) = 0.1. Had the second run counted there, the cube root of 0.01 would give
    // about 0.215.
    ASSERT_EQ(1, f.daq->AverageExpEnergyRatio(e, 0, out, 2, 2, FALSE));
    EXPECT_NEAR(0.1, out[0], 1e-12);  // -20 dB and 0 dB average to -10 dB
    EXPECT_NEAR(1.0, out[1], 1e-12);  // 0.5 and 2.0: -3 dB and +3 dB
    // The pair measured as (B, A) reads direction 1.
    ASSERT_EQ(1, f.daq->GetExpEnergyRatio("B-F", "A-F", out, 2, 0, FALSE));
    // Mode 0 is the plain mean, (0.2 + 0.4 + 0.8) / 3 = 0.467. The second run counts here although
    // it was left out above, because its spectrum in this direction is positive in both bands.
    EXPECT_NEAR((0.2 + 0.4 + 0.8) / 3, out[0], 1e-12);
    // A pair that was not measured returns 0 and also clears the buffer, which still held 0.467
    // from the call before.
    EXPECT_EQ(0, f.daq->GetExpEnergyRatio("A", "C", out, 2, 0, FALSE));
    EXPECT_EQ(0.0, out[0]);
}

TEST(DaqEr, ProcessMethodsReconcileTheHalves) {
    // Left and right are the values of the pairs A-L to B-L and A-R to B-R. Method 0 takes the
    // left value, 1 the right, and 2 the mean of those present: 0.2 and 0.4 give 0.3, but 0.2
    // alone stays 0.2 and is not halved. The result goes to both pairs.
    struct Case {
        int method;
        double left, right, expected;
    } cases[] = {{0, 0.2, 0.0, 0.2}, {1, 0.0, 0.3, 0.3}, {2, 0.2, 0.4, 0.3}, {2, 0.2, 0.0, 0.2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        // The order of the names fixes the matrix indexes: A-L is 0, B-L 1, A-R 2 and B-R 3.
        CFixture_DaqEr f({"A-L", "B-L", "A-R", "B-R"}, 1);
        f.context.methods = {c.method};
        // A value of 0 in the table means that this half gets no ER data set at all, not one that
        // holds zeros.
        if (c.left > 0) f.AddErData(kKindMultiExpEnergyRatioData, "A-L", "B-L", {c.left});
        if (c.right > 0) f.AddErData(kKindMultiExpEnergyRatioData, "A-R", "B-R", {c.right});
        EXPECT_EQ(0, f.daq->UpdateExpSEAData(TRUE, TRUE, TRUE));
        EXPECT_DOUBLE_EQ(c.expected, f.Er("A-L", "B-L", 0));
        EXPECT_DOUBLE_EQ(c.expected, f.Er("A-R", "B-R", 0));
        // Row 2, column 3 is A-R to B-R. The flag is set even in the cases where only the left
        // half had data, since the pair was filled from the other side.
        EXPECT_EQ(1.0, *f.daq->GetErFlagMatrix()->GetValuePtr(0, 2, 3));
    }
}

TEST(DaqEr, ErDataSetsSwitchOffAndFillPairs) {
    CFixture_DaqEr f({"A", "B", "C"});
    f.AddErData(91, "A", "B", {0.5, 0.5});   // switched off
    f.AddErData(96, "A", "C", {0.7, 0.7});   // measured: skipped
    f.AddErData(96, "B", "C", {0.9, 0.9});   // not measured: applied
    CHSEAExpSet* pSet = f.daq->AddExpSet();
    // The experiment gives A to C 0.25 and C to A 0.125. The two directions differ so that a
    // swapped read would show.
    expseatest::AddRun(expseatest::AddExp(pSet, 25, "A", "C"), {0.25, 0.25}, {0.125, 0.125});
    f.daq->UpdateExpSEAData(TRUE, TRUE, TRUE);

    double out[2];
    // The fifth argument says whether to read switched-off data too. With FALSE the pair counts as
    // absent: the call returns 0 and clears the buffer. With TRUE the 0.5 stored in the data set
    // comes back.
    EXPECT_EQ(0, f.daq->GetEnergyRatio("A", "B", out, 2, FALSE, 0));
    EXPECT_EQ(0.0, out[0]);
    EXPECT_EQ(1, f.daq->GetEnergyRatio("A", "B", out, 2, TRUE, 0));
    EXPECT_EQ(0.5, out[1]);
    EXPECT_EQ(1, f.daq->GetEnergyRatio("A-F", "C-F", out, 2, FALSE, 0));
    EXPECT_EQ(0.25, out[0]);  // the measurement, not the data set's 0.7
    EXPECT_EQ(0.125, f.Er("C", "A", 0));
    EXPECT_EQ(0.9, f.Er("B", "C", 1));

    EXPECT_EQ(0.9, f.daq->GetEnergyRatioAt("B", "C", 1, FALSE, FALSE));
    // Bands run from 0 to 1, so band 2 has no value, and the read gives minus the largest float
    // instead of 0. The next line shows the same for a switched-off pair, where the spectrum read
    // above returned zeros.
    EXPECT_EQ(-3.4028234663852886e38, f.daq->GetEnergyRatioAt("B", "C", 2, FALSE, FALSE));
    EXPECT_EQ(-3.4028234663852886e38, f.daq->GetEnergyRatioAt("A", "B", 0, FALSE, FALSE));

    // The models read the same through their interface.
    IHSEAExperimentalData* pExperimental = GetProjectExperimentalData();
    // Compares through the interface type, because the interface part of the object may lie at
    // another address than the object itself.
    ASSERT_EQ(static_cast<IHSEAExperimentalData*>(f.daq), pExperimental);
    EXPECT_EQ(1, pExperimental->GetEnergyRatio("B", "C", out, 2, FALSE, 0));
    EXPECT_EQ(0.9, out[0]);
}

TEST(DaqEr, AFillingErDataSetSkipsAPairMeasuredByASwitchedOffExperiment) {
    CFixture_DaqEr f({"A", "C"});
    f.AddErData(96, "A", "C", {0.7, 0.7});
    CHSEAExpSet* pSet = f.daq->AddExpSet();
    CHSEAExp* pExp = expseatest::AddExp(pSet, 25, "A", "C");
    expseatest::AddRun(pExp, {0.25, 0.25}, {0.125, 0.125});
    // Has to come before the update, which is where the state of the experiment is taken into
    // account.
    pExp->SetEnabled(FALSE);
    f.daq->UpdateExpSEAData(TRUE, TRUE, TRUE);
    // The pair counts as measured, so the data set does not fill it; the switched-off
    // experiment gives no value either.
    EXPECT_EQ(0.0, f.Er("A", "C", 0));
    // Row 0, column 1 is A to C. Its flag stays 0 along with its value, so a reader of the flags
    // sees a pair without data.
    EXPECT_EQ(0.0, *f.daq->GetErFlagMatrix()->GetValuePtr(0, 0, 1));
}

TEST(DaqEr, SetSpectraRefreshAndRebuild) {
    CFixture_DaqEr f({"A", "B"});
    CHSEAExpSet* pSource = f.daq->CreateExpSet("A");
    // The run holds only the direction A to B. Its second list is empty, which is why the matrix
    // cell for B to A reads 0 below.
    expseatest::AddRun(expseatest::AddExp(pSource, 72, "A", "B"), {0.3, 0.6}, {});
    f.daq->RefreshSetSpectra();
    double out[2];
    ASSERT_EQ(1, f.daq->GetSetEnergyRatio("A", "B", out, 2));
    EXPECT_DOUBLE_EQ(0.6, out[1]);
    EXPECT_DOUBLE_EQ(0.3, f.Er("A", "B", 0));
    EXPECT_EQ(0.0, f.Er("B", "A", 0));

    // A data set with sets and experiments saved after its rebuild loads, rebuilds and saves
    // to the same bytes.
    const dstest::Bytes bytes = dstest::StoreObject(f.daq);
    // The loaded copy belongs to no project, so the Ref holds it and lets it go at the end of the
    // test.
    expseatest::Ref<CHSEADaqData> back(static_cast<CHSEADaqData*>(dstest::LoadObject(bytes, RUNTIME_CLASS(CHSEADaqData))));
    ASSERT_TRUE(back.get());
    back->RefreshSetSpectra();
    ASSERT_TRUE(back->GetErMatrix());
    EXPECT_DOUBLE_EQ(0.6, *back->GetErMatrix()->GetValuePtr(1, 0, 1));
    // Equal bytes show that the rebuild adds and changes nothing in what is stored. A second
    // matrix or another order of children would make the two differ.
    EXPECT_EQ(bytes, dstest::StoreObject(back.get()));
}

TEST(DaqEr, AutomationClientsKeepTheMatrixAcrossRebuilds) {
    CFixture_DaqEr f({"A", "B"});
    f.AddErData(kKindMultiExpEnergyRatioData, "A", "B", {0.5, 0.5});
    f.daq->UpdateExpSEAData(TRUE, TRUE, TRUE);
    // TRUE adds a reference, as for a client that holds on to the matrix. Each of the two is
    // paired with a Release at the end.
    IDispatch* pMatrix = f.daq->GetErMatrix()->GetIDispatch(TRUE);
    IDispatch* pFlags = f.daq->GetErFlagMatrix()->GetIDispatch(TRUE);
    f.context.names.Add("C");
    f.daq->UpdateExpSEAData(TRUE, TRUE, TRUE);
    f.daq->UpdateExpSEAData(TRUE, TRUE, TRUE);
    auto* M = static_cast<CHSEAMatrixFunction*>(CCmdTarget::FromIDispatch(pMatrix));
    // Adding C grows the matrix from two rows to three, and the update ran twice, yet it is still
    // the same object. Replacing it would leave the client with the old values.
    ASSERT_EQ(f.daq->GetErMatrix(), M);
    EXPECT_EQ(3u, M->GetRowCount());
    EXPECT_EQ(0.5, *M->GetValuePtr(1, 0, 1));
    auto* F = static_cast<CHSEAMatrixFunction*>(CCmdTarget::FromIDispatch(pFlags));
    EXPECT_EQ(3u, F->GetColCount());
    EXPECT_EQ(1.0, *F->GetValuePtr(0, 0, 1));
    // The data set goes; the client's references still hold the matrices.
    f.project->RemoveChild(f.daq, TRUE);
    // The context must not keep the pointer to the data set that was just removed, as code asking
    // for the project's data would follow it.
    f.context.expData = nullptr;
    EXPECT_EQ(0.5, *M->GetValuePtr(1, 0, 1));
    // The references go only after the last read through M, which nothing else is sure to keep
    // alive by now.
    pMatrix->Release();
    pFlags->Release();
}

TEST(DaqAutomation, MembersInTheirOrderAndTheirChecks) {
    CFixture_DaqEr f({"A"});
    // FALSE adds no reference, so this pointer needs no Release.
    IDispatch* pDisp = f.daq->GetIDispatch(FALSE);
    ASSERT_TRUE(pDisp);
    // The members follow one another in the order of the map.
    const char* order[] = {"SensorProject", "AllTargetEnergy", "AllTargetEnergyType", "YoungModulus", "QtuChDB",
                           "TreeNode", "GetEnergyRatio", "GetInputEnergy", "UpdateExpSEAData", "GetExpPair",
                           "RecalcDaqData", "GetLocalPointCount", "FindExpData", "FindAllExpData",
                           "ExportSensorConfig", "ImportSensorConfig", "ExportSensorAssignment",
                           "ImportSensorAssignment", "GetTargetSpl", "AddExpPair", "GetExpEnergyRatio",
                           "RecalcAllDaqData", "CheckExpData", "ExpDatabaseFilePath", "ExpDatabaseMappingCount",
                           "ExpDatabaseMappingIndex", "ResetAllTargetEnergy", "EnableSrcErExpPair",
                           "EnableUserTargetLp", "SetUserTargetLp"};
    // Each id must be one above the id before it. Clients bound early store these numbers, so a
    // member put in or moved within the map would send their calls to the wrong one.
    for (std::size_t i = 1; i < std::size(order); i++)
        EXPECT_EQ(attrtest::IdOf(pDisp, order[i - 1]) + 1, attrtest::IdOf(pDisp, order[i])) << order[i];

    EXPECT_EQ(S_OK, attrtest::PutProperty(pDisp, "ExpDatabaseMappingCount", {attrtest::VI4(2)}).hr);
    // The index comes before the value. A count of 2 allows the indexes 0 and 1, so reading index
    // 2 is refused with code 3. Entry 0, which is not written, reads 0.
    EXPECT_EQ(S_OK, attrtest::PutProperty(pDisp, "ExpDatabaseMappingIndex", {attrtest::VI4(1), attrtest::VI4(9)}).hr);
    EXPECT_EQ(3, attrtest::GetProperty(pDisp, "ExpDatabaseMappingIndex", {attrtest::VI4(2)}).code());
    EXPECT_EQ(9, f.daq->GetDatabaseMapping()[1]);
    EXPECT_EQ(0, f.daq->GetDatabaseMapping()[0]);
    EXPECT_EQ(S_OK, attrtest::CallMethod(pDisp, "ResetAllTargetEnergy").hr);
    EXPECT_TRUE(f.daq->GetErMatrix());

    // Builds a two-dimensional array of longs with lower bounds 0. Each cell holds 10 * row +
    // column, so its value tells where it came from.
    auto table = [](LONG rows, LONG cols) {
        SAFEARRAYBOUND bounds[2] = {{static_cast<ULONG>(rows), 0}, {static_cast<ULONG>(cols), 0}};
        SAFEARRAY* psa = SafeArrayCreate(VT_I4, 2, bounds);
        for (LONG r = 0; r < rows; r++)
            for (LONG c = 0; c < cols; c++) {
                LONG idx[2] = {r, c};
                LONG v = 10 * r + c;
                SafeArrayPutElement(psa, idx, &v);
            }
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_ARRAY | VT_I4;
        v.parray = psa;
        return v;
    };
    CString expected;
    expected.Format(7607, 1);
    // The target table needs exactly three rows. Two and four lie on either side of that, and both
    // are refused with the same code and text.
    for (LONG rows : {2, 4}) {
        attrtest::Call c = attrtest::CallMethod(pDisp, "SetUserTargetLp", {table(rows, 2)});
        EXPECT_EQ(2, c.code()) << rows;
        EXPECT_EQ(std::string(expected.GetString()), c.text());
    }
    // The refused tables left nothing behind, not even the rows they did have.
    EXPECT_EQ(0, f.daq->GetUserTargetRow(0).GetSize());
    EXPECT_EQ(S_OK, attrtest::CallMethod(pDisp, "SetUserTargetLp", {table(3, 2)}).hr);
    ASSERT_EQ(2, f.daq->GetUserTargetRow(2).GetSize());
    // Row 2, column 1 holds 10 * 2 + 1 = 21. Swapped rows and columns would bring 12 here.
    EXPECT_EQ(21, f.daq->GetUserTargetRow(2)[1]);
    EXPECT_EQ(1, f.daq->GetUserTargetRow(0)[1]);
}

TEST(DaqSets, CopiesOfAPairRunAreFoundByTheirTimeStamp) {
    CFixture_DaqEr f({"A", "B"});
    CHSEAExp* cd = expseatest::AddExp(f.daq->AddExpSet(), 25, "B", "A");
    CDAQExperiment* pCopy = expseatest::AddRun(cd, {0.1}, {0.1});
    CHSEAExp* erA = expseatest::AddExp(f.daq->CreateExpSet("A"), 72, "A", "B");
    CHSEAExp* erB = expseatest::AddExp(f.daq->CreateExpSet("B"), 72, "B", "A");
    CDAQExperiment* pA = expseatest::AddRun(erA, {0.1}, {});
    // Its time differs from the stamp set below, so this run fits by its pair but not by its time.
    expseatest::AddRun(erB, {0.1}, {})->SetExpDate(CTime(5));
    const CTime stamp(1700000000);
    for (CDAQExperiment* p : {pCopy, pA}) p->SetExpDate(stamp);

    // The run to search for belongs to no experiment. Only its two names and its time count.
    CDAQExperiment run(1, nullptr, 84);
    run.SetSubsystemName(0, "A");
    run.SetSubsystemName(1, "B");
    run.SetExpDate(stamp);
    std::vector<CDAQExperiment*> found;
    // The second argument picks where to look. 0 searches the CD experiments, in either order of
    // names, as this one is stored as B, A. 1 searches the ER experiments from the run's first
    // subsystem, 2 those from its second.
    EXPECT_TRUE(f.daq->FindCDPairExperiments(&run, 0, found));
    EXPECT_EQ(std::vector<CDAQExperiment*>{pCopy}, found);
    EXPECT_TRUE(f.daq->FindCDPairExperiments(&run, 1, found));
    EXPECT_EQ(std::vector<CDAQExperiment*>{pA}, found);
    // Only the run timed 5 lies in that direction, so the call fails and empties the list, which
    // still held pA.
    EXPECT_FALSE(f.daq->FindCDPairExperiments(&run, 2, found));
    EXPECT_TRUE(found.empty());
    // With the second name blank the run names no pair, and the search that succeeded above finds
    // nothing.
    run.SetSubsystemName(1, "");
    EXPECT_FALSE(f.daq->FindCDPairExperiments(&run, 0, found));
}

TEST(DaqSets, PairExperimentsTakeTheirKindCodesNamesAndIds) {
    CFixture_DaqEr f({"P0", "P1", "P2", "P3", "CAV"});
    f.context.acoustic = {"CAV"};
    CHSEAExpSet* pSet = f.daq->AddExpSet();
    // The id is the prefix of the kind and two three-digit indexes in the order of the names: P3
    // is 3 and CAV is 4. A CD pair of CAV and P3 is stored as P3, CAV whichever comes first,
    // giving CD003004. An ER pair keeps its direction, so CAV to P0 is ER004000.
    struct Case {
        const char *s, *r;
        int kind, code;
        const char *expName, *expID, *slot0;
    } cases[] = {
        {"CAV", "P3", 0, 26, "[P3] <-> [CAV]", "CD003004", "P3"},
        {"P3", "P3", 0, 24, "[P3]", "CD003003", "P3"},
        {"CAV", "", 0, 100, "[CAV]", "CD004004", "CAV"},
        {"P1-F", "P2", 1, 72, "[P1] -> [P2]", "ER001002", "P1"},
        {"CAV", "P0", 1, 74, "[CAV] -> [P0]", "ER004000", "CAV"},
        {"P0", "P2", 2, 29, "[P0][P2]", "IE000002", "P0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expName);
        CHSEAExp* pExp = pSet->AddPairExperiment(c.s, c.r, c.kind, FALSE);
        ASSERT_NE(nullptr, pExp);
        EXPECT_EQ(c.code, pExp->GetID());
        EXPECT_EQ(CString(c.expName), pExp->GetExpName());
        EXPECT_EQ(CString(c.expID), pExp->GetExpID());
        EXPECT_EQ(CString(c.expID) + "-" + c.expName, pExp->GetName());
        EXPECT_EQ(CString(c.slot0), pExp->GetSubsystemName(0));
    }
    // Made once: the same ER experiment again is the first, the other direction a new one.
    const int n = pSet->GetChildCount();
    EXPECT_EQ(pSet->FindPairExperiment("P1", "P2-F", 1, TRUE), pSet->AddPairExperiment("P1", "P2", 1, FALSE));
    EXPECT_EQ(n, pSet->GetChildCount());
    EXPECT_NE(nullptr, pSet->AddPairExperiment("P2", "P1", 1, FALSE));
    EXPECT_EQ(n + 1, pSet->GetChildCount());
    // A subsystem the project does not have gives no experiment, nor does a kind other than those
    // used above, here 5.
    EXPECT_EQ(nullptr, pSet->AddPairExperiment("NONE", "P1", 0, FALSE));
    EXPECT_EQ(nullptr, pSet->AddPairExperiment("P1", "P2", 5, FALSE));

    // An IE experiment is found from its names in any order, not from part of them.
    CHSEAExp* pIE = pSet->NewExperimentFromNames("", 29, "P0", "P1", "IE");
    pIE->SetSubsystemName(2, "P2");
    CHSEASubsystemTable table;
    for (const char* s : {"P2", "P0", "P1"}) table.Add(s);
    EXPECT_EQ(pIE, pSet->FindExperiment(&table, 2));
    // Drops P2 and leaves P0, P1, which is only a part of the three names. The experiment [P0][P2]
    // made above does not fit either.
    table.RemoveAt(0);
    EXPECT_EQ(nullptr, pSet->FindExperiment(&table, 2));

    // The experiments of a numbered IE set carry its number.
    IEExpSetCounter() = 3;
    // The new set takes the counter plus one. Setting it to 3 first makes the number 4, whichever
    // tests ran before.
    auto* pIESet = new CIEExpSet(f.daq);
    f.daq->AddChild(pIESet);
    EXPECT_EQ(4, pIESet->GetNumber());
    EXPECT_EQ(CString("IE000001-4"), pIESet->AddPairExperiment("P0", "P1", 2, FALSE)->GetExpID());
}

// The SEA results of a measured run read the project's measured energy ratio of a pair band by
// band, 0 where the data hold none, as the kind-2 energy ratios store it beside their own.
TEST(DaqEr, TheResultsOfARunReadTheMeasuredEnergyRatio) {
    CFixture_DaqEr f({"A", "B", "C"});
    f.AddErData(96, "A", "B", {0.3, 0.6});
    f.daq->UpdateExpSEAData(TRUE, TRUE, TRUE);
    expseatest::Ref<CSEAProject> results{new CSEAProject(nullptr, 0)};
    IExpSEAResults* pAccess = results->GetResultsAccess();
    struct Case {
        const char *first, *second;
        int band;
        double expected;
    } cases[] = {{"A", "B", 0, 0.3}, {"A", "B", 1, 0.6}, {"A-F", "B-F", 1, 0.6}, {"A", "C", 1, 0.0}};
    for (const Case& c : cases) {
        // Starts at -1 so that the 0 expected for A, C must have been written by the call, which
        // succeeds there too.
        double v = -1.0;
        EXPECT_TRUE(pAccess->GetMeasuredEnergyRatio(c.first, c.second, c.band, v));
        EXPECT_EQ(c.expected, v) << c.first << "/" << c.second << " band " << c.band;
    }
}
