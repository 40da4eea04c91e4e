/*
 * Reads and rewrites transfer elements in place; index -1 is the header word and 0 the first data
 * word.
 */
#include "datatran/import/dtmark.h"

#include "datatran/common/dtrec.h"

void dt_markdone(const int32_t& pos, const ELEM_REF& ref) {
  int32_t h = 0;
  dt_getwords(pos, 1, -1, &h);
  h = static_cast<int32_t>(static_cast<uint32_t>(h) & 0xFFFFu);
  dt_putwords(pos, 1, -1, &h);
  dt_putwords(pos, 1, 0, &ref.off);
}

void dt_gethalves(const int32_t& pos, int32_t& a, int32_t& b, int32_t& c, int32_t& d) {
  int32_t w[2] = {0, 0};
  dt_getwords(pos, 2, 0, w);
  // Shifted as unsigned, so 0xFFFF0002 gives 65535 and 2, not -1.
  const uint32_t u1 = static_cast<uint32_t>(w[0]), u2 = static_cast<uint32_t>(w[1]);
  a = static_cast<int32_t>(u1 >> 16);
  b = static_cast<int32_t>(u1 & 0xFFFFu);
  c = static_cast<int32_t>(u2 >> 16);
  d = static_cast<int32_t>(u2 & 0xFFFFu);
}
