// The command loop, the entry of the engine fiber (exported fkloop, see tavrin.h).
#pragma once

#include <cstdint>

// One cycle of the loop, steps 1 to 10: autosave, message lines, selection contexts,
// view, slot words and prompt, the hold, the task routine and the update pass.
void fk_cycle();
