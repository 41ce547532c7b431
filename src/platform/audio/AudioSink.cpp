/*
 * Plays 16-bit PCM either on the default ALSA device or into a WAV file whose frames are paced
 * against a clock. Both sinks follow one path: Open fixes the format and the queue, Write blocks
 * the writing thread while the queue is full or the sink is paused, and Close completes the
 * output. Pause and Resume reach a waiting Write through flags under a mutex and a condition
 * variable. PlayClipAsync runs a sink's whole life on a detached thread, taking the sink from a
 * replaceable opener function or, without one, from ALSA.
 */
#include "platform/audio/AudioSink.h"

#include <alsa/asoundlib.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace AudioSink_cpp {

// ---- ALSA ----------------------------------------------------------------------------------------
class CAlsaSink : public IAudioSink {
public:
    ~CAlsaSink() override { Close(); }

    BOOL Open(int nChannels, int nSamplesPerSec, int nBitsPerSample, int nPeriodFrames, int nPeriods) override {
        if (nBitsPerSample != 16 || m_pcm != nullptr)
            return FALSE;
        // Mode 0 opens the device in blocking mode, on which Write relies: snd_pcm_writei then
        // waits for room instead of reporting that it would block.
        if (snd_pcm_open(&m_pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) {
            m_pcm = nullptr;
            return FALSE;
        }
        snd_pcm_hw_params_t* pParams = nullptr;
        // The parameter block lives on the stack and goes with this call, so no return path has to
        // free it.
        snd_pcm_hw_params_alloca(&pParams);
        snd_pcm_uframes_t nPeriod = static_cast<snd_pcm_uframes_t>(nPeriodFrames);
        unsigned nRate = static_cast<unsigned>(nSamplesPerSec);
        unsigned nCount = static_cast<unsigned>(nPeriods);
        int dir = 0;
        // The full configuration space must be loaded first and is then narrowed step by step.
        // Access, sample format and channel count must be met exactly or the open fails; rate,
        // period size and period count settle on the nearest values the device offers.
        if (snd_pcm_hw_params_any(m_pcm, pParams) < 0 ||
            snd_pcm_hw_params_set_access(m_pcm, pParams, SND_PCM_ACCESS_RW_INTERLEAVED) < 0 ||
            snd_pcm_hw_params_set_format(m_pcm, pParams, SND_PCM_FORMAT_S16_LE) < 0 ||
            snd_pcm_hw_params_set_channels(m_pcm, pParams, static_cast<unsigned>(nChannels)) < 0 ||
            snd_pcm_hw_params_set_rate_near(m_pcm, pParams, &nRate, &dir) < 0 ||
            snd_pcm_hw_params_set_period_size_near(m_pcm, pParams, &nPeriod, &dir) < 0 ||
            snd_pcm_hw_params_set_periods_near(m_pcm, pParams, &nCount, &dir) < 0 ||
            snd_pcm_hw_params(m_pcm, pParams) < 0) {
            snd_pcm_close(m_pcm);
            m_pcm = nullptr;
            return FALSE;
        }
        m_nChannels = nChannels;
        return TRUE;
    }

    BOOL Write(const short* pSamples, int nFrames) override {
        while (nFrames > 0) {
            {
                // The lock covers only the wait and the check. It is released before the blocking
                // device write, so that Pause and Resume need not wait until the device has taken
                // the frames.
                std::unique_lock<std::mutex> lock(m_mutex);
                m_resumed.wait(lock, [this] { return !m_bPaused || m_bClosing; });
                if (m_bClosing || m_pcm == nullptr)
                    return FALSE;
            }
            snd_pcm_sframes_t n = snd_pcm_writei(m_pcm, pSamples, static_cast<snd_pcm_uframes_t>(nFrames));
            // A negative count is an error such as an underrun. Once ALSA has recovered, the loop
            // offers the same samples again, since neither the pointer nor the count has moved.
            if (n < 0) {
                if (snd_pcm_recover(m_pcm, static_cast<int>(n), 1) < 0)
                    return FALSE;
                continue;
            }
            // The device may take fewer frames than offered. The pointer moves in samples and the
            // count in frames: 512 stereo frames advance it by 1024 shorts.
            pSamples += n * m_nChannels;
            nFrames -= static_cast<int>(n);
        }
        return TRUE;
    }

    void Pause() override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bPaused = true;
        // Dropping silences the device at once and discards the frames still queued in it; they
        // are not played after Resume.
        if (m_pcm != nullptr)
            snd_pcm_drop(m_pcm);
    }

    void Resume() override {
        // A dropped stream takes no frames until it is prepared again. That happens before the
        // lock is released, so a woken writer finds the device ready.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_pcm != nullptr)
            snd_pcm_prepare(m_pcm);
        m_bPaused = false;
        m_resumed.notify_all();
    }

    void Close() override {
        {
            // Raising the flag and waking the writer lets a Write that sits in a pause return
            // FALSE instead of waiting for a Resume.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_bClosing = true;
            m_resumed.notify_all();
        }
        if (m_pcm != nullptr) {
            snd_pcm_drop(m_pcm);
            snd_pcm_close(m_pcm);
            m_pcm = nullptr;
        }
    }

private:
    snd_pcm_t* m_pcm = nullptr;
    int m_nChannels = 1;
    std::mutex m_mutex;
    std::condition_variable m_resumed;
    bool m_bPaused = false;
    bool m_bClosing = false;
};

// ---- WAV file ------------------------------------------------------------------------------------
// Frames go to the file as a device would play them: a Write returns once the frames written
// before, less the queue of nPeriods periods, have been played in real time; a pause stops the
// play clock.
class CWaveFileSink : public IAudioSink {
public:
    explicit CWaveFileSink(const CString& strPath) : m_strPath(strPath) {}
    ~CWaveFileSink() override { Close(); }

    BOOL Open(int nChannels, int nSamplesPerSec, int nBitsPerSample, int nPeriodFrames, int nPeriods) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_pFile != nullptr || nChannels <= 0 || nSamplesPerSec <= 0 || nBitsPerSample != 16)
            return FALSE;
        m_pFile = std::fopen(m_strPath, "wb");
        if (m_pFile == nullptr)
            return FALSE;
        m_nChannels = nChannels;
        m_nRate = nSamplesPerSec;
        // Widened before the multiplication, so that the product is not limited to the range of
        // int.
        m_nQueueFrames = static_cast<long long>(nPeriodFrames) * nPeriods;
        m_nFrames = 0;
        m_bClosing = false;
        m_bPaused = false;
        // The lengths are still zero here; this call reserves the 44 header bytes in front of the
        // samples, and Close fills in the final lengths.
        WriteHeader();
        return TRUE;
    }

    BOOL Write(const short* pSamples, int nFrames) override {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            if (m_bClosing || m_pFile == nullptr)
                return FALSE;
            if (!m_bPaused) {
                // The clock starts with the first Write and not in Open, so time spent before any
                // data exists does not count as played.
                if (!m_bClockRunning) {
                    m_start = Clock::now();
                    m_nPlayedBefore = 0;
                    m_bClockRunning = true;
                }
                // The frames played so far; the queue takes frames up to that plus its length.
                const long long nPlayed = Played();
                // Negative room is the number of frames that must still play first. With 1000
                // frames played, a queue of 4096, 4096 written and 1024 offered, it is 1000 + 4096
                // - 5120 = -24; at 44100 Hz that gives a wait of 544 + 1 microseconds, the 1
                // making up for the rounding down.
                const long long nRoom = nPlayed + m_nQueueFrames - (m_nFrames + nFrames);
                if (nRoom >= 0)
                    break;
                const auto wait = std::chrono::microseconds(-nRoom * 1000000LL / m_nRate + 1);
                // The wait gives up the mutex, so Pause, Resume and Close can get in. Whatever
                // ends it, the loop checks all conditions afresh.
                m_wake.wait_for(lock, wait);
            } else {
                m_wake.wait(lock);
            }
        }
        if (std::fwrite(pSamples, sizeof(short) * static_cast<size_t>(m_nChannels), static_cast<size_t>(nFrames), m_pFile) !=
            static_cast<size_t>(nFrames))
            return FALSE;
        m_nFrames += nFrames;
        return TRUE;
    }

    void Pause() override {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_bPaused)
            return;
        // The position is banked before the clock stops, because Played counts from the last start
        // only.
        if (m_bClockRunning) {
            m_nPlayedBefore = Played();
            m_bClockRunning = false;
        }
        m_bPaused = true;
    }

    void Resume() override {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_bPaused)
            return;
        m_bPaused = false;
        // Playing time counts from now on top of the banked frames, which leaves the length of the
        // pause out.
        m_start = Clock::now();
        m_bClockRunning = true;
        m_wake.notify_all();
    }

    void Close() override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bClosing = true;
        m_wake.notify_all();
        if (m_pFile == nullptr)
            return;
        // Frames still queued were never played: the file holds what was played.
        const long long nPlayed = m_bClockRunning ? Played() : m_nPlayedBefore;
        if (nPlayed < m_nFrames)
            m_nFrames = std::max(nPlayed, 0LL);
        // Written a second time, now with the lengths that belong to the played frames.
        WriteHeader();
        std::fclose(m_pFile);
        m_pFile = nullptr;
        // Cuts off the samples that were written but not played. It must follow fclose, which may
        // still flush buffered samples to the file.
        truncate(m_strPath, static_cast<off_t>(44 + m_nFrames * 2 * m_nChannels));
    }

private:
    using Clock = std::chrono::steady_clock;

    // Needs the mutex held and the clock running. Half a second at 44100 Hz adds 22050 frames to
    // the banked ones; the result is capped at the frames written, as no more than those can have
    // been played.
    long long Played() const {
        const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - m_start).count();
        const long long n = m_nPlayedBefore + elapsed * m_nRate / 1000000LL;
        return std::min(n, m_nFrames);
    }

    // The RIFF length counts everything after its own field: 36 header bytes plus the data. For
    // 100 stereo frames the data length is 400, the RIFF length 436 and the file 444 bytes. The
    // position ends at the end of the file, where Write appends.
    void WriteHeader() {
        const auto nData = static_cast<uint32_t>(m_nFrames * 2 * m_nChannels);
        const auto nRate = static_cast<uint32_t>(m_nRate);
        const auto nChannels = static_cast<uint16_t>(m_nChannels);
        const uint16_t nAlign = static_cast<uint16_t>(2 * m_nChannels);
        const uint32_t nBytesPerSec = nRate * nAlign;
        const uint32_t nRiff = 36 + nData, nFmt = 16;
        const uint16_t nPcm = 1, nBits = 16;
        std::fseek(m_pFile, 0, SEEK_SET);
        std::fwrite("RIFF", 1, 4, m_pFile);
        std::fwrite(&nRiff, 4, 1, m_pFile);
        std::fwrite("WAVEfmt ", 1, 8, m_pFile);
        std::fwrite(&nFmt, 4, 1, m_pFile);
        std::fwrite(&nPcm, 2, 1, m_pFile);
        std::fwrite(&nChannels, 2, 1, m_pFile);
        std::fwrite(&nRate, 4, 1, m_pFile);
        std::fwrite(&nBytesPerSec, 4, 1, m_pFile);
        std::fwrite(&nAlign, 2, 1, m_pFile);
        std::fwrite(&nBits, 2, 1, m_pFile);
        std::fwrite("data", 1, 4, m_pFile);
        std::fwrite(&nData, 4, 1, m_pFile);
        std::fseek(m_pFile, 0, SEEK_END);
    }

    CString m_strPath;
    std::FILE* m_pFile = nullptr;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    int m_nChannels = 1;
    int m_nRate = 44100;
    long long m_nQueueFrames = 0;
    long long m_nFrames = 0;       // frames written
    long long m_nPlayedBefore = 0; // frames played before the play clock last started
    Clock::time_point m_start;
    bool m_bClockRunning = false;
    bool m_bPaused = false;
    bool m_bClosing = false;
};
} // namespace AudioSink_cpp

int AudioDeviceCount() {
    int nCard = -1;
    int nCount = 0;
    // Starting from -1, ALSA steps to the next card number and gives -1 again after the last.
    while (snd_card_next(&nCard) == 0 && nCard >= 0)
        ++nCount;
    return nCount;
}

std::unique_ptr<IAudioSink> CreateAlsaSink() {
    if (AudioDeviceCount() == 0)
        return nullptr;
    return std::make_unique<AudioSink_cpp::CAlsaSink>();
}

std::unique_ptr<IAudioSink> CreateWaveFileSink(const CString& strPath) {
    return std::make_unique<AudioSink_cpp::CWaveFileSink>(strPath);
}

namespace AudioSink_cpp {
std::mutex g_clipOutputMutex;
std::function<std::unique_ptr<IAudioSink>()> g_openClipOutput;
} // namespace AudioSink_cpp

void SetClipOutput(std::function<std::unique_ptr<IAudioSink>()> open) {
    std::lock_guard<std::mutex> lock(AudioSink_cpp::g_clipOutputMutex);
    AudioSink_cpp::g_openClipOutput = std::move(open);
}

void PlayClipAsync(std::vector<short> samples, int nChannels, int nSamplesPerSec) {
    if (samples.empty() || nChannels <= 0 || nSamplesPerSec <= 0)
        return;
    std::unique_ptr<IAudioSink> sink;
    {
        // The opener runs with this mutex held, so it must not call SetClipOutput or PlayClipAsync
        // itself.
        std::lock_guard<std::mutex> lock(AudioSink_cpp::g_clipOutputMutex);
        sink = AudioSink_cpp::g_openClipOutput ? AudioSink_cpp::g_openClipOutput() : CreateAlsaSink();
    }
    if (!sink)
        return;
    // The thread owns the sink and the samples, so the caller need not keep anything alive. A last
    // incomplete frame is left out: 7 samples in stereo make 3 frames.
    std::thread([sink = std::move(sink), samples = std::move(samples), nChannels, nSamplesPerSec] {
        constexpr int kPeriodFrames = 1024, kPeriods = 4;
        if (!sink->Open(nChannels, nSamplesPerSec, 16, kPeriodFrames, kPeriods))
            return;
        // The clip, then a queue of silence: closing drops what is queued, so only silence goes.
        if (sink->Write(samples.data(), static_cast<int>(samples.size()) / nChannels)) {
            // The silence is exactly one queue long. The file sink accepts it only when every clip
            // frame has been played, and its Close then cuts the silence off again.
            const std::vector<short> silence(static_cast<std::size_t>(kPeriodFrames) * kPeriods * nChannels, 0);
            sink->Write(silence.data(), kPeriodFrames * kPeriods);
        }
        sink->Close();
    }).detach();
}
