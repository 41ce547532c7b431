/*
 * Derives record parameters as a chain of pure calculations without shared state: the top band's
 * centre fixes the sampling rate, rate and line count fix the block size, and the block size gives
 * resolution and record time. ComputeStart runs the whole chain for the initial values;
 * ChooseLines repeats the last part for another line count and needs the rate already set in the
 * structure.
 */
#include "daq/DaqRecordParams.h"

#include <cmath>

#include "core/GfxCalc.h"

float CDaqRecordParams::SamplingRateFor(double dTopCentre) {
    const float fProduct = static_cast<float>(dTopCentre) * 2.56f;
    if (fProduct <= 12800.0f)
        return 12800.0f;
    if (fProduct <= 25600.0f)
        return 25600.0f;
    if (fProduct <= 51200.0f)
        return 51200.0f;
    return 102400.0f;
}

int CDaqRecordParams::ShownBandwidth(float fRate) {
    // The single-precision factor 0.44999998807907104 applied in double precision.
    return static_cast<int>(static_cast<double>(fRate) * static_cast<double>(0.45f));
}

int CDaqRecordParams::BlockSizeFor(float fRate, int nLines, double dTopCentre) {
    // The negated comparisons also reject NaN. Example: 12800 Hz, 800 lines and a centre of 5000
    // Hz give 2048 samples.
    if (!(dTopCentre > 0.0) || nLines <= 0 || !(fRate > 0.0f))
        return 0;
    return static_cast<int>(CGfxCalc::BlockSizePow2(fRate, static_cast<float>(nLines), static_cast<float>(dTopCentre)));
}

int CDaqRecordParams::FirstLineCountWithin(float fRate, double dTopCentre, double dMaxResolution) {
    // Counts ascend and blocks grow with them, so the first hit is the smallest count. At 12800 Hz
    // and 5000 Hz, 800 lines give 6.25 Hz and 1600 give 3.125 Hz; a limit of 4 Hz returns 1600.
    for (int nLines : kLineCounts) {
        const int nBlock = BlockSizeFor(fRate, nLines, dTopCentre);
        if (nBlock > 0 && fRate / static_cast<float>(nBlock) <= dMaxResolution)
            return nLines;
    }
    return 0;
}

std::vector<int> CDaqRecordParams::OfferedLineCounts(float fRate, double dTopCentre, int nMinLines) {
    std::vector<int> lines;
    for (int nLines : kLineCounts) {
        const int nBlock = BlockSizeFor(fRate, nLines, dTopCentre);
        if (nLines >= nMinLines && nBlock > 0 && static_cast<float>(nBlock) / fRate < kMaxRecordTime)
            lines.push_back(nLines);
    }
    return lines;
}

void CDaqRecordParams::ChooseLines(Start& values, int nLines, double dTopCentre) {
    const int nBlock = BlockSizeFor(values.fRate, nLines, dTopCentre);
    values.nLines = nLines;
    values.bRecordSet = nBlock > 0;
    values.nBlockSize = nBlock;
    values.fResolution = nBlock > 0 ? values.fRate / static_cast<float>(nBlock) : 0.0f;
    values.fRecordTime = nBlock > 0 ? 1.0f / values.fResolution : 0.0f;
}

CDaqRecordParams::Start CDaqRecordParams::ComputeStart(double dTopCentre, double dFirstLower, double dFirstUpper,
                                                       float fStoredTime, bool bFixedBlock, int nOptionLines) {
    Start values;
    values.fRate = SamplingRateFor(dTopCentre);
    values.nBandwidth = ShownBandwidth(values.fRate);
    const double dFirstWidth = dFirstUpper - dFirstLower;
    values.nMinLines = FirstLineCountWithin(values.fRate, dTopCentre, dFirstWidth / 3.0);
    if (values.nMinLines == 0)
        return values;
    if (!(fStoredTime > 0.0f)) {
        // The minimum needs three lines across the first band, the default six. A stored option is
        // taken as it stands, and a search result of 0 leaves bRecordSet false.
        const int nLines = nOptionLines >= 0 ? nOptionLines : FirstLineCountWithin(values.fRate, dTopCentre, dFirstWidth / 6.0);
        ChooseLines(values, nLines, dTopCentre);
        return values;
    }
    int nBlock = 0;
    if (bFixedBlock)
        nBlock = static_cast<int>(CGfxCalc::NextPow2(values.fRate));
    else
        // The product in single precision, as the stored time is: a time of 0.1 s at 12800 Hz
        // is 1280 samples, where the double product of the float 0.1 lies just above 1280.
        nBlock = static_cast<int>(std::ceil(values.fRate * fStoredTime));
    if (nBlock <= 0)
        return values;
    values.bRecordSet = true;
    values.nBlockSize = nBlock;
    values.fResolution = values.fRate / static_cast<float>(nBlock);
    // At 12800 Hz, 0.1 s gives 1280 samples, 10 Hz resolution and 500 lines for a 5000 Hz centre.
    values.nLines = bFixedBlock ? static_cast<int>(dTopCentre / values.fResolution)
                                : static_cast<int>(std::ceil(dTopCentre / values.fResolution));
    values.fRecordTime = fStoredTime;
    return values;
}
