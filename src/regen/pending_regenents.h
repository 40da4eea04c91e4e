// Regeneration of parametric patterns after their geometry changed.
// pending: the parametric pattern regeneration is not built: it records its calls and
// answers the status the callers' tests ask for (0 by default).
#pragma once

#include <cstdint>
#include <vector>

#include "model/mdtab.h"

void pa_regenent(const ELEM_REF& e, int32_t& status);
extern std::vector<ELEM_REF> pa_regenentcalls;
extern int32_t pa_regenentanswer;
