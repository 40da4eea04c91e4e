// Vector tolerances of the loaded model and the session units, read by the 3-D vector
// routines and the spline searches. All are 0 until the unit conversion of a loaded model
// (mf_unitcvt) sets them.
//
// The block keeps the layout of the model's tolerance block, which is also the session's
// geometry tolerances: the parallel tolerance, then six lengths: the coincidence tolerance
// (the first), the second length tolerance, a reserved third, the fourth length tolerance,
// the merge tolerance four doubles after the coincidence tolerance (the fifth), the
// zero-length tolerance (the sixth). Readers go by name.
//
// The unit conversion publishes the zero-length, coincidence and parallel tolerances, as
// coincide2 the model's length tolerance r4, as trimuv its last length tolerance r5 and, as
// the merge tolerance, the point tolerance; each length multiplied by the unit factor.
#pragma once

#include <cstddef>

struct VECTOL {
  double parallel;     // sine of the angle below which directions are parallel (vec_lnpln3)
  double coincide;     // coincidence tolerance, a distance (vec_line3, vec_lnpln3)
  double coincide2;    // second length tolerance: nearest-point searches, line-to-boundary step
  double reserved;     // third length tolerance, not read
  double trimuv;       // fourth length tolerance: surface parameters of trim-curve points
  double merge;        // merge tolerance of the plane crossings
  double zerolen;      // zero-length tolerance (vec_unit3, vec_unitn)
};
static_assert(offsetof(VECTOL, coincide2) == offsetof(VECTOL, coincide) + sizeof(double));
static_assert(offsetof(VECTOL, trimuv) == offsetof(VECTOL, coincide) + 3 * sizeof(double));
static_assert(offsetof(VECTOL, merge) == offsetof(VECTOL, coincide) + 4 * sizeof(double));
extern VECTOL vectol;

// Start values: all 0.
void mf_vectolstart();

// Drawing-parameter tolerances of the loaded model, which mf_unitcvt publishes with the
// others: a length (the point tolerance) and the cosine of an angle.
struct MF_PTTOL {
  double length;
  double angcos;
};
extern MF_PTTOL mf_pttol;
// Start values: length 0.0001, angle cosine 0.99999.
void mf_pttolstart();
