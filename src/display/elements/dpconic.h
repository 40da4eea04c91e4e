// Display of conics (type 12): stored vertex polylines (subtype 3) and chains of Hermite
// segments (subtypes 1 and 4 on their own data, 2, 5, 6 and 7 on another element's data,
// optionally at a constant offset), each drawn between two segment positions.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Subtype 3: vertices i1 to i2 + 1 with fractional ends, in batches of at most 2500 points.
void dp_drwcon3(const ELEM_REF& elref, int32_t* data, int32_t& drawn, const int32_t& action,
                const int32_t& isdbl);
// Subtypes 1 and 4: Hermite segments between two positions, wrapping around the end of a
// chain of four segments in two passes.
void dp_drwcon1(const ELEM_REF& elref, int32_t* data, int32_t& drawn, const int32_t& action,
                const int32_t& isdbl);
// Subtypes 2, 5, 6 and 7: the segments of segdata between the positions of data, at offset d.
void dp_drwcon2(const ELEM_REF& elref, int32_t* segdata, int32_t* data, int32_t& drawn,
                const int32_t& action, const int32_t& isdbl);
