/*
 * Checks how the headless driver turns seconds into frames, moves the virtual clock and reads
 * dates. A harness is made for each run, the clock may be set, and frames are then advanced by
 * time or by count. A frame stands for 1/60 s, and nothing waits for real time. Scheduled calls
 * and whole seconds must fall on exact frame numbers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "engine/backend/headless/HeadlessHarness.h"
#include "engine/services/Clock.h"
#include "tests/engine/backend/headless/ProbeLayers.h"

namespace engine::test {
namespace {

TEST(FrameDriver, OneSecondIsSixtyFramesAndMovesTheClockByExactlyOneSecond) {
    HeadlessHarness h;
    h.startAt(1000.0);
    h.advance(1.0);
    EXPECT_EQ(h.frames(), 60u);
    EXPECT_EQ(Director::getInstance().getTotalFrames(), 60u);
    // Compared without a tolerance: sixty steps must add up to one second exactly, and 36000 more
    // to 600, though 1/60 has no exact binary form.
    EXPECT_EQ(Clock::getInstance().now(), 1001.0);

    h.advance(600.0);
    EXPECT_EQ(h.frames(), 60u + 36000u);
    EXPECT_EQ(Clock::getInstance().now(), 1601.0) << "steps of 1/60 s must not drift";
}

TEST(FrameDriver, AdvanceRunsTheNearestWholeNumberOfFrames) {
    struct Case {
        double seconds;
        std::uint64_t frames;
    };
    // Seconds times 60, rounded: 0.008 gives 0.48 and so 0, 0.0091 gives 0.546 and so 1, 2.26
    // gives 135.6 and so 136. Negative, NaN and infinite times run no frames.
    const Case cases[] = {
        {0.5, 30},
        {1.0 / 60.0, 1},
        {0.008, 0},  // under half a frame
        {0.0091, 1},
        {2.26, 136},
        {0.0, 0},
        {-1.0, 0},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {std::numeric_limits<double>::infinity(), 0},
    };
    for (const Case& c : cases) {
        // A new harness for each case, so that the count starts at zero.
        HeadlessHarness h;
        h.advance(c.seconds);
        EXPECT_EQ(h.frames(), c.frames) << c.seconds << " s";
    }
}

TEST(FrameDriver, TheClockKeepsItsSecondWithinAFrameAndCrossesItOnTheSixtiethFrame) {
    HeadlessHarness h;
    h.startAt(500.0);
    // 59 frames reach about 500.98, and whole seconds are cut off rather than rounded.
    h.advanceFrames(59);
    EXPECT_EQ(Clock::getInstance().nowSeconds(), 500);
    h.advanceFrames(1);
    EXPECT_EQ(Clock::getInstance().nowSeconds(), 501);
}

// Schedules one call half a second after it enters and notes the frame it fired on.
class TimerLayer : public Layer {
  public:
    static TimerLayer* create() { return createAutoreleased<TimerLayer>(); }
    void onEnter() override {
        Layer::onEnter();
        scheduleOnce(
            "half", [this](float) { firedOnFrame = Director::getInstance().getTotalFrames(); }, 0.5f);
    }
    // Stays 0 until the call has fired, as frames are counted from 1.
    std::uint64_t firedOnFrame = 0;
};

TEST(FrameDriver, ACallScheduledHalfASecondAfterEnteringFiresOnFrameThirty) {
    HeadlessHarness h;
    TimerLayer* layer = TimerLayer::create();
    h.runScene(sceneWith(layer));
    h.advanceFrames(29);
    EXPECT_EQ(layer->firedOnFrame, 0u);
    h.advanceFrames(1);
    EXPECT_EQ(layer->firedOnFrame, 30u);
}

TEST(FrameDriver, ParsesIsoDates) {
    struct Case {
        const char* text;
        std::optional<double> epochSeconds;
    };
    // A missing time means midnight and missing seconds mean zero. An offset is subtracted: 08:00
    // at +02:00 is 06:00 UTC. One second before 1970 is a valid -1, so failure needs an empty
    // optional instead of a special number.
    const Case cases[] = {
        {"2016-01-01T00:00:00Z", 1451606400.0},
        {"2016-12-24T18:30:00Z", 1482604200.0},
        {"2016-02-29T23:59:59Z", 1456790399.0},  // leap day
        {"2016-01-01", 1451606400.0},
        {"2016-01-01T00:00", 1451606400.0},
        {"2015-06-01T08:00:00+02:00", 1433138400.0},
        {"1969-12-31T23:59:59Z", -1.0},
        {"2015-02-29T00:00:00Z", std::nullopt},  // not a leap year
        {"2016-13-01T00:00:00Z", std::nullopt},
        {"2016-01-32", std::nullopt},
        {"2016-01-01T24:00:00Z", std::nullopt},
        {"2016-01-01T12:60:00Z", std::nullopt},
        {"2016-01-01T00:00:00Zjunk", std::nullopt},
        {"2016-1-1", std::nullopt},
        {"", std::nullopt},
        {"yesterday", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FrameDriver::parseIsoDate(c.text), c.epochSeconds) << c.text;
    }
}

TEST(FrameDriver, ABadDateLeavesTheClockAlone) {
    HeadlessHarness h;
    ASSERT_TRUE(h.startAt("2016-06-01T12:00:00Z"));
    // June has 30 days, so this date is refused and the clock must keep the earlier one.
    EXPECT_FALSE(h.startAt("2016-06-31T12:00:00Z"));
    EXPECT_EQ(Clock::getInstance().nowSeconds(), 1464782400);
}

}  // namespace
}  // namespace engine::test
