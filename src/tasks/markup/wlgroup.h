// The group tool of the markup edit panel: picks, polygons and boxes added to, removed from
// or toggled in the group item by the group edit kind; all markup elements or none.
#pragma once

#include <cstdint>

// The edit panel's tool call with its input words. state: 1 for the exit choice 600005, 2
// for another menu choice or a function key.
void wl_grpedit(int32_t& cls, int32_t& o1, int32_t& o2, int32_t& o3, int32_t& o4, int32_t& state);
// Applies the selection item at position selection to the group item by the group edit kind:
// 1 adds (highlighted), 2 removes (shown normally), 3 toggles (states 1 and 2 swapped). The
// group item is current afterwards; status of the set operation.
void wl_grpapply(const int32_t& selection, int32_t& status);
// The group item filled with every shown markup element of the current model and its
// elements highlighted; status of the fill (999 for a short memory).
void wl_grpall(int32_t& status);
