// The area fill record of the export over a second part of 1,000 items of 8 values, against
// one linear pass over the same part that reads each item's head and values and converts
// the values to short hexadecimal reals. The record walks the items by offset, so it stays
// within a small factor of the linear pass (goal: 2x) instead of seeking every item from the
// first one.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "base/words.h"
#include "bench_store.h"
#include "datatran/common/dtrec.h"
#include "datatran/export/dtoutfill.h"
#include "display/fills/dpredrawm.h"
#include "model/geom.h"
#include "regen/afrec.h"

namespace {

constexpr int kItems = 1000, kValues = 8;

// An area fill with one square loop and a second part of kItems kind-1 items.
ELEM_REF make_fill(ELEM_REF& part) {
  bench_newdrawing();
  dt_recstart();
  dt_expmodel();
  const double pv[6] = {0, 0, 0, 1, 1, 0};
  AF_INFO info{};
  info.pattern = 3;
  ELEM_REF af{0, 0};
  int32_t st = 0;
  af_newfill(0, 1, info, pv, af, st);
  const double sq[8] = {0, 0, 4, 0, 4, 4, 0, 4};
  af_updrecs(af, 1, 8, sq, st);
  dp_sortlst(af, 0, 0, nullptr, st);
  ELEM_REF fe{0, 0};
  el_fillparts(af, fe, part, st);
  std::vector<int32_t> w;
  for (int i = 0; i < kItems; ++i) {
    w.push_back((1 << 16) | (kValues + 1));
    for (int k = 0; k < kValues; ++k) {
      int32_t f = 0;
      word_putflt(&f, static_cast<float>(i + 0.125 * k));
      w.push_back(f);
    }
  }
  el_datresize(1, part, static_cast<int32_t>(w.size()), st);
  el_putwords(part, static_cast<int32_t>(w.size()), 0, w.data());
  return af;
}

void BM_DtOutAfill1000Items(benchmark::State& state) {
  ELEM_REF part{0, 0};
  const ELEM_REF af = make_fill(part);
  ELEM_INFO info{};
  int32_t count = 0, recno = 0, st = 0;
  el_unpack(af, info, count);
  for (auto _ : state) {
    DTREC.fill = DT_FIRSTREC;
    dt_outafill(2, 800086, af, info, count, recno, st);
    benchmark::DoNotOptimize(recno);
  }
  if (st != 0 || recno != DT_FIRSTREC) state.SkipWithError("area fill not written");
}
BENCHMARK(BM_DtOutAfill1000Items);

void BM_LinearPassOverThePart(benchmark::State& state) {
  ELEM_REF part{0, 0};
  make_fill(part);
  std::vector<int32_t> out(static_cast<size_t>(kItems) * (kValues + 1));
  for (auto _ : state) {
    const int32_t len = el_datlen(part);
    size_t at = 0;
    for (int32_t off = 0; off < len;) {
      int32_t h = 0;
      el_getwords(part, 1, off, &h);
      const int32_t n = (h & 0xFFFF) - 1;
      if (n < 0 || n > kValues) break;
      out[at++] = h;
      int32_t v[kValues];
      el_getwords(part, n, off + 1, v);
      for (int32_t k = 0; k < n; ++k)
        dt_dbl2hfp(static_cast<double>(word_getflt(&v[k])), out[at++]);
      off += n + 1;
    }
    dt_putwords(DT_FIRSTREC, static_cast<int32_t>(at), -1, out.data());
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_LinearPassOverThePart);

}  // namespace
