// Vector tolerances of the loaded model and the session units, read by the 3-D vector
// routines. All three are 0 until the unit conversion of a loaded model (mf_unitcvt)
// sets them.
#pragma once

struct VECTOL {
  double zerolen;   // zero-length tolerance (vec_unit3, vec_unitn)
  double coincide;  // coincidence tolerance, a distance (vec_line3, vec_lnpln3)
  double parallel;  // sine of the angle below which directions are parallel (vec_lnpln3)
  double coincide2;  // the value after the coincidence tolerance: the nearest-point search's
                     // second tolerance
  double merge;      // merge tolerance of the plane crossings
};
extern VECTOL vectol;

// Start values: all 0.
void mf_vectolstart();
