// pending: see pending_vwtext.h.
#include "tasks/pending_vwtext.h"

VW_TXTWORDS vw_txtwords{};

void ed_viewprep(const int32_t& /*wdoid*/, const ELEM_REF& /*view*/, int32_t& status) {
  status = 0;
}

void vw_txtstart() {
  vw_txtwords = VW_TXTWORDS{};
}
