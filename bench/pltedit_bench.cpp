// The request editor on a drawing of 100000 lines read from its file, with a scripted
// placement (two corners and a confirmation), against reading the same file into the
// scratch page and drawing it in a window over the graphics area alone.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/blkall.h"
#include "base/instroot.h"
#include "bench_paths.h"
#include "bench_session.h"
#include "bench_store.h"
#include "datamgmt/dmca.h"
#include "display/dpstruct.h"
#include "display/screen/dparea.h"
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
#include "plot/bd_plot.h"
#include "plot/dwglist.h"
#include "plot/pltedit.h"
#include "plot/pltreq.h"
#include "plot/pltwork.h"
#include "plot/prvband.h"
#include "session/evseam.h"
#include "session/evstate.h"
#include "session/fkmask.h"
#include "session/profile.h"
#include "tavrin.h"
#include "ui/msgarea.h"
#include "win32/win32.h"

namespace {

// Times plt_reqedit with queued input against a plain read and draw of the same drawing file. Both
// benchmarks get the file from drawing_file(), which runs setup() to build the model, the session
// state and the window, then writes the model out. They share that session, so each round of the
// plain read puts back the active window and the selected model. This variable holds the window
// made in setup().
int32_t g_wdo = 0;

void setup() {
  phigs_reset();
  phigs_log_enable(0);
  blkall();
  bench_openwk();
  phstat.openwk = 1;
  int32_t st = 0;
  GIINIT(1, st);
  DPINIT();
  md_micainit(md_anchor(), st);
  mf_storestart();
  strtdr("Editor bench", &st);
  md_select(1);
  mf_curview("PV  ", st);
  for (int32_t k = 0; k < 100000; ++k) {
    int32_t d[8] = {2, 0, 1, 0, 0, 0, 0, 0}, id = 0;
    // The third value runs from 0 to 99 and repeats, so k = 250 gives 50 and each distinct line
    // occurs 1000 times.
    const double v[5] = {0.0, 1.0, static_cast<double>(k % 100), -1.0, 1.0};
    ELEM_REF r{0, 0};
    el_newrec(d, 5, v, id, r, st);
  }
  // The catalogues before the window: setting its view shows the scale message.
  st = bench_sessionlang();
  scrgeo.w[0] = 1000.0f;
  // Entries 7 to 10 hold the same limits as the window corners below, and 13 and 14 the same 10 by
  // 7.5 as its view. Change them together.
  scrgeo.w[7] = 0.1f;
  scrgeo.w[8] = 0.9f;
  scrgeo.w[9] = 0.1f;
  scrgeo.w[10] = 0.7f;
  scrgeo.w[13] = 10.0f;
  scrgeo.w[14] = 7.5f;
  const float ll[3] = {0.1f, 0.1f, 0.0f}, ur[3] = {0.9f, 0.7f, 1.0f};
  WMCRTWDO(g_wdo, ll, ur, 1, st);
  const float view[6] = {1.0f, 0.0f, 0.0f, 0.0f, 10.0f, 7.5f};
  const int32_t parms[2] = {0, 0x3F800000};
  WMSETVW2(g_wdo, view, 2, parms, st);
  WMACTWDO(g_wdo, st);
  // The session state is filled in directly: the new window becomes the current one and takes the
  // single slot.
  phstat.ses_curwdo = g_wdo;
  phstat.ses_nslots = 1;
  phstat.ses_slot[0][0] = g_wdo;
  ms_areaids(st);
  gi_setscrn();
  dp_iniareas(st);
  ms_areainit(st);
  plt_prvstart();
  plt_dwgstart();
  pltu_inipsu();
  bd_pltcom();
  // These start-up calls run only if the dmca area has not been initialised yet.
  if (dmca.initialised == 0) {
    dmca_start();
    pf_stddirs();
    dm_inienv(st);
  }
}

// The drawing written to a file once.
const std::string& drawing_file() {
  static std::string path;
  if (!path.empty()) return path;
  setup();
  // The memory-backed directory is preferred, which keeps disk speed out of the timings; the
  // process number keeps runs at the same time apart.
  path = std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/tavrin-bench-edit-" +
         std::to_string(getpid()) + ".rvd";
  int32_t flags = 2, h = 1, mode = 1, st = 0;
  wrmfil(&flags, &h, &mode, path.c_str(), &st);
  // An empty path is how both benchmarks learn that the write failed, and they then skip.
  if (st != 0) path.clear();
  std::atexit([] {
    if (!drawing_file().empty()) unlink(drawing_file().c_str());
  });
  return path;
}

const float kPoints[2][2] = {{0, 0}, {20, 10}};
int32_t g_pt = 0;
// Supplies the scripted corners in turn: an even g_pt gives (0, 0), an odd one (20, 10).
void next_position() {
  ev_state.source = 1;
  ev_state.x = kPoints[g_pt % 2][0];
  ev_state.y = kPoints[g_pt % 2][1];
  ++g_pt;
}

void BM_RequestEditor(benchmark::State& s) {
  const std::string& path = drawing_file();
  if (path.empty()) {
    s.SkipWithError("the drawing cannot be written");
    return;
  }
  // The editor runs for the request list: the placement stays in the work area.
  pltwork.forlist = 1;
  char model[PRQ_NAMELEN];
  std::memset(model, ' ', sizeof model);
  // The copy includes the terminating null, so the path and its null must fit in PRQ_NAMELEN;
  // blanks fill the rest.
  std::memcpy(model, path.c_str(), path.size() + 1);
  for (auto _ : s) {
    // Each round starts again at the first corner, however many positions the last one used.
    g_pt = 0;
    // The whole script is queued before the editor starts: two positions, each filled in by
    // next_position, then the confirmation.
    for (int k = 0; k < 2; ++k) {
      LDINPUT in;
      in.cls = 2;
      in.at_wait = next_position;
      ev_ldpush(in);
    }
    LDINPUT ok;
    ok.cls = 4;
    ev_ldpush(ok);
    FKMASKCH = '1';
    int32_t st = 0;
    plt_reqedit(model, st);
    if (st != 0) s.SkipWithError("the editor did not confirm");
  }
}
BENCHMARK(BM_RequestEditor)->Unit(benchmark::kMillisecond);

void BM_ReadAndDraw(benchmark::State& s) {
  const std::string& path = drawing_file();
  if (path.empty()) {
    s.SkipWithError("the drawing cannot be written");
    return;
  }
  for (auto _ : s) {
    // Remembered so that the model selected before the round can be selected again after the
    // scratch page is freed.
    const int32_t before = md_curhdl();
    int32_t page = 0, st = 0;
    md_scratch(page, st);
    char name[257];
    std::memset(name, ' ', 256);
    name[256] = '\0';
    int32_t flags = 0x433B, h = 0;
    rdmfil(&flags, &h, name, path.c_str(), &st);
    if (st != 0) s.SkipWithError("reading failed");
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    qrygeo(&x0, &x1, &y0, &y1);
    // qrygeo returns both x limits and then both y limits, so they are regrouped here into lower
    // left and upper right corners.
    const float ll[3] = {x0, y0, 0.0f}, ur[3] = {x1, y1, 0.0f};
    int32_t win = 0;
    WMCRTWDO(win, ll, ur, 1, st);
    WMACTWDO(win, st);
    const int32_t ids[1] = {win};
    wm_shwmdl(0, 1, ids, st);
    int32_t token = 0, code = 3;
    TAVRIN_DPFN routine = nullptr;
    wmdprq(&win, &token, &routine, &code, &st);
    wmupd(&st);
    // The window goes first, then g_wdo becomes active again, the page is freed and the earlier
    // model selected. Without this each round would leave another window and page behind. The work
    // is part of the measured time.
    WMDELWDO(win, st);
    WMACTWDO(g_wdo, st);
    md_scratchfree(page, st);
    md_select(before);
  }
}
BENCHMARK(BM_ReadAndDraw)->Unit(benchmark::kMillisecond);

}  // namespace
