// Stand-ins of the interaction loop's input state parts that the markup text changer uses.
#pragma once

#include <cstdint>

#include "ui/text16.h"

// pending: the input state record of the interaction loop (its default key-in text and the
// key-in pop-up flag) is not built; the default text is kept here, where the key-in pop-up
// will read it, at most 80 16-bit characters.
constexpr int32_t EV_KEYDEFLTMAX = 80;
struct EV_KEYDEFLT {
  int32_t length;                   // characters of the default text
  TEXT16 text[EV_KEYDEFLTMAX + 1];  // the default text, 0-ended
  int32_t nopopup;                  // 1 when the key-in pop-up is not used
};
extern EV_KEYDEFLT ev_keydeflt;
// Start values: no default text, the pop-up used.
void ev_keydefltstart();

// pending: the prompt formatter's second entry (the interaction loop) is not built; it shows
// the text as ev_fmtprompt does and counts its calls.
void ev_fmtprompt2(const int32_t& length, const TEXT16* text, const int32_t& flag);
extern int32_t ev_fmtprompt2_calls;
