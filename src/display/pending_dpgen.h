// What the window manager uses of display generation's model display.
// pending: display generation's element and text callbacks and its display-list entries of
// a model are not built: the callbacks count their calls, dp_mdlrec gives an empty queue.
#pragma once

#include <cstdint>

#include "base/sllqueue.h"

// The element display callback and the text callback (model token, action code).
void dp_elcb(int32_t* token, int32_t* code);
void dp_txtcb(int32_t* token, int32_t* code);
// Calls of the two callbacks since the start values.
extern int32_t dp_elcb_calls;
extern int32_t dp_txtcb_calls;
// The display-list entries of a model: a queue of SLLQEL blocks (gi_getmemp) keyed by model
// token, initialised into queue.
void dp_mdlrec(SLLQUE* queue, const int32_t& a, const int32_t& handle, int32_t& status);
void dp_dpgenstart();
