// Result view windows: a window of its own fitted to a view's contents (or to the whole
// current model), the models that hold copies of the view added to windows, and the scope
// keys of a view and of its equal copies in the other models.
#pragma once

#include <cstdint>

#include "base/sllqueue.h"
#include "model/mdtab.h"

// Creates a window with the corners ll and ur (screen coordinates), shows the models of
// the view element `view` in it (none, {0, 0}: the whole current model) and sets its 2-D
// view so that the contents fit at 1.1 times their extent (an empty extent: scale 1 at
// (0, 0)). Icons are enabled when the corners differ from the screen area. wdoid receives
// the window id (0 when no window was made); status 0, else that of the failing step.
void ed_viewprep(const float* ll, const float* ur, const ELEM_REF& view, int32_t& wdoid,
                 int32_t& status);

// Adds every model that holds a copy of the view (ed_viewkeys) to each of the `count`
// windows ids, drawn by display generation's element routines. Status 2 when flag is not 0,
// else that of ed_viewkeys or of the window manager.
void ed_viewmdls(const int32_t& flag, const ELEM_REF& view, const int32_t& count,
                 const int32_t* ids, int32_t& status);

// Fills queue with the scope keys (element id = key) of the view and of its equal copies in
// the other models of the current context's model scope, in model order. Status 2 when flag
// is not 0, 5 when memory is short (the queue is then empty), else 0. The elements come
// from gi_getmemp; the caller releases them with gi_freep.
void ed_viewkeys(SLLQUE* queue, const int32_t& flag, const ELEM_REF& view, int32_t& status);
