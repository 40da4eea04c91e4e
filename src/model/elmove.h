// Moving an element from one view's element table into another's.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Mode 1: target is (model, view offset, header word 4 high half, -1): the element goes to
// the end of that view's table. Modes 2 and 3: target is (model, offset) of another element
// of the same model, whose link names the view and whose header word 4 high half the table
// key: the element goes in just after (2) or just before (3) that element. Status 1 when
// the element stands in no view table; 2 another mode, or a target that names no view
// table (for modes 2 and 3: no live element of the model standing in one, or the element
// itself); the element is then left where it was. Else that of the chain linking.
void el_moveview(const int32_t& mode, const ELEM_REF& element, const int32_t* target,
                 int32_t& status);
