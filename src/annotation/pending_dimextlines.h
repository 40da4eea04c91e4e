// The rebuild of a dimension's extension lines from a placement record.
// pending: annotation dimension builder, extension-line rebuild: the extension lines are
// left as they are; mode 2 reports 9 for a dimension without its datum line (part 7), every
// other call 0. The calls are counted and the last one kept for tests.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

struct DIM_EXTLINES_CALLS {
  int32_t count;
  int32_t mode;
  ELEM_REF dim;
  double record[4];
};
extern DIM_EXTLINES_CALLS dim_extlinescalls;

// record: text x, text y, extension angle, oblique angle (radians). mode 1 rebuilds the
// extension lines from the record, mode 2 re-lays a horizontal or vertical datum; display
// 1 also redraws.
void dim_extlines(const int32_t& mode, const int32_t& display, const ELEM_REF& dim,
                  const double* record, int32_t& status);
