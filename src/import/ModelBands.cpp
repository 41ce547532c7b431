/*
 * Turns a frequency domain and its limits into matching lists of centres, lower and upper limits
 * and hands them to a band set, which gets empty lists when constant-bandwidth values are refused.
 */
#include "import/ModelBands.h"

#include <cmath>

#include "core/OctaveManager.h"

BOOL GetConstantBandwidthCentres(double dStart, double dEnd, double dBandwidth, std::vector<double>& centres) {
    centres.clear();
    // NaN would slip through the range tests below, because each comparison with it is false.
    if (!std::isfinite(dStart) || !std::isfinite(dEnd) || !std::isfinite(dBandwidth)) return FALSE;
    if (dBandwidth < 1.0 || dStart < 0.0 || dEnd < dStart) return FALSE;
    if ((dEnd - dStart) / dBandwidth >= kMaxConstantBandwidthBands) return FALSE;
    for (double f = std::trunc(dStart); f <= dEnd; f = std::trunc(f + dBandwidth)) {
        // Cutting to whole hertz can shorten the step, so the quotient above may underestimate the
        // count: a bandwidth of 1.9 steps 10, 11, 12. This cap therefore counts the real centres.
        if (centres.size() >= static_cast<std::size_t>(kMaxConstantBandwidthBands)) {
            centres.clear();
            return FALSE;
        }
        centres.push_back(f);
    }
    return TRUE;
}

BOOL BuildModelBands(COctaveManager& bands, int nDomain, double dStart, double dEnd, double dBandwidth) {
    std::vector<double> centres, lowers, uppers;
    BOOL bOk = TRUE;
    if (nDomain == 2) {
        bOk = GetConstantBandwidthCentres(dStart, dEnd, dBandwidth, centres);
        for (double f : centres) {
            lowers.push_back(f - dBandwidth / 2);
            uppers.push_back(f + dBandwidth / 2);
        }
    } else {
        BuildStandardBands(nDomain, dStart, dEnd, centres, lowers, uppers);
    }
    bands.SetBands(nDomain, centres, lowers, uppers);
    return bOk;
}

COctaveManager* CreateModelBands(int nDomain, double dStart, double dEnd, double dBandwidth, BOOL* pbOk) {
    auto* pBands = new COctaveManager;
    BOOL bOk = BuildModelBands(*pBands, nDomain, dStart, dEnd, dBandwidth);
    if (pbOk) *pbOk = bOk;
    return pBands;
}
