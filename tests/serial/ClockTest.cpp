/*
 * Tests the serial layer's clock: the zero point set by StartClock, ElapsedMs measured in the
 * active counter's frequency, and DelayMs never ending early. With the real PosixCounter, it also
 * checks that readings stay inside the monotonic clock.
 */
#include <gtest/gtest.h>

#include <time.h>

#include <cmath>
#include <limits>

#include "serial/PosixSerialPlatform.h"
#include "SerialFakes.h"

namespace {

TEST(Clock, DelayNeverReturnsEarly) {
  for (const double ms : {0.5, 5.0, 10.0, 100.0, 400.0}) {
    SerialFakes fakes;  // steps 10 µs per reading
    StartClock();
    const double start = ElapsedMs();
    DelayMs(ms);
    EXPECT_GE(ElapsedMs() - start, ms) << ms;
  }
}

TEST(Clock, DelayOfNothingReadsTheClockTwice) {
  // Zero, negative and NaN delays each end after just two readings of the clock.
  for (const double ms : {0.0, -1.0, -1e9, std::numeric_limits<double>::quiet_NaN()}) {
    SerialFakes fakes;
    StartClock();
    const int before = fakes.clock.Reads();
    DelayMs(ms);
    EXPECT_EQ(fakes.clock.Reads() - before, 2) << ms;
  }
}

TEST(Clock, ReadingThatMeetsTheDueMomentEndsTheDelay) {
  SerialFakes fakes;
  FakeCounter wholeMs(1000000);
  serial::UseCounter(&wholeMs);
  StartClock();  // reads 0; the delay starts at 1 and reads 2, 3, then 4, which is due
  DelayMs(3.0);
  EXPECT_EQ(wholeMs.Reads(), 5);
}

TEST(Clock, StartClockMovesTheZeroPoint) {
  SerialFakes fakes;
  fakes.clock.SetNs(5000000000);
  StartClock();
  EXPECT_NEAR(ElapsedMs(), 0.0, 0.1);
  fakes.clock.AdvanceMs(250);
  EXPECT_NEAR(ElapsedMs(), 250.0, 0.1);
  StartClock();
  EXPECT_NEAR(ElapsedMs(), 0.0, 0.1);
}

TEST(Clock, BeforeStartTheCounterTicksAt1193kHz) {
  SerialFakes fakes;
  fakes.clock.SetNs(1000000);
  // Before StartClock, the raw reading counts as ticks of 0.000838 ms each, so 1000000 ticks are
  // expected to read as 838 ms.
  EXPECT_DOUBLE_EQ(ElapsedMs(), 1000000 * 0.000838);
}

// A counter at 10 MHz, far from zero, that moves only when told to.
class TenMegahertz : public serial::Counter {
 public:
  std::int64_t Frequency() override { return 10000000; }
  std::int64_t Now() override { return now; }
  // Starting far from zero makes the test depend on StartClock subtracting its zero point.
  std::int64_t now = 70000000000000;
};

TEST(Clock, StartedClockCountsInTheCountersFrequency) {
  SerialFakes fakes;
  TenMegahertz counter;
  serial::UseCounter(&counter);
  StartClock();
  EXPECT_EQ(ElapsedMs(), 0.0);
  // 25000 ticks at 10 MHz are 2.5 ms.
  counter.now += 25000;
  EXPECT_DOUBLE_EQ(ElapsedMs(), 2.5);
}

double MonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Each reading of the system's counter lies between two readings of the
// monotonic clock taken around it, however long the machine makes it wait.
TEST(Clock, SystemCounterFollowsTheMonotonicClock) {
  serial::PosixCounter counter;
  serial::UseCounter(&counter);
  struct HandBack {
    // Clears the counter and resets the clock when the test ends, including after a failed ASSERT
    // returns early.
    ~HandBack() {
      serial::UseCounter(nullptr);
      serial::ResetClock();
    }
  } handBack;
  serial::ResetClock();
  // Taken just before StartClock, so the zero point lies at or after it, and every elapsed time is
  // at most after minus startedAfter.
  const double startedAfter = MonotonicMs();
  StartClock();
  const double startedBefore = MonotonicMs();
  constexpr double kRounding = 1e-6;
  double previous = 0.0;
  for (int i = 0; i < 100000; ++i) {
    const double before = MonotonicMs();
    const double now = ElapsedMs();
    const double after = MonotonicMs();
    // The zero point lies at or before startedBefore, so elapsed time is at least before minus
    // startedBefore, within the rounding allowance.
    ASSERT_GE(now, before - startedBefore - kRounding);
    ASSERT_LE(now, after - startedAfter + kRounding);
    // Successive readings never go backwards.
    ASSERT_GE(now, previous);
    previous = now;
  }
}

}  // namespace
