// Element copy helpers: replacing member references of a referencing element with the
// relation blocks of old and new members kept in step, composing 3 x 4 transformations,
// the element's own transformation (property sub-record 134/0), and copying an element's
// name onto its copy.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Replaces n member slots after position (counted after the instance-kind entries) by the
// given members. Status 0; 1 not a referencing element; 2 a member of another model; 3 an
// empty member; 4 slots outside the list; -1 no room (the slots done so far stay done).
void mf_openvw1(const ELEM_REF& e, const int32_t& n, const int32_t& position,
                const ELEM_REF* members, int32_t& status);
// result = second applied after first (3 x 4, column by column); result may not overlap.
void mf_xfcompose(const double* first, const double* second, double* result);
// When the element's mark is at least 1, its own transformation is composed with xf.
void mf_xfelem(const ELEM_REF& e, const double* xf, int32_t& status);
// Copies the name of source onto target; status 8 when their types differ (mode not 2).
void mf_openvw3(const int32_t& mode, const ELEM_REF& source, const ELEM_REF& target,
                int32_t& status);
// Called after a view record is copied without its third option bit; does nothing.
void mf_openhook(const ELEM_REF& a, const ELEM_REF& b, const int32_t& options);

// Mode 2: (0, 0, 1, 0, 1); mode 3: the 12-value identity transformation.
void mf_identxf(const int32_t& mode, double* values);
