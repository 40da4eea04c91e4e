/*
 * Gathers outlines as pieces in the shared dp_coll work area, with the fill levels kept in
 * dspstat. Both append routines go through one helper that stores a piece whole or not at all. A
 * reset has to come before a new gathering, since appends continue from the counts they find.
 */
#include "display/dpcollect.h"

#include "display/dspstat.h"

DP_COLL dp_coll;

namespace {

// Appends one piece; false (and the piece taken back) when the collector is full.
bool add_piece(int32_t n, const float* x, const float* y, bool mapped) {
  DSPSTAT& d = dspstat;
  if (d.piece_count >= DP_COLLPIECES) {
    dp_coll.refused = 1;
    return false;
  }
  const int32_t p = d.piece_count++;
  const int32_t start = d.coll_used;
  // first and last are 1-based and inclusive: with 10 points stored, a 4-point piece gets 11 and
  // 14, an empty one 11 and 10.
  dp_coll.first[p] = start + 1;
  const double* m = d.sym_xf;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t idx = d.coll_used + 1;  // 1-based index of the point stored now
    if (idx > DP_COLLPTS) {
      --d.piece_count;
      d.coll_used = start;
      dp_coll.refused = 1;
      return false;
    }
    if (mapped) {
      const double px = x[i], py = y[i];
      dp_coll.x[idx - 1] = static_cast<float>(m[2] * px + m[4] * py + m[0]);
      dp_coll.y[idx - 1] = static_cast<float>(m[3] * px + m[5] * py + m[1]);
    } else {
      dp_coll.x[idx - 1] = x[i];
      dp_coll.y[idx - 1] = y[i];
    }
    d.coll_used = idx;
    // Reaching index 8000 already means full, so at most 7999 points stay; putting the count back
    // is enough to drop the piece.
    if (idx >= DP_COLLPTS) {
      --d.piece_count;
      d.coll_used = start;
      dp_coll.refused = 1;
      return false;
    }
  }
  dp_coll.last[p] = d.coll_used;
  return true;
}

}  // namespace

void dp_collreset() {
  dspstat.piece_count = 0;
  dspstat.coll_used = 0;
  dp_coll.refused = 0;
}

void dp_colladd(const int32_t& npieces, const int32_t* counts, const float* x, const float* y,
                int32_t& status) {
  status = 0;
  const bool mapped = dspstat.sym_content != 0;
  int32_t at = 0;
  for (int32_t k = 0; k < npieces; ++k) {
    const int32_t n = counts[k] > 0 ? counts[k] : 0;
    if (!add_piece(n, x + at, y + at, mapped)) {
      status = 1;
      return;
    }
    at += n;
  }
}

void dp_colladd1(const int32_t& n, const float* x, const float* y, int32_t& status) {
  status = add_piece(n > 0 ? n : 0, x, y, false) ? 0 : 1;
}
