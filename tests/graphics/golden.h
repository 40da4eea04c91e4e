// Comparison of the screen picture with a golden image of tests/graphics/golden.
#pragma once

#include "support/golden.h"

inline ::testing::AssertionResult matches_golden(const std::string& name, int tol = 8) {
  return matches_golden_png(1, "graphics", name, tol);
}
