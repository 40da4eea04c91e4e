// Symbol instances against the same geometry drawn directly: 10^3 instances of a definition
// of 100 lines against the 10^5 lines themselves; and three levels of nesting (10 x 10 x 10
// instances under one) against 10^3 instances of one level, the same lines drawn.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "base/blkall.h"
#include "display/dpattr.h"
#include "display/dpdisp.h"
#include "display/dpstruct.h"
#include "display/dspstat.h"
#include "display/elements/dpline.h"
#include "display/symbols/dpsym.h"
#include "graphics/bd_graphics.h"
#include "graphics/gica.h"
#include "graphics/giphigs.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "modelfile/mfstore.h"
#include "phigs/phigs.h"
#include "support/model_checker.h"

namespace {

// Measures what drawing through symbol instances costs against drawing the lines themselves, and
// what nesting adds. SymModel builds a fresh model for each case: start() must come first, then
// definitions are filled through link() and placed through instance(). run() draws the top
// instances into structure kCaller, which clear_caller() empties and leaves open while the clock
// is stopped. The direct case skips that path and hands its lines straight to dp_drwline.
struct SymModel {
  int32_t h = 0;
  ELEM_REF root{0, 0}, list{0, 0};
  std::vector<int32_t> defs;

  void start() {
    phigs_reset();
    phigs_log_enable(0);
    blkall();
    store_start();
    h = tm_newmodel(1);
    md_select(h);
    int32_t len = 0, st = 0;
    copph(&len, "", &len);
    VIDint(st);
    phstat.wkid = 1;
    DSPSTAT& d = dspstat;
    d.pix_ref = 1.0f;
    d.chord_tol = 0.01f;
    d.scale_ratio = 1.0f;
    d.view_scale = 1.0f;
    root = tm_newelem(h, 4000, 0, 20);
    list = tm_newelem(h, 3002, 0, 0);
    // The root keeps the offset of the definition list, which is still empty here and grows with
    // each call of definition().
    el_putwords(root, 1, 1, &list.off);
  }
  // Puts e into the owner's view set of the given kind; the cases use 2 for lines and 4 for
  // instances, both among the kinds definition() prepares.
  void link(const ELEM_REF& owner, const ELEM_REF& e, int32_t kind) {
    int32_t l[5] = {h, owner.off, kind, -1, -1}, st = 0;
    mf_upg_view(1, e, l, st);
  }
  ELEM_REF make(int32_t type, const std::vector<double>& vals) {
    ELEM_REF e = tm_newelem(h, type, 0, static_cast<int32_t>(vals.size()));
    el_putpts(e, static_cast<int32_t>(vals.size()), 0, vals.data());
    el_hdrw(e)[EH_TYPE] |= 1 << 24;
    return e;
  }
  ELEM_REF definition() {
    ELEM_REF e = tm_newelem(h, 20601, 0, 0);
    tm_sectioned(e, 2, 4);
    int32_t st = 0, hint[2] = {0, 0};
    for (int32_t k : {2, 4, 13, 15, 31}) mf_strvprec(-1, e, k, k, hint, st);
    defs.push_back(e.off);
    // The list is resized to the new count and then rewritten whole from defs, so its entries
    // always follow the order of creation.
    el_datresize(0, list, static_cast<int32_t>(defs.size()), st);
    el_putwords(list, static_cast<int32_t>(defs.size()), 0, defs.data());
    return e;
  }
  // Normal (0, 1), distance y and ends 0 and 1 describe a horizontal line one unit long; y = 0.25
  // runs from (0, 0.25) to (1, 0.25).
  ELEM_REF line(double y) { return make(2, {0, 1, y, 0, 1}); }
  ELEM_REF instance(const ELEM_REF& def, double x, double y, double a) {
    ELEM_REF e = make(2001, {x, y, std::cos(a), std::sin(a), 1, 0});
    // The final 0 above only reserves the sixth place; the definition's offset goes there as an
    // integer word, since el_putpts writes reals. The definition must therefore exist before its
    // instance.
    el_putwords(e, 1, 5, &def.off);
    return e;
  }
};

constexpr int32_t kCaller = 900;

// Takes the general route by element type, one display level deeper for the length of the call;
// the depth is restored so that successive instances start from the same level.
void draw(const ELEM_REF& e) {
  int32_t t = 0, s = 0, drawn = 0;
  el_gettypes(e, t, s);
  ++dspstat.show_depth;
  dp_elemdrw(e, t, s, 0, drawn);
  --dspstat.show_depth;
}

// Empties what a pass drew: the caller's structure and the structures it executes.
void clear_caller() {
  int32_t err = 0;
  const int32_t id = kCaller;
  for (int32_t k = 1;; ++k) {
    int32_t type = 0, il = 0, rl = 0, sl = 0;
    pqets(&id, &k, &err, &type, &il, &rl, &sl);
    // An inquiry past the last element returns an error, which ends the scan; an absent or empty
    // structure ends it at k = 1.
    if (err != 0) break;
    if (type != PHIGS_EL_EXEC_STRUCT) continue;
    int32_t ia[1] = {0}, oil = 0, orl = 0, osl = 0, lstr = 0;
    float ra[1];
    char str[4];
    const int32_t iil = 1, irl = 0, isl = 0;
    pqeco(&id, &k, &iil, &irl, &isl, &err, &oil, ia, &orl, ra, &osl, &lstr, str);
    pdst(&ia[0]);
  }
  // Emptying comes after the scan because the ids of the executed structures can be read only
  // while their elements are still there. The structure stays open for run(), which closes it.
  gi_opnst(kCaller);
  gi_pemst(kCaller);
  dspstat.str_id = kCaller;
}

// Runs the instances into the caller's structure, once per iteration.
void run(benchmark::State& state, const std::vector<ELEM_REF>& insts) {
  int64_t n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    clear_caller();
    state.ResumeTiming();
    for (const ELEM_REF& e : insts) {
      draw(e);
      ++n;
    }
    gi_clsst();
  }
  // Items are top-level instances, not lines: a pass counts 10 in BM_ThreeLevelsOfNesting but 1000
  // in BM_OneLevel, so compare those two by time, not by item rate.
  state.SetItemsProcessed(n);
}

void BM_InstancesOfOneDefinition(benchmark::State& state) {
  SymModel m;
  m.start();
  ELEM_REF def = m.definition();
  for (int k = 0; k < 100; ++k) m.link(def, m.line(0.01 * k), 2);
  std::vector<ELEM_REF> insts;
  // Integer division lays the instances out in rows of 40: k = 999 lands in column 39, row 24,
  // turned by 0.999 radians.
  for (int k = 0; k < 1000; ++k) insts.push_back(m.instance(def, k % 40, k / 40, 0.001 * k));
  run(state, insts);
}
BENCHMARK(BM_InstancesOfOneDefinition)->Unit(benchmark::kMillisecond);

void BM_SameLinesDrawnDirectly(benchmark::State& state) {
  SymModel m;
  m.start();
  std::vector<ELEM_REF> lines;
  // As many lines as 1000 instances of 100 draw, in the same 0.01 steps; k = 12345 gives y = 0.45
  // + 123 = 123.45.
  for (int k = 0; k < 100000; ++k) lines.push_back(m.line(0.01 * (k % 100) + k / 100));
  int64_t n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // An element structure of the lines' class with its colour blocks, as the display
    // driver opens it.
    dp_elattr(4, kCaller);
    gi_opnst(kCaller);
    dspstat.str_id = kCaller;
    dspstat.str_class = 25;
    dspstat.attr_new = 1;
    state.ResumeTiming();
    int32_t drawn = 0;
    for (const ELEM_REF& e : lines) {
      dp_drwline(e, el_datablk(e) + 1, drawn, 0, 0);
      ++n;
    }
    gi_clsst();
  }
  state.SetItemsProcessed(n);
}
BENCHMARK(BM_SameLinesDrawnDirectly)->Unit(benchmark::kMillisecond);

// 10 x 10 x 10 instances of a 10-line definition under one outer instance.
void BM_ThreeLevelsOfNesting(benchmark::State& state) {
  SymModel m;
  m.start();
  // Built from the innermost definition outwards, because each instance stores the offset of the
  // one it places. In all 10 x 10 x 10 instances of c are reached, 10,000 lines a pass.
  ELEM_REF c = m.definition();
  for (int k = 0; k < 10; ++k) m.link(c, m.line(0.1 * k), 2);
  ELEM_REF b = m.definition();
  for (int k = 0; k < 10; ++k) m.link(b, m.instance(c, k, 0, 0), 4);
  ELEM_REF a = m.definition();
  for (int k = 0; k < 10; ++k) m.link(a, m.instance(b, 0, k, 0.1), 4);
  std::vector<ELEM_REF> top;
  // One copy of a is about 10 wide, so steps of 20 keep the copies apart.
  for (int k = 0; k < 10; ++k) top.push_back(m.instance(a, 20 * k, 0, 0));
  run(state, top);
}
BENCHMARK(BM_ThreeLevelsOfNesting)->Unit(benchmark::kMillisecond);

// 10^3 instances of the same 10-line definition at one level.
void BM_OneLevel(benchmark::State& state) {
  SymModel m;
  m.start();
  ELEM_REF c = m.definition();
  for (int k = 0; k < 10; ++k) m.link(c, m.line(0.1 * k), 2);
  std::vector<ELEM_REF> insts;
  // 1000 instances of 10 lines give the same 10,000 lines as the nested case, leaving the depth of
  // nesting as the main difference.
  for (int k = 0; k < 1000; ++k) insts.push_back(m.instance(c, k % 40, k / 40, 0));
  run(state, insts);
}
BENCHMARK(BM_OneLevel)->Unit(benchmark::kMillisecond);

}  // namespace
