// pending: see pending_dimsvc.h.
#include "annotation/pending_dimsvc.h"

#include "model/propblk.h"

void dim_getrelw(const ELEM_REF& dim, const int32_t& sub, int32_t& a, int32_t& b, int32_t& c,
                 int32_t& d, int32_t& e, int32_t& status) {
  int32_t w[2] = {0, 0}, form = 0, nread = 0;
  el_propget(dim, 102, sub, 2, 0, form, w, nread, status);
  // A sub-record holding fewer than two words becomes status 3, before an output is written.
  if (status == 0 && nread < 2) status = 3;
  if (status != 0) return;
  // Unsigned words make the shifts bring in zeros; only b is sign-extended. Word 0 of 0x0001FFFF
  // gives a = 1, b = -1.
  const uint32_t w0 = static_cast<uint32_t>(w[0]), w1 = static_cast<uint32_t>(w[1]);
  a = static_cast<int32_t>(w0 >> 16);
  b = static_cast<int16_t>(w0 & 0xFFFFu);
  c = static_cast<int32_t>(w1 >> 16);
  d = static_cast<int32_t>((w1 >> 8) & 0xFFu);
  e = static_cast<int32_t>(w1 & 0xFFu);
}
