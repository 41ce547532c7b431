// Frequency bands of the imported model and of its spectral functions, built from a domain and
// its limits: the standard third-octave (0) and octave (1) tables between start and end, or, for
// the constant-bandwidth domain (2), whole-hertz centres from the start frequency on, one
// bandwidth apart (each centre the previous one plus the bandwidth, cut to a whole number, as
// long as it does not pass the end), each band one bandwidth wide around its centre.
#pragma once

#include <vector>

#include "platform/base/Types.h"

class COctaveManager;

// Largest number of constant-bandwidth bands a model may have.
constexpr int kMaxConstantBandwidthBands = 100000;

// The centres of the constant-bandwidth domain; FALSE (and no centres) when the values cannot
// give bands: a bandwidth below 1 Hz, a start below 0, an end below the start, values that are
// not finite, or more than kMaxConstantBandwidthBands bands.
BOOL GetConstantBandwidthCentres(double dStart, double dEnd, double dBandwidth, std::vector<double>& centres);

// Fills the band set from the domain (-1 and other domains give an empty set of that domain).
// FALSE for a constant-bandwidth domain whose values cannot give bands (the set is then empty).
BOOL BuildModelBands(COctaveManager& bands, int nDomain, double dStart, double dEnd, double dBandwidth);

// A new band set built as above, with the one reference of its creation for the caller.
COctaveManager* CreateModelBands(int nDomain, double dStart, double dEnd, double dBandwidth, BOOL* pbOk = nullptr);
