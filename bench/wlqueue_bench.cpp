// The markup item queue: the toggle of two 5000-entry items (half of them shared), against
// the symmetric difference of the same references in a std::unordered_set; and filling the
// group item with 10^4 markup elements, against a walk of the same filtered context that
// keeps the references in a std::vector. Each pair runs in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <unordered_set>
#include <vector>

#include "bench_store.h"
#include "model/ctx.h"
#include "model/ctxnext.h"
#include "model/filter.h"
#include "tasks/markup/wlitems.h"
#include "tasks/markup/wlqueue.h"
#include "tasks/markup/wlselect.h"

namespace {

constexpr int32_t kEntries = 5000;

// Two items of kEntries references each; the second shares its first half with the first's
// second half. Returns their positions.
void two_items(int32_t& a, int32_t& b) {
  bench_store_start();
  blkall();
  wl_qstart();
  int32_t st = 0;
  wl_qinit(st);
  wl_qadd(2, 0, a, st);
  wl_qadd(2, 0, b, st);
  for (int32_t pos : {a, b}) {
    wl_select(pos, st);
    const int32_t first = pos == a ? 0 : kEntries / 2;
    for (int32_t k = 0; k < kEntries; ++k) {
      const int32_t w[2] = {1, 7 * (first + k) + 3};
      wl_qappend(w, nullptr, st);
    }
  }
  wl_select(a, st);
}

void BM_WlToggle(benchmark::State& s) {
  int32_t a = 0, b = 0;
  two_items(a, b);
  for (auto _ : s) {
    int32_t st = 0;
    wl_qtoggle(b, st);  // the symmetric difference, then back to the first set
    wl_qtoggle(b, st);
    benchmark::DoNotOptimize(st);
  }
  s.SetItemsProcessed(s.iterations() * 2 * kEntries);
}

struct RefHash {
  std::size_t operator()(const ELEM_REF& r) const {
    return std::hash<uint64_t>{}(static_cast<uint64_t>(static_cast<uint32_t>(r.hdl)) << 32 |
                                 static_cast<uint32_t>(r.off));
  }
};
struct RefEq {
  bool operator()(const ELEM_REF& x, const ELEM_REF& y) const {
    return x.hdl == y.hdl && x.off == y.off;
  }
};

void BM_UnorderedSymDiff(benchmark::State& s) {
  std::unordered_set<ELEM_REF, RefHash, RefEq> cur;
  std::vector<ELEM_REF> other;
  for (int32_t k = 0; k < kEntries; ++k) {
    cur.insert(ELEM_REF{1, 7 * k + 3});
    other.push_back(ELEM_REF{1, 7 * (kEntries / 2 + k) + 3});
  }
  for (auto _ : s) {
    for (int pass = 0; pass < 2; ++pass) {
      for (const ELEM_REF& r : other) {
        auto it = cur.find(r);
        if (it != cur.end())
          cur.erase(it);
        else
          cur.insert(r);
      }
    }
    benchmark::DoNotOptimize(cur.size());
  }
  s.SetItemsProcessed(s.iterations() * 2 * kEntries);
}

// A model of n markup polylines, texts and fills (and as many other elements), with the
// markup task's group item.
void markup_model(int32_t n) {
  bench_newdrawing();
  int32_t st = 0;
  static const int32_t kinds[4][2] = {{21, 0}, {1002, 0}, {3025, 1}, {2, 0}};
  const double v[5] = {0.0, 1.0, 0.0, 1.0, 1.0};
  for (int32_t k = 0; k < n + n / 3; ++k) {
    const auto& t = kinds[k % 4];
    int32_t d[8] = {t[0], t[1], 1, 0, 0, 0, 0, 0}, id = 0;
    ELEM_REF e{0, 0};
    el_newrec(d, t[0] == 2 ? 5 : 0, v, id, e, st);
  }
  wl_qstart();
  wl_qinit(st);
  int32_t g = 0;
  wl_qadd(2, 0, g, st);
  wl_queue.groupitem = g;
}

void BM_WlAddAll(benchmark::State& s) {
  markup_model(static_cast<int32_t>(s.range(0)));
  int32_t count = 0;
  for (auto _ : s) {
    int32_t st = 0;
    wl_qaddall(st);
    count = wl_queue.cur != nullptr ? wl_queue.cur->entries.len : 0;
    benchmark::DoNotOptimize(st);
  }
  s.counters["elements"] = count;
  s.SetItemsProcessed(s.iterations() * s.range(0));
}

void BM_MarkupWalkVector(benchmark::State& s) {
  markup_model(static_cast<int32_t>(s.range(0)));
  std::vector<ELEM_REF> refs;
  for (auto _ : s) {
    refs.clear();
    int32_t h = -1, st = 0;
    wl_markctx(h, st);
    ELEM_REF e{0, 0};
    while (ctx_next(e, e) != 0) refs.push_back(e);
    el_fltfree(h, st);
    ctx_pop(st);
    benchmark::DoNotOptimize(refs.data());
  }
  s.counters["elements"] = static_cast<double>(refs.size());
  s.SetItemsProcessed(s.iterations() * s.range(0));
}

BENCHMARK(BM_WlToggle);
BENCHMARK(BM_UnorderedSymDiff);
BENCHMARK(BM_WlAddAll)->Arg(10000);
BENCHMARK(BM_MarkupWalkVector)->Arg(10000);

}  // namespace
