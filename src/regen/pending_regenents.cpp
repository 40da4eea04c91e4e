// pending: see pending_regenents.h.
#include "regen/pending_regenents.h"

std::vector<ELEM_REF> af_regencalls, pa_regenentcalls;
int32_t af_regenanswer = 0, pa_regenentanswer = 0;

void af_regen(const ELEM_REF& e, int32_t& status) {
  af_regencalls.push_back(e);
  status = af_regenanswer;
}

void pa_regenent(const ELEM_REF& e, int32_t& status) {
  pa_regenentcalls.push_back(e);
  status = pa_regenentanswer;
}
