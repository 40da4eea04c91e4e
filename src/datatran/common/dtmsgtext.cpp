/*
 * Puts the caller's doubles into MSGPARM.d, has ms_msgtext build the text, then copies it out as
 * 16-bit units or converts it to native. The work buffers are static, so calls must not overlap.
 */
#include "datatran/common/dtmsgtext.h"

#include "ui/cstab.h"
#include "ui/cvtext.h"
#include "ui/msgparm.h"

namespace {

// The message's text with places 1 to n of the real-parameter list substituted.
void core16(const int32_t& msg, int32_t& n, const double* values, TEXT16* text16) {
  if (n > MP_STAGE) n = MP_STAGE;
  // A negative count or a null list substitutes nothing.
  const int32_t c = n < 0 || values == nullptr ? 0 : n;
  for (int32_t k = 0; k < c; ++k) MSGPARM.d[k] = values[k];
  ms_msgtext(msg, 2, c, text16);
}

}  // namespace

void dt_msgtext16(const int32_t& msg, int32_t& n, const double* values, TEXT16* text16) {
  static TEXT16 t[MP_RESULT + 1];
  core16(msg, n, values, t);
  int32_t k = 0;
  // Stops at MP_RESULT at the latest, so the terminator fits the caller's last unit.
  for (; k < MP_RESULT && !t[k].is_end(); ++k) text16[k] = t[k];
  text16[k] = TX_END;
}

void dt_msgtext(const int32_t& msg, int32_t& n, const double* values, char* native) {
  static TEXT16 t[MP_RESULT + 1];
  core16(msg, n, values, t);
  int32_t st = 0;
  uc2nat_text(langwords.native, t, native, st);
}

void ms_textdbl(const int32_t& msg, const int32_t& n, const double* values, TEXT16* text16) {
  int32_t c = n;
  dt_msgtext16(msg, c, values, text16);
}

void dt_nlsconv(const int32_t& msg, const int32_t& n, const double* values, TEXT16* text16) {
  // The copy takes the change when a count above 10 is cut.
  int32_t c = n;
  dt_msgtext16(msg, c, values, text16);
}
