// The selection context that the view and window tasks and the active-model dialogue hold
// around their work: the second auxiliary context over a list of element kinds.
#pragma once

#include <cstdint>

// Pushes the second auxiliary selection context and sets it over the kinds (a list ended
// by 0) of the active view sets.
void vw_ctxopen(const int32_t* kinds, int32_t& status);
// Pops it again; status 1 when its stack is empty.
void vw_ctxclose(int32_t& status);
