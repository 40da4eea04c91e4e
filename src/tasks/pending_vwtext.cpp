// pending: see pending_vwtext.h.
#include "tasks/pending_vwtext.h"

VW_TXTWORDS vw_txtwords{};

void vw_txtstart() {
  vw_txtwords = VW_TXTWORDS{};
}
