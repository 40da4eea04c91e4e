// Selection of markup elements: the markup filter and the selection context over the
// markup elements (area fills 3025/1, texts 1002/0 and polylines 21/0 in display state 1
// or 2) of the current model.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Creates the markup filter, returns its handle and pushes the markup selection context
// with it. Status -1 when no filter handle can be had, else the status of the filter and
// context calls. On a non-zero status nothing is left behind (the filter is released,
// no context is pushed) and the handle word is -1; on 0 the caller releases the handle
// (el_fltfree) and pops the context (ctx_pop) when done.
void wl_markctx(int32_t& filter, int32_t& status);

// True when the element is a live element of the markup model that passes the markup filter:
// the only elements the edit tools take from a pick (the user's drawing is shown under the
// markup, so a pick may name one of its elements).
bool wl_ismarkup(const ELEM_REF& element);

// result 1 when the element (a text by its placement point, a polyline by its points and
// segments, an area fill by its boundary loops) touches the polygon of n points, else 0.
// Loops read from the fill element are checked against its values: one that does not fit
// ends the test with 0.
void wl_elinreg(const ELEM_REF& element, const int32_t& n, const double* polygon,
                int32_t& result);
// Appends to the current item every shown markup element of the current model that touches
// the polygon; status of the first failing step (filter, context or append), else 0.
void wl_qregion(const int32_t& n, const double* polygon, int32_t& status);
// A box from the last input's position to a second corner, and the pick item filled with
// the markup elements it touches. position: the pick item's position (0 without a box);
// result 0 elements found, 1 the input ended without a box, 2 none found (a region walk that
// fails part way keeps what it found: the result then tells only whether the pick item is
// empty). status: the box input's state word.
void wl_boxsel(int32_t& position, double* p1, double* p2, double* p3, double* p4, int32_t& cls,
               int32_t& o1, int32_t& o2, int32_t& o3, int32_t& o4, int32_t& result,
               int32_t& status);
// The same with a polygon given point by point (closed by picking its start marker); here a
// failing region walk is the result (999 when an append ran out of memory).
void wl_polysel(int32_t& position, int32_t& cls, int32_t& o1, int32_t& o2, int32_t& o3, int32_t& o4,
                int32_t& result, int32_t& status);

// The wait of the edit tools for a selection: with entries in the group item, 600045 in slot
// 2 and the second button (the group) accepted beside a pick, a position, a menu choice and
// a function key; without, 600041 and the second button refused.
void wl_selwait(int32_t& cls, int32_t& o1, int32_t& o2, int32_t& o3, int32_t& o4);
