// pending: see pending_dimextlines.h.
#include "annotation/pending_dimextlines.h"

#include "annotation/dimelem.h"

DIM_EXTLINES_CALLS dim_extlinescalls{};

// Only mode 2 can report anything but 0.
void dim_extlines(const int32_t& mode, const int32_t& display, const ELEM_REF& dim,
                  const double* record, int32_t& status) {
  static_cast<void>(display);
  ++dim_extlinescalls.count;
  dim_extlinescalls.mode = mode;
  dim_extlinescalls.dim = dim;
  // A null record is logged as four zeros.
  for (int32_t k = 0; k < 4; ++k) dim_extlinescalls.record[k] = record != nullptr ? record[k] : 0.0;
  status = 0;
  if (mode == 2) {
    ELEM_REF parts[DIMP_COUNT] = {};
    int32_t st = 0;
    el_dimparts(dim, parts, st);
    // The status of el_dimparts is not consulted: parts starts zeroed, so an entry left unfilled
    // reads as offset 0 and gives 9.
    if (parts[DIMP_LEADER1].off == 0) status = 9;
  }
}
