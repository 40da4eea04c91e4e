// pending: see pending_pnev.h.
#include "session/pending_pnev.h"

#include "session/evinput.h"

EV_KEYDEFLT ev_keydeflt;
int32_t ev_fmtprompt2_calls = 0;

void ev_keydefltstart() {
  ev_keydeflt = EV_KEYDEFLT{};
  // The end unit in the first place makes the text empty also for a reader that does not look at
  // length.
  ev_keydeflt.text[0] = TX_END;
  ev_fmtprompt2_calls = 0;
}

void ev_fmtprompt2(const int32_t& length, const TEXT16* text, const int32_t& flag) {
  ++ev_fmtprompt2_calls;
  ev_fmtprompt(length, text, flag);
}
