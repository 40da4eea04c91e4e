// The copy and move tools of the markup edit panel: a group chosen by a pick, a box or the
// second button (the group tool's group), shown highlighted with a ghost (an outline and a
// marker at the reference point) whose drag echo follows the cursor, placed by positions,
// repeated by a keyed count or the second button, the last placement undone from field 4.
// Copy leaves a copy behind at every step; move only moves.
#pragma once

#include <cstdint>

// The edit panel's tool calls with its input words, which the tools overwrite with their
// last input. state: 1 for field 4's exit choice, 2 for another menu choice or a function
// key, else the status of the step that ended the tool (0 after a normal end).
void wl_copy(int32_t& cls, int32_t& o1, int32_t& o2, int32_t& o3, int32_t& o4, int32_t& state);
void wl_move(int32_t& cls, int32_t& o1, int32_t& o2, int32_t& o3, int32_t& o4, int32_t& state);
// On the shown elements of the current item: mode 1 moves each by n d out of the
// placement at base; mode 2 copies them n times at steps of d, the item's own elements ending
// at base + n d and copies (display state 1) at base, ..., base + (n - 1) d. placement: the
// view's five placement values (only the last three are used). Other modes do nothing.
// Status 3 no current item, 2 an empty one, -1 a copy failed (the elements this call had
// moved are back at base; the copies made stay for the caller to discard).
void wl_qplace(const int32_t& mode, const int32_t& n, const double* base, const double* d,
               const double* placement, int32_t& status);
// Starts the drag echo of the outline (five points, x and y in single precision, in world
// coordinates of the viewport's view) from the reference point: a structure in view 0 dragged
// with the cursor. structure: its id, 0 when no echo was started (the window manager not
// initialised or no structure id free).
void wl_dragstart(const int32_t& viewport, const float* outline, const float* ref,
                  int32_t& structure);
// Ends the echo: the structure unposted and deleted and its id given back; nothing for a
// structure id of 0. Status 0.
void wl_dragend(const int32_t& viewport, const float* ref, const int32_t& structure,
                int32_t& status);
// The extent box of the shown elements of the current item; status 3 no current item, 2 an
// empty one (the box keeps its start values 1e10 and -1e10).
void wl_qextent(double& xmin, double& ymin, double& xmax, double& ymax, int32_t& status);
