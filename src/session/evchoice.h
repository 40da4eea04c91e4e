// The last handler of the window-event chain: choices (mouse buttons, keyboard keys,
// function keys, host choices) and typed strings; the redraw of every window; and the
// key-in line, an editable line of 256 16-bit characters that keyboard input edits while
// it is active.
#pragma once

#include <cstdint>

#include "ui/text16.h"

void ev_choiceevt(int32_t& pick, int32_t& key, int32_t& handled, int32_t& result, int32_t& status);
void ev_choice(int32_t& pick, int32_t& key, int32_t& handled, int32_t& result, int32_t& status);
void ev_string(int32_t& pick, int32_t& key, int32_t& handled, int32_t& result, int32_t& status);
void ev_redrawall(const int32_t& one, const int32_t& code);
void ev_kboxloc(const int32_t& locdev, int32_t& view, int32_t& status);
// 1 when code (0-255) is a typed character (32-127).
bool ev_typedchar(int32_t code);
// ev_redrawall redraws only while this is 1 (set by the event-handling start-up).
extern int32_t ev_refresh;

constexpr int32_t KL_LEN = 256;

// The key-in line words.
struct EV_KEYLINE {
  int32_t active;          // 1 while the line is active
  int32_t panel;           // panel handle (fields 31-34 are rows 1-4), 0 none
  int32_t direction;       // 1 left to right, 2 right to left
  int32_t insert;          // 1 insert mode, 0 overwrite
  int32_t length;          // characters in use 0-256
  int32_t cursor;          // 1-based column 1-256 (0 before the first use)
  TEXT16 buf[KL_LEN + 1];  // buf[c] is column c; buf[0] unused
  int32_t inmode;          // input-mode switch of ev_redrawall code 12
};
extern EV_KEYLINE ev_kl;
void ev_klstart();

void ev_kledit(const int32_t& code, const TEXT16& ch, int32_t& status);
void ev_klkey(const int32_t& code, const int32_t& value, int32_t& status);
void ev_txtwin(const TEXT16* text, const int32_t& n, const int32_t& advance, int32_t& status);
void ev_klshow(const int32_t& mode, const int32_t& column, int32_t& status);
void ev_klcursor(const int32_t& position);
void ev_klclear();
// The structure that holds the key-in line's cursor.
constexpr int32_t EV_KLCURSTR = 1999000;
