// Display requests queued into one window against walks of a plain list comparing two words,
// and the display list's add and read against a hash map of vectors.
#include <benchmark/benchmark.h>

#include <forward_list>
#include <unordered_map>
#include <vector>

#include "base/blkall.h"
#include "bench_session.h"
#include "display/dsplist.h"
#include "graphics/graphics.h"
#include "graphics/wm.h"
#include "phigs/phigs.h"

namespace {

constexpr int32_t kRequests = 10000;

// The display routine does nothing; its address serves as the second word of a request and as the
// value sought in the list walks.
void dp_bench(int32_t*, int32_t*) {}

// Brings up the state that the window and display list calls work on: the reset and the defaults
// come first, then the workstation, then the two initialisations. Each benchmark using it calls
// phigs_reset again when it ends.
void start_wm() {
  phigs_reset();
  phigs_log_enable(0);
  blkall();
  bench_openwk();
  int32_t st = 0;
  GIINIT(1, st);
  DPINIT();
}

// One window showing tokens 1..n, no request pending.
int32_t window_with_models(int32_t n) {
  const float ll[3] = {0, 0, 0}, ur[3] = {1, 1, 1};
  int32_t id = 0, st = 0;
  WMCRTWDO(id, ll, ur, 1, st);
  for (int32_t t = 1; t <= n; ++t) WMADDMDL(id, t, dp_bench, nullptr, st);
  // This must follow the adds, so that anything they queued is gone before timing starts.
  wm_droppending();
  return id;
}

void BM_WmdprqDistinctTokens(benchmark::State& s) {
  start_wm();
  int32_t wdo = window_with_models(kRequests);
  TAVRIN_DPFN dp = dp_bench;
  for (auto _ : s) {
    int32_t code = 1, st = 0;
    for (int32_t t = 1; t <= kRequests; ++t) wmdprq(&wdo, &t, &dp, &code, &st);
    s.PauseTiming();
    // Without this, the next iteration would queue tokens 1 to 10000 on top of the same ones still
    // pending.
    wm_droppending();
    s.ResumeTiming();
  }
  s.SetItemsProcessed(s.iterations() * kRequests);
  phigs_reset();
}
BENCHMARK(BM_WmdprqDistinctTokens)->Unit(benchmark::kMillisecond);

// The same number of walks over a list of 10^4 nodes, each comparing two words per node.
void BM_ListWalks(benchmark::State& s) {
  struct Node {
    int32_t token;
    void* dp;
  };
  std::forward_list<Node> list;
  for (int32_t t = 0; t < kRequests; ++t) list.push_front(Node{t, nullptr});
  void* want = reinterpret_cast<void*>(&dp_bench);
  for (auto _ : s) {
    int64_t found = 0;
    // The list holds tokens 0 to 9999 and the walks look for -1 to -10000, so nothing matches and
    // each walk reaches the end: 10^8 node visits per iteration.
    for (int32_t t = 1; t <= kRequests; ++t)
      for (const Node& n : list)
        if (n.token == -t && n.dp == want) ++found;
    benchmark::DoNotOptimize(found);
  }
  s.SetItemsProcessed(s.iterations() * kRequests);
}
BENCHMARK(BM_ListWalks)->Unit(benchmark::kMillisecond);

void BM_DisplayListAddGet(benchmark::State& s) {
  start_wm();
  const int32_t n = static_cast<int32_t>(s.range(0));
  for (auto _ : s) {
    int32_t st = 0;
    for (int32_t t = 1; t <= n; ++t) DPADDLST(t, t + 100, 0, st);
    int32_t sid = 0, tag = 0, count = 0;
    for (int32_t t = 1; t <= n; ++t) DPGETLST(t, 1, 1, &sid, &tag, count, st);
    s.PauseTiming();
    // The loop ends only because dropping an entry moves the head on; it leaves the list empty, so
    // each iteration adds tokens 1 to n afresh.
    while (dspca.dlist->head != nullptr)
      dp_dropent(reinterpret_cast<DP_LSTENT*>(dspca.dlist->head));
    s.ResumeTiming();
  }
  s.SetItemsProcessed(s.iterations() * n);
  phigs_reset();
}
BENCHMARK(BM_DisplayListAddGet)->Arg(1000)->Arg(10000);

void BM_HashMapAddGet(benchmark::State& s) {
  const int32_t n = static_cast<int32_t>(s.range(0));
  for (auto _ : s) {
    // A new map per iteration puts its growth and the vectors' allocations in the timed part.
    std::unordered_map<int32_t, std::vector<std::pair<int32_t, int32_t>>> m;
    for (int32_t t = 1; t <= n; ++t) m[t].emplace_back(t + 100, 0);
    int64_t sum = 0;
    // The result of find is used unchecked because the loop above inserted every key from 1 to n;
    // for n = 1000 the sum is 600500.
    for (int32_t t = 1; t <= n; ++t) sum += m.find(t)->second.front().first;
    benchmark::DoNotOptimize(sum);
    // Freeing the entries is untimed, matching the untimed drop in the display list benchmark.
    s.PauseTiming();
    m.clear();
    s.ResumeTiming();
  }
  s.SetItemsProcessed(s.iterations() * n);
}
BENCHMARK(BM_HashMapAddGet)->Arg(1000)->Arg(10000);

}  // namespace
