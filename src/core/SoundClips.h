// The program's three sounds, by resource id: short clips of 16-bit stereo PCM at 22 050 Hz,
// tones faded in and out, played asynchronously on the sound output (platform/audio).
#pragma once

#include <vector>

#include "platform/base/Types.h"

enum : UINT {
    IDW_NEXT_EXCITATION = 862,  // a measurement waits for the next excitation (880 Hz, 0.4 s)
    IDW_ACQUISITION_READY = 863,  // the acquisition boxes are ready (660 Hz, 0.4 s)
    IDW_WINDOW_CAPTURED = 887,  // a window was copied to the clipboard (1320 Hz, 0.15 s)
};

inline constexpr int kSoundClipChannels = 2;
inline constexpr int kSoundClipRate = 22050;

// The frames of sound nID (left and right alternating); empty for an id that is none of them.
std::vector<short> MakeSoundClip(UINT nID);
// Plays sound nID asynchronously on the sound output (nothing without one); FALSE for an id
// that is none of them.
BOOL PlaySoundClip(UINT nID);
