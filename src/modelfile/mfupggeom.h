// Number and geometry workers of the format upgrade: the hexadecimal floating-point words
// of the oldest files and the composition of 2-D affine matrices.
#pragma once

#include <cstdint>

// Short hexadecimal floating-point words (sign, excess-64 base-16 exponent, 24-bit
// fraction) as doubles, each formed in single precision; out of range gives 1.7e38 or 0.
void mf_upg_13a(const int32_t* words, const int32_t& n, double* values);
// out := the matrix that applies a first and then b (x' = m0 x + m2 y + m4, y' = m1 x +
// m3 y + m5); out may be a or b.
void mf_xf2dcompose(const double* a, const double* b, double* out);
