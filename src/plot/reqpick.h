// Choices in the plot request list: a picked model row becomes the base model of the next
// request or an overlay of it, and the request menus switch the overlay mode, the comment
// mode, the placement and the kind of request. The key-in routine is the plotter list's
// (plt_keyin).
#pragma once

#include <cstdint>

// A picked row: chosen as the base model (overlay mode 0, after the request editor
// confirmed its placement) or as an overlay (mode 1, at most 128), or freed again when it is
// chosen, with its status column given back. Status 0.
void plt_rowpick(int32_t& row, int32_t& column, int32_t& page, int32_t& word, int32_t& status);
// A menu choice of the request list: menus 9020 (base models or overlays), 9028 to 9030
// (comment mode, placement, new plot, overplot) and 9000 (the plotter list again, whose
// status is passed on). Status 0 otherwise.
void plt_reqmenu(int32_t& menu, int32_t& item, int32_t& page, int32_t& word, int32_t& status);
