// Raising model events from the store: one place that forwards to the event hook table.
#pragma once

#include <cstdint>

// Creates the hook table with n event numbers (a table that exists already is kept).
void md_eventinit(int32_t n);
// Runs the hooks of an event with its three (count, array) pairs.
void md_event(int32_t ev, int32_t c1, int32_t* a1, int32_t c2, int32_t* a2, int32_t c3,
              int32_t* a3);
