// pending: see pending_mfupg.h.
#include "modelfile/pending_mfupg.h"

void mf_upg_txt16(const int32_t&, const int32_t&, int32_t& status) {
  status = 0;
}
