// Model-file services that the element geometry readers use.
// pending: the format-upgrade readers and the unit conversion of a loaded model are not
// built as a whole; the two value readers below are complete, the drawing-parameter
// tolerances keep start values until the unit conversion sets them.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Drawing-parameter tolerances of the loaded model: a length and the cosine of an angle.
struct MF_PTTOL {
  double length;
  double angcos;
};
extern MF_PTTOL mf_pttol;
// Start values: length 0.0001, angle cosine 0.99999.
void mf_pttolstart();

// Kind 1: the first 8 values of a 3-D line (origin, direction, two parameters). Kinds 11
// and 21: the two end points (kind 21: the second replaced by end minus start).
void mf_upg_w4(const int32_t& kind, const ELEM_REF& e, double* values, int32_t& status);
// Kind 1: the first 11 values of a 3-D arc.
void mf_upg_w5(const int32_t& kind, const ELEM_REF& e, double* values, int32_t& status);
// Word 28 of the model's record (its current type-2000 element), 0 for an empty slot: the
// name the geometry readers call md_getcur2000 by.
int32_t mf_ctxinit(const int32_t& handle);
// Mode 2: (0, 0, 1, 0, 1); mode 3: the 12-value identity transformation.
void mf_identxf(const int32_t& mode, double* values);
