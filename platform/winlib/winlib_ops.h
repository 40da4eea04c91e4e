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

// The host-side ordinals 1, 2, 4, 5, 6, 8, 9, 11, 12, 13, 17, 19 and 21 (winlib_host.cpp):
// true when `ord` is one of them, with its result in `result`.
bool winlib_host_dispatch(int ord, const std::vector<void*>& args, std::string& detail,
                          intptr_t& result);
void winlib_host_reset();
