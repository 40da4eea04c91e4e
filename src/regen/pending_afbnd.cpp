// pending: see pending_afbnd.h.
#include "regen/pending_afbnd.h"

#include "model/elarray.h"
#include "model/elhdr.h"

namespace {
int32_t count_of(const ELEM_REF& e) {
  int32_t t = 0, s = 0, d = 0, n = 0;
  el_gethdr(e, t, s, d, n);
  return n;
}
}  // namespace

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

void el_getvals6(const ELEM_REF& e, const int32_t& n, const int32_t& i, int32_t* out,
                 int32_t& status) {
  if (n < 0 || i < 0 || i + n > 6 || i + n > count_of(e) || el_datablk(e) == nullptr) {
    status = 1;
    return;
  }
  el_getints(e, n, i, out);
  status = 0;
}
