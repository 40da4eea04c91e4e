// Rotation of a 3-D vector by the matrix of a 3-D transformation record (twelve doubles:
// the matrix row by row, then the origin, which a vector does not use).
#pragma once

#include <cstdint>

// Mode 2: result = M v (the rows of M dotted with v); any other mode: result = M^T v.
// result may be the vector itself.
void xf_vec3(const int32_t& mode, const double* transform, const double* vector, double* result);
