// Hand-over costs of the host bridge: a host-engine-host switch pair over the fiber layer
// against a bare swapcontext pair, and SetZelanEvent into a waiting engine and back.
#include <benchmark/benchmark.h>
#include <ucontext.h>

#include "base/blkall.h"
#include "fiber/fiber.h"
#include "session/evrec.h"

namespace {

void* g_host = nullptr;

void bouncer(void*) {
  for (;;) SwitchToFiber(g_host);
}

void BM_FiberSwitchPair(benchmark::State& state) {
  g_host = ConvertThreadToFiber(nullptr);
  void* f = CreateFiber(0, bouncer, nullptr);
  for (auto _ : state) SwitchToFiber(f);
  DeleteFiber(f);
}
BENCHMARK(BM_FiberSwitchPair);

ucontext_t g_main_ctx, g_other_ctx;
char g_stack[256 * 1024];

void raw_bouncer() {
  for (;;) swapcontext(&g_other_ctx, &g_main_ctx);
}

void BM_SwapcontextPair(benchmark::State& state) {
  getcontext(&g_other_ctx);
  g_other_ctx.uc_stack.ss_sp = g_stack;
  g_other_ctx.uc_stack.ss_size = sizeof g_stack;
  g_other_ctx.uc_link = nullptr;
  makecontext(&g_other_ctx, raw_bouncer, 0);
  for (auto _ : state) swapcontext(&g_main_ctx, &g_other_ctx);
}
BENCHMARK(BM_SwapcontextPair);

EV_FIBERBLK g_blk;

// A waiting engine as the input wait is: drop the event, hand back, read the record.
void waiting_engine(void*) {
  for (;;) {
    ev_clear();
    SwitchToFiber(g_blk.host);
    benchmark::DoNotOptimize(ev_getrec());
  }
}

void BM_SetZelanEventRoundTrip(benchmark::State& state) {
  blkall();
  g_blk = EV_FIBERBLK{};
  g_blk.host = ConvertThreadToFiber(nullptr);
  g_blk.engine = CreateFiber(0, waiting_engine, nullptr);
  ev_fiberblk = &g_blk;
  g_blk.state = 2;
  SwitchToFiber(g_blk.engine);
  const int32_t xy[2] = {10, 20};
  for (auto _ : state) SetZelanEvent(1, xy);
  ev_fiberblk = nullptr;
  DeleteFiber(g_blk.engine);
}
BENCHMARK(BM_SetZelanEventRoundTrip);

}  // namespace
