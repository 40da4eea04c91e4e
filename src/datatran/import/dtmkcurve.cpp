/*
 * Turns a mode and an array of values into one curve or point element. Each entry function
 * supplies a type descriptor and a value count, and build then overwrites the element or has
 * el_mkrec create it. The 3-D line first brings its input to the stored eight values and reduces
 * its two-digit mode to a plain one.
 */
#include "datatran/import/dtmkcurve.h"

#include <cstdlib>

#include "base/vec3.h"
#include "model/elarray.h"
#include "model/mkrec.h"

namespace {

constexpr int32_t kBadMode = 102;

// Rewrite (mode 1, and -1 where allowed), create (2, -2) or refuse (102) n values of an
// element with the given type descriptor.
void build(const int32_t& mode, bool minus_one_rewrites, const int32_t* desc, int32_t n,
           const double* values, ELEM_REF& ref, int32_t& status) {
  if (mode == 1 || (mode == -1 && minus_one_rewrites)) {
    // desc is not used on this path, so nothing here checks that ref has the type being written.
    el_putpts(ref, n, 0, values);
    status = 0;
    return;
  }
  if (mode != 2 && mode != -2) {
    status = kBadMode;
    return;
  }
  // Required by el_mkrec as an output, but not passed on; callers get only ref and status.
  int32_t number = 0;
  el_mkrec(mode == 2 ? 1 : -1, desc, 2, n, values, number, ref, status);
}

}  // namespace

void dt_mkcurve(const int32_t& mode, ELEM_REF& ref, const int32_t& n, const double* values,
                int32_t& status) {
  if (n < 1 || values == nullptr) {
    status = kBadMode;
    return;
  }
  const int32_t desc[8] = {11003, 0, 1, 0, 0, 0, 0, 0};
  build(mode, false, desc, n, values, ref, status);
}

void dt_mk11004(const int32_t& mode, ELEM_REF& ref, const double* values, int32_t& status) {
  const int32_t desc[8] = {11004, 0, 1, 0, 0, 0, 0, 0};
  build(mode, false, desc, 11, values, ref, status);
}

void dt_mk10000(const int32_t& mode, ELEM_REF& ref, const double* values, int32_t& status) {
  const int32_t desc[8] = {10000, 0, 1, 0, 0, 0, 0, 0};
  build(mode, true, desc, 3, values, ref, status);
}

void dt_mk11008(const int32_t& mode, ELEM_REF& ref, const double* values, int32_t& status) {
  status = 0;
  // Mode -12 gives form 1 and unit -2: two points, created on the unlisted list.
  const int32_t form = std::abs(mode) / 10;
  if (form >= 3) {
    status = kBadMode;
    return;
  }
  const int32_t unit = mode % 10;  // keeps the mode's sign
  // Status is already 0 here, so mode 13 returns success with ref untouched, where build would
  // give 102.
  if (unit != 1 && unit != -1 && unit != 2 && unit != -2) return;
  double line[8] = {};
  if (form == 0) {
    for (int32_t k = 0; k < 6; ++k) line[k] = values[k];
    line[6] = 0.0;
    line[7] = values[6];
  } else {
    double b[3];
    if (form == 1) {
      for (int32_t k = 0; k < 3; ++k) b[k] = values[3 + k];
    } else {
      vec_add3(values, values + 3, b);
    }
    vec_line3(values, b, line, status);
    if (status != 0) return;
  }
  // Subtype 1 carries attribute byte 129.
  const int32_t desc[8] = {11008, 1, 1, 0, 0, 0, 0, 129};
  // build is told to refuse -1, so a unit of -1 is turned into 1 first.
  build(unit == 1 || unit == -1 ? 1 : unit, false, desc, 8, line, ref, status);
}
