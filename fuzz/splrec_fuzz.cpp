// Reads arbitrary bytes as the words of a spline curve record in a holder's inline area
// (as they would come from a model file), or patches a sound record with them, and runs
// every accessor, the span walks, the evaluators, the plane crossings, the knot operations
// and a resize on it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "curves/approx/splconv.h"
#include "curves/splgrow.h"
#include "curves/spline.h"
#include "curves/splknot.h"
#include "curves/splrec.h"
#include "curves/splspan.h"

namespace {

struct Input {
  const uint8_t* data;
  size_t size;
  size_t pos = 0;
  uint32_t byte() { return pos < size ? data[pos++] : 0u; }
};

void exercise(std::vector<int32_t>& hold, Input& in) {
  int32_t k = 0, kind = 0, dim = 0, n = 0;
  crv_gethdr(hold.data(), k, kind, dim, n);
  SPLREC r;
  const bool sound = crv_resolve(hold.data(), r);
  if (sound != (k != 0)) std::abort();
  double lo = 0, hi = 0, tk = 0, tn = 0;
  crv_getrange(hold.data(), lo, hi, tk, tn);
  if (!sound) {
    int32_t st = 0;
    crv_resize(hold.data(), 1, 1, 1, st);
    if (st != 11) std::abort();
    return;
  }
  std::vector<double> knots(static_cast<std::size_t>(n + k)),
      pts(static_cast<std::size_t>(n) * dim);
  crv_getknots(hold.data(), 0, 1, n + k, knots.data());
  if (n > 0) crv_getpts(hold.data(), 1, n, pts.data());
  for (int q = 0; q < 4; ++q) {
    double u = knots.empty() ? 0.0 : knots[in.byte() % knots.size()];
    if (q == 3) u += (static_cast<double>(in.byte()) - 128.0) / 64.0;
    int32_t s = 0, code = 0;
    double a = 0, b = 0;
    crv_findspan(hold.data(), u, s, a, b, code);
    if (n >= k && (s < 1 || s > n - k + 1)) std::abort();
  }
  // Walks end: each step moves forward (backward) or stops.
  int32_t s0 = 0, s = 0, d = 0;
  double ta = 0, tb = 0;
  for (int32_t guard = 0; guard <= n + 1; ++guard) {
    crv_knotnext(hold.data(), s0, s, d, ta, tb);
    if (s == 0) break;
    if (s <= s0) std::abort();
    s0 = s;
  }
  s0 = 0;
  for (int32_t guard = 0; guard <= n + 1; ++guard) {
    crv_knotprev(hold.data(), s0, s, d, ta, tb);
    if (s == 0) break;
    if (s0 != 0 && s >= s0) std::abort();
    s0 = s;
  }
  // The evaluators: the cached one at the same parameters, the derivative-curve one and
  // the one-sided values within their work areas (beyond them they end the process).
  {
    BSPCACHE cache{};
    std::vector<double> out(static_cast<std::size_t>(4 * dim + 8), 0.0);
    for (int q = 0; q < 3; ++q) {
      const double u = knots.empty() ? 0.0 : knots[in.byte() % knots.size()] + q * 0.125;
      int32_t od = 0;
      bsp_evalpt(hold.data(), 4, u, od, out.data(), cache);
      if (od != 0 && od != dim && od != dim - 1) std::abort();
      if (dim < 5 && k < 25) {
        bsp_evalderv(0, hold.data(), static_cast<int32_t>(in.byte() % 3), 4, u, od, out.data());
        if (n >= k)
          evbcjn(0, hold.data(), 1 + static_cast<int32_t>(in.byte() % 4), 1, 3,
                 1 + static_cast<int32_t>(in.byte() % static_cast<uint32_t>(n - k + 1)), od,
                 out.data());
      }
    }
  }
  // The plane crossings, on a record array of exactly the stated capacity.
  if (n >= k) {
    const int32_t max = static_cast<int32_t>(in.byte() % 6);
    const int32_t per = std::max(std::min(max, k - 1), 0);
    std::vector<double> rec(static_cast<std::size_t>(std::max(8 * per * (n - k + 1), 4)));
    rec[0] = static_cast<double>(in.byte() % 3) - 1.0;
    rec[1] = 1.0;
    rec[3] = knots.empty() ? 0.0 : knots[in.byte() % knots.size()];
    int32_t count = -1, st = 0;
    bsp_xplane(11 + static_cast<int32_t>(in.byte() % 2), hold.data(), ELEM_REF{0, 0}, max,
               rec.data(), count, st);
    if (count < 0 || count > per * (n - k + 1) || (st != 0 && st != 1 && st != -1)) std::abort();
  }
  // Knot insertion, the clamped span (on windows of exactly their stated size) and removal.
  if (n >= k) {
    const int32_t spans = n - k + 1;
    const int32_t s1 = 1 + static_cast<int32_t>(in.byte() % static_cast<uint32_t>(spans));
    std::vector<double> wk(static_cast<std::size_t>(std::max(bsp_winknots(k), 1)));
    std::vector<double> wp(static_cast<std::size_t>(bsp_winpts(k)) * dim);
    int32_t prev = 0, count = 0;
    spl_getdata(hold.data(), s1, prev, count, wk.data(), wp.data());
    if (count != 0 && (count < k || count > bsp_winpts(k))) std::abort();
    double u = knots[static_cast<std::size_t>(s1 + k - 2)] + in.byte() / 255.0;
    int32_t news = 0, st = 0;
    bsp_insknot(hold.data(), s1, u, news, st);
    int32_t k3 = 0, kind3 = 0, dim3 = 0, n3 = 0;
    crv_gethdr(hold.data(), k3, kind3, dim3, n3);
    if (st == 0 && (n3 != n + 1 || news != s1 + 1)) std::abort();
    if (st != 0 && n3 != n) std::abort();
    const int32_t s2 = 1 + static_cast<int32_t>(in.byte() % static_cast<uint32_t>(n3 - k + 1));
    bsp_remknot(hold.data(), s2, news, st);
    int32_t n4 = 0;
    crv_gethdr(hold.data(), k3, kind3, dim3, n4);
    if (n4 != (st == 0 ? n3 - 1 : n3)) std::abort();
    crv_gethdr(hold.data(), k, kind, dim, n);
    knots.assign(static_cast<std::size_t>(n + k), 0.0);
    crv_getknots(hold.data(), 0, 1, n + k, knots.data());
  }
  crv_cliprange(hold.data(), lo - 1.0, hi + 1.0);
  if (n >= 1) crv_putpts(hold.data(), 1, 1, pts.data());
  if (n + k >= 2) crv_putknots(hold.data(), 1, 1, 1, knots.data() + 1);
  // A resize at a place inside the record: growth or removal.
  int32_t delta = static_cast<int32_t>(in.byte() % 7) - 3;
  if (delta < 0 && n + delta < 0) delta = -delta;
  const int32_t take = delta < 0 ? -delta : 0;
  const int32_t i = 1 + static_cast<int32_t>(in.byte() % static_cast<uint32_t>(n + 1 - take));
  const int32_t q = 1 + static_cast<int32_t>(in.byte() % static_cast<uint32_t>(n + k + 1 - take));
  const int32_t j = q - i >= 1 ? q - i : q - i - k;
  int32_t st = 0;
  crv_resize(hold.data(), i, j, delta, st);
  int32_t k2 = 0, kind2 = 0, dim2 = 0, n2 = 0;
  crv_gethdr(hold.data(), k2, kind2, dim2, n2);
  if (st == 0 && (k2 != k || dim2 != dim || n2 != n + delta)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  Input in{data, size};
  const uint32_t mode = in.byte();
  std::vector<int32_t> hold;
  if (mode % 2 == 0) {
    // Raw words; the holder's room is the word count plus some spare words.
    const size_t words = (size - 1) / 4;
    const int32_t spare = static_cast<int32_t>(mode % 64);
    hold.assign(SH_REC + words + static_cast<size_t>(spare), 0);
    hold[SH_HDL] = 1;
    hold[SH_ROOM] = static_cast<int32_t>(words) + spare;
    std::memcpy(hold.data() + SH_REC, data + 1, words * 4);
    in.pos = size;  // the choices below come out as 0
  } else {
    // A sound record, then word patches (offset byte, four value bytes).
    const int32_t k = 1 + static_cast<int32_t>(in.byte() % 6);
    const int32_t dim = 1 + static_cast<int32_t>(in.byte() % 4);
    const int32_t n = static_cast<int32_t>(in.byte() % 12);
    const int32_t cap = n > 1 ? n : 1, room = 24 + 2 * (k + cap + 2) + 2 * dim * cap + 40;
    hold.assign(SH_REC + static_cast<size_t>(room), 0);
    hold[SH_ROOM] = room;
    std::vector<double> t(static_cast<size_t>(n + k)), p(static_cast<size_t>(n * dim));
    for (size_t q = 0; q < t.size(); ++q) t[q] = static_cast<double>(q / 2);
    for (size_t q = 0; q < p.size(); ++q) p[q] = static_cast<double>(q);
    int32_t st = 0;
    crv_newcurve(13, hold.data(), k, 0, dim, n, t.data(), p.data(), st);
    if (st != 0) std::abort();
    const uint32_t patches = in.byte() % 4;
    for (uint32_t q = 0; q < patches; ++q) {
      const uint32_t at = in.byte() % static_cast<uint32_t>(room);
      uint32_t v = 0;
      for (int b = 0; b < 4; ++b) v = (v << 8) | in.byte();
      hold[SH_REC + at] = static_cast<int32_t>(v);
    }
  }
  exercise(hold, in);
  return 0;
}
