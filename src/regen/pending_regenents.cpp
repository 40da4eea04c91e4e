// pending: see pending_regenents.h.
#include "regen/pending_regenents.h"

std::vector<ELEM_REF> pa_regenentcalls;
int32_t pa_regenentanswer = 0;

// Calls pile up in order; nothing here empties the list between them.
void pa_regenent(const ELEM_REF& e, int32_t& status) {
  pa_regenentcalls.push_back(e);
  status = pa_regenentanswer;
}
