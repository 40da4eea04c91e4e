/*
 * Drives the stopwatch behind ut_timer and the settings held with it in ut_timerstate. The first
 * argument picks the action: 1 starts, 2 stops and writes the elapsed seconds, 3 resets and 4
 * begins a new lap. The fixture installs a clock that returns g_now, so tests move time by hand
 * and can expect exact results.
 */
#include "base/timer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "base/arena.h"

namespace {

// A fresh process, before any start routine has run, already holds the start values:
// the statistics file name is "cistats.log" and the timer is stopped.
void exit_with_start_state() {
  // The -1.0 is a marker: stopping a timer that is not running must leave it in place.
  UT_TIMEREC r{-1.0, -2.0};
  ut_timer(2, r);
  const bool ok = std::strcmp(ut_timerstate.file, "cistats.log") == 0 &&
                  ut_timerstate.running == 0 && ut_timerstate.starts == 0 &&
                  ut_timerstate.sw1 == 0 && ut_timerstate.sw2 == 0 && r.elapsed == -1.0;
  std::exit(ok ? 0 : 1);
}

TEST(TimerStartValues, HeldBeforeAnyStartRoutine) {
  // The style is a global flag, so it is put back for the tests that follow.
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // re-runs the program: untouched state
  EXPECT_EXIT(exit_with_start_state(), ::testing::ExitedWithCode(0), "");
  GTEST_FLAG_SET(death_test_style, style);
}

double g_now = 0.0;
double fake_clock() {
  return g_now;
}

class TimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    arena_reset_for_tests();
    ut_timerstart();
    ut_setclock(fake_clock);
    g_now = 100.0;
  }
  // A null clock brings back the real one.
  void TearDown() override { ut_setclock(nullptr); }
  UT_TIMEREC rec{-1.0, -2.0};
};

// The second start is ignored: 103.5 - 100.0 = 3.5, and starts stays 1.
TEST_F(TimerTest, StartStartStopMeasuresFromTheFirstStart) {
  ut_timer(1, rec);
  g_now = 101.0;
  ut_timer(1, rec);
  g_now = 103.5;
  ut_timer(2, rec);
  EXPECT_DOUBLE_EQ(rec.elapsed, 3.5);
  EXPECT_EQ(rec.spare, -2.0);
  EXPECT_EQ(ut_timerstate.starts, 1);
  EXPECT_EQ(ut_timerstate.running, 0);
}

TEST_F(TimerTest, StopWithoutStartLeavesTheResult) {
  ut_timer(2, rec);
  EXPECT_EQ(rec.elapsed, -1.0);
  ut_timer(7, rec);
  EXPECT_EQ(rec.elapsed, -1.0);
}

// A lap moves the start to 110.0 without writing a result, so the stop gives 112.25 - 110.0 =
// 2.25.
TEST_F(TimerTest, LapRestartsTheMeasurement) {
  ut_timer(1, rec);
  g_now = 110.0;
  ut_timer(4, rec);
  EXPECT_EQ(rec.elapsed, -1.0);
  g_now = 112.25;
  ut_timer(2, rec);
  EXPECT_DOUBLE_EQ(rec.elapsed, 2.25);
  // A lap while stopped changes nothing.
  ut_timer(4, rec);
  EXPECT_EQ(ut_timerstate.start, 110.0);
}

TEST_F(TimerTest, ResetStopsAndRestoresTheStartValues) {
  int32_t len = 4, on = 1;
  ut_perfset(&len, "x.lg", &on, &on);
  ut_timer(1, rec);
  ut_timer(3, rec);
  EXPECT_EQ(rec.elapsed, -1.0);
  EXPECT_EQ(ut_timerstate.running, 0);
  EXPECT_EQ(ut_timerstate.starts, 0);
  EXPECT_EQ(ut_timerstate.sw1, 0);
  EXPECT_EQ(ut_timerstate.sw2, 0);
  EXPECT_EQ(ut_timerstate.start, 0.0);
  EXPECT_STREQ(ut_timerstate.file, "cistats.log");
}

// The name is taken by its given length: 300 is cut to 255, 0 keeps the old name, and 5 of
// "stats.log" gives "stats". A null argument leaves its setting alone, and any non-zero switch,
// here 5, is stored as 1.
TEST_F(TimerTest, Perfset) {
  const std::string longname(300, 'n');
  int32_t len = 300, zero = 0, on = 5, off = 0;
  ut_perfset(&len, longname.c_str(), nullptr, nullptr);
  EXPECT_EQ(std::strlen(ut_timerstate.file), 255u);
  ut_perfset(&zero, "other", nullptr, nullptr);
  EXPECT_EQ(std::strlen(ut_timerstate.file), 255u);
  ut_perfset(nullptr, nullptr, &on, nullptr);
  EXPECT_EQ(ut_timerstate.sw1, 1);
  EXPECT_EQ(ut_timerstate.sw2, 0);
  ut_perfset(nullptr, nullptr, nullptr, &on);
  EXPECT_EQ(ut_timerstate.sw1, 1);
  EXPECT_EQ(ut_timerstate.sw2, 1);
  ut_perfset(nullptr, nullptr, &off, nullptr);
  EXPECT_EQ(ut_timerstate.sw1, 0);
  len = 5;
  ut_perfset(&len, "stats.log", nullptr, nullptr);
  EXPECT_STREQ(ut_timerstate.file, "stats");
}

TEST_F(TimerTest, Tv2secAndTheRealClock) {
  timeval tv{3, 250000};
  EXPECT_DOUBLE_EQ(ut_tv2sec(tv), 3.25);
  ut_setclock(nullptr);
  ut_timer(1, rec);
  ut_timer(2, rec);
  EXPECT_GE(rec.elapsed, 0.0);
  EXPECT_LT(rec.elapsed, 60.0);
  ut_nop(1, 2, "x");
  ut_nop2();
}

}  // namespace
