// Scripted inputs of the list display's tests and the last locator input in the window of
// the list display.
// pending: the list display's screen-area handler is not built; each scripted input
// (ev_ldpush) carries its input state and data, which the window-event dispatcher writes
// into EV_STATE in place of a host event (ev_ldtakescript). A locator in a view goes
// through ld_pickitem, as the screen-area handler will.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "session/evreq.h"  // the readers
#include "session/pending_wmkeys.h"
#include "session/popup.h"  // ev_popenable, ev_popenabled

struct LDINPUT {
  int32_t cls = 0;
  int32_t view = 0;    // view of a locator input, 0 none
  float x = 0, y = 0;  // locator position in the list window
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
// Writes the next scripted input into EV_STATE; false when none is queued.
bool ev_ldtakescript();
// Nothing left to do after the wait (the input is in EV_STATE already).
void ev_ldtake();
void ev_ldclear();
extern std::deque<LDINPUT> ev_ldscript;

// The position of the last locator input; its view index is the window manager's
// ev_locview.
extern float ev_locx, ev_locy;
