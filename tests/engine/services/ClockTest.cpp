/*
 * Drives the process-wide clock through its virtual and its system mode and compares the
 * whole-second reading with the fractional one. A case first calls setTime, which makes the clock
 * virtual, and then moves it with advance. Since the instance is shared, the fixture's destructor
 * puts it back on system time, so a date set in one case does not reach the next.
 */
#include "engine/services/Clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

namespace engine {
namespace {

class ClockTest : public testing::Test {
  public:
    ~ClockTest() override { clock.useSystemClock(); }

  protected:
    Clock& clock = Clock::getInstance();
};

// 2013-12-24 08:00:00 UTC
constexpr std::time_t kChristmasEve = 1387872000;

TEST_F(ClockTest, SetTimeFixesTheDateUntilAdvanced) {
    clock.setTime(static_cast<double>(kChristmasEve));
    EXPECT_TRUE(clock.isVirtual());
    EXPECT_EQ(clock.nowSeconds(), kChristmasEve);
    EXPECT_DOUBLE_EQ(clock.now(), static_cast<double>(kChristmasEve));

    clock.advance(2.5);
    EXPECT_EQ(clock.nowSeconds(), kChristmasEve + 2);
    EXPECT_DOUBLE_EQ(clock.now(), static_cast<double>(kChristmasEve) + 2.5);
}

TEST_F(ClockTest, SixtyFramesOfASixtiethMakeExactlyOneSecond) {
    clock.setTime(static_cast<double>(kChristmasEve));
    // Starting at 1 gives 59 steps; the sixtieth comes on its own below. 1.0 / 60.0 has no exact
    // binary form, so a plain running sum may end just short of the second and be rounded down.
    for (int frame = 1; frame < 60; ++frame) {
        clock.advance(1.0 / 60.0);
    }
    EXPECT_EQ(clock.nowSeconds(), kChristmasEve) << "59 frames stay within the second";
    clock.advance(1.0 / 60.0);
    EXPECT_EQ(clock.nowSeconds(), kChristmasEve + 1);

    // 216000 further steps give rounding errors time to add up across a whole second.
    for (int frame = 0; frame < 60 * 3600; ++frame) {
        clock.advance(1.0 / 60.0);
    }
    EXPECT_EQ(clock.nowSeconds(), kChristmasEve + 1 + 3600);
}

TEST_F(ClockTest, IgnoresStepsThatAreNotForward) {
    clock.setTime(100.25);
    for (const double step : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        clock.advance(step);
        EXPECT_DOUBLE_EQ(clock.now(), 100.25) << step;
    }
    clock.setTime(std::nan(""));
    EXPECT_DOUBLE_EQ(clock.now(), 100.25);
}

TEST_F(ClockTest, MomentsBeforeTheEpochRoundDownToTheirSecond) {
    // Rounding down turns -0.5 into -1, where truncation would give 0.
    clock.setTime(-0.5);
    EXPECT_EQ(clock.nowSeconds(), -1);
    EXPECT_DOUBLE_EQ(clock.now(), -0.5);
}

TEST_F(ClockTest, RealModeFollowsTheSystemClockAndIgnoresAdvance) {
    clock.setTime(0.0);
    clock.useSystemClock();
    EXPECT_FALSE(clock.isVirtual());

    // The second may change between readings, so the result is bracketed rather than compared with
    // one value. An advance that took effect would push it 3600 past the upper bound.
    const auto before = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    clock.advance(3600.0);
    const std::time_t seen = clock.nowSeconds();
    const auto after = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    EXPECT_GE(seen, before);
    EXPECT_LE(seen, after);
}

}  // namespace
}  // namespace engine
