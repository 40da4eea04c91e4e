// Usage timer.
#include "base/timer.h"

#include <cstring>

// The state holds its start values before ut_timerstart has ever run.
UT_TIMER ut_timerstate = {0, 0, 0.0, 0, 0, "cistats.log"};

namespace {

constexpr char kStatsFile[] = "cistats.log";

double time_of_day() {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  return ut_tv2sec(tv);
}

UT_CLOCKFN g_clock = time_of_day;

// Cuts the name to 255 characters so that the NUL always fits; name itself needs no terminator.
void set_name(const char* name, std::size_t n) {
  if (n > sizeof ut_timerstate.file - 1) n = sizeof ut_timerstate.file - 1;
  std::memcpy(ut_timerstate.file, name, n);
  ut_timerstate.file[n] = '\0';
}

}  // namespace

// Drops a running timer without a result. The installed clock lies outside the state and survives.
void ut_timerstart() {
  std::memset(&ut_timerstate, 0, sizeof ut_timerstate);
  set_name(kStatsFile, sizeof kStatsFile - 1);
}

void ut_setclock(UT_CLOCKFN fn) {
  g_clock = fn != nullptr ? fn : time_of_day;
}

void ut_timer(const int32_t& op, UT_TIMEREC& result) {
  UT_TIMER& t = ut_timerstate;
  switch (op) {
    case 1:
      // A start while running is ignored: it neither moves the start time nor adds to the count.
      if (t.running == 0) {
        t.start = g_clock();
        t.starts += 1;
        t.running = 1;
      }
      break;
    case 2:
      // Stopping an idle timer leaves result as the caller passed it.
      if (t.running != 0) {
        const double now = g_clock();
        t.running = 0;
        result.elapsed = now - t.start;
      }
      break;
    case 3: {
      // The stop goes into a scratch record so that a reset does not alter the caller's result.
      UT_TIMEREC scratch{};
      const int32_t stop = 2;
      ut_timer(stop, scratch);
      set_name(kStatsFile, sizeof kStatsFile - 1);
      t.starts = 0;
      t.sw1 = 0;
      t.sw2 = 0;
      t.start = 0.0;
      break;
    }
    case 4:
      // Restarts the interval without counting a start: start at 10.0, lap at 12.5 and stop at
      // 15.0 give 2.5 seconds.
      if (t.running != 0) t.start = g_clock();
      break;
    default:
      break;
  }
}

void ut_perfset(const int32_t* len, const char* name, const int32_t* sw1, const int32_t* sw2) {
  if (name != nullptr && len != nullptr && *len > 0) {
    // The name is taken as far as it goes: a NUL ends it before the length does.
    const std::size_t max =
        static_cast<std::size_t>(*len) < 255 ? static_cast<std::size_t>(*len) : 255;
    // With a length of 20 and a NUL after "abc", three characters are taken; a NUL in front gives
    // an empty name.
    const void* z = std::memchr(name, 0, max);
    set_name(name,
             z == nullptr ? max : static_cast<std::size_t>(static_cast<const char*>(z) - name));
  }
  if (sw1 != nullptr) ut_timerstate.sw1 = *sw1 != 0 ? 1 : 0;
  if (sw2 != nullptr) ut_timerstate.sw2 = *sw2 != 0 ? 1 : 0;
}

double ut_tv2sec(const timeval& tv) {
  return static_cast<double>(tv.tv_usec) / 1000000.0 + static_cast<double>(tv.tv_sec);
}

void ut_nop(...) {}
void ut_nop2(...) {}
