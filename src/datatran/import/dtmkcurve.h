// Builders of the wireframe entities the import makes from curve records: the segment-chain
// curve (type 11003), the conic arc of type 11004, the 3-D point (10000) and the 3-D line of
// subtype 1 (11008). They share one interface: mode 1 rewrites the values of the existing
// element ref from value index 0 (status 0); mode 2 creates a new element in the current
// model on the main entity list, mode -2 on the list of unlisted entities, with display state
// 1 and the current attributes, its reference in ref; any other mode gives status 102.
// Otherwise the status is that of the creation (0 on success).
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// The segment-chain curve: n doubles (four range marks, the segments of 13 values each and
// the end point of the last one).
void dt_mkcurve(const int32_t& mode, ELEM_REF& ref, const int32_t& n, const double* values,
                int32_t& status);
// 11 values.
void dt_mk11004(const int32_t& mode, ELEM_REF& ref, const double* values, int32_t& status);
// 3 values; mode -1 rewrites as mode 1 does.
void dt_mk10000(const int32_t& mode, ELEM_REF& ref, const double* values, int32_t& status);
// The 3-D line of subtype 1 (8 stored values), whose input form is |mode| / 10: 0 seven
// values (stored as values 1-6, then 0, then value 7); 1 two points A and B; 2 a point A and
// a vector D (the line from A to A + D). The units of the mode choose as above (1 or -1
// rewrite, 2 and -2 create); another unit within a form does nothing. The line of two
// points is that of vec_line3, whose status is returned when the points coincide (nothing
// made). A form of 3 or more gives status 102.
void dt_mk11008(const int32_t& mode, ELEM_REF& ref, const double* values, int32_t& status);
