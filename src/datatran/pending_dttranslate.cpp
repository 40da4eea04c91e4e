// pending: see pending_dttranslate.h.
#include "datatran/pending_dttranslate.h"

int32_t dt_translatecalls = 0;

// Reports zero words in either mode and leaves the translation buffer untouched.
void dt_translate(const DT_HOSTCALL& call, int32_t& words, int32_t& status) {
  ++dt_translatecalls;
  words = 0;
  status = call.mode == 1 ? 101 : 1;
}
