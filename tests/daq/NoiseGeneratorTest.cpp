// The test signal: the two noises and the output into a WAV file paced like a device.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "daq/NoiseGenerator.h"
#include "platform/base/CrtRand.h"
#include "platform/audio/AudioSink.h"
#include "platform/base/Path.h"
#include "support/TestContext.h"

namespace {

// Adding 5000 undoes the centring, so v is the raw masked value. Since 10000 = 8192 + 1024 + 512 +
// 256 + 16, only those five bits may be set: a sample of 3208 gives v = 8208 = 8192 + 16 and
// passes, while v = 1 would fail.
TEST(NoiseGenerator, WhiteNoiseTakesTheBitsOf10000CentredOnZero) {
    CWhiteNoiseGenerator white(1, 16, 44100);
    white.FillBuffer(0);
    double dSum = 0;
    for (int i = 0; i < CNoiseGenerator::kBufferSamples; ++i) {
        const int v = white.GetBuffer(0)[i] + 5000;
        EXPECT_EQ(0, v & ~10000) << i;
        dSum += white.GetBuffer(0)[i];
    }
    // If each bit is set half the time, v averages 5000 and the samples average 0. The bound of
    // 300 leaves room for random scatter.
    EXPECT_LT(std::abs(dSum / CNoiseGenerator::kBufferSamples), 300.0);
}

TEST(NoiseGenerator, PinkRowsAreRedrawnWhenTheirCounterBitChanges) {
    CPinkNoiseGenerator pink(1, 16, 44100);
    while (pink.GetCounter() != 0)
        pink.NextSample();
    // Over one turn of the counter: row 0 every sample, all rows on the wrap 31 -> 0.
    for (int nStep = 0; nStep < 32; ++nStep) {
        // Starting from counter 0, the 32 steps visit each counter value once.
        const int nOld = pink.GetCounter();
        const int nNew = nOld == 31 ? 0 : nOld + 1;
        int rows[CPinkNoiseGenerator::kRows];
        for (int i = 0; i < CPinkNoiseGenerator::kRows; ++i)
            rows[i] = pink.GetRow(i);
        // Seeding before the call and again after it lets the test draw the same numbers as the
        // generator. This holds only while NextSample draws once per changed row, from row 0
        // upwards.
        CrtSrand(1000 + nStep);
        const short sample = pink.NextSample();
        CrtSrand(1000 + nStep);
        int nSum = 0;
        for (int i = 0; i < CPinkNoiseGenerator::kRows; ++i) {
            // The XOR marks the bits that change: 3 to 4 is 011 ^ 100 = 111 and redraws rows 0, 1
            // and 2, while 4 to 5 redraws row 0 alone.
            if (((nOld ^ nNew) >> i) & 1)
                rows[i] = CrtRand() % 2000;
            EXPECT_EQ(rows[i], pink.GetRow(i)) << "step " << nStep << " row " << i;
            nSum += rows[i];
        }
        EXPECT_EQ(nNew, pink.GetCounter());
        EXPECT_EQ(nSum - 5000, sample);
        if (nOld == 31)
            EXPECT_EQ(0x1F, nOld ^ nNew);
    }
}

// Read straight from the file as 44 raw bytes. Each field falls on its natural alignment, so no
// padding shifts the later ones; keep that when changing the struct.
struct WaveHeader {
    char riff[4];
    uint32_t nRiff;
    char wave[8];
    uint32_t nFmt;
    uint16_t nFormat, nChannels;
    uint32_t nRate, nBytesPerSec;
    uint16_t nAlign, nBits;
    char data[4];
    uint32_t nData;
};

TEST(NoiseGenerator, WaveFileHoldsWhatWasPlayed) {
    const CString strPath = GetPrivateTempFolder() + "/noise-test.wav";
    using std::chrono::milliseconds;
    {
        CWhiteNoiseGenerator white(1, 16, 44100);
        EXPECT_FALSE(white.Play()); // not open
        white.SetSink(CreateWaveFileSink(strPath));
        ASSERT_TRUE(white.Open());
        ASSERT_TRUE(white.Play());
        std::this_thread::sleep_for(milliseconds(400));
        white.Pause();
        std::this_thread::sleep_for(milliseconds(300));
        ASSERT_TRUE(white.Play()); // resumes
        // Pause must keep the playing thread, so the second Play wakes it and starts no other.
        EXPECT_EQ(1, white.GetThreadStarts());
        std::this_thread::sleep_for(milliseconds(400));
        white.Close();
        EXPECT_FALSE(white.IsOpen());
    }
    std::FILE* pFile = std::fopen(strPath, "rb");
    ASSERT_NE(nullptr, pFile);
    WaveHeader h{};
    ASSERT_EQ(1u, std::fread(&h, sizeof h, 1, pFile));
    std::fseek(pFile, 0, SEEK_END);
    const long nSize = std::ftell(pFile);
    std::fclose(pFile);
    EXPECT_EQ(0, std::memcmp(h.riff, "RIFF", 4));
    EXPECT_EQ(0, std::memcmp(h.wave, "WAVEfmt ", 8));
    EXPECT_EQ(1, h.nFormat);
    EXPECT_EQ(1, h.nChannels);
    EXPECT_EQ(44100u, h.nRate);
    // 44100 samples per second times 2 bytes on one channel.
    EXPECT_EQ(88200u, h.nBytesPerSec);
    EXPECT_EQ(16, h.nBits);
    EXPECT_EQ(static_cast<long>(44 + h.nData), nSize);
    const double dSeconds = h.nData / 88200.0;
    EXPECT_GT(dSeconds, 0.6);  // 0.8 s played; the pause is not in the file
    // With the pause written as well, the file would last about 1.1 s and exceed this bound.
    EXPECT_LT(dSeconds, 0.95);
}

} // namespace

namespace {

// Without a sound device the user is told that nothing plays, though the WAV file is written.
TEST(NoiseGenerator, WithoutASoundDeviceTheUserIsTold) {
    if (AudioDeviceCount() > 0) GTEST_SKIP() << "this machine has a sound device";
    kvtest::CTestContext context;
    std::vector<CString> messages;
    context.onMessage = [&](UINT, const CString& s) { messages.push_back(s); };
    CWhiteNoiseGenerator white(1, 16, 44100);
    white.SetWaveFile(GetPrivateTempFolder() + "/no-device.wav");
    // Open succeeds without a device, and the message has arrived by the time it returns; Play is
    // not needed.
    ASSERT_TRUE(white.Open());
    EXPECT_EQ((std::vector<CString>{"No Sound Output Device"}), messages);
    white.Close();
}

} // namespace
