// The record parameters derived from the bands: rate and shown bandwidth from the top band,
// block size and record time of a line count, the line counts offered and the start values.
#include <gtest/gtest.h>

#include "daq/DaqRecordParams.h"

namespace {

TEST(DaqRecordParams, RateAndBandwidthFollowTheTopBand) {
    struct Case {
        double dTop;
        float fRate;
        int nBandwidth;
    };
    const Case cases[] = {{5000.0, 12800.0f, 5759}, {5001.0, 25600.0f, 11519}, {10000.0, 25600.0f, 11519},
                          {20000.0, 51200.0f, 23039}, {20001.0, 102400.0f, 46079}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dTop);
        EXPECT_EQ(CDaqRecordParams::SamplingRateFor(c.dTop), c.fRate);
        EXPECT_EQ(CDaqRecordParams::ShownBandwidth(c.fRate), c.nBandwidth);
    }
}

TEST(DaqRecordParams, LineCountsGiveBlockSizeAndRecordTime) {
    EXPECT_EQ(CDaqRecordParams::BlockSizeFor(12800.0f, 800, 5000.0), 2048);
    CDaqRecordParams::Start values;
    values.fRate = 12800.0f;
    CDaqRecordParams::ChooseLines(values, 800, 5000.0);
    EXPECT_TRUE(values.bRecordSet);
    EXPECT_EQ(values.nBlockSize, 2048);
    EXPECT_FLOAT_EQ(values.fRecordTime, 0.16f);
    EXPECT_FLOAT_EQ(values.fResolution, 6.25f);
    // 12800 lines would take 2.56 s: not offered; neither are counts below the minimum.
    EXPECT_EQ(CDaqRecordParams::OfferedLineCounts(12800.0f, 5000.0, 800), (std::vector<int>{800, 1600, 3200, 6400}));
    EXPECT_EQ(CDaqRecordParams::OfferedLineCounts(12800.0f, 5000.0, 1600), (std::vector<int>{1600, 3200, 6400}));
    // Without bands nothing is derived.
    EXPECT_EQ(CDaqRecordParams::BlockSizeFor(12800.0f, 800, 0.0), 0);
    EXPECT_TRUE(CDaqRecordParams::OfferedLineCounts(12800.0f, 0.0, 800).empty());
}

TEST(DaqRecordParams, StartValuesFromTheStoredRecordTimeOrTheLineOption) {
    // A first band 40 to 60 Hz: 800 lines (6.25 Hz) are within a third, and
    // 1600 lines (3.125 Hz) the first within a sixth.
    auto start = CDaqRecordParams::ComputeStart(5000.0, 40.0, 60.0, 0.0f, false, -1);
    EXPECT_EQ(start.fRate, 12800.0f);
    EXPECT_EQ(start.nMinLines, 800);
    EXPECT_EQ(start.nLines, 1600);
    EXPECT_EQ(start.nBlockSize, 4096);
    EXPECT_FLOAT_EQ(start.fRecordTime, 0.32f);

    // The stored line count option wins over the sixth.
    start = CDaqRecordParams::ComputeStart(5000.0, 40.0, 60.0, 0.0f, false, 3200);
    EXPECT_EQ(start.nLines, 3200);
    EXPECT_EQ(start.nBlockSize, 8192);

    // A stored record time: N = ceil(r T), lines = ceil(top / resolution); the time stays.
    start = CDaqRecordParams::ComputeStart(5000.0, 40.0, 60.0, 0.5f, false, -1);
    EXPECT_EQ(start.nBlockSize, 6400);
    EXPECT_FLOAT_EQ(start.fResolution, 2.0f);
    EXPECT_EQ(start.nLines, 2500);
    EXPECT_FLOAT_EQ(start.fRecordTime, 0.5f);

    // A time that is no exact float still gives its whole number of samples.
    start = CDaqRecordParams::ComputeStart(5000.0, 40.0, 60.0, 0.1f, false, -1);
    EXPECT_EQ(start.nBlockSize, 1280);
    EXPECT_EQ(start.nLines, 500);

    // Fixed blocks: N = the power of two not below the rate.
    start = CDaqRecordParams::ComputeStart(5000.0, 40.0, 60.0, 0.5f, true, -1);
    EXPECT_EQ(start.nBlockSize, 16384);
    EXPECT_EQ(start.nLines, 6400);

    // A first band too narrow for any line count: only rate and bandwidth.
    start = CDaqRecordParams::ComputeStart(5000.0, 100.0, 100.5, 0.0f, false, -1);
    EXPECT_EQ(start.nMinLines, 0);
    EXPECT_FALSE(start.bRecordSet);
    EXPECT_EQ(start.nBandwidth, 5759);
}

}  // namespace
