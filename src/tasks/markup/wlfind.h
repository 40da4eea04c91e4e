// The find tool of the markup edit panel: steps through the markup's area fills, texts and
// polylines of the kinds switched on (first, next, previous, last, wrapping around), shows
// the one found highlighted and, with the multi-window switch on, pans and zooms the current
// window to it. The found element is kept from one use of the tool to the next.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// The edit panel's tool call with its input words. state: 1 for the exit choice 600005, 2
// for another menu choice or a function key.
void wl_find(int32_t& cls, int32_t& o1, int32_t& o2, int32_t& o3, int32_t& o4, int32_t& state);
// The find filter of the kinds switched on (area fills, texts, polylines) in a new handle.
// Status 1 when no kind is on (no filter made, handle -1); -1 when no handle can be had; else
// that of the filter calls (a failing filter is released again, handle -1).
void wl_findflt(const int32_t* kinds, int32_t& filter, int32_t& status);
// Mode 1 pushes the find context of the direction (1 forwards, -1 backwards) with the
// filter and takes its first step; mode 2 replaces the current context with it. Status 1
// when no kind is on (nothing pushed or replaced); else that of the context call (a push
// that failed is taken off again).
void wl_findctx(const int32_t& mode, const int32_t* kinds, const int32_t& direction,
                const int32_t& filter, int32_t& status);
// Centres the current window's view on the element and zooms it so that the element's
// larger relative extent is between a tenth and a third of the view. A direction in which
// the element has no extent gives that direction the factor 1; an element without an
// extent changes nothing (status 1). Status of the window calls, else 0.
void wl_zoomel(const ELEM_REF& element, int32_t& status);
