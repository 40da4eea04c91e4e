// The view records and model prologue of the export for a drawing of 63 views (every view
// with a transformation other than the identity), against writing the same view
// transformation and view element records with dt_putcoords alone.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench_session.h"
#include "bench_store.h"
#include "datatran/common/dtcom.h"
#include "datatran/common/dtrec.h"
#include "datatran/common/dtrpt.h"
#include "datatran/export/dtgroup.h"
#include "datatran/export/dtoutview.h"
#include "model/elhdr.h"
#include "model/member.h"
#include "modelfile/upgrade/mfupg.h"
#include "modelfile/views/mfvset.h"

namespace {

constexpr int32_t kViews = 63;

struct View {
  ELEM_REF xform, place;
};

// The drawing: "PV" and 62 further views, the record codes that write every record of the
// prologue, the export's areas at their start values.
std::vector<View> start() {
  bench_newdrawing();
  // The language environment and catalogues, for the host code sets of the view names.
  setenv("ZLD_ROOT", bench_install_root().c_str(), 1);
  rootcache_start();
  kernel32_set_locale(1252, "English");
  int32_t ls = 0;
  cs_langinit(ls);
  if (ls != 0 || bench_catinit() != 0) std::abort();
  dt_recstart();
  dt_dtcomstart();
  dt_rptstart();
  dt_expmodel();
  DTCOM.version = 3300;
  DTCOM.onerror = 1;
  std::memset(DTCODES, 0, sizeof DTCODES);
  DTCODES[3 * 101 - 1] = 1;  // pen table
  DTCODES[3 * 116 - 1] = 1;  // first line-width table
  for (int32_t k = 1; k < kViews; ++k) {
    // Two-character names, which the transformation records hold whole.
    char name[4] = {static_cast<char>('A' + k / 10), static_cast<char>('0' + k % 10), ' ', ' '};
    int32_t xf[32] = {}, st = 0;
    const double place[5] = {1.0 * k, 2.0 * k, 1.0, 0.0, 1.0};
    ELEM_REF v{0, 0};
    mf_strvset(0, name, xf, place, v, st);
    if (st != 0) std::abort();
  }
  std::vector<View> views;
  ELEM_REF first{0, 0};
  md_nextroot(ELEM_REF{1, 0}, first);
  for (ELEM_REF e = first; e.off != 0;) {
    View w{};
    el_firstof(e, w.xform);
    mf_find2000(e, w.place);
    const double t[12] = {0.5, 0.0, 0.0, 0.0, 0.5, 0.0, 0.0, 0.0, 1.0, 1.0 * views.size(),
                          2.0, 0.0};
    el_putpts(w.xform, 12, 0, t);
    views.push_back(w);
    ELEM_REF nx{0, 0};
    md_nextroot(e, nx);
    if (nx.off == first.off) break;
    e = nx;
  }
  if (views.size() != static_cast<size_t>(kViews)) std::abort();
  return views;
}

void BM_ViewRecordsAndPrologue(benchmark::State& s) {
  start();
  for (auto _ : s) {
    int32_t st = 0;
    dt_outviews(st);
    if (st != 0) s.SkipWithError("dt_outviews failed");
    benchmark::DoNotOptimize(DTREC.fill);
  }
}
BENCHMARK(BM_ViewRecordsAndPrologue)->Unit(benchmark::kMicrosecond);

void BM_PutCoordsOfTheSameRecords(benchmark::State& s) {
  const std::vector<View> views = start();
  for (auto _ : s) {
    dt_recmodel();
    int32_t view = 0;
    for (const View& w : views) {
      double v[13];
      v[0] = 0.0;
      el_getpts(w.xform, 12, 0, v + 1);
      int32_t hx[4] = {0, 1, 6, view}, recno = 0, st = 0;
      dt_putcoords(hx, 13, v, recno, st);
      double p[5];
      el_getpts(w.place, 5, 0, p);
      int32_t hp[4] = {1, 1, 5, view};
      dt_putcoords(hp, 5, p, recno, st);
      ++view;
    }
    benchmark::DoNotOptimize(DTREC.fill);
  }
}
BENCHMARK(BM_PutCoordsOfTheSameRecords)->Unit(benchmark::kMicrosecond);

}  // namespace
