// CExpOptions: the display settings of the measurement window's plots, embedded in the
// measurement document. The axis limits and their three switches live only as long as the
// window (the display pages of the options sheet set them); the band type, the colour, the
// input-range index and the noise generator are kept in the application's option key.
#pragma once

#include "platform/base/Object.h"

class CExpOptions : public CObject {
public:
    // Every field 0, then ReadRegistry.
    CExpOptions();

    // Reads "DAQ_GraphBandType", "DAQ_GraphColor", "DAQ_InputRange" and "DAQ_NoiseGenerator"
    // when the option key opens; a missing value or a stored -1 leaves its field unchanged.
    void ReadRegistry();
    // Write "DAQ_GraphBandType" and "DAQ_GraphColor", and "DAQ_NoiseGenerator". TRUE only when
    // the key opened and every write succeeded; a failed first write skips the second.
    BOOL WriteGraphOptions() const;
    BOOL WriteNoiseGenerator() const;

    double AxisXMax = 0;
    double AxisXMin = 0;
    double ForceYMax = 0;
    double ForceYMin = 0;
    double ResponseYMax = 0;
    double ResponseYMin = 0;
    // 1 applies the X limits to every channel plot, the force limits to force records (kind 4),
    // the response limits to response records (kinds 3, 11, 12, 13).
    int ManualX = 0;
    int ManualForce = 0;
    int ManualResponse = 0;
    // 0 plots spectra line by line, any other value per frequency band.
    int BandType = 0;
    int Color = 0;
    int InputRange = 0;
    // The noise type of the output: 0 none, 1 white, 2 pink.
    int NoiseGenerator = 0;
};
