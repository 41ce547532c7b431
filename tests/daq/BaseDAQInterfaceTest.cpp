// The base acquisition interface's bookkeeping: trigger levels, channel flags and records,
// sample counts and the test-signal choice.
#include <gtest/gtest.h>

#include "daq/BaseDAQInterface.h"
#include "daq/NoiseGenerator.h"

namespace {

TEST(BaseDAQInterface, SetTriggerSplitsTheLevelByMode) {
    struct Case {
        const char* what;
        float fLevel;
        int nMode;
        BOOL bResult;
        float fUpper, fLower;
    };
    const Case cases[] = {
        {"negative level, mode 0", -2.5f, 0, TRUE, 0.0f, -2.5f},
        {"positive level, mode 0", 1.5f, 0, TRUE, 1.5f, 0.0f},
        {"mode 1 is symmetric", -2.5f, 1, TRUE, 2.5f, -2.5f},
        {"zero level is refused", 0.0f, 1, FALSE, 7.0f, -7.0f},
        {"another mode stores only the mode", 3.0f, 4, TRUE, 7.0f, -7.0f},
    };
    for (const Case& c : cases) {
        CBaseDAQInterface daq;
        // Priming with level 7 in mode 1 leaves 7 and -7, so each case shows what its own call
        // wrote. The refused zero level and mode 4 must give these two values back, while mode 0
        // with -2.5 must also reset the upper level to 0.
        ASSERT_TRUE(daq.SetTrigger(7.0f, 1));
        EXPECT_EQ(c.bResult, daq.SetTrigger(c.fLevel, c.nMode)) << c.what;
        EXPECT_EQ(c.fUpper, daq.GetUpperTriggerLevel()) << c.what;
        EXPECT_EQ(c.fLower, daq.GetLowerTriggerLevel()) << c.what;
    }
}

TEST(BaseDAQInterface, ChannelFlagsAndRanges) {
    CBaseDAQInterface daq;
    EXPECT_EQ(16, daq.GetChannelCount());
    EXPECT_EQ(kDaqNoValue, daq.GetInputRange(3));
    // The marker for a channel that is not enabled is the lowest finite float, compared exactly.
    EXPECT_EQ(-3.4028235e38f, daq.GetInputRange(3));
    EXPECT_TRUE(daq.EnableChannel(3));
    // The result reports a change of state, so enabling an enabled channel gives FALSE, as does
    // disabling a disabled one.
    EXPECT_FALSE(daq.EnableChannel(3));
    EXPECT_EQ(10.0f, daq.GetInputRange(3));
    // Valid indexes run from 0 to 15.
    EXPECT_FALSE(daq.EnableChannel(16));
    EXPECT_FALSE(daq.DisableChannel(4));
    EXPECT_TRUE(daq.DisableChannel(3));
    EXPECT_EQ(0, daq.GetEnabledChannelCount());
    EXPECT_FALSE(daq.SetExcitationChannel(3)); // disabled
}

TEST(BaseDAQInterface, SetChannelInfoKeepsFloatsGivenAsZero) {
    CBaseDAQInterface daq;
    CHANNELINFO info;
    info.m_nIndex = 2;
    EXPECT_FALSE(daq.SetChannelInfo(info)); // not enabled
    ASSERT_TRUE(daq.EnableChannel(2));
    info.m_strName = "ACC1";
    info.m_nQuantity = 7;
    // A zero in these fields means "not given". The read-back finds 1, 1 and 10 instead, while the
    // name and quantity are taken over.
    info.m_fSensitivity = 0.0f;
    info.m_fChannelLevel = 0.0f;
    info.m_fRange = 0.0f;
    info.m_fLimit = 0.0f;
    ASSERT_TRUE(daq.SetChannelInfo(info));
    CHANNELINFO out;
    // The index is an input here too: it picks the channel to read.
    out.m_nIndex = 2;
    ASSERT_TRUE(daq.GetChannelInfo(out));
    EXPECT_EQ(CString("ACC1"), out.m_strName);
    EXPECT_EQ(7, out.m_nQuantity);
    EXPECT_EQ(1.0f, out.m_fSensitivity);
    EXPECT_EQ(1.0f, out.m_fChannelLevel);
    EXPECT_EQ(10.0f, out.m_fRange);
    // Enabling and describing a channel does not yet count as assigning it.
    EXPECT_TRUE(daq.HasAssignedChannel() == FALSE);
}

TEST(BaseDAQInterface, SampleCountAndRefusedSettings) {
    CBaseDAQInterface daq;
    EXPECT_EQ(16384, daq.GetSampleCount()); // 16384 Hz for 1 s
    EXPECT_FALSE(daq.SetSamplingRate(0.0f));
    EXPECT_FALSE(daq.SetRecordTime(-1.0f));
    // A refused rate must leave the old one in force.
    EXPECT_EQ(16384.0f, daq.GetSamplingRate());
    EXPECT_FALSE(daq.SetRecordMode(2));
    EXPECT_FALSE(daq.SetTriggerParam(-1));
    ASSERT_TRUE(daq.SetRecordTime(0.5f));
    // 16384 Hz for 0.5 s gives 8192 samples.
    EXPECT_EQ(8192, daq.GetSampleCount());
}

TEST(BaseDAQInterface, NoiseTypeKeepsTheGeneratorOfTheSameType) {
    CBaseDAQInterface daq;
    EXPECT_FALSE(daq.StartNoise());
    EXPECT_FALSE(daq.SetNoiseType(5));
    EXPECT_EQ(kDaqNoiseNone, daq.GetNoiseType());
    daq.SetNoiseType(kDaqNoisePink);
    CNoiseGenerator* pFirst = daq.GetNoiseGenerator();
    ASSERT_NE(nullptr, pFirst);
    // Choosing the current type again must not build a new generator, or a pointer fetched earlier
    // would no longer be the one in use.
    EXPECT_TRUE(daq.SetNoiseType(kDaqNoisePink));
    EXPECT_EQ(pFirst, daq.GetNoiseGenerator());
    EXPECT_TRUE(daq.SetNoiseType(kDaqNoiseNone));
    EXPECT_EQ(nullptr, daq.GetNoiseGenerator());
}

} // namespace
