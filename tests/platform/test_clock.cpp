/*
 * Tests the millisecond clock, Delay and periodic timers through a replaceable global clock. The
 * fixture installs a fake that moves only when a test sets or advances it or calls Delay, so tick
 * counts can be checked to the millisecond. The last test goes back to the system clock and
 * compares it with std::chrono.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "clock.h"

namespace {

class OnFakeClock : public ::testing::Test {
 protected:
  void SetUp() override { SetClock(&fake); }
  // The installed clock is global and the fake dies with the fixture, so it must be uninstalled
  // here.
  void TearDown() override { SetClock(nullptr); }
  FakeClock fake{1000};
};

TEST_F(OnFakeClock, MilliSecsAndDelayUseTheInstalledClock) {
  EXPECT_EQ(MilliSecs(), 1000);
  Delay(250);
  EXPECT_EQ(MilliSecs(), 1250);
  Delay(-5);
  EXPECT_EQ(MilliSecs(), 1250);
  // 0x7FFFFFF0 + 0x20 is 0x80000010, which is negative as an int.
  fake.Set(0x7FFFFFF0u);
  const int before = MilliSecs();
  fake.Advance(0x20);
  // The value wraps; the signed difference still measures the time between.
  EXPECT_LT(MilliSecs(), before);
  EXPECT_EQ(static_cast<int>(static_cast<unsigned>(MilliSecs()) - static_cast<unsigned>(before)), 0x20);
}

TEST_F(OnFakeClock, TimerCountsWholePeriodsSinceCreation) {
  // A period at 11 Hz is about 90.9 ms, so 90 ms give no tick and 91 give one; a period cut to 90
  // ms would tick too early.
  const struct {
    float hz;
    int ms;
    int ticks;
  } cases[] = {{2, 0, 0}, {2, 499, 0}, {2, 500, 1}, {2, 999, 1}, {2, 1000, 2}, {2, 60000, 120},
               {11, 90, 0}, {11, 91, 1}, {11, 1000, 11}, {11, 1999, 21}, {0.5f, 1999, 0}, {0.5f, 2000, 1},
               {60, 1000, 60}};
  for (const auto& c : cases) {
    fake.Set(5000);
    auto timer = CreateTimer(c.hz);
    fake.Advance(c.ms);
    EXPECT_EQ(TimerTicks(timer), c.ticks) << c.hz << " Hz after " << c.ms << " ms";
    EXPECT_EQ(TimerTicks(timer), c.ticks) << "reading must not consume ticks";
  }
}

TEST_F(OnFakeClock, StoppedTimerKeepsItsCount) {
  auto timer = CreateTimer(2);
  fake.Advance(1200);
  StopTimer(timer);
  fake.Advance(5000);
  EXPECT_EQ(TimerTicks(timer), 2);
  StopTimer(timer);
  EXPECT_EQ(TimerTicks(timer), 2);
}

TEST_F(OnFakeClock, TimerSurvivesTheClockWrapping) {
  // This is 512 ms before the 32-bit wrap; the 1300 ms in all hold two periods of 500.
  fake.Set(0xFFFFFE00u);
  auto timer = CreateTimer(2);
  fake.Advance(300);
  EXPECT_EQ(TimerTicks(timer), 0);
  fake.Advance(1000);  // past the wrap
  EXPECT_EQ(TimerTicks(timer), 2);
}

TEST_F(OnFakeClock, TimerNeitherJumpsNorGoesBackWhenTheClockDoes) {
  auto timer = CreateTimer(2);
  fake.Advance(600);
  EXPECT_EQ(TimerTicks(timer), 1);
  fake.Set(0);  // set back
  EXPECT_EQ(TimerTicks(timer), 1);
  fake.Advance(500);
  EXPECT_EQ(TimerTicks(timer), 2);

  FakeClock other(123456789);
  SetClock(&other);  // another clock, far ahead
  EXPECT_EQ(TimerTicks(timer), 2);
  other.Advance(500);
  EXPECT_EQ(TimerTicks(timer), 3);
  // The other clock is a local, so it must not stay installed once the test body ends.
  SetClock(&fake);
}

TEST_F(OnFakeClock, TimerWithoutARateNeverTicks) {
  EXPECT_EQ(CreateTimer(0), nullptr);
  EXPECT_EQ(CreateTimer(-3), nullptr);
  EXPECT_EQ(TimerTicks(nullptr), 0);
  StopTimer(nullptr);
}

TEST(SystemClock, IsMonotonicAndDelaySleepsAtLeastThatLong) {
  SetClock(nullptr);
  const auto real = std::chrono::steady_clock::now();
  const int start = MilliSecs();
  Delay(30);
  const int waited = MilliSecs() - start;
  EXPECT_GE(waited, 30);
  EXPECT_LT(waited, 1000);
  EXPECT_GE(std::chrono::steady_clock::now() - real, std::chrono::milliseconds(30));
  auto timer = CreateTimer(100);
  Delay(55);
  // Only a lower bound holds, since a sleep may run long: 55 ms contain five periods of 10 ms.
  EXPECT_GE(TimerTicks(timer), 5);
}

}  // namespace
