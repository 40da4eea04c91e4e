// The list display with 10^4 items: a page change (one structure element rewritten) against
// a redraw of every held page, and a search keystroke through a filter handler against the
// same redraw without a filter.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/blkall.h"
#include "base/instroot.h"
#include "bench_session.h"
#include "display/screen/dparea.h"
#include "graphics/graphics.h"
#include "phigs/phigs.h"
#include "ui/cstab.h"
#include "ui/ldlist.h"
#include "ui/msgarea.h"
#include "ui/msgcat.h"
#include "win32/win32.h"

namespace {

constexpr int32_t N = 10000;
constexpr int32_t W = 12;
std::vector<char> texts;
std::vector<int32_t> attrs;

// The environment and one list of N items, drawn once; returns the record.
LST_REC* start() {
  static bool done = false;
  static LST_REC* rec = nullptr;
  if (done) return rec;
  done = true;
  int32_t st = bench_langstart(bench_install_root(), true);
  bench_catinit();
  bench_screenwk(st);
  gi_setscrn();
  GIINIT(1, st);
  dp_iniareas(st);  // message area, menu band and prompt strip
  ms_areaids(st);
  ms_areainit(st);
  texts.assign(static_cast<size_t>(N) * W, ' ');
  attrs.assign(N, 0);
  for (int32_t k = 0; k < N; ++k) {
    const std::string s = "entry " + std::to_string(k + 1);
    std::memcpy(texts.data() + static_cast<size_t>(k) * W, s.data(), s.size());
  }
  int32_t vp = 0;
  LDINIT(vp, st);
  if (st != 0) std::abort();
  rec = ldca.current;
  rec->items = texts.data();
  rec->attrs = attrs.data();
  rec->count = N;
  rec->width = W;
  rec->rows = 20;
  ld_drawrows(rec, st);
  return rec;
}

// Keeps the items whose text holds the search text.
void contains(int32_t& length, char* text, int32_t& count, char*& items, int32_t*& vis,
              int32_t& status) {
  int32_t any = 0;
  for (int32_t i = 0; i < count; ++i) {
    const std::string_view item(items + static_cast<size_t>(i) * W, W);
    vis[i] =
        item.find(std::string_view(text, static_cast<size_t>(length))) != std::string_view::npos
            ? 1
            : 0;
    any |= vis[i];
  }
  status = any != 0 ? 0 : -2;
}

void BM_GoPage(benchmark::State& state) {
  LST_REC* r = start();
  int32_t p = 1;
  for (auto _ : state) {
    p = p == 1 ? 2 : 1;
    ld_gopage(r, p);
  }
}
BENCHMARK(BM_GoPage);

void BM_DrawRows(benchmark::State& state) {
  LST_REC* r = start();
  for (auto _ : state) {
    int32_t st = 0;
    ld_drawrows(r, st);
  }
}
BENCHMARK(BM_DrawRows)->Unit(benchmark::kMillisecond);

void BM_SearchKeystroke(benchmark::State& state) {
  LST_REC* r = start();
  r->filter = contains;
  r->flags |= LD_SEARCHOK | LD_SEARCH;
  std::memcpy(r->srch, "entry 1", 8);
  r->srchlen = 7;
  for (auto _ : state) {
    r->flags |= LD_REBUILD;
    int32_t st = 0;
    ld_drawrows(r, st);
  }
  r->flags &= ~(LD_SEARCHOK | LD_SEARCH);
  r->srchlen = 0;
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond);

void BM_RedrawNoFilter(benchmark::State& state) {
  LST_REC* r = start();
  r->filter = nullptr;
  for (auto _ : state) {
    r->flags |= LD_REBUILD;
    int32_t st = 0;
    ld_drawrows(r, st);
  }
}
BENCHMARK(BM_RedrawNoFilter)->Unit(benchmark::kMillisecond);

}  // namespace
