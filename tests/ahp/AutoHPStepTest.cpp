// The frame that the flow-chart steps share: timer record, abort test at entry, entry and leave
// lines, and the flags after a sub-step.
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

#include "ahp/AutoHPStep.h"
#include "support/HybridFixture.h"

using kvtest::CAHPFixture;

namespace {

// Steps written the way the stages write theirs.
class CStepProbe : public CAutoHP {
public:
    int Box() {
        AHP_STEP_FRAME("Box", -1);
        AHP_STEP_TRACE("Box");
        AHP_TRACE("(PB1)\tgo to YES");
        return 1;
    }
    int Failing() {
        AHP_STEP_FRAME("Failing", -1);
        AHP_STEP_TRACE("Failing");
        throw std::runtime_error("look-up failed");
    }
    // Runs the sub-step per item; counts the items worked on.
    int Driver(int nItems, const std::function<void(int)>& subStep) {
        AHP_STEP_FRAME("Driver", -1);
        int nDone = 0;
        for (int i = 0; i < nItems; ++i) {
            subStep(i);
            if (!ResumeAfterLoopAbort()) return nDone;
            ++nDone;
        }
        return nDone;
    }
};

std::string StepFileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The timer log of a run, open for a test without one (closed with the scope).
struct StepTimeLog {
    StepTimeLog() { OpenNamedLog("IO_TIME_LOG"); }
    ~StepTimeLog() { CloseNamedLog("IO_TIME_LOG"); }
};

std::size_t StepCount(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) ++n;
    return n;
}

}  // namespace

TEST(AutoHPStep, AStepTracesItsEntryBoxAndLeaveInsideItsTimerRecord) {
    CAHPFixture f;
    {
        StepTimeLog timeLog;
        CStepProbe ahp;
        EXPECT_EQ(ahp.Box(), 1);
    }
    const std::string out = StepFileText(f.LogFiles("Output_").at(0));
    const std::size_t in = out.find("-> Box\r\n"), box = out.find("(PB1)\tgo to YES\r\n"), leave = out.find("<- Box\r\n");
    ASSERT_NE(in, std::string::npos);
    ASSERT_NE(box, std::string::npos);
    ASSERT_NE(leave, std::string::npos);
    EXPECT_LT(in, box);
    EXPECT_LT(box, leave);
    const std::string times = StepFileText(f.LogFiles("IO_TIME_LOG_").at(0));
    EXPECT_EQ(StepCount(times, "\tCAutoHP::Box\t"), 1u);
}

TEST(AutoHPStep, AStepEnteredOnAbortWritesItsTimerRecordOnly) {
    CAHPFixture f;
    {
        StepTimeLog timeLog;
        CStepProbe ahp;
        g_bAHPAbort = 1;
        EXPECT_EQ(ahp.Box(), -1);
        g_bAHPAbort = 0;
    }
    // The process log held no line, so the object took it away with it.
    EXPECT_TRUE(f.LogFiles("Output_").empty());
    EXPECT_EQ(StepCount(StepFileText(f.LogFiles("IO_TIME_LOG_").at(0)), "\tCAutoHP::Box\t"), 1u);
}

TEST(AutoHPStep, ATraceRecordStepLeftByAnExceptionWritesItsLeaveLine) {
    CAHPFixture f;
    {
        StepTimeLog timeLog;
        CStepProbe ahp;
        EXPECT_THROW(ahp.Failing(), std::runtime_error);
    }
    const std::string out = StepFileText(f.LogFiles("Output_").at(0));
    EXPECT_NE(out.find("-> Failing\r\n"), std::string::npos);
    EXPECT_NE(out.find("<- Failing\r\n"), std::string::npos);
    EXPECT_EQ(StepCount(StepFileText(f.LogFiles("IO_TIME_LOG_").at(0)), "\tCAutoHP::Failing\t"), 1u);
}

TEST(AutoHPStep, FlagsAfterASubStep) {
    CAHPFixture f;
    CStepProbe ahp;
    // A loop abort on item 1 ends only that item's work: both flags are cleared, work goes on.
    EXPECT_EQ(ahp.Driver(3, [](int i) {
        if (i == 1) RequestAHPAbort(kAHPAbortRepeatLimit);
    }), 3);
    EXPECT_EQ(g_bAHPAbort.load(), 0);
    EXPECT_EQ(g_bAHPLoopAbort.load(), 0);
    EXPECT_EQ(g_nAHPAbortCause.load(), kAHPAbortNone);
    // A stop on item 1 ends the driver; the flag stays set.
    EXPECT_EQ(ahp.Driver(3, [](int i) {
        if (i == 1) RequestAHPAbort(kAHPAbortUser);
    }), 1);
    EXPECT_EQ(g_bAHPAbort.load(), 1);
    ClearAHPAbort();
    // A stop while a loop abort is pending, and a loop abort after a stop, keep the stop.
    for (const auto& causes : {std::pair{kAHPAbortRepeatLimit, kAHPAbortUser}, std::pair{kAHPAbortUser, kAHPAbortRepeatLimit},
                               std::pair{kAHPAbortFailure, kAHPAbortRepeatLimit}}) {
        EXPECT_EQ(ahp.Driver(3, [&](int i) {
            if (i == 1) {
                RequestAHPAbort(causes.first);
                RequestAHPAbort(causes.second);
            }
        }), 1) << causes.first << " " << causes.second;
        EXPECT_EQ(g_bAHPAbort.load(), 1);
        EXPECT_NE(g_nAHPAbortCause.load(), kAHPAbortRepeatLimit);
        ClearAHPAbort();
    }
}
