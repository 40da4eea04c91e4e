// The area-fill rebuild from displayed geometry on one boundary of 1,050, 2,100 and 4,200
// lines (a square, its sides cut into equal lines, listed in scattered order): the boundary
// drawn into the point collector, chained into its loop, written into the fill element and
// linked into the fill's view set. Its time is to grow linearly with the lines. The
// collector holds 3,200 pieces, so the 4,200 lines end with status 3 once they are drawn.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "display/fills/dpredrawm.h"
#include "display/pattern_fixture.h"
#include "model/create.h"
#include "model/eltype.h"
#include "model/root.h"
#include "model/sellist.h"
#include "model/viewset.h"
#include "regen/afca.h"
#include "tavrin.h"

namespace {

// The display and store start of the rebuild's tests: a double-precision model with its
// root element and main view, where the boundary lines are shown.
class Env : public PatternTest {
 public:
  void TestBody() override {}
  void start() {
    PatternTest::SetUp();
    store_start();
    h = tm_newmodel(1, 1);
    md_select(h);
    int32_t st = 0, idx = 0, pos = 0;
    ELEM_REF root{0, 0}, vlist{0, 0}, view{0, 0};
    const int32_t rd[8] = {4000, 0, 0, 0, 0, 0, 0, 0}, ld[8] = {3002, 0, 0, 0, 0, 0, 0, 0};
    el_create(rd, 20, root, idx, st);
    el_create(ld, 0, vlist, idx, st);
    md_setrootent(1, 1, root, vlist, 0, st);
    el_createfull(0, 0, view, pos, st);
    sel_liststart();
    afca.tolset = 0.0;
  }
  void stop() { PatternTest::TearDown(); }
  ELEM_REF line(double x0, double y0, double x1, double y1) {
    const TileEnt t = tile_line(x0, y0, x1, y1);
    const std::vector<double> v = {t.v[0], t.v[1], t.v[2], t.v[3], t.v[4]};
    ELEM_REF e = tm_newelem(h, 2, 0, 5);
    el_putpts(e, 5, 0, v.data());
    int32_t* hd = el_hdrw(e);
    hd[EH_TYPE] =
        static_cast<int32_t>((static_cast<uint32_t>(hd[EH_TYPE]) & ~(7u << 24)) | (1u << 24));
    int32_t k = 0, vk = 0, vw[2] = {0, 0}, st = 0;
    el_reckind(2, 0, k);
    getvdt(&vk, vw);
    el_linknew(k, vw, e, st);
    return e;
  }
  ELEM_REF area() {
    ELEM_REF a = tm_newelem(h, 3025, 0, 0);
    tm_addcomp(a, fill({{0, {{-9, -9}, {-8, -9}, {-8, -8}}}}, 0, 0, 0, 1));
    return a;
  }
};

void BM_RedrawmSquare(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  const int32_t side = n / 4;
  for (auto _ : state) {
    state.PauseTiming();
    Env env;
    env.start();
    // Corners of a square of side `side`, one unit a line, walked once around.
    std::vector<std::pair<double, double>> c;
    for (int32_t k = 0; k < side; ++k) c.emplace_back(k, 0);
    for (int32_t k = 0; k < side; ++k) c.emplace_back(side, k);
    for (int32_t k = 0; k < side; ++k) c.emplace_back(side - k, side);
    for (int32_t k = 0; k < side; ++k) c.emplace_back(0, side - k);
    std::vector<ELEM_REF> lines;
    for (size_t k = 0; k < c.size(); ++k) {
      const auto& [x0, y0] = c[k];
      const auto& [x1, y1] = c[(k + 1) % c.size()];
      lines.push_back(env.line(x0, y0, x1, y1));
    }
    std::mt19937 rng(7);
    std::shuffle(lines.begin(), lines.end(), rng);
    ELEM_REF a = env.area();
    sel_clear();
    for (const ELEM_REF& e : lines) {
      int32_t st = 0;
      sel_addnew(e, st);
    }
    state.ResumeTiming();
    int32_t st = 0;
    dp_redrawm(2, a, st);
    state.PauseTiming();
    // Status 3: more pieces than the point collector holds, the fill keeps its boundary.
    state.counters["status"] = st;
    sel_clear();
    env.stop();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RedrawmSquare)->Arg(1050)->Arg(2100)->Arg(4200)->Unit(benchmark::kMillisecond);

}  // namespace
