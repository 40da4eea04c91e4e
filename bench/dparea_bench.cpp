// Screen areas: a cycle of making and releasing an area against the viewport manager's own
// allocation and release, and the field boxes of a 12-field message format against writing
// the same elements with the bare PHIGS wrappers.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/blkall.h"
#include "base/instroot.h"
#include "bench_session.h"
#include "display/screen/dparea.h"
#include "display/screen/dpchart.h"
#include "graphics/graphics.h"
#include "graphics/vm.h"
#include "graphics/wm.h"
#include "phigs/phigs.h"
#include "ui/cstab.h"
#include "ui/msgarea.h"
#include "ui/msgcat.h"
#include "win32/win32.h"

namespace {

constexpr int32_t kFormat = 41;  // a format of 12 fields added to the catalogue's

// The session up to the screen areas and the message area's structures, once.
void start() {
  static bool done = false;
  if (done) return;
  done = true;
  int32_t st = bench_langstart(bench_install_root(), true);
  bench_catinit();
  bench_screenwk(st);
  GIINIT(1, st);
  ms_areaids(st);
  gi_setscrn();
  dp_iniareas(st);
  ms_areainit(st);
  if (st != 0 || MSGFMT.count >= MS_MAXFMT) std::abort();
  MSGFMT_REC& r = MSGFMT.f[MSGFMT.count++];
  r = MSGFMT_REC{};
  r.num = kFormat;
  r.nfld = 12;
  for (int32_t k = 0; k < 12; ++k) {
    r.first[k] = 8 * k + 1;
    r.last[k] = 8 * k + 6;
    r.just[k] = 1;
  }
}

void BM_AreaCycle(benchmark::State& state) {
  start();
  for (auto _ : state) {
    int32_t area = 0, st = 0;
    dp_areavpset(1, 0, 1, 3, area, st);
    dp_areavp(area, st);
    benchmark::DoNotOptimize(area);
  }
}
BENCHMARK(BM_AreaCycle)->Iterations(100000);

void BM_ViewportCycle(benchmark::State& state) {
  start();
  for (auto _ : state) {
    int32_t vp = 0, st = 0;
    VMGTVP(1, 2, vp, st);
    VMRTVP(vp, st);
    benchmark::DoNotOptimize(vp);
  }
}
BENCHMARK(BM_ViewportCycle)->Iterations(100000);

void BM_MsgFields(benchmark::State& state) {
  start();
  for (auto _ : state) dp_msgarea(1, kFormat);
}
BENCHMARK(BM_MsgFields)->Iterations(10000);

// The same elements written with the wrappers alone, the positions computed in place.
void BM_MsgFieldsBare(benchmark::State& state) {
  start();
  const int32_t strid = msgarea.strids[0];
  const MSGFMT_REC& f = MSGFMT.f[MSGFMT.count - 1];
  for (auto _ : state) {
    gi_postvw(0, AR_MSG, strid, 1.0f);
    gi_opnst(strid);
    gi_psep(0);
    gi_pdellb(1000, -1000);
    float g[4];
    qrygeo(&g[0], &g[1], &g[2], &g[3]);
    const float h = msgarea.cellh, w = msgarea.cellw, s = msgarea.cellg;
    const float y0 = msgarea.base[0] - 0.25f * h, y1 = y0 + h;
    for (int32_t k = 1; k <= f.nfld; ++k) {
      const float x0 = g[0] + 0.5f * w + static_cast<float>(f.first[k - 1] - 1) * (w + s);
      const float x1 = g[0] + static_cast<float>(f.last[k - 1]) * (w + s) + w;
      const float px[4] = {x0, x1, x1, x0}, py[4] = {y0, y0, y1, y1};
      const int32_t ends[1] = {4};
      gi_plb(1000 + k);
      gi_pspkid(1000 + k);
      gi_pfas(1, ends, px, py);
      gi_plb(-(1000 + k));
    }
    gi_clsst();
    gi_postvw(1, AR_MSG, strid, 1.0f);
  }
}
BENCHMARK(BM_MsgFieldsBare)->Iterations(10000);

}  // namespace

BENCHMARK_MAIN();
