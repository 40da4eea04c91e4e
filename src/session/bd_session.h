// Start values of the shared areas of start-up and the interaction loop.
#pragma once

#include <cstdint>

// The session's component bit set (stamped into each model's header record).
extern int32_t ini_compbits;

void bd_mdllist();  // the active-model list state EV_MDLLIST
void bd_profdef();  // profile value defaults
void bd_evwin();    // graphics-window and event values
void bd_setup();    // personal set-up file values
