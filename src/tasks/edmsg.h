// What every mode of the geometry task uses to talk about elements on the screen: the
// element-kind message of an element, markers in the echo colour, and highlighting.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// A status of a store that refused the work: no room (-1) or no memory (-3).
inline bool ed_failed(int32_t st) {
  return st == -1 || st == -3;
}

// Element-kind message that stands for every kind without a message of its own.
constexpr int32_t ED_KINDANY = 8029;

// Marker operations and kinds of ed_marker.
enum : int32_t {
  ED_MKCREATE = 1,
  ED_MKMOVE = 2,
  ED_MKDELETE = 3,
  ED_MKHILITE = 4,
  ED_MKNORMAL = 5
};
enum : int32_t { ED_MKPOINT = 1, ED_MKPOINT2 = 2, ED_MKDIR = 3 };

// The echo colour of the task's markers and measurement lines: the display-attribute colour
// word (start value 5), negated so that element creation takes it as a direct index.
int32_t ed_echocolr();

// Shows the element-kind message of the element.
void ed_prompt(const ELEM_REF& e);
// The element-kind message number of the element (8000-8105; 8029 for a kind without one).
void ed_kindmsgno(const ELEM_REF& e, int32_t& message);
// The view record of a surface element: kind 6 a record of type 17010/6 behind the first
// 17010/4 (or /5) relation, kind 4 that first record itself, kind 0 none (record (0, 0)).
void ed_surfrel(const ELEM_REF& e, ELEM_REF& record, int32_t& kind);
// Operation 1 create (into marker), 2 move, 3 delete, 4 highlight, 5 normal. Kinds (1 and
// 2 only): 1 a point marker, 2 the second point marker, 3 a direction through a point (data
// x, y, dx, dy). Status 0; 9 a bad operation or kind, a direction of no length, a move or
// deletion of an element that is no marker (nothing is changed), or a deletion that failed;
// -1 and -3 from element creation.
void ed_marker(const int32_t& op, const int32_t& kind, const double* data, ELEM_REF& marker,
               int32_t& status);
// Mode 1 normal, 2 highlighted: sets the element and what it references (not those not
// shown) and redraws the element when its own state changed. Other modes do nothing.
void ed_hilite(const int32_t& mode, const ELEM_REF& e);
