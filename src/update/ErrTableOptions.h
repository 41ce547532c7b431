// CErrTableOptions: the options of the error tables, shared by every table of the process and by
// the global-CLF data management: the error range (dB) of each band, within which the errors
// that two sources give at a target count as agreeing, and the smallest measured energy ratio
// that a table shows. Both are unset until the options are first set (6 dB and 0.001 then).
#pragma once

#include "platform/base/Types.h"

class CErrTableOptions {
public:
    enum { kMaxBands = 50 };
    static constexpr double kDefaultRange = 6.0;
    static constexpr double kDefaultMinExpEr = 0.001;

    static BOOL IsSet();
    // Sets the defaults when the options were never set; nothing otherwise.
    static void InitWhenUnset();
    // Back to never set.
    static void Reset();
    // 0.001 while the options were never set.
    static double GetMinExpEr();
    static void SetMinExpEr(double d);
    // 6 dB while the options were never set and for a band outside 0 to kMaxBands - 1.
    static double GetRange(int nBand);
    // The stored range of the band (set or not); FALSE outside the table.
    static BOOL SetRange(int nBand, double d);
    static double GetStoredRange(int nBand);
    static double GetStoredMinExpEr();
};
