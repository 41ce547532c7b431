// The serial-number range of the model updates of one band: the acoustic stage notes the serial
// number of the model's newest update log when layer 0 of a band starts and when it ends.
#pragma once

struct CAHPSNRecorder {
    struct SNRec {
        int nFirstSN = 0;
        int nLastSN = 0;
    };
};
