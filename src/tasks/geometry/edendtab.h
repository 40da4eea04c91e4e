// The end-point table of automatic chaining: the start and end points of every displayed
// element that may enter a chain, sorted by x and then y, and the lookup of the one element
// that has an end at a given point.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// An entry: the point as 32-bit reals and the element.
struct EDENDENT {
  float x, y;
  ELEM_REF elem;
};
static_assert(sizeof(EDENDENT) == 16, "an end-point entry is 16 bytes");

struct EDENDTAB_REC {
  int32_t pool;   // index of the work array in the word-array pool; 0 when none
  int32_t first;  // number of the first entry
  int32_t count;  // number of entries; 0 when no table is built
};
extern EDENDTAB_REC EDENDTAB;

// Entry k (first .. first + count - 1) of the table.
EDENDENT* ed_endent(int32_t k);

// Mode 1 builds (status 0, 1 no memory, 2 no element qualifies), mode 2 releases.
void ed_endtab(const int32_t& mode, int32_t& status);
// Status 0 exactly one element other than skip has an end within the session point
// tolerance of (x, y) (found is written), 1 more than one, 2 none.
void ed_endfind(const ELEM_REF& skip, const float* point, ELEM_REF& found, int32_t& status);
