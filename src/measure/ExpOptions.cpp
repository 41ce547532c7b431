/*
 * Moves the plot settings between their fields and the option key; construction reads them once.
 * Storing the noise generator leaves the graph settings alone, and InputRange is read but not
 * written here.
 */
#include "measure/ExpOptions.h"

#include "measure/DAQOptions.h"

CExpOptions::CExpOptions() { ReadRegistry(); }

void CExpOptions::ReadRegistry() {
    ReadDAQRegistryInts({{"DAQ_GraphBandType", &BandType},
                         {"DAQ_GraphColor", &Color},
                         {"DAQ_InputRange", &InputRange},
                         {"DAQ_NoiseGenerator", &NoiseGenerator}});
}

BOOL CExpOptions::WriteGraphOptions() const {
    return WriteDAQRegistryInts({{"DAQ_GraphBandType", BandType}, {"DAQ_GraphColor", Color}});
}

BOOL CExpOptions::WriteNoiseGenerator() const { return WriteDAQRegistryInts({{"DAQ_NoiseGenerator", NoiseGenerator}}); }
