// View display services that other subsystems call: display states and redrawing of
// elements, the redraw of every window of the configuration, the highlighting after a fit
// to the chosen elements, the marks of pop-up entries, and two steps of display
// callbacks (texts picked in a text window, structures of windows that no longer show
// their model).
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Display state by mode: 1, 6, 8 shown; 2, 3 not shown; 4, 5 highlighted; 7 state 3;
// other modes do nothing. The second word of ref selects: 0 the whole model (walk word
// 0xFF01), -1 the kind-6 elements, -2 the current selection context, -3 the whole model
// (walk word 0xFF00), any other value the one element. Mode 3 deletes the first element;
// mode 8 only redraws. Small selections are erased and drawn element by element, large
// ones (76 elements or more, or 16 or more of types 2001 and 2002) redraw every window.
void vw_redisp(const int32_t& mode, const ELEM_REF& ref);
// Gives the element and, through its members, every element it reaches state 1 or 2;
// elements in state 0 or already in the state are left alone with their members. Status
// 0 when something changed; 1 for another state or when nothing changed.
void vw_elwalk(const int32_t& state, const ELEM_REF& ref, int32_t& status);
// Queues an erase request for every window of the configuration, then a draw request for
// each.
void vw_redispcfg();
// After a fit to the chosen elements: mode 1 shows the current selection context again;
// mode 2 puts the highlighting back as it was before the fit. Either mode then empties
// the fit highlight queue (wm_picklist), highlighting each of its elements again.
void vw_restore(const int32_t& mode);
// Marks (on 1) or unmarks a pop-up entry on the pop-up bar by its colours.
void vw_editstruct(const int32_t& on, const int32_t& number);
// Shows the text of a picked text element in the text window. Status 0; 1 no text; 2 the
// text window refused it.
void vw_txtcb(const ELEM_REF& elem, int32_t& status);
// For each of the count model tokens: the display structures of the model that belong to
// windows no longer showing it are emptied and leave the model's display list.
void vw_structcb(const int32_t& count, const int32_t* tokens);
