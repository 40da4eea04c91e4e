// The last accepted input, written by the input paths and read by the event readers.
#pragma once

#include <cstdint>

#include "ui/text16.h"

struct EV_STATE {
  int32_t state;    // 0 none, 1 pick, 2 position, 3 key-in, 4 class 4, 5 choice, 6 function
                    // key or host command, 7 class 7, 8 other, 9 stroke, 10 host value
  int32_t pickoff;  // second word of the picked element's reference
  int32_t keycode;  // function key of the last state-6 input
  int32_t pickmdl;  // first word of the picked element's reference
  float x, y;       // input point
  float z;          // third coordinate
  int32_t viewidx;  // view index of the event's screen area
  int32_t wdoid;    // graphics window or pop-up of the event
  int32_t source;   // 1 = a graphics window
  int32_t chcode;   // menu or pop-up chosen from
  int32_t chvalue;  // item chosen
  int32_t txtcset;  // code set of the keyboard text
  int32_t txtlen;   // its length in bytes
  char text[516];   // keyboard text
  int32_t fklock;   // function-key lock of the input request: 1, 0 or -1
  int32_t popidle;  // 1 while no pop-up item handler runs
};
extern EV_STATE ev_state;

// The default text of the next key-in, which the key-in pop-up offers (at most 80 16-bit
// characters), and the flag that leaves the pop-up out.
constexpr int32_t EV_KEYDEFLTMAX = 80;
struct EV_KEYDEFLT {
  int32_t length;                   // characters of the default text
  TEXT16 text[EV_KEYDEFLTMAX + 1];  // the default text, 0-ended
  int32_t nopopup;                  // 1 when the key-in pop-up is not used
};
extern EV_KEYDEFLT ev_keydeflt;

// Start values of the event-handling start-up: all 0, text blank, idle flag 1, no default
// key-in text (ev_keydefltstart).
void ev_statestart();
// Start values of the default key-in text: none, the pop-up used.
void ev_keydefltstart();

// Notes the window of a completed pick (state 1) or position (state 2) input that came
// from a graphics window (source 1); other inputs leave the noted window as it is.
void ev_notelast();
// The window of the last pick or position input, 0 none.
int32_t ev_lastwdo();
