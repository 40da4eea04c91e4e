// The input event and result areas that the panel dispatcher reads and fills, the keyboard
// string buffer, the input field echo and the input wait.
// pending: the interaction loop is not built; events come from a script that tests fill
// (ev_script), and ev_waitcls takes the next one.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "ui/text16.h"

constexpr int32_t EV_PICKMAX = 4;
constexpr int32_t EV_TEXTMAX = 256;

struct INEVENT {
  int32_t cls;  // 1 locator, 4 choice, 5 pick, 6 keyboard text
  int32_t device;
  int32_t view;
  float loc[3];
  int32_t depth;                // pick path depth
  int32_t path[EV_PICKMAX][3];  // structure, pick id, element per level
  float pickpos[3];
  int32_t textlen;
  TEXT16 text[EV_TEXTMAX + 1];
  int32_t button[2];
};

struct INRESULT {
  int32_t cls;  // 3 text, 5 choice, 7 other panel input
  int32_t view;
  int32_t panel;
  int32_t source;
  int32_t widget;
  int32_t value;
  int32_t textlen;
  TEXT16 text[EV_TEXTMAX + 1];
};

extern INEVENT ev_event;
extern INRESULT ev_result;
// Events that ev_waitcls hands out in turn; an empty script gives a cancelling choice.
extern std::deque<INEVENT> ev_script;
// The keyboard string buffer and the current input-field echo.
extern std::vector<TEXT16> ev_keybuf;
extern std::vector<TEXT16> ev_echo;

void ev_catstr(const int32_t& length, const TEXT16* text);
void ev_fmtprompt(const int32_t& length, const TEXT16* text, const int32_t& flag);
void ev_waitcls(void* wkblock, const int32_t& mask);
// Empties the two areas, the script, the buffer and the echo.
void ev_pnclear();
// ev_pnclear (the panels read the two areas directly; GICA holds the input wait's areas).
void ev_pnstart();
