// Single-precision 3-vectors, the view angles of an orientation and the small matrix
// inversion of the screen handlers.
#pragma once

#include <cstdint>

void v3f_add(const float a[3], const float b[3], float c[3]);
// c may be b.
void v3f_sub(const float a[3], const float b[3], float c[3]);
void v3f_scale(const float& s, const float a[3], float c[3]);
void v3f_copy(const float a[3], float c[3]);
float v3f_dot(const float a[3], const float b[3]);
float v3f_len(const float a[3]);
// c := transpose of the upper-left 3 x 3 of m (4 x 4, row by row) times v; c may be v.
void v3f_mattr(const float v[3], const float m[16], float c[3]);

// Angles about x, y and z (radians) of the view given by its up vector and plane normal.
void ev_vwangles(const float up[3], const float normal[3], int32_t& status, float angles[3]);

// b := inverse of the n x n matrix a (both column by column). Status 0; 1 when n is not
// 1 to 16 or a row of a is all zeros (b unchanged then).
constexpr int32_t EV_MATMAX = 16;
void ev_matinv(const float* a, float* b, const int32_t& n, int32_t& status);
