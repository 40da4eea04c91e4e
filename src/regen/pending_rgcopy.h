// Services of associative regeneration that the model copy and the element transformation
// call: the element copiers (which record every pair in the copy map) and the least of the
// parametric services.
// pending: parametric elements and raster images are not regenerated; the
// pa_* services below only read and write the values they are given (pa_regen,
// pa_textcomp and pa_textcomp2 count their calls; pa_regenel maps points, lines, circles,
// instances and texts only).
#pragma once

#include <cstdint>

#include "model/mdtab.h"
#include "ui/text16.h"

// Copies an element record into the current model: its header kind and attributes, its
// data block and its property sub-records other than the view-set relations (those name
// elements of the source and are rebuilt by the copy's relinking). The pair is entered in
// the copy map while one exists. Status -1 / -3 when the store refuses.
// pending: a copy into another model starts without members (they are not mapped to the
// members' copies), and a copy gets no name of its own.
void el_copyrec(const int32_t& desc, const ELEM_REF& e, ELEM_REF& copy, int32_t& status);
// The same in the element's own model (the transformation and mirror copies).
void el_copyrec3(const ELEM_REF& e, const int32_t& options, ELEM_REF& copy, int32_t& status);
// The same into the current model: el_copyrec1 for view and layer records, el_copyrec5 for
// relation elements.
void el_copyrec1(const ELEM_REF& e, const int32_t& options, ELEM_REF& copy, int32_t& status);
void el_copyrec5(const ELEM_REF& e, const int32_t& options, ELEM_REF& copy, int32_t& status);

// The owner record (type 3998) of a parametric component, offset 0 when none.
void pa_owner(const ELEM_REF& e, ELEM_REF& owner);
void pa_regen(const int32_t& mode, const double* params, const double* m, const ELEM_REF& e,
              int32_t& status);
// Maps an element from one 2-D placement (x, y, cos, sin, scale) to another: points,
// lines, circles, instances and texts (through pa_rebuild); others are left as they are.
void pa_regenel(const double* from, const double* to, const ELEM_REF& e);
void pa_rebuild(const int32_t& type, const int32_t& mode, const double* from, const double* to,
                const ELEM_REF& e);
void pa_textcomp(const ELEM_REF& e, const double& cx, const double& cy, const double& angle,
                 int32_t& status);
void pa_textcomp2(const ELEM_REF& e, const double& factor, int32_t& status);
extern int32_t pa_regencalls;
