// The message list: a message shown with a 16-bit text that goes with it, the pair kept as
// the list's items (at most 10 of 101 units each) for the screen to show.
#pragma once

#include <cstdint>

#include "ui/text16.h"

constexpr int32_t ML_ITEMS = 10;
constexpr int32_t ML_UNITS = 101;

struct MSGLIST {
  int32_t message;                   // the message shown with the texts, 0 none
  int32_t count;                     // items in use
  TEXT16 items[ML_ITEMS][ML_UNITS];  // each ended by a 0 unit
};
extern MSGLIST msglist;

// Start values: an empty list.
void ml_start();
// Puts count texts of length bytes each (16-bit text, at most 100 units kept of each, a 0
// unit ending one earlier) into the list and shows message n with them after its text.
void ml_list10a(const int32_t& n, const int32_t& length, const int32_t& count, const TEXT16* text);
