// Transformation of a dimension element as a whole: its text stays readable, the leader
// and text of radial and chamfer dimensions keep their own orientation, stored sizes
// follow the scale and a linear dimension takes the kind its rotated line asks for.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// mode: up to 10 a move from placement from into placement to (5 doubles each); 11 and
// above an opening conversion of code mode - mode mod 10 (from: the conversion's
// parameters, to: its matrix); -2 is taken as 2 and marks an opening conversion. Status 0
// on entry, then that of the last step that reports one; only a failure to create or
// insert a new leader line ends the work early.
void xf_dim(int32_t& mode, const double* from, const double* to, const ELEM_REF& dim,
            int32_t& status);
// The second name under which the open-time element conversion calls it.
void pa_regen(const int32_t& mode, const double* from, const double* to, const ELEM_REF& dim,
              int32_t& status);
