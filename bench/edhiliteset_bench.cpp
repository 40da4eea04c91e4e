// Putting the element reference list of 10^4 elements (100 of them symbol instances) into
// a display state and redrawing it, against a plain loop that sets each element's state
// tree and redraws it element by element, in the same run.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_display.h"
#include "bench_session.h"
#include "bench_store.h"
#include "display/dpelem.h"
#include "graphics/bd_graphics.h"
#include "graphics/graphics.h"
#include "graphics/wm.h"
#include "model/elhdr.h"
#include "model/sellist.h"
#include "phigs/phigs.h"
#include "tasks/geometry/edtrim.h"

namespace {

std::vector<ELEM_REF> start(int32_t n, int32_t symbols) {
  bench_hookdrawing("/dev/null");
  int32_t st = 0;
  std::vector<ELEM_REF> list;
  sel_clear();
  for (int32_t k = 0; k < n; ++k) {
    const bool sym = k % (n / symbols) == 0;
    const double v[5] = {0.0, 1.0, 0.001 * k, 0.0, 1.0};
    int32_t d[8] = {sym ? 2001 : 2, 0, 1, 0, 0, 0, 0, 0}, id = 0;
    ELEM_REF e{0, 0};
    el_newrec(d, sym ? 0 : 5, v, id, e, st);
    if (st != 0 || e.off == 0) continue;
    list.push_back(e);
    sel_addnew(e, st);
  }
  return list;
}

void BM_HiliteSet(benchmark::State& s) {
  const auto list = start(static_cast<int32_t>(s.range(0)), 100);
  for (auto _ : s) {
    ed_hiliteset(2);
    ed_hiliteset(1);
  }
  s.SetItemsProcessed(s.iterations() * 2 * static_cast<int64_t>(list.size()));
}

void BM_AttrTreeLoop(benchmark::State& s) {
  const auto list = start(static_cast<int32_t>(s.range(0)), 100);
  for (auto _ : s) {
    for (int32_t mode : {2, 1}) {
      for (const ELEM_REF& e : list) {
        el_setattrs_tree(mode, e);
        int32_t r = 0;
        dp_elem(5, 1, e, r);
        dp_elem(5, 0, e, r);
      }
    }
  }
  s.SetItemsProcessed(s.iterations() * 2 * static_cast<int64_t>(list.size()));
}

BENCHMARK(BM_HiliteSet)->Arg(10000);
BENCHMARK(BM_AttrTreeLoop)->Arg(10000);

}  // namespace
