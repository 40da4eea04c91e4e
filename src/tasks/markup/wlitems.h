// Operations of the markup edit tools on the items of the item queue (wlqueue.h): the
// current item's position, appending, finding and removing entries, combining two items,
// saving and restoring display states, deleting an item's elements, and filling the group
// item. They work on the current item; those that make another item current make the
// previous one current again before they return, except where said.
//
// Statuses as in wlqueue.h, and 5 / 6 when two items differ in their first / second width
// (6 also for a display-state item whose second width is not 1).
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Position (1-based) and widths of the current item; status 3 without one (position not
// written) or when it is not met in the queue (position 0).
void wl_qcur(int32_t& position, int32_t& width1, int32_t& width2, int32_t& status);
// The current entry's first array and its 1-based position.
void wl_qgetpos(int32_t* words, int32_t& position, int32_t& status);
void wl_pickitem(int32_t& position);
// Appends an entry with copies of the first w1 / w2 words of the arrays and makes it the
// current entry; 999 when memory is short (nothing appended, nothing kept).
void wl_qappend(const int32_t* array1, const int32_t* array2, int32_t& status);
// Makes the first entry whose first array equals words the current entry; status 4 when
// none matches, an item without entries included.
void wl_qfind(const int32_t* words, int32_t& status);
void wl_qdelent(int32_t& status);
// Set operations of the current item with the item at position other. With other the
// current item itself they give the results for two equal sets: remove and toggle empty
// the item, merge changes nothing.
void wl_qremove(const int32_t& other, int32_t& status);
void wl_qmerge(const int32_t& other, int32_t& status);
void wl_qtoggle(const int32_t& other, int32_t& status);
// Makes the element the pick item's only entry and returns the pick item's position.
void wl_picksel(const ELEM_REF& element, int32_t& position, int32_t& status);
// Adds a display-state item (widths 2 and 1) holding every element of the current item
// with its display state; status 2 for an empty item (no item added). When an append
// fails the state item is released again and the append's status returned.
void wl_savedisp(int32_t& position, int32_t& status);
void wl_restdisp(const int32_t& position, int32_t& status);
// Swaps display states 1 and 2 of the current item's elements; status 0, or 2 / 3 as
// wl_qcheck when there is nothing to walk.
void wl_qflipdisp(int32_t& status);
void wl_qdelete(const int32_t& position, int32_t& status);
void wl_grpclear(int32_t& status);
// Fills the group item with every shown markup element of the current model, in the
// markup context's order; the status of a failing step (999 for an append), else 0.
void wl_qaddall(int32_t& status);
// Erases the element, gives it (and its members) the display state and draws it again.
void wl_redrawas(const ELEM_REF& element, const int32_t& state);
// Erases the element (display mode 5, flag 1) / draws it (flag 0).
void wl_elerase(const ELEM_REF& element);
void wl_eldraw(const ELEM_REF& element);
