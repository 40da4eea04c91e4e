// A group record of 10,000 point members converted on demand (each member through the
// dispatcher from the group) against the dispatcher run over the same members in file
// order.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench_curvemodel.h"
#include "datatran/common/dtrec.h"
#include "datatran/import/dtimp.h"
#include "datatran/import/dtindisp.h"
#include "datatran/import/dtinview.h"
#include "datatran/common/dtread.h"

namespace {

constexpr int32_t kFirst = 28;
constexpr int32_t kMembers = 10000;

void put(int32_t pos, uint32_t w) {
  const int32_t v = static_cast<int32_t>(w);
  dt_putwords(pos, 1, -1, &v);
}

uint32_t header(int32_t sub, int32_t kind, int32_t len) {
  const int32_t d[4] = {1, sub, kind, 0};
  return static_cast<uint32_t>(dt_hdrword(d, len));
}

// The member points, then the group record naming them; the group's position.
int32_t drawing(std::vector<int32_t>& at) {
  dt_recstart();
  dt_impstart();
  dt_convstart();
  at.clear();
  int32_t p = kFirst;
  for (int32_t i = 0; i < kMembers; ++i) {
    at.push_back(p);
    put(p, header(0, 1, 3));
    put(p + 1, 0x41100000u);
    put(p + 2, 0x41200000u);
    p += 3;
  }
  const int32_t g = p;
  // Three leading words, then two member references to a word: 3 + 5000 = 5003.
  const int32_t len = 3 + kMembers / 2;
  put(g, header(4, 7, len));
  put(g + 1, (1u << 16) | 1u);
  put(g + 2, static_cast<uint32_t>(kMembers) << 16);
  // Each reference is the member's offset from kFirst plus DT_REFBIAS, the earlier member in the
  // upper half. For i = 2 the offsets 6 and 9 go into word g + 4. kMembers must stay even, as i +
  // 1 is read too, and b must fit 16 bits or it would spill into a.
  for (int32_t i = 0; i < kMembers; i += 2) {
    const uint32_t a = static_cast<uint32_t>(at[static_cast<size_t>(i)] - kFirst + DT_REFBIAS);
    const uint32_t b = static_cast<uint32_t>(at[static_cast<size_t>(i) + 1] - kFirst + DT_REFBIAS);
    put(g + 3 + i / 2, (a << 16) | b);
  }
  put(g + len, 0);
  DTRECTAB.first = kFirst;
  // The extra 1 counts the zero word put after the group.
  DTRECTAB.arealen = g + len - kFirst + 1;
  return g;
}

void BM_GroupOnDemand(benchmark::State& s) {
  std::vector<int32_t> at;
  for (auto _ : s) {
    // Model and records are rebuilt untimed, so each pass converts into a new model.
    s.PauseTiming();
    bench_curve_model();
    const int32_t g = drawing(at);
    DTIMP.model = md_curhdl();
    s.ResumeTiming();
    ELEM_REF ref{0, 0};
    int32_t st = 0;
    dt_ingroup(0, 800141, g, 1, kMembers, ref, 1, st);
    benchmark::DoNotOptimize(ref);
  }
}
BENCHMARK(BM_GroupOnDemand)->Unit(benchmark::kMillisecond);

void BM_DispatchInOrder(benchmark::State& s) {
  std::vector<int32_t> at;
  for (auto _ : s) {
    s.PauseTiming();
    bench_curve_model();
    drawing(at);
    DTIMP.model = md_curhdl();
    s.ResumeTiming();
    // The group's position is ignored here, so only the members are timed.
    for (int32_t p : at) {
      ELEM_REF ref{0, 0};
      int32_t st = 0;
      dt_indisp(p, ref, st);
    }
  }
}
BENCHMARK(BM_DispatchInOrder)->Unit(benchmark::kMillisecond);

}  // namespace
