// Projection of a point onto a curve element.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Mode 2: the nearest point of a conic or composite curve within the range of its header
// (first piece first on ties): foot, piece number and parameter within the piece (0 to 1).
// Status 1 for another mode or an element without pieces.
void ed_ptonelem(const int32_t& mode, const double* point, const ELEM_REF& e, double* foot,
                 int32_t& piece, double& param, int32_t& status);
