// Element transformation by a placement: every point of an element's geometry is mapped
// out of one 2-D placement (x0, y0, cosine, sine, scale) into another, its directions are
// turned by the difference of the two placement angles and its sizes multiplied by the
// ratio of their scales.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// adjusted = to, except that an angle difference below 1e-6 keeps from's cosine and sine
// (angle 0) and a scale difference below 1e-6 keeps from's scale (ratio 1).
void xf_delta(const double* from, const double* to, double* adjusted, double& angle,
              double& scale);
// The per-type work for one element of the given type and sub-type.
void el_xformgeom(const int32_t& type, const int32_t& subtype, const double* from,
                  const double* to, const ELEM_REF& e);
// Moves e from placement from into placement to; dimensions go through xf_dim, the
// members of referencing elements one by one.
void el_xform(const double* from, const double* to, const ELEM_REF& e);

// Second names under which the model-file and display code call them.
void pa_regenel(const double* from, const double* to, const ELEM_REF& e);
void pa_rebuild(const int32_t& type, const int32_t& subtype, const double* from,
                const double* to, const ELEM_REF& e);
