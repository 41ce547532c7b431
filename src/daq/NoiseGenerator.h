// The test signal: an endless noise played through the sound output from two alternating
// buffers that a refill thread fills while the other plays. CWhiteNoiseGenerator and
// CPinkNoiseGenerator make the samples (both centred on zero).
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/audio/AudioSink.h"

class CNoiseGenerator {
public:
    static constexpr int kBufferSamples = 4096;
    static constexpr int kAmplitude = 10000;

    CNoiseGenerator(int nChannels, int nBitsPerSample, int nSamplesPerSec);
    // Closes the output and joins the refill thread.
    virtual ~CNoiseGenerator();
    CNoiseGenerator(const CNoiseGenerator&) = delete;
    CNoiseGenerator& operator=(const CNoiseGenerator&) = delete;

    // Writes a whole buffer (nothing here).
    virtual void FillBuffer(int nIndex);
    virtual void ClearBuffers();

    // TRUE at once when open. The sound device when one exists, else the WAV file set with
    // SetWaveFile (a file in the temporary folder when none was set), after the message "No
    // Sound Output Device" (nothing excites the structure); the failures show the output's
    // messages and answer FALSE.
    BOOL Open();
    // FALSE when not open; resumes after a pause; otherwise starts the refill thread.
    BOOL Play();
    void Pause();
    // Stops the output, joins the refill thread and closes the output.
    void Close();

    // The output to use in place of the sound device (before Open).
    void SetSink(std::unique_ptr<IAudioSink> pSink);
    void SetWaveFile(const CString& strPath) { m_strWaveFile = strPath; }

    BOOL IsOpen() const { return m_bOpen; }
    BOOL IsPlaying() const { return m_bPlaying; }
    // How many refill threads were started so far.
    int GetThreadStarts() const { return m_nThreadStarts; }
    const short* GetBuffer(int nIndex) const { return m_buffers[nIndex & 1]; }
    int GetAmplitude() const { return m_nAmplitude; }

protected:
    short m_buffers[2][kBufferSamples] = {};
    int m_nAmplitude = kAmplitude;

private:
    void RefillThread();

    int m_nChannels;
    int m_nBitsPerSample;
    int m_nSamplesPerSec;
    int m_nBlockAlign;
    int m_nAvgBytesPerSec;
    std::unique_ptr<IAudioSink> m_pSink;
    CString m_strWaveFile;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::atomic<int> m_bOpen{0};
    std::atomic<int> m_bPlaying{0};
    std::atomic<int> m_bPaused{0};
    int m_nCurrent = 0;
    int m_nThreadStarts = 0;
};

// Samples rand() AND 10000, centred on zero by subtracting 5000.
class CWhiteNoiseGenerator : public CNoiseGenerator {
public:
    CWhiteNoiseGenerator(int nChannels, int nBitsPerSample, int nSamplesPerSec);
    void FillBuffer(int nIndex) override;
};

// Voss's method with five rows of rand() mod 2000: a counter 0..31 redraws row i whenever its
// bit i changes; a sample is the rows' sum centred on zero (minus 5000).
class CPinkNoiseGenerator : public CNoiseGenerator {
public:
    static constexpr int kRows = 5;
    static constexpr int kWrap = 31;
    CPinkNoiseGenerator(int nChannels, int nBitsPerSample, int nSamplesPerSec);
    void FillBuffer(int nIndex) override;
    // One sample: advances the counter, redraws the rows whose bit changed.
    short NextSample();
    int GetRow(int i) const { return m_rows[i]; }
    int GetCounter() const { return m_nCounter; }

private:
    int m_rows[kRows] = {};
    int m_nCounter = 0;
};
