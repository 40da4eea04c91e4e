// Number and geometry workers of the format upgrade: the hexadecimal floating-point words
// of the oldest files, the composition of 2-D affine matrices and the flattening of nested
// instance placements onto an element.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Short hexadecimal floating-point words (sign, excess-64 base-16 exponent, 24-bit
// fraction) as doubles, each formed in single precision; out of range gives 1.7e38 or 0.
void mf_upg_13a(const int32_t* words, const int32_t& n, double* values);
// out := the matrix that applies a first and then b (x' = m0 x + m2 y + m4, y' = m1 x +
// m3 y + m5); out may be a or b.
void mf_xf2dcompose(const double* a, const double* b, double* out);

// Brings target out of n nested instance placements (chain[0] the innermost, chain[n-1]
// the outermost; values 0-4 of each the placement, a mirrored instance reflected across
// its own x axis). An arc through an odd number of mirrored instances has its angles
// exchanged. Status that of the transformation.
void mf_placechain(const ELEM_REF& target, const int32_t& n, const ELEM_REF* chain,
                   int32_t& status);
// Copies ref (in its own model) and regenerates the copy from placement from to placement
// to (x, y, cos, sin, scale); placements that agree within 0.0001 leave the copy where it
// is. A conic of subtype 2 gets a relation element of its own, a spline dimension has its
// owner record regenerated first. Status that of the copy.
void pa_copymove(const ELEM_REF& ref, const double* from, const double* to, ELEM_REF& copy,
                 int32_t& status);
