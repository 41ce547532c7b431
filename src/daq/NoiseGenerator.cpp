/*
 * Plays endless noise by handing two buffers in turn to an audio sink. Open settles on a sink,
 * Play queues both buffers and starts a thread that refills and writes them alternately, and Close
 * ends that thread before it destroys the sink. The derived generators differ only in FillBuffer,
 * which the thread calls through the virtual table. The open, playing and paused flags are atomic
 * because the thread and its caller share them.
 */
#include "daq/NoiseGenerator.h"

#include "core/SystemContext.h"
#include "platform/base/Clock.h"
#include "platform/base/CrtRand.h"
#include "platform/base/Path.h"

namespace NoiseGenerator_cpp {
constexpr int kPeriods = 2;
constexpr int kCentre = 5000;

void Show(LPCTSTR lpszText) { GetSystemContext().ShowMessage(0, CString(lpszText)); }
} // namespace NoiseGenerator_cpp

CNoiseGenerator::CNoiseGenerator(int nChannels, int nBitsPerSample, int nSamplesPerSec)
    : m_nChannels(nChannels), m_nBitsPerSample(nBitsPerSample), m_nSamplesPerSec(nSamplesPerSec),
      m_nBlockAlign(nChannels * nBitsPerSample / 8), m_nAvgBytesPerSec(nChannels * nBitsPerSample * nSamplesPerSec / 8) {
    ClearBuffers();
}

CNoiseGenerator::~CNoiseGenerator() { Close(); }

void CNoiseGenerator::FillBuffer(int) {}

void CNoiseGenerator::ClearBuffers() {
    for (auto& buffer : m_buffers)
        for (short& s : buffer)
            s = 0;
}

void CNoiseGenerator::SetSink(std::unique_ptr<IAudioSink> pSink) {
    // Ignored while open, because the refill thread may be writing to the present sink.
    if (!m_bOpen)
        m_pSink = std::move(pSink);
}

BOOL CNoiseGenerator::Open() {
    if (m_bOpen)
        return TRUE;
    if (!m_pSink) {
        if (AudioDeviceCount() > 0) {
            m_pSink = CreateAlsaSink();
            if (!m_pSink) {
                NoiseGenerator_cpp::Show("Noise Generator Cannot determine card capabilities");
                return FALSE;
            }
        } else {
            // Without a sound device nothing excites the structure: the user is told so, and the
            // signal goes to a WAV file, played at a device's pace.
            NoiseGenerator_cpp::Show("No Sound Output Device");
            CString strPath = m_strWaveFile;
            if (strPath.IsEmpty()) {
                const CString strFolder = GetPrivateTempFolder();
                if (strFolder.IsEmpty())
                    return FALSE;
                strPath = strFolder + "/test-signal.wav";
            }
            m_pSink = CreateWaveFileSink(strPath);
        }
    }
    // The sink counts frames, not samples: two channels make 4096 / 2 = 2048 frames per buffer.
    if (!m_pSink->Open(m_nChannels, m_nSamplesPerSec, m_nBitsPerSample, kBufferSamples / m_nChannels,
                       NoiseGenerator_cpp::kPeriods)) {
        // Dropping the sink lets a later Open choose one afresh.
        m_pSink.reset();
        NoiseGenerator_cpp::Show("Noise Generator Cannot Open Sound Device");
        return FALSE;
    }
    m_bOpen = 1;
    return TRUE;
}

BOOL CNoiseGenerator::Play() {
    if (!m_bOpen)
        return FALSE;
    if (m_bPlaying) {
        if (m_bPaused) {
            m_bPaused = 0;
            m_pSink->Resume();
        }
        return TRUE;
    }
    // Assigning to a std::thread that is still joinable ends the program, so an earlier one is
    // joined first.
    if (m_thread.joinable())
        m_thread.join();
    // Set before the thread starts, since its loop runs only while this flag is set.
    m_bPlaying = 1;
    m_bPaused = 0;
    // Both buffers are queued; the refill thread then refills each one as it has been played.
    for (int i = 0; i < 2; ++i) {
        if (!m_pSink->Write(m_buffers[i], kBufferSamples / m_nChannels)) {
            m_bPlaying = 0;
            NoiseGenerator_cpp::Show("Noise Generator Cannot Add Buffer !");
            return FALSE;
        }
    }
    m_nCurrent = 1;
    ++m_nThreadStarts;
    m_thread = std::thread(&CNoiseGenerator::RefillThread, this);
    return TRUE;
}

void CNoiseGenerator::RefillThread() {
    int nIndex = 0;
    // The loop has no timer of its own; Write sets the pace, and a failed Write ends the thread.
    while (m_bPlaying) {
        FillBuffer(nIndex);
        if (!m_pSink->Write(m_buffers[nIndex], kBufferSamples / m_nChannels))
            break;
        nIndex ^= 1;
    }
}

void CNoiseGenerator::Pause() {
    if (m_bOpen && !m_bPaused) {
        m_bPaused = 1;
        m_pSink->Pause();
    }
}

void CNoiseGenerator::Close() {
    if (!m_bOpen) {
        if (m_thread.joinable())
            m_thread.join();
        return;
    }
    Pause();
    // Cleared before the sink closes, so that the woken thread finds it zero and leaves its loop.
    // The sink is destroyed only after the join, because the thread uses it until then.
    m_bPlaying = 0;
    m_pSink->Close(); // wakes the refill thread, which then ends
    if (m_thread.joinable())
        m_thread.join();
    m_pSink.reset();
    m_bPaused = 0;
    m_bOpen = 0;
}

// ---- white noise ---------------------------------------------------------------------------------
CWhiteNoiseGenerator::CWhiteNoiseGenerator(int nChannels, int nBitsPerSample, int nSamplesPerSec)
    : CNoiseGenerator(nChannels, nBitsPerSample, nSamplesPerSec) {
    // The base constructor cannot reach this override, so the buffers are filled here; otherwise
    // the first Play would queue silence.
    FillBuffer(0);
    FillBuffer(1);
}

void CWhiteNoiseGenerator::FillBuffer(int nIndex) {
    // The mask keeps the value within 0..10000, so a sample lies within -5000..5000 and fits a
    // short.
    for (short& s : m_buffers[nIndex & 1])
        s = static_cast<short>((CrtRand() & m_nAmplitude) - NoiseGenerator_cpp::kCentre);
}

// ---- pink noise ----------------------------------------------------------------------------------
CPinkNoiseGenerator::CPinkNoiseGenerator(int nChannels, int nBitsPerSample, int nSamplesPerSec)
    : CNoiseGenerator(nChannels, nBitsPerSample, nSamplesPerSec) {
    for (int& row : m_rows)
        row = CrtRand() % (m_nAmplitude / kRows);
    FillBuffer(0);
    FillBuffer(1);
}

short CPinkNoiseGenerator::NextSample() {
    const int nNext = m_nCounter + 1 > kWrap ? 0 : m_nCounter + 1;
    // Going from 3 to 4 changes bits 0, 1 and 2, so three rows are redrawn; the wrap from 31 to 0
    // redraws all five. Low rows thus change often and high rows seldom. Each row is at most 1999,
    // so a sample lies within -5000..4995.
    for (int i = 0; i < kRows; ++i)
        if (((m_nCounter ^ nNext) >> i) & 1)
            m_rows[i] = CrtRand() % (m_nAmplitude / kRows);
    m_nCounter = nNext;
    int nSum = 0;
    for (int row : m_rows)
        nSum += row;
    return static_cast<short>(nSum - NoiseGenerator_cpp::kCentre);
}

void CPinkNoiseGenerator::FillBuffer(int nIndex) {
    for (short& s : m_buffers[nIndex & 1])
        s = NextSample();
}
