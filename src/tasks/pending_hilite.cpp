// pending: highlighting through the element display: nothing is drawn yet.
#include "tasks/pending_hilite.h"

void ed_hilite(const int32_t& /*mode*/, const ELEM_REF& /*e*/) {}
