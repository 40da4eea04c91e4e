// The property table of the mass-property mode: numbered rows of fixed 173-column text
// elements carrying a body's twelve values, read back and summed into a total row.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Characters of a table row.
constexpr int32_t ED_ROWLEN = 173;
// Rows that one sum may take.
constexpr int32_t ED_ROWSMAX = 100;

// The row spacing of the table in the session's units.
double ed_rowstep();

// The twelve values: mass; centroid x, y, z; Ixx, Iyy, Izz; Pxy, Pxz, Pyz; density (negative:
// not known, a blank column); volume. Mode 0 writes the heading at position, 1 the row with
// rownum (below 1 none; above 99 wrapped to 1-99), 2 rownum alone; each gives the new text
// in element and the creator's status (-1, -3 store failures). Mode 3 reads the row
// element: status 2 when it is no row (shorter than 173 characters, a field that is not a
// number), 3 a total row (no number); values, rownum and position (the origin) are then
// set. Other modes do nothing.
void ed_tablerow(const int32_t& mode, int32_t& rownum, double* values, double* position,
                 ELEM_REF& element, int32_t& status);

// Rows picked, summed and placed as a total row until the user ends it; input is the state
// of the last input (6 a function key).
void ed_proptable(int32_t& input);
