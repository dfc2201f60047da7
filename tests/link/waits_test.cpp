#include "link/waits.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace {

using std::chrono::milliseconds;

// Whole milliseconds, and a part of one on top where a case sets it.
struct FakeClock : rfid::Clock {
  milliseconds time{0};
  std::chrono::nanoseconds fraction{0};
  std::chrono::nanoseconds now() override { return time + fraction; }
};

// Counts the pumps; a pump may take time, and a wait for messages lets the time pass that it
// is given, at most `step` at a time (events arriving early).
struct FakePump : rfid::MessagePump {
  explicit FakePump(FakeClock &c) : clock(c) {}
  FakeClock &clock;
  int pumps = 0;
  milliseconds pumpTakes{0};
  std::chrono::nanoseconds pumpTakesPart{0};  // a part of a millisecond on top
  milliseconds step{1000000};
  std::vector<milliseconds> waits;
  void processMessages() override {
    ++pumps;
    clock.time += pumpTakes;
    clock.fraction += pumpTakesPart;
  }
  void waitForMessages(milliseconds most) override {
    waits.push_back(most);
    clock.time += std::min(most, step);
  }
};

struct WaitsTest : ::testing::Test {
  FakeClock clock;
  FakePump pump{clock};
  rfid::Waits waits{pump, clock};
};

TEST_F(WaitsTest, ZeroOrNegativeMakesOnePass) {
  for (const int32_t ms : {0, -1, -1000, INT32_MIN}) {
    pump.pumps = 0;
    waits.delay(ms);
    EXPECT_EQ(pump.pumps, 4) << ms;
    pump.pumps = 0;
    waits.delayy(ms);
    EXPECT_EQ(pump.pumps, 1) << ms;
    EXPECT_TRUE(pump.waits.empty()) << ms;
  }
}

TEST_F(WaitsTest, WaitsItsFullTimeBlockingForTheTimeLeft) {
  struct Case {
    bool delayy;
    int32_t ms;
    milliseconds step;
  };
  const std::vector<Case> cases = {
      {false, 1000, milliseconds(1000000)}, {false, 1000, milliseconds(7)},
      {true, 1000, milliseconds(1000000)},  {true, 1000, milliseconds(7)},
      {false, 1, milliseconds(1)},          {true, 1600, milliseconds(333)},
  };
  for (const auto &c : cases) {
    pump.waits.clear();
    pump.pumps = 0;
    pump.step = c.step;
    const milliseconds start = clock.time;
    c.delayy ? waits.delayy(c.ms) : waits.delay(c.ms);
    EXPECT_GE(clock.time - start, milliseconds(c.ms));
    // Never blocks past the end: each block is for at most the time then left.
    EXPECT_EQ(clock.time - start, milliseconds(c.ms));
    for (const milliseconds w : pump.waits) EXPECT_GT(w.count(), 0);
    const int passes = static_cast<int>(pump.waits.size()) + 1;
    EXPECT_EQ(pump.pumps, passes * (c.delayy ? 1 : 4));
  }
}

TEST_F(WaitsTest, DelayReadsTheClockBetweenItsSecondAndThirdPump) {
  pump.pumpTakes = milliseconds(1);
  waits.delay(2);  // the clock reads 2 after two pumps: done in one pass
  EXPECT_EQ(pump.pumps, 4);
  pump.pumps = 0;
  waits.delay(3);  // reads 2, blocks, then a second pass
  EXPECT_EQ(pump.pumps, 8);
}

TEST_F(WaitsTest, ClockPassingTickCountBoundariesDoesNotEndAWaitEarly) {
  const int64_t twoTo31 = int64_t{1} << 31;
  const int64_t twoTo32 = int64_t{1} << 32;
  for (const int64_t at : {twoTo31 - 10, twoTo32 - 10, 3 * twoTo31 - 1}) {
    for (const bool delayy : {false, true}) {
      clock.time = milliseconds(at);
      pump.step = milliseconds(3);
      delayy ? waits.delayy(100) : waits.delay(100);
      EXPECT_EQ(clock.time.count(), at + 100) << at << (delayy ? " Delayy" : " Delay");
    }
  }
}

// Time that passes in parts of a millisecond: the wait ends only once the whole time has passed,
// and blocks for the part of a millisecond left as for a whole one, not for none.
TEST_F(WaitsTest, PartsOfAMillisecondCountInFull) {
  using std::chrono::microseconds;
  pump.pumpTakesPart = microseconds(300);
  for (const bool delayy : {false, true}) {
    pump.waits.clear();
    const std::chrono::nanoseconds start = clock.now();
    delayy ? waits.delayy(2) : waits.delay(2);
    EXPECT_GE(clock.now() - start, milliseconds(2)) << (delayy ? "Delayy" : "Delay");
    for (const milliseconds w : pump.waits) EXPECT_GT(w.count(), 0);
  }
}

}  // namespace
