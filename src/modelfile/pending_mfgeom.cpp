// Tolerances, upgrade value readers and identity transformations; see the header.
#include "modelfile/pending_mfgeom.h"

#include "model/elarray.h"
#include "model/elhdr.h"
#include "modelfile/mfupg.h"

// The cosine 0.99999 is an angle of about 0.26 degrees.
MF_PTTOL mf_pttol{0.0001, 0.99999};

void mf_pttolstart() {
  mf_pttol = MF_PTTOL{0.0001, 0.99999};
}

namespace {
// n values from value 0; values the element does not hold read as 0.
void read_first(const ELEM_REF& e, int32_t n, double* v) {
  int32_t type = 0, sub = 0, disp = 0, count = 0;
  el_gethdr(e, type, sub, disp, count);
  // Cleared first because only the values held are read: an element with 6 leaves v[6] and v[7] at
  // 0.
  for (int32_t k = 0; k < n; ++k) v[k] = 0.0;
  if (count > 0) el_getpts(e, count < n ? count : n, 0, v);
}
}  // namespace

// Writes 8 values for kind 1 and 6 for 11 and 21; a refused kind leaves values untouched.
void mf_upg_w4(const int32_t& kind, const ELEM_REF& e, double* values, int32_t& status) {
  if (kind != 1 && kind != 11 && kind != 21) {
    status = 102;
    return;
  }
  double v[8];
  read_first(e, 8, v);
  status = 0;
  if (kind == 1) {
    for (int k = 0; k < 8; ++k) values[k] = v[k];
    return;
  }
  // Point = origin + parameter * direction: origin 1, direction 2, parameters 0 and 3 give 1 and
  // 7, which kind 21 turns into 1 and 6.
  for (int k = 0; k < 3; ++k) {
    values[k] = v[k] + v[6] * v[3 + k];
    values[3 + k] = v[k] + v[7] * v[3 + k];
  }
  if (kind == 21)
    for (int k = 0; k < 3; ++k) values[3 + k] -= values[k];
}

void mf_upg_w5(const int32_t& kind, const ELEM_REF& e, double* values, int32_t& status) {
  if (kind != 1) {
    status = 102;
    return;
  }
  read_first(e, 11, values);
  status = 0;
}

int32_t mf_ctxinit(const int32_t& handle) {
  return md_getcur2000(handle);
}

// Another mode leaves values as they were.
void mf_identxf(const int32_t& mode, double* values) {
  if (mode == 2) {
    const double p[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
    for (int k = 0; k < 5; ++k) values[k] = p[k];
  } else if (mode == 3) {
    // Ones on the diagonal of a 3 by 3 block, then three zeros.
    for (int k = 0; k < 12; ++k) values[k] = (k == 0 || k == 4 || k == 8) ? 1.0 : 0.0;
  }
}
