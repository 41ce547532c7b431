// The record parameters that the acquisition settings derive from the bands of a measurement:
// the sampling rate from the top band, the bandwidth shown for it, the block size and record
// time of a line count, the line counts offered, and the start values from a stored record time.
#pragma once

#include <vector>

class CDaqRecordParams {
public:
    // The spectral line counts a record can have, smallest first.
    static constexpr int kLineCounts[5] = {800, 1600, 3200, 6400, 12800};
    // Line counts whose record time reaches this many seconds are not offered.
    static constexpr float kMaxRecordTime = 2.0f;

    // 12800, 25600, 51200 or 102400 Hz: the smallest that holds 2.56 x the top band's centre
    // (the product formed in single precision).
    static float SamplingRateFor(double dTopCentre);
    // The bandwidth shown for a rate: rate x 0.45 (the single-precision factor), truncated:
    // 5759, 11519, 23039 or 46079 Hz.
    static int ShownBandwidth(float fRate);
    // The power of two nearest to rate x lines / top centre; 0 without a positive top centre or
    // line count.
    static int BlockSizeFor(float fRate, int nLines, double dTopCentre);
    // The first line count whose resolution is at most dMaxResolution; 0 when none.
    static int FirstLineCountWithin(float fRate, double dTopCentre, double dMaxResolution);
    // The line counts not below the minimum whose record time stays below kMaxRecordTime.
    static std::vector<int> OfferedLineCounts(float fRate, double dTopCentre, int nMinLines);

    // The values a settings dialog starts with.
    struct Start {
        float fRate = 0.0f;
        int nBandwidth = 0;
        int nMinLines = 0;
        // Whether the line count, block size, resolution and record time below are set (false
        // when no line count reaches the first band's resolution).
        bool bRecordSet = false;
        int nLines = 0;
        int nBlockSize = 0;
        float fResolution = 0.0f;
        float fRecordTime = 0.0f;
    };
    // From the top band's centre, the first band's limits, the stored record time (not positive:
    // none), the fixed-block flag and the stored line count option (nOptionLines < 0: absent).
    static Start ComputeStart(double dTopCentre, double dFirstLower, double dFirstUpper, float fStoredTime,
                              bool bFixedBlock, int nOptionLines);
    // Block size, resolution and record time of a chosen line count (the rate and the top centre
    // as in the start values); bRecordSet false when the count gives no block.
    static void ChooseLines(Start& values, int nLines, double dTopCentre);
};
