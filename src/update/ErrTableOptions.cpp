/*
 * Keeps the options in two process-wide variables, where the sign of the minimum also tells
 * whether they were set. Both setters go through InitWhenUnset first, so setting one option gives
 * the other its default.
 */
#include "update/ErrTableOptions.h"

#include <vector>

namespace ErrTableOptions_cpp {

// Unset while the minimum is negative.
double g_dMinExpEr = -1.0;
// One range per band index that was set; a band beyond them has the default range.
std::vector<double> g_Ranges;

}  // namespace ErrTableOptions_cpp

using namespace ErrTableOptions_cpp;

BOOL CErrTableOptions::IsSet() { return g_dMinExpEr >= 0.0; }

void CErrTableOptions::InitWhenUnset() {
    if (IsSet()) return;
    g_Ranges.clear();
    g_dMinExpEr = kDefaultMinExpEr;
}

void CErrTableOptions::Reset() {
    g_dMinExpEr = -1.0;
    g_Ranges.clear();
}

double CErrTableOptions::GetMinExpEr() { return IsSet() ? g_dMinExpEr : kDefaultMinExpEr; }

// A value of 0 or more is needed for the options to count as set afterwards.
void CErrTableOptions::SetMinExpEr(double d) {
    InitWhenUnset();
    g_dMinExpEr = d;
}

double CErrTableOptions::GetRange(int nBand) { return IsSet() ? GetStoredRange(nBand) : kDefaultRange; }

BOOL CErrTableOptions::SetRange(int nBand, double d) {
    if (nBand < 0) return FALSE;
    InitWhenUnset();
    // Bands skipped over get the default: setting band 5 first makes six entries, with 0 to 4 at 6
    // dB.
    if (static_cast<std::size_t>(nBand) >= g_Ranges.size()) g_Ranges.resize(static_cast<std::size_t>(nBand) + 1, kDefaultRange);
    g_Ranges[static_cast<std::size_t>(nBand)] = d;
    return TRUE;
}

double CErrTableOptions::GetStoredRange(int nBand) {
    return nBand >= 0 && static_cast<std::size_t>(nBand) < g_Ranges.size() ? g_Ranges[static_cast<std::size_t>(nBand)]
                                                                            : kDefaultRange;
}

// The raw value, -1 while unset, unlike GetMinExpEr.
double CErrTableOptions::GetStoredMinExpEr() { return g_dMinExpEr; }
