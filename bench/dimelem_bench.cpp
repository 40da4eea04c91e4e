// The dimension element and work area: el_dimparts on a dimension of 12 members against a
// plain loop reading the type and subtype of the same member words, and dim_initca against
// the six number conversions of its tolerance values.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "annotation/dimca.h"
#include "annotation/dimelem.h"
#include "bench_session.h"
#include "bench_store.h"
#include "model/complist.h"
#include "ui/txfmt.h"

namespace {

// The shared areas with the language environment of the sample installation (numbers are
// converted through it), and a model in slot 1 with root, main-view list and main view;
// once.
void start() {
  static bool done = false;
  if (done) return;
  done = true;
  if (bench_langstart(bench_install_root(), false) != 0) std::abort();
  bench_model1view();
}

// An element with n of the values {0, 1, 0, v3, v3 + 1}.
ELEM_REF element(int32_t type, int32_t sub, double v3, int32_t n = 5) {
  const int32_t d[8] = {type, sub, 1, 0, 0, 0, 0, 0};
  const double v[5] = {0.0, 1.0, 0.0, v3, v3 + 1.0};
  int32_t id = 0, st = 0;
  ELEM_REF r{0, 0};
  el_newrec(d, n, v, id, r, st);
  return r;
}

// A linear dimension of 12 members: dimension line, two end pieces, three witness lines of
// each side, two leaders, the value text and an arc.
ELEM_REF twelve() {
  const int32_t types[12][2] = {{2, 1}, {2, 6}, {2, 6}, {2, 2}, {2, 2}, {2, 2},
                                {2, 3}, {2, 3}, {2, 3}, {2, 4}, {2, 5}, {3, 4}};
  std::vector<ELEM_REF> m;
  for (int k = 0; k < 12; ++k) m.push_back(element(types[k][0], types[k][1], 5.0 - k));
  ELEM_REF d = element(3015, 1, 0.0, 1);
  int32_t st = 0;
  el_insrels(d, 12, -1, m.data(), st);
  if (st != 0) std::fprintf(stderr, "member list: %d\n", st);
  return d;
}

const ELEM_REF& dimension() {
  start();
  static const ELEM_REF d = twelve();
  return d;
}

void BM_DimParts(benchmark::State& state) {
  const ELEM_REF d = dimension();
  ELEM_REF parts[8];
  int32_t st = 0;
  for (auto _ : state) {
    el_dimparts(d, parts, st);
    benchmark::DoNotOptimize(parts);
  }
}
BENCHMARK(BM_DimParts)->Iterations(1000000);

// The same member words, each read for its type and subtype, nothing sorted.
void BM_MemberWordsLoop(benchmark::State& state) {
  const ELEM_REF d = dimension();
  for (auto _ : state) {
    const int32_t* b = el_datablk(d);
    const int32_t n = el_datlen(d);
    int32_t sum = 0;
    for (int32_t i = 0; i < n; ++i) {
      int32_t t = 0, s = 0;
      el_gettypes(ELEM_REF{d.hdl, b[2 + i]}, t, s);
      sum += t + s;
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_MemberWordsLoop)->Iterations(1000000);

// Tolerance pictures, so that each of the six tolerance texts is converted and written.
void pictures() {
  const char16_t pic[] = u"+0.000";
  uint16_t* fields[6] = {DIMSET::pictup1(), DIMSET::pictlo1(),  DIMSET::pictup2(),
                         DIMSET::pictlo2(), DIMSET::pictsym1(), DIMSET::pictsym2()};
  for (uint16_t* f : fields) {
    TEXT16 t[DM_TEXTLEN] = {};
    for (int k = 0; pic[k] != 0; ++k) t[k] = TEXT16::of(pic[k]);
    std::memcpy(f, t, sizeof t);
  }
  DIMSET::tolup1() = 0.125;
  DIMSET::tollo1() = -0.0625;
  DIMSET::tolup2() = 0.5;
  DIMSET::tollo2() = -0.25;
  DIMSET::tolsym1() = 0.05;
  DIMSET::tolsym2() = 0.01;
}

void BM_InitCa(benchmark::State& state) {
  start();
  pictures();
  dimca.kind = 9;
  for (auto _ : state) {
    dim_initca();
    benchmark::DoNotOptimize(dimca.tupt1);
  }
}
BENCHMARK(BM_InitCa)->Iterations(100000);

// The six conversions of the tolerance values that dim_initca writes.
void BM_SixConversions(benchmark::State& state) {
  start();
  pictures();
  const double values[6] = {DIMSET::tolup1(), DIMSET::tollo1(),  DIMSET::tolup2(),
                            DIMSET::tollo2(), DIMSET::tolsym1(), DIMSET::tolsym2()};
  TEXT16 t[6][TX_FMTROOM + 1];
  for (auto _ : state) {
    for (int k = 0; k < 6; ++k) tx_int2txt(values[k], t[k]);
    benchmark::DoNotOptimize(t);
  }
}
BENCHMARK(BM_SixConversions)->Iterations(100000);

}  // namespace
