// pending: see pending_ctxext.h.
#include "graphics/pending_ctxext.h"

// Low corner above high corner, so a min/max merge ignores this box.
void wm_ctxext(const ELEM_REF& /*e*/, double* box, int32_t& status) {
  box[0] = 1.0e10;
  box[1] = 1.0e10;
  box[2] = -1.0e10;
  box[3] = -1.0e10;
  status = 0;
}
