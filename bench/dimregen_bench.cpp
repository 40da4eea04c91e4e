// Regenerating dimensions: 1,000 parallel dimensions on one line, the line moved once and
// every dimension regenerated, against building the same descriptions (dim_loaddesc) and
// merging each into its old element (dim_updcomps) directly; dim_regen of 10^4 dimensions
// on unchanged geometry against dim_loadtext of the same dimensions; and dim_build of
// 1,000 dimensions to a new text point against the same direct build and merge.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "annotation/dimbuild.h"
#include "annotation/dimca.h"
#include "annotation/dimload.h"
#include "annotation/dimrecomp.h"
#include "annotation/dimregen.h"
#include "base/vec2.h"
#include "bench_session.h"
#include "bench_store.h"
#include "model/create.h"
#include "model/elarray.h"
#include "model/vsrel.h"
#include "modelfile/upgrade/mfupgdesc.h"
#include "modelfile/upgrade/mfupgdim24.h"
#include "tavrin.h"
#include "ui/cstab.h"

namespace {

struct Set {
  ELEM_REF line{0, 0};
  std::vector<ELEM_REF> dims;
  std::vector<std::vector<double>> descs;
};

ELEM_REF make_line(double y) {
  const double p[2] = {0.0, y}, q[2] = {10.0, y};
  LINE2N l{};
  int32_t st = 0;
  vec_line2n(p, q, l, st);
  const double v[5] = {l.a, l.b, l.c, l.t1, l.t2};
  const int32_t d[8] = {2, 0, 1, 0, 0, 0, 0, 0};
  int32_t id = 0;
  ELEM_REF r{0, 0};
  el_newrec(d, 5, v, id, r, st);
  if (st != 0) std::abort();
  return r;
}

// count parallel dimensions on one line, with their value texts, each associated with it.
Set build(int count) {
  if (bench_langstart(bench_install_root(), false) != 0) std::abort();
  bench_model1view();
  cs_txtcodes();
  Set s;
  s.line = make_line(0.0);
  for (int k = 0; k < count; ++k) {
    std::vector<double> desc = {5.0, 3.0 + 0.01 * k, 10.0, 0.0, 0.0, 10.0,
                                0.0, 0.0,            1.0,  0.0, 0.0, 0.0};
    dimca.dtype = 3016, dimca.kind = 3;
    dim_initca();
    dimca.pos[0] = desc[0], dimca.pos[1] = desc[1];
    dimca.dir[0] = 0.0, dimca.dir[1] = 1.0;
    dimca.regen = 1;
    ELEM_REF d{0, 0};
    int32_t st = 0;
    dim_recompute(1, 3016, 3, desc.data(), d, st);
    if (st != 0) std::abort();
    el_linkvset(3, 0, d, 1, 0, &s.line, st);
    el_set34010(d, 1, 2, st);
    if (st != 0) std::abort();
    s.dims.push_back(d);
    s.descs.push_back(desc);
  }
  // The command that made them has ended: its elements are accepted.
  int32_t two = 2;
  update(&two);
  return s;
}

void BM_RegenAfterMove(benchmark::State& state) {
  Set s = build(1000);
  double dy = 0.0;
  for (auto _ : state) {
    dy += 0.5;
    state.PauseTiming();
    double v[5];
    el_getpts(s.line, 5, 0, v);
    v[2] += dy;
    el_putpts(s.line, 5, 0, v);
    state.ResumeTiming();
    for (const ELEM_REF& d : s.dims) {
      int32_t st = 0;
      dim_regen(d, st);
      if (st != 0) std::abort();
    }
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_RegenAfterMove)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_LoadDescAndMerge(benchmark::State& state) {
  Set s = build(1000);
  for (auto _ : state) {
    for (std::size_t k = 0; k < s.dims.size(); ++k) {
      ELEM_REF nw{0, 0};
      int32_t st = 0;
      dim_loaddesc(3, 3016, 3, s.descs[k].data(), nw, st);
      if (st != 0) std::abort();
      dim_updcomps(0, s.dims[k], nw, st);
      if (st != 0) std::abort();
    }
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_LoadDescAndMerge)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_BuildAtNewPoint(benchmark::State& state) {
  Set s = build(1000);
  double x = 5.0;
  for (auto _ : state) {
    x = x == 5.0 ? 6.0 : 5.0;
    for (std::size_t k = 0; k < s.dims.size(); ++k) {
      double P[2] = {x, s.descs[k][1]}, was[2] = {0.0, 0.0};
      int32_t st = 0;
      dim_build(-2, s.dims[k], P, was, st);
      if (st != 0) std::abort();
    }
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_BuildAtNewPoint)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_RegenUnchanged(benchmark::State& state) {
  Set s = build(10000);
  for (auto _ : state) {
    for (const ELEM_REF& d : s.dims) {
      int32_t st = 0;
      dim_regen(d, st);
      if (st != 0) std::abort();
    }
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_RegenUnchanged)->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_LoadText(benchmark::State& state) {
  Set s = build(10000);
  for (auto _ : state) {
    for (const ELEM_REF& d : s.dims) {
      int32_t st = 0;
      dim_loadtext(d, st);
      if (st != 0) std::abort();
    }
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_LoadText)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
