// The in-command input request of every task (prompt mask, function-key lock, nested key
// 29, key-box switch of key 20) and the readers of the input it returned.
#pragma once

#include <cstdint>

#include "model/mdtab.h"
#include "ui/text16.h"

// Waits for an input that the prompt mask (up to 10 characters, padded with "0") accepts;
// state receives the input state (1-10). State 0 only when no host can deliver an event.
void ev_reqinput(const char* mask, int32_t& state);
// The same with the mask's length given: the first masklen characters count.
void ev_reqinput(const char* mask, int32_t& state, const int32_t& masklen);
void ev_nestkey(int32_t& done);
void ev_boxrun(const int32_t& owner, const int32_t& box, const int32_t& other);
void ev_boxkey(const int32_t& owner, const int32_t& box, int32_t& flag, int32_t& status);
void ev_msgparm(const int32_t& number, const int32_t& count, const int32_t* parameters);
void ev_modeview();

// Readers: each returns neutral values when the last input was of another kind.
void ev_getpick(ELEM_REF& element, int32_t* types, ELEM_REF& picked, int32_t* pickedtypes,
                double* point);
void ev_getpos(double* point);
void ev_getkeyin(const int32_t& limit, int32_t& count, double* values);
void ev_getkeyint(const int32_t& limit, int32_t& count, int32_t* integers);
// The key-in as native text in the caller's field of width bytes, blank-padded; length
// without trailing blanks.
void ev_getkeytext(int32_t& length, char* text, const int32_t& width);
// The key-in as native text ended by a zero byte (text holds 517 bytes) and its length.
void ev_cvtstr(int32_t& length, char* text);
void ev_getchoice(int32_t& code, int32_t& value);
bool ev_getval(int32_t& view);
void ev_getaux(int32_t& window);
void ev_pickwords(int32_t& model, int32_t& offset, int32_t& status);
void ev_setkeytext(const int32_t& length, const char* text);

// Second names of other subsystems: the key-in as integers (ev_getint), and as one integer
// in mode 1 (ev_getstr: kind 1 and the value when a number was typed).
void ev_getint(const int32_t& limit, int32_t& count, int32_t* integers);
void ev_getstr(const int32_t& mode, int32_t& kind, int32_t& value);
