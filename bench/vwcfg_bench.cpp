// A four-window layout built by the view task's layout step on a drawing of 100000 lines,
// against the same windows made directly: every session window deleted, four windows
// created with their views and the models shown in them once. And the reference model read
// from a file of that drawing and shown in the four windows, against reading the same file
// into the scratch page and showing it in them directly.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/blkall.h"
#include "bench_display.h"
#include "bench_session.h"
#include "bench_store.h"
#include "datamgmt/dmca.h"
#include "display/dpstruct.h"
#include "graphics/bd_graphics.h"
#include "graphics/giscreen.h"
#include "graphics/graphics.h"
#include "graphics/wm.h"
#include "graphics/wmlayout.h"
#include "model/create.h"
#include "model/mdtab.h"
#include "model/root.h"
#include "modelfile/views/mfstart.h"
#include "modelfile/mfstore.h"
#include "phigs/phigs.h"
#include "session/profile.h"
#include "tasks/view/vwcfg.h"
#include "tasks/vwref.h"
#include "tavrin.h"

namespace {

void setup() {
  // The sample installation's language and catalogues: the layout step shows messages.
  int32_t st = 0;
  bench_displaydrawing("Layout bench", true, st);
  // The element whose scope key is the model's view key.
  ELEM_REF vk{0, 0};
  int32_t vd[8] = {2004, 0, 1, 0, 0, 0, 0, 0}, idx = 0;
  el_create(vd, 0, vk, idx, st);
  md_setrootent(1, 12, ELEM_REF{1, 1}, vk, 0, st);
  for (int32_t k = 0; k < 100000; ++k) {
    int32_t d[8] = {2, 0, 1, 0, 0, 0, 0, 0}, id = 0;
    const double v[5] = {0.0, 1.0, static_cast<double>(k % 100), -1.0, 1.0};
    ELEM_REF r{0, 0};
    el_newrec(d, 5, v, id, r, st);
  }
  scrgeo.w[0] = 1000.0f;
  scrgeo.w[7] = 0.1f;
  scrgeo.w[8] = 0.9f;
  scrgeo.w[9] = 0.1f;
  scrgeo.w[10] = 0.7f;
  scrgeo.w[13] = 10.0f;
  scrgeo.w[14] = 7.5f;
  // Both runs make their windows in multi-window mode, the state the layout step leaves.
  phstat.ses_multi = 1;
  WMSETMLT(1, st);
  vw_cfgstart();
}

void BM_ApplyLayout(benchmark::State& s) {
  setup();
  for (auto _ : s) {
    int32_t st = 0;
    wm_delall(st);
    vw_applylayout(1, 6, st);
    wm_droppending();
    benchmark::DoNotOptimize(st);
  }
  int32_t st = 0;
  wm_delall(st);
}
BENCHMARK(BM_ApplyLayout);

void BM_DirectWindows(benchmark::State& s) {
  setup();
  const WM_LAYGEO g = wm_laygeo();
  const float e[4] = {g.x0, g.x1, g.y0, g.y1};
  const float p[2] = {g.x0 + g.W / 2, g.y0 + g.H / 2};
  float r[4][4];
  wm_layrects(6, e, p, r);
  for (auto _ : s) {
    int32_t st = 0;
    wm_delall(st);
    int32_t ids[4] = {0, 0, 0, 0};
    for (int32_t i = 0; i < 4; ++i) {
      const float a[3] = {r[i][0], r[i][2], 0.0f}, b[3] = {r[i][1], r[i][3], 1.0f};
      WMCRTWDO(ids[i], a, b, 1, st);
      wm_layview(ids[i], r[i], 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, st);
      phstat.ses_slot[i][0] = ids[i];
    }
    phstat.ses_nslots = 4;
    wm_shwmdl(0, 4, ids, st);
    int32_t cfg = 0;
    WMCRTCFG(cfg, 4, ids, st);
    phstat.ses_cfg = cfg;
    wm_droppending();
    benchmark::DoNotOptimize(st);
  }
  int32_t st = 0;
  wm_delall(st);
}
BENCHMARK(BM_DirectWindows);

// The drawing written to a file once, and four windows of a layout showing the drawing.
const std::string& reffile() {
  static std::string path;
  if (!path.empty()) return path;
  setup();
  int32_t st = 0;
  if (dmca.initialised == 0) {
    dmca_start();
    pf_stddirs();
    dm_inienv(st);
  }
  path = std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/tavrin-bench-ref-" +
         std::to_string(getpid()) + ".rvd";
  int32_t flags = 2, h = 1, mode = 1;
  wrmfil(&flags, &h, &mode, path.c_str(), &st);
  std::atexit([] { unlink(reffile().c_str()); });
  return path;
}

void four_windows(int32_t* ids) {
  int32_t st = 0;
  wm_delall(st);
  vw_cfgstart();
  vw_applylayout(1, 6, st);
  for (int32_t i = 0; i < 4; ++i) ids[i] = phstat.ses_slot[i][0];
  wm_droppending();
}

void BM_RefModelLoad(benchmark::State& s) {
  const std::string& path = reffile();
  int32_t ids[4];
  four_windows(ids);
  for (auto _ : s) {
    char field[1025];
    std::memset(field, ' ', 1024);
    std::memcpy(field, path.data(), path.size());
    field[1024] = '\0';
    int32_t st = 0;
    vw_ovlload(field, 4, ids, st);
    if (st != 0) s.SkipWithError("reading failed");
    s.PauseTiming();
    vw_ovlremove(4, ids, st);
    wm_droppending();
    s.ResumeTiming();
  }
}
BENCHMARK(BM_RefModelLoad);

// The file read into the scratch page and shown in the four windows, with the display
// requests of the showing carried out (the reference model drawn); with redraw_all, every
// window's models are then drawn again as the reference model's loading asks (display code 3
// for every window), so the drawing of the windows is drawn as well.
void read_and_show(benchmark::State& s, bool redraw_all) {
  const std::string& path = reffile();
  int32_t ids[4];
  four_windows(ids);
  for (auto _ : s) {
    const int32_t before = md_curhdl();
    int32_t page = 0, st = 0;
    md_scratch(page, st);
    char name[257];
    std::memset(name, ' ', 256);
    name[256] = '\0';
    int32_t flags = 17211, h = 0;
    rdmfil(&flags, &h, name, path.c_str(), &st);
    if (st != 0) s.SkipWithError("reading failed");
    wm_shwmdl(0, 4, ids, st);
    if (redraw_all) {
      int32_t wdo = 0, token = 0, code = 3;
      TAVRIN_DPFN routine = nullptr;
      wmdprq(&wdo, &token, &routine, &code, &st);
    }
    wmupd(&st);
    s.PauseTiming();
    md_setpage(MD_SCRATCHPAGE);
    vw_unshowpage(0, 4, ids, st);
    md_select(before);
    md_scratchfree(page, st);
    wm_droppending();
    s.ResumeTiming();
  }
}

void BM_ReadAndShow(benchmark::State& s) {
  read_and_show(s, false);
}
BENCHMARK(BM_ReadAndShow);

void BM_ReadShowAndRedrawAll(benchmark::State& s) {
  read_and_show(s, true);
}
BENCHMARK(BM_ReadShowAndRedrawAll);

}  // namespace
