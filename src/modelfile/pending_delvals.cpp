// pending: see pending_delvals.h.
#include "modelfile/pending_delvals.h"

#include <cstring>

#include "model/elarray.h"
#include "model/elhdr.h"

void el_delvals(const ELEM_REF& e, const int32_t& n, const int32_t& index) {
  int32_t* b = el_datablk(e);
  if (b == nullptr || n <= 0 || index < 0) return;
  const int32_t per = el_isdouble(e) != 0 ? 2 : 1;
  const int64_t m = el_datlen(e);
  // Offsets are in words, in 64 bits so the products cannot overflow. In a double-precision block
  // of 10 words, removing one value at index 3 cuts words 6 and 7 and moves 8 and 9 down.
  const int64_t from = int64_t{index} * per, cut = int64_t{n} * per;
  if (from + cut > m) return;
  std::memmove(b + 2 + from, b + 2 + from + cut, 4u * static_cast<uint64_t>(m - from - cut));
  int32_t st = 0;
  el_datresize(0, e, static_cast<int32_t>(m - cut), st);
}
