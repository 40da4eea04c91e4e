// The point collector: a work area of up to 3200 outline pieces and 7999 points into which
// curves are gathered instead of drawn (nested draw, area-fill subtraction). The piece count
// is DSPSTAT's piece_count, the points used its coll_used.
#pragma once

#include <cstdint>

constexpr int32_t DP_COLLPIECES = 3200;
constexpr int32_t DP_COLLPTS = 8000;  // an 8000th point reports the collector full

struct DP_COLL {
  float x[DP_COLLPTS], y[DP_COLLPTS];  // point i (1-based) at index i - 1
  int32_t first[DP_COLLPIECES], last[DP_COLLPIECES];
  // 1 once a piece was refused since the last reset: what was gathered is not the whole of
  // what was drawn.
  int32_t refused;
};
extern DP_COLL dp_coll;

// Empties the collector and clears its refused mark.
void dp_collreset();
// Appends npieces pieces (counts, points one piece after another), mapped by the instance
// placement sym_xf while sym_content is set. Status 1 when full: the pieces before the one
// that did not fit are kept.
void dp_colladd(const int32_t& npieces, const int32_t* counts, const float* x, const float* y,
                int32_t& status);
// Appends one piece of n points, unmapped.
void dp_colladd1(const int32_t& n, const float* x, const float* y, int32_t& status);
