// Vector tolerances of the loaded model and the session units, read by the 3-D vector
// routines and the spline searches. All are 0 until the unit conversion of a loaded model
// (mf_unitcvt) sets them.
//
// The block keeps the layout of the model's tolerance block: the parallel tolerance, the
// coincidence tolerance and the value after it, two reserved doubles, the merge tolerance
// four doubles after the coincidence tolerance, the zero-length tolerance. Readers go by
// name.
//
// The unit conversion publishes the zero-length, coincidence and parallel tolerances, as
// coincide2 the model's length tolerance that follows the coincidence tolerance and, as the
// merge tolerance, the point tolerance.
#pragma once

#include <cstddef>

struct VECTOL {
  double parallel;     // sine of the angle below which directions are parallel (vec_lnpln3)
  double coincide;     // coincidence tolerance, a distance (vec_line3, vec_lnpln3)
  double coincide2;    // the nearest-point search's second tolerance
  double reserved[2];  // not read
  double merge;        // merge tolerance of the plane crossings
  double zerolen;      // zero-length tolerance (vec_unit3, vec_unitn)
};
static_assert(offsetof(VECTOL, coincide2) == offsetof(VECTOL, coincide) + sizeof(double));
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
