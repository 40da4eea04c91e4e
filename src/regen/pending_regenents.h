// Regeneration of area fills and parametric patterns after their geometry changed.
// pending: the area-fill rebuild and the parametric pattern regeneration are not built:
// both record their calls and answer the status the callers' tests ask for (0 by default).
#pragma once

#include <cstdint>
#include <vector>

#include "model/mdtab.h"

void af_regen(const ELEM_REF& e, int32_t& status);
void pa_regenent(const ELEM_REF& e, int32_t& status);
extern std::vector<ELEM_REF> af_regencalls, pa_regenentcalls;
extern int32_t af_regenanswer, pa_regenentanswer;
