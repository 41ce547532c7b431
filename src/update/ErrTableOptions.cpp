#include "update/ErrTableOptions.h"

#include <algorithm>
#include <iterator>

namespace ErrTableOptions_cpp {

// Unset while the minimum is negative.
double g_dMinExpEr = -1.0;
double g_Ranges[CErrTableOptions::kMaxBands] = {};

}  // namespace ErrTableOptions_cpp

using namespace ErrTableOptions_cpp;

BOOL CErrTableOptions::IsSet() { return g_dMinExpEr >= 0.0; }

void CErrTableOptions::InitWhenUnset() {
    if (IsSet()) return;
    std::fill(std::begin(g_Ranges), std::end(g_Ranges), kDefaultRange);
    g_dMinExpEr = kDefaultMinExpEr;
}

void CErrTableOptions::Reset() { g_dMinExpEr = -1.0; }

double CErrTableOptions::GetMinExpEr() { return IsSet() ? g_dMinExpEr : kDefaultMinExpEr; }

void CErrTableOptions::SetMinExpEr(double d) {
    InitWhenUnset();
    g_dMinExpEr = d;
}

double CErrTableOptions::GetRange(int nBand) {
    if (!IsSet() || nBand < 0 || nBand >= kMaxBands) return kDefaultRange;
    return g_Ranges[nBand];
}

BOOL CErrTableOptions::SetRange(int nBand, double d) {
    if (nBand < 0 || nBand >= kMaxBands) return FALSE;
    InitWhenUnset();
    g_Ranges[nBand] = d;
    return TRUE;
}

double CErrTableOptions::GetStoredRange(int nBand) { return nBand >= 0 && nBand < kMaxBands ? g_Ranges[nBand] : 0.0; }

double CErrTableOptions::GetStoredMinExpEr() { return g_dMinExpEr; }
