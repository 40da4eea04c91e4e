// The drafting curves of the import: a curve record (kind 12, longer than 7 words) lists the
// nodes of a curve of cubic segments and becomes a curve element of type 3011 subtype 1 whose
// member of type 3009 holds the first node and one group of ten values per segment, with a
// trimmed piece of type 12 subtype 2 related to it and the node weights and value pairs of
// its continuations as property entries. A curve-piece record (kind 12, 7 words) adds a
// further piece to the curve that the record it refers to made, converting that record
// first when it lies further on.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Modes 0 and 2 convert; another mode reports the element (800157). curve and piece are the
// elements made. Node numbers and parameters that name no node of the record, and a zero
// parameter length of the start or end segment, report the record (800107, status 100) and
// build nothing. Data word 3 of the record gets the curve's offset, data word 1 the piece's.
void dt_incurve(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t& len,
                const int32_t* info, ELEM_REF& curve, ELEM_REF& piece, int32_t& status);
// Mode 0 converts. The curve is taken only from a converted curve record that names a curve
// element of the model being built, or from a curve record further on, converted now; a
// reference to anything else, node numbers outside the record and a zero parameter length
// report the record (800107, status 100) and build nothing.
void dt_incurvpc(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t& len,
                 const int32_t* info, ELEM_REF& piece, int32_t& status);
// The value pairs of the continuations after the curve record at p stored on the curve.
// Status 0 when a pair list was stored, 1 when the record has none, else that of the store
// (reported: 800348 or 800287, then 800286).
void dt_curvpairs(const int32_t& p, const ELEM_REF& curve, int32_t& status);
// The n weights as property entry 22 of the element (n from 1 to 200).
void dt_curvwts(const ELEM_REF& e, const int32_t& n, const double* weights, int32_t& status);
// n value pairs (n from 2 to 200) and the closing value as property entry 21; dt_putpairs2
// the second list as entry 19 as well. Status 14 for n out of range, 15 for an element that
// is not a curve (3011/1) or a piece (12/2 or 12/4), 11 when an entry exists already, 16
// when the store refuses the entry.
void dt_putpairs(const ELEM_REF& e, const int32_t& n, const double* x, const double* y,
                 const double& closing, int32_t& status);
void dt_putpairs2(const ELEM_REF& e, const int32_t& n, const double* x1, const double* y1,
                  const double* x2, const double* y2, const double& closing, int32_t& status);
