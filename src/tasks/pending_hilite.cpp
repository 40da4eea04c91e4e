// pending: highlighting through the element display: nothing is drawn yet; the element's
// display state is set (mode 1 back to 1, mode 2 highlighted).
#include "tasks/pending_hilite.h"

#include "base/words.h"
#include "model/elhdr.h"

void ed_hilite(const int32_t& mode, const ELEM_REF& e) {
  if (mode != 1 && mode != 2) return;
  int32_t* h = el_hdrw(e);
  if (h == nullptr) return;
  h[0] = static_cast<int32_t>(
      word_setbits(static_cast<uint32_t>(h[0]), 24, 3, static_cast<uint32_t>(mode)));
}
