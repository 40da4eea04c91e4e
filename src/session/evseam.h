// The test seam of the window-event dispatcher: inputs queued by a test, which
// ev_gwindisp takes one per wait in place of a host event. A completed input state ends the
// wait as it is; a locator input is written into EV_INPUT (and the last locator input) and
// goes through the handler chain like a host event.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

struct LDINPUT {
  int32_t cls = 0;
  int32_t view = 0;    // view of a locator input, 0 none
  float x = 0, y = 0;  // locator position in the world coordinates of that view
  bool pick = false;   // explicit pick words (a pick that is no locator)
  int32_t pickw[2] = {0, 0};
  std::string keyin;  // key-in text (ASCII)
  int32_t menu = 0, item = 0;
  int32_t key = 0;  // function key code
  void (*at_wait)() =
      nullptr;  // called when the wait gives this input (scripts look at the screen)
};

// Queues the input for the next wait.
void ev_ldpush(const LDINPUT& in);
// Empties the queues.
void ev_ldclear();
extern std::deque<LDINPUT> ev_ldscript;

// Completed input states (1-10) that ev_gwindisp takes, one per wait, before it waits for
// the host.
extern std::deque<int32_t> ev_scripted;

// What the seam gave the wait: nothing queued, a completed input in EV_STATE, or an event
// in EV_INPUT for the handler chain.
enum EV_SEAMTAKE : int32_t { EV_SEAMNONE = 0, EV_SEAMSTATE = 1, EV_SEAMEVENT = 2 };
EV_SEAMTAKE ev_takescripted();
