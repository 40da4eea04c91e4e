// The ordinals' own behaviour, one handler per ordinal (winlib_ops.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Runs ordinal `ord` on its argument references, describing the call in `detail`.
// An ordinal without a handler is logged and answers 0.
intptr_t winlib_dispatch(int ord, const std::vector<void*>& args, std::string& detail);

// Forgets the state kept by the handlers.
void winlib_reset_ops();
