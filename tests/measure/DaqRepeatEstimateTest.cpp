#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "measure/DaqRepeatEstimate.h"
#include "measure/ExpDataSet.h"
#include "measure/ExpProject.h"
#include "support/MeasuredProjectBuilder.h"

namespace DaqRepeatEstimateTest_cpp {

// Each data set's response of every local point is the constant value; the source spectrum
// is 1, so the total of repeat i is proportional to the mean of the first i values.
CExcitation* AddRepeats(kvtest::CMeasuredProjectBuilder& builder, const std::vector<double>& values) {
    CExcitation* pExc = nullptr;
    for (double v : values)
        pExc = builder.AddExcitation(0, 0, 1, [v](int, int, int, int, int) { return std::complex<double>(v, 0.0); });
    return pExc;
}

// Running means 100, 99.5 and 100.2 converge (99.5 / 100.2 above 0.99); two repeats never do;
// a slot whose last three means differ by more than one per cent does not.
TEST(DaqRepeatEstimate, ConvergesWhenTheLastThreeTotalsAgree) {
    struct Case {
        std::vector<double> values;
        BOOL bConverged;
    } cases[] = {
        {{100.0, 99.0, 101.6}, TRUE},
        {{100.0, 100.0}, FALSE},
        {{100.0, 90.0, 110.0}, FALSE},
        {{100.0, 80.0, 110.0, 100.0, 100.0}, FALSE},
        {{100.0, 80.0, 110.0, 100.0, 100.0, 100.0, 100.0}, TRUE},
    };
    for (const Case& c : cases) {
        kvtest::CMeasuredTestContext context;
        kvtest::CMeasuredProjectBuilder builder(context, 25, {{"A", false, 2}, {"B", false, 1}});
        CExcitation* pExc = AddRepeats(builder, c.values);
        CDaqRepeatEstimate estimate(builder.Project());
        estimate.SetExcitation(pExc);
        EXPECT_TRUE(estimate.Recompute());
        ASSERT_EQ(static_cast<int>(c.values.size()), estimate.GetRecordCount(0));
        ASSERT_EQ(static_cast<int>(c.values.size()), estimate.GetRecordCount(1));
        EXPECT_EQ(c.bConverged, estimate.IsConverged()) << c.values.size();
        EXPECT_EQ(c.bConverged, estimate.IsSlotConverged(0));
        EXPECT_EQ(c.bConverged, estimate.IsSlotConverged(1));
        EXPECT_FLOAT_EQ(1.0f, estimate.GetRecord(0, 0).levels[1]);
        if (c.values[1] == 99.0) EXPECT_NEAR(0.995, estimate.GetRecord(1, 1).levels[0], 1e-4);
        EXPECT_GT(estimate.GetReferenceLevel(0, 0), 0.0f);
        EXPECT_EQ(CString("B"), estimate.GetResponseName());
        EXPECT_EQ(CString("A"), estimate.GetSourceName());
        // Nothing new: nothing recomputed.
        EXPECT_FALSE(estimate.Recompute());
    }
}

// Deleting the second of five data sets recomputes repeats 2 to 4 and keeps the first; a
// response without signal gives level 0 and no verdict of convergence.
TEST(DaqRepeatEstimate, ADeletedDataSetRecomputesTheRepeatsAfterIt) {
    kvtest::CMeasuredTestContext context;
    kvtest::CMeasuredProjectBuilder builder(context, 24, {{"A", false, 3}});
    CExcitation* pExc = AddRepeats(builder, {100.0, 100.0, 100.0, 100.0, 100.0});
    CDaqRepeatEstimate estimate(builder.Project());
    estimate.SetExcitation(pExc);
    ASSERT_TRUE(estimate.Recompute());
    EXPECT_EQ(5, estimate.GetComputedCount());
    EXPECT_TRUE(estimate.IsConverged());
    const CExpDataSet* pFirst = estimate.GetRecord(0, 0).pDataSet;
    pExc->RemoveChild(pExc->GetChild(1), TRUE);
    ASSERT_TRUE(estimate.Recompute());
    EXPECT_EQ(8, estimate.GetComputedCount());
    ASSERT_EQ(4, estimate.GetRecordCount(0));
    EXPECT_EQ(pFirst, estimate.GetRecord(0, 0).pDataSet);
    EXPECT_EQ(pExc->GetDataSet(3), estimate.GetRecord(0, 3).pDataSet);

    kvtest::CMeasuredProjectBuilder silent(context, 24, {{"A", false, 1}});
    CExcitation* pSilent = AddRepeats(silent, {0.0, 0.0, 0.0});
    CDaqRepeatEstimate quiet(silent.Project());
    quiet.SetExcitation(pSilent);
    quiet.Recompute();
    ASSERT_EQ(3, quiet.GetRecordCount(0));
    EXPECT_EQ(0.0f, quiet.GetRecord(0, 2).levels[0]);
    EXPECT_FALSE(quiet.IsConverged());
}

// An impact excitation with no impact upper band (-1) uses the last band of the range.
TEST(DaqRepeatEstimate, ImpactWithoutUpperBandUsesTheLastBand) {
    kvtest::CMeasuredTestContext context;
    kvtest::CMeasuredProjectBuilder builder(context, 24, {{"A", false, 1}});
    CExcitation* pExc = AddRepeats(builder, {100.0, 100.0, 100.0});
    ASSERT_EQ(CExcitation::kKindTapping, pExc->GetID());
    builder.Project()->m_nImpactUpperBand = -1;
    CDaqRepeatEstimate estimate(builder.Project());
    estimate.SetExcitation(pExc);
    estimate.Recompute();
    EXPECT_EQ(builder.Project()->GetBandCount(), estimate.GetBandCount());
    EXPECT_GT(estimate.GetReferenceLevel(0, 0), 0.0f);
    EXPECT_TRUE(estimate.IsConverged());
}

// A stored upper band of any size (a damaged file may hold one) counts no band beyond the band
// tables; the counting never overflows.
TEST(DaqRepeatEstimate, AnUpperBandBeyondTheTablesCountsNoMoreThanThem) {
    kvtest::CMeasuredTestContext context;
    kvtest::CMeasuredProjectBuilder builder(context, 24, {{"A", false, 1}});
    CExcitation* pExc = AddRepeats(builder, {100.0, 100.0, 100.0});
    const int nFirst = builder.Options()->StartFreqIndex;
    for (auto [nFirstBand, nUpper] : {std::pair{nFirst, static_cast<int>(CExpProject::kBandTableSize)},
                                      std::pair{0, 0x7fffffff}, std::pair{nFirst, 0x7fffffff}}) {
        SCOPED_TRACE(nUpper);
        builder.Options()->StartFreqIndex = nFirstBand;
        builder.Project()->m_nImpactUpperBand = nUpper;
        CDaqRepeatEstimate estimate(builder.Project());
        estimate.SetExcitation(pExc);
        estimate.Recompute();
        EXPECT_LE(estimate.GetBandCount(), static_cast<int>(CExpProject::kBandTableSize));
    }
}

}  // namespace DaqRepeatEstimateTest_cpp
