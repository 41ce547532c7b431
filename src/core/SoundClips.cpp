#include "core/SoundClips.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSink.h"

std::vector<short> MakeSoundClip(UINT nID) {
    double dFrequency = 0, dSeconds = 0;
    switch (nID) {
        case IDW_NEXT_EXCITATION: dFrequency = 880.0, dSeconds = 0.4; break;
        case IDW_ACQUISITION_READY: dFrequency = 660.0, dSeconds = 0.4; break;
        case IDW_WINDOW_CAPTURED: dFrequency = 1320.0, dSeconds = 0.15; break;
        default: return {};
    }
    const int nFrames = static_cast<int>(kSoundClipRate * dSeconds);
    std::vector<short> samples(static_cast<std::size_t>(nFrames) * kSoundClipChannels);
    for (int i = 0; i < nFrames; i++) {
        // 20 ms fades keep the ends from clicking.
        const double fade = std::min(1.0, std::min(i, nFrames - i) / (kSoundClipRate * 0.02));
        const auto v = static_cast<short>(8000.0 * fade * std::sin(2.0 * 3.14159265358979 * dFrequency * i / kSoundClipRate));
        for (int c = 0; c < kSoundClipChannels; c++) samples[static_cast<std::size_t>(i) * kSoundClipChannels + c] = v;
    }
    return samples;
}

BOOL PlaySoundClip(UINT nID) {
    std::vector<short> samples = MakeSoundClip(nID);
    if (samples.empty()) return FALSE;
    PlayClipAsync(std::move(samples), kSoundClipChannels, kSoundClipRate);
    return TRUE;
}
