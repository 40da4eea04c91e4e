// pending: see pending_afbnd.h.
#include "regen/pending_afbnd.h"

#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"

namespace {
int32_t count_of(const ELEM_REF& e) {
  int32_t t = 0, s = 0, d = 0, n = 0;
  el_gethdr(e, t, s, d, n);
  return n;
}
}  // namespace

// Loops carry no index, so loop k is reached by adding up the length words before it: with lengths
// 9 and 7, loop 3 starts at 10 + 9 + 7 = 26.
void af_bndstart(const ELEM_REF& e, const int32_t& k, int32_t& start, int32_t& status) {
  start = 0;
  if (el_gettype(e) != 2010) {
    status = 1;
    return;
  }
  const int32_t n = count_of(e);
  int32_t s = 10;
  for (int32_t j = 1; j < k; ++j) {
    if (s >= n) break;
    int32_t w = 0;
    el_getints(e, 1, s, &w);
    // Taken as signed, so a low half of 0x8000 or more turns negative and is refused below instead
    // of moving s backwards.
    const int32_t len = static_cast<int16_t>(static_cast<uint32_t>(w) & 0xFFFFu);
    if (len < 1) {
      status = 2;
      return;
    }
    s += len;
  }
  if (k < 1 || s >= n) {
    status = 2;
    return;
  }
  start = s;
  status = 0;
}

void af_setfill(const int32_t& op, const ELEM_REF& e, const int32_t& k, const int32_t& max,
                double* values, int32_t& count, int32_t& second, int32_t& status) {
  count = second = 0;
  ELEM_REF f = e;
  if (op == 0 && el_gettype(e) == 3025) {
    ELEM_REF s{0, 0};
    el_fillparts(e, f, s, status);
  }
  if (op != 0 || f.off == 0 || el_gettype(f) != 2010) {
    status = 1;
    return;
  }
  int32_t start = 0;
  af_bndstart(f, k, start, status);
  if (status != 0) return;
  int32_t w = 0;
  el_getints(f, 1, start, &w);
  const uint32_t u = static_cast<uint32_t>(w);
  second = static_cast<int16_t>(u >> 16);
  int32_t pts = (static_cast<int16_t>(u & 0xFFFFu) - 1) / 2;
  // With 20 values and start 10, (20 - 10 - 1) / 2 = 4 points fit, whatever the length word says.
  const int32_t room = (count_of(f) - start - 1) / 2;  // what the element really holds
  if (pts > room) pts = room;
  if (pts < 0) pts = 0;
  count = 2 * pts;
  // count keeps the full size even when max is smaller, so a call with max 0 and null values just
  // asks for it.
  const int32_t n = count < max ? count : (max > 0 ? max : 0);
  if (n > 0) el_getpts(f, n, start + 1, values);
  status = 0;
}
