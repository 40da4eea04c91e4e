// Highlighting an element that references 10^3 elements (the display-state walk with its
// visited set and the redraw of the element) against the plain walk over the same members
// that sets their attribute word, with the same two display calls, in the same run.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_display.h"
#include "bench_session.h"
#include "bench_store.h"
#include "display/dpelem.h"
#include "graphics/bd_graphics.h"
#include "graphics/graphics.h"
#include "graphics/wm.h"
#include "model/complist.h"
#include "model/elhdr.h"
#include "phigs/phigs.h"
#include "tasks/edmsg.h"

namespace {

// Model 1 a new drawing with a container of n lines in its main view.
ELEM_REF start(int32_t n) {
  // The erasures of elements not yet drawn report to the error file: not to the output.
  bench_hookdrawing("/dev/null");
  int32_t st = 0;
  std::vector<ELEM_REF> members;
  for (int32_t k = 0; k < n; ++k) {
    const double v[5] = {0.0, 1.0, 0.001 * k, 0.0, 1.0};
    int32_t d[8] = {2, 0, 1, 0, 0, 0, 0, 0}, id = 0;
    ELEM_REF e{0, 0};
    el_newrec(d, 5, v, id, e, st);
    members.push_back(e);
  }
  int32_t d[8] = {3010, 0, 1, 0, 0, 0, 0, 0}, id = 0;
  ELEM_REF c{0, 0};
  el_newrec(d, 0, nullptr, id, c, st);
  el_insrels(c, n, 0, members.data(), st);
  return c;
}

void BM_HiliteWalk(benchmark::State& s) {
  const ELEM_REF c = start(static_cast<int32_t>(s.range(0)));
  for (auto _ : s) {
    ed_hilite(2, c);
    ed_hilite(1, c);
  }
  s.SetItemsProcessed(s.iterations() * 2 * s.range(0));
}

void BM_AttrTreeAndRedraw(benchmark::State& s) {
  const ELEM_REF c = start(static_cast<int32_t>(s.range(0)));
  for (auto _ : s) {
    for (int32_t mode : {2, 1}) {
      el_setattrs_tree(mode, c);
      int32_t r = 0;
      dp_elem(5, 1, c, r);
      dp_elem(5, 0, c, r);
    }
  }
  s.SetItemsProcessed(s.iterations() * 2 * s.range(0));
}

BENCHMARK(BM_HiliteWalk)->Arg(1000);
BENCHMARK(BM_AttrTreeAndRedraw)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
