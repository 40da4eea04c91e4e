// Automatic chaining around a closed outline of 10^3 lines started by one pick in the chain
// mode (the whole run of the mode: start, one pick, the chaining pass with its membership
// tests, the end), against the same end-point look-ups and first-element classifications
// made directly, with the same start and end of the pick history and end-point table.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench_session.h"
#include "bench_store.h"
#include "display/screen/dparea.h"
#include "graphics/graphics.h"
#include "modelfile/views/mfstart.h"
#include "session/evseam.h"
#include "session/evstate.h"
#include "tasks/geometry/edca.h"
#include "tasks/geometry/edconsmode.h"
#include "tasks/geometry/edendtab.h"
#include "tasks/geometry/edhist.h"
#include "tasks/geometry/edpick.h"
#include "ui/msgarea.h"
#include "ui/msgcat.h"

namespace {

std::vector<ELEM_REF> g_lines;

// A regular polygon of n sides of the drawing, the session and its message area started.
void start(int32_t n) {
  static int32_t made = 0;
  if (made == n) return;
  made = n;
  int32_t st = bench_langstart(bench_install_root(), true);
  bench_store_start();
  mf_storestart();
  bench_catinit();
  bench_screenwk(st);
  gi_setscrn();
  GIINIT(1, st);
  dp_iniareas(st);
  ms_areaids(st);
  ms_areainit(st);
  strtdr("bench", &st);
  md_select(1);
  mf_curview("PV  ", st);
  g_lines.clear();
  const double r = 100.0, step = 2 * 3.141592653589793 / n;
  for (int32_t k = 0; k < n; ++k) {
    const double px = r * std::cos(k * step), py = r * std::sin(k * step);
    const double qx = r * std::cos((k + 1) * step), qy = r * std::sin((k + 1) * step);
    const double dx = qx - px, dy = qy - py, len = std::hypot(dx, dy);
    const double nx = -dy / len, ny = dx / len;
    const int32_t d[8] = {2, 0, 1, 0, 0, 0, 0, 0};
    const double v[5] = {nx, ny, nx * px + ny * py, ny * px - nx * py, ny * qx - nx * qy};
    int32_t id = 0;
    ELEM_REF e{0, 0};
    el_newrec(d, 5, v, id, e, st);
    g_lines.push_back(e);
  }
}

// The first side picked near its second end.
void aim() {
  ev_state.source = 1;
  ev_state.x = static_cast<float>(100.0 * std::cos(2 * 3.141592653589793 / g_lines.size()));
  ev_state.y = static_cast<float>(100.0 * std::sin(2 * 3.141592653589793 / g_lines.size()));
}

void BM_ChainingPass(benchmark::State& s) {
  start(static_cast<int32_t>(s.range(0)));
  int32_t members = 0;
  for (auto _ : s) {
    LDINPUT on;
    on.cls = 5;
    on.menu = 1004;
    on.item = 1;
    ev_ldpush(on);
    LDINPUT pick;
    pick.cls = 1;
    pick.pick = true;
    pick.pickw[0] = g_lines[0].hdl;
    pick.pickw[1] = g_lines[0].off;
    pick.at_wait = aim;
    ev_ldpush(pick);
    LDINPUT key;
    key.cls = 6;
    key.at_wait = [] { ev_state.source = 1; };
    ev_ldpush(key);
    int32_t state = 0;
    ed_consmode(state);
    members = EDHIST.queue.hwm;
  }
  s.counters["members"] = members;
}

void BM_DirectLookups(benchmark::State& s) {
  start(static_cast<int32_t>(s.range(0)));
  int32_t members = 0;
  for (auto _ : s) {
    ed_castart();
    int32_t st = 0;
    ed_histinit(st);
    ed_endtab(1, st);
    EDPICK& c = EDCA.cur;
    c = EDPICK{};
    c.picked = g_lines[0];
    c.type = 2;
    aim();
    c.pickx = ev_state.x, c.picky = ev_state.y;
    c.entry[0] = ev_state.x, c.entry[1] = ev_state.y;
    c.user = 1;
    int32_t one = 1;
    ed_pickclass(one, st);
    for (std::size_t k = 1; k < g_lines.size(); ++k) {
      const float at[2] = {static_cast<float>(EDCA.end[0]), static_cast<float>(EDCA.end[1])};
      ed_endfind(EDCA.prev.picked, at, c.picked, st);
      if (st != 0) break;
      c.user = 0;
      el_gettypes(c.picked, c.type, c.sub);
      one = 1;
      ed_pickclass(one, st);
    }
    members = EDCA.pickcount;
    ed_histshow(5, st);
    ed_histfree(st);
    ed_endtab(2, st);
  }
  s.counters["members"] = members;
}

BENCHMARK(BM_ChainingPass)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectLookups)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
