// Fitting dimensions to their texts: dim_update in mode 0 on fitted dimensions (nothing
// to change) against reading what it reads (the parts, the text box and five pieces), and
// with the texts moved so that every call rewrites the pieces, against writing the same
// values directly.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "annotation/dimelem.h"
#include "annotation/dimfit.h"
#include "annotation/txtattr.h"
#include "bench_session.h"
#include "bench_store.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/elarray.h"
#include "modelfile/text/mftxtbox.h"
#include "ui/cstab.h"

namespace {

constexpr int kDims = 10000;

struct Dim {
  ELEM_REF d, text;
};

// Writes (or, for a text of offset 0, makes) the value text "10" at x.
void put_text(ELEM_REF& t, double x) {
  TXT_ATTRW a{};
  txt_setreal(a.data(), 0, 0.5f);
  txt_setreal(a.data(), 1, 0.4f);
  txt_setreal(a.data(), 2, 0.55f);
  txt_setreal(a.data(), 3, 0.75f);
  const TEXT16 s[3] = {TEXT16::of('1'), TEXT16::of('0'), TX_END};
  const double o[2] = {x, -0.3};
  int32_t st = 0;
  txt_mkrecord(t.off == 0 ? 10 : 2, o, a, 4, s, t, st);
  if (st != 0) {
    std::fprintf(stderr, "text: %d\n", st);
    std::abort();
  }
}

// kDims dimensions of type 3016, each a line 0..10 cut by its text at x = 4, fitted.
std::vector<Dim>& dims() {
  static std::vector<Dim> v;
  if (!v.empty()) return v;
  // The fit needs the shared areas and the special text codes, not the code-set
  // converters: a language start-up that finds no converter is no reason to stop.
  (void)bench_langstart(bench_install_root(), false);
  cs_txtcodes();
  bench_model1view();
  for (int k = 0; k < kDims; ++k) {
    const int32_t ld[8] = {2, 1, 1, 0, 0, 0, 1, 1};
    const double lv[5] = {0.0, 1.0, 0.0, 0.0, 10.0};
    int32_t id = 0, st = 0;
    ELEM_REF line{0, 0}, text{0, 0}, d{0, 0};
    el_newrec(ld, 5, lv, id, line, st);
    put_text(text, 4.0);
    const int32_t dd[8] = {3016, 1, 1, 0, 0, 0, 0, 0};
    const double z[1] = {0.0};
    el_newrec(dd, 1, z, id, d, st);
    const ELEM_REF m[2] = {line, text};
    el_insrels(d, 2, -1, m, st);
    if (st != 0) {
      std::fprintf(stderr, "members: %d\n", st);
      std::abort();
    }
    dim_update(0, d, st);
    v.push_back(Dim{d, text});
  }
  return v;
}

void BM_FitUnchanged(benchmark::State& state) {
  std::vector<Dim>& v = dims();
  for (auto _ : state)
    for (const Dim& x : v) {
      int32_t st = 0;
      dim_update(0, x.d, st);
      benchmark::DoNotOptimize(st);
    }
  state.SetItemsProcessed(state.iterations() * kDims);
}
BENCHMARK(BM_FitUnchanged)->Unit(benchmark::kMillisecond);

void BM_ReadWhatTheFitReads(benchmark::State& state) {
  std::vector<Dim>& v = dims();
  for (auto _ : state)
    for (const Dim& x : v) {
      ELEM_REF p[8];
      int32_t st = 0;
      el_dimparts(x.d, p, st);
      double c[8], val[5];
      txt_boxpts(p[DIMP_TEXT], c);
      for (int k = 0; k < 5; ++k) el_getpts(p[k % 2], 5, 0, val);
      benchmark::DoNotOptimize(val);
      benchmark::DoNotOptimize(c);
    }
  state.SetItemsProcessed(state.iterations() * kDims);
}
BENCHMARK(BM_ReadWhatTheFitReads)->Unit(benchmark::kMillisecond);

// The texts move between x = 4 and x = 5 before each call, so every call rewrites parts 1
// and 2.
void BM_FitMoved(benchmark::State& state) {
  std::vector<Dim>& v = dims();
  bool odd = false;
  for (auto _ : state) {
    odd = !odd;
    for (Dim& x : v) {
      put_text(x.text, odd ? 5.0 : 4.0);
      int32_t st = 0;
      dim_update(0, x.d, st);
      benchmark::DoNotOptimize(st);
    }
  }
  state.SetItemsProcessed(state.iterations() * kDims);
}
BENCHMARK(BM_FitMoved)->Unit(benchmark::kMillisecond);

void BM_MovedDirectWrites(benchmark::State& state) {
  std::vector<Dim>& v = dims();
  bool odd = false;
  for (auto _ : state) {
    odd = !odd;
    for (Dim& x : v) {
      put_text(x.text, odd ? 5.0 : 4.0);
      ELEM_REF p[8];
      int32_t st = 0;
      el_dimparts(x.d, p, st);
      const double n[5] = {0.0, 1.0, 0.0, 0.0, odd ? 5.0 : 4.0};
      const double f[5] = {0.0, 1.0, 0.0, odd ? 6.0 : 5.0, 10.0};
      el_putpts(p[0], 5, 0, n);
      el_putpts(p[1], 5, 0, f);
    }
  }
  state.SetItemsProcessed(state.iterations() * kDims);
}
BENCHMARK(BM_MovedDirectWrites)->Unit(benchmark::kMillisecond);

}  // namespace
