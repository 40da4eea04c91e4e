// The start of the plot scheduler: schreq runs the scheduler program of the plot set-up
// values on a request file and does not wait; plt_schstart runs the installation's
// BIN/pltschex on a request name and waits until the scheduler has taken the request.
//
// The scheduler finds the private semaphore set of plt_schstart in the IPC registry: it
// is the entry of the registry's semaphore-set table whose owner is the scheduler's parent
// process (the session). The scheduler sets semaphore 0 of that set to 0 once it has taken
// the request. The session stops waiting when the scheduler has ended, or after the wait
// limit; the set is removed in every case.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tavrin.h"  // schreq

// Longest scheduler program name.
constexpr std::size_t PLT_PROGMAX = 10;

void plt_schstart(const int32_t& length, const char* name);

// Settings of plt_schstart: the longest wait for the scheduler in milliseconds (start
// value 60 s), and the start state (the scheduler program not yet looked for).
void plt_schsetwait(int32_t milliseconds);
void plt_schstartreset();
