// Usage timer: one elapsed-time timer for the session's usage statistics, the name of
// the statistics file and two statistics switches.
#pragma once

#include <sys/time.h>

#include <cstdint>

// Stop result: the elapsed seconds, then 8 bytes the timer does not set.
struct UT_TIMEREC {
  double elapsed;
  double spare;
};

struct UT_TIMER {
  int32_t running;
  int32_t starts;
  double start;
  int32_t sw1, sw2;
  char file[256];
};
extern UT_TIMER ut_timerstate;

// Start values of the timer state (the same values as a reset).
void ut_timerstart();
// The clock the timer reads (seconds); tests install their own. nullptr restores
// the time of day.
using UT_CLOCKFN = double (*)();
void ut_setclock(UT_CLOCKFN fn);

// op 1 start, 2 stop (elapsed seconds into result), 3 reset, 4 lap; others nothing.
void ut_timer(const int32_t& op, UT_TIMEREC& result);
// Each argument may be null: name (first min(len, 255) characters when len > 0) and
// the two switches (on when not 0).
void ut_perfset(const int32_t* len, const char* name, const int32_t* sw1, const int32_t* sw2);
// microseconds / 1000000 + seconds.
double ut_tv2sec(const timeval& tv);
// Empty routines.
void ut_nop(...);
void ut_nop2(...);
