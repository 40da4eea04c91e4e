// The text of a catalogue message with double parameters, as the export writers take it.
// pending: the data translation export is not built; ms_textdbl is the message text with
// the values substituted through the message parameters.
#pragma once

#include <cstdint>

#include "ui/text16.h"

// The text of message n with up to 10 double parameters substituted (count above 10 counts
// as 10), as 16-bit text ended by a 0 unit; text needs room MP_RESULT + 1 units. An unknown
// message gives an empty text.
void ms_textdbl(const int32_t& n, const int32_t& count, const double* values, TEXT16* text);

// dt_nlsconv: the same message text under the name plotting calls it by.
inline void dt_nlsconv(const int32_t& n, const int32_t& count, const double* values, TEXT16* text) {
  ms_textdbl(n, count, values, text);
}
