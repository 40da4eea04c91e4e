/*
 * Multiplies a 3-vector by a row-stored 3x3 matrix or its transpose.
 */
#include "tasks/geometry/edxfvec.h"

void xf_vec3(const int32_t& mode, const double* transform, const double* vector, double* result) {
  const double* m = transform;
  // Copied first, so writing result cannot disturb a shared input.
  const double v[3] = {vector[0], vector[1], vector[2]};
  for (int i = 0; i < 3; ++i) {
    result[i] = mode == 2 ? m[3 * i] * v[0] + m[3 * i + 1] * v[1] + m[3 * i + 2] * v[2]
                          : m[i] * v[0] + m[3 + i] * v[1] + m[6 + i] * v[2];
  }
}
