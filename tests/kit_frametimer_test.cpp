// The measured frame rate, on a clock whose frames the test makes as long as
// it likes: real machines never hit the period to the microsecond.
#include <gtest/gtest.h>

#include <memory>

#include "CFrameTimer.h"
#include "headless/HeadlessBackend.h"

namespace {

class TestClock : public kit::HeadlessBackend {
public:
    uint64_t MicroTicks() override { return now; }
    void SleepUntilMicro(uint64_t) override {}
    uint64_t now = 1000000;
};

class FrameTimer : public ::testing::Test {
protected:
    void SetUp() override {
        auto owned = std::make_unique<TestClock>();
        clock = owned.get();
        kit::SetBackend(std::move(owned));
        timer.SetFPS(30);
    }
    // One frame that took `micros`.
    void Frame(uint64_t micros) {
        clock->now += micros;
        timer.WaitFrame();
    }
    TestClock* clock = nullptr;
    CFrameTimer timer;
};

TEST_F(FrameTimer, ReadsNothingUntilSixteenFramesHaveBeenMeasured) {
    EXPECT_EQ(timer.GetRealFPS(), 0);
    timer.WaitFrame();  // the start of the first frame
    for (int f = 1; f < 16; ++f) {
        Frame(33333);
        EXPECT_EQ(timer.GetRealFPS(), 0) << f << " frames measured";
    }
    Frame(33333);
    EXPECT_EQ(timer.GetRealFPS(), 30);
}

TEST_F(FrameTimer, RoundsTheRateOverTheLastSixteenFramesToTheNearest) {
    struct Case {
        uint64_t micros;
        int fps;
    } cases[] = {
        {33350, 30},  // 29.985: a steady 30 with a little jitter
        {33320, 30},  // 30.012
        {34000, 29},  // 29.41
        {33898, 30},  // 29.5007, just above the half
        {50000, 20},
        {66667, 15},
    };
    for (const Case& c : cases) {
        timer.WaitFrame();
        // A run of slow frames first: only the last sixteen may count.
        for (int f = 0; f < 8; ++f) Frame(100000);
        for (int f = 0; f < 16; ++f) Frame(c.micros);
        EXPECT_EQ(timer.GetRealFPS(), c.fps) << c.micros << " us a frame";
    }
}

}  // namespace
