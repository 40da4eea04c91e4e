// pending: the spline approximation kernel's own knot mapping and surface header reader
// are not built; these do what the curve and surface records need of them.
#pragma once

#include <cstdint>

// Replaces values first + 1 .. first + m (1-based) of a word array holding doubles (at any
// 4-byte boundary) by value * a + b; m of 0 or less changes nothing.
void spl_knotmap(const int32_t& first, const int32_t& m, int32_t* values, const double& a,
                 const double& b);
// Header words 2 to 6 of the surface record at rec, the header being located by record
// word base + 6 (plus base): dim, counts in use in u and v, room in u and v.
void spl_hdrwords(const int32_t* rec, const int32_t& base, int32_t& dim, int32_t& usedu,
                  int32_t& usedv, int32_t& roomu, int32_t& roomv);
