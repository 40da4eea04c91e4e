// Selection of markup elements: the markup filter and the selection context over the
// markup elements (area fills 3025/1, texts 1002/0 and polylines 21/0 in display state 1
// or 2) of the current model.
#pragma once

#include <cstdint>

// Creates the markup filter, returns its handle and pushes the markup selection context
// with it. Status -1 when no filter handle can be had, else the status of the filter and
// context calls. On a non-zero status nothing is left behind (the filter is released,
// no context is pushed) and the handle word is -1; on 0 the caller releases the handle
// (el_fltfree) and pops the context (ctx_pop) when done.
void wl_markctx(int32_t& filter, int32_t& status);
