// The model-window routines: the display routine and the pick routine of the window
// manager's model records, and the scope keys of a model from which the records are made.
#pragma once

#include <cstdint>

#include "base/sllqueue.h"
#include "graphics/wm.h"

// Display routine of a model record (scope key, request code): 1 draw, 2 erase, 3 erase
// and redraw, 4 the view routines' structure callback.
void dp_elcb(int32_t* key, int32_t* code);
// Pick routine of a model record: turns the last pick in window into pick or position
// input (accept and found 1 or 0; the third argument is not read; status 0).
void dp_txtcb(const int32_t& window, const int32_t& flag, const int32_t& spare, int32_t& accept,
              int32_t& found, int32_t& status);
// The word that stands for dp_txtcb in model records (their second routine); it is never
// called as a display routine: dp_mdlpick recognises it and calls dp_txtcb.
WM_DPFN dp_txtcbword();
// The session's pick dispatch through a model record's second routine (ev_mdlpick).
void dp_mdlpick(WM_DPFN pp, const int32_t& token, const int32_t& wdoid, int32_t& pick, int32_t& key,
                int32_t& handled, int32_t& result, int32_t& status);
// The scope keys of every element of model, in context order with duplicates, as a queue
// of SLLQEL nodes (gi_getmemp, the key in id). Status 2 flag not 0, 3 model below 1, 5 a
// node could not be allocated (the queue so far is returned).
void dp_mdlrec(SLLQUE* queue, const int32_t& flag, const int32_t& model, int32_t& status);
// Start values: installs dp_mdlpick as the session's pick dispatch; the text-view words.
void dp_dpgenstart();
