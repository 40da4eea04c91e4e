// The plot request text of the plot request area with its fixed-text switch.
// pending: plotting's plot request area (the comment of the plot work area and its mode)
#pragma once

#include <cstdint>

constexpr int32_t PLT_REQTEXTLEN = 80;

struct PLT_REQTEXT {
  char text[PLT_REQTEXTLEN];  // blank-padded, unterminated
  int32_t fixed;              // not 0: the text is not typed in
};
extern PLT_REQTEXT plt_reqtext;

// Start values: a blank text that may be typed in.
void plt_reqtextstart();
