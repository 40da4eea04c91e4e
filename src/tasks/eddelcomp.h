// Moving an element and its members into another view of its model.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Puts element into the view record named by view (an offset, as header word 3 holds it)
// when it does not lie there yet: it leaves its view's chain for the chain of the same
// element kind of that view, its relations with elements that lie in other views are
// undone, and its members move with it. Nothing happens for a view word that names no
// view record, or an element that is not live.
void ed_delcomp(const ELEM_REF& element, const int32_t& view);
