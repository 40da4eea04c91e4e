// Words and routines of the input code that the list display uses: the pop-up enabled
// states, the pick words, key-in text and choice of the last input, the function key, and
// the last locator input in the window of the list display.
// pending: the input code is not built; each scripted input (ev_ldpush) carries its class
// (queued for ev_reqinput) and its data, which ev_ldtake makes the last input once the wait
// has returned. A locator in a view goes through ld_pickitem, as the input code does.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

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

// Queues the input: its class for the wait, its data for ev_ldtake.
void ev_ldpush(const LDINPUT& in);
// Makes the next scripted input the last input (an empty one when none is queued).
void ev_ldtake();
void ev_ldclear();
extern std::deque<LDINPUT> ev_ldscript;
extern LDINPUT ev_ldlast;

// The position of the last locator input; its view index is the window manager's
// ev_locview.
extern float ev_locx, ev_locy;

void ev_pickwords(int32_t& first, int32_t& second, int32_t& status);
void ev_getstr(const int32_t& mode, int32_t& kind, int32_t& value);
// The last key-in as 16-bit units (at most room of them) and its length.
void ev_cvtstr(int32_t& length, char16_t* text, const int32_t& room);
void ev_getchoice(int32_t& menu, int32_t& item);
void fkey(int32_t& key);
