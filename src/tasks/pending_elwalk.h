// The display-state walk of the view task that highlighting uses.
// pending: the view display services of the window, view and model-list tasks are not
// built; vw_elwalk sets the display states of an element and its members.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Sets the display state of the element, and of every element it references (its members,
// recursively), to mode (1 or 2), leaving alone an element whose state is 0 (with what it
// references) or already equals the mode. Each element is visited once, so a cyclic member
// graph ends. Status 0 when the element's own state changed, 1 otherwise (also for a mode
// other than 1 and 2).
void vw_elwalk(const int32_t& mode, const ELEM_REF& e, int32_t& status);
