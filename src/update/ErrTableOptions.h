// CErrTableOptions: the options of the error tables, shared by every table of the process and by
// the global-CLF data management: the error range (dB) of each band, within which the errors
// that two sources give at a target count as agreeing, and the smallest measured energy ratio
// that a table shows. Both are unset until the options are first set (6 dB and 0.001 then).
#pragma once

#include "platform/base/Types.h"

class CErrTableOptions {
public:
    static constexpr double kDefaultRange = 6.0;
    static constexpr double kDefaultMinExpEr = 0.001;

    static BOOL IsSet();
    // Sets the defaults (every range 6 dB, the minimum 0.001) when the options were never set;
    // nothing otherwise.
    static void InitWhenUnset();
    // Back to never set.
    static void Reset();
    // 0.001 while the options were never set.
    static double GetMinExpEr();
    static void SetMinExpEr(double d);
    // 6 dB while the options were never set; then the band's range (6 dB for a band never set).
    static double GetRange(int nBand);
    // Any band index from 0 on; FALSE for a negative one.
    static BOOL SetRange(int nBand, double d);
    // The stored range of the band (set or not).
    static double GetStoredRange(int nBand);
    static double GetStoredMinExpEr();
};
