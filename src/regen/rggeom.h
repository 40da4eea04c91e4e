// Associative geometry: lines kept attached to circles, conics and other lines, and the
// current model's secondary-view link.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// (current model, word 26 of its model record: the element linked to its current
// secondary view); result 1 when that word is 0, else 0.
int32_t md_curvwlink(ELEM_REF& out);
// The same query under the name the element store's callers use.
inline int32_t rg_curmdlupd(ELEM_REF& out) {
  return md_curvwlink(out);
}
