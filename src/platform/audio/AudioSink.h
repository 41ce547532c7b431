// A PCM sound output with a queue of a few periods: the sound device through ALSA where one
// exists, else a WAV file written at the pace a device would play it. Write blocks until the
// output can take the frames, so a writer that refills one period while the other plays keeps
// the output fed.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/base/String.h"

class IAudioSink {
public:
    virtual ~IAudioSink() = default;
    // FALSE when the output cannot be opened with that format.
    virtual BOOL Open(int nChannels, int nSamplesPerSec, int nBitsPerSample, int nPeriodFrames, int nPeriods) = 0;
    // Queues the frames (interleaved 16-bit samples); FALSE on a failure of the output.
    virtual BOOL Write(const short* pSamples, int nFrames) = 0;
    // The output stops playing and resumes; frames written meanwhile wait.
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    // Drops what is queued and closes the output (a WAV file is completed).
    virtual void Close() = 0;
};

// The number of sound devices ALSA knows (cards).
int AudioDeviceCount();
// The default ALSA device, or null when ALSA has none.
std::unique_ptr<IAudioSink> CreateAlsaSink();
// A WAV file at the path, paced in real time like a device.
std::unique_ptr<IAudioSink> CreateWaveFileSink(const CString& strPath);

// Plays a short clip (interleaved 16-bit frames) asynchronously to its end on the clip output:
// the default ALSA device unless another output was set; nothing when there is none.
void PlayClipAsync(std::vector<short> samples, int nChannels, int nSamplesPerSec);
// The output each clip is played on, made anew for each on the calling thread (an empty
// function: the default device). Tests set one.
void SetClipOutput(std::function<std::unique_ptr<IAudioSink>()> open);
