// What the beam calculator draws: the sketch of the beam in the view of its ends, and the
// result views (moment, deflection and shear diagrams and a table of values) with the
// loop that shows them one at a time and keeps the ones wanted.
#pragma once

#include <cstdint>

#include "model/mdtab.h"
#include "tasks/geometry/edbeam.h"

enum : int32_t {
  ED_MNVIEWS = 1021,  // 1-4 a result view, 5 none
  ED_MSNOVIEWS = 1126,
  ED_MSMFMODE = 1127,
  ED_MSKEPT = 1132,
  ED_MSUNKEPT = 1114,
  ED_MSNONEKEPT = 1154
};

// The axis, and a mark with its label at each end and support. Status 0; 1 when an element
// cannot be made.
void ed_beamsketch(const ELEM_REF& enda, const ELEM_REF& endb, const double* place,
                   const double& length, const double& a, const double& b, const int32_t& supcase,
                   const int32_t& orient, int32_t& status);
// The four result views of the solution and the loop over them. Status 5 leave the beam
// mode, 1 back to the loads, 6 a function key.
void ed_beamdraw(const int32_t& mfsaved, const double& length, const int32_t& supcase,
                 const int32_t& orient, const int32_t& nd, const int32_t& np,
                 const double& inertia, const double& modulus, const int32_t& n,
                 const double* ends, const double (*coef)[3], const double* defl,
                 const double (*r1)[ED_BEAMDIST], const double (*r2)[ED_BEAMDIST],
                 int32_t& status);
// Thins the points of a polyline (type 21): points within 0.0001 of their neighbours and
// points where the line runs on nearly straight go. removed: how many went. Only the
// points the data block holds are read, whatever its count word says.
void ed_polysimp(const ELEM_REF& curve, int32_t& removed);
