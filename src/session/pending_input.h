// The input request and the input wait, as far as the command loop and the kernel tasks
// need them.
// pending: the prompt masks, the event classes and the window-event handlers are not
// built: ev_reqinput is one wait for one host event; a key button or a host command selects
// its key (state 6), any other event is other input (state 8).
#pragma once

#include <cstdint>

// One input request under a 10-character prompt mask; state receives the input state.
void ev_reqinput(const char* mask, int32_t& state);
// The input wait: drops the pending event, then hands control to the host (window-library
// ordinal 21 before each hand-over) until an event arrives. False when there is no host
// fiber to wait on.
bool ev_waitinput();
// Timeout in milliseconds passed with ordinal 21.
constexpr int32_t EV_WAITTIMEOUT = 0;
