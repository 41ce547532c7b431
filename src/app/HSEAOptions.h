// The options of one project. Only the display values that the spectra and tables read so far.
#pragma once

#include "platform/base/CmdTarget.h"

class CHSEAOptions : public CCmdTarget {
    DECLARE_DYNCREATE(CHSEAOptions)
public:
    CHSEAOptions();

    // Values of kind 64 are shown as sound pressure levels in decibels when set (0 or 1).
    int m_nShowDB = 0;
    // Decimal places of numbers in tables.
    int m_nDecimalPlaces = 2;
};
