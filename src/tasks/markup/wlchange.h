// The change tool of the markup edit panel: a sub-panel of five changers (1 colour, 2 the
// string of a text, 3 text size, 4 text style, 5 fill). The attribute changers give a pick, a
// box or the group the task's current value at once; the second button undoes the last
// change or, with nothing to undo, applies the value to the group. Each change keeps the old
// values in a state item (widths 2 and k) made by its save operation.
#pragma once

#include <cstdint>

// The edit panel's tool call with its input words; state 1 for the exit choice 600005, else 2.
void wl_change(int32_t& cls, int32_t& o1, int32_t& o2, int32_t& o3, int32_t& o4, int32_t& state);
// The attribute changers; state 2 at any menu choice or function key (left in the words).
void wl_chgcolour(int32_t& cls, int32_t& o1, int32_t& o2, int32_t& o3, int32_t& o4, int32_t& state);
void wl_chgsize(int32_t& cls, int32_t& o1, int32_t& o2, int32_t& o3, int32_t& o4, int32_t& state);
void wl_chgstyle(int32_t& cls, int32_t& o1, int32_t& o2, int32_t& o3, int32_t& o4, int32_t& state);
void wl_chgfill(int32_t& cls, int32_t& o1, int32_t& o2, int32_t& o3, int32_t& o4, int32_t& state);

// Save operations: a new state item of the current item's elements of the family's kind with
// their values (colour word; text height; text style word 13; the six fill words); its
// position. Status 2 for an item without entries, else that of the item or of an append.
void wl_colsave(int32_t& position, int32_t& status);
void wl_sizsave(int32_t& position, int32_t& status);
void wl_stysave(int32_t& position, int32_t& status);
void wl_fillsave(int32_t& position, int32_t& status);
// Apply operations on the current item's elements of the kind, each erased before and drawn
// after. wl_sizset: status 1 (nothing changed) for a height not above 0; a text whose own
// height is not above 0 is left as it is. wl_fillset: switch 1 fills, other values make the
// fills hollow; a failed rebuild keeps the fill's old words (rebuilt with them), is the
// status (2, -3 or -1) and leaves the remaining fills unchanged.
void wl_colset(const int32_t& colour, int32_t& status);
void wl_sizset(const float& height, int32_t& status);
void wl_styset(const int32_t& word, int32_t& status);
void wl_fillset(const int32_t& sw, int32_t& status);
// Restore operations: every element of the state item gets its saved value back; status 6
// when the item's second width is not the family's; the state item is current afterwards.
void wl_colrest(const int32_t& position, int32_t& status);
void wl_sizrest(const int32_t& position, int32_t& status);
void wl_styrest(const int32_t& position, int32_t& status);
void wl_fillrest(const int32_t& position, int32_t& status);
