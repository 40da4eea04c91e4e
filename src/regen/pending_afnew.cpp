// pending: see pending_afnew.h.
#include "regen/pending_afnew.h"

#include <vector>

#include "model/complist.h"
#include "model/create.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "regen/pending_afbnd.h"

int32_t af_newfail = 0, af_updfail = 0;

namespace {

// Whether (x, y) lies inside the closed loop of n points (even-odd rule).
bool in_loop(const std::vector<double>& v, int32_t n, double x, double y) {
  bool in = false;
  for (int32_t k = 0, j = n - 1; k < n; j = k++) {
    const double xk = v[2 * k], yk = v[2 * k + 1], xj = v[2 * j], yj = v[2 * j + 1];
    // An edge counts only when its ends lie on different sides of y, which also keeps yj - yk from
    // being zero.
    if ((yk > y) != (yj > y) && x < (xj - xk) * (y - yk) / (yj - yk) + xk) in = !in;
  }
  return in;
}

}  // namespace

void af_newfill(const int32_t& mode, const ELEM_REF& /*fill*/, const int32_t* rec,
                const double* values, ELEM_REF& created, int32_t& status) {
  created = ELEM_REF{0, 0};
  if (af_newfail != 0) {
    status = af_newfail;
    af_newfail = 0;
    return;
  }
  if (mode != 1) {
    status = 1;
    return;
  }
  const int32_t fdesc[8] = {2010, 0, 1, 0, 0, 0, 0, 0};
  double v[10] = {};
  // The six values go to indexes 4 to 9, so the new element ends at index 10, where af_bndstart
  // expects the first loop.
  for (int32_t k = 0; k < 6; ++k) v[4 + k] = values[k];
  ELEM_REF fe{0, 0};
  el_createv(fdesc, 10, v, 0, fe, status);
  if (status != 0) return;
  // Word 2 takes rec[2] in its upper half and rec[3] in bits 8 to 15; its low byte stays 0 as the
  // loop count that af_updrecs raises. rec[2] = 3 and rec[3] = 2 give 0x00030200.
  const int32_t words[4] = {rec[0], rec[1],
                            static_cast<int32_t>(((static_cast<uint32_t>(rec[2]) & 0xFFFFu) << 16) |
                                                 ((static_cast<uint32_t>(rec[3]) & 0xFFu) << 8)),
                            static_cast<int32_t>(((static_cast<uint32_t>(rec[4]) & 0xFFFFu) << 16) |
                                                 (static_cast<uint32_t>(rec[5]) & 0xFFFFu))};
  el_putints(fe, 4, 0, words);
  const int32_t adesc[8] = {3025, 0, 1, 0, 0, 0, 0, 0};
  ELEM_REF area{0, 0};
  el_createv(adesc, 0, nullptr, 0, area, status);
  int32_t st = 0;
  if (status == 0) el_insrels(area, 1, 1000, &fe, status);
  // The clean-up reports into st, so status keeps the failure that led here.
  if (status != 0) {
    if (area.off != 0) el_delete(area, st);
    el_delete(fe, st);
    return;
  }
  created = area;
}

void af_updrecs(const ELEM_REF& fill, const int32_t& loop, const int32_t& count,
                const double* values, int32_t& status) {
  if (af_updfail != 0) {
    status = af_updfail;
    af_updfail = 0;
    return;
  }
  ELEM_REF fe{0, 0}, second{0, 0};
  el_fillparts(fill, fe, second, status);
  if (status != 0 || fe.off == 0 || count < 2 || count % 2 != 0 || count > 0xFFFE) {
    status = 1;
    return;
  }
  int32_t packed = 0;
  el_getints(fe, 1, 2, &packed);
  const int32_t have = packed & 0xFF;
  if (loop != have + 1) {
    status = 1;
    return;
  }
  // The loop count has one byte; a 256th loop would carry into the bits above it.
  if (have == 255) {
    status = 2;
    return;
  }
  // The nesting level: the loops before it that hold its first point.
  int32_t level = 0;
  for (int32_t k = 1; k <= have; ++k) {
    int32_t n = 0, second_half = 0, st = 0;
    // max 0 returns only the count, which sizes the buffer for the second call. Loops of fewer
    // than three points enclose nothing and are passed over.
    af_setfill(0, fe, k, 0, nullptr, n, second_half, st);
    if (st != 0 || n < 6) continue;
    std::vector<double> pts(static_cast<size_t>(n));
    af_setfill(0, fe, k, n, pts.data(), n, second_half, st);
    // Only the new loop's first point is tested. An outline gets level 0, a hole in it 1, an
    // island in that hole 2.
    if (st == 0 && in_loop(pts, n / 2, values[0], values[1])) ++level;
  }
  int32_t start = 10, st = 0;
  if (have > 0) {
    // After the last loop: its start plus its length.
    af_bndstart(fe, have, start, st);
    if (st != 0) {
      status = 1;
      return;
    }
    int32_t hdr = 0;
    el_getints(fe, 1, start, &hdr);
    start += static_cast<int16_t>(static_cast<uint16_t>(hdr & 0xFFFF));
  }
  // The growth is given in words, two per value in a double element: start 10 and count 8 need 19
  // values, so 38 words.
  const int32_t per = el_isdouble(fe) != 0 ? 2 : 1;
  el_datresize(1, fe, (start + 1 + count) * per, status);
  if (status != 0) return;
  // Four points at level 1 have count 8 and the header 0x00010009.
  const int32_t hdr =
      static_cast<int32_t>((static_cast<uint32_t>(level) << 16) | static_cast<uint32_t>(1 + count));
  el_putints(fe, 1, start, &hdr);
  el_putpts(fe, count, start + 1, values);
  // The loop count is raised last, so a refused growth leaves the old one standing; the upper 24
  // bits are kept.
  packed = static_cast<int32_t>((static_cast<uint32_t>(packed) & ~0xFFu) |
                                static_cast<uint32_t>(have + 1));
  el_putints(fe, 1, 2, &packed);
}
